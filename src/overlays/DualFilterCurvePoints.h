#pragma once

#include "engine/modules/DualFilterResponse.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Where the dual filter editor's graph draws one filter's levels: 20 Hz to 20 kHz across, a ±24 dB
// scale up and down. Pure functions.
namespace Thudvane
{
// The graph's frequency at point i of n + 1 across the graph (20 Hz at the left, 20 kHz at the
// right, logarithmic).
float dualFilterGraphFrequency (int i, int n);

// Where a level sits in the graph: 0 dB in the middle, ±24 dB at the edges, beyond them on the edge.
float dualFilterGraphY (juce::Rectangle<int> graph, float levelDb);

// The curve's points: max(64, width) + 1 of them from the left edge to the right one; none for a
// type without a curve or a graph without width.
std::vector<juce::Point<float>> dualFilterCurvePoints (juce::Rectangle<int> graph, const DualFilterCurveSettings&,
                                                       double sampleRate);
} // namespace Thudvane
