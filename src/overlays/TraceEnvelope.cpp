/*
 * Incoming points are folded into a minimum and maximum y per pixel column, and the two path
 * builders later read those columns without changing them. add() splits each segment at the column
 * borders and hands the pieces to cover(), which does all the growing. tops and bottoms always
 * have equal length, and index 0 stands for firstColumn, so an index is a column less firstColumn.
 */
#include "overlays/TraceEnvelope.h"

#include <algorithm>
#include <cmath>

namespace Thudvane
{
void TraceEnvelope::clear() noexcept
{
    tops.clear();
    bottoms.clear();
    firstColumn = 0;
    start = end = {};
}

// Needs column at or right of firstColumn, as a negative index would read outside the vectors.
void TraceEnvelope::cover (int column, float y)
{
    const int index = column - firstColumn;
    // New columns start with top and bottom both at y, so the min and max below need no special
    // first case.
    while ((int) tops.size() <= index)
    {
        tops.push_back (y);
        bottoms.push_back (y);
    }

    auto& top = tops[(size_t) index];
    auto& bottom = bottoms[(size_t) index];
    top = std::min (top, y);
    bottom = std::max (bottom, y);
}

void TraceEnvelope::add (float x, float y)
{
    const int column = (int) std::floor (x);
    if (tops.empty())
    {
        firstColumn = column;
        start = end = { x, y };
        cover (column, y);
        return;
    }

    // Within the last point's column the segment reaches no further than its two ends.
    const auto from = end;
    end = { x, y };
    if (column == (int) std::floor (from.x))
    {
        cover (column, y);
        return;
    }

    // Otherwise column by column: where it enters and where it leaves each.
    const float dx = x - from.x;
    // From (1.5, 10) to (3.5, 30), column 1 gets 10 and 15, column 2 gets 15 and 25, column 3 gets
    // 25 and 30.
    const auto yAt = [&] (float at) { return dx > 0.0f ? from.y + (y - from.y) * (at - from.x) / dx : y; };

    for (int c = std::max ((int) std::floor (from.x), firstColumn); c <= column; ++c)
    {
        cover (c, yAt (std::max (from.x, (float) c)));
        cover (c, yAt (std::min (x, (float) (c + 1))));
    }
}

float TraceEnvelope::vertexX (int index) const noexcept
{
    if (index == 0)
        return start.x;
    if (index == (int) tops.size() - 1)
        return end.x;
    return (float) (firstColumn + index) + 0.5f;
}

void TraceEnvelope::addLine (juce::Path& out, float thickness) const
{
    const int n = (int) tops.size();
    if (n == 0)
        return;

    const float half = thickness * 0.5f;
    if (n == 1)
    {
        // A single column has no width of its own, so it is at least half a thickness wide: one
        // point at (4, 10) with thickness 2 fills x 4 to 5 and y 9 to 11.
        const float left = start.x, right = std::max (end.x, start.x + half);
        out.addRectangle (left, tops[0] - half, right - left, bottoms[0] - tops[0] + thickness);
        return;
    }

    out.startNewSubPath (vertexX (0), tops[0] - half);
    for (int i = 1; i < n; ++i)
        out.lineTo (vertexX (i), tops[(size_t) i] - half);
    for (int i = n; --i >= 0;)
        out.lineTo (vertexX (i), bottoms[(size_t) i] + half);
    out.closeSubPath();
}

void TraceEnvelope::addArea (juce::Path& out, float baseY, float leftX, float rightX) const
{
    const int n = (int) tops.size();
    if (n == 0)
        return;

    out.startNewSubPath (vertexX (0), tops[0]);
    for (int i = 1; i < n; ++i)
        out.lineTo (vertexX (i), tops[(size_t) i]);
    out.lineTo (rightX, baseY);
    out.lineTo (leftX, baseY);
    out.closeSubPath();
}
} // namespace Thudvane
