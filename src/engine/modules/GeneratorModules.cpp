/*
 * Adds a drifting sine under the signal and lifts a chosen low note with stacked peaking filters.
 * The generator reads settings through the slot context and runs a kernel that takes plain values,
 * whether for one sample or a block; the booster gets its stage count and one cached design, then
 * passes each sample through its stages in series. Both keep their running state in the slot's
 * generator record, so single-sample and block calls continue from each other. Prepare has to run
 * before the first sample, because it fills the sine table the oscillator reads.
 */
#include "GeneratorModules.h"

#include "engine/SlotContext.h"
#include "engine/SlotDsp.h"
#include "parameters/ModDestination.h"

#include <algorithm>
#include <cmath>

using namespace Dsp;

namespace
{
using Thudvane::modRow;
// The rows are resolved at compile time, so the audio path does no lookup by name.
constexpr int kSubGenTuneRow = modRow ("utilSubGenTune");
constexpr int kSubGenLevelRow = modRow ("utilSubGenLevel");
constexpr int kSubGenAttackRow = modRow ("utilSubGenAttack");
constexpr int kSubGenReleaseRow = modRow ("utilSubGenRelease");
constexpr int kSubGenMovementRow = modRow ("utilSubGenMovement");
constexpr int kSubGenDecayRow = modRow ("utilSubGenDecay");
constexpr int kSubGenSustainRow = modRow ("utilSubGenSustain");
constexpr int kFundBoostRow = modRow ("utilFundBoost");
constexpr int kFundWidthRow = modRow ("utilFundWidth");

constexpr double kDriftHz = 0.13;
constexpr int kNumFundamentalNotes = 36;

// The shared sine table read at a phase in cycles (any value), linear between entries.
float tableSine (double phase) noexcept
{
    // Subtracting the floor wraps negative phases too: -0.25 becomes 0.75, which is position 1536.
    // A tiny negative phase can round up to exactly 1.0; the index clamp then gives 2047 with a
    // fraction of 1, so the read ends on entry 2048 and the table needs 2049 entries.
    const double position = (phase - std::floor (phase)) * 2048.0;
    const int index = std::clamp ((int) position, 0, 2047);
    const auto frac = (float) (position - index);
    return sharedSineTable[index] + frac * (sharedSineTable[index + 1] - sharedSineTable[index]);
}
} // namespace

void SubGeneratorState::clear() noexcept
{
    // The cached gain is left alone, since it depends on the level setting and not on what has
    // played.
    oscPhase = driftPhase = 0.0;
    envelope.reset();
    phaseModDepth.store (0.0f, std::memory_order_relaxed);
}

void FundamentalBoosterState::clear() noexcept
{
    // Clears the filter memory and keeps the design, which stays valid for the settings stored
    // beside it.
    for (auto& channel : history)
        for (auto& stage : channel)
            stage = {};
}

void GeneratorFamilyState::prepare (double)
{
    fillSharedSineTable();
    subGenerator.clear();
    fundamentalBooster.clear();
}

void GeneratorFamilyState::reset()
{
    fundamentalBooster.clear();   // the Sub Generator is a source: a held note must not re-attack
}

//==============================================================================
void processSubGeneratorKernel (SubGeneratorState& state, bool gate, float* left, float* right, int count,
                                float noteHz, float tuneCents, float levelDb, float attackMs, float decayMs,
                                float sustainPercent, float releaseMs, float movementPercent,
                                double sampleRate) noexcept
{
    if (count <= 0)
        return;

    const double movement = percent01 (movementPercent);
    const double tune = clampFinite (tuneCents, -100.0f, 100.0f);
    const double note = clampFinite (noteHz, 10.0f, 500.0f);
    // The gain is recomputed only when the level moves, which saves a power per call. Levels below
    // -60 dB hold at 0.001, the gain of -60 dB, so the bottom of the range is very quiet but not
    // silent.
    if (levelDb != state.gainLevelDb)
    {
        state.gainLevelDb = levelDb;
        state.gain = levelDb < -60.0f ? 0.001f : Dsp::decibelsToGain (std::min (levelDb, 6.0f));
    }

    double depth = 0.0;
    for (int i = 0; i < count; ++i)
    {
        // Slow drift of pitch (up to 8 cents at full movement) and of the phase modulation.
        const double d1 = std::sin (twoPi * state.driftPhase);
        const double d2 = std::sin (twoPi * 2.7 * state.driftPhase + 1.1);
        state.driftPhase += kDriftHz / sampleRate;
        if (state.driftPhase >= 1.0)
            state.driftPhase -= 1.0;
        // Written as a negated range test so that a NaN phase, for which every comparison is
        // false, also returns to 0.
        if (! (state.driftPhase >= 0.0 && state.driftPhase < 1.0))
            state.driftPhase = 0.0;

        // The two weights add up to 1, so the drift stays within 8 cents either way at a movement
        // of 1, with the fixed tuning added on top.
        const double cents = (0.62 * d1 + 0.38 * d2) * movement * 8.0 + tune;
        // 1200 cents double the frequency: 100 Hz at +100 cents gives about 105.95 Hz.
        const double frequency = note * std::exp2 (cents / 1200.0);

        depth = (0.55 * d2 - 0.45 * d1) * movement * 0.045;

        // The oscillator bends its own phase by at most 0.045 of a cycle, which adds slowly
        // changing harmonics. With no movement the extra sine is skipped and the tone is a plain
        // sine.
        const double bend = depth != 0.0 ? depth * std::sin (twoPi * state.oscPhase) : 0.0;
        const float sine = tableSine (state.oscPhase + bend);

        state.oscPhase += frequency / sampleRate;
        if (state.oscPhase >= 1.0)
            state.oscPhase -= std::floor (state.oscPhase);
        if (! (state.oscPhase >= 0.0 && state.oscPhase < 1.0))
            state.oscPhase = 0.0;

        const float e = state.envelope.process (gate, attackMs, 0.0f, decayMs, sustainPercent, releaseMs, sampleRate);
        // Waiting for the envelope to reach zero means a note that arrives during the release
        // carries on from the current phase instead of jumping.
        if (! gate && e == 0.0f)
            state.oscPhase = 0.0;   // the next note starts the sine at phase 0

        const float y = finiteOrZero (sine * e * state.gain);
        // Adds to the buffers, so the incoming signal stays and both channels receive the same
        // sample.
        left[i] += y;
        right[i] += y;
    }
    // Publishes the depth of the last sample in the run. Relaxed order is enough because the store
    // does not announce other data.
    state.phaseModDepth.store ((float) depth, std::memory_order_relaxed);
}

float fundamentalBoosterHz (int noteIndex) noexcept
{
    const int i = std::clamp (noteIndex, 0, kNumFundamentalNotes - 1);
    // Equal-tempered semitones counted so that index 57 would be 440 Hz: index 0 is about 16.35 Hz
    // and index 35 about 123.5 Hz.
    return 440.0f * std::exp2 ((float) (i - 57) / 12.0f);
}

float fundamentalBoosterQ (float widthOctaves) noexcept
{
    const double w = std::isfinite (widthOctaves) ? widthOctaves : 0.0;
    // Turns a bandwidth in octaves into Q: a width of 1 gives a sinh of 0.3536 and a Q of 1.414.
    // Widths below 0.05, including negative and non-finite ones, share the constant for 0.05, a Q
    // of about 28.9.
    const double s = w < 0.05 ? 0.017329544 : std::sinh (std::log (2.0) / 2.0 * std::min (w, 4.0));
    return (float) std::clamp (1.0 / (2.0 * std::max (s, 0.0001)), 0.1, 60.0);
}

BiquadCoefficients fundamentalBoosterCoefficients (int noteIndex, float widthOctaves, float boostDb,
                                                   double sampleRate) noexcept
{
    const double f = std::min ((double) fundamentalBoosterHz (noteIndex), 0.49 * sampleRate);
    const double w0 = twoPi * f / sampleRate;
    const double alpha = std::sin (w0) / (2.0 * fundamentalBoosterQ (widthOctaves));
    // Dividing by 40 gives the square root of the linear gain, because the peak's centre gain is a
    // squared: +12 dB gives 1.995 and a centre gain of 3.98. At 0 dB, a is 1 and the numerator
    // equals the denominator, so the stage is neutral.
    const double a = std::pow (10.0, (double) clampFinite (boostDb, -24.0f, 24.0f) / 40.0);
    const double a0 = 1.0 + alpha / a;

    BiquadCoefficients c;
    c.b0 = (float) ((1.0 + alpha * a) / a0);
    c.b1 = c.a1 = (float) (-2.0 * std::cos (w0) / a0);
    c.b2 = (float) ((1.0 - alpha * a) / a0);
    c.a2 = (float) ((1.0 - alpha / a) / a0);
    return c;
}

//==============================================================================
namespace
{
// The booster's stage design for the slot's settings, kept until one of them changes.
const BiquadCoefficients& boosterDesign (const SlotContext& context) noexcept
{
    const auto& cache = context.parameters;
    const int note = cache.getInt (SlotValue::utilFundNote);
    const float width = context.modulate (kFundWidthRow, cache.get (SlotValue::utilFundWidth));
    const float boost = context.modulate (kFundBoostRow, cache.get (SlotValue::utilFundBoost));

    auto& state = context.dsp.generators.fundamentalBooster;
    // The sample rate belongs to the key because the same note needs other coefficients at another
    // rate. Both channels use this one design.
    if (note != state.designedNote || width != state.designedWidth || boost != state.designedBoost
        || context.host.sampleRate != state.designedRate)
    {
        state.designedNote = note;
        state.designedWidth = width;
        state.designedBoost = boost;
        state.designedRate = context.host.sampleRate;
        state.coeffs = fundamentalBoosterCoefficients (note, width, boost, context.host.sampleRate);
    }
    return state.coeffs;
}

int boosterStages (const SlotContext& context) noexcept
{
    // The upper limit is the length of the history arrays that the stage loops index.
    return std::clamp (context.getInt (SlotValue::stack), 1, FundamentalBoosterState::maxStages);
}

void runSubGenerator (const SlotContext& context, float* left, float* right, int count) noexcept
{
    const auto& cache = context.parameters;
    auto modulated = [&] (int entry, int row) { return context.modulate (row, cache.get (entry)); };

    // The gate stays on while at least one note is held. Settings are read once per call, so they
    // hold for the whole run.
    processSubGeneratorKernel (context.dsp.generators.subGenerator, context.host.heldNoteCount > 0, left, right, count,
                               context.host.lastNoteHz, modulated (SlotValue::utilSubGenTune, kSubGenTuneRow),
                               modulated (SlotValue::utilSubGenLevel, kSubGenLevelRow),
                               modulated (SlotValue::utilSubGenAttack, kSubGenAttackRow),
                               modulated (SlotValue::utilSubGenDecay, kSubGenDecayRow),
                               modulated (SlotValue::utilSubGenSustain, kSubGenSustainRow),
                               modulated (SlotValue::utilSubGenRelease, kSubGenReleaseRow),
                               modulated (SlotValue::utilSubGenMovement, kSubGenMovementRow), context.host.sampleRate);
}
} // namespace

float processFundamentalBooster (const SlotContext& context, int channel, float x) noexcept
{
    const int stages = boosterStages (context);
    const auto& coeffs = boosterDesign (context);
    auto& history = context.dsp.generators.fundamentalBooster.history[channel & 1];
    // Stages run in series, so their gains in dB add up: three stages of +6 dB give +18 dB at the
    // centre.
    for (int i = 0; i < stages; ++i)
        x = biquadTickPairedByDelay (coeffs, history[i], x);
    return x;
}

void processFundamentalBoosterBlock (const SlotContext& context, float* const* channels, int count) noexcept
{
    const int stages = boosterStages (context);
    const BiquadCoefficients coeffs = boosterDesign (context);
    auto& history = context.dsp.generators.fundamentalBooster.history;

    // Both channels side by side, each stage on every sample in turn.
    BiquadState left[FundamentalBoosterState::maxStages], right[FundamentalBoosterState::maxStages];
    // Works on local copies of the active stages; the histories of stages above the stack count
    // are left untouched.
    std::copy_n (history[0], stages, left);
    std::copy_n (history[1], stages, right);
    for (int i = 0; i < count; ++i)
    {
        float l = channels[0][i], r = channels[1][i];
        for (int k = 0; k < stages; ++k)
        {
            l = biquadTickPairedByDelay (coeffs, left[k], l);
            r = biquadTickPairedByDelay (coeffs, right[k], r);
        }
        channels[0][i] = l;
        channels[1][i] = r;
    }
    // Without this write-back the next call would filter from the old history and break the signal
    // at the block edge.
    std::copy_n (left, stages, history[0]);
    std::copy_n (right, stages, history[1]);
}

void processSubGenerator (const SlotContext& context, float& left, float& right) noexcept
{
    runSubGenerator (context, &left, &right, 1);
}

void processSubGeneratorBlock (const SlotContext& context, float* const* channels, int count) noexcept
{
    runSubGenerator (context, channels[0], channels[1], count);
}
