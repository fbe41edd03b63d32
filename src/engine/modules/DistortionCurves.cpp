/*
 * Maps samples through distortion curves, one value at a time or over a run in place.
 * shapeDistortion picks a memoryless curve by type; shapeDistortionStage makes the same choice
 * once per run and adds drive, bias and mix, using four-value lanes for the tanh-based curves. The
 * lane code must repeat the operations of the one-value code, because the values left over at the
 * end of a run go through the latter. The warble and decimator functions also carry a phase or a
 * held sample, which the caller keeps between calls.
 */
#include "DistortionCurves.h"
#include "DistortionBlocks.h"

#include "ApproxMath.h"

#include "engine/PatchModel.h"
#include "parameters/ModuleTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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
    // 1.5 comes back as 0.5. A step can mirror at both edges, so 5 becomes -3 and then 1, and
    // eight steps bring inputs up to about 30 fully into range. The negated test also lets NaN in,
    // which leaves after the last step still NaN.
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
    // 1.5 comes out as -0.5 instead of being mirrored. Each step moves the value by 2, so eight
    // steps cover magnitudes up to 17, about half of what fold reaches.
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
    // std::clamp would let a NaN through, so non-finite input becomes silence first.
    if (! std::isfinite (x))
        x = 0.0f;

    const float clamped = std::clamp (x, -1.0f, 1.0f);
    const float steps = std::exp2 (16.0f - std::min (0.7f * std::abs (x), 14.0f));
    return roundHalfAwayFromZero (clamped * steps) / steps;
}

// Inputs within 0.08 of zero are silent. Beyond that the threshold is subtracted before the gain
// of 6, so the curve starts again from 0 without a jump: 0.2 gives 0.72, and full level is reached
// at about 0.25.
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
    // The curve is computed on the magnitude and the sign is put back afterwards, which keeps both
    // halves symmetrical. An input of 0.2 gives tanh (0.89), about 0.71. The minimum keeps the
    // approximation from going above 1.
    return std::copysign (std::min (1.0f, Dsp::approxTanh (8.0f * (magnitude - 0.1f) / 0.9f)), x);
}
} // namespace

float roundHalfAwayFromZero (float v) noexcept
{
    return std::round (v);
}

// On the fast sine (within a part per million of the library one).
float sineShaper (float v) noexcept
{
    // Beyond a quarter turn on either side the output stays at -1 or at the sine's peak. Without
    // these limits the sine would turn back down and fold loud input.
    if (v < -kHalfPi)
        return -1.0f;
    return Dsp::approxSin (std::min (v, kHalfPi));
}

namespace
{
// The curves shapeDistortion computes inline, one function each, so a run can take one without
// the choice per value.
float hardClipCurve (float x) noexcept
{
    return std::clamp (x, -1.0f, 1.0f);
}

float tubeAmpCurve (float x) noexcept
{
    // The negative half gets a lower slope, which makes the curve asymmetric: 1 gives about 0.76
    // and -1 about -0.64.
    return x >= 0.0f ? Dsp::approxTanh (x) : Dsp::approxTanh (0.75f * x);
}

float squareCurve (float x) noexcept
{
    const float c = std::clamp (x, -3.0f, 3.0f);
    // Multiplying by the absolute value squares the input but keeps its sign, so -1 gives -0.5.
    // Full level is reached at about 1.41.
    return std::clamp (0.5f * c * std::abs (c), -1.0f, 1.0f);
}

float cubicCurve (float x) noexcept
{
    const float c = std::clamp (x, -1.6f, 1.6f);
    // An input of 1 gives 0.4, and full level is reached at about 1.36.
    return std::clamp (0.4f * c * c * c, -1.0f, 1.0f);
}

float presenceCurve (float x) noexcept
{
    // The second factor falls from 1 at zero towards 0.7 for large inputs, so the output rises to
    // a peak and then sinks a little. At 2 it is 0.85, giving about 0.82.
    return Dsp::approxTanh (x) * (0.7f + 0.3f / (1.0f + 0.25f * x * x));
}

float rectifyCurve (float x) noexcept
{
    // The negative half keeps its sign but has only 15 percent of the slope: 1 gives about 0.91
    // and -1 about -0.22.
    return x > 0.0f ? Dsp::approxTanh (1.5f * x) : Dsp::approxTanh (1.5f * 0.15f * x);
}

float diodeCurve (float x) noexcept
{
    // The negative half is a straight line that stops at -0.85, reached at an input of about
    // -0.45, while the positive half bends smoothly.
    return x >= 0.0f ? Dsp::approxTanh (1.2f * x) : 0.85f * std::max (2.2f * x, -1.0f);
}

float softClipCurve (float x) noexcept
{
    return Dsp::approxTanh (x);
}
} // namespace

float shapeDistortion (int type, float x) noexcept
{
    using Thudvane::DistCurve;

    switch ((DistCurve) type)
    {
        case DistCurve::hardClip:   return hardClipCurve (x);
        case DistCurve::tubeAmp:    return tubeAmpCurve (x);
        case DistCurve::foldback:   return fold (x);
        case DistCurve::wavewrap:   return wrap (x);
        case DistCurve::square:     return squareCurve (x);
        case DistCurve::cubic:      return cubicCurve (x);
        case DistCurve::bitcrush:   return quantise (x);
        case DistCurve::presence:   return presenceCurve (x);
        case DistCurve::waveshape:  return sineShaper (x);
        case DistCurve::rectify:    return rectifyCurve (x);
        case DistCurve::diode:      return diodeCurve (x);
        case DistCurve::fuzz:       return fuzz (x);
        case DistCurve::zeroSquare: return zeroSquare (x);

        // Soft clip, and the curves whose modules run stateful sections.
        case DistCurve::softClip:
        case DistCurve::clipDistortion:
        case DistCurve::saturator:
        case DistCurve::warble:
        case DistCurve::decimator:
        case DistCurve::resonator:
        case DistCurve::resonatorEven:
        case DistCurve::resonatorOdd:
        // A type number outside the enumeration also ends up as a soft clip, so every int is
        // accepted.
        default:
            return softClipCurve (x);
    }
}

float lookupCurveTable (const CurveTable& table, float v) noexcept
{
    // Converting a NaN to int below would be undefined, so it is replaced before the position is
    // computed.
    if (! std::isfinite (v))
        v = 0.0f;

    const float position = (std::clamp (v, -1.0f, 1.0f) * 0.5f + 0.5f) * (float) (CurveTable::size - 1);
    const int lower = std::clamp ((int) position, 0, CurveTable::size - 1);
    // At the last entry, upper stays on that same entry and the fraction is 0, so an input of 1
    // reads nothing past the table.
    const int upper = std::min (lower, CurveTable::size - 2) + 1;
    const float fraction = position - (float) lower;

    const auto& values = table.values;
    const float result = values[(size_t) lower] + (values[(size_t) upper] - values[(size_t) lower]) * fraction;
    return std::isfinite (result) ? result : 0.0f;
}

// Dividing by the tanh of the gain brings an input of 1 back to about 1 at any gain. The caller
// passes that value in so it need not be computed per sample; it must belong to the same gain and
// not be 0.
float saturatorCore (float gain, float tanhOfGain, float x) noexcept
{
    return Dsp::approxTanh (gain * x) / tanhOfGain;
}

float warbleTick (float& phase, float x, float drive, double sampleRate) noexcept
{
    const float wobble = Dsp::approxSin (phase);

    // The step is a 5 Hz sine's, 10 pi per second: at 48 kHz about 0.00065 per sample, or 9600
    // samples a turn. The wobble was taken before the step, so the first sample uses the phase as
    // passed in.
    phase += (float) (10.0 * kPiDouble / sampleRate);
    if (phase > kTwoPi)
        phase -= kTwoPi;

    // The wobble moves the drive by up to 20 percent either way.
    const float y = sineShaper (drive * x * (1.0f + 0.2f * wobble));
    return std::isfinite (y) ? y : 0.0f;
}

float decimatorTick (DecimatorState& state, float x, float drive, double sampleRate) noexcept
{
    // A drive of 1 or less gives a divisor of 2, so every second sample is taken. A drive of 2
    // gives 12, which is 4 kHz at 48 kHz. The hold rate does not fall below 150 Hz.
    const float divisor = 10.0f * std::max (0.0f, drive - 1.0f) + 2.0f;
    const double holdRate = std::max (sampleRate / (double) divisor, 150.0);
    state.phase += (float) (holdRate / sampleRate);

    if (state.phase >= 1.0f)
    {
        // Keeping the remainder lets hold lengths that are not whole samples come out right on
        // average.
        state.phase -= std::floor (state.phase);
        state.held = x;
        return x;
    }
    return state.held;
}

//==============================================================================
// A memoryless stage over a run of values.

namespace
{
using Dsp::FloatLanes;
using Dsp::IntLanes;

FloatLanes splat (float c) noexcept
{
    return FloatLanes { c, c, c, c };
}

// One stage of a memoryless curve over a run, the values one by one.
template <typename Shape>
void runShapeStage (float* values, int count, float drive, float bias, float shapedBias, float mix, Shape shape) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const float x = values[i];
        // When shapedBias is the curve's value at the bias, silence in gives silence out; the bias
        // then changes the shape without adding a constant offset.
        const float y = shape (x * drive + bias) - shapedBias;
        values[i] = x * (1.0f - mix) + y * mix;
    }
}

// The same stage four values at a time on the lane form of the curve, the rest one by one.
template <typename LaneShape, typename Shape>
void runShapeStageInLanes (float* values, int count, float drive, float bias, float shapedBias, float mix,
                           LaneShape laneShape, Shape shape) noexcept
{
    const FloatLanes drives = splat (drive), biases = splat (bias), shapedBiases = splat (shapedBias);
    const FloatLanes dry = splat (1.0f - mix), wet = splat (mix);

    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        FloatLanes x;
        // memcpy reads four floats from any address, so the run need not be aligned.
        std::memcpy (&x, values + i, sizeof (x));
        const FloatLanes y = laneShape (x * drives + biases) - shapedBiases;
        x = x * dry + y * wet;
        std::memcpy (values + i, &x, sizeof (x));
    }
    // A count of 10 makes two groups of four and leaves two values for this call. The one-value
    // curve must match the lane curve exactly, or a sample would depend on its place in the run.
    runShapeStage (values + i, count - i, drive, bias, shapedBias, mix, shape);
}

// The lane forms of the tanh-based curves: each lane takes the operations of shapeDistortion's
// case, a branch there being a choice between lanes here.
FloatLanes tubeAmpLanes (FloatLanes x) noexcept
{
    // The choice is made on the argument, so one tanh serves both halves.
    return Dsp::approxTanh (x >= splat (0.0f) ? x : splat (0.75f) * x);
}

FloatLanes presenceLanes (FloatLanes x) noexcept
{
    return Dsp::approxTanh (x) * (splat (0.7f) + splat (0.3f) / (splat (1.0f) + splat (0.25f) * x * x));
}

FloatLanes rectifyLanes (FloatLanes x) noexcept
{
    // Only the slope differs between the halves. The product of the two constants is formed first,
    // as in rectifyCurve, so the rounding is the same.
    return Dsp::approxTanh ((x > splat (0.0f) ? splat (1.5f) : splat (1.5f * 0.15f)) * x);
}

FloatLanes diodeLanes (FloatLanes x) noexcept
{
    const FloatLanes negative = splat (2.2f) * x;
    const FloatLanes limited = negative < splat (-1.0f) ? splat (-1.0f) : negative;   // std::max (2.2 x, -1)
    // Both halves are computed for all four lanes, and the comparison then picks one for each.
    return x >= splat (0.0f) ? Dsp::approxTanh (splat (1.2f) * x) : splat (0.85f) * limited;
}

FloatLanes softClipLanes (FloatLanes x) noexcept
{
    return Dsp::approxTanh (x);
}

FloatLanes zeroSquareLanes (FloatLanes x) noexcept
{
    const IntLanes bits = (IntLanes) x;
    // Clearing the top bit of a float gives its absolute value.
    const FloatLanes magnitude = (FloatLanes) (bits & 0x7fffffff);
    const FloatLanes t = Dsp::approxTanh (splat (8.0f) * (magnitude - splat (0.1f)) / splat (0.9f));
    const FloatLanes limited = t < splat (1.0f) ? t : splat (1.0f);   // std::min (1, t)
    // Takes the magnitude from the limited curve and the sign bit from the input, as std::copysign
    // does.
    const FloatLanes withSign = (FloatLanes) (((IntLanes) limited & 0x7fffffff) | (bits & (int32_t) 0x80000000u));
    return magnitude <= splat (0.1f) ? splat (0.0f) : withSign;
}
} // namespace

void shapeDistortionStage (int type, float* values, int count, float drive, float bias, float shapedBias,
                           float mix) noexcept
{
    using Thudvane::DistCurve;
    // Each lambda passed in has its own type, so the loop is compiled separately for each curve
    // and the switch below runs once per call, not once per value.
    const auto run = [&] (auto shape) { runShapeStage (values, count, drive, bias, shapedBias, mix, shape); };
    const auto runInLanes = [&] (auto laneShape, auto shape)
    {
        runShapeStageInLanes (values, count, drive, bias, shapedBias, mix, laneShape, shape);
    };

    switch ((DistCurve) type)
    {
        case DistCurve::hardClip:   run ([] (float v) { return hardClipCurve (v); }); return;
        case DistCurve::foldback:   run ([] (float v) { return fold (v); }); return;
        case DistCurve::wavewrap:   run ([] (float v) { return wrap (v); }); return;
        case DistCurve::square:     run ([] (float v) { return squareCurve (v); }); return;
        case DistCurve::cubic:      run ([] (float v) { return cubicCurve (v); }); return;
        case DistCurve::bitcrush:   run ([] (float v) { return quantise (v); }); return;
        case DistCurve::waveshape:  run ([] (float v) { return sineShaper (v); }); return;
        case DistCurve::fuzz:       run ([] (float v) { return fuzz (v); }); return;
        case DistCurve::tubeAmp:    runInLanes ([] (FloatLanes v) { return tubeAmpLanes (v); },
                                                [] (float v) { return tubeAmpCurve (v); });
                                    return;
        case DistCurve::presence:   runInLanes ([] (FloatLanes v) { return presenceLanes (v); },
                                                [] (float v) { return presenceCurve (v); });
                                    return;
        case DistCurve::rectify:    runInLanes ([] (FloatLanes v) { return rectifyLanes (v); },
                                                [] (float v) { return rectifyCurve (v); });
                                    return;
        case DistCurve::diode:      runInLanes ([] (FloatLanes v) { return diodeLanes (v); },
                                                [] (float v) { return diodeCurve (v); });
                                    return;
        case DistCurve::zeroSquare: runInLanes ([] (FloatLanes v) { return zeroSquareLanes (v); },
                                                [] (float v) { return zeroSquare (v); });
                                    return;
        // Every type without a case of its own gets the soft clip, as in shapeDistortion's
        // default.
        default:                    runInLanes ([] (FloatLanes v) { return softClipLanes (v); },
                                                [] (float v) { return softClipCurve (v); });
                                    return;
    }
}

//==============================================================================
// The Warble over a run.

void warbleStage (float& phase, float* values, int count, float drive, float mix, double sampleRate) noexcept
{
    // The phases are worked out in pieces of up to 64, so the array on the stack stays small
    // whatever the count.
    constexpr int runLength = 64;
    // This is the same expression as in warbleTick, rounded to float at the same point; another
    // form could make the phases drift apart.
    const float step = (float) (10.0 * kPiDouble / sampleRate);
    const FloatLanes drives = splat (drive), halfPi = splat (kHalfPi), dry = splat (1.0f - mix), wet = splat (mix);
    float phases[runLength];

    for (int start = 0; start < count; start += runLength)
    {
        float* x = values + start;
        const int n = std::min (runLength, count - start);

        // The phase of each sample before its step, as warbleTick steps it.
        for (int i = 0; i < n; ++i)
        {
            // The phases are added up one after another because each sum is rounded. Computing
            // them as a start plus a multiple of the step would give slightly different values.
            phases[i] = phase;
            phase += step;
            if (phase > kTwoPi)
                phase -= kTwoPi;
        }

        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            FloatLanes in, at;
            std::memcpy (&in, x + i, sizeof (in));
            std::memcpy (&at, phases + i, sizeof (at));

            const FloatLanes wobble = Dsp::approxSinLanes (at);
            const FloatLanes v = drives * in * (splat (1.0f) + splat (0.2f) * wobble);
            // The comparisons are ordered as in sineShaper, so a NaN fails both and reaches the
            // sine, to be caught below.
            const FloatLanes shaped = v < -halfPi ? splat (-1.0f) : Dsp::approxSinLanes (halfPi < v ? halfPi : v);
            const FloatLanes magnitude = (FloatLanes) ((IntLanes) shaped & 0x7fffffff);
            // Both infinity and NaN fail this comparison and become 0, which does the work of
            // std::isfinite in each lane.
            const FloatLanes y = magnitude <= splat (std::numeric_limits<float>::max()) ? shaped : splat (0.0f);

            const FloatLanes out = in * dry + y * wet;
            std::memcpy (x + i, &out, sizeof (out));
        }

        // The phase already moved on for these samples when the array was filled, so this loop
        // only reads it. Calling warbleTick here would advance it twice.
        for (; i < n; ++i)
        {
            const float wobble = Dsp::approxSin (phases[i]);
            const float y = sineShaper (drive * x[i] * (1.0f + 0.2f * wobble));
            x[i] = x[i] * (1.0f - mix) + (std::isfinite (y) ? y : 0.0f) * mix;
        }
    }
}
