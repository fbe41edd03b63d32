/*
 * Builds small patches in a headless canvas and asks which cards, outputs and cables the current
 * view shows, then covers the group tabs, view positions, swaps, stacking order, recent modules
 * and cable splices. A view is one number: -1 for Main, or the slot of a group-in. Tests set it
 * directly through openGroupSlot, or through openGroup where the viewport should move as well.
 * Patch state goes in through the processor's parameters, LAYOUT keys and cables, and the canvas
 * is then asked again, so many checks show that its answers follow the current state. History
 * tests open a named transaction before they write, since undo works by such steps.
 */
#include "canvas/CanvasFixture.h"
#include "canvas/ModuleCatalogue.h"

#include <algorithm>
#include <numeric>

namespace Thudvane::Testing
{
namespace
{
constexpr int kFilter = 2;         // a Main card
// A group-in's slot number doubles as the number of its view, so openGroupSlot = 10 shows this
// group.
constexpr int kGroupIn = 10;
constexpr int kGroupOut = 11;
constexpr int kMember = 12;
constexpr int kOrphanMember = 13;  // its "groupId" names an empty slot
constexpr int kOrphanGroupOut = 14; // its "groupId" names a Filter, not a group-in
constexpr int kEmpty = 5;          // kind 0, but still tied to the group in LAYOUT

// Gives the tests one Main card, one complete group and two broken ties. The orphans carry a
// "groupId" that leads to no group-in, and the tests expect them to behave like ordinary Main
// cards.
class CanvasModelTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        emptyPatch();
        setModule (kFilter, 1, 1);
        // Ties both slots to the group, but just kMember gets a module below. kEmpty keeps kind 0
        // with a live tie, the case in which a tie alone must not make a card appear.
        makeGroup (kGroupIn, kGroupOut, { kMember, kEmpty });
        setModule (kMember, 4, 0);
        setModule (kOrphanMember, 4, 1);
        // Writes the key "groupId13" with the value 20; nothing in this set-up puts a module in
        // slot 20.
        setLayout ("groupId" + juce::String (kOrphanMember), 20);
        // Kind 4, sub 26 is a group-out. Its tie is valid as a slot number but leads to the Filter
        // in slot 2, so it has no group to belong to.
        setModule (kOrphanGroupOut, 4, 26);
        setLayout ("groupId" + juce::String (kOrphanGroupOut), kFilter);
    }
};

// Checks card and output apart, because a group splits them. In Main the group-in card stands for
// the whole group and the group-out supplies its output; inside the group both cards show, but
// just the group-in and the member offer outputs. So the group-in's row reads card in both views,
// output in the group, and the group-out's reads card in the group, output in Main.
TEST_F (CanvasModelTest, EachViewShowsItsOwnCardsAndOutputs)
{
    struct Case
    {
        // A module slot, the input or output node, or a number such as 70 or -5 that names nothing
        // and must stay hidden.
        int node;
        bool inMain, inGroup, outputInMain, outputInGroup;
    };

    const Case cases[] = {
        { kInputNode, true, false, true, false },
        { kOutputNode, true, false, false, false },
        { kFilter, true, false, true, false },
        { kGroupIn, true, true, false, true },
        { kGroupOut, false, true, true, false },
        { kMember, false, true, false, true },
        { kOrphanMember, true, false, true, false },
        { kOrphanGroupOut, true, false, true, false },
        { kEmpty, false, false, false, false },
        { 70, false, false, false, false },
        { -5, false, false, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("node " + std::to_string (c.node));
        canvas->openGroupSlot = -1;
        EXPECT_EQ (canvas->isVisibleInView (c.node), c.inMain);
        EXPECT_EQ (canvas->hasVisibleOutput (c.node), c.outputInMain);

        canvas->openGroupSlot = kGroupIn;
        EXPECT_EQ (canvas->isVisibleInView (c.node), c.inGroup);
        EXPECT_EQ (canvas->hasVisibleOutput (c.node), c.outputInGroup);

        // A view that names no group-in is Main.
        canvas->openGroupSlot = kFilter;
        // Slot 2 holds a Filter, so this view number falls back to Main and the Main column
        // applies again.
        EXPECT_EQ (canvas->isVisibleInView (c.node), c.inMain);
    }
}

// A cable shows where its source's output and its destination's card both show. Filter to
// group-in: the card is in both views but the Filter's output is just in Main, so the cable is
// too. Group-in to member: that output exists just inside the group. The output node offers no
// output, so a cable leaving it shows nowhere.
TEST_F (CanvasModelTest, CablesShowWhereBothEndsDo)
{
    struct Case
    {
        PatchCable cable;
        bool inMain, inGroup;
    };

    const Case cases[] = {
        { { kInputNode, kFilter, 100.0f, 0 }, true, false },
        { { kFilter, kGroupIn, 100.0f, 0 }, true, false },
        { { kGroupIn, kMember, 100.0f, 0 }, false, true },
        { { kMember, kGroupOut, 100.0f, 0 }, false, true },
        { { kGroupOut, kOutputNode, 100.0f, 0 }, true, false },
        { { kGroupOut, kFilter, 100.0f, 0 }, true, false },
        { { kOrphanGroupOut, kOutputNode, 100.0f, 0 }, true, false },
        { { kFilter, kOrphanMember, 100.0f, 0 }, true, false },
        { { kOutputNode, kFilter, 100.0f, 0 }, false, false },
        { { kEmpty, kFilter, 100.0f, 0 }, false, false },
        { { kFilter, kEmpty, 100.0f, 0 }, false, false },
        { { 70, 100, 100.0f, 0 }, false, false },
        { { -2, kFilter, 100.0f, 0 }, false, false },
        { { kFilter, 65, 100.0f, 0 }, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.cable.src) + " -> " + std::to_string (c.cable.dest));
        canvas->openGroupSlot = -1;
        EXPECT_EQ (canvas->isCableVisible (c.cable), c.inMain);
        canvas->openGroupSlot = kGroupIn;
        EXPECT_EQ (canvas->isCableVisible (c.cable), c.inGroup);
    }
}

// Empties slots while the group is open, without telling the canvas. Visibility has to come from
// the slot's present module, because the LAYOUT tie outlives it.
TEST_F (CanvasModelTest, ASlotEmptiedByTheHostLeavesEveryView)
{
    canvas->openGroupSlot = kGroupIn;
    ASSERT_TRUE (canvas->isVisibleInView (kMember));

    clearSlot (kMember);
    EXPECT_FALSE (canvas->isVisibleInView (kMember));
    EXPECT_FALSE (canvas->isCableVisible ({ kGroupIn, kMember, 100.0f, 0 }));
    EXPECT_EQ (canvas->getGroupId (kMember), kGroupIn); // its LAYOUT keys stay

    // The open group itself emptied: the canvas shows Main.
    clearSlot (kGroupIn);
    // The test never sets openGroupSlot back from 10. The current view still reads as -1, since
    // slot 10 no longer holds a group-in.
    EXPECT_EQ (canvas->getCurrentView(), -1);
    EXPECT_TRUE (canvas->isVisibleInView (kOutputNode));
    EXPECT_TRUE (canvas->isVisibleInView (kGroupOut)); // no group-in left to belong to
}

// Puts the two writes in separate transactions, so that each undo takes back one of them.
TEST_F (CanvasModelTest, SetGroupIdWritesAndRemovesWithUndo)
{
    processor.beginTransaction ("Move to new group");
    canvas->setGroupId (kFilter, kGroupIn);
    EXPECT_EQ (canvas->getGroupId (kFilter), kGroupIn);

    processor.beginTransaction ("Ungroup");
    canvas->setGroupId (kFilter, -1);
    // Setting -1 removes the key instead of storing -1, so an ungrouped slot leaves nothing behind
    // in LAYOUT.
    EXPECT_FALSE (processor.layout().has ("groupId" + juce::String (kFilter)));

    // The first undo brings the removed key back with 10; the second takes back the first write,
    // and a slot without the key reads as -1.
    processor.undo();
    EXPECT_EQ (canvas->getGroupId (kFilter), kGroupIn);
    processor.undo();
    EXPECT_EQ (canvas->getGroupId (kFilter), -1);
}

//==============================================================================
TEST_F (CanvasTest, GroupTabsListMainThenEveryGroupInSlotOrder)
{
    emptyPatch();

    auto tabs = canvas->getGroupTabs();
    ASSERT_EQ (tabs.size(), 1u);
    EXPECT_EQ (tabs[0].label, "Main");
    EXPECT_EQ (tabs[0].slot, -1);
    // The expected widths fit 22 pixels plus 8 per character, with 4 pixels between tabs: "Main"
    // is 22 + 32 = 54 wide, so the next tab starts at 8 + 54 + 4 = 66.
    EXPECT_EQ (tabs[0].getBounds(), juce::Rectangle<int> (8, 3, 54, 24));

    // Made in the order 9, 4, so that the sorted result can't come from the order of creation.
    makeGroup (9, 20);
    makeGroup (4, 21);
    processor.setGroupName (4, "Drums");

    tabs = canvas->getGroupTabs();
    ASSERT_EQ (tabs.size(), 3u);
    EXPECT_EQ (tabs[1].slot, 4);
    EXPECT_EQ (tabs[1].label, "Drums");
    EXPECT_EQ (tabs[1].getBounds(), juce::Rectangle<int> (66, 3, 62, 24));
    EXPECT_EQ (tabs[2].slot, 9);
    // A group without a name is labelled by its slot counted from one, so slot 9 becomes "Group
    // 10".
    EXPECT_EQ (tabs[2].label, "Group 10");
    EXPECT_EQ (tabs[2].getBounds(), juce::Rectangle<int> (132, 3, 86, 24));
}

TEST_F (CanvasTest, OpeningGroupsCentresThemAndMainComesBackWhereItWasLeft)
{
    emptyPatch();
    makeGroup (6, 7, { 8 });
    makeGroup (30, 31);
    setModule (8, 4, 0);
    setCardPosition (6, 1000, 1200);
    setCardPosition (7, 1500, 1250);
    setCardPosition (8, 1400, 1300);

    // This is the Main position that must come back after two groups have been visited.
    viewport.setViewPosition (300, 200);
    canvas->openGroup (6);
    EXPECT_EQ (canvas->openGroupSlot, 6);

    // Group-in (1000, 1200, 240, 34), group-out and member (1400 .. 1740, 1250 .. 1430).
    const juce::Point<int> centre { (1000 + 1740) / 2, (1200 + 1430) / 2 };
    // The union of the three cards has its centre at (1370, 1315); half the view's size is taken
    // off to get the top-left corner.
    EXPECT_EQ (viewport.getViewPosition(),
               juce::Point<int> (centre.x - viewport.getViewWidth() / 2, centre.y - viewport.getViewHeight() / 2));

    // Goes from one group straight to another before Main. If a position were remembered on
    // leaving a group as well, the return would not land on (300, 200).
    canvas->openGroup (30);
    canvas->openGroup (-1);
    EXPECT_EQ (canvas->openGroupSlot, -1);
    EXPECT_EQ (viewport.getViewPosition(), juce::Point<int> (300, 200));

    // A slot that is no group-in opens Main.
    canvas->openGroup (6);
    // Slot 8 is a member of group 6, not a group-in, so its number counts as no view.
    canvas->openGroup (8);
    EXPECT_EQ (canvas->openGroupSlot, -1);
}

// Refused starts must leave swapSource at -1, the value that means no swap is running.
TEST_F (CanvasTest, SwapsStartOnlyOnPlainModuleSlots)
{
    emptyPatch();
    makeGroup (6, 7);
    setModule (3, 1, 1);

    // A group-in, a group-out, and the numbers on either side of the slot range.
    for (int slot : { 6, 7, -1, 64 })
    {
        canvas->startSwap (slot);
        EXPECT_EQ (canvas->swapSource, -1) << slot;
    }

    canvas->startSwap (3);
    EXPECT_EQ (canvas->swapSource, 3);
    canvas->cancelSwap();
    EXPECT_EQ (canvas->swapSource, -1);
}

// The order is a permutation of the nodes, with the front at the end of the list. Moving a node
// must neither drop nor repeat one, which sorting the result and comparing it with the start
// proves.
TEST_F (CanvasTest, BringToFrontKeepsEveryNodeOnce)
{
    // 66 entries counted up from -1 give -1 to 64.
    std::vector<int> expected (66);
    std::iota (expected.begin(), expected.end(), -1);
    EXPECT_EQ (canvas->zOrder, expected);

    canvas->bringToFront (5);
    canvas->bringToFront (kInputNode);
    // 99 is no node. If it were appended, the input node would no longer be last.
    canvas->bringToFront (99);

    EXPECT_EQ (canvas->zOrder.back(), kInputNode);
    EXPECT_EQ (canvas->zOrder[canvas->zOrder.size() - 2], 5);
    auto sorted = canvas->zOrder;
    std::sort (sorted.begin(), sorted.end());
    EXPECT_EQ (sorted, expected);
}

TEST_F (CanvasTest, RecentModulesAreReadFromTheirLayoutKeyAtEachUse)
{
    // "4:30:1" and "abc" yield no entry, as they aren't two parts around one colon. "x:y" has two
    // parts, and text without digits reads as 0, hence the pair { 0, 0 }.
    setLayout ("recentModules", "4:30,2:5,4:30:1,abc,x:y");
    const std::vector<std::pair<int, int>> expected { { 4, 30 }, { 2, 5 }, { 0, 0 } };
    EXPECT_EQ (canvas->getRecentModules(), expected);

    // A restore or another view changing the key shows at the next read.
    setLayout ("recentModules", "1:1");
    EXPECT_EQ (canvas->getRecentModules(), (std::vector<std::pair<int, int>> { { 1, 1 } }));
}

//==============================================================================
TEST_F (CanvasTest, SplicingIntoACableIsPartOfTheCallersStep)
{
    // A splice replaces one cable by two and joins the step its caller opened. It must neither
    // open a step of its own nor rename the caller's, or one undo would no longer take back module
    // and cables together.
    emptyPatch();
    setModule (3, 4, 9); // Band Split
    setModule (9, 1, 1);
    // The second cable leaves output 2 of the Band Split, so a splice that lost the output number
    // would show.
    setCables ({ { kInputNode, 3, 100.0f, 0 }, { 3, 9, 80.0f, 2 } });
    const auto before = processor.cables().getConnections();

    // An earlier step in the history, whose name must not leak into the splice's.
    processor.beginTransaction ("Rename module");
    processor.setModuleName (9, "Lead");
    processor.closePendingTransaction();

    // The caller's step already holds the new module when the splice runs, or holds nothing yet.
    for (const bool moduleAddedFirst : { true, false })
    {
        SCOPED_TRACE (moduleAddedFirst ? "module added first" : "empty step");
        processor.beginTransaction ("Insert module");
        if (moduleAddedFirst)
            processor.setParameterById ("m20_", "kind", 2.0f);

        canvas->insertModuleIntoCable (20, 1);
        processor.closePendingTransaction();

        // The splice takes the old cable's place in the list. Its first half keeps source output 2
        // with 0.0, while the second half leaves the new module's output 0 and carries the old
        // 80.0.
        const std::vector<PatchCable> spliced { { kInputNode, 3, 100.0f, 0 }, { 3, 20, 0.0f, 2 }, { 20, 9, 80.0f, 0 } };
        EXPECT_EQ (processor.cables().getConnections(), spliced);
        EXPECT_EQ (processor.undoManager.getUndoDescription(), "Insert module");

        // One undo restores the cables and leaves slot 20 empty, so the next pass starts from the
        // same patch.
        processor.undo();
        EXPECT_EQ (processor.cables().getConnections(), before);
        EXPECT_EQ (rawValue ("m20_kind"), 0.0f);
    }

    // A caller that named its step otherwise keeps that name.
    processor.beginTransaction ("Add module");
    processor.setParameterById ("m20_", "kind", 2.0f);
    canvas->insertModuleIntoCable (20, 0);
    processor.closePendingTransaction();
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Add module");

    // A stale index changes nothing.
    const auto now = processor.cables().getConnections();
    // The size is one past the last valid index, as when cables went away between picking one and
    // splicing.
    canvas->insertModuleIntoCable (21, (int) now.size());
    canvas->insertModuleIntoCable (21, -1);
    EXPECT_EQ (processor.cables().getConnections(), now);
}

// Feeds in ties, positions and cables that no valid patch holds. Queries must answer with hidden,
// empty or capped values, and edits must leave the cables as they were.
TEST_F (CanvasTest, BadSavedDataIsHiddenAndNeverUsed)
{
    emptyPatch();
    setModule (0, 1, 1);
    setModule (3, 4, 26); // a group-out whose group tie is -1
    setLayout ("groupId3", -1);
    setCardPosition (3, 1.0e20, 50);
    // Cables 1 and 3 have an end that names no node; 0 and 2 are good. Mixing them shows that the
    // bad ones don't disturb their neighbours.
    setCables ({ { kInputNode, 0, 100.0f, 0 }, { 70, 100, 50.0f, 0 }, { 3, kOutputNode, 100.0f, 0 }, { 0, 70, 50.0f, 0 } });

    const auto cables = processor.cables().getConnections();
    EXPECT_FALSE (canvas->isCableVisible (cables[1]));
    EXPECT_FALSE (canvas->isCableVisible (cables[3]));

    // Bad cables take no place beside the good ones.
    const auto handles = canvas->getCableHandlePositions (cables);
    const auto slot0 = canvas->getCardBounds (0);
    EXPECT_EQ (handles[0], juce::Point<int> (slot0.getX(), slot0.getY() + 107));
    // The result keeps one entry per cable so that indices match; a bad cable's entry is the
    // origin.
    EXPECT_EQ (handles[1], juce::Point<int>());
    EXPECT_EQ (handles[3], juce::Point<int>());

    // Where a bad cable would lie, no cable is hit.
    EXPECT_EQ (canvas->findCableNear ({ 0, 0 }, 10.0f), -1);

    // The group-out is a Main card at the capped position, its output on its own card.
    EXPECT_TRUE (canvas->isVisibleInView (3));
    EXPECT_TRUE (canvas->isCableVisible (cables[2]));
    EXPECT_EQ (canvas->getCardBounds (3), juce::Rectangle<int> (1000000, 50, 240, 130));
    // The right edge at 1000000 + 240 and half the height below the top, 50 + 65 = 115.
    EXPECT_EQ (canvas->getOutputPortPosition (3, 0), juce::Point<int> (1000240, 115));

    // Index 1 is in range, but its cable runs from 70 to 100, so the splice is refused as with a
    // stale index.
    canvas->insertModuleIntoCable (5, 1);
    EXPECT_EQ (processor.cables().getConnections(), cables);

    EXPECT_TRUE (canvas->getCardBounds (70).isEmpty());
    EXPECT_TRUE (canvas->getNodeBounds (100).isEmpty());
    EXPECT_TRUE (canvas->getNodeBounds (-2).isEmpty());
}
} // namespace
} // namespace Thudvane::Testing
