/*
 * Checks the canvas's layout arithmetic against exact pixel values: card and node rectangles, port
 * and handle positions, stacking, hit tests, cable curves and the equaliser axes. Fixture tests
 * write modules, stored positions, collapse flags and cables into an emptied patch and then query
 * the canvas, while plain tests call free functions with rectangles and points. Positions build on
 * one another: stored coordinates give a card's bounds, bounds give ports and handles, and those
 * give the curves that hit tests measure against. Several results also depend on which view is
 * open, so tests set openGroupSlot before asking.
 */
#include "canvas/CanvasFixture.h"
#include "ui/ThudvaneTheme.h"

#include <cmath>
#include <limits>

namespace Thudvane::Testing
{
namespace
{
using Rect = juce::Rectangle<int>;
using Point = juce::Point<int>;

// Suite for tests that need a canvas and a patch. Tests of free functions use the separate name
// CanvasGeometry, because GoogleTest does not allow TEST and TEST_F in one suite.
class CanvasGeometryTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run before the patch is emptied. Starting empty lets a test count
        // on unset slots, default positions and a known cable list.
        CanvasTest::SetUp();
        emptyPatch();
    }
};

TEST (CanvasGeometry, CardHeightFollowsTheFaceSet)
{
    struct Case
    {
        int kind, sub, height;
    };

    // In these cases kinds 1, 2, 3 and 5 are tall whatever their sub, while kind 4 depends on the
    // sub: 4, 5, 30 and 32 are tall, but 3, 25 and 33 are not. A sub of -1 and the kinds 0 and 6
    // fall back to the low height.
    const Case cases[] = {
        { 1, 0, 214 }, { 2, 11, 214 }, { 3, 5, 214 }, { 5, 1, 214 },
        { 4, 4, 214 }, { 4, 5, 214 }, { 4, 30, 214 }, { 4, 32, 214 },
        { 4, 0, 130 }, { 4, 3, 130 }, { 4, 25, 130 }, { 4, 28, 130 },
        { 4, 33, 130 }, { 4, -1, 130 }, { 0, 0, 130 }, { 6, 0, 130 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (cardHeightFor (c.kind, c.sub), c.height) << c.kind << "/" << c.sub;
}

TEST_F (CanvasGeometryTest, CardBoundsComeFromStoredPositionsOrTheGrid)
{
    // A stored coordinate is an untyped var, so it can hold a value that does not convert to a
    // pixel. These two check that such a value sends the card to its grid place.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        int slot;
        juce::var x, y;
        Point expected;
    };

    // The grid has four columns, 256 px apart, and rows 230 px apart, starting at (20, 90). Slot 5
    // is column 1, row 1: 20 + 256 = 276 and 90 + 230 = 320. One missing, negative or non-finite
    // coordinate discards both, so { -1, 40 } does not keep the 40. Zero is a valid position,
    // fractions are cut off and huge values stop at 1000000.
    const Case cases[] = {
        { 0, 0, 0, { 0, 0 } },
        { 0, 100, -5, { 20, 90 } },
        { 5, juce::var(), juce::var(), { 276, 320 } },
        { 5, -1, 40, { 276, 320 } },
        { 6, 12.9, 3.7, { 12, 3 } },
        { 6, nan, 40, { 532, 320 } },
        { 6, 40, inf, { 532, 320 } },
        { 7, 1.0e20, 7, { 1000000, 7 } },
        { 63, juce::var(), juce::var(), { 788, 2382 } }, // the grid stays on the canvas
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slot);
        setModule (c.slot, 1, 1);
        setCardPosition (c.slot, c.x, c.y);
        EXPECT_EQ (canvas->getCardBounds (c.slot), Rect (c.expected.x, c.expected.y, 240, 214));
    }
}

TEST_F (CanvasGeometryTest, CardHeightsInEachView)
{
    makeGroup (8, 9);
    setModule (2, 1, 1);
    setModule (3, 4, 0);

    struct Case
    {
        int slot;
        bool collapsed;
        int view;
        int height;
    };

    // A collapsed card is 34 high. The group's in card, slot 8, also shrinks to 34 when its own
    // group is the open view, whatever its flag says, while the out card in slot 9 keeps its 130
    // there.
    const Case cases[] = {
        { 2, false, -1, 214 }, { 2, true, -1, 34 },
        { 3, false, -1, 130 }, { 4, false, -1, 130 }, // an empty slot
        { 8, false, -1, 130 }, { 8, false, 8, 34 }, { 8, true, 8, 34 }, { 8, true, -1, 34 },
        { 9, false, 8, 130 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.slot) + (c.collapsed ? " collapsed" : "") + " in view " + juce::String (c.view));
        // The flag is written in each case, false included, because slots 2 and 8 come up more
        // than once and would otherwise keep the value of an earlier case.
        setLayout ("collapsed" + juce::String (c.slot), c.collapsed);
        canvas->openGroupSlot = c.view;
        EXPECT_EQ (canvas->getCardBounds (c.slot).getHeight(), c.height);
    }
}

TEST_F (CanvasGeometryTest, FixedNodesAndOutOfRangeNodes)
{
    EXPECT_EQ (canvas->getNodeBounds (kInputNode), Rect (20, 20, 120, 52));
    EXPECT_EQ (canvas->getNodeBounds (kOutputNode), Rect (852, 20, 176, 233));
    // The port sits on the right edge at half height: x 20 + 120 = 140, y 20 + 52 / 2 = 46.
    EXPECT_EQ (canvas->getOutputPortPosition (kInputNode, 0), Point (140, 46));

    setLayout ("outputCollapsed", true);
    setLayout ("audioInX", 300);
    setLayout ("audioInY", 0);
    setLayout ("outputX", 10);
    // A negative y makes the output node ignore its valid x of 10 as well and return to (852, 20).
    // The input node's y of 0 is accepted. Collapsing changes only the output node's height.
    setLayout ("outputY", -3);
    EXPECT_EQ (canvas->getNodeBounds (kInputNode), Rect (300, 0, 120, 52));
    EXPECT_EQ (canvas->getNodeBounds (kOutputNode), Rect (852, 20, 176, 34));

    for (int node : { -2, 65, 1000 })
        EXPECT_TRUE (canvas->getNodeBounds (node).isEmpty()) << node;
    // The input node has node bounds but no card bounds, so code that may hold a fixed node must
    // ask for the former.
    EXPECT_TRUE (canvas->getCardBounds (kInputNode).isEmpty());
}

TEST_F (CanvasGeometryTest, BandSplitPortsSpreadDownTheRightEdge)
{
    setModule (4, 4, 9);
    setModule (5, 1, 1);
    setCardPosition (4, 100, 200);

    EXPECT_EQ (canvas->getOutputCount (4), 3);
    EXPECT_EQ (canvas->getOutputCount (5), 1);
    // The second argument is an index from 0, while a splitter's ports are numbered from 1, so
    // index 1 is port 2. A card with one output uses port 0 for it.
    EXPECT_EQ (canvas->getPortNumber (4, 1), 2);
    EXPECT_EQ (canvas->getPortNumber (5, 1), 0);

    struct Case
    {
        bool collapsed;
        int port, y;
    };

    // Port n lies at n quarters of the height, rounded down. Open, port 1 is 200 + 214 / 4 = 253
    // and port 3 is 200 + 160 = 360; collapsed, port 1 is 200 + 34 / 4 = 208. Port 0 on a splitter
    // means the middle, the same place as port 2.
    const Case cases[] = {
        { false, 1, 253 }, { false, 2, 307 }, { false, 3, 360 }, { false, 0, 307 },
        { true, 1, 208 }, { true, 2, 217 }, { true, 3, 225 }, { true, 0, 217 },
    };

    for (const auto& c : cases)
    {
        setLayout ("collapsed4", c.collapsed);
        EXPECT_EQ (canvas->getOutputPortPosition (4, c.port), Point (340, c.y)) << c.collapsed << " port " << c.port;
    }

    struct ColourCase
    {
        int node, port;
        juce::Colour colour;
    };

    // On a splitter, port 0 has the plain accent colour and a number past the last port takes the
    // high band's colour. Cards with one output and the input node ignore the port number.
    const ColourCase colours[] = {
        { 4, 0, ThudvaneTheme::accent }, { 4, 1, ThudvaneTheme::splitLow }, { 4, 2, ThudvaneTheme::splitMid },
        { 4, 3, ThudvaneTheme::splitHigh }, { 4, 7, ThudvaneTheme::splitHigh }, { 5, 2, ThudvaneTheme::accent },
        { kInputNode, 0, ThudvaneTheme::accent },
    };

    for (const auto& c : colours)
        EXPECT_EQ (argb (canvas->getPortColour (c.node, c.port)), argb (c.colour)) << c.node << " port " << c.port;
}

TEST_F (CanvasGeometryTest, AGroupsOutputLeavesFromItsGroupCardInMain)
{
    makeGroup (8, 9);
    setCardPosition (8, 400, 500);
    setCardPosition (9, 1000, 1000);

    // In Main the cable leaves the in card in slot 8, not the out card: x 400 + 240 = 640, y 500 +
    // 130 / 2 = 565. With the group open it leaves slot 9 at its own position.
    EXPECT_EQ (canvas->getOutputPortPosition (9, 0), Point (640, 565));

    canvas->openGroupSlot = 8;
    EXPECT_EQ (canvas->getOutputPortPosition (9, 0), Point (1240, 1065));
}

TEST_F (CanvasGeometryTest, HandlesSpreadIncomingCablesInListOrder)
{
    setModule (7, 1, 1);
    setModule (2, 4, 0);
    setCardPosition (7, 300, 400);
    setCardPosition (2, 0, 0);

    // Three cables end at slot 7, including two from the same source, one of them with amount 0.
    // Each still takes a place of its own.
    const std::vector<PatchCable> cables { { kInputNode, 7, 100.0f, 0 }, { kInputNode, 2, 100.0f, 0 },
                                           { 2, 7, 100.0f, 0 }, { 2, 7, 0.0f, 0 }, { 7, kOutputNode, 100.0f, 0 } };

    // With n cables into a node, the k-th handle is at k / (n + 1) of the left edge. Slot 7 is 214
    // high, so its three lie at 400 + 53, 107 and 160. A single cable gets the middle, as slot 2
    // does at 130 / 2 = 65. Results keep the order of the cable list, so index i belongs to cable
    // i.
    const std::vector<Point> expected { { 300, 453 }, { 0, 65 }, { 300, 507 }, { 300, 560 }, { 852, 136 } };
    EXPECT_EQ (canvas->getCableHandlePositions (cables), expected);
}

TEST (CanvasGeometry, CardRegions)
{
    const Rect card (100, 200, 240, 214);

    struct Case
    {
        const char* name;
        Rect actual, expected;
    };

    // The rows hang from the bottom edge: the bottom row starts at 200 + 214 - 18 = 396 and the
    // second row 20 px above it. The stack controls split the bottom row into thirds, 228 / 3 =
    // 76. The raised editor strip takes the second row's place.
    const Case cases[] = {
        { "swap", getSwapButtonBounds (card), { 250, 206, 16, 16 } },
        { "bypass", getBypassButtonBounds (card), { 272, 206, 16, 16 } },
        { "lock", getLockButtonBounds (card), { 294, 206, 16, 16 } },
        { "collapse", getCollapseButtonBounds (card), { 316, 206, 16, 16 } },
        { "face", getFaceBounds (card), { 104, 230, 232, 80 } },
        { "bottom row", getBottomRowBounds (card), { 106, 396, 228, 14 } },
        { "second row", getSecondRowBounds (card), { 106, 376, 228, 14 } },
        { "stack minus", getStackMinusBounds (card), { 106, 396, 76, 14 } },
        { "stack label", getStackLabelBounds (card), { 182, 396, 76, 14 } },
        { "stack plus", getStackPlusBounds (card), { 258, 396, 76, 14 } },
        { "editor strip", getEditorStripBounds (card, false), { 106, 396, 228, 14 } },
        { "raised editor strip", getEditorStripBounds (card, true), { 106, 376, 228, 14 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.name;

    const auto output = getOutputNodeLayout (176);
    EXPECT_EQ (output.columnWidth, 52);
    EXPECT_EQ (output.knobX (0), 16);
    EXPECT_EQ (output.knobX (1), 68);
    EXPECT_EQ (output.knobX (2), 120);
}

TEST_F (CanvasGeometryTest, TopmostCardFollowsTheStackingOrder)
{
    setModule (3, 1, 1);
    setModule (4, 1, 1);
    setModule (5, 1, 1);
    setCardPosition (3, 100, 100);
    setCardPosition (4, 200, 100);
    // Slot 5 has a position over card 3 but no module, so it must not catch the hits below.
    clearSlot (5);
    setCardPosition (5, 100, 100);

    // Card 3 covers x 100 to 339 and card 4 x 200 to 439, so 250 lies in both. Before anything is
    // raised, the higher slot is on top.
    EXPECT_EQ (canvas->findTopmostCardAt ({ 250, 150 }), 4);
    canvas->bringToFront (3);
    EXPECT_EQ (canvas->findTopmostCardAt ({ 250, 150 }), 3);
    EXPECT_EQ (canvas->findTopmostCardAt ({ 100, 100 }), 3);  // left and top edges belong to the card
    EXPECT_EQ (canvas->findTopmostCardAt ({ 440, 150 }), -1); // the right edge does not
    EXPECT_EQ (canvas->findTopmostCardAt ({ 199, 314 }), -1);
    EXPECT_EQ (canvas->findTopmostCardAt ({ 199, 313 }), 3);
}

TEST (CanvasGeometry, HandleAndCurveShapes)
{
    const std::vector<Point> handles { { 100, 100 }, { 105, 100 } };
    // The first handle less than 10 px away wins, not the nearest: this point is 9 px from handle
    // 0 and only 4 px from handle 1.
    EXPECT_EQ (findHandleNear ({ 109, 100 }, handles), 0);
    EXPECT_EQ (findHandleNear ({ 107, 107 }, handles), 0);  // 9.9 px counts as 9
    EXPECT_EQ (findHandleNear ({ 110, 100 }, handles), 1);
    EXPECT_EQ (findHandleNear ({ 100, 110 }, handles), -1); // 10 px from the first, more from the second
    EXPECT_EQ (findHandleNear ({ 100, 100 }, {}), -1);

    // Both control points sit above the middle, at the heights of their ends, whichever end is left.
    for (const auto& [from, to] : { std::pair<Point, Point> { { 100, 50 }, { 300, 150 } },
                                    std::pair<Point, Point> { { 300, 50 }, { 100, 150 } } })
    {
        const auto path = makeCablePath (from, to);
        juce::Path::Iterator it (path);
        // The iterator's coordinates are valid only after a successful next, and the x2 to y3
        // values need a cubic element, so these steps assert rather than expect.
        ASSERT_TRUE (it.next());
        EXPECT_EQ (it.elementType, juce::Path::Iterator::startNewSubPath);
        ASSERT_TRUE (it.next());
        ASSERT_EQ (it.elementType, juce::Path::Iterator::cubicTo);
        EXPECT_EQ (juce::Point<float> (it.x1, it.y1), juce::Point<float> (200.0f, 50.0f));
        EXPECT_EQ (juce::Point<float> (it.x2, it.y2), juce::Point<float> (200.0f, 150.0f));
        EXPECT_EQ (juce::Point<float> (it.x3, it.y3), to.toFloat());
    }
}

TEST_F (CanvasGeometryTest, FindCableNearHitsOnlyShownCablesWithinTheLimit)
{
    // A straight cable along y 226 from the audio input's port (140, 226) to slot 1's handle (600, 226).
    setLayout ("audioInX", 20);
    // The input node is 52 high, so its port is at 200 + 26 = 226. Slot 1 is 214 high, so its
    // handle is at 119 + 107 = 226. Equal heights make the curve straight, and the distances below
    // can be read off directly.
    setLayout ("audioInY", 200);
    setModule (1, 1, 1);
    setCardPosition (1, 600, 119);
    // A group whose inner cable runs along y 1107, from x 1240 to 1600.
    makeGroup (8, 9, { 10 });
    setModule (10, 1, 1);
    // With the group open, the in card is 34 high and its port lies at 1090 + 17 = 1107. That
    // matches the member's handle at 1000 + 107.
    setCardPosition (8, 1000, 1090);
    setCardPosition (10, 1600, 1000);
    setCables ({ { kInputNode, 1, 100.0f, 0 }, { 8, 10, 100.0f, 0 } });

    struct Case
    {
        int view;
        Point p;
        float limit;
        int expected;
    };

    const Case cases[] = {
        { -1, { 370, 235 }, 10.0f, 0 },
        { -1, { 370, 236 }, 10.0f, -1 },  // exactly 10 px away
        { -1, { 370, 236 }, 10.01f, 0 },
        { -1, { 370, 216 }, 10.0f, -1 },
        { -1, { 131, 226 }, 10.0f, 0 },   // past the start the distance is to the end point
        { -1, { 130, 226 }, 10.0f, -1 },
        { 8, { 370, 226 }, 10.0f, -1 },   // the input's cable is not shown in a group
        { -1, { 1400, 1107 }, 10.0f, -1 }, // nor a group-in's cable in Main
        { 8, { 1400, 1107 }, 10.0f, 1 },
    };

    // The view decides both which cables can be hit and where the in card's port lies, so it is
    // set before each search. The result is an index into the whole cable list, which is why the
    // inner cable gives 1.
    for (const auto& c : cases)
    {
        canvas->openGroupSlot = c.view;
        EXPECT_EQ (canvas->findCableNear (c.p, c.limit), c.expected) << c.p.toString() << " in view " << c.view;
    }

    // Two cables on the same curve: the earlier one wins; moved apart, the nearer one does.
    setModule (2, 1, 1);
    setCardPosition (2, 600, 119);
    setCables ({ { kInputNode, 1, 100.0f, 0 }, { kInputNode, 2, 50.0f, 0 } });
    canvas->openGroupSlot = -1;
    EXPECT_EQ (canvas->findCableNear ({ 370, 230 }, 10.0f), 0);

    setCardPosition (2, 600, 123);
    // Slot 2's handle is now at 123 + 107 = 230, so the second cable passes almost through this
    // point. The first is about 4 px away, also within the limit, yet loses despite coming
    // earlier.
    EXPECT_EQ (canvas->findCableNear ({ 599, 230 }, 10.0f), 1);
}

TEST (CanvasGeometry, EqAxes)
{
    struct FrequencyCase
    {
        float x, hz;
    };

    // A face from x 10, 300 wide.
    const FrequencyCase frequencies[] = {
        { 5.0f, 20.0f }, { 10.0f, 20.0f }, { 160.0f, 632.456f }, { 310.0f, 20000.0f }, { 400.0f, 20000.0f },
    };

    for (const auto& c : frequencies)
        EXPECT_NEAR (eqXToFrequency (10.0f, 300.0f, c.x), c.hz, 0.01f) << c.x;

    // The way back also limits its input, so 10 Hz and 40000 Hz land on the edges. The two
    // functions undo each other only within the range.
    const FrequencyCase positions[] = {
        { 10.0f, 10.0f }, { 10.0f, 20.0f }, { 160.0f, 632.456f }, { 310.0f, 20000.0f }, { 310.0f, 40000.0f },
    };

    for (const auto& c : positions)
        EXPECT_NEAR (eqFrequencyToX (10.0f, 300.0f, c.hz), c.x, 0.01f) << c.hz;

    // A face from y 30, 80 high: centre 70, +-30 dB over +-40 px.
    const Rect face (4, 30, 232, 80);

    struct GainCase
    {
        float db, y;
    };

    // Up is louder: 15 dB is 15 * 40 / 30 = 20 px above the centre, y 50. Gains past 30 dB stay on
    // the face's edge, and a y outside the face reads as 30 or -30 dB.
    for (const auto& c : { GainCase { 30.0f, 30.0f }, GainCase { -30.0f, 110.0f }, GainCase { 60.0f, 30.0f },
                           GainCase { 0.0f, 70.0f }, GainCase { 15.0f, 50.0f } })
        EXPECT_FLOAT_EQ (eqGainToY (face, c.db), c.y) << c.db;

    for (const auto& c : { GainCase { 30.0f, 30.0f }, GainCase { -30.0f, 110.0f }, GainCase { 30.0f, 0.0f },
                           GainCase { 15.0f, 50.0f }, GainCase { -30.0f, 200.0f } })
        EXPECT_FLOAT_EQ (eqYToGain (face, c.y), c.db) << c.y;
}
} // namespace
} // namespace Thudvane::Testing
