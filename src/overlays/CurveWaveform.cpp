#include "overlays/CurveWaveform.h"

#include "overlays/CurveDrawLayout.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Thudvane
{
namespace
{
float ringEntry (const ScopeRing& ring, int index) noexcept
{
    return ring.samples[index & (ScopeRing::size - 1)];
}
} // namespace

void readRingPairMean (const ScopeRing& left, const ScopeRing& right, bool fromWriteIndex, float* out)
{
    const int start = fromWriteIndex ? left.writeIndex.load (std::memory_order_acquire) : 0;
    for (int i = 0; i < ScopeRing::size; ++i)
    {
        const int index = start + i;
        out[i] = juce::jlimit (-1.0f, 1.0f, (ringEntry (left, index) + ringEntry (right, index)) * 0.5f);
    }
}

std::vector<juce::Point<float>> waveformColumnPoints (const float* values, int count, juce::Rectangle<int> graph)
{
    std::vector<juce::Point<float>> points;
    if (count < 2 || graph.isEmpty())
        return points;

    const int width = graph.getWidth();
    const double halfHeight = graph.getHeight() / 2.0;
    const int cy = curveGraphCentreY (graph);
    const auto pointAt = [&] (int i)
    {
        return juce::Point<float> ((float) (graph.getX() + (double) width * i / (count - 1)),
                                   (float) (cy - halfHeight * values[i]));
    };

    points.reserve ((size_t) std::min (count, 2 * width));
    int i = 0;
    while (i < count)
    {
        const int column = std::min (width - 1, (int) ((long long) width * i / (count - 1)));
        int lowest = i, highest = i;
        int j = i + 1;
        for (; j < count && std::min (width - 1, (int) ((long long) width * j / (count - 1))) == column; ++j)
        {
            if (values[j] < values[lowest])
                lowest = j;
            if (values[j] > values[highest])
                highest = j;
        }

        points.push_back (pointAt (std::min (lowest, highest)));
        if (lowest != highest)
            points.push_back (pointAt (std::max (lowest, highest)));
        i = j;
    }

    return points;
}

std::vector<WaveformColumn> waveformColumns (const std::vector<juce::Point<float>>& points, float centreY,
                                             float thickness)
{
    std::vector<WaveformColumn> columns;
    const float half = thickness * 0.5f;
    std::optional<float> previousY;

    for (size_t i = 0; i < points.size();)
    {
        const int x = (int) std::floor (points[i].x);
        float low = points[i].y, high = points[i].y;
        size_t j = i + 1;
        for (; j < points.size() && (int) std::floor (points[j].x) == x; ++j)
        {
            low = std::min (low, points[j].y);
            high = std::max (high, points[j].y);
        }

        WaveformColumn column;
        column.x = x;
        column.areaTop = std::min (low, centreY);
        column.areaBottom = std::max (high, centreY);
        if (previousY.has_value())
        {
            low = std::min (low, *previousY);
            high = std::max (high, *previousY);
        }
        column.lineTop = low - half;
        column.lineBottom = high + half;
        columns.push_back (column);

        previousY = points[j - 1].y;
        i = j;
    }

    return columns;
}
} // namespace Thudvane
