#pragma once

#include "CachedValue.h"
#include "DisplayFloat.h"
#include "FilterSections.h"
#include "SimpleUtilities.h"

#include <cstdint>

struct SlotContext;

// AutoFilter utility (19): a drive stage, a filter swept by an envelope (following the input level
// or held MIDI notes) and an LFO, a low-passed "fatness" copy of the input, a drive stage after the
// filter, and independent dry and effect levels. Runs once per channel and sample; no stack.
//
// The state lives in every slot's SlotDsp as `autoFilter`: one AutoFilterChannel per channel.
// Display member the views read without a lock:
// - `autoFilterCutoffHz`: the left channel's cutoff of the last sample (1000 Hz until it first
//   runs; resets keep it).

enum AutoFilterEnvStage : int32_t
{
    autoFilterIdle = 0,
    autoFilterAttack,
    autoFilterDecay,
    autoFilterSustain,
    autoFilterRelease
};

// An envelope coefficient of a time and the sample rate, remade only when either changes in any
// bit (the exponential would otherwise run every sample of a stage).
struct StageCoefficientCache
{
    DesignInputs<3> inputs;
    float coefficient = 0.0f;
};

// The running state of one channel.
struct AutoFilterChannel
{
    SvfState svf;
    SvfState svf2;               // second stage of the 24 dB/oct slope
    float onePole = 0.0f;        // 6 and 18 dB/oct slopes
    BiquadState peak;            // the Peak type
    float fatLowpass = 0.0f;     // the fatness path
    bool gateWasOpen = false;
    int32_t stage = autoFilterIdle;
    float level = 0.0f;          // envelope, 0..1
    float lfoPhase = 0.0f;       // cycles, 0 to below 1
    float lfoHeld = 0.0f;        // the Random wave's current step, -1..1
    int32_t delayCounter = 0;    // samples left before a delayed attack
    float gateLevel = 0.0f;      // the level follower the envelope gate listens to

    // Coefficients kept between samples, each keyed on its exact inputs: the output is the same
    // as designing them every sample.
    StageCoefficientCache attackCoefficient, decayCoefficient, releaseCoefficient;
    DesignInputs<2> gateFallRate;
    float gateFall = 0.0f;
    SvfDesignCache svfDesign;
    OnePoleDesignCache onePoleDesign, fatnessDesign;
    BiquadDesignCache peakDesign;

    // The Random wave's generator: set at construction and never reset, so the sequence runs on.
    uint32_t randomSeed = 0;

    void reset() noexcept;
};

struct AutoFilterState
{
    AutoFilterState() noexcept;

    void prepare (double sampleRate);
    void reset() noexcept;

    AutoFilterChannel channels[2];
    DisplayFloat autoFilterCutoffHz { 1000.0f };

    CachedValue dryGain, effectGain;
};

// The curves (DistCurve values) of the drive modes Classic, Tube and Scream.
inline constexpr int kAutoFilterDriveCurves[3] = { 1, 2, 10 };

// A drive stage: amount 0..100 % drives the mode's curve with a gain of 1 to 10; at 0.0001 % or
// less the sample passes unchanged. A non-finite result is 0.
float autoFilterDrive (int mode, float x, float amountPercent) noexcept;

// One sample of the envelope: the gate follows held notes (noteTrigger) or the level of x against
// the threshold, where the level is that of a peak follower (instant rise, 50 ms fall) so a steady
// sound opens the gate once rather than at every zero crossing. risingOut reports a gate that opened
// in this sample. Returns the level 0..1.
float autoFilterEnvelope (AutoFilterChannel& state, bool retrigger, bool noteTrigger, bool noteHeld, bool& risingOut,
                          float x, float thresholdDb, float dynamicPercent, float delayMs, float attackMs, float decayMs,
                          float sustainPercent, float releaseMs, double sampleRate) noexcept;

// One sample of the LFO (-1..1) at the phase plus the offset in degrees; advances the phase.
// Waves: 0 Saw Down, 1 Saw Up, 2 Triangle, 3 Pulse, 4 Random (a new step once per cycle).
float autoFilterLfo (AutoFilterChannel& state, int wave, float rateHz, float phaseOffsetDeg, float pulseWidthPercent,
                     double sampleRate) noexcept;

// The swept cutoff: up to +-4 octaves each from the envelope and the LFO, plus up to 0.15 octave on
// the right channel by the spread; within 20 Hz .. 20 kHz.
float autoFilterCutoff (bool isRight, float cutoffHz, float envAmountPercent, float env, float lfoAmountPercent,
                        float lfo, float spreadPercent) noexcept;

// The filter: type 0 Highpass, 1 Bandpass, 2 (and others) Lowpass, 3 Peak; slope 0..3 is the
// Highpass/Lowpass slope (6 to 24 dB/oct) or the Bandpass/Peak width. reso 0..1. The fatness adds
// up to half of the input's low end back. A non-finite result is 0.
float autoFilterTick (AutoFilterChannel& state, int type, int slope, float x, float cutoffHz, float reso,
                      float fatnessPercent, double sampleRate) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processAutoFilter (const SlotContext& context, int channel, float x) noexcept;

// The same over a piece at one set of settings: both channels in place, each sample as the
// per-channel form computes it.
void processAutoFilterBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;

// Re-arms both channels' envelopes on a note-on when "utilAutoFilterTrigger" is on.
void noteOnAutoFilter (const SlotContext& context) noexcept;
