#include "ProcessorTestHelpers.h"

#include <thread>

// Hosts may save and restore on any thread, while the user edits on the message thread and audio
// runs. Run under the "tsan" preset, ThreadSanitizer checks this for data races.

namespace
{
class StateThreadingTest : public PatchTest {};
} // namespace

TEST_F (StateThreadingTest, HostStateCallsOnAnotherThreadDoNotRaceEditsOrAudio)
{
    processor->prepareToPlay (48000.0, 128);
    processor->isMouseButtonDown = [] { return false; };
    processor->setModuleName (0, "Start");
    const auto initial = saveState (*processor);

    std::atomic<bool> stop { false }, hostDone { false };

    std::thread host ([&] {
        for (int i = 0; i < 12; ++i)
        {
            const auto current = saveState (*processor);
            const auto& blob = i % 3 == 0 ? initial : current;
            processor->setStateInformation (blob.getData(), (int) blob.getSize());
        }
        hostDone = true;
    });

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 128);
        while (! stop)
        {
            buffer.clear();
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 80), 3);
            midi.addEvent (juce::MidiMessage::noteOff (1, 60), 90);
            processor->processBlock (buffer, midi);
        }
    });

    // The message thread edits meanwhile, as the editor and the history would, for as long as the
    // host is busy.
    for (int i = 0; i < 40 || ! hostDone; ++i)
    {
        processor->beginTransaction ("Edit " + juce::String (i));
        processor->layout().set ("x" + juce::String (i % 4), i * 10, true);
        if (processor->cables().getConnections().size() < 50)
            processor->cables().addCable (i % 8, 64, 0, 50.0f);
        processor->cables().setCableAmount (0, (float) i);
        processor->curves().setCurvePoint (CurveFamily::distortion, i % 4, i, 0.25f);
        processor->setModuleName (i % 4, "Name " + juce::String (i));
        setSlotParameter (0, "filterCutoff", 100.0f + (float) i);
        flushParameters(); // what the parameter state's own timer does on this thread
        processor->closePendingTransaction();

        if (i % 5 == 4)
            processor->undo();
        if (i % 7 == 6)
            processor->swapModules (0, 1);

        processor->getModuleLabel (0);
        processor->runHousekeeping();
    }

    host.join();
    stop = true;
    audio.join();

    // Whatever order things ran in, the patch is whole: it restores elsewhere to the same bytes.
    const auto final = saveState (*processor);
    auto other = makeProcessor();
    other->setStateInformation (final.getData(), (int) final.getSize());
    EXPECT_EQ (saveState (*other), final);
    EXPECT_GE (processor->cables().getConnections().size(), 1u);
}
