// The drawn-curve editor as a view: how each kind opens, what node edits and strokes write and
// how they undo, stored chains that are refused or replaced under the editor, the buttons, the
// closing rules, the live signal and the idle tick.

#include "ui/ThudvaneTheme.h"
#include "overlays/CurveDrawOverlay.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "support/GuiFixture.h"
#include "support/PixelCompare.h"

namespace Thudvane
{
namespace
{
using Testing::Mouse;
using Point = juce::Point<float>;

// The centre comes from integer arithmetic, so presses aimed at buttons land on a whole pixel.
Point centreOf (juce::Rectangle<int> r)
{
    return r.getCentre().toFloat();
}

// The store keeps tables as text with five decimals, and reads them back from it.
void expectTable (const std::shared_ptr<const CurveTable>& actual, const CurveValues& expected, const char* what = "")
{
    // A fatal assertion in a void helper leaves only this helper. A caller that goes on to read
    // the table needs its own null check, as the family commit test below has.
    ASSERT_NE (actual, nullptr) << what;
    // Rounding to five decimals moves a value by at most 0.5e-5, so 0.6e-5 allows for that and a
    // little float error, yet still catches a difference in the fifth decimal.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (actual->values[i], expected[i], 0.6e-5f) << what << " entry " << i;
}

// Tests drive one editor through synthetic mouse, key and tick calls, then read the result twice:
// from the editor's own state and from the processor, where an edit lands as a node chain in
// LAYOUT and as a table in the curve store.
class CurveDrawOverlayTest : public Testing::GuiTest
{
protected:
    // Counted from 0, so titles show this slot as M6.
    static constexpr int slot = 5;

    void SetUp() override
    {
        // The base set-up has to come first, because the editor is constructed on the processor
        // and the UI host.
        GuiTest::SetUp();
        overlay = std::make_unique<CurveDrawOverlay> (processor, uiHost);
        overlay->setSize (800, 500);
    }

    void TearDown() override
    {
        // The editor goes before the base tears down the processor and host it was built on.
        overlay.reset();
        GuiTest::TearDown();
    }

    // The module each slot kind of curve belongs to.
    void makeModuleFor (int kind, int target)
    {
        // Indexed by curve kind. The two -1 entries belong to distortion and LFO, which return
        // before the table is read; kinds 4 and 5 share the sample module because it owns both an
        // amp and a pitch envelope.
        static constexpr int utilKinds[] = { -1, -1, (int) UtilKind::volumeShaper, (int) UtilKind::waveshaper,
                                              (int) UtilKind::sample, (int) UtilKind::sample, (int) UtilKind::pitchEnvelope };
        // An LFO shape's target is an LFO number rather than a slot, so no slot needs a module for
        // it.
        if (kind == (int) CurveKind::lfo)
            return;
        if (kind == (int) CurveKind::distortion)
        {
            // Both parameters are needed for the drawn curve to belong to the slot: the module
            // kind, and the distortion curve choice that selects the waveshape.
            setParam (slotParamId (target, "kind"), (float) ModuleKind::distortion);
            setParam (slotParamId (target, "distCurve"), (float) DistCurve::waveshape);
            return;
        }
        setParam (slotParamId (target, "kind"), (float) ModuleKind::utility);
        setParam (slotParamId (target, "utilKind"), (float) utilKinds[kind]);
    }

    // Gives the slot a matching module before opening, since a slot curve's editor closes on the
    // tick once its module no longer fits. The LFO kind needs an explicit target of 0 or 1, as the
    // default slot 5 is not a valid LFO.
    void open (int kind = 0, int target = slot)
    {
        makeModuleFor (kind, target);
        overlay->open (kind, target);
    }

    // A void result means that no chain is stored, which tests tell apart from a stored string
    // that the editor refuses.
    juce::var stored (int kind = 0, int target = slot) const
    {
        return processor.layout().get (curveNodesKey (kind, target));
    }

    void store (const juce::String& text, int kind = 0, int target = slot)
    {
        // With no undo manager passed, this write adds no undo step. It acts as a change made
        // behind the editor's back, and a later undo still goes to the last edit.
        processor.layout().tree().setProperty (curveNodesKey (kind, target), text, nullptr);
    }

    // The shared pointer keeps an older table alive after a newer one is installed, so a test can
    // hold one and later compare pointers to see whether anything was written.
    std::shared_ptr<const CurveTable> table (int kind = 0, int target = slot)
    {
        return processor.curves().getCurve (curveKindInfo (kind)->family, target);
    }

    // Asked for afresh on each call, so it follows a resize or a dragged panel.
    juce::Rectangle<int> graph() const { return overlay->layout().graph; }
    // Rounds to whole pixels, which is why node positions are checked with tolerances. In a 664 x
    // 322 graph half a pixel is 0.5 / 664 = 0.0008 in x and 0.5 / 161 = 0.0031 in y, inside the
    // 0.002 and 0.004 used below.
    Point screen (Point curvePoint) const { return curveToScreen (graph(), curvePoint).toFloat(); }

    void click (Point p, juce::ModifierKeys mods = Mouse::left())
    {
        Mouse::click (*overlay, p, mods);
    }

    void pressDragRelease (Point from, std::vector<Point> path, juce::ModifierKeys mods = Mouse::left())
    {
        Mouse::pressDragRelease (*overlay, from, path, mods);
    }

    // Returns a copy, so each call shows the chain as it is at that moment and a kept result does
    // not follow later edits.
    std::vector<Point> nodes() const { return overlay->getNodeChain().nodes; }

    std::unique_ptr<CurveDrawOverlay> overlay;
};

//==============================================================================
TEST_F (CurveDrawOverlayTest, EachKindOpensWithItsStoredChainOrItsEndNodesWritingNothing)
{
    // The text holds the node count, an x,y pair for each node, then one bend for each segment: 1
    // + 6 + 2 = 9 tokens for these three nodes.
    const auto storedChain = juce::String ("3,0.00000,-0.50000,0.40000,0.80000,1.00000,0.20000,0.30000,0.00000");

    for (int kind = 0; kind < kNumCurveKinds; ++kind)
    {
        // LFO targets are just 0 and 1, so the slot number would be refused for that kind.
        const int target = kind == (int) CurveKind::lfo ? 1 : slot;
        const auto& start = startingCurve (curveKindInfo (kind)->family);

        open (kind, target);
        EXPECT_EQ (overlay->getCurveKind(), kind);
        EXPECT_TRUE (overlay->isVisible());

        if (kind == (int) CurveKind::lfo)
        {
            // With nothing stored, an LFO starts in freehand mode without nodes, while the slot
            // kinds start on the two ends of their starting curve, entries 0 and 128 of the table.
            EXPECT_EQ (overlay->getEditMode(), CurveDrawOverlay::EditMode::draw);
            EXPECT_TRUE (nodes().empty());
        }
        else
        {
            EXPECT_EQ (overlay->getEditMode(), CurveDrawOverlay::EditMode::points) << kind;
            EXPECT_EQ (nodes(), (std::vector<Point> { { 0.0f, start[0] }, { 1.0f, start[128] } })) << kind;
        }
        // Opening must not write: no chain and no table may appear until the user edits, even
        // though the editor already shows the starting curve.
        EXPECT_TRUE (stored (kind, target).isVoid()) << kind;
        EXPECT_EQ (table (kind, target), nullptr) << kind;
        EXPECT_EQ (overlay->currentTable(), start) << kind;

        // With an acceptable chain stored, the kinds no longer differ: the LFO opens on its nodes
        // as well.
        store (storedChain, kind, target);
        overlay->open (kind, target);
        EXPECT_EQ (overlay->getEditMode(), CurveDrawOverlay::EditMode::points) << kind;
        EXPECT_EQ (nodes(), (std::vector<Point> { { 0.0f, -0.5f }, { 0.4f, 0.8f }, { 1.0f, 0.2f } })) << kind;
        EXPECT_EQ (overlay->getNodeChain().bends, (std::vector<float> { 0.3f, 0.0f })) << kind;
        overlay->closeOverlay();
    }
}

TEST_F (CurveDrawOverlayTest, TitlesAndHintsNameTheCurve)
{
    processor.setModuleName (slot, "Grit");
    // Kind 1 is left out because its title names an LFO instead of a module. Kinds 5 and 6 share a
    // title, although one belongs to the sample module and the other to the pitch envelope module.
    const std::pair<int, const char*> titles[] = {
        { 0, "M6: Grit: Draw Waveshape" },       { 2, "M6: Grit: Draw Volume Shape" },
        { 3, "M6: Grit: Draw Waveshaper Curve" }, { 4, "M6: Grit: Amp Envelope" },
        { 5, "M6: Grit: Pitch Envelope" },        { 6, "M6: Grit: Pitch Envelope" },
    };
    for (const auto& [kind, title] : titles)
    {
        open (kind);
        EXPECT_EQ (overlay->titleText(), title);
    }

    overlay->open (1, 0);
    EXPECT_EQ (overlay->titleText(), "LFO1: Draw Shape");
    EXPECT_EQ (overlay->hintText(), "Drag to freehand-draw one LFO cycle.  Esc = close.");

    // The hint depends on the edit mode, so choosing Points replaces the freehand text.
    click (centreOf (overlay->layout().points));
    EXPECT_TRUE (overlay->hintText().startsWith ("Click = add dot, drag dot = move"));
}

TEST_F (CurveDrawOverlayTest, ANodeEditCommitsTheWholeTableAndTheChainThroughTheFamily)
{
    // The first segment carries a bend of 0.5 and the second is straight, so the table checks
    // below cover both forms.
    store ("3,0.00000,-1.00000,0.50000,0.50000,1.00000,0.00000,0.50000,0.00000", 3);
    open (3);

    // Flattening the straight second segment commits the chain as it is.
    const auto square = curveToScreen (graph(), bendHandlePosition (overlay->getNodeChain(), 1)).toFloat();
    // A right click on a bend square sets that bend to 0. It is 0 already, so the commit must
    // write the table and the chain without altering the shape.
    click (square, Mouse::right());

    const auto written = table (3);
    expectTable (written, curveValuesFromNodes (overlay->getNodeChain()));
    // The null check inside the helper cannot stop this test, and the next lines dereference the
    // table.
    ASSERT_NE (written, nullptr);
    // Entry i lies at x = i / 128, so entries 32, 64 and 96 are x = 0.25, 0.5 and 0.75: the middle
    // of the bent segment, the inner node, and the middle of the straight one, where (0.5 + 0) / 2
    // = 0.25.
    EXPECT_NEAR (written->values[32], 0.0f, 1.0e-6f);
    EXPECT_FLOAT_EQ (written->values[64], 0.5f);
    EXPECT_FLOAT_EQ (written->values[96], 0.25f);
    EXPECT_EQ (stored (3).toString(), "3,0.00000,-1.00000,0.50000,0.50000,1.00000,0.00000,0.50000,0.00000");

    // The same chain reaches the LAYOUT table the engine reads after a restore.
    EXPECT_TRUE (processor.layout().has (Thudvane::CurveStore::curveKey (CurveFamily::waveshaper, slot)));
}

TEST_F (CurveDrawOverlayTest, PressesAddMoveBendAndRemoveNodes)
{
    open();

    // A press in the graph adds a node and drags it at once.
    pressDragRelease (screen ({ 0.25f, 0.5f }), { screen ({ 0.3f, 0.6f }) });
    // The two ends plus the new node, which sits at index 1 and has followed the drag from 0.25 to
    // 0.3.
    ASSERT_EQ (nodes().size(), 3u);
    EXPECT_NEAR (nodes()[1].x, 0.3f, 0.002f);
    EXPECT_NEAR (nodes()[1].y, 0.6f, 0.004f);

    // Dragging the bend square of the first segment down bends it.
    const auto square = curveToScreen (graph(), bendHandlePosition (overlay->getNodeChain(), 0)).toFloat();
    pressDragRelease (square, { square + Point (0, 80) });
    // Moving 80 px down lowers the control value by 80 / 161, about 0.5, so a bend that started at
    // 0 ends near -0.5.
    EXPECT_LT (overlay->getNodeChain().bends[0], -0.4f);

    // An end node moves only vertically, however far the drag goes sideways.
    pressDragRelease (screen (nodes().back()), { screen ({ 0.5f, -0.5f }) });
    // Compared exactly, because an end's x is kept rather than recalculated from the pointer.
    EXPECT_EQ (nodes().back().x, 1.0f);
    EXPECT_NEAR (nodes().back().y, -0.5f, 0.004f);

    // Right-clicking an end does nothing; an inner node goes, leaving a straight segment.
    click (screen ({ 0.0f, -1.0f }), Mouse::right());
    EXPECT_EQ (nodes().size(), 3u);
    click (screen (nodes()[1]), Mouse::right());
    EXPECT_EQ (nodes().size(), 2u);
    // Two nodes leave one segment, and its bend is 0 although the first of the two merged segments
    // was bent.
    EXPECT_EQ (overlay->getNodeChain().bends, (std::vector<float> { 0.0f }));
    expectTable (table(), curveValuesFromNodes (overlay->getNodeChain()));

    // A right click on empty space changes nothing.
    const auto before = stored();
    // The remaining segment runs from y = -1 to about -0.5, so its bend square is near -0.75, far
    // below this press, and neither node is close.
    click (screen ({ 0.5f, 0.9f }), Mouse::right());
    EXPECT_EQ (stored(), before);
}

TEST_F (CurveDrawOverlayTest, SnappedInsertsAndDragsLandOnTheGridUnlessAltIsHeld)
{
    open();
    const auto l = overlay->layout();
    // The divisions start at off and advance one step per click, so the number of clicks decides
    // the grid: three give 4 columns, two give 3 rows.
    for (int i = 0; i < 3; ++i)
        click (centreOf (l.snapX)); // 2, 3, 4
    for (int i = 0; i < 2; ++i)
        click (centreOf (l.snapY)); // 2, 3
    // Choosing divisions does not switch snapping on; this button does.
    click (centreOf (l.snap));
    ASSERT_EQ (overlay->getSnapDivisionsX(), 4);
    ASSERT_EQ (overlay->getSnapDivisionsY(), 3);
    ASSERT_TRUE (overlay->isSnapEnabled());

    click (screen ({ 0.3f, 0.1f }));
    EXPECT_FLOAT_EQ (nodes()[1].x, 0.25f);
    EXPECT_NEAR (nodes()[1].y, 1.0f / 3.0f, 1.0e-6f);

    pressDragRelease (screen (nodes()[1]), { screen ({ 0.68f, -0.4f }) });
    EXPECT_FLOAT_EQ (nodes()[1].x, 0.75f);
    EXPECT_NEAR (nodes()[1].y, -1.0f / 3.0f, 1.0e-6f);

    const auto alt = Mouse::left (juce::ModifierKeys::altModifier);
    pressDragRelease (screen (nodes()[1]), { screen ({ 0.62f, 0.2f }) }, alt);
    // With Alt held the node stays at the pointer, so the pixel tolerances return. A snapped
    // result would have been x = 0.5.
    EXPECT_NEAR (nodes()[1].x, 0.62f, 0.002f);
    EXPECT_NEAR (nodes()[1].y, 0.2f, 0.004f);
}

TEST_F (CurveDrawOverlayTest, AFreehandEventInstallsOneTableAndLeavesTheNodesAlone)
{
    // Only the chain is stored, not a table, which lets the test tell which of the two a stroke
    // builds on.
    store ("2,0.00000,0.10000,1.00000,0.20000,0.00000", 0);
    open();
    click (centreOf (overlay->layout().draw));
    ASSERT_EQ (overlay->getEditMode(), CurveDrawOverlay::EditMode::draw);

    // Whole-pixel points are kept because the expected stroke is computed from the same integers
    // that the mouse events carry.
    const auto from = curveToScreen (graph(), { 0.25f, 0.5f }), to = curveToScreen (graph(), { 0.5f, -0.5f });
    Mouse::down (*overlay, from.toFloat());
    Mouse::drag (*overlay, from.toFloat(), to.toFloat());
    Mouse::up (*overlay, from.toFloat(), to.toFloat());

    // The stroke starts from the starting curve, as no table is installed. The stored chain, with
    // its ends at 0.1 and 0.2, does not shape the result.
    auto expected = startingCurve (CurveFamily::distortion);
    drawFreehandStroke (expected, graph(), from, to);
    expectTable (table(), expected);
    EXPECT_EQ (stored().toString(), "2,0.00000,0.10000,1.00000,0.20000,0.00000");
    EXPECT_EQ (nodes().size(), 2u);

    // Outside the graph a press draws nothing.
    const auto afterStroke = table();
    click ({ (float) graph().getX() - 5.0f, (float) graph().getCentreY() });
    // Equal pointers mean that no new table was installed, which is stricter than equal values.
    EXPECT_EQ (table(), afterStroke);
}

TEST_F (CurveDrawOverlayTest, EveryStrokeAndGestureIsOneNamedUndoStep)
{
    overlay->open (1, 0);
    const auto a = screen ({ 0.1f, 0.5f }), b = screen ({ 0.4f, -0.5f }), c = screen ({ 0.6f, 0.9f });

    // Several drag events in one press must share a step. If each event made its own, the undo
    // calls below would land in the middle of a stroke.
    pressDragRelease (a, { b, c, a });
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Draw curve");
    // The values are copied, so the comparison does not depend on which table the store holds
    // later.
    const auto firstStroke = table (1, 0)->values;

    pressDragRelease (c, { b, screen ({ 0.9f, 0.0f }) });
    EXPECT_NE (table (1, 0)->values, firstStroke);

    // The first undo takes back the whole second stroke, and the second one goes past the first
    // stroke to no table at all.
    ASSERT_TRUE (processor.undo());
    ASSERT_NE (table (1, 0), nullptr);
    EXPECT_EQ (table (1, 0)->values, firstStroke);
    ASSERT_TRUE (processor.undo());
    EXPECT_EQ (table (1, 0), nullptr);

    // A node drag of many events undoes in one step too.
    click (centreOf (overlay->layout().points));
    pressDragRelease (screen ({ 0.5f, 0.0f }), { screen ({ 0.5f, 0.3f }), screen ({ 0.6f, 0.6f }), screen ({ 0.7f, 0.2f }) });
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Draw curve");
    ASSERT_TRUE (processor.undo());
    // One undo removes the chain and the table together, as a node edit writes both.
    EXPECT_TRUE (stored (1, 0).isVoid());
    EXPECT_EQ (table (1, 0), nullptr);
}

TEST_F (CurveDrawOverlayTest, ResetRemovesTableAndChainInOneStepAndShowsTheStartingCurve)
{
    open (2);
    // The starting curve is 1 throughout, so its nodes and its bend square are at the top and this
    // press at y = 0 adds a node.
    click (screen ({ 0.5f, 0.0f }));
    ASSERT_EQ (nodes().size(), 3u);
    ASSERT_NE (table (2), nullptr);
    ASSERT_FALSE (stored (2).isVoid());

    click (centreOf (overlay->layout().reset));
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Reset curve");
    EXPECT_EQ (table (2), nullptr);
    EXPECT_TRUE (stored (2).isVoid());
    // After a reset the editor is in freehand mode with no nodes, even for a slot kind. It takes a
    // reopening to bring back Points with the two ends.
    EXPECT_EQ (overlay->getEditMode(), CurveDrawOverlay::EditMode::draw);
    EXPECT_TRUE (nodes().empty());
    EXPECT_EQ (overlay->currentTable(), startingCurve (CurveFamily::volumeShaper));

    ASSERT_TRUE (processor.undo());
    // Both come back from a single undo, so the reset removed them within one transaction.
    EXPECT_NE (table (2), nullptr);
    EXPECT_FALSE (stored (2).isVoid());

    // Reopening after a reset shows the end nodes of the starting curve again.
    ASSERT_TRUE (processor.redo());
    overlay->open (2, slot);
    EXPECT_EQ (nodes(), (std::vector<Point> { { 0.0f, 1.0f }, { 1.0f, 1.0f } }));
}

TEST_F (CurveDrawOverlayTest, RefusedStoredChainsOpenTheDefaultsAndStayUntilTheNextCommit)
{
    // Each text breaks one rule. A chain of n nodes needs 1 + 2n + (n - 1) = 3n tokens, so two
    // nodes take six and the last text, with five, is refused.
    const char* refused[] = {
        "3,0.00000,0.00000,0.70000,0.00000,0.60000,0.00000,0.00000,0.00000", // x goes back
        "2,0.10000,0.00000,1.00000,0.00000,0.00000",                         // starts after 0
        "2,0.00000,0.00000,0.90000,0.00000,0.00000",                         // ends before 1
        "2,0.00000,1.50000,1.00000,0.00000,0.00000",                         // y beyond 1
        "2,0.00000,0.00000,1.00000,0.00000,3.00000",                         // bend beyond reach
        "2,0.00000,0.00000,1.00000",                                         // token count
    };

    for (const char* text : refused)
    {
        store (text);
        open();
        EXPECT_EQ (overlay->getEditMode(), CurveDrawOverlay::EditMode::points) << text;
        EXPECT_EQ (nodes(), (std::vector<Point> { { 0.0f, -1.0f }, { 1.0f, 1.0f } })) << text;
        // Refusing a chain must not erase it: the text stays as it was as long as nothing is
        // edited.
        EXPECT_EQ (stored().toString(), text);

        // The same text under an LFO key leads to that kind's own default, freehand mode.
        store (text, 1, 0);
        overlay->open (1, 0);
        EXPECT_EQ (overlay->getEditMode(), CurveDrawOverlay::EditMode::draw) << text;
    }

    // The next commit replaces the refused string with the editor's chain.
    open();
    // The last text of the loop is still stored for the slot, so this edit begins on a refused
    // chain.
    click (screen ({ 0.5f, 0.5f }));
    // The prefix stops after the middle node's x. That x falls on a whole pixel and reads back as
    // exactly 0.5, while its y does not.
    EXPECT_TRUE (stored().toString().startsWith ("3,0.00000,-1.00000,0.50000"));
}

TEST_F (CurveDrawOverlayTest, AChainReplacedByUndoIsReadAgainBeforeTheNextEdit)
{
    // Presses away from the bend squares add nodes.
    open();
    click (screen ({ 0.5f, 0.5f }));
    click (screen ({ 0.25f, 0.5f }));
    ASSERT_EQ (nodes().size(), 4u);

    ASSERT_TRUE (processor.undo());
    // The undo changed the stored chain but not the editor's copy, and this mismatch is what the
    // next press has to notice.
    ASSERT_TRUE (stored().toString().startsWith ("3,"));

    // The editor still shows four nodes, but the next edit starts from the three stored ones.
    click (screen ({ 0.75f, 0.5f }));
    // Three stored nodes and the new one make four; building on the outdated copy would have given
    // five. The x checks confirm that the node at 0.25 is gone.
    ASSERT_EQ (nodes().size(), 4u);
    EXPECT_NEAR (nodes()[1].x, 0.5f, 0.002f);
    EXPECT_NEAR (nodes()[2].x, 0.75f, 0.002f);
    expectTable (table(), curveValuesFromNodes (overlay->getNodeChain()));

    // An undo back to no chain at all: the next edit starts from the table's two ends.
    ASSERT_TRUE (processor.undo());
    // Two steps are left at this point, the nodes at 0.75 and at 0.5, so the second undo leaves
    // nothing stored.
    ASSERT_TRUE (processor.undo());
    ASSERT_TRUE (stored().isVoid());
    click (screen ({ 0.4f, 0.0f }));
    EXPECT_EQ (nodes().size(), 3u);
}

TEST_F (CurveDrawOverlayTest, TheTickReadsARestoredChainAndADragEndsWhenItsChainIsReplaced)
{
    open();
    click (screen ({ 0.5f, 0.5f }));
    const auto restored = juce::String ("2,0.00000,0.40000,1.00000,0.40000,0.00000");

    store (restored);
    // Called directly, so the check does not wait for a running timer.
    overlay->timerCallback();
    EXPECT_EQ (nodes(), (std::vector<Point> { { 0.0f, 0.4f }, { 1.0f, 0.4f } }));

    // Mid-drag, a replaced chain is read and the drag ends without writing over it.
    Mouse::down (*overlay, screen ({ 1.0f, 0.4f }));
    // Index 1 is the right end, so the press has started a drag that the replaced chain can
    // interrupt.
    ASSERT_EQ (overlay->getDragNode(), 1);
    store ("2,0.00000,-0.30000,1.00000,-0.30000,0.00000");
    Mouse::drag (*overlay, screen ({ 1.0f, 0.4f }), screen ({ 1.0f, 0.9f }));
    // A drag node of -1 means that no drag is under way. Carrying on would apply an index from the
    // old chain to the new one.
    EXPECT_EQ (overlay->getDragNode(), -1);
    EXPECT_EQ (stored().toString(), "2,0.00000,-0.30000,1.00000,-0.30000,0.00000");
    // The node shows the replaced chain's -0.3 and not the 0.9 of the drag event.
    EXPECT_EQ (nodes().back(), Point (1.0f, -0.3f));
}

TEST_F (CurveDrawOverlayTest, EditsAreIgnoredWhileTheGraphHasNoArea)
{
    // Small enough that the margins around the graph use up the whole panel.
    overlay->setSize (120, 120);
    open();
    ASSERT_TRUE (graph().isEmpty());
    // An empty rectangle still has a position, which gives the presses a place to go. With no
    // width or height there is no way to turn a pixel into a curve point, so neither mode may
    // write.
    const auto p = graph().getPosition().toFloat();
    pressDragRelease (p, { p + Point (5, 5) });
    // The gesture is repeated after a click on Draw to cover the freehand path as well as the node
    // path.
    click (centreOf (overlay->layout().draw));
    pressDragRelease (p, { p + Point (5, 5) });
    EXPECT_EQ (table(), nullptr);
    EXPECT_TRUE (stored().isVoid());
}

TEST_F (CurveDrawOverlayTest, ButtonsShowTheirStateAndSnapSettingsOutliveAClose)
{
    open();
    const auto l = overlay->layout();
    click (centreOf (l.snapX));
    click (centreOf (l.snap));
    click (centreOf (l.draw));
    EXPECT_EQ (overlay->getEditMode(), CurveDrawOverlay::EditMode::draw);
    EXPECT_EQ (nodes().size(), 2u); // Draw keeps the nodes

    // Pixels of the active and inactive button fills, away from their texts.
    const auto image = Testing::paintToImage (*overlay);
    const auto panel = ThudvaneTheme::background.brighter (0.04f);
    // Three pixels in from the left edge at mid height lies inside the button and before its text.
    const auto fillAt = [&] (juce::Rectangle<int> r) { return image.getPixelAt (r.getX() + 3, r.getCentreY()); };
    // The button fills are translucent, so the expected colour has to be blended over the panel
    // colour first.
    EXPECT_TRUE (Testing::nearColour (fillAt (l.draw), panel.overlaidWith (ThudvaneTheme::orange.withAlpha (0.28f))));
    EXPECT_TRUE (Testing::nearColour (fillAt (l.points), panel.overlaidWith (juce::Colours::white.withAlpha (0.06f))));
    EXPECT_TRUE (Testing::nearColour (fillAt (l.snap), panel.overlaidWith (ThudvaneTheme::orange.withAlpha (0.28f))));

    overlay->closeOverlay();
    EXPECT_FALSE (overlay->isVisible());
    overlay->open (0, slot);
    // Divisions and the snap switch survive closing and reopening, unlike the panel's drag offset,
    // which returns to the centre.
    EXPECT_EQ (overlay->getSnapDivisionsX(), 2);
    EXPECT_TRUE (overlay->isSnapEnabled());
}

TEST_F (CurveDrawOverlayTest, CloseBoxEscapeAndTitleDrag)
{
    open();
    // A key that the editor does not use is reported as unhandled, so it can travel on to other
    // components.
    EXPECT_FALSE (Testing::pressKey (*overlay, juce::KeyPress ('a')));
    EXPECT_TRUE (Testing::pressKey (*overlay, juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay->isOpen());
    // Once closed, the editor no longer takes Escape either.
    EXPECT_FALSE (Testing::pressKey (*overlay, juce::KeyPress (juce::KeyPress::escapeKey)));

    open();
    const auto strip = centreOf (overlay->layout().titleStrip);
    pressDragRelease (strip, { strip + Point (30, -12) });
    // The offset is the drag distance itself, as the panel started centred.
    EXPECT_EQ (overlay->getDragOffset(), juce::Point<int> (30, -12));

    // A press outside the panel does not close this editor; the close box does, and re-centres it.
    click ({ 2.0f, 2.0f });
    EXPECT_TRUE (overlay->isOpen());
    click (centreOf (overlay->layout().close));
    EXPECT_FALSE (overlay->isOpen());
    open();
    EXPECT_EQ (overlay->getDragOffset(), juce::Point<int> ());
}

TEST_F (CurveDrawOverlayTest, ASlotCurveClosesWhenItsModuleChangesAndAnLfoShapeNever)
{
    struct Case
    {
        int kind;
        const char* parameter;
        float value;
    };
    // The cases cover both ways to lose a curve: another module kind, or another utility within
    // the same kind. The third one changes a sample module to a waveshaper, which has a drawn
    // curve too, but not the one being edited.
    const Case cases[] = {
        { 0, "kind", (float) ModuleKind::filter },
        { 2, "utilKind", (float) UtilKind::gain },
        { 4, "utilKind", (float) UtilKind::waveshaper },
        { 6, "kind", (float) ModuleKind::eq },
    };

    for (const auto& c : cases)
    {
        open (c.kind);
        // A tick without any change comes first, so the closing below can be put down to the
        // parameter.
        overlay->timerCallback();
        ASSERT_TRUE (overlay->isOpen()) << c.kind;
        setParam (slotParamId (slot, c.parameter), c.value);
        overlay->timerCallback();
        EXPECT_FALSE (overlay->isOpen()) << c.kind;
    }

    overlay->open (1, 0);
    // LFO 0 and slot 0 share a number. An editor that treated the LFO target as a slot would close
    // here.
    setParam (slotParamId (0, "kind"), (float) ModuleKind::dynamics);
    overlay->timerCallback();
    EXPECT_TRUE (overlay->isOpen());
}

TEST_F (CurveDrawOverlayTest, TheLiveSignalRepaintsTheGraphOnlyWhenItMoves)
{
    struct Case
    {
        int kind;
        bool live;
    };
    // Kind 3 has no live signal in its graph, so pushing into the distortion ring must leave its
    // picture alone.
    for (const auto& c : { Case { 0, true }, Case { 2, true }, Case { 3, false } })
    {
        open (c.kind);
        (void) Testing::paintToImage (*overlay);
        // This tick settles whatever opening left to repaint, and clearing the area afterwards
        // gives the idle check a blank start.
        overlay->timerCallback();
        overlay->clearTickRepaintArea();

        overlay->timerCallback();
        EXPECT_TRUE (overlay->getTickRepaintArea().isEmpty()) << c.kind << ": idle";

        auto& dsp = processor.engine.slots[slot];
        // The volume shaper has input rings of its own; the other two cases use the distortion
        // scope ring.
        auto& ring = c.kind == 2 ? dsp.simple.volShaperInputRings[0] : dsp.distortion.scopeRings[0];
        for (int i = 0; i < 500; ++i)
            ring.push (0.8f * std::sin ((float) i * 0.1f));

        overlay->timerCallback();
        // The whole graph must be marked for a live kind. For the other kind the same push must
        // not mark it.
        EXPECT_EQ (overlay->getTickRepaintArea().containsRectangle (graph()), c.live) << c.kind;
        overlay->clearTickRepaintArea();
        // Cases 0 and 3 use the same ring, so samples left behind could reach a later case.
        ring.clear();
    }
}

TEST_F (CurveDrawOverlayTest, TheLiveSignalAndTheCurveAreDrawnInTheGraph)
{
    open (2);
    auto& dsp = processor.engine.slots[slot];

    // A period of full-scale input and silent output, by position.
    for (auto& ring : dsp.simple.volShaperInputRings)
        for (int i = 0; i < ScopeRing::size; ++i)
            ring.push (1.0f);
    // The tick takes the rings' contents into the editor before the paint.
    overlay->timerCallback();

    const auto image = Testing::paintToImage (*overlay);
    const auto g = graph();
    const auto panel = ThudvaneTheme::background.brighter (0.04f);
    const auto graphFill = panel.overlaidWith (juce::Colours::black.withAlpha (0.35f));

    // Between the input's line at the top and the centre: the shading under the all-ones curve a
    // quarter down its gradient, under the input's fill; the curve runs along the top in the
    // accent colour.
    const int x = g.getX() + g.getWidth() / 4;
    // A quarter of the way down is between the input line at the top and the zero line at half
    // height, so the pixel lies inside the input's fill and off both lines.
    const auto inputArea = image.getPixelAt (x, g.getY() + g.getHeight() / 4);
    // The shading fades from 0.24 to 0.03 alpha over the graph's height, so a quarter down it is
    // 0.24 - 0.0525 = 0.1875. The input's fill adds white at 0.2 * 0.28 = 0.056 on top.
    const auto expected = graphFill.overlaidWith (ThudvaneTheme::grey.withAlpha (0.24f - 0.21f * 0.25f))
                              .overlaidWith (juce::Colours::white.withAlpha (0.2f * 0.28f));
    EXPECT_TRUE (Testing::nearColour (inputArea, expected, 3)) << Testing::argb (inputArea);
    EXPECT_TRUE (Testing::nearColour (image.getPixelAt (x, g.getY()), ThudvaneTheme::grey, 40));

    for (auto& ring : dsp.simple.volShaperInputRings)
        ring.clear();
}
TEST_F (CurveDrawOverlayTest, AKeptGraphShowsWhatADirectPaintShowsAndFollowsAnEdit)
{
    open (2);
    auto& dsp = processor.engine.slots[slot];
    // Input and output get different waves, so the two traces do not cover each other and both
    // take part in the comparison.
    for (int i = 0; i < ScopeRing::size; ++i)
    {
        for (auto& ring : dsp.simple.volShaperInputRings)
            ring.push (0.8f * std::sin ((float) i * 0.02f));
        for (auto& ring : dsp.simple.volShaperOutputRings)
            ring.push (0.5f * std::sin ((float) i * 0.03f));
    }
    overlay->timerCallback();

    // Drawn directly, then into the kept picture, then copied from it: one picture.
    const auto direct = Testing::paintToImage (*overlay);
    EXPECT_EQ (Testing::largestChannelDifference (direct, Testing::paintToImage (*overlay)), 0);
    EXPECT_EQ (Testing::largestChannelDifference (direct, Testing::paintToImage (*overlay)), 0);

    // A node added shows at once, as in an editor opened on the edited curve.
    click (screen ({ 0.4f, 0.5f }));
    const auto edited = Testing::paintToImage (*overlay);
    // A second editor on the same processor reads the edited chain from the store and has no kept
    // picture, so it serves as the reference.
    CurveDrawOverlay fresh (processor, uiHost);
    fresh.setSize (800, 500);
    fresh.open (2, slot);
    // The new editor needs a tick to take in the live rings, or its picture would lack the traces.
    fresh.timerCallback();
    EXPECT_EQ (Testing::largestChannelDifference (edited, Testing::paintToImage (fresh)), 0);
    // Guards the equality above: it would also hold if the edit had changed nothing on screen.
    EXPECT_GT (Testing::largestChannelDifference (edited, direct), 0);

    for (auto& ring : dsp.simple.volShaperInputRings)
        ring.clear();
    for (auto& ring : dsp.simple.volShaperOutputRings)
        ring.clear();
}

} // namespace
} // namespace Thudvane
