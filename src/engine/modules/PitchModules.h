#pragma once

#include "engine/DspBuffer.h"
#include "engine/PatchModel.h"

#include <atomic>
#include <cstdint>

struct SlotContext;

// Pitch Envelope (24), Detuner (29) and Pitch Shift (31).
//
// The state lives in every slot's SlotDsp as `pitch`; prepare sizes its buffers, reset returns it
// to its initial values (the silence reset; it must not allocate or touch memory in proportion to
// buffer sizes). Display field for the Pitch Envelope card: `pitch.pitchEnvelope.position`
// (0 to 1, the envelope's progress), written by the audio thread with relaxed stores.

// A time-domain pitch shifter: one read head moves through the recent input at the pitch ratio
// and jumps back or forward by about one window when it gets too close to, or too far behind, the
// writer. The jump target is chosen by correlating the 8-times decimated input envelope, and jumps
// wait while a transient passes so drum hits are not smeared.
struct PitchShifterState
{
    DspBuffer bufferL, bufferR;      // the recent input, N = 0.35 s + 8 samples
    DspBuffer envelope;              // block means of the mono input, N / 8 + 8 entries
    DspBuffer onsetFlags;            // 1 where an envelope block was judged a transient
    int32_t writeIndex = 0;
    int32_t envelopeWriteIndex = 0;
    int32_t blockCount = 0;
    float blockSum = 0.0f;
    float blockFastLevel = 0.0f, blockSlowLevel = 0.0f;
    double delay = 0.0;              // the active head's delay in samples
    double previousDelay = 0.0;      // the head faded out during a splice
    int32_t crossfadeRemaining = 0, crossfadeLength = 0;
    float smoothedRatio = 1.0f;
    int32_t transientHold = 0;
    float outputFastLevel = 0.0f, outputSlowLevel = 0.0f;
    int64_t sampleCount = 0;
    double sampleRate = 48000.0;
    bool started = false;

    // The ratio target of the last semitone value, kept until that value changes.
    float targetSemitones = 0.0f, targetRatio = 1.0f;

    void prepare (double newSampleRate);
    void reset() noexcept;
};

struct PitchEnvelopeState
{
    PitchShifterState shifter;
    std::atomic<float> position { 0.0f };  // envelope progress 0 to 1 (display field)
    bool finished = false;                 // a note-triggered pass has reached its end
    float smoothedSemitones = 0.0f;

    // The glide coefficient of the last smoothing time and rate, kept until they change.
    float smoothingTauMs = -1.0f, smoothingCoeff = 1.0f;
    double smoothingRate = 0.0;

    void prepare (double sampleRate);
    void reset() noexcept;
    void restart() noexcept;               // a note-on: run the envelope again from its start
};

// One of the Detuner's voices: a two-head delay-line shifter with triangular crossfades.
struct DetunerVoiceState
{
    DspBuffer buffer;                // 0.1 s + 4 samples
    int32_t writeIndex = 0;
    float delayA = 0.0f, delayB = 0.0f;

    // The ratio of the last detune, kept until the detune changes.
    float ratioSemitones = 0.0f, ratio = 1.0f;

    void prepare (double sampleRate);
    void reset() noexcept;
};

struct PitchFamilyState
{
    static constexpr int maxDetunerVoices = 8;

    PitchShifterState pitchShift;
    PitchEnvelopeState pitchEnvelope;
    DetunerVoiceState detunerVoices[maxDetunerVoices];

    void prepare (double sampleRate);
    void reset();
};

// The kernels below run a run of samples in place (left and right hold the input and receive the
// output) at one set of settings; a run of one is one sample. A run of n samples leaves the output
// and the state exactly as n runs of one at the same settings.

// The shifter; mixPercent blends the dry input, ratioSmoothing (0 to 1) is the per-sample glide
// coefficient of the pitch ratio.
void processPitchShifter (PitchShifterState& state, float* left, float* right, int count, float semitones,
                          float windowMs, float mixPercent, float ratioSmoothing) noexcept;

// The Pitch Envelope's kernel. `curve` may be null (no curve drawn: no shift).
void processPitchEnvelopeKernel (PitchEnvelopeState& state, const CurveTable* curve, bool triggered, float* left,
                                 float* right, int count, float rangeSemitones, float lengthMs, float smoothPercent,
                                 float mixPercent, double sampleRate) noexcept;

// One Detuner voice, one sample.
float processDetunerVoice (DetunerVoiceState& state, float x, float semitones) noexcept;

// The Detuner's kernel.
void processDetunerKernel (DetunerVoiceState* voices, int voiceCount, float* left, float* right, int count,
                           float spreadCents, float widthPercent) noexcept;

// Stereo modules, one sample: process the pair in place (the dispatch applies the wet mix and
// clamp).
void processPitchEnvelope (const SlotContext& context, float& left, float& right) noexcept;
void processDetuner (const SlotContext& context, float& left, float& right) noexcept;
void processPitchShift (const SlotContext& context, float& left, float& right) noexcept;

// The same over a run of samples at the slot's settings (the slot is not modulated during it).
void processPitchEnvelopeBlock (const SlotContext& context, float* const* channels, int count) noexcept;
void processDetunerBlock (const SlotContext& context, float* const* channels, int count) noexcept;
void processPitchShiftBlock (const SlotContext& context, float* const* channels, int count) noexcept;

// Restarts this family's note-following state of the slot when its settings ask for it.
void noteOnPitchEnvelope (const SlotContext& context) noexcept;
