/*
 * Derives the rectangles of an editor's frame from plain sizes and the editor's frame constants,
 * keeping no state. The window size gives the panel, and the panel gives the close box, title bar,
 * title, caption and content. A cell is split from both ends, with the value box built on the
 * label's result so that the two agree. Sizes reached by subtraction stop at 0. The last two
 * functions turn parameter values into an offset and a text.
 */
#include "overlays/OverlayGeometry.h"

#include "ui/EditorHelpers.h"

#include <algorithm>
#include <cmath>

namespace Thudvane
{
juce::Rectangle<int> overlayPanelBounds (int width, int height, juce::Point<int> dragOffset, const OverlayFrameSpec& spec)
{
    // A window smaller than the margins gets an empty panel rather than one of negative size.
    const int pw = std::max (std::min (width, spec.maxWidth) - spec.panelInset, 0);
    const int ph = std::max (std::min (height, spec.maxHeight) - spec.panelInset, 0);
    // The two halves truncate separately: with the default inset of 40, a window 801 wide under a
    // larger cap gives a panel of 761 at 400 - 380 = 20, before the drag is added.
    return { width / 2 + dragOffset.x - pw / 2, height / 2 + dragOffset.y - ph / 2, pw, ph };
}

juce::Rectangle<int> overlayCloseBoxBounds (juce::Rectangle<int> panel, const OverlayFrameSpec& spec)
{
    return { panel.getX() + panel.getWidth() - spec.closeBoxFromRight, panel.getY() + spec.closeBoxTop,
             spec.closeBoxSize, spec.closeBoxSize };
}

juce::Rectangle<int> overlayTitleBarBounds (juce::Rectangle<int> panel, const OverlayFrameSpec& spec)
{
    return { panel.getX(), panel.getY(), panel.getWidth(), spec.titleBarHeight };
}

juce::Rectangle<int> overlayContentBounds (juce::Rectangle<int> panel, const OverlayFrameSpec& spec)
{
    const int side = spec.contentInsetSide, top = spec.contentInsetTop;
    return { panel.getX() + side, panel.getY() + top, std::max (panel.getWidth() - 2 * side, 0),
             std::max (panel.getHeight() - top - side, 0) };
}

juce::Rectangle<int> overlayTitleTextBounds (juce::Rectangle<int> panel, const OverlayFrameSpec& spec)
{
    return { panel.getX() + spec.titleOrigin.x, panel.getY() + spec.titleOrigin.y,
             std::max (panel.getWidth() - spec.titleOrigin.x, 0), spec.titleHeight };
}

juce::Rectangle<int> overlayCaptionBounds (juce::Rectangle<int> panel, const OverlayFrameSpec& spec)
{
    return { panel.getX() + spec.captionOrigin.x, panel.getY() + spec.captionOrigin.y,
             std::max (panel.getWidth() - spec.captionOrigin.x, 0), spec.captionHeight };
}

juce::Rectangle<int> overlayLabelBounds (juce::Rectangle<int> cell, const OverlayFrameSpec& spec)
{
    const int inset = spec.labelInset, top = spec.labelTop;
    return { cell.getX() + inset, cell.getY() + top, std::max (cell.getWidth() - 2 * inset, 0),
             std::min (std::max (cell.getHeight() - 2 * top, 0), spec.labelHeightCap) };
}

juce::Rectangle<int> overlayValueBoxBounds (juce::Rectangle<int> cell, const OverlayFrameSpec& spec)
{
    const auto label = overlayLabelBounds (cell, spec);
    // The label takes its height first and the box gets what is left. In a cell 100 high with the
    // default constants, 96 less 16 leaves 80; the box is capped at 17 and starts at 81, ending 2
    // above the cell's bottom.
    const int remaining = std::max (cell.getHeight() - 2 * spec.labelTop, 0) - label.getHeight();
    const int boxHeight = std::max (std::min (remaining, spec.valueBoxHeightCap), 0);
    const int inset = (label.getWidth() / 2) / 7;
    return { label.getX() + inset, label.getBottom() + remaining - boxHeight,
             std::max (label.getWidth() - 2 * inset, 0), boxHeight };
}

int overlaySectionHeight (float fraction, int room)
{
    return std::max ((int) (fraction * (float) room), 0);
}

juce::Rectangle<int> overlaySectionCell (juce::Rectangle<int> section, int column, int columns)
{
    // columns must not be 0. The remainder stays free at the right: a section 505 wide in 8
    // columns gives 60 each and 5 spare.
    const int width = std::max (section.getWidth() - 20, 0) / columns;
    return { section.getX() + 10 + column * width, section.getY() + 32, width, std::max (section.getHeight() - 42, 0) };
}

juce::Rectangle<int> overlayPillInKnobPlace (juce::Rectangle<int> knobPlace, int maxHeight)
{
    const int kh = knobPlace.getHeight();
    const int pillHeight = std::min (kh, maxHeight);
    return { knobPlace.getX(), knobPlace.getY() + (kh - pillHeight) / 2, knobPlace.getWidth(), pillHeight };
}

double overlayModulationOffset (double v, double m)
{
    if (m == 0.0)
        return 0.0;

    // At v = 0.75 a modulation of 0.5 gives half of the 0.25 above, 0.125, while -0.5 gives
    // -0.375. For v within 0 to 1 the clamp only acts when m lies beyond -1 to 1.
    const double reach = v + m * (m < 0.0 ? v : 1.0 - v);
    return std::clamp (reach, 0.0, 1.0) - v;
}

juce::String overlayNumberText (double value, const char* unitSuffix)
{
    // The limit is tested before rounding, so 9.999 still gets two decimals.
    return formatNumberTrimmed (value, std::abs (value) < 10.0 ? 2 : 0) + unitSuffix;
}
} // namespace Thudvane
