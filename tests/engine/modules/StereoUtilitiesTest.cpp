/*
 * Runs the stereo utilities one left/right pair at a time and checks pan, width and mono bass
 * against worked-out levels. The fixture tests pick a kind with useUtility, set parameters by name
 * and push pairs through engine.processStereoSlot, so wet mix and output limit take part. The
 * MonoBassKernel tests call monoBassPair directly with their own state, which lets them choose
 * rates and inputs freely. Filter state carries over from pair to pair, so the order of calls
 * matters and a new signal needs a reset first.
 */
#include "UtilityModuleFixture.h"

#include "engine/modules/StereoUtilities.h"

using Thudvane::UtilKind;

namespace
{
class StereoUtilitiesTest : public UtilityModuleTest
{
protected:
    std::pair<float, float> stereo (float left, float right)
    {
        float outLeft = 0.0f, outRight = 0.0f;
        engine.processStereoSlot (slot, left, right, outLeft, outRight);
        return { outLeft, outRight };
    }
};

// Gain of the favoured side at full pan: the law is scaled to unity at centre, where sqrt(2) *
// cos(pi / 4) = 1.
constexpr float kSqrt2 = 1.41421356f;
} // namespace

TEST_F (StereoUtilitiesTest, PanFollowsTheEqualPowerLawOfTheMonoSum)
{
    useUtility (UtilKind::pan);

    struct Case { float pan, inLeft, inRight, outLeft, outRight; };
    // Pan -100..100 maps to an angle of 0..pi/2, so -50 gives pi/8. With a mono sum of (1 + 1) / 2
    // = 1 the outputs are about 1.307 and 0.541.
    const Case cases[] = {
        { -100.0f, 0.6f, 0.2f, kSqrt2 * 0.4f, 0.0f },
        { 0.0f, 0.5f, 0.0f, 0.25f, 0.25f },      // centre: the mono sum at unity on both sides
        { 100.0f, 0.6f, 0.2f, 0.0f, kSqrt2 * 0.4f },
        { -50.0f, 1.0f, 1.0f, kSqrt2 * std::cos (juce::MathConstants<float>::pi / 8.0f),
          kSqrt2 * std::sin (juce::MathConstants<float>::pi / 8.0f) },
    };

    for (const auto& c : cases)
    {
        set ("utilPan", c.pan);
        const auto [left, right] = stereo (c.inLeft, c.inRight);
        EXPECT_NEAR (left, c.outLeft, 1.0e-6f) << "pan " << c.pan;
        EXPECT_NEAR (right, c.outRight, 1.0e-6f) << "pan " << c.pan;
    }

    // Hard left is exactly silent on the right.
    set ("utilPan", -100.0f);
    // Compared exactly, because the 1e-6 tolerance used in the loop would let a tiny leak pass.
    EXPECT_EQ (stereo (0.3f, 0.9f).second, 0.0f);
}

TEST_F (StereoUtilitiesTest, WidthScalesTheSideSignal)
{
    useUtility (UtilKind::stereoWidth);

    struct Case { float width, outLeft, outRight; };
    // The input 0.8 / 0.2 has mid 0.5 and side 0.3. Width 200 makes the side 0.6, giving 0.5 + 0.6
    // = 1.1 and 0.5 - 0.6 = -0.1.
    const Case cases[] = {
        { 0.0f, 0.5f, 0.5f },     // mono sum on both sides
        { 100.0f, 0.8f, 0.2f },   // transparent
        { 200.0f, 1.1f, -0.1f },  // side doubled
    };

    for (const auto& c : cases)
    {
        set ("utilWidth", c.width);
        const auto [left, right] = stereo (0.8f, 0.2f);
        EXPECT_NEAR (left, c.outLeft, 1.0e-6f) << "width " << c.width;
        EXPECT_NEAR (right, c.outRight, 1.0e-6f) << "width " << c.width;
    }
}

TEST_F (StereoUtilitiesTest, MonoBassLeavesAMonoSignalBitIdentical)
{
    useUtility (UtilKind::monoBass);
    set ("utilMonoBassAmount", 100.0f);

    uint32_t seed = 12345;
    for (int i = 0; i < 4800; ++i)
    {
        // Unsigned overflow wraps, so the noise is the same on every run. The top 24 bits convert
        // to float exactly and land in -1 up to just under 1.
        seed = seed * 1664525u + 1013904223u;
        const float x = (float) (seed >> 8) / 8388608.0f - 1.0f;
        const auto [left, right] = stereo (x, x);
        ASSERT_EQ (left, x) << i;
        ASSERT_EQ (right, x) << i;
    }
}

TEST_F (StereoUtilitiesTest, MonoBassMakesTheLowBandMonoAndKeepsTheHighBand)
{
    useUtility (UtilKind::monoBass);
    set ("utilMonoBassFreq", 120.0f);

    const int length = 48000;

    // Left and right differ by a sine of peak 1.0 (opposite halves) over a shared other band. The
    // difference that survives shows how much of each band stays stereo; the sum never changes.
    struct Case { double differenceHz, sharedHz; float amount, lowestDifference, highestDifference; };
    const Case cases[] = {
        { 10.0, 5000.0, 100.0f, 0.0f, 0.2f },     // low band made mono (the Q 0.5 slope lets a little through)
        { 5000.0, 10.0, 100.0f, 0.99f, 1.001f }, // high band untouched
        { 10.0, 5000.0, 0.0f, 0.999f, 1.001f },  // amount 0: transparent
    };

    for (const auto& c : cases)
    {
        // Clears the filter history, so the previous case's sines do not ring on into this one.
        engine.slots[slot].reset();
        set ("utilMonoBassAmount", c.amount);

        const auto differing = sine (c.differenceHz, sampleRate, length, 0.5f);
        const auto shared = sine (c.sharedHz, sampleRate, length, 0.5f);

        std::vector<float> difference;
        float worstSumChange = 0.0f;
        for (int i = 0; i < length; ++i)
        {
            const float left = shared[(size_t) i] + differing[(size_t) i];
            const float right = shared[(size_t) i] - differing[(size_t) i];
            const auto [outLeft, outRight] = stereo (left, right);
            difference.push_back (outLeft - outRight);
            // The sum should change by no more than rounding, since making the bass mono acts on
            // the difference of the sides.
            worstSumChange = std::max (worstSumChange, std::abs ((outLeft + outRight) - (left + right)));

            if (c.amount == 0.0f)
            {
                ASSERT_EQ (outLeft, left);
                ASSERT_EQ (outRight, right);
            }
        }

        // The last 9600 samples are 0.2 s, two full periods of the 10 Hz sine, so its peak is sure
        // to be inside. The 0.8 s before them let the filter settle.
        const float remaining = tailPeak (difference, 9600);
        EXPECT_GE (remaining, c.lowestDifference) << c.differenceHz << " Hz";
        EXPECT_LE (remaining, c.highestDifference) << c.differenceHz << " Hz";
        EXPECT_LT (worstSumChange, 1.0e-5f);
    }
}

TEST (MonoBassKernel, RecoversFromANonFiniteInput)
{
    MonoBassState state[2];
    float left = std::numeric_limits<float>::quiet_NaN(), right = 0.5f;
    monoBassPair (state, 120.0f, 100.0f, 48000.0, left, right);

    // The first call may have changed both variables in place, so they are set afresh. Only the
    // state links the two calls.
    left = right = 0.25f;
    monoBassPair (state, 120.0f, 100.0f, 48000.0, left, right);
    EXPECT_NEAR (left, 0.25f, 1.0e-3f);
    EXPECT_NEAR (right, 0.25f, 1.0e-3f);
}

TEST (MonoBassKernel, LimitsTheFrequencyToJustBelowNyquist)
{
    // At 400 Hz the 500 Hz setting becomes 196 Hz.
    MonoBassState limited[2], reference[2];
    for (int i = 0; i < 64; ++i)
    {
        // The sides differ on purpose: equal sides would have no difference signal for the cutoff
        // to act on. The limit is 0.49 * 400 = 196 Hz.
        float l1 = (i % 7) * 0.1f, r1 = -(i % 5) * 0.1f;
        float l2 = l1, r2 = r1;
        monoBassPair (limited, 500.0f, 100.0f, 400.0, l1, r1);
        monoBassPair (reference, 196.0f, 100.0f, 400.0, l2, r2);
        ASSERT_EQ (l1, l2);
        ASSERT_EQ (r1, r2);
        // Equality already fails on NaN, but two matching infinities would pass it.
        ASSERT_TRUE (std::isfinite (l1) && std::isfinite (r1));
    }
}

TEST_F (StereoUtilitiesTest, StereoPathAppliesWetAndTheOutputLimit)
{
    useUtility (UtilKind::pan);
    set ("utilPan", -100.0f);

    set ("wet", 0.0f);
    auto [dryLeft, dryRight] = stereo (0.3f, 0.7f);
    EXPECT_EQ (dryLeft, 0.3f);
    EXPECT_EQ (dryRight, 0.7f);

    set ("wet", 100.0f);
    // Hard left takes the mono sum 12 to about 16.97, which the output limit holds at 8.
    auto [loudLeft, loudRight] = stereo (12.0f, 12.0f);
    EXPECT_EQ (loudLeft, 8.0f);
    EXPECT_EQ (loudRight, 0.0f);
}
