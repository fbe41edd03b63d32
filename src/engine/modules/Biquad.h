#pragma once

#include <bit>
#include <cstdint>

// The one biquad section every family shares: its history, its coefficients (normalised by a0)
// and the Direct Form I step.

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

// The state keeps y as computed; the sample passed on is guarded. The history terms are summed
// apart from the input term, so in a chain of sections (a comb bank, a phaser, a stack, an EQ's
// bands and passes) each section adds one multiply and one add to the next one's wait.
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
