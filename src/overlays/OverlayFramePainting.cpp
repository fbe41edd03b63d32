#include "overlays/OverlayFramePainting.h"

#include "ui/ThudvaneTheme.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Thudvane
{
void drawOverlayCloseBox (juce::Graphics& g, juce::Rectangle<int> box, const OverlayFrameSpec& frame)
{
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRoundedRectangle (box.toFloat(), frame.closeBoxCorner);

    const auto near = (float) frame.closeCrossInset, far = (float) (frame.closeBoxSize - frame.closeCrossInset);
    const auto x = (float) box.getX(), y = (float) box.getY();
    g.setColour (ThudvaneTheme::textPrimary);
    g.drawLine (x + near, y + near, x + far, y + far, frame.closeCrossThickness);
    g.drawLine (x + far, y + near, x + near, y + far, frame.closeCrossThickness);
}

// A path is rasterised within the clip's bounds, and where it runs on past their right edge the
// last column inside gets a trace (1/256) less than full coverage. Each piece below is therefore
// rasterised in bounds that end where the shape does not reach, or in a column that a plain fill
// drawn afterwards replaces. (A caller's clip whose bounds cut through the shape does the same to
// the plain calls' pictures, a difference of at most one step of a channel.)

namespace
{
// The corners of a rounded rectangle as paths, each in a piece one column wider toward the middle,
// and the middle as rectangles in `middle` (which replaces that extra column). `beforeCorner`
// paints under each corner piece, clipped to it.
void fillRoundedInPieces (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize, juce::Colour cornerColour,
                          juce::Colour middle, const std::function<void (juce::Graphics&, juce::Rectangle<int>)>& beforeCorner)
{
    if (area.isEmpty())
        return;

    const auto shape = area.toFloat();

    // The columns and rows the corners' curves lie in (a corner is never wider than half the
    // width, nor taller than half the height).
    const int cx = (int) std::ceil (std::min (cornerSize, shape.getWidth() / 2.0f));
    const int cy = (int) std::ceil (std::min (cornerSize, shape.getHeight() / 2.0f));
    const int left = area.getX(), right = area.getRight(), top = area.getY(), bottom = area.getBottom();

    if (cx > 0 && cy > 0)
    {
        const juce::Rectangle<int> corners[] = { { left, top, cx + 1, cy },
                                                 { right - cx, top, cx + 1, cy },
                                                 { left, bottom - cy, cx + 1, cy },
                                                 { right - cx, bottom - cy, cx + 1, cy } };
        for (const auto& piece : corners)
        {
            const juce::Graphics::ScopedSaveState saved (g);
            if (! g.reduceClipRegion (piece))
                continue;
            if (beforeCorner)
                beforeCorner (g, piece.getIntersection (area));
            g.setColour (cornerColour);
            g.fillRoundedRectangle (shape, cornerSize);
        }
    }

    g.setColour (middle);
    g.fillRect (area.reduced (cx, 0));
    g.fillRect (juce::Rectangle<int>::leftTopRightBottom (left, top + cy, left + cx, bottom - cy));
    g.fillRect (juce::Rectangle<int>::leftTopRightBottom (right - cx, top + cy, right, bottom - cy));
}

// Corners that meet leave no middle to mend their pieces' last column.
bool cornersMeet (juce::Rectangle<int> area, float cornerSize)
{
    const int cx = (int) std::ceil (std::min (cornerSize, (float) area.getWidth() / 2.0f));
    return cx > 0 && area.getWidth() <= 2 * cx;
}
} // namespace

juce::Colour blendedOver (juce::Colour opaqueBeneath, juce::Colour over)
{
    auto pixel = opaqueBeneath.getPixelARGB();
    pixel.blend (over.getPixelARGB());
    return juce::Colour (pixel.getRed(), pixel.getGreen(), pixel.getBlue());
}

void fillOpaqueRoundedRectangle (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize, juce::Colour opaqueColour)
{
    if (cornersMeet (area, cornerSize))
    {
        g.setColour (opaqueColour);
        g.fillRoundedRectangle (area.toFloat(), cornerSize);
        return;
    }

    fillRoundedInPieces (g, area, cornerSize, opaqueColour, opaqueColour, {});
}

void fillRoundedRectangleOver (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize, juce::Colour colour,
                               juce::Colour opaqueBeneath)
{
    const auto beneath = [opaqueBeneath] (juce::Graphics& piece, juce::Rectangle<int> pieceArea)
    {
        piece.setColour (opaqueBeneath);
        piece.fillRect (pieceArea);
    };

    if (cornersMeet (area, cornerSize))
    {
        beneath (g, area);
        g.setColour (colour);
        g.fillRoundedRectangle (area.toFloat(), cornerSize);
        return;
    }

    fillRoundedInPieces (g, area, cornerSize, colour, blendedOver (opaqueBeneath, colour), beneath);
}

void drawRoundedRectangleOutline (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize, float thickness)
{
    juce::Path outline;
    outline.addRoundedRectangle (area.toFloat(), cornerSize);
    juce::Path stroke;
    juce::PathStrokeType (thickness).createStrokedPath (stroke, outline, {}, g.getInternalContext().getPhysicalPixelScaleFactor());

    // Everything the stroke touches lies within `reach` of the edge; the corners' curves within
    // `c` rows of the top and bottom.
    const int reach = (int) std::ceil (thickness / 2.0f) + 1;
    const int c = std::max (0, (int) std::ceil (std::min (cornerSize, (float) area.getHeight() / 2.0f)));
    const int left = area.getX(), right = area.getRight(), top = area.getY(), bottom = area.getBottom();
    const int bandTop = top + c + reach, bandBottom = bottom - c - reach;

    if (bandBottom <= bandTop || area.getWidth() <= 2 * reach)
    {
        g.fillPath (stroke);
        return;
    }

    // The top and bottom with their corners.
    for (const auto& band : { juce::Rectangle<int>::leftTopRightBottom (left - reach, top - reach, right + reach + 1, bandTop),
                              juce::Rectangle<int>::leftTopRightBottom (left - reach, bandBottom, right + reach + 1, bottom + reach + 1) })
    {
        const juce::Graphics::ScopedSaveState saved (g);
        if (g.reduceClipRegion (band))
            g.fillPath (stroke);
    }

    // Between them the sides are straight: there the stroke is a rectangle as wide as the line,
    // and a path of just that rectangle rasterises the same.
    const float half = thickness / 2.0f;
    for (const int x : { left, right })
    {
        juce::Path side;
        side.addRectangle ((float) x - half, (float) (bandTop - 1), thickness, (float) (bandBottom - bandTop + 2));
        const juce::Graphics::ScopedSaveState saved (g);
        if (g.reduceClipRegion (juce::Rectangle<int>::leftTopRightBottom (x - reach, bandTop, x + reach + 1, bandBottom)))
            g.fillPath (side);
    }
}
} // namespace Thudvane
