/*
 * Runs the same slot in two processors side by side and demands equal output. The fixture's engine
 * is driven through its walk with step, while a second processor has its slot called directly,
 * left channel and then right. A case gives both the same settings, then feeds 4000 samples while
 * one parameter jumps between two values. Each processor keeps its own module state, so a setting
 * or input that reached just one of them, or reached them at different samples, would make the
 * comparison meaningless.
 */
#include "engine/EngineFixture.h"

#include "parameters/ModuleTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using Thudvane::FilterType;
using Thudvane::ModuleKind;

namespace
{
// The same index serves both processors, so parameter ids and slot state line up.
constexpr int kSlot = 5;

struct PairedCase
{
    const char* what;
    // Set once before the first sample, in the parameter's own units rather than 0 to 1.
    std::vector<std::pair<const char*, float>> settings;
    // A parameter that moves while the test runs, and its values.
    const char* moving;
    // The two values alternate every 500 samples, beginning with from.
    float from, to;
};

// Sets a slot's parameter on one processor's tree.
void setSlotValue (ThudvaneAudioProcessor& processor, int slot, const juce::String& name, float value)
{
    auto* parameter = processor.apvts.getParameter (slotParamId (slot, name));
    ASSERT_NE (parameter, nullptr) << name;
    // The host call takes a normalised value, so the real one (4000 for a cutoff, say) is mapped
    // through the parameter's range first.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// The slot walk runs the Filter, EQ and Dynamics kinds and the Delay with parameters read once for
// both channels of a sample. Its outputs must be those of the module run channel by channel, reading every value
// afresh, also while a parameter moves and with different left and right inputs.
class PairedChannels : public EngineTest
{
protected:
    // A separate instance, because running both forms on one slot would advance its filters and
    // envelopes twice per sample.
    std::unique_ptr<ThudvaneAudioProcessor> reference = std::make_unique<ThudvaneAudioProcessor>();

    void SetUp() override
    {
        EngineTest::SetUp();
        reference->engine.prepare (rate);
    }

    void expectSameAsChannelByChannel (const PairedCase& c)
    {
        SCOPED_TRACE (c.what);

        for (const auto& [name, value] : c.settings)
        {
            setSlot (kSlot, name, value);
            setSlotValue (*reference, kSlot, name, value);
        }

        // Just the walked engine needs a route from input to output; the reference slot is called
        // by hand.
        cables ({ { kInputNode, kSlot, 100.0f, 0 }, { kSlot, kOutputNode, 100.0f, 0 } });

        for (int i = 0; i < 4000; ++i)
        {
            if (i % 500 == 0)
            {
                // Samples 0 to 499 use from, 500 to 999 use to, and so on through eight stretches.
                // The change lands before the sample is processed, on both sides.
                const float value = (i / 500) % 2 == 0 ? c.from : c.to;
                setSlot (kSlot, c.moving, value);
                setSlotValue (*reference, kSlot, c.moving, value);
            }

            // A click every 97 samples gives detectors and delays something sudden. The right side
            // has another pitch, level and phase, so swapped or shared channel state shows up.
            const float left = 0.5f * std::sin (0.031f * (float) i) + (i % 97 == 0 ? 0.4f : 0.0f);
            const float right = 0.3f * std::sin (0.17f * (float) i + 1.0f);
            step (left, right);

            const float expectedLeft = reference->engine.processSlotChannel (kSlot, 0, left);
            const float expectedRight = reference->engine.processSlotChannel (kSlot, 1, right);
            // No tolerance: sharing the parameter reads may not alter even the rounding.
            ASSERT_EQ (engine.slots[kSlot].out[0], expectedLeft) << "sample " << i;
            ASSERT_EQ (engine.slots[kSlot].out[1], expectedRight) << "sample " << i;
        }
    }
};
} // namespace

TEST_F (PairedChannels, PairedKindsMatchTheChannelByChannelModule)
{
    const auto filter = (float) ModuleKind::filter;
    const auto eq = (float) ModuleKind::eq;
    const auto dynamics = (float) ModuleKind::dynamics;
    using Thudvane::DynKind;

    const PairedCase cases[] = {
        { "Filter lowpass, 24 dB, stacked", { { "kind", filter }, { "filterType", (float) FilterType::lowpass },
                                               { "filterSlope", 3.0f }, { "stack", 2.0f }, { "filterDrive", 40.0f } },
          "filterCutoff", 300.0f, 4000.0f },
        { "Filter comb+", { { "kind", filter }, { "filterType", (float) FilterType::combPlus }, { "filterRange", 3.0f } },
          "filterReso", 0.2f, 0.8f },
        { "Filter chorus", { { "kind", filter }, { "filterType", (float) FilterType::chorus } },
          "filterCutoff", 100.0f, 9000.0f },
        { "Filter formant", { { "kind", filter }, { "filterType", (float) FilterType::formant } },
          "filterCutoff", 200.0f, 5000.0f },
        { "EQ full, stacked", { { "kind", eq }, { "eqMode", 0.0f }, { "stack", 3.0f }, { "eqGainOut", -3.0f } },
          "eqGain1", -12.0f, 9.0f },
        { "EQ full, bands moving", { { "kind", eq }, { "eqMode", 0.0f }, { "eqGain1", 6.0f } },
          "eqBandCount", 2.0f, 5.0f },
        { "EQ easy", { { "kind", eq }, { "eqMode", 1.0f }, { "eqGain1", 6.0f } }, "eqFreq1", 150.0f, 3000.0f },
        { "Delay", { { "kind", (float) ModuleKind::utility }, { "utilKind", (float) Thudvane::UtilKind::delay },
                     { "utilDelayFeedback", 60.0f } },
          "utilDelayTime", 3.0f, 40.0f },
        { "Easy Compressor", { { "kind", dynamics }, { "dynKind", (float) DynKind::easyCompressor }, { "dynMakeup", 4.0f } },
          "dynThreshold", -40.0f, -6.0f },
        { "Transient Shaper", { { "kind", dynamics }, { "dynKind", (float) DynKind::transientShaper }, { "dynAmount", 60.0f } },
          "dynSustain", -12.0f, 6.0f },
        { "Limiter", { { "kind", dynamics }, { "dynKind", (float) DynKind::limiter } }, "dynCeiling", -9.0f, -1.0f },
        { "Gate", { { "kind", dynamics }, { "dynKind", (float) DynKind::gate } }, "dynThreshold", -30.0f, -8.0f },
        { "Clipper", { { "kind", dynamics }, { "dynKind", (float) DynKind::clipper }, { "dynClipperType", 2.0f } },
          "dynCeiling", -9.0f, -1.0f },
        { "Advanced Compressor, RMS", { { "kind", dynamics }, { "dynKind", (float) DynKind::advancedCompressor },
                                        { "dynAdvDetect", 1.0f } },
          "dynAdvKnee", 0.0f, 12.0f },
        { "Advanced Compressor, OTT", { { "kind", dynamics }, { "dynKind", (float) DynKind::advancedCompressor },
                                        { "dynAdvMode", 1.0f } },
          "dynOttDepth", 20.0f, 90.0f },
    };

    // The cases share one fixture, so "stack" at 2 from the first row still holds in later rows
    // that do not set it. Both processors get the same history, so they stay comparable.
    for (const auto& c : cases)
        expectSameAsChannelByChannel (c);
}
