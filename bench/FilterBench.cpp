/*
 * Times one slot's Filter and Dual Filter by calling their process functions directly on the
 * engine's context for that slot, so the engine's own sample loop stays out of the figures. Each
 * case sets the slot's parameters, runs the test signal through both channels and prints the time
 * per stereo sample against the cost of a biquad. One processor serves the whole run, so a setting
 * lasts until a later case overwrites or resets it.
 */
#include "BenchSupport.h"

#include "engine/modules/FilterModules.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <memory>
#include <vector>

namespace
{
// Slot 1 carries the layout's ordinary defaults (slot 0 has its own cutoff and resonance).
constexpr int kSlot = 1;

// Indexed by the filterType value, so the order must follow the enum and there must be a name for
// every value up to flangerMinus; a type added before it needs its name here too.
const char* const kFilterTypeNames[] = {
    "Bypass", "Lowpass", "Highpass", "Bandpass", "Notch", "Allpass", "Comb+", "Resonator", "Formant", "AM", "Peak",
    "Comb-", "Diode LP", "Phaser+", "Resonator Even", "Resonator Odd", "Flanger+", "Chorus", "S&H", "Phaser-",
    "Flanger-",
};

// The dual filter numbers its types differently: 0 is Lowpass here but Bypass above, so the two
// tables cannot be shared.
const char* const kDualFilterTypeNames[] = {
    "Lowpass", "Highpass", "Bandpass", "Notch", "Peak", "Allpass", "Comb+", "Resonator", "Comb-", "Formant",
    "AM", "Phaser+", "Diode LP", "Flanger+", "Chorus", "S&H", "Resonator Even", "Resonator Odd", "Phaser-",
    "Flanger-",
};

// Takes the value in the parameter's own units. An id that is not found is skipped without a
// message, and the case then runs on the previous setting.
void setParameter (ThudvaneAudioProcessor& processor, const char* name, float value)
{
    if (auto* p = processor.apvts.getParameter (slotParamId (kSlot, name)))
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}

void resetParameter (ThudvaneAudioProcessor& processor, const char* name)
{
    // The default is already normalised to 0..1, so it goes in without convertTo0to1.
    if (auto* p = processor.apvts.getParameter (slotParamId (kSlot, name)))
        p->setValueNotifyingHost (p->getDefaultValue());
}

// Seconds per stereo sample of one slot's module, left then right, as the dispatch runs it.
template <typename Module>
double moduleCost (ThudvaneAudioProcessor& processor, Module&& module, int numSamples)
{
    // Decaying filter tails can reach denormal values, which are slow on many processors and would
    // distort the timing.
    juce::ScopedNoDenormals noDenormals;
    const auto& signal = Bench::testSignal();
    auto& engine = processor.engine;
    float sink = 0.0f;

    const double seconds = Bench::secondsPerSample (numSamples, 3, [&] (int i)
    {
        // The mask wraps the index onto the signal, which works only while its length is a power
        // of two.
        const auto n = (size_t) (i & (Bench::TestSignal::length - 1));
        // The context is fetched for each channel, so that cost is part of the figure.
        sink += module (engine.contextFor (kSlot), 0, signal.left[n]) + module (engine.contextFor (kSlot), 1, signal.right[n]);
    });

    Bench::keepValue (sink);
    return seconds;
}

// The worst case run as the sections alone would run it: every band of every stage and channel
// designed afresh each sample.
double designEverySampleCost (int numSamples)
{
    juce::ScopedNoDenormals noDenormals;
    const auto& signal = Bench::testSignal();
    // One bank for each of 16 stages in 2 channels, kept across samples: channel 1, stage 3 uses
    // bank 19.
    std::vector<PeakBankState> banks (32);
    float sink = 0.0f;

    const double seconds = Bench::secondsPerSample (numSamples, 3, [&] (int i)
    {
        const auto n = (size_t) (i & (Bench::TestSignal::length - 1));
        for (int channel = 0; channel < 2; ++channel)
        {
            float x = channel == 0 ? signal.left[n] : signal.right[n];
            // The stages run in series, each one filtering the output of the stage before.
            for (int stage = 0; stage < 16; ++stage)
                x = filterDriveStage (peakBankTick (banks[(size_t) (channel * 16 + stage)], 96, true, false, x, 1000.0f,
                                                    0.2f, Bench::kSampleRate),
                                      0.0f);
            sink += x;
        }
    });

    Bench::keepValue (sink);
    return seconds;
}

const Bench::Registration filters ("filters", []
{
    const double unit = Bench::biquadUnitSecondsPerSample();
    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    processor->prepareToPlay (Bench::kSampleRate, 512);
    setParameter (*processor, "kind", (float) Thudvane::ModuleKind::filter);

    std::printf ("Filter module, one slot, per stereo sample at %.0f Hz:\n", Bench::kSampleRate);
    char label[128];

    for (int heavy = 0; heavy < 2; ++heavy)
    {
        setParameter (*processor, "filterRange", heavy ? 7.0f : 0.0f);
        setParameter (*processor, "stack", heavy ? 16.0f : 1.0f);

        for (int type = 0; type <= (int) Thudvane::FilterType::flangerMinus; ++type)
        {
            setParameter (*processor, "filterType", (float) type);
            std::snprintf (label, sizeof (label), "  %-15s %s", kFilterTypeNames[type],
                           heavy ? "range 96, stack 16" : "defaults");
            // The heavy cases run 8192 samples instead of 65536 to keep the bench short; the
            // result is per sample, so both compare directly.
            Bench::printCost (label, moduleCost (*processor, processFilterKind, heavy ? 1 << 13 : 1 << 16), unit);
        }
    }

    resetParameter (*processor, "filterRange");
    resetParameter (*processor, "stack");

    std::printf ("Comb+ at range 96, stack 16, cached designs against designing every band every sample:\n");
    setParameter (*processor, "filterType", (float) Thudvane::FilterType::combPlus);
    setParameter (*processor, "filterRange", 7.0f);
    setParameter (*processor, "stack", 16.0f);
    Bench::printCost ("  Comb+ range 96, stack 16 (module)", moduleCost (*processor, processFilterKind, 1 << 13), unit,
                      1.0);
    Bench::printCost ("  Comb+ range 96, stack 16 (designing every sample)", designEverySampleCost (1 << 11), unit);
    setParameter (*processor, "filterCutoff", 20.0f); // all 96 bands below the ceiling
    Bench::printCost ("  Comb+ range 96, stack 16, 20 Hz: every band runs", moduleCost (*processor, processFilterKind, 1 << 12),
                      unit, 1.0);
    // Puts the cutoff back so that 20 Hz does not stay set in the slot.
    resetParameter (*processor, "filterCutoff");

    std::printf ("Dual Filter module (both filters of one type), one slot:\n");
    // The same slot changes kind here, and the function handed to moduleCost has to change with
    // it, since nothing there dispatches on the kind.
    setParameter (*processor, "kind", (float) Thudvane::ModuleKind::utility);
    setParameter (*processor, "utilKind", (float) Thudvane::UtilKind::dualFilter);

    for (int heavy = 0; heavy < 2; ++heavy)
    {
        setParameter (*processor, "dualFilterARange", heavy ? 7.0f : 0.0f);
        setParameter (*processor, "dualFilterBRange", heavy ? 7.0f : 0.0f);
        setParameter (*processor, "stack", heavy ? 16.0f : 1.0f);

        for (int type = 0; type <= (int) Thudvane::DualFilterType::flangerMinus; ++type)
        {
            setParameter (*processor, "dualFilterAType", (float) type);
            setParameter (*processor, "dualFilterBType", (float) type);
            std::snprintf (label, sizeof (label), "  %-15s %s", kDualFilterTypeNames[type],
                           heavy ? "range 96, stack 16" : "defaults");
            Bench::printCost (label, moduleCost (*processor, processDualFilter, heavy ? 1 << 12 : 1 << 16), unit);
        }
    }
});
} // namespace
