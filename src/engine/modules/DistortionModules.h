#pragma once

#include "Bitcrusher.h"
#include "DistortionCurves.h"
#include "PhatFilter.h"

#include <memory>

struct CurveTable;
struct ScopeRing;
struct SlotContext;

// Distortion kind (2) and the Clip Distortion (17), PhatFilter (18), Waveshaper (23) and Bitcrusher (28) utilities.
//
// The state lives in every slot's SlotDsp as `distortion`; prepare sizes its buffers, reset returns it
// to its initial values (the silence reset; it must not allocate or touch memory in proportion to
// buffer sizes).
//
// Display values: `distortion.scopeRings[0]` and `[1]` (left, right) hold the Waveshape curve's
// stage inputs; the Volume Shaper writes its input into the same rings when the slot has that kind.

inline constexpr int kMaxStackStages = 16;

// The Distortion kind's per-stage sections. Its resonator curves run on the Filter kind's resonator
// records of the same channel and stage, so a slot switched between the two kinds keeps them.
struct DistortionState
{
    float saturatorSmoother[2][kMaxStackStages] = {};
    float warblePhase[2][kMaxStackStages] = {};
    float clipSmoother[2][kMaxStackStages] = {};
    DecimatorState decimator[2][kMaxStackStages];

    // Values shared by both channels and every stage, kept until their inputs change: the
    // resonator curves' band design, the shaped bias of the bias compensation and the Saturator's
    // normalisation tanh (g).
    HarmonicResonatorDesignCache harmonicDesign;
    DesignInputs<2> shapedBiasInputs;
    float shapedBias = 0.0f;
    DesignInputs<1> saturatorInputs;
    float tanhOfSaturatorGain = 1.0f;

    float shapedBiasOf (int curve, float bias) noexcept;
    float tanhOfGain (float gain) noexcept;

    void reset() noexcept { *this = {}; }
};

// One stage of the Clip Distortion: the one-pole states of its tone high-pass, its post-clip
// low-pass and its output low-pass.
struct ClipDistortionStageState
{
    float toneLowpass = 0.0f;
    float clipLowpass = 0.0f;
    float outputLowpass = 0.0f;
};

// The Clip Distortion's settings for one sample, shared by every stage: gains as factors and the
// three one-pole filters as their coefficients.
struct ClipDistortionSettings
{
    float inputGain = 1.0f;
    float driveGain = 1.0f;                // 1 .. 10
    float toneCoefficient = 0.0f;          // high-pass before the clipper
    float bias = 0.0f;                     // clip offset, -0.6 .. 0.6
    float filterCoefficient = 0.0f;        // low-pass after the clipper
    float mix = 1.0f;                      // 0 .. 1
    float lowpassCoefficient = 0.0f;       // low-pass after the mix
    float outputGain = 1.0f;
};

ClipDistortionSettings makeClipDistortionSettings (float inputGainDb, float drivePercent, float toneHz,
                                                   float symmetryPercent, float filterHz, float mixPercent,
                                                   float lowpassHz, float outputGainDb, double sampleRate) noexcept;

float clipDistortionTick (ClipDistortionStageState& state, float x, const ClipDistortionSettings& settings) noexcept;

// One stage of the Waveshaper: its tone smoother and the 5 Hz DC blocker's last input and output.
struct WaveshaperStageState
{
    float toneSmoother = 0.0f;
    float lastInput = 0.0f;
    float lastOutput = 0.0f;
};

struct WaveshaperSettings
{
    int mode = 0;                       // 0 Shape, anything else Fold
    int character = 0;                  // 0 Smooth, 1 Hard, 2 Draw
    const CurveTable* curve = nullptr;  // the slot's drawn curve; Draw falls back to tanh without one
    float drive = 4.0f;
    float symmetryPercent = 0.0f;
    float tonePercent = 100.0f;         // 100 % is unsmoothed
    float outputDb = 0.0f;
};

// What every stage of one sample shares: the bias, its shaped value, the tone and output gain and
// the DC blocker's pole.
struct WaveshaperDesign
{
    float bias = 0.0f;
    float shapedBias = 0.0f;
    float tone = 1.0f;
    float outputGain = 1.0f;
    float dcBlockerPole = 0.0f;
};

WaveshaperDesign designWaveshaper (const WaveshaperSettings& settings, double sampleRate) noexcept;

// One Waveshaper stage, on a design shared by the stages or computing its own.
float waveshaperTick (WaveshaperStageState& state, float x, const WaveshaperSettings& settings,
                      const WaveshaperDesign& design) noexcept;
float waveshaperTick (WaveshaperStageState& state, float x, const WaveshaperSettings& settings,
                      double sampleRate) noexcept;

// The utilities' per-sample designs, kept per slot and redesigned only when a setting changes
// (bit for bit), so both channels and later samples reuse them. A cached design is always the one
// the settings would give.
struct DistortionDesignCaches
{
    const ClipDistortionSettings& clipDistortion (float inputGainDb, float drivePercent, float toneHz,
                                                  float symmetryPercent, float filterHz, float mixPercent,
                                                  float lowpassHz, float outputGainDb, double sampleRate) noexcept;
    const WaveshaperDesign& waveshaper (const WaveshaperSettings& settings, double sampleRate) noexcept;
    const BitcrusherDesign& bitcrusher (const BitcrusherSettings& settings, double sampleRate) noexcept;

private:
    DesignInputs<10> clipInputs;
    ClipDistortionSettings clipSettings;
    DesignInputs<7> waveshaperInputs;
    WaveshaperDesign waveshaperDesign;
    DesignInputs<14> bitcrusherInputs;
    BitcrusherDesign bitcrusherDesign;
};

struct DistortionFamilyState
{
    DistortionFamilyState();
    ~DistortionFamilyState();
    DistortionFamilyState (const DistortionFamilyState&) = delete;
    DistortionFamilyState& operator= (const DistortionFamilyState&) = delete;

    void prepare (double sampleRate);
    void reset();

    DistortionState distortionKind;
    ClipDistortionStageState clipDistortion[2][kMaxStackStages];
    WaveshaperStageState waveshaper[2][kMaxStackStages];
    BitcrusherStageState bitcrusher[2][kMaxStackStages];
    PhatFilterState phatFilter[2];
    DistortionDesignCaches designs;

    // Two rings, made once with the slot; prepare clears them, the silence reset leaves them.
    std::unique_ptr<ScopeRing[]> scopeRings;
};

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processDistortionKind (const SlotContext& context, int channel, float x) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processClipDistortion (const SlotContext& context, int channel, float x) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processPhatFilter (const SlotContext& context, int channel, float x) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processWaveshaper (const SlotContext& context, int channel, float x) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processBitcrusher (const SlotContext& context, int channel, float x) noexcept;

// A PhatFilter slot clears its filter stage's comb line, flanger and phaser memories on every
// note-on; other kinds keep their state.
void noteOnDistortionFamily (const SlotContext& context) noexcept;
