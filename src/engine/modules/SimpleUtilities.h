#pragma once

#include "DspPrimitives.h"
#include "CachedValue.h"
#include "engine/ScopeRing.h"

#include <atomic>
#include <cstdint>

struct SlotContext;
struct CurveTable;

// Gain (0), Scope (6), Band Split (9), DC Filter (15), Volume Shaper (16) and Group Out (26).
//
// The state lives in every slot's SlotDsp as `simple`, one record per channel (0 left, 1 right).
// Gain, Scope and Group Out keep no processing state. Nothing here has audio buffers: prepare and
// reset only clear the small records (the display rings are cleared by prepare alone; a silent
// input overwrites them within one ring length anyway).
//
// Display members the views read without a lock while the audio thread writes:
// - `scopeRings[channel]`: the Scope module's input, one entry per sample.
// - `volShaperInputRings[channel]` and `volShaperOutputRings[channel]`: one period of the Volume
//   Shaper's input and output, entry k = position * 4096 / period length; the write index stays 0.
// - `volumeShaper[channel].position`: the Volume Shaper's sample index within its period (relaxed).

// First-order DC blocker history.
struct DcFilterState
{
    float lastInput = 0.0f;
    float lastOutput = 0.0f;
};


// The coefficients of a Butterworth low-pass and high-pass pair at one frequency (a1, a2 shared).
struct CrossoverCoefficients
{
    float lowB0 = 0.0f, lowB1 = 0.0f, highB0 = 0.0f, highB1 = 0.0f, a1 = 0.0f, a2 = 0.0f;
};

// The three-band splitter shared by the Band Split module and the multiband compressor.
struct BandSplitState
{
    BiquadState lowPassLow;   // low-pass at the low split
    BiquadState highPassLow;  // high-pass at the low split
    BiquadState lowPassHigh;  // low-pass at the high split, fed by highPassLow
    BiquadState highPassHigh; // high-pass at the high split

    // Coefficients of the last design and what they were designed for: a pure function of the
    // two frequencies and the rate, so keeping them across a reset changes nothing.
    CrossoverCoefficients lowSplit, highSplit;
    float designedLowHz = -1.0f, designedHighHz = -1.0f;
    double designedRate = -1.0;

    void reset() noexcept;
};

struct VolumeShaperState
{
    std::atomic<int32_t> position { 0 }; // sample index within the current period
    float smoothedGain = 0.0f;
};

struct SimpleUtilityState
{
    void prepare (double sampleRate);
    void reset();

    DcFilterState dcFilter[2];
    BandSplitState bandSplit[2];
    VolumeShaperState volumeShaper[2];

    // Coefficients shared by both channels, recomputed when their parameter changes.
    CachedValue gainFactor, groupOutFactor, dcFilterPole, volShaperSmoothing;

    ScopeRing scopeRings[2];
    ScopeRing volShaperInputRings[2];
    ScopeRing volShaperOutputRings[2];
};

// One sample through the three-band splitter: low = low-pass(f1), mid = low-pass(f2) of
// high-pass(f1), high = high-pass(f2), each blended with the input by mixPercent. f1 is limited to
// 20..19000 Hz, f2 to at least 1.1 * f1 and to 40..20000 Hz; a non-finite band becomes 0.
void processBandSplit (BandSplitState& state, float& low, float& mid, float& high, float x, float lowMidHz,
                       float midHighHz, float mixPercent, double sampleRate) noexcept;

// The Volume Shaper's period in samples for periodMs: at least 2, at most 2^24.
int32_t volumeShaperPeriod (float periodMs, double sampleRate) noexcept;

// The display entry (0..4095) of a position within a period of `period` samples, in 64 bits so a
// long period at a high rate cannot overflow.
int32_t volumeShaperDisplayIndex (int32_t position, int32_t period) noexcept;

// The Volume Shaper's one-pole smoothing coefficient: a time constant of up to 40 ms by smoothPercent.
float volumeShaperSmoothing (float smoothPercent, double sampleRate) noexcept;

// One sample of the Volume Shaper: the drawn curve over one period of periodMs sets a gain of
// 0..1 (unity without a curve), smoothed by up to 40 ms and blended by mixPercent.
float processVolumeShaper (VolumeShaperState& state, const CurveTable* curve, float x, float periodMs,
                           float smoothPercent, float mixPercent, double sampleRate) noexcept;

// Per-channel modules of the dispatch: return the processed sample (the dispatch applies the
// slot's wet mix and the output guard). Band Split returns its input and writes its bands to the
// slot's extra outputs (ports 1 to 3).
float processGain (const SlotContext& context, int channel, float x) noexcept;
float processScope (const SlotContext& context, int channel, float x) noexcept;
float processBandSplit (const SlotContext& context, int channel, float x) noexcept;
float processDcFilter (const SlotContext& context, int channel, float x) noexcept;
float processVolumeShaper (const SlotContext& context, int channel, float x) noexcept;
float processGroupOut (const SlotContext& context, int channel, float x) noexcept;

// The same over a piece at one set of settings: left in channels[0], right in channels[1], in
// place, each sample as the per-channel form computes it. Band Split also writes its ports'
// samples where the walk asks for them (SlotDsp::extraOutPiece) and leaves the last sample's
// bands in the registers.
void processGainBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;
void processScopeBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;
void processBandSplitBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;
void processDcFilterBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;
void processVolumeShaperBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;
void processGroupOutBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;
