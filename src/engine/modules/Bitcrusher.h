#pragma once

#include "FilterSections.h"

#include <cstdint>

// The Bitcrusher utility's kernel: preamp, an optional filter before or after the crushing, a
// quantiser with dither and mid-rise or mid-tread levels, an anti-alias ("approximative") low-pass
// before a sample-and-hold resampler with jitter, an images low-pass after it, mix and output gain.

// One stack stage of one channel. All fields, seeds included, start at 0.
struct BitcrusherStageState
{
    uint32_t ditherSeed = 0;
    float held = 0.0f;
    float phase = 0.0f;
    uint32_t jitterSeed = 0;
    float jitterOffset = 0.0f;   // relative change of the resampler rate, drawn at every held sample
    float approxLowpass = 0.0f;
    float imagesLowpass = 0.0f;
    SvfState svf;
    BiquadState peak;
};

// The filter choice "Bypass", "Lowpass", "Highpass", "Bandpass", "Notch", "Peak" as the filter
// kind the crusher's filter runs (the state-variable modes 1 .. 4, and 10 for the peaking band).
inline constexpr int kCrushFilterModes[6] = { 0, 1, 2, 3, 4, 10 };
inline constexpr int kCrushFilterPeak = 10;

// The slot's settings for one sample, read and modulated once and shared by every stage.
struct BitcrusherSettings
{
    float preampDb = 0.0f;
    float bits = 16.0f;                   // 24.5 and above switches the quantiser off
    float ditherPercent = 0.0f;
    float rateHz = 6000.0f;               // resampler rate
    float jitterPercent = 0.0f;
    float approxDeviationPercent = 0.0f;
    float imagesShiftPercent = 0.0f;
    bool dcShift = false;                 // on: mid-tread levels (0 is a level); off: mid-rise
    bool approxOn = true;
    bool imagesOn = false;
    int filterKind = 0;                   // from kCrushFilterModes
    bool filterPost = false;              // on: the filter runs after the crushing
    float cutoffHz = 8000.0f;
    float resoPercent = 20.0f;            // resonance, or the Peak gain
    float mixPercent = 100.0f;
    float outputDb = 0.0f;
};

// Everything of one sample's settings that does not depend on a stage's state: gains, levels,
// filter coefficients. Computed once per sample and shared by both channels' stages; a stage run
// on it gives exactly the samples of a stage that computes them itself.
struct BitcrusherDesign
{
    float preampGain = 1.0f;
    float levels = 65536.0f;          // quantiser levels per unit
    float nyquist = 3000.0f;          // half the resampler rate
    float highest = 23520.0f;         // 0.49 fs, the limit of every corner and of the hold rate
    float approxCoefficient = 0.0f;   // one-pole coefficients of the two low-passes
    float imagesCoefficient = 0.0f;
    SvfCoefficients svf;
    BiquadCoefficients peak;
    float mix = 1.0f;
    float outputGain = 1.0f;
};

BitcrusherDesign designBitcrusher (const BitcrusherSettings& settings, double sampleRate) noexcept;

// One stage of one channel; x is the stage input.
float bitcrusherTick (BitcrusherStageState& state, float x, const BitcrusherSettings& settings,
                      const BitcrusherDesign& design, double sampleRate) noexcept;
float bitcrusherTick (BitcrusherStageState& state, float x, const BitcrusherSettings& settings,
                      double sampleRate) noexcept;

// The crusher's filter: kind 0 passes s through, 1 .. 4 the state-variable modes, 10 a peaking
// band of -18 .. +18 dB at Q 1.4.
float crushFilter (BitcrusherStageState& state, int filterKind, float s, float cutoffHz, float resoPercent,
                   double sampleRate) noexcept;
