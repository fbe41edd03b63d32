#include "ModuleEngine.h"
#include "ParameterScan.h"

#include "parameters/ModuleTypes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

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

// The waveform of an LFO at the shifted phase (its whole cycles dropped). A drawn curve may hold any
// value after a restore; the LFO stays within -1..1 whatever it holds. Out of line: the LFO steps
// run every sample, the waveform only where a row or the display ring asks for it.
[[gnu::noinline]] float lfoWaveform (int shape, float shifted, float heldValue, const CurveTable* curve) noexcept
{
    const float p = shifted - std::floor (shifted);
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
    takeGateThreshold (envelope, thresholdDb);

    // Both comparisons are made before one branch: a noisy input crosses the threshold at random,
    // and a branch on each answer would mostly be mispredicted.
    const bool clearlyAbove = (double) amplitude > gateClearlyAbove[envelope];
    const bool clearlyBelow = (double) amplitude < gateClearlyBelow[envelope];
    if (clearlyAbove | clearlyBelow)
        return clearlyAbove;

    return 20.0f * std::log10 (amplitude) > thresholdDb;
}

void ModuleEngine::takeGateThreshold (int envelope, float thresholdDb) noexcept
{
    if (thresholdDb != gateThresholdDb[envelope])
    {
        gateThresholdDb[envelope] = thresholdDb;
        const double threshold = std::pow (10.0, (double) thresholdDb / 20.0);
        gateClearlyAbove[envelope] = threshold * 1.0001;
        gateClearlyBelow[envelope] = threshold * 0.9999;

        // The largest float at or below the upper bound and the smallest at or above the lower one
        // (NaN stays NaN, and every comparison with it fails as with the double).
        float above = (float) gateClearlyAbove[envelope];
        if ((double) above > gateClearlyAbove[envelope])
            above = std::nextafter (above, -std::numeric_limits<float>::infinity());
        float below = (float) gateClearlyBelow[envelope];
        if ((double) below < gateClearlyBelow[envelope])
            below = std::nextafter (below, std::numeric_limits<float>::infinity());
        gateAboveBound[envelope] = above;
        gateBelowBound[envelope] = below;
    }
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
    bool rowsNeedEnvelope[2] = {};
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
    settings.rowsNeedEnvelope[0] = settings.rowsNeedEnvelope[1] = false;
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

            settings.rowsNeedEnvelope[0] = settings.rowsNeedEnvelope[0] || src == (int) ModSource::env1;
            settings.rowsNeedEnvelope[1] = settings.rowsNeedEnvelope[1] || src == (int) ModSource::env2;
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

// One sample of LFO n: the waveform at the phase before the step where `wanted` (else 0), then the
// phase step, with the Random shape's next value or a One-Shot's end where the phase wraps.
inline float ModuleEngine::stepLfo (LfoState& state, uint32_t& random, const ModulatorSettings& settings, int n,
                             bool wanted) noexcept
{
    const int trigger = settings.lfoTrigger[n];
    float value = 0.0f;

    if (trigger == (int) LfoTrigger::oneShot && state.oneShotDone)
        return value;

    if (wanted)
        value = lfoWaveform (settings.lfoShape[n], settings.lfoPhaseShift[n] + state.phase, state.heldValue,
                             settings.lfoCurve[n]);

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
            random = random * 1664525u + 1013904223u;
            const auto r = random >> 1; // 0 .. 2^31 - 1
            state.heldValue = (float) (2.0 * (double) r / 2147483648.0 - 1.0);
        }
    }

    if (! (state.phase >= 0.0f && state.phase < 1.0f)) // a runaway or NaN rate must not stick
        state.phase = 0.0f;

    return value;
}

// The block walk's modulators over a piece. The envelopes and LFOs advance sample by sample as in
// the per-sample walk, but in passes of their own over the piece (see advancePieceEnvelope), and
// the LFOs' waveforms are evaluated only for the samples a matrix row reads them and for the
// display ring's tick. Without matrix rows the offsets stay 0, which the piece records at once;
// with rows the matrix runs per sample on the values kept.
void ModuleEngine::runChunkModulators (int count) noexcept
{
    ModulatorSettings settings;
    readModulatorSettings (settings);

    float values[4][walkChunk];  // ENV1, ENV2, LFO1, LFO2
    advancePieceModulators (settings, count, values);

    if (settings.numRows == 0)
    {
        // The first sample's matrix pass clears what the last one wrote; the rest write nothing.
        float sources[kNumSources] = {};
        runMatrix (settings, sources);

        // Nothing reads the per-sample records of a piece without offsets but its end state and
        // the song position (see walkChunkSlots and finishChunk).
        chunkMatrixIdle = true;
        chunkModulatedSlots[count - 1] = 0;
        if (! isPlaying)
            chunkPpq[count - 1] = ppqPosition;
        else
            for (int i = 0; i < count; ++i)
            {
                advanceSongPosition();
                chunkPpq[i] = ppqPosition;
            }
        return;
    }

    chunkMatrixIdle = false;
    for (int i = 0; i < count; ++i)
    {
        float sources[kNumSources] = {};
        sources[(int) ModSource::env1] = values[0][i];
        sources[(int) ModSource::env2] = values[1][i];
        sources[(int) ModSource::lfo1] = values[2][i];
        sources[(int) ModSource::lfo2] = values[3][i];
        runMatrix (settings, sources);
        advanceSongPosition();
        recordModulation (i);
    }
}

void ModuleEngine::advancePieceModulators (const ModulatorSettings& settings, int count,
                                           float (&values)[4][walkChunk]) noexcept
{
    // The ring tick falls on at most one sample of a piece (the counter's low six bits wrap to 0).
    const auto counter = (uint32_t) modulatorSampleCounter;
    modulatorSampleCounter = (int32_t) (counter + (uint32_t) count);
    const int tick = 63 - (int) (counter & 63u);

    // The envelopes' gates: held notes do not change within a piece; the input level does.
    float amplitudes[walkChunk];
    for (int i = 0; i < count; ++i)
        amplitudes[i] = std::max (1.0e-6f, std::abs ((chunkInput[2 * i] + chunkInput[2 * i + 1]) * 0.5f));

    bool gates[2][walkChunk];
    for (int n = 0; n < 2; ++n)
    {
        if (settings.noteTriggered[n])
        {
            std::fill_n (gates[n], count, heldNoteCount > 0);
        }
        else if (n == 1 && ! settings.noteTriggered[0] && settings.thresholdDb[1] == settings.thresholdDb[0])
        {
            std::copy_n (gates[0], count, gates[1]);  // the same threshold gives the same gates
        }
        else
        {
            // inputAboveThreshold's two clear answers for every sample without a branch; the rare
            // samples within a hair of the threshold then take its logarithm.
            takeGateThreshold (n, settings.thresholdDb[n]);
            const float above = gateAboveBound[n], below = gateBelowBound[n];
            bool unclear = false;
            for (int i = 0; i < count; ++i)
            {
                const bool clearlyAbove = amplitudes[i] > above;
                const bool clearlyBelow = amplitudes[i] < below;
                gates[n][i] = clearlyAbove;
                unclear = unclear | ! (clearlyAbove | clearlyBelow);
            }

            if (unclear)
                for (int i = 0; i < count; ++i)
                    gates[n][i] = inputAboveThreshold (n, amplitudes[i], settings.thresholdDb[n]);
        }
    }

    // Two envelopes moving between Attack and Release from the piece's start (the usual case with
    // a gate on a noisy input): their level recursions run side by side, so the two overlap.
    float recursions[2][walkChunk];
    bool recursed = false;
    if (betweenAttackAndRelease (envelopes[0]) && betweenAttackAndRelease (envelopes[1]))
    {
        PieceCoefficients c[2];
        float running[2];
        for (int n = 0; n < 2; ++n)
        {
            c[n] = pieceCoefficients (envelopes[n], settings.times[n]);
            running[n] = envelopes[n].level;
        }
        for (int i = 0; i < count; ++i)
            for (int n = 0; n < 2; ++n)
            {
                const int g = gates[n][i] ? 1 : 0;
                running[n] = c[n].coefficientByGate[g] * running[n] + c[n].riseByGate[g];
                recursions[n][i] = running[n];
            }
        recursed = true;
    }

    for (int n = 0; n < 2; ++n)
        advancePieceEnvelope (envelopes[n], settings.times[n], gates[n], count, values[n],
                              recursed ? recursions[n] : nullptr);

    // The LFOs together, sample by sample: they share the Random shape's generator and must draw
    // from it in the per-sample walk's order. A finished One-Shot LFO stays at 0 without stepping.
    bool runs[2], wanted[2];
    for (int n = 0; n < 2; ++n)
    {
        runs[n] = ! (settings.lfoTrigger[n] == (int) LfoTrigger::oneShot && lfoStates[n].oneShotDone);
        wanted[n] = settings.rowsNeedLfo[n];
        if (! runs[n])
            std::fill_n (values[2 + n], count, 0.0f);
    }

    LfoState first = lfoStates[0], second = lfoStates[1];
    uint32_t random = randomState;
    for (int i = 0; i < count; ++i)
    {
        const bool ticks = i == tick;
        if (runs[0])
            values[2][i] = stepLfo (first, random, settings, 0, ticks || wanted[0]);
        if (runs[1])
            values[3][i] = stepLfo (second, random, settings, 1, ticks || wanted[1]);
    }
    lfoStates[0] = first;
    lfoStates[1] = second;
    randomState = random;

    if (tick < count)
        for (int m = 0; m < 4; ++m)
            modulatorRings[m].push (values[m][tick]);
}

// One envelope over the piece's gates at constant times, its value for every sample in values.
//
// While it moves between Attack and Release its stage follows the gate alone (a rising gate starts
// Attack, a falling one Release), so the level's recursion runs on its own over the piece with the
// stage's coefficient and term chosen per sample, exactly as step chooses them; the first sample
// where the level leaves the stage (Attack done, Release at rest) takes the step's transition, and
// the samples after it run again. Other stages step one sample at a time; an envelope resting in
// Idle or Sustain with its gate unchanged only holds its level.
bool ModuleEngine::betweenAttackAndRelease (const AdsrEnvelope& envelope) noexcept
{
    return (envelope.stage == adsrAttack && envelope.lastGate) || (envelope.stage == adsrRelease && ! envelope.lastGate);
}

// The Attack and Release coefficients as each step would look them up, by the gate, with the term
// each stage adds: (1 - c) 1 for Attack, (1 - c) 0 for Release (see stepAttackOrRelease).
ModuleEngine::PieceCoefficients ModuleEngine::pieceCoefficients (AdsrEnvelope& envelope,
                                                                 const AdsrTimeValues& times) const noexcept
{
    const float attack = envelope.stageCoefficient (0, times.attackMs(), sampleRate);
    const float release = envelope.stageCoefficient (2, times.releaseMs(), sampleRate);
    return { { release, attack }, { (1.0f - release) * 0.0f, (1.0f - attack) * 1.0f } };
}

void ModuleEngine::advancePieceEnvelope (AdsrEnvelope& envelope, const AdsrTimeValues& times, const bool* gates,
                                         int count, float* values, const float* recursionFromStart) noexcept
{
    bool anyOpen = false, allOpen = true;
    for (int i = 0; i < count; ++i)
    {
        anyOpen = anyOpen | gates[i];
        allOpen = allOpen & gates[i];
    }

    if (envelope.stage == adsrIdle && ! envelope.lastGate && ! anyOpen)
    {
        envelope.level = 0.0f;
        std::fill_n (values, count, 0.0f);
        return;
    }

    if (envelope.stage == adsrSustain && envelope.lastGate && allOpen)
    {
        envelope.level = std::clamp (times.sustainPercent(), 0.0f, 100.0f) / 100.0f;
        std::fill_n (values, count, std::clamp (envelope.level, 0.0f, 1.0f));
        return;
    }

    const auto c = pieceCoefficients (envelope, times);
    const float attack = c.coefficientByGate[1], release = c.coefficientByGate[0];

    int32_t stage = envelope.stage;
    float level = envelope.level;
    float holdElapsedMs = envelope.holdElapsedMs;
    bool lastGate = envelope.lastGate;

    for (int i = 0; i < count;)
    {
        if ((stage == adsrAttack && lastGate) || (stage == adsrRelease && ! lastGate))
        {
            // The recursion to the end of the piece, then the first sample that leaves the stage.
            if (i == 0 && recursionFromStart != nullptr)
            {
                std::copy_n (recursionFromStart, count, values);
            }
            else
            {
                float running = level;
                for (int k = i; k < count; ++k)
                {
                    const int g = gates[k] ? 1 : 0;
                    running = c.coefficientByGate[g] * running + c.riseByGate[g];
                    values[k] = running;
                }
            }

            // The stage's own test of each level (Attack done, Release at rest) in one pass, then the
            // first sample that passes it.
            uint8_t leaving[walkChunk];
            for (int k = i; k < count; ++k)
                leaving[k] = (uint8_t) ((gates[k] & (values[k] >= 0.999f)) | (! gates[k] & (values[k] <= 0.0005f)));
            const auto* found = (const uint8_t*) std::memchr (leaving + i, 1, (size_t) (count - i));
            const bool leaves = found != nullptr;
            const int last = leaves ? (int) (found - leaving) : count - 1;

            bool rising = gates[i] & ! lastGate;
            for (int k = i + 1; k <= last; ++k)
                rising = rising | (gates[k] & ! gates[k - 1]);

            level = values[last];
            lastGate = gates[last];
            stage = lastGate ? adsrAttack : adsrRelease;
            holdElapsedMs = rising ? 0.0f : holdElapsedMs;

            if (leaves)
            {
                if (lastGate)
                {
                    stage = times.holdMs() > 0.5f ? adsrHold : adsrDecay;
                    holdElapsedMs = 0.0f;
                }
                else
                {
                    stage = adsrIdle;
                    level = 0.0f;
                    values[last] = 0.0f;
                }
            }

            for (int k = i; k <= last; ++k)
                values[k] = std::clamp (values[k], 0.0f, 1.0f);

            i = last + 1;
            continue;
        }

        AdsrEnvelope::takeGate (stage, holdElapsedMs, lastGate, gates[i]);
        if (stage == adsrAttack || stage == adsrRelease)
        {
            values[i] = AdsrEnvelope::stepAttackOrRelease (stage, level, holdElapsedMs,
                                                           stage == adsrAttack ? attack : release, times);
        }
        else
        {
            envelope.stage = stage;
            envelope.level = level;
            envelope.holdElapsedMs = holdElapsedMs;
            values[i] = envelope.stepHoldDecaySustainIdle (times, sampleRate);
            stage = envelope.stage;
            level = envelope.level;
            holdElapsedMs = envelope.holdElapsedMs;
        }
        ++i;
    }

    envelope.stage = stage;
    envelope.level = level;
    envelope.holdElapsedMs = holdElapsedMs;
    envelope.lastGate = lastGate;
}

// The envelope's gate for this sample: held notes (Note Trigger) or the input level (Audio Peak).
bool ModuleEngine::envelopeGate (int n, const ModulatorSettings& settings, float inputAmplitude) noexcept
{
    return settings.noteTriggered[n] ? heldNoteCount > 0
                                     : inputAboveThreshold (n, inputAmplitude, settings.thresholdDb[n]);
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

    const float inputAmplitude = std::max (1.0e-6f, std::abs ((inLeft + inRight) * 0.5f));

    for (int n = 0; n < 2; ++n)
    {
        const float value = envelopes[n].step (envelopeGate (n, settings, inputAmplitude), settings.times[n], sampleRate);
        sources[n == 0 ? (int) ModSource::env1 : (int) ModSource::env2] = value;

        if (ringTick)
            modulatorRings[n].push (value);
    }

    // LFOs. The waveform is evaluated only when a row or the display ring needs it; the phase
    // always runs.
    for (int n = 0; n < 2; ++n)
    {
        const float value = stepLfo (lfoStates[n], randomState, settings, n, ringTick || settings.rowsNeedLfo[n]);
        sources[n == 0 ? (int) ModSource::lfo1 : (int) ModSource::lfo2] = value;

        if (ringTick)
            modulatorRings[2 + n].push (value);
    }

    runMatrix (settings, sources);
}

// The matrix pass of one sample on the modulators' values by source (macros and pad come from the
// settings). Only the entries the previous pass wrote can be non-zero, so only those are cleared:
// the views and applyModulation see the same offsets as a whole-array clear.
void ModuleEngine::runMatrix (const ModulatorSettings& settings, const float* sources) noexcept
{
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
            case ModSource::none:   v = 0.0f; break;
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
