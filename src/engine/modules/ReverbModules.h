#pragma once

#include "DspPrimitives.h"
#include "FilterSections.h"
#include "engine/DspBuffer.h"

#include <cstdint>

struct SlotContext;

// Reverb (4) and Advanced Reverb (27).
//
// The state lives in every slot's SlotDsp as `reverbs`; prepare sizes its buffers, reset returns it
// to its initial values (the silence reset; it must not allocate or touch memory in proportion to
// buffer sizes).

// The Reverb module's Hall and Plate network: per channel eight damped feedback combs in parallel,
// then four all-passes in series, all fed the scaled mono sum; the loop and output gains glide for
// 10 ms after a change of settings. The combs of each channel run side by side in lanes, four at a
// time, and the all-passes a few samples at a time.
struct CombAllpassNetwork
{
    static constexpr int numCombs = 8;
    static constexpr int numAllpasses = 4;

    // A gain that moves in equal steps to its target over a fixed number of samples.
    struct Glide
    {
        float current = 0.0f, target = 0.0f, step = 0.0f;
        int32_t remaining = 0;

        void settle (float value) noexcept;
        void setTarget (float value, int32_t steps) noexcept;
        float next() noexcept;
    };

    // One delay line: where it starts in `memory`, its length and its read/write position.
    struct Line
    {
        int32_t start = 0, length = 0, index = 0;
    };

    DspBuffer memory;   // every line of both channels, one after another
    Line combs[2][numCombs], allpasses[2][numAllpasses];
    float combMemory[2][numCombs] = {};   // each comb's damping low-pass
    Glide damping, feedback, dryGain, wetGain1, wetGain2;
    int32_t glideSteps = 0;

    // Sizes the lines for the rate (at least 8 kHz), clears them and settles the gains on the
    // module's default settings.
    void prepare (double sampleRate);
    void clear() noexcept;   // the lines and the combs' memories; the gains stay

    // New settings, each 0 .. 1: the gains glide to them, or (settle) take them at once.
    void setSettings (float roomSize, float dampingAmount, float wetLevel, float dryLevel) noexcept;
    void settleSettings (float roomSize, float dampingAmount, float wetLevel, float dryLevel) noexcept;

    // A run of samples in place: left and right hold the input and receive the output.
    void process (float* left, float* right, int count) noexcept;
};

// The Reverb module's own "Spring" mode: two chains of dispersive all-passes, each feeding a short
// line that rings at the spring's "boing".
struct SpringReverbState
{
    static constexpr int numSections = 8;

    // Each channel's chain of all-pass sections (Direct Form I): every section's last two inputs
    // and outputs, section by section, so a sample works out all the sections' history terms side
    // by side before its input runs down the chain. [channel][section]
    alignas (16) float inputs1[2][numSections] = {}, inputs2[2][numSections] = {};
    alignas (16) float outputs1[2][numSections] = {}, outputs2[2][numSections] = {};
    DspBuffer lines[2];
    int32_t writeIndex[2] = {};
    float last[2] = {};   // each channel's last output, fed back into its chain

    // The chains' all-pass design, kept until the size or the rate changes.
    float designedHz = -1.0f;
    double designedRate = 0.0;
    BiquadCoefficients coeffs[2];

    void prepare (double sampleRate);
    void reset() noexcept;
};

struct ReverbState
{
    enum Mode : int32_t { hall = 0, plate = 1, spring = 2 };

    CombAllpassNetwork network;
    float lastSize = 0.0f, lastDamp = 0.0f, lastMix = 0.0f;  // the values last handed to the network
    int32_t lastMode = -1;                                   // -1: nothing handed over yet
    SpringReverbState springState;
    int32_t mode = -1;                                       // active mode; -1 before the first sample
    int32_t fadeRemaining = 0, fadeTotal = 0;                // the wet fade-in after a mode change

    void prepare (double sampleRate);
    void reset() noexcept;
    void clearTail() noexcept;   // the reverb's memory: the network and the spring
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

// The kernels below run a run of samples in place (left and right hold the input and receive the
// output) at one set of settings; a run of one is one sample. A run of n samples leaves the output
// and the state exactly as n runs of one at the same settings.

// The spring kernel (its own mix included).
void processSpringReverb (SpringReverbState& state, float* left, float* right, int count, float sizePercent,
                          float dampPercent, float mixPercent, double sampleRate) noexcept;

// The whole Reverb module, mode change and fade included.
void processReverbModule (ReverbState& state, int mode, float* left, float* right, int count, float sizePercent,
                          float dampPercent, float mixPercent, double sampleRate) noexcept;

// The Advanced Reverb kernel, mode change and fade included.
struct AdvancedReverbSettings
{
    int mode = 0;   // Chamber, Room, Hall, Space
    float sizePercent = 0.0f, decayPercent = 0.0f, depthPercent = 0.0f, preDelayMs = 0.0f;
    float widthPercent = 0.0f, highPassHz = 0.0f, lowPassHz = 0.0f, mixPercent = 0.0f;
};

void processAdvancedReverbModule (AdvancedReverbState& state, const AdvancedReverbSettings& settings, float* left,
                                  float* right, int count, double sampleRate) noexcept;

// Stereo modules, one sample: process the pair in place (the dispatch applies the wet mix and
// clamp).
void processReverb (const SlotContext& context, float& left, float& right) noexcept;
void processAdvancedReverb (const SlotContext& context, float& left, float& right) noexcept;

// The same over a run of samples at the slot's settings (the slot is not modulated during it).
void processReverbBlock (const SlotContext& context, float* const* channels, int count) noexcept;
void processAdvancedReverbBlock (const SlotContext& context, float* const* channels, int count) noexcept;

// Restarts this family's note-following state of the slot when its settings ask for it.
void noteOnReverbs (const SlotContext& context) noexcept;
