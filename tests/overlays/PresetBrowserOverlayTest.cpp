/*
 * Checks the preset browser twice over: first the layout arithmetic as plain functions returning
 * rectangles and row numbers, then the live overlay driven by simulated mouse, key and dialog
 * input. The overlay tests share a fixture that writes presets to a temporary library on disk,
 * builds a manager on the processor, and opens the browser on both. Input goes in at the overlay,
 * and results are read back from the manager's current preset and folder, the files, the callback
 * counters and the dialogs recorded by uiHost. The browser works on the manager and the manager on
 * the library's files, so they are destroyed in that order.
 */
#include "overlays/PresetBrowserLayout.h"
#include "overlays/PresetBrowserOverlay.h"
#include "processor/ProjectNotes.h"
#include "support/GuiFixture.h"
#include "support/TemporaryPresetLibrary.h"
#include "ui/ThudvaneTheme.h"

using namespace Thudvane::Testing;
namespace BrowserGeometry = Thudvane::PresetBrowserLayout;

//==============================================================================
TEST (PresetBrowserLayout, FullSizePlacesEveryPart)
{
    // The panel is 1040 x 620 and centred with integer division: x = (1280 - 1040) / 2 = 120, y =
    // (685 - 620) / 2 = 32, the odd half pixel being dropped.
    const auto g = BrowserGeometry::compute (1280, 685);
    using R = juce::Rectangle<int>;

    EXPECT_EQ (g.panel, R (120, 32, 1040, 620));
    EXPECT_EQ (g.header, R (120, 32, 1040, 40));
    EXPECT_EQ (g.closeBox, R (1126, 42, 24, 24));
    EXPECT_EQ (g.folderTitle, R (136, 88, 262, 22));
    // The list height is the panel height less 150: 620 - 150 = 470. The three columns fill the
    // panel inside 16-pixel margins with gaps of 10: 262 + 10 + 424 + 10 + 302 = 1008 = 1040 - 32.
    EXPECT_EQ (g.folderList, R (136, 120, 262, 470));
    EXPECT_EQ (g.search, R (408, 88, 424, 26));
    EXPECT_EQ (g.presetList, R (408, 120, 424, 470));
    EXPECT_EQ (g.infoTitle, R (842, 88, 302, 22));
    EXPECT_EQ (g.infoName, R (842, 120, 302, 22));
    EXPECT_EQ (g.infoFolder, R (842, 142, 302, 16));
    EXPECT_EQ (g.artist, R (842, 166, 302, 24));
    EXPECT_EQ (g.genre, R (842, 198, 302, 24));
    EXPECT_EQ (g.tags, R (842, 230, 302, 24));
    // The notes take what the rows above and the buttons below leave of the column, 470 - 178 =
    // 292. They end at 554, the buttons follow at 560 and end at 586, just inside the list bottom
    // of 590.
    EXPECT_EQ (g.notes, R (842, 262, 302, 292));
    EXPECT_EQ (g.load, R (842, 560, 147, 26));
    EXPECT_EQ (g.favourite, R (997, 560, 147, 26));

    // Five buttons with four gaps of 8 share 1008 pixels: (1008 - 32) / 5 gives 195 after
    // truncation, so the step is 203 and one pixel stays unused at the right.
    const int xs[] = { 136, 339, 542, 745, 948 };
    for (size_t i = 0; i < g.bottomButtons.size(); ++i)
        EXPECT_EQ (g.bottomButtons[i], R (xs[i], 614, 195, 30)) << i;
}

// A window too small for the full panel leaves a 20-pixel margin on every side, and the lists take
// the loss. The heights must stop at 0 instead of going negative.
TEST (PresetBrowserLayout, SmallWindowsShrinkThePanelAndTheLists)
{
    struct Case
    {
        int w, h;
        juce::Point<int> offset;
        juce::Rectangle<int> panel;
        int listHeight, notesHeight;
    };

    // In the second case 900 x 500 less the margins gives 860 x 460 at (20, 20), and the offset
    // (7, -5) moves it to (27, 15). The list is 460 - 150 = 310 high and the notes 310 - 178 =
    // 132. In the third case 70 - 178 would be negative, so the notes get 0.
    const Case cases[] = {
        { 1080, 660, {}, { 20, 20, 1040, 620 }, 470, 292 },
        { 900, 500, { 7, -5 }, { 27, 15, 860, 460 }, 310, 132 },
        { 900, 260, {}, { 20, 20, 860, 220 }, 70, 0 },   // the metadata rows use up the list height
        { 900, 190, {}, { 20, 20, 860, 150 }, 0, 0 },    // lists vanish at a panel 150 high
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h));
        const auto g = BrowserGeometry::compute (c.w, c.h, c.offset);
        EXPECT_EQ (g.panel, c.panel);
        EXPECT_EQ (g.listHeight, c.listHeight);
        EXPECT_EQ (g.folderList.getHeight(), c.listHeight);
        EXPECT_EQ (g.notes.getHeight(), c.notesHeight);
        // The close box and the bottom buttons hang on the panel's corners, not on the window, so
        // they have to follow both the shrinking and the offset.
        EXPECT_EQ (g.closeBox.getTopLeft(), c.panel.getTopRight() + juce::Point<int> (-34, 10));
        EXPECT_EQ (g.bottomButtons[0].getY(), c.panel.getBottom() - 38);
        // Nothing of the information column runs below its list area.
        EXPECT_LE (g.load.getBottom(), g.presetList.getBottom());
    }

    // Visible rows never drop below one; row hits count from the list's top.
    EXPECT_EQ (BrowserGeometry::visibleRows (0), 1);
    // Partly visible rows do not count: 470 / 22 is 21.36, hence 21.
    EXPECT_EQ (BrowserGeometry::visibleRows (470), 21);
    // One pixel above the list is the telling case: plain integer division truncates -1 / 22 to 0,
    // which would report row 3 instead of no row.
    EXPECT_EQ (BrowserGeometry::rowAt (120, 3, 119), -1);
    // The last pixel of a row still belongs to it: 65 / 22 = 2, plus the scroll of 3, is row 5.
    EXPECT_EQ (BrowserGeometry::rowAt (120, 3, 120 + 22 * 2 + 21), 5);
}

TEST (PresetBrowserLayout, FolderRowsIndentByDepth)
{
    // The indent starts at 8 and grows by 12 for each slash in the path, so "User/Bass/Deep" with
    // two slashes gives 8 + 24 = 32.
    EXPECT_EQ (BrowserGeometry::folderIndent ("All", true), 8);
    EXPECT_EQ (BrowserGeometry::folderIndent ("User", false), 8);
    EXPECT_EQ (BrowserGeometry::folderIndent ("User/Bass", false), 20);
    EXPECT_EQ (BrowserGeometry::folderIndent ("User/Bass/Deep", false), 32);
}

//==============================================================================
namespace
{
class PresetBrowserTest : public GuiTest
{
protected:
    // Writes nine presets: one in Factory, five in Keys and three under User. Tests rely on these
    // counts and names, so adding a preset here changes the expected lists and scroll limits.
    void SetUp() override
    {
        GuiTest::SetUp();
        library = std::make_unique<TemporaryPresetLibrary>();
        library->writePreset ("Factory/Init");
        for (int i = 0; i < 5; ++i)
            library->writePreset ("Keys/p" + juce::String (i));
        // The one preset here with an artist, genre, tags and notes, which makes it the single
        // match for the metadata searches and the subject of the writing tests.
        library->writePreset ("User/Bass 1", { { "artist", "Ann" }, { "genre", "Techno" }, { "tags", "dark, sub" } },
                              { { "projectNotes", "file notes" } });
        library->writePreset ("User/Factory: Old");
        library->writePreset ("User/Sub/Deep");
    }

    // Goes from user to used: the browser refers to the manager, and both were built on the
    // processor, so they are gone before the base class tears down. Left to the member
    // destructors, they would outlive GuiTest::TearDown().
    void TearDown() override
    {
        browser.reset();
        manager.reset();
        library.reset();
        GuiTest::TearDown();
    }

    // Replaces both the browser and the manager but keeps the library, so files changed earlier in
    // a test stay changed. The old browser goes first because it refers to the old manager. A
    // reference returned earlier is dangling after the next call.
    PresetBrowserOverlay& openBrowser (const juce::String& currentPreset = "Factory/Init",
                                       const juce::String& folder = PresetManager::allFolderName)
    {
        browser.reset();
        manager = std::make_unique<PresetManager> (processor);
        // Set straight on the manager, before open(), so the browser starts from this state
        // without a preset load being counted.
        manager->currentPreset = currentPreset;
        manager->currentFolder = folder;
        browser = std::make_unique<PresetBrowserOverlay> (processor, *manager, uiHost);
        browser->setSize (1280, 685);
        // Connected before open(), so a call made during opening would be counted too. The tests
        // expect none: the first folder click brings viewChangedCalls to 1.
        browser->onPresetLoaded = [this] { ++presetLoadedCalls; };
        browser->onLibraryViewChanged = [this] { ++viewChangedCalls; };
        browser->open();
        return *browser;
    }

    // Returns the middle of a row: rows are 22 high, so row 2 of an unscrolled list starting at
    // 120 is hit at 120 + 44 + 11 = 175. It does not scroll, so a row out of view gives a point
    // outside the list.
    juce::Point<float> folderRow (int row) const
    {
        const auto list = browser->getGeometry().folderList;
        return { (float) list.getCentreX(), (float) (list.getY() + 22 * (row - browser->getFolderScroll()) + 11) };
    }

    juce::Point<float> presetRow (int row) const
    {
        const auto list = browser->getGeometry().presetList;
        return { (float) list.getCentreX(), (float) (list.getY() + 22 * (row - browser->getPresetScroll()) + 11) };
    }

    // ASSERT_GE returns from this helper alone, not from the calling test. After a missing name
    // the test is marked as failed but runs on without the click.
    void clickFolder (const juce::String& name)
    {
        const int row = browser->getFolders().indexOf (name);
        ASSERT_GE (row, 0) << name;
        Mouse::click (*browser, folderRow (row));
    }

    void clickPreset (const juce::String& path)
    {
        const int row = browser->getPresets().indexOf (path);
        ASSERT_GE (row, 0) << path;
        Mouse::click (*browser, presetRow (row));
    }

    std::unique_ptr<TemporaryPresetLibrary> library;
    std::unique_ptr<PresetManager> manager;
    std::unique_ptr<PresetBrowserOverlay> browser;
    // Each test starts at zero because it gets its own fixture object, but openBrowser() does not
    // reset them, so they add up over several browsers in one test.
    int presetLoadedCalls = 0, viewChangedCalls = 0;
};
} // namespace

TEST_F (PresetBrowserTest, OpensOnTheLibraryWithTheCurrentPresetSelected)
{
    auto& b = openBrowser ("User/Bass 1");

    EXPECT_TRUE (b.isVisible());
    // The second entry is a placeholder, filled in below with the manager's own name for the
    // favourites folder so that its text is not repeated here.
    juce::StringArray expectedFolders ({ "All", "", "Factory", "Keys", "User", "User/Sub" });
    expectedFolders.set (1, PresetManager::favouritesFolderName);
    EXPECT_EQ (b.getFolders(), expectedFolders);
    EXPECT_EQ (b.getPresets().size(), 9);
    EXPECT_EQ (b.getSelectedPath(), "User/Bass 1");
    EXPECT_EQ (b.getArtistEditor().getText(), "Ann");
    EXPECT_EQ (b.getSearchEditor().getBounds(), juce::Rectangle<int> (408, 88, 424, 26));
    EXPECT_EQ (b.getNotesEditor().getBounds(), juce::Rectangle<int> (842, 262, 302, 292));
    EXPECT_EQ (b.getOpenFolderButton().getBounds(), juce::Rectangle<int> (948, 614, 195, 30));
    EXPECT_EQ (b.getSearchEditor().getTextToShowWhenEmpty(), "Search name, artist, genre, tags...");
    EXPECT_TRUE (b.getNotesEditor().isMultiLine());
    EXPECT_TRUE (b.getNotesEditor().getReturnKeyStartsNewLine());
    EXPECT_FALSE (b.getTagsEditor().isMultiLine());

    // The darkened backdrop and the panel's fill.
    const auto image = paintOwnToImage (b);
    // (5, 5) lies outside the panel, which starts at (120, 32). (700, 600) lies in the bare strip
    // between the lists, ending at 590, and the buttons, starting at 614.
    EXPECT_TRUE (nearColour (image.getPixelAt (5, 5), juce::Colours::black.withAlpha (0.65f)));
    EXPECT_TRUE (nearColour (image.getPixelAt (700, 600), ThudvaneTheme::background.brighter (0.04f)));

    b.close();
    EXPECT_FALSE (b.isVisible());
    // A closed browser must paint nothing at all, or the backdrop would still darken the view
    // beneath.
    EXPECT_EQ (paintOwnToImage (b).getPixelAt (5, 5).getAlpha(), 0);
}

TEST_F (PresetBrowserTest, FoldersListTheirPresetsAndTheSearchFilters)
{
    for (int i = 0; i < 30; ++i)
        library->writePreset ("Many/m" + juce::String (i).paddedLeft ('0', 2));
    auto& b = openBrowser ("Keys/p0");

    // "All": every preset by its full path; a folder: its own and its subfolders' presets.
    EXPECT_TRUE (b.getPresets().contains ("User/Sub/Deep"));
    clickFolder ("User");
    EXPECT_EQ (manager->currentFolder, "User");
    EXPECT_EQ (b.getPresets(), juce::StringArray ({ "User/Bass 1", "User/Factory: Old", "User/Sub/Deep" }));
    EXPECT_EQ (b.getSelectedIndex(), -1);  // the loaded preset is not in this folder
    EXPECT_EQ (b.getArtistEditor().getText(), "");
    EXPECT_EQ (viewChangedCalls, 1);

    // A click below the last row selects nothing.
    Mouse::click (*browser, presetRow (3));
    EXPECT_EQ (b.getSelectedIndex(), -1);

    // The search matches path, artist, genre and tags, ignoring case and outer blanks, and starts
    // the list from the top again.
    clickFolder ("All");
    for (int i = 0; i < 3; ++i)
        Mouse::wheel (b, b.getGeometry().presetList.getCentre().toFloat(), -1.0f);
    // Thirty new presets and the nine of the fixture make 39. With 21 visible the scroll could
    // reach 18, so three turns of three rows stop at 9 without touching the limit.
    ASSERT_EQ (b.getPresetScroll(), 9);
    clickPreset ("Many/m05");

    struct Query
    {
        const char* text;
        juce::StringArray expected;
    };
    // "keys/p" spans the slash, which shows that the whole path is searched and not just the
    // preset's name.
    const Query queries[] = {
        { "  TECHNO ", { "User/Bass 1" } },
        { "ann", { "User/Bass 1" } },
        { "DARK", { "User/Bass 1" } },
        { "keys/p", { "Keys/p0", "Keys/p1", "Keys/p2", "Keys/p3", "Keys/p4" } },
        { "nothing like it", {} },
    };
    for (const auto& q : queries)
    {
        b.getSearchEditor().setText (q.text, true);
        runMessageLoop (10);  // the field announces the change asynchronously
        EXPECT_EQ (b.getPresets(), q.expected) << q.text;
        EXPECT_EQ (b.getPresetScroll(), 0) << q.text;
        // Each query shortens the list under an existing selection, so the index has to be cut
        // back to the last row or it would point past the end.
        EXPECT_LE (b.getSelectedIndex(), q.expected.size() - 1) << q.text;
    }

    // The selection keeps at most its old index: -1 for the empty list.
    EXPECT_EQ (b.getSelectedIndex(), -1);
}

TEST_F (PresetBrowserTest, ArrowKeysLoadOnArrivalAndOtherKeysPass)
{
    auto& b = openBrowser ("Keys/p2", "Keys");
    ASSERT_EQ (b.getSelectedPath(), "Keys/p2");

    // The key press reports true when the browser used the key. Moving down selects the next
    // preset and loads it at once, unlike a click.
    EXPECT_TRUE (pressKey (b, juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (manager->currentPreset, "Keys/p3");
    EXPECT_EQ (presetLoadedCalls, 1);

    Mouse::click (b, presetRow (0));
    EXPECT_EQ (manager->currentPreset, "Keys/p3");  // a click selects without loading
    EXPECT_TRUE (pressKey (b, juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (manager->currentPreset, "Keys/p0");  // Up on the first row loads it again
    EXPECT_EQ (presetLoadedCalls, 2);

    Mouse::click (b, presetRow (4));
    // On the last row the key is still used up, though nothing is loaded, so it does not fall
    // through to whatever lies behind the browser.
    EXPECT_TRUE (pressKey (b, juce::KeyPress (juce::KeyPress::downKey)));  // nothing after the last
    EXPECT_EQ (presetLoadedCalls, 2);
    EXPECT_TRUE (pressKey (b, juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (manager->currentPreset, "Keys/p4");

    Mouse::doubleClick (b, presetRow (1));
    EXPECT_EQ (manager->currentPreset, "Keys/p1");

    EXPECT_FALSE (pressKey (b, juce::KeyPress ('a')));
    EXPECT_TRUE (pressKey (b, juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (b.isBrowserOpen());
    EXPECT_FALSE (pressKey (b, juce::KeyPress (juce::KeyPress::downKey)));  // closed: every key passes
    EXPECT_EQ (manager->currentPreset, "Keys/p1");
}

TEST_F (PresetBrowserTest, TheWheelScrollsThreeRowsWithinTheList)
{
    for (int i = 0; i < 30; ++i)
        library->writePreset ("Many/m" + juce::String (i).paddedLeft ('0', 2));

    auto& b = openBrowser ("Many/m00", "Many");
    const auto overPresets = presetRow (0);

    // The size of the turn does not matter, only its direction: -0.5 moves three rows here just as
    // -1.0 does below.
    Mouse::wheel (b, overPresets, -0.5f);
    EXPECT_EQ (b.getPresetScroll(), 3);
    Mouse::wheel (b, overPresets, 0.0f, {}, -0.5f);  // a horizontal wheel counts when there is no vertical
    EXPECT_EQ (b.getPresetScroll(), 6);
    Mouse::wheel (b, overPresets, 0.00001f);          // too small to count
    EXPECT_EQ (b.getPresetScroll(), 6);
    for (int i = 0; i < 10; ++i)
        Mouse::wheel (b, overPresets, -1.0f);
    // Ten turns from 6 would reach 36, but the limit is 30 - 21 = 9, where the last preset sits in
    // the last full row.
    EXPECT_EQ (b.getPresetScroll(), 30 - 470 / 22);
    EXPECT_EQ (b.getSelectedIndex(), 0);              // the wheel leaves the selection alone
    for (int i = 0; i < 10; ++i)
        Mouse::wheel (b, overPresets, 1.0f);
    EXPECT_EQ (b.getPresetScroll(), 0);

    // Seven folders fit the list: the folder list does not move.
    Mouse::wheel (b, folderRow (0), -1.0f);
    EXPECT_EQ (b.getFolderScroll(), 0);

    // Arrow keys past the bottom edge bring the selection into view.
    for (int i = 0; i < 25; ++i)
        pressKey (b, juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (b.getSelectedIndex(), 25);
    // The scroll moves just far enough: with 21 rows visible and a scroll of 5, rows 5 to 25 show
    // and the selection is the bottom one.
    EXPECT_EQ (b.getPresetScroll(), 25 - 21 + 1);
}

TEST_F (PresetBrowserTest, TheHeaderMovesThePanelAndClosingCentresIt)
{
    auto& b = openBrowser();
    const auto searchAtCentre = b.getSearchEditor().getBounds();

    // The offset is measured from the press: (340, 30) - (300, 50) = (40, -20). Adding up each
    // event's distance from the press would count the first step twice and give (60, -30).
    Mouse::pressDragRelease (b, { 300.0f, 50.0f }, { { 320.0f, 40.0f }, { 340.0f, 30.0f } });
    EXPECT_EQ (b.getPanelOffset(), juce::Point<int> (40, -20));
    EXPECT_EQ (b.getSearchEditor().getBounds(), searchAtCentre.translated (40, -20));
    EXPECT_EQ (b.getGeometry().panel.getPosition(), juce::Point<int> (160, 12));

    // A drag that does not start on the header moves nothing.
    Mouse::pressDragRelease (b, { 700.0f, 600.0f }, { { 750.0f, 650.0f } });
    EXPECT_EQ (b.getPanelOffset(), juce::Point<int> (40, -20));

    // A click on the backdrop closes; reopened, the panel is centred.
    Mouse::click (b, { 10.0f, 670.0f });
    EXPECT_FALSE (b.isBrowserOpen());
    // The same object is opened again, so the centred position shows that closing cleared the
    // offset.
    b.open();
    EXPECT_EQ (b.getSearchEditor().getBounds(), searchAtCentre);

    Mouse::click (b, b.getGeometry().closeBox.getCentre().toFloat());
    EXPECT_FALSE (b.isBrowserOpen());
}

TEST_F (PresetBrowserTest, MetadataIsWrittenAtEachCommitPoint)
{
    struct Trigger
    {
        const char* what;
        std::function<void (PresetBrowserOverlay&)> fire;
    };

    // The field's handlers are called directly, which needs no real keyboard focus. The two list
    // triggers capture the fixture because they click through its helpers.
    const Trigger triggers[] = {
        { "focus leaves the field", [] (PresetBrowserOverlay& b) { b.getArtistEditor().onFocusLost(); } },
        { "Return in the field", [] (PresetBrowserOverlay& b) { b.getArtistEditor().onReturnKey(); } },
        { "another preset is selected", [this] (PresetBrowserOverlay&) { clickPreset ("Keys/p0"); } },
        { "another folder is selected", [this] (PresetBrowserOverlay&) { clickFolder ("Keys"); } },
        { "the browser closes", [] (PresetBrowserOverlay& b) { b.close(); } },
    };

    int round = 0;
    for (const auto& trigger : triggers)
    {
        SCOPED_TRACE (trigger.what);
        // Opens with a different preset loaded, so User/Bass 1 is merely selected and its notes
        // come from its file, not from the patch.
        auto& b = openBrowser ("Factory/Init");
        clickPreset ("User/Bass 1");
        // A new name each round, because the library is kept between rounds and an artist written
        // by the previous trigger would otherwise pass.
        const auto artist = "Artist " + juce::String (++round);

        b.getArtistEditor().setText (artist, false);
        // Typing alone must not reach the file; without this check a write on each change would
        // pass every trigger.
        EXPECT_NE (library->fileAttribute ("User/Bass 1", "artist"), artist);
        trigger.fire (b);
        EXPECT_EQ (library->fileAttribute ("User/Bass 1", "artist"), artist);
        // Changing the artist must leave the preset's other metadata and its notes as they were.
        EXPECT_EQ (library->fileAttribute ("User/Bass 1", "genre"), "Techno");
        EXPECT_EQ (library->fileNotes ("User/Bass 1"), "file notes");
    }
}

TEST_F (PresetBrowserTest, TheLoadedPresetsNotesAreThePatchNotes)
{
    // Set before opening and different from the "file notes" on disk, so the editor's text tells
    // which of the two sources it shows.
    setProjectNotes (processor, "live notes");
    auto& b = openBrowser ("User/Bass 1");
    EXPECT_EQ (b.getNotesEditor().getText(), "live notes");

    b.getNotesEditor().setText ("typed notes", false);
    b.getNotesEditor().onFocusLost();
    // For the loaded preset an edit goes to two places, the patch and the file, and adds no action
    // to the undo history.
    EXPECT_EQ (getProjectNotes (processor), "typed notes");
    EXPECT_EQ (library->fileNotes ("User/Bass 1"), "typed notes");
    EXPECT_EQ (processor.undoManager.getNumActionsInCurrentTransaction(), 0);

    // Another preset's notes are its file's; editing them leaves the patch alone.
    library->writePreset ("Keys/noted", {}, { { "projectNotes", "keys notes" } });
    // Reopening is enough for the list to show a preset file written while the browser existed.
    b.close();
    b.open();
    clickPreset ("Keys/noted");
    EXPECT_EQ (b.getNotesEditor().getText(), "keys notes");
    b.getNotesEditor().setText ("other", false);
    b.close();
    EXPECT_EQ (library->fileNotes ("Keys/noted"), "other");
    EXPECT_EQ (getProjectNotes (processor), "typed notes");
}

TEST_F (PresetBrowserTest, FavouriteRefreshesTheFavouritesList)
{
    auto& b = openBrowser ("Keys/p1");
    b.getFavouriteButton().triggerClick();
    // triggerClick() posts the click as a message, so nothing has happened until the message loop
    // runs.
    runMessageLoop (20);
    EXPECT_TRUE (manager->favourites.contains ("Keys/p1"));
    EXPECT_EQ (presetLoadedCalls, 0);

    clickFolder (PresetManager::favouritesFolderName);
    EXPECT_EQ (b.getPresets(), juce::StringArray ("Keys/p1"));
    EXPECT_EQ (b.getSelectedPath(), "Keys/p1");

    // Taken after the folder click, which raises the counter itself, so the difference belongs to
    // the button.
    const int changesBefore = viewChangedCalls;
    b.getFavouriteButton().triggerClick();
    runMessageLoop (20);
    // Removing the favourite while its own list is shown takes away the selected row, so the
    // selection and the metadata fields have to be cleared with it.
    EXPECT_TRUE (b.getPresets().isEmpty());
    EXPECT_EQ (b.getSelectedIndex(), -1);
    EXPECT_EQ (b.getArtistEditor().getText(), "");
    EXPECT_EQ (viewChangedCalls, changesBefore + 1);
}

TEST_F (PresetBrowserTest, OpenFolderRevealsOnlyAFolderOfTheLibrary)
{
    auto& b = openBrowser ("Keys/p1", "User/Sub");
    b.getOpenFolderButton().triggerClick();
    runMessageLoop (20);
    clickFolder ("All");
    b.getOpenFolderButton().triggerClick();
    runMessageLoop (20);

    // The comparison keeps the order: first the shown subfolder, then the library's root, which
    // stands in for "All" since that has no directory of its own.
    juce::StringArray expected;
    expected.add (library->root().getChildFile ("User/Sub").getFullPathName());
    expected.add (library->root().getFullPathName());
    EXPECT_EQ (uiHost.revealedFolders, expected);
}

//==============================================================================
// Each dialog: what it shows, and what its first button does.
TEST_F (PresetBrowserTest, DialogsShowTheirTextsAndAct)
{
    using Thudvane::DialogAnswer;
    const auto esc = juce::KeyPress (juce::KeyPress::escapeKey), ret = juce::KeyPress (juce::KeyPress::returnKey);

    // An empty selectFirst leaves nothing selected, because the loaded Keys/p0 is not in the
    // folder shown; rename and delete then act on the folder. Fields missing from answer, such as
    // genre in the save case, are simply not filled in.
    struct Case
    {
        const char* what;
        juce::String currentPreset, folder, selectFirst;
        std::function<void (PresetBrowserOverlay&)> show;
        juce::String title, message;
        std::vector<std::pair<juce::String, juce::String>> fieldsAndLabels;  // name, label
        std::vector<std::pair<juce::String, juce::KeyPress>> buttons;        // text, key
        std::map<juce::String, juce::String> answer;
        std::function<void()> check;
    };

    const auto quoted = [] (const juce::String& s) { return "\"" + s + "\""; };

    // Both delete dialogs expect an empty key for "Delete", so Return does not confirm a deletion,
    // while the other dialogs accept it for their first button.
    const Case cases[] = {
        { "new folder inside a folder", "Keys/p0", "User", {}, [] (auto& b) { b.showNewFolderDialog(); },
          "New Folder", "Creates a folder inside " + quoted ("User") + ".", { { "name", "" } },
          { { "Create", ret }, { "Cancel", esc } }, { { "name", " Drums " } },
          [this] { EXPECT_TRUE (library->root().getChildFile ("User/Drums").isDirectory()); } },
        { "new folder at the root, escaping name", "Keys/p0", "All", {}, [] (auto& b) { b.showNewFolderDialog(); },
          "New Folder", "Creates a folder in the Presets root.", { { "name", "" } },
          { { "Create", ret }, { "Cancel", esc } }, { { "name", "../../x" } },
          [this] {
              // The "../" parts must not lead out of the library: the folder ends up directly in
              // the root.
              EXPECT_TRUE (library->root().getChildFile ("x").isDirectory());
              EXPECT_FALSE (library->somethingAbove ("x"));
          } },
        { "rename the selected preset", "Keys/p0", "User", "User/Bass 1", [] (auto& b) { b.showRenameDialog(); },
          "Rename Preset", "", { { "name", "" } }, { { "Rename", ret }, { "Cancel", esc } }, { { "name", "../../x" } },
          [this] {
              // The typed path parts are dropped here as well, so the preset keeps its folder and
              // just changes its name.
              EXPECT_TRUE (library->presetFile ("User/x").existsAsFile());
              EXPECT_FALSE (library->presetFile ("User/Bass 1").exists());
              EXPECT_FALSE (library->somethingAbove ("x"));
              // A rename is announced through onPresetLoaded although the loaded preset is another
              // one; the delete case below expects no call.
              EXPECT_EQ (presetLoadedCalls, 1);
          } },
        { "rename the folder with nothing selected", "Keys/p0", "User/Sub", {}, [] (auto& b) { b.showRenameDialog(); },
          "Rename Folder", "", { { "name", "" } }, { { "Rename", ret }, { "Cancel", esc } }, { { "name", "Low" } },
          [this] {
              EXPECT_TRUE (library->presetFile ("User/Low/Deep").existsAsFile());
              EXPECT_EQ (manager->currentFolder, "User/Low");
              EXPECT_EQ (browser->getPresets(), juce::StringArray ("User/Low/Deep"));
          } },
        { "delete the selected preset", "Keys/p0", "User", "User/Bass 1", [] (auto& b) { b.showDeleteConfirm(); },
          "Delete Preset", "Delete the preset " + quoted ("Bass 1") + "? This cannot be undone.", {},
          { { "Delete", {} }, { "Cancel", esc } }, {},
          [this] {
              EXPECT_FALSE (library->presetFile ("User/Bass 1").exists());
              EXPECT_EQ (browser->getPresets(), juce::StringArray ({ "User/Factory: Old", "User/Sub/Deep" }));
              // The selection keeps its index after a deletion, so index 0 now means
              // "User/Factory: Old", the preset that moved up.
              EXPECT_EQ (browser->getSelectedIndex(), 0);
              EXPECT_EQ (presetLoadedCalls, 0);
          } },
        { "delete a folder that holds presets", "Keys/p0", "User", {}, [] (auto& b) { b.showDeleteConfirm(); },
          "Delete Folder", "Delete the folder " + quoted ("User") + "? Only an empty folder can be deleted.", {},
          { { "Delete", {} }, { "Cancel", esc } }, {},
          [this] {
              EXPECT_TRUE (library->presetFile ("User/Sub/Deep").existsAsFile());
              // The refusal opens a second dialog, which is why the last dialog is now the warning
              // and no longer the question.
              EXPECT_EQ (uiHost.lastDialog().request.title, "Delete Folder");
              EXPECT_EQ (uiHost.lastDialog().request.message,
                         "That folder still contains presets, so it wasn't deleted. Delete or move those first.");
              EXPECT_EQ (uiHost.lastDialog().request.icon, juce::MessageBoxIconType::WarningIcon);
          } },
        { "save into the shown folder", "Keys/p0", "User", {}, [] (auto& b) { b.showSaveHereDialog(); },
          "Save Preset", "Saves the current patch into " + quoted ("User") + ".",
          { { "name", "Name:" }, { "artist", "Artist:" }, { "genre", "Genre:" }, { "tags", "Tags:" } },
          { { "Save", ret }, { "Cancel", esc } }, { { "name", " Lead " }, { "artist", " Bo " }, { "tags", "a,b" } },
          [this] {
              // Blanks around the name and the artist are cut off: " Lead " is saved as User/Lead
              // and " Bo " as "Bo".
              EXPECT_EQ (library->fileAttribute ("User/Lead", "artist"), "Bo");
              EXPECT_EQ (library->fileAttribute ("User/Lead", "tags"), "a,b");
              EXPECT_EQ (manager->currentPreset, "User/Lead");
              EXPECT_EQ (browser->getSelectedPath(), "User/Lead");
              EXPECT_EQ (presetLoadedCalls, 1);
          } },
        { "save outside a real folder names where it goes", "Keys/p0", "All", {}, [] (auto& b) { b.showSaveHereDialog(); },
          "Save Preset", "Saves the current patch into " + quoted ("Keys") + ".",
          { { "name", "Name:" }, { "artist", "Artist:" }, { "genre", "Genre:" }, { "tags", "Tags:" } },
          { { "Save", ret }, { "Cancel", esc } }, { { "name", "../../x" } },
          [this] {
              EXPECT_EQ (manager->currentPreset, "x");
              EXPECT_TRUE (library->presetFile ("x").existsAsFile());
              EXPECT_FALSE (library->somethingAbove ("x"));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Every case changes files, so each gets a new library. The old objects go in the same
        // order as in TearDown(), and the recorded dialogs and the load counter are cleared
        // because openBrowser() leaves them alone.
        browser.reset();
        manager.reset();
        library.reset();
        library = std::make_unique<TemporaryPresetLibrary>();
        library->writePreset ("Keys/p0");
        library->writePreset ("User/Bass 1");
        library->writePreset ("User/Factory: Old");
        library->writePreset ("User/Sub/Deep");
        uiHost.clear();
        presetLoadedCalls = 0;

        auto& b = openBrowser (c.currentPreset, c.folder);
        if (c.selectFirst.isNotEmpty())
            clickPreset (c.selectFirst);
        if (c.selectFirst.isNotEmpty())
        {
            // The assertion inside clickPreset() cannot stop this test, but this one does, before
            // a dialog opens for the wrong preset or folder.
            ASSERT_EQ (b.getSelectedPath(), c.selectFirst);
        }

        c.show (b);
        ASSERT_EQ (uiHost.dialogs.size(), 1u);
        const auto& d = uiHost.lastDialog();
        EXPECT_EQ (d.request.title, c.title);
        EXPECT_EQ (d.request.message, c.message);
        EXPECT_EQ (d.request.icon, juce::MessageBoxIconType::NoIcon);

        ASSERT_EQ (d.request.textFields.size(), c.fieldsAndLabels.size());
        for (size_t i = 0; i < c.fieldsAndLabels.size(); ++i)
        {
            EXPECT_EQ (d.request.textFields[i].name, c.fieldsAndLabels[i].first);
            EXPECT_EQ (d.request.textFields[i].label, c.fieldsAndLabels[i].second);
        }

        ASSERT_EQ (d.request.buttons.size(), c.buttons.size());
        for (size_t i = 0; i < c.buttons.size(); ++i)
        {
            EXPECT_EQ (d.request.buttons[i].text, c.buttons[i].first);
            // The first button answers 1 and the other 0; the same numbers are passed to
            // answerDialogAt() below.
            EXPECT_EQ (d.request.buttons[i].result, i == 0 ? 1 : 0);
            EXPECT_EQ (d.request.buttons[i].shortcut, c.buttons[i].second);
        }

        // Cancel changes nothing; the first button acts.
        const auto before = library->appFolder().findChildFiles (juce::File::findFilesAndDirectories, true).size();
        // A dialog is answered once per entry, so a copy is added to take the Cancel, and the
        // original at index 0 remains for the first button. Cancel gets the filled-in texts too,
        // to show that they are ignored.
        uiHost.dialogs.push_back (uiHost.lastDialog());
        uiHost.answerDialogAt (uiHost.dialogs.size() - 1, 0, c.answer);
        EXPECT_EQ (library->appFolder().findChildFiles (juce::File::findFilesAndDirectories, true).size(), before);

        uiHost.answerDialogAt (0, 1, c.answer);
        c.check();
    }
}

TEST_F (PresetBrowserTest, DialogInitialTextsAndWhenNothingOpens)
{
    auto& b = openBrowser ("Keys/p0", "User");
    clickPreset ("User/Bass 1");
    b.showRenameDialog();
    EXPECT_EQ (uiHost.lastDialog().field ("name")->text, "Bass 1");
    b.showSaveHereDialog();
    // The save dialog suggests the name of the loaded preset, Keys/p0, even though User/Bass 1 is
    // the one selected.
    EXPECT_EQ (uiHost.lastDialog().field ("name")->text, "p0");
    clickFolder ("User/Sub");
    b.showRenameDialog();
    EXPECT_EQ (uiHost.lastDialog().field ("name")->text, "Sub");
    uiHost.clear();

    // Protected presets, and the pseudo-folders with nothing selected, open nothing.
    clickFolder ("Factory");
    clickPreset ("Factory/Init");
    b.showRenameDialog();
    b.showDeleteConfirm();
    clickFolder ("User");
    // Protected by its name although it lies in User. This pair goes through the buttons instead
    // of the direct calls, hence the message loop.
    clickPreset ("User/Factory: Old");
    b.getRenameButton().triggerClick();
    b.getDeleteButton().triggerClick();
    runMessageLoop (20);
    // With Keys/p0 still current, opening "All" would select it. "Init" matches no path in the
    // list, so nothing is selected, as the assertion below confirms.
    manager->currentPreset = "Init";
    clickFolder ("All");
    ASSERT_EQ (b.getSelectedIndex(), -1);
    b.showRenameDialog();
    b.showDeleteConfirm();
    EXPECT_TRUE (uiHost.dialogs.empty());

    // A name of blanks saves nothing.
    b.showSaveHereDialog();
    const auto presetsBefore = manager->getAllPresets();
    uiHost.answerDialog (1, { { "name", "   " } });
    EXPECT_EQ (manager->getAllPresets(), presetsBefore);
}

TEST_F (PresetBrowserTest, ClosingWithADialogOpenIsSafe)
{
    const std::function<void (PresetBrowserOverlay&)> openers[] = {
        [] (auto& b) { b.showNewFolderDialog(); },
        [] (auto& b) { b.showRenameDialog(); },
        [] (auto& b) { b.showDeleteConfirm(); },
        [] (auto& b) { b.showSaveHereDialog(); },
    };

    for (const auto& openDialog : openers)
    {
        openBrowser ("User/Bass 1", "User");
        uiHost.clear();
        openDialog (*browser);
        ASSERT_EQ (uiHost.dialogs.size(), 1u);

        // The dialog is still waiting when its browser is destroyed. The manager stays alive, so
        // the late answer can be given and its effect on the presets compared.
        browser.reset();
        const auto before = manager->getAllPresets();
        // Answers with the first button, the one that acts; a callback that still used the deleted
        // browser would fail here.
        uiHost.answerDialog (1, { { "name", "After" } });
        EXPECT_EQ (manager->getAllPresets(), before);
        EXPECT_FALSE (library->root().getChildFile ("After").exists());
    }
}
