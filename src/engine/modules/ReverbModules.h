#pragma once

#include "DspPrimitives.h"
#include "FilterSections.h"
#include "engine/DspBuffer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

struct SlotContext;

// Reverb (4) and Advanced Reverb (27).
//
// The state lives in every slot's SlotDsp as `reverbs`; prepare sizes its buffers, reset returns it
// to its initial values (the silence reset; it must not allocate or touch memory in proportion to
// buffer sizes).

// The Reverb module's own "Spring" mode: two chains of dispersive all-passes, each feeding a short
// line that rings at the spring's "boing".
struct SpringReverbState
{
    static constexpr int numSections = 8;

    BiquadState leftChain[numSections], rightChain[numSections];
    DspBuffer leftLine, rightLine;
    int32_t leftWriteIndex = 0, rightWriteIndex = 0;
    float lastLeft = 0.0f, lastRight = 0.0f;

    // The chains' all-pass design, kept until the size or the rate changes.
    float designedHz = -1.0f;
    double designedRate = 0.0;
    BiquadCoefficients leftCoeffs, rightCoeffs;

    void prepare (double sampleRate);
    void reset() noexcept;
};

struct ReverbState
{
    enum Mode : int32_t { hall = 0, plate = 1, spring = 2 };

    juce::Reverb juceReverb;
    float lastSize = 0.0f, lastDamp = 0.0f, lastMix = 0.0f;  // the values last handed to juceReverb
    int32_t lastMode = -1;                                   // -1: nothing handed over yet
    SpringReverbState springState;
    int32_t mode = -1;                                       // active mode; -1 before the first sample
    int32_t fadeRemaining = 0, fadeTotal = 0;                // the wet fade-in after a mode change

    // juceReverb clears its buffers in proportion to their size, so a reset only clears it when it
    // has run since the last clear.
    bool juceReverbDirty = false;

    void prepare (double sampleRate);
    void reset() noexcept;
    void clearTail() noexcept;   // the reverb's memory: juceReverb and the spring
};

// The engine's own reverb: a four-line feedback delay network behind a pre-delay and two input
// diffusers, with modulated line lengths, width and output filters.
struct AdvancedReverbState
{
    static constexpr int numLines = 4;

    DspBuffer preDelay;
    int32_t preDelayWriteIndex = 0;
    DspBuffer lines[numLines];
    int32_t lineWriteIndex[numLines] = {};
    BiquadState diffusionA[2], diffusionB[2];
    BiquadCoefficients diffusionCoeffs[3];   // all-passes at 700, 1500 and 1530 Hz
    float dampState[numLines] = {};
    float lfoPhase[numLines] = {};
    float highPassState[2] = {};
    float lowPassState[2] = {};
    int32_t mode = -1;
    int32_t fadeRemaining = 0, fadeTotal = 0;
    OnePoleDesignCache dampingCoeff, highPassCoeff, lowPassCoeff;

    void prepare (double sampleRate);
    void reset() noexcept;
    void clearNetwork() noexcept;   // lines, filters and phases; the mode and fade stay
};

struct ReverbFamilyState
{
    ReverbState reverb;
    AdvancedReverbState advancedReverb;

    void prepare (double sampleRate);
    void reset();
};

// The spring kernel, one stereo sample: writes the module's output (its own mix included).
void processSpringReverb (SpringReverbState& state, float& outL, float& outR, float inL, float inR, float sizePercent,
                          float dampPercent, float mixPercent, double sampleRate) noexcept;

// The whole Reverb module, one stereo sample, mode change and fade included.
void processReverbModule (ReverbState& state, int mode, float& outL, float& outR, float inL, float inR,
                          float sizePercent, float dampPercent, float mixPercent, double sampleRate) noexcept;

// The Advanced Reverb kernel, one stereo sample, mode change and fade included.
void processAdvancedReverbModule (AdvancedReverbState& state, int mode, float& outL, float& outR, float inL,
                                  float inR, float sizePercent, float decayPercent, float depthPercent,
                                  float preDelayMs, float widthPercent, float highPassHz, float lowPassHz,
                                  float mixPercent, double sampleRate) noexcept;

// Stereo module: processes the pair in place (the dispatch applies the wet mix and clamp).
void processReverb (const SlotContext& context, float& left, float& right) noexcept;

// Stereo module: processes the pair in place (the dispatch applies the wet mix and clamp).
void processAdvancedReverb (const SlotContext& context, float& left, float& right) noexcept;

// Restarts this family's note-following state of the slot when its settings ask for it.
void noteOnReverbs (const SlotContext& context) noexcept;
