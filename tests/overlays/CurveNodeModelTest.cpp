// The drawn-curve editor's pure parts: kinds and keys, node chains (acceptance, table values,
// insert, move, remove, bend), the snap grid, the layout and the screen mapping, hit tests and
// freehand strokes.

#include "overlays/CurveDrawLayout.h"
#include "overlays/CurveNodeModel.h"
#include "overlays/CurveWaveform.h"
#include "support/PixelCompare.h"
#include "ui/ThudvaneTheme.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Thudvane
{
namespace
{
using Point = juce::Point<float>;

CurveNodeChain chainOf (std::vector<Point> nodes, std::vector<float> bends)
{
    // Nothing is checked here, so tests can also build chains that break the rules.
    return { std::move (nodes), std::move (bends) };
}

// A 700 x 420 panel in an 800 x 500 window: the graph is (68, 94, 664, 322), its centre row 255.
const juce::Rectangle<int> graph { 68, 94, 664, 322 };

TEST (CurveKinds, EachKindEditsItsFamilyUnderItsOwnNodeKey)
{
    struct Case
    {
        int kind;
        CurveFamily family;
        int target;
        const char* key;
        juce::Colour accent;
    };
    // The key is a prefix of the kind's own followed by the target number, which keeps seven
    // curves apart even where two of them sit in the same slot, such as the sample module's amp
    // and pitch envelopes.
    const Case cases[] = {
        { 0, CurveFamily::distortion, 5, "distCurveNodes5", ThudvaneTheme::orange },
        { 1, CurveFamily::lfo, 1, "lfoCurveNodes1", ThudvaneTheme::violet },
        { 2, CurveFamily::volumeShaper, 0, "volShaperCurveNodes0", ThudvaneTheme::grey },
        { 3, CurveFamily::waveshaper, 63, "waveshaperCurveNodes63", ThudvaneTheme::orange },
        { 4, CurveFamily::sampleAmpEnvelope, 7, "sampleAmpEnvCurveNodes7", ThudvaneTheme::grey },
        { 5, CurveFamily::samplePitchEnvelope, 7, "samplePitchEnvCurveNodes7", ThudvaneTheme::grey },
        { 6, CurveFamily::pitchEnvelope, 12, "pitchEnvModuleCurveNodes12", ThudvaneTheme::grey },
    };

    for (const auto& c : cases)
    {
        const auto* info = curveKindInfo (c.kind);
        ASSERT_NE (info, nullptr) << c.kind;
        EXPECT_EQ (info->family, c.family) << c.kind;
        EXPECT_EQ (info->accent, c.accent) << c.kind;
        EXPECT_EQ (curveNodesKey (c.kind, c.target).toString(), c.key);
    }

    // Valid kinds run from 0 to 6. One step outside on either side gives null, so a caller with an
    // unchecked number has to test the result.
    EXPECT_EQ (curveKindInfo (-1), nullptr);
    EXPECT_EQ (curveKindInfo (7), nullptr);
    // The upper limit depends on the kind: two LFOs, targets 0 and 1, but 64 slots, targets 0 to
    // 63.
    EXPECT_TRUE (isValidCurveTarget (1, 1));
    EXPECT_FALSE (isValidCurveTarget (1, 2));
    EXPECT_TRUE (isValidCurveTarget (0, 63));
    EXPECT_FALSE (isValidCurveTarget (0, 64));
    EXPECT_FALSE (isValidCurveTarget (4, -1));
}

//==============================================================================
TEST (CurveNodeChains, StoredChainsMustRunFromZeroToOneWithinRange)
{
    struct Case
    {
        const char* what;
        CurveNodeChain chain;
        bool accepted;
    };
    // Each refused chain departs from a valid one in a single respect, so a failure points at one
    // rule. Equal x values are accepted because they describe a step. A bend may reach 2 in size,
    // the distance from a level of 1 to a control value of -1.
    const Case cases[] = {
        { "two ends", chainOf ({ { 0, -1 }, { 1, 1 } }, { 0 }), true },
        { "equal inner x", chainOf ({ { 0, 0 }, { 0.5f, 1 }, { 0.5f, -1 }, { 1, 0 } }, { 0, 0, 0 }), true },
        { "bend as far as a drag reaches", chainOf ({ { 0, 1 }, { 1, 1 } }, { -2.0f }), true },
        { "x decreasing", chainOf ({ { 0, 0 }, { 0.6f, 0 }, { 0.4f, 0 }, { 1, 0 } }, { 0, 0, 0 }), false },
        { "first x not 0", chainOf ({ { 0.01f, 0 }, { 1, 0 } }, { 0 }), false },
        { "last x not 1", chainOf ({ { 0, 0 }, { 0.99f, 0 } }, { 0 }), false },
        { "last x past 1", chainOf ({ { 0, 0 }, { 1.5f, 0 } }, { 0 }), false },
        { "y above 1", chainOf ({ { 0, 0 }, { 0.5f, 1.01f }, { 1, 0 } }, { 0, 0 }), false },
        { "y below -1", chainOf ({ { 0, -1.5f }, { 1, 0 } }, { 0 }), false },
        { "bend beyond reach", chainOf ({ { 0, 0 }, { 1, 0 } }, { 2.5f }), false },
        { "bend count wrong", chainOf ({ { 0, 0 }, { 1, 0 } }, { 0, 0 }), false },
        { "one node", chainOf ({ { 0, 0 } }, {}), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isAcceptableNodeChain (c.chain), c.accepted) << c.what;
}

TEST (CurveNodeChains, ThreeNodesWithABendDrawTheirQuadraticSegments)
{
    // The first segment bends its control value from -0.25 to 0.25; the second is straight.
    const auto chain = chainOf ({ { 0, -1 }, { 0.5f, 0.5f }, { 1, 0 } }, { 0.5f, 0 });
    // A bend is added to the mean of its segment's two ends to give the control value: (-1 + 0.5)
    // / 2 = -0.25, and -0.25 + 0.5 = 0.25. The 129 table entries sample the chain at x = i / 128.
    const auto values = curveValuesFromNodes (chain);

    EXPECT_FLOAT_EQ (values[0], -1.0f);
    EXPECT_NEAR (values[32], 0.0f, 1.0e-6f); // 0.25 (-1) + 0.5 (0.25) + 0.25 (0.5)
    EXPECT_FLOAT_EQ (values[64], 0.5f);      // on the node: the end of the left segment
    EXPECT_FLOAT_EQ (values[96], 0.25f);     // halfway along the straight segment
    EXPECT_FLOAT_EQ (values[128], 0.0f);

    EXPECT_EQ (curveNodesToText (chain.nodes, chain.bends),
               "3,0.00000,-1.00000,0.50000,0.50000,1.00000,0.00000,0.50000,0.00000");
}

TEST (CurveNodeChains, ControlValuesAndTableValuesStayWithinRange)
{
    // The control value clamps to 1; nodes at equal x give a step without dividing by zero.
    const auto chain = chainOf ({ { 0, 1 }, { 0.5f, 1 }, { 0.5f, -1 }, { 1, -1 } }, { 1.5f, 0, 0 });
    // The mean of the ends is 1 and the bend adds 1.5, so the unclamped control value would be
    // 2.5.
    EXPECT_FLOAT_EQ (segmentControlValue (chain, 0), 1.0f);

    const auto values = curveValuesFromNodes (chain);
    // A quadratic segment stays between its lowest and highest control points, so holding the
    // control value to the range holds the table there too.
    for (float v : values)
        EXPECT_TRUE (v >= -1.0f && v <= 1.0f);
    // Entry 64 lies exactly on the step at x = 0.5 and takes the value from its left; entry 65 is
    // the first one past it.
    EXPECT_FLOAT_EQ (values[64], 1.0f);
    EXPECT_FLOAT_EQ (values[65], -1.0f);
}

TEST (CurveNodeChains, InsertionsLandBetweenTheirNeighboursWithStraightHalves)
{
    struct Case
    {
        Point p;
        int index;
        float x;
    };
    // The last two cases press almost on an end. The new node is held 0.01 away from it, so 0.001
    // becomes 0.01 and 0.999 becomes 0.99.
    const Case cases[] = {
        { { 0.25f, 0.3f }, 1, 0.25f },
        { { 0.5f, 0.3f }, 1, 0.5f },   // at an inner node's x: before it
        { { 0.75f, 0.3f }, 2, 0.75f },
        { { 0.001f, 0.3f }, 1, 0.01f },
        { { 0.999f, 0.3f }, 2, 0.99f },
    };

    for (const auto& c : cases)
    {
        // Both bends differ from 0 and from each other, so a half that kept its old bend, or bends
        // that moved to the wrong segment, would show.
        auto chain = chainOf ({ { 0, 0 }, { 0.5f, 1 }, { 1, 0 } }, { 0.4f, -0.4f });
        const int index = insertCurveNode (chain, c.p);
        EXPECT_EQ (index, c.index) << c.p.x;
        EXPECT_FLOAT_EQ (chain.nodes[(size_t) index].x, c.x) << c.p.x;
        EXPECT_FLOAT_EQ (chain.nodes[(size_t) index].y, 0.3f) << c.p.x;
        // Four nodes need three bends; a chain whose counts disagree is not acceptable.
        ASSERT_EQ (chain.bends.size(), 3u);
        // The new node divides the segment before it from the one after it, at index - 1 and
        // index, and both halves start out straight.
        EXPECT_FLOAT_EQ (chain.bends[(size_t) index - 1], 0.0f) << c.p.x;
        EXPECT_FLOAT_EQ (chain.bends[(size_t) index], 0.0f) << c.p.x;
        // After an insert at 1 the old second segment has moved up to bends[2] with its -0.4.
        // After an insert at 2 the old first segment is still bends[0] with 0.4.
        EXPECT_FLOAT_EQ (chain.bends[index == 1 ? 2u : 0u], index == 1 ? -0.4f : 0.4f) << "untouched segment";
    }
}

TEST (CurveNodeChains, NodeMovesKeepEndsInPlaceAndNeighboursApart)
{
    struct Case
    {
        const char* what;
        std::vector<Point> nodes;
        int node;
        Point to;
        Point expected;
    };
    // An inner node stops 0.005 short of its neighbours, so a move to 1.0 ends at 0.995. In the
    // fourth case the neighbours at 0.3 and 0.304 are only 0.004 apart, too close for a gap on
    // both sides, so x becomes their midpoint, 0.302, while y still follows the pointer.
    const Case cases[] = {
        { "free inner move", { { 0, 0 }, { 0.5f, 0 }, { 1, 0 } }, 1, { 0.3f, 0.7f }, { 0.3f, 0.7f } },
        { "past the right neighbour", { { 0, 0 }, { 0.5f, 0 }, { 1, 0 } }, 1, { 1.0f, 0 }, { 0.995f, 0 } },
        { "past the left neighbour", { { 0, 0 }, { 0.5f, 0 }, { 1, 0 } }, 1, { 0.0f, 0 }, { 0.005f, 0 } },
        { "neighbours too close: midpoint", { { 0, 0 }, { 0.3f, 0 }, { 0.302f, 0 }, { 0.304f, 0 }, { 1, 0 } }, 2,
          { 0.9f, 0.5f }, { 0.302f, 0.5f } },
        { "first node moves only vertically", { { 0, 0 }, { 1, 0 } }, 0, { 0.4f, -0.6f }, { 0, -0.6f } },
        { "last node moves only vertically", { { 0, 0 }, { 1, 0 } }, 1, { 0.4f, 0.6f }, { 1, 0.6f } },
    };

    for (const auto& c : cases)
    {
        // A chain has one bend fewer than nodes, here all straight.
        CurveNodeChain chain { c.nodes, std::vector<float> (c.nodes.size() - 1, 0.0f) };
        moveCurveNode (chain, c.node, c.to);
        EXPECT_NEAR (chain.nodes[(size_t) c.node].x, c.expected.x, 1.0e-6f) << c.what;
        EXPECT_NEAR (chain.nodes[(size_t) c.node].y, c.expected.y, 1.0e-6f) << c.what;
    }
}

TEST (CurveNodeChains, RemovingAnInnerNodeStraightensTheMergedSegmentAndEndsStay)
{
    struct Case
    {
        int node;
        bool removed;
        std::vector<float> bends;
    };
    // Removing node 1 merges the segments with bends 0.2 and 0.3 into one with 0 and keeps 0.4;
    // removing node 2 merges 0.3 and 0.4 and keeps 0.2. For an end the call returns false and the
    // chain is left as it was.
    const Case cases[] = {
        { 0, false, { 0.2f, 0.3f, 0.4f } },
        { 1, true, { 0.0f, 0.4f } },
        { 2, true, { 0.2f, 0.0f } },
        { 3, false, { 0.2f, 0.3f, 0.4f } },
    };

    for (const auto& c : cases)
    {
        auto chain = chainOf ({ { 0, 0 }, { 0.3f, 1 }, { 0.6f, -1 }, { 1, 0 } }, { 0.2f, 0.3f, 0.4f });
        EXPECT_EQ (removeCurveNode (chain, c.node), c.removed) << c.node;
        EXPECT_EQ (chain.nodes.size(), c.removed ? 3u : 4u) << c.node;
        EXPECT_EQ (chain.bends, c.bends) << c.node;
    }
}

TEST (CurveNodeChains, ABendPutsTheControlValueAtThePointerHeight)
{
    auto chain = chainOf ({ { 0, 1 }, { 1, 1 } }, { 0 });
    bendSegmentTo (chain, 0, -1.0f);
    // The bend is the pointer's height minus the mean of the ends: -1 - 1 = -2, the largest size
    // that a stored chain may have.
    EXPECT_FLOAT_EQ (chain.bends[0], -2.0f);
    EXPECT_FLOAT_EQ (segmentControlValue (chain, 0), -1.0f);
    EXPECT_TRUE (isAcceptableNodeChain (chain)); // what a drag writes, a reopening accepts
}

//==============================================================================
TEST (CurveSnap, DivisionsCycleAndTheButtonsNameThem)
{
    // The last two pairs are numbers outside the cycle; they lead to off instead of the next
    // larger division.
    const int expected[][2] = { { 0, 2 }, { 2, 3 }, { 3, 4 }, { 4, 6 }, { 6, 8 }, { 8, 12 },
                                { 12, 16 }, { 16, 24 }, { 24, 32 }, { 32, 0 }, { 5, 0 }, { -2, 0 } };
    for (const auto& e : expected)
        EXPECT_EQ (nextSnapDivision (e[0]), e[1]) << e[0];

    EXPECT_EQ (snapButtonText ('X', nextSnapDivision (32)), "X off");
    EXPECT_EQ (snapButtonText ('X', nextSnapDivision (0)), "X 2");
    EXPECT_EQ (snapButtonText ('Y', 12), "Y 12");
}

TEST (CurveSnap, PointsLandOnTheGridOfEachAxis)
{
    struct Case
    {
        Point p;
        int nx, ny;
        Point expected;
    };
    // The grid has steps of 1 / nx in x and 2 / ny in y, counted from the graph's left and bottom
    // edges, and 0 divisions leave that axis as it is. In the last case 0.33 * 32 = 10.56 rounds
    // to 11, and 11 / 32 = 0.34375, while two rows put lines at -1, 0 and 1, so y = 0.1 goes to 0.
    const Case cases[] = {
        { { 0.3f, 0.1f }, 4, 3, { 0.25f, 1.0f / 3.0f } },
        { { 0.125f, -0.5f }, 4, 3, { 0.25f, -1.0f / 3.0f } }, // halves away from zero
        { { 0.9f, 0.9f }, 4, 3, { 1.0f, 1.0f } },
        { { 0.05f, -0.95f }, 4, 3, { 0.0f, -1.0f } },
        { { 0.3f, 0.1f }, 0, 3, { 0.3f, 1.0f / 3.0f } },
        { { 0.3f, 0.1f }, 4, 0, { 0.25f, 0.1f } },
        { { 0.33f, 0.1f }, 32, 2, { 0.34375f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        const auto s = snapCurvePoint (c.p, c.nx, c.ny);
        EXPECT_NEAR (s.x, c.expected.x, 1.0e-6f) << c.p.x << " " << c.nx;
        EXPECT_NEAR (s.y, c.expected.y, 1.0e-6f) << c.p.y << " " << c.ny;
    }
}

//==============================================================================
TEST (CurveLayout, RectanglesFollowThePanel)
{
    const auto l = curveDrawLayout (800, 500, {});
    // The panel is centred: (800 - 700) / 2 = 50 and (500 - 420) / 2 = 40.
    EXPECT_EQ (l.panel, juce::Rectangle<int> (50, 40, 700, 420));
    // Inside the panel the graph leaves 18 px at each side, 54 px above for the title and buttons,
    // and 44 px below for the hint.
    EXPECT_EQ (l.graph, graph);
    EXPECT_EQ (l.titleStrip, juce::Rectangle<int> (272, 49, 270, 26));
    EXPECT_EQ (l.reset, juce::Rectangle<int> (68, 49, 58, 22));
    EXPECT_EQ (l.draw, juce::Rectangle<int> (136, 49, 52, 22));
    EXPECT_EQ (l.points, juce::Rectangle<int> (192, 49, 62, 22));
    EXPECT_EQ (l.snapX, juce::Rectangle<int> (552, 49, 46, 22));
    EXPECT_EQ (l.snapY, juce::Rectangle<int> (604, 49, 46, 22));
    EXPECT_EQ (l.snap, juce::Rectangle<int> (656, 49, 52, 22));
    EXPECT_EQ (l.close, juce::Rectangle<int> (716, 50, 24, 24));
    EXPECT_EQ (l.hint, juce::Rectangle<int> (68, 440, 682, 16));

    // Capped in a large window, and moved by the drag offset.
    const auto big = curveDrawLayout (2000, 1200, { 30, -20 });
    // Centred, the panel would be at (650, 390); the offset of (30, -20) moves it to (680, 370).
    EXPECT_EQ (big.panel, juce::Rectangle<int> (680, 370, 700, 420));
    // The graph moves with the panel, keeping its insets of 18 and 54 px.
    EXPECT_EQ (big.graph.getPosition(), juce::Point<int> (698, 424));

    // A window too small for the panel's margins gives no graph area.
    const auto tiny = curveDrawLayout (60, 60, {});
    EXPECT_TRUE (tiny.graph.isEmpty());
}

TEST (CurveLayout, CurvePointsMapToTheGraphAndBack)
{
    // The row of value 0: 94 + 322 / 2 = 255. Curve values grow upwards and pixel rows downwards,
    // so +1 maps to row 94 and -1 to row 416.
    EXPECT_EQ (curveGraphCentreY (graph), 255);
    EXPECT_EQ (curveToScreen (graph, { 0, 0 }), juce::Point<int> (68, 255));
    EXPECT_EQ (curveToScreen (graph, { 1, 1 }), juce::Point<int> (732, 94));
    EXPECT_EQ (curveToScreen (graph, { 0.5f, -1 }), juce::Point<int> (400, 416));

    const auto p = screenToCurve (graph, { 234, 174 });
    // The way back: (234 - 68) / 664 = 0.25 and (255 - 174) / 161 = 81 / 161.
    EXPECT_NEAR (p.x, 0.25f, 1.0e-6f);
    EXPECT_NEAR (p.y, 81.0f / 161.0f, 1.0e-6f);

    // Outside the graph the point is held at its edges.
    EXPECT_EQ (screenToCurve (graph, { 0, 0 }), Point (0.0f, 1.0f));
    EXPECT_EQ (screenToCurve (graph, { 900, 700 }), Point (1.0f, -1.0f));
}

TEST (CurveLayout, NodesWinOverBendsAndTheLowestIndexWins)
{
    // Two nodes 6 px apart: the press between them picks the first; the bend handle of the
    // segment between them lies under the same point but nodes are tested first.
    const auto chain = chainOf ({ { 0, 0 }, { 0.5f, 0 }, { 0.509f, 0 }, { 1, 0 } }, { 0, 0, 0 });
    // The nodes are at pixel columns 400 and 406 and this point is at 403, within reach of both.
    const auto between = curveToScreen (graph, { 0.5045f, 0 });
    EXPECT_EQ (hitTestCurveNode (graph, chain, between), 1);
    // The bend test reports its own hit here without regard to the nodes, so a caller gets the
    // priority by testing nodes first.
    EXPECT_EQ (hitTestCurveBend (graph, chain, between), 1);

    // The bend handle sits at its control value, not on the curve.
    const auto bent = chainOf ({ { 0, 0 }, { 1, 0 } }, { 0.5f });
    EXPECT_EQ (bendHandlePosition (bent, 0), Point (0.5f, 0.5f));
    // The offset (6, 7) is about 9.2 px from the handle and still hits; (7, 8) in the next check
    // is about 10.6 px away and misses.
    EXPECT_EQ (hitTestCurveBend (graph, bent, curveToScreen (graph, { 0.5f, 0.5f }) + juce::Point<int> (6, 7)), 0);
    EXPECT_EQ (hitTestCurveBend (graph, bent, curveToScreen (graph, { 0.5f, 0.5f }) + juce::Point<int> (7, 8)), -1);
    // Along the row, 9 px from the node is a hit and 10 px is a miss.
    EXPECT_EQ (hitTestCurveNode (graph, bent, { 68 + 9, 255 }), 0);
    EXPECT_EQ (hitTestCurveNode (graph, bent, { 68 + 10, 255 }), -1);
}

TEST (CurveLayout, GridLinesDivideTheGraph)
{
    // Four columns are 664 / 4 = 166 px each, starting from 68. The graph's own edges are not
    // among the lines.
    EXPECT_EQ (curveGridLinesX (graph, 4), (std::vector<int> { 234, 400, 566 }));
    // Rows are 107.33 px high and each line is rounded from the exact position: 94 + 107.33 gives
    // 201 and 94 + 214.67 gives 309.
    EXPECT_EQ (curveGridLinesY (graph, 3), (std::vector<int> { 201, 309 }));
    EXPECT_TRUE (curveGridLinesX (graph, 0).empty());
    EXPECT_TRUE (curveGridLinesY (graph, 1).empty());
}

//==============================================================================
TEST (FreehandStrokes, AStrokeWritesTheSameEntriesWhicheverWayItRuns)
{
    const auto base = startingCurve (CurveFamily::distortion);
    auto forwards = base, backwards = base;
    // The column is the nearest table entry: (150 - 68) / 664 * 128 = 15.8 gives 16, and (400 -
    // 68) / 664 * 128 = 64.
    const juce::Point<int> a (150, 120), b (400, 380);
    drawFreehandStroke (forwards, graph, a, b);
    drawFreehandStroke (backwards, graph, b, a);
    // Compared exactly, so the interpolation may not depend on which end comes first.
    EXPECT_EQ (forwards, backwards);

    // Columns 16 (x = 150) to 64 (x = 400) change, the rest stay.
    EXPECT_EQ (forwards[15], base[15]);
    EXPECT_EQ (forwards[65], base[65]);
    // A height is the distance above the centre row divided by half the graph's height, so row 120
    // gives 135 / 161 = 0.84.
    EXPECT_NEAR (forwards[16], (255.0f - 120.0f) / 161.0f, 1.0e-6f);
    EXPECT_NEAR (forwards[64], (255.0f - 380.0f) / 161.0f, 1.0e-6f);
}

TEST (FreehandStrokes, ColumnsAndHeightsAreHeldToTheGraph)
{
    struct Case
    {
        const char* what;
        juce::Point<int> a, b;
        int column;
        float value;
    };
    // In a vertical stroke both ends fall on entry 64 and the second point decides: (255 - 300) /
    // 161 = -0.28. The other two are single points beyond a corner, held in both directions.
    const Case cases[] = {
        { "vertical stroke in one column: the end's height", { 400, 100 }, { 400, 300 }, 64, (255.0f - 300.0f) / 161.0f },
        { "left of the graph: the first entry, top held", { 10, 20 }, { 10, 20 }, 0, 1.0f },
        { "right of the graph: the last entry, bottom held", { 790, 480 }, { 790, 480 }, 128, -1.0f },
    };

    for (const auto& c : cases)
    {
        auto values = startingCurve (CurveFamily::lfo);
        const auto before = values;
        drawFreehandStroke (values, graph, c.a, c.b);
        // Checks the whole table, so a stroke that spilled into neighbouring entries would fail.
        for (int i = 0; i < CurveTable::size; ++i)
        {
            if (i == c.column)
                EXPECT_NEAR (values[(size_t) i], c.value, 1.0e-6f) << c.what;
            else
                EXPECT_EQ (values[(size_t) i], before[(size_t) i]) << c.what << " entry " << i;
        }
    }
}

//==============================================================================
TEST (LiveWaveform, AtMostTwoPointsPerColumnKeepTheExtremesInOrder)
{
    // 4096 values over 100 columns: about 41 per column, with one spike up and one down.
    std::vector<float> values (4096, 0.0f);
    // Index 1000 lands at x = 24.4 and index 1010 at 24.7, the same pixel column, so one column
    // has to keep both its maximum and its minimum.
    values[1000] = 0.9f;
    values[1010] = -0.7f;
    const juce::Rectangle<int> narrow (0, 0, 100, 200);
    const auto points = waveformColumnPoints (values.data(), (int) values.size(), narrow);

    // Two points for each of the 100 columns at most, whatever the number of values.
    ASSERT_LE (points.size(), 200u);
    for (size_t i = 1; i < points.size(); ++i)
        EXPECT_LE (points[i - 1].x, points[i].x);

    // Pixel rows grow downwards, so the highest value has the smallest y.
    const auto top = std::min_element (points.begin(), points.end(), [] (auto a, auto b) { return a.y < b.y; });
    const auto bottom = std::max_element (points.begin(), points.end(), [] (auto a, auto b) { return a.y < b.y; });
    EXPECT_FLOAT_EQ (top->y, 100.0f - 0.9f * 100.0f);
    EXPECT_FLOAT_EQ (bottom->y, 100.0f + 0.7f * 100.0f);
    // A point keeps the x of its own value, index / (count - 1) of the width, rather than being
    // moved to its column's edge or centre.
    EXPECT_FLOAT_EQ (top->x, 100.0f * 1000.0f / 4095.0f);
    // The spike up came before the spike down, and the points must keep that order or the joined
    // line would run backwards.
    EXPECT_LT (top - points.begin(), bottom - points.begin());
}

TEST (LiveWaveform, ColumnsJoinTheLineAndFillTowardsTheCentre)
{
    // Column 10 falls from 40 to 60, column 11 holds 30 and 35, column 12 holds 80.
    const std::vector<Point> points { { 10.2f, 40.0f }, { 10.8f, 60.0f }, { 11.1f, 35.0f }, { 11.6f, 30.0f }, { 12.5f, 80.0f } };
    const auto columns = waveformColumns (points, 50.0f, 2.0f);

    ASSERT_EQ (columns.size(), 3u);
    // The line is 2 px thick, so it reaches 1 px beyond the extremes, 39 to 61, while the fill
    // spans 40 to 60, which already includes the centre at 50.
    EXPECT_EQ (columns[0], (WaveformColumn { 10, 39.0f, 61.0f, 40.0f, 60.0f }));
    // The fill goes from this column's own top at 30 to the centre at 50; the join to the left
    // neighbour lengthens the line but not the fill.
    EXPECT_EQ (columns[1], (WaveformColumn { 11, 29.0f, 61.0f, 30.0f, 50.0f })); // joined to 60 on its left
    // The join starts at the last point of column 11, whose height is 30. The value lies below the
    // centre, so the fill runs from 50 down to 80.
    EXPECT_EQ (columns[2], (WaveformColumn { 12, 29.0f, 81.0f, 50.0f, 80.0f })); // joined to 30 on its left
}

TEST (LiveWaveform, ColumnsFilledIntoPixelsMatchTheGraphicsContext)
{
    // Spans with fractional ends, one inside a single pixel row, one ending on a row boundary,
    // reversed and empty ones, and ones running past the clip on every side.
    std::vector<WaveformColumn> columns;
    const float spans[][2] = { { 10.3f, 40.7f }, { 12.2f, 12.9f }, { 15.0f, 30.0f }, { 20.0f, 20.0f },
                               { 30.0f, 25.0f }, { 2.6f, 70.4f }, { -5.0f, 90.0f }, { 33.25f, 33.75f } };
    // The columns start left of the first clip and run past its right edge, cycling through the
    // eight spans.
    for (int x = 3; x < 58; ++x)
    {
        const auto& s = spans[(size_t) x % std::size (spans)];
        // The line span is wider than the fill span by different amounts above and below, so
        // mixing up the two pairs or their ends would change pixels.
        columns.push_back ({ x, s[0] - 0.5f, s[1] + 1.25f, s[0], s[1] });
    }

    struct Case
    {
        juce::Image::PixelFormat format;
        // The point in column coordinates that falls on the image's top left pixel. A wrong sign
        // would pass with the first case, whose origin is (0, 0).
        juce::Point<int> origin;
        juce::Rectangle<int> clip;
    };
    // The third clip is larger than the 56 x 72 image, so there the image's own bounds have to
    // stop the drawing.
    for (const auto& c : { Case { juce::Image::RGB, { 0, 0 }, { 5, 4, 48, 60 } },
                           Case { juce::Image::RGB, { 17, 9 }, { 20, 12, 40, 50 } },
                           Case { juce::Image::ARGB, { 7, 3 }, { 0, 0, 200, 200 } } })
    {
        juce::Image expected (c.format, 56, 72, false), filled (c.format, 56, 72, false);
        // Both images get the same uneven backdrop, because translucent colours over a plain one
        // could hide blending errors.
        for (auto* image : { &expected, &filled })
            Testing::fillBusyBackdrop (*image);

        {
            // The inner scope ends the graphics context before its image is compared, so that all
            // drawing has reached the pixels.
            juce::Graphics g (expected);
            g.setOrigin (-c.origin);
            // Set after the origin, so the clip is in the same coordinates as the columns.
            g.reduceClipRegion (c.clip);
            // The fill goes down before the line, as in the two calls below; with translucent
            // colours the other order would give different pixels.
            g.setColour (juce::Colours::white.withAlpha (0.3f));
            for (const auto& column : columns)
                g.drawVerticalLine (column.x, column.areaTop, column.areaBottom);
            g.setColour (juce::Colours::red.withAlpha (0.7f));
            for (const auto& column : columns)
                g.drawVerticalLine (column.x, column.lineTop, column.lineBottom);
        }
        // JUCE images share their pixels when copied by assignment, so a real copy is needed to
        // keep the state from before the fills.
        const auto before = filled.createCopy();
        fillWaveformColumns (filled, c.origin, c.clip, columns, WaveformSpan::area, juce::Colours::white.withAlpha (0.3f));
        fillWaveformColumns (filled, c.origin, c.clip, columns, WaveformSpan::line, juce::Colours::red.withAlpha (0.7f));

        EXPECT_EQ (Testing::largestChannelDifference (expected, filled), 0) << c.origin.toString();
        // Rules out a match in which neither side drew anything.
        EXPECT_GT (Testing::largestChannelDifference (before, filled), 0) << c.origin.toString();
    }
}

TEST (LiveWaveform, RingsAreReadOldestFirstOrByPosition)
{
    ScopeRing left, right;
    // Ten entries more than the ring holds, so it has wrapped and the newest value is no longer in
    // the last position.
    for (int i = 0; i < ScopeRing::size + 10; ++i)
    {
        left.push (i == ScopeRing::size + 9 ? 0.5f : 0.0f);  // the newest entry
        right.push (i == ScopeRing::size + 9 ? 1.5f : 0.0f);
    }

    std::vector<float> out ((size_t) ScopeRing::size);
    readRingPairMean (left, right, true, out.data());
    // (0.5 + 1.5) / 2 = 1. Holding the right entry to 1 before averaging would give 0.75 instead.
    EXPECT_FLOAT_EQ (out.back(), 1.0f); // the mean, held to 1
    EXPECT_FLOAT_EQ (out.front(), 0.0f);

    // By position: entry 9 is where the newest value went.
    readRingPairMean (left, right, false, out.data());
    // The last push has index size + 9, and modulo the size that is position 9. Read by position,
    // the values stay where they were written instead of being turned so that the newest comes
    // last.
    EXPECT_FLOAT_EQ (out[9], 1.0f);
}
} // namespace
} // namespace Thudvane
