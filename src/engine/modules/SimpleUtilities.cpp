#include "SimpleUtilities.h"

#include "DspPrimitives.h"
#include "engine/SlotContext.h"
#include "engine/SlotDsp.h"
#include "parameters/ModDestination.h"

#include <cmath>

namespace
{
using Thudvane::modRow;
// Modulation rows of the modules' parameters.
constexpr int kGainRow = modRow ("utilGain");
constexpr int kBandSplitLowMidRow = modRow ("utilMbLowMidFreq");
constexpr int kBandSplitMidHighRow = modRow ("utilMbMidHighFreq");
constexpr int kBandSplitMixRow = modRow ("utilMbMix");
constexpr int kDcFilterCutoffRow = modRow ("utilDcFilterCutoff");
constexpr int kVolShaperRateRow = modRow ("utilVolShaperRate");
constexpr int kVolShaperSmoothRow = modRow ("utilVolShaperSmooth");
constexpr int kVolShaperMixRow = modRow ("utilVolShaperMix");
constexpr int kGroupOutGainRow = modRow ("utilGroupOutGain");

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr int32_t kMaxVolumeShaperPeriod = 1 << 24;

using Dsp::decibelsToGain;
using Dsp::finiteOrZero;

// Butterworth (Q 0.707) low-pass and high-pass at one frequency, cookbook forms normalised by a0.
CrossoverCoefficients designCrossover (float frequencyHz, double sampleRate) noexcept
{
    const double w0 = kTwoPi * std::min ((double) frequencyHz, 0.49 * sampleRate) / sampleRate;
    const double cosW0 = std::cos (w0);
    const double alpha = std::sin (w0) / 1.414;
    const double norm = 1.0 / (1.0 + alpha);

    CrossoverCoefficients c;
    c.lowB0 = (float) ((1.0 - cosW0) * 0.5 * norm);
    c.lowB1 = (float) ((1.0 - cosW0) * norm);
    c.highB0 = (float) ((1.0 + cosW0) * 0.5 * norm);
    c.highB1 = (float) (-(1.0 + cosW0) * norm);
    c.a1 = (float) (-2.0 * cosW0 * norm);
    c.a2 = (float) ((1.0 - alpha) * norm);
    return c;
}

// Direct Form I with b2 = b0; a non-finite output is stored and returned as 0.
float runBiquad (BiquadState& h, float x, float b0, float b1, float a1, float a2) noexcept
{
    return Dsp::biquadTickInOrder ({ b0, b1, b0, a1, a2 }, h, x);
}

float lowPass (BiquadState& h, const CrossoverCoefficients& c, float x) noexcept
{
    return runBiquad (h, x, c.lowB0, c.lowB1, c.a1, c.a2);
}

float highPass (BiquadState& h, const CrossoverCoefficients& c, float x) noexcept
{
    return runBiquad (h, x, c.highB0, c.highB1, c.a1, c.a2);
}

// The drawn curve's height at t (0..1) across its 129 points, linearly interpolated.
float curveAt (const CurveTable& curve, float t) noexcept
{
    const float x = t * (float) (CurveTable::size - 1);
    const int i = juce::jlimit (0, CurveTable::size - 1, (int) x);
    const int j = std::min (i + 1, CurveTable::size - 1);
    return curve.values[(size_t) i] + (curve.values[(size_t) j] - curve.values[(size_t) i]) * (x - (float) i);
}
} // namespace

//==============================================================================
void BandSplitState::reset() noexcept
{
    lowPassLow = {};
    highPassLow = {};
    lowPassHigh = {};
    highPassHigh = {};
}

void SimpleUtilityState::prepare (double)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        scopeRings[channel].clear();
        volShaperInputRings[channel].clear();
        volShaperOutputRings[channel].clear();
    }

    reset();
}

void SimpleUtilityState::reset()
{
    for (int channel = 0; channel < 2; ++channel)
    {
        dcFilter[channel] = {};
        bandSplit[channel].reset();
        volumeShaper[channel].position.store (0, std::memory_order_relaxed);
        volumeShaper[channel].smoothedGain = 0.0f;
    }

    gainFactor.invalidate();
    groupOutFactor.invalidate();
    dcFilterPole.invalidate();
    volShaperSmoothing.invalidate();
}

//==============================================================================
void processBandSplit (BandSplitState& state, float& low, float& mid, float& high, float x, float lowMidHz,
                       float midHighHz, float mixPercent, double sampleRate) noexcept
{
    const float f1 = juce::jlimit (20.0f, 19000.0f, lowMidHz);
    const float f2 = juce::jlimit (40.0f, 20000.0f, std::max (midHighHz, 1.1f * f1));

    if (f1 != state.designedLowHz || f2 != state.designedHighHz || sampleRate != state.designedRate)
    {
        state.lowSplit = designCrossover (f1, sampleRate);
        state.highSplit = designCrossover (f2, sampleRate);
        state.designedLowHz = f1;
        state.designedHighHz = f2;
        state.designedRate = sampleRate;
    }

    const float lowBand = lowPass (state.lowPassLow, state.lowSplit, x);
    const float aboveLow = highPass (state.highPassLow, state.lowSplit, x);
    const float midBand = lowPass (state.lowPassHigh, state.highSplit, aboveLow);
    const float highBand = highPass (state.highPassHigh, state.highSplit, x);

    const float m = Dsp::percentFraction (mixPercent);
    low = finiteOrZero (lowBand * m + x * (1.0f - m));
    mid = finiteOrZero (midBand * m + x * (1.0f - m));
    high = finiteOrZero (highBand * m + x * (1.0f - m));
}

int32_t volumeShaperPeriod (float periodMs, double sampleRate) noexcept
{
    const double samples = sampleRate * (double) periodMs * 0.001;

    // Below 3 (and NaN) gives 2; the upper bound keeps the count inside 32 bits.
    if (! (samples >= 3.0))
        return 2;

    return (int32_t) std::min (samples, (double) kMaxVolumeShaperPeriod);
}

int32_t volumeShaperDisplayIndex (int32_t position, int32_t period) noexcept
{
    const auto index = (int64_t) position * ScopeRing::size / std::max<int64_t> (1, period);
    return (int32_t) juce::jlimit<int64_t> (0, ScopeRing::size - 1, index);
}

float volumeShaperSmoothing (float smoothPercent, double sampleRate) noexcept
{
    const float tauMs = Dsp::percentFraction (smoothPercent) * 40.0f;
    return tauMs > 0.0f ? 1.0f - std::exp (-1.0f / (tauMs * 0.001f * (float) sampleRate)) : 1.0f;
}

namespace
{
// One sample of the Volume Shaper with its smoothing coefficient already worked out.
float shapeVolume (VolumeShaperState& state, const CurveTable* curve, float x, float periodMs, float smoothing,
                   float mixPercent, double sampleRate) noexcept
{
    const int32_t period = volumeShaperPeriod (periodMs, sampleRate);
    int32_t position = state.position.load (std::memory_order_relaxed);

    float target = 1.0f;
    if (curve != nullptr)
    {
        const float t = juce::jlimit (0.0f, 1.0f, (float) position / (float) (period - 1));
        target = (curveAt (*curve, t) + 1.0f) * 0.5f;

        // A restored curve may hold anything; a non-finite point counts as no curve.
        if (! std::isfinite (target))
            target = 1.0f;
    }

    // A period shortened below the position wraps at once.
    if (++position >= period)
        position = 0;
    state.position.store (position, std::memory_order_relaxed);

    state.smoothedGain += (juce::jlimit (0.0f, 1.0f, target) - state.smoothedGain) * smoothing;

    const float gain = 1.0f + (state.smoothedGain - 1.0f) * Dsp::percentFraction (mixPercent);
    return finiteOrZero (x * gain);
}

float dcFilterPole (float cutoffHz, double sampleRate) noexcept
{
    return (float) std::exp (-kTwoPi * (double) cutoffHz / sampleRate);
}
} // namespace

float processVolumeShaper (VolumeShaperState& state, const CurveTable* curve, float x, float periodMs,
                           float smoothPercent, float mixPercent, double sampleRate) noexcept
{
    return shapeVolume (state, curve, x, periodMs, volumeShaperSmoothing (smoothPercent, sampleRate), mixPercent,
                        sampleRate);
}

//==============================================================================
float processGain (const SlotContext& context, int, float x) noexcept
{
    const auto& cache = context.parameters;
    const float gain = context.dsp.simple.gainFactor.get (
        context.modulate (kGainRow, cache.get (SlotValue::utilGain)), decibelsToGain);
    const int stages = juce::jlimit (1, 16, cache.getInt (SlotValue::stack));

    // Each stage of the stack applies the gain once, in series.
    for (int stage = 0; stage < stages; ++stage)
        x *= gain;

    return x;
}

float processGroupOut (const SlotContext& context, int, float x) noexcept
{
    const auto& cache = context.parameters;
    const float gain = context.dsp.simple.groupOutFactor.get (
        context.modulate (kGroupOutGainRow, cache.get (SlotValue::utilGroupOutGain)), decibelsToGain);
    return x * gain;
}

float processScope (const SlotContext& context, int channel, float x) noexcept
{
    context.dsp.simple.scopeRings[channel].push (x);
    return x;
}

float processDcFilter (const SlotContext& context, int channel, float x) noexcept
{
    const auto& cache = context.parameters;
    auto& simple = context.dsp.simple;
    auto& state = simple.dcFilter[channel];

    const float cutoff = std::max (0.1f, context.modulate (kDcFilterCutoffRow, cache.get (SlotValue::utilDcFilterCutoff)));
    const double rate = context.host.sampleRate;
    const float r = simple.dcFilterPole.get (cutoff, [rate] (float hz) { return dcFilterPole (hz, rate); });

    // The history keeps only finite values, so one bad input sample costs one output sample
    // instead of silencing the filter for good.
    const float y = finiteOrZero (x - state.lastInput + r * state.lastOutput);
    state.lastInput = finiteOrZero (x);
    state.lastOutput = y;
    return y;
}

float processBandSplit (const SlotContext& context, int channel, float x) noexcept
{
    const auto& cache = context.parameters;
    auto& dsp = context.dsp;

    processBandSplit (dsp.simple.bandSplit[channel], dsp.extraOut[0][channel], dsp.extraOut[1][channel],
                      dsp.extraOut[2][channel], x,
                      context.modulate (kBandSplitLowMidRow, cache.get (SlotValue::utilMbLowMidFreq)),
                      context.modulate (kBandSplitMidHighRow, cache.get (SlotValue::utilMbMidHighFreq)),
                      context.modulate (kBandSplitMixRow, cache.get (SlotValue::utilMbMix)),
                      context.host.sampleRate);
    return x;
}

float processVolumeShaper (const SlotContext& context, int channel, float x) noexcept
{
    const auto& cache = context.parameters;
    auto& simple = context.dsp.simple;
    auto& state = simple.volumeShaper[channel];

    float periodMs;
    if (cache.isOn (SlotValue::utilVolShaperSync))
    {
        // Synced, the position within the period follows the song position.
        const int division = cache.getInt (SlotValue::utilVolShaperDivision);
        periodMs = tempoDivisionMs (division, context.host.bpm);

        const int32_t period = volumeShaperPeriod (periodMs, context.host.sampleRate);
        const auto position = (int32_t) ((double) period * (double) hostLockedPhase (context.host.ppqPosition, division));
        state.position.store (juce::jlimit (0, period - 1, position), std::memory_order_relaxed);
    }
    else
    {
        periodMs = context.modulate (kVolShaperRateRow, cache.get (SlotValue::utilVolShaperRate));
    }

    // The display rings hold one period indexed by position, input and output at the same entry.
    const int32_t entry = volumeShaperDisplayIndex (state.position.load (std::memory_order_relaxed),
                                                    volumeShaperPeriod (periodMs, context.host.sampleRate));
    auto writeDisplay = [entry] (ScopeRing& ring, float value)
    {
        ring.write (entry, value);
        ring.writeIndex.store (0, std::memory_order_relaxed);
    };

    writeDisplay (simple.volShaperInputRings[channel], x);

    const double rate = context.host.sampleRate;
    const float smoothing = simple.volShaperSmoothing.get (
        context.modulate (kVolShaperSmoothRow, cache.get (SlotValue::utilVolShaperSmooth)),
        [rate] (float percent) { return volumeShaperSmoothing (percent, rate); });

    const float y = shapeVolume (state, context.curve (context.snapshots.volShaperCurveSnapshot), x, periodMs, smoothing,
                                 context.modulate (kVolShaperMixRow, cache.get (SlotValue::utilVolShaperMix)),
                                 rate);

    writeDisplay (simple.volShaperOutputRings[channel], y);
    return y;
}
