/*
 * Takes the preset manager through its work with files: opening and seeding a library, listing,
 * metadata, search, saving, loading, stepping, favourites and the sorting of loose files into
 * folders. A typical test prepares the files, builds a manager, makes its calls and then reads the
 * files back, because the manager holds metadata and favourites in memory and its answer can
 * differ from the disk. Start-up work runs while the manager is built, so some tests build one for
 * that effect alone. Failure cases check that a call returns false and that the current preset,
 * the files or the patch stay as they were.
 */
#include "HostileFiles.h"
#include "PresetTestSupport.h"
#include "ProcessorTestHelpers.h"

#include "processor/PresetPaths.h"

#include <filesystem>
#include <fstream>

namespace
{
class PresetStoreTest : public PresetLibraryTest
{
protected:
    juce::String fileText (const juce::File& file) const { return file.loadFileAsString(); }

    // Gives the raw bytes, because loadFileAsString decodes the text and would hide details such
    // as a byte order mark.
    juce::MemoryBlock fileBytes (const juce::File& file) const
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data;
    }

    // Sets a value in the parameter's own units. setValueNotifyingHost expects 0 to 1, so the
    // value is converted through the parameter's range first. The id has to name an existing
    // parameter.
    void setParameter (const juce::String& id, float plainValue)
    {
        auto* parameter = processor().apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    // The raw value is in the parameter's own units too, so it can be compared with what
    // setParameter was given.
    float plainValue (const juce::String& id) { return processor().apvts.getRawParameterValue (id)->load(); }
};

// Passes the size along, so that a zero byte in the data does not end the string early.
std::string bytesOf (const juce::MemoryBlock& block)
{
    return { static_cast<const char*> (block.getData()), block.getSize() };
}
} // namespace

//==============================================================================
TEST_F (PresetStoreTest, FirstOpeningSeedsFactoryInit)
{
    // The preset root is still empty here, which is what makes start-up write Factory/Init.
    auto manager = makeManager();

    ASSERT_TRUE (presetFile ("Factory/Init").existsAsFile());
    EXPECT_EQ (manager->getAllPresets(), juce::StringArray ("Factory/Init"));
    // The file is Factory/Init, but the manager starts on the bare name Init, which has no folder
    // and is not an entry of the list.
    EXPECT_EQ (manager->currentPreset, "Init");
    EXPECT_EQ (manager->currentFolder, "All");

    const auto xml = juce::parseXML (presetFile ("Factory/Init"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "THUDVANE_STATE");
    EXPECT_NE (xml->getChildByName ("PARAMETERS"), nullptr);
    // The attributes are left out altogether, not written as empty text.
    for (const char* attribute : { "artist", "genre", "tags" })
        EXPECT_FALSE (xml->hasAttribute (attribute)) << attribute;

    // A library that holds anything is not seeded again.
    ASSERT_TRUE (presetFile ("Factory/Init").deleteFile());
    writePreset ("User/Bass");
    // Built only for what its start-up does to the disk; the manager itself is dropped at once.
    makeManager();
    EXPECT_FALSE (presetFile ("Factory/Init").exists());
}

TEST_F (PresetStoreTest, ListsPresetsAndFoldersSortedIgnoringCase)
{
    // The lower-case b matters: by plain character codes, "User/Drums" would come before
    // "User/bass".
    writePreset ("User/bass");
    writePreset ("User/Drums/Kick");
    writePreset ("User/Drums/.hidden");
    writePreset ("Keys/Pad");
    writePreset ("User/Alpha");
    writeText (presetsRoot().getChildFile ("User/readme.txt"), "not a preset");
    ASSERT_TRUE (presetsRoot().getChildFile ("Empty/Deeper").createDirectory().wasOk());

    auto manager = makeManager();

    EXPECT_EQ (manager->getAllPresets(),
               juce::StringArray ({ "Keys/Pad", "User/Alpha", "User/bass", "User/Drums/.hidden", "User/Drums/Kick" }));
    EXPECT_EQ (manager->getPresetsInFolder ("User/Drums"), juce::StringArray ({ "User/Drums/.hidden", "User/Drums/Kick" }));
    // Subfolders count as well: Alpha and bass lie in User itself, .hidden and Kick in User/Drums.
    EXPECT_EQ (manager->getPresetsForFolder ("User").size(), 4);
    EXPECT_EQ (manager->getPresetsForFolder ("All"), manager->getAllPresets());
    EXPECT_EQ (manager->getPresetsForFolder (""), manager->getAllPresets());
    EXPECT_TRUE (manager->getPresetsInFolder ("Missing").isEmpty());

    EXPECT_EQ (manager->listSubfolders(), juce::StringArray ({ "Empty", "Empty/Deeper", "Keys", "User", "User/Drums" }));

    // Names on disk that are no plain text are not listed: they could not be addressed again.
    const auto user = presetsRoot().getFullPathName().toStdString() + "/User/";
    // std::ofstream takes the path as plain bytes, so names that are not valid text really reach
    // the disk.
    std::ofstream (user + "Line\nBreak.xml") << "<THUDVANE_STATE/>";
    for (const auto& bytes : HostileFiles::invalidUtf8())
        std::ofstream (user + "Evil" + bytes.text + "Name.xml") << "<THUDVANE_STATE/>";
    // The same rule for a folder: its name is a single byte that is not valid UTF-8, and the
    // folder list has to leave it out.
    ASSERT_TRUE (std::filesystem::create_directory (user + "\x80"));
    EXPECT_EQ (manager->getPresetsInFolder ("User"),
               juce::StringArray ({ "User/Alpha", "User/bass", "User/Drums/.hidden", "User/Drums/Kick" }));
    EXPECT_EQ (manager->listSubfolders(), juce::StringArray ({ "Empty", "Empty/Deeper", "Keys", "User", "User/Drums" }));
    // The two views, All and the favourites folder, stand before the real folders.
    EXPECT_EQ (manager->getFolderList(),
               juce::StringArray ("All", PresetManager::favouritesFolderName, "Empty", "Empty/Deeper", "Keys", "User",
                                  "User/Drums"));

    // Favourites show in library order, only when they exist, matched exactly.
    manager->favourites = juce::StringArray ({ "User/Drums/Kick", "Keys/Pad", "user/alpha", "Gone/Preset" });
    // Two of the four entries remain: user/alpha differs from User/Alpha in case, and Gone/Preset
    // has no file. Keys/Pad comes first because the library order counts, not the order of the
    // favourites.
    EXPECT_EQ (manager->getPresetsForFolder (PresetManager::favouritesFolderName),
               juce::StringArray ({ "Keys/Pad", "User/Drums/Kick" }));
}

TEST_F (PresetStoreTest, ListingSurvivesSymbolicLinkCycles)
{
    writePreset ("User/Bass");
    writePreset ("User/Drums/Kick");
    const auto outside = appFolder.getChildFile ("Elsewhere");
    writeText (outside.getChildFile ("Shared.xml"), "<THUDVANE_STATE/>");

    // The first two links close cycles, to the preset root and to User. The other two lead out of
    // the library, one to a folder and one to a single file.
    ASSERT_TRUE (presetsRoot().createSymbolicLink (presetsRoot().getChildFile ("User/Drums/loop"), true));
    ASSERT_TRUE (presetsRoot().getChildFile ("User").createSymbolicLink (presetsRoot().getChildFile ("User/back"), true));
    ASSERT_TRUE (outside.createSymbolicLink (presetsRoot().getChildFile ("Linked"), true));
    ASSERT_TRUE (outside.getChildFile ("Shared.xml").createSymbolicLink (presetsRoot().getChildFile ("User/Shared.xml"), true));

    auto manager = makeManager();

    // Links back into the walk add nothing, and nothing outside the library is listed.
    EXPECT_EQ (manager->getAllPresets(), juce::StringArray ({ "User/Bass", "User/Drums/Kick" }));
    EXPECT_EQ (manager->listSubfolders(), juce::StringArray ({ "User", "User/Drums" }));
    // Naming the linked folder directly does not help either: the rule also holds for the folder
    // where a listing starts.
    EXPECT_TRUE (manager->getPresetsInFolder ("Linked").isEmpty());
    // The search has to come to an end in spite of the cycles, too.
    EXPECT_TRUE (manager->searchPresets ("kick", "All").contains ("User/Drums/Kick"));
}

TEST_F (PresetStoreTest, FolderLinksAreFollowedOnceAndNeverOutOfTheLibrary)
{
    // Nine folders that each link to all the others and to the root of the disk: listed through
    // every link, they would give hundreds of thousands of paths, and "/" would never finish.
    constexpr int numFolders = 9;
    juce::StringArray expected;
    for (int i = 0; i < numFolders; ++i)
    {
        writePreset ("Mesh" + juce::String (i) + "/Preset");
        expected.add ("Mesh" + juce::String (i) + "/Preset");
    }

    // Makes 9 x 8 = 72 links between the folders, and nine more to the root of the disk.
    for (int i = 0; i < numFolders; ++i)
    {
        const auto folder = presetsRoot().getChildFile ("Mesh" + juce::String (i));
        for (int j = 0; j < numFolders; ++j)
        {
            if (j == i)
                continue;
            // The link lies in folder i and is named after its target: Mesh0/to3 leads to Mesh3.
            ASSERT_TRUE (presetsRoot().getChildFile ("Mesh" + juce::String (j))
                             .createSymbolicLink (folder.getChildFile ("to" + juce::String (j)), true));
        }
        ASSERT_TRUE (juce::File ("/").createSymbolicLink (folder.getChildFile ("root"), true));
    }

    // A link to a folder of the library that the walk reaches only through it is entered once.
    writePreset ("Inner/Deep/Only");
    ASSERT_TRUE (presetsRoot().getChildFile ("Inner/Deep").createSymbolicLink (presetsRoot().getChildFile ("Mesh0/deep"), true));

    auto manager = makeManager();

    // Expected once and under its real path, not a second time as Mesh0/deep/Only.
    expected.add ("Inner/Deep/Only");
    // The list was filled in the order of writing, but Inner sorts before Mesh0, so it needs the
    // library's own order before the comparison.
    Thudvane::PresetPaths::sortPaths (expected);
    EXPECT_EQ (manager->getAllPresets(), expected);
    EXPECT_TRUE (manager->getPresetsInFolder ("Mesh0/root").isEmpty());

    // Listed alone, a folder shows what its links lead to inside the library, each once.
    juce::StringArray inMesh0 { "Mesh0/Preset", "Mesh0/deep/Only" };
    for (int j = 1; j < numFolders; ++j)
        inMesh0.add ("Mesh0/to" + juce::String (j) + "/Preset");
    Thudvane::PresetPaths::sortPaths (inMesh0);
    EXPECT_EQ (manager->getPresetsInFolder ("Mesh0"), inMesh0);

    const auto folders = manager->listSubfolders();
    // Nine Mesh folders plus Inner and Inner/Deep make 11. Links are not counted as folders of
    // their own.
    EXPECT_EQ (folders.size(), numFolders + 2);
    EXPECT_TRUE (folders.contains ("Inner/Deep"));
}

//==============================================================================
TEST_F (PresetStoreTest, ReadsMetadataWithNotesAndCachesIt)
{
    // Holds notes in two places: as an attribute of the root element and as projectNotes in
    // LAYOUT. The latter wins, and User/Old shows that the attribute is used when projectNotes is
    // absent.
    writePreset ("User/Lead", { { "artist", "Ann" }, { "genre", "Techno" }, { "tags", "dark, wide" }, { "notes", "old notes" } },
                 { { "projectNotes", "new notes" } });
    writePreset ("User/Old", { { "notes", "old notes" } });
    // Ends in the middle of the tag and cannot be parsed. Its metadata reads as empty fields, not
    // as an error.
    writeText (presetFile ("User/Broken"), "<THUDVANE_STATE");

    auto manager = makeManager();

    const auto lead = manager->getPresetMeta ("User/Lead");
    EXPECT_EQ (lead.artist, "Ann");
    EXPECT_EQ (lead.genre, "Techno");
    EXPECT_EQ (lead.tags, "dark, wide");
    EXPECT_EQ (lead.notes, "new notes");
    EXPECT_EQ (manager->getPresetMeta ("User/Old").notes, "old notes");

    const auto broken = manager->getPresetMeta ("User/Broken");
    EXPECT_TRUE (broken.artist.isEmpty() && broken.notes.isEmpty());
    EXPECT_TRUE (manager->getPresetMeta ("").artist.isEmpty());

    // A file changed behind the store's back keeps its cached metadata.
    writePreset ("User/Lead", { { "artist", "Bob" } });
    EXPECT_EQ (manager->getPresetMeta ("User/Lead").artist, "Ann");
}

TEST_F (PresetStoreTest, WritesMetadataTrimmedAndDropsBlankFields)
{
    writePreset ("User/Lead", { { "artist", "Ann" }, { "genre", "Techno" }, { "notes", "legacy" } }, { { "projectNotes", "x" } });
    // The last argument leaves out the LAYOUT element, the place where notes are stored.
    writePreset ("User/Bare", {}, {}, false);

    auto manager = makeManager();
    EXPECT_EQ (manager->getPresetMeta ("User/Lead").artist, "Ann");  // now cached

    // The fields are artist, genre, tags and notes. The first three are trimmed, and the genre,
    // blank after that, loses its attribute. The notes keep their spaces and go to LAYOUT, while
    // the notes attribute on the root element is removed.
    ASSERT_TRUE (manager->setPresetMeta ("User/Lead", { "  Cleo ", "   ", " a, b ", "  my notes " }));

    const auto xml = juce::parseXML (presetFile ("User/Lead"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("artist"), "Cleo");
    EXPECT_FALSE (xml->hasAttribute ("genre"));
    EXPECT_EQ (xml->getStringAttribute ("tags"), "a, b");
    EXPECT_FALSE (xml->hasAttribute ("notes"));
    EXPECT_EQ (xml->getChildByName ("LAYOUT")->getStringAttribute ("projectNotes"), "  my notes ");
    // The write has to renew the cached entry, or this would still return Ann.
    EXPECT_EQ (manager->getPresetMeta ("User/Lead").artist, "Cleo");

    // Empty notes remove projectNotes from LAYOUT; they do not leave the old text standing.
    ASSERT_TRUE (manager->setPresetMeta ("User/Lead", { "Cleo", {}, {}, {} }));
    EXPECT_FALSE (juce::parseXML (presetFile ("User/Lead"))->getChildByName ("LAYOUT")->hasAttribute ("projectNotes"));

    // Without a LAYOUT element the notes have nowhere to go.
    ASSERT_TRUE (manager->setPresetMeta ("User/Bare", { "Dan", {}, {}, "lost" }));
    EXPECT_TRUE (manager->getPresetMeta ("User/Bare").notes.isEmpty());

    // Setting metadata needs an existing preset and must not create a file as a side effect.
    EXPECT_FALSE (manager->setPresetMeta ("User/Missing", { "Eve", {}, {}, {} }));
    EXPECT_FALSE (presetFile ("User/Missing").exists());
}

TEST_F (PresetStoreTest, CollectsArtistsGenresAndTags)
{
    writePreset ("A/One", { { "artist", " Ann " }, { "genre", "techno" }, { "tags", "dark,, wide ,Dark" } });
    writePreset ("A/Two", { { "artist", "ann" }, { "genre", "Ambient" }, { "tags", " wide" } });
    writePreset ("A/Three", { { "artist", "   " } });

    auto manager = makeManager();
    // Only exact duplicates are merged after trimming, so Ann and ann both stay. The blank artist
    // of A/Three is left out.
    EXPECT_EQ (manager->getAllArtists(), juce::StringArray ({ "Ann", "ann" }));
    EXPECT_EQ (manager->getAllGenres(), juce::StringArray ({ "Ambient", "techno" }));
    // The empty piece between the two commas is dropped, and wide appears once although two
    // presets have it. Where entries differ in case alone, the upper-case one comes first.
    EXPECT_EQ (manager->getAllTags(), juce::StringArray ({ "Dark", "dark", "wide" }));
    // Splitting alone trims and drops empty pieces; the genre, artist and notes fields play no
    // part in it.
    EXPECT_EQ (PresetManager::splitTags ({ {}, {}, " a ,,b, ", {} }), juce::StringArray ({ "a", "b" }));
}

TEST_F (PresetStoreTest, SearchesPathAndMetadataButNotNotes)
{
    writePreset ("User/Warm Pad", { { "artist", "Ann" } });
    writePreset ("User/Lead", { { "genre", "Trance" } });
    writePreset ("User/Bass", { { "tags", "sub, DIRTY" } }, { { "projectNotes", "trance notes" } });
    writePreset ("Keys/Organ", { { "artist", "Trancer" } });

    auto manager = makeManager();

    // The query is trimmed and its case ignored. Keys/Organ matches through part of its artist,
    // Trancer, while User/Bass has the word only in its notes and is left out.
    EXPECT_EQ (manager->searchPresets ("  TRANCE ", "All"), juce::StringArray ({ "Keys/Organ", "User/Lead" }));
    // Keys/Organ would match as well, but it lies outside the folder that is searched.
    EXPECT_EQ (manager->searchPresets ("trance", "User"), juce::StringArray ("User/Lead"));
    EXPECT_EQ (manager->searchPresets ("dirty", ""), juce::StringArray ("User/Bass"));
    EXPECT_EQ (manager->searchPresets ("warm p", "All"), juce::StringArray ("User/Warm Pad"));
    EXPECT_EQ (manager->searchPresets ("ann", "All"), juce::StringArray ("User/Warm Pad"));
    EXPECT_EQ (manager->searchPresets ("notes", "All"), juce::StringArray());
    // A query of spaces alone is no filter: the whole folder comes back.
    EXPECT_EQ (manager->searchPresets ("   ", "User"), manager->getPresetsForFolder ("User"));
}

TEST_F (PresetStoreTest, HostilePresetFilesAreRefusedAndChangeNothing)
{
    // Lies outside the preset root, and its path is handed to the documents below. The last checks
    // make sure that its text did not get into the exported bank.
    const auto secret = appFolder.getChildFile ("secret.txt");
    writeText (secret, "TOP SECRET");
    writePreset ("User/Good");
    auto manager = makeManager();
    // Sets up a known preset and patch, which each refused load has to leave in place.
    ASSERT_TRUE (manager->loadPreset ("User/Good"));
    const auto state = saveState (processor());

    auto documents = HostileFiles::xmlDocuments ("THUDVANE_STATE", secret.getFullPathName().toStdString());
    // The notes alone fill 20 x 1024 x 1024 bytes, so the tag around them takes the file just over
    // 20 MB.
    documents.push_back ({ "file over 20 MB", "<THUDVANE_STATE notes=\"" + std::string (20 * 1024 * 1024, 'x') + "\"/>" });

    for (const auto& document : documents)
    {
        SCOPED_TRACE (document.what);
        const auto file = presetFile ("User/Hostile");
        // Written as bytes with a size, so that content which is no valid text arrives on disk
        // unchanged.
        ASSERT_TRUE (file.replaceWithData (document.text.data(), document.text.size()));

        EXPECT_FALSE (manager->loadPreset ("User/Hostile"));
        EXPECT_TRUE (manager->getLastError().startsWith ("The preset \"User/Hostile\" could not be read: "))
            << manager->getLastError();
        EXPECT_EQ (manager->currentPreset, "User/Good");
        EXPECT_EQ (manager->getPresetMeta ("User/Hostile").artist, "");
        // Metadata is stored inside the preset file, so a file that cannot be read is refused here
        // as well.
        EXPECT_FALSE (manager->setPresetMeta ("User/Hostile", { "Ann", {}, {}, {} }));

        BankReport report;
        // One unreadable preset does not stop the export: it is named in the report, and User/Good
        // is not among the skipped ones.
        manager->exportBank ("User", appFolder.getChildFile ("out.tvane-bank"), &report);
        EXPECT_EQ (report.skippedPresets, juce::StringArray ("User/Hostile"));

        // Lying loose in the preset root, the file is moved into "User" like any unreadable one.
        ASSERT_TRUE (file.moveFileTo (presetsRoot().getChildFile ("Loose.xml")));
        // Loose files are sorted into folders at start-up, so it takes a new manager to move this
        // one.
        makeManager();
        EXPECT_TRUE (presetFile ("User/Loose").existsAsFile());
        // Without this, the next round would find the name taken and its file would end up as
        // "User/Loose (2)".
        ASSERT_TRUE (presetFile ("User/Loose").deleteFile());
    }

    // One comparison after the loop is enough, because a change made by any of the documents would
    // still show in the state.
    EXPECT_EQ (saveState (processor()), state);
    EXPECT_FALSE (appFolder.getChildFile ("out.tvane-bank").loadFileAsString().contains ("TOP SECRET"));

    // A legacy folder name that is not plain text is not used for a folder.
    writeText (presetsRoot().getChildFile ("Pad.xml"), "<THUDVANE_STATE bank=\"Keys&#10;Evil\"/>");
    makeManager();
    EXPECT_TRUE (presetFile ("User/Pad").existsAsFile());
}

TEST_F (PresetStoreTest, AFullOrReadOnlyDiskKeepsEveryFileAndSaysWhy)
{
    writePreset ("User/Lead", { { "artist", "Ann" } });
    juce::StringArray entries;
    for (int i = 0; i < 40; ++i)
        entries.add ("User/Favourite " + juce::String (i));
    // Has to be on disk before the manager is built, since the list is read at start-up.
    writeText (favouritesFile(), entries.joinIntoString ("\r\n"));

    auto manager = makeManager();
    manager->currentPreset = "User/Lead";
    const auto lead = presetFile ("User/Lead").loadFileAsString();
    const auto favouritesText = favouritesFile().loadFileAsString();
    const auto files = allFiles();

    for (const auto mode : HostileFiles::failingDisks)
    {
        SCOPED_TRACE (HostileFiles::FailingDisk::name (mode));
        // The disk fails for as long as this object lives, which is until the end of the round.
        const HostileFiles::FailingDisk disk (mode);

        // Tries both kinds of write: here over an existing preset, whose old text has to survive
        // whole, and below to a new name.
        EXPECT_FALSE (manager->savePreset ("Lead", "User", { "Bob", {}, {}, {} }));
        EXPECT_TRUE (manager->getLastError().contains ("Lead.xml could not be written")) << manager->getLastError();
        EXPECT_FALSE (manager->savePreset ("New", "User", {}));
        EXPECT_EQ (manager->currentPreset, "User/Lead");

        EXPECT_FALSE (manager->setPresetMeta ("User/Lead", { "Bob", {}, {}, {} }));
        // A failed write must not reach the cache either: Bob was never stored, so Ann still
        // counts.
        EXPECT_EQ (manager->getPresetMeta ("User/Lead").artist, "Ann");

        EXPECT_FALSE (manager->setFavourite ("User/Lead", true));
        EXPECT_TRUE (manager->getLastError().contains ("favorites.txt could not be written")) << manager->getLastError();
        EXPECT_TRUE (manager->getLastError().contains (HostileFiles::FailingDisk::reason (mode))) << manager->getLastError();
        // Makes sure that User/Lead is out of the list in memory, so that the next round adds it
        // afresh. The result is not checked, because this call writes the file too and meets the
        // same disk.
        manager->setFavourite ("User/Lead", false);

        EXPECT_FALSE (manager->duplicateCurrentPreset());

        EXPECT_EQ (presetFile ("User/Lead").loadFileAsString(), lead);
        EXPECT_EQ (favouritesFile().loadFileAsString(), favouritesText);
        EXPECT_EQ (allFiles(), files);
    }

    // The same edits succeed on a working disk and clear the reason.
    EXPECT_TRUE (manager->setFavourite ("User/Lead", true));
    EXPECT_TRUE (manager->getLastError().isEmpty());
    // A new manager reads the list from disk: the 40 entries from the start plus User/Lead.
    EXPECT_EQ (makeManager()->favourites.size(), 41);
}

TEST_F (PresetStoreTest, FavouritesKeepOnlyPlainLinesAndAnUnreadableFileIsNeverOverwritten)
{
    writePreset ("User/A");
    // Of these lines, the second holds bytes that are no valid UTF-8 and the third a control
    // character. Both are dropped, and the entries around them stay, whichever line end follows.
    const std::string bytes = "User/A\r\nUser/\xff\xfe\r\nUser/\x01Ctl\nUser/B";
    ASSERT_TRUE (favouritesFile().replaceWithData (bytes.data(), bytes.size()));
    EXPECT_EQ (makeManager()->favourites, juce::StringArray ({ "User/A", "User/B" }));

    // Too large to be a favourites list: left alone, and saving says why instead of emptying it.
    const std::string huge (5 * 1024 * 1024, 'x');
    ASSERT_TRUE (favouritesFile().replaceWithData (huge.data(), huge.size()));
    auto manager = makeManager();
    EXPECT_TRUE (manager->favourites.isEmpty());
    // The list in memory is empty because the file was not read. Saving it would replace the 5 MB
    // on disk with the single entry User/A.
    EXPECT_FALSE (manager->setFavourite ("User/A", true));
    EXPECT_TRUE (manager->getLastError().isNotEmpty());
    EXPECT_EQ (favouritesFile().getSize(), (juce::int64) huge.size());
}

//==============================================================================
TEST_F (PresetStoreTest, SaveTargetFollowsTheNameFolderAndCurrentPreset)
{
    // One row of the table: the name and folder passed to savePreset, the preset that is current
    // before the call, and the path that has to come out.
    struct Case
    {
        const char* name;
        juce::String folder;
        const char* current;
        const char* expected;
    };
    // An empty folder, All and the favourites folder all mean that none was chosen: the folder of
    // the current preset is used, or User if it has none. A folder typed into the name counts only
    // when none was chosen, so "Keys/Pad" gives Keys/Pad, but User/Pad with User chosen. A bare
    // name that exists in the root stays there.
    const Case cases[] = {
        { "Bass", "", "Drums/Kick", "Drums/Bass" },
        { "Bass", "All", "Drums/Kick", "Drums/Bass" },
        { "Bass", PresetManager::favouritesFolderName, "Drums/Kick", "Drums/Bass" },
        { "Bass", "", "Init", "User/Bass" },
        { "Keys/Pad", "User", "Init", "User/Pad" },
        { "Keys/Pad", "", "Init", "Keys/Pad" },
        { " My:Lead ", "Synth\\..\\Leads", "Init", "Synth/Leads/MyLead" },
        { "Loose", "", "Drums/Kick", "Loose" },  // Loose.xml lies in the root
    };

    // Keeps the library from being seeded with Factory/Init.
    writePreset ("Seed/Preset");
    auto manager = makeManager();

    for (const auto& c : cases)
    {
        // Put there after start-up, which would have moved it into User, and renewed in each round
        // so that the last row finds it.
        writeText (presetsRoot().getChildFile ("Loose.xml"), "<THUDVANE_STATE/>");
        manager->currentPreset = c.current;

        ASSERT_TRUE (manager->savePreset (c.name, c.folder, {})) << c.name;
        EXPECT_EQ (manager->currentPreset, c.expected) << c.name;
        EXPECT_TRUE (presetFile (c.expected).existsAsFile()) << c.name;
    }
}

TEST_F (PresetStoreTest, SaveRefusesNamesThatSanitiseToNothing)
{
    writePreset ("Seed/Preset");
    auto manager = makeManager();
    // No such file exists; the path only provides the folder User for names saved without one.
    manager->currentPreset = "User/Bass";
    const auto before = allFiles();

    // "User/.." and "Keys/" do name a folder but leave no preset name behind it, so they are
    // refused like the blank ones.
    for (const auto& [name, folder] : { std::pair<juce::String, juce::String> { "..", "User" }, { ":::", "" },
                                        { "User/..", "" }, { "   ", "All" }, { "Keys/", "" } })
    {
        EXPECT_FALSE (manager->savePreset (name, folder, {})) << name;
        EXPECT_FALSE (manager->savePresetKeepingMeta (name, folder)) << name;
    }

    EXPECT_EQ (allFiles(), before);
    // An empty name joined to the folder User would give the path "User", and with it a stray
    // User.xml beside the folder.
    EXPECT_FALSE (presetsRoot().getChildFile ("User.xml").exists());
    EXPECT_EQ (manager->currentPreset, "User/Bass");
}

TEST_F (PresetStoreTest, SaveWritesTheStateWithTrimmedMetadata)
{
    writePreset ("Factory/Init");
    auto manager = makeManager();
    // The notes of the live patch are kept in the layout tree. Passing nullptr keeps this change
    // out of any undo history.
    processor().layout().tree().setProperty ("projectNotes", "live notes", nullptr);

    // The file does not exist yet, so empty metadata goes into the cache. The save has to replace
    // that entry, or Ann would not be seen below.
    EXPECT_EQ (manager->getPresetMeta ("User/Lead").artist, "");  // cached as empty

    // The notes passed here are not used: the file gets those of the live layout, as the check for
    // "live notes" shows.
    ASSERT_TRUE (manager->savePreset ("Lead", "User", { " Ann ", "  ", "dark", "ignored notes" }));
    const auto xml = juce::parseXML (presetFile ("User/Lead"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "THUDVANE_STATE");
    EXPECT_EQ (xml->getStringAttribute ("artist"), "Ann");
    EXPECT_FALSE (xml->hasAttribute ("genre"));
    EXPECT_EQ (xml->getStringAttribute ("tags"), "dark");
    EXPECT_NE (xml->getChildByName ("PARAMETERS"), nullptr);

    const auto meta = manager->getPresetMeta ("User/Lead");
    EXPECT_EQ (meta.artist, "Ann");
    EXPECT_EQ (meta.notes, "live notes");

    // Saving over a factory preset is allowed.
    EXPECT_TRUE (manager->savePreset ("Init", "Factory", {}));
    EXPECT_EQ (manager->currentPreset, "Factory/Init");

    // Takes back the notes set at the start, so that they do not stay in the processor.
    processor().layout().tree().removeProperty ("projectNotes", nullptr);
}

TEST_F (PresetStoreTest, ResavingKeepsTheMetadataOfTheFileItReplaces)
{
    writePreset ("User/Bass", { { "artist", "Ann" }, { "genre", "Dub" }, { "tags", "low" } });
    auto manager = makeManager();
    // Init has no folder, so a bare name falls back to User.
    manager->currentPreset = "Init";

    // The bare name resolves to User/Bass; its metadata, not that of a root "Bass", is kept.
    ASSERT_TRUE (manager->savePresetKeepingMeta ("Bass", ""));
    EXPECT_EQ (manager->currentPreset, "User/Bass");

    const auto xml = juce::parseXML (presetFile ("User/Bass"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("artist"), "Ann");
    EXPECT_EQ (xml->getStringAttribute ("genre"), "Dub");
    EXPECT_EQ (xml->getStringAttribute ("tags"), "low");
    // The parameters come from the live patch, so finding them shows that the file was really
    // written anew around the old metadata.
    EXPECT_NE (xml->getChildByName ("PARAMETERS"), nullptr);
}

TEST_F (PresetStoreTest, FailedSaveChangesNothing)
{
    writePreset ("Seed/Preset");
    auto manager = makeManager();
    manager->currentPreset = "Seed/Preset";

    // A folder (not empty) standing where the file must go makes the write fail.
    writeText (presetsRoot().getChildFile ("User/Lead.xml/keep.txt"), "keep");
    EXPECT_FALSE (manager->savePreset ("Lead", "User", {}));
    EXPECT_EQ (manager->currentPreset, "Seed/Preset");
    EXPECT_TRUE (presetsRoot().getChildFile ("User/Lead.xml").isDirectory());
}

//==============================================================================
TEST_F (PresetStoreTest, MissingOrCorruptPresetsLoadNothing)
{
    writePreset ("User/Good");
    writeText (presetFile ("User/Corrupt"), "this is not xml");
    auto manager = makeManager();
    // Set directly, without loading, to have a value that the failed calls could spoil.
    manager->currentPreset = "User/Good";

    for (const juce::String path : { "User/Missing", "User/Corrupt", "" })
    {
        EXPECT_FALSE (manager->loadPreset (path)) << path;
        EXPECT_EQ (manager->currentPreset, "User/Good");
    }

    // Stepping over a folder of unreadable presets fails without moving.
    manager->currentFolder = "Broken";
    writeText (presetFile ("Broken/A"), "junk");
    writeText (presetFile ("Broken/B"), "junk");
    // Both presets of the folder are unreadable. The step has to give up after going round once
    // and not circle between A and B for ever.
    EXPECT_FALSE (manager->loadNextPreset());
    EXPECT_FALSE (manager->loadPreviousPreset());
    EXPECT_EQ (manager->currentPreset, "User/Good");
}

TEST_F (PresetStoreTest, LoadRestoresTheSavedPatchAndKeepsMidiMode)
{
    writePreset ("Seed/Preset");
    auto manager = makeManager();

    // Both parameters are stored in the preset and then changed. After loading, the gain has to
    // return to 1.5, while midiMode has to keep the 1 set after the save, not the saved 0.
    setParameter ("outputGain", 1.5f);
    setParameter ("midiMode", 0.0f);
    ASSERT_TRUE (manager->savePreset ("Loud", "User", {}));

    setParameter ("outputGain", 0.25f);
    setParameter ("midiMode", 1.0f);
    // Saving already made User/Loud current, so without this the check after the load would show
    // nothing.
    manager->currentPreset = "Init";

    ASSERT_TRUE (manager->loadPreset ("User/Loud"));
    EXPECT_EQ (manager->currentPreset, "User/Loud");
    // Needs a tolerance, because the value was converted to the range from 0 to 1 and back.
    EXPECT_NEAR (plainValue ("outputGain"), 1.5f, 1.0e-4f);
    EXPECT_EQ (plainValue ("midiMode"), 1.0f);  // the note-trigger switch stays as the user set it

    // Sets the switch back to 0, so that the value 1 does not outlast the test.
    setParameter ("midiMode", 0.0f);
}

TEST (PresetStepping, NeighboursWrapAround)
{
    const juce::StringArray list { "A/1", "A/2", "A/3" };

    EXPECT_EQ (PresetManager::neighbourPreset (list, "A/1", true), "A/2");
    EXPECT_EQ (PresetManager::neighbourPreset (list, "A/3", true), "A/1");
    EXPECT_EQ (PresetManager::neighbourPreset (list, "A/1", false), "A/3");
    EXPECT_EQ (PresetManager::neighbourPreset (list, "A/2", false), "A/1");
    // A preset that is not in the list enters it at one end: the first entry going forward, the
    // last going back.
    EXPECT_EQ (PresetManager::neighbourPreset (list, "Elsewhere", true), "A/1");
    EXPECT_EQ (PresetManager::neighbourPreset (list, "Elsewhere", false), "A/3");
    EXPECT_EQ (PresetManager::neighbourPreset ({ "Only" }, "Only", true), "Only");
    // An empty list has no neighbour to offer, and the result is an empty path.
    EXPECT_EQ (PresetManager::neighbourPreset ({}, "A/1", true), "");
}

TEST_F (PresetStoreTest, NextAndPreviousWalkTheCurrentFolder)
{
    auto manager = makeManager();  // seeds Factory/Init
    for (const auto* name : { "One", "Two", "Three" })
        ASSERT_TRUE (manager->savePreset (name, "Walk", {}));
    writeText (presetFile ("Walk/Broken"), "junk");  // sorts first; stepped over

    manager->currentFolder = "Walk";
    manager->currentPreset = "Walk/Two";
    // Sorted, the folder reads Broken, One, Three, Two. From Two the step wraps round to Broken,
    // which cannot be read, and goes on to One.
    ASSERT_TRUE (manager->loadNextPreset());
    EXPECT_EQ (manager->currentPreset, "Walk/One");  // Walk/Two was last: wraps to the first
    ASSERT_TRUE (manager->loadNextPreset());
    EXPECT_EQ (manager->currentPreset, "Walk/Three");
    ASSERT_TRUE (manager->loadPreviousPreset());
    EXPECT_EQ (manager->currentPreset, "Walk/One");

    manager->currentPreset = "Init";
    // Init is not in this folder, so going back enters at the end, at Two.
    ASSERT_TRUE (manager->loadPreviousPreset());
    EXPECT_EQ (manager->currentPreset, "Walk/Two");

    // A folder that no longer exists walks the whole library.
    manager->currentFolder = "Gone";
    manager->currentPreset = "Init";
    // The folder Gone has no presets to offer, and Init is not in the full list either, so the
    // step goes to the first of the library: Factory comes before Walk.
    ASSERT_TRUE (manager->loadNextPreset());
    EXPECT_EQ (manager->currentPreset, "Factory/Init");
}

//==============================================================================
TEST_F (PresetStoreTest, FavouritesReadAnyLineEndAndWriteCrLf)
{
    writePreset ("Seed/Preset");

    // The same list with LF, CR LF and CR as line ends. Blank lines and lines of spaces are
    // dropped, but the second User/A is kept.
    for (const char* text : { "User/A\nUser/B\n\n  \nUser/A", "User/A\r\nUser/B\r\n\r\nUser/A\r\n",
                              "User/A\rUser/B\r \rUser/A" })
    {
        writeText (favouritesFile(), text);
        auto manager = makeManager();
        EXPECT_EQ (manager->favourites, juce::StringArray ({ "User/A", "User/B", "User/A" })) << text;
    }

    // Spaces around an entry belong to the path and are not trimmed; only a line without anything
    // else counts as blank.
    writeText (favouritesFile(), " User/Spaced \n");
    EXPECT_EQ (makeManager()->favourites, juce::StringArray (" User/Spaced "));

    auto manager = makeManager();
    manager->favourites = juce::StringArray ("User/A", juce::String::fromUTF8 ("\xe2\x98\x85/B"));
    manager->saveFavourites();
    // Comparing bytes shows that the file is plain UTF-8 without a byte order mark, with CR LF
    // between the entries and none at the end.
    EXPECT_EQ (bytesOf (fileBytes (favouritesFile())), "User/A\r\n\xe2\x98\x85/B");

    manager->favourites.clear();
    // An empty list is stored as an empty file; the file is not deleted.
    manager->saveFavourites();
    EXPECT_TRUE (favouritesFile().existsAsFile());
    EXPECT_EQ (favouritesFile().getSize(), 0);

    // Changes the file while the manager is running, so the new entries can only come from the
    // reload.
    writeText (favouritesFile(), "X\nY");
    manager->reloadFavourites();
    EXPECT_EQ (manager->favourites, juce::StringArray ({ "X", "Y" }));
}

TEST_F (PresetStoreTest, MigratesLoosePresetsIntoFolders)
{
    // The bank attribute names the folder that a loose preset is moved to; trimmed, it gives Keys.
    writeText (presetsRoot().getChildFile ("Pad.xml"), "<THUDVANE_STATE bank=\"  Keys  \"/>");
    writeText (presetsRoot().getChildFile ("Lead.xml"), "<THUDVANE_STATE/>");
    writeText (presetsRoot().getChildFile ("Broken.xml"), "not xml at all");
    // Nothing is left of "../.." once it is cleaned, so this preset goes to User like those
    // without a bank.
    writeText (presetsRoot().getChildFile ("Escape.xml"), "<THUDVANE_STATE bank=\"../..\"/>");
    writeText (presetsRoot().getChildFile ("Init.xml"), "<THUDVANE_STATE/>");
    // Already holds the name that the loose Lead would get, which forces it to "User/Lead (2)".
    writePreset ("User/Lead");
    // Loose presets are listed by their bare names, which have to be rewritten to where each file
    // went. Keys/Other names no loose file and has to stay as it is.
    writeText (favouritesFile(), "Lead\r\nPad\r\nKeys/Other");

    auto manager = makeManager();

    EXPECT_TRUE (presetFile ("Keys/Pad").existsAsFile());
    // The file is moved without being rewritten, so the attribute that chose its folder is still
    // in it.
    EXPECT_TRUE (juce::parseXML (presetFile ("Keys/Pad"))->hasAttribute ("bank"));
    EXPECT_TRUE (presetFile ("User/Lead (2)").existsAsFile());
    EXPECT_TRUE (presetFile ("User/Broken").existsAsFile());
    EXPECT_TRUE (presetFile ("User/Escape").existsAsFile());
    EXPECT_TRUE (presetFile ("User/Init").existsAsFile());
    // The last argument keeps the search to the root level, where no preset may be left over; the
    // moved ones lie deeper.
    EXPECT_TRUE (Thudvane::PresetPaths::findEntries (presetsRoot(), Thudvane::PresetPaths::EntryKind::files, "*.xml", false)
                     .isEmpty());

    // Each entry is rewritten in its place, so the order of the list stays the same.
    EXPECT_EQ (manager->favourites, juce::StringArray ({ "User/Lead (2)", "Keys/Pad", "Keys/Other" }));
    EXPECT_EQ (fileText (favouritesFile()), "User/Lead (2)\r\nKeys/Pad\r\nKeys/Other");
    // A manager otherwise starts on the bare Init. Here the loose Init.xml was moved to User, and
    // the current preset follows it.
    EXPECT_EQ (manager->currentPreset, "User/Init");
}
