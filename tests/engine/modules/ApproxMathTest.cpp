// The fast transcendental functions against long-double references over dense sweeps of every
// float they can meet, their special cases against the standard library's, and their lane forms
// against the float forms bit for bit; the sine over its own sweeps.

#include "engine/modules/ApproxMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Dsp::FloatLanes;

struct ApproxCase
{
    const char* name;
    float (*scalar) (float);
    FloatLanes (*lanes) (FloatLanes);
    long double (*reference) (long double);
    float (*library) (float);
    float low, high;  // the sweep covers every float in [low, high] at an even stride of bit patterns
};

void PrintTo (const ApproxCase& c, std::ostream* os)
{
    *os << c.name;
}

long double decibelsReference (long double db)
{
    return std::pow (10.0L, (long double) ((float) db / 20.0f));
}

float decibelsLibrary (float db)
{
    return std::pow (10.0f, db / 20.0f);
}

const ApproxCase approxCases[] = {
    { "tanh", [] (float x) { return Dsp::approxTanh (x); }, [] (FloatLanes x) { return Dsp::approxTanh (x); },
      [] (long double x) { return std::tanh (x); }, [] (float x) { return std::tanh (x); }, -20.0f, 20.0f },
    { "exp", [] (float x) { return Dsp::approxExp (x); }, [] (FloatLanes x) { return Dsp::approxExp (x); },
      [] (long double x) { return std::exp (x); }, [] (float x) { return std::exp (x); }, -110.0f, 95.0f },
    { "expm1", [] (float x) { return Dsp::approxExpm1 (x); }, [] (FloatLanes x) { return Dsp::approxExpm1 (x); },
      [] (long double x) { return std::expm1 (x); }, [] (float x) { return std::expm1 (x); }, -40.0f, 95.0f },
    { "log", [] (float x) { return Dsp::approxLog (x); }, [] (FloatLanes x) { return Dsp::approxLog (x); },
      [] (long double x) { return std::log (x); }, [] (float x) { return std::log (x); }, 0.0f,
      std::numeric_limits<float>::max() },
    { "log10", [] (float x) { return Dsp::approxLog10 (x); }, [] (FloatLanes x) { return Dsp::approxLog10 (x); },
      [] (long double x) { return std::log10 (x); }, [] (float x) { return std::log10 (x); }, 0.0f,
      std::numeric_limits<float>::max() },
    { "exp2", [] (float x) { return Dsp::approxExp2 (x); }, [] (FloatLanes x) { return Dsp::approxExp2 (x); },
      [] (long double x) { return std::exp2 (x); }, [] (float x) { return std::exp2 (x); }, -160.0f, 135.0f },
    { "exp10", [] (float x) { return Dsp::approxExp10 (x); }, [] (FloatLanes x) { return Dsp::approxExp10 (x); },
      [] (long double x) { return std::pow (10.0L, x); }, [] (float x) { return std::pow (10.0f, x); }, -50.0f, 40.0f },
    { "decibels to gain", [] (float x) { return Dsp::approxDecibelsToGain (x); },
      [] (FloatLanes x) { return Dsp::approxDecibelsToGain (x); }, decibelsReference, decibelsLibrary, -1000.0f, 1000.0f },
};

// The bit pattern of a float as a position on one line from -max to +max, so that an even stride
// of positions visits every binade.
int64_t linePosition (float x)
{
    const auto bits = std::bit_cast<uint32_t> (x);
    const auto magnitude = (int64_t) (bits & 0x7fffffffu);
    return (bits & 0x80000000u) != 0 ? -magnitude : magnitude;
}

float floatAt (int64_t position)
{
    const auto magnitude = (uint32_t) (position < 0 ? -position : position);
    return std::bit_cast<float> (magnitude | (position < 0 ? 0x80000000u : 0u));
}

// A NaN for a NaN, the same bits for an infinity or a zero (its sign included), else within one
// part per million.
::testing::AssertionResult matchesLibrary (float y, float expected)
{
    if (std::isnan (expected) ? std::isnan (y)
        : (! std::isfinite (expected) || expected == 0.0f)
            ? std::bit_cast<uint32_t> (y) == std::bit_cast<uint32_t> (expected)
            : std::abs (y - expected) <= 1.0e-6f * std::abs (expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << y << ", the library gives " << expected;
}

class ApproxMathTest : public ::testing::TestWithParam<ApproxCase>
{
};

// The worst relative error over about a million floats, each one's result in the float form and
// in every lane of the lane form.
TEST_P (ApproxMathTest, StaysWithinOnePartPerMillionAndLanesMatchBitForBit)
{
    const auto& c = GetParam();
    const int64_t first = linePosition (c.low), last = linePosition (c.high);
    const int64_t stride = std::max<int64_t> (1, (last - first) / 1000000);

    long double worst = 0.0L;
    float worstAt = 0.0f;
    int laneMismatches = 0, measured = 0;

    for (int64_t position = first; position <= last; position += stride)
    {
        const float x = floatAt (position);
        const float y = c.scalar (x);

        // The neighbours in the other lanes must not change this lane's bits.
        const FloatLanes lanes = c.lanes (FloatLanes { -x, x, 0.5f * x, x });
        if (std::bit_cast<uint32_t> (lanes[1]) != std::bit_cast<uint32_t> (y)
            || std::bit_cast<uint32_t> (lanes[3]) != std::bit_cast<uint32_t> (y))
            ++laneMismatches;

        const long double exact = c.reference ((long double) x);
        // Only where the exact value is a normal float: beyond, the float result is inf or 0.
        if (! (std::abs (exact) >= (long double) std::numeric_limits<float>::min()
               && std::abs (exact) <= (long double) std::numeric_limits<float>::max()))
            continue;

        const long double error = std::abs (((long double) y - exact) / exact);
        ++measured;
        if (error > worst)
        {
            worst = error;
            worstAt = x;
        }
    }

    EXPECT_GT (measured, 250000);
    EXPECT_LE (worst, 1.0e-6L) << c.name << " is off by " << (double) worst << " at " << worstAt;
    EXPECT_EQ (laneMismatches, 0);
    RecordProperty ("worst relative error", std::to_string ((double) worst));
}

// Infinite, NaN, zero, subnormal and out-of-range inputs give what the library gives, sign of
// zero included.
TEST_P (ApproxMathTest, SpecialInputsAsTheLibrary)
{
    const auto& c = GetParam();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float inputs[] = { 0.0f, -0.0f, inf, -inf, std::numeric_limits<float>::quiet_NaN(), 1.0e30f, -1.0e30f,
                             std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                             1.0e-40f, 88.8f, -104.0f, 38.6f, -46.0f, 9.5f, -9.5f };

    for (const float x : inputs)
    {
        EXPECT_TRUE (matchesLibrary (c.scalar (x), c.library (x))) << c.name << " (" << x << ")";
    }
}

INSTANTIATE_TEST_SUITE_P (Functions, ApproxMathTest, ::testing::ValuesIn (approxCases),
                          [] (const ::testing::TestParamInfo<ApproxCase>& info)
                          {
                              std::string name = info.param.name;
                              std::replace (name.begin(), name.end(), ' ', '_');
                              return name;
                          });

// pow over the bases and exponents a gain or ratio meets, and the standard special cases.
TEST (ApproxPow, StaysWithinOnePartPerMillion)
{
    long double worst = 0.0L;
    for (const float base : { 10.0f, 2.0f, 0.5f, 1.0001f, 123456.0f, 3.7e-20f, 1.0e-40f })
        for (int i = -50000; i <= 50000; ++i)
        {
            const float exponent = (float) i * (base == 1.0001f ? 0.4f : 0.004f);
            const long double exact = std::pow ((long double) base, (long double) exponent);
            if (! (exact >= (long double) std::numeric_limits<float>::min()
                   && exact <= (long double) std::numeric_limits<float>::max()))
                continue;
            worst = std::max (worst, std::abs (((long double) Dsp::approxPow (base, exponent) - exact) / exact));
        }
    EXPECT_LE (worst, 1.0e-6L);
}

TEST (ApproxPow, SpecialCasesAsTheLibrary)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float bases[] = { 0.0f, -0.0f, -2.0f, 2.0f, inf, -inf, nan, 1.0f, -1.0f, 0.5f, -0.5f };
    const float exponents[] = { 0.0f, -0.0f, 1.0f, 2.0f, 3.0f, -1.0f, -3.0f, 0.5f, -0.5f, inf, -inf, nan, 1.0e30f, 1.0e8f };

    for (const float base : bases)
        for (const float exponent : exponents)
        {
            EXPECT_TRUE (matchesLibrary (Dsp::approxPow (base, exponent), std::pow (base, exponent)))
                << "pow (" << base << ", " << exponent << ")";
        }
}

// The worst relative error of the sine or the cosine against the double-precision function of
// the same float, and the input where it occurs. A zero result must be exact.
struct SineError
{
    float (*approx) (float);
    double (*exact) (double);
    double worst = 0.0;
    float at = 0.0f;

    void check (float x)
    {
        const double expected = exact ((double) x);
        const double got = approx (x);
        const double error = expected == 0.0 ? (got == 0.0 ? 0.0 : 1.0) : std::abs (got - expected) / std::abs (expected);
        if (error > worst)
        {
            worst = error;
            at = x;
        }
    }
};

float stepsAway (float x, int steps)
{
    auto bits = std::bit_cast<int32_t> (x);
    return std::bit_cast<float> (bits + steps);
}

struct SineCase
{
    const char* name;
    float (*approx) (float);
    double (*exact) (double);
    float (*library) (float);
    Dsp::SineLanes (*lanes) (Dsp::SineLanes);
};

void PrintTo (const SineCase& c, std::ostream* os)
{
    *os << c.name;
}

const SineCase sineCases[] = {
    { "sin", Dsp::approxSin, [] (double x) { return std::sin (x); }, [] (float x) { return std::sin (x); },
      Dsp::approxSinLanes },
    { "cos", Dsp::approxCos, [] (double x) { return std::cos (x); }, [] (float x) { return std::cos (x); },
      Dsp::approxCosLanes },
    { "sin_near", Dsp::approxSinNear, [] (double x) { return std::sin (x); }, [] (float x) { return std::sin (x); },
      Dsp::approxSinNearLanes },
    { "cos_near", Dsp::approxCosNear, [] (double x) { return std::cos (x); }, [] (float x) { return std::cos (x); },
      Dsp::approxCosNearLanes },
};

class ApproxSineTest : public ::testing::TestWithParam<SineCase>
{
};

// A dense sweep of every range the modules feed the sine and cosine (a phase times two pi, 0 ..
// 2 pi, and the neighbourhoods), the floats right beside each multiple of pi / 2 where the
// reduction must keep the last bits, tiny and subnormal inputs, and large ones up to the
// library's hand-over.
TEST_P (ApproxSineTest, StaysWithinOneMillionthOfTheExactValueEverywhere)
{
    const auto& c = GetParam();
    SineError error { c.approx, c.exact };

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
            error.check (stepsAway (centre, u));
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
        for (const double offset : { 0.0, 0.5 })
        {
            const double turns = std::nearbyint ((double) x / 3.141592653589793 - offset) + offset;
            const float nearestZero = (float) (turns * 3.141592653589793);
            for (int u = -3; u <= 3; ++u)
                error.check (stepsAway (nearestZero, u));
        }
    }

    EXPECT_LE (error.worst, 1.0e-6) << c.name << " at x = " << error.at;
}

// Huge and non-finite inputs give the library's own result, and the four-lane form gives every
// lane the bits of the one-value form, whatever mix of inputs shares a call.
TEST_P (ApproxSineTest, HandsHugeAndNonFiniteInputsToTheLibraryAndLanesMatchTheScalar)
{
    const auto& c = GetParam();
    const float inf = std::numeric_limits<float>::infinity();
    const float specials[] = { inf, -inf, std::numeric_limits<float>::quiet_NaN(), 3.0e38f, -1.0e7f, 1.0e6f,
                               1.0000001e6f, 123456.7f };
    for (float x : specials)
    {
        const float expected = c.library (x);
        const float got = c.approx (x);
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
        const Dsp::SineLanes lanes = c.lanes (Dsp::SineLanes { inputs[i], inputs[i + 1], inputs[i + 2], inputs[i + 3] });
        for (int lane = 0; lane < 4; ++lane)
        {
            const float scalar = c.approx (inputs[i + (size_t) lane]);
            ASSERT_EQ (std::bit_cast<uint32_t> (lanes[lane]), std::bit_cast<uint32_t> (scalar))
                << "input " << inputs[i + (size_t) lane] << " in lane " << lane;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Functions, ApproxSineTest, ::testing::ValuesIn (sineCases),
                          [] (const ::testing::TestParamInfo<SineCase>& info) { return std::string (info.param.name); });

// The signed zeros: sin keeps the sign of a zero input, cos of either zero is exactly 1.
TEST (ApproxSin, ZerosExact)
{
    EXPECT_EQ (std::bit_cast<uint32_t> (Dsp::approxSin (0.0f)), std::bit_cast<uint32_t> (0.0f));
    EXPECT_EQ (std::bit_cast<uint32_t> (Dsp::approxSin (-0.0f)), std::bit_cast<uint32_t> (-0.0f));
    EXPECT_EQ (Dsp::approxCos (0.0f), 1.0f);
    EXPECT_EQ (Dsp::approxCos (-0.0f), 1.0f);
}
} // namespace
