// The cost of the Dynamics modes, the EQ and the AutoFilter per stereo sample, through the
// engine's own dispatch (wet mix and output guard included), in stereo biquad units.

#include "BenchSupport.h"

#include "engine/modules/EqModule.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <memory>

namespace
{
using Thudvane::DynKind;
using Thudvane::ModuleKind;

constexpr int slot = 0;

// Takes the value in the parameter's own units and normalises it, because setValueNotifyingHost
// expects 0 to 1. An ID the state does not know is skipped silently, so a misspelt name would
// leave the old value in place.
void setParameter (ThudvaneAudioProcessor& processor, const juce::String& name, float value)
{
    if (auto* parameter = processor.apvts.getParameter (slotParamId (slot, name)))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Seconds per stereo sample of the slot's per-channel dispatch over the test signal; beforeEachCall
// runs before every channel's call.
template <typename BeforeCall>
double slotSecondsPerSample (ModuleEngine& engine, int numSamples, BeforeCall&& beforeEachCall)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto& signal = Bench::testSignal();
    // Collects the outputs for keepValue, so the optimiser has to keep the processing calls.
    float sink = 0.0f;

    const double seconds = Bench::secondsPerSample (numSamples, 5, [&] (int i)
    {
        const auto n = (size_t) (i & (Bench::TestSignal::length - 1));
        // Called twice per index, once for each channel, and inside the timed body, so whatever
        // the hook costs is part of the result.
        beforeEachCall();
        sink += engine.processSlotChannel (slot, 0, signal.left[n]);
        beforeEachCall();
        sink += engine.processSlotChannel (slot, 1, signal.right[n]);
    });

    Bench::keepValue (sink);
    return seconds;
}

double slotSecondsPerSample (ModuleEngine& engine, int numSamples)
{
    // Passes an empty hook, for measurements that need nothing done between calls.
    return slotSecondsPerSample (engine, numSamples, [] {});
}

const Bench::Registration dynamicsEq ("dynamics, EQ and AutoFilter", []
{
    const double unit = Bench::biquadUnitSecondsPerSample();
    Bench::printCost ("stereo biquad (juce::dsp::IIR::Filter), the unit of cost", unit, unit);

    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    auto& engine = processor->engine;
    // Prepares the whole engine once; the cases below prepare only the slot they change.
    engine.prepare (Bench::kSampleRate);

    //==========================================================================
    struct DynamicsCase
    {
        const char* name;
        DynKind kind;
        // Written to dynAdvMode and dynAdvDetect for every row, including the modes that list
        // zeros, so no row inherits them from an earlier one.
        float advMode, detect;
    };
    const DynamicsCase dynamicsCases[] = {
        { "Easy Compressor", DynKind::easyCompressor, 0.0f, 0.0f },
        { "Transient Shaper", DynKind::transientShaper, 0.0f, 0.0f },
        { "Limiter", DynKind::limiter, 0.0f, 0.0f },
        { "Gate", DynKind::gate, 0.0f, 0.0f },
        { "Clipper", DynKind::clipper, 0.0f, 0.0f },
        { "Advanced Compressor, Peak", DynKind::advancedCompressor, 0.0f, 0.0f },
        { "Advanced Compressor, RMS", DynKind::advancedCompressor, 0.0f, 1.0f },
        { "Advanced Compressor, OTT", DynKind::advancedCompressor, 1.0f, 0.0f },
    };

    setParameter (*processor, "kind", (float) ModuleKind::dynamics);
    for (const auto& c : dynamicsCases)
    {
        setParameter (*processor, "dynKind", (float) c.kind);
        setParameter (*processor, "dynAdvMode", c.advMode);
        setParameter (*processor, "dynAdvDetect", c.detect);
        // Runs after the parameters are set, so each mode starts from a newly prepared slot and
        // not from where the previous mode stopped.
        engine.slots[slot].prepare (Bench::kSampleRate);

        const auto label = juce::String ("Dynamics: ") + c.name + " at defaults";
        Bench::printCost (label.toRawUTF8(), slotSecondsPerSample (engine, 1 << 17), unit);
    }

    //==========================================================================
    setParameter (*processor, "kind", (float) ModuleKind::utility);
    setParameter (*processor, "utilKind", (float) Thudvane::UtilKind::autoFilter);
    engine.slots[slot].prepare (Bench::kSampleRate);
    Bench::printCost ("AutoFilter at defaults", slotSecondsPerSample (engine, 1 << 17), unit);

    //==========================================================================
    // Bells spread over the range with gains and widths that run both the peaking section and the
    // band shelf: the heaviest band type (up to 17 sections at 96 dB/oct).
    setParameter (*processor, "kind", (float) ModuleKind::eq);
    // The parameter names count bands from 1. All 16 are filled in once here, and the loops below
    // vary only the band count, the stack and the slope.
    for (int b = 1; b <= 16; ++b)
    {
        setParameter (*processor, "eqType" + juce::String (b), (float) Thudvane::EqBandType::bell);
        // Geometric spacing: 84 for band 1, rising by a factor of 1.4 per band to about 13,068 for
        // band 16.
        setParameter (*processor, "eqFreq" + juce::String (b), 60.0f * std::pow (1.4f, (float) b));
        // Odd bands cut and even bands boost, by 4 to 16: band 1 gets -7, band 4 gets +16 and band
        // 5 gets -4.
        setParameter (*processor, "eqGain" + juce::String (b), (b % 2 == 0 ? 1.0f : -1.0f) * (4.0f + (float) (b % 5) * 3.0f));
        // Cycles through 0.7, 1.7, 2.7 and 3.7.
        setParameter (*processor, "eqQ" + juce::String (b), 0.7f + (float) (b % 4));
    }

    // Eight combinations in all. The slope indices 3 and 15 stand for 24 and 96 dB/oct, by the 6 *
    // (index + 1) used in the label.
    for (int bands : { 6, 16 })
        for (int slopeIndex : { 3, 15 })
            for (int stack : { 1, 16 })
            {
                setParameter (*processor, "eqBandCount", (float) bands);
                setParameter (*processor, "stack", (float) stack);
                for (int b = 1; b <= 16; ++b)
                    setParameter (*processor, "eqSlope" + juce::String (b), (float) slopeIndex);
                engine.slots[slot].prepare (Bench::kSampleRate);

                // Shortens the run as the work per sample grows, with a floor of 2048. Six bands
                // at stack 1 get 21,845 samples; 16 bands at stack 16 would get 512 and are raised
                // to 2048.
                const int numSamples = std::max (1 << 11, (1 << 17) / (bands * stack));
                const auto label = juce::String ("EQ: ") + juce::String (bands) + " bells, "
                                   + juce::String (6 * (slopeIndex + 1)) + " dB/oct, stack " + juce::String (stack);
                const double seconds = slotSecondsPerSample (engine, numSamples);
                Bench::printCost (label.toRawUTF8(), seconds, unit);

                // What designing every section afresh for every pass, band, channel and sample
                // would add: the design time of the bands, measured alone, times passes and channels.
                if (stack == 16)
                {
                    EqBandSettings settings[16];
                    // The band index starts at 0 here, unlike the parameter names. The settings
                    // are read from the engine's context after the parameters were written, so
                    // they describe the bands just timed.
                    for (int b = 0; b < bands; ++b)
                        settings[b] = eqBandSettings (engine.contextFor (slot), b, false, 0.0f, 1.0f);

                    EqBandDesign design;
                    float sink = 0.0f;
                    // Times 256 rounds of designing every active band and divides by 256, which
                    // gives the time to design the whole set once.
                    const double designSeconds = Bench::bestOf (5, [&]
                    {
                        for (int i = 0; i < 256; ++i)
                            for (int b = 0; b < bands; ++b)
                            {
                                // The drift is 0.256 per band over 256 rounds, small beside gains
                                // of 4 to 16, so the designs stay representative.
                                settings[b].gain += 1.0e-3f; // a fresh design each time
                                designEqBand (design, settings[b], Bench::kSampleRate);
                                // Reading one coefficient from each design gives the optimiser a
                                // reason to keep the call.
                                sink += design.sections[0].b0;
                            }
                    }) / 256.0;
                    Bench::keepValue (sink);

                    // An estimate, not a measurement: the design time is added to the measured
                    // cost once per pass and channel, which at stack 16 means 32 times per stereo
                    // sample. If processing took 1 unit and one set of designs 2, this would give
                    // 65.
                    const double literal = seconds + designSeconds * stack * 2.0;
                    const auto baseline = label + ", designing every pass";
                    Bench::printCost (baseline.toRawUTF8(), literal, unit);
                    std::printf ("%-58s %9.1fx faster with shared designs\n", "", literal / seconds);
                }
            }
});
} // namespace
