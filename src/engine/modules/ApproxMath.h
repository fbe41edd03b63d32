#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

// Fast forms of the transcendental functions the modules call per sample: tanh, exp, expm1, log,
// log10, 10^x, pow and sin. Each stays within 1e-6 of the exact value, relative, over every finite
// input (the worst cases are a few parts in 1e7), and treats infinite, NaN and out-of-range inputs
// as the standard library does (inf, 0, -1, +-1, -inf or NaN as the function has it).
//
// The float functions are templates over the value type: a float, or four floats in lanes
// (FloatLanes). Every lane runs exactly the operations of the float form in the same order and
// rounding, so a block kernel that works four samples at a time gives the same bits as the
// sample-by-sample form. Nothing here depends on the rounding mode or on denormals being kept.
// The sine hands huge and non-finite inputs to the library function itself.

namespace Dsp
{
using FloatLanes = float __attribute__ ((vector_size (16)));
using IntLanes = int32_t __attribute__ ((vector_size (16)));

namespace ApproxDetail
{
// What the templates need of a value type beyond arithmetic and comparisons: its bits, a constant
// in every lane, and exact conversions between whole numbers and floats. A comparison gives a bool
// for a float and a lane mask for FloatLanes; `mask ? a : b` picks per lane either way.
template <typename Value>
struct Lane;

template <>
struct Lane<float>
{
    using Int = int32_t;
    static float splat (float c) noexcept { return c; }
    static Int splatInt (int32_t c) noexcept { return c; }
    static Int bits (float v) noexcept { return std::bit_cast<Int> (v); }
    static float fromBits (Int b) noexcept { return std::bit_cast<float> (b); }
    static float toFloat (Int i) noexcept { return (float) i; }
    static Int toInt (float v) noexcept { return (Int) v; }  // v is a whole number in range
};

template <>
struct Lane<FloatLanes>
{
    using Int = IntLanes;
    static FloatLanes splat (float c) noexcept { return FloatLanes { c, c, c, c }; }
    static Int splatInt (int32_t c) noexcept { return Int { c, c, c, c }; }
    static Int bits (FloatLanes v) noexcept { return (Int) v; }
    static FloatLanes fromBits (Int b) noexcept { return (FloatLanes) b; }
    static FloatLanes toFloat (Int i) noexcept { return __builtin_convertvector (i, FloatLanes); }
    static Int toInt (FloatLanes v) noexcept { return __builtin_convertvector (v, Int); }
};

inline constexpr float log2e = 1.44269504f;
// ln 2 in two parts: the first has few enough bits that n ln2Hi is exact for every n used here.
inline constexpr float ln2Hi = 0.693145751953125f;
inline constexpr float ln2Lo = 1.42860677e-6f;
inline constexpr float ln2 = 0.693147182f;
inline constexpr float sqrt2 = 1.41421354f;

// The nearest whole number, halves to even, for |t| < 2^22: adding and taking away 1.5 2^23 leaves
// no fraction bits. The same operations in every lane, whatever the rounding of a library call.
template <typename Value>
Value roundToWhole (Value t) noexcept
{
    using L = Lane<Value>;
    const Value shifter = L::splat (12582912.0f);
    return (t + shifter) - shifter;
}

// 2^k as a float, for -126 <= k <= 127.
template <typename Value>
Value powerOfTwo (typename Lane<Value>::Int k) noexcept
{
    using L = Lane<Value>;
    return L::fromBits ((k + L::splatInt (127)) << 23);
}

// e^r - 1 for |r| <= 0.35 (a little beyond ln 2 / 2): r + r^2 q (r), q fitted for the least
// relative error of e^r (about 4e-9).
template <typename Value>
Value expm1OfReduced (Value r) noexcept
{
    using L = Lane<Value>;
    const Value q = L::splat (0.49999994f)
                    + r * (L::splat (0.166665208f)
                           + r * (L::splat (0.0416683890f) + r * (L::splat (0.00836870982f) + r * L::splat (0.00138146128f))));
    return r + (r * r) * q;
}

// x = n ln 2 + r with n whole and |r| <= ln 2 / 2, for |x| below about 2^13.
template <typename Value>
Value reduceByLn2 (Value x, Value& n) noexcept
{
    using L = Lane<Value>;
    n = roundToWhole (x * L::splat (log2e));
    return (x - n * L::splat (ln2Hi)) - n * L::splat (ln2Lo);
}

// A positive finite float taken apart as m 2^e with sqrt (1/2) <= m < sqrt (2); a subnormal one is
// rescaled first from its bits, so the result does not depend on denormals being flushed. Returns
// log (m), and e as a float. Other inputs give meaningless values, which the callers replace.
template <typename Value>
Value logOfMantissa (Value x, Value& exponent) noexcept
{
    using L = Lane<Value>;
    using Int = typename L::Int;
    const Int raw = L::bits (x);
    const auto subnormal = (raw > L::splatInt (0)) & (raw < L::splatInt (0x00800000));

    // A subnormal's bits read as a whole number are its value times 2^149, exactly.
    const Value scaled = subnormal ? L::toFloat (raw) : x;
    const Int bits = L::bits (scaled);
    Int e = ((bits >> 23) & L::splatInt (0xff)) - (subnormal ? L::splatInt (127 + 149) : L::splatInt (127));
    Value m = L::fromBits ((bits & L::splatInt (0x007fffff)) | L::splatInt (0x3f800000));

    const auto high = m > L::splat (sqrt2);
    m = high ? m * L::splat (0.5f) : m;
    e = high ? e + L::splatInt (1) : e;
    exponent = L::toFloat (e);

    // log (m) = 2 atanh (s) = 2 s + s^3 q (s^2), s = (m - 1) / (m + 1), |s| <= 0.1716. m - 1 is exact.
    const Value f = m - L::splat (1.0f);
    const Value s = f / (L::splat (2.0f) + f);
    const Value z = s * s;
    const Value q = L::splat (0.666666687f) + z * (L::splat (0.399884135f) + z * L::splat (0.296220779f));
    return (s + s) + (s * z) * q;
}

// What log and log10 give for the inputs that are not positive and finite (+inf for +inf, -inf
// for either zero, NaN for NaN and negative numbers), else `value`.
template <typename Value>
Value logSpecialCases (Value x, Value value) noexcept
{
    using L = Lane<Value>;
    const auto bits = L::bits (x);
    const auto magnitude = bits & L::splatInt (0x7fffffff);
    const Value infinity = L::splat (std::numeric_limits<float>::infinity());
    const Value nan = L::splat (std::numeric_limits<float>::quiet_NaN());

    value = bits == L::splatInt (0x7f800000) ? infinity : value;
    value = (bits < L::splatInt (0)) | (magnitude > L::splatInt (0x7f800000)) ? nan : value;
    return magnitude == L::splatInt (0) ? -infinity : value;
}
} // namespace ApproxDetail

//==============================================================================
// e^x. Overflows to +inf above about 88.72 and goes to 0 (through the subnormals) below about -103.
template <typename Value>
Value approxExp (Value x) noexcept
{
    using namespace ApproxDetail;
    using L = Lane<Value>;
    const Value high = L::splat (89.0f), low = L::splat (-104.0f);
    Value clamped = x == x ? x : L::splat (0.0f);
    clamped = clamped > high ? high : (clamped < low ? low : clamped);

    Value n;
    const Value r = reduceByLn2 (clamped, n);
    const Value p = L::splat (1.0f) + expm1OfReduced (r);

    // 2^n in two factors, each a normal float: n runs from -150 to 128.
    const auto k = L::toInt (n);
    const auto half = k >> 1;
    const Value result = (p * powerOfTwo<Value> (half)) * powerOfTwo<Value> (k - half);
    return x == x ? result : x;
}

// 2^x. Overflows to +inf from 128 on and goes to 0 (through the subnormals) below about -150.
template <typename Value>
Value approxExp2 (Value x) noexcept
{
    using namespace ApproxDetail;
    using L = Lane<Value>;
    const Value high = L::splat (129.0f), low = L::splat (-152.0f);
    Value clamped = x == x ? x : L::splat (0.0f);
    clamped = clamped > high ? high : (clamped < low ? low : clamped);

    // x = n + f with n whole and |f| <= 1/2; f is exact, and e^(f ln 2) comes from the series.
    const Value n = roundToWhole (clamped);
    const Value p = L::splat (1.0f) + expm1OfReduced ((clamped - n) * L::splat (ln2));

    const auto k = L::toInt (n);
    const auto half = k >> 1;
    const Value result = (p * powerOfTwo<Value> (half)) * powerOfTwo<Value> (k - half);
    return x == x ? result : x;
}

// e^x - 1, exact in relative terms near 0 as well.
template <typename Value>
Value approxExpm1 (Value x) noexcept
{
    using namespace ApproxDetail;
    using L = Lane<Value>;
    const Value high = L::splat (89.0f), low = L::splat (-30.0f);  // below -30 the result is -1
    Value clamped = x == x ? x : L::splat (0.0f);
    clamped = clamped > high ? high : (clamped < low ? low : clamped);

    Value n;
    const Value r = reduceByLn2 (clamped, n);
    const Value em1 = expm1OfReduced (r);
    const auto k = L::toInt (n);

    // e^x - 1 = 2^n (e^r - 1) + (2^n - 1), where 2^n - 1 is exact for |n| <= 24. Above that the
    // -1 no longer shows, and 2^n e^r is made in two factors so that it can reach the top of the
    // range.
    const auto bounded = k > L::splatInt (24) ? L::splatInt (24) : k;
    const Value scale = powerOfTwo<Value> (bounded);
    const Value near = scale * em1 + (scale - L::splat (1.0f));

    const auto half = k >> 1;
    const Value far = ((L::splat (1.0f) + em1) * powerOfTwo<Value> (half)) * powerOfTwo<Value> (k - half) - L::splat (1.0f);

    // NaN and both zeros come back as they are (e^-0 - 1 is -0).
    const Value result = k > L::splatInt (24) ? far : near;
    return (x == x) & (x != L::splat (0.0f)) ? result : x;
}

// tanh (x): expm1 (2 |x|) / (expm1 (2 |x|) + 2) with x's sign, exactly +-1 from |x| = 9.1 on
// (where tanh rounds to 1 in float), and -0 for -0.
template <typename Value>
Value approxTanh (Value x) noexcept
{
    using namespace ApproxDetail;
    using L = Lane<Value>;
    const auto bits = L::bits (x);
    const auto sign = bits & L::splatInt ((int32_t) 0x80000000u);
    const Value a = L::fromBits (bits & L::splatInt (0x7fffffff));
    const Value top = L::splat (9.1f);
    const auto below = a < top;
    const Value bounded = below ? a : top;  // NaN goes to 9.1 here and is put back below

    // 2 |x| <= 18.2, so n <= 26 and 2^n is a normal float; 2^n - 1 may round for n > 24, which the
    // division then cannot show.
    Value n;
    const Value r = reduceByLn2 (bounded + bounded, n);
    const Value scale = powerOfTwo<Value> (L::toInt (n));
    const Value e = scale * expm1OfReduced (r) + (scale - L::splat (1.0f));

    const Value magnitude = below ? e / (e + L::splat (2.0f)) : L::splat (1.0f);
    const Value result = L::fromBits (L::bits (magnitude) | sign);
    return x == x ? result : x;
}

// The natural logarithm.
template <typename Value>
Value approxLog (Value x) noexcept
{
    using namespace ApproxDetail;
    using L = Lane<Value>;
    Value e;
    const Value logM = logOfMantissa (x, e);
    return logSpecialCases (x, e * L::splat (ln2Hi) + (e * L::splat (ln2Lo) + logM));
}

// The base-10 logarithm.
template <typename Value>
Value approxLog10 (Value x) noexcept
{
    using namespace ApproxDetail;
    using L = Lane<Value>;
    Value e;
    const Value logM = logOfMantissa (x, e);
    // log10 (2) in two parts, the first short enough that e times it is exact.
    const Value log10Of2Hi = L::splat (0.301025390625f), log10Of2Lo = L::splat (4.60503907e-6f);
    const Value log10e = L::splat (0.434294492f);
    return logSpecialCases (x, e * log10Of2Hi + (e * log10Of2Lo + logM * log10e));
}

// 10^y. Overflows to +inf above about 38.53 and goes to 0 below about -45.
template <typename Value>
Value approxExp10 (Value y) noexcept
{
    using namespace ApproxDetail;
    using L = Lane<Value>;
    const Value high = L::splat (39.0f), low = L::splat (-46.0f);
    Value c = y == y ? y : L::splat (0.0f);
    c = c > high ? high : (c < low ? low : c);

    // y log2 (10) = n + r with n whole, worked out without losing the bits of the product: c is
    // split into a 12-bit head and its tail, log2 (10) into an 11-bit head and its tail, so the
    // heads' product is exact and so is its distance to the nearest whole number.
    const Value head = L::fromBits (L::bits (c) & L::splatInt ((int32_t) 0xfffff000u));
    const Value tail = c - head;
    const Value log2Of10Hi = L::splat (3.322265625f), log2Of10Lo = L::splat (-3.37530102e-4f);
    const Value log2Of10 = L::splat (3.32192802f);
    const Value product = head * log2Of10Hi;
    const Value n = roundToWhole (product);
    const Value r = (product - n) + (head * log2Of10Lo + tail * log2Of10);

    const Value p = L::splat (1.0f) + expm1OfReduced (r * L::splat (ln2));
    const auto k = L::toInt (n);
    const auto half = k >> 1;
    const Value result = (p * powerOfTwo<Value> (half)) * powerOfTwo<Value> (k - half);
    return y == y ? result : y;
}

// base^exponent with the standard library's special cases (a negative base with a whole exponent,
// zeros, infinities, NaN). Worked out in double precision inside, so a large exponent does not
// magnify the logarithm's rounding.
inline float approxPow (float base, float exponent) noexcept
{
    constexpr float infinity = std::numeric_limits<float>::infinity();

    if (exponent == 0.0f || base == 1.0f)
        return 1.0f;
    if (base != base || exponent != exponent)
        return std::numeric_limits<float>::quiet_NaN();

    const float magnitude = std::abs (base);
    const float exponentMagnitude = std::abs (exponent);

    if (exponentMagnitude == infinity)
    {
        if (magnitude == 1.0f)
            return 1.0f;
        return (magnitude > 1.0f) == (exponent > 0.0f) ? infinity : 0.0f;
    }

    // Every float of magnitude 2^24 and above is even.
    const bool whole = std::floor (exponent) == exponent;
    const bool odd = whole && exponentMagnitude < 16777216.0f && std::fmod (exponent, 2.0f) != 0.0f;
    const bool negative = std::signbit (base) && odd;

    float result;
    if (magnitude == 0.0f)
        result = exponent < 0.0f ? infinity : 0.0f;
    else if (magnitude == infinity)
        result = exponent < 0.0f ? 0.0f : infinity;
    else if (base < 0.0f && ! whole)
        return std::numeric_limits<float>::quiet_NaN();
    else
    {
        // log2 |base| = e + log2 (m), sqrt (1/2) <= m < sqrt (2), by the atanh series in double.
        const auto bits = std::bit_cast<uint64_t> ((double) magnitude);
        auto e = (int) ((bits >> 52) & 0x7ff) - 1023;
        double m = std::bit_cast<double> ((bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
        if (m > 1.4142135623730951)
        {
            m *= 0.5;
            ++e;
        }
        const double s = (m - 1.0) / (m + 1.0);
        const double z = s * s;
        const double series
            = 1.0 + z * (1.0 / 3.0 + z * (1.0 / 5.0 + z * (1.0 / 7.0 + z * (1.0 / 9.0 + z * (1.0 / 11.0 + z * (1.0 / 13.0))))));
        const double log2OfBase = (double) e + 2.0 * s * series * 1.4426950408889634;

        const double t = (double) exponent * log2OfBase;
        if (t > 129.0)
            result = infinity;
        else if (t < -152.0)
            result = 0.0f;
        else
        {
            const double n = std::floor (t + 0.5);
            const auto r = (float) ((t - n) * 0.6931471805599453);
            const float p = 1.0f + ApproxDetail::expm1OfReduced (r);
            const auto k = (int32_t) n;
            const auto half = k >> 1;
            result = (p * ApproxDetail::powerOfTwo<float> (half)) * ApproxDetail::powerOfTwo<float> (k - half);
        }
    }

    return negative ? -result : result;
}

//==============================================================================
// The decibel conversions of DspPrimitives.h on 10^y: 10^(dB / 20) and 10^(0.05 dB). Each takes
// its argument in the same float operations as the library form it stands for.
template <typename Value>
Value approxDecibelsToGain (Value decibels) noexcept
{
    return approxExp10 (decibels / ApproxDetail::Lane<Value>::splat (20.0f));
}

template <typename Value>
Value approxDecibelsToGainByProduct (Value decibels) noexcept
{
    return approxExp10 (ApproxDetail::Lane<Value>::splat (0.05f) * decibels);
}

//==============================================================================
// Sine and cosine.
//
// The argument is reduced in double precision to r = x - k pi with |r| <= pi / 2 (pi split into a
// part whose multiples by k are exact and a small remainder), so even an input right beside a
// multiple of pi keeps its few significant bits; sin r comes from its series up to r^13, whose
// truncation error (below 7e-10 at pi / 2) is far under a float's rounding; the sign follows the
// parity of k. The cosine is the sine a quarter turn on, reduced the same way by
// r = x - (k - 1/2) pi, so its zeros keep their bits too. The result is the float nearest that
// double, within about one float rounding (6e-8 relative) of the true value.
namespace SineDetail
{
constexpr float limit = 1.0e6f;                       // beyond this the library reduces the argument
constexpr double inversePi = 0.31830988618379067154;
constexpr double piHigh = 0x1.921fb544p+1;            // 32 significant bits: m * piHigh is exact for halves |m| < 2^20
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

// sin (x + quarter pi / 2): quarter is 0 for the sine, 1 for the cosine. Real is a double or
// double lanes; the result keeps the double's precision.
template <typename Real>
inline Real sineOfQuarterTurns (Real xd, double quarter) noexcept
{
    const Real shifted = (xd * inversePi + 0.5 * quarter) + roundingShift;
    const Real k = (shifted - roundingShift) - 0.5 * quarter;
    const Real r = (xd - k * piHigh) - k * piLow;
    const Real s = sineSeries (r);
    if constexpr (std::is_same_v<Real, double>)
    {
        return std::bit_cast<double> (std::bit_cast<uint64_t> (s) ^ (std::bit_cast<uint64_t> (shifted) << 63));
    }
    else
    {
        using Bits = uint64_t __attribute__ ((vector_size (16)));  // Real is two doubles in lanes
        return (Real) ((Bits) s ^ ((Bits) shifted << 63));
    }
}
} // namespace SineDetail

// sin x for a float x, within 1e-6 relative of the exact sine for every float.
inline float approxSin (float x) noexcept
{
    if (! (std::abs (x) <= SineDetail::limit))
        return std::sin (x);
    return (float) SineDetail::sineOfQuarterTurns ((double) x, 0.0);
}

// cos x for a float x, within 1e-6 relative of the exact cosine for every float.
inline float approxCos (float x) noexcept
{
    if (! (std::abs (x) <= SineDetail::limit))
        return std::cos (x);
    return (float) SineDetail::sineOfQuarterTurns ((double) x, 1.0);
}

// approxSin or approxCos on four floats at once, each lane with the same operations as the
// one-value form, so every lane's bits equal it for its input.
using SineLanes = FloatLanes;

namespace SineDetail
{
template <bool cosine>
inline SineLanes lanesOf (SineLanes x) noexcept
{
    using DoubleLanes = double __attribute__ ((vector_size (16)));
    using RangeBits = int32_t __attribute__ ((vector_size (16)));
    using FloatPair = float __attribute__ ((vector_size (8)));
    constexpr double quarter = cosine ? 1.0 : 0.0;

    auto half = [] (DoubleLanes xd)
    { return __builtin_convertvector (sineOfQuarterTurns (xd, quarter), FloatPair); };

    const FloatPair low = half (__builtin_convertvector (__builtin_shufflevector (x, x, 0, 1), DoubleLanes));
    const FloatPair high = half (__builtin_convertvector (__builtin_shufflevector (x, x, 2, 3), DoubleLanes));
    SineLanes result = __builtin_shufflevector (low, high, 0, 1, 2, 3);

    // Lanes out of range (huge or not finite) take the library's value.
    const SineLanes magnitude = (SineLanes) ((RangeBits) x & 0x7fffffff);
    const RangeBits outside = (magnitude <= limit) == 0;
    if ((outside[0] | outside[1] | outside[2] | outside[3]) != 0)
        for (int lane = 0; lane < 4; ++lane)
            if (outside[lane] != 0)
                result[lane] = cosine ? std::cos (x[lane]) : std::sin (x[lane]);

    return result;
}
} // namespace SineDetail

inline SineLanes approxSinLanes (SineLanes x) noexcept
{
    return SineDetail::lanesOf<false> (x);
}

inline SineLanes approxCosLanes (SineLanes x) noexcept
{
    return SineDetail::lanesOf<true> (x);
}
//==============================================================================
// Sine of an angle within +-8 (an LFO's angle, 0 .. 2 pi) and cosine within +-4 (a filter's
// 0 .. pi), wholly in float: the argument is reduced by pi in three parts (each multiple of the
// first two exact, and of the third too within these ranges, so the distance to a zero keeps its
// bits), and the series up to r^13 is summed as r + r^3 p (r^2). Within 1e-6 relative of the
// exact value there too (the worst cases are about 1.3e-7). Other inputs go to approxSin and
// approxCos, lane by lane.
// Templates over float and FloatLanes with the same operations in every lane.
namespace SineDetail
{
constexpr float nearSineLimit = 8.0f;    // multiples 0, +-1, +-2 of pi
constexpr float nearCosineLimit = 4.0f;  // multiples +-1/2 of pi near the cosine's zeros
constexpr float piA = 3.140625f;              // 8 significant bits
constexpr float piB = 0x1.fb4p-11f;           // 12 significant bits
constexpr float piC = 0x1.4442d2p-23f;        // pi - piA - piB, rounded
constexpr float inversePiF = 0.318309886f;

// sin (x + quarter pi / 2) within the limits above: quarter is 0 for the sine, 1 for the cosine.
template <typename Value>
Value nearSine (Value x, float quarter) noexcept
{
    using L = ApproxDetail::Lane<Value>;
    const Value k = ApproxDetail::roundToWhole (x * L::splat (inversePiF) + L::splat (0.5f * quarter));
    const Value m = k - L::splat (0.5f * quarter);
    const Value r = ((x - m * L::splat (piA)) - m * L::splat (piB)) - m * L::splat (piC);

    const Value r2 = r * r;
    Value p = r2 * L::splat (1.60590438e-10f) - L::splat (2.50521084e-8f);
    p = p * r2 + L::splat (2.75573192e-6f);
    p = p * r2 - L::splat (1.98412698e-4f);
    p = p * r2 + L::splat (8.33333333e-3f);
    p = p * r2 - L::splat (0.166666667f);
    const Value s = r + (r * r2) * p;

    // An odd k turns the sign; a zero sine input comes back as it is (its sign included).
    const auto odd = L::toInt (k) << 31;
    const Value result = L::fromBits (L::bits (s) ^ odd);
    return quarter == 0.0f ? (x == L::splat (0.0f) ? x : result) : result;
}
} // namespace SineDetail

inline float approxSinNear (float x) noexcept
{
    return std::abs (x) <= SineDetail::nearSineLimit ? SineDetail::nearSine (x, 0.0f) : approxSin (x);
}

inline float approxCosNear (float x) noexcept
{
    return std::abs (x) <= SineDetail::nearCosineLimit ? SineDetail::nearSine (x, 1.0f) : approxCos (x);
}

namespace SineDetail
{
template <bool cosine>
inline FloatLanes nearLanes (FloatLanes x) noexcept
{
    FloatLanes result = nearSine (x, cosine ? 1.0f : 0.0f);
    const FloatLanes magnitude = (FloatLanes) ((IntLanes) x & 0x7fffffff);
    const IntLanes outside = (magnitude <= (cosine ? nearCosineLimit : nearSineLimit)) == 0;
    if ((outside[0] | outside[1] | outside[2] | outside[3]) != 0)
        for (int lane = 0; lane < 4; ++lane)
            if (outside[lane] != 0)
                result[lane] = cosine ? approxCos (x[lane]) : approxSin (x[lane]);
    return result;
}
} // namespace SineDetail

inline FloatLanes approxSinNearLanes (FloatLanes x) noexcept
{
    return SineDetail::nearLanes<false> (x);
}

inline FloatLanes approxCosNearLanes (FloatLanes x) noexcept
{
    return SineDetail::nearLanes<true> (x);
}
} // namespace Dsp
