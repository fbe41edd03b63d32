#include "StereoSlotHarness.h"

#include "engine/modules/SamplePlayer.h"

#include <gtest/gtest.h>

namespace
{
using Thudvane::UtilKind;

// A sample whose left channel is a ramp (frame i holds i / 1000) and whose right channel is its
// negation, so every read shows the position it came from.
std::shared_ptr<juce::AudioBuffer<float>> rampSample (int frames, int channels = 2)
{
    auto buffer = std::make_shared<juce::AudioBuffer<float>> (channels, frames);
    for (int i = 0; i < frames; ++i)
    {
        buffer->setSample (0, i, (float) i / 1000.0f);
        if (channels > 1)
            buffer->setSample (1, i, -(float) i / 1000.0f);
    }
    return buffer;
}

std::shared_ptr<juce::AudioBuffer<float>> constantSample (int frames, float value)
{
    auto buffer = std::make_shared<juce::AudioBuffer<float>> (1, frames);
    for (int i = 0; i < frames; ++i)
        buffer->setSample (0, i, value);
    return buffer;
}

std::shared_ptr<CurveTable> flatCurve (float value)
{
    auto curve = std::make_shared<CurveTable>();
    curve->values.fill (value);
    return curve;
}

struct Player
{
    SamplePlayerState state;
    std::shared_ptr<juce::AudioBuffer<float>> sample;
    double sourceRate = 48000.0, engineRate = 48000.0;
    std::shared_ptr<CurveTable> ampCurve, pitchCurve;
    SamplePlayerSettings settings;

    std::pair<float, float> step()
    {
        float l = 0.0f, r = 0.0f;
        processSamplePlayerKernel (state, sample.get(), sourceRate, ampCurve.get(), pitchCurve.get(), settings, &l, &r,
                                   1, engineRate);
        return { l, r };
    }

    double position() const { return state.position.load(); }
};

TEST (SamplePlayer, AdvancesAtTheRatioOfTheFileRateToTheEngineRate)
{
    struct Case
    {
        double sourceRate, engineRate;
        float pitch;
        double advance;
    };

    const Case cases[] = {
        { 44100.0, 48000.0, 0.0f, 0.91875 },
        { 0.0, 48000.0, 0.0f, 1.0 },           // a file without a rate plays at the engine's rate
        { 48000.0, 48000.0, 12.0f, 2.0 },
        { 48000.0, 48000.0, -12.0f, 0.5 },
        { 96000.0, 48000.0, 30.0f, 8.0 },      // pitch is limited to +24 semitones
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.advance);
        Player p;
        p.sample = rampSample (100000);
        p.sourceRate = c.sourceRate;
        p.engineRate = c.engineRate;
        p.settings.pitchSemitones = c.pitch;
        for (int i = 0; i < 10; ++i)
            p.step();
        EXPECT_NEAR (p.position(), 10.0 * c.advance, 1.0e-9);
    }
}

TEST (SamplePlayer, PitchCurveMultipliesTheRatioAndIsHeldToItsRange)
{
    // +12 semitones with a pitch curve at +1 and a range of 24: 2^(36/12) = 8 frames per sample.
    // A curve drawn beyond +1 counts as +1; a range of 0 ignores the curve.
    for (const auto& [curveValue, range, advance] : { std::tuple { 1.0f, 24.0f, 8.0 }, std::tuple { 2.5f, 24.0f, 8.0 },
                                                      std::tuple { -1.0f, 12.0f, 1.0 }, std::tuple { 1.0f, 0.0f, 2.0 } })
    {
        SCOPED_TRACE (curveValue);
        Player p;
        p.sample = rampSample (100000);
        p.settings.pitchSemitones = 12.0f;
        p.settings.pitchEnvSemitones = range;
        p.pitchCurve = flatCurve (curveValue);
        p.step();
        EXPECT_NEAR (p.position(), advance, 1.0e-9);
    }
}

TEST (SamplePlayer, ReadsTheRegionForwardsAndReversed)
{
    Player p;
    p.sample = rampSample (1000);

    // Start 0.5, End 0.25: the region is the single frame 500, looped.
    p.settings.start = 0.5f;
    p.settings.end = 0.25f;
    for (int i = 0; i < 4; ++i)
    {
        const auto [l, r] = p.step();
        EXPECT_FLOAT_EQ (l, 0.5f);
        EXPECT_FLOAT_EQ (r, -0.5f);
    }

    // Reversed loop over frames 100 .. 199: from the last frame backwards, then round again.
    Player rev;
    rev.sample = rampSample (1000);
    rev.settings.start = 0.1f;
    rev.settings.end = 0.2f;
    rev.settings.reverse = true;
    std::vector<float> out;
    for (int i = 0; i < 102; ++i)
        out.push_back (rev.step().first);
    EXPECT_FLOAT_EQ (out[0], 0.199f);
    EXPECT_FLOAT_EQ (out[1], 0.198f);
    EXPECT_FLOAT_EQ (out[99], 0.100f);
    EXPECT_FLOAT_EQ (out[100], 0.199f);

    // Between frames the read interpolates (a ramp stays a ramp).
    Player half;
    half.sample = rampSample (1000);
    half.settings.pitchSemitones = -12.0f;
    half.step();
    half.step();
    half.step();
    EXPECT_NEAR (half.step().first, 0.0015f, 1.0e-6f);
}

TEST (SamplePlayer, LoopReadsItsInterpolationPointsAcrossTheSeam)
{
    // Frames 4 .. 9 and then 0 .. 3 form one straight line, broken only between frames 3 and 4,
    // so a read that takes its four points across the loop's seam lies on that line exactly.
    auto sample = std::make_shared<juce::AudioBuffer<float>> (1, 10);
    const float values[] = { 1.0f, 1.1f, 1.2f, 1.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f };
    for (int i = 0; i < 10; ++i)
        sample->setSample (0, i, values[i]);

    struct Case
    {
        double position;
        bool reverse;
        float expected;
    };

    const Case cases[] = {
        { 9.5, false, 0.95f },   // frames 8, 9 | 0, 1
        { 0.5, false, 1.05f },   // frames 9 | 0, 1, 2
        { 9.5, true, 0.95f },    // reversed: frame -0.5, the same seam from the other side
        { 8.5, true, 1.05f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.position << (c.reverse ? " reversed" : ""));
        Player p;
        p.sample = sample;
        p.settings.reverse = c.reverse;
        p.state.position = c.position;
        EXPECT_NEAR (p.step().first, c.expected, 1.0e-6f);
    }
}

TEST (SamplePlayer, MonoFileFeedsBothSidesAndGainsApply)
{
    struct Case
    {
        float level, editGainDb, dcOffset, ampCurve;
        bool withCurve;
        float expected;
    };

    // The constant sample is 0.5.
    const Case cases[] = {
        { 100.0f, 0.0f, 0.0f, 0.0f, false, 0.5f },
        { 200.0f, 0.0f, 0.0f, 0.0f, false, 1.0f },
        { 300.0f, 0.0f, 0.0f, 0.0f, false, 1.0f },            // level limited to 200 %
        { 100.0f, 20.0f * std::log10 (2.0f), 0.0f, 0.0f, false, 1.0f },
        { 100.0f, 0.0f, 0.25f, 0.0f, false, 0.25f },           // DC removed before the gains
        { 100.0f, 0.0f, 0.0f, 0.0f, true, 0.25f },             // curve 0: half level
        { 100.0f, 0.0f, 0.0f, -1.0f, true, 0.0f },
        { 100.0f, 0.0f, 0.0f, 3.0f, true, 0.5f },              // beyond +1 counts as +1
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        Player p;
        p.sample = constantSample (1000, 0.5f);
        p.settings.levelPercent = c.level;
        p.settings.editGainDb = c.editGainDb;
        p.settings.dcOffset = c.dcOffset;
        if (c.withCurve)
            p.ampCurve = flatCurve (c.ampCurve);
        const auto [l, r] = p.step();
        EXPECT_NEAR (l, c.expected, 1.0e-6f);
        EXPECT_EQ (l, r);
    }
}

TEST (SamplePlayer, FadesShapeTheRegion)
{
    // Fade in and out of a quarter each: a trapezoid; both at 1: t (1 - t).
    for (const float fade : { 0.25f, 1.0f })
    {
        SCOPED_TRACE (fade);
        Player p;
        p.sample = constantSample (1000, 1.0f);
        p.settings.fadeIn = p.settings.fadeOut = fade;

        std::vector<float> out;
        for (int i = 0; i < 1000; ++i)
            out.push_back (p.step().first);

        for (const int i : { 0, 125, 250, 500, 750, 875, 999 })
        {
            const float t = (float) i / 1000.0f;
            float expected = 1.0f;
            if (t < fade)
                expected = t / fade;
            if (t > 1.0f - fade)
                expected *= (1.0f - t) / fade;
            EXPECT_NEAR (out[(size_t) i], expected, 1.0e-5f) << i;
        }
    }
}

TEST (SamplePlayer, MidiTriggerPlaysTheRegionOnceLoopWraps)
{
    Player p;
    p.sample = rampSample (10);
    p.settings.mode = SamplePlayerSettings::midiTrigger;

    EXPECT_EQ (p.step().first, 0.0f);   // not started: silent, position unchanged
    EXPECT_EQ (p.position(), 0.0);

    // A note (the block loop's restart) plays frames 0 .. 9, then the player stops itself.
    p.state.position = 0.0;
    p.state.playing = true;
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ (p.step().first, (float) i / 1000.0f);
    EXPECT_EQ (p.step().first, 0.0f);
    EXPECT_FALSE (p.state.playing.load());
    EXPECT_EQ (p.step().first, 0.0f);

    // Loop mode plays on from wherever it stands and wraps at the region end.
    p.settings.mode = SamplePlayerSettings::loop;
    p.state.position = 8.0;
    EXPECT_FLOAT_EQ (p.step().first, 0.008f);
    EXPECT_FLOAT_EQ (p.step().first, 0.009f);
    EXPECT_FLOAT_EQ (p.step().first, 0.0f);
    EXPECT_FLOAT_EQ (p.step().first, 0.001f);

    // A position left beyond a shortened region wraps into it.
    p.state.position = 23.0;
    EXPECT_FLOAT_EQ (p.step().first, 0.003f);
}

TEST (SamplePlayer, PlaysFromTheEngineSnapshotAndSurvivesTheSilenceReset)
{
    StereoSlotHarness h (UtilKind::sample);
    h.engine.sampleSnapshots[0] = rampSample (48000);
    h.engine.sampleSnapshotRates[0] = 48000.0;

    // Loop mode replaces the input with the sample.
    for (int i = 0; i < 100; ++i)
    {
        const auto [l, r] = h.stereo (0.3f, 0.3f);
        ASSERT_FLOAT_EQ (l, (float) i / 1000.0f);
        ASSERT_FLOAT_EQ (r, -(float) i / 1000.0f);
    }

    // The silence reset (and prepare) leave the play position where it is.
    h.dsp().reset();
    EXPECT_EQ (h.dsp().samplePlayer.position.load(), 100.0);
    EXPECT_FLOAT_EQ (h.stereo (0.0f, 0.0f).first, 0.1f);

    // No sample: silence, and the slot's wet mix still blends the input in.
    h.engine.sampleSnapshots[0] = nullptr;
    EXPECT_EQ (h.stereo (0.3f, 0.3f).first, 0.0f);
    h.set ("wet", 50.0f);
    EXPECT_FLOAT_EQ (h.stereo (0.3f, 0.3f).first, 0.15f);
}
} // namespace
