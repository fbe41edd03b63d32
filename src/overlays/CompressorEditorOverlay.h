#pragma once

#include "overlays/ModuleEditorOverlay.h"

#include <array>

struct ScopeRing;

namespace Thudvane
{
// The full editor of an Advanced Compressor (a Dynamics slot): input and output scopes around the
// static transfer curve with the detector's operating point, over a grid of eight controls that
// follow the mode. Normal shows Mode, Attack, Thresh, Ratio, Release, Makeup, Knee and Detect; OTT
// shows Mode, Time (the Attack parameter), Depth, the three band gains and the two crossovers. The
// layout follows the mode parameter within one tick, whatever changed it.
//
// The scope traces and the operating point are redrawn only when the engine has written new
// samples or moved its detector; the curve only when its settings change.
class CompressorEditorOverlay final : public ModuleEditorOverlay
{
public:
    CompressorEditorOverlay (ThudvaneAudioProcessor& processor, UiHost& uiHost);

    // The mode the knob layout was last built for.
    bool isOttModeShown() const noexcept { return ottModeShown; }

    // The mode as the slot's parameter has it now; false while closed.
    bool isOttMode() const;

protected:
    juce::Rectangle<int> cellBounds (juce::Rectangle<int> content, int row) const override;
    juce::Rectangle<int> controlBounds (juce::Rectangle<int> content, int row) const override;
    void paintStaticContent (juce::Graphics&, juce::Rectangle<int> content) override;
    void paintLiveContent (juce::Graphics&, juce::Rectangle<int> content) override;
    juce::Colour rowValueColour (int row) const override;
    juce::Rectangle<int> rawValueDependentArea (juce::Rectangle<int> content, int row) const override;
    juce::String rowLabel (int row) const override;
    void rowsBound() override;
    void tickWhileOpen() override;

private:
    // A scope's ring pair and the traces last built from it.
    struct ScopeTraces
    {
        juce::Rectangle<int> box;
        std::array<int, 2> writeIndex { -1, -1 };
        std::array<std::vector<juce::Rectangle<float>>, 2> strokes;
    };

    void showRowsOfMode();
    void paintScope (juce::Graphics&, juce::Rectangle<int> box, bool output, const juce::String& caption);
    void paintTransferCurve (juce::Graphics&, juce::Rectangle<int> box);
    const ScopeRing& ring (bool output, int channel) const;
    float detectorEnvelope() const;
    bool detectIsRms() const;

    bool ottModeShown = false;

    std::array<ScopeTraces, 2> scopes; // input, output
    // What the last tick saw of the rings (input, output; left, right) and the detector.
    std::array<std::array<int, 2>, 2> tickedWriteIndex {};
    float tickedEnvelope = 0.0f;

    // The curve as last built, and what it was built from.
    juce::Path curve;
    juce::Rectangle<int> curveBox;
    float curveThreshold = 0.0f, curveRatio = 0.0f, curveKnee = 0.0f;
    bool curveValid = false;

    juce::Font scopeCaptionFont { 9.5f, juce::Font::bold };
    juce::Font ottCaptionFont { 9.5f, juce::Font::plain };
    juce::Font axisCaptionFont { 8.0f, juce::Font::plain };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorEditorOverlay)
};
} // namespace Thudvane
