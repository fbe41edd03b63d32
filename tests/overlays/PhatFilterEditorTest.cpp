// The PhatFilter editor: its geometry at the cap and when squeezed, which controls grey out for
// which types, the stage swap as one named undo step, the bandpass edge link (user edits only),
// the choice menus, the pills, and the idle and kind-change ticks.

#include "ui/ThudvaneTheme.h"
#include "overlays/PhatFilterEditorLayout.h"
#include "overlays/PhatFilterEditorOverlay.h"
#include "parameters/ChoiceDisplayOrder.h"
#include "parameters/ParameterLayout.h"
#include "processor/StateKeys.h"
#include "support/GuiFixture.h"

namespace Thudvane
{
namespace
{
using Testing::Mouse;
using PhatRows = PhatFilterRows;

using Testing::kUtility;
// The value of utilKind that selects PhatFilter. The last test moves the slot to 19 to make the
// editor close.
constexpr int kPhatFilter = 18;

// The content rectangle for a window of this size with no drag offset, taken through the same
// frame functions that the editor's geometry is checked against.
juce::Rectangle<int> contentAt (int width, int height)
{
    const auto& spec = phatFilterFrameSpec();
    return overlayContentBounds (overlayPanelBounds (width, height, {}, spec), spec);
}

// Opens the editor on one slot and works it through mouse events, the fake host's dialogs and
// menus, and the parameters. Tests set parameters directly to stand for the host or a loaded
// state, and go through a knob or the overlay where the edit has to count as the user's. Timer
// ticks are called by hand, so nothing changes between two checks.
class PhatFilterEditorTest : public Testing::GuiTest
{
protected:
    // Counted from 0. The title shows it as M4, and a modulation destination stores it as 4.
    static constexpr int slot = 3;

    juce::String id (const char* name) const { return slotParamId (slot, name); }

    // The slot's kinds are set before attaching, because the editor closes itself on a tick that
    // finds another kind. The default size is the smallest that gives the full panel: 1080 + 2 *
    // 18 by 700 + 2 * 18.
    std::unique_ptr<PhatFilterEditorOverlay> open (int width = 1116, int height = 736)
    {
        setParam (id ("kind"), (float) kUtility);
        setParam (id ("utilKind"), (float) kPhatFilter);
        auto overlay = std::make_unique<PhatFilterEditorOverlay> (processor, uiHost);
        overlay->setSize (width, height);
        overlay->attachToSlot (slot);
        return overlay;
    }

    // Sends the press to the overlay with the knob as the event's component, at the knob's centre.
    // There is no release. The click count says whether this is the first, second or third press
    // of a series.
    static void pressKnob (ModuleEditorOverlay& overlay, int row, int clicks, juce::ModifierKeys mods = Mouse::left())
    {
        auto& knob = overlay.getKnob (row);
        overlay.mouseDown (Mouse::event (knob, knob.getLocalBounds().getCentre().toFloat(), mods, clicks));
    }

    // Types a value into a knob's dialog, as a user would.
    void typeValue (ModuleEditorOverlay& overlay, int row, float value)
    {
        // A third click is what opens the dialog. The check after it keeps the answer from being
        // given to a dialog that never appeared.
        pressKnob (overlay, row, 3);
        ASSERT_FALSE (uiHost.dialogs.empty());
        uiHost.answerDialog (1, { { "val", juce::String (value) } });
    }

    // Stages count from 0 here and from 1 in the parameter names, so stage 0 writes
    // utilDonkeyDist1Type and its neighbours. The type is the stored number, not its place in the
    // menu. The joined strings are temporaries that last until the end of their statement, so the
    // raw pointers are valid while the id is built.
    void setStage (int stage, float type, float amount, float freq, float range)
    {
        const auto n = juce::String (stage + 1);
        setParam (id (("utilDonkeyDist" + n + "Type").toRawUTF8()), type);
        setParam (id (("utilDonkeyDist" + n + "Amount").toRawUTF8()), amount);
        setParam (id (("utilDonkeyDist" + n + "Freq").toRawUTF8()), freq);
        setParam (id (("utilDonkeyDist" + n + "Range").toRawUTF8()), range);
    }

    // Reads a stage back in the order that setStage takes its values. Two results can then be
    // compared whole, and a swap that left one of the four behind would show.
    std::array<float, 4> stageValues (int stage) const
    {
        const auto n = juce::String (stage + 1);
        std::array<float, 4> values {};
        int i = 0;
        for (const char* part : { "Type", "Amount", "Freq", "Range" })
            values[(size_t) i++] = rawValue (id (("utilDonkeyDist" + n + part).toRawUTF8()));
        return values;
    }

    // Opens with the link on, the edges at low and high, and nothing in the history.
    std::unique_ptr<PhatFilterEditorOverlay> openLinked (float lowHz, float highHz)
    {
        // The edges are set before the editor exists, so it finds them when it attaches and no
        // user move is involved. The commit comes before the clearing; changes still waiting would
        // otherwise reach the history afterwards and be undone along with the step under test.
        setParam (id ("utilDonkeyBpLink"), 1.0f);
        setParam (id ("utilDonkeyBpLow"), lowHz);
        setParam (id ("utilDonkeyBpHigh"), highHz);
        commit();
        processor.undoManager.clearUndoHistory();
        return open();
    }

    float low() const { return rawValue (id ("utilDonkeyBpLow")); }
    float high() const { return rawValue (id ("utilDonkeyBpHigh")); }

    // Ends the open undo step as the editor's timers would once the mouse is up.
    void commit()
    {
        // The flush comes first so that values still on their way to the state join the step that
        // is about to close. In the other order they would fall into the next one.
        flushParameters();
        processor.closePendingTransaction();
    }
};

//==============================================================================
TEST (PhatFilterEditorLayout, AtTheCapThePanelSectionsCellsAndKnobsHaveTheirSizes)
{
    // This frame has a margin of 18 and a title bar of 52. The close box starts 44 in from the
    // right edge, 1098 - 44 = 1054. The content starts at 18 + 52 + 18 = 88 and is 700 - 52 - 36 =
    // 612 high. The title text and caption run on to the panel's right edge, and the caption ends
    // 2 below the title bar.
    const auto& spec = phatFilterFrameSpec();
    const auto panel = overlayPanelBounds (1116, 736, {}, spec);
    EXPECT_EQ (panel, juce::Rectangle<int> (18, 18, 1080, 700));
    EXPECT_EQ (overlayTitleBarBounds (panel, spec), juce::Rectangle<int> (18, 18, 1080, 52));
    EXPECT_EQ (overlayCloseBoxBounds (panel, spec), juce::Rectangle<int> (1054, 30, 28, 28)); // 44 and 12 in
    EXPECT_EQ (overlayTitleTextBounds (panel, spec), juce::Rectangle<int> (40, 30, 1058, 28));
    EXPECT_EQ (overlayCaptionBounds (panel, spec), juce::Rectangle<int> (40, 54, 1058, 18));

    // A larger window keeps the panel's size and centres it.
    EXPECT_EQ (overlayPanelBounds (1400, 900, {}, spec), juce::Rectangle<int> (160, 100, 1080, 700));

    const auto content = contentAt (1116, 736);
    ASSERT_EQ (content, juce::Rectangle<int> (36, 88, 1044, 612));

    // The three rows have two gaps of 10, so 592 is shared as 153 + 272 + 167. The bottom row does
    // the same across: 1044 - 20 = 417 + 303 + 304.
    const auto s = phatFilterSections (content);
    EXPECT_EQ (s.bandpass, juce::Rectangle<int> (36, 88, 1044, 153));
    EXPECT_EQ (s.distortion, juce::Rectangle<int> (36, 251, 1044, 272));
    EXPECT_EQ (s.filter, juce::Rectangle<int> (36, 533, 417, 167));
    EXPECT_EQ (s.bassEnhancer, juce::Rectangle<int> (463, 533, 303, 167));
    EXPECT_EQ (s.compressor, juce::Rectangle<int> (776, 533, 304, 167));

    struct Cell
    {
        int row;
        juce::Rectangle<int> cell;
        juce::Rectangle<int> control;
    };

    // Cells lie 12 in from the section's sides, 38 below its top and 12 above its bottom. The
    // bandpass section's eight are 1020 / 8 = 127 wide, remainder dropped, and 103 high. A knob is
    // square, with the smaller of the cell's width less 18 and its height less 43: 60 there, but
    // 65 - 18 = 47 in the narrow filter cells, where it is centred in the height. A stage's type
    // cell spans the three cells below it, 3 * 106 = 318.
    const Cell cells[] = {
        { PhatRows::bandpassOn, { 48, 126, 127, 103 }, { 57, 162, 108, 30 } }, // pill, 108 x 30 at most
        { PhatRows::link, { 175, 126, 127, 103 }, { 184, 162, 108, 30 } },
        { PhatRows::low, { 429, 126, 127, 103 }, { 462, 147, 60, 60 } },
        { 23, { 937, 126, 127, 103 }, { 970, 147, 60, 60 } },   // High Res, last of eight
        { PhatRows::filterType, { 48, 571, 65, 117 }, { 57, 605, 47, 47 } },
        { PhatRows::filterRange, { 373, 571, 65, 117 }, { 382, 605, 47, 47 } },
        { PhatRows::enhanceType, { 475, 571, 93, 117 }, { 484, 592, 74, 74 } },
        { PhatRows::compType, { 788, 571, 93, 117 }, { 797, 592, 74, 74 } },
        { PhatRows::stageType (0), { 59, 313, 318, 97 }, { 191, 334, 54, 54 } },
        { PhatRows::stageAmount (1), { 399, 410, 106, 97 }, { 425, 431, 54, 54 } }, // stage pitch 340
        { PhatRows::stageFreq (1), { 505, 410, 106, 97 }, { 531, 431, 54, 54 } },
        { PhatRows::stageRange (2), { 951, 410, 106, 97 }, { 977, 431, 54, 54 } },
    };

    for (const auto& c : cells)
    {
        EXPECT_EQ (phatFilterCellBounds (content, c.row), c.cell) << c.row;
        EXPECT_EQ (phatFilterControlBounds (content, c.row), c.control) << c.row;
    }

    // The header is 7 in from the column's sides. The buttons are placed back from its right end
    // at 717: 717 - 22 = 695, then a gap of 3 and another 22 gives 670. The label stops 5 before
    // the first button, at 665.
    const auto stage2 = phatFilterStageChrome (content, 1);
    EXPECT_EQ (stage2.column, juce::Rectangle<int> (392, 289, 332, 222));
    EXPECT_EQ (stage2.header, juce::Rectangle<int> (399, 293, 318, 18));
    EXPECT_EQ (stage2.swapButtons[0], juce::Rectangle<int> (670, 294, 22, 16));
    EXPECT_EQ (stage2.swapButtons[1], juce::Rectangle<int> (695, 294, 22, 16)); // ends with the header
    EXPECT_EQ (stage2.swapLabel, juce::Rectangle<int> (414, 293, 251, 18));

    // Rows run from 0 to 31. One step outside at either end gives an empty rectangle, not a
    // neighbour's cell.
    EXPECT_TRUE (phatFilterCellBounds (content, -1).isEmpty());
    EXPECT_EQ (phatFilterCellBounds (content, 32), juce::Rectangle<int>());
}

TEST (PhatFilterEditorLayout, SqueezedLayoutsCollapseSectionsAndKeepTwoPixelKnobs)
{
    // At a height of 124 or less the content has no height: every section and cell is 0 high,
    // while the frame keeps its title bar.
    for (const int height : { 124, 100, 30 })
    {
        // 124 is where the frame uses up the height: 2 * 18 margin, 52 title bar and 2 * 18
        // padding. At 100 and 30 the content height stays at 0 as well.
        const auto content = contentAt (1116, height);
        const auto s = phatFilterSections (content);
        for (const auto& section : { s.bandpass, s.distortion, s.filter, s.bassEnhancer, s.compressor })
            EXPECT_EQ (section.getHeight(), 0) << height;

        for (int row = 0; row < 32; ++row)
        {
            EXPECT_EQ (phatFilterCellBounds (content, row).getHeight(), 0) << row;
            const auto control = phatFilterControlBounds (content, row);
            // The control keeps 2 although its cell has none, so it can stick out of the cell
            // here.
            EXPECT_EQ (control.getHeight(), 2) << row; // knobs and pills both at their minimum
        }
    }

    // The rows of sections still sit 10 px apart with the shares of a height of -20.
    const auto flat = phatFilterSections (contentAt (1116, 124));
    EXPECT_EQ (flat.distortion.getY(), flat.bandpass.getY() + 10 - 5);
    EXPECT_EQ (flat.filter.getY(), flat.bandpass.getY() + 20 - 5 - 9);

    // Below a width of 96 every cell is 0 wide and every knob 2 x 2.
    const auto narrow = contentAt (90, 736);
    for (int row = 0; row < 32; ++row)
    {
        EXPECT_EQ (phatFilterCellBounds (narrow, row).getWidth(), 0) << row;
        const bool pill = row == PhatRows::bandpassOn || row == PhatRows::link;
        // Pills have no minimum width, unlike knobs, so they vanish here while still 2 high in the
        // case above.
        EXPECT_EQ (phatFilterControlBounds (narrow, row).getWidth(), pill ? 0 : 2) << row;
    }
}

TEST (PhatFilterEditorLayout, EnableRulesFollowTheFilterAndStageTypes)
{
    struct Case
    {
        int filterType;
        std::array<int, 3> stages;
        bool reso, range;
        std::array<bool, 3> stageResonance; // each stage's Freq and Range
    };

    // Filter types and stage types are numbered apart: Resonator is 9 for the filter but 18 for a
    // stage, and 12 is Diode LP for one and Waveshape for the other. Reso is off for the three
    // resonator filters 9, 19 and 20. Range is on for those three and for the phasers and flangers
    // 13 to 16, where both controls work. A stage's Freq and Range need type 18, 19 or 20 in that
    // same stage, whatever the filter is.
    const Case cases[] = {
        { 0, { 0, 6, 8 }, true, false, { false, false, false } },   // Lowpass, no resonator stage
        { 9, { 18, 0, 0 }, false, true, { true, false, false } },   // Resonator; stage 1 Resonator
        { 19, { 0, 19, 0 }, false, true, { false, true, false } },  // Resonator Even
        { 20, { 0, 0, 20 }, false, true, { false, false, true } },  // Resonator Odd
        { 13, { 17, 12, 0 }, true, true, { false, false, false } },  // Phaser+; Warble, Waveshape
        { 14, { 0, 0, 0 }, true, true, { false, false, false } },   // Phaser-
        { 15, { 0, 0, 0 }, true, true, { false, false, false } },   // Flanger+
        { 16, { 0, 0, 0 }, true, true, { false, false, false } },   // Flanger-
        { 12, { 0, 0, 0 }, true, false, { false, false, false } },  // Diode LP
        { 17, { 0, 0, 0 }, true, false, { false, false, false } },  // Chorus
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.filterType);
        EXPECT_EQ (phatFilterRowEnabled (PhatRows::reso, c.filterType, c.stages), c.reso);
        EXPECT_EQ (phatFilterRowEnabled (PhatRows::filterRange, c.filterType, c.stages), c.range);
        for (int stage = 0; stage < 3; ++stage)
        {
            EXPECT_EQ (phatFilterRowEnabled (PhatRows::stageFreq (stage), c.filterType, c.stages), c.stageResonance[(size_t) stage]);
            EXPECT_EQ (phatFilterRowEnabled (PhatRows::stageRange (stage), c.filterType, c.stages), c.stageResonance[(size_t) stage]);
        }

        // Nothing else is ever greyed out.
        for (const int row : { 0, 1, 2, 6, 7, 9, 10, 11, 17, 19, 20, 24 })
            EXPECT_TRUE (phatFilterRowEnabled (row, c.filterType, c.stages)) << row;
    }
}

TEST (PhatFilterEditorLayout, SwapButtonsNameTheOtherStagesInOrder)
{
    // A stage's two buttons aim at the other two stages in rising order, so the target depends on
    // both numbers: button 0 means stage 1 for stage 0, but stage 0 for the others. The step name
    // counts from 1 and puts the stage whose button was pressed first.
    struct Case
    {
        int stage, button, target;
        const char* step;
    };

    for (const auto& c : { Case { 0, 0, 1, "Swap PhatFilter distortion 1 and 2" }, Case { 0, 1, 2, "Swap PhatFilter distortion 1 and 3" },
                           Case { 1, 0, 0, "Swap PhatFilter distortion 2 and 1" }, Case { 1, 1, 2, "Swap PhatFilter distortion 2 and 3" },
                           Case { 2, 0, 0, "Swap PhatFilter distortion 3 and 1" }, Case { 2, 1, 1, "Swap PhatFilter distortion 3 and 2" } })
    {
        EXPECT_EQ (phatFilterSwapTarget (c.stage, c.button), c.target) << c.step;
        EXPECT_EQ (phatFilterSwapStepName (c.stage, c.target), c.step);

        // Hit rectangles are half-open: the last column and row of a button are outside it.
        const auto content = contentAt (1116, 736);
        const auto box = phatFilterStageChrome (content, c.stage).swapButtons[(size_t) c.button];
        EXPECT_EQ (phatFilterSwapButtonAt (content, box.getTopLeft()), std::pair (c.stage, c.button));
        EXPECT_EQ (phatFilterSwapButtonAt (content, box.getBottomRight() - juce::Point<int> (1, 1)), std::pair (c.stage, c.button));
        // Here x is the button's right edge and y is still on its last row. Between the two
        // buttons this point falls in the 3 px gap, so it must not count as the left one.
        EXPECT_NE (phatFilterSwapButtonAt (content, box.getBottomRight() - juce::Point<int> (0, 1)), std::pair (c.stage, c.button));
    }
}

TEST (PhatFilterEditorLayout, MenusListTypesInDisplayOrderAndOtherChoicesAsStored)
{
    // The second argument is the number of choices. The result maps a place in the menu to the
    // stored number, so reading it the wrong way round would store the wrong type.
    const auto distortion = phatFilterMenuOrder (PhatRows::stageType (1), 21);
    EXPECT_EQ (distortion, std::vector<int> (ChoiceDisplayOrder::phatDistType.begin(), ChoiceDisplayOrder::phatDistType.end()));
    EXPECT_EQ (distortion[1], 8); // Scream second, stored as 8
    EXPECT_EQ (distortion.back(), 12); // Waveshape last

    const auto filter = phatFilterMenuOrder (PhatRows::filterType, 21);
    EXPECT_EQ (filter, (std::vector<int> { 0, 2, 1, 3, 4, 8, 12, 10, 9, 19, 20, 17, 11, 18, 7, 5, 6, 15, 16, 13, 14 }));

    EXPECT_EQ (phatFilterMenuOrder (PhatRows::compType, 3), (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ (phatFilterMenuOrder (PhatRows::filterRange, 8).size(), 8u);
    // No special order means null, and the menu then falls back to the stored order, as for the
    // compressor type above.
    EXPECT_EQ (phatFilterOrderForRow (PhatRows::cutoff), nullptr);
}

TEST (PhatFilterEditorLayout, KnobsTargetTheirModulationRows)
{
    struct Case
    {
        int row, modulationRow;
    };

    // The rows are written as numbers and not looked up by name, so a shift in the modulation
    // table fails here. -1 marks a control that takes no modulation.
    for (const auto& c : { Case { 1, 78 }, Case { 5, 80 }, Case { 7, 81 }, Case { 16, 88 }, Case { 19, 129 },
                           Case { 20, 130 }, Case { 21, -1 }, Case { 22, 171 }, Case { 23, -1 }, Case { 26, 183 },
                           Case { 31, 188 }, Case { 0, -1 }, Case { 17, -1 } })
        EXPECT_EQ (phatFilterKnobTable[(size_t) c.row].modDestRow, c.modulationRow) << c.row;
}

//==============================================================================
TEST_F (PhatFilterEditorTest, BindsTheTypeKnobsThroughTheDisplayOrderAndShowsChoiceNames)
{
    // Set before opening, so the values must reach the knobs through attaching. The knobs then
    // hold places in the display order: 8 is at place 1 of the distortion order, and 7 at place 14
    // of the filter order.
    setParam (id ("utilDonkeyDist2Type"), 8.0f);  // Scream
    setParam (id ("utilDonkeyFilterType"), 7.0f); // RingMod
    setParam (id ("utilDonkeyCompType"), 2.0f);
    processor.setModuleName (slot, "Grit");
    auto overlay = open();

    EXPECT_EQ (overlay->titleText(), "M4: Grit: PhatFilter");
    EXPECT_DOUBLE_EQ (overlay->getKnob (PhatRows::stageType (1)).getValue(), 1.0); // second in the order
    EXPECT_DOUBLE_EQ (overlay->getKnob (PhatRows::filterType).getValue(), 14.0);
    EXPECT_EQ (overlay->valueTextForRow (PhatRows::stageType (1)), "Scream");
    EXPECT_EQ (overlay->valueTextForRow (PhatRows::filterType), "RingMod");
    EXPECT_EQ (overlay->valueTextForRow (PhatRows::compType), "Opto");
    EXPECT_EQ (overlay->valueTextForRow (PhatRows::low), "120 Hz");
    EXPECT_EQ (overlay->valueTextForRow (PhatRows::bandpassOn), "");

    // Stepping a type knob stores the next type of the order.
    overlay->getKnob (PhatRows::stageType (1)).setValue (2.0, juce::sendNotificationSync);
    EXPECT_EQ (rawValue (id ("utilDonkeyDist2Type")), 7.0f); // Tube

    for (int row = 0; row < overlay->getNumRows(); ++row)
    {
        EXPECT_TRUE (overlay->getKnob (row).isVisible()) << row;
        // The slider's own reset on a double click must stay off. Clicks are handled by the
        // overlay, which also has to tell a double click from the triple click that opens the
        // dialog.
        EXPECT_FALSE (overlay->getKnob (row).isDoubleClickReturnEnabled()) << row;
        EXPECT_EQ (overlay->getKnob (row).getBounds(), overlay->rowControlBounds (row)) << row;
        EXPECT_EQ (overlay->getKnob (row).findColour (juce::Slider::thumbColourId), ThudvaneTheme::orange) << row;
    }

    // Closing must cut the knobs off from the slot. A knob still bound would write the type at
    // place 5 over the 7 stored above.
    overlay->closeOverlay();
    overlay->getKnob (PhatRows::stageType (1)).setValue (5.0, juce::sendNotificationSync); // unbound: nothing is written
    EXPECT_EQ (rawValue (id ("utilDonkeyDist2Type")), 7.0f);
}

TEST_F (PhatFilterEditorTest, GreyedControlsIgnoreClicksAndMenusButTakeDrops)
{
    auto overlay = open();
    const auto reso = id ("utilDonkeyReso");
    EXPECT_TRUE (overlay->getKnob (PhatRows::reso).isEnabled());
    EXPECT_FALSE (overlay->getKnob (PhatRows::filterRange).isEnabled()); // Lowpass has no range
    // The tolerance is needed because JUCE keeps a component's alpha in 8 bits, so 0.35 reads back
    // slightly off.
    EXPECT_NEAR (overlay->getKnob (PhatRows::filterRange).getAlpha(), 0.35f, 0.005f);

    setParam (id ("utilDonkeyFilterType"), 9.0f); // Resonator
    // The parameter was changed from outside, not by a knob, so the controls follow on the
    // editor's next tick.
    overlay->timerCallback();

    auto& knob = overlay->getKnob (PhatRows::reso);
    EXPECT_FALSE (knob.isEnabled());
    EXPECT_NEAR (knob.getAlpha(), 0.35f, 0.005f);
    EXPECT_TRUE (overlay->getKnob (PhatRows::filterRange).isEnabled());
    EXPECT_NEAR (overlay->getKnob (PhatRows::filterRange).getAlpha(), 1.0f, 0.005f);
    EXPECT_EQ (overlay->valueColourForRow (PhatRows::reso), ThudvaneTheme::orange.withMultipliedAlpha (0.35f));

    // A double click would reset Reso; on the greyed knob it does nothing, nor does a right click.
    setParam (reso, 70.0f);
    // The two presses make a double click, and the clock is then moved on so that a reset which
    // waits for a possible third click would have taken place before the value is read.
    pressKnob (*overlay, PhatRows::reso, 1);
    pressKnob (*overlay, PhatRows::reso, 2);
    clock.advance (500.0);
    EXPECT_FLOAT_EQ (rawValue (reso), 70.0f);
    // Back to Lowpass, which greys Range again. It is a choice knob and would open a menu on this
    // right click if it were enabled.
    setParam (id ("utilDonkeyFilterType"), 0.0f);
    overlay->timerCallback();
    pressKnob (*overlay, PhatRows::filterRange, 1, Mouse::right());
    EXPECT_TRUE (uiHost.menus.empty());

    // A modulation source still lands on a greyed knob.
    const auto stageFreq = overlay->getKnob (PhatRows::stageFreq (0)).getBounds().getCentre();
    EXPECT_FALSE (overlay->getKnob (PhatRows::stageFreq (0)).isEnabled());
    // The drop goes to the overlay at a point in its own coordinates, which then finds the knob
    // beneath. A disabled knob must still be found, since the user may set up the modulation
    // before choosing a type that uses it.
    overlay->itemDropped (Testing::dropDetails ("modsrc:3", stageFreq));
    EXPECT_EQ (rawValue ("mod0DestParam"), 183.0f);
    // The destination module is stored counted from 1, so slot 3 is written as 4.
    EXPECT_EQ (rawValue ("mod0DestModule"), (float) (slot + 1));
}

TEST_F (PhatFilterEditorTest, ATypeChangeRedrawsThePanelOnceAndAnIdleTickRepaintsNothing)
{
    auto overlay = open();
    // Opening and laying out may have asked for repaints, so the record is emptied before the
    // ticks that have to be idle. Two ticks are run to catch one that settles only after the
    // first.
    overlay->clearTickRepaintArea();
    overlay->timerCallback();
    overlay->timerCallback();
    EXPECT_TRUE (overlay->getTickRepaintArea().isEmpty());

    // The greyed labels live in the panel's image, which the change redraws.
    setParam (id ("utilDonkeyDist3Type"), 19.0f);
    overlay->timerCallback();
    EXPECT_TRUE (overlay->getTickRepaintArea().containsRectangle (overlay->rowCellBounds (PhatRows::stageFreq (2))));
    EXPECT_TRUE (overlay->getKnob (PhatRows::stageFreq (2)).isEnabled());

    // The tick must remember the types it has drawn. If it kept comparing with the old ones, it
    // would redraw the panel on each tick from here on.
    overlay->clearTickRepaintArea();
    overlay->timerCallback();
    EXPECT_TRUE (overlay->getTickRepaintArea().isEmpty());
}

TEST_F (PhatFilterEditorTest, DimmedLabelsAndValuesArePaintedAtAThirdOfTheirColour)
{
    auto overlay = open();
    const auto background = ThudvaneTheme::background.brighter (0.04f);

    // Reso's value box holds orange text while enabled; once greyed, no pixel of it is brighter
    // than the dimmed colour allows.
    const auto brightest = [&] (const juce::Image& image, juce::Rectangle<int> area)
    {
        int best = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                best = std::max (best, (int) image.getPixelAt (x, y).getRed());
        return best;
    };

    const auto box = overlayValueBoxBounds (overlay->rowCellBounds (PhatRows::reso), phatFilterFrameSpec());
    const int enabled = brightest (Testing::paintToImage (*overlay), box);

    // Resonator Even, one of the filter types without Reso.
    setParam (id ("utilDonkeyFilterType"), 19.0f);
    overlay->timerCallback();
    const int dimmed = brightest (Testing::paintToImage (*overlay), box);

    EXPECT_GT (enabled, 200); // orange text: red near 0xe8
    // Text at 0.35 over the background can add at most 0.35 * 232 = 81 to its red. The bound uses
    // 0.4, which allows 92 and leaves room for rounding, yet is far below the value of the enabled
    // text.
    EXPECT_LT (dimmed, (int) background.getRed() + (int) (0.4f * 0xe8));
}

//==============================================================================
TEST_F (PhatFilterEditorTest, SwapButtonExchangesTheStagesInOneNamedUndoStep)
{
    // The stages differ in all four values, so a part that is not exchanged shows up in the
    // comparison.
    setStage (0, 18.0f, 10.0f, 300.0f, 20.0f);
    setStage (1, 8.0f, 75.0f, 900.0f, 80.0f);
    commit();
    processor.undoManager.clearUndoHistory();

    auto overlay = open();
    // Taken after opening, as the values that the click must exchange and the undo must bring
    // back.
    const auto stage1 = stageValues (0), stage2 = stageValues (1);

    // Button 0 of stage 2 aims at stage 1, and names stage 2 first.
    const auto button = phatFilterStageChrome (overlay->contentBounds(), 1).swapButtons[0];
    Mouse::click (*overlay, button.getCentre().toFloat());

    EXPECT_EQ (stageValues (0), stage2);
    EXPECT_EQ (stageValues (1), stage1);
    // The description belongs to a finished step, so the step is closed before its name is read.
    commit();
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Swap PhatFilter distortion 2 and 1");

    ASSERT_TRUE (processor.undo());
    EXPECT_EQ (stageValues (0), stage1);
    EXPECT_EQ (stageValues (1), stage2);
    // One undo has brought back both stages, and nothing is left after it: the eight writes went
    // into a single step.
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (PhatFilterEditorTest, SwapOnALockedSlotOrOfEqualStagesChangesNothing)
{
    struct Case
    {
        const char* what;
        bool locked, equalStages;
        // Whether the swap gets as far as naming a new step. A locked slot is turned away before
        // that; equal stages start the step and then have nothing to change.
        bool stepBegun;
    };

    for (const auto& c : { Case { "locked slot", true, false, false }, Case { "equal stages", false, true, true } })
    {
        SCOPED_TRACE (c.what);
        // Both cases run in one test on the same processor, so the second would otherwise start
        // with the lock and values of the first.
        Testing::resetProcessor (processor);
        setStage (0, 18.0f, 10.0f, 300.0f, 20.0f);
        setStage (2, c.equalStages ? 18.0f : 3.0f, c.equalStages ? 10.0f : 55.0f, 300.0f, 20.0f);
        auto overlay = open();
        if (c.locked)
            processor.layout().set (LayoutKeys::indexedKey (LayoutKeys::locked, slot), true, false);
        commit();
        processor.undoManager.clearUndoHistory();
        // A known name for the current step. If it is still there after the call, the swap never
        // began one of its own.
        processor.undoManager.beginNewTransaction ("before");

        const auto stage1 = stageValues (0), stage3 = stageValues (2);
        // Called directly instead of through a button, with stages counted from 0; the step name
        // shows them as 1 and 3.
        overlay->swapDistortionStages (0, 2);

        EXPECT_EQ (stageValues (0), stage1);
        EXPECT_EQ (stageValues (2), stage3);
        // Read before the commit, which would close the step whose name is being checked.
        EXPECT_EQ (processor.undoManager.getCurrentTransactionName(),
                   c.stepBegun ? "Swap PhatFilter distortion 1 and 3" : "before");
        commit();
        EXPECT_FALSE (processor.undoManager.canUndo()); // an empty step leaves nothing to undo
    }
}

//==============================================================================
TEST_F (PhatFilterEditorTest, LinkedEdgesMoveByTheSameHertzThroughTypedValuesAndResets)
{
    struct Step
    {
        int row;
        float typed; // < 0: reset by a double click
        float low, high;
    };

    struct Case
    {
        const char* what;
        float low, high;
        std::vector<Step> steps;
    };

    // Both edges move by the same number of Hz, each kept within 20 to 20000. In the second case
    // high falls by 1050, so low would go to 150 - 1050 = -900 and stops at 20. In the third, high
    // stops at 20000 instead of 20040, and the move back by 50 starts from there and gives 19950,
    // not the old 19990. An inverted pair is not sorted: 3000 + 500 = 3500.
    const std::vector<Case> cases {
        { "low up, then high back", 100.0f, 4000.0f, { { PhatRows::low, 150.0f, 150.0f, 4050.0f }, { PhatRows::high, 4000.0f, 100.0f, 4000.0f } } },
        { "high down past low: low clamps", 100.0f, 4000.0f, { { PhatRows::low, 150.0f, 150.0f, 4050.0f }, { PhatRows::high, 3000.0f, 20.0f, 3000.0f } } },
        { "a clamp loses the distance", 1000.0f, 19990.0f, { { PhatRows::low, 1050.0f, 1050.0f, 20000.0f }, { PhatRows::low, 1000.0f, 1000.0f, 19950.0f } } },
        { "an inverted pair stays inverted", 3000.0f, 2000.0f, { { PhatRows::high, 2500.0f, 3500.0f, 2500.0f } } },
        { "reset to the default", 300.0f, 5000.0f, { { PhatRows::low, -1.0f, 120.0f, 4820.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Testing::resetProcessor (processor);
        auto overlay = openLinked (c.low, c.high);
        ASSERT_TRUE (overlay->isBandpassLinked());

        for (const auto& step : c.steps)
        {
            if (step.typed < 0.0f)
            {
                // A real double click arrives as a first and a second press. The reset does not
                // show until the clock has moved on, so the edges are read after that.
                pressKnob (*overlay, step.row, 1);
                pressKnob (*overlay, step.row, 2);
                clock.advance (400.0);
            }
            else
            {
                typeValue (*overlay, step.row, step.typed);
            }

            // The steps of a case build on each other, so both edges are checked after each one;
            // the next step starts from these values.
            EXPECT_FLOAT_EQ (low(), step.low);
            EXPECT_FLOAT_EQ (high(), step.high);
        }
    }
}

TEST_F (PhatFilterEditorTest, WithTheLinkOffEdgesMoveAloneAndTheNextLinkedMoveStartsFromThere)
{
    setParam (id ("utilDonkeyBpLow"), 100.0f);
    setParam (id ("utilDonkeyBpHigh"), 4000.0f);
    auto overlay = open();

    // This move has to be noted even with the link off. If the editor still took 100 as low's last
    // place, the later move to 210 would carry high by 110 instead of 10.
    typeValue (*overlay, PhatRows::low, 200.0f);
    EXPECT_FLOAT_EQ (high(), 4000.0f);

    // The Link pill switches it on; the next move carries the other edge along.
    Mouse::click (*overlay, overlay->getKnob (PhatRows::link).getBounds().getCentre().toFloat());
    ASSERT_TRUE (overlay->isBandpassLinked());
    typeValue (*overlay, PhatRows::low, 210.0f);
    EXPECT_FLOAT_EQ (high(), 4010.0f);
}

TEST_F (PhatFilterEditorTest, DragsAndWheelStepsOnAnEdgeKnobCarryTheOtherEdgeInTheSameUndoStep)
{
    auto overlay = openLinked (100.0f, 4000.0f);

    auto& lowKnob = overlay->getKnob (PhatRows::low);
    const auto centre = lowKnob.getLocalBounds().getCentre().toFloat();
    // Two upward moves, so the link has to follow a drag piece by piece. How far the knob goes is
    // up to the slider, so the test compares the two edges' distances and not fixed values.
    Mouse::pressDragRelease (lowKnob, centre, { centre.translated (0.0f, -10.0f), centre.translated (0.0f, -40.0f) });

    const float moved = low() - 100.0f;
    EXPECT_GT (moved, 0.0f);
    EXPECT_FLOAT_EQ (high(), 4000.0f + moved);

    commit();
    // A single undo must bring back both edges, which it could not if high had been written in a
    // step of its own.
    ASSERT_TRUE (processor.undo());
    EXPECT_FLOAT_EQ (low(), 100.0f);
    EXPECT_FLOAT_EQ (high(), 4000.0f);

    auto& highKnob = overlay->getKnob (PhatRows::high);
    // The step is kept small on purpose: the next checks need low to stay clear of its lower limit
    // of 20, because a clamped edge would not have moved by the same distance.
    Mouse::wheel (highKnob, highKnob.getLocalBounds().getCentre().toFloat(), -0.01f);
    const float wheeled = high() - 4000.0f;
    EXPECT_LT (wheeled, 0.0f);
    EXPECT_GT (low(), 20.0f);
    EXPECT_FLOAT_EQ (low(), 100.0f + wheeled);
}

TEST_F (PhatFilterEditorTest, UndoRedoAutomationAndRestoresMoveTheEdgesAsStored)
{
    auto overlay = openLinked (100.0f, 4000.0f);

    typeValue (*overlay, PhatRows::low, 150.0f);
    commit();
    ASSERT_FLOAT_EQ (high(), 4050.0f);

    // Undo restores both edges and the redo stays there to be had.
    ASSERT_TRUE (processor.undo());
    EXPECT_FLOAT_EQ (low(), 100.0f);
    EXPECT_FLOAT_EQ (high(), 4000.0f);
    // If the link took the undo for a user's move, it would write the other edge again as a new
    // change, and that would throw the redo away.
    EXPECT_TRUE (processor.undoManager.canRedo());
    ASSERT_TRUE (processor.redo());
    EXPECT_FLOAT_EQ (low(), 150.0f);
    EXPECT_FLOAT_EQ (high(), 4050.0f);

    // Host automation of one edge moves that edge only.
    setParam (id ("utilDonkeyBpLow"), 900.0f);
    EXPECT_FLOAT_EQ (high(), 4050.0f);

    // A restored state keeps its own edges.
    setParam (id ("utilDonkeyBpLow"), 500.0f);
    setParam (id ("utilDonkeyBpHigh"), 600.0f);
    // Taken while the edges are 500 and 600. They are then moved well away, so the restore really
    // has to change both, and a link reacting to either change would spoil the other.
    auto stored = processor.buildStateTree();
    setParam (id ("utilDonkeyBpLow"), 900.0f);
    setParam (id ("utilDonkeyBpHigh"), 4050.0f);
    flushParameters();
    ASSERT_TRUE (processor.restoreStateTree (stored, false, false));
    EXPECT_FLOAT_EQ (low(), 500.0f);
    EXPECT_FLOAT_EQ (high(), 600.0f);

    // And the next user move links from the edges as they now are.
    typeValue (*overlay, PhatRows::low, 520.0f);
    EXPECT_FLOAT_EQ (high(), 620.0f);
}

TEST_F (PhatFilterEditorTest, OpeningLeavesTheSlotsEdgesAndLinksEvenTheFirstMove)
{
    // The link is on in both slots, so any knob change during attaching that was mistaken for an
    // edit would move an edge at once.
    setParam (id ("utilDonkeyBpLink"), 1.0f);
    setParam (slotParamId (7, "kind"), (float) kUtility);
    setParam (slotParamId (7, "utilKind"), (float) kPhatFilter);
    setParam (slotParamId (7, "utilDonkeyBpLink"), 1.0f);
    setParam (slotParamId (7, "utilDonkeyBpLow"), 300.0f);
    setParam (slotParamId (7, "utilDonkeyBpHigh"), 700.0f);

    auto overlay = open();
    overlay->attachToSlot (7);
    EXPECT_FLOAT_EQ (rawValue (slotParamId (7, "utilDonkeyBpLow")), 300.0f);
    EXPECT_FLOAT_EQ (rawValue (slotParamId (7, "utilDonkeyBpHigh")), 700.0f);
    // These read the first slot, which must still have its defaults after its knobs were given the
    // other slot's values.
    EXPECT_FLOAT_EQ (low(), 120.0f);
    EXPECT_FLOAT_EQ (high(), 4000.0f);

    // Back on the first slot, whose edges equal the knobs' last ones: its first move is linked too.
    overlay->attachToSlot (slot);
    // Attaching a second time sets the knobs to the values they already hold, and a slider reports
    // no change for that. The starting edges must therefore be noted by attaching itself. High
    // then moves from 4000 to 4100 and low from 120 to 220.
    overlay->attachToSlot (slot);
    typeValue (*overlay, PhatRows::high, 4100.0f);
    EXPECT_FLOAT_EQ (low(), 220.0f);
}

//==============================================================================
TEST_F (PhatFilterEditorTest, RightClickMenusListChoicesAndTheChoiceAppliesAfterClosing)
{
    setParam (id ("utilDonkeyDist1Type"), 7.0f); // Tube
    auto overlay = open();

    // The items come in display order, but their ids are the stored number plus 1: Scream is
    // second, stored as 8, and has id 9. The ids start at 1 because an answer of 0 means that the
    // menu was dismissed.
    pressKnob (*overlay, PhatRows::stageType (0), 1, Mouse::right());
    ASSERT_EQ (uiHost.menus.size(), 1u);
    const auto items = uiHost.lastMenu().choices();
    ASSERT_EQ (items.size(), 21u);
    EXPECT_EQ (items[0].text, "Soft");
    EXPECT_EQ (items[1].text, "Scream");
    EXPECT_EQ (items[1].itemId, 9);
    EXPECT_EQ (items[2].text, "Tube");
    EXPECT_TRUE (items[2].ticked);
    EXPECT_EQ (items[20].text, "Waveshape");
    for (const auto& item : items)
        EXPECT_EQ (item.ticked, item.text == "Tube") << item.text;

    // The menu outlives the editor's attachment, so the answer has to reach the slot it was opened
    // for without relying on the knob, which is unbound by now.
    overlay->closeOverlay();
    uiHost.answerMenu (9);
    EXPECT_EQ (rawValue (id ("utilDonkeyDist1Type")), 8.0f); // Scream

    // The filter knob lists the shared order; the bandpass type its items as stored; a dismissed
    // menu changes nothing.
    setParam (id ("utilDonkeyBpType"), 2.0f);
    // The new editor is built before the assignment destroys the old one, so for a moment two of
    // them exist on the same processor.
    overlay = open();
    pressKnob (*overlay, PhatRows::filterType, 1, Mouse::right());
    EXPECT_EQ (uiHost.lastMenu().choices()[1].text, "Highpass");
    pressKnob (*overlay, PhatRows::bandpassType, 1, Mouse::right());
    const auto bandpass = uiHost.lastMenu().choices();
    ASSERT_EQ (bandpass.size(), 4u);
    EXPECT_EQ (bandpass[3].text, "Sharp");
    EXPECT_TRUE (bandpass[2].ticked);
    uiHost.answerMenu (0);
    EXPECT_EQ (rawValue (id ("utilDonkeyBpType")), 2.0f);

    // A number knob has no menu, and its right click does nothing else either.
    const auto menus = uiHost.menus.size();
    // Three clicks with the left button would open the value dialog. With the right button they
    // must open neither that nor a menu.
    pressKnob (*overlay, PhatRows::cutoff, 3, Mouse::right());
    EXPECT_EQ (uiHost.menus.size(), menus);
    EXPECT_TRUE (uiHost.dialogs.empty());
}

TEST_F (PhatFilterEditorTest, PillsToggleOnAPressAnywhereInTheirBounds)
{
    auto overlay = open();

    // The first click is on the pill's top left pixel and the second on its last pixel inside, one
    // short of getBottomRight, which is already outside. The second click also has to switch the
    // pill back, so a press that counted twice would be noticed.
    for (const int row : { PhatRows::bandpassOn, PhatRows::link })
    {
        const auto pill = overlay->getKnob (row).getBounds();
        const auto parameter = id (row == PhatRows::link ? "utilDonkeyBpLink" : "utilDonkeyBpOn");
        const float before = rawValue (parameter);

        Mouse::click (*overlay, pill.getTopLeft().toFloat());
        EXPECT_NE (rawValue (parameter), before) << row;
        Mouse::click (*overlay, (pill.getBottomRight() - juce::Point<int> (1, 1)).toFloat());
        EXPECT_EQ (rawValue (parameter), before) << row;
    }
}

TEST_F (PhatFilterEditorTest, HoverLightsOneSwapButtonAndAChangedKindCloses)
{
    auto overlay = open();
    const auto button = phatFilterStageChrome (overlay->contentBounds(), 2).swapButtons[1];

    // The pair is the stage and the button, both counted from 0. The bottom right corner lies just
    // outside the button, and -1, -1 means that none is lit.
    Mouse::move (*overlay, button.getCentre().toFloat());
    EXPECT_EQ (overlay->getHoveredSwapButton(), std::pair (2, 1));
    Mouse::move (*overlay, button.getBottomRight().toFloat());
    EXPECT_EQ (overlay->getHoveredSwapButton(), std::pair (-1, -1));

    // The slot now holds another kind of module while the editor is open. The tick has to notice
    // and both unbind and hide, or the knobs would go on editing a module that is no longer there.
    setParam (id ("utilKind"), 19.0f);
    overlay->timerCallback();
    EXPECT_FALSE (overlay->isAttached());
    EXPECT_FALSE (overlay->isVisible());
}
} // namespace
} // namespace Thudvane
