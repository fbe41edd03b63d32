#pragma once

#include "overlays/SampleEditorLayout.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <optional>
#include <vector>

// The sample editor's waveform: which samples each pixel column covers, the lowest and highest
// value of the mean of the channels over them, and what the module does to them (DC offset, edit
// gain and fades, all applied per column). A paint costs the same whatever the file's length: the
// extremes come from a pyramid of block extremes built once per file, and are kept per column
// until the file, the view or the width changes.
namespace Thudvane
{
// The samples [begin, end) column c of width columns shows: at least one.
struct SampleColumnRange
{
    int begin = 0, end = 0;
};
SampleColumnRange sampleColumnRange (int column, int columns, SampleView view, int numFrames);

// The fade factor of a column starting at file position t0: 1 outside the trimmed range
// [lo, lo + len]; inside it the fade-in ramp over its first fi and the fade-out ramp over its
// last fo (in playing order: reversed, the fade-in lies at the end of the range).
float sampleFadeFactor (double t0, double lo, double len, float fadeIn, float fadeOut, bool reversed);

// The playhead's file position for the engine's play position (samples of the trimmed range
// played); none when the trimmed range holds fewer than two samples.
std::optional<double> samplePlayheadPosition (double playPosition, double lo, double hi, int numFrames, bool reversed);

// The number of frames a buffer holds for drawing: 0 for no buffer or one without channels.
int drawableFrames (const juce::AudioBuffer<float>* buffer);

//==============================================================================
struct SampleMinMax
{
    float low = 0.0f, high = 0.0f;
    bool operator== (const SampleMinMax&) const = default;
};

// Block extremes of the channels' mean at block sizes 64, 128, 256, ..., so the extremes of any
// range come from at most two partial blocks of samples and two blocks per level.
class SamplePeakPyramid
{
public:
    void build (const juce::AudioBuffer<float>& buffer);
    void clear();

    // The lowest and highest mean over [begin, end) of the buffer it was built from (non-empty).
    SampleMinMax extremes (const juce::AudioBuffer<float>& buffer, int begin, int end) const;

    static constexpr int blockSize = 64;

private:
    std::vector<std::vector<SampleMinMax>> levels;
};

// The extremes of every pixel column for one file, view and width, worked out again only when
// one of them changes. Holds no reference to the file: a replaced buffer is freed as usual.
class SampleColumnPeaks
{
public:
    const std::vector<SampleMinMax>& columnsFor (const std::shared_ptr<juce::AudioBuffer<float>>& buffer,
                                                 SampleView view, int columns);
    void clear();

private:
    std::weak_ptr<juce::AudioBuffer<float>> source;
    SamplePeakPyramid pyramid;
    SampleView columnView;
    int columnCount = -1;
    std::vector<SampleMinMax> columns;
};
} // namespace Thudvane
