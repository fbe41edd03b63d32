#include "DistortionCurves.h"

#include "ApproxMath.h"

#include "engine/PatchModel.h"
#include "parameters/ModuleTypes.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPiDouble = 3.141592653589793;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
constexpr int kMaxFoldSteps = 8;

// Mirrors the value back into -1 .. 1 at the edges; far-out inputs stay partly folded because the
// loop is bounded.
float fold (float x) noexcept
{
    for (int step = 0; step < kMaxFoldSteps && ! (x >= -1.0f && x <= 1.0f); ++step)
    {
        if (x > 1.0f)
            x = 2.0f - x;
        if (x < -1.0f)
            x = -2.0f - x;
    }
    return x;
}

// Wraps the value around into -1 .. 1, bounded like fold.
float wrap (float x) noexcept
{
    for (int step = 0; step < kMaxFoldSteps && ! (x >= -1.0f && x <= 1.0f); ++step)
    {
        if (x > 1.0f)
            x = x - 2.0f;
        if (x < -1.0f)
            x = x + 2.0f;
    }
    return x;
}

// Fewer levels the harder the input is driven: 2^16 per unit at 0 down to 2^2 at |x| >= 20.
float quantise (float x) noexcept
{
    if (! std::isfinite (x))
        x = 0.0f;

    const float clamped = std::clamp (x, -1.0f, 1.0f);
    const float steps = std::exp2 (16.0f - std::min (0.7f * std::abs (x), 14.0f));
    return roundHalfAwayFromZero (clamped * steps) / steps;
}

float fuzz (float x) noexcept
{
    if (std::abs (x) < 0.08f)
        return 0.0f;
    if (x > 0.0f)
        return std::clamp (6.0f * (x - 0.08f), -1.0f, 1.0f);
    return std::clamp (6.0f * (x + 0.08f), -1.0f, 1.0f);
}

float zeroSquare (float x) noexcept
{
    const float magnitude = std::abs (x);
    if (magnitude <= 0.1f)
        return 0.0f;
    return std::copysign (std::min (1.0f, Dsp::approxTanh (8.0f * (magnitude - 0.1f) / 0.9f)), x);
}
} // namespace

float roundHalfAwayFromZero (float v) noexcept
{
    return std::round (v);
}

float sineShaper (float v) noexcept
{
    if (v < -kHalfPi)
        return -1.0f;
    return std::sin (std::min (v, kHalfPi));
}

float shapeDistortion (int type, float x) noexcept
{
    using Thudvane::DistCurve;

    switch ((DistCurve) type)
    {
        case DistCurve::hardClip:
            return std::clamp (x, -1.0f, 1.0f);

        case DistCurve::tubeAmp:
            return x >= 0.0f ? Dsp::approxTanh (x) : Dsp::approxTanh (0.75f * x);

        case DistCurve::foldback:
            return fold (x);

        case DistCurve::wavewrap:
            return wrap (x);

        case DistCurve::square:
        {
            const float c = std::clamp (x, -3.0f, 3.0f);
            return std::clamp (0.5f * c * std::abs (c), -1.0f, 1.0f);
        }

        case DistCurve::cubic:
        {
            const float c = std::clamp (x, -1.6f, 1.6f);
            return std::clamp (0.4f * c * c * c, -1.0f, 1.0f);
        }

        case DistCurve::bitcrush:
            return quantise (x);

        case DistCurve::presence:
            return Dsp::approxTanh (x) * (0.7f + 0.3f / (1.0f + 0.25f * x * x));

        case DistCurve::waveshape:
            return sineShaper (x);

        case DistCurve::rectify:
            return x > 0.0f ? Dsp::approxTanh (1.5f * x) : Dsp::approxTanh (1.5f * 0.15f * x);

        case DistCurve::diode:
            return x >= 0.0f ? Dsp::approxTanh (1.2f * x) : 0.85f * std::max (2.2f * x, -1.0f);

        case DistCurve::fuzz:
            return fuzz (x);

        case DistCurve::zeroSquare:
            return zeroSquare (x);

        // Soft clip, and the curves whose modules run stateful sections.
        case DistCurve::softClip:
        case DistCurve::clipDistortion:
        case DistCurve::saturator:
        case DistCurve::warble:
        case DistCurve::decimator:
        case DistCurve::resonator:
        case DistCurve::resonatorEven:
        case DistCurve::resonatorOdd:
        default:
            return Dsp::approxTanh (x);
    }
}

float lookupCurveTable (const CurveTable& table, float v) noexcept
{
    if (! std::isfinite (v))
        v = 0.0f;

    const float position = (std::clamp (v, -1.0f, 1.0f) * 0.5f + 0.5f) * (float) (CurveTable::size - 1);
    const int lower = std::clamp ((int) position, 0, CurveTable::size - 1);
    const int upper = std::min (lower, CurveTable::size - 2) + 1;
    const float fraction = position - (float) lower;

    const auto& values = table.values;
    const float result = values[(size_t) lower] + (values[(size_t) upper] - values[(size_t) lower]) * fraction;
    return std::isfinite (result) ? result : 0.0f;
}

float saturatorCore (float gain, float tanhOfGain, float x) noexcept
{
    return Dsp::approxTanh (gain * x) / tanhOfGain;
}

float warbleTick (float& phase, float x, float drive, double sampleRate) noexcept
{
    const float wobble = std::sin (phase);

    phase += (float) (10.0 * kPiDouble / sampleRate);
    if (phase > kTwoPi)
        phase -= kTwoPi;

    const float y = sineShaper (drive * x * (1.0f + 0.2f * wobble));
    return std::isfinite (y) ? y : 0.0f;
}

float decimatorTick (DecimatorState& state, float x, float drive, double sampleRate) noexcept
{
    const float divisor = 10.0f * std::max (0.0f, drive - 1.0f) + 2.0f;
    const double holdRate = std::max (sampleRate / (double) divisor, 150.0);
    state.phase += (float) (holdRate / sampleRate);

    if (state.phase >= 1.0f)
    {
        state.phase -= std::floor (state.phase);
        state.held = x;
        return x;
    }
    return state.held;
}
