#include "UtilityModuleFixture.h"

#include "engine/modules/SimpleUtilities.h"

#include <memory>

using Thudvane::UtilKind;

namespace
{
class SimpleUtilitiesTest : public UtilityModuleTest {};

std::shared_ptr<const CurveTable> flatCurve (float height)
{
    auto curve = std::make_shared<CurveTable>();
    curve->values.fill (height);
    return curve;
}
} // namespace

TEST_F (SimpleUtilitiesTest, GainAppliesItsGainOncePerStackStage)
{
    useUtility (UtilKind::gain);

    struct Case { float decibels; int stack; double factor; };
    const Case cases[] = {
        { 0.0f, 1, 1.0 },
        { 0.0f, 16, 1.0 },
        { 6.0f, 4, std::pow (10.0, 24.0 / 20.0) },
        { -24.0f, 16, std::pow (10.0, -19.2) },
        { -6.0f, 1, std::pow (10.0, -6.0 / 20.0) },
    };

    for (const auto& c : cases)
    {
        set ("utilGain", c.decibels);
        set ("stack", (float) c.stack);
        const float y = engine.processSlotChannel (slot, 1, 0.5f);
        EXPECT_NEAR (y / 0.5, c.factor, c.factor * 1.0e-5) << c.decibels << " dB x " << c.stack;
    }
}

TEST_F (SimpleUtilitiesTest, GroupOutAppliesTheGroupGainOnce)
{
    useUtility (UtilKind::groupOut);
    set ("stack", 4.0f); // not a stacking module

    for (float decibels : { -24.0f, -6.0f, 0.0f, 12.0f })
    {
        set ("utilGroupOutGain", decibels);
        EXPECT_NEAR (engine.processSlotChannel (slot, 0, 0.25f), 0.25 * std::pow (10.0, decibels / 20.0), 1.0e-6)
            << decibels;
    }
}

TEST_F (SimpleUtilitiesTest, ScopeRecordsItsInputAndWrapsAtTheRingLength)
{
    useUtility (UtilKind::scope);
    auto& ring = engine.slots[slot].simple.scopeRings[1];

    for (int i = 0; i <= ScopeRing::size; ++i)
        ASSERT_EQ (engine.processSlotChannel (slot, 1, (float) i * 0.0001f), (float) i * 0.0001f);

    EXPECT_EQ (ring.writeIndex.load(), 1);
    EXPECT_EQ (ring.samples[0], (float) ScopeRing::size * 0.0001f);
    EXPECT_EQ (ring.samples[1], 0.0001f);
    EXPECT_EQ (engine.slots[slot].simple.scopeRings[0].writeIndex.load(), 0);
}

TEST_F (SimpleUtilitiesTest, DcFilterIsAOnePoleHighPassAtItsCutoff)
{
    useUtility (UtilKind::dcFilter);
    set ("utilDcFilterCutoff", 20.0f);

    // The impulse response's second sample is R - 1 with R = exp(-2 pi 20 / 48000).
    const auto response = runChannel (0, impulse (4));
    EXPECT_EQ (response[0], 1.0f);
    EXPECT_NEAR (response[1], std::exp (-2.0 * juce::MathConstants<double>::pi * 20.0 / 48000.0) - 1.0, 1.0e-7);

    // DC goes away; a sine at the cutoff comes out about 3 dB down.
    engine.slots[slot].reset();
    const auto settledDc = runChannel (0, std::vector<float> (48000, 0.5f));
    EXPECT_LT (std::abs (settledDc.back()), 1.0e-4f);

    engine.slots[slot].reset();
    const auto atCorner = runChannel (0, sine (20.0, sampleRate, 96000));
    EXPECT_NEAR (tailPeak (atCorner, 4800), 0.7071f, 0.01f);
    // One non-finite input sample is silenced and does not stay in the filter's history.
    engine.slots[slot].reset();
    EXPECT_EQ (engine.processSlotChannel (slot, 0, std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ (engine.processSlotChannel (slot, 0, 0.5f), 0.5f);
    EXPECT_TRUE (std::isfinite (engine.processSlotChannel (slot, 0, 0.5f)));
}

TEST_F (SimpleUtilitiesTest, BandSplitPassesItsInputAndFeedsThreeBandPorts)
{
    useUtility (UtilKind::bandSplit);
    set ("utilMbLowMidFreq", 200.0f);
    set ("utilMbMidHighFreq", 2000.0f);
    set ("utilMbMix", 100.0f);

    // Band levels (peak of a unit sine once settled) on ports 1..3, with the main output = input.
    struct Case { double hz; float low, mid, high; };
    const Case cases[] = {
        { 20.0, 1.0f, 0.01f, 0.0f },    // deep lows: low band only
        { 200.0, 0.707f, -1.0f, 0.0f }, // the low split's Butterworth corner
        { 2000.0, 0.0f, -1.0f, 0.707f },
        { 15000.0, 0.0f, 0.03f, 1.0f },
    };

    for (const auto& c : cases)
    {
        engine.slots[slot].reset();
        const auto input = sine (c.hz, sampleRate, 48000);
        std::vector<float> bands[3];

        for (float x : input)
        {
            ASSERT_EQ (engine.processSlotChannel (slot, 1, x), x);
            for (int k = 0; k < 3; ++k)
                bands[k].push_back (engine.slots[slot].extraOut[k][1]);
        }

        const float expected[3] = { c.low, c.mid, c.high };
        for (int k = 0; k < 3; ++k)
        {
            const float level = tailPeak (bands[k], 4800);
            if (expected[k] < 0.0f)
                continue; // not a defining level at this frequency
            if (expected[k] <= 0.05f)
                EXPECT_LT (level, 0.05f) << c.hz << " Hz, port " << k + 1;
            else
                EXPECT_NEAR (level, expected[k], 0.01f) << c.hz << " Hz, port " << k + 1;
        }
    }

    // The left channel's ports were never written.
    EXPECT_EQ (engine.slots[slot].extraOut[0][0], 0.0f);
}

TEST (BandSplitKernel, OrdersItsSplitsAndBlendsByMix)
{
    const double rate = 44100.0;
    BandSplitState a, b;

    // A high split below the low one is raised to 1.1 times the low split.
    for (int i = 0; i < 256; ++i)
    {
        const float x = std::sin ((float) i * 0.3f);
        float la, ma, ha, lb, mb, hb;
        processBandSplit (a, la, ma, ha, x, 1000.0f, 300.0f, 100.0f, rate);
        processBandSplit (b, lb, mb, hb, x, 1000.0f, 1100.0f, 100.0f, rate);
        ASSERT_EQ (la, lb);
        ASSERT_EQ (ma, mb);
        ASSERT_EQ (ha, hb);
    }
    EXPECT_EQ (a.designedHighHz, 1100.0f);

    // Mix 0 puts the dry input on every port.
    BandSplitState dry;
    for (float x : { 0.5f, -0.25f, 0.125f })
    {
        float low, mid, high;
        processBandSplit (dry, low, mid, high, x, 200.0f, 2000.0f, 0.0f, rate);
        EXPECT_EQ (low, x);
        EXPECT_EQ (mid, x);
        EXPECT_EQ (high, x);
    }

    // 20 kHz at 44.1 kHz stays 20 kHz (below 0.49 of the rate).
    BandSplitState top;
    float low, mid, high;
    processBandSplit (top, low, mid, high, 0.0f, 200.0f, 25000.0f, 100.0f, rate);
    EXPECT_EQ (top.designedHighHz, 20000.0f);
}

TEST (VolumeShaperKernel, PeriodAndDisplayIndexHoldAtTheLimits)
{
    EXPECT_EQ (volumeShaperPeriod (500.0f, 48000.0), 24000);
    EXPECT_EQ (volumeShaperPeriod (0.05f, 48000.0), 2);   // 2.4 samples
    EXPECT_EQ (volumeShaperPeriod (1.0e9f, 192000.0), 1 << 24);

    // The display index of a long period at a high rate needs more than 32 bits on the way.
    EXPECT_EQ (volumeShaperDisplayIndex ((1 << 24) - 1, 1 << 24), 4095);
    EXPECT_EQ (volumeShaperDisplayIndex (1 << 23, 1 << 24), 2048);
    EXPECT_EQ (volumeShaperDisplayIndex (1000000, 24000), 4095);
    EXPECT_EQ (volumeShaperDisplayIndex (0, 2), 0);
}

TEST (VolumeShaperKernel, AShortenedPeriodWrapsAtOnce)
{
    // 1000 samples at 48 kHz, then 10 ms (480 samples) while the position stands at 800: the next
    // sample starts the new period instead of running on beyond it.
    constexpr double rate = 48000.0;
    VolumeShaperState state;

    for (int i = 0; i < 800; ++i)
        processVolumeShaper (state, nullptr, 1.0f, 1000.0f / 48.0f, 0.0f, 100.0f, rate);
    ASSERT_EQ (state.position.load(), 800);

    processVolumeShaper (state, nullptr, 1.0f, 10.0f, 0.0f, 100.0f, rate);
    EXPECT_EQ (state.position.load(), 0);
    processVolumeShaper (state, nullptr, 1.0f, 10.0f, 0.0f, 100.0f, rate);
    EXPECT_EQ (state.position.load(), 1);
}

TEST_F (SimpleUtilitiesTest, VolumeShaperFollowsItsCurveThroughTheSmoothing)
{
    useUtility (UtilKind::volumeShaper);
    set ("utilVolShaperSync", 0.0f);
    set ("utilVolShaperSmooth", 25.0f);

    // Without a curve the gain fades in from 0 at the smoothing rate (10 ms) and settles at unity.
    const auto fadeIn = runChannel (0, std::vector<float> (4800, 1.0f));
    EXPECT_NEAR (fadeIn[0], 1.0 - std::exp (-1.0 / (0.010 * sampleRate)), 1.0e-6);
    EXPECT_NEAR (fadeIn.back(), 1.0f, 1.0e-4f);

    // A flat curve at -1 silences at mix 100 and halves at mix 50.
    engine.volShaperCurveSnapshot[(size_t) slot] = flatCurve (-1.0f);
    for (auto [mix, level] : { std::pair { 100.0f, 0.0f }, std::pair { 50.0f, 0.5f } })
    {
        set ("utilVolShaperMix", mix);
        const auto settled = runChannel (0, std::vector<float> (9600, 1.0f));
        EXPECT_NEAR (settled.back(), level, 1.0e-4f) << "mix " << mix;
    }

    // A restored curve holding NaN leaves the gain usable.
    auto broken = std::make_shared<CurveTable>();
    broken->values.fill (std::numeric_limits<float>::quiet_NaN());
    engine.volShaperCurveSnapshot[(size_t) slot] = broken;
    set ("utilVolShaperMix", 100.0f);
    const auto afterBroken = runChannel (0, std::vector<float> (9600, 1.0f));
    EXPECT_NEAR (afterBroken.back(), 1.0f, 1.0e-4f);
}

TEST_F (SimpleUtilitiesTest, VolumeShaperSyncLocksThePeriodToTheSongPosition)
{
    useUtility (UtilKind::volumeShaper);
    set ("utilVolShaperSync", 1.0f);
    set ("utilVolShaperDivision", (float) Thudvane::TempoDivision::quarter);
    engine.bpm = 120.0;

    auto& state = engine.slots[slot].simple.volumeShaper[0];
    auto& inputRing = engine.slots[slot].simple.volShaperInputRings[0];
    auto& outputRing = engine.slots[slot].simple.volShaperOutputRings[0];

    // 1/4 at 120 BPM is 24000 samples at 48 kHz: half a beat in is position 12000, display
    // entry 2048; the position then moves on by one.
    engine.ppqPosition = 4.5;
    const float y = engine.processSlotChannel (slot, 0, 0.75f);
    EXPECT_EQ (state.position.load(), 12001);
    EXPECT_EQ (inputRing.samples[2048], 0.75f);
    EXPECT_EQ (outputRing.samples[2048], y);
    EXPECT_EQ (inputRing.writeIndex.load(), 0);

    // A jump of the song position moves the position with it.
    engine.ppqPosition = 7.25;
    engine.processSlotChannel (slot, 0, 0.0f);
    EXPECT_EQ (state.position.load(), 6001);

    // A curve rising over the period sets the gain from the position in the period.
    auto ramp = std::make_shared<CurveTable>();
    for (int i = 0; i < CurveTable::size; ++i)
        ramp->values[(size_t) i] = -1.0f + 2.0f * (float) i / 128.0f;
    engine.volShaperCurveSnapshot[(size_t) slot] = ramp;
    set ("utilVolShaperSmooth", 0.0f);

    engine.ppqPosition = 0.75;
    EXPECT_NEAR (engine.processSlotChannel (slot, 0, 1.0f), 18000.0f / 23999.0f, 1.0e-4f);
}
