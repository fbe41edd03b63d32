// The engine's cost per stereo sample for a few patches, in biquad units and as a real-time
// factor at 48 kHz, and the memory one prepared instance keeps resident.

#include "BenchSupport.h"

#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <fstream>
#include <unistd.h>

namespace
{
using Thudvane::ModuleKind;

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

// Seconds per stereo sample of the engine over the test signal, in blocks the way a host runs it.
double engineSecondsPerSample (ModuleEngine& engine, int numSamples = 1 << 18)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto& signal = Bench::testSignal();
    float sink = 0.0f;

    const double seconds = Bench::secondsPerSample (numSamples, 5, [&] (int i)
    {
        const auto n = (size_t) (i & (Bench::TestSignal::length - 1));
        float left, right;
        engine.processEngineSample (signal.left[n], signal.right[n], left, right);
        sink += left + right;
    });

    Bench::keepValue (sink);
    return seconds;
}

// One configuration of a slot: its kind and the parameter that picks the sub-kind.
struct SlotKind
{
    ModuleKind kind;
    const char* subKindParameter;
    int subKind;
};

// Every Utility and Dynamics sub-kind and both EQ modes, then Filter types and Distortion curves
// until the 64 slots are full.
std::vector<SlotKind> everyKindPatch()
{
    std::vector<SlotKind> kinds;
    for (int u = 0; u <= (int) Thudvane::UtilKind::fundamentalBooster; ++u)
        kinds.push_back ({ ModuleKind::utility, "utilKind", u });
    for (int d = 0; d <= (int) Thudvane::DynKind::advancedCompressor; ++d)
        kinds.push_back ({ ModuleKind::dynamics, "dynKind", d });
    for (int e = 0; e < 2; ++e)
        kinds.push_back ({ ModuleKind::eq, "eqMode", e });

    for (int i = 1; (int) kinds.size() < ModuleEngine::numSlots; ++i)
    {
        kinds.push_back ({ ModuleKind::filter, "filterType", i % 21 });
        if ((int) kinds.size() < ModuleEngine::numSlots)
            kinds.push_back ({ ModuleKind::distortion, "distCurve", (i - 1) % 21 });
    }

    return kinds;
}

// Each slot takes the plug-in input and the previous slot (two-input modules get both a carrier
// and a modulator); the last slot feeds the output.
void installEveryKindPatch (ThudvaneAudioProcessor& processor)
{
    const auto kinds = everyKindPatch();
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
    processor->engine.takeCableSnapshot (ThudvaneAudioProcessor::defaultCables());
    engineSecondsPerSample (processor->engine, 48000);
    const double after = residentBytes();

    std::printf ("%-58s %9.1f MB resident  (engine object %.1f MB inline; goal < 64 MB) %s\n",
                 "one instance prepared at 48 kHz, default patch, run 1 s", (after - before) / 1.0e6,
                 (double) sizeof (ModuleEngine) / 1.0e6, after - before < 64.0e6 ? "ok" : "OVER");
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
    Bench::printCost ("engine, empty patch (no cables, all slots empty)", engineSecondsPerSample (processor->engine),
                      biquadUnit(), 200.0);
});

const Bench::Registration engineDefault ("engine default patch", []
{
    auto processor = makePreparedProcessor();
    processor->engine.takeCableSnapshot (ThudvaneAudioProcessor::defaultCables());
    Bench::printCost ("engine, default patch (input -> Filter -> Distortion -> output)", engineSecondsPerSample (processor->engine),
                      biquadUnit());
});

const Bench::Registration engineEveryKind ("engine every kind", []
{
    auto processor = makePreparedProcessor();
    installEveryKindPatch (*processor);
    Bench::printCost ("engine, 64 slots of every kind built so far (stack 1)",
                      engineSecondsPerSample (processor->engine, 1 << 16), biquadUnit());
});
} // namespace
