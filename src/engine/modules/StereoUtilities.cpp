#include "StereoUtilities.h"

#include "engine/SlotContext.h"
#include "engine/SlotDsp.h"
#include "parameters/ModDestination.h"

#include <cmath>

namespace
{
using Thudvane::modRow;
// Modulation rows of the modules' parameters.
constexpr int kPanRow = modRow ("utilPan");
constexpr int kWidthRow = modRow ("utilWidth");
constexpr int kMonoBassFreqRow = modRow ("utilMonoBassFreq");
constexpr int kMonoBassAmountRow = modRow ("utilMonoBassAmount");

constexpr float kPi = 3.14159265358979323846f;
constexpr float kSqrt2 = 1.41421356237309504880f;
} // namespace

void StereoUtilityState::prepare (double)
{
    reset();
}

void StereoUtilityState::reset()
{
    monoBass[0] = {};
    monoBass[1] = {};
    monoBassWarp.invalidate();
}

void panPair (float panPercent, float& left, float& right) noexcept
{
    const float p = juce::jlimit (-100.0f, 100.0f, panPercent);
    const float mono = (left + right) * 0.5f;

    // -100 puts the angle at 0, the centre at pi/4 and 100 at pi/2; the sqrt(2) makes the centre
    // pass the mono sum at unity on both sides.
    const float angle = (p / 100.0f * 0.5f + 0.5f) * kPi * 0.5f;
    left = std::cos (angle) * mono * kSqrt2;
    right = std::sin (angle) * mono * kSqrt2;
}

void widenPair (float widthPercent, float& left, float& right) noexcept
{
    const float width = juce::jlimit (0.0f, 200.0f, widthPercent) / 100.0f;
    const float mid = (left + right) * 0.5f;
    const float side = (left - right) * 0.5f * width;
    left = mid + side;
    right = mid - side;
}

namespace
{
// The low-pass's frequency warp g = tan(pi f / rate), f limited to 20..500 Hz and 0.49 of the rate.
float monoBassWarp (float frequencyHz, double sampleRate) noexcept
{
    const float rate = (float) sampleRate;
    const float f = std::min (juce::jlimit (20.0f, 500.0f, frequencyHz), 0.49f * rate);
    return std::tan (kPi * f / rate);
}

void makeLowBandMono (MonoBassState (&state)[2], float g, float amountPercent, float& left, float& right) noexcept
{
    // Two-pole state-variable low-pass with damping 2 (Q 0.5): no overshoot, so the mono low band
    // never rings against the sides it replaces.
    const float a1 = 1.0f / (1.0f + g * (g + 2.0f));
    const float a2 = g * a1;
    const float a3 = g * a2;

    auto lowBand = [a1, a2, a3] (MonoBassState& s, float x) noexcept
    {
        const float d = x - s.ic2eq;
        const float p = a1 * s.ic1eq + a2 * d;
        const float q = s.ic2eq + a2 * s.ic1eq + a3 * d;
        s.ic1eq = 2.0f * p - s.ic1eq;
        s.ic2eq = 2.0f * q - s.ic2eq;

        // A non-finite input must not stay in the integrators: the stereo path silences this
        // sample, and the filter starts again from rest.
        if (! std::isfinite (s.ic1eq) || ! std::isfinite (s.ic2eq))
            s = {};
        return q;
    };

    const float lowLeft = lowBand (state[0], left);
    const float lowRight = lowBand (state[1], right);
    const float lowMono = (lowLeft + lowRight) * 0.5f;
    const float amount = Dsp::percentFraction (amountPercent);

    left = left + amount * (lowMono - lowLeft);
    right = right + amount * (lowMono - lowRight);
}
} // namespace

void monoBassPair (MonoBassState (&state)[2], float frequencyHz, float amountPercent, double sampleRate,
                   float& left, float& right) noexcept
{
    makeLowBandMono (state, monoBassWarp (frequencyHz, sampleRate), amountPercent, left, right);
}

void processPan (const SlotContext& context, float& left, float& right) noexcept
{
    const auto& cache = context.parameters;
    panPair (context.modulate (kPanRow, cache.get (SlotValue::utilPan)), left, right);
}

void processStereoWidth (const SlotContext& context, float& left, float& right) noexcept
{
    const auto& cache = context.parameters;
    widenPair (context.modulate (kWidthRow, cache.get (SlotValue::utilWidth)), left, right);
}

void processMonoBass (const SlotContext& context, float& left, float& right) noexcept
{
    const auto& cache = context.parameters;
    const float frequency = context.modulate (kMonoBassFreqRow, cache.get (SlotValue::utilMonoBassFreq));
    const float amount = context.modulate (kMonoBassAmountRow, cache.get (SlotValue::utilMonoBassAmount));
    auto& stereo = context.dsp.stereo;
    const double rate = context.host.sampleRate;
    const float g = stereo.monoBassWarp.get (frequency, [rate] (float hz) { return monoBassWarp (hz, rate); });
    makeLowBandMono (stereo.monoBass, g, amount, left, right);
}
