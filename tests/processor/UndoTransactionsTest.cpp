#include "ProcessorTestHelpers.h"

#include <functional>
#include <thread>

namespace
{
class UndoTransactionsTest : public PatchTest
{
protected:
    void SetUp() override { processor->isMouseButtonDown = [this] { return mouseDown; }; }

    juce::String nameFor (const juce::String& id) { return processor->makeGestureTransactionName (param (id)); }

    // A host moving a parameter: no gesture, only a value change.
    void automate (const juce::String& id, float realValue)
    {
        setParameter (id, realValue);
        flushParameters();
    }

    bool mouseDown = false;
};

std::unique_ptr<juce::AudioParameterFloat> looseParameter (const juce::String& id, const juce::String& name)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name,
                                                        juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f);
}
} // namespace

TEST_F (UndoTransactionsTest, NamesTransactionsAfterModuleAndParameter)
{
    EXPECT_EQ (processor->makeGestureTransactionName (nullptr), "Edit");
    EXPECT_EQ (nameFor ("m0_filterCutoff"), "M1: Filter - Filter cutoff (Hz)");
    EXPECT_EQ (nameFor ("m0_wet"), "M1: Filter - M1 Mix (%)");             // no ": " in the display name
    EXPECT_EQ (nameFor ("mix"), "Mix (dry/wet, %)");                         // global: display name unchanged
    EXPECT_EQ (nameFor ("m4_filterCutoff"), "M5 - Filter cutoff (Hz)");      // empty slot
    EXPECT_EQ (nameFor ("m1_distDrive").upToFirstOccurrenceOf (" - ", false, false), "M2: Distortion");

    // IDs that look like slot IDs but name no slot count as global parameters.
    auto outOfRange = looseParameter ("m64_kind", "M65: Kind");
    EXPECT_EQ (processor->makeGestureTransactionName (outOfRange.get()), "M65: Kind");
    auto negative = looseParameter ("m-1_kind", "Negative: Kind");
    EXPECT_EQ (processor->makeGestureTransactionName (negative.get()), "Negative: Kind");
    auto signedSlot = looseParameter ("m +3_x", "Thing: Width");
    EXPECT_EQ (processor->makeGestureTransactionName (signedSlot.get()), "M4 - Width");

    // The display name is cut to 64 characters before anything else.
    auto longName = looseParameter ("longOne", juce::String::repeatedString ("abcd", 20));
    EXPECT_EQ (processor->makeGestureTransactionName (longName.get()).length(), 64);
}

TEST_F (UndoTransactionsTest, GestureStartNamesTheEmptyTransactionOrOpensANewOne)
{
    auto* cutoff = param ("m0_filterCutoff");
    cutoff->beginChangeGesture();
    EXPECT_EQ (undo().getCurrentTransactionName(), "M1: Filter - Filter cutoff (Hz)");
    EXPECT_FALSE (undo().canUndo()); // nothing reaches the history before the values do

    cutoff->setValueNotifyingHost (0.2f);
    cutoff->endChangeGesture();
    flushParameters();
    EXPECT_EQ (undo().getNumActionsInCurrentTransaction(), 1);

    // A second gesture after the first one's values reached the history gets its own transaction.
    auto* drive = param ("m1_distDrive");
    drive->beginChangeGesture();
    drive->setValueNotifyingHost (0.7f);
    drive->endChangeGesture();
    flushParameters();
    processor->closePendingTransaction();

    EXPECT_EQ (undo().getUndoDescriptions()[1], "M1: Filter - Filter cutoff (Hz)");
    EXPECT_TRUE (undo().getUndoDescriptions()[0].startsWith ("M2: Distortion - "));
    EXPECT_EQ (undo().getUndoDescriptions().size(), 2);
}

TEST_F (UndoTransactionsTest, GestureStartOffTheMessageThreadNamesNothing)
{
    std::thread host ([this] { param ("m0_filterCutoff")->beginChangeGesture(); });
    host.join();
    EXPECT_TRUE (undo().getCurrentTransactionName().isEmpty());
}

TEST_F (UndoTransactionsTest, CommitStepNamesHostAutomationAfterTheLastParameter)
{
    automate ("mix", 40.0f);
    processor->closePendingTransaction();

    ASSERT_TRUE (undo().canUndo());
    EXPECT_EQ (undo().getUndoDescription(), "Mix (dry/wet, %)");
    EXPECT_EQ (undo().getNumActionsInCurrentTransaction(), 0);

    // A transaction that already has a name keeps it; the flag is consumed all the same.
    undo().beginNewTransaction ("Add module");
    automate ("m0_filterReso", 0.5f);
    processor->closePendingTransaction();
    EXPECT_EQ (undo().getUndoDescription(), "Add module");
    EXPECT_FALSE (processor->parameterChangedFlag.load());
}

TEST_F (UndoTransactionsTest, CommitStepWaitsWhileAMouseButtonIsHeld)
{
    automate ("mix", 40.0f);
    mouseDown = true;
    processor->closePendingTransaction();

    EXPECT_EQ (undo().getNumActionsInCurrentTransaction(), 1);
    EXPECT_TRUE (processor->parameterChangedFlag.load());

    mouseDown = false;
    processor->closePendingTransaction();
    EXPECT_EQ (undo().getNumActionsInCurrentTransaction(), 0);
    EXPECT_EQ (undo().getUndoDescription(), "Mix (dry/wet, %)");
}

TEST_F (UndoTransactionsTest, CommitStepTakesTheLastValueTheParameterStateHasNotCopiedYet)
{
    setParameter ("mix", 40.0f); // not yet in the tree
    processor->closePendingTransaction();
    EXPECT_FALSE (processor->parameterChangedFlag.load());
    ASSERT_TRUE (undo().canUndo());
    EXPECT_EQ (undo().getUndoDescription(), "Mix (dry/wet, %)");
}

TEST_F (UndoTransactionsTest, EveryStepAfterAKnobDragHasAName)
{
    // A knob as its slider attachment drives it: each press opens a new transaction and a gesture.
    auto* cutoff = param ("m0_filterCutoff");
    const auto press = [&]
    {
        mouseDown = true;
        undo().beginNewTransaction();
        cutoff->beginChangeGesture();
    };
    const auto release = [&]
    {
        cutoff->endChangeGesture();
        mouseDown = false;
    };
    const auto drag = [&]
    {
        press();
        cutoff->setValueNotifyingHost (0.3f);
        flushParameters();
        cutoff->setValueNotifyingHost (0.35f); // the drag's last value, not yet copied into the tree
        release();
        processor->closePendingTransaction();  // the commit step comes before the parameter state's timer
        flushParameters();
    };
    const auto doubleClick = [&]
    {
        press();
        release();
        press();
        release();
    };

    const auto dragName = nameFor ("m0_filterCutoff");
    struct Case
    {
        const char* what;
        std::function<void()> after; // the edit after the drag, without a gesture
    };
    const Case cases[] = {
        { "a double click's reset", [&] { doubleClick(); cutoff->setValueNotifyingHost (cutoff->getDefaultValue()); } },
        { "a typed value", [&] { doubleClick(); press(); release(); cutoff->setValueNotifyingHost (0.8f); } },
        { "a menu choice on another knob", [&] { press(); release(); setParameter ("m0_filterType", 3.0f); } },
        { "host automation", [&] { setParameter ("mix", 20.0f); } },
        // A press closes what is open before the commit step could name it.
        { "host automation in two steps, then a press", [&]
          {
              setParameter ("mix", 20.0f);
              flushParameters();
              setParameter ("m0_filterReso", 0.5f);
              flushParameters();
              press();
              release();
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        undo().clearUndoHistory();
        drag();
        c.after();
        flushParameters();
        processor->closePendingTransaction();

        const auto entries = processor->history().getHistoryEntries();
        ASSERT_EQ (entries.size(), 2) << entries.joinIntoString (" | ");
        EXPECT_EQ (entries[0], dragName) << "the drag is one step, its last value included";
        EXPECT_NE (entries[1], "Edit");
        EXPECT_FALSE (entries[1].isEmpty());

        // Undoing the edit after the drag leaves the drag's last value.
        EXPECT_TRUE (processor->undo());
        EXPECT_NEAR (cutoff->getValue(), 0.35f, 1.0e-3f);
    }
}

TEST_F (UndoTransactionsTest, TurningOneKnobTwiceWithACommitBetweenGivesTwoSteps)
{
    automate ("m0_filterCutoff", 1000.0f);
    processor->closePendingTransaction();
    automate ("m0_filterCutoff", 2000.0f);
    processor->closePendingTransaction();

    const auto names = undo().getUndoDescriptions();
    ASSERT_EQ (names.size(), 2);
    EXPECT_EQ (names[0], "M1: Filter - Filter cutoff (Hz)");
    EXPECT_EQ (names[1], names[0]);
}

TEST_F (UndoTransactionsTest, UndoClosesTheOpenTransactionThenUndoesExactlyIt)
{
    automate ("m0_filterCutoff", 1000.0f);
    processor->closePendingTransaction();
    automate ("m0_filterCutoff", 2000.0f); // still open

    EXPECT_TRUE (processor->undo());
    EXPECT_FLOAT_EQ (slotValue (0, "filterCutoff"), 1000.0f);
    EXPECT_TRUE (processor->redo());
    EXPECT_FLOAT_EQ (slotValue (0, "filterCutoff"), 2000.0f);

    EXPECT_FALSE (processor->redo());
}

TEST_F (UndoTransactionsTest, ProcessorClosesHostAutomationWithoutAnEditor)
{
    automate ("mix", 25.0f);
    ASSERT_EQ (undo().getNumActionsInCurrentTransaction(), 1);

    // The processor's own message-thread timer runs the commit step.
    for (int i = 0; i < 100 && undo().getNumActionsInCurrentTransaction() > 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_EQ (undo().getNumActionsInCurrentTransaction(), 0);
    EXPECT_EQ (undo().getUndoDescription(), "Mix (dry/wet, %)");
}

TEST_F (UndoTransactionsTest, NamedEditNamesThePendingChangesFirstEvenWithAButtonHeld)
{
    const juce::Identifier macroName0 (juce::String (Thudvane::LayoutKeys::macroName) + "0");

    automate ("mix", 40.0f);
    mouseDown = true; // a view opens its edit at mouse-down
    processor->beginTransaction ("Rename macro");
    processor->layout().set (macroName0, "Wobble", true);
    mouseDown = false;
    processor->closePendingTransaction();

    const auto names = undo().getUndoDescriptions();
    ASSERT_EQ (names.size(), 2);
    EXPECT_EQ (names[0], "Rename macro");
    EXPECT_EQ (names[1], "Mix (dry/wet, %)");
    EXPECT_FALSE (processor->parameterChangedFlag.load());

    // Pending changes in a transaction that has a name keep it; with nothing recorded the named
    // edit just names the empty transaction.
    undo().beginNewTransaction ("Add module");
    automate ("m0_filterReso", 0.5f);
    processor->beginTransaction ("Set modulation range");
    processor->beginTransaction ("Rename X-Y axis");
    processor->layout().set (macroName0, "Drift", true);
    processor->closePendingTransaction();

    EXPECT_EQ (undo().getUndoDescriptions()[0], "Rename X-Y axis");
    EXPECT_EQ (undo().getUndoDescriptions()[1], "Add module");
    EXPECT_EQ (undo().getUndoDescriptions().size(), 4);
}
