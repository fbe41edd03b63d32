#include "SimpleUtilities.h"

#include "DspPrimitives.h"
#include "engine/SlotContext.h"
#include "engine/SlotDsp.h"
#include "parameters/ModDestination.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
namespace
{
// Designs the crossovers for the two split frequencies (limited as processBandSplit says), unless
// the last design was made for the same ones.
void designBandSplit (BandSplitState& state, float lowMidHz, float midHighHz, double sampleRate) noexcept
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
}

// The three bands of one sample before the mix with the input.
struct Bands
{
    float low, mid, high;
};

Bands splitBands (BandSplitState& state, float x) noexcept
{
    const float lowBand = lowPass (state.lowPassLow, state.lowSplit, x);
    const float aboveLow = highPass (state.highPassLow, state.lowSplit, x);
    const float midBand = lowPass (state.lowPassHigh, state.highSplit, aboveLow);
    const float highBand = highPass (state.highPassHigh, state.highSplit, x);
    return { lowBand, midBand, highBand };
}

// Each band blended with the input by the mix fraction m.
Bands mixBands (const Bands& bands, float x, float m) noexcept
{
    return { finiteOrZero (bands.low * m + x * (1.0f - m)), finiteOrZero (bands.mid * m + x * (1.0f - m)),
             finiteOrZero (bands.high * m + x * (1.0f - m)) };
}

// Both channels' four crossover sections in two sets of four lanes, for a piece. The first set
// holds the low split's low-pass (left, right) and high-pass (left, right), fed by the input; the
// second the high split's high-pass (left, right), fed by the input, and its low-pass (left,
// right), fed by the low split's high-pass of the same sample. Each lane's step is
// biquadTickInOrder's operations in the same order, so every section leaves each sample with
// the same bits as it does sample by sample.
using SplitLanes = float __attribute__ ((vector_size (16)));
using SplitLaneBits = uint32_t __attribute__ ((vector_size (16)));

struct SplitLaneSections
{
    SplitLanes b0, b1, b2, a1, a2;
    SplitLanes x1, x2, y1, y2;
};

struct SplitLaneSection
{
    BiquadState* state;
    float b0, b1, a1, a2;  // b2 = b0
};

SplitLaneSections loadSplitLanes (const SplitLaneSection (&lanes)[4]) noexcept
{
    SplitLaneSections s;
    for (int lane = 0; lane < 4; ++lane)
    {
        const auto& l = lanes[lane];
        s.b0[lane] = s.b2[lane] = l.b0;
        s.b1[lane] = l.b1;
        s.a1[lane] = l.a1;
        s.a2[lane] = l.a2;
        s.x1[lane] = l.state->x1;
        s.x2[lane] = l.state->x2;
        s.y1[lane] = l.state->y1;
        s.y2[lane] = l.state->y2;
    }
    return s;
}

void storeSplitLanes (const SplitLaneSections& s, const SplitLaneSection (&lanes)[4]) noexcept
{
    for (int lane = 0; lane < 4; ++lane)
        *lanes[lane].state = { s.x1[lane], s.x2[lane], s.y1[lane], s.y2[lane] };
}

SplitLanes tickSplitLanes (SplitLaneSections& s, SplitLanes x) noexcept
{
    const SplitLanes sum = s.b0 * x + s.b1 * s.x1 + s.b2 * s.x2 - s.a1 * s.y1 - s.a2 * s.y2;
    const auto bits = (SplitLaneBits) sum;
    const auto bad = (SplitLaneBits) ((bits & 0x7f800000u) == 0x7f800000u);
    const auto y = (SplitLanes) (bits & ~bad);
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    return y;
}

SplitLaneSection lowPassLane (BiquadState& state, const CrossoverCoefficients& c) noexcept
{
    return { &state, c.lowB0, c.lowB1, c.a1, c.a2 };
}

SplitLaneSection highPassLane (BiquadState& state, const CrossoverCoefficients& c) noexcept
{
    return { &state, c.highB0, c.highB1, c.a1, c.a2 };
}
} // namespace

void processBandSplit (BandSplitState& state, float& low, float& mid, float& high, float x, float lowMidHz,
                       float midHighHz, float mixPercent, double sampleRate) noexcept
{
    designBandSplit (state, lowMidHz, midHighHz, sampleRate);
    const auto bands = mixBands (splitBands (state, x), x, Dsp::percentFraction (mixPercent));
    low = bands.low;
    mid = bands.mid;
    high = bands.high;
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
// The gain the drawn curve asks for at a position within a period (unity without a curve).
float volumeTarget (const CurveTable* curve, int32_t position, int32_t period) noexcept
{
    float target = 1.0f;
    if (curve != nullptr)
    {
        const float t = juce::jlimit (0.0f, 1.0f, (float) position / (float) (period - 1));
        target = (curveAt (*curve, t) + 1.0f) * 0.5f;

        // A restored curve may hold anything; a non-finite point counts as no curve.
        if (! std::isfinite (target))
            target = 1.0f;
    }
    return target;
}

// The position of the next sample; a period shortened below the position wraps at once.
int32_t nextVolumePosition (int32_t position, int32_t period) noexcept
{
    return position + 1 >= period ? 0 : position + 1;
}

// The smoothed gain moved towards the target, applied by the mix fraction m.
float applyVolume (float& smoothedGain, float target, float smoothing, float m, float x) noexcept
{
    smoothedGain += (juce::jlimit (0.0f, 1.0f, target) - smoothedGain) * smoothing;
    const float gain = 1.0f + (smoothedGain - 1.0f) * m;
    return finiteOrZero (x * gain);
}

// One sample of the Volume Shaper with its smoothing coefficient already worked out.
float shapeVolume (VolumeShaperState& state, const CurveTable* curve, float x, float periodMs, float smoothing,
                   float mixPercent, double sampleRate) noexcept
{
    const int32_t period = volumeShaperPeriod (periodMs, sampleRate);
    const int32_t position = state.position.load (std::memory_order_relaxed);
    const float target = volumeTarget (curve, position, period);
    state.position.store (nextVolumePosition (position, period), std::memory_order_relaxed);
    return applyVolume (state.smoothedGain, target, smoothing, Dsp::percentFraction (mixPercent), x);
}

float dcFilterPole (float cutoffHz, double sampleRate) noexcept
{
    return (float) std::exp (-kTwoPi * (double) cutoffHz / sampleRate);
}

// One sample of the DC blocker with pole r. The history keeps only finite values, so one bad
// input sample costs one output sample instead of silencing the filter for good.
float dcFilterStep (DcFilterState& state, float r, float x) noexcept
{
    const float y = finiteOrZero (x - state.lastInput + r * state.lastOutput);
    state.lastInput = finiteOrZero (x);
    state.lastOutput = y;
    return y;
}
} // namespace

float processVolumeShaper (VolumeShaperState& state, const CurveTable* curve, float x, float periodMs,
                           float smoothPercent, float mixPercent, double sampleRate) noexcept
{
    return shapeVolume (state, curve, x, periodMs, volumeShaperSmoothing (smoothPercent, sampleRate), mixPercent,
                        sampleRate);
}

//==============================================================================
namespace
{
// Each module's settings as one sample reads them; a piece form reads them once for the piece.
float gainFactorOf (const SlotContext& context) noexcept
{
    return context.dsp.simple.gainFactor.get (context.modulatedValue (SlotValue::utilGain, kGainRow), decibelsToGain);
}

int gainStagesOf (const SlotContext& context) noexcept
{
    return juce::jlimit (1, 16, context.getInt (SlotValue::stack));
}

float groupOutFactorOf (const SlotContext& context) noexcept
{
    return context.dsp.simple.groupOutFactor.get (context.modulatedValue (SlotValue::utilGroupOutGain, kGroupOutGainRow),
                                                  decibelsToGain);
}

float dcFilterPoleOf (const SlotContext& context) noexcept
{
    const float cutoff = std::max (0.1f, context.modulatedValue (SlotValue::utilDcFilterCutoff, kDcFilterCutoffRow));
    const double rate = context.host.sampleRate;
    return context.dsp.simple.dcFilterPole.get (cutoff, [rate] (float hz) { return dcFilterPole (hz, rate); });
}

struct BandSplitSettings
{
    float lowMidHz, midHighHz, mixPercent;
};

BandSplitSettings bandSplitSettingsOf (const SlotContext& context) noexcept
{
    return { context.modulatedValue (SlotValue::utilMbLowMidFreq, kBandSplitLowMidRow),
             context.modulatedValue (SlotValue::utilMbMidHighFreq, kBandSplitMidHighRow),
             context.modulatedValue (SlotValue::utilMbMix, kBandSplitMixRow) };
}

struct VolumeShaperSettings
{
    bool synced;
    int division;
    float periodMs;
    int32_t period;
    float smoothing;
    float mixPercent;
    const CurveTable* curve;
};

VolumeShaperSettings volumeShaperSettingsOf (const SlotContext& context) noexcept
{
    const auto& cache = context.parameters;
    const double rate = context.host.sampleRate;

    VolumeShaperSettings s;
    s.synced = cache.isOn (SlotValue::utilVolShaperSync);
    s.division = cache.getInt (SlotValue::utilVolShaperDivision);
    s.periodMs = s.synced ? tempoDivisionMs (s.division, context.host.bpm)
                          : context.modulatedValue (SlotValue::utilVolShaperRate, kVolShaperRateRow);
    s.period = volumeShaperPeriod (s.periodMs, rate);
    s.smoothing = context.dsp.simple.volShaperSmoothing.get (
        context.modulatedValue (SlotValue::utilVolShaperSmooth, kVolShaperSmoothRow),
        [rate] (float percent) { return volumeShaperSmoothing (percent, rate); });
    s.mixPercent = context.modulatedValue (SlotValue::utilVolShaperMix, kVolShaperMixRow);
    s.curve = context.curve (context.snapshots.volShaperCurveSnapshot);
    return s;
}

// Synced, the position within the period follows the song position.
int32_t syncedVolumePosition (int32_t period, double songPosition, int division) noexcept
{
    const auto position = (int32_t) ((double) period * (double) hostLockedPhase (songPosition, division));
    return juce::jlimit (0, period - 1, position);
}

// The display rings hold one period indexed by position, input and output at the same entry.
void writeVolumeDisplay (ScopeRing& ring, int32_t entry, float value) noexcept
{
    ring.write (entry, value);
    ring.writeIndex.store (0, std::memory_order_relaxed);
}
} // namespace

float processGain (const SlotContext& context, int, float x) noexcept
{
    const float gain = gainFactorOf (context);
    const int stages = gainStagesOf (context);

    // Each stage of the stack applies the gain once, in series.
    for (int stage = 0; stage < stages; ++stage)
        x *= gain;

    return x;
}

float processGroupOut (const SlotContext& context, int, float x) noexcept
{
    return x * groupOutFactorOf (context);
}

float processScope (const SlotContext& context, int channel, float x) noexcept
{
    context.dsp.simple.scopeRings[channel].push (x);
    return x;
}

float processDcFilter (const SlotContext& context, int channel, float x) noexcept
{
    const float r = dcFilterPoleOf (context);
    return dcFilterStep (context.dsp.simple.dcFilter[channel], r, x);
}

float processBandSplit (const SlotContext& context, int channel, float x) noexcept
{
    auto& dsp = context.dsp;
    const auto s = bandSplitSettingsOf (context);

    processBandSplit (dsp.simple.bandSplit[channel], dsp.extraOut[0][channel], dsp.extraOut[1][channel],
                      dsp.extraOut[2][channel], x, s.lowMidHz, s.midHighHz, s.mixPercent, context.host.sampleRate);
    return x;
}

float processVolumeShaper (const SlotContext& context, int channel, float x) noexcept
{
    auto& simple = context.dsp.simple;
    auto& state = simple.volumeShaper[channel];
    const auto s = volumeShaperSettingsOf (context);

    if (s.synced)
        state.position.store (syncedVolumePosition (s.period, context.host.ppqPosition, s.division),
                              std::memory_order_relaxed);

    const int32_t entry = volumeShaperDisplayIndex (state.position.load (std::memory_order_relaxed), s.period);
    writeVolumeDisplay (simple.volShaperInputRings[channel], entry, x);

    const float y = shapeVolume (state, s.curve, x, s.periodMs, s.smoothing, s.mixPercent, context.host.sampleRate);

    writeVolumeDisplay (simple.volShaperOutputRings[channel], entry, y);
    return y;
}

//==============================================================================
void processGainBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    const float gain = gainFactorOf (context);
    const int stages = gainStagesOf (context);

    for (int channel = 0; channel < 2; ++channel)
        for (int stage = 0; stage < stages; ++stage)
            for (int i = 0; i < numSamples; ++i)
                channels[channel][i] *= gain;
}

void processGroupOutBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    const float gain = groupOutFactorOf (context);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            channels[channel][i] *= gain;
}

void processScopeBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    for (int channel = 0; channel < 2; ++channel)
        context.dsp.simple.scopeRings[channel].pushBlock (channels[channel], numSamples);
}

void processDcFilterBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    const float r = dcFilterPoleOf (context);
    auto& filters = context.dsp.simple.dcFilter;
    DcFilterState left = filters[0], right = filters[1];

    // First the recursion alone, in place, the inputs kept aside: the history holds only finite
    // values, so where every input and output of the piece is finite the guards would change
    // nothing, and the result stands. The finiteness test rides along with the recursion, whose
    // multiply-add chain leaves the processor idle lanes for it.
    float inLeft[kMaxPieceLength], inRight[kMaxPieceLength];
    std::copy_n (channels[0], numSamples, inLeft);
    std::copy_n (channels[1], numSamples, inRight);
    constexpr float largest = std::numeric_limits<float>::max();
    bool finite = true;
    for (int i = 0; i < numSamples; ++i)
    {
        const float xl = inLeft[i], xr = inRight[i];
        const float yl = xl - left.lastInput + r * left.lastOutput;
        const float yr = xr - right.lastInput + r * right.lastOutput;
        left = { xl, yl };
        right = { xr, yr };
        channels[0][i] = yl;
        channels[1][i] = yr;
        finite &= (std::abs (xl) <= largest) & (std::abs (yl) <= largest) & (std::abs (xr) <= largest)
                  & (std::abs (yr) <= largest);
    }

    if (finite)
    {
        filters[0] = left;
        filters[1] = right;
        return;
    }

    std::copy_n (inLeft, numSamples, channels[0]);
    std::copy_n (inRight, numSamples, channels[1]);

    // Otherwise again with the guards, both channels in one pass.
    left = filters[0];
    right = filters[1];
    for (int i = 0; i < numSamples; ++i)
    {
        channels[0][i] = dcFilterStep (left, r, channels[0][i]);
        channels[1][i] = dcFilterStep (right, r, channels[1][i]);
    }

    filters[0] = left;
    filters[1] = right;
}

void processBandSplitBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    auto& dsp = context.dsp;
    auto& split = dsp.simple.bandSplit;
    const auto s = bandSplitSettingsOf (context);
    const float m = Dsp::percentFraction (s.mixPercent);
    float* const* ports = dsp.extraOutPiece;

    for (auto& state : split)
        designBandSplit (state, s.lowMidHz, s.midHighHz, context.host.sampleRate);

    const SplitLaneSection inputLanes[4] = { lowPassLane (split[0].lowPassLow, split[0].lowSplit),
                                             lowPassLane (split[1].lowPassLow, split[1].lowSplit),
                                             highPassLane (split[0].highPassLow, split[0].lowSplit),
                                             highPassLane (split[1].highPassLow, split[1].lowSplit) };
    const SplitLaneSection highLanes[4] = { highPassLane (split[0].highPassHigh, split[0].highSplit),
                                            highPassLane (split[1].highPassHigh, split[1].highSplit),
                                            lowPassLane (split[0].lowPassHigh, split[0].highSplit),
                                            lowPassLane (split[1].lowPassHigh, split[1].highSplit) };
    auto first = loadSplitLanes (inputLanes);
    auto second = loadSplitLanes (highLanes);

    const float* left = channels[0];
    const float* right = channels[1];
    SplitLanes lowAndAbove {}, highAndMid {};

    for (int i = 0; i < numSamples; ++i)
    {
        lowAndAbove = tickSplitLanes (first, SplitLanes { left[i], right[i], left[i], right[i] });
        highAndMid = tickSplitLanes (second, SplitLanes { left[i], right[i], lowAndAbove[2], lowAndAbove[3] });

        // The ports' samples are written where a cable reads them; otherwise only the last
        // sample's bands, which stay in the registers, are mixed.
        if (ports[0] != nullptr)
            for (int channel = 0; channel < 2; ++channel)
            {
                const float x = channels[channel][i];
                const auto mixed = mixBands ({ lowAndAbove[channel], highAndMid[2 + channel], highAndMid[channel] }, x, m);
                ports[0][2 * i + channel] = mixed.low;
                ports[1][2 * i + channel] = mixed.mid;
                ports[2][2 * i + channel] = mixed.high;
            }
    }

    storeSplitLanes (first, inputLanes);
    storeSplitLanes (second, highLanes);

    for (int channel = 0; channel < 2; ++channel)
    {
        const float x = channels[channel][numSamples - 1];
        const auto last = mixBands ({ lowAndAbove[channel], highAndMid[2 + channel], highAndMid[channel] }, x, m);
        dsp.extraOut[0][channel] = last.low;
        dsp.extraOut[1][channel] = last.mid;
        dsp.extraOut[2][channel] = last.high;
    }
}

void processVolumeShaperBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    auto& simple = context.dsp.simple;
    const auto s = volumeShaperSettingsOf (context);
    const float m = Dsp::percentFraction (s.mixPercent);

    // Synced while the host stands still, the song position and with it the position stay put.
    const bool followsSong = s.synced && context.host.isPlaying;
    const int32_t standingPosition = s.synced ? syncedVolumePosition (s.period, context.host.ppqPosition, s.division) : 0;

    for (int channel = 0; channel < 2; ++channel)
    {
        auto& state = simple.volumeShaper[channel];
        auto& inputRing = simple.volShaperInputRings[channel];
        auto& outputRing = simple.volShaperOutputRings[channel];
        float* x = channels[channel];
        int32_t position = state.position.load (std::memory_order_relaxed);
        float smoothedGain = state.smoothedGain;

        for (int i = 0; i < numSamples; ++i)
        {
            if (followsSong)
                position = syncedVolumePosition (s.period, context.host.songPositionAt (i), s.division);
            else if (s.synced)
                position = standingPosition;

            const int32_t entry = volumeShaperDisplayIndex (position, s.period);
            writeVolumeDisplay (inputRing, entry, x[i]);

            const float target = volumeTarget (s.curve, position, s.period);
            position = nextVolumePosition (position, s.period);
            x[i] = applyVolume (smoothedGain, target, s.smoothing, m, x[i]);

            writeVolumeDisplay (outputRing, entry, x[i]);
        }

        state.position.store (position, std::memory_order_relaxed);
        state.smoothedGain = smoothedGain;
    }
}
