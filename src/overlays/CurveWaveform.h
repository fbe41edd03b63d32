#pragma once

#include "engine/ScopeRing.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The live signal drawn behind a transfer or gain curve: a pair of the engine's display rings as
// one line over the graph, reduced to at most two points per pixel column.
namespace Thudvane
{
// The mean of the left and right rings, each entry held within -1..1, oldest first: from the left
// ring's write index for a ring filled in order, from entry 0 for a ring indexed by position.
// Writes ScopeRing::size values.
void readRingPairMean (const ScopeRing& left, const ScopeRing& right, bool fromWriteIndex, float* out);

// Value i of count lies at x = graph.x + graph.w i / (count - 1) and at the height of the curve
// value it holds. Each pixel column keeps its lowest and highest value, in the order they come.
std::vector<juce::Point<float>> waveformColumnPoints (const float* values, int count, juce::Rectangle<int> graph);

// What a pixel column of the waveform covers: the line through its points, joined to the previous
// column's last point and as thick as asked, and the area between its points and the centre.
struct WaveformColumn
{
    int x = 0;
    float lineTop = 0, lineBottom = 0, areaTop = 0, areaBottom = 0;
    bool operator== (const WaveformColumn&) const = default;
};

// The points as columns, left to right: the line and its area drawn as one vertical span per
// column, which is what a polyline of at most two points per column rasterises to.
std::vector<WaveformColumn> waveformColumns (const std::vector<juce::Point<float>>& points, float centreY,
                                             float thickness);

// Fills each column's line (or area) span one pixel wide straight into an RGB or ARGB image whose
// top-left pixel lies at origin, within clip: the very pixels Graphics::drawVerticalLine gives
// there at a scale of one, without a graphics context's work per column.
enum class WaveformSpan
{
    line,
    area
};
void fillWaveformColumns (juce::Image& image, juce::Point<int> origin, juce::Rectangle<int> clip,
                          const std::vector<WaveformColumn>& columns, WaveformSpan span, juce::Colour colour);
} // namespace Thudvane
