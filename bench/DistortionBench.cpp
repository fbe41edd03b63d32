// Cost of the distortion family per slot: one stereo sample through the slot's dispatch (both
// channels and the wet tail), at the module's defaults and at stack 16, in biquad units.

#include "EngineBenchSupport.h"

#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <memory>
#include <utility>
#include <vector>

namespace
{
// Every case runs in this one slot, so each has to start by undoing the one before it.
constexpr int kSlot = 5;

using Setting = Bench::SlotSetting;

struct Case
{
    std::string name;
    // Applied in list order on top of the slot's defaults, so a case lists only what it changes.
    std::vector<Setting> settings;
};

// Seconds per stereo sample of the case's module, or a negative value when the engine does not
// read the case's settings or the module leaves its input untouched (the figure would then be the
// cost of an empty slot).
double secondsPerStereoSample (ThudvaneAudioProcessor& processor, const Case& c)
{
    // Without this, a setting from the previous case, such as stack 16, would carry over into a
    // case that does not mention it.
    Bench::setSlotDefaults (processor, kSlot);
    for (const auto& [name, value] : c.settings)
        Bench::setSlotParameter (processor, kSlot, name, value);

    auto& engine = processor.engine;
    const auto& signal = Bench::testSignal();
    bool ran = Bench::engineReadsSettings (processor, kSlot, c.settings, c.name.c_str());

    // Prepared after the settings are written, so the probe below runs with this case's module in
    // place.
    engine.prepare (Bench::kSampleRate);
    Bench::RanProbe probe;
    // An untimed pass that compares output with input on both channels, keeping the cost of the
    // check out of the measurement.
    for (int i = 0; i < 4096; ++i)
    {
        // The mask wraps the index round the test signal, which works only while its length is a
        // power of two.
        const auto n = (size_t) (i & (Bench::TestSignal::length - 1));
        probe.check (signal.left[n], engine.processSlotChannel (kSlot, 0, signal.left[n]));
        probe.check (signal.right[n], engine.processSlotChannel (kSlot, 1, signal.right[n]));
    }
    // The report call comes first on purpose: with the operands swapped, a false ran would
    // short-circuit it and the probe's result would not be reported.
    ran = probe.report (c.name.c_str()) && ran;

    // Prepared again so that the timed pass does not carry straight on from the probe's 4096
    // samples.
    engine.prepare (Bench::kSampleRate);
    // The outputs are summed and handed to keepValue so the optimiser cannot drop the calls as
    // unused work.
    float sink = 0.0f;
    // Each index processes one left and one right sample, so the result is the cost of a stereo
    // pair, not of a single channel.
    const double seconds = Bench::secondsPerSample (1 << 15, 5, [&] (int i)
    {
        const auto n = (size_t) (i & (Bench::TestSignal::length - 1));
        sink += engine.processSlotChannel (kSlot, 0, signal.left[n]) + engine.processSlotChannel (kSlot, 1, signal.right[n]);
    });
    Bench::keepValue (sink);
    // The sign carries the verdict: the time is measured either way, and the caller prints
    // positive values only.
    return ran ? seconds : -seconds;
}

// Builds 53 cases: 21 distortion curves at two stack sizes each, then 11 utility cases.
std::vector<Case> cases()
{
    using Thudvane::ModuleKind;
    using Thudvane::UtilKind;

    const float distortion = (float) ModuleKind::distortion;
    const float utility = (float) ModuleKind::utility;
    std::vector<Case> list;

    // The position in this array is the value written to distCurve, so the order matters and the
    // count must match the 21 in the loop below. Index 4, for example, labels curve 4 as
    // "Foldback".
    static const char* curveNames[] = { "Soft clip", "Hard clip", "Tube Amp", "Clip Distortion", "Foldback",
                                        "Wavewrap", "Square", "Cubic", "Bitcrush", "Saturator", "Presence",
                                        "Waveshape", "Warble", "Rectify", "Diode", "Fuzz", "Decimator",
                                        "Zero Square", "Resonator", "Resonator Even", "Resonator Odd" };
    for (int curve = 0; curve < 21; ++curve)
        for (float stack : { 1.0f, 16.0f })
            list.push_back ({ std::string ("Distortion ") + curveNames[curve] + (stack > 1.0f ? ", stack 16" : ""),
                              { { "kind", distortion }, { "distCurve", (float) curve }, { "stack", stack } } });

    // Takes extra by value so that it can be extended here and then moved into the list.
    auto utilityCase = [&] (const char* name, UtilKind kind, std::vector<Setting> extra = {})
    {
        // Placed in front so the module is chosen before its own settings are applied. A case with
        // only a stack setting ends up as kind, utilKind, stack.
        extra.insert (extra.begin(), { { "kind", utility }, { "utilKind", (float) kind } });
        list.push_back ({ name, std::move (extra) });
    };

    utilityCase ("Clip Distortion", UtilKind::clipDistortion);
    utilityCase ("Clip Distortion, stack 16", UtilKind::clipDistortion, { { "stack", 16.0f } });
    utilityCase ("Waveshaper", UtilKind::waveshaper);
    utilityCase ("Waveshaper, stack 16", UtilKind::waveshaper, { { "stack", 16.0f } });
    utilityCase ("Waveshaper Fold, stack 16", UtilKind::waveshaper, { { "utilWaveshaperMode", 1.0f }, { "stack", 16.0f } });
    utilityCase ("Bitcrusher", UtilKind::bitcrusher);
    utilityCase ("Bitcrusher, stack 16", UtilKind::bitcrusher, { { "stack", 16.0f } });
    utilityCase ("Bitcrusher all on (Peak filter, images, dither), stack 16", UtilKind::bitcrusher,
                 { { "utilCrushFilterType", 5.0f }, { "utilCrushImagesOn", 1.0f }, { "utilCrushDither", 50.0f },
                   { "utilCrushJitter", 50.0f }, { "stack", 16.0f } });
    utilityCase ("PhatFilter", UtilKind::phatFilter);
    utilityCase ("PhatFilter every stage on", UtilKind::phatFilter,
                 { { "utilDonkeyBpOn", 1.0f }, { "utilDonkeyDist2Amount", 50.0f }, { "utilDonkeyDist2Type", 14.0f },
                   { "utilDonkeyDist3Amount", 50.0f }, { "utilDonkeyDist3Type", 20.0f },
                   { "utilDonkeyCompAmount", 50.0f } });
    utilityCase ("PhatFilter Phaser+ at range 96", UtilKind::phatFilter,
                 { { "utilDonkeyFilterType", 13.0f }, { "utilDonkeyFilterRange", 7.0f } });
    return list;
}

const Bench::Registration distortionModules ("distortion modules", []
{
    const double unit = Bench::biquadUnitSecondsPerSample();
    Bench::printCost ("stereo biquad (juce::dsp::IIR::Filter), the unit of cost", unit, unit);

    // Lasts until the lambda returns, so decaying filter tails in the cases are flushed to zero
    // instead of becoming slow denormal numbers.
    juce::ScopedNoDenormals noDenormals;
    auto processor = std::make_unique<ThudvaneAudioProcessor>();

    for (const auto& c : cases())
    {
        const double seconds = secondsPerStereoSample (*processor, c);
        // A case that failed its checks comes back negative and gets no cost line.
        if (seconds > 0.0)
            Bench::printCost (c.name.c_str(), seconds, unit);
    }
});
} // namespace
