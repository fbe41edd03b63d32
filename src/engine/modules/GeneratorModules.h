#pragma once

#include "DspPrimitives.h"
#include "FilterSections.h"
#include "engine/SharedBlocks.h"

#include <atomic>

struct SlotContext;

// Sub Generator (30) and Fundamental Booster (32).
//
// The state lives in every slot's SlotDsp as `generators`; prepare sizes its buffers, reset returns it
// to its initial values (the silence reset; it must not allocate or touch memory in proportion to
// buffer sizes). Display field for the Sub Generator card: `generators.subGenerator.phaseModDepth`,
// written by the audio thread with relaxed stores.

// A sine at the last MIDI note's frequency under an envelope that follows the held notes, with a
// slow drift of pitch and timbre. It is a sound source: the silence reset leaves it alone, so a
// held note keeps sounding without a new attack; only prepare starts it afresh.
struct SubGeneratorState
{
    double oscPhase = 0.0;                   // cycles, 0 to below 1
    double driftPhase = 0.0;                 // cycles of the 0.13 Hz drift
    AdsrEnvelope envelope;
    std::atomic<float> phaseModDepth { 0.0f };  // the phase modulation of the last sample (display field)

    // The linear gain of the last level, kept until the level changes.
    float gainLevelDb = 0.0f, gain = 1.0f;

    void clear() noexcept;
};

// Cascaded peaking filters around a bass note: per channel and stack stage one section's history.
struct FundamentalBoosterState
{
    static constexpr int maxStages = 16;
    BiquadState history[2][maxStages];

    // The stages' design, kept until a setting or the rate changes (both channels share it).
    int designedNote = -1;
    float designedWidth = 0.0f, designedBoost = 0.0f;
    double designedRate = 0.0;
    BiquadCoefficients coeffs;

    void clear() noexcept;
};

struct GeneratorFamilyState
{
    SubGeneratorState subGenerator;
    FundamentalBoosterState fundamentalBooster;

    void prepare (double sampleRate);
    void reset();
};

// The Sub Generator's kernel over a run of samples at one set of settings: adds the sub sine to
// the input pairs in place. A run of n samples gives the output and leaves the state as n runs of
// one.
void processSubGeneratorKernel (SubGeneratorState& state, bool gate, float* left, float* right, int count,
                                float noteHz, float tuneCents, float levelDb, float attackMs, float decayMs,
                                float sustainPercent, float releaseMs, float movementPercent,
                                double sampleRate) noexcept;

// The Fundamental Booster's centre frequency for a note index (0 is C0, 35 is B2).
float fundamentalBoosterHz (int noteIndex) noexcept;

// The quality of the booster's peaking filter for a bandwidth in octaves.
float fundamentalBoosterQ (float widthOctaves) noexcept;

// The coefficients of one booster stage.
BiquadCoefficients fundamentalBoosterCoefficients (int noteIndex, float widthOctaves, float boostDb,
                                                              double sampleRate) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processFundamentalBooster (const SlotContext& context, int channel, float x) noexcept;

// Stereo module: processes the pair in place (the dispatch applies the wet mix and clamp).
void processSubGenerator (const SlotContext& context, float& left, float& right) noexcept;

// The same over a run of samples of both channels in place, at the slot's settings (the slot is
// not modulated during it).
void processFundamentalBoosterBlock (const SlotContext& context, float* const* channels, int count) noexcept;
void processSubGeneratorBlock (const SlotContext& context, float* const* channels, int count) noexcept;
