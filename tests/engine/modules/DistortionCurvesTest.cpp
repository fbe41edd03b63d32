#include "engine/PatchModel.h"
#include "engine/modules/DistortionCurves.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

CurveTable makeTable (float (*entry) (int))
{
    CurveTable table;
    for (int i = 0; i < CurveTable::size; ++i)
        table.values[(size_t) i] = entry (i);
    return table;
}

struct CurveCase
{
    int type;
    float x;
    float expected;
};

TEST (DistortionCurves, ShapeDistortionFigures)
{
    const CurveCase cases[] = {
        { 4, 0.5f, 0.5f },   { 4, 1.5f, 0.5f },    { 4, 3.5f, -0.5f },  { 4, 100.0f, 68.0f }, // fold stops after 8 steps
        { 5, 1.5f, -0.5f },  { 5, -1.5f, 0.5f },   { 5, 0.25f, 0.25f },
        { 15, 0.05f, 0.0f }, { 15, 0.2f, 0.72f },  { 15, -0.5f, -1.0f }, { 15, -0.1f, -0.12f },
        { 17, 0.1f, 0.0f },  { 17, -0.05f, 0.0f },
        { 14, -1.0f, -0.85f }, { 14, -0.2f, -0.374f }, { 14, 0.5f, std::tanh (0.6f) },
        { 1, 2.0f, 1.0f },   { 1, -0.3f, -0.3f },
        { 2, 1.0f, std::tanh (1.0f) }, { 2, -1.0f, std::tanh (-0.75f) },
        { 6, 1.0f, 0.5f },   { 6, -1.0f, -0.5f },  { 6, 5.0f, 1.0f },
        { 7, 1.0f, 0.4f },   { 7, -3.0f, -1.0f },
        { 10, 2.0f, std::tanh (2.0f) * (0.7f + 0.3f / 2.0f) },
        { 11, 2.0f, 1.0f },  { 11, -2.0f, -1.0f }, { 11, 0.5f, std::sin (0.5f) },
        { 13, 1.0f, std::tanh (1.5f) }, { 13, -1.0f, std::tanh (-0.225f) },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (shapeDistortion (c.type, c.x), c.expected, 1.0e-6f) << "type " << c.type << " x " << c.x;

    EXPECT_LT (shapeDistortion (17, -0.5f), -0.99f);
}

TEST (DistortionCurves, StatefulAndUnknownCurvesDrawAsTanh)
{
    for (int type : { 0, 3, 9, 12, 16, 18, 19, 20, 21, -1, 1000 })
        for (float x : { -3.0f, -0.4f, 0.0f, 0.7f, 2.5f })
        {
            // The soft clip's own curve, within a part per million of the library's tanh.
            EXPECT_EQ (shapeDistortion (type, x), shapeDistortion (0, x)) << "type " << type;
            EXPECT_NEAR (shapeDistortion (type, x), std::tanh (x), 1.0e-6f * std::abs (std::tanh (x))) << "type " << type;
        }
}

TEST (DistortionCurves, BitcrushLevelsFollowTheDrive)
{
    // 2^(16 - 0.21) levels per unit at x = 0.3: the result lies on that grid, within half a step.
    const float steps = std::exp2 (16.0f - 0.7f * 0.3f);
    const float y = shapeDistortion (8, 0.3f);
    EXPECT_LT (std::abs (y - 0.3f), std::exp2 (-15.0f));
    EXPECT_EQ (y * steps, std::round (y * steps));

    // At |x| >= 20 only 4 levels per unit remain, and the output is clamped to +-1.
    EXPECT_EQ (shapeDistortion (8, 25.0f), 1.0f);
    EXPECT_EQ (shapeDistortion (8, -25.0f), -1.0f);

    // A non-finite input counts as 0 rather than reaching the rounding.
    EXPECT_EQ (shapeDistortion (8, kNaN), 0.0f);
    EXPECT_EQ (shapeDistortion (8, kInf), 0.0f);
}

TEST (DistortionCurves, RoundingIsHalfAwayFromZero)
{
    EXPECT_EQ (roundHalfAwayFromZero (0.5f), 1.0f);
    EXPECT_EQ (roundHalfAwayFromZero (-0.5f), -1.0f);
    EXPECT_EQ (roundHalfAwayFromZero (0.49999997f), 0.0f);
    EXPECT_EQ (roundHalfAwayFromZero (2.5f), 3.0f);
    EXPECT_EQ (roundHalfAwayFromZero (-7.4f), -7.0f);
}

TEST (DistortionCurves, LookupOfIdentityAndRampTables)
{
    const auto identity = makeTable ([] (int i) { return -1.0f + (float) i / 64.0f; });
    for (float v : { -3.0f, -1.0f, -0.37f, 0.0f, 0.015625f, 0.5f, 0.99f, 1.0f, 7.0f })
        EXPECT_NEAR (lookupCurveTable (identity, v), juce::jlimit (-1.0f, 1.0f, v), 1.0e-6f) << v;

    const auto ramp = makeTable ([] (int i) { return (float) i / 128.0f; });
    EXPECT_EQ (lookupCurveTable (ramp, -1.0f), 0.0f);
    EXPECT_EQ (lookupCurveTable (ramp, -2.0f), 0.0f);
    EXPECT_EQ (lookupCurveTable (ramp, 0.0f), 0.5f);
    EXPECT_EQ (lookupCurveTable (ramp, 1.0f), 1.0f);
    EXPECT_EQ (lookupCurveTable (ramp, 9.0f), 1.0f);
}

TEST (DistortionCurves, LookupCopesWithBadArgumentsAndTables)
{
    const auto ramp = makeTable ([] (int i) { return (float) i / 128.0f; });
    EXPECT_EQ (lookupCurveTable (ramp, kNaN), 0.5f);
    EXPECT_EQ (lookupCurveTable (ramp, kInf), 0.5f);
    EXPECT_EQ (lookupCurveTable (ramp, -kInf), 0.5f);

    // Restored tables may hold values outside -1 .. 1; they are read as they are.
    const auto loud = makeTable ([] (int i) { return (float) i - 64.0f; });
    EXPECT_EQ (lookupCurveTable (loud, 1.0f), 64.0f);

    // A corrupt entry never turns into a non-finite sample.
    auto corrupt = ramp;
    corrupt.values[64] = kNaN;
    EXPECT_EQ (lookupCurveTable (corrupt, 0.0f), 0.0f);
    EXPECT_TRUE (std::isfinite (lookupCurveTable (corrupt, 0.01f)));
}

TEST (DistortionCurves, DecimatorHoldPattern)
{
    juce::ScopedNoDenormals noDenormals;

    // Drive 1 at 48 kHz takes every second sample, starting with the first one after a reset.
    DecimatorState state;
    std::vector<float> out;
    for (int i = 0; i < 8; ++i)
        out.push_back (decimatorTick (state, (float) i, 1.0f, 48000.0));
    EXPECT_EQ (out, (std::vector<float> { 0, 1, 1, 3, 3, 5, 5, 7 }));

    // Drive 20 at 44.1 kHz holds each value for about 192 samples.
    state.reset();
    int changes = 0;
    float last = -1.0f;
    for (int i = 0; i < 192 * 10; ++i)
    {
        const float y = decimatorTick (state, (float) i, 20.0f, 44100.0);
        if (y != last)
            ++changes;
        last = y;
    }
    EXPECT_NEAR (changes, 10, 1);

    // The hold rate never drops below 150 Hz: at 8 kHz drive 20 would ask for 41.7 Hz.
    state.reset();
    changes = 0;
    last = -1.0f;
    for (int i = 0; i < 8000; ++i)
    {
        const float y = decimatorTick (state, (float) i, 20.0f, 8000.0);
        if (y != last)
            ++changes;
        last = y;
    }
    EXPECT_NEAR (changes, 150, 1);
}

TEST (DistortionCurves, WarbleAndSaturatorSections)
{
    juce::ScopedNoDenormals noDenormals;

    // The first sample uses the phase before its step (sin 0 = 0): the plain sine shaper of k x.
    float phase = 0.0f;
    EXPECT_FLOAT_EQ (warbleTick (phase, 0.2f, 2.0f, 48000.0), std::sin (0.4f));
    EXPECT_NEAR (phase, 10.0 * juce::MathConstants<double>::pi / 48000.0, 1.0e-9);

    // 5 Hz: the phase wraps five times in a little over a second and stays within 0 .. 2 pi.
    int wraps = 0;
    for (int i = 0; i < 49000; ++i)
    {
        const float before = phase;
        warbleTick (phase, 0.1f, 1.0f, 48000.0);
        wraps += phase < before ? 1 : 0;
        ASSERT_LE (phase, juce::MathConstants<float>::twoPi);
    }
    EXPECT_EQ (wraps, 5);

    EXPECT_EQ (warbleTick (phase, kNaN, 1.0f, 48000.0), 0.0f);

    for (float gain : { 1.09f, 2.8f, 10.0f })
    {
        EXPECT_FLOAT_EQ (saturatorCore (gain, std::tanh (gain), 1.0f), 1.0f);
        EXPECT_FLOAT_EQ (saturatorCore (gain, std::tanh (gain), -1.0f), -1.0f);
    }

    float smoother = 0.0f;
    for (int i = 0; i < 10; ++i)
        toneSmootherTick (smoother, 1.0f);
    EXPECT_NEAR (smoother, 1.0f - std::pow (0.65f, 10.0f), 1.0e-6f);
}
} // namespace
