/*
 * Sends synthetic double clicks, wheel turns and mouse moves to the patch canvas and checks what
 * each does to parameters, the scroll position, the z-order, undo steps and hover or tooltip
 * state. The fixture places a module in slot 4, and its helpers find the component under a point
 * and call its listener directly, as JUCE would. Parameters are written before an event and read
 * back after it. The component and point of the last press are shared between helpers, so a double
 * click reaches the component that took the press.
 */
#include "canvas/CanvasFixture.h"
#include "canvas/CanvasGeometry.h"
#include "canvas/ModuleCardComponent.h"
#include "parameters/ModuleTypes.h"

namespace Thudvane::Testing
{
namespace
{
using Point = juce::Point<int>;

// One card at a time in slot 4 at (300, 300); its title strip has no controls.
class CanvasDoubleClickWheelTest : public CanvasTest
{
protected:
    static constexpr int slot = 4;
    // 60 px right of and 8 px below the corner at (300, 300), so it falls in the title strip,
    // where an event meets the card and not one of its controls.
    const Point spot { 360, 308 };

    // A test that needs another module calls place again for the same slot, which takes over from
    // the filter set here.
    void SetUp() override
    {
        CanvasTest::SetUp();
        emptyPatch();
        place (slot, kFilter, 1);
    }

    // The paint comes last, after both the module and the position are set, so the events that
    // follow meet the card as placed.
    void place (int s, int kind, int sub, Point at = { 300, 300 })
    {
        setModule (s, kind, sub);
        setCardPosition (s, at.x, at.y);
        paintOnce();
    }

    juce::Rectangle<int> card (int s = slot) const { return canvas->getCardBounds (s); }
    float value (const char* name, int s = slot) const { return rawValue (slotParamId (s, name)); }
    // v is in the parameter's own units, as value returns them: 1000 for a frequency means 1000
    // Hz, not a position between 0 and 1.
    void set (const char* name, float v, int s = slot) { setParam (slotParamId (s, name), v); }
    // Writes just the layout property, named by slot as in locked4. A caller that needs the card
    // redrawn paints afterwards.
    void lock (int s, bool on = true) { setLayout ("locked" + juce::String (s), on); }
    void collapse (int s, bool on = true) { setLayout ("collapsed" + juce::String (s), on); }

    // The second press of a double click, then the double click as JUCE reports it: after the
    // second release.
    void doubleClickAt (Point p, juce::ModifierKeys mods = Mouse::left())
    {
        click (p, mods);
        pointerDown (p, mods, 2);
        pointerUp (p, mods);
        // Goes to the component held in pressed instead of a fresh lookup, since the clicks before
        // it may have changed what lies under the point.
        listenerOf (*pressed).mouseDoubleClick (pointerEvent (p, mods, 2, false));
    }

    // A wheel turn delivered to whatever lies under the point, as JUCE does: the canvas, a card, or
    // a card control (whose listener the canvas is).
    void wheelAt (Point p, float dy, juce::ModifierKeys mods = {})
    {
        // No press comes before a wheel turn, so the press state is filled in by hand. Tests can
        // then read pressed to learn which component took the turn.
        pressed = canvas->getComponentAt (p);
        // getComponentAt returns null for a point outside the canvas, and the reference below
        // needs a component.
        if (pressed == nullptr)
            pressed = canvas.get();
        pressPoint = p;

        // Value-initialised, so flags such as isReversed and isInertial are false and only the
        // vertical delta set below carries a turn.
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = dy;
        listenerOf (*pressed).mouseWheelMove (pointerEvent (p, mods, 0, false), wheel);
    }

    // band counts from 0 while parameter names count from 1, so band 0 is drawn from eqFreq1 and
    // eqGain1. toInt drops the fraction, which puts the point up to a pixel from the true centre.
    Point eqDot (int s, int band)
    {
        const auto shown = eqDisplayBand (canvas->readEqFaceValues (s), band);
        return eqDotCentre (card (s), shown.frequency, shown.gain).toInt();
    }

    // JUCE maps commandModifier to Cmd on macOS and to Ctrl elsewhere, so the tests hold on both.
    static juce::ModifierKeys cmd() { return juce::ModifierKeys (juce::ModifierKeys::commandModifier); }
};

//==============================================================================
TEST_F (CanvasDoubleClickWheelTest, WheelStepsSelectorsOfTheCardUnderThePointer)
{
    using FT = FilterType;
    using UK = UtilKind;

    struct Case
    {
        const char* what;
        // sub is a filter type for a filter and a utility kind for a utility; the other kinds here
        // use 0.
        int kind, sub;
        const char* name;
        float before;
        float dy;
        bool command;
        float after;
    };

    // Selectors wrap and the stack clamps. filterRange runs 0 to 7, so 7 up gives 0 and 0 down
    // gives 7; filterSlope runs 0 to 3; the stack stays at 1 or 16 when turned past either.
    // Without Cmd a turn moves a filter's own selector, with Cmd the stack or a utility's mode. A
    // two-way sync flips whichever way the wheel goes.
    const Case cases[] = {
        { "Comb+ range wraps up", kFilter, (int) FT::combPlus, "filterRange", 7, 1, false, 0 },
        { "Flanger- range wraps down", kFilter, (int) FT::flangerMinus, "filterRange", 0, -1, false, 7 },
        { "Lowpass slope wraps up", kFilter, (int) FT::lowpass, "filterSlope", 3, 1, false, 0 },
        { "Peak slope steps down", kFilter, (int) FT::peak, "filterSlope", 2, -1, false, 1 },
        { "Bypass type keeps its range", kFilter, (int) FT::bypass, "filterRange", 3, 1, false, 3 },
        { "Bypass type keeps its slope", kFilter, (int) FT::bypass, "filterSlope", 2, 1, false, 2 },
        { "Cmd steps the stack, not the range", kFilter, (int) FT::combPlus, "filterRange", 3, 1, true, 3 },
        { "Cmd stack up", kFilter, (int) FT::combPlus, "stack", 3, 1, true, 4 },
        { "Cmd stack stops at 16", kDistortion, 0, "stack", 16, 1, true, 16 },
        { "Cmd stack stops at 1", kEq, 0, "stack", 1, -1, true, 1 },
        { "Reverb mode wraps up", kUtility, (int) UK::reverb, "utilReverbMode", 2, 1, true, 0 },
        { "Reverb mode wraps down", kUtility, (int) UK::reverb, "utilReverbMode", 0, -1, true, 2 },
        { "Reverb without Cmd", kUtility, (int) UK::reverb, "utilReverbMode", 1, 1, false, 1 },
        { "Advanced Reverb mode wraps", kUtility, (int) UK::advancedReverb, "utilAdvReverbMode", 3, 1, true, 0 },
        { "Delay sync toggles", kUtility, (int) UK::delay, "utilDelaySync", 0, 1, true, 1 },
        { "Phaser sync toggles", kUtility, (int) UK::phaser, "utilPhaserSync", 1, -1, true, 0 },
        { "Flanger sync toggles", kUtility, (int) UK::flanger, "utilFlangerSync", 0, 1, true, 1 },
        { "a sideways turn steps nothing", kFilter, (int) FT::combPlus, "filterRange", 3, 0, false, 3 },
    };

    for (const auto& c : cases)
    {
        place (slot, c.kind, c.sub);
        // Set after the module is placed, so the case starts from this value whatever placing did
        // to the slot's parameters.
        set (c.name, c.before);
        // Compared after the cases that step nothing as well: a turn the card has no use for must
        // not fall through to the viewport.
        const auto view = viewport.getViewPosition();

        wheelAt (spot, c.dy, c.command ? cmd() : juce::ModifierKeys());
        EXPECT_EQ (value (c.name), c.after) << c.what;
        EXPECT_EQ (viewport.getViewPosition(), view) << c.what << ": a card never scrolls";
    }
}

TEST_F (CanvasDoubleClickWheelTest, LockedAndCollapsedCardsAndCardControlsIgnoreTheWheel)
{
    // Comb+ does step its range on a plain turn, so an unchanged value here comes from the lock or
    // the collapse and not from the filter type.
    place (slot, kFilter, (int) FilterType::combPlus);
    set ("filterRange", 2);

    lock (slot);
    paintOnce();
    // Both turns are needed, because the plain one would step the range and the Cmd one the stack.
    wheelAt (spot, 1);
    wheelAt (spot, 1, cmd());
    EXPECT_EQ (value ("filterRange"), 2);
    EXPECT_EQ (value ("stack"), 1);

    lock (slot, false);
    collapse (slot);
    paintOnce();
    // Measured from the card's present bounds, since spot was chosen for an expanded card.
    wheelAt (card().getPosition() + Point (100, 8), 1);
    EXPECT_EQ (value ("filterRange"), 2);

    // The knob turns itself; the canvas, listening to it, leaves the turn alone.
    collapse (slot, false);
    paintOnce();
    const auto& knob = *canvas->getKnobBindings (slot).knobs[2];
    const auto view = viewport.getViewPosition();
    // getLocalArea turns the knob's own bounds into canvas coordinates, however deeply the knob is
    // nested.
    wheelAt (canvas->getLocalArea (&knob, knob.getLocalBounds()).getCentre(), -1);
    // Proves that the turn landed on the knob. Had it hit the face beside it, the range would have
    // stepped for another reason.
    EXPECT_EQ (pressed, &knob);
    EXPECT_EQ (value ("filterRange"), 2);
    EXPECT_EQ (viewport.getViewPosition(), view);
}

TEST_F (CanvasDoubleClickWheelTest, WheelOverAnEqBandSetsItsQOrWithCmdItsSlope)
{
    place (slot, kEq, 0);
    set ("eqBandCount", 1);
    set ("eqFreq1", 1000);

    struct Case
    {
        const char* name;
        float before, dy;
        bool command;
        float after;
    };

    // Q stops at its ends while the slope wraps. A quarter turn is enough to take Q from 1 to 2,
    // and a turn down from 0.5 stops at 0.1 instead of passing zero. The slope runs 0 to 15, so 15
    // up gives 0 and 0 down gives 15.
    const Case cases[] = {
        { "eqQ1", 99, 1, false, 100 },     { "eqQ1", 1, 0.25f, false, 2 }, { "eqQ1", 0.5f, -1, false, 0.1f },
        { "eqSlope1", 15, 1, true, 0 },    { "eqSlope1", 0, -1, true, 15 }, { "eqSlope1", 4, 1, true, 5 },
    };

    for (const auto& c : cases)
    {
        set (c.name, c.before);
        // The dot is looked up again for each case, so the turn lands on it even if the last
        // change moved what is shown.
        wheelAt (eqDot (slot, 0), c.dy, c.command ? cmd() : juce::ModifierKeys());
        EXPECT_NEAR (value (c.name), c.after, 1.0e-4f) << c.name << " from " << c.before;
    }

    lock (slot);
    set ("eqQ1", 5);
    // Read back instead of compared with 5, so any rounding by the parameter cannot upset the
    // exact comparison.
    const float locked = value ("eqQ1");
    wheelAt (eqDot (slot, 0), 1);
    EXPECT_EQ (value ("eqQ1"), locked);
}

TEST_F (CanvasDoubleClickWheelTest, WheelOverEmptyCanvasScrollsTheView)
{
    // Starts 400 px down, which leaves room to scroll either way. A negative delta moves the view
    // down, so y must grow.
    viewport.setViewPosition (0, 400);
    wheelAt ({ 1500, 900 }, -1);
    EXPECT_GT (viewport.getViewPosition().y, 400);
}

//==============================================================================
TEST_F (CanvasDoubleClickWheelTest, DoubleClicksOpenGroupsAndFullEditors)
{
    int eqEditor = -1, sampleEditor = -1;
    // The callback receives just a slot, and the kind of module in it picks the variable to fill.
    // An editor opened for the wrong kind would leave the expected one at -1.
    canvas->onOpenFullEditor = [&] (int s) { (canvas->getSlotKind (s) == kEq ? eqEditor : sampleEditor) = s; };

    // An Easy EQ opens its editor; so does a Sample card; a Filter has none.
    place (slot, kEq, 0);
    set ("eqMode", 1);
    doubleClickAt (spot);
    EXPECT_EQ (eqEditor, slot);

    place (slot, kUtility, (int) UtilKind::sample);
    doubleClickAt (spot);
    EXPECT_EQ (sampleEditor, slot);

    // Locked or collapsed: only brought to the front.
    for (const bool locked : { true, false })
    {
        sampleEditor = -1;
        // This card overlaps slot 4 and is raised first, so slot 4 is not already in front and the
        // double click has to move it there.
        place (7, kFilter, 1, { 320, 320 });
        canvas->bringToFront (7);
        lock (slot, locked);
        // Each pass sets one state and clears the other, so locked and collapsed are tested alone.
        collapse (slot, ! locked);
        paintOnce();
        // 5 px in from the corner at (300, 300) is x 305, clear of the other card, which starts at
        // (320, 320).
        doubleClickAt (card().getPosition() + Point (5, 8));
        EXPECT_EQ (canvas->zOrder.back(), slot) << (locked ? "locked" : "collapsed");
        EXPECT_EQ (sampleEditor, -1) << (locked ? "locked" : "collapsed");
    }
    lock (slot, false);
    collapse (slot, false);
    clearSlot (7);

    // A group card opens its group from Main; inside, its group-in does nothing.
    emptyPatch();
    makeGroup (20, 21, { 22 });
    setCardPosition (20, 300, 300);
    paintOnce();
    doubleClickAt (card (20).getPosition() + Point (60, 8));
    EXPECT_EQ (canvas->openGroupSlot, 20);

    // The view now shows the inside of the group, so the bounds of slot 20 are asked for again
    // after a paint.
    paintOnce();
    doubleClickAt (canvas->getCardBounds (20).getPosition() + Point (60, 8));
    EXPECT_EQ (canvas->openGroupSlot, 20);
}

TEST_F (CanvasDoubleClickWheelTest, DoubleClicksOnAnAdvancedEqCurveAddAndRemoveBands)
{
    place (slot, kEq, 0);
    set ("eqBandCount", 1);
    set ("eqFreq1", 100);
    paintOnce();
    // Drops the steps recorded while setting up, so the list checked below holds what the double
    // click added and nothing else.
    processor.undoManager.clearUndoHistory();

    // x 420 is 116 px into the 232 px curve: 20 Hz x 1000^0.5; y 350 is 20 px above the middle.
    const Point at { 420, 350 };
    doubleClickAt (at);
    // A fatal check, since the values of band 2 mean nothing unless the band was added.
    ASSERT_EQ (value ("eqBandCount"), 2);
    EXPECT_NEAR (value ("eqFreq2"), 20.0f * std::sqrt (1000.0f), 1.0f);
    // One pixel is worth 0.75 dB: 20 px up gives 15 dB, and the drag of 10 px down further on
    // takes 7.5 dB off again.
    EXPECT_NEAR (value ("eqGain2"), 15.0f, 0.01f);
    // The count, frequency and gain of the new band all go into one undo step.
    EXPECT_EQ (steps(), juce::StringArray ("Add EQ band"));
    EXPECT_EQ (canvas->getInteraction().gesture.dragMode, CanvasDragMode::EqPoint);
    EXPECT_EQ (canvas->getInteraction().gesture.dragBand, 1);

    // The grab outlives the double click's release: a press on the band drags it ...
    const auto dot = eqDot (slot, 1);
    pointerDown (dot);
    pointerDrag (dot + Point (0, 10));
    pointerUp (dot + Point (0, 10));
    EXPECT_NEAR (value ("eqGain2"), 7.5f, 0.01f);

    // ... a press anywhere else lets it go.
    doubleClickAt ({ 380, 380 });
    ASSERT_EQ (value ("eqBandCount"), 3);
    const float gain3 = value ("eqGain3");
    // Far from the card, so this press must release band 3, which the double click left grabbed.
    pointerDown ({ 1500, 1500 });
    EXPECT_EQ (canvas->getInteraction().gesture.dragMode, CanvasDragMode::None);
    // 100 px up would raise the gain of band 3 if it were still held.
    pointerDrag ({ 1500, 1400 });
    EXPECT_EQ (value ("eqGain3"), gain3);
    pointerUp ({ 1500, 1400 });

    // A double click on a band removes it.
    const float frequency3 = value ("eqFreq3");
    doubleClickAt (eqDot (slot, 1));
    EXPECT_EQ (value ("eqBandCount"), 2);
    // The bands above the removed one move down: band 3 becomes band 2 and brings its frequency
    // along.
    EXPECT_EQ (value ("eqFreq2"), frequency3);
    EXPECT_EQ (canvas->getInteraction().gesture.dragMode, CanvasDragMode::None);

    // A full card takes no band and grabs none.
    set ("eqBandCount", 16);
    paintOnce();
    // Lands at (532, 340), inside the 232 px curve that starts at x 304, so the full count and not
    // the spot turns the click down.
    doubleClickAt (card().getPosition() + Point (232, 40));
    EXPECT_EQ (value ("eqBandCount"), 16);
    EXPECT_EQ (canvas->getInteraction().gesture.dragMode, CanvasDragMode::None);
}

//==============================================================================
TEST_F (CanvasDoubleClickWheelTest, HoverFollowsPortsAndHandles)
{
    place (7, kFilter, 1, { 800, 300 });
    setCables ({ { slot, 7, 50.0f, 0 } });
    paintOnce();

    const auto port = canvas->getOutputPortPosition (slot, 0);
    // Handles come in the order of the connections, so entry 0 belongs to the one cable set above.
    const auto handle = canvas->getCableHandlePositions (processor.cables().getConnections())[0];

    struct Case
    {
        Point at;
        // With nothing under the pointer, node is -2 and cable is -1 while port stays at 0. A
        // cable handle sets cable and leaves node at -2.
        int node, port, cable;
    };

    // The first two points are a few pixels off the centres, so they also check that ports and
    // handles are caught within some distance.
    const Case cases[] = {
        { port + Point (3, 2), slot, 0, -1 },
        { handle + Point (-2, 4), -2, 0, 0 },
        { { 1500, 1500 }, -2, 0, -1 },
    };

    for (const auto& c : cases)
    {
        Mouse::move (*canvas, c.at.toFloat());
        EXPECT_EQ (canvas->getInteraction().hoverNode, c.node) << c.at.toString();
        EXPECT_EQ (canvas->getInteraction().hoverPort, c.port) << c.at.toString();
        EXPECT_EQ (canvas->getInteraction().hoverCable, c.cable) << c.at.toString();
    }

    // Moves over a card report through it; leaving the canvas clears the hover.
    auto* card7 = canvas->getCard (7);
    // The card expects a point in its own coordinates. Subtracting its position gives that as long
    // as the card is a direct child of the canvas.
    card7->mouseMove (Mouse::event (*card7, (handle - card7->getPosition()).toFloat()));
    EXPECT_EQ (canvas->getInteraction().hoverCable, 0);
    Mouse::exit (*canvas);
    EXPECT_EQ (canvas->getInteraction().hoverNode, -2);
    EXPECT_EQ (canvas->getInteraction().hoverCable, -1);
}

TEST_F (CanvasDoubleClickWheelTest, TooltipsNameWhatAClickDoes)
{
    place (slot, kUtility, (int) UtilKind::sample);
    makeGroup (20, 21);
    setCardPosition (20, 800, 300);
    paintOnce();

    // Taken once, while the card is expanded. The Expand case uses the same point on the collapsed
    // card, so the button has to stay in place when the card folds.
    const auto c = card();
    const auto centreOf = [] (juce::Rectangle<int> r) { return r.getCentre(); };
    const auto output = canvas->getNodeBounds (kOutputNode);

    struct Case
    {
        const char* what;
        // Runs in the loop just before the paint, whereas the points are worked out when the table
        // is built, before any case has changed a thing.
        std::function<void()> prepare;
        Point at;
        const char* text;
    };

    const Case cases[] = {
        { "swap", [] {}, centreOf (getSwapButtonBounds (c)), "Swap with another module (click this, then click the other card)" },
        { "cancel swap", [&] { canvas->startSwap (slot); }, centreOf (getSwapButtonBounds (c)), "Cancel swap" },
        { "bypass", [] {}, centreOf (getBypassButtonBounds (c)), "Bypass module (passes audio through unprocessed)" },
        { "un-bypass", [&] { set ("bypass", 1); }, centreOf (getBypassButtonBounds (c)), "Un-bypass module" },
        { "lock", [] {}, centreOf (getLockButtonBounds (c)), "Lock module (prevents accidental setting changes)" },
        { "unlock", [&] { lock (slot); }, centreOf (getLockButtonBounds (c)), "Unlock module" },
        { "collapse", [] {}, centreOf (getCollapseButtonBounds (c)), "Collapse module" },
        { "expand", [&] { collapse (slot); }, centreOf (getCollapseButtonBounds (c)), "Expand module" },
        { "editor strip", [] {}, centreOf (getEditorStripBounds (c, false)), "Open editor" },
        { "face", [] {}, c.getPosition() + Point (120, 60), "" },
        { "open group", [] {}, centreOf (canvas->getOpenGroupButtonBounds (20)), "Open group" },
        { "collapse Output", [] {}, centreOf (getCollapseButtonBounds (output)), "Collapse Output" },
        { "expand Output", [&] { setLayout ("outputCollapsed", true); }, centreOf (getCollapseButtonBounds (output)), "Expand Output" },
        { "audio input", [] {}, canvas->getNodeBounds (kInputNode).getCentre(), "" },
        { "empty canvas", [] {}, { 1500, 1500 }, "" },
    };

    for (const auto& tc : cases)
    {
        tc.prepare();
        paintOnce();
        EXPECT_EQ (canvas->getInteraction().getTooltipAt (tc.at), juce::String (tc.text)) << tc.what;

        // Undoes every state a case may have set, whether this one did or not, so no case depends
        // on the one before it. The next pass paints before it asks again.
        canvas->cancelSwap();
        set ("bypass", 0);
        lock (slot, false);
        collapse (slot, false);
        setLayout ("outputCollapsed", false);
    }

    // The cards answer the tooltip window with the canvas's tooltip.
    EXPECT_NE (dynamic_cast<juce::TooltipClient*> (canvas->getCard (slot)), nullptr);
}
} // namespace
} // namespace Thudvane::Testing
