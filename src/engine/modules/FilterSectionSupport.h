#pragma once

// Small steps shared by the filter sections' designs and ticks and by their per-type runs
// (FilterSections.cpp and FilterSectionTypes.cpp); not part of the sections' interface.

#include "FilterSections.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace FilterSectionSupport
{
inline constexpr float kTwoPi = 6.28318530717958647692f;

// Clamps to 0..1 with NaN giving 0, for values that pick table entries.
inline float unitClamp (float v) noexcept
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

inline uint32_t bitsOf (float v) noexcept { return std::bit_cast<uint32_t> (v); }

inline float pickSign (bool positive, float v) noexcept { return positive ? v : -v; }

inline float cachedVowel (FilterDesignCache& designs, float cutoff) noexcept
{
    if (designs.vowelCutoff.changed ({ bitsOf (cutoff) }))
        designs.vowel = formantVowelFromCutoff (cutoff);
    return designs.vowel;
}

inline float cachedChorusRate (FilterDesignCache& designs, float cutoff) noexcept
{
    if (designs.chorusCutoff.changed ({ bitsOf (cutoff) }))
        designs.chorusRate = chorusRateFromCutoff (cutoff);
    return designs.chorusRate;
}

// Advances the sample-and-hold's random hold and returns the cutoff it gives this sample.
inline float sampleHoldCutoff (SampleHoldFilterState& state, float cutoff, float rateHz, double sampleRate) noexcept
{
    if (state.countdown <= 0)
    {
        const float rate = rateHz > 0.05f ? rateHz : 0.05f;
        const int holdLength = std::max (1, (int) std::min ((float) sampleRate / rate, 2.0e9f));
        state.seed = state.seed * 1664525u + 1013904223u;
        state.multiplier = (float) (state.seed >> 8) * (1.0f / 16777216.0f) * 3.75f + 0.25f;
        state.countdown = holdLength - 1;
    }
    else
    {
        --state.countdown;
    }

    return std::clamp (cutoff * state.multiplier, 20.0f, 20000.0f);
}

inline float sampleHoldRateOfDrivePercent (float drivePercent) noexcept
{
    return drivePercent < 0.0f ? 0.2f : 0.2f + 0.198f * std::min (drivePercent, 100.0f);
}
} // namespace FilterSectionSupport
