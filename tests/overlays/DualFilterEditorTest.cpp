// The dual filter editor: its layout, the type-dependent captions and enabling, the linked cutoffs
// (user edits only, in their own undo step), Swap A/B, the choice menus, the response graph's cache
// and what a tick repaints.

#include "ui/EditorHelpers.h"
#include "ui/ThudvaneTheme.h"
#include "overlays/DualFilterEditorLayout.h"
#include "overlays/DualFilterEditorOverlay.h"
#include "parameters/ChoiceDisplayOrder.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/StateKeys.h"
#include "support/GuiFixture.h"
#include "support/PixelCompare.h"

namespace Thudvane
{
namespace
{
using Testing::Mouse;
using DualRows = DualFilterRows;
using T = DualFilterType;

using Testing::kUtility;
// The utilKind value that puts a dual filter in the slot; any other value closes an open editor at
// its next tick.
constexpr int kDualFilter = 20;
// Filter B repeats filter A's columns, shifted by DualRows::filterB: A has rows 0 to 6 and B rows
// 7 to 13, so the same column constant serves both.
constexpr int cutoffA = DualRows::cutoff, cutoffB = DualRows::filterB + DualRows::cutoff;

// The tests act as both host and user: setParam stands for the host, presses and answered dialogs
// or menus for the user. Ticks come from explicit timerCallback calls, so a check made without one
// shows what the overlay does at once.
class DualFilterEditorTest : public Testing::GuiTest
{
protected:
    static constexpr int slot = 6;

    juce::String id (const char* name, int s = slot) const { return slotParamId (s, name); }

    // Both parameters are needed, because utilKind picks a module within the utility kind. Call it
    // before open, which expects the slot to hold a dual filter.
    void makeDualFilter (int s = slot)
    {
        setParam (id ("kind", s), (float) kUtility);
        setParam (id ("utilKind", s), (float) kDualFilter);
    }

    // A: Comb+ and B: Phaser-, both at 96 stages: the curves that cost the most.
    void makeCombAndPhaser()
    {
        makeDualFilter();
        setParam (id ("dualFilterAType"), (float) DualFilterType::combPlus);
        setParam (id ("dualFilterARange"), 7.0f);
        setParam (id ("dualFilterBType"), (float) DualFilterType::phaserMinus);
        setParam (id ("dualFilterBRange"), 7.0f);
    }

    // The cutoffs as a saved starting point: in the parameter tree, with no history behind them.
    void startWith (float a, float b, bool linked)
    {
        // The module comes first, then the values, then the flush. Clearing the history has to be
        // last: changes still waiting to be flushed would otherwise enter it afterwards, and the
        // first undo of a test would take back its setup.
        makeDualFilter();
        setParam (id ("dualFilterACutoff"), a);
        setParam (id ("dualFilterBCutoff"), b);
        setParam (id ("dualFilterLinkCutoff"), linked ? 1.0f : 0.0f);
        flushParameters();
        processor.undoManager.clearUndoHistory();
    }

    // The size is set before attaching, so the first layout for the slot already has its final
    // bounds. The default size is the one at which the panel reaches its cap. The caller owns the
    // overlay and must keep it alive while it uses the graph or the knobs.
    std::unique_ptr<DualFilterEditorOverlay> open (int width = 760, int height = 600)
    {
        auto overlay = std::make_unique<DualFilterEditorOverlay> (processor, uiHost);
        overlay->setSize (width, height);
        overlay->attachToSlot (slot);
        return overlay;
    }

    float a() const { return rawValue (id ("dualFilterACutoff")); }
    float b() const { return rawValue (id ("dualFilterBCutoff")); }

    // Sends the press to the overlay's own mouseDown, with the knob as the event's source, and no
    // release. The click count picks the gesture: three open the value dialog, two belong to a
    // reset, and one with the right button opens a choice menu.
    static void pressKnob (ModuleEditorOverlay& overlay, int row, int clicks, juce::ModifierKeys mods = Mouse::left())
    {
        auto& knob = overlay.getKnob (row);
        overlay.mouseDown (Mouse::event (knob, knob.getLocalBounds().getCentre().toFloat(), mods, clicks));
    }

    // Types a value into a knob's value dialog.
    void typeValue (ModuleEditorOverlay& overlay, int row, float value)
    {
        // Answering with 1 accepts the dialog, and "val" is the field that carries the text. The
        // dialog must have opened, so this suits enabled knobs only.
        pressKnob (overlay, row, 3);
        uiHost.answerDialog (1, { { "val", juce::String (value) } });
    }

    // The caption a knob shows, read from its value dialog's label; empty when the press opened
    // nothing.
    juce::String caption (ModuleEditorOverlay& overlay, int row)
    {
        // The count tells whether this press opened a dialog. Without it, a dimmed knob would
        // report the caption of an earlier dialog.
        const auto before = uiHost.dialogs.size();
        pressKnob (overlay, row, 3);
        if (uiHost.dialogs.size() == before)
            return {};
        auto label = uiHost.lastDialog().request.message;
        // Answered with 0 and no field values, unlike typeValue, so that reading a caption doesn't
        // count as an edit.
        uiHost.answerDialog (0);
        return label;
    }
};

//==============================================================================
TEST_F (DualFilterEditorTest, LayoutAtItsCapEndsTheRoutingSectionAtTheContentBottom)
{
    makeDualFilter();
    auto overlay = open();
    const auto content = overlay->contentBounds();
    // The panel keeps 20 px from each window edge: 760 - 40 = 720 and 600 - 40 = 560. The content
    // then loses 16 px at the sides and bottom and 56 at the top, which leaves 688 by 488.
    ASSERT_EQ (overlay->panelBounds(), juce::Rectangle<int> (20, 20, 720, 560));
    ASSERT_EQ (content, juce::Rectangle<int> (36, 76, 688, 488));

    const auto sections = dualFilterSections (content);
    // The heights and the three 10 px gaps use up the content exactly: 120 + 10 + 121 + 10 + 121 +
    // 10 + 96 = 488.
    EXPECT_EQ (overlay->graphBounds(), juce::Rectangle<int> (36, 76, 688, 120));
    EXPECT_EQ (sections.filterA, juce::Rectangle<int> (36, 206, 688, 121));
    EXPECT_EQ (sections.filterB, juce::Rectangle<int> (36, 337, 688, 121));
    EXPECT_EQ (sections.routing, juce::Rectangle<int> (36, 468, 688, 96));
    EXPECT_EQ (sections.routing.getBottom(), content.getBottom());

    // Each filter section has seven columns of 95 px, so row 6 starts at 46 + 6 * 95 = 616. The
    // routing section has four of 167 px, with its last at 46 + 3 * 167 = 547. A control sits 8 px
    // in from its cell's sides, 19 below its top and 20 above its bottom.
    const struct { int row; juce::Rectangle<int> cell, control; } rows[] = {
        { 0, { 46, 238, 95, 79 }, { 54, 257, 79, 40 } },
        { 6, { 616, 238, 95, 79 }, { 624, 257, 79, 40 } },
        { 8, { 141, 369, 95, 79 }, { 149, 388, 79, 40 } },
        { 13, { 616, 369, 95, 79 }, { 624, 388, 79, 40 } },
        { DualRows::routing, { 46, 500, 167, 54 }, { 54, 519, 151, 15 } },
        { DualRows::linkCutoff, { 213, 500, 167, 54 }, { 221, 519, 151, 15 } },
        { DualRows::masterMix, { 547, 500, 167, 54 }, { 555, 519, 151, 15 } },
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ (overlay->rowCellBounds (r.row), r.cell) << r.row;
        EXPECT_EQ (drawnBoundsOf (overlay->getKnob (r.row)), r.control) << r.row;

        // The routing controls are drawn 15 px high and take presses over 20.
        EXPECT_EQ (overlay->getKnob (r.row).getBounds(),
                   r.control.getHeight() < 20 ? r.control.withSizeKeepingCentre (r.control.getWidth(), 20) : r.control)
            << r.row;
    }

    // The button takes the routing section's third column, x 380 to 547, less 10 px on each side.
    EXPECT_EQ (overlay->swapButtonBounds(), juce::Rectangle<int> (390, 510, 147, 34));
    EXPECT_EQ (overlay->getSwapButton().getBounds(), overlay->swapButtonBounds());
    EXPECT_TRUE (overlay->getSwapButton().isVisible());
    EXPECT_EQ (dualFilterLinkedNoteBounds (content), juce::Rectangle<int> (36, 343, 676, 18));

    // Low windows: the sections shrink to nothing rather than below it, and still end in the content.
    for (const auto& size : { juce::Point<int> (500, 300), juce::Point<int> (300, 200), juce::Point<int> (60, 60) })
    {
        // setSize lays the open overlay out again at once. At 60 px the panel is 20 px wide, less
        // than its 32 px of side insets, so an unclamped content width would be -12.
        overlay->setSize (size.x, size.y);
        const auto small = dualFilterSections (overlay->contentBounds());
        for (const auto& r : { small.graph, small.filterA, small.filterB, small.routing })
        {
            EXPECT_GE (r.getWidth(), 0);
            EXPECT_GE (r.getHeight(), 0);
        }
        EXPECT_GE (overlay->swapButtonBounds().getWidth(), 0);
    }

    overlay->closeOverlay();
    EXPECT_FALSE (overlay->getSwapButton().isVisible());
}

//==============================================================================
TEST_F (DualFilterEditorTest, CaptionsAndEnablingFollowTheType)
{
    // What one type shows: the captions of the Cutoff and Reso knobs, and whether its Width and
    // Range knobs can be used.
    struct Case
    {
        T type;
        const char* cutoff;
        const char* reso;
        bool width, range;
    };

    // Width applies to lowpass, highpass, bandpass and peak, Range to the comb, phaser and flanger
    // types. No type uses both, and the rest use neither.
    const Case cases[] = {
        { T::lowpass, "Cutoff", "Reso", true, false },         { T::highpass, "Cutoff", "Reso", true, false },
        { T::bandpass, "Cutoff", "Reso", true, false },        { T::notch, "Cutoff", "Reso", false, false },
        { T::peak, "Cutoff", "Gain", true, false },            { T::allpass, "Cutoff", "Reso", false, false },
        { T::combPlus, "Freq", "Feedback", false, true },      { T::resonator, "Freq", "Feedback", false, false },
        { T::combMinus, "Freq", "Feedback", false, true },     { T::formant, "Vowel", "Reso", false, false },
        { T::am, "Rate", "Depth", false, false },              { T::phaserPlus, "Freq", "Feedback", false, true },
        { T::diodeLowpass, "Cutoff", "Reso", false, false },   { T::flangerPlus, "Freq", "Feedback", false, true },
        { T::chorus, "Rate", "Depth", false, false },          { T::sampleAndHold, "Cutoff", "Reso", false, false },
        { T::resonatorEven, "Freq", "Range", false, false },   { T::resonatorOdd, "Freq", "Range", false, false },
        { T::phaserMinus, "Freq", "Feedback", false, true },   { T::flangerMinus, "Freq", "Feedback", false, true },
    };

    makeDualFilter();
    auto overlay = open();

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.type);

        // Filter B by the host, read at the next tick; filter A by the pure rules.
        setParam (id ("dualFilterBType"), (float) c.type);
        overlay->timerCallback();

        EXPECT_EQ (dualFilterCutoffCaption ((int) c.type, false), c.cutoff);
        EXPECT_EQ (dualFilterCutoffCaption ((int) c.type, true), c.reso);
        EXPECT_EQ (dualFilterRowEnabled (DualRows::width, (int) c.type), c.width);
        EXPECT_EQ (dualFilterRowEnabled (DualRows::range, (int) c.type), c.range);

        EXPECT_EQ (caption (*overlay, cutoffB), c.cutoff);
        EXPECT_EQ (caption (*overlay, DualRows::filterB + DualRows::reso), c.reso);
        EXPECT_EQ (caption (*overlay, DualRows::filterB + DualRows::drive), "Drive");

        // Both columns get the same checks, so a type that swaps Width for Range is caught on each
        // side.
        for (const auto& [column, enabled] : { std::pair { DualRows::width, c.width }, std::pair { DualRows::range, c.range } })
        {
            const int row = DualRows::filterB + column;
            auto& knob = overlay->getKnob (row);
            EXPECT_EQ (knob.isEnabled(), enabled) << row;
            // A component keeps its alpha in 8 bits, so 0.35 comes back rounded to a step of
            // 1/255.
            EXPECT_NEAR (knob.getAlpha(), enabled ? 1.0f : 0.35f, 1.0f / 255.0f) << row;
            EXPECT_EQ (overlay->valueColourForRow (row), ThudvaneTheme::orange.withMultipliedAlpha (enabled ? 1.0f : 0.35f));

            // A dimmed knob takes no clicks: no menu, no reset.
            const auto menus = uiHost.menus.size();
            pressKnob (*overlay, row, 1, Mouse::right());
            EXPECT_EQ (uiHost.menus.size(), menus + (enabled ? 1 : 0)) << row;
        }
    }
}

TEST_F (DualFilterEditorTest, StepsOfTheTypeKnobGoInDisplayOrderAndRenameAtOnce)
{
    makeDualFilter();
    auto overlay = open();
    auto& typeKnob = overlay->getKnob (DualRows::type);
    // Twenty types give display positions 0 to 19.
    EXPECT_EQ (typeKnob.getMaximum(), 19.0);

    // Display position 7 is Formant (stored index 9); no tick is needed for its captions.
    typeKnob.setValue (7.0, juce::sendNotificationSync);
    // The knob holds a display position while the parameter holds the stored index, so position 7
    // has to be written as 9.
    EXPECT_FLOAT_EQ (rawValue (id ("dualFilterAType")), (float) T::formant);
    EXPECT_EQ (overlay->valueTextForRow (DualRows::type), "Formant");
    EXPECT_EQ (caption (*overlay, cutoffA), "Vowel");
    // Formant has no Width. The knob dims within the synchronous change, not at a tick.
    EXPECT_FALSE (overlay->getKnob (DualRows::width).isEnabled());

    // A value from the host puts the knob at its display position.
    setParam (id ("dualFilterAType"), (float) T::flangerMinus);
    // The opposite direction, from stored index to display position, also without a tick. The knob
    // must not show the stored index itself.
    EXPECT_EQ (typeKnob.getValue(), 17.0);
    EXPECT_EQ (ChoiceDisplayOrder::positionIn (ChoiceDisplayOrder::dualFilterType, (int) T::flangerMinus), 17);
}

//==============================================================================
TEST_F (DualFilterEditorTest, LinkedCutoffsKeepTheirRatioOnUserEditsOnly)
{
    // One way of changing a cutoff, run on a freshly opened editor, and the values of A and B it
    // has to leave behind.
    struct Case
    {
        const char* what;
        bool linked;
        std::function<void (DualFilterEditorOverlay&)> edit;
        float a, b;
    };

    // The start is A 1000 and B 4000, a ratio of 4. Typing A 2000 gives B 8000, and typing B 2000
    // gives A 500. The follower stays within 20 to 20000: A 10000 would ask for B 40000, and B 20
    // for A 5. Without the link, or when the edit isn't the user's, the other cutoff keeps its
    // value.
    const Case cases[] = {
        { "typed A 2000", true, [this] (auto& o) { typeValue (o, cutoffA, 2000.0f); }, 2000.0f, 8000.0f },
        { "typed A 10000: B stops at 20000", true, [this] (auto& o) { typeValue (o, cutoffA, 10000.0f); }, 10000.0f, 20000.0f },
        { "typed B 2000", true, [this] (auto& o) { typeValue (o, cutoffB, 2000.0f); }, 500.0f, 2000.0f },
        { "typed B 20: A stops at 20", true, [this] (auto& o) { typeValue (o, cutoffB, 20.0f); }, 20.0f, 20.0f },
        { "reset A to 1200", true,
          [this] (auto& o)
          {
              // The reset is made as a user makes it, a single press followed by a double one. The
              // clock then moves on before the values are read, since a third click would have
              // been the value dialog's gesture.
              pressKnob (o, cutoffA, 1);
              pressKnob (o, cutoffA, 2);
              clock.advance (380.0);
          },
          1200.0f, 4800.0f },
        { "not linked: typed A 2000", false, [this] (auto& o) { typeValue (o, cutoffA, 2000.0f); }, 2000.0f, 4000.0f },
        { "host sets A", true, [this] (auto&) { setParam (id ("dualFilterACutoff"), 3000.0f); }, 3000.0f, 4000.0f },
        { "attaching again", true, [] (auto& o) { o.attachToSlot (slot); }, 1000.0f, 4000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case needs its own start, because a cutoff moved by the case before would change
        // the ratio. The overlay belongs to the loop body, so it is gone before the next reset.
        Testing::resetProcessor (processor);
        startWith (1000.0f, 4000.0f, c.linked);
        auto overlay = open();
        EXPECT_TRUE (processor.history().getHistoryEntries().isEmpty()); // attaching writes nothing

        c.edit (*overlay);
        EXPECT_FLOAT_EQ (a(), c.a);
        EXPECT_FLOAT_EQ (b(), c.b);
    }

    // After a clamp the ratio is the one left: 10000 and 20000, then A to 5000 gives B 10000.
    Testing::resetProcessor (processor);
    startWith (1000.0f, 4000.0f, true);
    auto overlay = open();
    typeValue (*overlay, cutoffA, 10000.0f);
    typeValue (*overlay, cutoffA, 5000.0f);
    // The clamp left a ratio of 2. Had the editor kept the old ratio of 4, B would be 20000 here.
    EXPECT_FLOAT_EQ (b(), 10000.0f);

    // Unlinked moves still set the ratio's base: A 1000 -> 2000 unlinked, then linked to 4000.
    Testing::resetProcessor (processor);
    startWith (1000.0f, 4000.0f, false);
    // The new overlay is built and attached before the assignment destroys the old one, so for a
    // moment both exist on the same slot.
    overlay = open();
    typeValue (*overlay, cutoffA, 2000.0f);
    setParam (id ("dualFilterLinkCutoff"), 1.0f);
    typeValue (*overlay, cutoffA, 4000.0f);
    // The unlinked move left A 2000 and B 4000, a ratio of 2. With the ratio from opening, 4, B
    // would be 16000.
    EXPECT_FLOAT_EQ (b(), 8000.0f);

    // A value the host sets is the base for the next user edit.
    setParam (id ("dualFilterBCutoff"), 1000.0f);
    // A is 4000 and B now 1000, so the ratio is 1/4 and A 2000 takes B to 500.
    typeValue (*overlay, cutoffA, 2000.0f);
    EXPECT_FLOAT_EQ (b(), 500.0f);
}

TEST_F (DualFilterEditorTest, DragAndWheelOnACutoffMoveTheOtherInTheSameUndoStep)
{
    for (const bool wheel : { false, true })
    {
        SCOPED_TRACE (wheel ? "wheel" : "drag");
        Testing::resetProcessor (processor);
        startWith (1000.0f, 4000.0f, true);
        auto overlay = open();
        auto& knob = overlay->getKnob (cutoffA);
        const auto centre = knob.getLocalBounds().getCentre().toFloat();

        // The wheel makes a single move; the drag makes two, up by 10 and then 30 px, so its steps
        // have to join into one undo step as well.
        if (wheel)
            Mouse::wheel (knob, centre, 0.5f);
        else
            Mouse::pressDragRelease (knob, centre, { centre.translated (0.0f, -10.0f), centre.translated (0.0f, -30.0f) });

        const float movedA = a();
        // Makes sure the gesture moved the knob at all. If it hadn't, the ratio check below would
        // hold for the untouched start values.
        ASSERT_GT (movedA, 1000.0f);
        // The distance moved depends on the knob's range, so B is checked against A's new value.
        // The 1 Hz tolerance allows for rounding on the way to the parameter.
        EXPECT_NEAR (b(), std::min (movedA * 4.0f, 20000.0f), 1.0f);

        // One undo step takes both back.
        flushParameters();
        // The flush has to come before this, so that both parameter changes are in the history
        // when undo takes them back.
        ASSERT_TRUE (processor.undo());
        EXPECT_FLOAT_EQ (a(), 1000.0f);
        EXPECT_FLOAT_EQ (b(), 4000.0f);
    }
}

// Undo and redo change the cutoffs while the link is on, yet they aren't user edits. A follow-up
// write by the editor would begin new history, and an undo manager drops its redo steps when that
// happens.
TEST_F (DualFilterEditorTest, UndoAndRedoOfALinkedEditKeepTheRedoAndMoveNothingElse)
{
    startWith (1000.0f, 4000.0f, true);
    auto overlay = open();

    typeValue (*overlay, cutoffA, 2000.0f);
    ASSERT_FLOAT_EQ (b(), 8000.0f);
    flushParameters();

    ASSERT_TRUE (processor.undo());
    // The tick lets the editor see the restored values, and the flush brings out any write it
    // might have made in answer. Only then do the redo checks mean something.
    overlay->timerCallback();
    flushParameters();
    EXPECT_FLOAT_EQ (a(), 1000.0f);
    EXPECT_FLOAT_EQ (b(), 4000.0f);
    EXPECT_TRUE (processor.undoManager.canRedo());

    ASSERT_TRUE (processor.redo());
    flushParameters();
    EXPECT_FLOAT_EQ (a(), 2000.0f);
    EXPECT_FLOAT_EQ (b(), 8000.0f);
    // The linked edit was the only step, so nothing is left to redo.
    EXPECT_FALSE (processor.undoManager.canRedo());
}

TEST_F (DualFilterEditorTest, ARestoreWithTheEditorOpenLeavesBothCutoffsAsLoaded)
{
    startWith (500.0f, 7000.0f, true);
    // Taken while 500 and 7000 are in place; the second startWith then moves the processor to
    // other values, so the restore has something to change.
    const auto saved = processor.buildStateTree();

    startWith (1000.0f, 4000.0f, true);
    auto overlay = open();
    ASSERT_TRUE (processor.restoreStateTree (saved, false, false));
    overlay->timerCallback();
    flushParameters();

    // If the load counted as an edit of A from 1000 to 500, the link would pull B to 2000 in place
    // of the saved 7000.
    EXPECT_FLOAT_EQ (a(), 500.0f);
    EXPECT_FLOAT_EQ (b(), 7000.0f);
    EXPECT_EQ (overlay->getSlot(), slot);

    // The loaded values are the link's base from here on.
    typeValue (*overlay, cutoffA, 1000.0f);
    // The loaded ratio is 7000 / 500 = 14, so A 1000 gives 14000.
    EXPECT_FLOAT_EQ (b(), 14000.0f);
}

//==============================================================================
TEST_F (DualFilterEditorTest, SwapExchangesTheSevenPairsAsOneUndoStepLinkedOrLocked)
{
    // Each name is the part of the parameter ID after "dualFilterA" or "dualFilterB". The two
    // values of a pair differ, so a pair left out of the swap shows up.
    const struct { const char* name; float a, b; } pairs[] = {
        { "Type", (float) T::highpass, (float) T::combPlus }, { "Cutoff", 1000.0f, 4321.0f },
        { "Reso", 10.0f, 70.0f }, { "Drive", 5.0f, 30.0f }, { "Width", 0.0f, 3.0f }, { "Range", 2.0f, 7.0f },
        { "Mix", 90.0f, 40.0f },
    };

    for (const bool locked : { false, true })
    {
        SCOPED_TRACE (locked ? "locked" : "unlocked");
        Testing::resetProcessor (processor);
        makeDualFilter();
        // With the link on, a swap made like a user edit would go wrong: A going from 1000 to 4321
        // would pull B to about 18671. The swap must give exactly 1000 instead.
        setParam (id ("dualFilterLinkCutoff"), 1.0f);
        for (const auto& p : pairs)
        {
            // The joined name is a temporary, and its raw pointer stays valid because the
            // temporary lives until the end of this whole statement.
            setParam (id (("dualFilterA" + juce::String (p.name)).toRawUTF8()), p.a);
            setParam (id (("dualFilterB" + juce::String (p.name)).toRawUTF8()), p.b);
        }
        if (locked)
            processor.layout().set (LayoutKeys::indexedKey (LayoutKeys::locked, slot), true, false);
        flushParameters();
        // Leaves the swap as the only entry, which both the history check and the single undo
        // below rely on.
        processor.undoManager.clearUndoHistory();

        auto overlay = open();
        // Calls the button's handler directly, so the swap is done when this line returns.
        overlay->getSwapButton().onClick();

        for (const auto& p : pairs)
        {
            EXPECT_FLOAT_EQ (rawValue (id (("dualFilterA" + juce::String (p.name)).toRawUTF8())), p.b) << p.name;
            EXPECT_FLOAT_EQ (rawValue (id (("dualFilterB" + juce::String (p.name)).toRawUTF8())), p.a) << p.name;
        }
        // Comparing the whole list shows that fourteen changed parameters made one entry and that
        // the link added none.
        EXPECT_EQ (processor.history().getHistoryEntries(), juce::StringArray ("Dual Filter: Swap A/B"));
        // Filter A now has the Comb+ type, and its caption follows without a tick.
        EXPECT_EQ (caption (*overlay, cutoffA), "Freq");

        flushParameters();
        ASSERT_TRUE (processor.undo());
        for (const auto& p : pairs)
        {
            EXPECT_FLOAT_EQ (rawValue (id (("dualFilterA" + juce::String (p.name)).toRawUTF8())), p.a) << p.name;
            EXPECT_FLOAT_EQ (rawValue (id (("dualFilterB" + juce::String (p.name)).toRawUTF8())), p.b) << p.name;
        }
    }
}

//==============================================================================
TEST_F (DualFilterEditorTest, ChoiceMenusListTypesInDisplayOrderAndOtherChoicesInStoredOrder)
{
    // The order the user sees. It differs from the stored order, which has to stay as it is for
    // saved values to keep their meaning.
    const juce::StringArray types { "Lowpass", "Highpass", "Bandpass", "Notch", "Peak", "Allpass", "Diode LP",
                                    "Formant", "Resonator", "Resonator Even", "Resonator Odd", "Chorus", "AM", "S&H",
                                    "Comb+", "Comb-", "Flanger+", "Flanger-", "Phaser+", "Phaser-" };

    // The pure list: items in display order, IDs the stored index + 1, the current one ticked.
    const juce::StringArray stored { "a", "b", "c" };
    // Each entry is the stored index shown at that position: position 0 shows stored 2, "c", whose
    // ID is 3. The tick follows the stored index, so with 0 current it lands on "a" in the second
    // place.
    const int order[] = { 2, 0, 1 };
    EXPECT_EQ (choiceMenuItems (stored, 0, order, 3),
               (std::vector<ChoiceMenuItem> { { 3, "c", false }, { 1, "a", true }, { 2, "b", false } }));
    EXPECT_EQ (choiceMenuItems (stored, 2), (std::vector<ChoiceMenuItem> { { 1, "a", false }, { 2, "b", false }, { 3, "c", true } }));
    // A current index past the end of the list still gives all the items.
    EXPECT_EQ (choiceMenuItems (stored, 7, order, 3).size(), 3u);

    makeDualFilter();
    setParam (id ("dualFilterBType"), (float) T::formant);
    auto overlay = open();

    pressKnob (*overlay, DualRows::filterB + DualRows::type, 1, Mouse::right());
    ASSERT_EQ (uiHost.menus.size(), 1u);
    const auto items = uiHost.lastMenu().choices();
    // Must hold before the loop, which uses the same index for the expected names and the order
    // table.
    ASSERT_EQ (items.size(), 20u);
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].text, types[(int) i]);
        // IDs start at 1 because a popup menu reports 0 when nothing was chosen.
        EXPECT_EQ (items[i].itemId, ChoiceDisplayOrder::dualFilterType[i] + 1);
        EXPECT_EQ (items[i].ticked, items[i].text == "Formant");
        EXPECT_TRUE (items[i].enabled);
    }

    // Picking Peak (stored 4) writes it and renames at once.
    uiHost.answerMenu ((int) T::peak + 1);
    // The answer is an item ID, so the parameter must get one less, whatever the item's place in
    // the menu.
    EXPECT_FLOAT_EQ (rawValue (id ("dualFilterBType")), (float) T::peak);
    EXPECT_EQ (caption (*overlay, DualRows::filterB + DualRows::reso), "Gain");
    // Formant had this knob dimmed; Peak uses it, and no tick was needed.
    EXPECT_TRUE (overlay->getKnob (DualRows::filterB + DualRows::width).isEnabled());

    // Width: the four slopes in stored order.
    pressKnob (*overlay, DualRows::width, 1, Mouse::right());
    // Filter A still has its default type, Lowpass, so its Width knob is enabled and takes the
    // press.
    const auto slopes = uiHost.lastMenu().choices();
    ASSERT_EQ (slopes.size(), 4u);
    const char* slopeNames[] = { "6 dB/oct", "12 dB/oct", "18 dB/oct", "24 dB/oct" };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (slopes[i].text, slopeNames[i]);
        EXPECT_EQ (slopes[i].itemId, (int) i + 1);
        // A fresh module has Width at stored index 1, which is 12 dB/oct.
        EXPECT_EQ (slopes[i].ticked, i == 1);
    }

    // A number knob opens nothing.
    const auto menus = uiHost.menus.size();
    pressKnob (*overlay, cutoffA, 1, Mouse::right());
    pressKnob (*overlay, DualRows::masterMix, 1, Mouse::right());
    EXPECT_EQ (uiHost.menus.size(), menus);

    // An answer that comes after the editor moved to another slot sets the slot it was opened on.
    pressKnob (*overlay, DualRows::type, 1, Mouse::right());
    // The menu is still open and unanswered here. It must remember its own slot, because the
    // editor's current one is about to become 9.
    makeDualFilter (9);
    overlay->attachToSlot (9);
    uiHost.answerMenu ((int) T::notch + 1);
    EXPECT_FLOAT_EQ (rawValue (id ("dualFilterAType")), (float) T::notch);
    // Slot 9 keeps its default type, so the late answer didn't follow the editor.
    EXPECT_FLOAT_EQ (rawValue (id ("dualFilterAType", 9)), (float) T::lowpass);
}

//==============================================================================
TEST_F (DualFilterEditorTest, TheGraphComputesItsCurvesOnlyWhenTheirSettingsChange)
{
    makeCombAndPhaser();
    auto overlay = open();
    const auto& graph = overlay->getResponseGraph();

    (void) Testing::paintToImage (*overlay);
    const int built = graph.getCurveBuildCount();
    // One build for each filter's curve.
    EXPECT_EQ (built, 2);

    (void) Testing::paintToImage (*overlay);
    EXPECT_EQ (graph.getCurveBuildCount(), built);

    // A parameter change and the number of curves it must cause to be computed again.
    struct Step
    {
        const char* parameter;
        float value;
        int builds;
    };
    // The steps add up, each starting from the state the last one left. Mix and Routing don't
    // shape a curve, so they cost nothing; the others rebuild their own filter's curve and leave
    // the other one alone. Width counts for filter B even though a Phaser- dims that knob, as it
    // is part of the compared settings.
    const Step steps[] = {
        { "dualFilterACutoff", 300.0f, 1 }, { "dualFilterBReso", 80.0f, 1 }, { "dualFilterAMix", 20.0f, 0 },
        { "dualFilterBDrive", 40.0f, 1 },   { "dualFilterARange", 3.0f, 1 }, { "dualFilterRouting", 1.0f, 0 },
        { "dualFilterBWidth", 0.0f, 1 },
    };
    for (const auto& step : steps)
    {
        // Counts over two paints: the first may build, the second must find the curve kept. No
        // tick comes between the change and the paint, so the graph has to notice new settings
        // while painting.
        const int before = graph.getCurveBuildCount();
        setParam (id (step.parameter), step.value);
        (void) Testing::paintToImage (*overlay);
        (void) Testing::paintToImage (*overlay);
        EXPECT_EQ (graph.getCurveBuildCount() - before, step.builds) << step.parameter;
    }

    // A filter with a time-based type draws nothing; the other still draws.
    setParam (id ("dualFilterAType"), (float) T::chorus);
    (void) Testing::paintToImage (*overlay);
    EXPECT_TRUE (graph.getCurveOutline (0).isEmpty());
    EXPECT_FALSE (graph.getCurveOutline (1).isEmpty());
    EXPECT_EQ (overlay->curveSettings (1).type, (int) T::phaserMinus);
    // Before the processor has been given a sample rate, the graph uses 44100 so that it can still
    // draw.
    EXPECT_DOUBLE_EQ (overlay->graphSampleRate(), processor.getSampleRate() > 0.0 ? processor.getSampleRate() : 44100.0);
}

TEST_F (DualFilterEditorTest, ACurveDrawnJustAfterAChangeLooksAsItsKeptImageDoes)
{
    makeCombAndPhaser();
    auto overlay = open();

    // The first paint after each change fills the curves directly, the next draws them into their
    // images and copies those: the same picture of the graph.
    const auto graphPicture = [&overlay]
    {
        // The clip reaches 3 px past the graph to include anything drawn over its edge. A clipped
        // image shares its pixels with the full one, and the copy makes the picture independent.
        return Testing::paintToImage (*overlay).getClippedImage (overlay->graphBounds().expanded (3)).createCopy();
    };
    for (const auto& [parameter, value] : { std::pair { "dualFilterACutoff", 300.0f }, std::pair { "dualFilterBCutoff", 2500.0f } })
    {
        SCOPED_TRACE (parameter);
        setParam (id (parameter), value);
        // The order matters: the first call after the change takes the direct path and the second
        // the image path.
        const auto direct = graphPicture();
        const auto kept = graphPicture();
        EXPECT_EQ (Testing::largestChannelDifference (direct, kept), 0);
        // A third paint only copies the images already made, and must not differ either.
        EXPECT_EQ (Testing::largestChannelDifference (kept, graphPicture()), 0);
    }
}

TEST_F (DualFilterEditorTest, AGraphWithoutWidthDrawsNothing)
{
    makeDualFilter();
    // At 72 px the panel is 32 px wide, which the two 16 px side insets use up, so the graph has
    // no width.
    auto overlay = open (72, 600);
    ASSERT_EQ (overlay->graphBounds().getWidth(), 0);

    const auto image = Testing::paintToImage (*overlay);
    // The paint still ran; it has to skip the curves altogether, not compute them for an empty
    // area.
    EXPECT_EQ (overlay->getResponseGraph().getCurveBuildCount(), 0);
    EXPECT_TRUE (overlay->getResponseGraph().getCurveOutline (0).isEmpty());
}

TEST_F (DualFilterEditorTest, TheCurvesDrawInGreyOverTheGraphsBox)
{
    makeDualFilter();
    // An allpass has a level response of 0 dB, and AM, being time-based, draws no curve. So the
    // line in the picture can only be filter A's.
    setParam (id ("dualFilterAType"), (float) T::allpass);
    setParam (id ("dualFilterBType"), (float) T::am);
    auto overlay = open();
    const auto g = overlay->graphBounds();
    const auto image = Testing::paintToImage (*overlay);

    // Allpass lies on the 0 dB line, solid grey; away from it the box shows its own dim fill.
    const auto box = ThudvaneTheme::background.brighter (0.04f).overlaidWith (juce::Colours::black.withAlpha (0.3f));
    EXPECT_TRUE (Testing::nearColour (image.getPixelAt (g.getCentreX(), g.getY() + 60), ThudvaneTheme::grey, 40))
        << std::hex << image.getPixelAt (g.getCentreX(), g.getY() + 60).getARGB();
    // 100 px down is 40 px below the middle, or -16 dB, well clear of the curve.
    EXPECT_TRUE (Testing::nearColour (image.getPixelAt (g.getCentreX(), g.getY() + 100), box))
        << std::hex << image.getPixelAt (g.getCentreX(), g.getY() + 100).getARGB();
}

//==============================================================================
TEST_F (DualFilterEditorTest, TicksRepaintWhatChangedAndNothingWhenIdle)
{
    makeDualFilter();
    auto overlay = open();
    const auto content = overlay->contentBounds();

    // Cleared after opening, so that only the ticks below count. The area then gathers over both
    // of them.
    overlay->clearTickRepaintArea();
    overlay->timerCallback();
    overlay->timerCallback();
    EXPECT_TRUE (overlay->getTickRepaintArea().isEmpty());

    setParam (id ("dualFilterBCutoff"), 2500.0f);
    overlay->timerCallback();
    // getBounds is the box around everything repainted, so it is compared with the box around the
    // graph and the knob's cell. Anything repainted outside the two would widen it.
    EXPECT_EQ (overlay->getTickRepaintArea().getBounds(), overlay->graphBounds().getUnion (overlay->rowCellBounds (cutoffB)));

    overlay->clearTickRepaintArea();
    setParam (id ("dualFilterLinkCutoff"), 1.0f);
    overlay->timerCallback();
    // The link changes its own knob and the note between the sections, but no curve. A repaint of
    // the graph, which lies higher up, would stretch this box.
    EXPECT_EQ (overlay->getTickRepaintArea().getBounds(),
               dualFilterLinkedNoteBounds (content).getUnion (overlay->rowCellBounds (DualRows::linkCutoff)));
    EXPECT_TRUE (overlay->isCutoffLinked());

    overlay->clearTickRepaintArea();
    setParam (id ("dualFilterAType"), (float) T::formant);
    overlay->timerCallback();
    // A new type can rename and dim several knobs, so the whole section is repainted. The check is
    // for containment because the graph changes as well.
    EXPECT_TRUE (overlay->getTickRepaintArea().containsRectangle (dualFilterSections (content).filterA));
    EXPECT_EQ (caption (*overlay, cutoffA), "Vowel");

    overlay->clearTickRepaintArea();
    overlay->timerCallback();
    // The type change was dealt with in one tick; the next has nothing left to do.
    EXPECT_TRUE (overlay->getTickRepaintArea().isEmpty());

    // Another module in the slot closes the editor.
    setParam (id ("utilKind"), 18.0f);
    overlay->timerCallback();
    // A slot of -1 means the editor is attached to none.
    EXPECT_EQ (overlay->getSlot(), -1);
    // The slot's link parameter is still 1, so this comes from the editor being closed, not from
    // the parameter.
    EXPECT_FALSE (overlay->isCutoffLinked());
}
} // namespace
} // namespace Thudvane
