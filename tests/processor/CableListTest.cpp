/*
 * Checks the edits of the patch's cable list together with their undo history. Each test starts
 * from the default chain of three cables, edits it through processor->cables() and compares whole
 * lists, so order and duplicates count as well as content. The edits land in the undo manager's
 * open transaction, and beginNewTransaction and closePendingTransaction decide which of them a
 * single undo takes back.
 */
#include "ProcessorTestHelpers.h"

namespace
{
using Cables = std::vector<PatchCable>;

class CableListTest : public PatchTest
{
protected:
    Cables cables() { return processor->cables().getConnections(); }

    // Runs an edit as its own closed transaction.
    void step (const std::function<void()>& edit)
    {
        // Starting a new transaction first keeps the edit apart from anything done earlier, so
        // that one undo reverts exactly this edit.
        undo().beginNewTransaction();
        edit();
        processor->closePendingTransaction();
    }
};

// The fields are source, destination, amount and input, whereas addCable takes the input before
// the amount. The chain runs from -1 through 0 and 1 to 64.
const Cables kDefault { { -1, 0, 100.0f, 0 }, { 0, 1, 100.0f, 0 }, { 1, 64, 100.0f, 0 } };
} // namespace

TEST_F (CableListTest, EveryEditIsUndoneAndRedoneToTheIdenticalList)
{
    struct Edit
    {
        // Also the undo description the edit has to give its transaction, not just a label for
        // failures.
        const char* name;
        std::function<void (ThudvaneAudioProcessor&)> run;
        Cables expected;
    };

    // Amounts are limited to 0 to 100, so 150 ends at 100 and -5 at 0. An edit that leaves the
    // list as it was, such as 150 on a cable already at 100, must still give a step that can be
    // undone and redone.
    const Edit edits[] = {
        { "Add cable", [] (auto& p) { p.cables().addCable (0, 64, 2, 37.5f); },
          { kDefault[0], kDefault[1], kDefault[2], { 0, 64, 37.5f, 2 } } },
        { "Remove cable", [] (auto& p) { p.cables().removeCable (0); }, { kDefault[1], kDefault[2] } },
        { "Set cable amount", [] (auto& p) { p.cables().setCableAmount (1, 150.0f); },
          { kDefault[0], { 0, 1, 100.0f, 0 }, kDefault[2] } },
        { "Set cable amount", [] (auto& p) { p.cables().setCableAmount (2, -5.0f); },
          { kDefault[0], kDefault[1], { 1, 64, 0.0f, 0 } } },
        { "Remove module cables", [] (auto& p) { p.cables().removeModuleCables (1); }, { kDefault[0] } },
        { "Remove cable", [] (auto& p) { p.cables().removeCable (3); }, kDefault },   // out of range: still a step
        { "Remove cable", [] (auto& p) { p.cables().removeCable (-1); }, kDefault },
    };

    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.name);
        // A fresh processor gives each row the default cables and an empty history.
        processor = makeProcessor();

        step ([&] { edit.run (*processor); });
        EXPECT_EQ (cables(), edit.expected);
        EXPECT_EQ (undo().getUndoDescription(), edit.name);

        ASSERT_TRUE (processor->undo());
        EXPECT_EQ (cables(), kDefault);
        ASSERT_TRUE (processor->redo());
        EXPECT_EQ (cables(), edit.expected);
    }
}

TEST_F (CableListTest, RemovingAModuleKeepsTheOtherCablesInOrder)
{
    processor->cables().replaceCables ({ { -1, 5, 100.0f, 0 }, { -1, 0, 50.0f, 0 }, { 5, 64, 100.0f, 0 },
                                { 0, 64, 20.0f, 0 }, { 5, 5, 1.0f, 0 }, { 3, 64, 10.0f, 1 } });
    // A cable goes if either end is module 5, including the one from 5 to itself; three of the six
    // remain.
    processor->cables().removeModuleCables (5);
    EXPECT_EQ (cables(), (Cables { { -1, 0, 50.0f, 0 }, { 0, 64, 20.0f, 0 }, { 3, 64, 10.0f, 1 } }));

    processor->cables().addCable (0, 64, 0, 20.0f); // an equal cable is kept twice
    EXPECT_EQ (cables()[1], cables()[3]);
}

TEST_F (CableListTest, AmountStepsOfOneCableMergeIntoOneAction)
{
    processor->cables().addCable (0, 64, 0, 100.0f);
    // Closed here so that the undo below takes back only the amount changes, not the added cable.
    processor->closePendingTransaction();

    undo().beginNewTransaction();
    // Index 2 is the default cable from 1 to 64; the added one sits at index 3.
    processor->cables().setCableAmount (2, 80.0f);
    processor->cables().setCableAmount (2, 60.0f);
    processor->cables().setCableAmount (2, 40.0f);
    EXPECT_EQ (undo().getNumActionsInCurrentTransaction(), 1);
    EXPECT_FLOAT_EQ (cables()[2].amount, 40.0f);

    // The merged action keeps the amount from before the first step, so undo goes back to 100 and
    // not to 60.
    ASSERT_TRUE (processor->undo());
    EXPECT_FLOAT_EQ (cables()[2].amount, 100.0f);
    EXPECT_EQ (cables().size(), 4u); // the cable added before is still there
}

TEST_F (CableListTest, AmountStepsOfDifferentCablesStaySeparate)
{
    undo().beginNewTransaction();
    processor->cables().setCableAmount (1, 30.0f);
    processor->cables().setCableAmount (2, 20.0f);
    // Back to cable 1, but the last action belongs to cable 2. JUCE only tries to merge with the
    // action just before, so this one stays separate.
    processor->cables().setCableAmount (1, 10.0f);
    EXPECT_EQ (undo().getNumActionsInCurrentTransaction(), 3);

    // The three actions share one transaction, so a single undo reverts them all.
    ASSERT_TRUE (processor->undo());
    EXPECT_EQ (cables(), kDefault);
}

TEST_F (CableListTest, ACableEditRenamesTheOpenTransaction)
{
    undo().beginNewTransaction ("Insert module");
    // The layout property uses the same undo manager and therefore joins the transaction the cable
    // edits go into.
    processor->layout().tree().setProperty ("x2", 120, &undo());
    processor->cables().removeCable (0);
    processor->cables().addCable (-1, 2, 0, 100.0f);
    processor->cables().addCable (2, 0, 0, 100.0f);
    processor->closePendingTransaction();

    // One entry means the edits did not split the transaction; its name is that of the last edit,
    // no longer "Insert module".
    EXPECT_EQ (undo().getUndoDescriptions(), juce::StringArray ("Add cable"));

    ASSERT_TRUE (processor->undo());
    EXPECT_EQ (cables(), kDefault);
    EXPECT_FALSE (processor->layout().has ("x2"));
}

TEST_F (CableListTest, ConnectionsAreHandedOutAsCopies)
{
    auto copy = cables();
    // If this were a reference into the store, clearing it would empty the patch without an undo
    // step.
    copy.clear();
    EXPECT_EQ (cables(), kDefault);
}
