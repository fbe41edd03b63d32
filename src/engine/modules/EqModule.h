#pragma once

#include "CachedValue.h"
#include "EqResponse.h"
#include "SimpleUtilities.h"
#include "engine/ScopeRing.h"

struct SlotContext;

// EQ kind (5): up to 16 bands in series (Full mode: the first "eqBandCount" bands as configured;
// Easy mode: three fixed bands from bands 1 to 3), run "stack" times in series, then the output gain.
//
// The state lives in every slot's SlotDsp as `eq`. Display members the views read without a lock:
// - `eqAnalyserRings[0][ch]`: the module's input; `eqAnalyserRings[1][ch]`: its output after the
//   output gain, before the slot's dry/wet mix. One entry per call and channel (ScopeRing rules).
//
// Designs: each band's sections are designed once when the band's exact settings change (see
// EqBandSettings) and shared by both channels and all stack passes; every pass, band and channel
// keeps its own filter memory. The output is bit-identical to designing every section afresh for
// every pass, channel and sample.

// What the settings of every band depend on besides the band's own values: Easy mode, the drive
// ("eqOffset", modulated) and the frequency factor. Compared bitwise.
struct EqSharedDesignInputs
{
    int32_t easyMode = -1;
    float drive = 0.0f;
    float frequencyFactor = 0.0f;
};

// The filter memory of one band for one channel and pass.
struct EqBandMemory
{
    BiquadState sections[kEqMaxSections]; // the band's cascade; bands of different types share it
    BiquadState bellPeak;                 // the Bell's peaking section
    float onePole = 0.0f;                   // odd-order Low pass and High pass
};

// What one channel's call runs: the designs of the running bands in order, the passes and the
// output gain, all from this sample's parameters.
struct EqChannelPlan
{
    const EqBandDesign* designs[kEqMaxBands] = {};
    int bands[kEqMaxBands] = {};
    int running = 0;
    int passes = 0;
    float outputGain = 1.0f;
};

struct EqState
{
    void prepare (double sampleRate);

    // The silence reset: clears the filter memory, keeps the analyser rings. Only memory that ran
    // since the last clear is touched, so the reset costs what the slot actually used.
    void reset() noexcept;

    // Forgets every design, so the next call designs each band afresh.
    void invalidateDesigns() noexcept;

    EqBandMemory memory[kEqMaxPasses][2][kEqMaxBands]; // [pass][channel][band]
    ScopeRing eqAnalyserRings[2][2];                    // [0 input, 1 output][channel]

    // The current design of each band and the settings it was made for, and the band's values and
    // the shared inputs those settings came from (see EqSharedDesignInputs).
    EqBandDesign designs[kEqMaxBands];
    EqBandSettings designedSettings[kEqMaxBands];
    EqBandParameters designedParameters[kEqMaxBands];
    EqSharedDesignInputs designedShared;
    bool designed[kEqMaxBands] = {};
    bool parametersCurrent[kEqMaxBands] = {};  // designedParameters[b] made designedSettings[b] with designedShared

    CachedValue frequencyFactor, outputGain;

    // The plan the left channel of the slot walk made, which the right channel of the same sample
    // runs again (see processEqKindPaired).
    EqChannelPlan pairPlan;

    // How many passes and bands have run since the last clear: memory beyond them is zero.
    int usedPasses = 0;
    int usedBands = 0;
};

// The settings band `bandIndex` (0..15) runs with, from the slot's parameters: type (with Easy
// mode's mapping when easyMode), frequency, gain, quality and the rest. drive is the modulated
// "eqOffset", frequencyFactor 2^(modulated "eqFreqOffset" / 12).
EqBandSettings eqBandSettings (const SlotContext& context, int bandIndex, bool easyMode, float drive,
                               float frequencyFactor) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processEqKind (const SlotContext& context, int channel, float x) noexcept;

// The same for the slot walk, which runs channel 0 and then channel 1 of a slot within one sample:
// channel 0 reads the parameters and makes the plan, channel 1 runs that plan, so both channels
// see the same values and the band settings are read and compared once per sample.
float processEqKindPaired (const SlotContext& context, int channel, float x) noexcept;

// The same over a run of samples at one plan, made once: both channels in place, each sample as
// processEqKindPaired computes it, and each analyser ring fed the same values in the same order.
void processEqKindBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;
