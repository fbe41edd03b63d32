#pragma once

#include "engine/DspBuffer.h"
#include "engine/PatchModel.h"

#include <algorithm>
#include <cmath>

// Small per-sample helpers shared by the reverb, pitch, sample and generator modules: a Direct
// Form I biquad section, the cookbook all-pass, linear reads from a ring buffer and the reading of
// a drawn curve over a module's progress.
namespace ModuleDsp
{
constexpr double twoPi = 6.283185307179586;

struct BiquadCoefficients
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
};

struct BiquadHistory
{
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
};

// One sample through a Direct Form I section. A non-finite result is stored and returned as 0,
// so one bad sample cannot keep circulating in the section's memory. The terms are paired by
// delay, so a section whose numerator equals its denominator (a peak of 0 dB) passes its input
// bit for bit.
inline float processBiquad (const BiquadCoefficients& c, BiquadHistory& h, float x) noexcept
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

// Second-order all-pass at `frequencyHz` with alpha = sin(w0) / (2 q). The frequency is limited to
// 0.49 of the sample rate, and raised to 20 Hz when below it.
inline BiquadCoefficients allPassCoefficients (double frequencyHz, double q, double sampleRate) noexcept
{
    const double f = frequencyHz < 20.0 ? 20.0 : std::min (frequencyHz, 0.49 * sampleRate);
    const double w0 = twoPi * f / sampleRate;
    const double alpha = std::sin (w0) / (2.0 * q);
    const double a0 = 1.0 + alpha;

    BiquadCoefficients c;
    c.b0 = c.a2 = (float) ((1.0 - alpha) / a0);
    c.b1 = c.a1 = (float) (-2.0 * std::cos (w0) / a0);
    c.b2 = 1.0f;
    return c;
}

// A one-pole coefficient exp(-2 pi f / sampleRate) (0.9993719 for corners below 0.0001 of the
// rate; at most 0.49 of the rate), kept until the corner or the rate changes.
struct OnePoleCoefficient
{
    float get (float frequencyHz, double sampleRate) noexcept
    {
        if (frequencyHz != designedHz || sampleRate != designedRate)
        {
            designedHz = frequencyHz;
            designedRate = sampleRate;
            const double ratio = frequencyHz / sampleRate;
            coefficient = ratio >= 0.0001 ? (float) std::exp (-twoPi * std::min (ratio, 0.49)) : 0.9993719f;
        }
        return coefficient;
    }

private:
    float designedHz = -1.0f;
    double designedRate = 0.0;
    float coefficient = 0.0f;
};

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

inline float finiteOrZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}
} // namespace ModuleDsp
