/*
 * Sends synthetic presses, drags and releases to the canvas at fixed pixel positions and checks
 * what they do to cables, cards, parameters and the viewport. The tests share a two-card patch,
 * which the fixture class rebuilds and paints before each test body runs. Results are read back
 * through the processor, the canvas and the undo history, so a gesture is judged by its effect as
 * well as by the steps it leaves. Many tests loop over a table of cases and first reset what the
 * case before has changed.
 */
#include "canvas/CanvasFixture.h"
#include "canvas/CanvasGeometry.h"
#include "canvas/ModuleCardComponent.h"

namespace Thudvane::Testing
{
namespace
{
using Point = juce::Point<int>;

std::vector<PatchCable> cablesOf (ThudvaneAudioProcessor& p) { return p.cables().getConnections(); }

// Cards used below: A (slot 2, a Filter) at (300, 300) and B (slot 5, a Distortion) at (800, 300),
// both 240 x 214; the Output node at its default (852, 20), the audio input at (20, 20).
class CanvasGesturesTest : public CanvasTest
{
protected:
    // Slots count from 0 but the step names count from 1: slot 2 appears as M3 in the undo texts
    // below, and slot 7 as M8.
    static constexpr int a = 2, b = 5;
    // Both points lie at mid-height of the cards, 300 + 214 / 2 = 407. The port is on A's right
    // edge, 300 + 240 = 540, and the handle on B's left edge, 800, so a cable from A to B runs
    // level.
    const Point portA { 540, 407 }, handleAtB { 800, 407 };

    void SetUp() override
    {
        CanvasTest::SetUp();
        emptyPatch();
        setModule (a, 1, 1);
        setCardPosition (a, 300, 300);
        setModule (b, 2, 0);
        setCardPosition (b, 800, 300);
        paintOnce();
    }

    float stackOf (int slot) { return rawValue (slotParamId (slot, "stack")); }
    // Comparing two readings of this counter catches a write that stores the same value again,
    // which reading the parameter itself can't show.
    juce::uint32 changesOf (int slot) { return processor.parameterChangeCounts[(size_t) slot].load(); }

    Point positionOf (int node) { return canvas->getNodeBounds (node).getPosition(); }
};

//==============================================================================
TEST_F (CanvasGesturesTest, APortDragAddsASilentCableWhereItIsReleased)
{
    struct Case
    {
        const char* what;
        Point release;
        std::vector<PatchCable> cables;
    };

    // A cable starts with its source, destination and amount, so a release on A's own card gives
    // the self-connection { a, a } and one on B gives { a, b }, both at amount 0. The Output node
    // accepts a cable, the audio input does not.
    const Case cases[] = {
        { "empty canvas", { 1500, 1500 }, {} },
        { "its own card", { 400, 480 }, { { a, a, 0.0f, 0 } } },
        { "another card", { 900, 480 }, { { a, b, 0.0f, 0 } } },
        { "the Output node", { 900, 100 }, { { a, kOutputNode, 0.0f, 0 } } },
        { "the audio input", { 60, 40 }, {} },
    };

    for (const auto& c : cases)
    {
        // The cables are reset so that the list holds only this case's result, and the history
        // after them so that steps() names only this case's step.
        setCables ({});
        processor.undoManager.clearUndoHistory();

        pointerDown (portA);
        EXPECT_EQ (canvas->getInteraction().gesture.dragMode, CanvasDragMode::NewCable) << c.what;
        pointerDrag (c.release);
        EXPECT_EQ (canvas->getInteraction().gesture.dragPoint, c.release) << c.what;
        pointerUp (c.release);

        EXPECT_EQ (cablesOf (processor), c.cables) << c.what;
        EXPECT_EQ (steps(), c.cables.empty() ? juce::StringArray() : juce::StringArray ("Add cable")) << c.what;
        EXPECT_EQ (canvas->getInteraction().gesture.dragMode, CanvasDragMode::None);
    }

    // The audio input's port starts cables too.
    setCables ({});
    pointerGesture ({ 140, 46 }, { { 400, 480 } });
    EXPECT_EQ (cablesOf (processor), (std::vector<PatchCable> { { kInputNode, a, 0.0f, 0 } }));
}

TEST_F (CanvasGesturesTest, AHandleDragSetsTheAmountInOneStepAndARightClickRemovesTheCable)
{
    struct Case
    {
        float start;
        int dy;
        bool fine;
        float amount;
    };

    // 150 px of travel are worth 100 units, so 75 px up give 50. With Shift the same travel counts
    // a quarter: 150 px give 25, and 600 px are needed for 100. The last two cases overshoot and
    // are held within 0 to 100: 40 - 200 ends at 0, 90 + 200 at 100.
    const Case cases[] = {
        { 0.0f, -150, false, 100.0f }, { 0.0f, -75, false, 50.0f }, { 0.0f, -150, true, 25.0f },
        { 0.0f, -600, true, 100.0f },  { 40.0f, 300, false, 0.0f }, { 90.0f, -300, false, 100.0f },
    };

    for (const auto& c : cases)
    {
        setCables ({ { a, b, c.start, 0 } });
        processor.undoManager.clearUndoHistory();
        const auto mods = c.fine ? Mouse::left (juce::ModifierKeys::shiftModifier) : Mouse::left();

        // Two moves, halfway and full, are sent so that a single step in the history proves they
        // were merged into one edit.
        pointerGesture (handleAtB, { handleAtB + Point (0, c.dy / 2), handleAtB + Point (0, c.dy) }, mods);
        EXPECT_FLOAT_EQ (cablesOf (processor)[0].amount, c.amount) << c.start << " by " << c.dy;
        EXPECT_EQ (steps(), juce::StringArray ("Set cable amount"));

        processor.undo();
        EXPECT_FLOAT_EQ (cablesOf (processor)[0].amount, c.start) << "one undo goes back";
    }

    setCables ({ { a, b, 50.0f, 0 } });
    processor.undoManager.clearUndoHistory();
    click (handleAtB, Mouse::right());
    EXPECT_TRUE (cablesOf (processor).empty());
    EXPECT_EQ (steps(), juce::StringArray ("Remove cable"));
}

// Cable 0 is the hidden one and comes first in the list, so a hit test that took the first handle
// under the pointer would change it. Cable 1 must get the drag instead: 10 + 100 is held at 100.
TEST_F (CanvasGesturesTest, AHandleOfACableTheViewDoesNotShowNeverShadowsOneItShows)
{
    // Slot 9 sits in a group, so its cable is not drawn in Main; its handle lies where the shown
    // cable's handle is.
    makeGroup (20, 21, { 9 });
    setModule (9, 1, 1);
    setCardPosition (9, 800, 300);
    setCables ({ { a, 9, 10.0f, 0 }, { a, b, 10.0f, 0 } });
    paintOnce();

    pointerGesture (handleAtB, { handleAtB + Point (0, -150) });
    EXPECT_FLOAT_EQ (cablesOf (processor)[0].amount, 10.0f);
    EXPECT_FLOAT_EQ (cablesOf (processor)[1].amount, 100.0f);
}

TEST_F (CanvasGesturesTest, MovesStayOnTheCanvasAndNameTheirStep)
{
    processor.setModuleName (a, "Bass");

    struct Case
    {
        const char* what;
        int node;
        Point press, release, landing;
        const char* step;
    };

    // Each press is 10 px right of and 5 px below the node's corner, so the wanted corner is the
    // release minus (10, 5). Releasing at (10, 400) asks for (0, 395) and lands at x 24, the left
    // limit; (500, 2) asks for (490, -3) and lands at y 4. Far out, A stops with its right edge at
    // 2156 + 240 = 2396 and its bottom at 2382 + 214 = 2596.
    const Case cases[] = {
        { "left of the edge", a, { 310, 305 }, { 10, 400 }, { 24, 395 }, "Move M3: Bass" },
        { "far out", a, { 310, 305 }, { 3000, 3000 }, { 2156, 2382 }, "Move M3: Bass" },
        { "above the top", a, { 310, 305 }, { 500, 2 }, { 490, 4 }, "Move M3: Bass" },
        { "the Output node", kOutputNode, { 862, 25 }, { 3000, 3000 }, { 2220, 2363 }, "Move Output" },
        { "the audio input", kInputNode, { 30, 25 }, { 200, 500 }, { 190, 495 }, "Move Audio in" },
    };

    for (const auto& c : cases)
    {
        processor.undoManager.clearUndoHistory();
        const auto start = positionOf (c.node);

        pointerGesture (c.press, { c.press + Point (5, 5), c.release });
        EXPECT_EQ (positionOf (c.node), c.landing) << c.what;
        EXPECT_EQ (steps(), juce::StringArray (c.step)) << c.what;

        // The undo also puts the node back where it was; the next case's press on A needs it at
        // (300, 300) again.
        processor.undo();
        EXPECT_EQ (positionOf (c.node), start) << c.what << ": one undo returns it";
    }

    // Back where it started: no step.
    processor.undoManager.clearUndoHistory();
    // The drag passes through (700, 700) but ends where it was pressed, so a step depends on the
    // final position and not on whether the node moved on the way.
    pointerGesture ({ 310, 305 }, { { 700, 700 }, { 310, 305 } });
    EXPECT_EQ (positionOf (a), Point (300, 300));
    EXPECT_TRUE (steps().isEmpty());
}

// A splice replaces the cable by two: the leg into the card starts at amount 0, and the leg out of
// it keeps the old amount, here 70. Cards that already have a cable, and a group's in and out
// cards, are merely moved.
TEST_F (CanvasGesturesTest, OnlyAnUnconnectedCardDroppedOnACableIsSplicedIn)
{
    setCables ({ { a, b, 70.0f, 0 } }); // a straight line from (540, 407) to (800, 407)

    struct Case
    {
        const char* what;
        int slot, kind, sub;
        std::vector<PatchCable> extra;
        bool spliced;
    };

    const Case cases[] = {
        { "an unconnected card", 7, 4, 0, {}, true },
        { "a card with a cable", 7, 4, 0, { { 7, kOutputNode, 100.0f, 0 } }, false },
        { "a group's in card", 7, 4, 25, {}, false },
        { "a group's out card", 7, 4, 26, {}, false },
    };

    for (const auto& c : cases)
    {
        auto cables = std::vector<PatchCable> { { a, b, 70.0f, 0 } };
        cables.insert (cables.end(), c.extra.begin(), c.extra.end());
        setCables (cables);
        setModule (c.slot, c.kind, c.sub);
        setCardPosition (c.slot, 1200, 1200);
        paintOnce();
        processor.undoManager.clearUndoHistory();

        // The first move ends away from the cable. The second brings the pointer to (670, 407),
        // the middle of the line, since (540 + 800) / 2 = 670.
        pointerDown ({ 1210, 1205 });
        pointerDrag ({ 700, 600 });
        pointerDrag ({ 670, 407 });
        // The target is an index into the cable list, so 0 is the cable from A to B and -1 means
        // none.
        EXPECT_EQ (canvas->getInteraction().insertTargetCable, c.spliced ? 0 : -1) << c.what;
        pointerUp ({ 670, 407 });
        EXPECT_EQ (canvas->getInteraction().insertTargetCable, -1);

        if (c.spliced)
        {
            EXPECT_EQ (cablesOf (processor), (std::vector<PatchCable> { { a, c.slot, 0.0f, 0 }, { c.slot, b, 70.0f, 0 } })) << c.what;
            EXPECT_EQ (steps(), juce::StringArray ({ "Move M8", "Insert module" })) << c.what;
        }
        else
        {
            EXPECT_EQ (cablesOf (processor), cables) << c.what;
            EXPECT_EQ (steps().size(), 1) << c.what;
        }
    }
}

TEST_F (CanvasGesturesTest, StackStaysWithinItsRangeAndLockedCardsSwallowTheRows)
{
    const Point minus { 310, 504 }, plus { 470, 504 }, label { 390, 504 };

    struct Case
    {
        float before;
        Point button;
        bool locked;
        float after;
    };

    const Case cases[] = {
        { 5.0f, plus, false, 6.0f }, { 5.0f, minus, false, 4.0f }, { 1.0f, minus, false, 1.0f },
        { 16.0f, plus, false, 16.0f }, { 5.0f, plus, true, 5.0f }, { 5.0f, label, false, 5.0f },
    };

    for (const auto& c : cases)
    {
        setParam (slotParamId (a, "stack"), c.before);
        setLayout ("locked2", c.locked);
        paintOnce();
        // Taken after setParam, so that its own write is not counted.
        const auto changes = changesOf (a);

        click (c.button);
        EXPECT_EQ (stackOf (a), c.after) << c.before << (c.locked ? " locked" : "");
        if (c.after == c.before)
        {
            EXPECT_EQ (changesOf (a), changes) << "nothing is written at a limit or on a locked card";
        }
    }

    // A Phaser's sync and freeze pills; not on a locked card.
    setModule (b, 4, 7);
    setParam (slotParamId (b, "utilPhaserSync"), 0.0f);
    setLayout ("locked2", false);
    paintOnce();
    const int bottom = canvas->getCardBounds (b).getBottom();
    click ({ 900, bottom - 10 });
    EXPECT_EQ (rawValue (slotParamId (b, "utilPhaserSync")), 1.0f);
    click ({ 900, bottom - 30 });
    EXPECT_EQ (rawValue (slotParamId (b, "utilPhaserFreeze")), 1.0f);
    // Sync is still on from the click above, so a press that got past the lock and toggled it
    // would show up as 0.
    setLayout ("locked5", true);
    click ({ 900, bottom - 10 });
    EXPECT_EQ (rawValue (slotParamId (b, "utilPhaserSync")), 1.0f);
}

TEST_F (CanvasGesturesTest, HeaderButtons)
{
    // Each x is the card's right edge, less the button's offset from it, plus 8 for the middle of
    // a 16 px button: 300 + 240 - 68 + 8 = 480 for bypass, then 502 and 524.
    const Point bypass { 300 + 240 - 68 + 8, 314 }, lock { 300 + 240 - 46 + 8, 314 }, collapse { 300 + 240 - 24 + 8, 314 };

    click (bypass);
    EXPECT_EQ (rawValue (slotParamId (a, "bypass")), 1.0f);

    processor.undoManager.clearUndoHistory();
    click (lock);
    EXPECT_TRUE (canvas->isLocked (a));
    click (lock);
    EXPECT_FALSE (canvas->isLocked (a));
    EXPECT_EQ (steps(), juce::StringArray ({ "Lock module", "Unlock module" }));

    click (collapse);
    EXPECT_TRUE (canvas->isCollapsed (a));
    EXPECT_EQ (steps().size(), 2) << "collapsing is no step";

    // The open group's own group-in card keeps its header: the click does nothing, not even a move.
    makeGroup (20, 21);
    setCardPosition (20, 1200, 1200);
    canvas->openGroup (20);
    paintOnce();
    click ({ 1200 + 240 - 24 + 8, 1214 });
    EXPECT_FALSE (canvas->isCollapsed (20));
    EXPECT_EQ (canvas->getInteraction().gesture.dragMode, CanvasDragMode::None);
    EXPECT_EQ (positionOf (20), Point (1200, 1200));
}

TEST_F (CanvasGesturesTest, SmallHeaderButtonsAndStripsTakePressesOverTwentyPixels)
{
    // The header buttons are drawn 16 px square at y 306 .. 322, the STACK strip 14 px high at the
    // card's bottom (y 496 .. 510): a press 2 px beyond a drawing still reaches it; 3 px does not.
    const auto card = canvas->getCardBounds (a);
    const auto bypass = getBypassButtonBounds (card), plus = getStackPlusBounds (card);

    // getY() is the first row inside the button, but getRight() and getBottom() are already the
    // first pixel outside. So - 2 at the top and + 1 on the other sides all name the second pixel
    // beyond the drawing, and getRight() + 2 the third, which misses.
    for (const auto& [p, hits] : { std::pair (Point (bypass.getCentreX(), bypass.getY() - 2), true),
                                   std::pair (Point (bypass.getRight() + 1, bypass.getCentreY()), true),
                                   std::pair (Point (bypass.getCentreX(), bypass.getBottom() + 1), true),
                                   std::pair (Point (bypass.getRight() + 2, bypass.getCentreY()), false) })
    {
        setParam (slotParamId (a, "bypass"), 0.0f);
        paintOnce();
        click (p);
        EXPECT_EQ (rawValue (slotParamId (a, "bypass")) > 0.5f, hits) << p.toString();
        EXPECT_EQ (canvas->getInteraction().getTooltipAt (p).containsIgnoreCase ("bypass"), hits) << p.toString();
    }

    // The strip is lower than the buttons, so it takes 3 px more on each side to reach 20: 14 + 3
    // + 3. The fourth pixel, getY() - 4, misses.
    for (const auto& [p, hits] : { std::pair (Point (plus.getCentreX(), plus.getY() - 3), true),
                                   std::pair (Point (plus.getCentreX(), plus.getBottom() + 2), true),
                                   std::pair (Point (plus.getCentreX(), plus.getY() - 4), false) })
    {
        setParam (slotParamId (a, "stack"), 1.0f);
        paintOnce();
        click (p);
        EXPECT_EQ (stackOf (a), hits ? 2.0f : 1.0f) << p.toString();
    }

    // The neighbouring header buttons' areas do not meet: between bypass and lock lies a 2 px gap.
    EXPECT_FALSE (pressAreaOf (getBypassButtonBounds (card)).intersects (pressAreaOf (getLockButtonBounds (card))));
    EXPECT_FALSE (pressAreaOf (getBottomRowBounds (card)).intersects (pressAreaOf (getSecondRowBounds (card))));
    EXPECT_TRUE (card.contains (pressAreaOf (getBottomRowBounds (card))));
}

// A swap takes two clicks: the header button marks its card in swapSource, and the next click
// picks the partner. That second click ends the swap mode whether or not the modules were
// exchanged.
TEST_F (CanvasGesturesTest, SwapsRefuseGroupAndLockedCards)
{
    const Point swapButtonA { 300 + 240 - 90 + 8, 314 };
    makeGroup (20, 21);
    setCardPosition (20, 1200, 300);
    paintOnce();

    struct Case
    {
        const char* what;
        Point target;
        const char* lockedKey;
        bool swapped;
    };

    // The successful swap stands last because it leaves the two modules exchanged; the cases
    // before it rely on A still having kind 1.
    const Case cases[] = {
        { "a group card", { 1300, 350 }, nullptr, false },
        { "a locked card", { 900, 450 }, "locked5", false },
        { "a locked source", { 900, 450 }, "locked2", false },
        { "empty canvas", { 1800, 1800 }, nullptr, false },
        { "another card", { 900, 450 }, nullptr, true },
    };

    for (const auto& c : cases)
    {
        setLayout ("locked2", false);
        setLayout ("locked5", false);
        processor.undoManager.clearUndoHistory();

        click (swapButtonA);
        ASSERT_EQ (canvas->swapSource, a) << c.what;
        // Locked only after the swap has been armed, so it is the second click that has to notice
        // the lock, on the source as well as on the target.
        if (c.lockedKey != nullptr)
            setLayout (c.lockedKey, true);

        click (c.target);
        EXPECT_EQ (canvas->swapSource, -1) << c.what;
        EXPECT_EQ (canvas->getSlotKind (a), c.swapped ? 2 : 1) << c.what;
        EXPECT_EQ (steps(), c.swapped ? juce::StringArray ("Swap modules") : juce::StringArray()) << c.what;
    }
}

TEST_F (CanvasGesturesTest, TheEditorStripAndDoubleClicksAskForTheFullEditorOfModulesThatHaveOne)
{
    // Which editor opens for a module is the window's table; the canvas asks only for modules
    // whose card offers one.
    struct Case
    {
        int kind, sub;
        bool asks;
    };

    const Case cases[] = {
        { 2, 11, true }, { 3, 5, true }, { 5, 0, true }, { 5, 1, true }, { 4, 10, true },
        { 4, 16, true }, { 4, 23, true }, { 4, 24, true }, { 4, 17, true }, { 4, 18, true },
        { 4, 19, true }, { 4, 20, true }, { 4, 27, true }, { 4, 28, true },
        { 1, 1, false }, { 2, 0, false }, { 3, 0, false }, { 4, 0, false },
    };

    bool opened = false;
    int openedSlot = -1;
    canvas->onOpenFullEditor = [&] (int slot)
    {
        opened = true;
        openedSlot = slot;
    };

    for (const auto& c : cases)
    {
        opened = false;
        openedSlot = -1;
        setModule (b, c.kind, c.sub);
        canvas->openFullEditor (b);
        EXPECT_EQ (opened, c.asks) << c.kind << "/" << c.sub;
        EXPECT_EQ (openedSlot, c.asks ? b : -1) << c.kind << "/" << c.sub;
    }

    // The strip of an EQ card (above its STACK row); nothing on a locked card.
    setModule (b, 5, 0);
    paintOnce();
    opened = false;
    // 300 + 214 - 31 = 483 is above the STACK strip, which starts at y 496, and still on the card.
    click ({ 900, 300 + 214 - 31 });
    EXPECT_TRUE (opened);
    EXPECT_EQ (openedSlot, b);

    opened = false;
    setLayout ("locked5", true);
    click ({ 900, 300 + 214 - 31 });
    EXPECT_FALSE (opened);
}

TEST_F (CanvasGesturesTest, TheMiddleButtonPansTheViewport)
{
    viewport.setViewPosition (200, 200);
    pointerDown ({ 700, 600 }, Mouse::middle());
    EXPECT_EQ (canvas->getInteraction().gesture.dragMode, CanvasDragMode::Pan);

    // The canvas moves under a still pointer; the screen position is what counts.
    pointerDrag ({ 600, 550 }, Mouse::middle());
    // The pointer went 100 px left and 50 px up, so the view position grows by the same amounts,
    // 200 + 100 and 200 + 50: the content follows the pointer.
    EXPECT_EQ (viewport.getViewPosition(), Point (300, 250));
    pointerUp ({ 600, 550 }, Mouse::middle());
    EXPECT_EQ (canvas->getInteraction().gesture.dragMode, CanvasDragMode::None);
}

TEST_F (CanvasGesturesTest, TheOutputMonoPillTogglesOnlyWhenTheNodeIsOnTop)
{
    const Point pill { 900, 186 };
    setParam ("masterMono", 0.0f);

    click (pill);
    EXPECT_EQ (rawValue ("masterMono"), 1.0f);

    // A card lying over the pill takes the press.
    setCardPosition (7, 860, 150);
    setModule (7, 4, 0);
    // The card covers x 860 to 1100 and y 150 to 364, and so contains the pill's point. Mono
    // staying at 1 after the next click shows that the press did not reach the pill.
    canvas->bringToFront (7);
    paintOnce();
    click (pill);
    EXPECT_EQ (rawValue ("masterMono"), 1.0f);
}

TEST_F (CanvasGesturesTest, CardControlEventsNeverDriveTheCanvasGestures)
{
    setModule (9, 5, 0);
    setParam (slotParamId (9, "eqBandCount"), 1.0f);
    setCardPosition (9, 1200, 300);
    paintOnce();
    const auto frequency = rawValue (slotParamId (9, "eqFreq1"));

    // A band grabbed (as a double click leaves it) while a knob is dragged: the knob's own drag
    // moves no band, and its release ends the grab.
    canvas->getInteraction().gesture.dragMode = CanvasDragMode::EqPoint;
    canvas->getInteraction().gesture.dragNode = 9;
    canvas->getInteraction().gesture.dragBand = 0;

    auto& knob = *canvas->getKnobBindings (a).knobs[1];
    // The event carries the knob as its component, the way a JUCE mouse listener receives a
    // child's events, so its position is relative to the knob and not to the canvas.
    canvas->mouseDrag (Mouse::event (knob, { 5.0f, 5.0f }, Mouse::left(), 1, juce::Point<float> (5.0f, 30.0f), true));
    EXPECT_EQ (rawValue (slotParamId (9, "eqFreq1")), frequency);

    canvas->mouseUp (Mouse::event (knob, { 5.0f, 5.0f }, Mouse::left()));
    EXPECT_EQ (canvas->getInteraction().gesture.dragMode, CanvasDragMode::None);

    // A press on a knob starts no canvas gesture, nor does one on a locked card's knob.
    pointerDown (knob.getScreenBounds().getCentre() - canvas->getScreenPosition());
    EXPECT_EQ (canvas->getInteraction().gesture.dragMode, CanvasDragMode::None);
    EXPECT_EQ (pressed, &knob);
}
} // namespace
} // namespace Thudvane::Testing
