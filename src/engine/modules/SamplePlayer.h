#pragma once

#include "engine/PatchModel.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

struct SlotContext;

// Sample player utility (10): plays the slot's loaded sample as an endless loop or once per MIDI
// note, from a trimmed region, forwards or reversed, with fades, gain, DC correction, a pitch
// shift by resampling and two drawn curves (amplitude and pitch) over the region.
//
// The state lives in every slot's SlotDsp as `samplePlayer`. Display fields for the sample editor:
// `position` (source frames from the region start) and `playing`; the audio thread writes them
// with relaxed stores and views read them with relaxed loads. Neither prepare nor the silence
// reset moves the play position: only the engine's reset request (state restore, module swap),
// a MIDI restart and the player itself do.
struct SamplePlayerState
{
    void prepare (double sampleRate);
    void reset();

    std::atomic<double> position { 0.0 };  // play position in source frames; the block loop restarts it on MIDI notes
    std::atomic<bool> playing { false };   // a MIDI Trigger note is sounding
};

// The settings of one sample read, as the module's parameters give them.
struct SamplePlayerSettings
{
    enum Mode : int { loop = 0, midiTrigger = 1 };

    int mode = loop;
    bool reverse = false;
    float levelPercent = 100.0f;
    float start = 0.0f, end = 1.0f;          // fractions of the file
    float fadeIn = 0.0f, fadeOut = 0.0f;     // fractions of the region
    float editGainDb = 0.0f;
    float dcOffset = 0.0f;
    float pitchEnvSemitones = 24.0f;         // the pitch curve's range
    float pitchSemitones = 0.0f;
};

// The player's kernel over a run of samples at one set of settings: writes the run's output to
// left and right (the player ignores its input). `sample` may be null (silence); `sourceRate` is
// the file's own rate (0 or less: the engine's rate); the curves may be null (not drawn). A run of
// n samples gives the output and leaves the play position as n runs of one.
void processSamplePlayerKernel (SamplePlayerState& state, const juce::AudioBuffer<float>* sample, double sourceRate,
                                const CurveTable* ampCurve, const CurveTable* pitchCurve,
                                const SamplePlayerSettings& settings, float* left, float* right, int count,
                                double sampleRate) noexcept;

// Stereo module, one sample: processes the pair in place (the dispatch applies the wet mix and
// clamp).
void processSamplePlayer (const SlotContext& context, float& left, float& right) noexcept;

// The same over a run of samples at the slot's settings (the slot is not modulated during it).
void processSamplePlayerBlock (const SlotContext& context, float* const* channels, int count) noexcept;
