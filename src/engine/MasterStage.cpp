#include "ModuleEngine.h"

#include "modules/ApproxMath.h"
#include "modules/DspPrimitives.h"
#include "parameters/ModuleTypes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace
{
float load (const std::atomic<float>* value) noexcept
{
    return value->load (std::memory_order_relaxed);
}

// Whether every sample is +0 or -0, from the bits (one pass without a branch per sample).
bool allZero (const float* samples, int count) noexcept
{
    uint32_t bits = 0;
    for (int i = 0; i < count; ++i)
        bits |= std::bit_cast<uint32_t> (samples[i]) & 0x7fffffffu;
    return bits == 0;
}
} // namespace

// The master output: gain with its modulation, safety stage, dry/wet and mono check, then the
// meters, rings and capture, and last the listen band (which only the host hears).
ModuleEngine::MasterSettings ModuleEngine::readMasterSettings() noexcept
{
    MasterSettings settings;
    settings.gain = load (outputGain);
    settings.mode = (int) load (masterMode);
    settings.ceilingGain = 1.0f;

    if (settings.mode == (int) Thudvane::MasterMode::limiter)
    {
        const float ceilingDb = load (masterCeiling);
        if (ceilingDb != cachedCeilingDb)
        {
            cachedCeilingDb = ceilingDb;
            cachedCeilingGain = std::pow (10.0f, ceilingDb / 20.0f);
        }
        settings.ceilingGain = cachedCeilingGain;
    }

    settings.mix = juce::jlimit (0.0f, 100.0f, load (mix)) * 0.01f;
    settings.mono = load (masterMono) > 0.5f;
    return settings;
}

// The output gain bent by the master rows' offset: a plain addition in normalised units, so the
// rows can push the gain to either end.
float ModuleEngine::masterGain (const MasterSettings& settings, float gainOffset) const noexcept
{
    if (gainOffset != 0.0f && outputGainParameter != nullptr)
        return outputGainParameter->convertFrom0to1 (
            std::clamp (outputGainParameter->convertTo0to1 (settings.gain) + gainOffset, 0.0f, 1.0f));
    return settings.gain;
}

void ModuleEngine::processMasterStage (const MasterSettings& settings, float inLeft, float inRight, float busLeft,
                                       float busRight, float gainOffset, float& outLeft, float& outRight) noexcept
{
    // The output node's fan-in sum (0 without cables); a non-finite sample becomes 0.
    const float gain = masterGain (settings, gainOffset);
    float left = guarded (busLeft * gain);
    float right = guarded (busRight * gain);

    switch ((Thudvane::MasterMode) settings.mode)
    {
        case Thudvane::MasterMode::limiter:
            left = masterLimiter (0, left, settings.ceilingGain);
            right = masterLimiter (1, right, settings.ceilingGain);
            break;

        case Thudvane::MasterMode::softClip:
            left = Dsp::approxTanh (left);
            right = Dsp::approxTanh (right);
            break;

        case Thudvane::MasterMode::none:
        default:
            break;
    }

    const float m = settings.mix;
    if (m < 1.0f)
    {
        left = (1.0f - m) * inLeft + m * left;
        right = (1.0f - m) * inRight + m * right;
    }

    if (settings.mono)
        left = right = (left + right) * 0.5f;

    // Side outputs see the pair before the listen band.
    for (int channel = 0; channel < 2; ++channel)
    {
        const float level = std::abs (channel == 0 ? left : right);
        const float peak = outputPeak[channel].load (std::memory_order_relaxed);
        outputPeak[channel].store (level > peak ? level : peak * meterRelease, std::memory_order_relaxed);
    }

    analysisRingBuffer[0].push (left);
    analysisRingBuffer[1].push (right);

    if (capturing.load (std::memory_order_relaxed))
        recordCapture (left, right);

    const int zoom = scopeTimeZoom.load (std::memory_order_relaxed);
    if (zoom > 0)
    {
        const int decimation = 1 << (2 * std::min (zoom, 14));
        if (++slowScopeCounter >= decimation)
        {
            slowScopeCounter = 0;
            slowScopeRings[0].push (left);
            slowScopeRings[1].push (right);
        }
    }

    // The listen band, which is off nearly always, costs one test here.
    const bool listening = listenActive.load (std::memory_order_relaxed);
    if (listening || listenFade > 0.0f)
        runListenBand (listening, left, right);

    outLeft = left;
    outRight = right;
}

// The master stage over a piece: each sample gets processMasterStage's operations in its order,
// stage by stage over the piece. The meters are published and the analysis rings filled once for
// the piece, with the values the per-sample stage leaves; the views and the zoom are read once.
void ModuleEngine::processMasterPiece (const MasterSettings& settings, const float* input, const float* bus,
                                       const float* gainOffsets, float* left, float* right, int count) noexcept
{
    if (gainOffsets == nullptr || allZero (gainOffsets, count))
        for (int i = 0; i < count; ++i)
        {
            left[i] = guarded (bus[2 * i] * settings.gain);
            right[i] = guarded (bus[2 * i + 1] * settings.gain);
        }
    else
        for (int i = 0; i < count; ++i)
        {
            const float gain = masterGain (settings, gainOffsets[i]);
            left[i] = guarded (bus[2 * i] * gain);
            right[i] = guarded (bus[2 * i + 1] * gain);
        }

    switch ((Thudvane::MasterMode) settings.mode)
    {
        case Thudvane::MasterMode::limiter:
        {
            // A limiter at rest passes silence untouched (see masterLimiter): a silent piece skips it.
            const bool silent = limiterRestsAtUnity && limiterGain[0] == 1.0f && limiterGain[1] == 1.0f
                                && allZero (left, count) && allZero (right, count);
            if (! silent)
                limitPiece (left, right, count, settings.ceilingGain);
            break;
        }

        case Thudvane::MasterMode::softClip:
            for (auto* channel : { left, right })
            {
                int i = 0;
                for (; i + 4 <= count; i += 4)
                {
                    Dsp::FloatLanes lanes;
                    std::memcpy (&lanes, channel + i, sizeof (lanes));
                    lanes = Dsp::approxTanh (lanes);
                    std::memcpy (channel + i, &lanes, sizeof (lanes));
                }
                for (; i < count; ++i)
                    channel[i] = Dsp::approxTanh (channel[i]);
            }
            break;

        case Thudvane::MasterMode::none:
        default:
            break;
    }

    const float m = settings.mix;
    if (m < 1.0f)
        for (int i = 0; i < count; ++i)
        {
            left[i] = (1.0f - m) * input[2 * i] + m * left[i];
            right[i] = (1.0f - m) * input[2 * i + 1] + m * right[i];
        }

    if (settings.mono)
        for (int i = 0; i < count; ++i)
            left[i] = right[i] = (left[i] + right[i]) * 0.5f;

    // Side outputs see the pair before the listen band. The meters fall sample by sample; a meter
    // at +0 over a silent piece stays there.
    float peakLeft = outputPeak[0].load (std::memory_order_relaxed);
    float peakRight = outputPeak[1].load (std::memory_order_relaxed);
    const bool silentAtRest = std::bit_cast<uint32_t> (peakLeft) == 0 && std::bit_cast<uint32_t> (peakRight) == 0
                              && allZero (left, count) && allZero (right, count);

    if (! silentAtRest)
    {
        // Both meters side by side in lanes, without a branch on the noisy level test.
        using Dsp::FloatLanes;
        const float release = meterRelease;
        const FloatLanes releases { release, release, release, release };
        FloatLanes peaks { peakLeft, peakRight, 0.0f, 0.0f };
        for (int i = 0; i < count; ++i)
        {
            const FloatLanes levels { std::abs (left[i]), std::abs (right[i]), 0.0f, 0.0f };
            peaks = levels > peaks ? levels : peaks * releases;
        }
        outputPeak[0].store (peaks[0], std::memory_order_relaxed);
        outputPeak[1].store (peaks[1], std::memory_order_relaxed);
    }

    analysisRingBuffer[0].pushBlock (left, count);
    analysisRingBuffer[1].pushBlock (right, count);

    if (capturing.load (std::memory_order_relaxed))
        for (int i = 0; i < count && capturing.load (std::memory_order_relaxed); ++i)
            recordCapture (left[i], right[i]);

    if (const int zoom = scopeTimeZoom.load (std::memory_order_relaxed); zoom > 0)
    {
        const int decimation = 1 << (2 * std::min (zoom, 14));
        for (int i = 0; i < count; ++i)
            if (++slowScopeCounter >= decimation)
            {
                slowScopeCounter = 0;
                slowScopeRings[0].push (left[i]);
                slowScopeRings[1].push (right[i]);
            }
    }

    const bool listening = listenActive.load (std::memory_order_relaxed);
    for (int i = 0; i < count && (listening || listenFade > 0.0f); ++i)
        runListenBand (listening, left[i], right[i]);
}

// A soft limiter whose gain falls in 1 ms and recovers in 50 ms; the final clamp keeps every
// sample at or below the ceiling even while the gain is still falling.
float ModuleEngine::masterLimiter (int channel, float x, float ceilingGain) noexcept
{
    // Silence into a limiter at rest (gain 1, which the recovery keeps exactly) leaves the gain
    // where it is and passes the zero as it is: an output without cables costs one test here.
    if (x == 0.0f && limiterGain[channel] == 1.0f && limiterRestsAtUnity)
        return x;

    const float magnitude = std::abs (x);
    const float target = (magnitude > 1.0e-6f && magnitude > ceilingGain) ? ceilingGain / magnitude : 1.0f;
    const float a = target < limiterGain[channel] ? limiterFallCoeff : limiterRiseCoeff;
    limiterGain[channel] = a * limiterGain[channel] + (1.0f - a) * target;

    const float y = juce::jlimit (-ceilingGain, ceilingGain, limiterGain[channel] * x);
    return std::isfinite (y) ? y : 0.0f;
}

// masterLimiter over a piece, both channels: the targets first (they depend on the input alone),
// then the gains' recursion with both of its candidates formed and the one the target picks kept,
// then the outputs. Each value is masterLimiter's, bit for bit (its shortcut for silence at rest
// gives what the full step gives).
void ModuleEngine::limitPiece (float* left, float* right, int count, float ceilingGain) noexcept
{
    float* const channels[2] = { left, right };
    float targets[2][walkChunk], gains[2][walkChunk];

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < count; ++i)
        {
            const float magnitude = std::abs (channels[channel][i]);
            targets[channel][i] = (magnitude > 1.0e-6f && magnitude > ceilingGain) ? ceilingGain / magnitude : 1.0f;
        }

    // Both channels' gains side by side in lanes, the candidate picked without a branch.
    using Dsp::FloatLanes;
    const FloatLanes fall { limiterFallCoeff, limiterFallCoeff, 0.0f, 0.0f };
    const FloatLanes rise { limiterRiseCoeff, limiterRiseCoeff, 0.0f, 0.0f };
    const FloatLanes one { 1.0f, 1.0f, 1.0f, 1.0f };
    FloatLanes gain { limiterGain[0], limiterGain[1], 0.0f, 0.0f };
    for (int i = 0; i < count; ++i)
    {
        const FloatLanes t { targets[0][i], targets[1][i], 0.0f, 0.0f };
        gain = t < gain ? fall * gain + (one - fall) * t : rise * gain + (one - rise) * t;
        gains[0][i] = gain[0];
        gains[1][i] = gain[1];
    }
    limiterGain[0] = gain[0];
    limiterGain[1] = gain[1];

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < count; ++i)
            channels[channel][i] = guarded (juce::jlimit (-ceilingGain, ceilingGain, gains[channel][i] * channels[channel][i]));
}

void ModuleEngine::recordCapture (float left, float right) noexcept
{
    const int index = captureLength[0].load (std::memory_order_relaxed);
    const int size = (int) captureL.size();

    if (index < size)
    {
        captureL[(size_t) index] = left;
        captureR[(size_t) index] = right;
        captureLength[0].store (index + 1, std::memory_order_relaxed);
    }
    else
    {
        // Full, or never prepared (nothing to record into): the capture ends here.
        captureLength[1].store (index, std::memory_order_relaxed);
        capturing.store (false, std::memory_order_relaxed);
    }
}

//==============================================================================
void ModuleEngine::runListenBand (bool active, float& left, float& right) noexcept
{

    // The controls come from a view; a value that makes no sense leaves the glide where it is.
    float logFrequency = std::log (listenFrequency.load (std::memory_order_relaxed));
    if (! std::isfinite (logFrequency))
        logFrequency = listenSmoothedLogFreq;
    float control = listenQ.load (std::memory_order_relaxed);
    if (! std::isfinite (control))
        control = listenSmoothedQ;

    if (listenFade <= 0.0f)
    {
        listenSmoothedLogFreq = logFrequency;
        listenSmoothedQ = control;
    }

    listenFade += ((active ? 1.0f : 0.0f) - listenFade) * listenFadeCoeff;

    if (! active && listenFade < 0.0001f)
    {
        listenFade = 0.0f;
        std::fill (std::begin (listenState), std::end (listenState), 0.0f);
        return;
    }

    listenSmoothedLogFreq += (logFrequency - listenSmoothedLogFreq) * listenSmoothCoeff;
    listenSmoothedQ += (control - listenSmoothedQ) * listenSmoothCoeff;

    // |control| up to 0.15 is the widest band (Q 0.7); 1 is the narrowest (Q 40).
    const float t = (std::abs (listenSmoothedQ) - 0.15f) / 0.85f;
    const float q = t < 0.0f ? 0.7f : 0.7f * std::pow (57.142857f, std::min (1.0f, t));

    if (std::abs (listenSmoothedLogFreq - listenDesignedLogFreq) > 0.00001f
        || std::abs (q - listenDesignedQ) > q * 0.0001f)
    {
        listenDesignedLogFreq = listenSmoothedLogFreq;
        listenDesignedQ = q;

        double frequency = std::min ((double) std::exp (listenSmoothedLogFreq), 0.49 * sampleRate);
        if (frequency < 20.0)
            frequency = 20.0;

        const double w = juce::MathConstants<double>::twoPi * frequency / sampleRate;
        const double alpha = std::sin (w) / (2.0 * (double) q);
        const double norm = 1.0 + alpha;

        listenCoeffs[0] = (float) (alpha / norm);
        listenCoeffs[1] = 0.0f;
        listenCoeffs[2] = (float) (-alpha / norm);
        listenCoeffs[3] = (float) (-2.0 * std::cos (w) / norm);
        listenCoeffs[4] = (float) ((1.0 - alpha) / norm);
    }

    // Positive controls hear the band, negative ones a notch; around 0 the two cross over.
    const float m = juce::jlimit (0.0f, 1.0f, (0.15f - listenSmoothedQ) / 0.3f);
    const float c = 1.0f - 2.0f * m;
    const auto& k = listenCoeffs;

    auto filter = [&] (float x, float* state)
    {
        float band = k[0] * x + k[1] * state[0] + k[2] * state[1] - k[3] * state[2] - k[4] * state[3];
        state[1] = state[0];
        state[0] = x;
        state[3] = state[2];
        state[2] = band;

        if (! std::isfinite (band))
            band = 0.0f;

        const float y = x + listenFade * ((m * x + c * band) - x);
        return std::isfinite (y) ? y : 0.0f;
    };

    left = filter (left, listenState);
    right = filter (right, listenState + 4);
}
