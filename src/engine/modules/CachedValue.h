#pragma once

#include <limits>

// The last result of a pure function of one float, so a coefficient is recomputed only when the
// parameter it comes from changes. The result is bit-identical to computing it every time. Any
// other input of the function (the sample rate) must stay fixed between invalidations; prepare
// invalidates.
struct CachedValue
{
    float input = std::numeric_limits<float>::quiet_NaN();
    float output = 0.0f;

    template <typename Function>
    float get (float newInput, Function&& compute) noexcept
    {
        if (newInput != input) // also true for NaN, which is then never cached
        {
            input = newInput;
            output = compute (newInput);
        }
        return output;
    }

    void invalidate() noexcept { input = std::numeric_limits<float>::quiet_NaN(); }
};
