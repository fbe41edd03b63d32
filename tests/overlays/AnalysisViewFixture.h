#pragma once

#include "overlays/AnalysisTestSupport.h"
#include "support/GuiFixture.h"

// The scope panel's and spectrum editor's tests: the shared processor with the engine's display
// fields (rings, listen band, zoom, capture, tempo) put back before and after each test.
namespace Thudvane::Testing
{
class AnalysisViewTest : public GuiTest
{
protected:
    ModuleEngine& engine() { return processor.engine; }
    ScopeRing& outputRing() { return processor.engine.analysisRingBuffer[0]; }

    void SetUp() override
    {
        GuiTest::SetUp();
        resetDisplayFields();
    }

    void TearDown() override
    {
        resetDisplayFields();
        GuiTest::TearDown();
    }

    static juce::ModifierKeys ctrl() { return Mouse::left (juce::ModifierKeys::ctrlModifier); }

    static juce::MouseWheelDetails wheel (float deltaY, bool reversed = false)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        details.isReversed = reversed;
        return details;
    }

private:
    void resetDisplayFields()
    {
        auto& e = processor.engine;
        for (auto* ring : { &e.analysisRingBuffer[0], &e.analysisRingBuffer[1], &e.slowScopeRings[0], &e.slowScopeRings[1] })
            ring->clear();
        e.listenActive = false;
        e.listenFrequency = 1000.0f;
        e.listenQ = 0.6f;
        e.scopeTimeZoom = 0;
        e.captureLength[0] = 0;
        e.captureLength[1] = 0;
        e.capturing = false;
        e.displayBpm = 120.0;
        ModuleEngine::CaptureBuffer().swap (e.captureL);
        ModuleEngine::CaptureBuffer().swap (e.captureR);
    }
};
} // namespace Thudvane::Testing
