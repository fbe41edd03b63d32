#include "ProcessorTestHelpers.h"

#include <cstdlib>

namespace
{
// Points the system's temporary folder at a folder of the test's own while it runs.
struct ScopedTemporaryDirectory
{
    explicit ScopedTemporaryDirectory (const juce::File& folder)
    {
        if (const char* previous = std::getenv ("TMPDIR"))
            saved = previous;
        setenv ("TMPDIR", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedTemporaryDirectory()
    {
        if (saved.has_value())
            setenv ("TMPDIR", saved->c_str(), 1);
        else
            unsetenv ("TMPDIR");
    }

    std::optional<std::string> saved;
};

class DragExportTest : public PatchTest
{
protected:
    void prepare (double rate)
    {
        processor->setRateAndBufferSizeDetails (rate, 256);
        processor->prepareToPlay (rate, 256);
        useNeutralPatch();
    }

    // Plays a note and then the given number of samples of a ramp through a patch that passes it on.
    void capture (int numSamples, bool releaseNote)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0);
        if (releaseNote)
            midi.addEvent (juce::MidiMessage::noteOff (1, 60), numSamples);

        juce::AudioBuffer<float> audio (2, numSamples + 10);
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            audio.setSample (0, i, (float) i / 100000.0f);
            audio.setSample (1, i, -(float) i / 100000.0f);
        }
        processor->processBlock (audio, midi);
    }

    std::unique_ptr<juce::AudioFormatReader> open (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
    }

    ScopedTempFolder temp;
    ScopedTemporaryDirectory tmpdir { temp.folder };
};
} // namespace

TEST_F (DragExportTest, NothingCapturedWritesNothing)
{
    EXPECT_EQ (processor->exportDragCapture(), juce::File()); // never prepared
    prepare (48000.0);
    EXPECT_EQ (processor->exportDragCapture(), juce::File());
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST_F (DragExportTest, WritesTheCaptureAsStereo24BitAtTheProcessorsRate)
{
    prepare (48000.0);
    capture (1000, true);

    const auto file = processor->exportDragCapture();
    EXPECT_EQ (file, temp / "Thudvane_drag.wav");

    const auto reader = open (file);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->lengthInSamples, 1000);

    juce::AudioBuffer<float> frames (2, 1000);
    reader->read (&frames, 0, 1000, 0, true, true);
    EXPECT_NEAR (frames.getSample (0, 999), 999.0f / 100000.0f, 1.0e-6f);
    EXPECT_NEAR (frames.getSample (1, 500), -500.0f / 100000.0f, 1.0e-6f);

    // The next export takes the next name while the first file still exists.
    EXPECT_EQ (processor->exportDragCapture(), temp / "Thudvane_drag2.wav");
}

TEST_F (DragExportTest, ARunningCaptureExportsWhatItHasSoFar)
{
    prepare (44100.0);
    capture (300, false);
    ASSERT_TRUE (processor->engine.capturing.load());

    const auto reader = open (processor->exportDragCapture());
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 310);
}

TEST_F (DragExportTest, NeverExportsMoreThanTheCaptureHolds)
{
    prepare (100.0); // a 1200-frame capture
    capture (5000, false);
    EXPECT_FALSE (processor->engine.capturing.load());

    const auto reader = open (processor->exportDragCapture());
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 1200);
}

TEST_F (DragExportTest, ATemporaryFolderThatCannotBeWrittenGivesNoFile)
{
    prepare (48000.0);
    capture (100, true);

    // A temporary "folder" that is a file: nothing can be created inside it, whoever runs the test.
    const auto notAFolder = temp / "plain-file";
    notAFolder.replaceWithText ("x");
    ScopedTemporaryDirectory broken (notAFolder);

    EXPECT_EQ (processor->exportDragCapture(), juce::File());
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (DragExportTest, ARePrepareDuringAnExportIsSafe)
{
    prepare (48000.0);
    capture (20000, true);

    std::atomic<bool> done { false };
    std::thread host ([&] {
        for (int i = 0; i < 20 && ! done; ++i)
            processor->prepareToPlay (i % 2 == 0 ? 44100.0 : 96000.0, 256);
    });

    // The copy never reads buffers that a re-prepare is replacing (the sanitiser builds would
    // report it); every file written is complete.
    for (int i = 0; i < 20; ++i)
    {
        const auto file = processor->exportDragCapture();
        if (file != juce::File())
        {
            const auto reader = open (file);
            ASSERT_NE (reader, nullptr);
            EXPECT_GT (reader->lengthInSamples, 0);
            EXPECT_LE (reader->lengthInSamples, 12 * 96000);
        }
    }

    done = true;
    host.join();
}
