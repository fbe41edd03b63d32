#include "overlays/EqAnalyser.h"

#include "overlays/EqGraph.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace Thudvane
{
namespace
{
constexpr float smoothing = 0.35f;     // of the way to the latest level, per tick
constexpr float lowerRangeDb = 80.0f;  // levels below 0 dB: 0..-80 dB over the lower half
constexpr float upperRangeDb = 30.0f;

// 10 log10 (power) of a positive, finite power, within a thousandth of a decibel: the exponent
// read from the bits, the logarithm of the mantissa m in [1, 2) from its series in
// t = (m - 1) / (m + 1). A few multiplications instead of a library logarithm, for the 2047 bins
// of each trace on every tick.
float powerToDecibels (float power) noexcept
{
    const auto bits = std::bit_cast<uint32_t> (power);
    const int exponent = (int) ((bits >> 23) & 0xff) - 127;
    const float m = std::bit_cast<float> ((bits & 0x007fffffu) | 0x3f800000u);
    const float t = (m - 1.0f) / (m + 1.0f), t2 = t * t;
    const float lnM = 2.0f * t * (1.0f + t2 * (1.0f / 3.0f + t2 * (1.0f / 5.0f + t2 * (1.0f / 7.0f + t2 * (1.0f / 9.0f)))));
    constexpr float decibelsPerOctave = 3.0102999566f; // 10 log10 (2)
    constexpr float decibelsPerNeper = 4.3429448190f;  // 10 / ln (10)
    return decibelsPerOctave * (float) exponent + decibelsPerNeper * lnM;
}
} // namespace

EqAnalyser::EqAnalyser()
{
    // A Hann window over 4095 intervals, oldest sample first.
    for (size_t i = 0; i < window.size(); ++i)
        window[i] = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) (fftSize - 1));

    reset();
}

void EqAnalyser::reset()
{
    for (auto& t : traces)
    {
        t.smoothed.fill (startDb);
        t.latest.fill (startDb);
        t.read = false;
        t.settled = true;
    }
}

bool EqAnalyser::advance (int trace, const ScopeRing& left, const ScopeRing& right)
{
    auto& t = traces[(size_t) trace];
    const auto& analysed = t.buffers[(size_t) t.analysed];
    auto& reading = t.buffers[(size_t) (1 - t.analysed)];

    // Rings written nothing since the last reading hold what was read then. The counts are taken
    // before the entries, so a write during the reading is read again on the next tick.
    const uint32_t leftCount = left.getWriteCount(), rightCount = right.getWriteCount();
    if (! t.read || leftCount != t.leftCount || rightCount != t.rightCount)
    {
        t.leftCount = leftCount;
        t.rightCount = rightCount;

        // Oldest sample first, from where the left ring writes next.
        const int writeIndex = left.getWriteIndex();
        for (int i = 0; i < fftSize; ++i)
            reading[(size_t) i] = (ringSample (left, writeIndex + i) + ringSample (right, writeIndex + i)) * 0.5f;

        if (! t.read || reading != analysed)
        {
            t.analysed = 1 - t.analysed;
            t.read = true;
            analyse (t);
            t.settled = false;
        }
    }

    if (t.settled)
        return false;

    // Once a step moves nothing, the levels have arrived and the trace stands still.
    bool moved = false;
    for (size_t k = 1; k < t.smoothed.size(); ++k)
    {
        const float next = t.smoothed[k] + (t.latest[k] - t.smoothed[k]) * smoothing;
        moved = moved || next != t.smoothed[k];
        t.smoothed[k] = next;
    }

    t.settled = ! moved;
    return moved;
}

void EqAnalyser::analyse (TraceState& t)
{
    const auto& samples = t.buffers[(size_t) t.analysed];
    for (size_t i = 0; i < window.size(); ++i)
        fftData[i] = samples[i] * window[i];
    std::fill (fftData.begin() + fftSize, fftData.end(), 0.0f);

    // The magnitude spectrum, as its squares: 20 log10 (max (1e-6, |X| / 2048)) is
    // 10 log10 (max (1e-12, |X|^2 / 2048^2)), without a square root per bin. The floor comes first
    // in the max, so a value that is not a number reads as the floor; one too large for a float
    // reads as a level far above the graph, never as one that is not a number.
    fft.performRealOnlyForwardTransform (fftData.data(), true);

    constexpr float powerScale = 1.0f / ((float) binCount * (float) binCount);
    for (size_t k = 1; k < t.latest.size(); ++k)
    {
        const float re = fftData[2 * k], im = fftData[2 * k + 1];
        t.latest[k] = powerToDecibels (std::max (1.0e-12f, (re * re + im * im) * powerScale));
    }
}

//==============================================================================
EqAnalyserBins eqAnalyserBins (double sampleRate)
{
    EqAnalyserBins bins;
    const double binHz = sampleRate / EqAnalyser::fftSize;
    bins.first = std::max (1, (int) std::ceil (20.0 / binHz));
    while (bins.first < EqAnalyser::binCount && bins.first * binHz < 20.0)
        ++bins.first;

    bins.last = bins.first - 1;
    while (bins.last + 1 < EqAnalyser::binCount && (bins.last + 1) * binHz <= 20000.0)
        ++bins.last;
    return bins;
}

float eqAnalyserY (juce::Rectangle<int> graph, float levelDb)
{
    const float cy = (float) eqGraphZeroLine (graph);
    if (levelDb >= 0.0f)
        return cy - std::min (levelDb, upperRangeDb) / upperRangeDb * ((float) graph.getHeight() * 0.5f);
    return cy + std::clamp (levelDb / -lowerRangeDb, 0.0f, 1.0f) * ((float) graph.getBottom() - cy);
}

//==============================================================================
void EqTraceShape::invalidate()
{
    valid = false;
    pathsValid = false;
    binY.clear();
}

bool EqTraceShape::update (juce::Rectangle<int> newGraph, double newRate, const std::array<float, EqAnalyser::binCount>& levels,
                           bool levelsMoved)
{
    const bool axesChanged = ! valid || newGraph != graph || newRate != sampleRate;
    if (! axesChanged && ! levelsMoved)
        return false;

    if (axesChanged)
    {
        graph = newGraph;
        sampleRate = newRate;
        bins = eqAnalyserBins (sampleRate);
        binX.clear();
        for (int k = bins.first; k <= bins.last; ++k)
            binX.push_back (k == bins.first ? (float) graph.getX() : eqGraphX (graph, (float) (k * sampleRate / EqAnalyser::fftSize)));
        valid = true;
    }

    candidateY.resize (binX.size());
    for (size_t i = 0; i < binX.size(); ++i)
        candidateY[i] = eqAnalyserY (graph, levels[(size_t) bins.first + i]);

    if (! axesChanged && candidateY == binY)
        return false;

    std::swap (candidateY, binY);
    pathsValid = false;
    return true;
}

void EqTraceShape::paint (juce::Graphics& g, juce::Colour colour)
{
    if (binY.empty())
        return;

    if (! pathsValid)
    {
        envelope.clear();
        for (size_t i = 0; i < binX.size(); ++i)
            envelope.add (binX[i], binY[i]);

        area.clear();
        envelope.addArea (area, (float) graph.getBottom(), envelope.getStart().x, envelope.getEnd().x);
        line.clear();
        envelope.addLine (line, 1.3f);
        pathsValid = true;
    }

    g.setColour (colour.withAlpha (0.12f));
    g.fillPath (area);
    g.setColour (colour.withAlpha (0.5f));
    g.fillPath (line);
}
} // namespace Thudvane
