// The utility modules one at a time in slot 0 between the input and the output, run by the
// engine's block loop as the plug-in runs them (dispatch, wet mix and output guard included),
// costed in stereo biquads once the engine's floor (the same cables with slot 0 empty) is taken
// off.

#include "EngineBenchSupport.h"

#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using Thudvane::UtilKind;

// Whether a case ran its module, from the engine's state after a run; by default, whether the
// slot's output differs from its input somewhere.
using RanCheck = std::function<bool (ModuleEngine&)>;

struct UtilityCase
{
    const char* name;
    UtilKind kind;
    std::vector<Bench::SlotSetting> settings;  // besides the kind, on top of the defaults
    double goalUnits;                           // 0: no goal, the cost is printed alone
    RanCheck ran = {};
};

std::vector<UtilityCase> utilityCases()
{
    // Gain, Group Out, Stereo Width and Sample Delay are moved off their defaults, at which they
    // pass their input unchanged; the cost is the same.
    return {
        { "Gain -6 dB", UtilKind::gain, { { "utilGain", -6.0f } }, 0.8 },
        { "Pan (defaults)", UtilKind::pan, {}, 0.8 },
        { "Stereo Width 150 %", UtilKind::stereoWidth, { { "utilWidth", 150.0f } }, 0.8 },
        { "Scope (defaults)", UtilKind::scope, {}, 0.8,
          [] (ModuleEngine& engine) { return engine.slots[0].simple.scopeRings[0].getWriteCount() != 0; } },
        { "DC Filter (defaults)", UtilKind::dcFilter, {}, 0.8 },
        { "Sample Delay 1 ms / 2 ms", UtilKind::sampleDelay, { { "utilSampleDelayL", 1.0f }, { "utilSampleDelayR", 2.0f } }, 0.8 },
        { "Group Out -3 dB", UtilKind::groupOut, { { "utilGroupOutGain", -3.0f } }, 0.8 },
        { "Phaser (defaults)", UtilKind::phaser, {}, 8.0 },
        { "Phaser free-running 0.5 Hz", UtilKind::phaser, { { "utilPhaserSync", 0.0f } }, 8.0 },
        { "Chorus (defaults)", UtilKind::chorus, {}, 5.0 },
        { "Flanger (defaults)", UtilKind::flanger, {}, 5.0 },
        { "Flanger free-running 0.25 Hz", UtilKind::flanger, { { "utilFlangerSync", 0.0f } }, 5.0 },
        { "Band Split (defaults)", UtilKind::bandSplit, {}, 4.0,
          [] (ModuleEngine& engine) { return engine.slots[0].extraOut[0][0] != 0.0f; } },
        { "Volume Shaper (defaults)", UtilKind::volumeShaper, {}, 3.0 },
        { "Volume Shaper free-running 200 ms", UtilKind::volumeShaper, { { "utilVolShaperSync", 0.0f }, { "utilVolShaperRate", 200.0f } }, 3.0 },
        { "Mono Bass (defaults)", UtilKind::monoBass, {}, 0.0 },
        { "Delay (defaults)", UtilKind::delay, {}, 0.0 },
        { "Reverser (defaults)", UtilKind::reverser, {}, 0.0 },
        { "AutoFilter (defaults)", UtilKind::autoFilter, {}, 0.0 },
        { "Dual Filter (defaults)", UtilKind::dualFilter, {}, 0.0 },
    };
}

const std::vector<PatchCable> slotZeroCables { { kInputNode, 0, 100.0f, 0 }, { 0, kOutputNode, 100.0f, 0 } };

const Bench::Registration utilities ("utility modules", []
{
    const double unit = Bench::biquadUnitSecondsPerSample();
    Bench::printCost ("stereo biquad (juce::dsp::IIR::Filter), the unit of cost", unit, unit);

    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    auto& engine = processor->engine;

    // Every other slot empty: the processor starts with a default patch.
    for (int s = 1; s < ModuleEngine::numSlots; ++s)
        Bench::setSlotParameter (*processor, s, "kind", 0.0f);

    // The floor is taken again before every case and the lowest figure kept: on a shared machine
    // a single figure can be disturbed, and the floor does not depend on the case.
    double floor = 1.0e30;
    const auto measureFloor = [&]
    {
        Bench::setSlotDefaults (*processor, 0);
        Bench::setSlotParameter (*processor, 0, "kind", 0.0f);
        engine.prepare (Bench::kSampleRate);
        engine.takeCableSnapshot (slotZeroCables);
        floor = std::min (floor, Bench::engineSecondsPerSample (engine));
    };

    struct Measured
    {
        const UtilityCase* c;
        double seconds;
    };
    std::vector<Measured> measured;
    const auto cases = utilityCases();

    for (const auto& c : cases)
    {
        measureFloor();

        bool ran = Bench::setUtilitySlot (*processor, 0, c.kind, c.settings, c.name);

        engine.prepare (Bench::kSampleRate);
        engine.takeCableSnapshot (slotZeroCables);

        // A short run through the block loop first: the module must change what it passes on (or
        // show that it ran where it passes its input).
        const auto& signal = Bench::testSignal();
        std::vector<float> left (signal.left.begin(), signal.left.begin() + 4096);
        std::vector<float> right (signal.right.begin(), signal.right.begin() + 4096);
        engine.processSamples (left.data(), right.data(), (int) left.size());
        if (c.ran)
        {
            if (! c.ran (engine))
            {
                std::printf ("CHECK FAILED: %s: the module did not run\n", c.name);
                ran = false;
            }
        }
        else
        {
            Bench::RanProbe probe;
            for (size_t i = 0; i < left.size(); ++i)
            {
                probe.check (signal.left[i], left[i]);
                probe.check (signal.right[i], right[i]);
            }
            ran = probe.report (c.name) && ran;
        }

        const double seconds = Bench::engineSecondsPerSample (engine);
        if (ran)
            measured.push_back ({ &c, seconds });
    }

    Bench::printCost ("engine floor: input -> empty slot 0 -> output", floor, unit);
    for (const auto& [c, seconds] : measured)
    {
        const double units = (seconds - floor) / unit;
        if (c->goalUnits > 0.0)
            std::printf ("%-58s %9.1f ns/sample  module only %6.2f biquads  (goal <= %.1f) %s\n", c->name,
                         seconds * 1.0e9, units, c->goalUnits, units <= c->goalUnits ? "ok" : "OVER");
        else
            std::printf ("%-58s %9.1f ns/sample  module only %6.2f biquads\n", c->name, seconds * 1.0e9, units);
    }

    Bench::setSlotDefaults (*processor, 0);
});
} // namespace
