// The parameter state's tree following the parameters without a save: what the history records
// and what listeners to the tree see when the host moves a parameter from its own thread.

#include "ProcessorTestHelpers.h"

#include "processor/StateKeys.h"
#include "support/GuiFixture.h"

#include <thread>

namespace
{
TEST_F (PatchTest, ParameterStateTreeFollowsHostMovesFromAnotherThread)
{
    const auto id = slotParamId (0, "filterCutoff");
    auto* parameter = param (id);
    ASSERT_NE (parameter, nullptr);

    // Two moves in a row: the second comes after the first one's copy has run.
    for (const float normalised : { 0.25f, 0.75f })
    {
        SCOPED_TRACE (normalised);
        processor->undoManager.clearUndoHistory();

        std::thread host ([&] { parameter->setValueNotifyingHost (normalised); });
        host.join();

        // The copy happens on the message thread, at its own pace: wait for it (up to 2 s).
        const auto entry = processor->apvts.state.getChildWithProperty ("id", id);
        ASSERT_TRUE (entry.isValid());
        const auto treeValue = [&] { return (float) entry.getProperty (Thudvane::StateKeys::paramValue); };
        for (int wait = 0; wait < 100 && treeValue() != rawValue (id); ++wait)
            Thudvane::Testing::runMessageLoop (20);

        EXPECT_FLOAT_EQ (treeValue(), rawValue (id));
        EXPECT_FLOAT_EQ (rawValue (id), parameter->convertFrom0to1 (normalised));

        // The copy went through the undo manager, as every value change does.
        EXPECT_GT (processor->undoManager.getNumActionsInCurrentTransaction() + (processor->undoManager.canUndo() ? 1 : 0), 0);
    }
}
} // namespace
