#pragma once

#include "DspPrimitives.h"
#include "engine/DspBuffer.h"
#include "engine/SharedBlocks.h"

#include <cstdint>

struct SlotContext;

// Phaser (7), Chorus (8) and Flanger (22): the LFO-driven modulation effects.
//
// The state lives in every slot's SlotDsp as `modulationEffects`, one record per channel (0 left,
// 1 right). The right channel's LFO runs a quarter cycle ahead of the left one
// (kRightChannelPhaseOffset), which is the whole stereo effect of these modules. prepare sizes
// the buffers; reset empties them in O(1) and returns histories and phases to 0.

// The right channel's LFO lead, in cycles.
inline constexpr float kRightChannelPhaseOffset = 0.25f;

struct PhaserState
{
    BiquadState stages[4];   // the second-order all-pass sections, in processing order
    float phase = 0.0f;      // LFO phase in cycles
    float lastOutput = 0.0f; // the fourth stage's previous output, the feedback source
};

struct FlangerState
{
    DspBuffer buffer;        // 20 ms + 4 samples after prepare
    int32_t writeIndex = 0;
    float phase = 0.0f;      // LFO phase in cycles
};

struct ModulationEffectsState
{
    void prepare (double sampleRate);
    void reset();

    PhaserState phaser[2];
    ChorusState chorus[2];
    FlangerState flanger[2];
};

// The centre frequency of the phaser's all-pass chain for an LFO value s (-1..1): 500 Hz swept
// up to two octaves either way by depth, limited to 100..8000 Hz.
float phaserCentreHz (float s, float depthPercent) noexcept;

// One sample of a four-stage all-pass phaser with feedback (clamped to 95 %).
float processPhaser (PhaserState& state, float x, float rateHz, float depthPercent, float feedbackPercent,
                     float mixPercent, float phaseOffset, double sampleRate) noexcept;

// One sample of a flanger: a 1..10 ms delay swept by a sine LFO, with feedback (clamped to 95 %).
// An empty buffer passes x through.
float processFlanger (FlangerState& state, float x, float rateHz, float depthPercent, float feedbackPercent,
                      float mixPercent, float phaseOffset, double sampleRate) noexcept;

// Per-channel modules of the dispatch: return the processed sample (the dispatch applies the
// slot's wet mix and the output guard).
float processPhaser (const SlotContext& context, int channel, float x) noexcept;
float processChorus (const SlotContext& context, int channel, float x) noexcept;
float processFlanger (const SlotContext& context, int channel, float x) noexcept;

// The same over a piece at one set of settings: left in channels[0], right in channels[1], in
// place, each sample as the per-channel form computes it.
void processPhaserBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;
void processChorusBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;
void processFlangerBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;
