/*
 * Drives the history panel through simulated mouse events, menu and dialog answers and hand-made
 * timer ticks, then checks the processor's undo position, pin list and painted pixels. The first
 * group calls the layout functions with plain counts, which fixes the row geometry the panel tests
 * rely on when they turn a row into a click position. The fixture builds a new panel for each test
 * on the shared processor and UI host. Edits go straight to the processor, rows are rebuilt from
 * it on request, and layout callbacks are counted in one integer that tests zero just before the
 * step they measure.
 */
#include "editor/HistoryPanel.h"
#include "ui/ThudvaneTheme.h"
#include "processor/StateKeys.h"
#include "support/GuiFixture.h"

#include "PatchLockHolder.h"

#include <gtest/gtest.h>

using namespace Thudvane;
using namespace Thudvane::Testing;
namespace HistoryRows = Thudvane::HistoryLayout;

namespace
{
const juce::Colour panelBackground { 0xff0f0f11 };

// Works on an empty list too: index -1 is out of range, and juce::StringArray then returns an
// empty string, so a comparison fails instead of crashing.
juce::String lastOf (const juce::StringArray& texts)
{
    return texts[texts.size() - 1];
}

class HistoryPanelTest : public GuiTest
{
protected:
    std::unique_ptr<HistoryPanel> panel;
    // Counts onLayoutChanged calls. Set-up steps may raise it, so tests set it to 0 right before
    // the action they measure.
    int layoutRequests = 0;

    void SetUp() override
    {
        GuiTest::SetUp();
        panel = std::make_unique<HistoryPanel> (processor, uiHost);
        panel->stopTimer(); // the tests tick it by hand
        // Connected after construction, so requests made by the constructor are not counted.
        panel->onLayoutChanged = [this] { ++layoutRequests; };
        // Tall enough for every list that is clicked here: ten entries end at y = 226. The width
        // of 190 puts the left edge of the pin button at x = 162.
        panel->setSize (190, 500);
    }

    // The panel was built on the processor and the UI host, so it is destroyed before the base
    // fixture takes its own state down.
    void TearDown() override
    {
        panel.reset();
        GuiTest::TearDown();
    }

    // Named, closed transactions "Edit 0" ... each renaming a module.
    void makeEdits (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Opening and closing a transaction around each rename gives one history entry per
            // pass; without that, several renames could end up in one undo step. Numbering
            // restarts at 0 on each call.
            processor.beginTransaction ("Edit " + juce::String (i));
            // The modulo keeps the module index within 0 to 63 for any count.
            processor.setModuleName (i % 64, "Name " + juce::String (i));
            processor.closePendingTransaction();
        }
    }

    // Counts only the applied steps. Undone entries stay in the panel's list but are not included
    // here, so this number is the current undo position.
    int undoCount() const { return processor.undoManager.getUndoDescriptions().size(); }

    juce::StringArray pinNames() const
    {
        juce::StringArray names;
        for (const auto& pin : processor.history().tree())
            names.add (pin.getProperty (StateKeys::pinName).toString());
        return names;
    }

    // Looks the row up in a freshly built list, so the position is right for the history at the
    // moment of the call. A row kept from before an edit or a new pin may have moved.
    HistoryRow rowFor (int type, int index)
    {
        for (const auto& row : panel->buildHistoryRows())
            if (row.type == type && row.index == index)
                return row;
        // A function that returns a value cannot use the fatal assertions, so a missing row is
        // recorded as a failure and the caller goes on with a default row.
        ADD_FAILURE() << "no row of type " << type << " for index " << index;
        return {};
    }

    // Aims 10 px below the top of the row, the middle of a 20 px pin or entry. It does not suit
    // the divider, which is 7 px high: the click would land in the row after it.
    void clickRow (const HistoryRow& row, juce::ModifierKeys mods = Mouse::left())
    {
        Mouse::click (*panel, { 60.0f, (float) row.y + 10.0f }, mods);
    }
};
} // namespace

//==============================================================================
TEST (HistoryLayout, RowsAndHeightFollowPinsAndEntries)
{
    using R = HistoryRow;
    struct Case
    {
        const char* what;
        int pins, entries;
        bool collapsed;
        std::vector<HistoryRow> rows;
        int height;
    };

    // The band takes 26 px, the pin heading 16, a pin or entry 20 and the divider 7. An empty
    // entry list adds 42 px for the hint, a filled one 2 px at the end. One pin without entries
    // gives 26 + 16 + 20 + 7 + 42 = 111, and three entries alone give 26 + 60 + 2 = 88. Collapsed
    // leaves the band whatever the counts are.
    const Case cases[] = {
        { "nothing yet: room for the hint", 0, 0, false, {}, 68 },
        { "entries only, newest first from the band", 0, 3, false,
          { { R::entry, 2, 26 }, { R::entry, 1, 46 }, { R::entry, 0, 66 } }, 88 },
        { "a pin and no entries", 1, 0, false, { { R::heading, 0, 26 }, { R::pin, 0, 42 }, { R::divider, 0, 62 } }, 111 },
        { "collapsed", 2, 25, true, {}, 26 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (HistoryRows::buildRows (c.pins, c.entries, c.collapsed), c.rows) << c.what;
        EXPECT_EQ (HistoryRows::panelHeight (c.pins, c.entries, c.collapsed), c.height) << c.what;
    }
}

TEST (HistoryLayout, TwoPinsAndTwentyFiveEntriesListTheLatestTwenty)
{
    const auto rows = HistoryRows::buildRows (2, 25, false);
    // Heading, two pins, divider and 20 entries. This stops the test on a wrong size, because the
    // lines below index into the list.
    ASSERT_EQ (rows.size(), 24u);

    EXPECT_EQ (rows[0], (HistoryRow { HistoryRow::heading, 0, 26 }));
    EXPECT_EQ (rows[1], (HistoryRow { HistoryRow::pin, 0, 42 }));
    EXPECT_EQ (rows[2], (HistoryRow { HistoryRow::pin, 1, 62 }));
    EXPECT_EQ (rows[3], (HistoryRow { HistoryRow::divider, 0, 82 }));
    EXPECT_EQ (rows[4], (HistoryRow { HistoryRow::entry, 24, 89 }));
    EXPECT_EQ (rows[5], (HistoryRow { HistoryRow::entry, 23, 109 }));
    // The twentieth entry shown: 24 - 19 = 5, at 89 + 19 * 20 = 469. Entries 0 to 4 get no row.
    EXPECT_EQ (rows.back(), (HistoryRow { HistoryRow::entry, 5, 469 }));
    EXPECT_EQ (HistoryRows::panelHeight (2, 25, false), 491);

    // Hit bands: the divider's 7 px, then the first entry.
    EXPECT_EQ (HistoryRows::findRow (rows, 88)->type, HistoryRow::divider);
    EXPECT_EQ (*HistoryRows::findRow (rows, 89), rows[4]);
    EXPECT_EQ (HistoryRows::findRow (rows, 25), nullptr);
    // The last row covers 469 to 488. The 2 px that complete the height of 491 belong to no row.
    EXPECT_EQ (HistoryRows::findRow (rows, 489), nullptr);
}

TEST (HistoryLayout, EntryStateAgainstTheUndoCount)
{
    // Three of ten edits undone: 6 is the state now, 7 to 9 can be redone.
    struct Case
    {
        int index;
        HistoryRows::EntryState state;
    };
    // With 7 steps applied, index 7 - 1 = 6 is current, lower indices are applied, and 7 and above
    // are undone.
    for (const auto& c : { Case { 9, HistoryRows::EntryState::undone }, Case { 7, HistoryRows::EntryState::undone },
                           Case { 6, HistoryRows::EntryState::current }, Case { 5, HistoryRows::EntryState::applied },
                           Case { 0, HistoryRows::EntryState::applied } })
        EXPECT_EQ (HistoryRows::entryState (c.index, 7), c.state) << c.index;

    // Everything undone: no entry is current.
    EXPECT_EQ (HistoryRows::entryState (0, 0), HistoryRows::EntryState::undone);
}

//==============================================================================
TEST_F (HistoryPanelTest, AsksForItsHeightFromTheProcessorsHistoryAndPins)
{
    EXPECT_EQ (panel->getHistoryPanelHeight(), 68);

    // The hint is drawn in the empty list.
    panel->setSize (190, 68);
    const auto empty = paintToImage (*panel);
    bool hintDrawn = false;
    // Starts below the 26 px band and keeps 10 px off both sides, so neither the band nor an edge
    // can pass for the hint. One pixel that differs clearly from the background is enough.
    for (int y = 32; y < 68 && ! hintDrawn; ++y)
        for (int x = 10; x < 180 && ! hintDrawn; ++x)
            hintDrawn = ! nearColour (empty.getPixelAt (x, y), panelBackground, 8);
    EXPECT_TRUE (hintDrawn);

    makeEdits (25);
    processor.history().addPin ("Verse");
    processor.history().addPin ("Chorus");

    EXPECT_EQ (panel->getHistoryPanelHeight(), 491);
    // The processor holds 25 entries, but the panel reports just the 20 it lists.
    EXPECT_EQ (panel->getVisibleHistoryCount(), 20);
    EXPECT_EQ (panel->buildHistoryRows(), HistoryRows::buildRows (2, 25, false));
    EXPECT_EQ (panel->getPinName (1), "Chorus");
}

TEST_F (HistoryPanelTest, UndoneEntriesSitOnTopAndTheCurrentOneCarriesTheAccentBar)
{
    makeEdits (10);
    // Leaves entries 0 to 6 applied and 7 to 9 undone.
    processor.history().goToHistoryStep (7);

    const auto rows = panel->buildHistoryRows();
    ASSERT_EQ (rows.size(), 10u);
    // Undoing does not reorder or drop entries: the list still runs from 9 down to 0.
    for (size_t k = 0; k < rows.size(); ++k)
        EXPECT_EQ (rows[k].index, 9 - (int) k);

    const auto image = paintToImage (*panel);
    // Samples the second pixel column at mid-row. The image is painted once, and the rows found
    // here match it because the history does not change in between.
    const auto barPixel = [&] (int index) { return image.getPixelAt (1, rowFor (HistoryRow::entry, index).y + 10); };
    EXPECT_TRUE (nearColour (barPixel (6), ThudvaneTheme::accent)) << juce::String::toHexString (argb (barPixel (6)));
    for (int index : { 9, 7, 5 })
        EXPECT_TRUE (nearColour (barPixel (index), panelBackground, 8)) << index;
}

TEST_F (HistoryPanelTest, ClickingAnEntryMovesTheUndoPositionToJustAfterIt)
{
    makeEdits (10);

    struct Case
    {
        int entry;
        int undoCountAfter;
    };

    // From three undone each time.
    for (const auto& c : { Case { 9, 10 }, Case { 8, 9 }, Case { 6, 7 }, Case { 0, 1 } })
    {
        processor.history().goToHistoryStep (7);
        clickRow (rowFor (HistoryRow::entry, c.entry));
        EXPECT_EQ (undoCount(), c.undoCountAfter) << "entry " << c.entry;
    }

    // Below the oldest entry there is no row for the state before it.
    processor.history().goToHistoryStep (7);
    // 25 px below the top of a 20 px row is 5 px past its end. A click on an entry therefore
    // leaves at least one step applied.
    Mouse::click (*panel, { 60.0f, (float) rowFor (HistoryRow::entry, 0).y + 25.0f });
    EXPECT_EQ (undoCount(), 7);
}

TEST_F (HistoryPanelTest, PlainClickRestoresAPinAndThePopupGestureOpensItsMenu)
{
    // Gives module 0 the name "Name 0", which the pin captures before the module is renamed again.
    makeEdits (2);
    processor.history().addPin ("Verse");
    processor.setModuleName (0, "Changed");

    clickRow (rowFor (HistoryRow::pin, 0));
    // Restoring is itself an edit: it appends a history entry rather than moving the undo position
    // back.
    EXPECT_EQ (lastOf (processor.history().getHistoryEntries()), "Restore pin: Verse");
    EXPECT_EQ (processor.getModuleName (0), "Name 0");
    EXPECT_TRUE (uiHost.menus.empty());

    for (const auto mods : { Mouse::right(), Mouse::left (juce::ModifierKeys::ctrlModifier) })
    {
        // Clears what the previous gesture opened, so the count of one menu belongs to this click.
        uiHost.clear();
        clickRow (rowFor (HistoryRow::pin, 0), mods);
        ASSERT_EQ (uiHost.menus.size(), 1u);
        EXPECT_EQ (uiHost.lastMenu().owner.getComponent(), panel.get());
        juce::StringArray texts;
        // Compares IDs together with texts, because the menu's answer arrives as the ID alone: 1
        // restores, 2 renames, 3 removes.
        for (const auto& item : uiHost.lastMenu().choices())
            texts.add (juce::String (item.itemId) + " " + item.text);
        EXPECT_EQ (texts, juce::StringArray ({ "1 Restore", "2 Rename...", "3 Remove" }));
    }
}

TEST_F (HistoryPanelTest, PinMenuRestoresRenamesAndRemoves)
{
    processor.history().addPin ("Verse");
    processor.history().addPin ("Chorus");

    const auto openMenu = [&] (int pin)
    {
        uiHost.clear();
        panel->showPinMenu (pin);
        // Zeroed after the menu is open, so only requests caused by the answer are counted.
        layoutRequests = 0;
    };

    openMenu (1);
    uiHost.answerMenu (2);
    ASSERT_EQ (uiHost.dialogs.size(), 1u);
    EXPECT_EQ (uiHost.lastDialog().request.title, "Rename pin");
    ASSERT_NE (uiHost.lastDialog().field ("name"), nullptr);
    EXPECT_EQ (uiHost.lastDialog().field ("name")->text, "Chorus");
    // Button 1 is OK. The spaces around the typed name are trimmed before it is stored.
    uiHost.answerDialog (1, { { "name", "  Bridge " } });
    EXPECT_EQ (pinNames(), juce::StringArray ({ "Verse", "Bridge" }));
    EXPECT_GE (layoutRequests, 1);

    // Renaming to nothing keeps the name; Cancel changes nothing.
    panel->showPinNameDialog (0);
    uiHost.answerDialog (1, { { "name", "   " } });
    panel->showPinNameDialog (0);
    uiHost.answerDialog (0, { { "name", "Ignored" } });
    EXPECT_EQ (pinNames(), juce::StringArray ({ "Verse", "Bridge" }));

    openMenu (0);
    uiHost.answerMenu (3);
    // Pins are addressed by position, so removing the first moves "Bridge" to index 0, the index
    // used from here on.
    EXPECT_EQ (pinNames(), juce::StringArray ({ "Bridge" }));

    openMenu (0);
    uiHost.answerMenu (1);
    EXPECT_EQ (lastOf (processor.history().getHistoryEntries()), "Restore pin: Bridge");

    // A dismissed menu changes nothing but still asks for a new layout.
    openMenu (0);
    uiHost.answerMenu (0);
    EXPECT_EQ (pinNames(), juce::StringArray ({ "Bridge" }));
    EXPECT_EQ (layoutRequests, 1);
}

TEST_F (HistoryPanelTest, HeadingAddsAPinOnTheRightAndCollapsesElsewhere)
{
    struct Case
    {
        const char* typed;
        const char* pinName;
    };

    // The pin button: the right 28 px of the heading.
    for (const auto& c : { Case { "  Intro  ", "Intro" }, Case { "", "Pin 2" } })
    {
        // With a width of 190 this is x = 163, just inside the button that starts at 162. The
        // later click at 161 falls on the rest of the heading and toggles the panel.
        Mouse::click (*panel, { (float) panel->getWidth() - 27.0f, 12.0f });
        auto& dialog = uiHost.lastDialog();
        EXPECT_EQ (dialog.request.title, "Pin current state");
        EXPECT_EQ (dialog.request.message, "Name:");
        EXPECT_EQ (dialog.buttonTexts(), juce::StringArray ({ "OK", "Cancel" }));
        EXPECT_TRUE (dialog.request.submitOnReturn.contains ("name"));
        ASSERT_NE (dialog.field ("name"), nullptr);
        EXPECT_EQ (dialog.field ("name")->text, "");
        uiHost.answerDialog (1, { { "name", c.typed } });
        EXPECT_EQ (lastOf (pinNames()), c.pinName);
    }

    // The host keeps dialogs that were already answered, so the check compares counts instead of
    // expecting none.
    const auto dialogsBefore = uiHost.dialogs.size();
    Mouse::click (*panel, { (float) panel->getWidth() - 29.0f, 12.0f });
    EXPECT_EQ (uiHost.dialogs.size(), dialogsBefore);
    EXPECT_TRUE (panel->isCollapsed());
    EXPECT_EQ (panel->getHistoryPanelHeight(), 26);
    EXPECT_TRUE (panel->buildHistoryRows().empty());

    // Below the heading a collapsed panel does nothing.
    makeEdits (3);
    Mouse::click (*panel, { 60.0f, 36.0f });
    EXPECT_EQ (undoCount(), 3);

    Mouse::click (*panel, { 20.0f, 5.0f });
    EXPECT_FALSE (panel->isCollapsed());
    // Two pins and three entries again take their full height, 89 + 60 + 2 = 151, including the
    // edits made while collapsed.
    EXPECT_EQ (panel->getHistoryPanelHeight(), HistoryRows::panelHeight (2, 3, false));
}

TEST_F (HistoryPanelTest, PinButtonBrightensOnlyWhileTheMouseIsInTheHeading)
{
    // Paints the panel anew on each call, so it shows the hover state of that moment. The point
    // lies 5 px inside the button's left edge.
    const auto buttonPixel = [&]
    { return paintToImage (*panel).getPixelAt (panel->getWidth() - 23, 6); };
    // The colours are layered in painting order: 4 % white for the band over the background, then
    // the button at 14 % when lit or 7 % when dim.
    const auto band = panelBackground.overlaidWith (juce::Colours::white.withAlpha (0.04f));
    const auto lit = band.overlaidWith (juce::Colours::white.withAlpha (0.14f));
    const auto dim = band.overlaidWith (juce::Colours::white.withAlpha (0.07f));

    EXPECT_TRUE (nearColour (buttonPixel(), dim));
    Mouse::move (*panel, { 40.0f, 12.0f });
    EXPECT_TRUE (nearColour (buttonPixel(), lit));
    Mouse::move (*panel, { 40.0f, 40.0f });
    EXPECT_TRUE (nearColour (buttonPixel(), dim));
    Mouse::move (*panel, { 40.0f, 12.0f });
    // The pointer leaves straight from the heading, without a move to elsewhere in the panel
    // first, so the exit event alone has to dim the button.
    Mouse::exit (*panel);
    EXPECT_TRUE (nearColour (buttonPixel(), dim));
}

TEST_F (HistoryPanelTest, AnswerArrivingAfterThePanelIsGoneDoesNothing)
{
    processor.history().addPin ("Verse");

    // A rename dialog and a menu, both left open while the panel goes away.
    panel->showPinNameDialog (0);
    panel->showPinMenu (0);
    panel.reset();

    // OK on the rename and Remove on the menu would each alter the pin list if their callbacks
    // still acted. The processor outlives the panel, so the list can still be read.
    EXPECT_TRUE (uiHost.answerDialogAt (0, 1, { { "name", "Renamed" } }));
    EXPECT_TRUE (uiHost.answerMenu (3));
    EXPECT_EQ (pinNames(), juce::StringArray ({ "Verse" }));
}

//==============================================================================
TEST_F (HistoryPanelTest, TimerAsksForLayoutAndPaintOnlyWhenSomethingChanged)
{
    panel->timerCallback(); // the first tick sees everything as new
    layoutRequests = 0;
    const int repaints = panel->getRepaintRequestCount();

    panel->timerCallback();
    EXPECT_EQ (layoutRequests, 0);
    EXPECT_EQ (panel->getRepaintRequestCount(), repaints);

    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };
    // The order matters: the undo needs the edit before it, and the rename needs a pin at index 0.
    // The undo keeps the number of listed entries and the rename keeps the number of pins, so
    // comparing counts alone would miss both.
    const Change changes[] = {
        { "an edit", [&] { makeEdits (1); } },
        { "an undo", [&] { processor.undo(); } },
        { "a pin", [&] { processor.history().addPin ("Verse"); } },
        { "a renamed pin", [&] { processor.history().renamePin (0, "Bridge"); } },
    };

    for (const auto& change : changes)
    {
        change.apply();
        // Zeroed after the change, so only the request made by the tick counts. The second tick
        // shows that the timer remembers the state it has reported.
        layoutRequests = 0;
        panel->timerCallback();
        EXPECT_EQ (layoutRequests, 1) << change.what;
        panel->timerCallback();
        EXPECT_EQ (layoutRequests, 1) << change.what << ", ticked again";
    }
}

TEST_F (HistoryPanelTest, TimerClosesThePendingParameterTransaction)
{
    panel->timerCallback();
    setParam ("mix", 40.0f);
    flushParameters();
    // Makes sure the parameter change really sits in an open transaction; otherwise the zero
    // expected after the tick would prove nothing.
    ASSERT_GT (processor.undoManager.getNumActionsInCurrentTransaction(), 0);

    panel->timerCallback();
    EXPECT_EQ (processor.undoManager.getNumActionsInCurrentTransaction(), 0);
    EXPECT_EQ (processor.history().getHistoryEntries().size(), 1);
}

// A skipped tick must not record the new state as seen. The edit made before the lock is taken has
// to be reported by the first tick after its release.
TEST_F (HistoryPanelTest, TimerSkipsATickWhileThePatchLockIsBusy)
{
    panel->timerCallback();
    makeEdits (1);
    layoutRequests = 0;

    {
        // Holds the lock until the end of this block.
        const PatchLockHolder busy (processor);
        panel->timerCallback();
        EXPECT_EQ (layoutRequests, 0);
    }

    panel->timerCallback();
    EXPECT_EQ (layoutRequests, 1);
}
