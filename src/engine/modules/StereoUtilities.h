#pragma once

#include "CachedValue.h"

struct SlotContext;

// Pan (1), Stereo Width (2) and Mono Bass (21): the stereo-image modules of the stereo path.
//
// The state lives in every slot's SlotDsp as `stereo`. Pan and Stereo Width keep none; Mono Bass
// keeps one low-pass per channel. Nothing here has buffers, so prepare and reset only clear.

// One channel's critically damped state-variable low-pass (the two integrator states).
struct MonoBassState
{
    float ic1eq = 0.0f;
    float ic2eq = 0.0f;
};

struct StereoUtilityState
{
    void prepare (double sampleRate);
    void reset();

    MonoBassState monoBass[2]; // left, right
    CachedValue monoBassWarp;  // the low-pass's tan(pi f / rate), recomputed when f changes
};

// Kernels on one stereo pair, in place. They take plain values so they can be tested alone.

// Equal-power pan of the mono sum; panPercent -100 (left) .. 100 (right), clamped.
void panPair (float panPercent, float& left, float& right) noexcept;

// Mid/side width; widthPercent 0 (mono) .. 200 (double side), clamped. 100 returns the input.
void widenPair (float widthPercent, float& left, float& right) noexcept;

// Replaces each side's low band (below frequencyHz) by the mono low band, by amountPercent.
void monoBassPair (MonoBassState (&state)[2], float frequencyHz, float amountPercent, double sampleRate,
                   float& left, float& right) noexcept;

// Stereo modules of the dispatch: process the pair in place (the dispatch applies the wet mix and
// the output guard).
void processPan (const SlotContext& context, float& left, float& right) noexcept;
void processStereoWidth (const SlotContext& context, float& left, float& right) noexcept;
void processMonoBass (const SlotContext& context, float& left, float& right) noexcept;

// The same over a piece at one set of settings: left in channels[0], right in channels[1], in
// place, each sample as the stereo form computes it.
void processPanBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;
void processStereoWidthBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;
void processMonoBassBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;
