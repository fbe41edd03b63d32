/*
 * Tests the pitch shifter, the pitch envelope and the detuner at 48 kHz, apart from one run at
 * 44.1 kHz. Whole modules are run through a stereo harness and judged by tone level, zero
 * crossings or exact samples. Where the timing of a splice or the place of a read head matters,
 * the tests call the processing functions directly on a state they own. Such a state has to be
 * prepared first, and some tests then set its fields by hand to reach a situation at once.
 */
#include "StereoSlotHarness.h"

#include "engine/modules/PitchModules.h"

#include <gtest/gtest.h>

namespace
{
using Thudvane::UtilKind;

// A sine through the module in slot 0; returns the left output.
std::vector<float> runSine (StereoSlotHarness& h, double hz, int count)
{
    const auto in = sine (hz, 48000.0, count);
    std::vector<float> out;
    // Both inputs get the same sample, so the left output is enough to judge the pitch.
    for (float x : in)
        out.push_back (h.stereo (x, x).first);
    return out;
}

TEST (PitchShift, ZeroSemitonesIsAPure64SampleDelay)
{
    StereoSlotHarness h (UtilKind::pitchShift);
    Noise noise;
    std::vector<float> inL, inR;

    // Longer than the 16808-sample buffer that a test below expects at 48 kHz, so the run also
    // covers the wrap at its end.
    for (int i = 0; i < 20000; ++i)
    {
        inL.push_back (noise.next());
        inR.push_back (noise.next());
        const auto [l, r] = h.stereo (inL.back(), inR.back());
        // The line starts empty, so the first 64 outputs are zero. Exact equality rules out any
        // interpolation or crossfade at this setting.
        ASSERT_EQ (l, i < 64 ? 0.0f : inL[(size_t) i - 64]) << i;
        ASSERT_EQ (r, i < 64 ? 0.0f : inR[(size_t) i - 64]) << i;
    }
}

TEST (PitchShift, OctavesUpAndDownMoveTheTone)
{
    // The expected pitch is the input times 2^(semitones / 12), so seven semitones take 300 Hz to
    // about 449.5 Hz.
    for (const auto& [semitones, inHz, outHz] : { std::tuple { 12.0f, 220.0, 440.0 }, std::tuple { -12.0f, 440.0, 220.0 },
                                                  std::tuple { 7.0f, 300.0, 300.0 * std::exp2 (7.0 / 12.0) } })
    {
        SCOPED_TRACE (semitones);
        StereoSlotHarness h (UtilKind::pitchShift);
        h.set ("utilPitchShiftSemis", semitones);
        const auto out = runSine (h, inHz, 48000 * 3);

        // After the ratio's glide (about half a second) the shifted tone dominates.
        const size_t from = 48000;
        // The level check rules out a strong remainder of the input tone, and the crossing count
        // then fixes the pitch within 1 %.
        EXPECT_GT (toneAmplitude (out, outHz, 48000.0, from), 10.0 * toneAmplitude (out, inHz, 48000.0, from));
        EXPECT_NEAR (zeroCrossingHz (out, 48000.0, from), outHz, outHz * 0.01);
        for (float v : out)
            ASSERT_TRUE (std::isfinite (v));
    }
}

// The splice geometry of the +12 case at 48 kHz with the default 60 ms window.
TEST (PitchShift, StartsSplicingAtSixteenSamplesWhileHistoryIsShort)
{
    PitchShifterState s;
    s.prepare (48000.0);
    EXPECT_EQ (s.bufferL.size(), 16808u);
    EXPECT_EQ (s.envelope.size(), 2109u);

    double lastDelay = 0.0;
    int firstSplice = -1;
    for (int i = 0; i < 200 && firstSplice < 0; ++i)
    {
        float l = 0.0f, r = 0.0f;
        processPitchShifter (s, &l, &r, 1, 12.0f, 60.0f, 100.0f, 1.0f);
        // With the pitch going up the delay shrinks steadily, so a rise means the head has jumped.
        // The first pass is left out because lastDelay has no real value yet.
        if (i > 0 && s.delay > lastDelay)
            firstSplice = i;
        lastDelay = s.delay;
    }

    // Silent input (no transient holds the splice back). The head starts at 64 and falls by one
    // sample per sample (ratio 2); the first jump comes once it is below 16.
    EXPECT_EQ (firstSplice, 48);
    EXPECT_GT (s.crossfadeLength, 0);
}

// A due splice waits while an onset lies between the head and its target, in either direction.
TEST (PitchShift, SpliceWaitsForAnOnsetBetweenHeadAndTarget)
{
    struct Case
    {
        // The sign sets the direction: downward the delay grows and the splice shortens it, upward
        // it shrinks and the splice lengthens it.
        float semitones;
        bool onsetInRange;
        bool expectSplice;
    };
    const Case cases[] = { { -12.0f, true, false }, { -12.0f, false, true }, { 12.0f, true, false }, { 12.0f, false, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.semitones << " onset " << c.onsetInRange);
        PitchShifterState s;
        s.prepare (48000.0);
        const double window = 2880.0, minDelay = 1540.0;   // 60 ms at 48 kHz

        // Plenty of (silent) history; the head is just past its splice limit.
        s.started = true;
        s.sampleCount = 100000;
        s.smoothedRatio = std::exp2 (c.semitones / 12.0f);
        // Downward the head is at 4520 and its target at 1640. Upward they are 1440 and 4320.
        s.delay = c.semitones < 0.0f ? window + minDelay + 100.0 : minDelay - 100.0;

        const double target = c.semitones < 0.0f ? s.delay - window : s.delay + window;
        // Onset flags lie eight samples apart, so a delay is divided by 8 to get a lag. The
        // midpoint is 385 downward and 360 upward.
        const int onsetLag = (int) ((s.delay + target) / 2.0 / 8.0);
        // Twenty entries beyond the older of the two positions: downward 4520 / 8 + 20 = 585,
        // outside the stretch the splice would cross.
        const int lag = c.onsetInRange ? onsetLag : (int) (std::max (s.delay, target) / 8.0) + 20;
        const int m = (int) s.onsetFlags.size();
        // The remainder of a negative number is negative in C++, so m is added and the remainder
        // taken again. With the write index at 0 and a lag of 385 this gives m - 385.
        s.onsetFlags.write ((size_t) (((s.envelopeWriteIndex - lag) % m + m) % m), 1.0f);

        const double before = s.delay;
        float l = 0.0f, r = 0.0f;
        processPitchShifter (s, &l, &r, 1, c.semitones, 60.0f, 100.0f, 1.0f);
        // In one sample the head drifts by a sample or less, while a splice moves it by about
        // 2880, so 100 separates the two clearly.
        EXPECT_EQ (std::abs (s.delay - before) > 100.0, c.expectSplice);
    }
}

TEST (PitchShift, ExtremeSettingsKeepTheHeadInsideTheBuffer)
{
    // Two extremes, and a slight shift at which the head drifts very slowly.
    for (const float semitones : { -24.0f, 24.0f, -0.3f })
    {
        SCOPED_TRACE (semitones);
        PitchShifterState s;
        s.prepare (44100.0);
        Noise noise;

        for (int i = 0; i < 44100 * 4; ++i)
        {
            // Drum-like bursts every quarter second over quiet noise.
            const float x = noise.next() * ((i % 11025) < 400 ? 3.0f : 0.05f);
            // The sides are opposite, so their sum is zero throughout.
            float l = x, r = -x;
            processPitchShifter (s, &l, &r, 1, semitones, 120.0f, 100.0f, 0.002f);
            ASSERT_TRUE (std::isfinite (l) && std::isfinite (r));
            ASSERT_GE (s.delay, -1.0);
            // A delay as long as the buffer would wrap round to newer samples.
            ASSERT_LT (s.delay, (double) s.bufferL.size());
        }
    }
}

//==============================================================================
TEST (PitchEnvelope, LoopsFreeAndHoldsWhenTriggered)
{
    StereoSlotHarness h (UtilKind::pitchEnvelope);
    h.set ("utilPitchEnvLength", 100.0f);   // 4800 samples
    auto& env = h.dsp().pitch.pitchEnvelope;

    // One and a half lengths of 4800, so a looping envelope has wrapped once and is halfway again.
    for (int i = 0; i < 7200; ++i)
        h.stereo (0.0f, 0.0f);
    EXPECT_NEAR (env.position.load(), 0.5f, 1.0e-3f);

    h.set ("utilPitchEnvTrigger", 1.0f);
    // The remaining half takes 2400 samples, so the envelope reaches its end and has to stay there
    // for the rest.
    for (int i = 0; i < 4800; ++i)
        h.stereo (0.0f, 0.0f);
    EXPECT_EQ (env.position.load(), 1.0f);
    EXPECT_TRUE (env.finished);

    // A note-on restarts a triggered envelope, and only a triggered one.
    noteOnPitchEnvelope (h.engine.contextFor (StereoSlotHarness::slot));
    EXPECT_EQ (env.position.load(), 0.0f);
    EXPECT_FALSE (env.finished);

    // Half a length, so the position is 0.5 when the trigger is switched off. The note-on must
    // then leave it alone.
    for (int i = 0; i < 2400; ++i)
        h.stereo (0.0f, 0.0f);
    h.set ("utilPitchEnvTrigger", 0.0f);
    noteOnPitchEnvelope (h.engine.contextFor (StereoSlotHarness::slot));
    EXPECT_NEAR (env.position.load(), 0.5f, 1.0e-3f);
}

TEST (PitchEnvelope, CurveDrivesTheShift)
{
    // A flat curve at +0.5 over a range of 24 is a steady octave up; no curve is no shift.
    for (const bool withCurve : { true, false })
    {
        SCOPED_TRACE (withCurve);
        StereoSlotHarness h (UtilKind::pitchEnvelope);
        if (withCurve)
        {
            auto curve = std::make_shared<CurveTable>();
            // A flat 0.5 times the range of 24 gives 12 semitones, so 200 Hz becomes 400 Hz.
            // Without a table the tone has to stay at 200 Hz.
            curve->values.fill (0.5f);
            h.engine.pitchEnvCurveSnapshot[0] = curve;
        }
        h.set ("utilPitchEnvRange", 24.0f);

        const auto out = runSine (h, 200.0, 48000 * 2);
        EXPECT_NEAR (zeroCrossingHz (out, 48000.0, 24000), withCurve ? 400.0 : 200.0, 4.0);
        EXPECT_NEAR (h.dsp().pitch.pitchEnvelope.smoothedSemitones, withCurve ? 12.0f : 0.0f, 1.0e-3f);
    }
}

//==============================================================================
TEST (Detuner, VoicesArePannedAndSummed)
{
    struct Case
    {
        int voices;
        float spread, width;
        // A negative gain is a marker: the output must then equal that side's own input instead of
        // a share of the mono sum.
        float leftGain, rightGain;   // of the mono sum, for voices that are not shifted
    };

    // Two voices are scaled by 1 / sqrt (2). At width 100 a side gets one voice, at 0 it gets
    // both, and at 60 it gets 2 - 0.6 = 1.4 of them.
    const float r2 = 1.0f / std::sqrt (2.0f);
    const Case cases[] = {
        { 1, 15.0f, 60.0f, -1.0f, -1.0f },              // one voice copies the input
        { 2, 3.0f, 100.0f, r2, r2 },                    // +-1.5 cents: unshifted, hard left and right
        { 2, 3.0f, 60.0f, 1.4f * r2, 1.4f * r2 },
        { 2, 3.0f, 0.0f, 2.0f * r2, 2.0f * r2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.voices << " voices, width " << c.width);
        StereoSlotHarness h (UtilKind::detuner);
        h.set ("utilDetunerVoices", (float) c.voices);
        h.set ("utilDetunerSpread", c.spread);
        h.set ("utilDetunerWidth", c.width);

        Noise noise;
        for (int i = 0; i < 1000; ++i)
        {
            const float l = noise.next(), r = noise.next();
            const auto [outL, outR] = h.stereo (l, r);
            const float mid = (l + r) * 0.5f;
            ASSERT_FLOAT_EQ (outL, c.leftGain < 0.0f ? l : mid * c.leftGain);
            ASSERT_FLOAT_EQ (outR, c.rightGain < 0.0f ? r : mid * c.rightGain);
        }
    }
}

TEST (Detuner, TwoVoicesSitHalfTheSpreadEitherSide)
{
    StereoSlotHarness h (UtilKind::detuner);
    h.set ("utilDetunerVoices", 2.0f);
    h.set ("utilDetunerSpread", 15.0f);
    // Full width puts one voice alone on each side, so the crossings of a side measure a single
    // voice.
    h.set ("utilDetunerWidth", 100.0f);

    const auto in = sine (1000.0, 48000.0, 48000 * 2);
    std::vector<float> left, right;
    for (float x : in)
    {
        const auto [l, r] = h.stereo (x, x);
        left.push_back (l);
        right.push_back (r);
    }

    // 7.5 cents either way are about 995.7 and 1004.3 Hz, far enough apart for a tolerance of 0.5.
    // The first 0.2 s are skipped.
    EXPECT_NEAR (zeroCrossingHz (left, 48000.0, 9600), 1000.0 * std::exp2 (-7.5 / 1200.0), 0.5);
    EXPECT_NEAR (zeroCrossingHz (right, 48000.0, 9600), 1000.0 * std::exp2 (7.5 / 1200.0), 0.5);
}

TEST (Detuner, ResetReturnsTheReadHeadsToTheirStart)
{
    DetunerVoiceState voice;
    voice.prepare (48000.0);
    EXPECT_EQ (voice.buffer.size(), 4804u);
    // The second head starts about half a buffer away from the first.
    EXPECT_EQ (voice.delayB, 2401.0f);

    // Moves the heads and the write index off their start, so the checks after the reset cannot
    // pass by chance.
    for (int i = 0; i < 1000; ++i)
        processDetunerVoice (voice, 0.1f, 0.3f);
    voice.reset();
    EXPECT_EQ (voice.delayA, 0.0f);
    EXPECT_EQ (voice.delayB, 2401.0f);
    EXPECT_EQ (voice.writeIndex, 0);
}
} // namespace
