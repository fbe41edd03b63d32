/*
 * Pins down how any text becomes a path in the preset library without leading out of it. The TEST
 * cases call static rules that need no files: cleaning, splitting and joining paths, and judging
 * single names. The TEST_F cases use a manager on a real preset folder, because they check which
 * file a path ends at and which names are still free there.
 */
#include "PresetTestSupport.h"

#include "processor/PresetPaths.h"

namespace
{
class PresetPathsTest : public PresetLibraryTest {};

const juce::String star = juce::String::fromUTF8 ("\xe2\x98\x85");
} // namespace

TEST (PresetPathRules, SanitisingKeepsEveryPathInsideTheLibrary)
{
    const juce::String longName = juce::String::repeatedString ("x", 200);

    // Each pair holds an input and its cleaned form. In the first, backslashes count as
    // separators, which gives the pieces User, ".", ".." and My:Preset. The dots are dropped, not
    // resolved, so User stays, and the colon is removed: User/MyPreset.
    const std::pair<juce::String, juce::String> cases[] = {
        { "User\\.\\..\\My:Preset", "User/MyPreset" },
        { "  User / Bass  ", "User/Bass" },
        { "../../etc/passwd", "etc/passwd" },
        { "a//b///c", "a/b/c" },
        { " . / .. /  ", "" },
        { "", "" },
        { "User/:::", "User" },                  // a piece with nothing legal left goes too
        { "~/secrets", "~/secrets" },            // kept as a name; getPresetFile keeps it inside
        { "Keys/Pad#1?", "Keys/Pad1" },
        { ".#./.@/x", "x" },                     // pieces that become "." or ".." once cleaned
        { star + " Favorites/Lead", star + " Favorites/Lead" },
        { longName, juce::String::repeatedString ("x", 128) },
        // No valid UTF-8: "\xc0\xaf" is an overlong '/', which would read as a separator.
        { juce::String (juce::CharPointer_UTF8 ("User/..\xc0\xaf..\xc0\xaf" "etc")), "" },
    };

    for (const auto& [input, expected] : cases)
        EXPECT_EQ (PresetManager::sanitisePresetPath (input), expected) << input;
}

TEST (PresetPathRules, NamesFoldersAndJoins)
{
    EXPECT_EQ (PresetManager::getPresetName ("User/Drums/Kick"), "Kick");
    EXPECT_EQ (PresetManager::getPresetName ("Init"), "Init");
    EXPECT_EQ (PresetManager::getPresetFolder ("User/Drums/Kick"), "User/Drums");
    EXPECT_EQ (PresetManager::getPresetFolder ("Init"), "");

    EXPECT_EQ (PresetManager::joinPresetPath ("User", "Bass"), "User/Bass");
    // An empty folder, All and the favourites folder are views of the library and not places to
    // store a file, so the name stands alone.
    EXPECT_EQ (PresetManager::joinPresetPath ("", "Bass"), "Bass");
    EXPECT_EQ (PresetManager::joinPresetPath ("All", "Bass"), "Bass");
    EXPECT_EQ (PresetManager::joinPresetPath (PresetManager::favouritesFolderName, "Bass"), "Bass");
    // Without a name there is no preset, so the result is empty and not "User/".
    EXPECT_EQ (PresetManager::joinPresetPath ("User", ""), "");

    EXPECT_EQ (PresetManager::getNameRelativeToFolder ("User", "User/Drums/Kick"), "Drums/Kick");
    // Users/Kick merely starts with the same letters: a folder matches only up to a separator.
    EXPECT_EQ (PresetManager::getNameRelativeToFolder ("User", "Users/Kick"), "Users/Kick");
    EXPECT_EQ (PresetManager::getNameRelativeToFolder ("All", "All/Kick"), "All/Kick");
    EXPECT_EQ (PresetManager::getNameRelativeToFolder ("", "User/Kick"), "User/Kick");

    EXPECT_TRUE (PresetManager::isFactoryPreset ("Factory/Init"));
    EXPECT_TRUE (PresetManager::isFactoryPreset ("User/Factory: Lead"));
    // Upper and lower case count, "Factory" alone is a preset of that name in the root, and
    // "Factory:" has to stand at the very start of the name.
    EXPECT_FALSE (PresetManager::isFactoryPreset ("factory/Init"));
    EXPECT_FALSE (PresetManager::isFactoryPreset ("Factory"));
    EXPECT_FALSE (PresetManager::isFactoryPreset ("User/My Factory: Lead"));

    EXPECT_EQ (PresetManager::allFolderName, "All");
    EXPECT_EQ (PresetManager::userFolderName, "User");
    EXPECT_EQ (PresetManager::favouritesFolderName.toStdString(), "\xe2\x98\x85 Favorites");
}

TEST (PresetPathRules, PlainLibraryFileNames)
{
    for (const juce::String name : { "kick_0123abcd.wav", "Snare.AIF", ".hidden.wav", "a b.flac" })
        EXPECT_TRUE (Thudvane::PresetPaths::isPlainLibraryFileName (name)) << name;

    // Refused is what could be read as more than one name in a folder, such as a separator, a
    // drive prefix or a leading "~", and also a name with a character that cleaning would strip,
    // like "?".
    for (const juce::String name : { "", ".", "..", "../x.wav", "sub/x.wav", "sub\\x.wav", "C:x.wav", "/etc/passwd",
                                     "~", "~user.wav", "what?.wav" })
        EXPECT_FALSE (Thudvane::PresetPaths::isPlainLibraryFileName (name)) << name;
}

TEST (PresetPathRules, ChildFilesStayInsideTheirFolder)
{
    using Thudvane::PresetPaths::childFileWithin;
    // The folder need not exist, since juce::File objects are compared by their paths.
    const juce::File folder ("/library/Samples");

    // juce::File reads a leading "~" as the home directory. Here it has to stay an ordinary name
    // below the folder.
    EXPECT_EQ (childFileWithin (folder, "~/x.wav"), juce::File ("/library/Samples/~/x.wav"));
    EXPECT_EQ (childFileWithin (folder, "~root"), juce::File ("/library/Samples/~root"));
    EXPECT_EQ (childFileWithin (folder, "a/b.xml"), juce::File ("/library/Samples/a/b.xml"));
    // A path that climbs out gives an empty File. In "a/../../x" the first ".." only cancels a;
    // the second one leaves the folder.
    EXPECT_EQ (childFileWithin (folder, "../x.wav"), juce::File());
    EXPECT_EQ (childFileWithin (folder, "a/../../x"), juce::File());
}

TEST_F (PresetPathsTest, PresetFilesNeverLeaveThePresetRoot)
{
    auto manager = makeManager();
    const auto root = presetsRoot();

    // Covers home, parent, absolute and network forms. The last path turns into ".." pieces only
    // once its "#" characters are removed.
    for (const juce::String path : { "~/x", "~root/x", "~", "../../x", "/etc/passwd", "..", "a/../../b", "\\\\server\\x", ".#./.#./x" })
    {
        const auto file = manager->getPresetFile (path);
        EXPECT_TRUE (file.isAChildOf (root)) << path << " -> " << file.getFullPathName();
        EXPECT_EQ (file.getFileExtension(), ".xml") << path;
    }

    EXPECT_EQ (manager->getPresetFile ("User/Bass"), root.getChildFile ("User/Bass.xml"));
    // The "./" in front keeps getChildFile from taking "~" for the home directory, so the expected
    // file lies in a folder named "~" in the root.
    EXPECT_EQ (manager->getPresetFile ("~/x"), root.getChildFile ("./~/x.xml"));
    // Cleaning leaves nothing of this path, and the file name falls back to Untitled.
    EXPECT_EQ (manager->getPresetFile (" .. "), root.getChildFile ("Untitled.xml"));
}

TEST_F (PresetPathsTest, UniqueNamesCountUpAndAlwaysEnd)
{
    auto manager = makeManager();
    writePreset ("User/Bass");
    writePreset ("User/Bass (2)");

    EXPECT_EQ (manager->makeUniquePresetName ("User", "Lead"), "User/Lead");
    // The plain name and counter 2, the first one tried, are on disk, so 3 is the first that is
    // free.
    EXPECT_EQ (manager->makeUniquePresetName ("User", "Bass"), "User/Bass (3)");
    EXPECT_EQ (manager->makeUniquePresetName ("", "Bass"), "Bass");
    EXPECT_EQ (manager->makeUniquePresetName ("User", ".."), "");  // would be "User.xml"
    EXPECT_EQ (manager->makeUniquePresetName ("User", ":::"), "");

    // A name cut at the file-name limit: appending the counter as typed would be cut off
    // again and name the same file for ever.
    const auto longName = juce::String::repeatedString ("y", 140);
    juce::StringArray made;
    for (int i = 0; i < 3; ++i)
    {
        const auto path = manager->makeUniquePresetName ("User", longName);
        ASSERT_TRUE (path.isNotEmpty());
        const auto file = manager->getPresetFile (path);
        ASSERT_FALSE (file.exists());
        EXPECT_LE (file.getFileNameWithoutExtension().length(), 128);
        // Occupies the name just found, so that the next round has to count on.
        writePreset (PresetManager::sanitisePresetPath (path));
        made.add (file.getFileName());
    }
    // The limit is 128 characters: " (2)" takes four of them, so the stem is cut to 124 before the
    // counter is added.
    EXPECT_EQ (made[1], juce::String::repeatedString ("y", 124) + " (2).xml");
    EXPECT_EQ (made[2], juce::String::repeatedString ("y", 124) + " (3).xml");
}

TEST_F (PresetPathsTest, UniqueNamesGiveUpAfterTenThousandCandidates)
{
    auto manager = makeManager();
    const auto folder = presetsRoot().getChildFile ("User");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    // "Bass" and "Bass (2)" to "Bass (9999)" are taken: the next counter is not tried.
    ASSERT_TRUE (folder.getChildFile ("Bass.xml").create().wasOk());
    // Empty files are enough, since only the existence of a name counts.
    for (int counter = 2; counter < 10000; ++counter)
        ASSERT_TRUE (folder.getChildFile ("Bass (" + juce::String (counter) + ").xml").create().wasOk());

    EXPECT_EQ (manager->makeUniquePresetName ("User", "Bass"), "");

    // A move that finds no free name refuses and leaves the preset where it was.
    writePreset ("Elsewhere/Bass");
    EXPECT_FALSE (manager->movePreset ("Elsewhere/Bass", "User"));
    EXPECT_TRUE (presetFile ("Elsewhere/Bass").existsAsFile());

    // Frees the highest counter that is still tried, which shows that 9999 itself belongs to the
    // range.
    ASSERT_TRUE (folder.getChildFile ("Bass (9999).xml").deleteFile());
    EXPECT_EQ (manager->makeUniquePresetName ("User", "Bass"), "User/Bass (9999)");
}
