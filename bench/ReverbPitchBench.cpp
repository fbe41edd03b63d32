#include "BenchSupport.h"

#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// The reverb, sample, pitch and generator modules one by one at their defaults, in slot 0 of a
// prepared engine, through the engine's module dispatch (wet mix and output guard included).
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

    auto set = [&] (const char* name, float value)
    { processor->apvts.getRawParameterValue (slotParamId (0, name))->store (value); };

    set ("kind", (float) Thudvane::ModuleKind::utility);
    set ("utilKind", (float) c.kind);
    for (const auto& [name, value] : c.settings)
        set (name, value);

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

    const double seconds = Bench::secondsPerSample (1 << 18, 5, [&] (int i)
    {
        const auto n = (size_t) (i & (Bench::TestSignal::length - 1));
        if (perChannel)
        {
            sink += engine.processSlotChannel (0, 0, signal.left[n]) + engine.processSlotChannel (0, 1, signal.right[n]);
        }
        else
        {
            float l = 0.0f, r = 0.0f;
            engine.processStereoSlot (0, signal.left[n], signal.right[n], l, r);
            sink += l + r;
        }
    });

    Bench::keepValue (sink);
    return seconds;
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
        Bench::printCost (c.name, measure (c), unit);
});
} // namespace
