#include "engine/modules/ApproxMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// The sine's worst relative error against the double-precision sine of the same float, and the
// input where it occurs. A zero result must be exact.
struct SineError
{
    double worst = 0.0;
    float at = 0.0f;

    void check (float x)
    {
        const double exact = std::sin ((double) x);
        const double got = Dsp::approxSin (x);
        const double error = exact == 0.0 ? (got == 0.0 ? 0.0 : 1.0) : std::abs (got - exact) / std::abs (exact);
        if (error > worst)
        {
            worst = error;
            at = x;
        }
    }
};

float nextUp (float x, int steps)
{
    auto bits = std::bit_cast<int32_t> (x);
    return std::bit_cast<float> (bits + steps);
}

// A dense sweep of every range the modules feed the sine (a phase times two pi, 0 .. 2 pi, and
// the neighbourhoods), the floats right beside each multiple of pi / 2 where the reduction must
// keep the last bits, tiny and subnormal inputs, and large ones up to the library's hand-over.
TEST (ApproxMath, SineStaysWithinOneMillionthOfTheExactSineEverywhere)
{
    SineError error;

    constexpr int steps = 1 << 22;
    for (int i = 0; i <= steps; ++i)
    {
        const float x = -8.0f * 3.14159265f + 16.0f * 3.14159265f * (float) i / (float) steps;
        error.check (x);
    }

    // The modules' own argument: (float) 2 pi times a phase in 0 .. 1.
    for (int i = 0; i <= steps; ++i)
        error.check ((float) 6.283185307179586 * ((float) i / (float) steps));

    for (int k = -64; k <= 64; ++k)
    {
        if (k == 0)
            continue;   // the tiny inputs come below
        const float centre = (float) (k * 1.5707963267948966);
        for (int u = -4096; u <= 4096; ++u)
            error.check (nextUp (centre, u));
    }

    for (float x = std::numeric_limits<float>::denorm_min(); x < 1.0f; x = std::max (x * 1.37f, std::nextafter (x, 1.0f)))
    {
        error.check (x);
        error.check (-x);
    }

    for (float x = 1.0f; x < 2.0e6f; x *= 1.0009f)
    {
        error.check (x);
        error.check (-x);
        const float nearestMultiple = (float) (std::nearbyint ((double) x / 3.141592653589793) * 3.141592653589793);
        for (int u = -3; u <= 3; ++u)
            error.check (nextUp (nearestMultiple, u));
    }

    EXPECT_LE (error.worst, 1.0e-6) << "at x = " << error.at;
    EXPECT_EQ (std::bit_cast<uint32_t> (Dsp::approxSin (0.0f)), std::bit_cast<uint32_t> (0.0f));
    EXPECT_EQ (std::bit_cast<uint32_t> (Dsp::approxSin (-0.0f)), std::bit_cast<uint32_t> (-0.0f));
}

// Huge and non-finite inputs give the library's own result, and the four-lane form gives every
// lane the bits of the one-value form, whatever mix of inputs shares a call.
TEST (ApproxMath, SineHandsHugeAndNonFiniteInputsToTheLibraryAndLanesMatchTheScalar)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float specials[] = { inf, -inf, std::numeric_limits<float>::quiet_NaN(), 3.0e38f, -1.0e7f, 1.0e6f,
                               1.0000001e6f, 123456.7f };
    for (float x : specials)
    {
        const float expected = std::sin (x);
        const float got = Dsp::approxSin (x);
        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (got)) << x;
        else if (std::abs (x) > 1.0e6f)
            EXPECT_EQ (got, expected) << x;
        else
            EXPECT_NEAR (got, expected, 1.0e-6 * std::abs (expected)) << x;
    }

    std::vector<float> inputs (specials, specials + std::size (specials));
    for (int i = 0; i < 4000; ++i)
        inputs.push_back (-20.0f + 0.01f * (float) i);

    for (size_t i = 0; i + 4 <= inputs.size(); ++i)
    {
        const Dsp::SineLanes lanes = Dsp::approxSinLanes (Dsp::SineLanes { inputs[i], inputs[i + 1], inputs[i + 2], inputs[i + 3] });
        for (int lane = 0; lane < 4; ++lane)
        {
            const float scalar = Dsp::approxSin (inputs[i + (size_t) lane]);
            ASSERT_EQ (std::bit_cast<uint32_t> (lanes[lane]), std::bit_cast<uint32_t> (scalar))
                << "input " << inputs[i + (size_t) lane] << " in lane " << lane;
        }
    }
}
} // namespace
