#include "DistortionTestSupport.h"

#include "engine/modules/DistortionModules.h"

#include <set>

namespace
{
using BitcrusherModuleTest = DistortionSlotTest;

constexpr double kRate = 48000.0;

// The quantiser and the resampler alone: no filters, full mix, unity gain.
BitcrusherSettings plainCrusher (float bits, bool dcShift)
{
    BitcrusherSettings s;
    s.bits = bits;
    s.dcShift = dcShift;
    s.approxOn = false;
    s.rateHz = 44100.0f;   // limited to 0.49 fs: a new value about every second sample
    return s;
}

std::vector<float> crush (const BitcrusherSettings& settings, const std::vector<float>& input, double rate = kRate)
{
    juce::ScopedNoDenormals noDenormals;
    BitcrusherStageState state;
    std::vector<float> out;
    for (float x : input)
        out.push_back (bitcrusherTick (state, x, settings, rate));
    return out;
}

std::vector<float> rampWithEnds()
{
    std::vector<float> ramp;
    for (int i = 0; i <= 2000; ++i)
        ramp.push_back (-1.0f + (float) i / 1000.0f);
    ramp.insert (ramp.end(), 4, 1.0f);
    return ramp;
}

// The lengths of the runs of equal values, without the first and last run.
std::vector<int> holdLengths (const std::vector<float>& out)
{
    std::vector<int> lengths;
    int run = 1;
    for (size_t i = 1; i < out.size(); ++i)
    {
        if (out[i] == out[i - 1])
            ++run;
        else
        {
            lengths.push_back (run);
            run = 1;
        }
    }
    if (! lengths.empty())
        lengths.erase (lengths.begin());
    return lengths;
}

TEST (Bitcrusher, QuantiserLevels)
{
    struct Case
    {
        bool dcShift;
        std::set<float> levels;
    };

    // One bit: mid-rise levels at +-0.25 and +-0.75 (an input of exactly 1 gives 1.25), or mid-tread
    // levels at -1, -0.5, 0, 0.5 and 1. The held value starts at 0.
    const Case cases[] = {
        { false, { -0.75f, -0.25f, 0.25f, 0.75f, 1.25f } },
        { true, { -1.0f, -0.5f, 0.0f, 0.5f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        std::set<float> seen;
        for (float y : crush (plainCrusher (1.0f, c.dcShift), rampWithEnds()))
            seen.insert (y);
        seen.erase (0.0f);
        auto expected = c.levels;
        expected.erase (0.0f);
        EXPECT_EQ (seen, expected) << "dcShift " << c.dcShift;
    }

    // Silence at 16 bits, mid-rise: half a step above zero.
    const auto silence = crush (plainCrusher (16.0f, false), std::vector<float> (8, 0.0f));
    EXPECT_EQ (silence.back(), 0.5f / 65536.0f);

    // A fractional bit count from modulation gives a fractional exponent: 2^1.5 levels per unit.
    const auto fractional = crush (plainCrusher (1.5f, true), std::vector<float> (8, 0.6f));
    EXPECT_FLOAT_EQ (fractional.back(), 2.0f / std::exp2 (1.5f));
}

TEST (Bitcrusher, QuantiserOffAboveTwentyFourAndAHalfBits)
{
    BitcrusherStageState state;
    auto settings = plainCrusher (25.0f, false);
    settings.ditherPercent = 100.0f;
    for (int i = 0; i < 16; ++i)
        bitcrusherTick (state, 0.123456f, settings, kRate);
    EXPECT_EQ (state.held, 0.123456f);
    EXPECT_EQ (state.ditherSeed, 0u);

    settings.bits = 24.0f;
    bitcrusherTick (state, 0.123456f, settings, kRate);
    EXPECT_NE (state.ditherSeed, 0u);   // the quantiser runs and draws, whatever the dither depth
}

TEST (Bitcrusher, ResamplerStartsSilentAndHoldsAtItsRate)
{
    auto settings = plainCrusher (25.0f, false);
    settings.rateHz = 6000.0f;

    // Phase 0 after a reset: the initial held value 0 plays until the phase first reaches 1.
    const auto out = crush (settings, std::vector<float> (24, 0.5f));
    EXPECT_EQ (std::vector<float> (out.begin(), out.begin() + 7), std::vector<float> (7, 0.0f));
    EXPECT_EQ (out[7], 0.5f);

    std::vector<float> ramp;
    for (int i = 0; i < 4800; ++i)
        ramp.push_back ((float) i);
    for (int length : holdLengths (crush (settings, ramp)))
        ASSERT_EQ (length, 8);

    // At 44.1 kHz the rate is limited to 0.49 fs: a new value about every second sample.
    settings.rateHz = 44100.0f;
    const auto fast = holdLengths (crush (settings, ramp, 44100.0));
    for (int length : fast)
        ASSERT_TRUE (length == 2 || length == 3);
}

TEST (Bitcrusher, JitterVariesTheHoldLengths)
{
    auto settings = plainCrusher (25.0f, false);
    settings.rateHz = 4800.0f;
    settings.jitterPercent = 100.0f;

    std::vector<float> ramp;
    for (int i = 0; i < 48000; ++i)
        ramp.push_back ((float) i);
    const auto lengths = holdLengths (crush (settings, ramp));
    const auto [shortest, longest] = std::minmax_element (lengths.begin(), lengths.end());

    // The rate varies by up to +-50 %: holds of 10 samples stretch to about 7 .. 20.
    EXPECT_GE (*shortest, 6);
    EXPECT_LE (*longest, 21);
    EXPECT_GT (*longest - *shortest, 6);
}

TEST (Bitcrusher, FilterBeforeOrAfterTheCrushing)
{
    auto settings = plainCrusher (2.0f, true);
    settings.filterKind = 1;   // Lowpass
    settings.cutoffHz = 300.0f;
    const auto input = DistortionSlotTest::sine (0.9f, 1000.0, 2000);

    auto onGrid = [] (const std::vector<float>& out)
    {
        for (float y : out)
            if (y * 4.0f != std::round (y * 4.0f))
                return false;
        return true;
    };

    settings.filterPost = false;
    EXPECT_TRUE (onGrid (crush (settings, input)));
    settings.filterPost = true;
    EXPECT_FALSE (onGrid (crush (settings, input)));

    // The Peak type at 50 % is flat.
    BitcrusherStageState state;
    for (float x : input)
        ASSERT_NEAR (crushFilter (state, kCrushFilterPeak, x, 1000.0f, 50.0f, kRate), x, 1.0e-5f);
}

TEST (Bitcrusher, PreampDrivesTheQuantiserIntoASquare)
{
    auto settings = plainCrusher (16.0f, true);
    settings.preampDb = 48.0f;
    const auto input = DistortionSlotTest::sine (0.1f, 500.0, 960);
    const auto out = crush (settings, input);

    for (size_t i = 4; i < out.size(); ++i)
    {
        if (std::abs (input[i - 2]) > 0.02f && std::abs (input[i]) > 0.02f)
        {
            ASSERT_EQ (std::abs (out[i]), 1.0f) << i;
        }
    }
}

TEST_F (BitcrusherModuleTest, MixZeroReturnsTheInputExactly)
{
    set ("utilCrushMix", 0.0f);
    set ("utilCrushBits", 3.0f);
    set ("utilCrushDither", 50.0f);
    set ("stack", 4.0f);

    const auto input = sine (0.7f, 440.0, 512);
    EXPECT_EQ (run (processBitcrusher, input), input);
    EXPECT_NE (engine().slots[slot].distortion.bitcrusher[0][3].ditherSeed, 0u);   // the states still run
}

TEST_F (BitcrusherModuleTest, DefaultsCrushAndLowpassTheSignal)
{
    // Defaults: 16 bits, 6 kHz resampling with the anti-alias low-pass at 3 kHz.
    const auto input = sine (0.5f, 200.0, 4800);
    const auto out = run (processBitcrusher, input);
    EXPECT_NEAR (amplitudeAt (out, 200.0, 2400, 2400), 0.5, 0.02);

    const auto high = run (processBitcrusher, sine (0.5f, 12000.0, 4800));
    EXPECT_LT (amplitudeAt (high, 12000.0, 2400, 2400), 0.1);
}
} // namespace
