/*
 * Drives the preset manager's editing calls (rename, move, delete, folder edits, favourites,
 * duplicate) on real files and compares the outcome in three places: the files, the manager's
 * public fields and the favourites file. Each test writes its presets first and builds the manager
 * after that. It then often sets currentPreset, currentFolder or favourites directly, as the state
 * that an edit has to carry along. For refused edits, several tests compare a listing of all files
 * from before and after.
 */
#include "PresetTestSupport.h"

namespace
{
class PresetLibraryEditsTest : public PresetLibraryTest
{
protected:
    // The files have to exist before the manager is built: one that opens an empty library seeds
    // Factory/Init, a preset the test did not ask for.
    std::unique_ptr<PresetManager> managerWith (std::initializer_list<const char*> presets)
    {
        for (const auto* path : presets)
            writePreset (path);
        return makeManager();
    }

    // Reads the disk at each call, so a check sees what was really written and not the manager's
    // own list.
    juce::String favouritesText() const { return favouritesFile().loadFileAsString(); }
};
} // namespace

TEST_F (PresetLibraryEditsTest, FactoryPresetsCannotBeRenamedMovedOrDeleted)
{
    // There are two ways to count as a factory preset: lying in the Factory folder, or having a
    // name that starts with "Factory:" in another folder.
    auto manager = managerWith ({ "Factory/Init", "User/Factory: Lead" });
    // Taken after the manager is built, so that whatever its start-up writes does not count as a
    // change.
    const auto before = allFiles();

    for (const juce::String path : { "Factory/Init", "User/Factory: Lead" })
    {
        EXPECT_FALSE (manager->renamePreset (path, "Other")) << path;
        EXPECT_FALSE (manager->movePreset (path, "Keys")) << path;
        EXPECT_FALSE (manager->deletePreset (path)) << path;
    }
    EXPECT_FALSE (manager->renameFolder ("Factory", "Mine"));
    EXPECT_FALSE (manager->deleteFolder ("Factory"));
    EXPECT_EQ (allFiles(), before);

    // The protection covers changes to an entry, not saving: Factory/Init exists, and writing over
    // it is accepted.
    EXPECT_TRUE (manager->savePreset ("Init", "Factory", {}));
}

TEST_F (PresetLibraryEditsTest, RenamingAPresetCarriesItsFavouriteAndCurrentState)
{
    auto manager = managerWith ({ "User/Bass", "User/Lead", "User/Keys" });
    manager->setFavourite ("User/Bass", true);
    manager->setFavourite ("User/Lead", true);
    manager->currentPreset = "User/Bass";
    // Has to come before the first metadata read: the manager caches what it reads, and a later
    // change of the file would go unseen.
    writePreset ("User/Bass", { { "artist", "Ann" } });
    // This read also fills the cache entry of the old path, which the rename has to carry over and
    // drop.
    EXPECT_EQ (manager->getPresetMeta ("User/Bass").artist, "Ann");

    // The new name is trimmed and loses its colon, so " Sub:Bass " becomes SubBass, and the folder
    // stays User.
    ASSERT_TRUE (manager->renamePreset ("User/Bass", " Sub:Bass "));
    EXPECT_FALSE (presetFile ("User/Bass").exists());
    EXPECT_TRUE (presetFile ("User/SubBass").existsAsFile());
    EXPECT_EQ (manager->currentPreset, "User/SubBass");
    // Bass was added before Lead, yet the renamed entry now stands last. Renaming a folder,
    // further down, keeps the order instead.
    EXPECT_EQ (manager->favourites, juce::StringArray ({ "User/Lead", "User/SubBass" }));
    // Entries are joined by CR LF, with no line end after the last one.
    EXPECT_EQ (favouritesText(), "User/Lead\r\nUser/SubBass");
    EXPECT_EQ (manager->getPresetMeta ("User/SubBass").artist, "Ann");
    EXPECT_EQ (manager->getPresetMeta ("User/Bass").artist, "");  // old entry dropped

    const auto before = allFiles();
    EXPECT_FALSE (manager->renamePreset ("User/Lead", "Keys"));      // taken
    EXPECT_FALSE (manager->renamePreset ("User/Lead", "Other/X"));   // not a plain name
    EXPECT_FALSE (manager->renamePreset ("User/Lead", "Lead"));      // the same path
    EXPECT_FALSE (manager->renamePreset ("User/Lead", " .. "));      // nothing legal left
    EXPECT_FALSE (manager->renamePreset ("User/Missing", "Found"));
    EXPECT_EQ (allFiles(), before);
    EXPECT_EQ (manager->currentPreset, "User/SubBass");
}

TEST_F (PresetLibraryEditsTest, MovingAPresetTakesTheNextFreeName)
{
    auto manager = managerWith ({ "User/Bass", "Keys/Bass", "Keys/Lead" });
    manager->setFavourite ("User/Bass", true);
    manager->currentPreset = "User/Bass";

    // Keys/Bass is taken, so the preset lands at "Keys/Bass (2)". The favourite and the current
    // preset must follow the name it really got, not the one it had.
    ASSERT_TRUE (manager->movePreset ("User/Bass", "Keys"));
    EXPECT_TRUE (presetFile ("Keys/Bass (2)").existsAsFile());
    EXPECT_FALSE (presetFile ("User/Bass").exists());
    EXPECT_EQ (manager->currentPreset, "Keys/Bass (2)");
    EXPECT_EQ (manager->favourites, juce::StringArray ("Keys/Bass (2)"));

    // The target folder need not exist: the move creates both levels, New and Deeper.
    ASSERT_TRUE (manager->movePreset ("Keys/Lead", "New/Deeper"));
    EXPECT_TRUE (presetFile ("New/Deeper/Lead").existsAsFile());

    // A move into the folder the preset already lies in is refused; otherwise it would find its
    // own file in the way and get a counter.
    EXPECT_FALSE (manager->movePreset ("Keys/Bass", "Keys"));
    EXPECT_FALSE (manager->movePreset ("Keys/Missing", "User"));
    EXPECT_FALSE (presetsRoot().getChildFile ("User/Missing.xml").exists());
}

TEST_F (PresetLibraryEditsTest, DeletingTheCurrentPresetSelectsTheFirstOfTheLibrary)
{
    // Alpha/One is written last but sorts first, which tells library order from the order of
    // creation.
    auto manager = managerWith ({ "Keys/Pad", "User/Bass", "Alpha/One" });
    manager->setFavourite ("User/Bass", true);
    manager->setFavourite ("Keys/Pad", true);
    manager->currentFolder = "User";
    manager->currentPreset = "User/Bass";

    ASSERT_TRUE (manager->deletePreset ("User/Bass"));
    EXPECT_FALSE (presetFile ("User/Bass").exists());
    // The replacement is the first preset in library order, Alpha/One before Keys/Pad, although
    // the current folder is User.
    EXPECT_EQ (manager->currentPreset, "Alpha/One");
    EXPECT_EQ (manager->favourites, juce::StringArray ("Keys/Pad"));
    EXPECT_EQ (favouritesText(), "Keys/Pad");

    EXPECT_FALSE (manager->deletePreset ("User/Bass"));

    ASSERT_TRUE (manager->deletePreset ("Keys/Pad"));
    manager->currentPreset = "Alpha/One";
    ASSERT_TRUE (manager->deletePreset ("Alpha/One"));
    // With no preset left, the bare name Init is used. It has no folder, and no such file exists
    // here.
    EXPECT_EQ (manager->currentPreset, "Init");
}

TEST_F (PresetLibraryEditsTest, CreatesFoldersInsideTheLibraryOnly)
{
    auto manager = managerWith ({ "User/Bass" });

    // Only User exists at this point; Drums and Toms are both created by the one call.
    EXPECT_TRUE (manager->createFolder ("User/Drums/Toms"));
    EXPECT_TRUE (presetsRoot().getChildFile ("User/Drums/Toms").isDirectory());
    EXPECT_FALSE (manager->createFolder ("User"));
    EXPECT_FALSE (manager->createFolder (" .. "));
    // The ".." pieces are dropped, not refused, so "../../Outside" becomes Outside in the preset
    // root. The checks on appFolder and its parent make sure that no folder appeared there.
    EXPECT_TRUE (manager->createFolder ("../../Outside"));
    EXPECT_TRUE (presetsRoot().getChildFile ("Outside").isDirectory());
    EXPECT_FALSE (appFolder.getChildFile ("Outside").exists());
    EXPECT_FALSE (appFolder.getParentDirectory().getChildFile ("Outside").exists());
}

TEST_F (PresetLibraryEditsTest, RenamingAFolderRewritesEverythingBelowIt)
{
    // User/Drumsticks starts with the text User/Drums but does not lie in it. Comparing without
    // the separator would turn it into User/Percsticks.
    auto manager = managerWith ({ "User/Drums/Kick", "User/Drums/Deep/Tom", "User/Drumsticks/Stick", "Factory/Sub/A" });
    // Set directly, without a call that saves, so the favourites file compared below has to come
    // from the rename.
    manager->favourites = juce::StringArray ({ "User/Drums/Kick", "User/Drumsticks/Stick", "User/Drums/Deep/Tom" });
    manager->currentPreset = "User/Drums/Kick";
    manager->currentFolder = "User/Drums/Deep";
    EXPECT_EQ (manager->getPresetMeta ("User/Drums/Kick").artist, "");

    // The second argument replaces the last piece of the path only: the parent, User, stays.
    ASSERT_TRUE (manager->renameFolder ("User/Drums", "Perc"));
    EXPECT_TRUE (presetFile ("User/Perc/Kick").existsAsFile());
    EXPECT_TRUE (presetFile ("User/Perc/Deep/Tom").existsAsFile());
    EXPECT_FALSE (presetsRoot().getChildFile ("User/Drums").exists());
    EXPECT_EQ (manager->favourites,
               juce::StringArray ({ "User/Perc/Kick", "User/Drumsticks/Stick", "User/Perc/Deep/Tom" }));
    EXPECT_EQ (favouritesText(), "User/Perc/Kick\r\nUser/Drumsticks/Stick\r\nUser/Perc/Deep/Tom");
    EXPECT_EQ (manager->currentPreset, "User/Perc/Kick");
    EXPECT_EQ (manager->currentFolder, "User/Perc/Deep");

    // Above, the current folder lay below the renamed one; now it is the renamed folder itself.
    manager->currentFolder = "User/Perc";
    ASSERT_TRUE (manager->renameFolder ("User/Perc", "Hits"));
    EXPECT_EQ (manager->currentFolder, "User/Hits");

    // A subfolder of "Factory" may change its name; refusals change nothing.
    EXPECT_TRUE (manager->renameFolder ("Factory/Sub", "Other"));
    const auto before = allFiles();
    EXPECT_FALSE (manager->renameFolder ("User/Hits", "Drumsticks/X"));
    EXPECT_FALSE (manager->renameFolder ("User/Hits", "../Drumsticks"));  // the leaf, Drumsticks, is taken
    EXPECT_FALSE (manager->renameFolder ("User", "User"));
    EXPECT_FALSE (manager->renameFolder ("Missing", "Found"));
    EXPECT_FALSE (manager->renameFolder ("User/Hits", " "));
    EXPECT_EQ (allFiles(), before);
}

TEST_F (PresetLibraryEditsTest, DeletesOnlyFolderTreesWithoutFiles)
{
    auto manager = managerWith ({ "Keep/Deep/Er/Preset" });
    ASSERT_TRUE (presetsRoot().getChildFile ("Empty/A/B").createDirectory().wasOk());
    writeText (presetsRoot().getChildFile ("Notes/Sub/readme.txt"), "the user's own file");
    // Lies below the folder that is deleted later: refused calls must leave it alone, and the
    // successful one resets it to All.
    manager->currentFolder = "Empty/A";

    EXPECT_FALSE (manager->deleteFolder ("Keep"));  // a preset two levels down
    EXPECT_TRUE (presetFile ("Keep/Deep/Er/Preset").existsAsFile());

    EXPECT_FALSE (manager->deleteFolder ("Notes"));  // a file that is not a preset
    EXPECT_TRUE (presetsRoot().getChildFile ("Notes/Sub/readme.txt").existsAsFile());

    EXPECT_FALSE (manager->deleteFolder ("Missing"));
    EXPECT_FALSE (manager->deleteFolder (""));
    EXPECT_EQ (manager->currentFolder, "Empty/A");

    ASSERT_TRUE (manager->deleteFolder ("Empty"));
    EXPECT_FALSE (presetsRoot().getChildFile ("Empty").exists());
    EXPECT_EQ (manager->currentFolder, "All");

    // A linked folder goes as a link; what it points at stays.
    const auto outside = appFolder.getChildFile ("Outside");
    ASSERT_TRUE (outside.createDirectory().wasOk());
    // createSymbolicLink is called on the target and given the link to create, so Linked in the
    // preset root points at the folder outside.
    ASSERT_TRUE (outside.createSymbolicLink (presetsRoot().getChildFile ("Linked"), true));
    ASSERT_TRUE (manager->deleteFolder ("Linked"));
    EXPECT_TRUE (outside.isDirectory());
}

TEST_F (PresetLibraryEditsTest, SwitchingFavouritesAlwaysRewritesTheFile)
{
    auto manager = managerWith ({ "User/A", "User/B" });

    // Adding B a second time neither repeats nor moves it, and the file keeps the order of adding,
    // B before A.
    manager->setFavourite ("User/B", true);
    manager->setFavourite ("User/A", true);
    manager->setFavourite ("User/B", true);
    EXPECT_EQ (favouritesText(), "User/B\r\nUser/A");

    // User/Never is no favourite, so the next call leaves the list as it is, but it still writes
    // the whole file anew.
    ASSERT_TRUE (favouritesFile().deleteFile());
    manager->setFavourite ("User/Never", false);
    EXPECT_TRUE (favouritesFile().existsAsFile());
    EXPECT_EQ (favouritesText(), "User/B\r\nUser/A");

    // Puts in a duplicate that setFavourite would not make. Switching the favourite off has to
    // remove both entries, not just the first.
    manager->favourites.add ("User/B");
    manager->setFavourite ("User/B", false);
    EXPECT_EQ (favouritesText(), "User/A");

    ASSERT_TRUE (favouritesFile().deleteFile());
    // An empty path is turned away before anything is written, so the deleted file does not come
    // back.
    manager->setFavourite ("", true);
    EXPECT_FALSE (favouritesFile().exists());
}

TEST_F (PresetLibraryEditsTest, DuplicatingSavesACopyBesideTheCurrentPreset)
{
    auto manager = managerWith ({ "User/Init copy" });
    writePreset ("Keys/Pad", { { "artist", "Ann" } });
    manager->currentPreset = "Keys/Pad";

    ASSERT_TRUE (manager->duplicateCurrentPreset());
    EXPECT_EQ (manager->currentPreset, "Keys/Pad copy");
    const auto copy = juce::parseXML (presetFile ("Keys/Pad copy"));
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->getStringAttribute ("artist"), "Ann");
    EXPECT_NE (copy->getChildByName ("PARAMETERS"), nullptr);  // the live patch, not the old file

    // The first copy became the current preset, so the source is set again. "Keys/Pad copy" is now
    // taken, which leads to the counter 2.
    manager->currentPreset = "Keys/Pad";
    ASSERT_TRUE (manager->duplicateCurrentPreset());
    EXPECT_EQ (manager->currentPreset, "Keys/Pad copy (2)");

    // "Init" has no folder: the copy goes to "User" and must not replace a preset there.
    const auto existing = presetFile ("User/Init copy").loadFileAsString();
    manager->currentPreset = "Init";
    ASSERT_TRUE (manager->duplicateCurrentPreset());
    EXPECT_EQ (manager->currentPreset, "User/Init copy (2)");
    EXPECT_EQ (presetFile ("User/Init copy").loadFileAsString(), existing);
}
