/*
 * Feeds hand-built blocks to processBlock and then reads the engine's own fields to see how tempo,
 * transport, note events and captures were handled. The fixture prepares the processor at 48 kHz
 * with 64-sample blocks and a neutral patch, and run() sends a numbered ramp through it together
 * with a list of MIDI events. Held notes, the running capture and the last tempo live on in the
 * engine between blocks, so within a test the order of the run() calls is part of the setup. The
 * processor is reached through the helper header's PatchTest base.
 */
#include "ProcessorTestHelpers.h"

namespace
{
// A play head the test sets up block by block.
struct TestPlayHead : juce::AudioPlayHead
{
    // An empty optional means the host reports no position at all, which differs from a position
    // whose fields are empty.
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    juce::Optional<PositionInfo> position;
};

class BlockLoopTest : public PatchTest
{
protected:
    static constexpr int blockSize = 64;

    void SetUp() override
    {
        // Both calls are needed: JUCE's prepareToPlay is only a callback and does not itself
        // update what getSampleRate() and getBlockSize() return.
        processor->setRateAndBufferSizeDetails (48000.0, blockSize);
        processor->prepareToPlay (48000.0, blockSize);
        useNeutralPatch();
    }

    // Runs one block of a rising ramp (sample i of the block holds i + 1) with the given events.
    juce::AudioBuffer<float> run (juce::MidiBuffer midi, int numSamples = blockSize, int numChannels = 2)
    {
        // Since every sample in a channel has its own value, a captured value tells which sample
        // it came from: 11 can only be sample 10.
        juce::AudioBuffer<float> audio (numChannels, numSamples);
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                audio.setSample (ch, i, (float) (i + 1));

        processor->processBlock (audio, midi);
        // The buffer came in by value, so this copy holds what the processor left in it, not what
        // the test passed.
        lastMidi = midi;
        return audio;
    }

    // MidiBuffer sorts by position and puts an event after those already at the same position, so
    // the order of the list decides ties.
    static juce::MidiBuffer events (std::initializer_list<std::pair<juce::MidiMessage, int>> list)
    {
        juce::MidiBuffer midi;
        for (const auto& [message, position] : list)
            midi.addEvent (message, position);
        return midi;
    }

    static juce::MidiMessage on (int note = 60) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); }
    static juce::MidiMessage off (int note = 60) { return juce::MidiMessage::noteOff (1, note); }

    ModuleEngine& engine() { return processor->engine; }
    // Length in samples of the capture that began with the latest accepted note-on; it grows from
    // block to block while the capture runs.
    int captured() { return engine().captureLength[0].load(); }
    // Length of the capture that ended last.
    int finished() { return engine().captureLength[1].load(); }

    TestPlayHead playHead;
    juce::MidiBuffer lastMidi;
};

// An empty tempo or song position is passed on as not reported, which the engine treats
// differently from a value of 0.
juce::AudioPlayHead::PositionInfo position (juce::Optional<double> bpm, juce::Optional<double> ppq, bool playing)
{
    juce::AudioPlayHead::PositionInfo info;
    info.setBpm (bpm);
    info.setPpqPosition (ppq);
    info.setIsPlaying (playing);
    return info;
}
} // namespace

TEST_F (BlockLoopTest, TempoFollowsThePlayHeadWithTheDefaultForNonsense)
{
    struct Step
    {
        bool hasPlayHead;
        juce::Optional<double> bpm;
        double expected;
    };

    // The rows build on each other because the engine keeps its tempo between blocks. A missing
    // tempo keeps the last one, while 0, a negative number or NaN goes back to 120: after 99.5,
    // the -3 row expects 120 and not 99.5.
    const Step steps[] = {
        { false, {}, 120.0 },
        { true, 140.0, 140.0 },
        { true, {}, 140.0 },   // no tempo reported: the last one stays
        { false, {}, 140.0 },  // no play head: the same
        { true, 0.0, 120.0 },
        { true, 99.5, 99.5 },
        { true, -3.0, 120.0 },
        { true, std::numeric_limits<double>::quiet_NaN(), 120.0 },
    };

    for (const auto& step : steps)
    {
        playHead.position = position (step.bpm, {}, false);
        processor->setPlayHead (step.hasPlayHead ? &playHead : nullptr);
        run ({});
        EXPECT_EQ (engine().bpm, step.expected);
        EXPECT_EQ (engine().displayBpm.load(), step.expected); // the views' copy follows
    }
}

TEST_F (BlockLoopTest, TheTransportStoppingClearsNotesAndEndsTheCapture)
{
    processor->setPlayHead (&playHead);
    playHead.position = position (120.0, 8.0, true);
    run (events ({ { on(), 0 }, { on (62), 0 } }));
    EXPECT_EQ (engine().heldNoteCount, 2);
    EXPECT_TRUE (engine().isPlaying);
    // The engine moves the song position on by every sample it rendered while playing.
    EXPECT_NEAR (engine().ppqPosition, 8.0 + blockSize * (120.0 / 60.0 / 48000.0), 1.0e-9);

    // A stop without a position in quarter notes is not taken.
    playHead.position = position (120.0, {}, false);
    run ({});
    EXPECT_TRUE (engine().capturing.load());
    EXPECT_EQ (engine().heldNoteCount, 2);

    // Now the stop comes with a song position, so it counts: both notes are dropped without any
    // note-off.
    playHead.position = position (120.0, 9.0, false);
    run ({});
    EXPECT_EQ (engine().heldNoteCount, 0);
    EXPECT_FALSE (engine().capturing.load());
    // The playing block and the stop without a position gave 64 samples each. The stop is handled
    // before its own block is rendered, so that block adds nothing to the 128.
    EXPECT_EQ (finished(), 2 * blockSize);
    EXPECT_FALSE (engine().hostWasPlaying);
}

TEST_F (BlockLoopTest, EventsLandExactlyBetweenTheirSamples)
{
    run (events ({ { on(), 10 } }));
    EXPECT_EQ (captured(), blockSize - 10);
    EXPECT_EQ (engine().captureL[0], 11.0f); // the capture starts with sample 10 of the block

    // No note-off has been sent, so this second note-on starts the capture afresh instead of
    // extending the first one.
    run (events ({ { on(), -5 } })); // before the first sample
    EXPECT_EQ (captured(), blockSize);
    EXPECT_EQ (engine().captureL[0], 1.0f);

    // The event is still applied in this block, but only after all 64 samples, so the new capture
    // is running and empty.
    run (events ({ { on(), 500 } })); // after the last sample
    EXPECT_EQ (captured(), 0);
    EXPECT_TRUE (engine().capturing.load());

    // Two events at one position: in buffer order, with no sample between them.
    run (events ({ { off(), 0 }, { off(), 0 }, { off(), 0 }, { on(), 20 }, { off(), 20 } }));
    // The three note-ons above are still held, so the three note-offs at 0 bring the count from 3
    // to 0. The new note then starts and ends at position 20, which gives a finished length of 0.
    EXPECT_FALSE (engine().capturing.load());
    EXPECT_EQ (finished(), 0);

    EXPECT_TRUE (lastMidi.isEmpty()); // nothing is passed on
}

TEST_F (BlockLoopTest, NoteOffsCountDownAndEndTheCapture)
{
    // Releasing one of two notes only lowers the count to 1; the capture runs until the last note
    // goes.
    run (events ({ { on (60), 0 }, { on (64), 0 }, { off (60), 8 } }));
    EXPECT_EQ (engine().heldNoteCount, 1);
    EXPECT_TRUE (engine().capturing.load());

    run (events ({ { juce::MidiMessage::noteOn (1, 64, (juce::uint8) 0), 16 } })); // velocity 0 is a note-off
    EXPECT_EQ (engine().heldNoteCount, 0);
    EXPECT_FALSE (engine().capturing.load());
    EXPECT_EQ (finished(), blockSize + 16);

    // With nothing held the count stays at 0.
    run (events ({ { on(), 0 }, { off(), 4 }, { off(), 5 } }));
    EXPECT_EQ (engine().heldNoteCount, 0);
    // The first note-off ended the capture at 4. The second one finds nothing held and must
    // neither push the count below 0 nor change the finished length.
    EXPECT_EQ (finished(), 4);

    // The notes are on channel 1 and these messages on channels 3 and 16, so the channel plays no
    // part. One message clears both notes, where a note-off would take away only one.
    for (const auto& allOff : { juce::MidiMessage::allNotesOff (3), juce::MidiMessage::allSoundOff (16) })
    {
        run (events ({ { on (1), 0 }, { on (2), 0 }, { allOff, 30 } }));
        EXPECT_EQ (engine().heldNoteCount, 0);
        EXPECT_FALSE (engine().capturing.load());
        EXPECT_EQ (finished(), 30);
    }
}

TEST_F (BlockLoopTest, MidiBypassIgnoresNoteOnsButNotNoteOffs)
{
    // The note has to be held before the bypass goes on, since later note-ons are ignored.
    run (events ({ { on(), 0 } }));
    setParameter ("midiMode", 1.0f);

    run (events ({ { on (70), 0 }, { on (71), 2 } }));
    EXPECT_EQ (engine().heldNoteCount, 1);
    // A restart by the note at position 2 would have left 62 here instead of 128.
    EXPECT_EQ (captured(), 2 * blockSize); // the running capture was not restarted

    // Were note-offs ignored too, a note held when the bypass was switched on would hang and its
    // capture would never end.
    run (events ({ { off(), 10 } }));
    EXPECT_EQ (engine().heldNoteCount, 0);
    EXPECT_FALSE (engine().capturing.load());
}

TEST_F (BlockLoopTest, NoteOnsRestartOnlyMidiTriggeredSamples)
{
    for (int slot : { 3, 4, 5 })
    {
        setSlotParameter (slot, "kind", 4.0f);
        setSlotParameter (slot, "utilKind", 10.0f);
        // Position and flag are set to values a restart must change, to 0 and true, so an
        // untouched player can be told from a restarted one.
        engine().slots[slot].samplePlayer.position = 500.0;
        engine().slots[slot].samplePlayer.playing = false;
    }
    setSlotParameter (3, "utilSampleMode", 1.0f); // MIDI Trigger
    setSlotParameter (4, "utilSampleMode", 0.0f); // Loop
    setSlotParameter (5, "utilSampleMode", 1.0f);
    // The slot keeps its sample settings from above, so this checks that the module kind is looked
    // at as well as the mode.
    setSlotParameter (5, "kind", 1.0f);           // no longer a Utility

    run (events ({ { on(), 0 } }));
    EXPECT_EQ (engine().slots[3].samplePlayer.position, 0.0);
    EXPECT_TRUE (engine().slots[3].samplePlayer.playing);
    EXPECT_EQ (engine().slots[4].samplePlayer.position, 500.0);
    EXPECT_FALSE (engine().slots[5].samplePlayer.playing);

    setParameter ("midiMode", 1.0f);
    // Moved away from 0 again, because under the bypass the note-on must leave even the
    // MIDI-triggered player alone.
    engine().slots[3].samplePlayer.position = 500.0;
    run (events ({ { on(), 0 } }));
    EXPECT_EQ (engine().slots[3].samplePlayer.position, 500.0);
}

TEST_F (BlockLoopTest, EveryBlockCopiesThePatchModel)
{
    processor->cables().replaceCables ({ { 0, 70, 100.0f, 0 }, { 0, 64, 50.0f, 0 }, { -1, 0, 100.0f, 0 } });
    processor->curves().setCurvePoint (CurveFamily::distortion, 2, 0, 0.5f);

    run ({}, 0); // a block of no samples still takes every snapshot and applies its events
    run (events ({ { on(), 0 } }), 0);

    EXPECT_EQ (engine().cableSnapshot, processor->cables().getConnections());
    // The fan-in lists hold indices into the cable list, grouped by destination: cable 1 ends at
    // 64 and cable 2 at 0, while cable 0 goes to 70 and is in neither.
    EXPECT_TRUE (engine().fanIn[64] == std::vector<int32_t> { 1 });
    EXPECT_TRUE (engine().fanIn[0] == std::vector<int32_t> { 2 });
    // getCurve hands out a shared pointer, so this compares identity: the engine holds the same
    // table object, not a copy of its values.
    EXPECT_EQ (engine().distCurveSnapshot[2], processor->curves().getCurve (CurveFamily::distortion, 2));
    EXPECT_EQ (engine().heldNoteCount, 1);
}

TEST_F (BlockLoopTest, ABlockWithoutChannelsOnlyClearsTheMidi)
{
    juce::AudioBuffer<float> none;
    auto midi = events ({ { on(), 0 } });
    processor->processBlock (none, midi);
    EXPECT_TRUE (midi.isEmpty());
    // The note is thrown away, not applied, unlike in a block that has channels but no samples.
    EXPECT_EQ (engine().heldNoteCount, 0);

    // One channel: processed in place.
    const auto mono = run (events ({ { on(), 0 } }), blockSize, 1);
    // The neutral patch passes the ramp through unchanged, so sample 5 still reads 6.
    EXPECT_EQ (mono.getSample (0, 5), 6.0f);
    EXPECT_EQ (engine().heldNoteCount, 1);
}

TEST_F (BlockLoopTest, PrepareSizesTheCaptureForTwelveSeconds)
{
    // 12 seconds * 48000 samples per second = 576000 for each side.
    EXPECT_EQ (engine().captureL.size(), 576000u);
    EXPECT_EQ (engine().captureR.size(), 576000u);

    processor->prepareToPlay (0.1, 16); // 12 x 0.1 is below 2
    EXPECT_EQ (engine().captureL.size(), 1u);
}

TEST_F (BlockLoopTest, NonFiniteInputIsSilenceAndLeavesNoTraceInThePatch)
{
    // Input through the default filter and distortion, whose states would keep a NaN for good.
    processor->cables().replaceCables (Thudvane::CableList::defaultCables());
    setSlotParameter (0, "kind", 1.0f);
    setSlotParameter (1, "kind", 2.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    juce::AudioBuffer<float> audio (2, blockSize);
    audio.clear();
    // The bad values sit in both channels and include NaN and both infinities, with silence around
    // them.
    audio.setSample (0, 3, nan);
    audio.setSample (1, 5, inf);
    audio.setSample (0, 7, -inf);
    juce::MidiBuffer midi;
    processor->processBlock (audio, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            EXPECT_TRUE (std::isfinite (audio.getSample (ch, i))) << ch << ":" << i;

    // A sine afterwards comes through the patch as sound, not NaN and not stuck silence.
    float peak = 0.0f;
    // The phase runs on across blocks, so the patch gets one unbroken sine: 8 * 64 samples at 0.05
    // radians each are about four periods.
    for (int block = 0; block < 8; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                audio.setSample (ch, i, 0.5f * std::sin (0.05f * (float) (block * blockSize + i)));

        processor->processBlock (audio, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                ASSERT_TRUE (std::isfinite (audio.getSample (ch, i)));
                peak = std::max (peak, std::abs (audio.getSample (ch, i)));
            }
    }
    // The bound lies far below the input's 0.5, which leaves the filter and distortion room to
    // change the level while still catching silence.
    EXPECT_GT (peak, 0.01f);
}
