#pragma once

#include "engine/PatchModel.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <memory>
#include <vector>

struct CardFaceContext;

// The Sample card's face: a peak waveform of the slot's sample (channel 0) with the trimmed-off
// parts shaded, a prompt to load a sample, or a notice that the sample file is missing. The peaks
// of a sample are worked out once per buffer and width and kept, so a paint costs the same for a
// sample of any length.

// Each pixel column's lowest and highest value, both taken with the zero line (low <= 0 <= high).
struct SampleFaceColumn
{
    float low = 0.0f, high = 0.0f;
    bool operator== (const SampleFaceColumn&) const = default;
};

// The columns of n samples over a width: column i covers samples i n / w up to (i + 1) n / w (at
// least one, never past the end). Values that are no number count as 0.
void sampleFaceColumns (const float* samples, juce::int64 n, int width, std::vector<SampleFaceColumn>& columns);

// The columns kept per slot for the buffer and width they were made for; a replaced buffer (or
// one freed and another made at its address) is worked out again.
class SampleFacePeaks
{
public:
    const std::vector<SampleFaceColumn>& columnsFor (int slot, const std::shared_ptr<juce::AudioBuffer<float>>& buffer, int width);

    // How many times columns were worked out, for checks that they are kept.
    int getBuildCount() const noexcept { return builds; }

private:
    struct Entry
    {
        std::weak_ptr<juce::AudioBuffer<float>> source;
        int width = -1;
        std::vector<SampleFaceColumn> columns;
    };

    std::array<Entry, kNumSlotNodes> entries;
    std::vector<SampleFaceColumn> none;
    int builds = 0;
};

// What the face shows.
enum class SampleFaceMode
{
    waveform, // a buffer with at least one sample
    prompt,   // no sample was ever loaded
    missing   // a path is stored but no audio is loaded for it
};

SampleFaceMode sampleFaceMode (const juce::AudioBuffer<float>* buffer, const juce::String& storedPath) noexcept;

// The trim shading: shown only when start > 0.001 or end < 0.999 (each clamped to 0 .. 1), with
// the start and end x on a card area.
struct SampleFaceTrim
{
    bool shown = false;
    float startX = 0.0f, endX = 0.0f;
};

SampleFaceTrim sampleFaceTrim (juce::Rectangle<int> area, float start, float end) noexcept;

// The caption under the waveform: the display name, or "(unnamed)".
juce::String sampleFaceCaption (const juce::String& name);

// The missing notice's lines: the stored file's name and "Double-click to relink".
juce::String sampleFaceMissingText (const juce::String& path);

void drawSampleFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area);
juce::uint64 sampleFaceDisplayState (const CardFaceContext& context, int slot);
