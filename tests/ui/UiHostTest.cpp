/*
 * Checks how dialogs and menus reach the user and how their answers come back to the component
 * that asked. One shared request is built into a window directly, shown as a real modal dialog, or
 * handed to a recording host that the test answers itself. Answers from real dialogs arrive
 * through the message loop, so it must run before results are checked. An owner deleted while its
 * question is open must not have its callback run. The manual clock and the address check are
 * tested on their own.
 */
#include "ui/UiHost.h"
#include "support/GuiFixture.h"

#include <gtest/gtest.h>

using namespace Thudvane;
using namespace Thudvane::Testing;

namespace
{
DialogRequest renameRequest()
{
    DialogRequest request;
    request.title = "Rename module";
    request.message = "Name:";
    request.textFields.push_back ({ "name", "Body", {}, false });
    // The 1 is a zero-based index, so "Drums" is the entry selected at first.
    request.comboBoxes.push_back ({ "bank", { "User", "Drums" }, 1, {} });
    request.addConfirmAndCancel ("OK");
    // Refers to the text field by name; that field then gets a handler for the return key.
    request.submitOnReturn = { "name" };
    return request;
}

juce::AlertWindow* currentAlert()
{
    // Index 0 is the front modal component. With none open, or one of another kind, the result is
    // null, which the tests also use to see that a dialog has gone.
    auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0);
    return dynamic_cast<juce::AlertWindow*> (modal);
}
} // namespace

TEST (UiHost, AlertWindowHoldsTheRequestedFieldsAndButtons)
{
    auto window = JuceUiHost::buildAlertWindow (renameRequest());

    EXPECT_EQ (window->getName(), "Rename module");
    EXPECT_EQ (window->getTextEditorContents ("name"), "Body");
    ASSERT_NE (window->getComboBoxComponent ("bank"), nullptr);
    EXPECT_EQ (window->getComboBoxComponent ("bank")->getText(), "Drums");
    ASSERT_EQ (window->getNumButtons(), 2);
    juce::StringArray buttonTexts;
    for (auto* child : window->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttonTexts.add (button->getButtonText());
    EXPECT_EQ (buttonTexts, juce::StringArray ({ "OK", "Cancel" }));
    EXPECT_TRUE (window->getTextEditor ("name")->onReturnKey != nullptr);
}

TEST (UiHost, OnlyHttpsAddressesWithAHostOpen)
{
    struct Case
    {
        const char* address;
        bool openable;
    };

    for (const auto& c : { Case { "https://example.org/manual", true }, Case { "http://example.org", false },
                           Case { "file:///etc/passwd", false }, Case { "https://", false },
                           Case { "javascript:alert(1)", false }, Case { "https://a.org/x y", false } })
        EXPECT_EQ (isOpenableUrl (juce::URL (c.address)), c.openable) << c.address;
}

TEST (UiHost, ProductionDialogAnswersItsOwnerWithTheFields)
{
    JuceUiHost host;
    juce::Component owner;

    DialogAnswer seen;
    int calls = 0;
    host.showDialog (owner, renameRequest(), [&] (const DialogAnswer& answer) { seen = answer; ++calls; });

    auto* window = currentAlert();
    ASSERT_NE (window, nullptr);
    window->getTextEditor ("name")->setText ("Bass", false);
    window->exitModalState (1);
    // exitModalState only starts the closing; JUCE runs the callback later, from the message loop.
    // The window may be gone by then, so its pointer is not used again.
    runMessageLoop (50);

    EXPECT_EQ (calls, 1);
    EXPECT_EQ (seen.result, 1);
    EXPECT_EQ (seen.text ("name"), "Bass");
    EXPECT_EQ (seen.comboIndex ("bank"), 1);
    EXPECT_EQ (currentAlert(), nullptr);
}

TEST (UiHost, ProductionDialogOfADeletedOwnerIsDismissedWithoutItsCallback)
{
    JuceUiHost host;
    int calls = 0;

    {
        auto owner = std::make_unique<juce::Component>();
        auto lookAndFeel = std::make_unique<juce::LookAndFeel_V4>();
        owner->setLookAndFeel (lookAndFeel.get());
        host.showDialog (*owner, renameRequest(), [&] (const DialogAnswer&) { ++calls; });
        ASSERT_NE (currentAlert(), nullptr);

        // The owner and its look-and-feel go while the dialog is open.
        owner->setLookAndFeel (nullptr);
        owner.reset();
        lookAndFeel.reset();
    }

    runMessageLoop (50);
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (currentAlert(), nullptr);
}

TEST (UiHost, RecordingHostDropsAnswersForDeletedOwners)
{
    RecordingUiHost host;
    int dialogCalls = 0, menuCalls = 0;

    {
        juce::Component owner;
        host.showDialog (owner, renameRequest(), [&] (const DialogAnswer&) { ++dialogCalls; });
        juce::PopupMenu menu;
        menu.addItem (1, "Rename...");
        host.showMenu (owner, menu, nullptr, [&] (int) { ++menuCalls; });
    }

    // Both answers still find their entries and return true although the owner went with the block
    // above; just the callbacks are dropped.
    EXPECT_TRUE (host.answerDialogAt (0, 1));
    EXPECT_TRUE (host.answerMenu (1));
    EXPECT_EQ (dialogCalls, 0);
    EXPECT_EQ (menuCalls, 0);
}

TEST (UiHost, ManualClockRunsDelayedActionsInTimeOrder)
{
    ManualClock clock;
    std::vector<int> order;
    clock.callAfterDelay (380, [&] { order.push_back (2); });
    // The inner delay counts from the moment its parent was due, 100 + 100 = 200, not from the end
    // of the advance. A single advance to 379 therefore runs both 1 and 3, while the action for
    // 380, though added first, waits for the last millisecond.
    clock.callAfterDelay (100, [&] { order.push_back (1); clock.callAfterDelay (100, [&] { order.push_back (3); }); });

    clock.advance (379);
    EXPECT_EQ (order, (std::vector<int> { 1, 3 }));
    clock.advance (1);
    EXPECT_EQ (order, (std::vector<int> { 1, 3, 2 }));
    EXPECT_EQ (clock.pendingCount(), 0u);
}
