#include "engine/SharedBlocks.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <thread>
#include <vector>

namespace
{
struct DivisionCase
{
    int division;
    double bpm;
    float beats;
    float ms;
};

TEST (SharedBlocks, TempoDivisionsGiveTheirLengthInBeatsAndMilliseconds)
{
    const DivisionCase cases[] = {
        { 0, 120.0, 4.0f, 2000.0f },        { 1, 120.0, 2.0f, 1000.0f },      { 2, 120.0, 1.0f, 500.0f },
        { 3, 120.0, 0.5f, 250.0f },         { 4, 120.0, 0.25f, 125.0f },      { 5, 120.0, 0.125f, 62.5f },
        { 6, 120.0, 2.0f / 3.0f, 333.333f }, { 7, 120.0, 1.0f / 3.0f, 166.667f }, { 8, 120.0, 1.0f / 6.0f, 83.333f },
        { 9, 120.0, 1.5f, 750.0f },         { 10, 120.0, 0.75f, 375.0f },     { 11, 120.0, 0.375f, 187.5f },
        // Outside the list: one beat. A tempo of 0 (or below 1) counts as 1 BPM.
        { 12, 120.0, 1.0f, 500.0f },        { -1, 60.0, 1.0f, 1000.0f },      { 2, 0.0, 1.0f, 60000.0f },
        { 2, -30.0, 1.0f, 60000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.division);
        EXPECT_FLOAT_EQ (tempoDivisionBeats (c.division), c.beats);
        EXPECT_NEAR (tempoDivisionMs (c.division, c.bpm), c.ms, 0.001f);
    }

    EXPECT_FLOAT_EQ (tempoDivisionMs (Thudvane::TempoDivision::quarter, 120.0), 500.0f);
    EXPECT_FLOAT_EQ (tempoDivisionMs (2, std::nan ("")), 60000.0f);
    EXPECT_FLOAT_EQ (tempoSyncedRateHz (2, 120.0), 2.0f);
}

TEST (SharedBlocks, HostLockedPhaseIsTheFractionOfPositionOverDivision)
{
    EXPECT_FLOAT_EQ (hostLockedPhase (-0.25, 2), 0.75f);
    EXPECT_FLOAT_EQ (hostLockedPhase (5.25, 2), 0.25f);
    EXPECT_FLOAT_EQ (hostLockedPhase (3.0, 0), 0.75f);     // 3 beats into a 4-beat bar
    EXPECT_FLOAT_EQ (hostLockedPhase (0.5, 6), 0.75f);     // half a beat of a 2/3-beat triplet
    EXPECT_FLOAT_EQ (hostLockedPhase (-4.0, 2), 0.0f);
    EXPECT_FLOAT_EQ (hostLockedPhase (-1.0e-18, 2), 0.0f); // would round up to a full cycle
    EXPECT_FLOAT_EQ (hostLockedPhase (std::nan (""), 2), 0.0f);
}

// A line of `length` samples fed an impulse; returns the output for each sample.
std::vector<float> impulseThroughDelay (size_t length, float timeMs, float feedback, double sampleRate, int samples)
{
    DelayLineState line;
    line.prepare (length);
    std::vector<float> out;

    for (int i = 0; i < samples; ++i)
        out.push_back (processDelayLine (line, i == 0 ? 1.0f : 0.0f, timeMs, feedback, 100.0f, sampleRate));

    return out;
}

int firstNonZero (const std::vector<float>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] != 0.0f)
            return (int) i;
    return -1;
}

TEST (SharedBlocks, DelayLineClampsItsTimeToTheBuffer)
{
    // 1 ms at 1 kHz is one sample; 5 ms five samples.
    EXPECT_EQ (firstNonZero (impulseThroughDelay (16, 5.0f, 0.0f, 1000.0, 20)), 5);

    // Above the buffer the line reads at length - 2.
    EXPECT_EQ (firstNonZero (impulseThroughDelay (16, 1000.0f, 0.0f, 1000.0, 40)), 14);

    // 0 ms, negative and NaN times are floored at one sample rather than reading the oldest sample.
    for (float time : { 0.0f, -5.0f, 0.25f, std::nanf ("") })
    {
        SCOPED_TRACE (time);
        const auto out = impulseThroughDelay (16, time, 0.0f, 1000.0, 4);
        EXPECT_EQ (out[0], 0.0f);
        EXPECT_EQ (out[1], 1.0f);
    }

    // A fractional delay interpolates linearly between the two neighbours.
    const auto half = impulseThroughDelay (16, 2.5f, 0.0f, 1000.0, 6);
    EXPECT_FLOAT_EQ (half[2], 0.5f);
    EXPECT_FLOAT_EQ (half[3], 0.5f);
}

TEST (SharedBlocks, DelayLineClampsFeedbackAndMixAndRefusesNonFiniteValues)
{
    // Feedback above 100 % acts as 100 %: the echo repeats at unit level every 4 samples.
    const auto repeats = impulseThroughDelay (16, 4.0f, 250.0f, 1000.0, 13);
    EXPECT_EQ (repeats[4], 1.0f);
    EXPECT_EQ (repeats[8], 1.0f);
    EXPECT_EQ (repeats[12], 1.0f);

    // Negative feedback acts as 0: a single echo.
    const auto single = impulseThroughDelay (16, 4.0f, -50.0f, 1000.0, 13);
    EXPECT_EQ (single[4], 1.0f);
    EXPECT_EQ (single[8], 0.0f);

    // Mix 0 (or below) is the dry input; mix above 100 is the wet line alone.
    DelayLineState line;
    line.prepare (16);
    EXPECT_EQ (processDelayLine (line, 0.7f, 4.0f, 0.0f, -20.0f, 1000.0), 0.7f);
    EXPECT_EQ (processDelayLine (line, 0.7f, 4.0f, 0.0f, 400.0f, 1000.0), 0.0f);

    // An infinite input gives 0 and is not stored, so it cannot circulate.
    line.reset();
    EXPECT_EQ (processDelayLine (line, INFINITY, 2.0f, 90.0f, 50.0f, 1000.0), 0.0f);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (processDelayLine (line, 0.0f, 2.0f, 90.0f, 50.0f, 1000.0), 0.0f);

    // An unprepared line passes its input through.
    DelayLineState empty;
    EXPECT_EQ (processDelayLine (empty, 0.3f, 10.0f, 50.0f, 100.0f, 48000.0), 0.3f);
}

TEST (SharedBlocks, DelayLineResetEmptiesTheLine)
{
    DelayLineState line;
    line.prepare (32);
    for (int i = 0; i < 40; ++i)
        processDelayLine (line, 1.0f, 3.0f, 50.0f, 100.0f, 1000.0);

    line.reset();
    EXPECT_EQ (line.writeIndex, 0);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ (processDelayLine (line, 0.0f, 3.0f, 50.0f, 100.0f, 1000.0), 0.0f);
}

TEST (SharedBlocks, ChorusAtDepthZeroIsAFixedTwelveMillisecondDelay)
{
    constexpr double rate = 48000.0;
    ChorusState voice;
    voice.prepare ((size_t) (0.05 * rate) + 4);

    std::vector<float> out;
    for (int i = 0; i < 1000; ++i)
        out.push_back (processChorusVoice (voice, i == 0 ? 1.0f : 0.0f, 0.8f, 0.0f, 40.0f, 0.25f, rate));

    EXPECT_FLOAT_EQ (out[0], 0.6f);      // the dry part, (1 - mix)
    EXPECT_FLOAT_EQ (out[576], 0.4f);    // 12 ms at 48 kHz, times the mix
    for (size_t i = 1; i < out.size(); ++i)
    {
        if (i != 576)
        {
            EXPECT_NEAR (out[i], 0.0f, 1.0e-6f) << i;
        }
    }

    // The LFO advanced by rate / sampleRate per sample.
    EXPECT_NEAR (voice.phase, std::fmod (1000.0 * 0.8 / rate, 1.0), 1.0e-4);

    // Depth sweeps the delay by up to +-8 ms: at phase offset 0.25 the sine is at +1 first.
    ChorusState swept;
    swept.prepare ((size_t) (0.05 * rate) + 4);
    int peak = -1;
    for (int i = 0; i < 1500 && peak < 0; ++i)
        if (processChorusVoice (swept, i == 0 ? 1.0f : 0.0f, 0.01f, 100.0f, 100.0f, 0.25f, rate) > 0.3f)
            peak = i;
    EXPECT_NEAR (peak, 960, 2); // 20 ms

    ChorusState empty;
    EXPECT_EQ (processChorusVoice (empty, 0.4f, 1.0f, 50.0f, 50.0f, 0.0f, rate), 0.4f);
}

TEST (SharedBlocks, EnvelopeRunsThroughItsStages)
{
    constexpr double rate = 1000.0; // one sample per millisecond
    AdsrEnvelope env;

    EXPECT_EQ (env.process (false, 1.0f, 10.0f, 5.0f, 50.0f, 5.0f, rate), 0.0f);
    EXPECT_EQ (env.stage, adsrIdle);

    env.process (true, 1.0f, 10.0f, 5.0f, 50.0f, 5.0f, rate);
    EXPECT_EQ (env.stage, adsrAttack);

    int samples = 1;
    while (env.stage == adsrAttack && samples < 100)
    {
        env.process (true, 1.0f, 10.0f, 5.0f, 50.0f, 5.0f, rate);
        ++samples;
    }
    EXPECT_EQ (env.stage, adsrHold);
    EXPECT_GE (env.level, 0.999f);

    // Hold keeps the level at 1 for its time, then decays to the sustain level.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (env.process (true, 1.0f, 10.0f, 5.0f, 50.0f, 5.0f, rate), 1.0f);
    env.process (true, 1.0f, 10.0f, 5.0f, 50.0f, 5.0f, rate);
    EXPECT_EQ (env.stage, adsrDecay);

    for (int i = 0; i < 100 && env.stage == adsrDecay; ++i)
        env.process (true, 1.0f, 10.0f, 5.0f, 50.0f, 5.0f, rate);
    EXPECT_EQ (env.stage, adsrSustain);

    // Sustain follows the sustain value at once.
    EXPECT_FLOAT_EQ (env.process (true, 1.0f, 10.0f, 5.0f, 30.0f, 5.0f, rate), 0.3f);

    // A falling gate releases; the level falls toward 0 and the stage ends in Idle.
    const float released = env.process (false, 1.0f, 10.0f, 5.0f, 30.0f, 5.0f, rate);
    EXPECT_EQ (env.stage, adsrRelease);
    EXPECT_LT (released, 0.3f);

    // Re-gating during Release restarts Attack from the current level, without a jump to 0.
    const float before = env.level;
    const float regated = env.process (true, 1.0f, 10.0f, 5.0f, 30.0f, 5.0f, rate);
    EXPECT_EQ (env.stage, adsrAttack);
    EXPECT_GT (regated, before);

    env.process (false, 1.0f, 10.0f, 5.0f, 30.0f, 5.0f, rate);
    for (int i = 0; i < 200 && env.stage != adsrIdle; ++i)
        env.process (false, 1.0f, 10.0f, 5.0f, 30.0f, 5.0f, rate);
    EXPECT_EQ (env.stage, adsrIdle);
    EXPECT_EQ (env.level, 0.0f);
}

TEST (SharedBlocks, EnvelopeHoldEdgeCases)
{
    constexpr double rate = 1000.0;

    // Hold of 0.5 ms or less never enters Hold.
    AdsrEnvelope shortHold;
    for (int i = 0; i < 100; ++i)
    {
        shortHold.process (true, 0.1f, 0.5f, 50.0f, 50.0f, 10.0f, rate);
        EXPECT_NE (shortHold.stage, adsrHold);
    }
    EXPECT_NE (shortHold.stage, adsrAttack);

    // With sustain at 100 %, Hold goes straight to Sustain.
    AdsrEnvelope fullSustain;
    int guard = 0;
    while (fullSustain.stage != adsrHold && guard++ < 100)
        fullSustain.process (true, 0.1f, 3.0f, 50.0f, 100.0f, 10.0f, rate);
    ASSERT_EQ (fullSustain.stage, adsrHold);
    for (int i = 0; i < 4; ++i)
        fullSustain.process (true, 0.1f, 3.0f, 50.0f, 100.0f, 10.0f, rate);
    EXPECT_EQ (fullSustain.stage, adsrSustain);
    EXPECT_EQ (fullSustain.level, 1.0f);
}

TEST (SharedBlocks, SineTableHoldsOneCycle)
{
    // Concurrent first callers all see the finished table.
    std::vector<std::thread> callers;
    for (int i = 0; i < 4; ++i)
        callers.emplace_back ([] { fillSharedSineTable(); });
    for (auto& caller : callers)
        caller.join();

    EXPECT_EQ (sharedSineTable[0], 0.0f);
    EXPECT_EQ (sharedSineTable[512], 1.0f);
    EXPECT_EQ (sharedSineTable[1024], (float) std::sin (juce::MathConstants<double>::pi));
    EXPECT_NE (sharedSineTable[1024], 0.0f);
    EXPECT_EQ (sharedSineTable[1536], -1.0f);
    EXPECT_EQ (sharedSineTable[2048], (float) std::sin (juce::MathConstants<double>::twoPi));
    EXPECT_LT (sharedSineTable[2048], 0.0f);
    EXPECT_EQ (sharedSineTable[100], (float) std::sin (100.0 * juce::MathConstants<double>::twoPi / 2048.0));
}
} // namespace
