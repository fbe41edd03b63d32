/*
 * Runs a stereo-independent chain of small kernels, one sample at a time: a two-edge band-pass, a
 * distortion stage with many curves, a bass enhancer and a compressor. Each kernel takes its
 * memory by reference, so the caller owns one state record per channel and must prepare it before
 * the delay-based sections run. Coefficients sit in caches beside that memory and are redesigned
 * when a setting changes. The enhancer and compressor also have run forms that do the recursive
 * part value by value and the rest in lanes of four. Both forms must keep the same arithmetic, so
 * a change to one belongs in the other.
 */
#include "PhatFilter.h"
#include "DistortionBlocks.h"

#include "ApproxMath.h"
#include "DspPrimitives.h"
#include "parameters/ModuleTypes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
using Dsp::followerCoefficient;
using Thudvane::PhatDistType;

// The edge resonance that gives an edge the quality `character` times the usual 0.5 + 19.5 r^2,
// kept within 0.5 .. 20.
float edgeResonance (float character, float res) noexcept
{
    const float r = std::clamp (res, 0.0f, 1.0f);
    // Solves quality = 0.5 + 19.5 r^2 backwards for r, so the character can scale the quality
    // while the filter design still takes a resonance. For res 0.5 the quality is 5.375; Sharp
    // (1.9) makes it about 10.21, which comes back as a resonance near 0.71. Clean at res 0 would
    // ask for less than 0.5 and is held at resonance 0.
    return std::sqrt (std::clamp ((character * baseQuality (r) - 0.5f) / 19.5f, 0.0f, 1.0f));
}
} // namespace

// Clears the audio memory only. The harmonic design and the cached tanh stay, since they depend on
// settings and not on past samples.
void PhatDistortionStageState::reset() noexcept
{
    saturatorSmoother = 0.0f;
    clipSmoother = 0.0f;
    decimator.reset();
    warblePhase = 0.0f;
    line.reset();
    harmonic = {};
}

void PhatFilterState::prepare (double sampleRate)
{
    for (auto& stage : distortion)
        stage.prepare (sampleRate);
    filter.prepare (sampleRate);
    reset();
}

void PhatFilterState::reset() noexcept
{
    // Replaces the whole record, so the band-pass design caches go back to their defaults too,
    // while the enhancer and compressor coefficient caches below are kept.
    bandpass = {};
    for (auto& stage : distortion)
        stage.reset();
    filter.reset();
    enhancerLowpass = 0.0f;
    compressorEnvelope = 0.0f;
    compressorGainReductionDb = 0.0f;
}

float phatBandpassTick (PhatBandpassState& state, float x, bool on, int type, float lowHz, float highHz, float lowRes,
                        float highRes, float mix, double sampleRate) noexcept
{
    // Switched off, the filters do not advance and keep the memory they had.
    if (! on)
        return x;

    // Clean (1) softens both edges, Sharp (3) sharpens them; Classic and Fat keep the usual quality.
    const float character = type == 1 ? 0.55f : (type == 3 ? 1.9f : 1.0f);

    // The two edges sort themselves: whichever frequency is lower is the high-pass edge.
    const float lowEdgeHz = std::min (lowHz, highHz);
    const float highEdgeHz = std::max (lowHz, highHz);

    // The edges run in series, high-pass first. Since the frequencies are sorted but the
    // resonances are not, lowRes belongs to whichever frequency is lower: with lowHz 5000 and
    // highHz 200 it shapes the edge at 200 Hz.
    const float highPassed = svfTick (
        state.lowEdge, state.lowEdgeDesign.get (lowEdgeHz, edgeResonance (character, lowRes), sampleRate), svfHighpass, x);
    float y = svfTick (state.highEdge,
                       state.highEdgeDesign.get (highEdgeHz, edgeResonance (character, highRes), sampleRate), svfLowpass,
                       highPassed);

    // Fat takes its extra bass from the unfiltered input, in parallel, so some of what the
    // high-pass edge removed comes back. This low-pass advances only while the type is Fat.
    if (type == 2)
        y += 0.18f * onePoleTick (state.fatLowpass, state.fatDesign.get (lowEdgeHz, sampleRate), x);

    const float m = std::clamp (mix, 0.0f, 1.0f);
    return guarded (x + (y - x) * m);
}

float phatDistortionTick (PhatDistortionStageState& state, int type, float x, float amountPercent, float freqHz,
                          float range, double sampleRate) noexcept
{
    // A stage at 0 is skipped and keeps its state frozen.
    if (! (amountPercent > 0.0001f))
        return x;

    // Amount 0 to 100 % becomes a drive of 1 to 10, so 50 % gives 5.5. Values above 100 count as
    // 100, and a NaN has already left through the negated test above.
    const float amount = std::min (amountPercent, 100.0f) / 100.0f;
    const float gain = 1.0f + 9.0f * amount;
    float y;

    switch ((PhatDistType) type)
    {
        case PhatDistType::saturator:
        {
            // The gain is compared by its bit pattern, so the tanh is worked out again only when
            // the amount really changes and not for each sample.
            if (state.saturatorGain.changed ({ std::bit_cast<uint32_t> (gain) }))
                state.tanhOfSaturatorGain = Dsp::approxTanh (gain);
            const float saturated = saturatorCore (gain, state.tanhOfSaturatorGain, x);
            y = 0.5f * saturated + 0.5f * toneSmootherTick (state.saturatorSmoother, saturated);
            break;
        }

        case PhatDistType::clipDistortion:
        {
            const float clipped = std::clamp (gain * x, -1.0f, 1.0f);
            y = 0.5f * clipped + 0.5f * toneSmootherTick (state.clipSmoother, clipped);
            break;
        }

        case PhatDistType::decimator:
            y = decimatorTick (state.decimator, x, gain, sampleRate);
            break;

        case PhatDistType::warble:
            y = warbleTick (state.warblePhase, x, gain, sampleRate);
            break;

        case PhatDistType::resonator:
        {
            const float f = std::clamp (freqHz, 20.0f, 20000.0f);
            // Range maps to a feedback of 0.3 to 0.97. Staying below 1 is what lets the loop die
            // away.
            const float feedback = 0.3f + 0.67f * std::clamp (range, 0.0f, 1.0f);
            y = delayResonatorTick (state.line, Dsp::approxTanh (gain * x), f, feedback, sampleRate);
            // Amount sets the drive and also the blend here, so a low amount is both gentler and
            // mostly dry. The harmonic resonators below do the same.
            y = x * (1.0f - amount) + y * amount;
            break;
        }

        case PhatDistType::resonatorEven:
        case PhatDistType::resonatorOdd:
        {
            const float f = std::clamp (freqHz, 20.0f, 20000.0f);
            const bool odd = type == (int) PhatDistType::resonatorOdd;
            const auto& design = state.harmonicDesign.get (odd, f, std::clamp (range, 0.0f, 1.0f), sampleRate);
            y = harmonicResonatorTick (state.harmonic, design, Dsp::approxTanh (gain * x));
            y = x * (1.0f - amount) + y * amount;
            break;
        }

        default:
            // The clamp keeps an out-of-range type inside the 21-entry curve table.
            y = shapeDistortion (kPhatDistCurveCodes[std::clamp (type, 0, 20)], gain * x);
            break;
    }

    return guarded (y);
}

float FollowerCoefficientCache::get (float ms, double sampleRate) noexcept
{
    const auto rate = std::bit_cast<uint64_t> (sampleRate);
    // The 64-bit sample rate is split into two words so that the time and the rate fit three
    // 32-bit inputs, compared bit for bit.
    if (inputs.changed ({ std::bit_cast<uint32_t> (ms), (uint32_t) rate, (uint32_t) (rate >> 32) }))
        coefficient = followerCoefficient (ms, sampleRate);
    return coefficient;
}

float phatEnhancerTick (float& lowpass, float lowpassCoefficient, int type, float x, float amountPercent) noexcept
{
    const float low = guarded (onePoleTick (lowpass, lowpassCoefficient, x));
    // Harmonic drives the low band into tanh, so what it adds levels off near 0.6 at full amount;
    // the other type stays linear and adds up to 1.2 times the low band.
    const float harmonics = type == 0 ? Dsp::approxTanh (2.5f * low) : 2.0f * low;
    return guarded (x + Dsp::percentFraction (amountPercent) * harmonics * 0.6f);
}

float phatEnhancerTick (float& lowpass, int type, float x, float amountPercent, float tuneHz, double sampleRate) noexcept
{
    return phatEnhancerTick (lowpass, onePoleCoefficient (tuneHz, sampleRate), type, x, amountPercent);
}

// Follows the rectified input with separate attack and release, turns the envelope into a gain in
// dB and applies it to the same sample, with no look-ahead.
float phatCompressorTick (float& envelope, float& gainReductionDb, FollowerCoefficientCache& attack,
                          FollowerCoefficientCache& release, int type, float x, float amountPercent, float releaseMs,
                          double sampleRate) noexcept
{
    const float attackMs = type == 0 ? 2.0f : (type == 1 ? 8.0f : 20.0f);
    const float baseRatio = type == 0 ? 9.0f : (type == 1 ? 5.0f : 3.0f);

    const float amount = Dsp::percentFraction (amountPercent);
    const float thresholdDb = -30.0f * amount;

    const float level = std::abs (x);
    const float coefficient = envelope < level ? attack.get (attackMs, sampleRate) : release.get (releaseMs, sampleRate);
    envelope = coefficient * envelope + (1.0f - coefficient) * level;

    // The floor of 1.0e-6, or -120 dB, keeps the logarithm finite in silence.
    const float levelDb = 20.0f * Dsp::approxLog10 (std::max (envelope, 1.0e-6f));
    // Reduction is the compressed level minus the actual level, so it is zero or negative. FET at
    // 50 % has a threshold of -15 dB and a ratio of 5.5: a level of -4 dB gives 11 / 5.5 - 15 + 4
    // = -9 dB, and 3 dB of make-up leaves -6 dB. At amount 0 the ratio is 1 and nothing is
    // reduced.
    const float reductionDb = levelDb > thresholdDb
                                  ? (levelDb - thresholdDb) / std::max (1.0f, baseRatio * amount + 1.0f) + thresholdDb - levelDb
                                  : 0.0f;
    gainReductionDb = reductionDb;

    // The amount also adds up to 6 dB of make-up gain.
    return guarded (x * Dsp::approxDecibelsToGain (6.0f * amount + reductionDb));
}

float phatCompressorTick (float& envelope, float& gainReductionDb, int type, float x, float amountPercent,
                          float releaseMs, double sampleRate) noexcept
{
    // These caches live for one call, so the follower coefficient is worked out afresh each time.
    // Callers in a loop save that by keeping their own.
    FollowerCoefficientCache attack, release;
    return phatCompressorTick (envelope, gainReductionDb, attack, release, type, x, amountPercent, releaseMs,
                               sampleRate);
}

//==============================================================================
// The enhancer and the compressor over a run: their recursions (the low-pass, the envelope) value
// by value, then the rest four values at a time in the per-sample operations.

namespace
{
using Lanes = Dsp::FloatLanes;
using LaneBits = Dsp::IntLanes;
// Sizes the stack buffers below. As a multiple of four it leaves the scalar tail to the last chunk
// alone.
constexpr int phatRunLength = 64;

Lanes splat (float c) noexcept
{
    return Lanes { c, c, c, c };
}

Lanes guardedLanes (Lanes v) noexcept
{
    // An exponent field of all ones means infinity or NaN; such lanes become 0 and the others pass
    // unchanged.
    return (((LaneBits) v) & 0x7f800000) == 0x7f800000 ? splat (0.0f) : v;
}
} // namespace

void phatEnhancerRun (float& lowpass, float lowpassCoefficient, int type, float* values, int count,
                      float amountPercent) noexcept
{
    const float amount = Dsp::percentFraction (amountPercent);
    float lows[phatRunLength];

    for (int start = 0; start < count; start += phatRunLength)
    {
        float* x = values + start;
        const int n = std::min (phatRunLength, count - start);
        // Each low-pass value needs the one before it, so this pass cannot use lanes. It must also
        // finish before the values are overwritten in place.
        for (int i = 0; i < n; ++i)
            lows[i] = guarded (onePoleTick (lowpass, lowpassCoefficient, x[i]));

        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            Lanes in, low;
            // memcpy loads four floats without asking for an aligned pointer.
            std::memcpy (&in, x + i, sizeof (in));
            std::memcpy (&low, lows + i, sizeof (low));
            const Lanes harmonics = type == 0 ? Dsp::approxTanh (splat (2.5f) * low) : splat (2.0f) * low;
            const Lanes out = guardedLanes (in + splat (amount) * harmonics * splat (0.6f));
            std::memcpy (x + i, &out, sizeof (out));
        }
        // The last one to three values of a chunk, with the same formula as the lanes.
        for (; i < n; ++i)
        {
            const float harmonics = type == 0 ? Dsp::approxTanh (2.5f * lows[i]) : 2.0f * lows[i];
            x[i] = guarded (x[i] + amount * harmonics * 0.6f);
        }
    }
}

void phatCompressorRun (float& envelope, float& gainReductionDb, FollowerCoefficientCache& attack,
                        FollowerCoefficientCache& release, int type, float* values, int count, float amountPercent,
                        float releaseMs, double sampleRate) noexcept
{
    const float attackMs = type == 0 ? 2.0f : (type == 1 ? 8.0f : 20.0f);
    const float baseRatio = type == 0 ? 9.0f : (type == 1 ? 5.0f : 3.0f);

    const float amount = Dsp::percentFraction (amountPercent);
    const float thresholdDb = -30.0f * amount;
    const float ratio = std::max (1.0f, baseRatio * amount + 1.0f);
    const float makeUpDb = 6.0f * amount;
    // Both coefficients are fetched once, as the settings hold for the whole run; the loop then
    // only picks between them.
    const float attackCoefficient = attack.get (attackMs, sampleRate);
    const float releaseCoefficient = release.get (releaseMs, sampleRate);
    float envelopes[phatRunLength], reductions[phatRunLength];

    for (int start = 0; start < count; start += phatRunLength)
    {
        float* x = values + start;
        const int n = std::min (phatRunLength, count - start);
        for (int i = 0; i < n; ++i)
        {
            const float level = std::abs (x[i]);
            const float coefficient = envelope < level ? attackCoefficient : releaseCoefficient;
            envelope = coefficient * envelope + (1.0f - coefficient) * level;
            envelopes[i] = envelope;
        }

        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            Lanes in, held;
            std::memcpy (&in, x + i, sizeof (in));
            std::memcpy (&held, envelopes + i, sizeof (held));
            const Lanes floored = held < splat (1.0e-6f) ? splat (1.0e-6f) : held;
            const Lanes levelDb = splat (20.0f) * Dsp::approxLog10 (floored);
            const Lanes over = (levelDb - splat (thresholdDb)) / splat (ratio) + splat (thresholdDb) - levelDb;
            // Lanes cannot branch, so the reduction is computed for all four and discarded where
            // the level is not above the threshold.
            const Lanes reductionDb = levelDb > splat (thresholdDb) ? over : splat (0.0f);
            std::memcpy (reductions + i, &reductionDb, sizeof (reductionDb));
            const Lanes out = guardedLanes (in * Dsp::approxDecibelsToGain (splat (makeUpDb) + reductionDb));
            std::memcpy (x + i, &out, sizeof (out));
        }
        for (; i < n; ++i)
        {
            const float levelDb = 20.0f * Dsp::approxLog10 (std::max (envelopes[i], 1.0e-6f));
            reductions[i] = levelDb > thresholdDb ? (levelDb - thresholdDb) / ratio + thresholdDb - levelDb : 0.0f;
            x[i] = guarded (x[i] * Dsp::approxDecibelsToGain (makeUpDb + reductions[i]));
        }
        // Leaves the reduction of the latest sample, as a sample-by-sample loop would. n is at
        // least 1 here, and a count of 0 never enters the loop, so the old reading then stays.
        gainReductionDb = reductions[n - 1];
    }
}
