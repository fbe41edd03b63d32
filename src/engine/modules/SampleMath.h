#pragma once

#include <algorithm>
#include <cmath>

// Small per-sample helpers shared by the module kernels.
namespace SampleMath
{
// A non-finite value (infinite or NaN) becomes 0, so one bad sample cannot spread.
inline float finiteOrZero (float value) noexcept
{
    return std::isfinite (value) ? value : 0.0f;
}

inline float decibelsToGain (float decibels) noexcept
{
    return std::pow (10.0f, decibels / 20.0f);
}

// A level follower's one-pole coefficient for a time in milliseconds: exp (-1 / (t fs / 1000)),
// with t at least 0.01 ms. A follower moves as v = c v + (1 - c) target.
inline float followerCoefficient (float timeMs, double sampleRate) noexcept
{
    return (float) std::exp (-1.0 / ((double) std::max (0.01f, timeMs) * sampleRate * 0.001));
}
} // namespace SampleMath
