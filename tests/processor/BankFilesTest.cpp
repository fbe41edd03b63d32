/*
 * Checks that a folder of presets and the sample files they use survive the trip through one XML
 * bank file, and that bad input or a failing disk leaves nothing half done. The fixture adds
 * builders for samples, bank files and XML fragments to PresetLibraryTest. Most tests fill the
 * library, make a manager, call exportBank or importBank, and then judge the return value, the
 * BankReport and the files on disk. The refusal tests list the files beforehand and expect the
 * same list afterwards. The text form of sample bytes is tested on its own through
 * decodeSampleData, without a manager.
 */
#include "processor/HostileFiles.h"
#include "processor/PresetTestSupport.h"

#include "processor/BankFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
// The XML helpers paste their arguments in unescaped, so a caller can place markup, character
// references or broken data exactly where it wants them. Text meant to be ordinary must therefore
// already be valid inside an attribute.
class BankFilesTest : public PresetLibraryTest
{
protected:
    // A short stereo WAV file in the sample library; the bytes are what a bank carries.
    juce::MemoryBlock writeLibrarySample (const juce::String& name, float level)
    {
        const auto file = samplesFolder().getChildFile (name);
        EXPECT_TRUE (samplesFolder().createDirectory().wasOk());

        juce::AudioBuffer<float> audio (2, 64);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (i % 2, i, level);

        {
            // The inner scope destroys the writer, which owns the stream, before the file is read
            // back. The WAV header is completed and the stream flushed at that point, so reading
            // earlier could return a truncated file.
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (
                wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, 2, 24, {}, 0));
            EXPECT_NE (writer, nullptr);
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        }

        juce::MemoryBlock bytes;
        EXPECT_TRUE (file.loadFileAsData (bytes));
        return bytes;
    }

    juce::File bankFile (const juce::String& name = "test") const
    {
        const auto folder = appFolder.getChildFile ("Banks");
        // A helper that returns a value cannot use the ASSERT_ macros, which return void from the
        // enclosing function. EXPECT_ records the failure and carries on. Only the folder is
        // created here, so a test can still check that the bank file itself does not exist.
        EXPECT_TRUE (folder.createDirectory().wasOk());
        return folder.getChildFile (name + ".tvane-bank");
    }

    // A bank file written from text, so malformed input can be anything.
    juce::File writeBank (const juce::String& xml, const juce::String& name = "test") const
    {
        const auto file = bankFile (name);
        writeText (file, xml);
        return file;
    }

    // Builds the smallest preset that the imports below accept: a name and a THUDVANE_STATE child.
    // The name may contain slashes, which become subfolders on import.
    static juce::String presetElement (const juce::String& name, const juce::String& stateAttributes = {})
    {
        return "<PRESET name=\"" + name + "\"><THUDVANE_STATE " + stateAttributes + "><LAYOUT/></THUDVANE_STATE></PRESET>";
    }

    static juce::String sampleElement (const juce::String& name, const juce::String& data)
    {
        return "<SAMPLE name=\"" + name + "\" data=\"" + data + "\"/>";
    }

    // Gives JUCE's own form of base64: the byte count, a dot, then six bits per character.
    // "RIFF....WAVE" is 12 bytes or 96 bits, so it becomes "12." and 16 characters.
    static juce::String encoded (const juce::String& text)
    {
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()).toBase64Encoding();
    }

    juce::File outsideFolder() const { return appFolder.getChildFile ("Outside"); }
};
} // namespace

// A text is accepted only if its count is plain digits above zero and exactly the number of
// characters that count needs follows, all from the alphabet. The round trips come first, then the
// refusals, then the size cap.
TEST (BankSampleData, DecodesOnlyWellFormedText)
{
    juce::Random random (7);
    // Sizes 1 to 6 cover every remainder of a division by three, where the last character is full
    // or only partly used: 1 byte takes 2 characters, 2 take 3, and 3 take 4. The fixed seed keeps
    // the bytes the same on each run.
    for (const int size : { 1, 2, 3, 4, 5, 6, 255, 1000 })
    {
        juce::MemoryBlock original ((size_t) size);
        for (size_t i = 0; i < original.getSize(); ++i)
            original[i] = (char) random.nextInt (256);

        juce::MemoryBlock decoded;
        ASSERT_TRUE (Thudvane::BankFiles::decodeSampleData (original.toBase64Encoding(), decoded)) << size;
        EXPECT_EQ (decoded, original) << size;
    }

    const auto good = juce::MemoryBlock ("abcdef", 6).toBase64Encoding();  // "6." + 8 characters
    // The variants of the good text each break one rule. Its 8 characters hold exactly 6 bytes: a
    // count of 7 would need 10 characters and a count of 5 only 7. The replaced last characters
    // keep the length at 8, so only the alphabet check can refuse them.
    const juce::String refused[] = {
        "",
        "no dot at all",
        ".AAAA",                                  // no count
        "0.",                                     // nothing to decode
        "-6." + good.fromFirstOccurrenceOf (".", false, false),
        "+6." + good.fromFirstOccurrenceOf (".", false, false),
        " 6." + good.fromFirstOccurrenceOf (".", false, false),
        "7." + good.fromFirstOccurrenceOf (".", false, false),     // text too short for the count
        "2000000000.AAAA",                        // huge count, tiny text
        "99999999999999999999.AAAA",              // beyond any size
        "5." + good.fromFirstOccurrenceOf (".", false, false),     // more text than the count needs
        good.dropLastCharacters (1) + "-",        // a character outside the alphabet
        good + " ",
        good.dropLastCharacters (1) + juce::String::fromUTF8 ("\xc3\xa9"),
    };

    for (const auto& text : refused)
    {
        // The block starts with 9 bytes so that a refusal which leaves the output untouched is
        // noticed: a failed decode must hand back an empty block, not stale data.
        juce::MemoryBlock decoded ("left over", 9);
        EXPECT_FALSE (Thudvane::BankFiles::decodeSampleData (text, decoded)) << text;
        EXPECT_EQ (decoded.getSize(), 0u) << text;
    }

    // The count is held to the cap before anything is decoded.
    juce::MemoryBlock decoded;
    // The cap is inclusive: 6 bytes pass with a cap of 6 and fail with a cap of 5, although the
    // text itself is well formed.
    EXPECT_TRUE (Thudvane::BankFiles::decodeSampleData (good, decoded, 6));
    EXPECT_FALSE (Thudvane::BankFiles::decodeSampleData (good, decoded, 5));
}

TEST_F (BankFilesTest, ExportAndImportCarryPresetsAndTheirSamples)
{
    const auto kick = writeLibrarySample ("kick_0123abcd.wav", 0.5f);
    const auto snare = writeLibrarySample ("snare_89abcdef.wav", -0.25f);
    writePreset ("User/Drums/Kick", { { "artist", "Ann" } }, { { "samplePath3", "kick_0123abcd.wav" } });
    // Only the two bare file names count as library samples. The absolute path and the home path
    // stay out of the bank without being reported as dropped, and sampleName5 is not treated as a
    // path. The kick is used by both presets but must be packed once, hence the two samples
    // expected below.
    writePreset ("User/Snare", {}, { { "samplePath0", "snare_89abcdef.wav" }, { "samplePath1", "kick_0123abcd.wav" },
                                     { "samplePath2", "/abs/elsewhere.wav" }, { "samplePath4", "~/home.wav" },
                                     { "sampleName5", "not a path" } });
    writePreset ("Keys/Pad");
    auto manager = makeManager();

    BankReport report;
    ASSERT_TRUE (manager->exportBank ("User", bankFile(), &report))
        << report.failure << report.droppedSamples.joinIntoString (",") << report.skippedPresets.joinIntoString (",");
    EXPECT_EQ (report.presetsWritten, 2);
    EXPECT_EQ (report.samplesWritten, 2);
    EXPECT_TRUE (report.droppedSamples.isEmpty());

    const auto bank = juce::parseXML (bankFile());
    ASSERT_NE (bank, nullptr);
    EXPECT_EQ (bank->getTagName(), "THUDVANE_BANK");
    EXPECT_EQ (bank->getStringAttribute ("name"), "User");
    juce::StringArray presetNames, sampleNames;
    for (const auto* preset : bank->getChildWithTagNameIterator ("PRESET"))
    {
        presetNames.add (preset->getStringAttribute ("name"));
        EXPECT_EQ (preset->getNumChildElements(), 1);
        EXPECT_EQ (preset->getFirstChildElement()->getTagName(), "THUDVANE_STATE");
    }
    for (const auto* sample : bank->getChildByName ("SAMPLES")->getChildIterator())
        sampleNames.add (sample->getStringAttribute ("name"));
    // Preset names are relative to the exported folder, so "User/Drums/Kick" travels as
    // "Drums/Kick" and can be placed under any folder on import.
    EXPECT_EQ (presetNames, juce::StringArray ({ "Drums/Kick", "Snare" }));
    EXPECT_EQ (sampleNames, juce::StringArray ({ "kick_0123abcd.wav", "snare_89abcdef.wav" }));
    EXPECT_EQ (bank->getChildElement (bank->getNumChildElements() - 1)->getTagName(), "SAMPLES");

    // On the other computer: one sample is missing, the other exists with other bytes and stays.
    ASSERT_TRUE (samplesFolder().getChildFile ("kick_0123abcd.wav").deleteFile());
    // The same name with different bytes sets up a collision. Import keeps the existing file, so
    // just the missing kick is written and counted.
    writeText (samplesFolder().getChildFile ("snare_89abcdef.wav"), "the library's own");

    // The User folder is still there, so the import goes into "User (2)" and returns that name.
    // The report is reused from the export: 2 presets rather than 4 shows that the counts start
    // afresh with each call.
    const auto folder = manager->importBank (bankFile(), &report);
    EXPECT_EQ (folder, "User (2)");
    EXPECT_EQ (report.presetsWritten, 2);
    EXPECT_EQ (report.samplesWritten, 1);
    EXPECT_TRUE (presetFile ("User (2)/Drums/Kick").existsAsFile());
    EXPECT_TRUE (presetFile ("User (2)/Snare").existsAsFile());
    EXPECT_EQ (manager->getPresetMeta ("User (2)/Drums/Kick").artist, "Ann");

    juce::MemoryBlock restored;
    ASSERT_TRUE (samplesFolder().getChildFile ("kick_0123abcd.wav").loadFileAsData (restored));
    EXPECT_EQ (restored, kick);
    EXPECT_EQ (samplesFolder().getChildFile ("snare_89abcdef.wav").loadFileAsString(), "the library's own");
    EXPECT_NE (snare.getSize(), 0u);

    // Import leaves the favourites and current values alone.
    EXPECT_EQ (manager->currentPreset, "Init");
    EXPECT_EQ (manager->currentFolder, "All");
    EXPECT_TRUE (manager->favourites.isEmpty());
}

TEST_F (BankFilesTest, ExportNamesTheBankAfterTheFolder)
{
    writePreset ("User/Drums/Kick");
    writePreset ("Keys/Pad");
    auto manager = makeManager();
    manager->setFavourite ("Keys/Pad", true);

    // Returns the bank's name followed by its preset names in document order, so one comparison
    // covers both.
    const auto names = [] (const juce::File& file)
    {
        const auto bank = juce::parseXML (file);
        juce::StringArray result { bank->getStringAttribute ("name") };
        for (const auto* preset : bank->getChildWithTagNameIterator ("PRESET"))
            result.add (preset->getStringAttribute ("name"));
        return result;
    };

    // An empty folder name exports the whole library under the bank name "User", with the full
    // path kept in each preset name. A nested folder gives the bank its last path part, so
    // "User/Drums" becomes "Drums".
    ASSERT_TRUE (manager->exportBank ("", bankFile ("root")));
    EXPECT_EQ (names (bankFile ("root")), juce::StringArray ({ "User", "Keys/Pad", "User/Drums/Kick" }));
    ASSERT_TRUE (manager->exportBank ("User/Drums", bankFile ("drums")));
    EXPECT_EQ (names (bankFile ("drums")), juce::StringArray ({ "Drums", "Kick" }));
    // Favourites are gathered from different folders, so their presets keep the full path, unlike
    // those of a real folder.
    ASSERT_TRUE (manager->exportBank (PresetManager::favouritesFolderName, bankFile ("favourites")));
    EXPECT_EQ (names (bankFile ("favourites")), juce::StringArray (PresetManager::favouritesFolderName, "Keys/Pad"));
    // A bank whose presets use no samples has no SAMPLES element at all, so a reader must expect a
    // null here.
    EXPECT_EQ (juce::parseXML (bankFile ("drums"))->getChildByName ("SAMPLES"), nullptr);
}

TEST_F (BankFilesTest, ExportWithNothingReadableWritesNothing)
{
    writeText (presetFile ("Broken/A"), "not xml");
    ASSERT_TRUE (presetsRoot().getChildFile ("Empty").createDirectory().wasOk());
    auto manager = makeManager();

    // The three names stand for a folder without presets, a folder whose one preset cannot be
    // parsed, and a folder that does not exist. Each must fail with a reason and without creating
    // the target file.
    for (const juce::String folder : { "Empty", "Broken", "Missing" })
    {
        BankReport report;
        EXPECT_FALSE (manager->exportBank (folder, bankFile(), &report)) << folder;
        EXPECT_FALSE (bankFile().exists()) << folder;
        EXPECT_TRUE (report.failure.isNotEmpty()) << folder;
    }
}

TEST_F (BankFilesTest, ExportPacksOnlyPlainLibraryNamesAndReportsWhatItDropped)
{
    // This file and the nested one below really exist, so they can be left out only because of how
    // their names are written, not because nothing was found.
    writeText (appFolder.getChildFile ("secret.txt"), "private");
    writeText (samplesFolder().getChildFile ("sub/inner.wav"), "nested");
    writeLibrarySample ("good_00000000.wav", 0.1f);
    writeText (presetFile ("Got/Corrupt"), "not xml");
    writePreset ("Got/Preset", {}, { { "samplePath0", "../secret.txt" }, { "samplePath1", "sub/inner.wav" },
                                     { "samplePath2", "good_00000000.wav" }, { "samplePath3", "gone_11111111.wav" },
                                     { "samplePath4", ".." } });
    auto manager = makeManager();

    BankReport report;
    // False means that something was left behind, not that no file was written. A caller has to
    // look at the report to tell a partial export from a failed one.
    EXPECT_FALSE (manager->exportBank ("Got", bankFile(), &report));  // not everything travelled
    ASSERT_TRUE (bankFile().existsAsFile());                            // but the presets did
    EXPECT_EQ (report.presetsWritten, 1);
    EXPECT_EQ (report.samplesWritten, 1);
    // The missing file comes last although samplePath3 precedes samplePath4: names refused for
    // their form are listed ahead of names whose file could not be found.
    EXPECT_EQ (report.droppedSamples, juce::StringArray ({ "../secret.txt", "sub/inner.wav", "..", "gone_11111111.wav" }));
    EXPECT_EQ (report.skippedPresets, juce::StringArray ("Got/Corrupt"));

    const auto bank = juce::parseXML (bankFile());
    const auto* samples = bank->getChildByName ("SAMPLES");
    ASSERT_NE (samples, nullptr);
    EXPECT_EQ (samples->getNumChildElements(), 1);
    EXPECT_EQ (samples->getFirstChildElement()->getStringAttribute ("name"), "good_00000000.wav");
    // The count before the dot is cut off so that the search looks for the encoded bytes
    // themselves, wherever in the bank they might appear.
    EXPECT_FALSE (bankFile().loadFileAsString().contains (encoded ("private").fromFirstOccurrenceOf (".", false, false)));
}

TEST_F (BankFilesTest, ImportRefusesMalformedBanksWithoutWriting)
{
    writePreset ("Seed/Preset");
    auto manager = makeManager();
    ASSERT_TRUE (samplesFolder().createDirectory().wasOk());
    const auto before = allFiles();
    const auto good = encoded ("RIFF....WAVE");

    // The first four entries have acceptable names but bad data; the others have good data, so the
    // name alone must cause the refusal. Names that are empty, are dots, contain a separator, or
    // start with a tilde or a drive prefix are all rejected.
    const juce::String malformedSamples[] = {
        sampleElement ("bad.wav", "12.!!!!!!!!!!!!!!!!"),                   // not the alphabet
        sampleElement ("huge.wav", "2000000000.AAAA"),
        sampleElement ("negative.wav", "-12." + good.fromFirstOccurrenceOf (".", false, false)),
        sampleElement ("nodata.wav", "abc"),
        sampleElement ("../escape.wav", good),
        sampleElement ("..", good),
        sampleElement (".", good),
        sampleElement ("sub/x.wav", good),
        sampleElement ("~evil.wav", good),
        sampleElement ("C:evil.wav", good),
        sampleElement ("", good),
    };

    for (const auto& sample : malformedSamples)
    {
        // A valid preset and a valid sample come before the bad one. One bad sample must refuse
        // the whole bank, and fine.wav must not have been written by the time the bad entry is
        // met.
        const auto bank = writeBank ("<THUDVANE_BANK name=\"Leads\">" + presetElement ("Lead") + "<SAMPLES>"
                                     + sampleElement ("fine.wav", good) + sample + "</SAMPLES></THUDVANE_BANK>");
        BankReport report;
        EXPECT_EQ (manager->importBank (bank, &report), "") << sample;
        EXPECT_TRUE (report.failure.isNotEmpty()) << sample;
        // The bank file goes first, so that the comparison shows just what the import itself left
        // behind.
        ASSERT_TRUE (bank.deleteFile());
        EXPECT_EQ (allFiles(), before) << sample;
    }

    // In the last bank every preset is unusable: one has no state, one has a blank name and one is
    // named "..". Its sample is sound, yet it must not be written when no preset can be imported.
    const juce::String notBanks[] = {
        "not xml",
        "<THUDVANE_STATE/>",
        "<THUDVANE_BANK name=\"Empty\"/>",                                         // no preset at all
        "<THUDVANE_BANK>" "<PRESET name=\"NoState\"><OTHER/></PRESET>"
        "<PRESET name=\"  \"><THUDVANE_STATE/></PRESET>" "<PRESET name=\"..\"><THUDVANE_STATE/></PRESET>"
        "<SAMPLES>" + sampleElement ("fine.wav", good) + "</SAMPLES></THUDVANE_BANK>",
    };

    for (const auto& text : notBanks)
    {
        const auto bank = writeBank (text);
        EXPECT_EQ (manager->importBank (bank), "") << text;
        ASSERT_TRUE (bank.deleteFile());
        EXPECT_EQ (allFiles(), before) << text;
        EXPECT_FALSE (presetsRoot().getChildFile ("Empty").exists());
    }
}

TEST_F (BankFilesTest, ImportFindsAFreshFolderAndNeverOverwrites)
{
    writePreset ("Leads/Existing");
    ASSERT_TRUE (presetsRoot().getChildFile ("Leads (2)").createDirectory().wasOk());
    auto manager = makeManager();
    // Asking for a preset that does not exist yet puts an empty answer in the cache. Without this
    // read, the check after the import could not tell a cleared cache from one that was never
    // filled.
    EXPECT_EQ (manager->getPresetMeta ("Leads (3)/Lead").artist, "");  // cached before the import

    // The tag is accepted in lower case and the name is trimmed to "Leads". Both "Leads" and the
    // empty folder "Leads (2)" are taken, so the next free name is "Leads (3)". The second "Lead"
    // becomes "Lead (2)", and the third preset loses its ".." parts, with the backslash counting
    // as a separator, which leaves "Deep/Sub/Kick".
    const auto bank = writeBank ("<thudvane_bank name=\" Leads \">"
                                 + presetElement ("Lead", "artist=\"Ann\" bank=\"Old\"")
                                 + presetElement ("Lead")
                                 + presetElement ("../../Deep/..\\Sub/Kick")
                                 + "<PRESET name=\"NoState\"/>"
                                 + "</thudvane_bank>");

    BankReport report;
    ASSERT_EQ (manager->importBank (bank, &report), "Leads (3)");
    EXPECT_EQ (report.presetsWritten, 3);
    // A preset without a state is skipped and reported while the others are still imported, unlike
    // a bad sample, which stops the import.
    EXPECT_EQ (report.skippedPresets, juce::StringArray ("NoState"));
    EXPECT_EQ (manager->getPresetsInFolder ("Leads (3)"),
               juce::StringArray ({ "Leads (3)/Deep/Sub/Kick", "Leads (3)/Lead", "Leads (3)/Lead (2)" }));

    const auto lead = juce::parseXML (presetFile ("Leads (3)/Lead"));
    ASSERT_NE (lead, nullptr);
    EXPECT_EQ (lead->getStringAttribute ("artist"), "Ann");
    // The old bank attribute is removed from the imported preset, while other details such as the
    // artist are kept.
    EXPECT_FALSE (lead->hasAttribute ("bank"));
    EXPECT_EQ (manager->getPresetMeta ("Leads (3)/Lead").artist, "Ann");  // the cache was cleared
    EXPECT_TRUE (presetFile ("Leads/Existing").existsAsFile());
}

TEST_F (BankFilesTest, ImportNamesTheFolderFromTheBankOrItsFile)
{
    writePreset ("Seed/Preset");
    auto manager = makeManager();
    const auto body = presetElement ("P") + "</THUDVANE_BANK>";

    // The four imports share one library, so their order matters: the unusable name ".." falls
    // back to "Imported" too, and gets "(2)" because the blank one came first. The file's name is
    // used when the attribute is absent, not when it is blank.
    EXPECT_EQ (manager->importBank (writeBank ("<THUDVANE_BANK name=\"   \">" + body, "blank")), "Imported");
    EXPECT_EQ (manager->importBank (writeBank ("<THUDVANE_BANK name=\"..\">" + body, "dots")), "Imported (2)");
    EXPECT_EQ (manager->importBank (writeBank ("<THUDVANE_BANK>" + body, "From File")), "From File");
    EXPECT_EQ (manager->importBank (writeBank ("<THUDVANE_BANK name=\"../../Up\">" + body, "up")), "Up");
    EXPECT_TRUE (presetFile ("Up/P").existsAsFile());
    EXPECT_FALSE (appFolder.getChildFile ("Up").exists());
}

TEST_F (BankFilesTest, ImportRefusesHostileBanksWithoutWriting)
{
    const auto secret = appFolder.getChildFile ("secret.txt");
    writeText (secret, "TOP SECRET");
    writePreset ("Seed/Preset");
    auto manager = makeManager();
    ASSERT_TRUE (samplesFolder().createDirectory().wasOk());
    const auto before = allFiles();
    const auto good = encoded ("RIFF....WAVE");

    auto documents = HostileFiles::xmlDocuments ("THUDVANE_BANK", secret.getFullPathName().toStdString());
    // The character references survive as text in the file and turn into a line feed, a control
    // character and a delete character only when the XML is parsed. Such a name refuses the whole
    // bank, whereas a preset named ".." is merely passed over.
    for (const auto& [what, text] : std::initializer_list<std::pair<const char*, juce::String>> {
             { "bank name that is no plain text", "<THUDVANE_BANK name=\"Leads&#10;x\">" + presetElement ("Lead") + "</THUDVANE_BANK>" },
             { "preset name that is no plain text", "<THUDVANE_BANK>" + presetElement ("Le&#1;ad") + "</THUDVANE_BANK>" },
             { "sample name that is no plain text", "<THUDVANE_BANK>" + presetElement ("Lead") + "<SAMPLES>"
                                                        + sampleElement ("ki&#127;ck.wav", good) + "</SAMPLES></THUDVANE_BANK>" } })
        documents.push_back ({ what, text.toStdString() });

    for (const auto& document : documents)
    {
        SCOPED_TRACE (document.what);
        const auto bank = bankFile();
        // Writes the bytes with an explicit length, so the document reaches the disk exactly as
        // built, whatever it contains.
        ASSERT_TRUE (bank.replaceWithData (document.text.data(), document.text.size()));

        BankReport report;
        EXPECT_EQ (manager->importBank (bank, &report), "");
        EXPECT_TRUE (report.failure.isNotEmpty());
        EXPECT_EQ (manager->getLastError(), report.failure);
        ASSERT_TRUE (bank.deleteFile());
        EXPECT_EQ (allFiles(), before);
    }
}

TEST_F (BankFilesTest, AFullOrReadOnlyDiskWritesNoHalfBank)
{
    writeLibrarySample ("kick_0123abcd.wav", 0.5f);
    writePreset ("User/Kick", {}, { { "samplePath0", "kick_0123abcd.wav" } });
    writePreset ("User/Snare");
    auto manager = makeManager();

    // The bank is exported while the disk still works, and its text is kept as the reference for
    // the failed exports later.
    const auto exported = bankFile ("export");
    ASSERT_TRUE (manager->exportBank ("User", exported));
    const auto bankText = exported.loadFileAsString();

    // On the other computer: the library has neither the sample nor the presets.
    ASSERT_TRUE (samplesFolder().getChildFile ("kick_0123abcd.wav").deleteFile());
    const auto before = allFiles();

    for (const auto mode : HostileFiles::failingDisks)
    {
        SCOPED_TRACE (HostileFiles::FailingDisk::name (mode));
        // The failure lasts as long as this object, so it must stay in scope for both the import
        // and the export of the round, and it ends before the next mode starts.
        const HostileFiles::FailingDisk disk (mode);

        BankReport report;
        EXPECT_EQ (manager->importBank (exported, &report), "");
        // The message must name the file and give the disk's own reason. The sample was deleted
        // above because an existing one is left alone, and then this write would not be attempted.
        EXPECT_TRUE (report.failure.contains ("kick_0123abcd.wav could not be written")) << report.failure;
        EXPECT_TRUE (report.failure.contains (HostileFiles::FailingDisk::reason (mode))) << report.failure;
        EXPECT_EQ (report.presetsWritten, 0);
        EXPECT_EQ (report.samplesWritten, 0);
        EXPECT_EQ (allFiles(), before);

        // An export over an earlier bank leaves that bank whole.
        EXPECT_FALSE (manager->exportBank ("User", exported, &report));
        EXPECT_TRUE (report.failure.contains ("could not be written")) << report.failure;
        EXPECT_EQ (exported.loadFileAsString(), bankText);
    }

    // With the last failing disk gone, the same file imports. User still exists, so "User (2)" is
    // the first free name; had a failed round left that folder behind, the result would be "User
    // (3)".
    EXPECT_EQ (manager->importBank (exported), "User (2)");
    EXPECT_TRUE (samplesFolder().getChildFile ("kick_0123abcd.wav").existsAsFile());
}
