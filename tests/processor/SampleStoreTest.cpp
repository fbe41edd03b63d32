/*
 * Drives the sample store through a whole processor and checks where a load shows up: the slot's
 * buffer, the reference and name in the layout, and the undo history. Test sounds are written
 * outside the library, by a WAV writer or byte by byte with false headers, and loading one
 * normally copies it in under a name made from its stem and a hash of its contents. A load stays
 * in the pending transaction until that is closed, so tests close it before undoing. The library
 * folder is emptied before each test, as leftovers would upset the file counts.
 */
#include "HostileFiles.h"
#include "ProcessorTestHelpers.h"

#include "processor/SampleStore.h"
#include "processor/StateKeys.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
using Thudvane::LayoutKeys::indexedKey;

class SampleStoreTest : public PatchTest
{
protected:
    void SetUp() override
    {
        library().deleteRecursively();
        library().createDirectory();
    }

    static juce::File library() { return Thudvane::SampleStore::getSamplesFolder(); }

    // Frame i of channel ch is level * ((i + ch) % 7) / 7, so neighbouring channels differ by a
    // shift of one frame and the peak is 6/7 of level. A failed write is reported with EXPECT
    // because ASSERT needs a function that returns nothing.
    juce::File wav (const juce::String& name, int channels = 1, juce::int64 frames = 1000, float level = 0.25f,
                    int bits = 16)
    {
        const auto file = temp / name;
        EXPECT_TRUE (writeTestWav (file, channels, frames, 44100.0, bits,
                                   [level] (int ch, juce::int64 i) { return level * (float) ((i + ch) % 7) / 7.0f; }));
        return file;
    }

    juce::String path (int slot) { return layout (indexedKey (Thudvane::LayoutKeys::samplePath, slot)).toString(); }
    juce::String name (int slot) { return layout (indexedKey (Thudvane::LayoutKeys::sampleName, slot)).toString(); }
    int libraryFiles() { return library().getNumberOfChildFiles (juce::File::findFiles); }

    ScopedTempFolder temp;
};

// The first 8 hex digits of the MD5 of the contents, the same tag the store puts into library
// names. The file's own name plays no part.
juce::String hashOf (const juce::File& file)
{
    return juce::MD5 (file).toHexString().substring (0, 8);
}

// A WAV file written byte by byte, so its header can claim anything: PCM, the given fields, a
// data chunk of dataBytes claimed and dataPresent bytes present.
juce::File rawWav (const juce::File& file, int channels, int rate, int bits, juce::uint32 dataBytes, int dataPresent)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // The RIFF size is honest: 36 is WAVE (4), the format chunk (8 + 16) and the data header (8).
    // The whole file is 44 + dataPresent bytes, whatever dataBytes says.
    out.writeInt (36 + dataPresent);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt (rate);
    // The byte-rate field keeps its low 32 bits, as a hostile header may claim any product.
    out.writeInt ((int) (juce::uint32) ((juce::int64) rate * channels * bits / 8));
    out.writeShort ((short) (channels * bits / 8));
    out.writeShort ((short) bits);
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);
    out.writeRepeatedByte (0x11, (size_t) dataPresent);
    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}

// The same for AIFF (big-endian fields, a rate of 44.1 kHz as an 80-bit number), its sound data
// chunk claiming dataBytes.
juce::File rawAiff (const juce::File& file, int channels, int bits, int frames, juce::uint32 dataBytes, int dataPresent)
{
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    out.writeIntBigEndian (4 + 26 + 16 + dataPresent);
    out.write ("AIFFCOMM", 8);
    out.writeIntBigEndian (18);
    out.writeShortBigEndian ((short) channels);
    out.writeIntBigEndian (frames);
    out.writeShortBigEndian ((short) bits);
    // Exponent 0x400e less the bias of 16383 is 15, and the top 16 bits of the mantissa, 0xac44,
    // are 44100, so the value is 44100 * 2^(15 - 15).
    const unsigned char rate44100[10] = { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 };
    out.write (rate44100, 10);
    out.write ("SSND", 4);
    // The chunk length also counts the two 4-byte fields that follow, hence the 8: a claim of
    // 80'000'000 is written as 80'000'008.
    out.writeIntBigEndian ((int) dataBytes + 8);
    out.writeIntBigEndian (0);
    out.writeIntBigEndian (0);
    out.writeRepeatedByte (0x11, (size_t) dataPresent);
    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}
} // namespace

TEST_F (SampleStoreTest, OutsideFilesAreCopiedIntoTheLibraryOnce)
{
    const auto kick = wav ("kick.wav");
    ASSERT_TRUE (processor->samples().load (0, kick));

    const auto stored = "kick_" + hashOf (kick) + ".wav";
    EXPECT_EQ (path (0), stored);
    EXPECT_EQ (name (0), "kick_" + hashOf (kick));
    EXPECT_EQ (processor->samples().name (0), name (0));
    EXPECT_TRUE (library().getChildFile (stored).existsAsFile());
    ASSERT_NE (processor->samples().buffer (0), nullptr);
    EXPECT_EQ (processor->samples().buffer (0)->getNumSamples(), 1000);
    EXPECT_EQ (processor->samples().rate (0), 44100.0);

    // The same content again maps to the same library file.
    ASSERT_TRUE (processor->samples().load (1, kick));
    EXPECT_EQ (path (1), stored);
    EXPECT_EQ (libraryFiles(), 1);

    // Another file of the same name gets its own library file.
    const auto otherKick = (temp / "other").getChildFile ("kick.wav");
    ASSERT_TRUE (writeTestWav (otherKick, 1, 500, 48000.0, 16, [] (int, juce::int64 i) { return (float) (i % 3) * 0.1f; }));
    ASSERT_TRUE (processor->samples().load (2, otherKick));
    EXPECT_NE (path (2), stored);
    EXPECT_TRUE (path (2).startsWith ("kick_"));
    EXPECT_EQ (libraryFiles(), 2);

    // Loading the same file into the same slot again keeps the reference and names the slot after
    // the source file.
    ASSERT_TRUE (processor->samples().load (0, kick));
    EXPECT_EQ (path (0), stored);
    EXPECT_EQ (name (0), "kick");
}

TEST_F (SampleStoreTest, LibraryFilesAreStoredByPlainName)
{
    const auto inside = library().getChildFile ("snare.wav");
    ASSERT_TRUE (writeTestWav (inside, 1, 100, 44100.0, 16, [] (int, juce::int64) { return 0.1f; }));
    ASSERT_TRUE (processor->samples().load (0, inside));
    EXPECT_EQ (path (0), "snare.wav");
    EXPECT_EQ (libraryFiles(), 1);

    // A file in a subfolder is treated like one from outside, copied and renamed with its hash,
    // because a stored plain name can point only at the library's top level.
    const auto nested = library().getChildFile ("sub").getChildFile ("hat.wav");
    ASSERT_TRUE (writeTestWav (nested, 1, 100, 44100.0, 16, [] (int, juce::int64) { return 0.2f; }));
    ASSERT_TRUE (processor->samples().load (1, nested));
    EXPECT_EQ (path (1), "hat_" + hashOf (nested) + ".wav");
    EXPECT_TRUE (library().getChildFile (path (1)).existsAsFile());

    const auto odd = wav ("#@;.wav");
    ASSERT_TRUE (processor->samples().load (2, odd));
    EXPECT_EQ (path (2), "sample_" + hashOf (odd) + ".wav");
}

TEST_F (SampleStoreTest, KeepsAtMostTheFrameAndChannelCaps)
{
    // 8-bit mono keeps a 20 M-frame file cheap to write.
    const auto longFile = temp / "long.wav";
    ASSERT_TRUE (writeTestWav (longFile, 1, 20'000'000, 48000.0, 8, [] (int, juce::int64) { return 0.5f; }));
    ASSERT_TRUE (processor->samples().load (0, longFile));
    // The cap counts frames, not time: 14'400'000 is 300 seconds at this file's 48 kHz. The rest
    // of the 20 million is dropped and the load still succeeds.
    EXPECT_EQ (processor->samples().buffer (0)->getNumSamples(), 14'400'000);
    EXPECT_EQ (processor->samples().buffer (0)->getNumChannels(), 1);
    processor->samples().clear (0);

    const auto sixChannels = wav ("surround.wav", 6, 300);
    ASSERT_TRUE (processor->samples().load (1, sixChannels));
    EXPECT_EQ (processor->samples().buffer (1)->getNumChannels(), 2);
    // Frame 5 of channel 1 is 0.25 * 6/7, about 0.214, where channel 0 has 0.25 * 5/7, about
    // 0.179. The second channel is thus kept as it was, not mixed or swapped. The tolerance leaves
    // room for 16-bit rounding.
    EXPECT_NEAR (processor->samples().buffer (1)->getSample (1, 5), 0.25f * (float) (6 % 7) / 7.0f, 1.0e-4f);
}

TEST_F (SampleStoreTest, RefusedFilesChangeNothing)
{
    ASSERT_TRUE (processor->samples().load (0, wav ("good.wav")));
    // Closed first, so that the load of good.wav is not counted as a pending action in the checks
    // below.
    processor->closePendingTransaction();
    // The pointer itself is kept, so the later comparison is one of identity: a reload of equal
    // audio would fail it.
    const auto before = processor->samples().buffer (0);
    const auto storedPath = path (0);
    const int steps = undo().getUndoDescriptions().size();

    const auto garbage = temp / "garbage.wav";
    garbage.replaceWithText ("RIFF but not really a wave file at all");

    const auto empty = wav ("empty.wav", 1, 0);

    // A header that claims no sample rate, and one that claims no channels.
    const auto patched = [this] (const juce::String& fileName, int offsetInFormatChunk, int numBytes) {
        // Offsets count from the chunk's tag: 8 bytes for tag and length, then 2 for the format
        // code, so the channel count is at 10 and the rate at 12.
        const auto file = wav (fileName);
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        const auto* begin = static_cast<const char*> (bytes.getData());
        const std::string_view marker ("fmt ");
        // Searched for rather than assumed, as other chunks may come before it. A miss gives the
        // size of the file, which the check below reports.
        const auto format = std::search (begin, begin + bytes.getSize(), marker.begin(), marker.end()) - begin;
        EXPECT_LT ((size_t) format, bytes.getSize());
        for (int i = 0; i < numBytes; ++i)
            bytes[(size_t) (format + offsetInFormatChunk + i)] = 0;
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    };

    // Headers built to break the readers: each is refused before any buffer is sized from it.
    const juce::File refused[] = {
        garbage, empty, temp / "missing.wav", temp.folder, patched ("norate.wav", 12, 4), patched ("nochannels.wav", 10, 2),
        rawWav (temp / "65535ch.wav", 65535, 44100, 16, 600'000'000u, 16),  // the count became -1: heap overflow
        rawWav (temp / "2048ch.wav", 2048, 44100, 24, 6144, 16),            // frames too large to read: never returned
        rawWav (temp / "65ch.wav", 65, 44100, 16, 130, 130),
        rawWav (temp / "slow.wav", 1, 100, 16, 16, 16),
        rawWav (temp / "fast.wav", 1, 1'000'000, 16, 16, 16),
        rawWav (temp / "nobits.wav", 1, 44100, 0, 16, 16),
        rawWav (temp / "noframes.wav", 2, 44100, 16, 0, 0),
        rawAiff (temp / "wide.aif", 2, 32000, 1000, 80'000'000u, 16),       // frames too large to read: never returned
    };

    // Some headers are wrong in one respect alone: 65 channels of 16 bits claim and hold 130
    // bytes, one whole frame, so the channel count is what gets that file refused. A refusal must
    // leave no trace, not even a missing-sample entry or a pending undo action.
    for (const auto& file : refused)
    {
        SCOPED_TRACE (file.getFileName());
        EXPECT_FALSE (processor->samples().load (0, file));
        EXPECT_EQ (processor->samples().buffer (0), before);
        EXPECT_EQ (path (0), storedPath);
        EXPECT_EQ (processor->samples().missingPath (0), "");
        EXPECT_EQ (undo().getUndoDescriptions().size(), steps);
        EXPECT_EQ (undo().getNumActionsInCurrentTransaction(), 0);
    }
}

TEST_F (SampleStoreTest, StoredReferencesResolveInsideTheLibraryOrAsAbsolutePaths)
{
    EXPECT_EQ (Thudvane::SampleStore::resolveSamplePath (""), juce::File());
    EXPECT_EQ (Thudvane::SampleStore::resolveSamplePath ("kick.wav"), library().getChildFile ("kick.wav"));
    EXPECT_EQ (Thudvane::SampleStore::resolveSamplePath ("/tmp/x.wav"), juce::File ("/tmp/x.wav"));
    EXPECT_EQ (Thudvane::SampleStore::resolveSamplePath ("~/x.wav"),
               juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("x.wav"));

    // A relative reference must be a bare file name: the dot names, either kind of slash and a
    // colon are turned down. The empty juce::File returned stands for no usable reference.
    for (auto* unsafe : { "../x.wav", "..", ".", "sub/x.wav", "a\\b.wav", "x:y.wav" })
        EXPECT_EQ (Thudvane::SampleStore::resolveSamplePath (unsafe), juce::File()) << unsafe;

    // A stored plain name that tries to leave the library is a missing sample, never a read.
    const auto outside = library().getParentDirectory().getChildFile ("outside.wav");
    // The file really exists, so the null buffer shows that the name was refused, not that nothing
    // was found. It lies outside temp, which is why the test deletes it itself.
    ASSERT_TRUE (writeTestWav (outside, 1, 100, 44100.0, 16, [] (int, juce::int64) { return 0.3f; }));
    // Written straight into the layout's tree: the store follows changes of the reference there
    // and needs no call to load.
    processor->layout().tree().setProperty (indexedKey (Thudvane::LayoutKeys::samplePath, 4), "../outside.wav", &undo());
    EXPECT_EQ (processor->samples().buffer (4), nullptr);
    EXPECT_EQ (processor->samples().missingPath (4), "../outside.wav");
    outside.deleteFile();
}

TEST_F (SampleStoreTest, SampleLoadsAreUndoneThroughTheLayout)
{
    const auto kick = wav ("kick.wav");
    ASSERT_TRUE (processor->samples().load (3, kick));
    processor->closePendingTransaction();

    ASSERT_TRUE (processor->undo());
    EXPECT_FALSE (processor->layout().has ("samplePath3"));
    EXPECT_FALSE (processor->layout().has ("sampleName3"));
    EXPECT_EQ (processor->samples().buffer (3), nullptr);

    ASSERT_TRUE (processor->redo());
    ASSERT_NE (processor->samples().buffer (3), nullptr);
    EXPECT_EQ (processor->samples().name (3), name (3));

    // Loading over a renamed sample and undoing brings the custom name back.
    processor->samples().setName (3, "Big kick");
    // Closes the rename as a step of its own; otherwise the undo below would take it back together
    // with the load.
    processor->closePendingTransaction();
    ASSERT_TRUE (processor->samples().load (3, wav ("snare.wav", 2, 400)));
    processor->closePendingTransaction();
    EXPECT_EQ (processor->samples().buffer (3)->getNumChannels(), 2);

    ASSERT_TRUE (processor->undo());
    EXPECT_EQ (processor->samples().name (3), "Big kick");
    EXPECT_EQ (name (3), "Big kick");
    EXPECT_EQ (processor->samples().buffer (3)->getNumChannels(), 1);
}

TEST_F (SampleStoreTest, AnUnreadableStoredPathLeavesTheSlotMissingWithoutAudio)
{
    ASSERT_TRUE (processor->samples().load (2, wav ("kick.wav")));
    // The slot held readable audio until here. The new reference must drop that buffer, or the old
    // sound would play on under a path it does not come from. The path itself stays stored.
    processor->layout().tree().setProperty ("samplePath2", "/nonexistent/gone.wav", &undo());

    EXPECT_EQ (processor->samples().missingPath (2), "/nonexistent/gone.wav");
    EXPECT_EQ (processor->samples().buffer (2), nullptr);
    EXPECT_EQ (path (2), "/nonexistent/gone.wav");
}

TEST_F (SampleStoreTest, ToolsMeasureTheTrimmedRange)
{
    // Start and end are fractions of the length, and the end frame is exclusive. An end before the
    // start still leaves one frame, 500 to 501; a start of 1.0 is pulled back to the last frame,
    // 999; values outside 0 to 1 are clamped.
    EXPECT_EQ (Thudvane::measuredRange (1000, 0.5f, 0.25f).first, 500);
    EXPECT_EQ (Thudvane::measuredRange (1000, 0.5f, 0.25f).end, 501);
    EXPECT_EQ (Thudvane::measuredRange (1000, 1.0f, 1.0f).first, 999);
    EXPECT_EQ (Thudvane::measuredRange (1000, -1.0f, 2.0f).end, 1000);

    struct Case
    {
        float peak;
        float expectedGain;
    };

    // The gain is -20 * log10 (peak) in dB: 0.5 gives 6.0206 and 2.0 gives -6.0206. A peak of 0.01
    // would need 40 and stops at the limit of 24.
    for (const auto c : { Case { 0.5f, 6.0206f }, Case { 0.01f, 24.0f }, Case { 2.0f, -6.0206f } })
    {
        // A new processor for each case starts with a gain of 0, the value that the undo at the
        // end must bring back.
        processor = makeProcessor();
        const auto file = temp / "peak.wav";
        ASSERT_TRUE (writeTestWav (file, 1, 1000, 44100.0, 32, [c] (int, juce::int64 i) { return i == 500 ? -c.peak : 0.0f; }));
        ASSERT_TRUE (processor->samples().load (0, file));
        processor->closePendingTransaction();

        // Only frame 500 is measured.
        setSlotParameter (0, "utilSampleStart", 0.5f);
        setSlotParameter (0, "utilSampleEnd", 0.25f);
        processor->normalizeSample (0);
        EXPECT_NEAR (slotValue (0, "utilSampleEditGain"), c.expectedGain, 1.0e-3f);

        // One step, even if the history is committed right away.
        processor->closePendingTransaction();
        EXPECT_EQ (undo().getUndoDescription(), "Normalize sample");
        ASSERT_TRUE (processor->undo());
        EXPECT_EQ (slotValue (0, "utilSampleEditGain"), 0.0f);
    }

    // A silent range changes nothing.
    setSlotParameter (0, "utilSampleStart", 0.0f);
    // Frames 0 to about 100 are zero, as the one peak is at frame 500. The parameter changes are
    // flushed and closed before the steps are counted, or they would show up as a step of their
    // own.
    setSlotParameter (0, "utilSampleEnd", 0.1f);
    flushParameters();
    processor->closePendingTransaction();
    const int steps = undo().getUndoDescriptions().size();
    processor->normalizeSample (0);
    processor->closePendingTransaction();
    EXPECT_EQ (undo().getUndoDescriptions().size(), steps);
}

TEST_F (SampleStoreTest, RemovingDcSetsTheMeanOfTheRange)
{
    const auto file = temp / "dc.wav";
    // The mean is taken over both channels, (0.2 + 0.4) / 2 = 0.3, and one offset serves the whole
    // slot.
    ASSERT_TRUE (writeTestWav (file, 2, 1000, 44100.0, 32, [] (int ch, juce::int64) { return ch == 0 ? 0.2f : 0.4f; }));
    ASSERT_TRUE (processor->samples().load (5, file));

    processor->removeSampleDc (5);
    EXPECT_NEAR (slotValue (5, "utilSampleDcOffset"), 0.3f, 1.0e-6f);
    processor->closePendingTransaction();
    EXPECT_EQ (undo().getUndoDescription(), "Remove sample DC");
}

TEST_F (SampleStoreTest, ToolsClearAndCopyDoNothingWithoutASample)
{
    processor->normalizeSample (9);
    processor->removeSampleDc (9);
    processor->samples().clear (9);
    // Copying an empty slot onto itself is included: writing even an empty reference would show up
    // as a layout property or an undo action.
    processor->samples().copy (9, 9);
    EXPECT_FALSE (undo().canUndo());
    EXPECT_EQ (undo().getNumActionsInCurrentTransaction(), 0);
    EXPECT_EQ (processor->layout().tree().getNumProperties(), 0);
}

TEST_F (SampleStoreTest, CopyingSharesTheBufferAndTheReference)
{
    ASSERT_TRUE (processor->samples().load (1, wav ("kick.wav")));
    processor->samples().copy (1, 6);

    EXPECT_EQ (processor->samples().buffer (6), processor->samples().buffer (1));
    EXPECT_EQ (path (6), path (1));
    EXPECT_EQ (name (6), name (1));
    EXPECT_EQ (processor->samples().rate (6), 44100.0);
}

TEST_F (SampleStoreTest, ReplacedBuffersAreFreedOnTheMessageThread)
{
    ASSERT_TRUE (processor->samples().load (0, wav ("a.wav")));
    // Plays the part of an audio block still running with the old buffer. The weak pointer below
    // watches the buffer without keeping it alive.
    std::shared_ptr<const juce::AudioBuffer<float>> blockCopy = processor->samples().buffer (0);
    const std::weak_ptr<const juce::AudioBuffer<float>> watch = blockCopy;

    ASSERT_TRUE (processor->samples().load (0, wav ("b.wav", 2)));
    blockCopy.reset(); // what the audio thread does at its next block: not the last holder
    // The pool of retired objects still holds the buffer, so letting go of the block's reference
    // freed nothing on the audio thread. The memory goes in releaseUnused.
    EXPECT_FALSE (watch.expired());

    processor->retiredObjects.releaseUnused();
    EXPECT_TRUE (watch.expired());
}

TEST_F (SampleStoreTest, AHeaderClaimingMoreDataThanTheFileHoldsGetsOnlyWhatIsThere)
{
    // 60 bytes claiming a gigabyte of 16-bit mono: the slot gets at most the frames the bytes can hold.
    const auto file = rawWav (temp / "claims.wav", 1, 44100, 16, 1'000'000'000u, 16);
    ASSERT_EQ (file.getSize(), 60);
    ASSERT_TRUE (processor->samples().load (0, file));
    // At 2 bytes per frame, 60 bytes can hold at most 30 frames even with the header counted in;
    // the 16 bytes of sound are the 8 frames that must be there.
    EXPECT_LE (processor->samples().buffer (0)->getNumSamples(), 30);
    EXPECT_GE (processor->samples().buffer (0)->getNumSamples(), 8);

    struct Case
    {
        unsigned int channels, bits;
        double rate;
        juce::int64 length, bytes;
        bool fixed;
        juce::int64 frames;
    };

    // With fixed set, the file's bytes bound the result: 2000 bytes at 4 per frame give 500 of the
    // 1000 frames claimed. The channel and bit limits are tested on both sides, 64 accepted and 65
    // giving 0. A rate that is not a number gives 0 as well, and so does a negative length.
    const Case cases[] = {
        { 2, 16, 44100.0, 1000, 1'000'000, true, 1000 },
        { 2, 16, 44100.0, 1000, 2000, true, 500 },                     // the file holds 500 frames
        { 2, 16, 44100.0, 100'000'000, 1000, false, 14'400'000 },      // compressed: only the cap
        { 6, 24, 48000.0, 10, 1000, true, 10 },
        { 64, 64, 768000.0, 10, 100000, true, 10 },
        { 65, 16, 44100.0, 10, 100000, true, 0 },
        { 0, 16, 44100.0, 10, 100000, true, 0 },
        { 1, 65, 44100.0, 10, 100000, true, 0 },
        { 1, 16, 999.0, 10, 100000, true, 0 },
        { 1, 16, std::numeric_limits<double>::quiet_NaN(), 10, 100000, true, 0 },
        { 1, 16, 44100.0, -5, 100000, true, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Thudvane::framesToDecode ({ c.channels, c.rate, c.length, c.bits, c.fixed, c.bytes }), c.frames)
            << c.channels << " channels, " << c.bits << " bits, " << c.rate << " Hz, " << c.length << " frames";

    // A lower cap lowers it; a higher one never raises the slots' cap.
    EXPECT_EQ (Thudvane::framesToDecode ({ 2, 44100.0, 100'000'000, 16, false, 1000 }, 65536), 65536);
    EXPECT_EQ (Thudvane::framesToDecode ({ 2, 44100.0, 100'000'000, 16, false, 1000 }, 1'000'000'000), 14'400'000);
}

TEST_F (SampleStoreTest, ABufferSharedBySeveralSlotsIsFreedOnceAllLetGo)
{
    ASSERT_TRUE (processor->samples().load (0, wav ("shared.wav")));
    processor->samples().copy (0, 1);
    processor->samples().copy (0, 2);
    const std::weak_ptr<juce::AudioBuffer<float>> watch = processor->samples().buffer (0);

    // Replaced slot by slot, so the pool is handed the same buffer three times.
    ASSERT_TRUE (processor->samples().load (0, wav ("other.wav")));
    processor->samples().clear (1);
    processor->retiredObjects.releaseUnused();
    // Slots 0 and 1 have let go but slot 2 has not, so the buffer must outlive the release.
    EXPECT_FALSE (watch.expired());

    // A host restore replaces the last one.
    const auto state = saveState (*processor);
    // The state was saved while slot 2 still held the sample, so restoring it below loads that
    // slot afresh.
    processor->samples().clear (2);
    processor->retiredObjects.releaseUnused();
    EXPECT_TRUE (watch.expired());

    processor->setStateInformation (state.getData(), (int) state.getSize());
    const std::weak_ptr<juce::AudioBuffer<float>> restored = processor->samples().buffer (2);
    // Slot 3 is not filled in the saved state, so the second restore empties it as well as
    // replacing slot 2, and both holders are gone before the release.
    processor->samples().copy (2, 3);
    processor->setStateInformation (state.getData(), (int) state.getSize());
    processor->retiredObjects.releaseUnused();
    EXPECT_TRUE (restored.expired());
}

TEST_F (SampleStoreTest, ACopyIntoTheLibraryThatFailsStoresTheSourcePath)
{
    const auto kick = wav ("kick.wav");

    for (const auto mode : HostileFiles::failingDisks)
    {
        SCOPED_TRACE (HostileFiles::FailingDisk::name (mode));
        // Lives to the end of the pass, so the load and the checks below run while the disk is
        // failing.
        const HostileFiles::FailingDisk disk (mode);

        ASSERT_TRUE (processor->samples().load (0, kick));
        // The load still succeeds with the audio from the source file, and the full path is stored
        // since there is no library file to name.
        EXPECT_EQ (path (0), kick.getFullPathName());
        EXPECT_EQ (libraryFiles(), 0);  // no cut copy left under the library name
    }

    // Once the disk works, loading into the same slot replaces the full path with a library name.
    // Equal sizes show that the copy was not cut short.
    ASSERT_TRUE (processor->samples().load (0, kick));
    EXPECT_EQ (path (0), "kick_" + hashOf (kick) + ".wav");
    EXPECT_EQ (library().getChildFile (path (0)).getSize(), kick.getSize());
}
