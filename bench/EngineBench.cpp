// The engine's cost per stereo sample for a few patches, in biquad units and as a real-time
// factor at 48 kHz, the plug-in's block loop against the engine's own walk, single modules with
// the engine's floor taken off, and the memory one prepared instance keeps resident.

#include "EngineBenchSupport.h"

#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include "../tests/support/EveryKindPatch.h"

#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
using Thudvane::ModuleKind;
using Bench::engineSecondsPerSample;

// Resident memory of this process in bytes.
double residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE);
}

void setParameter (ThudvaneAudioProcessor& processor, const juce::String& id, float value)
{
    if (auto* parameter = processor.apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

std::unique_ptr<ThudvaneAudioProcessor> makePreparedProcessor()
{
    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    processor->engine.prepare (Bench::kSampleRate);
    return processor;
}

// Each slot takes the plug-in input and the previous slot (two-input modules get both a carrier
// and a modulator); the last slot feeds the output.
void installEveryKindPatch (ThudvaneAudioProcessor& processor)
{
    const auto kinds = Thudvane::Testing::everyKindSlots();
    std::vector<PatchCable> cables;

    for (int s = 0; s < ModuleEngine::numSlots; ++s)
    {
        setParameter (processor, slotParamId (s, "kind"), (float) kinds[(size_t) s].kind);
        setParameter (processor, slotParamId (s, kinds[(size_t) s].subKindParameter), (float) kinds[(size_t) s].subKind);

        cables.push_back ({ kInputNode, s, 50.0f, 0 });
        if (s > 0)
            cables.push_back ({ s - 1, s, 50.0f, 0 });
    }

    cables.push_back ({ ModuleEngine::numSlots - 1, kOutputNode, 100.0f, 0 });
    processor.engine.takeCableSnapshot (cables);
}

const Bench::Registration engineMemory ("engine memory", []
{
    const double before = residentBytes();
    auto processor = makePreparedProcessor();
    processor->engine.takeCableSnapshot (Thudvane::CableList::defaultCables());
    engineSecondsPerSample (processor->engine, 48000);
    const double after = residentBytes();

    std::printf ("%-58s %9.1f MB resident  (engine object %.1f MB inline; goal < 64 MB) %s\n",
                 "one instance prepared at 48 kHz, default patch, run 1 s", (after - before) / 1.0e6,
                 (double) sizeof (ModuleEngine) / 1.0e6, after - before < 64.0e6 ? "ok" : "OVER");

    // A host that changes the rate must not make the unused buffers resident either.
    processor->engine.prepare (44100.0);
    processor->engine.prepare (96000.0);
    processor->engine.prepare (Bench::kSampleRate);
    engineSecondsPerSample (processor->engine, 48000);
    const double again = residentBytes();
    std::printf ("%-58s %9.1f MB resident  (goal < 64 MB) %s\n", "the same after preparing at 44.1, 96 and 48 kHz again",
                 (again - before) / 1.0e6, again - before < 64.0e6 ? "ok" : "OVER");
});

double biquadUnit()
{
    static const double unit = Bench::biquadUnitSecondsPerSample();
    return unit;
}

const Bench::Registration engineEmpty ("engine empty patch", []
{
    auto processor = makePreparedProcessor();
    for (int s = 0; s < ModuleEngine::numSlots; ++s)
        setParameter (*processor, slotParamId (s, "kind"), 0.0f);
    processor->engine.takeCableSnapshot ({});
    Bench::printCost ("stereo biquad (juce::dsp::IIR::Filter), the unit of cost", biquadUnit(), biquadUnit());
    const double at512 = engineSecondsPerSample (processor->engine);
    Bench::printCost ("engine, empty patch (no cables, all slots empty)", at512, biquadUnit(), 1500.0);

    // What a low-latency host sees: the same patch in 32-sample blocks, as a share of the figure at 512.
    const double at32 = engineSecondsPerSample (processor->engine, 1 << 14, 32);
    Bench::printCost ("engine, empty patch in 32-sample blocks", at32, biquadUnit());
    const double share = at512 / at32;
    std::printf ("%-58s %9.2f of the real-time figure at 512  (goal >= 0.70) %s\n",
                 "empty patch, 32-sample blocks against 512", share, share >= 0.7 ? "ok" : "UNDER");
});

const Bench::Registration engineDefault ("engine default patch", []
{
    auto processor = makePreparedProcessor();
    processor->engine.takeCableSnapshot (Thudvane::CableList::defaultCables());
    Bench::printCost ("engine, default patch (input -> Filter -> Distortion -> output)", engineSecondsPerSample (processor->engine),
                      biquadUnit(), 300.0);
});

const Bench::Registration engineEveryKind ("engine every kind", []
{
    auto processor = makePreparedProcessor();
    installEveryKindPatch (*processor);
    Bench::printCost ("engine, 64 slots of every kind (stack 1)", engineSecondsPerSample (processor->engine, 1 << 12),
                      biquadUnit(), 15.0);
});
// Every slot empty, no cables, through the processor's parameters and cable list.
void installEmptyPatch (ThudvaneAudioProcessor& processor)
{
    for (int s = 0; s < ModuleEngine::numSlots; ++s)
        setParameter (processor, slotParamId (s, "kind"), 0.0f);
    processor.cables().replaceCables ({});
    processor.engine.takeCableSnapshot ({});
}

// Seconds per stereo sample of the plug-in's processBlock over the test signal in 512-sample
// blocks without MIDI, the way a host calls it (the copy of the input into the buffer included).
double processBlockSecondsPerSample (ThudvaneAudioProcessor& processor, int numBlocks = 32)
{
    constexpr int blockSize = 512;
    const auto& signal = Bench::testSignal();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    float sink = 0.0f;

    const double seconds = Bench::bestOf (41, [&]
    {
        for (int b = 0; b < numBlocks; ++b)
        {
            const int offset = (b * blockSize) & (Bench::TestSignal::length - 1);
            buffer.copyFrom (0, 0, signal.left.data() + offset, blockSize);
            buffer.copyFrom (1, 0, signal.right.data() + offset, blockSize);
            processor.processBlock (buffer, midi);
            sink += buffer.getSample (0, blockSize - 1) + buffer.getSample (1, blockSize - 1);
        }
    });

    Bench::keepValue (sink);
    return seconds / (double) (numBlocks * blockSize);
}

const Bench::Registration engineBlockLoop ("engine processBlock, empty patch", []
{
    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    processor->setRateAndBufferSizeDetails (Bench::kSampleRate, 512);
    processor->prepareToPlay (Bench::kSampleRate, 512);
    installEmptyPatch (*processor);

    const double walk = engineSecondsPerSample (processor->engine, 1 << 14);
    const double block = processBlockSecondsPerSample (*processor);
    Bench::printCost ("engine's own walk, empty patch", walk, biquadUnit());
    Bench::printCost ("plug-in processBlock, empty patch, 512-sample blocks", block, biquadUnit());
    Bench::printRatio ("processBlock / engine walk, empty patch (per 512 samples)", block * 512.0, walk * 512.0, 1.3);
});

// One module in slot 0 between the input and the output, its settings, and the most it may cost
// in biquad units once the engine's floor (the same cables with slot 0 empty) is taken off.
struct OneModuleCase
{
    const char* name;
    std::vector<Bench::SlotSetting> settings;
    double goalUnits;
    float inputAmount = 100.0f;  // the input cable's amount in percent
};

std::vector<OneModuleCase> oneModuleCases()
{
    const auto dynamics = (float) ModuleKind::dynamics;
    std::vector<OneModuleCase> list;
    list.push_back ({ "Easy Compressor (defaults)", { { "kind", dynamics }, { "dynKind", (float) Thudvane::DynKind::easyCompressor } }, 4.0 });

    OneModuleCase bells { "EQ, 6 bells at 24 dB/oct", { { "kind", (float) ModuleKind::eq }, { "eqBandCount", 6.0f } }, 6.0 };
    static const char* const types[] = { "eqType1", "eqType2", "eqType3", "eqType4", "eqType5", "eqType6" };
    static const char* const slopes[] = { "eqSlope1", "eqSlope2", "eqSlope3", "eqSlope4", "eqSlope5", "eqSlope6" };
    static const char* const gains[] = { "eqGain1", "eqGain2", "eqGain3", "eqGain4", "eqGain5", "eqGain6" };
    static const char* const freqs[] = { "eqFreq1", "eqFreq2", "eqFreq3", "eqFreq4", "eqFreq5", "eqFreq6" };
    for (int b = 0; b < 6; ++b)
    {
        bells.settings.push_back ({ types[b], (float) Thudvane::EqBandType::bell });
        bells.settings.push_back ({ slopes[b], 3.0f });  // 24 dB/oct
        bells.settings.push_back ({ gains[b], b % 2 == 0 ? 6.0f : -4.0f });
        bells.settings.push_back ({ freqs[b], 100.0f * (float) (1 << b) });
    }
    list.push_back (bells);

    list.push_back ({ "Filter low-pass 12 dB/oct", { { "kind", (float) ModuleKind::filter }, { "filterType", 1.0f }, { "filterSlope", 1.0f } }, 3.0 });
    list.push_back ({ "Delay (defaults)", { { "kind", (float) ModuleKind::utility }, { "utilKind", (float) Thudvane::UtilKind::delay } }, 2.0 });
    // The input 12 dB up into a ceiling of -6 dB, so the limiter works rather than resting at unity.
    list.push_back ({ "Limiter, input +12 dB, ceiling -6 dB", { { "kind", dynamics }, { "dynKind", (float) Thudvane::DynKind::limiter },
                                                   { "dynCeiling", -6.0f } }, 3.0, 400.0f });

    // The distortion family: every curve of the Distortion kind at stack 1 and 16, and the utilities.
    static const char* const curveNames[] = { "Soft clip", "Hard clip", "Tube Amp", "Clip Distortion", "Foldback",
                                              "Wavewrap", "Square", "Cubic", "Bitcrush", "Saturator", "Presence",
                                              "Waveshape", "Warble", "Rectify", "Diode", "Fuzz", "Decimator",
                                              "Zero Square", "Resonator", "Resonator Even", "Resonator Odd" };
    static const auto distortionNames = []
    {
        std::vector<std::string> names;
        for (int curve = 0; curve < 21; ++curve)
            for (int stack : { 1, 16 })
                names.push_back (std::string ("Distortion ") + curveNames[curve] + (stack > 1 ? ", stack 16" : ""));
        return names;
    }();
    for (int curve = 0; curve < 21; ++curve)
        for (int stack : { 1, 16 })
            list.push_back ({ distortionNames[(size_t) (2 * curve + (stack > 1 ? 1 : 0))].c_str(),
                              { { "kind", (float) ModuleKind::distortion }, { "distCurve", (float) curve },
                                { "stack", (float) stack } },
                              stack > 1 ? 60.0 : 5.0 });

    const auto utility = (float) ModuleKind::utility;
    list.push_back ({ "Waveshaper (defaults)", { { "kind", utility }, { "utilKind", (float) Thudvane::UtilKind::waveshaper } }, 5.0 });
    list.push_back ({ "Waveshaper Fold", { { "kind", utility }, { "utilKind", (float) Thudvane::UtilKind::waveshaper },
                                           { "utilWaveshaperMode", 1.0f } }, 5.0 });
    list.push_back ({ "Bitcrusher (defaults)", { { "kind", utility }, { "utilKind", (float) Thudvane::UtilKind::bitcrusher } }, 5.0 });
    list.push_back ({ "PhatFilter (defaults)", { { "kind", utility }, { "utilKind", (float) Thudvane::UtilKind::phatFilter } }, 12.0 });
    list.push_back ({ "Clip Distortion (defaults; no goal of its own)",
                      { { "kind", utility }, { "utilKind", (float) Thudvane::UtilKind::clipDistortion } }, 1.0e9 });
    return list;
}

const Bench::Registration engineOneModule ("engine one-module costs", []
{
    auto processor = makePreparedProcessor();
    auto& engine = processor->engine;
    const auto cablesFor = [] (const OneModuleCase& c)
    { return std::vector<PatchCable> { { kInputNode, 0, c.inputAmount, 0 }, { 0, kOutputNode, 100.0f, 0 } }; };

    // The floor is measured once with each case's cables and the lowest figure kept: on a shared
    // machine a single figure can be disturbed, and the floor does not depend on the case.
    installEmptyPatch (*processor);
    double floor = 1.0e30;
    const auto measureFloor = [&] (const OneModuleCase& c)
    {
        Bench::setSlotParameter (*processor, 0, "kind", 0.0f);
        engine.prepare (Bench::kSampleRate);
        engine.takeCableSnapshot (cablesFor (c));
        floor = std::min (floor, engineSecondsPerSample (engine));
    };
    for (const auto& c : oneModuleCases())
        measureFloor (c);
    Bench::printCost ("engine floor: input -> empty slot 0 -> output", floor, biquadUnit());

    for (const auto& c : oneModuleCases())
    {
        Bench::setSlotDefaults (*processor, 0);
        for (const auto& [name, value] : c.settings)
            Bench::setSlotParameter (*processor, 0, name, value);
        bool ran = Bench::engineReadsSettings (*processor, 0, c.settings, c.name);

        engine.prepare (Bench::kSampleRate);
        engine.takeCableSnapshot (cablesFor (c));
        Bench::RanProbe probe;
        const auto& signal = Bench::testSignal();
        for (int i = 0; i < 8192; ++i)
        {
            const auto n = (size_t) (i & (Bench::TestSignal::length - 1));
            float left, right;
            engine.processEngineSample (signal.left[n], signal.right[n], left, right);
            probe.check (signal.left[n] * c.inputAmount * 0.01f, engine.slots[0].out[0]);
            probe.check (signal.right[n] * c.inputAmount * 0.01f, engine.slots[0].out[1]);
        }
        ran = probe.report (c.name) && ran;

        const double seconds = engineSecondsPerSample (engine);
        if (! ran)
            continue;

        const double units = (seconds - floor) / biquadUnit();
        if (c.goalUnits >= 1.0e9)
            std::printf ("%-58s %9.1f ns/sample  module only %6.2f biquads\n", c.name, seconds * 1.0e9, units);
        else
            std::printf ("%-58s %9.1f ns/sample  module only %6.2f biquads  (goal <= %.0f) %s\n", c.name, seconds * 1.0e9,
                         units, c.goalUnits, units <= c.goalUnits ? "ok" : "OVER");
    }
    Bench::setSlotDefaults (*processor, 0);
});
} // namespace
