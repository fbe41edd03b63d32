#include "editor/PresetBarActions.h"
#include "processor/HostileFiles.h"
#include "support/GuiFixture.h"
#include "support/TemporaryPresetLibrary.h"

using namespace Thudvane::Testing;
using Thudvane::PresetBarActions;

namespace
{
class PresetBarActionsTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        library = std::make_unique<TemporaryPresetLibrary>();
        library->writePreset ("Factory/Init");
        library->writePreset ("User/Bass 1", { { "artist", "Ann" }, { "genre", "Techno" } });
        library->writePreset ("User/Bass 2");
        // A failed assertion leaves SetUp here, before the manager and the actions exist.
        // GoogleTest then skips the test body but still runs TearDown, where resetting empty
        // pointers does nothing.
        ASSERT_TRUE (library->root().getChildFile ("Empty").createDirectory().wasOk());

        manager = std::make_unique<PresetManager> (processor);
        // Set directly instead of being loaded, so a test begins with a known selection that no
        // action produced.
        manager->currentPreset = "User/Bass 1";
        manager->currentFolder = "User";
        owner = std::make_unique<juce::Component>();
        makeActions();
    }

    void TearDown() override
    {
        // The actions were built from the manager, the owner and the chooser, so they go before
        // any of these.
        actions.reset();
        owner.reset();
        manager.reset();
        library.reset();
        GuiTest::TearDown();
    }

    // Replaces any earlier actions with ones bound to the current owner. The owner and the manager
    // must already exist, and the call log is left as it is.
    void makeActions()
    {
        PresetBarActions::Callbacks callbacks;
        callbacks.refreshBankBox = [this] { calls.add ("bank"); };
        callbacks.refreshPresetBox = [this] { calls.add ("presets"); };
        callbacks.updateFavouriteStar = [this] { calls.add ("star"); };
        callbacks.returnToMainView = [this] { calls.add ("main"); };
        // A unique_ptr cannot be copied, so the chooser is handed over by reference and stays a
        // member of the fixture.
        actions = std::make_unique<PresetBarActions> (*manager, uiHost, *owner, chooser, callbacks);
        // Keeps the location suggested for exports inside the temporary library instead of a real
        // user folder.
        actions->exportFolder = library->appFolder().getChildFile ("Documents");
    }

    juce::File bankFile (const juce::String& name) const { return library->appFolder().getChildFile (name); }

    // The order matters: members are destroyed in reverse, so even without TearDown the actions
    // would go before everything they were built from.
    std::unique_ptr<TemporaryPresetLibrary> library;
    std::unique_ptr<PresetManager> manager;
    std::unique_ptr<juce::Component> owner;
    std::unique_ptr<juce::FileChooser> chooser;
    std::unique_ptr<PresetBarActions> actions;
    // Compared as a whole list, so a missing, extra or reordered refresh fails the test.
    juce::StringArray calls;
};
} // namespace

TEST_F (PresetBarActionsTest, BankAndPresetBoxes)
{
    // The bank already shown does nothing; another bank fills the preset box and loads nothing.
    actions->bankChosen ("User");
    // An empty bank name is ignored in the same way as the bank already shown.
    actions->bankChosen ({});
    EXPECT_TRUE (calls.isEmpty());
    actions->bankChosen ("Factory");
    EXPECT_EQ (manager->currentFolder, "Factory");
    EXPECT_EQ (manager->currentPreset, "User/Bass 1");
    EXPECT_EQ (calls, juce::StringArray ("presets"));

    // A preset chosen in the box loads and takes the canvas back to the Main view.
    calls.clear();
    actions->presetChosen ("User/Bass 1");
    // Choosing another bank left "User/Bass 1" as the current preset, so picking it again changes
    // nothing although the bank is now Factory.
    EXPECT_TRUE (calls.isEmpty());
    actions->presetChosen ("User/Bass 2");
    EXPECT_EQ (manager->currentPreset, "User/Bass 2");
    EXPECT_EQ (calls, juce::StringArray ({ "main", "presets" }));

    calls.clear();
    // Stepping is tried within User, which holds Bass 1 and Bass 2. The argument false steps
    // backwards, from Bass 2 to Bass 1.
    manager->currentFolder = "User";
    actions->stepPreset (false);
    EXPECT_EQ (manager->currentPreset, "User/Bass 1");
    EXPECT_EQ (calls, juce::StringArray ({ "main", "presets" }));
}

TEST_F (PresetBarActionsTest, TheStarTogglesTheFavourite)
{
    actions->toggleFavourite();
    EXPECT_EQ (manager->favourites, juce::StringArray ("User/Bass 1"));
    // The list of presets is not refreshed here, because User is shown and its contents do not
    // depend on the favourites.
    EXPECT_EQ (calls, juce::StringArray ({ "star", "bank" }));

    // Shown under the favourites, the list follows at once.
    calls.clear();
    manager->currentFolder = PresetManager::favouritesFolderName;
    actions->toggleFavourite();
    // The second toggle removes the entry again. The preset was listed under the favourites, so
    // the preset box needs refreshing as well this time.
    EXPECT_TRUE (manager->favourites.isEmpty());
    EXPECT_EQ (calls, juce::StringArray ({ "star", "bank", "presets" }));

    calls.clear();
    manager->currentPreset = {};
    // With no current preset the toggle returns early: no empty entry joins the favourites and no
    // box is refreshed.
    actions->toggleFavourite();
    EXPECT_TRUE (calls.isEmpty());
    EXPECT_TRUE (manager->favourites.isEmpty());
}

TEST_F (PresetBarActionsTest, SaveAsShowsThePathAndSavesUnderTheRoot)
{
    actions->showSaveAsDialog();
    ASSERT_EQ (uiHost.dialogs.size(), 1u);
    // Refers into the dialog uiHost recorded, so everything is read from it before the next dialog
    // opens.
    const auto& request = uiHost.lastDialog().request;
    EXPECT_EQ (request.title, "Save preset");
    EXPECT_EQ (request.message, "Preset name and bank:");
    EXPECT_EQ (request.icon, juce::MessageBoxIconType::NoIcon);
    ASSERT_EQ (request.textFields.size(), 2u);
    EXPECT_EQ (request.textFields[0].name, "name");
    // The name field starts with the whole path, folder included, while the bank field repeats the
    // folder on its own.
    EXPECT_EQ (request.textFields[0].text, "User/Bass 1");
    EXPECT_EQ (request.textFields[0].label, "");
    EXPECT_EQ (request.textFields[1].name, "bank");
    EXPECT_EQ (request.textFields[1].text, "User");
    EXPECT_EQ (request.textFields[1].label, "");
    EXPECT_EQ (uiHost.lastDialog().buttonTexts(), juce::StringArray ({ "Save", "Cancel" }));
    EXPECT_EQ (request.buttons[0].shortcut, juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (request.buttons[1].shortcut, juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (request.submitOnReturn, juce::StringArray ({ "name", "bank" }));
    // Return in either field gives the same result as the Save button, which is 1.
    EXPECT_EQ (request.submitResult, 1);

    // Untouched: saved over itself, keeping its metadata.
    uiHost.answerDialog (1);
    // The name was still "User/Bass 1" and the bank "User". Only the last part of the name counts,
    // so the target is User/Bass 1 and not User/User/Bass 1.
    EXPECT_EQ (manager->currentPreset, "User/Bass 1");
    // The dialog has no field for the artist, so "Ann" can only have come from the preset as it
    // was before saving.
    EXPECT_EQ (library->fileAttribute ("User/Bass 1", "artist"), "Ann");
    EXPECT_EQ (calls, juce::StringArray ({ "bank", "presets" }));

    struct Case
    {
        juce::String name, bank, expectedPath;
    };
    // The bank field decides the folder: "Other/Pad" saved in Keys drops "Other" and becomes
    // Keys/Pad. Steps upwards are dropped too, so "../../x" without a bank lands at the root as x,
    // and the bank "../../z" becomes the plain folder z.
    const Case cases[] = {
        { "Lead", "User", "User/Lead" },
        { "Other/Pad", "Keys", "Keys/Pad" },
        { "../../x", "", "x" },
        { "y", "../../z", "z/y" },
    };
    for (const auto& c : cases)
    {
        actions->showSaveAsDialog();
        // The spaces around the name must be trimmed, or the expected paths would not match.
        uiHost.answerDialog (1, { { "name", " " + c.name + " " }, { "bank", c.bank } });
        EXPECT_EQ (manager->currentPreset, c.expectedPath) << c.name;
        EXPECT_TRUE (library->presetFile (c.expectedPath).existsAsFile()) << c.name;
    }
    // The two names that tried to climb must not have left anything outside the preset root.
    EXPECT_FALSE (library->somethingAbove ("x"));
    EXPECT_FALSE (library->somethingAbove ("z"));

    // Blank names and Cancel save nothing.
    const auto before = manager->getAllPresets();
    actions->showSaveAsDialog();
    // Two spaces trim to an empty name, so even the Save answer writes nothing.
    uiHost.answerDialog (1, { { "name", "  " } });
    actions->showSaveAsDialog();
    uiHost.answerDialog (0, { { "name", "Cancelled" } });
    EXPECT_EQ (manager->getAllPresets(), before);
}

TEST_F (PresetBarActionsTest, TheMenuGreysOutRenameAndDeleteForFactoryPresets)
{
    juce::TextButton moreButton ("...");

    struct Case
    {
        juce::String preset;
        bool factory;
    };
    // The third preset lies in User, yet its name starts with "Factory:", and that is enough for
    // it to count as a factory preset.
    for (const auto& c : { Case { "User/Bass 1", false }, Case { "Factory/Init", true }, Case { "User/Factory: Old", true } })
    {
        SCOPED_TRACE (c.preset);
        manager->currentPreset = c.preset;
        actions->showPresetMenu (&moreButton);
        const auto& menu = uiHost.lastMenu();
        EXPECT_EQ (menu.target.getComponent(), &moreButton);

        std::vector<std::tuple<int, juce::String, bool>> expected { { 1, "Rename...", ! c.factory },
                                                                    { 2, "Delete", ! c.factory } };
        // The note takes id 3 and cannot be chosen. Without it the ids go from 2 straight to 4, so
        // Export and Import keep their numbers in both menus.
        if (c.factory)
            expected.emplace_back (3, "(Factory preset -- can't rename/delete)", false);
        expected.emplace_back (4, "Export Bank...", true);
        expected.emplace_back (5, "Import Bank...", true);

        const auto choices = menu.choices();
        ASSERT_EQ (choices.size(), expected.size());
        for (size_t i = 0; i < choices.size(); ++i)
        {
            EXPECT_EQ (choices[i].itemId, std::get<0> (expected[i]));
            EXPECT_EQ (choices[i].text, std::get<1> (expected[i]));
            EXPECT_EQ (choices[i].enabled, std::get<2> (expected[i]));
        }
        // Choices leave separators out but items include them. The separator follows Rename and
        // Delete at index 2, or at index 3 when the factory note comes in between.
        EXPECT_TRUE (menu.items()[c.factory ? 3 : 2].separator);

        // A factory preset is neither renamed nor deleted, even when asked directly.
        uiHost.dialogs.clear();
        actions->showRenamePresetDialog();
        actions->showDeletePresetConfirm();
        // The dialogs were cleared just before, so a user preset gives exactly two, one per call,
        // and a factory preset none.
        EXPECT_EQ (uiHost.dialogs.size(), c.factory ? 0u : 2u);
    }
}

TEST_F (PresetBarActionsTest, MenuItemsLeadToTheirDialogs)
{
    struct Case
    {
        int item;
        juce::String title;
        size_t dialogs, choosers;
    };
    // Rename and Delete open a dialog, Export and Import a file chooser, and 0 stands for a menu
    // closed without a choice. The title is compared just for rows that expect a dialog.
    const Case cases[] = {
        { 1, "Rename preset", 1, 0 },
        { 2, "Delete Preset", 1, 0 },
        { 4, "", 0, 1 },
        { 5, "", 0, 1 },
        { 0, "", 0, 0 },
    };

    for (const auto& c : cases)
    {
        // Empties the record so that each row counts only its own windows.
        uiHost.clear();
        // The menu may be opened without a target component.
        actions->showPresetMenu (nullptr);
        uiHost.answerMenu (c.item);
        EXPECT_EQ (uiHost.dialogs.size(), c.dialogs) << c.item;
        EXPECT_EQ (uiHost.choosers.size(), c.choosers) << c.item;
        if (c.dialogs > 0)
        {
            EXPECT_EQ (uiHost.lastDialog().request.title, c.title);
        }
    }
}

TEST_F (PresetBarActionsTest, RenameAndDeleteTheCurrentPreset)
{
    actions->showRenamePresetDialog();
    {
        // The block ends the life of this reference before another dialog is recorded.
        const auto& d = uiHost.lastDialog();
        EXPECT_EQ (d.request.title, "Rename preset");
        EXPECT_EQ (d.request.message, "New name:");
        // Unlike Save As, Rename offers the bare name without its folder.
        EXPECT_EQ (d.field ("name")->text, "Bass 1");
        EXPECT_EQ (d.field ("name")->label, "");
        EXPECT_EQ (d.buttonTexts(), juce::StringArray ({ "Rename", "Cancel" }));
        EXPECT_EQ (d.request.submitOnReturn, juce::StringArray ("name"));
    }
    uiHost.answerDialog (1, { { "name", " ../../Deep " } });
    // The answer is trimmed and cut to its last part, "Deep", and the preset stays in its folder
    // User.
    EXPECT_EQ (manager->currentPreset, "User/Deep");
    EXPECT_TRUE (library->presetFile ("User/Deep").existsAsFile());
    EXPECT_FALSE (library->somethingAbove ("Deep"));
    EXPECT_EQ (calls, juce::StringArray ("presets"));

    // Delete asks first, with the browser's texts; only the confirmation deletes.
    calls.clear();
    actions->showDeletePresetConfirm();
    {
        const auto& d = uiHost.lastDialog();
        EXPECT_EQ (d.request.title, "Delete Preset");
        EXPECT_EQ (d.request.message, "Delete the preset \"Deep\"? This cannot be undone.");
        EXPECT_EQ (d.buttonTexts(), juce::StringArray ({ "Delete", "Cancel" }));
        // Delete has no shortcut, so Return is not tied to the button that destroys the file.
        EXPECT_FALSE (d.request.buttons[0].shortcut.isValid());
    }
    uiHost.answerDialog (0);
    EXPECT_TRUE (library->presetFile ("User/Deep").existsAsFile());

    // The cancelled dialog is finished, so deleting takes a new one.
    actions->showDeletePresetConfirm();
    uiHost.answerDialog (1);
    EXPECT_FALSE (library->presetFile ("User/Deep").exists());
    // The log was cleared before both dialogs, so this also shows that Cancel refreshed nothing. A
    // deletion refreshes the banks too, which a rename does not.
    EXPECT_EQ (calls, juce::StringArray ({ "bank", "presets" }));
}

//==============================================================================
TEST_F (PresetBarActionsTest, ExportWritesTheBankAndReports)
{
    // Under "All" the current preset's folder is exported.
    manager->currentFolder = PresetManager::allFolderName;
    actions->showExportBankDialog();
    ASSERT_EQ (uiHost.choosers.size(), 1u);
    const auto& request = uiHost.choosers.back().request;
    EXPECT_EQ (request.title, "Export bank...");
    // "User" is the folder part of the current preset "User/Bass 1", since "All" is not a bank
    // that could be exported.
    EXPECT_EQ (request.initialLocation, actions->exportFolder.getChildFile ("User.tvane-bank"));
    EXPECT_EQ (request.patterns, "*.tvane-bank");
    EXPECT_TRUE (request.saveMode);
    EXPECT_TRUE (request.warnAboutOverwriting);

    uiHost.answerChooser (bankFile ("mine.txt"));
    // The extension chosen by the user is replaced, not added to, so mine.txt becomes
    // mine.tvane-bank.
    EXPECT_TRUE (bankFile ("mine.tvane-bank").existsAsFile());
    EXPECT_FALSE (bankFile ("mine.txt").exists());
    ASSERT_EQ (uiHost.dialogs.size(), 1u);
    EXPECT_EQ (uiHost.lastDialog().request.title, "Export bank");
    EXPECT_EQ (uiHost.lastDialog().request.message, "Bank \"User\" exported.");
    EXPECT_EQ (uiHost.lastDialog().request.icon, juce::MessageBoxIconType::InfoIcon);

    // A cancelled chooser does nothing.
    actions->showExportBankDialog();
    uiHost.answerChooser ({});
    EXPECT_EQ (uiHost.dialogs.size(), 1u);

    // The written bank comes back in as a new folder that the boxes then show.
    calls.clear();
    actions->showImportBankDialog();
    EXPECT_EQ (uiHost.choosers.back().request.title, "Import bank...");
    EXPECT_EQ (uiHost.choosers.back().request.patterns, "*.tvane-bank");
    EXPECT_FALSE (uiHost.choosers.back().request.saveMode);
    uiHost.answerChooser (bankFile ("mine.tvane-bank"));
    // The folder is named after the exported bank, not after the file mine. "User" already exists,
    // so the import gets a number and the original presets stay untouched.
    EXPECT_EQ (manager->currentFolder, "User (2)");
    EXPECT_TRUE (library->presetFile ("User (2)/Bass 1").existsAsFile());
    EXPECT_EQ (calls, juce::StringArray ({ "bank", "presets" }));
    // Still the one dialog from the export: a successful import shows no message.
    EXPECT_EQ (uiHost.dialogs.size(), 1u);
}

TEST_F (PresetBarActionsTest, ExportAndImportFailuresSayWhatHappened)
{
    using Icon = juce::MessageBoxIconType;
    // Returns a copy of the newest message, so it stays valid when further dialogs open.
    const auto lastMessage = [this] { return uiHost.lastDialog().request.message; };

    // No bank at all: refused before any chooser.
    manager->currentFolder = PresetManager::allFolderName;
    // A preset without a folder part, seen under "All", leaves no bank to fall back on.
    manager->currentPreset = "Init";
    actions->showExportBankDialog();
    EXPECT_TRUE (uiHost.choosers.empty());
    EXPECT_EQ (lastMessage(), "Choose a bank to export");

    // A folder without presets.
    manager->currentFolder = "Empty";
    actions->showExportBankDialog();
    // The chooser does open for an empty folder; the lack of presets is reported once a file has
    // been picked.
    uiHost.answerChooser (bankFile ("empty.tvane-bank"));
    EXPECT_EQ (lastMessage(), "No presets found in bank \"Empty\".");
    EXPECT_EQ (uiHost.lastDialog().request.icon, Icon::WarningIcon);
    EXPECT_FALSE (bankFile ("empty.tvane-bank").exists());

    // A preset using a sample the library does not have: the bank goes, and says what it lacks.
    library->writePreset ("Drums/Kick", {}, { { "samplePath0", "gone_11111111.wav" } });
    manager->currentFolder = "Drums";
    actions->showExportBankDialog();
    uiHost.answerChooser (bankFile ("drums.tvane-bank"));
    EXPECT_TRUE (bankFile ("drums.tvane-bank").existsAsFile());
    EXPECT_TRUE (lastMessage().contains ("not completely")) << lastMessage();
    EXPECT_TRUE (lastMessage().contains ("gone_11111111.wav")) << lastMessage();

    // A disk that refuses the write.
    manager->currentFolder = "User";
    {
        // The disk refuses writes only while this object lives. The block must end before the text
        // file further down is written.
        const HostileFiles::FailingDisk disk (HostileFiles::FailingDisk::Mode::readOnly);
        actions->showExportBankDialog();
        uiHost.answerChooser (bankFile ("user.tvane-bank"));
        EXPECT_TRUE (lastMessage().contains ("could not be written")) << lastMessage();
        // A failed write must not be reported as an empty bank.
        EXPECT_FALSE (lastMessage().contains ("No presets found"));
        EXPECT_FALSE (bankFile ("user.tvane-bank").exists());

        // An import that cannot write is not called an invalid file.
        actions->showImportBankDialog();
        // This bank was written successfully above, so the refusing disk is the only reason left
        // for the import to fail.
        uiHost.answerChooser (bankFile ("drums.tvane-bank"));
        EXPECT_TRUE (lastMessage().contains ("could not be written")) << lastMessage();
    }

    // Not a bank.
    const auto notABank = bankFile ("notes.tvane-bank");
    ASSERT_TRUE (notABank.replaceWithText ("<nothing/>"));
    // Taken after the earlier steps, so the comparison below covers just the rejected import.
    const auto folders = manager->getFolderList();
    actions->showImportBankDialog();
    uiHost.answerChooser (notABank);
    EXPECT_EQ (uiHost.lastDialog().request.title, "Import bank");
    EXPECT_EQ (lastMessage(), "That file isn't a valid .tvane-bank.");
    EXPECT_EQ (manager->getFolderList(), folders);
    EXPECT_EQ (manager->currentFolder, "User");
}

TEST_F (PresetBarActionsTest, NothingRunsOnceTheOwnerIsGone)
{
    // The lambdas capture the fixture and look up the actions when called, so they reach the ones
    // rebuilt in each pass and not those from SetUp.
    const std::function<void()> openers[] = {
        [this] { actions->showSaveAsDialog(); },
        [this] { actions->showRenamePresetDialog(); },
        [this] { actions->showDeletePresetConfirm(); },
        [this] { actions->showPresetMenu (nullptr); },
        [this] { actions->showExportBankDialog(); },
        [this] { actions->showImportBankDialog(); },
    };

    const auto presets = manager->getAllPresets();
    for (const auto& openWindow : openers)
    {
        // The previous pass destroyed the owner and the actions, so both are built anew.
        owner = std::make_unique<juce::Component>();
        makeActions();
        uiHost.clear();
        openWindow();

        // The window is still unanswered at this point, which is the situation under test.
        actions.reset();
        owner.reset();
        // All three kinds of answer are sent whichever window was opened. If one still got
        // through, "Gone" would be saved or become a new name, a deletion would be confirmed, or a
        // bank file would be written.
        uiHost.answerDialog (1, { { "name", "Gone" } });
        uiHost.answerMenu (2);
        uiHost.answerChooser (bankFile ("gone.tvane-bank"));

        EXPECT_EQ (manager->getAllPresets(), presets);
        EXPECT_FALSE (bankFile ("gone.tvane-bank").exists());
        // The log is never cleared in this test, so a refresh in any earlier pass would show up
        // here too.
        EXPECT_TRUE (calls.isEmpty());
    }
}
