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

// Every modulator and matrix setting one pass reads, taken from the parameters at once: per
// sample in the per-sample walk, once per chunk in the block walk (the values are the same while
// they stand).
struct ModuleEngine::ModulatorSettings
{
    struct Row
    {
        int source;          // clamped to the sources
        int destination;     // 1 .. 64 a slot, 65 the master
        int destinationRow;  // for slots: the row, clamped
        bool toUnipolar;     // a bipolar source on a unipolar row
        float amount;        // amount * 0.01
        float mixFactor;     // mix in 0 .. 1
    };

    Row rows[numModRows];
    int numRows = 0;
    bool rowsNeedLfo[2] = {};
    float fixedSource[kNumSources] = {};  // macros and pad, * 0.01

    bool noteTriggered[2] = {};
    float thresholdDb[2] = {};
    AdsrTimeValues times[2] = {};

    int lfoTrigger[2] = {};
    int lfoShape[2] = {};
    float lfoPhaseShift[2] = {};  // the phase parameter in cycles
    float lfoIncrement[2] = {};
    float lfoAmount[2] = {};      // amount * 0.01
    const CurveTable* lfoCurve[2] = {};
};

void ModuleEngine::readModulatorSettings (ModulatorSettings& settings) noexcept
{
    // Which rows are live (a source and a destination in range), and whether they need an LFO's
    // waveform.
    float sourceValue[numModRows];
    settings.numRows = 0;
    settings.rowsNeedLfo[0] = settings.rowsNeedLfo[1] = false;

    for (auto rows = readNonZeroValues (modSrc, sourceValue); rows != 0; rows &= rows - 1)
    {
        const int r = std::countr_zero (rows);
        const int destination = (int) load (modDestModule[r]);

        if (destination > 0 && destination <= masterDestination)
        {
            auto& row = settings.rows[settings.numRows++];
            const int src = std::clamp ((int) sourceValue[r], 0, kNumSources - 1);
            row.source = src;
            row.destination = destination;
            row.destinationRow = destination == masterDestination
                                     ? 0
                                     : std::clamp ((int) load (modDestParam[r]), 0, numModDestinations - 1);

            const bool bipolarSource = src == (int) ModSource::lfo1 || src == (int) ModSource::lfo2
                                       || src == (int) ModSource::padX || src == (int) ModSource::padY;
            row.toUnipolar = bipolarSource && loadOr (modBipolar[r], 0.0f) < 0.5f;
            row.amount = load (modAmount[r]) * 0.01f;
            row.mixFactor = modMix[r] != nullptr ? std::clamp (load (modMix[r]), 0.0f, 100.0f) * 0.01f : 1.0f;

            settings.rowsNeedLfo[0] = settings.rowsNeedLfo[0] || src == (int) ModSource::lfo1;
            settings.rowsNeedLfo[1] = settings.rowsNeedLfo[1] || src == (int) ModSource::lfo2;
        }
    }

    if (settings.numRows > 0)
    {
        settings.fixedSource[(int) ModSource::macro1] = load (macros[0]) * 0.01f;
        settings.fixedSource[(int) ModSource::macro2] = load (macros[1]) * 0.01f;
        settings.fixedSource[(int) ModSource::macro3] = load (macros[2]) * 0.01f;
        settings.fixedSource[(int) ModSource::macro4] = load (macros[3]) * 0.01f;
        settings.fixedSource[(int) ModSource::macro5] = load (macros[4]) * 0.01f;
        settings.fixedSource[(int) ModSource::macro6] = load (macros[5]) * 0.01f;
        settings.fixedSource[(int) ModSource::padX] = loadOr (padX, 0.0f) * 0.01f;
        settings.fixedSource[(int) ModSource::padY] = loadOr (padY, 0.0f) * 0.01f;
    }

    for (int n = 0; n < 2; ++n)
    {
        settings.noteTriggered[n] = (int) loadOr (envTriggerMode[n], 0.0f) == (int) Thudvane::EnvTriggerMode::noteTrigger;
        settings.thresholdDb[n] = settings.noteTriggered[n] ? 0.0f : load (envThreshold[n]);
        settings.times[n] = { load (envAttack[n]), load (envHold[n]), load (envDecay[n]), load (envSustain[n]),
                              load (envRelease[n]) };

        const float rateHz = load (lfoSync[n]) > 0.5f ? tempoSyncedRateHz ((int) load (lfoDivision[n]), bpm)
                                                      : load (lfoRate[n]);
        settings.lfoIncrement[n] = lfoPhaseIncrement (n, rateHz);
        settings.lfoTrigger[n] = (int) loadOr (lfoTrigger[n], 0.0f);
        settings.lfoShape[n] = (int) load (lfoShape[n]);
        settings.lfoPhaseShift[n] = load (lfoPhase[n]) / 360.0f;
        settings.lfoAmount[n] = load (lfoAmount[n]) * 0.01f;
        settings.lfoCurve[n] = lfoCurveSnapshot[(size_t) n].get();
    }
}

void ModuleEngine::runModulators (float inLeft, float inRight) noexcept
{
    ModulatorSettings settings;
    readModulatorSettings (settings);
    stepModulators (settings, inLeft, inRight);
}

void ModuleEngine::runChunkModulators (int count) noexcept
{
    ModulatorSettings settings;
    readModulatorSettings (settings);

    for (int i = 0; i < count; ++i)
    {
        stepModulators (settings, chunkInput[2 * i], chunkInput[2 * i + 1]);
        advanceSongPosition();
        recordModulation (i);
    }
}

// One sample of the envelopes and LFOs for this sample's input, and the matrix's offsets.
void ModuleEngine::stepModulators (const ModulatorSettings& settings, float inLeft, float inRight) noexcept
{
    // The modulators' own values by source; the matrix reads only these and "none".
    float sources[kNumSources];
    sources[(int) ModSource::none] = 0.0f;

    // The counter wraps rather than overflowing; only its low bits matter.
    modulatorSampleCounter = (int32_t) ((uint32_t) modulatorSampleCounter + 1u);
    const bool ringTick = (modulatorSampleCounter & 63) == 0;

    // Envelopes: gated by held notes (Note Trigger) or by the input level (Audio Peak).
    const float inputAmplitude = std::max (1.0e-6f, std::abs ((inLeft + inRight) * 0.5f));

    for (int n = 0; n < 2; ++n)
    {
        const bool gate = settings.noteTriggered[n] ? heldNoteCount > 0
                                                    : inputAboveThreshold (n, inputAmplitude, settings.thresholdDb[n]);
        const float value = envelopes[n].step (gate, settings.times[n], sampleRate);

        sources[n == 0 ? (int) ModSource::env1 : (int) ModSource::env2] = value;

        if (ringTick)
            modulatorRings[n].push (value);
    }

    // LFOs. The waveform is evaluated only when a row or the display ring needs it; the phase
    // always runs.
    for (int n = 0; n < 2; ++n)
    {
        auto& state = lfoStates[n];
        const int trigger = settings.lfoTrigger[n];
        float value = 0.0f;

        if (! (trigger == (int) LfoTrigger::oneShot && state.oneShotDone))
        {
            if (ringTick || settings.rowsNeedLfo[n])
            {
                const float shifted = settings.lfoPhaseShift[n] + state.phase;
                const float p = shifted - std::floor (shifted);
                value = lfoWaveform (settings.lfoShape[n], p, state.heldValue, settings.lfoCurve[n]);
            }

            state.phase += settings.lfoIncrement[n];

            if (state.phase >= 1.0f)
            {
                state.phase -= 1.0f;

                if (trigger == (int) LfoTrigger::oneShot)
                {
                    state.oneShotDone = true;
                    value = 0.0f;
                }
                else if (settings.lfoShape[n] == (int) LfoShape::random)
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

    for (int r = 0; r < settings.numRows; ++r)
    {
        const auto& row = settings.rows[r];
        const int src = row.source;
        float v;

        switch ((ModSource) src)
        {
            case ModSource::macro1:
            case ModSource::macro2:
            case ModSource::macro3:
            case ModSource::macro4:
            case ModSource::macro5:
            case ModSource::macro6:
            case ModSource::padX:
            case ModSource::padY:   v = settings.fixedSource[src]; break;
            case ModSource::none:
            case ModSource::env1:
            case ModSource::lfo1:
            case ModSource::lfo2:
            case ModSource::env2:
            default:                v = sources[src]; break;
        }

        if (row.toUnipolar)
            v = (v + 1.0f) * 0.5f;

        if (src == (int) ModSource::lfo1)
            v *= settings.lfoAmount[0];
        else if (src == (int) ModSource::lfo2)
            v *= settings.lfoAmount[1];

        const float contribution = v * row.amount * row.mixFactor;

        if (! std::isfinite (contribution))
            continue;

        if (row.destination == masterDestination)
        {
            masterOffset += contribution;
            continue;
        }

        auto& offset = modulationOffsets[row.destination - 1][row.destinationRow];
        offset.store (offset.load (std::memory_order_relaxed) + contribution, std::memory_order_relaxed);
        writtenOffsets[numWrittenOffsets++] = (row.destination - 1) * numModDestinations + row.destinationRow;
        modulated |= (uint64_t) 1 << (row.destination - 1);
    }

    modulatedSlots = modulated;
    masterGainModOffset.store (masterOffset, std::memory_order_relaxed);
}

float ModuleEngine::applyModulationOffset (int slot, int row, float value) const noexcept
{
    return bendByModulation (modulationOffsets[slot][row].load (std::memory_order_relaxed),
                             slotParameters[slot].destinations[row], value);
}
