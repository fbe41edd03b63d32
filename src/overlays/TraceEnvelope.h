#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace Thudvane
{
// A polyline thinned to what the screen can show of it: for each pixel column it crosses, the
// highest and lowest y the line reaches inside that column (its points there and where its
// segments enter and leave). A trace of thousands of samples or bins becomes two points a column.
//
// It is drawn as a band from each column's top to its bottom, widened by the line's thickness, and
// as the area below its top: the same pixels a stroke of the full line covers (less its joints'
// corners), at the cost of the screen's width rather than of the line's length however jagged it
// is.
class TraceEnvelope
{
public:
    // Empties the envelope, keeping its storage.
    void clear() noexcept;

    // The next point of the line; x never goes back.
    void add (float x, float y);

    bool isEmpty() const noexcept { return tops.empty(); }
    int getFirstColumn() const noexcept { return firstColumn; }
    int getNumColumns() const noexcept { return (int) tops.size(); }
    float getTop (int index) const { return tops[(size_t) index]; }
    float getBottom (int index) const { return bottoms[(size_t) index]; }
    juce::Point<float> getStart() const noexcept { return start; }
    juce::Point<float> getEnd() const noexcept { return end; }

    // The line `thickness` wide: one polygon along the tops and back along the bottoms, two
    // points a column (each column's middle; the first and last at the line's own ends).
    void addLine (juce::Path& out, float thickness) const;

    // The area between the tops and the base line, closed through (rightX, baseY) and
    // (leftX, baseY).
    void addArea (juce::Path& out, float baseY, float leftX, float rightX) const;

    bool operator== (const TraceEnvelope&) const = default;

private:
    void cover (int column, float y);
    float vertexX (int index) const noexcept;

    std::vector<float> tops, bottoms;
    int firstColumn = 0;
    juce::Point<float> start, end;
};
} // namespace Thudvane
