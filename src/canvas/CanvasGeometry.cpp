/*
 * Turns slots, cards, cables and EQ values into canvas pixels and back, keeping no state of its
 * own. Header buttons are measured from a card's right edge, the face from its top and the strips
 * from its bottom, so the strips follow the card's height. The cable hit test walks along points
 * from cablePointAt, which repeats the control points of makeCablePath; the two must change
 * together, or clicks miss the drawn curve. The EQ functions form two pairs that undo each other
 * within the axis limits.
 */
#include "CanvasGeometry.h"
#include "ui/EditorHelpers.h"

#include <cmath>

namespace
{
constexpr int kGridColumns = 4;
constexpr int kGridLeft = 20;
constexpr int kGridTop = 90;
// With cards 240 px wide this leaves 16 px between columns.
constexpr int kGridColumnPitch = 256;
constexpr int kGridRowPitch = 230;

// More pieces follow a bent cable more closely, at the cost of one more curve point each per cable
// tested.
constexpr int kCableHitSteps = 32;

// A LAYOUT coordinate as a number; an absent one reads as -1 (not stored).
double coordinateOf (const juce::var& value)
{
    // A void var would convert to 0, which is a valid coordinate, so absence needs a negative
    // number of its own.
    return value.isVoid() ? -1.0 : static_cast<double> (value);
}

// Projects p onto the line and holds the foot within the segment. For a (0, 0), b (10, 0) and p
// (13, 4), t is 1.3, held at 1, and the distance is 5. A segment of no length keeps t at 0, which
// avoids dividing by zero.
float distanceToSegment (juce::Point<float> p, juce::Point<float> a, juce::Point<float> b) noexcept
{
    const auto ab = b - a;
    const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
    float t = 0.0f;

    if (lengthSquared > 0.0f)
        t = juce::jlimit (0.0f, 1.0f, ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared);

    return p.getDistanceFrom (a + ab * t);
}
} // namespace

// Slot 5 is column 1, row 1, at (276, 320). From slot 40 on, y is held at maxCardY.
juce::Point<int> defaultGridPosition (int slot) noexcept
{
    const int column = slot % kGridColumns;
    const int row = slot / kGridColumns;
    return { std::min (kGridLeft + kGridColumnPitch * column, CanvasSize::maxCardX),
             std::min (kGridTop + kGridRowPitch * row, CanvasSize::maxCardY) };
}

std::optional<juce::Point<int>> storedPosition (const juce::var& x, const juce::var& y)
{
    const double px = coordinateOf (x);
    const double py = coordinateOf (y);

    // A non-finite value counts as absent; a huge one is capped before it becomes an int.
    if (! std::isfinite (px) || ! std::isfinite (py) || px < 0.0 || py < 0.0)
        return std::nullopt;

    // The cap only makes the conversion to int valid; it lies far beyond the canvas, so 5000 stays
    // 5000. Fractions are dropped: 12.9 gives 12.
    return juce::Point<int> { (int) std::min (px, CanvasSize::maxStoredCoordinate),
                              (int) std::min (py, CanvasSize::maxStoredCoordinate) };
}

//==============================================================================
juce::Rectangle<int> getSwapButtonBounds (juce::Rectangle<int> c) noexcept     { return { c.getRight() - 90, c.getY() + 6, 16, 16 }; }
// The header buttons step by 22 px, which leaves room for their 20 px press areas; a smaller step
// would make these meet or overlap.
juce::Rectangle<int> getBypassButtonBounds (juce::Rectangle<int> c) noexcept   { return { c.getRight() - 68, c.getY() + 6, 16, 16 }; }
juce::Rectangle<int> getLockButtonBounds (juce::Rectangle<int> c) noexcept     { return { c.getRight() - 46, c.getY() + 6, 16, 16 }; }
juce::Rectangle<int> getCollapseButtonBounds (juce::Rectangle<int> c) noexcept { return { c.getRight() - 24, c.getY() + 6, 16, 16 }; }
juce::Rectangle<int> getFaceBounds (juce::Rectangle<int> c) noexcept           { return { c.getX() + 4, c.getY() + 30, c.getWidth() - 8, 80 }; }
juce::Rectangle<int> getBottomRowBounds (juce::Rectangle<int> c) noexcept
{
    // The width is the fixed strip width, not taken from c, so this fits only cards of
    // CanvasSize::cardWidth. 4 px stay free below the strip.
    return { c.getX() + CanvasSize::stripInset, c.getBottom() - 18, CanvasSize::stripWidth, CanvasSize::stripHeight };
}

juce::Rectangle<int> getSecondRowBounds (juce::Rectangle<int> c) noexcept
{
    return getBottomRowBounds (c).translated (0, -20);
}

// The STACK row in thirds: minus, the count, plus.
juce::Rectangle<int> getStackMinusBounds (juce::Rectangle<int> c) noexcept
{
    // 228 / 3 is exactly 76; a strip width not divisible by three would leave pixels unused at the
    // right.
    return getBottomRowBounds (c).withWidth (CanvasSize::stripWidth / 3);
}

juce::Rectangle<int> getStackLabelBounds (juce::Rectangle<int> c) noexcept
{
    return getStackMinusBounds (c).translated (CanvasSize::stripWidth / 3, 0);
}

juce::Rectangle<int> getStackPlusBounds (juce::Rectangle<int> c) noexcept
{
    return getStackLabelBounds (c).translated (CanvasSize::stripWidth / 3, 0);
}

juce::Rectangle<int> getEditorStripBounds (juce::Rectangle<int> c, bool raised) noexcept
{
    return raised ? getSecondRowBounds (c) : getBottomRowBounds (c);
}

juce::Rectangle<int> pressAreaOf (juce::Rectangle<int> drawn)
{
    return Thudvane::pressAreaFor (drawn, {});
}

OutputNodeLayout getOutputNodeLayout (int w) noexcept
{
    OutputNodeLayout layout;
    // For w = 176 a column is 52 px, and the middle knob starts at 10 + 6 + 52 = 68.
    layout.columnWidth = (w - 2 * layout.marginX) / 3;
    return layout;
}

//==============================================================================
juce::Path makeCablePath (juce::Point<int> from, juce::Point<int> to)
{
    const auto a = from.toFloat();
    const auto b = to.toFloat();
    // Half the horizontal distance puts both control points at the middle x. When the target lies
    // to the left, d is negative and the same holds.
    const float d = (b.x - a.x) / 2.0f;

    juce::Path path;
    path.startNewSubPath (a);
    path.cubicTo (a.x + d, a.y, b.x - d, b.y, b.x, b.y);
    return path;
}

juce::Point<float> cablePointAt (juce::Point<int> from, juce::Point<int> to, float t) noexcept
{
    const auto a = from.toFloat();
    const auto b = to.toFloat();
    const float d = (b.x - a.x) / 2.0f;
    const juce::Point<float> c1 { a.x + d, a.y };
    const juce::Point<float> c2 { b.x - d, b.y };

    const float u = 1.0f - t;
    // The cubic Bernstein weights, which add up to 1. At t = 0.5 they are 0.125, 0.375, 0.375 and
    // 0.125, which gives the point midway between the ends.
    const float w0 = u * u * u, w1 = 3.0f * u * u * t, w2 = 3.0f * u * t * t, w3 = t * t * t;
    return { w0 * a.x + w1 * c1.x + w2 * c2.x + w3 * b.x,
             w0 * a.y + w1 * c1.y + w2 * c2.y + w3 * b.y };
}

// The last step has t = 1, so the pieces reach the far end. When both ends coincide, the result is
// the distance to that point.
float distanceToCable (juce::Point<int> from, juce::Point<int> to, juce::Point<int> p) noexcept
{
    const auto target = p.toFloat();
    auto previous = from.toFloat();
    float best = std::numeric_limits<float>::max();

    for (int k = 1; k <= kCableHitSteps; ++k)
    {
        const auto next = cablePointAt (from, to, (float) k / (float) kCableHitSteps);
        best = std::min (best, distanceToSegment (target, previous, next));
        previous = next;
    }

    return best;
}

bool isNearPoint (juce::Point<int> p, juce::Point<int> target) noexcept
{
    return (int) p.toFloat().getDistanceFrom (target.toFloat()) < kHitDistance;
}

int findHandleNear (juce::Point<int> p, const std::vector<juce::Point<int>>& handles)
{
    // The order of the list decides where handles overlap: the first in reach wins, not the
    // nearest.
    for (size_t i = 0; i < handles.size(); ++i)
        if (isNearPoint (p, handles[i]))
            return (int) i;

    return -1;
}

//==============================================================================
float eqFrequencyToX (float x0, float width, float hz) noexcept
{
    // The axis spans three decades, so 200 Hz lies a third of the way across. Values below 20,
    // zero and negatives included, are caught before the logarithm.
    const float t = hz < 20.0f ? 0.0f : std::log10 (std::min (hz, 20000.0f) / 20.0f) / 3.0f;
    return x0 + width * t;
}

float eqXToFrequency (float x0, float width, float x) noexcept
{
    // Needs a width other than 0. Positions outside the face give the end frequencies, 20 and
    // 20000.
    const float t = (x - x0) / width;
    return t < 0.0f ? 20.0f : 20.0f * std::pow (1000.0f, std::min (t, 1.0f));
}

float eqGainToY (juce::Rectangle<int> face, float db) noexcept
{
    // On a face 80 px high with its top at 30, the centre is 70 and +15 dB lies at 50. Gains
    // beyond 30 dB stay on the edge.
    const int centre = face.getY() + face.getHeight() / 2;
    return (float) centre - 0.5f * (float) face.getHeight() * juce::jlimit (-1.0f, 1.0f, db / 30.0f);
}

float eqYToGain (juce::Rectangle<int> face, float y) noexcept
{
    // The centre is rounded down as in eqGainToY, so that a face of odd height converts back to
    // the same gain. The height must not be 0.
    const int centre = face.getY() + face.getHeight() / 2;
    return juce::jlimit (-30.0f, 30.0f, ((float) centre - y) / ((float) face.getHeight() * 0.5f) * 30.0f);
}
