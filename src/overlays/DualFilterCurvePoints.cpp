/*
 * Samples one filter's response at logarithmically spaced frequencies and turns the levels into
 * points inside a graph rectangle. All frequencies are collected first, so that one
 * dualFilterLevelsDb call fills every level; the drive's lift is then added to each level before
 * it becomes a height.
 */
#include "overlays/DualFilterCurvePoints.h"

#include <algorithm>
#include <cmath>

namespace Thudvane
{
namespace
{
constexpr float graphRangeDb = 24.0f;
} // namespace

float dualFilterGraphFrequency (int i, int n)
{
    // The 20 Hz to 20 kHz span is a factor of 1000, so the middle point (p = 0.5) lies at 20 *
    // 31.6, about 632 Hz. The max keeps n = 0 from dividing by zero.
    const float p = (float) i / (float) std::max (n, 1);
    return p < 0.0f ? 20.0f : 20.0f * std::pow (1000.0f, std::min (p, 1.0f));
}

float dualFilterGraphY (juce::Rectangle<int> graph, float levelDb)
{
    // Below the scale (or no number at all) lies on the bottom edge, above it on the top edge.
    const float u = std::isnan (levelDb) || levelDb < -graphRangeDb ? -1.0f : std::min (levelDb, graphRangeDb) / graphRangeDb;
    // With a top of 0 and a height of 120, +12 dB gives u = 0.5 and y = 60 - 30 = 30.
    return (float) (graph.getY() + graph.getHeight() / 2) - 0.5f * (float) graph.getHeight() * u;
}

std::vector<juce::Point<float>> dualFilterCurvePoints (juce::Rectangle<int> graph, const DualFilterCurveSettings& s,
                                                       double sampleRate)
{
    std::vector<juce::Point<float>> points;
    if (graph.getWidth() <= 0 || ! dualFilterDrawsCurve (s.type))
        return points;

    const int n = std::max (64, graph.getWidth());
    std::vector<float> frequencies ((size_t) n + 1), levels ((size_t) n + 1);
    for (int i = 0; i <= n; ++i)
        frequencies[(size_t) i] = dualFilterGraphFrequency (i, n);
    dualFilterLevelsDb (s, frequencies.data(), levels.data(), n + 1, sampleRate);

    const float lift = dualFilterDriveLiftDb (s.drivePercent);
    points.reserve ((size_t) n + 1);
    for (int i = 0; i <= n; ++i)
    {
        const float x = (float) graph.getX() + (float) i / (float) n * (float) graph.getWidth();
        points.emplace_back (x, dualFilterGraphY (graph, levels[(size_t) i] + lift));
    }
    return points;
}
} // namespace Thudvane
