#pragma once

#include "FilterSections.h"
#include "SampleMath.h"
#include "engine/DspBuffer.h"
#include "engine/PatchModel.h"

#include <algorithm>
#include <cmath>

// Small per-sample helpers shared by the reverb, pitch, sample and generator modules: a Direct
// Form I biquad tick on the filter sections' records, linear reads from a ring buffer and the
// reading of a drawn curve over a module's progress.
namespace ModuleDsp
{
constexpr double twoPi = 6.283185307179586;

// One sample through a Direct Form I section. A non-finite result is stored and returned as 0,
// so one bad sample cannot keep circulating in the section's memory (the filter sections' tick
// keeps it in its history). The terms are paired by delay, so a section whose numerator equals
// its denominator (a peak of 0 dB) passes its input bit for bit.
inline float processBiquad (const BiquadCoefficients& c, BiquadState& h, float x) noexcept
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

// Linear interpolation of a ring buffer at `position` (any value; wrapped into the buffer).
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

// Percentage parameter to a fraction, clamped to 0 .. 1 (a non-finite value counts as 0).
inline float percent01 (float percent) noexcept
{
    return (std::isfinite (percent) ? std::clamp (percent, 0.0f, 100.0f) : 0.0f) * 0.01f;
}

// A value limited to lo .. hi, with a non-finite value counting as lo.
inline float clampFinite (float x, float lo, float hi) noexcept
{
    return std::isfinite (x) ? std::clamp (x, lo, hi) : lo;
}

using SampleMath::finiteOrZero;
} // namespace ModuleDsp
