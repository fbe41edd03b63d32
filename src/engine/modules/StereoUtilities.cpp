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

namespace
{
// The equal-power pan's two gains at one setting: the cosine and sine of the pan angle.
struct PanGains
{
    float left, right;
};

PanGains panGains (float panPercent) noexcept
{
    const float p = juce::jlimit (-100.0f, 100.0f, panPercent);

    // -100 puts the angle at 0, the centre at pi/4 and 100 at pi/2; the sqrt(2) makes the centre
    // pass the mono sum at unity on both sides.
    const float angle = (p / 100.0f * 0.5f + 0.5f) * kPi * 0.5f;
    return { std::cos (angle), std::sin (angle) };
}

void panWithGains (const PanGains& gains, float& left, float& right) noexcept
{
    const float mono = (left + right) * 0.5f;
    left = gains.left * mono * kSqrt2;
    right = gains.right * mono * kSqrt2;
}

float widthFactor (float widthPercent) noexcept
{
    return juce::jlimit (0.0f, 200.0f, widthPercent) / 100.0f;
}

void widenWithFactor (float width, float& left, float& right) noexcept
{
    const float mid = (left + right) * 0.5f;
    const float side = (left - right) * 0.5f * width;
    left = mid + side;
    right = mid - side;
}
} // namespace

void panPair (float panPercent, float& left, float& right) noexcept
{
    panWithGains (panGains (panPercent), left, right);
}

void widenPair (float widthPercent, float& left, float& right) noexcept
{
    widenWithFactor (widthFactor (widthPercent), left, right);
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

// Two-pole state-variable low-pass with damping 2 (Q 0.5): no overshoot, so the mono low band
// never rings against the sides it replaces. Its coefficients for a warp g, with the amount.
struct MonoBassCoefficients
{
    float a1, a2, a3, amount;
};

MonoBassCoefficients monoBassCoefficients (float g, float amountPercent) noexcept
{
    const float a1 = 1.0f / (1.0f + g * (g + 2.0f));
    const float a2 = g * a1;
    const float a3 = g * a2;
    return { a1, a2, a3, Dsp::percentFraction (amountPercent) };
}

float monoBassLowBand (const MonoBassCoefficients& c, MonoBassState& s, float x) noexcept
{
    const float d = x - s.ic2eq;
    const float p = c.a1 * s.ic1eq + c.a2 * d;
    const float q = s.ic2eq + c.a2 * s.ic1eq + c.a3 * d;
    s.ic1eq = 2.0f * p - s.ic1eq;
    s.ic2eq = 2.0f * q - s.ic2eq;

    // A non-finite input must not stay in the integrators: the stereo path silences this
    // sample, and the filter starts again from rest.
    if (! std::isfinite (s.ic1eq) || ! std::isfinite (s.ic2eq))
        s = {};
    return q;
}

void makeLowBandMono (const MonoBassCoefficients& c, MonoBassState& leftState, MonoBassState& rightState, float& left,
                      float& right) noexcept
{
    const float lowLeft = monoBassLowBand (c, leftState, left);
    const float lowRight = monoBassLowBand (c, rightState, right);
    const float lowMono = (lowLeft + lowRight) * 0.5f;

    left = left + c.amount * (lowMono - lowLeft);
    right = right + c.amount * (lowMono - lowRight);
}

// The Mono Bass settings of this sample (or piece): the coefficients at the slot's frequency and
// amount, the warp kept until the frequency changes.
MonoBassCoefficients readMonoBass (const SlotContext& context) noexcept
{
    const auto& cache = context.parameters;
    const float frequency = context.modulate (kMonoBassFreqRow, cache.get (SlotValue::utilMonoBassFreq));
    const float amount = context.modulate (kMonoBassAmountRow, cache.get (SlotValue::utilMonoBassAmount));
    const double rate = context.host.sampleRate;
    const float g = context.dsp.stereo.monoBassWarp.get (frequency, [rate] (float hz) { return monoBassWarp (hz, rate); });
    return monoBassCoefficients (g, amount);
}
} // namespace

void monoBassPair (MonoBassState (&state)[2], float frequencyHz, float amountPercent, double sampleRate,
                   float& left, float& right) noexcept
{
    makeLowBandMono (monoBassCoefficients (monoBassWarp (frequencyHz, sampleRate), amountPercent), state[0], state[1],
                     left, right);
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
    auto& stereo = context.dsp.stereo;
    makeLowBandMono (readMonoBass (context), stereo.monoBass[0], stereo.monoBass[1], left, right);
}

void processPanBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    const auto& cache = context.parameters;
    const auto gains = panGains (context.modulate (kPanRow, cache.get (SlotValue::utilPan)));
    float* left = channels[0];
    float* right = channels[1];

    for (int i = 0; i < numSamples; ++i)
        panWithGains (gains, left[i], right[i]);
}

void processStereoWidthBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    const auto& cache = context.parameters;
    const float width = widthFactor (context.modulate (kWidthRow, cache.get (SlotValue::utilWidth)));
    float* left = channels[0];
    float* right = channels[1];

    for (int i = 0; i < numSamples; ++i)
        widenWithFactor (width, left[i], right[i]);
}

void processMonoBassBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    const auto coefficients = readMonoBass (context);
    auto& stereo = context.dsp.stereo;
    MonoBassState leftState = stereo.monoBass[0], rightState = stereo.monoBass[1];
    float* left = channels[0];
    float* right = channels[1];

    for (int i = 0; i < numSamples; ++i)
        makeLowBandMono (coefficients, leftState, rightState, left[i], right[i]);

    stereo.monoBass[0] = leftState;
    stereo.monoBass[1] = rightState;
}
