/*
 * Turns settings into gains and filter coefficients once, then runs each sample through a stage on
 * that design. A stage applies gain, quantises, band-limits, holds the value at a lower rate and
 * mixes the result with its untouched input, with the filter placed either before the quantiser or
 * after the hold. Filter memories, hold phase and random seeds live in the caller's state, so each
 * stage and channel needs its own. Design and tick must get the same settings, because the design
 * fills in only the parts those settings switch on.
 */
#include "Bitcrusher.h"

#include "DistortionCurves.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMinus24DbGain = 0.063095726f;

// The crusher's random numbers: a 32-bit LCG, and r uniform in [0, 1) from its top 24 bits.
float nextRandom (uint32_t& seed) noexcept
{
    // The unsigned product wraps modulo 2^32, which the generator relies on. A float holds the
    // remaining 24 bits exactly, so the result stays below 1.
    seed = seed * 1664525u + 1013904223u;
    return (float) (seed >> 8) * (1.0f / 16777216.0f);
}

// A corner or rate kept between 20 Hz and 0.49 fs.
float limitedFrequency (float hz, float highest) noexcept
{
    return hz < 20.0f ? 20.0f : std::min (hz, highest);
}

float crushResonance (float resoPercent) noexcept
{
    return Dsp::percentFraction (resoPercent);
}

// The Peak type's gain: -18 dB at 0 %, flat at 50 %, +18 dB at 100 %.
float crushPeakGainDb (float resoPercent) noexcept
{
    // For example, 75 % gives (0.75 - 0.5) * 36 = 9 dB.
    return (crushResonance (resoPercent) - 0.5f) * 36.0f;
}

constexpr float kCrushPeakQuality = 1.4f;

// Runs on ready coefficients; a kind outside the state-variable range and the peak passes s
// through and leaves both filter memories alone.
float crushFilterTick (BitcrusherStageState& state, int filterKind, float s, const BitcrusherDesign& design) noexcept
{
    if (filterKind >= svfLowpass && filterKind <= svfNotch)
        return svfTick (state.svf, design.svf, filterKind, s);
    if (filterKind == kCrushFilterPeak)
        return biquadTick (state.peak, design.peak, s);
    return s;
}

float quantise (BitcrusherStageState& state, float s, const BitcrusherSettings& settings,
                const BitcrusherDesign& design) noexcept
{
    // A non-finite sample counts as 0 so that nothing non-finite reaches the rounding.
    const float clamped = std::isfinite (s) ? std::clamp (s, -1.0f, 1.0f) : 0.0f;
    const float levels = design.levels;

    // Drawn even at 0 % dither, so the sequence advances once per quantised sample whatever the
    // amount.
    const float r = nextRandom (state.ditherSeed);
    const float dither = Dsp::percentFraction (settings.ditherPercent);
    // Full dither moves v by up to half a level either way. With 1 bit (2 levels), no dither and s
    // = 0.3, v is 0.6: mid-tread gives 1 / 2 = 0.5, mid-rise 0.5 / 2 = 0.25.
    const float v = (clamped + (0.5f / levels) * (2.0f * r - 1.0f) * dither) * levels;

    // Mid-tread rounds to the nearest level (0 is one); mid-rise sits between levels, so silence
    // becomes half a step.
    const float level = settings.dcShift ? roundHalfAwayFromZero (v) : std::floor (v) + 0.5f;
    return level / levels;
}
} // namespace

BitcrusherDesign designBitcrusher (const BitcrusherSettings& settings, double sampleRate) noexcept
{
    BitcrusherDesign design;
    design.highest = 0.49f * (float) sampleRate;
    // Negative settings count as 0 dB, so the preamp never attenuates.
    design.preampGain = settings.preampDb < 0.0f ? 1.0f : Dsp::decibelsToGain (std::min (settings.preampDb, 48.0f));
    design.levels = settings.bits < 1.0f ? 2.0f : std::exp2 (std::min (settings.bits, 24.0f));
    design.nyquist = 0.5f * (settings.rateHz < 44.0f ? 44.0f : std::min (settings.rateHz, 0.98f * (float) sampleRate));

    if (settings.approxOn)
    {
        const float deviation = settings.approxDeviationPercent;
        // -100 % puts the corner at a quarter of the hold's Nyquist, 0 % on it and +100 % at four
        // times it, before the limits apply.
        const float k = deviation < -100.0f ? 0.25f : std::exp2 (2.0f * std::min (deviation, 100.0f) / 100.0f);
        design.approxCoefficient = onePoleCoefficient (limitedFrequency (k * design.nyquist, design.highest), sampleRate);
    }

    if (settings.imagesOn)
    {
        const float shift = settings.imagesShiftPercent;
        // The corner only moves upwards: 0 % leaves it at Nyquist, 100 % puts it at eight times
        // that.
        const float k = shift < 0.0f ? 1.0f : std::exp2 (3.0f * std::min (shift, 100.0f) / 100.0f);
        design.imagesCoefficient = onePoleCoefficient (limitedFrequency (k * design.nyquist, design.highest), sampleRate);
    }

    if (settings.filterKind >= svfLowpass && settings.filterKind <= svfNotch)
        design.svf = designSvf (settings.cutoffHz, crushResonance (settings.resoPercent), sampleRate);
    else if (settings.filterKind == kCrushFilterPeak)
        design.peak = designPeakingBiquad (settings.cutoffHz, crushPeakGainDb (settings.resoPercent),
                                           kCrushPeakQuality, sampleRate);

    design.mix = Dsp::percentFraction (settings.mixPercent);
    design.outputGain = settings.outputDb < -24.0f ? kMinus24DbGain
                                                   : Dsp::decibelsToGain (std::min (settings.outputDb, 24.0f));
    return design;
}

float crushFilter (BitcrusherStageState& state, int filterKind, float s, float cutoffHz, float resoPercent,
                   double sampleRate) noexcept
{
    if (filterKind >= svfLowpass && filterKind <= svfNotch)
        return svfTick (state.svf, filterKind, s, cutoffHz, crushResonance (resoPercent), sampleRate);
    if (filterKind == kCrushFilterPeak)
        return peakingBiquadTick (state.peak, s, cutoffHz, crushPeakGainDb (resoPercent), kCrushPeakQuality,
                                  sampleRate);
    return s;
}

float bitcrusherTick (BitcrusherStageState& state, float x, const BitcrusherSettings& settings,
                      const BitcrusherDesign& design, double sampleRate) noexcept
{
    float s = x * design.preampGain;

    if (! settings.filterPost)
        s = crushFilterTick (state, settings.filterKind, s, design);

    if (settings.bits < 24.5f)
        s = quantise (state, s, settings, design);

    if (settings.approxOn)
        s = onePoleTick (state.approxLowpass, design.approxCoefficient, s);

    // Sample and hold at the resampler rate, varied by the jitter drawn at every new sample.
    const float holdRate = limitedFrequency (settings.rateHz * (1.0f + state.jitterOffset), design.highest);
    // At 6000 Hz and fs 48 kHz the phase grows by 0.125, giving a new value every 8 samples. The
    // 0.49 fs limit keeps the step below one half, so a value lasts at least two samples.
    state.phase += (float) ((double) holdRate / sampleRate);

    if (state.phase >= 1.0f)
    {
        // Keeping the fraction preserves the average rate when the period is not a whole number of
        // samples.
        state.phase -= std::floor (state.phase);
        state.held = s;
        const float r = nextRandom (state.jitterSeed);
        // At 100 % jitter and r = 0.25 the offset is -0.25, so 6000 Hz becomes 4500 Hz until the
        // next draw.
        state.jitterOffset = (2.0f * r - 1.0f) * std::clamp (settings.jitterPercent, 0.0f, 100.0f) / 100.0f * 0.5f;
    }
    else
    {
        s = state.held;
    }

    if (settings.imagesOn)
        s = onePoleTick (state.imagesLowpass, design.imagesCoefficient, s);

    if (settings.filterPost)
        s = crushFilterTick (state, settings.filterKind, s, design);

    // The dry part is taken before the preamp.
    return guarded (design.outputGain * (x * (1.0f - design.mix) + s * design.mix));
}

float bitcrusherTick (BitcrusherStageState& state, float x, const BitcrusherSettings& settings,
                      double sampleRate) noexcept
{
    // Redoes the whole design on each call; stages sharing settings can share one design through
    // the other overload.
    return bitcrusherTick (state, x, settings, designBitcrusher (settings, sampleRate), sampleRate);
}
