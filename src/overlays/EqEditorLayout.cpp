/*
 * Works out where the parts of the EQ editor go, as integer arithmetic on rectangles that keeps no
 * state between calls. The panel is cut into graph, keyboard strip, band rows and main strip; a
 * row's height follows from its band type, its place from the heights before it, and its inside
 * from the resulting bounds. A row's controls and its painted captions come from two separate
 * functions that spend the same height step by step, so their numbers must be changed together.
 * Parts inside a row take their height from what is left, top to bottom, and shrink to nothing
 * when it runs out.
 */
#include "overlays/EqEditorLayout.h"

#include "parameters/ModuleTypes.h"
#include "ui/ThudvaneTheme.h"

#include <algorithm>

namespace Thudvane
{
namespace
{
constexpr int titleBarHeight = 50;
constexpr int panelMargin = 6;        // between the panel's edges and the graph, rows and strip
constexpr int keyboardStripHeight = 44;
constexpr int mainStripHeight = 93;
constexpr int easyRowsHeight = 128;
constexpr int easyRowsGap = 12;       // between the keyboard strip and the Easy rows
constexpr int rowsColumnGap = 8;      // between the graph and the Advanced rows column
constexpr int knobCap = 69;           // a knob area's height, caption and value box included
constexpr int boxCap = 22;            // a combo box's height
constexpr int captionLine = 12;
constexpr int gap = 3;

bool isMType (int type)
{
    return type == (int) EqBandType::mShape || type == (int) EqBandType::mResonator;
}
} // namespace

const OverlayFrameSpec& eqFrameSpec()
{
    static const OverlayFrameSpec spec = []
    {
        OverlayFrameSpec s;
        s.maxWidth = 1080;
        s.maxHeight = 620;
        s.titleBarHeight = titleBarHeight;
        s.contentInsetSide = panelMargin;
        s.contentInsetTop = titleBarHeight;
        s.outlineColour = ThudvaneTheme::violet;
        return s;
    }();
    return spec;
}

EqEditorAreas eqEditorAreas (juce::Rectangle<int> panel, bool easy)
{
    const int pw = panel.getWidth(), ph = panel.getHeight();
    const int inner = std::max (pw - 2 * panelMargin, 0);

    // Advanced keeps the rows column and its gap beside the graph; Easy keeps room under the graph
    // for the keyboard strip's gap, the rows and the main strip.
    const int columnRoom = eqRowsColumnWidth + rowsColumnGap;
    const int graphW = easy ? inner : std::max (pw - 2 * panelMargin, columnRoom) - columnRoom;
    // The 303 px are title bar (50), gap (12), rows (128), main strip (93) and 20 px of air; the
    // 153 px are title bar, main strip and 10 px. In a panel 620 px high the Easy graph gets 620 -
    // 303 - 44 = 273 px and the Advanced one 423. Taking the max first keeps a low panel at 0
    // instead of below it.
    const int areaH = easy ? std::max (ph, 303) - 303 : std::max (ph, 153) - 153;
    const int graphH = std::max (areaH - keyboardStripHeight, 0);

    const int left = panel.getX() + panelMargin;
    const int top = panel.getY() + titleBarHeight;
    const int stripH = std::min (std::max (ph, 0), mainStripHeight);

    EqEditorAreas a;
    a.graph = { left, top, graphW, graphH };
    a.keyboardStrip = { left, top + graphH, graphW, keyboardStripHeight };
    a.rows = easy ? juce::Rectangle<int> { left, top + graphH + keyboardStripHeight + easyRowsGap, inner, easyRowsHeight }
                  : juce::Rectangle<int> { left + graphW + rowsColumnGap, top, eqRowsColumnWidth, graphH };
    a.mainStrip = { left, panel.getBottom() - stripH, inner, stripH };
    return a;
}

juce::Rectangle<int> eqAnalyserSelectorBounds (juce::Rectangle<int> panel)
{
    return { panel.getRight() - 182, panel.getY() + 12, 138, 20 };
}

juce::Rectangle<int> eqAnalyserButtonBounds (juce::Rectangle<int> panel, int index)
{
    // The three buttons fill the 138 px of eqAnalyserSelectorBounds, 3 times 46, from the same
    // left edge; with the panel's right edge at 1080 they start at 898, 944 and 990.
    return { panel.getRight() - 182 + 46 * index, panel.getY() + 12, 46, 20 };
}

// The open heights are the sums that eqBandRowLayout spends: margins 8, header 14, knobs 69 and 37
// for gap, caption and combo box make 128. The Low and High knobs add 3 + 69 for 200, the partial
// box another 3 + 12 + 22 for 237. A changed part height has to be carried over here, or the last
// part of a row is squeezed.
int eqRowHeight (bool collapsed, int type)
{
    if (collapsed)
        return 19;
    if (type == (int) EqBandType::mShape)
        return 200;
    if (type == (int) EqBandType::mResonator)
        return 237;
    return 128;
}

juce::Rectangle<int> eqRowBounds (bool easy, int band, std::span<const int> rowHeights, juce::Rectangle<int> content)
{
    if (easy)
    {
        // Easy mode takes just the number of rows from the heights and shares the width evenly;
        // the lower bound of 1 avoids a division by zero. Pixels that do not divide stay free at
        // the right: 1068 px for 5 rows gives 213 each and 3 left over.
        const int columnW = content.getWidth() / std::max ((int) rowHeights.size(), 1);
        return { band * columnW, 0, columnW, content.getHeight() };
    }

    int y = 0;
    for (int b = 0; b < band && b < (int) rowHeights.size(); ++b)
        y += rowHeights[(size_t) b];

    // With heights 19, 128 and 200, band 2 starts at 147 and is 200 high. An index past the end
    // gives a row of no height.
    const int height = juce::isPositiveAndBelow (band, (int) rowHeights.size()) ? rowHeights[(size_t) band] : 0;
    return { 0, y, content.getWidth(), height };
}

EqRowHeaderBoxes eqRowHeaderBoxes (juce::Rectangle<int> row)
{
    const int r = row.getX() + std::max (row.getWidth() - 8, 0);
    const int y = row.getY() + 4;
    return { { r - 43, y, 13, 13 }, { r - 26, y, 14, 13 }, { r - 9, y, 13, 13 } };
}

EqBandRowLayout eqBandRowLayout (juce::Rectangle<int> row, int type)
{
    const int x = row.getX(), y = row.getY(), w = row.getWidth(), h = row.getHeight();
    const int iw = std::max (w - 8, 0);
    const int ih = std::max (h - 8, 14) - 14;
    const int kh = std::min (ih, knobCap);
    const int third = iw / 3;
    const int middle = std::min (iw - third, third);
    int rest = ih - kh;

    // The knobs sit under their 12 px caption line and above their 13 px value box.
    EqBandRowLayout l;
    const int knobH = std::max (kh - 25, 0);
    l.freq = { x + 4, y + 30, third, knobH };
    l.gain = { x + 4 + third, y + 30, middle, knobH };
    l.q = { x + 4 + third + middle, y + 30, iw - third - middle, knobH };

    const int g1 = std::min (rest, gap);
    rest -= g1;
    const int l1 = std::min (rest, captionLine);
    rest -= l1;
    const int bh = std::max (std::min (rest, boxCap), 0);
    rest -= bh;
    // The 18 is the 4 px margin plus the 14 px header. In a row 128 px high the boxes start at 18
    // + 69 + 3 + 12 = 102 and end at 124, 4 px above the bottom.
    const int by = y + 18 + kh + g1 + l1;
    l.type = { x + 6, by, std::max (iw / 2 - 4, 0), bh };
    l.slope = { x + 6 + iw / 2, by, std::max (iw - iw / 2 - 4, 0), bh };

    if (! isMType (type))
        return l;

    const int g2 = std::min (rest, gap);
    rest -= g2;
    const int k2 = std::min (rest, knobCap);
    rest -= k2;
    const int y2 = by + bh + g2;
    const int lowW = iw / 2;
    l.low = { x + 4, y2 + 12, lowW, std::max (k2, 25) - 25 };
    l.high = { x + 4 + lowW, y2 + 12, iw - lowW, std::max (k2, 25) - 25 };

    if (type != (int) EqBandType::mResonator)
        return l;

    const int g3 = std::min (rest, gap);
    rest -= g3;
    const int l3 = std::min (rest, captionLine);
    rest -= l3;
    l.partial = { x + 6, y2 + k2 + g3 + l3, std::max (w - 12, 0), std::clamp (rest, 0, boxCap) };
    return l;
}

EqBandRowDecor eqBandRowDecor (juce::Rectangle<int> row, bool easy, bool collapsed, int type)
{
    const int x = row.getX(), y = row.getY(), w = row.getWidth(), h = row.getHeight();
    const int iw = std::max (w - 16, 0);
    const int hh = std::min (std::max (h - 8, 0), 11);

    EqBandRowDecor d;
    d.body = { (float) x + 3.0f, (float) y + 2.0f, (float) std::max (w - 6, 0), (float) std::max (h - 4, 0) };

    // Advanced rows leave room at the right for the three header boxes.
    const int tw = easy ? iw : std::max (iw - 33, 0);
    const int dotW = std::min (tw, 11);
    const int labelW = std::min (tw - dotW, 44);
    d.dot = { (float) x + 10.5f, (float) y + 6.5f, (float) std::max (dotW - 5, 0), (float) std::max (hh - 5, 0) };
    d.label = { x + 8 + dotW, y + 4, labelW, hh };
    d.typeName = { x + 8 + dotW + labelW, y + 4, tw - dotW - labelW, hh };

    if (collapsed)
        return d;

    int rest = std::max (h - 8, 0) - hh;
    const int g = std::min (rest, gap);
    rest -= g;
    const int kh = std::min (rest, knobCap);
    rest -= kh;
    const int cy = y + 4 + hh + g;
    const int third = iw / 3;
    const int middle = std::min (iw - third, third);

    // Without a gain caption the Q caption still goes into the last third, since eqBandRowLayout
    // keeps the Q knob there for every type.
    const bool hasGain = type != (int) EqBandType::lowPass && type != (int) EqBandType::highPass
                      && type != (int) EqBandType::mShape;
    d.freqCaption = { x + 8, cy, third, kh };
    if (hasGain)
        d.gainCaption = { x + 8 + third, cy, middle, kh };
    d.qCaption = { x + 8 + third + middle, cy, iw - third - middle, kh };

    const int g2 = std::min (rest, gap);
    rest -= g2;
    const int lh = std::min (rest, captionLine);
    rest -= lh;
    const int ly = cy + kh + g2;
    d.typeLabel = { x + 8, ly, iw / 2, lh };
    d.slopeLabel = { x + 8 + iw / 2, ly, iw - iw / 2, lh };

    if (! isMType (type))
        return d;

    const int bh = std::min (rest, boxCap);
    rest -= bh;
    const int g3 = std::min (rest, gap);
    rest -= g3;
    const int k2 = std::min (rest, knobCap);
    // The combo boxes' 22 px are stepped over without a rectangle. In a full row this gives 90 +
    // 12 + 22 + 3 = 127, the same line from which eqBandRowLayout counts its Low and High knobs.
    const int y2 = ly + lh + bh + g3;
    d.lowCaption = { x + 8, y2, iw / 2, k2 };
    d.highCaption = { x + 8 + iw / 2, y2, iw - iw / 2, k2 };
    return d;
}

EqKnobCaptionLayout eqKnobCaptionLayout (juce::Rectangle<int> area)
{
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // Caption from the top, value box from the bottom: of 69 px they take 12 and 13 and leave the
    // 44 that eqBandRowLayout gives its knobs. In a low area the caption is served first.
    const int lh = std::min (h, captionLine);
    const int vh = std::max (std::min (h - lh, 13), 0);
    const int inset = std::max (w / 14, 0);
    return { { x, y, w, lh }, { x + inset, y + h - vh, std::max (w - 2 * inset, 0), vh } };
}

juce::Rectangle<int> eqMainStripHeading (juce::Rectangle<int> strip)
{
    return strip.withHeight (std::min (strip.getHeight(), 11));
}

EqMainStripColumn eqMainStripColumn (juce::Rectangle<int> strip, int column, int count)
{
    const int sh = strip.getHeight();
    const int hh = std::min (sh, 11);
    const int columnW = count > 0 ? strip.getWidth() / count : strip.getWidth();
    const int x = strip.getX() + column * columnW;
    const int cw = std::max (std::min (strip.getRight() - x, columnW), 0);
    const int g = std::min (sh - hh, gap);
    const int lh = std::min (sh - hh - g, captionLine);
    const int vh = std::max (std::min (sh - hh - g - lh, 13), 0);
    const int inset = std::max (cw / 14, 0);

    EqMainStripColumn c;
    c.caption = { x, strip.getY() + hh + g, cw, lh };
    // The 26 is heading, gap and caption (11 + 3 + 12), the 39 adds the 13 px value box; a strip
    // of 93 px leaves a knob of 54.
    c.knob = { x, strip.getY() + 26, columnW, std::max (sh - 39, 0) };
    c.valueBox = { x + inset, strip.getBottom() - vh, std::max (cw - 2 * inset, 0), vh };
    return c;
}
} // namespace Thudvane
