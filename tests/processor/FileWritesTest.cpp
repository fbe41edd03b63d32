/*
 * Checks the three ways of writing a file, from raw data, from XML and by copying, for one
 * promise: the target ends up either whole and new or exactly as it was. Each test works in a
 * temporary folder of its own and looks at the returned result, at the target, and in the first
 * two tests at the folder's listing, where a stray temporary file would show up.
 */
#include "HostileFiles.h"
#include "ProcessorTestHelpers.h"

#include "processor/FileWrites.h"

using HostileFiles::FailingDisk;

namespace
{
// Lists only the folder's direct entries, so a file inside a subfolder doesn't appear. The names
// are sorted because the search promises no order, and the callers compare whole lists.
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    // Hidden entries included: that is where temporary files would be left.
    for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (file.getFileName());
    names.sort (false);
    return names;
}
} // namespace

TEST (FileWrites, ReplacesOnlyWithCompleteContent)
{
    ScopedTempFolder temp;
    const auto target = temp / "preset.xml";
    const std::string content (100000, 'n');

    ASSERT_TRUE (Thudvane::FileWrites::replaceWithData (target, content.data(), content.size()).wasOk());
    EXPECT_EQ (target.loadFileAsString().toStdString(), content);

    // A new file in a folder that does not exist yet; an existing file replaced whole.
    const auto nested = temp.folder.getChildFile ("a/b/new.txt");
    ASSERT_TRUE (Thudvane::FileWrites::replaceWithData (nested, "abc", 3).wasOk());
    EXPECT_EQ (nested.loadFileAsString(), "abc");
    // Five bytes go over 100000, so a write that reused the old file without cutting it would
    // leave a long tail of 'n' behind.
    ASSERT_TRUE (Thudvane::FileWrites::replaceWithData (target, "short", 5).wasOk());
    EXPECT_EQ (target.loadFileAsString(), "short");
    EXPECT_EQ (namesIn (temp.folder), juce::StringArray ({ "a", "preset.xml" }));
}

TEST (FileWrites, AFailingDiskLeavesTheOldFileAndSaysWhy)
{
    ScopedTempFolder temp;
    const auto target = temp / "favorites.txt";
    const auto source = temp / "source.wav";
    ASSERT_TRUE (target.replaceWithText ("old content"));
    ASSERT_TRUE (source.replaceWithText (juce::String::repeatedString ("s", 50000)));
    const auto before = namesIn (temp.folder);

    juce::XmlElement xml ("THUDVANE_STATE");
    xml.setAttribute ("notes", juce::String::repeatedString ("x", 5000));

    for (const auto mode : HostileFiles::failingDisks)
    {
        SCOPED_TRACE (FailingDisk::name (mode));
        // Lives until the end of the loop body, so the target and the folder are also checked
        // while this failure mode is in place.
        const FailingDisk disk (mode);
        const std::string content (20000, 'n');

        // All three writes aim at the same target, so one message prefix fits them all. For the
        // copy, it is the target that must be named, not source.wav.
        const juce::Result results[] = {
            Thudvane::FileWrites::replaceWithData (target, content.data(), content.size()),
            Thudvane::FileWrites::replaceWithXml (target, xml),
            Thudvane::FileWrites::copyFile (source, target),
        };

        for (const auto& result : results)
        {
            EXPECT_TRUE (result.failed());
            EXPECT_TRUE (result.getErrorMessage().startsWith ("favorites.txt could not be written: "))
                << result.getErrorMessage();
            EXPECT_TRUE (result.getErrorMessage().contains (FailingDisk::reason (mode))) << result.getErrorMessage();
        }

        EXPECT_EQ (target.loadFileAsString(), "old content");
        EXPECT_EQ (namesIn (temp.folder), before);  // no temporary file left behind
    }

    // With the disk back, the same write goes through.
    EXPECT_TRUE (Thudvane::FileWrites::copyFile (source, target).wasOk());
    EXPECT_EQ (target.getSize(), 50000);
}

TEST (FileWrites, NeverWritesOverAFolderOrFromAMissingSource)
{
    ScopedTempFolder temp;
    ASSERT_TRUE ((temp / "folder.xml").createDirectory().wasOk());
    ASSERT_TRUE ((temp / "folder.xml").getChildFile ("keep.txt").replaceWithText ("keep"));

    EXPECT_TRUE (Thudvane::FileWrites::replaceWithData (temp / "folder.xml", "x", 1).failed());
    EXPECT_TRUE (Thudvane::FileWrites::copyFile (temp / "missing.wav", temp / "copy.wav").failed());
    EXPECT_TRUE ((temp / "folder.xml").isDirectory());
    // A failed copy must not leave even an empty target.
    EXPECT_FALSE ((temp / "copy.wav").exists());
}
