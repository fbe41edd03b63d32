#pragma once

#include "engine/DspBuffer.h"
#include "engine/SharedBlocks.h"

#include <cstdint>

struct SlotContext;

// Delay (3), Sample Delay (13) and Reverser (14): per-channel modules on a time buffer.
//
// The state lives in every slot's SlotDsp as `delays`, one record per channel (0 left, 1 right).
// prepare sizes the buffers for the sample rate; reset empties them in O(1) (DspBuffer) and
// returns positions to 0.

// A plain whole-sample delay, to shift one channel against the other.
struct SampleDelayState
{
    DspBuffer buffer;       // 0.5 s + 8 samples after prepare
    int32_t writeIndex = 0;
};

// Records the input in windows and plays each finished window backwards during the next one.
struct ReverserState
{
    DspBuffer bufferA, bufferB; // 2.05 s + 8 samples each after prepare
    int32_t position = 0;       // index within the current window
    bool recordIntoA = false;   // set: record into A and play B; clear: the opposite
};

// One sample's settings of the Delay module.
struct DelaySettings
{
    float timeMs = 0.0f;
    float feedbackPercent = 0.0f;
    float mixPercent = 0.0f;
};

struct DelayFamilyState
{
    void prepare (double sampleRate);
    void reset();

    DelayLineState delayLines[2];
    DelaySettings pairSettings;   // what channel 0 of the slot walk read (see processDelayPaired)
    SampleDelayState sampleDelay[2];
    ReverserState reverser[2];
};

// One sample of a whole-sample delay: delayMs is rounded to the nearest sample and limited to the
// buffer; 0 returns the input of the same sample. An empty buffer passes x through.
float processSampleDelay (SampleDelayState& state, float x, float delayMs, double sampleRate) noexcept;

// processSampleDelay over a run of samples in place, at one delay.
void processSampleDelayBlock (SampleDelayState& state, float* samples, int numSamples, float delayMs,
                              double sampleRate) noexcept;

// One sample of the reverser with a window of windowMs (at least 2 samples, at most the buffer)
// and its own dry/wet mix. An empty buffer passes x through.
float processReverser (ReverserState& state, float x, float windowMs, float mixPercent, double sampleRate) noexcept;

// processReverser over a run of samples in place, at one window and mix.
void processReverserBlock (ReverserState& state, float* samples, int numSamples, float windowMs, float mixPercent,
                           double sampleRate) noexcept;

// Per-channel modules of the dispatch: return the processed sample (the dispatch applies the
// slot's wet mix and the output guard).
float processDelay (const SlotContext& context, int channel, float x) noexcept;

// The Delay for the slot walk, which runs channel 0 and then channel 1 of a slot within one sample:
// channel 0 reads the settings, channel 1 runs with what it read.
float processDelayPaired (const SlotContext& context, int channel, float x) noexcept;

// The Delay over a run of samples at one set of settings, read once: both channels in place, each
// sample as processDelayPaired computes it.
void processDelayBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;
float processSampleDelay (const SlotContext& context, int channel, float x) noexcept;
float processReverser (const SlotContext& context, int channel, float x) noexcept;

// The same over a piece at one set of settings: both channels in place, each sample as the
// per-channel form computes it.
void processSampleDelayBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;
void processReverserBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;
