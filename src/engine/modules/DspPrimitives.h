#pragma once

#include "engine/DspBuffer.h"
#include "engine/PatchModel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

// The small per-sample primitives every module family shares: non-finite guards, dB and percent
// conversions, the biquad section and its steps, ring-buffer reads and the reading of a drawn
// curve.
//
// Some primitives come in two or three forms that differ only in the order or kind of their float
// operations (a division by 100 against a product with 0.01, a sum taken in another order). Each
// form is kept where a module has always used it, because the engine's output must stay the same
// bit for bit; the comment at each form says which modules use it.

//==============================================================================
// The one biquad section every family shares: its history and its coefficients (normalised by a0).

// An infinite or NaN value (all exponent bits set) becomes 0, so one bad sample cannot spread.
inline float guarded (float value) noexcept
{
    return (std::bit_cast<uint32_t> (value) & 0x7f800000u) == 0x7f800000u ? 0.0f : value;
}

struct BiquadState
{
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
};

struct BiquadCoefficients
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
};

// The filter sections' Direct Form I step (filters, EQ, comb banks, stacks). The state keeps y as
// computed; the sample passed on is guarded. The history terms are summed apart from the input
// term, so in a chain of sections each section adds one multiply and one add to the next one's
// wait.
inline float biquadTick (BiquadState& state, const BiquadCoefficients& c, float x) noexcept
{
    const float history = (c.b1 * state.x1 + c.b2 * state.x2) - (c.a1 * state.y1 + c.a2 * state.y2);
    const float y = c.b0 * x + history;
    state.x2 = state.x1;
    state.x1 = x;
    state.y2 = state.y1;
    state.y1 = y;
    return guarded (y);
}

namespace Dsp
{
constexpr double twoPi = 6.283185307179586;

// A non-finite value (infinite or NaN) becomes 0, so one bad sample cannot spread.
inline float finiteOrZero (float value) noexcept
{
    return std::isfinite (value) ? value : 0.0f;
}

// A value limited to lo .. hi, with a non-finite value counting as lo.
inline float clampFinite (float x, float lo, float hi) noexcept
{
    return std::isfinite (x) ? std::clamp (x, lo, hi) : lo;
}

//==============================================================================
// Decibels to a gain factor, 10^(dB / 20): dynamics, EQ, utilities, AutoFilter, PhatFilter,
// Bitcrusher, sample player, Sub Generator.
inline float decibelsToGain (float decibels) noexcept
{
    return std::pow (10.0f, decibels / 20.0f);
}

// The same as 10^(0.05 dB): the distortion and waveshaper gains. It can differ from
// decibelsToGain in the last bit.
inline float decibelsToGainByProduct (float decibels) noexcept
{
    return std::pow (10.0f, 0.05f * decibels);
}

// A percentage limited to 0 .. 100, as a fraction: percent / 100 (distortion, PhatFilter,
// Bitcrusher, AutoFilter, utilities). A NaN stays NaN.
inline float percentFraction (float percent) noexcept
{
    return std::clamp (percent, 0.0f, 100.0f) / 100.0f;
}

// A percentage limited to 0 .. 100, as a fraction, with a non-finite value counting as 0:
// percent * 0.01 (reverbs, pitch and generator modules). It can differ from percentFraction in
// the last bit.
inline float percent01 (float percent) noexcept
{
    return (std::isfinite (percent) ? std::clamp (percent, 0.0f, 100.0f) : 0.0f) * 0.01f;
}

// A level follower's one-pole coefficient for a time in milliseconds: exp (-1 / (t fs / 1000)),
// with t at least 0.01 ms. A follower moves as v = c v + (1 - c) target.
inline float followerCoefficient (float timeMs, double sampleRate) noexcept
{
    return (float) std::exp (-1.0 / ((double) std::max (0.01f, timeMs) * sampleRate * 0.001));
}

//==============================================================================
// The reverb, pitch, sample and generator modules' Direct Form I step. A non-finite result is
// stored and returned as 0, so one bad sample cannot keep circulating in the section's memory.
// The terms are paired by delay, so a section whose numerator equals its denominator (a peak of
// 0 dB) passes its input bit for bit.
inline float biquadTickPairedByDelay (const BiquadCoefficients& c, BiquadState& h, float x) noexcept
{
    float y = c.b0 * x + (c.b1 * h.x1 - c.a1 * h.y1) + (c.b2 * h.x2 - c.a2 * h.y2);
    if (! std::isfinite (y))
        y = 0.0f;
    h.x2 = h.x1;
    h.x1 = x;
    h.y2 = h.y1;
    h.y1 = y;
    return y;
}

// The Band Split crossovers' and the phaser's Direct Form I step: the five terms summed in
// order, a non-finite result stored and returned as 0.
inline float biquadTickInOrder (const BiquadCoefficients& c, BiquadState& h, float x) noexcept
{
    const float y = finiteOrZero (c.b0 * x + c.b1 * h.x1 + c.b2 * h.x2 - c.a1 * h.y1 - c.a2 * h.y2);
    h.x2 = h.x1;
    h.x1 = x;
    h.y2 = h.y1;
    h.y1 = y;
    return y;
}

//==============================================================================
// Linear interpolation of a ring buffer at `position`, which lies in 0 .. 2 length (a position a
// caller moved into range by adding the length once): (1 - f) a + f b. The delay lines of the
// shared blocks, the chorus and the FM carrier read this way.
inline float readRingWeighted (const DspBuffer& buffer, double position) noexcept
{
    const auto length = (int64_t) buffer.size();
    auto index = (int64_t) position;
    const auto fraction = (float) (position - (double) index);
    if (index >= length)
        index -= length;
    const auto next = index + 1 < length ? index + 1 : 0;
    return (1.0f - fraction) * buffer.read ((size_t) index) + fraction * buffer.read ((size_t) next);
}

// Linear interpolation of a ring buffer at `position` (any value; wrapped into the buffer):
// a + f (b - a). The reverb, pitch and generator modules read this way; it can differ from
// readRingWeighted in the last bit.
inline float readRing (const DspBuffer& buffer, double position) noexcept
{
    const auto n = (double) buffer.size();
    if (position < 0.0)
        position += n;

    if (! (position >= 0.0 && position < n))
    {
        position = std::fmod (position, n);
        if (position < 0.0)
            position += n;
        if (! (position >= 0.0 && position < n))   // NaN, or a tiny negative rounded up to n
            position = 0.0;
    }

    const auto i = (size_t) position;
    const auto frac = (float) (position - (double) i);
    const auto next = i + 1 < buffer.size() ? i + 1 : 0;
    return buffer[i] + frac * (buffer[next] - buffer[i]);
}

// The ring read `delaySamples` behind the write index (with the read made before this sample's
// write, a delay of 1 is the sample written last).
inline float readDelayed (const DspBuffer& buffer, int writeIndex, double delaySamples) noexcept
{
    return readRing (buffer, (double) writeIndex - delaySamples);
}

// A drawn curve's height at x = 0 .. 128 (a module's progress times 128), linear between its
// points. A curve drawn outside -1 .. 1 is held to that range, and a non-finite point reads as 0,
// so no curve can drive a module's pitch or level out of bounds.
inline float curveValueAt (const CurveTable& curve, float x) noexcept
{
    if (! (x > 0.0f))
        x = 0.0f;
    const int i = std::min ((int) x, CurveTable::size - 2);
    const float frac = std::min (x - (float) i, 1.0f);

    auto point = [&curve] (int index)
    {
        const float v = curve.values[(size_t) index];
        return std::isfinite (v) ? std::clamp (v, -1.0f, 1.0f) : 0.0f;
    };

    const float lower = point (i);
    return lower + frac * (point (i + 1) - lower);
}
} // namespace Dsp
