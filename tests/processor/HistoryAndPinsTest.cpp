#include "ProcessorTestHelpers.h"

#include "processor/StateKeys.h"

namespace
{
namespace Keys = Thudvane::StateKeys;

class HistoryAndPinsTest : public PatchTest
{
protected:
    void SetUp() override { processor->isMouseButtonDown = [] { return false; }; }

    // One closed transaction that writes one LAYOUT key.
    void layoutEdit (const juce::String& transactionName, const juce::Identifier& key, const juce::var& value)
    {
        processor->beginTransaction (transactionName);
        processor->layout().set (key, value, true);
        processor->closePendingTransaction();
    }

    juce::StringArray pinNames() const
    {
        juce::StringArray names;
        for (const auto& pin : processor->history().tree())
            names.add (pin.getProperty (Keys::pinName).toString());
        return names;
    }

    int appliedSteps() { return undo().getUndoDescriptions().size(); }

    static juce::StringArray with (juce::StringArray entries, const juce::String& last)
    {
        entries.add (last);
        return entries;
    }

    // Everything a pin restore brings back: parameters, LAYOUT and cables.
    struct Patch
    {
        float cutoff, mix, midiMode;
        juce::String name;
        std::vector<PatchCable> cables;
    };

    Patch patch()
    {
        return { slotValue (0, "filterCutoff"), rawValue ("mix"), rawValue ("midiMode"), processor->getModuleName (2),
                 processor->cables().getConnections() };
    }

    void expectPatch (const Patch& expected)
    {
        const auto actual = patch();
        EXPECT_FLOAT_EQ (actual.cutoff, expected.cutoff);
        EXPECT_FLOAT_EQ (actual.mix, expected.mix);
        EXPECT_EQ (actual.midiMode, expected.midiMode);
        EXPECT_EQ (actual.name, expected.name);
        EXPECT_EQ (actual.cables, expected.cables);
    }

    // Sets the pieces of the patch that the restore tests follow, each as its own edit.
    void editPatch (float cutoff, float mix, const juce::String& name, int extraCableSource)
    {
        setSlotParameter (0, "filterCutoff", cutoff);
        setParameter ("mix", mix);
        flushParameters();
        processor->closePendingTransaction();
        processor->beginTransaction ("Rename");
        processor->setModuleName (2, name);
        processor->closePendingTransaction();
        processor->cables().addCable (extraCableSource, kOutputNode, 0, 40.0f);
        processor->closePendingTransaction();
    }
};
} // namespace

TEST_F (HistoryAndPinsTest, HistoryListsTransactionsInTimeOrderAndJumpsToAnyStep)
{
    EXPECT_TRUE (processor->history().getHistoryEntries().isEmpty());

    layoutEdit ("One", "x0", 1);
    layoutEdit ({}, "x1", 2);
    layoutEdit ("Three", "x2", 3);
    ASSERT_TRUE (processor->undo());

    const juce::StringArray expected { "One", "Edit", "Three" };
    EXPECT_EQ (processor->history().getHistoryEntries(), expected);
    EXPECT_EQ (appliedSteps(), 2);

    // Each jump from where the last one left off: step, then the applied count and the keys.
    struct Jump { int step, applied; bool x0, x1, x2; };
    const Jump jumps[] = { { 2, 2, true, true, false },  { 0, 0, false, false, false }, { 3, 3, true, true, true },
                           { 1, 1, true, false, false }, { -3, 0, false, false, false }, { 99, 3, true, true, true } };

    for (const auto& jump : jumps)
    {
        processor->history().goToHistoryStep (jump.step);
        SCOPED_TRACE ("step " + juce::String (jump.step).toStdString());
        EXPECT_EQ (appliedSteps(), jump.applied);
        EXPECT_EQ (processor->layout().has ("x0"), jump.x0);
        EXPECT_EQ (processor->layout().has ("x1"), jump.x1);
        EXPECT_EQ (processor->layout().has ("x2"), jump.x2);
        EXPECT_EQ (processor->history().getHistoryEntries(), expected); // the jump adds no entry of its own
    }
}

TEST_F (HistoryAndPinsTest, HistoryJumpClosesThePendingTransactionFirst)
{
    layoutEdit ("One", "x0", 1);
    const float mixBefore = rawValue ("mix");
    setParameter ("mix", 40.0f);
    flushParameters(); // host automation, still open

    processor->history().goToHistoryStep (1);

    // The automation became an entry of its own before the jump, and the jump undid exactly it.
    EXPECT_EQ (processor->history().getHistoryEntries(), juce::StringArray ("One", "Mix (dry/wet, %)"));
    EXPECT_EQ (appliedSteps(), 1);
    EXPECT_FLOAT_EQ (rawValue ("mix"), mixBefore);
    EXPECT_TRUE (processor->layout().has ("x0"));
}

TEST_F (HistoryAndPinsTest, PinsAreNumberedRenamedAndRemovedOutsideTheHistory)
{
    const auto before = juce::Time::currentTimeMillis();
    processor->history().addPin ({});
    processor->history().addPin ("Chorus");
    processor->history().addPin ({});
    EXPECT_EQ (pinNames(), juce::StringArray ("Pin 1", "Chorus", "Pin 3"));

    const auto pin = processor->history().tree().getChild (1);
    EXPECT_TRUE (pin.hasType (Keys::pinType));
    const auto time = (juce::int64) pin.getProperty (Keys::pinTime);
    EXPECT_GE (time, before);
    EXPECT_LE (time, juce::Time::currentTimeMillis());

    // A whole state without pins of its own.
    ASSERT_EQ (pin.getNumChildren(), 1);
    const auto state = pin.getChild (0);
    EXPECT_TRUE (state.hasType (Keys::stateType));
    EXPECT_EQ (state.getNumChildren(), 3);
    EXPECT_FALSE (state.getChildWithName (Keys::pinsType).isValid());
    EXPECT_EQ (state.getChildWithName (Keys::parametersType).getNumChildren(), processor->getParameters().size());

    processor->history().renamePin (0, "Verse");
    processor->history().renamePin (1, {});     // an empty name keeps the old one
    processor->history().renamePin (3, "Nope"); // beyond the last pin
    processor->history().renamePin (-1, "Nope");
    EXPECT_EQ (pinNames(), juce::StringArray ("Verse", "Chorus", "Pin 3"));

    processor->history().removePin (7);
    processor->history().removePin (-1);
    EXPECT_EQ (processor->history().tree().getNumChildren(), 3);
    processor->history().removePin (0);
    processor->history().addPin ({}); // numbered after the count, so the number can repeat
    EXPECT_EQ (pinNames(), juce::StringArray ("Chorus", "Pin 3", "Pin 3"));

    EXPECT_FALSE (undo().canUndo());
    EXPECT_FALSE (undo().canRedo());
}

TEST_F (HistoryAndPinsTest, PinRestoreIsOneUndoableStepThatLeavesPinsAndMidiModeAlone)
{
    editPatch (500.0f, 30.0f, "Pinned", 0);
    const auto pinned = patch();
    processor->history().addPin ("Verse");

    editPatch (2000.0f, 80.0f, "Later", 1);
    setParameter ("midiMode", 1.0f); // "Bypass", set after the pin was taken
    flushParameters();
    processor->closePendingTransaction();
    const auto beforeRestore = patch();
    const auto pins = processor->history().tree().createCopy();
    const auto entries = processor->history().getHistoryEntries();

    processor->history().restorePin (0);

    auto expectedAfterRestore = pinned;
    expectedAfterRestore.midiMode = 1.0f;
    expectPatch (expectedAfterRestore);
    EXPECT_EQ (processor->history().getHistoryEntries(), with (entries, "Restore pin: Verse"));
    EXPECT_TRUE (processor->history().tree().isEquivalentTo (pins));
    EXPECT_TRUE (processor->engine.resetRequested.load());

    // The next edit does not join the restore.
    EXPECT_EQ (undo().getNumActionsInCurrentTransaction(), 0);

    ASSERT_TRUE (processor->undo());
    expectPatch (beforeRestore);
    EXPECT_TRUE (processor->history().tree().isEquivalentTo (pins));

    // Redo brings back the pin as it was when restored, whatever became of the pin since.
    processor->history().renamePin (0, "Renamed");
    processor->history().removePin (0);
    ASSERT_TRUE (processor->redo());
    expectPatch (expectedAfterRestore);
    EXPECT_EQ (processor->history().getHistoryEntries(), with (entries, "Restore pin: Verse"));
    EXPECT_EQ (processor->history().tree().getNumChildren(), 0);

    // Earlier steps still undo across the restore.
    ASSERT_TRUE (processor->undo());
    ASSERT_TRUE (processor->undo()); // "midiMode"
    EXPECT_EQ (rawValue ("midiMode"), 0.0f);
}

TEST_F (HistoryAndPinsTest, PinRestoreAddsNothingAfterItselfToTheHistory)
{
    // Values all over the parameter list, skewed ranges included, so that a value the restore
    // wrote differently from how the parameter holds it would show up as a later change.
    const auto& parameters = processor->getParameters();
    for (int i = 0; i < parameters.size(); i += 5)
        parameters[i]->setValueNotifyingHost (0.37f);
    flushParameters();
    processor->closePendingTransaction();
    processor->history().addPin ("All");

    // As the parameters hold them (a bool keeps the raw 0.37 it was given, but means off).
    const auto realValue = [] (juce::AudioProcessorParameter* p)
    { return static_cast<juce::RangedAudioParameter*> (p)->convertFrom0to1 (p->getValue()); };

    std::vector<float> pinned;
    for (auto* parameter : parameters)
        pinned.push_back (realValue (parameter));

    for (int i = 0; i < parameters.size(); i += 5)
        parameters[i]->setValueNotifyingHost (0.81f);
    const int pendingBefore = undo().getNumActionsInCurrentTransaction();
    EXPECT_EQ (pendingBefore, 0); // not yet in the tree

    processor->history().restorePin (0);
    const auto entries = processor->history().getHistoryEntries();
    ASSERT_GE (entries.size(), 2);
    EXPECT_EQ (entries[entries.size() - 1], "Restore pin: All");
    EXPECT_NE (entries[entries.size() - 2], "Edit"); // the unrecorded values were named and closed first

    // What the parameter state's timer does next finds nothing to record.
    flushParameters();
    processor->closePendingTransaction();
    EXPECT_EQ (processor->history().getHistoryEntries(), entries);
    EXPECT_EQ (undo().getNumActionsInCurrentTransaction(), 0);

    auto* midiMode = param ("midiMode");
    for (int i = 0; i < parameters.size(); ++i)
    {
        if (parameters[i] != midiMode)
        {
            EXPECT_EQ (realValue (parameters[i]), pinned[(size_t) i]) << parameters[i]->getName (64);
        }
    }
}

TEST_F (HistoryAndPinsTest, RestoringAMissingOrDamagedPinChangesNothing)
{
    processor->history().addPin ("Good");
    juce::ValueTree empty (Keys::pinType);
    empty.setProperty (Keys::pinName, "Empty", nullptr);
    processor->history().tree().appendChild (empty, nullptr);
    const auto saved = saveState (*processor);

    for (int index : { -1, 1, 2 })
        processor->history().restorePin (index);

    EXPECT_EQ (saveState (*processor), saved);
    EXPECT_FALSE (undo().canUndo());

    // A pin whose state carries pins of its own (a damaged saved state) restores without
    // replacing the pin list, which no undo could bring back.
    auto nested = processor->history().tree().getChild (0).getChild (0);
    juce::ValueTree innerPins (Keys::pinsType);
    innerPins.appendChild (juce::ValueTree (Keys::pinType), nullptr);
    nested.appendChild (innerPins, nullptr);
    const auto pins = processor->history().tree().createCopy();

    processor->history().restorePin (0);
    EXPECT_TRUE (processor->history().tree().isEquivalentTo (pins));
    EXPECT_EQ (processor->history().getHistoryEntries(), juce::StringArray ("Restore pin: Good"));
}

TEST_F (HistoryAndPinsTest, PinsSurviveAHostSaveAndRestore)
{
    editPatch (700.0f, 25.0f, "Saved", 0);
    processor->history().addPin ("Keep");
    const auto pinned = patch();
    editPatch (1500.0f, 60.0f, "Other", 1);

    const auto blob = saveState (*processor);
    auto other = makeProcessor();
    other->isMouseButtonDown = [] { return false; };
    other->setStateInformation (blob.getData(), (int) blob.getSize());

    ASSERT_EQ (other->history().tree().getNumChildren(), 1);
    EXPECT_TRUE (other->history().tree().isEquivalentTo (processor->history().tree())); // name, time and state

    other->history().restorePin (0);
    EXPECT_FLOAT_EQ (other->apvts.getRawParameterValue ("m0_filterCutoff")->load(), pinned.cutoff);
    EXPECT_EQ (other->getModuleName (2), "Saved");
    EXPECT_EQ (other->cables().getConnections(), pinned.cables);
    EXPECT_EQ (other->history().getHistoryEntries(), juce::StringArray ("Restore pin: Keep"));
}
