#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

// Fast stand-ins for library functions on the audio thread. Each one's worst error against the
// exact value over the inputs the modules give it is held to 1e-6 of that value (about -120 dB,
// far below anything audible) by its test, and inputs outside its range (huge or not finite) go to
// the library function itself, so they behave exactly as before.
//
// A module's per-sample form and its block form call the same function, so the two stay equal bit
// for bit.

//==============================================================================
// Sine.
//
// The argument is reduced in double precision to r = x - k pi with |r| <= pi / 2 (pi split into a
// part whose multiples by k are exact and a small remainder), so even an input right beside a
// multiple of pi keeps its few significant bits; sin r comes from its series up to r^13, whose
// truncation error (below 7e-10 at pi / 2) is far under a float's rounding; the sign follows the
// parity of k. The result is the float nearest that double, within about one float rounding
// (6e-8 relative) of the true sine.
namespace Dsp
{
namespace SineDetail
{
constexpr float limit = 1.0e6f;                       // beyond this the library reduces the argument
constexpr double inversePi = 0.31830988618379067154;
constexpr double piHigh = 0x1.921fb544p+1;            // 32 significant bits: k * piHigh is exact for |k| < 2^21
constexpr double piLow = 0x1.0b4611a626331p-33;       // pi - piHigh
constexpr double roundingShift = 6755399441055744.0;  // 1.5 * 2^52: adding it rounds to an integer

// sin r for |r| <= pi / 2 (a little beyond is fine), Horner in r^2.
template <typename Real>
inline Real sineSeries (Real r) noexcept
{
    const Real r2 = r * r;
    Real p = r2 * (1.0 / 6227020800.0) - (1.0 / 39916800.0);
    p = p * r2 + (1.0 / 362880.0);
    p = p * r2 - (1.0 / 5040.0);
    p = p * r2 + (1.0 / 120.0);
    p = p * r2 - (1.0 / 6.0);
    return r * (1.0 + r2 * p);   // a product, so that sin -0 stays -0
}
} // namespace SineDetail

// sin x for a float x, within 1e-6 relative of the exact sine for every float.
inline float approxSin (float x) noexcept
{
    using namespace SineDetail;

    if (! (std::abs (x) <= limit))
        return std::sin (x);

    const double xd = x;
    const double shifted = xd * inversePi + roundingShift;
    const double k = shifted - roundingShift;
    const double r = (xd - k * piHigh) - k * piLow;
    const double s = sineSeries (r);
    const uint64_t odd = std::bit_cast<uint64_t> (shifted) << 63;
    return (float) std::bit_cast<double> (std::bit_cast<uint64_t> (s) ^ odd);
}

// approxSin on four floats at once, each lane with the same operations as approxSin, so every
// lane's bits equal approxSin's for its input.
using SineLanes = float __attribute__ ((vector_size (16)));

inline SineLanes approxSinLanes (SineLanes x) noexcept
{
    using namespace SineDetail;
    using DoubleLanes = double __attribute__ ((vector_size (16)));
    using BitLanes = uint64_t __attribute__ ((vector_size (16)));
    using RangeBits = int32_t __attribute__ ((vector_size (16)));

    using FloatPair = float __attribute__ ((vector_size (8)));

    auto half = [] (DoubleLanes xd)
    {
        const DoubleLanes shifted = xd * inversePi + roundingShift;
        const DoubleLanes k = shifted - roundingShift;
        const DoubleLanes r = (xd - k * piHigh) - k * piLow;
        const DoubleLanes s = sineSeries (r);
        return __builtin_convertvector ((DoubleLanes) ((BitLanes) s ^ ((BitLanes) shifted << 63)), FloatPair);
    };

    const FloatPair low = half (__builtin_convertvector (__builtin_shufflevector (x, x, 0, 1), DoubleLanes));
    const FloatPair high = half (__builtin_convertvector (__builtin_shufflevector (x, x, 2, 3), DoubleLanes));
    SineLanes result = __builtin_shufflevector (low, high, 0, 1, 2, 3);

    // Lanes out of range (huge or not finite) take the library's value.
    const SineLanes magnitude = (SineLanes) ((RangeBits) x & 0x7fffffff);
    const RangeBits outside = (magnitude <= limit) == 0;
    if ((outside[0] | outside[1] | outside[2] | outside[3]) != 0)
        for (int lane = 0; lane < 4; ++lane)
            if (outside[lane] != 0)
                result[lane] = std::sin (x[lane]);

    return result;
}
} // namespace Dsp
