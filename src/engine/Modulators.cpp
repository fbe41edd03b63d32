#include "ModuleEngine.h"
#include "ParameterScan.h"

#include "parameters/ModuleTypes.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
using Thudvane::LfoShape;
using Thudvane::LfoTrigger;
using Thudvane::ModSource;

constexpr float kTwoPi = 6.283185307179586f;
constexpr int kNumSources = 13;

float loadOr (const std::atomic<float>* value, float fallback) noexcept
{
    return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
}

float load (const std::atomic<float>* value) noexcept
{
    return value->load (std::memory_order_relaxed);
}

// The waveform of an LFO at phase p (0 to below 1). A drawn curve may hold any value after a
// restore; the LFO stays within -1..1 whatever it holds.
float lfoWaveform (int shape, float p, float heldValue, const CurveTable* curve) noexcept
{
    switch ((LfoShape) shape)
    {
        case LfoShape::triangle: return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
        case LfoShape::square:   return p < 0.5f ? 1.0f : -1.0f;
        case LfoShape::random:   return heldValue;
        case LfoShape::draw:
            if (curve != nullptr)
            {
                const float x = std::clamp (p, 0.0f, 1.0f) * 128.0f;
                const int i = (int) x;
                const int j = std::min (i, 127);
                const auto& t = curve->values;
                const float value = t[(size_t) i] + (t[(size_t) j + 1] - t[(size_t) i]) * (x - (float) i);
                return std::isfinite (value) ? std::clamp (value, -1.0f, 1.0f) : 0.0f;
            }
            [[fallthrough]];
        case LfoShape::sine:
        default:
            return std::sin (kTwoPi * p);
    }
}
} // namespace

// An envelope modulator's times, each read from its parameter when the envelope's stage asks
// for it.
struct ModuleEngine::EnvelopeTimes
{
    const ModuleEngine* engine;
    int n;

    float attackMs() const noexcept { return load (engine->envAttack[n]); }
    float holdMs() const noexcept { return load (engine->envHold[n]); }
    float decayMs() const noexcept { return load (engine->envDecay[n]); }
    float sustainPercent() const noexcept { return load (engine->envSustain[n]); }
    float releaseMs() const noexcept { return load (engine->envRelease[n]); }
};

// Whether the input level in dB, 20 log10 (amplitude), lies strictly above the threshold. The
// threshold's amplitude is kept until the threshold changes, and the logarithm is taken only
// when the amplitude lies within a hair of it, so the answer is the same as from the logarithm.
bool ModuleEngine::inputAboveThreshold (int envelope, float amplitude, float thresholdDb) noexcept
{
    if (thresholdDb != gateThresholdDb[envelope])
    {
        gateThresholdDb[envelope] = thresholdDb;
        const double threshold = std::pow (10.0, (double) thresholdDb / 20.0);
        gateClearlyAbove[envelope] = threshold * 1.0001;
        gateClearlyBelow[envelope] = threshold * 0.9999;
    }

    // Both comparisons are made before one branch: a noisy input crosses the threshold at random,
    // and a branch on each answer would mostly be mispredicted.
    const bool clearlyAbove = (double) amplitude > gateClearlyAbove[envelope];
    const bool clearlyBelow = (double) amplitude < gateClearlyBelow[envelope];
    if (clearlyAbove | clearlyBelow)
        return clearlyAbove;

    return 20.0f * std::log10 (amplitude) > thresholdDb;
}

// The phase step of an LFO per sample, kept until its rate or the sample rate changes.
float ModuleEngine::lfoPhaseIncrement (int n, float rateHz) noexcept
{
    if (rateHz != lfoIncrementRateHz[n] || sampleRate != lfoIncrementSampleRate[n])
    {
        lfoIncrementRateHz[n] = rateHz;
        lfoIncrementSampleRate[n] = sampleRate;
        lfoIncrement[n] = rateHz / (float) sampleRate;
    }
    return lfoIncrement[n];
}

void ModuleEngine::runModulators (float inLeft, float inRight) noexcept
{
    // The modulators' own values by source; the matrix reads only these and "none".
    float sources[kNumSources];
    sources[(int) ModSource::none] = 0.0f;

    // The counter wraps rather than overflowing; only its low bits matter.
    modulatorSampleCounter = (int32_t) ((uint32_t) modulatorSampleCounter + 1u);
    const bool ringTick = (modulatorSampleCounter & 63) == 0;

    // Which rows are live (a source and a destination in range), and whether they need an LFO's
    // waveform this sample.
    float sourceValue[numModRows];
    int rowSource[numModRows];
    int rowDestination[numModRows];
    uint32_t liveRows = 0;
    bool lfoNeeded[2] = { ringTick, ringTick };

    for (auto rows = readNonZeroValues (modSrc, sourceValue); rows != 0; rows &= rows - 1)
    {
        const int r = std::countr_zero (rows);
        rowSource[r] = (int) sourceValue[r];
        rowDestination[r] = (int) load (modDestModule[r]);

        if (rowDestination[r] > 0 && rowDestination[r] <= masterDestination)
        {
            liveRows |= 1u << r;
            const int src = std::clamp (rowSource[r], 0, kNumSources - 1);
            lfoNeeded[0] = lfoNeeded[0] || src == (int) ModSource::lfo1;
            lfoNeeded[1] = lfoNeeded[1] || src == (int) ModSource::lfo2;
        }
    }

    // Envelopes: gated by held notes (Note Trigger) or by the input level (Audio Peak).
    const float inputAmplitude = std::max (1.0e-6f, std::abs ((inLeft + inRight) * 0.5f));

    for (int n = 0; n < 2; ++n)
    {
        bool gate;

        if ((int) loadOr (envTriggerMode[n], 0.0f) == (int) Thudvane::EnvTriggerMode::noteTrigger)
            gate = heldNoteCount > 0;
        else
            gate = inputAboveThreshold (n, inputAmplitude, load (envThreshold[n]));

        const float value = envelopes[n].step (gate, EnvelopeTimes { this, n }, sampleRate);

        sources[n == 0 ? (int) ModSource::env1 : (int) ModSource::env2] = value;

        if (ringTick)
            modulatorRings[n].push (value);
    }

    // LFOs. The waveform is evaluated only when a row or the display ring needs it; the phase
    // always runs.
    for (int n = 0; n < 2; ++n)
    {
        auto& state = lfoStates[n];
        const float rateHz = load (lfoSync[n]) > 0.5f ? tempoSyncedRateHz ((int) load (lfoDivision[n]), bpm)
                                                      : load (lfoRate[n]);
        const int trigger = (int) loadOr (lfoTrigger[n], 0.0f);
        int shape = -1; // read when the waveform or the wrap needs it
        float value = 0.0f;

        if (! (trigger == (int) LfoTrigger::oneShot && state.oneShotDone))
        {
            if (lfoNeeded[n])
            {
                const float shifted = load (lfoPhase[n]) / 360.0f + state.phase;
                const float p = shifted - std::floor (shifted);
                shape = (int) load (lfoShape[n]);
                value = lfoWaveform (shape, p, state.heldValue, lfoCurveSnapshot[(size_t) n].get());
            }

            state.phase += lfoPhaseIncrement (n, rateHz);

            if (state.phase >= 1.0f)
            {
                state.phase -= 1.0f;

                if (trigger == (int) LfoTrigger::oneShot)
                {
                    state.oneShotDone = true;
                    value = 0.0f;
                }
                else if ((shape >= 0 ? shape : (int) load (lfoShape[n])) == (int) LfoShape::random)
                {
                    randomState = randomState * 1664525u + 1013904223u;
                    const auto r = randomState >> 1; // 0 .. 2^31 - 1
                    state.heldValue = (float) (2.0 * (double) r / 2147483648.0 - 1.0);
                }
            }

            if (! (state.phase >= 0.0f && state.phase < 1.0f)) // a runaway or NaN rate must not stick
                state.phase = 0.0f;
        }

        sources[n == 0 ? (int) ModSource::lfo1 : (int) ModSource::lfo2] = value;

        if (ringTick)
            modulatorRings[2 + n].push (value);
    }

    // The matrix. Only the entries the previous pass wrote can be non-zero, so only those are
    // cleared: the views and applyModulation see the same offsets as a whole-array clear.
    for (int i = 0; i < numWrittenOffsets; ++i)
        modulationOffsets[writtenOffsets[i] / numModDestinations][writtenOffsets[i] % numModDestinations]
            .store (0.0f, std::memory_order_relaxed);
    numWrittenOffsets = 0;
    uint64_t modulated = 0;

    float masterOffset = 0.0f;

    for (auto rows = liveRows; rows != 0; rows &= rows - 1)
    {
        const int r = std::countr_zero (rows);
        const int destination = rowDestination[r];
        const int src = std::clamp (rowSource[r], 0, kNumSources - 1);
        float v;

        switch ((ModSource) src)
        {
            case ModSource::macro1: v = load (macros[0]) * 0.01f; break;
            case ModSource::macro2: v = load (macros[1]) * 0.01f; break;
            case ModSource::macro3: v = load (macros[2]) * 0.01f; break;
            case ModSource::macro4: v = load (macros[3]) * 0.01f; break;
            case ModSource::macro5: v = load (macros[4]) * 0.01f; break;
            case ModSource::macro6: v = load (macros[5]) * 0.01f; break;
            case ModSource::padX:   v = loadOr (padX, 0.0f) * 0.01f; break;
            case ModSource::padY:   v = loadOr (padY, 0.0f) * 0.01f; break;
            case ModSource::none:
            case ModSource::env1:
            case ModSource::lfo1:
            case ModSource::lfo2:
            case ModSource::env2:
            default:                v = sources[src]; break;
        }

        const bool bipolarSource = src == (int) ModSource::lfo1 || src == (int) ModSource::lfo2
                                   || src == (int) ModSource::padX || src == (int) ModSource::padY;

        if (bipolarSource && loadOr (modBipolar[r], 0.0f) < 0.5f)
            v = (v + 1.0f) * 0.5f;

        if (src == (int) ModSource::lfo1)
            v *= load (lfoAmount[0]) * 0.01f;
        else if (src == (int) ModSource::lfo2)
            v *= load (lfoAmount[1]) * 0.01f;

        const float mixFactor = modMix[r] != nullptr ? std::clamp (load (modMix[r]), 0.0f, 100.0f) * 0.01f : 1.0f;
        const float contribution = v * (load (modAmount[r]) * 0.01f) * mixFactor;

        if (! std::isfinite (contribution))
            continue;

        if (destination == masterDestination)
        {
            masterOffset += contribution;
            continue;
        }

        const int row = std::clamp ((int) load (modDestParam[r]), 0, numModDestinations - 1);
        auto& offset = modulationOffsets[destination - 1][row];
        offset.store (offset.load (std::memory_order_relaxed) + contribution, std::memory_order_relaxed);
        writtenOffsets[numWrittenOffsets++] = (destination - 1) * numModDestinations + row;
        modulated |= (uint64_t) 1 << (destination - 1);
    }

    modulatedSlots = modulated;
    masterGainModOffset.store (masterOffset, std::memory_order_relaxed);
}

float ModuleEngine::applyModulationOffset (int slot, int row, float value) const noexcept
{
    return bendByModulation (modulationOffsets[slot][row].load (std::memory_order_relaxed),
                             slotParameters[slot].destinations[row], value);
}
