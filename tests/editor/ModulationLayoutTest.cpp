/*
 * Checks the modulation panel's fixed geometry by calling its layout functions with literal
 * coordinates. Hit tests are probed at the last pixel inside and the first outside, so a shift of
 * one pixel shows up. The final test collects part and section rectangles into one list and checks
 * that each part is contained in its section.
 */
#include "editor/ModulationLayout.h"

#include <gtest/gtest.h>

using namespace Thudvane::ModulationLayout;

TEST (ModulationLayout, TabsAreHitAcrossTheirRowWithTheEarlierTabWinningAtTheSeam)
{
    struct Case
    {
        int x, y, tab;
    };

    // The tab row covers x 362 to 765 and y 38 to 53, both ends included. Column 462 still belongs
    // to tab 0 and 463 is the first of tab 1; -1 means no tab.
    const Case cases[] = {
        { 361, 45, -1 }, { 362, 45, 0 }, { 462, 45, 0 }, { 463, 45, 1 }, { 564, 45, 2 },
        { 765, 45, 3 },  { 766, 45, -1 }, { 400, 37, -1 }, { 400, 38, 0 }, { 400, 53, 0 }, { 400, 54, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (modulatorTabAt ({ c.x, c.y }), c.tab) << c.x << ", " << c.y;
}

// The last pixels count as inside: the square spans x 202 to 321 and y 38 to 157, which is 120 by
// 120 pixels.
TEST (ModulationLayout, PadSquareAndEditLinkTakeTheirPixelsInclusively)
{
    EXPECT_TRUE (padSquareContains ({ 202, 38 }));
    EXPECT_TRUE (padSquareContains ({ 321, 157 }));
    EXPECT_FALSE (padSquareContains ({ 322, 100 }));
    EXPECT_FALSE (padSquareContains ({ 250, 158 }));
    EXPECT_FALSE (padSquareContains ({ 201, 100 }));

    EXPECT_TRUE (editShapeLinkContains ({ 634, 191 }));
    EXPECT_TRUE (editShapeLinkContains ({ 695, 204 }));
    EXPECT_FALSE (editShapeLinkContains ({ 696, 198 }));
    EXPECT_FALSE (editShapeLinkContains ({ 650, 205 }));
}

TEST (ModulationLayout, MatrixClicksFindTheirRowAndColumn)
{
    struct Row
    {
        int y, shownRows, row;
    };

    // Rows are 22 px high, and a row that is not shown is no hit: y = 22 would be row 1, but with
    // one row shown it gives -1. Division rounding towards zero puts y from -21 to -1 in row 0 as
    // well, and -22 is the first miss above.
    for (const auto& c : { Row { 0, 1, 0 }, Row { 21, 1, 0 }, Row { 22, 1, -1 }, Row { 43, 2, 1 }, Row { 44, 2, -1 },
                           Row { -21, 1, 0 }, Row { -22, 1, -1 }, Row { 351, 16, 15 } })
        EXPECT_EQ (matrixRowAt (c.y, c.shownRows), c.row) << c.y << " of " << c.shownRows;

    struct Column
    {
        int x;
        MatrixClick click;
    };

    // Polarity takes x 330 to 375 and range 484 to 615; the columns between them react to neither.
    for (const auto& c : { Column { 329, MatrixClick::none }, Column { 330, MatrixClick::polarity },
                           Column { 375, MatrixClick::polarity }, Column { 376, MatrixClick::none },
                           Column { 483, MatrixClick::none }, Column { 484, MatrixClick::range },
                           Column { 615, MatrixClick::range }, Column { 616, MatrixClick::none } })
        EXPECT_EQ (matrixClickAt (c.x), c.click) << c.x;
}

TEST (ModulationLayout, KnobCellsLeaveStripsForTheLabelAndTheValue)
{
    EXPECT_EQ (macroKnobCell (0), Rect (26, 38, 64, 48));
    // Cell 5 sits in the second column and third row: 26 + 72 = 98 and 38 + 2 * 54 = 146.
    EXPECT_EQ (macroKnobCell (5), Rect (98, 146, 64, 48));
    EXPECT_EQ (modulatorKnobCell (5), Rect (704, 114, 62, 48));
    // 12 px go to the label above and 12 to the value below, so a 48 px cell leaves 24. A 20 px
    // cell is too low for both strips, and the height stops at 0 instead of going negative.
    EXPECT_EQ (knobBoundsInCell (Rect (26, 38, 64, 48)), Rect (26, 50, 64, 24));
    EXPECT_EQ (knobBoundsInCell (Rect (0, 0, 20, 20)), Rect (0, 12, 20, 0));
    // The strip is normally 12 px high but never higher than its cell, here 8.
    EXPECT_EQ (knobLabelStrip (Rect (26, 38, 64, 8)), Rect (26, 38, 64, 8));
}

// Each section of the panel is a child that clips its drawing and takes only the presses inside
// it: a part outside its section would be cut off and never pressed.
TEST (ModulationLayout, EveryPartLiesInsideItsSection)
{
    std::vector<std::pair<Rect, Rect>> parts;  // part, section
    for (int n = 0; n < 6; ++n)
    {
        parts.push_back ({ macroKnobCell (n), macroSection() });
        // Badges are checked against their cell, which is itself checked against the section, so
        // containment carries through. The pad's axis rows work the same way.
        parts.push_back ({ macroSourceBadge (macroKnobCell (n)), macroKnobCell (n) });
    }

    parts.push_back ({ padSquare(), padSection() });
    for (int axis = 0; axis < 2; ++axis)
    {
        parts.push_back ({ padAxisRow (axis), padSection() });
        for (const auto part : { padAxisBadge (axis), padAxisNameText (axis), padAxisValuePill (axis) })
            parts.push_back ({ part, padAxisRow (axis) });
        // Badge, name and value share one row, so lying inside it is not enough: neighbours must
        // not overlap either.
        EXPECT_FALSE (padAxisBadge (axis).intersects (padAxisNameText (axis))) << axis;
        EXPECT_FALSE (padAxisNameText (axis).intersects (padAxisValuePill (axis))) << axis;
    }

    for (int k = 0; k < 4; ++k)
        parts.push_back ({ modulatorTab (k), modulatorSection() });
    for (int i = 0; i < 6; ++i)
        parts.push_back ({ modulatorKnobCell (i), modulatorSection() });
    for (const auto part : { modulatorDisplay(), envTriggerModeCombo(), lfoDivisionCombo(), lfoShapeCombo(), lfoSyncPill(),
                             lfoTriggerCombo(), editShapeLink() })
        parts.push_back ({ part, modulatorSection() });

    for (const auto part : { midiSwitch(), noteLampArea(), matrixViewport() })
        parts.push_back ({ part, matrixSection() });
    for (const auto& header : matrixHeaders)
        parts.push_back ({ matrixHeaderArea (header), matrixSection() });

    for (const auto& [part, section] : parts)
        EXPECT_TRUE (section.contains (part)) << part.toString() << " in " << section.toString();
}
