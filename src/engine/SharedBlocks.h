#pragma once

#include "DspBuffer.h"
#include "parameters/ModuleTypes.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

// Small building blocks shared by several module kernels and the modulators: tempo divisions,
// the host-locked LFO phase, the fractional delay line, the chorus voice, the envelope generator
// and the shared sine table. Audio thread only (except the sine table's fill), one sample per
// call, no allocation.

//==============================================================================
// Tempo divisions: every "...Division" parameter holds a Thudvane::TempoDivision value.

// The division's length in quarter notes; a value outside the list counts as one beat.
float tempoDivisionBeats (int division) noexcept;

// Milliseconds of one division at the given tempo; a tempo below 1 BPM counts as 1 BPM.
float tempoDivisionMs (int division, double bpm) noexcept;

inline float tempoDivisionBeats (Thudvane::TempoDivision division) noexcept { return tempoDivisionBeats ((int) division); }
inline float tempoDivisionMs (Thudvane::TempoDivision division, double bpm) noexcept { return tempoDivisionMs ((int) division, bpm); }

// The phase (0 to below 1 cycle) of a module LFO locked to the host's song position: the
// fractional part of position / division length, so the LFO lines up with the bars.
float hostLockedPhase (double ppqPosition, int division) noexcept;

// The rate of a tempo-synced module LFO: one cycle per division.
float tempoSyncedRateHz (int division, double bpm) noexcept;

//==============================================================================
// A fractional delay line with feedback (one per channel of a delay module).
struct DelayLineState
{
    DspBuffer buffer;     // length fixed by prepare; empty means never prepared (pass-through)
    int32_t writeIndex = 0;

    // Gives the line `length` zeros. Allocates; prepare only.
    void prepare (size_t length);

    // Empties the line without touching its memory.
    void reset() noexcept;
};

// One sample through the line: the delay is sampleRate * timeMs / 1000 samples, at least one
// sample and at most length - 2; feedback and mix are percentages clamped to 0..100. A non-finite
// value is never stored, and a non-finite result becomes 0.
float processDelayLine (DelayLineState& state, float x, float timeMs, float feedbackPercent, float mixPercent,
                        double sampleRate) noexcept;

// processDelayLine over numSamples samples in place, at the same settings for all of them.
void processDelayLineBlock (DelayLineState& state, float* samples, int numSamples, float timeMs, float feedbackPercent,
                            float mixPercent, double sampleRate) noexcept;

// For a delay line run over a piece, each sample reading delays[i] samples (at least 1) behind
// its write position before it writes: the length (at least 1) of the longest run from delays[0]
// on in which the run's sample i reads more than i + 1 samples behind. No read of such a run
// lands on a sample the run writes before it, so the run can read all its samples first and
// write them after.
int independentRunLength (const double* delays, int count) noexcept;

//==============================================================================
// A modulated delay voice without feedback (Chorus module, Filter kind's Chorus type).
struct ChorusState
{
    DspBuffer buffer;
    int32_t writeIndex = 0;
    float phase = 0.0f;   // LFO phase in cycles, 0 to below 1

    void prepare (size_t length);
    void reset() noexcept;
};

// One sample: a 12 ms delay swept by up to +-8 ms by a sine LFO at rateHz; phaseOffset (cycles)
// shifts the LFO, 0 for the left channel and 0.25 for the right.
float processChorusVoice (ChorusState& state, float x, float rateHz, float depthPercent, float mixPercent,
                          float phaseOffset, double sampleRate) noexcept;

// The most samples processChorusVoicePairBlock takes at once.
inline constexpr int kChorusPieceLength = 64;

// Two voices (left at phase offset 0, right at rightPhaseOffset) over a run of at most
// kChorusPieceLength samples in place, at one set of settings: each sample as processChorusVoice
// computes it.
void processChorusVoicePairBlock (ChorusState& left, ChorusState& right, float* leftSamples, float* rightSamples,
                                  int numSamples, float rateHz, float depthPercent, float mixPercent,
                                  float rightPhaseOffset, double sampleRate) noexcept;

//==============================================================================
// The five-stage envelope generator of the envelope modulators and the Sub Generator.
enum AdsrStage : int32_t
{
    adsrIdle = 0,
    adsrAttack,
    adsrHold,
    adsrDecay,
    adsrSustain,
    adsrRelease
};

struct AdsrEnvelope
{
    int32_t stage = adsrIdle;
    float level = 0.0f;          // 0 to 1
    float holdElapsedMs = 0.0f;  // time spent in Hold
    bool lastGate = false;       // the gate of the previous call

    // Advances one sample and returns the level (0 to 1). A rising gate starts Attack from the
    // current level; a falling gate releases from any stage but Idle.
    float process (bool gate, float attackMs, float holdMs, float decayMs, float sustainPercent, float releaseMs,
                   double sampleRate) noexcept;

    // The same step with the times taken from `times` (attackMs(), holdMs(), decayMs(),
    // sustainPercent(), releaseMs()), each asked for only when this sample's stage uses it: the
    // envelope modulators hand over their parameters this way, so a sample in Attack or Release
    // reads two of the five.
    template <typename Times>
    float step (bool gate, const Times& times, double sampleRate) noexcept;

    // The parts of step, for a caller that steps many samples at constant times: the gate's edges,
    // then either the Attack or Release step on that stage's coefficient (stageCoefficient of the
    // attack or release time) or the step of any other stage.
    void takeGate (bool gate) noexcept;
    template <typename Times>
    float stepAttackOrRelease (float coefficient, const Times& times) noexcept;
    template <typename Times>
    float stepHoldDecaySustainIdle (const Times& times, double sampleRate) noexcept;

    // The first two on the state given apart, so that a caller can keep it in registers over
    // many samples. Without a branch on the gate: the gate of a noisy input flips at random.
    static void takeGate (int32_t& stage, float& holdElapsedMs, bool& lastGate, bool gate) noexcept;
    template <typename Times>
    static float stepAttackOrRelease (int32_t& stage, float& level, float& holdElapsedMs, float coefficient,
                                      const Times& times) noexcept;

    void reset() noexcept { *this = {}; }

    // The one-pole coefficients of the attack, decay and release times, each kept until its time
    // or the rate changes.
    float coefficientTimeMs[3] = { -1.0f, -1.0f, -1.0f };
    double coefficientSampleRate[3] = {};
    float coefficient[3] = {};

    float stageCoefficient (int which, float timeMs, double sampleRate) noexcept
    {
        if (timeMs != coefficientTimeMs[which] || sampleRate != coefficientSampleRate[which])
            return designCoefficient (which, timeMs, sampleRate);
        return coefficient[which];
    }

    // Recomputes and keeps one coefficient (stageCoefficient's rare path).
    float designCoefficient (int which, float timeMs, double sampleRate) noexcept;
};

// Inline: the envelope modulators run it twice every sample.
//
// A gate that follows a noisy input flips at random, and the envelope then moves between Attack
// and Release from one sample to the next. Those two stages are therefore stepped without a
// branch on the gate or on which of the two runs (both results are formed and one kept); only
// leaving them, and the other stages, take a branch.
template <typename Times>
inline float AdsrEnvelope::step (bool gate, const Times& times, double sampleRate) noexcept
{
    takeGate (gate);

    if (stage == adsrAttack || stage == adsrRelease)
    {
        const bool attacking = stage == adsrAttack;
        const float attackMs = times.attackMs();
        const float releaseMs = times.releaseMs();
        return stepAttackOrRelease (stageCoefficient (attacking ? 0 : 2, attacking ? attackMs : releaseMs, sampleRate),
                                    times);
    }

    return stepHoldDecaySustainIdle (times, sampleRate);
}

inline void AdsrEnvelope::takeGate (bool gate) noexcept
{
    takeGate (stage, holdElapsedMs, lastGate, gate);
}

template <typename Times>
inline float AdsrEnvelope::stepAttackOrRelease (float c, const Times& times) noexcept
{
    return stepAttackOrRelease (stage, level, holdElapsedMs, c, times);
}

inline void AdsrEnvelope::takeGate (int32_t& stage, float& holdElapsedMs, bool& lastGate, bool gate) noexcept
{
    const bool rising = gate & ! lastGate;
    const bool falling = ! gate & lastGate & (stage != adsrIdle);

    // stage = rising ? Attack : (falling ? Release : stage), holdElapsedMs = rising ? 0 : itself.
    const auto risingMask = (uint32_t) 0 - (uint32_t) rising;
    const auto fallingMask = (uint32_t) 0 - (uint32_t) falling;
    auto next = ((uint32_t) adsrRelease & fallingMask) | ((uint32_t) stage & ~fallingMask);
    next = ((uint32_t) adsrAttack & risingMask) | (next & ~risingMask);
    stage = (int32_t) next;
    holdElapsedMs = std::bit_cast<float> (std::bit_cast<uint32_t> (holdElapsedMs) & ~risingMask);
    lastGate = gate;
}

template <typename Times>
inline float AdsrEnvelope::stepAttackOrRelease (int32_t& stage, float& level, float& holdElapsedMs, float c,
                                                const Times& times) noexcept
{
    // Attack moves to c level + (1 - c), Release to c level (plus +0, which changes no level the
    // envelope can hold: levels are never -0). The choice falls on the added term, as a product
    // with 1 or 0 rather than a branch, so each step waits for one product and one sum.
    const bool attacking = stage == adsrAttack;
    const float rise = (1.0f - c) * (float) attacking;
    level = c * level + rise;

    if ((attacking & (level >= 0.999f)) | (! attacking & (level <= 0.0005f)))
    {
        if (attacking)
        {
            stage = times.holdMs() > 0.5f ? adsrHold : adsrDecay;
            holdElapsedMs = 0.0f;
        }
        else
        {
            stage = adsrIdle;
            level = 0.0f;
        }
    }

    return std::clamp (level, 0.0f, 1.0f);
}

template <typename Times>
inline float AdsrEnvelope::stepHoldDecaySustainIdle (const Times& times, double sampleRate) noexcept
{
    switch (stage)
    {
        case adsrHold:
        {
            const float holdMs = times.holdMs();
            const float sustain = std::clamp (times.sustainPercent(), 0.0f, 100.0f) / 100.0f;
            level = 1.0f;
            holdElapsedMs += (float) (1000.0 / sampleRate);

            if (holdElapsedMs >= holdMs)
                stage = sustain + 0.001f >= 1.0f ? adsrSustain : adsrDecay;
            break;
        }

        case adsrDecay:
        {
            const float decayMs = times.decayMs();
            const float sustain = std::clamp (times.sustainPercent(), 0.0f, 100.0f) / 100.0f;
            const float c = stageCoefficient (1, decayMs, sampleRate);
            level = c * level + (1.0f - c) * sustain;

            if (level <= sustain + 0.001f)
                stage = adsrSustain;
            break;
        }

        case adsrSustain:
            level = std::clamp (times.sustainPercent(), 0.0f, 100.0f) / 100.0f;
            break;

        case adsrIdle:
        default:
            stage = adsrIdle;
            level = 0.0f;
            break;
    }

    return std::clamp (level, 0.0f, 1.0f);
}

// Five times given as values.
struct AdsrTimeValues
{
    float attack, hold, decay, sustain, release;

    float attackMs() const noexcept { return attack; }
    float holdMs() const noexcept { return hold; }
    float decayMs() const noexcept { return decay; }
    float sustainPercent() const noexcept { return sustain; }
    float releaseMs() const noexcept { return release; }
};

inline float AdsrEnvelope::process (bool gate, float attackMs, float holdMs, float decayMs, float sustainPercent,
                                   float releaseMs, double sampleRate) noexcept
{
    return step (gate, AdsrTimeValues { attackMs, holdMs, decayMs, sustainPercent, releaseMs }, sampleRate);
}

//==============================================================================
// One sine cycle in 2048 steps plus the closing entry: entry i is sin(i * 2 pi / 2048).
// Read it only after fillSharedSineTable() has returned once on the reading thread's behalf
// (the engine's prepare does that before audio runs).
inline constexpr int kSharedSineTableSize = 2049;
extern float sharedSineTable[kSharedSineTableSize];

// Fills the table on first use; any thread, any number of times.
void fillSharedSineTable() noexcept;
