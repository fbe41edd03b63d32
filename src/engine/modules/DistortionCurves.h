#pragma once

struct CurveTable;

// The distortion curves shared by the Distortion kind, the Waveshaper, the PhatFilter's distortion
// stages and the card faces that draw them. Everything here is pure or works only on the state it
// is given, so the message thread may call the curve functions while the audio thread runs.

// The memoryless transfer function of curve `type` (a DistCurve value). The curves that the
// modules run as stateful sections (Clip Distortion, Saturator, Warble, Decimator, the three
// resonators) and any unknown type give tanh (x), which is what the card faces draw for them.
// A NaN input gives NaN, except for the Bitcrush curve, which treats a non-finite input as 0.
float shapeDistortion (int type, float x) noexcept;

// A drawn distortion or waveshaper curve read at v in -1 .. 1 (clamped) with linear interpolation;
// entry i of the table belongs to the input -1 + i / 64. A non-finite v counts as 0, and a
// non-finite result (from a corrupt table) is 0.
float lookupCurveTable (const CurveTable& table, float v) noexcept;

// The sine shaper: -1 below -pi/2, otherwise sin (min (v, pi/2)).
float sineShaper (float v) noexcept;

// Rounds to the nearest integer with halves away from zero, in float arithmetic.
float roundHalfAwayFromZero (float v) noexcept;

// The fixed per-sample smoother behind the tone controls: s moves 35 % of the way to y each sample.
inline float toneSmootherTick (float& s, float y) noexcept
{
    s = s + 0.35f * (y - s);
    return s;
}

// tanh (g x) / tanh (g): a saturation normalised so that x = +-1 gives +-1. tanhOfGain is tanh (g).
float saturatorCore (float gain, float tanhOfGain, float x) noexcept;

// The 5 Hz warble: the drive k modulated by 20 % and run through the sine shaper. phase is in
// radians, 0 .. 2 pi. A non-finite result is 0.
float warbleTick (float& phase, float x, float drive, double sampleRate) noexcept;

// Sample-and-hold at sampleRate / (10 (k - 1) + 2), never slower than 150 Hz. The phase starts at 1
// so the first sample after a reset is taken at once.
struct DecimatorState
{
    float held = 0.0f;
    float phase = 1.0f;

    void reset() noexcept { *this = {}; }
};

float decimatorTick (DecimatorState& state, float x, float drive, double sampleRate) noexcept;
