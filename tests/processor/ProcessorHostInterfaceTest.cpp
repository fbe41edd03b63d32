/*
 * Checks what the processor reports to a host and the state it starts in. The tests read a
 * processor supplied by the fixture, query it directly, and compare the answers with literal
 * values. Bus layouts are built as plain values and passed to the support check, so no test
 * switches the processor to another layout. The last test opens and closes the editor, then
 * confirms that the starting cables and the empty undo history are still there.
 */
#include "processor/BuildFlavour.h"
#include "support/ProcessorFixture.h"

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

Layout makeLayout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    Layout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

class ProcessorHostInterfaceTest : public ProcessorTest {};
} // namespace

TEST_F (ProcessorHostInterfaceTest, GivesTheFixedAnswers)
{
    EXPECT_EQ (processor->getName(), "Thudvane");
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_EQ (processor->getLatencySamples(), 0);
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);

    // With one program, index 3 is out of range, so the request must leave the current program at
    // 0.
    processor->setCurrentProgram (3);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_TRUE (processor->getProgramName (0).isEmpty());
    EXPECT_TRUE (processor->getProgramName (7).isEmpty());

    // The answer depends on the flavour being built, so it is compared with the rule itself; the
    // next two lines pin that rule for both flavours in any build.
    EXPECT_EQ (processor->acceptsMidi(), Thudvane::flavourAcceptsMidi (Thudvane::kBuildFlavour));
    EXPECT_TRUE (Thudvane::flavourAcceptsMidi (Thudvane::PluginFlavour::vst3));
    EXPECT_FALSE (Thudvane::flavourAcceptsMidi (Thudvane::PluginFlavour::audioUnit));
}

TEST_F (ProcessorHostInterfaceTest, AcceptsStereoInAndOutOnly)
{
    using Set = juce::AudioChannelSet;
    EXPECT_TRUE (processor->checkBusesLayoutSupported (makeLayout (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (processor->checkBusesLayoutSupported (makeLayout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (processor->checkBusesLayoutSupported (makeLayout (Set::stereo(), Set::mono())));
    // Input and output match here, so a check that merely compared the two sides would wrongly
    // accept it.
    EXPECT_FALSE (processor->checkBusesLayoutSupported (makeLayout (Set::create5point1(), Set::create5point1())));

    // makeLayout adds one bus per side, so a layout lacking a bus is filled by hand.
    Layout noInput;
    noInput.outputBuses.add (Set::stereo());
    EXPECT_FALSE (processor->checkBusesLayoutSupported (noInput));

    Layout noOutput;
    noOutput.inputBuses.add (Set::stereo());
    EXPECT_FALSE (processor->checkBusesLayoutSupported (noOutput));

    EXPECT_EQ (processor->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor->getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);
}

TEST_F (ProcessorHostInterfaceTest, StartsWithTheDefaultPatchAndNoHistory)
{
    // Source and destination come first, giving the chain -1 to 0 to 1 to 64. Vector equality also
    // fixes the order and number of cables.
    const std::vector<PatchCable> expected { { -1, 0, 100.0f, 0 }, { 0, 1, 100.0f, 0 }, { 1, 64, 100.0f, 0 } };
    EXPECT_EQ (processor->cables().getConnections(), expected);

    EXPECT_TRUE (processor->layout().tree().hasType ("LAYOUT"));
    EXPECT_EQ (processor->layout().tree().getNumProperties(), 0);
    EXPECT_EQ (processor->layout().tree().getNumChildren(), 0);
    EXPECT_TRUE (processor->history().tree().hasType ("PINS"));
    EXPECT_EQ (processor->history().tree().getNumChildren(), 0);

    // Setting up the default patch must not leave a step the user could undo.
    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_FALSE (processor->undoManager.canRedo());

    ASSERT_NE (processor->updateInfo, nullptr);
    EXPECT_FALSE (processor->updateInfo->checked);
    EXPECT_FALSE (processor->updateInfo->updateAvailable);

    EXPECT_EQ (processor->engine.sampleRate, 44100.0);
    EXPECT_EQ (processor->engine.bpm, 120.0);
    EXPECT_EQ (processor->engine.lastNoteHz, 55.0f);
    // 132300 is 3 * 44100, three times the starting sample rate checked above.
    EXPECT_EQ (processor->engine.silenceLimit, 132300);
}

TEST_F (ProcessorHostInterfaceTest, EditorCanOpenAndCloseWithoutTouchingThePatch)
{
    // The editor is destroyed at the end of each pass, so the second pass proves it can be
    // reopened after closing.
    for (int i = 0; i < 2; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        ASSERT_NE (editor, nullptr);
        EXPECT_GT (editor->getWidth(), 0);
    }

    EXPECT_EQ (processor->cables().getConnections().size(), 3u);
    EXPECT_FALSE (processor->undoManager.canUndo());
}
