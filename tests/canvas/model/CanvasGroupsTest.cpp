/*
 * Checks how module groups are made, filled, built from the Main view and deleted, down to card
 * positions, names, cables and undo steps. A group is a pair of cards, in and out, whose layout
 * entries hold the out slot and the name; members carry the in card's slot as their group id.
 * Tests build a patch, call startHistory and then run one or more canvas operations, so the steps
 * and undo results describe those operations. Where undo or an unchanged patch matters, a picture
 * taken beforehand is compared with one taken afterwards. View and scroll position are checked
 * separately from it.
 */
#include "canvas/CanvasEditFixture.h"

namespace Thudvane::Testing
{
namespace
{
using Point = juce::Point<int>;

class CanvasGroupsTest : public CanvasEditTest
{
protected:
    juce::String groupName (int slot) const { return layout ("groupName" + juce::String (slot)).toString(); }
    // A missing entry has to give -1, because an empty var converts to 0, which is a real slot.
    int groupOut (int slot) const { return hasLayout ("groupOutSlot" + juce::String (slot)) ? (int) layout ("groupOutSlot" + juce::String (slot)) : -1; }
};

TEST_F (CanvasGroupsTest, AGroupIsAnInAndOutPairNamedAfterTheGroupCount)
{
    setModule (0, kFilter, 0); // the pair takes the first two free slots
    startHistory();

    // The in card is placed 120 left of and 28 above the given point, and the out card 256 to the
    // right of it: 600 - 120 = 480, 400 - 28 = 372 and 480 + 256 = 736. The call returns the in
    // card's slot.
    const int first = canvas->addModule (kUtility, 25, { 600, 400 });
    ASSERT_EQ (first, 1);
    EXPECT_TRUE (canvas->isGroupIn (1));
    EXPECT_TRUE (canvas->isGroupOut (2));
    EXPECT_EQ (groupOut (1), 2);
    EXPECT_EQ (canvas->getGroupId (2), 1);
    EXPECT_EQ (storedPosition (1), Point (480, 372));
    EXPECT_EQ (storedPosition (2), Point (736, 372));
    EXPECT_EQ (groupName (1), "Group 1");
    EXPECT_EQ (steps(), juce::StringArray ("Add group"));
    EXPECT_EQ (canvas->getRecentModules().front(), std::pair (4, 25));

    const int second = canvas->addModule (kUtility, 25, { 5000, 200 });
    EXPECT_EQ (groupName (second), "Group 2");
    // A card's x is limited to 2156, while y still follows the point: 200 - 28 = 172.
    EXPECT_EQ (storedPosition (second + 1), Point (2156, 172)); // the out card stays on the canvas

    // After deleting the first the next is again number 2: the count of groups plus one.
    canvas->deleteGroup (first);
    // The remaining group is already called "Group 2", so two groups now share a name. Code must
    // tell groups apart by slot.
    EXPECT_EQ (groupName (canvas->addModule (kUtility, 25, { 600, 400 })), "Group 2");

    // No groups inside groups.
    canvas->openGroup (second);
    // The result is -1 when no module was added.
    EXPECT_EQ (canvas->addModule (kUtility, 25, { 600, 400 }), -1);
}

TEST_F (CanvasGroupsTest, CardsJoiningAGroupLineUpRightOfItAndPushItsOutCard)
{
    const int group = canvas->addModule (kUtility, 25, { 600, 400 });
    canvas->openGroup (group);

    // With a group open, the given point is not used. The new card goes 256 px right of the in
    // card, 480 + 256 = 736, where the out card stood, and the out card moves on by the same step
    // to 992.
    const int first = canvas->addModule (kFilter, 0, { 100, 100 });
    EXPECT_EQ (storedPosition (first), Point (736, 372));
    EXPECT_EQ (storedPosition (group + 1), Point (992, 372));

    const int second = canvas->addModule (kDistortion, 0, { 100, 100 });
    // The second card lines up after the first, 736 + 256 = 992, not after the out card.
    EXPECT_EQ (storedPosition (second), Point (992, 372));
    EXPECT_EQ (storedPosition (group + 1), Point (1248, 372));

    // An out card already far enough right stays; a member far right is followed, up to the edge.
    setCardPosition (group + 1, 2000, 900);
    setCardPosition (second, 2150, 2390);
    const int third = canvas->addModule (kFilter, 0, { 100, 100 });
    // The far member's x gives 2150 + 256 = 2406, limited to 2156, and its y of 2390 is limited to
    // 2382. The out card moves right as well but keeps its own y of 900.
    EXPECT_EQ (storedPosition (third), Point (2156, 2382));
    EXPECT_EQ (storedPosition (group + 1), Point (2156, 900));
}

//==============================================================================
class CanvasMoveToGroupTest : public CanvasGroupsTest
{
protected:
    // These slots leave 0 and 1 free, and the new pair takes them as the first free ones.
    static constexpr int left = 3, right = 6;

    // Two Main cards (collapsed, 34 high) spanning x 300 .. 1000 and y 200 .. 400.
    void SetUp() override
    {
        CanvasGroupsTest::SetUp();
        setModule (left, kFilter, 0);
        setModule (right, kFilter, 0);
        setLayout ("collapsed3", true);
        setLayout ("collapsed6", true);
        setCardPosition (left, 300, 200);
        // The height is read after the module and its collapse flag are set, since both affect it.
        // Subtracting it puts the card's bottom edge at exactly 400.
        const int height = canvas->getCardBounds (right).getHeight();
        setCardPosition (right, 760, 400 - height);
    }
};

TEST_F (CanvasMoveToGroupTest, TheGroupCardsFlankTheMainCardsAndTheCablesRunThroughThem)
{
    // Another group (10, 11) stays as it is; its cards are outside nodes for the move.
    makeGroup (10, 11, {});
    setCardPosition (10, 1500, 1500);
    setCardPosition (11, 1800, 1500);

    // Between them these cover a cable inside the move, cables crossing in and out to the fixed
    // nodes and to another group, two crossings that share the output node, and one that does not
    // touch the moved cards at all.
    setCables ({
        { kInputNode, left, 80.0f, 0 },
        { left, right, 60.0f, 0 },
        { left, kOutputNode, 70.0f, 0 },
        { right, kOutputNode, 30.0f, 0 },
        { 11, right, 45.0f, 0 },
        { right, 10, 25.0f, 0 },
        { kInputNode, 10, 100.0f, 0 },
    });
    startHistory();
    const auto before = patchPicture();
    viewport.setViewPosition (100, 50);

    canvas->moveMainToNewGroup ("Moved");

    const int a = 0, b = 1;
    EXPECT_TRUE (canvas->isGroupIn (a));
    EXPECT_TRUE (canvas->isGroupOut (b));
    EXPECT_EQ (groupName (a), "Moved");
    // The in card stands 256 left of the leftmost edge, 300 - 256 = 44, and the out card 16 right
    // of the rightmost, 1000 + 16. Their y is 107 above the middle of 200 .. 400, so 193.
    EXPECT_EQ (storedPosition (a), Point (44, 193));
    EXPECT_EQ (storedPosition (b), Point (1016, 193));
    EXPECT_EQ (canvas->getGroupId (left), a);
    EXPECT_EQ (canvas->getGroupId (right), a);
    EXPECT_EQ (canvas->getGroupId (10), -1);
    EXPECT_EQ (canvas->openGroupSlot, a);

    // Untouched cables come first, then each crossing cable in its old order. It becomes an inner
    // cable with the old amount, followed by an outer one at 100 unless that one exists already.
    // So both output cables share b to the output, while the two inner cables from right to b stay
    // separate with 30 and 25.
    const std::vector<PatchCable> expected {
        { left, right, 60.0f, 0 },
        { kInputNode, 10, 100.0f, 0 },
        { a, left, 80.0f, 0 },
        { kInputNode, a, 100.0f, 0 },
        { left, b, 70.0f, 0 },
        { b, kOutputNode, 100.0f, 0 },
        { right, b, 30.0f, 0 },
        { a, right, 45.0f, 0 },
        { 11, a, 100.0f, 0 },
        { right, b, 25.0f, 0 },
        { b, 10, 100.0f, 0 },
    };
    EXPECT_EQ (processor.cables().getConnections(), expected);

    // Every cable shows in some view.
    for (const auto& cable : expected)
        EXPECT_TRUE (canvas->getModel().isCableVisible (cable, -1) || canvas->getModel().isCableVisible (cable, a)
                     || canvas->getModel().isCableVisible (cable, 10))
            << cable.src << " -> " << cable.dest;

    EXPECT_EQ (steps(), juce::StringArray ("Move to new group"));
    ASSERT_TRUE (processor.undo());
    EXPECT_EQ (pictureDifference (before, patchPicture()), "");
    // The patch is compared straight after the undo, but the view only after a paint. The canvas
    // must then be back in Main at the scroll position it had before the move.
    paintOnce();
    EXPECT_EQ (canvas->getCurrentView(), -1);
    EXPECT_EQ (viewport.getViewPosition(), Point (100, 50));
}

TEST_F (CanvasMoveToGroupTest, TheDialogOffersTheNextNameAndAnEmptyMainGetsCardsNearTheView)
{
    makeGroup (20, 21, {});
    startHistory();

    canvas->showMoveMainToGroupDialog();
    auto& dialog = uiHost.lastDialog();
    EXPECT_EQ (dialog.request.title, "Move to new group");
    EXPECT_EQ (dialog.request.message, "Name:");
    ASSERT_NE (dialog.field ("name"), nullptr);
    // One group exists, so the count plus one gives 2.
    EXPECT_EQ (dialog.field ("name")->text, "Group 2");
    EXPECT_EQ (dialog.buttonTexts(), juce::StringArray ({ "OK", "Cancel" }));
    EXPECT_TRUE (dialog.request.submitOnReturn.contains ("name"));

    // Cancel changes nothing.
    const auto before = patchPicture();
    // Answers are dialog results, not button positions: 0 cancels and 1 confirms, although OK is
    // listed first.
    uiHost.answerDialog (0);
    EXPECT_EQ (pictureDifference (before, patchPicture()), "");

    // An empty Main view: the cards 40 right and 20 below the visible top-left, no cables.
    clearSlot (left);
    clearSlot (right);
    startHistory();
    viewport.setViewPosition (400, 300);
    canvas->showMoveMainToGroupDialog();
    uiHost.answerDialog (1, { { "name", "  Pads  " } });

    // Spaces around the typed name are removed. The in card is at 400 + 40 and 300 + 20, and the
    // out card 256 further right at 696.
    EXPECT_EQ (groupName (0), "Pads");
    EXPECT_EQ (storedPosition (0), Point (440, 320));
    EXPECT_EQ (storedPosition (1), Point (696, 320));
    EXPECT_TRUE (processor.cables().getConnections().empty());
}

TEST_F (CanvasMoveToGroupTest, WithoutTwoFreeSlotsAWarningIsShownAndNothingChanges)
{
    fillSlots (7);
    // Slots 0 .. 2, 4 and 5 are free; take all but one.
    for (const int slot : { 0, 1, 2, 4 })
        setModule (slot, kUtility, 0);
    startHistory();
    const auto before = patchPicture();

    canvas->moveMainToNewGroup ("X");

    ASSERT_EQ (uiHost.dialogs.size(), 1u);
    EXPECT_EQ (uiHost.lastDialog().request.icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (uiHost.lastDialog().request.title, "Move to new group");
    EXPECT_EQ (uiHost.lastDialog().request.message,
               "Not enough free module slots left to create a new group (needs 2 free).");
    EXPECT_EQ (pictureDifference (before, patchPicture()), "");
    // The check for free slots must come before any change, so that a refused move leaves no undo
    // step and does not switch the view.
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_EQ (canvas->openGroupSlot, -1);
}

//==============================================================================
TEST_F (CanvasGroupsTest, DeletingTheOpenGroupReturnsToMainAndOneUndoBringsItAllBack)
{
    makeGroup (4, 5, { 6, 7 });
    setModule (6, kFilter, 0);
    setModule (7, kUtility, 10);
    // Loaded so that the test can tell whether undo brings back a slot's sample as well as its
    // module. It has to succeed here, or the length check at the end would mean nothing.
    ASSERT_TRUE (processor.samples().load (7, writeWav ("hat.wav", 600)));
    setModule (8, kDistortion, 0); // a Main card
    setLayout ("groupName4", "Drums");
    setCables ({ { kInputNode, 4, 100.0f, 0 }, { 4, 6, 50.0f, 0 }, { 6, 7, 50.0f, 0 }, { 7, 5, 50.0f, 0 },
                 { 5, 8, 100.0f, 0 }, { 8, kOutputNode, 100.0f, 0 } });
    startHistory();
    const auto before = patchPicture();

    // This is the Main scroll position to return to. Scrolling to (700, 700) inside the group must
    // not replace it.
    viewport.setViewPosition (120, 80);
    canvas->openGroup (4);
    viewport.setViewPosition (700, 700);
    canvas->deleteGroup (4);

    EXPECT_EQ (canvas->openGroupSlot, -1);
    EXPECT_EQ (viewport.getViewPosition(), Point (120, 80));
    for (const int slot : { 4, 5, 6, 7 })
        EXPECT_EQ (kindOf (slot), 0) << slot;
    EXPECT_EQ (kindOf (8), kDistortion);
    EXPECT_FALSE (hasLayout ("groupOutSlot4"));
    EXPECT_FALSE (hasLayout ("groupName4"));
    // Each cable with an end in slots 4 to 7 goes, including the one from the out card to the Main
    // card. Nothing is rerouted, so slot 8 keeps its output but loses its input.
    EXPECT_EQ (processor.cables().getConnections(), (std::vector<PatchCable> { { 8, kOutputNode, 100.0f, 0 } }));
    // Modules, layout entries and cables are removed as one step, so the single undo below has to
    // restore them all, sample included.
    EXPECT_EQ (steps(), juce::StringArray ("Delete group"));

    ASSERT_TRUE (processor.undo());
    EXPECT_EQ (pictureDifference (before, patchPicture()), "");
    EXPECT_EQ (sampleLength (7), 600);
}
} // namespace
} // namespace Thudvane::Testing
