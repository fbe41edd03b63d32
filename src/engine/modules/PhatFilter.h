#pragma once

#include "DistortionCurves.h"
#include "FilterSections.h"

// The PhatFilter utility's kernels: a band-pass with two resonant edges, three distortion stages,
// the multi-mode filter stage (phatFilterTick), a bass enhancer and a compressor, always in that
// order, one record per channel.

// The shapeDistortion curve of each PhatDistType; the stateful types (Saturator, Clip Distortion,
// Decimator, Warble, the resonators) run their own sections instead.
inline constexpr int kPhatDistCurveCodes[21] = { 0, 1, 4, 5, 6, 7, 8, 2, 10, 13, 14, 15, 11, 17, 9, 3, 16, 12, 18, 19, 20 };

struct PhatBandpassState
{
    SvfState lowEdge;
    SvfState highEdge;
    float fatLowpass = 0.0f;

    // The edges' and the Fat low-pass's coefficients, redesigned only when their inputs change.
    SvfDesignCache lowEdgeDesign, highEdgeDesign;
    OnePoleDesignCache fatDesign;
};

struct PhatDistortionStageState
{
    float saturatorSmoother = 0.0f;
    float clipSmoother = 0.0f;
    DecimatorState decimator;   // held value and phase (1.0 after a reset)
    float warblePhase = 0.0f;
    DelayResonatorState line;
    HarmonicResonatorState harmonic;
    HarmonicResonatorDesignCache harmonicDesign;   // redesigned only when its settings change

    // The Saturator's normalisation tanh (gain), kept while the amount holds.
    DesignInputs<1> saturatorGain;
    float tanhOfSaturatorGain = 1.0f;

    void prepare (double sampleRate) { line.prepare (sampleRate); }
    void reset() noexcept;
};

// A follower coefficient exp (-1 / (t fs / 1000)) of a time t in ms, recomputed only when the time
// or the sample rate changes.
struct FollowerCoefficientCache
{
    DesignInputs<3> inputs;
    float coefficient = 0.0f;

    float get (float ms, double sampleRate) noexcept;
};

struct PhatFilterState
{
    PhatBandpassState bandpass;
    PhatDistortionStageState distortion[3];
    PhatFilterStageState filter;
    float enhancerLowpass = 0.0f;
    float compressorEnvelope = 0.0f;
    float compressorGainReductionDb = 0.0f;

    // Coefficients of the enhancer and compressor, kept while their settings stay.
    OnePoleDesignCache enhancerDesign;
    FollowerCoefficientCache compressorAttack;
    FollowerCoefficientCache compressorRelease;

    void prepare (double sampleRate);   // sizes the lines; allocates
    void reset() noexcept;              // every field to its start value, buffer sizes kept
};

// lowRes, highRes and mix as fractions 0 .. 1; type 0 Classic, 1 Clean, 2 Fat, 3 Sharp.
float phatBandpassTick (PhatBandpassState& state, float x, bool on, int type, float lowHz, float highHz, float lowRes,
                        float highRes, float mix, double sampleRate) noexcept;

// type: a PhatDistType; amount in percent; range as a fraction 0 .. 1.
float phatDistortionTick (PhatDistortionStageState& state, int type, float x, float amountPercent, float freqHz,
                          float range, double sampleRate) noexcept;

// type 0 Harmonic, anything else Clean; amount in percent. The first form takes the low-pass's
// one-pole coefficient for the tune frequency.
float phatEnhancerTick (float& lowpass, float lowpassCoefficient, int type, float x, float amountPercent) noexcept;
float phatEnhancerTick (float& lowpass, int type, float x, float amountPercent, float tuneHz, double sampleRate) noexcept;

// type 0 FET, 1 VCA, anything else Opto; amount in percent; release in ms. The first form keeps
// the follower coefficients in the given caches.
float phatCompressorTick (float& envelope, float& gainReductionDb, FollowerCoefficientCache& attack,
                          FollowerCoefficientCache& release, int type, float x, float amountPercent, float releaseMs,
                          double sampleRate) noexcept;
float phatCompressorTick (float& envelope, float& gainReductionDb, int type, float x, float amountPercent,
                          float releaseMs, double sampleRate) noexcept;
