#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

// Where everything of the modulation panel sits, in panel coordinates (the panel never scales
// its own drawing), and the matrix columns in the coordinates of the scrolled matrix content.
// Painting and hit-testing share these; each section of the panel sits at its section rectangle
// and converts to and from panel coordinates at its edge.
namespace Thudvane::ModulationLayout
{
using Rect = juce::Rectangle<int>;

inline constexpr int panelHeight = 224;
inline constexpr int minContentWidth = 1506;

// Sections.
inline Rect macroSection()      { return { 14, 6, 160, 212 }; }
inline Rect padSection()        { return { 190, 6, 144, 212 }; }
inline Rect modulatorSection()  { return { 350, 6, 428, 212 }; }
inline Rect matrixSection()     { return { 794, 6, 698, 212 }; }
inline Rect sectionTitleArea (Rect section) { return { section.getX() + 12, section.getY() + 8, section.getWidth() - 24, 16 }; }

// The knob cells: a 12 px label strip, the knob, a 12 px value strip.
inline Rect macroKnobCell (int n)
{
    return { 26 + 72 * (n % 2), 38 + 54 * (n / 2), 64, 48 };
}

// The three-by-two grid the shown envelope or LFO uses: Attack, Hold, Decay on the top row and
// Sustain, Release, Threshold below; an LFO's Rate, Amount, Phase take the top row.
inline Rect modulatorKnobCell (int index)
{
    return { 564 + 70 * (index % 3), 60 + 54 * (index / 3), 62, 48 };
}

// The source badge at a macro caption's right end.
inline Rect macroSourceBadge (Rect cell) { return { cell.getRight() - 13, cell.getY() + 1, 12, 12 }; }

inline Rect knobBoundsInCell (Rect cell)
{
    return { cell.getX(), cell.getY() + 12, cell.getWidth(), std::max (0, cell.getHeight() - 24) };
}

inline Rect knobLabelStrip (Rect cell)
{
    return { cell.getX(), cell.getY(), cell.getWidth(), std::min (cell.getHeight(), 12) };
}

inline Rect envTriggerModeCombo() { return { 564, 168, 132, 20 }; }
inline Rect lfoDivisionCombo()    { return { 564, 74, 62, 20 }; }
inline Rect lfoShapeCombo()       { return { 564, 128, 62, 20 }; }
inline Rect lfoSyncPill()         { return { 564, 168, 62, 20 }; }
inline Rect lfoTriggerCombo()     { return { 634, 168, 62, 20 }; }
inline Rect midiSwitch()          { return { 1353, 13, 62, 18 }; }
inline Rect matrixViewport()      { return { 806, 53, 674, 159 }; }

// Modulator tabs and display.
inline Rect modulatorTab (int k)      { return { 362 + 101 * k, 38, 101, 16 }; }
inline Rect modulatorTabHighlight (int k) { return { 365 + 101 * k, 39, 95, 14 }; }
inline Rect modulatorTabBadge (int k) { return { 367 + 101 * k, 40, 12, 12 }; }
inline Rect modulatorTabText (int k)  { return { 380 + 101 * k, 39, 80, 14 }; }
inline Rect modulatorDisplay()        { return { 362, 60, 190, 128 }; }
inline Rect editShapeLink()           { return { 634, 191, 62, 14 }; }

// The tab under a point, -1 for none: the row 38 <= y < 54, tab k from 362 + 101k to 462 + 101k
// inclusive (the first match wins where two touch).
inline int modulatorTabAt (juce::Point<int> p)
{
    if (p.y < 38 || p.y >= 54)
        return -1;

    for (int k = 0; k < 4; ++k)
        if (p.x >= 362 + 101 * k && p.x <= 462 + 101 * k)
            return k;

    return -1;
}

inline bool editShapeLinkContains (juce::Point<int> p)
{
    return p.x >= 634 && p.x <= 695 && p.y >= 191 && p.y <= 204;
}

// X-Y pad: the square, cut by a grid into four by four cells, and an axis row under it for X and
// one for Y: the source badge and name, then the value pill.
inline Rect padSquare()                 { return { 202, 38, 120, 120 }; }
inline constexpr int padGridCells = 4;
inline Rect padAxisRow (int axis)       { return { 202, 164 + 16 * axis, 120, 16 }; }
inline Rect padAxisNameCell (int axis)  { return { 202, 164 + 16 * axis, 74, 16 }; }
inline Rect padAxisValueCell (int axis) { return { 276, 164 + 16 * axis, 46, 16 }; }
inline Rect padAxisBadge (int axis)     { return padAxisNameCell (axis).withTrimmedTop (2).withSize (12, 12); }
inline Rect padAxisNameText (int axis)  { return padAxisNameCell (axis).withTrimmedLeft (15); }
inline Rect padAxisValuePill (int axis) { return padAxisValueCell (axis).reduced (5, 1); }

inline bool padSquareContains (juce::Point<int> p) { return padSquare().contains (p); }

// The note-trigger lamp with its "MIDI" caption, whose brightness follows the lamp.
inline Rect noteLampArea() { return { 1423, 13, 57, 18 }; }

//==============================================================================
// The matrix content: one 22 px line per shown row.
inline constexpr int matrixContentWidth = 674;
inline constexpr int matrixRowHeight = 22;

inline int matrixRowTop (int row) { return 1 + matrixRowHeight * row; }

inline Rect matrixSourceBox (int row)       { return { 0, matrixRowTop (row), 100, 19 }; }
inline Rect matrixModuleBox (int row)       { return { 106, matrixRowTop (row), 112, 19 }; }
inline Rect matrixDestinationBox (int row)  { return { 224, matrixRowTop (row), 100, 19 }; }
inline Rect matrixPolarityCell (int row)    { return { 334, matrixRowTop (row), 38, 19 }; }
inline Rect matrixAmountSlider (int row)    { return { 382, matrixRowTop (row), 96, 19 }; }
inline Rect matrixRangeCell (int row)       { return { 484, matrixRowTop (row), 132, 19 }; }
inline Rect matrixMixKnob (int row)         { return { 622, matrixRowTop (row), 18, 18 }; }
inline Rect matrixMixCell (int row)         { return { 622, matrixRowTop (row), 52, 19 }; }

// The band a row paints (and repaints) in the content.
inline Rect matrixRowBand (int row) { return { 0, matrixRowHeight * row, matrixContentWidth, matrixRowHeight }; }

// Column headers, in panel coordinates.
struct MatrixHeader
{
    const char* text;
    int x, width;
};

inline constexpr MatrixHeader matrixHeaders[] = {
    { "Source", 806, 100 },   { "Module", 912, 112 }, { "Destination", 1030, 100 },
    { "Polarity", 1136, 46 }, { "Amount", 1188, 96 }, { "Start / End", 1290, 132 },
    { "Mix", 1428, 52 },
};

inline Rect matrixHeaderArea (const MatrixHeader& header) { return { header.x, 38, header.width, 15 }; }

// What a click in the content at x does.
enum class MatrixClick
{
    none,
    polarity,
    range
};

inline MatrixClick matrixClickAt (int x)
{
    if (x >= 330 && x < 376)
        return MatrixClick::polarity;
    if (x >= 484 && x < 616)
        return MatrixClick::range;
    return MatrixClick::none;
}

// The shown row a click at content y falls in, or -1.
inline int matrixRowAt (int y, int shownRows)
{
    if (y < -21)
        return -1;

    const int row = y / matrixRowHeight;  // truncates towards zero
    return row < shownRows ? row : -1;
}
} // namespace Thudvane::ModulationLayout
