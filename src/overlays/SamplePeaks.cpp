/*
 * Turns an audio buffer into one low and high value per pixel column. sampleColumnRange maps a
 * column to a range of samples, the pyramid finds the extremes of that range, and
 * SampleColumnPeaks keeps the finished columns. The pyramid takes the middle of a range from its
 * stored blocks but the edges from the buffer itself, so extremes must be given the buffer that
 * build last saw; columnsFor sees to that by rebuilding when the buffer pointer changes. The fade
 * and playhead helpers keep no state and work in file positions from 0 to 1.
 */
#include "overlays/SamplePeaks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Thudvane
{
namespace
{
// Averages the first two channels; a mono buffer has its one channel read twice, which gives the
// sample unchanged. It borrows the buffer's pointers and needs at least one channel.
struct MeanReader
{
    explicit MeanReader (const juce::AudioBuffer<float>& buffer)
        : left (buffer.getReadPointer (0)),
          right (buffer.getNumChannels() > 1 ? buffer.getReadPointer (1) : buffer.getReadPointer (0))
    {
    }

    float operator() (int i) const noexcept { return (left[i] + right[i]) * 0.5f; }

    const float* left;
    const float* right;
};

void include (SampleMinMax& range, float value) noexcept
{
    range.low = std::min (range.low, value);
    range.high = std::max (range.high, value);
}

void include (SampleMinMax& range, SampleMinMax other) noexcept
{
    range.low = std::min (range.low, other.low);
    range.high = std::max (range.high, other.high);
}

// Starts inverted, low above high, so the first value included sets both ends.
SampleMinMax emptyRange() noexcept
{
    return { std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest() };
}
} // namespace

SampleColumnRange sampleColumnRange (int column, int columns, SampleView view, int numFrames)
{
    const double span = view.span();
    const double t0 = juce::jlimit (0.0, 1.0, view.start + (double) column / columns * span);
    const double t1 = juce::jlimit (0.0, 1.0, view.start + (double) (column + 1) / columns * span);

    // Needs at least one frame. With the whole file in view, 4 columns and 10 frames, column 1
    // runs from 0.25 to 0.5 and gives [2, 5). With 8 columns and 2 frames both ends truncate to 0,
    // so the range is widened to [0, 1).
    const int i0 = juce::jlimit (0, numFrames - 1, (int) (t0 * numFrames));
    const int r = (int) (t1 * numFrames);
    return { i0, i0 >= r ? i0 + 1 : std::min (r, numFrames) };
}

float sampleFadeFactor (double t0, double lo, double len, float fadeIn, float fadeOut, bool reversed)
{
    double u = (t0 - lo) / len;
    if (reversed)
        u = 1.0 - u;
    if (u < 0.0 || u > 1.0)
        return 1.0f;

    double f = 1.0;
    // The 0.0001 threshold also keeps a zero fade from being divided by. Overlapping ramps
    // multiply: at u = 0.4 with fadeIn 0.5 and fadeOut 0.75, 0.8 times 0.8 gives 0.64.
    if (fadeIn > 0.0001f && u < fadeIn)
        f = u / fadeIn;
    if (fadeOut > 0.0001f && u > 1.0 - fadeOut)
        f *= (1.0 - u) / fadeOut;
    return (float) f;
}

std::optional<double> samplePlayheadPosition (double playPosition, double lo, double hi, int numFrames, bool reversed)
{
    if (numFrames <= 0)
        return std::nullopt;

    const int a = juce::jlimit (0, numFrames - 1, (int) (lo * numFrames));
    const int r = (int) (hi * numFrames);
    const int b = a >= r ? a + 1 : std::min (r, numFrames);
    const int length = b - a;
    if (length < 2)
        return std::nullopt;

    const double position = std::isfinite (playPosition) ? playPosition : 0.0;
    // For lo 0.25, hi 0.75 and 1000 frames the range is 500 samples, so play position 125 gives p
    // = 0.25: file position 0.375 forwards, 0.625 reversed.
    const double p = juce::jlimit (0.0, (double) length, position) / length;
    const double len = std::max (hi - lo, 0.00001);
    return reversed ? hi - p * len : lo + p * len;
}

int drawableFrames (const juce::AudioBuffer<float>* buffer)
{
    return buffer != nullptr && buffer->getNumChannels() > 0 ? buffer->getNumSamples() : 0;
}

//==============================================================================
void SamplePeakPyramid::clear()
{
    levels.clear();
}

void SamplePeakPyramid::build (const juce::AudioBuffer<float>& buffer)
{
    levels.clear();
    const int frames = drawableFrames (&buffer);
    // Samples after the last whole block are in no level; extremes reads them from the buffer. A
    // file under 64 frames gets no levels at all.
    const int blocks = frames / blockSize;
    if (blocks == 0)
        return;

    const MeanReader mean (buffer);
    auto& first = levels.emplace_back ((size_t) blocks);
    for (int b = 0; b < blocks; ++b)
    {
        auto range = emptyRange();
        for (int i = b * blockSize, end = i + blockSize; i < end; ++i)
            include (range, mean (i));
        first[(size_t) b] = range;
    }

    while (levels.back().size() > 1)
    {
        const auto& below = levels.back();
        std::vector<SampleMinMax> above ((below.size() + 1) / 2);
        for (size_t j = 0; j < above.size(); ++j)
        {
            // An odd last block goes up alone, so 3 blocks give levels of 3, 2 and 1.
            above[j] = below[2 * j];
            if (2 * j + 1 < below.size())
                include (above[j], below[2 * j + 1]);
        }
        // Growing the vector can invalidate the reference to the level below, so it is used only
        // before this point and fetched anew on each pass.
        levels.push_back (std::move (above));
    }
}

SampleMinMax SamplePeakPyramid::extremes (const juce::AudioBuffer<float>& buffer, int begin, int end) const
{
    const MeanReader mean (buffer);
    auto range = emptyRange();
    const auto walk = [&] (int from, int to)
    {
        for (int i = from; i < to; ++i)
            include (range, mean (i));
    };

    // Rounds begin up to a block edge. For [100, 400) samples 100 to 127 and 384 to 399 are walked
    // singly, leaving blocks 2 to 5; level 0 takes none of them, and level 1 takes its blocks 1
    // and 2.
    const int headEnd = std::min (end, (begin + blockSize - 1) / blockSize * blockSize);
    walk (begin, headEnd);
    if (headEnd >= end || levels.empty())
    {
        walk (headEnd, end);
        return range;
    }

    const int tailStart = std::max (headEnd, end / blockSize * blockSize);

    // Whole blocks, bottom-up: an odd block at either edge is taken at its level, the rest pair up
    // into the level above.
    size_t b0 = (size_t) (headEnd / blockSize), b1 = (size_t) (tailStart / blockSize);
    for (size_t level = 0; b0 < b1 && level < levels.size(); ++level)
    {
        const auto& blocks = levels[level];
        if ((b0 & 1) != 0)
            include (range, blocks[b0++]);
        if ((b1 & 1) != 0)
            include (range, blocks[--b1]);
        b0 >>= 1;
        b1 >>= 1;
    }

    walk (tailStart, end);
    return range;
}

//==============================================================================
void SampleColumnPeaks::clear()
{
    source.reset();
    pyramid.clear();
    columns.clear();
    columnCount = -1;
}

const std::vector<SampleMinMax>& SampleColumnPeaks::columnsFor (const std::shared_ptr<juce::AudioBuffer<float>>& buffer,
                                                                SampleView view, int columnsWanted)
{
    const int frames = drawableFrames (buffer.get());
    if (frames == 0 || columnsWanted <= 0)
    {
        clear();
        return columns;
    }

    // An expired source locks to null, which never equals the valid buffer here, so a new file
    // forces a rebuild.
    if (source.lock() != buffer)
    {
        source = buffer;
        pyramid.build (*buffer);
        // The view and width may be the same for the new file, so the kept columns have to be
        // marked stale by hand.
        columnCount = -1;
    }

    if (columnCount == columnsWanted && columnView == view)
        return columns;

    columns.resize ((size_t) columnsWanted);
    for (int c = 0; c < columnsWanted; ++c)
    {
        const auto range = sampleColumnRange (c, columnsWanted, view, frames);
        columns[(size_t) c] = pyramid.extremes (*buffer, range.begin, range.end);
    }

    columnView = view;
    columnCount = columnsWanted;
    return columns;
}
} // namespace Thudvane
