#include "EngineBenchSupport.h"

#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// The reverb, sample, pitch and generator modules one by one at their defaults, in slot 0 of a
// prepared engine, through the engine's module dispatch (wet mix and output guard included). A
// case whose module does not run (the engine does not read its settings, or its output equals its
// input) prints a failure line instead of a figure.
namespace
{
using Thudvane::UtilKind;

struct ModuleCase
{
    const char* name;
    UtilKind kind;
    std::vector<std::pair<const char*, float>> settings;   // beyond the defaults
};

double measure (const ModuleCase& c)
{
    juce::ScopedNoDenormals noDenormals;   // as the block loop runs the engine
    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    processor->prepareToPlay (Bench::kSampleRate, 512);
    auto& engine = processor->engine;

    std::vector<Bench::SlotSetting> settings { { "kind", (float) Thudvane::ModuleKind::utility },
                                               { "utilKind", (float) c.kind } };
    settings.insert (settings.end(), c.settings.begin(), c.settings.end());
    for (const auto& [name, value] : settings)
        Bench::setSlotParameter (*processor, 0, name, value);
    bool ran = Bench::engineReadsSettings (*processor, 0, settings, c.name);

    // A held note for the Sub Generator; two seconds of generated stereo audio for the Sample.
    engine.heldNoteCount = 1;
    engine.lastNoteHz = 55.0f;
    auto sample = std::make_shared<juce::AudioBuffer<float>> (2, 96000);
    for (int i = 0; i < sample->getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            sample->setSample (ch, i, 0.5f * std::sin (0.01f * (float) i * (float) (ch + 1)));
    engine.sampleSnapshots[0] = sample;
    engine.sampleSnapshotRates[0] = 44100.0;

    const bool perChannel = c.kind == UtilKind::fundamentalBooster;
    const auto& signal = Bench::testSignal();
    float sink = 0.0f;
    Bench::RanProbe probe;

    const auto processSample = [&] (int i, bool probing)
    {
        const auto n = (size_t) (i & (Bench::TestSignal::length - 1));
        float l = 0.0f, r = 0.0f;
        if (perChannel)
        {
            l = engine.processSlotChannel (0, 0, signal.left[n]);
            r = engine.processSlotChannel (0, 1, signal.right[n]);
        }
        else
        {
            engine.processStereoSlot (0, signal.left[n], signal.right[n], l, r);
        }
        sink += l + r;
        if (probing)
        {
            probe.check (signal.left[n], l);
            probe.check (signal.right[n], r);
        }
    };

    // An untimed first run shows whether the module changes its input at all.
    for (int i = 0; i < 8192; ++i)
        processSample (i, true);
    ran = probe.report (c.name) && ran;

    const double seconds = Bench::secondsPerSample (1 << 18, 5, [&] (int i) { processSample (i, false); });

    Bench::keepValue (sink);
    return ran ? seconds : -seconds;
}

const Bench::Registration reverbPitchModules ("reverb, sample, pitch and generator modules", []
{
    const double unit = Bench::biquadUnitSecondsPerSample();

    const ModuleCase cases[] = {
        { "Reverb Hall (defaults)", UtilKind::reverb, {} },
        { "Reverb Plate", UtilKind::reverb, { { "utilReverbMode", 1.0f } } },
        { "Reverb Spring", UtilKind::reverb, { { "utilReverbMode", 2.0f } } },
        { "Advanced Reverb (defaults: Room)", UtilKind::advancedReverb, {} },
        { "Sample (defaults: Loop, 44.1 kHz file)", UtilKind::sample, {} },
        { "Pitch Shift (defaults: 0 semitones)", UtilKind::pitchShift, {} },
        { "Pitch Shift +7 semitones (splicing)", UtilKind::pitchShift, { { "utilPitchShiftSemis", 7.0f } } },
        { "Pitch Envelope (defaults, no curve)", UtilKind::pitchEnvelope, {} },
        { "Detuner (defaults: 5 voices)", UtilKind::detuner, {} },
        { "Sub Generator (defaults, held note)", UtilKind::subGenerator, {} },
        { "Fundamental Booster (defaults, stack 1)", UtilKind::fundamentalBooster, {} },
    };

    for (const auto& c : cases)
        if (const double seconds = measure (c); seconds > 0.0)
            Bench::printCost (c.name, seconds, unit);
});
} // namespace
