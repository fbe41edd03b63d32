#include "SharedBlocks.h"

#include "modules/DspPrimitives.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kTwoPi = 6.283185307179586476925286766559;
}

//==============================================================================
float tempoDivisionBeats (int division) noexcept
{
    using Thudvane::TempoDivision;

    switch ((TempoDivision) division)
    {
        case TempoDivision::whole:            return 4.0f;
        case TempoDivision::half:             return 2.0f;
        case TempoDivision::quarter:          return 1.0f;
        case TempoDivision::eighth:           return 0.5f;
        case TempoDivision::sixteenth:        return 0.25f;
        case TempoDivision::thirtySecond:     return 0.125f;
        case TempoDivision::quarterTriplet:   return 2.0f / 3.0f;
        case TempoDivision::eighthTriplet:    return 1.0f / 3.0f;
        case TempoDivision::sixteenthTriplet: return 1.0f / 6.0f;
        case TempoDivision::dottedQuarter:    return 1.5f;
        case TempoDivision::dottedEighth:     return 0.75f;
        case TempoDivision::dottedSixteenth:  return 0.375f;
        default:                              return 1.0f;
    }
}

float tempoDivisionMs (int division, double bpm) noexcept
{
    // std::max keeps its first argument for a NaN tempo, which then also counts as 1 BPM.
    const auto beatMs = (float) (60000.0 / std::max (1.0, bpm));
    return beatMs * tempoDivisionBeats (division);
}

float hostLockedPhase (double ppqPosition, int division) noexcept
{
    const double cycles = ppqPosition / std::max (0.0001, (double) tempoDivisionBeats (division));
    double phase = cycles - std::trunc (cycles);

    if (phase < 0.0)
        phase += 1.0;

    const auto result = (float) phase;
    return (result >= 0.0f && result < 1.0f) ? result : 0.0f; // rounding up to 1, or a NaN position
}

float tempoSyncedRateHz (int division, double bpm) noexcept
{
    return 1000.0f / std::max (1.0f, tempoDivisionMs (division, bpm));
}

//==============================================================================
namespace
{
// Linear interpolation at `delay` samples behind the write position; 1 <= delay <= length - 1.
float readBehind (const DspBuffer& buffer, int32_t writeIndex, double delay) noexcept
{
    const auto length = (int64_t) buffer.size();
    double position = (double) writeIndex - delay;

    if (position < 0.0)
        position += (double) length;

    return Dsp::readRingWeighted (buffer, position);
}

// Clamps a delay to what the line can hold: at most length - 2, and at least one sample so the
// read never lands on the slot about to be written.
double clampDelay (double delay, size_t length) noexcept
{
    delay = std::min (delay, (double) length - 2.0);
    return delay >= 1.0 ? delay : 1.0; // also maps NaN to one sample
}

float percent (float value) noexcept
{
    return std::clamp (value, 0.0f, 100.0f) * 0.01f;
}

void advance (int32_t& writeIndex, size_t length) noexcept
{
    if (++writeIndex >= (int32_t) length)
        writeIndex = 0;
}
} // namespace

void DelayLineState::prepare (size_t length)
{
    buffer.allocate (length);
    writeIndex = 0;
}

void DelayLineState::reset() noexcept
{
    buffer.clear();
    writeIndex = 0;
}

float processDelayLine (DelayLineState& state, float x, float timeMs, float feedbackPercent, float mixPercent,
                        double sampleRate) noexcept
{
    const auto length = state.buffer.size();
    if (length == 0)
        return x;

    const double delay = clampDelay (sampleRate * (double) timeMs * 0.001, length);
    const float y = readBehind (state.buffer, state.writeIndex, delay);

    // Feedback percentages may be NaN from a broken host; std::clamp would pass that through.
    const float feedback = std::isnan (feedbackPercent) ? 0.0f : percent (feedbackPercent);
    const float stored = x + feedback * y;
    state.buffer.write ((size_t) state.writeIndex, std::isfinite (stored) ? stored : 0.0f);
    advance (state.writeIndex, length);

    const float m = std::isnan (mixPercent) ? 0.0f : percent (mixPercent);
    const float out = x * (1.0f - m) + m * y;
    return std::isfinite (out) ? out : 0.0f;
}

void processDelayLineBlock (DelayLineState& state, float* samples, int numSamples, float timeMs, float feedbackPercent,
                            float mixPercent, double sampleRate) noexcept
{
    const auto length = state.buffer.size();
    if (length == 0)
        return;

    // The same steps as processDelayLine, with the values that depend only on the settings worked
    // out once.
    const double delay = clampDelay (sampleRate * (double) timeMs * 0.001, length);
    const float feedback = std::isnan (feedbackPercent) ? 0.0f : percent (feedbackPercent);
    const float m = std::isnan (mixPercent) ? 0.0f : percent (mixPercent);
    int32_t writeIndex = state.writeIndex;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i];
        const float y = readBehind (state.buffer, writeIndex, delay);
        const float stored = x + feedback * y;
        state.buffer.write ((size_t) writeIndex, std::isfinite (stored) ? stored : 0.0f);
        advance (writeIndex, length);

        const float out = x * (1.0f - m) + m * y;
        samples[i] = std::isfinite (out) ? out : 0.0f;
    }

    state.writeIndex = writeIndex;
}

//==============================================================================
void ChorusState::prepare (size_t length)
{
    buffer.allocate (length);
    writeIndex = 0;
    phase = 0.0f;
}

void ChorusState::reset() noexcept
{
    buffer.clear();
    writeIndex = 0;
    phase = 0.0f;
}

namespace
{
// What a chorus voice's step needs that stays the same while its settings hold.
struct ChorusVoiceSettings
{
    float phaseStep;  // cycles per sample
    float depth;      // 0 .. 1
    float mix;        // 0 .. 1
    double sampleRate;
};

ChorusVoiceSettings chorusVoiceSettings (float rateHz, float depthPercent, float mixPercent, double sampleRate) noexcept
{
    return { rateHz / (float) sampleRate, std::isnan (depthPercent) ? 0.0f : percent (depthPercent),
             std::isnan (mixPercent) ? 0.0f : percent (mixPercent), sampleRate };
}

float chorusVoiceStep (ChorusState& state, const ChorusVoiceSettings& s, float phaseOffset, float x) noexcept
{
    const auto length = state.buffer.size();

    float lfoPhase = state.phase + phaseOffset;
    lfoPhase -= std::floor (lfoPhase);
    const float sine = std::sin ((float) kTwoPi * lfoPhase);

    state.phase += s.phaseStep;
    if (state.phase >= 1.0f)
        state.phase -= 1.0f;
    if (! (state.phase >= 0.0f && state.phase < 1.0f)) // a NaN or runaway rate must not stick
        state.phase = 0.0f;

    const double delay = clampDelay ((double) (s.depth * sine * 8.0f + 12.0f) * 0.001 * s.sampleRate, length);
    const float y = readBehind (state.buffer, state.writeIndex, delay);

    state.buffer.write ((size_t) state.writeIndex, x);
    advance (state.writeIndex, length);

    const float out = (1.0f - s.mix) * x + s.mix * y;
    return std::isfinite (out) ? out : 0.0f;
}
} // namespace

float processChorusVoice (ChorusState& state, float x, float rateHz, float depthPercent, float mixPercent,
                          float phaseOffset, double sampleRate) noexcept
{
    if (state.buffer.size() == 0)
        return x;

    return chorusVoiceStep (state, chorusVoiceSettings (rateHz, depthPercent, mixPercent, sampleRate), phaseOffset, x);
}

int independentRunLength (const double* delays, int count) noexcept
{
    int length = 1;
    while (length < count && delays[length] > (double) (length + 1))
        ++length;
    return length;
}

namespace
{
// One voice over a run of at most kChorusPieceLength samples in place. The LFO runs sample by
// sample; the reads of each run in which no read lands on a sample the run writes come first, and
// the run's writes after them, which leaves every sample and the line as chorusVoiceStep does.
void chorusVoiceRun (ChorusState& state, const ChorusVoiceSettings& s, float phaseOffset, float* samples,
                     int numSamples) noexcept
{
    const auto length = state.buffer.size();
    double delays[kChorusPieceLength];

    for (int i = 0; i < numSamples; ++i)
    {
        float lfoPhase = state.phase + phaseOffset;
        lfoPhase -= std::floor (lfoPhase);
        const float sine = std::sin ((float) kTwoPi * lfoPhase);

        state.phase += s.phaseStep;
        if (state.phase >= 1.0f)
            state.phase -= 1.0f;
        if (! (state.phase >= 0.0f && state.phase < 1.0f)) // a NaN or runaway rate must not stick
            state.phase = 0.0f;

        delays[i] = clampDelay ((double) (s.depth * sine * 8.0f + 12.0f) * 0.001 * s.sampleRate, length);
    }

    for (int first = 0; first < numSamples;)
    {
        const int count = independentRunLength (delays + first, numSamples - first);
        float* x = samples + first;

        float delayed[kChorusPieceLength];
        int32_t writeIndex = state.writeIndex;
        for (int i = 0; i < count; ++i)
        {
            delayed[i] = readBehind (state.buffer, writeIndex, delays[first + i]);
            advance (writeIndex, length);
        }

        const auto start = (size_t) state.writeIndex;
        const auto firstPart = std::min ((size_t) count, length - start);
        state.buffer.writeBlock (start, x, firstPart);
        state.buffer.writeBlock (0, x + firstPart, (size_t) count - firstPart);
        state.writeIndex = writeIndex;

        for (int i = 0; i < count; ++i)
        {
            const float out = (1.0f - s.mix) * x[i] + s.mix * delayed[i];
            x[i] = std::isfinite (out) ? out : 0.0f;
        }

        first += count;
    }
}
} // namespace

void processChorusVoicePairBlock (ChorusState& left, ChorusState& right, float* leftSamples, float* rightSamples,
                                  int numSamples, float rateHz, float depthPercent, float mixPercent,
                                  float rightPhaseOffset, double sampleRate) noexcept
{
    const auto s = chorusVoiceSettings (rateHz, depthPercent, mixPercent, sampleRate);

    if (left.buffer.size() != 0)
        chorusVoiceRun (left, s, 0.0f, leftSamples, numSamples);
    if (right.buffer.size() != 0)
        chorusVoiceRun (right, s, rightPhaseOffset, rightSamples, numSamples);
}

//==============================================================================
float AdsrEnvelope::designCoefficient (int which, float timeMs, double sampleRate) noexcept
{
    coefficientTimeMs[which] = timeMs;
    coefficientSampleRate[which] = sampleRate;
    coefficient[which] = (float) std::exp (-1.0 / ((double) std::max (0.01f, timeMs) * sampleRate * 0.001));
    return coefficient[which];
}

//==============================================================================
float sharedSineTable[kSharedSineTableSize] = {};

void fillSharedSineTable() noexcept
{
    // A function-local static is initialised exactly once; a concurrent caller waits for it.
    static const bool filled = []
    {
        for (int i = 0; i < kSharedSineTableSize - 1; ++i)
            sharedSineTable[i] = (float) std::sin ((double) i * kTwoPi / 2048.0);

        sharedSineTable[kSharedSineTableSize - 1] = (float) std::sin (kTwoPi);
        return true;
    }();

    (void) filled;
}
