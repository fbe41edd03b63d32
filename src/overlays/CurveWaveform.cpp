/*
 * Reduces a pair of scope rings to one-pixel-wide vertical spans and blends them straight into an
 * image's pixels. Samples are first averaged into a flat buffer, then thinned to the extremes of
 * each pixel column, then joined into line and area spans that can be filled separately. Each
 * stage needs its input from left to right, because columns are found by grouping neighbours. The
 * thinning keeps peaks that plain skipping of samples would lose.
 */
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
    // The mask wraps an index past the end back to the start, which needs ScopeRing::size to be a
    // power of two.
    return ring.samples[index & (ScopeRing::size - 1)];
}
} // namespace

void readRingPairMean (const ScopeRing& left, const ScopeRing& right, bool fromWriteIndex, float* out)
{
    // The left ring's index serves both rings, so each mean takes the same position from both. The
    // acquire load keeps the sample reads after it. out must have room for ScopeRing::size values.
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
    // A single sample would make the divisor count - 1 zero.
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
        // The last sample works out to column width, so it is folded into the last one. The
        // product is taken in long long so that a wide graph with many samples can't overflow int.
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

        // The extremes go out in sample order, so the line runs the way the signal did: 0.2, 0.9,
        // -0.4 in one column gives 0.9, then -0.4. A flat column gives one point.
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
        // The area is taken before the line is stretched below, so it covers just this column's
        // own points and the centre: y from 20 to 30 with the centre at 50 fills 20 to 50.
        column.areaTop = std::min (low, centreY);
        column.areaBottom = std::max (high, centreY);
        if (previousY.has_value())
        {
            // Reaching back to where the previous column ended closes the gap on steep slopes:
            // after an end at 40, a column spanning 10 to 20 draws its line from 10 to 40.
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

namespace
{
template <typename PixelType>
void fillWaveformSpans (const juce::Image::BitmapData& pixels, juce::Point<int> origin, juce::Rectangle<int> clip,
                        const std::vector<WaveformColumn>& columns, WaveformSpan span, juce::PixelARGB colour)
{
    // As the software renderer fills a one-pixel-wide float rectangle inside one clip rectangle.
    juce::RenderingHelpers::EdgeTableFillers::SolidColour<PixelType, false> filler (pixels, colour);
    const auto local = clip - origin;
    const int clipLeft = local.getX(), clipRight = local.getRight();
    const int clipTop = local.getY(), clipBottom = local.getBottom();
    const auto offset = (-origin).toFloat();

    for (const auto& column : columns)
    {
        const float top = span == WaveformSpan::line ? column.lineTop : column.areaTop;
        const float bottom = span == WaveformSpan::line ? column.lineBottom : column.areaBottom;
        // Skips spans without height, such as the area of a column lying on the centre line, and
        // spans with a NaN edge.
        if (! (top < bottom))
            continue;

        const juce::Rectangle<float> area (juce::Rectangle<float> ((float) column.x, top, 1.0f, bottom - top) + offset);
        // Splits the span into whole rows and partly covered end rows: 10.25 to 13.5 gives row 10
        // at about three quarters, rows 11 and 12 full and row 13 at half.
        const juce::RenderingHelpers::FloatRectangleRasterisingInfo f (area);
        if (! (f.totalBottom > clipTop && f.totalTop < clipBottom && f.totalRight > clipLeft && f.totalLeft < clipRight))
            continue;

        jassert (f.isOnePixelWide());
        if (f.topAlpha != 0 && f.totalTop >= clipTop)
        {
            filler.setEdgeTableYPos (f.totalTop);
            filler.handleEdgeTablePixel (f.left, f.topAlpha);
        }

        // A span within a single row has been drawn by the top step already; its whole-row range
        // is empty here and its bottom alpha is zero.
        const int y1 = std::max (clipTop, f.top), y2 = std::min (f.bottom, clipBottom);
        if (y2 > y1)
            filler.handleEdgeTableRectangleFull (f.left, y1, 1, y2 - y1);

        if (f.bottomAlpha != 0 && f.bottom < clipBottom)
        {
            filler.setEdgeTableYPos (f.bottom);
            filler.handleEdgeTablePixel (f.left, f.bottomAlpha);
        }
    }
}
} // namespace

// clip and columns share one coordinate space, and origin is where the image's top left pixel lies
// in it: with origin x = 100, column 130 fills image x = 30.
void fillWaveformColumns (juce::Image& image, juce::Point<int> origin, juce::Rectangle<int> clip,
                          const std::vector<WaveformColumn>& columns, WaveformSpan span, juce::Colour colour)
{
    // Only whole columns inside the image.
    clip = clip.getIntersection (image.getBounds() + origin);
    if (clip.isEmpty() || columns.empty())
        return;

    // Opened for reading too, because translucent colours and partly covered rows blend with the
    // pixels already there. Formats other than RGB and ARGB are left unchanged.
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    if (pixels.pixelFormat == juce::Image::RGB)
        fillWaveformSpans<juce::PixelRGB> (pixels, origin, clip, columns, span, colour.getPixelARGB());
    else if (pixels.pixelFormat == juce::Image::ARGB)
        fillWaveformSpans<juce::PixelARGB> (pixels, origin, clip, columns, span, colour.getPixelARGB());
}
} // namespace Thudvane
