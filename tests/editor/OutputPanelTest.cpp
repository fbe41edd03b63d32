/*
 * Tests the output panel in two layers: the layout functions on their own, with fixed coordinates,
 * and then the real component, driven by synthetic mouse events and hand-called timer ticks.
 * Collapsing a section moves those below it, so click positions depend on the state left by
 * earlier clicks. The notes text lives in the processor's layout; the field writes edits there
 * through an asynchronous callback and picks up outside changes on a tick. Tests that type into
 * the field therefore run the message loop before they read the stored notes.
 */
#include "editor/OutputPanel.h"
#include "ui/ThudvaneTheme.h"
#include "processor/ProjectNotes.h"
#include "processor/StateKeys.h"
#include "support/GuiFixture.h"

#include "PatchLockHolder.h"

#include <gtest/gtest.h>

using namespace Thudvane;
using namespace Thudvane::Testing;
namespace NotesLayout = Thudvane::OutputPanelLayout;

namespace
{
// The opaque base over which the expected translucent cell colours are blended before they are
// compared with painted pixels.
const juce::Colour notesPanelBackground { 0xff0f0f11 };

// Builds a fresh panel for each test with its own timer and the history panel's stopped, so
// nothing refreshes until a test calls timerCallback. A test that replaces the panel must stop
// both timers again.
class OutputPanelTest : public GuiTest
{
protected:
    std::unique_ptr<OutputPanel> panel;

    void SetUp() override
    {
        GuiTest::SetUp();
        // The notes are cleared before the panel is built, because it reads them while it is
        // constructed. The null undo manager keeps the removal out of the undo history.
        processor.layout().tree().removeProperty (LayoutKeys::projectNotes, nullptr);
        panel = std::make_unique<OutputPanel> (processor, uiHost);
        panel->stopTimer();
        panel->getHistoryPanel().stopTimer(); // the tests tick them by hand
    }

    void TearDown() override
    {
        // The panel was built on the processor and uiHost of the base fixture, so it goes before
        // the base tears down.
        panel.reset();
        GuiTest::TearDown();
    }

    void clickAt (int x, int y) { Mouse::click (*panel, { (float) x, (float) y }); }

    juce::Point<float> cellCentre (int cell) const { return NotesLayout::noteCellBounds (cell).getCentre().toFloat(); }
};
} // namespace

//==============================================================================
TEST (OutputPanelLayout, SectionsMoveUpWhenTheSectionsAboveCollapse)
{
    struct Case
    {
        bool frequencyCollapsed, notesCollapsed;
        int notesHeaderY, notesEditorY, historyY;
    };

    // An open frequency section takes 254 px more than a collapsed one (294 - 40). The history
    // starts 162 px below the notes heading when the notes are open and 32 px below it when they
    // are collapsed. The editor's y is reported even while the notes are collapsed.
    for (const auto& c : { Case { false, false, 294, 314, 456 }, Case { true, false, 40, 60, 202 },
                           Case { true, true, 40, 60, 72 }, Case { false, true, 294, 314, 326 } })
    {
        const auto s = NotesLayout::sections (c.frequencyCollapsed, c.notesCollapsed);
        EXPECT_EQ (s.notesHeaderY, c.notesHeaderY) << c.frequencyCollapsed << c.notesCollapsed;
        EXPECT_EQ (s.notesEditorY, c.notesEditorY) << c.frequencyCollapsed << c.notesCollapsed;
        EXPECT_EQ (s.historyY, c.historyY) << c.frequencyCollapsed << c.notesCollapsed;
    }
}

TEST (OutputPanelLayout, NoteCellsHitOnTheirWholeAreaAndDrawSmaller)
{
    EXPECT_EQ (NotesLayout::noteGridArea(), juce::Rectangle<int> (10, 28, 170, 144));
    EXPECT_EQ (NotesLayout::noteCellBounds (0), juce::Rectangle<int> (10, 28, 85, 24));
    EXPECT_EQ (NotesLayout::noteCellBounds (11), juce::Rectangle<int> (95, 148, 85, 24));
    // Cell 9 is in row 4 of the right column, so its area starts at (95, 28 + 4 * 24) = (95, 124).
    // The drawn box is that area less 2 px on each side.
    EXPECT_EQ (NotesLayout::noteCellBox (9), juce::Rectangle<int> (97, 126, 81, 20));

    struct Case
    {
        int x, y, cell;
    };
    // Right and bottom edges are exclusive: x 94 is still cell 0 and 95 is cell 1, while x 180 and
    // y 172 are outside. (11, 29) lies in the margin around the drawn box and still hits.
    for (const auto& c : { Case { 10, 28, 0 }, Case { 94, 51, 0 }, Case { 95, 28, 1 }, Case { 11, 29, 0 },
                           Case { 179, 171, 11 }, Case { 180, 171, -1 }, Case { 179, 172, -1 },
                           Case { 9, 40, -1 }, Case { 50, 27, -1 } })
        EXPECT_EQ (NotesLayout::noteCellAt ({ c.x, c.y }), c.cell) << c.x << "," << c.y;
}

TEST (OutputPanelLayout, FrequencyTexts)
{
    juce::StringArray aAcrossOctaves;
    for (int octave = 0; octave < NotesLayout::numOctaves; ++octave)
        aAcrossOctaves.add (NotesLayout::frequencyText (NotesLayout::noteFrequencyHz (9, octave)));
    // Each octave doubles the frequency, from 27.5 up to 27.5 * 256 = 7040 Hz.
    EXPECT_EQ (aAcrossOctaves, juce::StringArray ({ "27.5Hz", "55.0Hz", "110Hz", "220Hz", "440Hz", "880Hz", "1.76kHz",
                                                    "3.52kHz", "7.04kHz" }));

    struct Case
    {
        int cell, octave;
        const char* text;
    };
    // The cases straddle the changes of format: 98.0Hz has one decimal and 103.826Hz three, and
    // 987.767Hz is followed by 1.05kHz with two. Whole values such as 110Hz above drop their
    // decimals.
    for (const auto& c : { Case { 0, 3, "130.813Hz" }, Case { 0, 4, "261.626Hz" }, Case { 11, 8, "7.90kHz" },
                           Case { 0, 0, "16.4Hz" }, Case { 7, 2, "98.0Hz" }, Case { 8, 2, "103.826Hz" },
                           Case { 11, 5, "987.767Hz" }, Case { 0, 6, "1.05kHz" } })
        EXPECT_EQ (NotesLayout::frequencyText (NotesLayout::noteFrequencyHz (c.cell, c.octave)), c.text)
            << NotesLayout::noteName (c.cell) << c.octave;

    EXPECT_EQ (NotesLayout::octaveLabelBounds (0), juce::Rectangle<int> (10, 190, 34, 18));
    // Octave 5 is in row 2 of the right column: y is 190 + 2 * 18 = 226, and x is 95 plus the 34
    // px label, 129.
    EXPECT_EQ (NotesLayout::octaveValueBounds (5), juce::Rectangle<int> (129, 226, 51, 18));
    EXPECT_EQ (NotesLayout::octaveLabelBounds (8), juce::Rectangle<int> (10, 262, 34, 18));
}

//==============================================================================
TEST_F (OutputPanelTest, HeadingsCollapseTheirSectionsAndTheHistoryFollows)
{
    auto& notes = panel->getNotesEditor();
    auto& history = panel->getHistoryPanel();

    struct Step
    {
        const char* what;
        int clickY; // on a heading; 0 for none
        bool notesVisible;
        int notesY;
        int historyY;
    };

    // The steps build on each other and must stay in this order. The notes heading is clicked at
    // 45 while the frequency section is collapsed and at 300 once it is open again, because the
    // heading itself has moved. A notesY of -1 is a placeholder for steps in which the field is
    // hidden.
    const Step steps[] = {
        { "both open", 0, true, 314, 456 },
        { "frequency collapsed", 10, true, 60, 202 },
        { "notes collapsed too", 45, false, -1, 72 },
        { "frequency open again", 10, false, -1, 326 },
        { "notes open again", 300, true, 314, 456 },
    };

    for (const auto& step : steps)
    {
        if (step.clickY > 0)
            clickAt (100, step.clickY);

        EXPECT_EQ (notes.isVisible(), step.notesVisible) << step.what;
        if (step.notesVisible)
        {
            EXPECT_EQ (notes.getBounds(), juce::Rectangle<int> (10, step.notesY, 170, 130)) << step.what;
        }
        EXPECT_EQ (history.getBounds(), juce::Rectangle<int> (0, step.historyY, 190, 68)) << step.what;
        EXPECT_EQ (panel->getBounds().getWidth(), 190) << step.what;
        // The panel ends where the history does, so its height changes with each collapse.
        EXPECT_EQ (panel->getHeight(), step.historyY + 68) << step.what;
    }
}

TEST_F (OutputPanelTest, FollowsTheHistoryPanelsHeightAndFillsItsViewport)
{
    for (int i = 0; i < 3; ++i)
    {
        processor.beginTransaction ("Edit " + juce::String (i));
        processor.setModuleName (i, "Name");
    }
    processor.closePendingTransaction();
    // The history panel takes up the new edits on its tick and grows from 68 to 88. The output
    // panel has to follow without a call of its own.
    panel->getHistoryPanel().timerCallback();
    EXPECT_EQ (panel->getHistoryPanel().getHeight(), 88);
    EXPECT_EQ (panel->getHeight(), 456 + 88);

    juce::Viewport viewport;
    viewport.setScrollBarsShown (true, false);
    viewport.setSize (200, 1200);
    // Passing false leaves ownership with the fixture's unique_ptr; otherwise the viewport would
    // delete the panel as well.
    viewport.setViewedComponent (panel.get(), false);
    panel->layoutOutputPanel();
    EXPECT_EQ (panel->getWidth(), 190);
    // The content needs only 544 px, so the panel stretches to the viewport's height.
    EXPECT_EQ (panel->getHeight(), 1200);
    viewport.setViewedComponent (nullptr, false);
}

TEST_F (OutputPanelTest, HoverShowsANoteAndAClickPinsIt)
{
    Mouse::move (*panel, cellCentre (9));
    EXPECT_EQ (panel->getHoverNote(), 9);
    EXPECT_EQ (panel->getPinnedNote(), -1);

    Mouse::click (*panel, cellCentre (9));
    Mouse::move (*panel, cellCentre (0));
    EXPECT_EQ (panel->getHoverNote(), 0);
    EXPECT_EQ (panel->getPinnedNote(), 9);

    // The pinned cell and the hovered one, at a point of their boxes away from the name.
    const auto image = paintToImage (*panel);
    const auto boxPixel = [&] (int cell) { return image.getPixelAt (NotesLayout::noteCellBox (cell).getX() + 6, NotesLayout::noteCellBox (cell).getCentreY()); };
    EXPECT_TRUE (nearColour (boxPixel (9), notesPanelBackground.overlaidWith (ThudvaneTheme::violet.withAlpha (0.40f))));
    EXPECT_TRUE (nearColour (boxPixel (0), notesPanelBackground.overlaidWith (ThudvaneTheme::violet.withAlpha (0.28f))));
    // Cells 2 and 1 are neither pinned nor hovered and show the two resting shades: cell 0 is C,
    // which makes cell 2 the natural D and cell 1 C sharp.
    EXPECT_TRUE (nearColour (boxPixel (2), notesPanelBackground.overlaidWith (juce::Colours::white.withAlpha (0.06f))));
    EXPECT_TRUE (nearColour (boxPixel (1), notesPanelBackground.overlaidWith (juce::Colours::white.withAlpha (0.03f))));

    // A collapsed section keeps the pin and hovers nothing.
    clickAt (100, 10);
    // The point belonged to cell 4 while the section was open, so this would hover if collapsed
    // cells still took the mouse.
    Mouse::move (*panel, cellCentre (4));
    EXPECT_EQ (panel->getHoverNote(), -1);
    clickAt (100, 10);
    EXPECT_EQ (panel->getPinnedNote(), 9);

    // A second click on the pinned cell releases it.
    Mouse::click (*panel, cellCentre (9));
    EXPECT_EQ (panel->getPinnedNote(), -1);

    Mouse::move (*panel, cellCentre (4));
    Mouse::exit (*panel);
    EXPECT_EQ (panel->getHoverNote(), -1);
}

//==============================================================================
TEST_F (OutputPanelTest, NotesFieldReadsAndWritesTheProjectNotesOutsideTheUndoHistory)
{
    EXPECT_EQ (getProjectNotes (processor), "");
    EXPECT_FALSE (processor.layout().has (LayoutKeys::projectNotes));

    // The old panel goes first, so the text seen below can only come from the new panel's
    // constructor, as no timer tick runs in between.
    panel.reset();
    setProjectNotes (processor, "Kick at -6");
    EXPECT_EQ (processor.layout().get (LayoutKeys::projectNotes).toString(), "Kick at -6");
    panel = std::make_unique<OutputPanel> (processor, uiHost);
    panel->stopTimer();
    panel->getHistoryPanel().stopTimer();
    EXPECT_EQ (panel->getNotesEditor().getText(), "Kick at -6");

    const int undoable = processor.undoManager.getUndoDescriptions().size();
    panel->getNotesEditor().setText ("Kick at -6\nbass mono", true);
    runMessageLoop (20); // the field reports changes asynchronously
    EXPECT_EQ (getProjectNotes (processor), "Kick at -6\nbass mono");
    // Closing the pending transaction first makes a step the edit might have left open show up in
    // the count.
    processor.closePendingTransaction();
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), undoable);
}

TEST_F (OutputPanelTest, TimerShowsNotesChangedElsewhereAndRepaintsOnlyThen)
{
    // The first tick settles whatever is still outstanding, so that the count taken next is a
    // steady baseline.
    panel->timerCallback();
    const int repaints = panel->getRepaintRequestCount();

    panel->timerCallback();
    EXPECT_EQ (panel->getRepaintRequestCount(), repaints);

    setProjectNotes (processor, "from a preset");
    panel->timerCallback();
    EXPECT_EQ (panel->getNotesEditor().getText(), "from a preset");
    EXPECT_GT (panel->getRepaintRequestCount(), repaints);

    const int afterChange = panel->getRepaintRequestCount();
    panel->timerCallback();
    EXPECT_EQ (panel->getRepaintRequestCount(), afterChange);
}

TEST_F (OutputPanelTest, FocusedNotesFieldIsNeverOverwritten)
{
    juce::TextEditor elsewhere;
    juce::Component window;
    window.setSize (400, 1000);
    window.addAndMakeVisible (*panel);
    elsewhere.setBounds (200, 0, 100, 20);
    window.addAndMakeVisible (elsewhere);
    // A component can only take the keyboard focus once it is in a window on the desktop.
    window.addToDesktop (0);
    window.setVisible (true);
    runMessageLoop (50);

    auto& notes = panel->getNotesEditor();
    notes.grabKeyboardFocus();
    runMessageLoop (50);
    // Without the focus the later check that the text is kept would prove nothing. The true also
    // counts a focused child of the field.
    ASSERT_TRUE (notes.hasKeyboardFocus (true));

    notes.setText ("typing", true);
    // The typed text must be stored before the notes are replaced, or its late callback would
    // overwrite the replacement.
    runMessageLoop (20);
    ASSERT_EQ (getProjectNotes (processor), "typing");
    setProjectNotes (processor, "restored elsewhere");
    panel->timerCallback();
    EXPECT_EQ (notes.getText(), "typing");

    // Once the focus has gone elsewhere the change shows, and the focus stays where it is.
    elsewhere.grabKeyboardFocus();
    runMessageLoop (50);
    ASSERT_TRUE (elsewhere.hasKeyboardFocus (false));
    panel->timerCallback();
    EXPECT_EQ (notes.getText(), "restored elsewhere");
    EXPECT_TRUE (elsewhere.hasKeyboardFocus (false));
    EXPECT_FALSE (notes.hasKeyboardFocus (true));

    window.removeFromDesktop();
    // The panel belongs to the fixture and outlives this local window, so it is detached here.
    window.removeAllChildren();
}

TEST_F (OutputPanelTest, TimerSkipsATickWhileThePatchLockIsBusy)
{
    setProjectNotes (processor, "while saving");

    {
        // The lock is held for this block only. The tick inside has to return without the new text
        // instead of waiting, and the one after the block shows it, so a skipped tick delays a
        // change but does not lose it.
        const PatchLockHolder busy (processor);
        panel->timerCallback();
        EXPECT_EQ (panel->getNotesEditor().getText(), "");
    }

    panel->timerCallback();
    EXPECT_EQ (panel->getNotesEditor().getText(), "while saving");
}
