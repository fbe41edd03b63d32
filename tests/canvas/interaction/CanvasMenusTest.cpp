/*
 * Checks the context menus of canvas cards and the dialogs and file choosers their items open. The
 * uiHost records each request, and a test then answers it as the user would, which runs the action
 * behind it. What came of it is read from the processor: module kinds, names, sample lengths and
 * the named undo steps. The cases within a test share one patch, so their order matters.
 */
#include "canvas/CanvasEditFixture.h"

namespace Thudvane::Testing
{
namespace
{
using Point = juce::Point<int>;

// A Filter (2), a Sample card (3) and a group (8 in, 9 out) in the Main view.
class CanvasMenusTest : public CanvasEditTest
{
protected:
    // The group's out card, slot 9, has no constant and is written as a number in the tests.
    static constexpr int filter = 2, sample = 3, group = 8;

    void SetUp() override
    {
        CanvasEditTest::SetUp();
        setModule (filter, kFilter, 0);
        setCardPosition (filter, 300, 300);
        setModule (sample, kUtility, 10);
        setCardPosition (sample, 700, 300);
        makeGroup (group, 9, {});
        setCardPosition (group, 1100, 300);
        // Comes after the patch is built, so that canUndo() and steps() tell only of what the test
        // itself does.
        startHistory();
    }

    // The menu's items as "id text" ("-" for a separator), a disabled item ending in " (off)".
    static juce::StringArray describe (const RecordingUiHost::Menu& menu)
    {
        juce::StringArray lines;
        for (const auto& item : menu.items())
            lines.add (item.separator ? juce::String ("-")
                                      : juce::String (item.itemId) + " " + item.text + (item.enabled ? "" : " (off)"));
        return lines;
    }

    // Compares the number of recorded menus before and after the call. A card without a menu
    // records nothing, and lastMenu() alone would then return the menu of an earlier card.
    juce::StringArray menuFor (int slot)
    {
        const auto count = uiHost.menus.size();
        canvas->showCardMenu (slot);
        return uiHost.menus.size() > count ? describe (uiHost.lastMenu()) : juce::StringArray();
    }
};

TEST_F (CanvasMenusTest, EachCardGetsItsMenuWithItemsEnabledByLockAndFreeSlots)
{
    using Lines = juce::StringArray;
    // The number in front is the id that answers the menu, not the position: Duplicate has id 3
    // but stands above Remove with id 2.
    const Lines module { "1 Rename...", "3 Duplicate", "-", "2 Remove" };
    const Lines sampleMenu { "1 Load Sample...", "2 Rename Sample...", "4 Rename Module...", "5 Duplicate", "-", "3 Remove" };
    const Lines groupMenu { "1 Rename Group...", "-", "2 Delete Group" };

    EXPECT_EQ (menuFor (filter), module);
    EXPECT_EQ (menuFor (sample), sampleMenu);
    EXPECT_EQ (menuFor (group), groupMenu);
    EXPECT_EQ (menuFor (9), Lines());  // group-out cards have none
    EXPECT_EQ (menuFor (20), Lines()); // nor free slots

    // A lock is a layout key ending in the slot number. It turns off renaming and loading but
    // leaves Duplicate and Remove on, and the group's menu ignores it.
    setLayout ("locked2", true);
    setLayout ("locked3", true);
    setLayout ("locked8", true);
    EXPECT_EQ (menuFor (filter), Lines ({ "1 Rename... (off)", "3 Duplicate", "-", "2 Remove" }));
    EXPECT_EQ (menuFor (sample), Lines ({ "1 Load Sample... (off)", "2 Rename Sample... (off)", "4 Rename Module... (off)",
                                          "5 Duplicate", "-", "3 Remove" }));
    EXPECT_EQ (menuFor (group), groupMenu);

    // With no slot left a copy has nowhere to go, so Duplicate turns off too. The three cards are
    // set up again after the fill, and the locks from above still hold, which is why the rename
    // items stay off.
    fillSlots (0);
    setModule (filter, kFilter, 0);
    setModule (sample, kUtility, 10);
    makeGroup (group, 9, {});
    EXPECT_EQ (menuFor (filter), Lines ({ "1 Rename... (off)", "3 Duplicate (off)", "-", "2 Remove" }));
    EXPECT_EQ (menuFor (sample), Lines ({ "1 Load Sample... (off)", "2 Rename Sample... (off)", "4 Rename Module... (off)",
                                          "5 Duplicate (off)", "-", "3 Remove" }));

    // Inside its own view the group's in card has none.
    canvas->openGroup (group);
    EXPECT_EQ (menuFor (group), Lines());
}

TEST_F (CanvasMenusTest, ARightClickOnACardOpensItsMenuAndTheChoiceActs)
{
    // The Filter card's corner is at (300, 300), so this point lies 100 to the right and 15 down,
    // on the card. The press also puts the card last in zOrder.
    pointerDown ({ 400, 315 }, Mouse::right());
    ASSERT_EQ (uiHost.menus.size(), 1u);
    EXPECT_EQ (canvas->zOrder.back(), filter);

    uiHost.answerMenu (0); // dismissed
    EXPECT_FALSE (processor.undoManager.canUndo());

    struct Case
    {
        int slot;
        int item;
        std::function<void()> check;
    };

    // The order matters: the items that remove a card come after the other items of that card,
    // since later cases still need it. Both duplicates are expected in slot 0, the first free one.
    const Case cases[] = {
        { filter, 3, [&] { EXPECT_EQ (kindOf (0), kFilter); EXPECT_EQ (lastStep(), "Duplicate module"); } },
        { filter, 1, [&] { EXPECT_EQ (uiHost.lastDialog().request.title, "Rename module"); } },
        { sample, 5, [&] { EXPECT_EQ (canvas->getSlotSub (0), 10); } },
        { sample, 2, [&] { EXPECT_EQ (uiHost.lastDialog().request.title, "Rename sample"); } },
        { sample, 4, [&] { EXPECT_EQ (uiHost.lastDialog().request.title, "Rename module"); } },
        { sample, 1, [&] {
              // A failed ASSERT leaves only this lambda, so the loop still goes on to the next
              // case.
              ASSERT_EQ (uiHost.choosers.size(), 1u);
              EXPECT_EQ (uiHost.choosers.back().request.title, "Load sample...");
              EXPECT_EQ (uiHost.choosers.back().request.patterns, "*.wav;*.aiff;*.aif;*.mp3;*.flac;*.ogg");
              EXPECT_FALSE (uiHost.choosers.back().request.saveMode);
          } },
        { sample, 3, [&] { EXPECT_EQ (kindOf (sample), 0); EXPECT_EQ (lastStep(), "Remove module"); } },
        { group, 1, [&] { EXPECT_EQ (uiHost.lastDialog().request.title, "Rename group"); } },
        { group, 2, [&] { EXPECT_EQ (kindOf (group), 0); EXPECT_EQ (kindOf (9), 0); EXPECT_EQ (lastStep(), "Delete group"); } },
        { filter, 2, [&] { EXPECT_EQ (kindOf (filter), 0); } },
    };

    for (const auto& c : cases)
    {
        canvas->showCardMenu (c.slot);
        ASSERT_TRUE (uiHost.answerMenu (c.item));
        c.check();
        // Frees slot 0 again, so that the next duplicate lands there too and does not meet the
        // copy from an earlier case.
        clearSlot (0);
    }
}

//==============================================================================
TEST_F (CanvasMenusTest, RenameDialogsShowTheCurrentNameAndApplyTheTrimmedText)
{
    setLayout ("moduleName2", "Lead");
    setLayout ("groupName8", "Drums");
    processor.samples().setName (sample, "kick");
    // Starts the history afresh, so the names given above do not count as steps.
    startHistory();

    struct Case
    {
        std::function<void()> open;
        const char* title;
        const char* current;
    };

    // The last case opens the dialog for slot 5, which holds no module: it still opens, with an
    // empty field.
    const Case dialogs[] = {
        { [&] { canvas->showRenameModuleDialog (filter); }, "Rename module", "Lead" },
        { [&] { canvas->showRenameGroupDialog (group); }, "Rename group", "Drums" },
        { [&] { canvas->showRenameSampleDialog (sample); }, "Rename sample", "kick" },
        { [&] { canvas->showRenameModuleDialog (5); }, "Rename module", "" },
    };

    for (const auto& d : dialogs)
    {
        d.open();
        const auto& dialog = uiHost.lastDialog();
        EXPECT_EQ (dialog.request.title, d.title);
        EXPECT_EQ (dialog.request.message, "Name:");
        EXPECT_EQ (dialog.request.icon, juce::MessageBoxIconType::NoIcon);
        ASSERT_NE (dialog.field ("name"), nullptr);
        EXPECT_EQ (dialog.field ("name")->text, d.current) << d.title;
        EXPECT_EQ (dialog.buttonTexts(), juce::StringArray ({ "OK", "Cancel" }));
        EXPECT_EQ (dialog.request.buttons[0].result, 1);
        EXPECT_EQ (dialog.request.buttons[1].result, 0);

        // Return in the field answers as OK does.
        EXPECT_TRUE (dialog.request.submitOnReturn.contains ("name"));
        EXPECT_EQ (dialog.request.submitResult, 1);

        // Cancel changes nothing.
        uiHost.answerDialog (0, { { "name", "Other" } });
    }
    // Each dialog was cancelled with "Other" typed in, so a step here would mean that a cancel had
    // written the name.
    EXPECT_FALSE (processor.undoManager.canUndo());

    canvas->showRenameModuleDialog (filter);
    uiHost.answerDialog (1, { { "name", "  Bass  " } });
    EXPECT_EQ (processor.getModuleName (filter), "Bass");

    // Blank names: the module loses its name, the sample keeps its own, the group's is emptied.
    canvas->showRenameModuleDialog (filter);
    uiHost.answerDialog (1, { { "name", "   " } });
    // A blank name removes the key instead of storing an empty text.
    EXPECT_FALSE (hasLayout ("moduleName2"));

    canvas->showRenameSampleDialog (sample);
    uiHost.answerDialog (1, { { "name", "   " } });
    EXPECT_EQ (processor.samples().name (sample), "kick");

    canvas->showRenameSampleDialog (sample);
    uiHost.answerDialog (1, { { "name", " snare " } });
    EXPECT_EQ (processor.samples().name (sample), "snare");

    canvas->showRenameGroupDialog (group);
    uiHost.answerDialog (1, { { "name", "" } });
    EXPECT_EQ (getGroupName (processor, group), "");

    // Five answers with OK leave four steps, because the blank sample name was refused and wrote
    // nothing.
    EXPECT_EQ (steps(), juce::StringArray ({ "Rename module", "Rename module", "Rename sample", "Rename group" }));
}

TEST_F (CanvasMenusTest, ADialogOrChooserLeftOpenWhenTheCanvasCloses)
{
    canvas->showRenameModuleDialog (filter);
    canvas->loadSampleForModule (sample);

    // The viewport lets go of the canvas before the fixture destroys it. The dialog and the
    // chooser are still waiting at that point, so their answers arrive with no canvas to act on.
    viewport.setViewedComponent (nullptr, false);
    canvas.reset();

    // A real audio file, so a load that went through would show as a length other than 0.
    uiHost.answerChooser (writeWav ("late.wav"));
    uiHost.answerDialog (1, { { "name", "Late" } });

    EXPECT_EQ (processor.getModuleName (filter), "");
    EXPECT_EQ (sampleLength (sample), 0);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (CanvasMenusTest, TheSampleChooserLoadsTheChosenFileAndIgnoresACancel)
{
    canvas->loadSampleForModule (sample);
    // An empty File is how the chooser reports a cancel.
    uiHost.answerChooser (juce::File());
    EXPECT_FALSE (processor.undoManager.canUndo());

    // Has the right extension but no audio in it, so it is the reading that fails, not the choice
    // of file.
    const auto broken = folder.getChildFile ("broken.wav");
    broken.replaceWithText ("no audio here");
    canvas->loadSampleForModule (sample);
    uiHost.answerChooser (broken);
    EXPECT_EQ (sampleLength (sample), 0);

    canvas->loadSampleForModule (sample);
    uiHost.answerChooser (writeWav ("clap.wav", 640));
    EXPECT_EQ (sampleLength (sample), 640);
    EXPECT_TRUE (processor.samples().name (sample).startsWith ("clap"));
    // Three choosers were answered but only the last one loaded, so neither the cancel nor the
    // unreadable file left a step.
    EXPECT_EQ (steps(), juce::StringArray ("Load sample"));
}
} // namespace
} // namespace Thudvane::Testing
