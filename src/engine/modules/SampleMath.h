#pragma once

#include <cmath>

// Small per-sample helpers shared by the dynamics, EQ and AutoFilter kernels.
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
} // namespace SampleMath
