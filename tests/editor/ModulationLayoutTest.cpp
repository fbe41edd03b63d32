#include "editor/ModulationLayout.h"

#include <gtest/gtest.h>

using namespace Thudvane::ModulationLayout;

TEST (ModulationLayout, TabsAreHitAcrossTheirRowWithTheEarlierTabWinningAtTheSeam)
{
    struct Case
    {
        int x, y, tab;
    };

    const Case cases[] = {
        { 361, 45, -1 }, { 362, 45, 0 }, { 462, 45, 0 }, { 463, 45, 1 }, { 564, 45, 2 },
        { 765, 45, 3 },  { 766, 45, -1 }, { 400, 37, -1 }, { 400, 38, 0 }, { 400, 53, 0 }, { 400, 54, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (modulatorTabAt ({ c.x, c.y }), c.tab) << c.x << ", " << c.y;
}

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

    for (const auto& c : { Row { 0, 1, 0 }, Row { 21, 1, 0 }, Row { 22, 1, -1 }, Row { 43, 2, 1 }, Row { 44, 2, -1 },
                           Row { -21, 1, 0 }, Row { -22, 1, -1 }, Row { 351, 16, 15 } })
        EXPECT_EQ (matrixRowAt (c.y, c.shownRows), c.row) << c.y << " of " << c.shownRows;

    struct Column
    {
        int x;
        MatrixClick click;
    };

    for (const auto& c : { Column { 329, MatrixClick::none }, Column { 330, MatrixClick::polarity },
                           Column { 375, MatrixClick::polarity }, Column { 376, MatrixClick::none },
                           Column { 483, MatrixClick::none }, Column { 484, MatrixClick::range },
                           Column { 615, MatrixClick::range }, Column { 616, MatrixClick::none } })
        EXPECT_EQ (matrixClickAt (c.x), c.click) << c.x;
}

TEST (ModulationLayout, KnobCellsLeaveStripsForTheLabelAndTheValue)
{
    EXPECT_EQ (macroKnobCell (0), Rect (26, 38, 64, 48));
    EXPECT_EQ (macroKnobCell (5), Rect (98, 146, 64, 48));
    EXPECT_EQ (modulatorKnobCell (5), Rect (704, 114, 62, 48));
    EXPECT_EQ (knobBoundsInCell (Rect (26, 38, 64, 48)), Rect (26, 50, 64, 24));
    EXPECT_EQ (knobBoundsInCell (Rect (0, 0, 20, 20)), Rect (0, 12, 20, 0));
    EXPECT_EQ (knobLabelStrip (Rect (26, 38, 64, 8)), Rect (26, 38, 64, 8));
}
