#include "EngineBenchSupport.h"

#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// The reverb, sample, pitch and generator modules one by one, in slot 0 of a prepared engine
// between the input and the output, run the way the plug-in runs them (the engine's block loop in
// 512-sample blocks, so an unmodulated slot takes its piece form). Each figure is the module only:
// the engine's floor (the same cables with slot 0 empty) is taken off, in biquad units. A case
// whose module does not run (the engine does not read its settings, or its output equals its
// input) prints a failure line instead of a figure.
namespace
{
using Thudvane::UtilKind;

struct ModuleCase
{
    const char* name;
    UtilKind kind;
    std::vector<Bench::SlotSetting> settings;   // beyond the defaults
    double goalUnits = 0.0;                     // 0: no goal, the figure is printed for reference
};

const Bench::Registration reverbPitchModules ("reverb, sample, pitch and generator modules", []
{
    const ModuleCase cases[] = {
        { "Reverb Hall (defaults)", UtilKind::reverb, {}, 6.0 },
        { "Reverb Plate", UtilKind::reverb, { { "utilReverbMode", 1.0f } }, 5.0 },
        { "Reverb Spring", UtilKind::reverb, { { "utilReverbMode", 2.0f } }, 7.0 },
        { "Advanced Reverb (defaults: Room)", UtilKind::advancedReverb, {}, 14.0 },
        { "Advanced Reverb Space, full depth", UtilKind::advancedReverb,
          { { "utilAdvReverbMode", 3.0f }, { "utilAdvReverbDepth", 100.0f } }, 14.0 },
        { "Sample (defaults: Loop, 44.1 kHz file)", UtilKind::sample, {} },
        { "Pitch Shift (defaults: 0 semitones)", UtilKind::pitchShift, {} },
        { "Pitch Shift +7 semitones (splicing)", UtilKind::pitchShift, { { "utilPitchShiftSemis", 7.0f } } },
        { "Pitch Envelope (defaults, no curve)", UtilKind::pitchEnvelope, {} },
        { "Detuner (defaults: 5 voices)", UtilKind::detuner, {} },
        { "Sub Generator (defaults, held note)", UtilKind::subGenerator, {} },
        { "Fundamental Booster (defaults, stack 1)", UtilKind::fundamentalBooster, {} },
    };

    juce::ScopedNoDenormals noDenormals;   // as the block loop runs the engine
    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    processor->prepareToPlay (Bench::kSampleRate, 512);
    auto& engine = processor->engine;
    for (int s = 0; s < ModuleEngine::numSlots; ++s)   // no other slot runs
        Bench::setSlotParameter (*processor, s, "kind", 0.0f);
    const std::vector<PatchCable> cables { { kInputNode, 0, 100.0f, 0 }, { 0, kOutputNode, 100.0f, 0 } };

    // Two seconds of generated stereo audio for the Sample.
    auto sample = std::make_shared<juce::AudioBuffer<float>> (2, 96000);
    for (int i = 0; i < sample->getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            sample->setSample (ch, i, 0.5f * std::sin (0.01f * (float) i * (float) (ch + 1)));

    const double unit = Bench::biquadUnitSecondsPerSample();

    // The floor, the lowest of a few measurements: it does not depend on the case.
    double floor = 1.0e30;
    for (int k = 0; k < 3; ++k)
    {
        Bench::setSlotDefaults (*processor, 0);
        Bench::setSlotParameter (*processor, 0, "kind", 0.0f);
        engine.prepare (Bench::kSampleRate);
        engine.takeCableSnapshot (cables);
        floor = std::min (floor, Bench::engineSecondsPerSample (engine));
    }
    Bench::printCost ("engine floor: input -> empty slot 0 -> output", floor, unit);

    for (const auto& c : cases)
    {
        bool ran = Bench::setUtilitySlot (*processor, 0, c.kind, c.settings, c.name);

        engine.prepare (Bench::kSampleRate);
        engine.takeCableSnapshot (cables);
        engine.sampleSnapshots[0] = sample;
        engine.sampleSnapshotRates[0] = 44100.0;
        engine.heldNoteCount = 1;   // a held note for the Sub Generator
        engine.lastNoteHz = 55.0f;

        // An untimed first run through the block loop shows whether the module changes its input.
        Bench::RanProbe probe;
        const auto& signal = Bench::testSignal();
        for (int b = 0; b < 16; ++b)
        {
            float left[512], right[512];
            const auto offset = (size_t) ((b * 512) & (Bench::TestSignal::length - 1));
            std::copy_n (signal.left.data() + offset, 512, left);
            std::copy_n (signal.right.data() + offset, 512, right);
            engine.processSamples (left, right, 512);
            for (int i = 0; i < 512; ++i)
            {
                probe.check (signal.left[offset + (size_t) i], left[i]);
                probe.check (signal.right[offset + (size_t) i], right[i]);
            }
        }
        ran = probe.report (c.name) && ran;

        const double seconds = Bench::engineSecondsPerSample (engine);
        if (! ran)
            continue;

        const double units = (seconds - floor) / unit;
        if (c.goalUnits > 0.0)
            std::printf ("%-58s %9.1f ns/sample  module only %6.2f biquads  (goal <= %.0f) %s\n", c.name,
                         seconds * 1.0e9, units, c.goalUnits, units <= c.goalUnits ? "ok" : "OVER");
        else
            std::printf ("%-58s %9.1f ns/sample  module only %6.2f biquads\n", c.name, seconds * 1.0e9, units);
    }

    Bench::setSlotDefaults (*processor, 0);
    engine.sampleSnapshots[0] = nullptr;
});
} // namespace
