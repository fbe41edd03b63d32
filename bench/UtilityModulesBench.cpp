#include "BenchSupport.h"

#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <memory>

namespace
{
using Thudvane::UtilKind;

struct UtilityCase
{
    const char* name;
    UtilKind kind;
    bool stereo;
};

// The utility modules of the stereo path, the simple utilities, the delays and the modulation
// effects, each at its default settings, through the engine's own dispatch (wet mix and output
// guard included), costed in stereo biquads.
const UtilityCase utilityCases[] = {
    { "Pan", UtilKind::pan, true },
    { "Stereo Width", UtilKind::stereoWidth, true },
    { "Mono Bass", UtilKind::monoBass, true },
    { "Gain", UtilKind::gain, false },
    { "Scope", UtilKind::scope, false },
    { "DC Filter", UtilKind::dcFilter, false },
    { "Band Split", UtilKind::bandSplit, false },
    { "Volume Shaper", UtilKind::volumeShaper, false },
    { "Group Out", UtilKind::groupOut, false },
    { "Delay", UtilKind::delay, false },
    { "Sample Delay", UtilKind::sampleDelay, false },
    { "Reverser", UtilKind::reverser, false },
    { "Phaser", UtilKind::phaser, false },
    { "Chorus", UtilKind::chorus, false },
    { "Flanger", UtilKind::flanger, false },
};

void setParameter (ThudvaneAudioProcessor& processor, int slot, const char* name, float value)
{
    if (auto* parameter = processor.apvts.getParameter (slotParamId (slot, name)))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

const Bench::Registration utilities ("utility modules", []
{
    const double unit = Bench::biquadUnitSecondsPerSample();
    Bench::printCost ("stereo biquad (juce::dsp::IIR::Filter), the unit of cost", unit, unit);

    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    auto& engine = processor->engine;
    engine.prepare (Bench::kSampleRate);
    juce::ScopedNoDenormals noDenormals;

    const auto& signal = Bench::testSignal();
    constexpr int slot = 0;
    constexpr int numSamples = 1 << 18;

    for (const auto& c : utilityCases)
    {
        setParameter (*processor, slot, "kind", (float) Thudvane::ModuleKind::utility);
        setParameter (*processor, slot, "utilKind", (float) c.kind);
        engine.slots[slot].reset();

        float sink = 0.0f;
        const double seconds = Bench::secondsPerSample (numSamples, 5, [&] (int i)
        {
            const auto n = (size_t) (i & (Bench::TestSignal::length - 1));
            if (c.stereo)
            {
                float left, right;
                engine.processStereoSlot (slot, signal.left[n], signal.right[n], left, right);
                sink += left + right;
            }
            else
            {
                sink += engine.processSlotChannel (slot, 0, signal.left[n]);
                sink += engine.processSlotChannel (slot, 1, signal.right[n]);
            }
        });

        Bench::keepValue (sink);

        const auto label = juce::String (c.name) + " at defaults (stereo sample, dispatch included)";
        Bench::printCost (label.toRawUTF8(), seconds, unit);
    }
});
} // namespace
