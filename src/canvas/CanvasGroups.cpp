// Groups on the canvas: adding a group, placing the cards that join one, deleting a group and
// moving the whole Main view into a new group.

#include "PatchCanvasComponent.h"

#include "canvas/CanvasGeometry.h"
#include "ui/UiHost.h"
#include "processor/PluginProcessor.h"
#include "processor/StateKeys.h"

#include <algorithm>

namespace
{
// A group's out card keeps this far right of the newest member (a card is 240 wide).
constexpr int kGroupEditOutGap = 256;

// Counts groups by their in cards. The callers add one to build a default name, so with two groups
// on the canvas the next is offered as "Group 3".
int groupEditCountGroups (const CanvasModel& model)
{
    int count = 0;
    for (int slot = 0; slot < kNumSlotNodes; ++slot)
        if (model.isGroupIn (slot))
            ++count;
    return count;
}

// Makes slots a and b a group's in and out cards at the given places, named name (empty: none),
// inside the caller's step.
void groupEditCreateCards (PatchCanvasComponent& canvas, ThudvaneAudioProcessor& processor, int a, int b,
                       juce::Point<int> inPosition, juce::Point<int> outPosition, const juce::String& name)
{
    // The slot of the in card doubles as the group's number: the out card gets a as its group id
    // here, and members added later carry the same id.
    canvas.setUpModule (a, (int) Thudvane::ModuleKind::utility, (int) Thudvane::UtilKind::groupIn);
    canvas.setUpModule (b, (int) Thudvane::ModuleKind::utility, (int) Thudvane::UtilKind::groupOut);
    canvas.setGroupId (b, a);
    canvas.writeCardPosition (a, inPosition);
    canvas.writeCardPosition (b, outPosition);
    // Stored under the in card's slot, so the out card can be looked up from the group's number;
    // deleteGroup removes the same key. The last argument records the write in the caller's undo
    // step.
    processor.layout().set (Thudvane::LayoutKeys::indexedKey (Thudvane::LayoutKeys::groupOutSlot, a), b, true);
    processor.setGroupName (a, name);
}
} // namespace

// Returns the slot of the new in card, or -1 when a group is open or fewer than two slots are
// free; in those cases nothing has been written. A negative coordinate in at means that no place
// was given, and the default one is used.
int PatchCanvasComponent::addGroup (juce::Point<int> at)
{
    // Groups are not nested.
    if (getCurrentView() >= 0)
        return -1;

    const int a = findFreeSlot();
    // Slot a is still empty at this point, so the second search starts behind it; searching from
    // the beginning would find a again.
    const int b = a >= 0 ? findFreeSlot (a + 1) : -1;
    if (b < 0)
        return -1;

    // Counted before the new in card exists, so the first group on an empty canvas becomes "Group
    // 1".
    const int groups = groupEditCountGroups (model);
    const auto position = newCardPosition (at.x < 0 || at.y < 0 ? defaultAddPoint() : at);

    processor.beginTransaction ("Add group");
    // The out card goes 256 to the right on the same height, which leaves 16 between two cards 240
    // wide: an in card at x 100 gets its out card at 356. At the right edge the limit wins and the
    // two cards may overlap.
    groupEditCreateCards (*this, processor, a, b, position,
                      { std::min (position.x + kGroupEditOutGap, CanvasSize::maxCardX), position.y },
                      "Group " + juce::String (groups + 1));

    addRecentModule ((int) Thudvane::ModuleKind::utility, (int) Thudvane::UtilKind::groupIn);
    bringToFront (a);
    bringToFront (b);
    refreshKnobBindings (a);
    refreshKnobBindings (b);
    repaint();
    return a;
}

// Only positions are written here: the card goes right of the group's last card, and the out card
// is pushed along if it is in the way. Assigning the group id and opening an undo step are left to
// the caller.
void PatchCanvasComponent::placeInGroup (int slot, int group)
{
    if (! isSlotNode (slot) || ! isSlotNode (group))
        return;

    const int groupOut = model.getGroupOutSlot (group);

    // The right end of the group: its in card, or the member furthest right.
    const auto groupCard = getCardBounds (group);
    // Starting from the in card gives the first member of an empty group its place directly beside
    // that card.
    int right = groupCard.getRight();
    int top = groupCard.getY();

    for (int t = 0; t < kNumSlotNodes; ++t)
    {
        // The out card must not count, or each new member would land beyond it instead of before
        // it. The card being placed is skipped because it may already carry the group id, and its
        // old position must not decide the new one.
        if (t == slot || t == groupOut || t == group || model.getKind (t) == 0 || model.getGroupId (t) != group)
            continue;

        // The top edge is taken from the same card as the right edge, so the new card continues
        // that card's row.
        if (const auto card = getCardBounds (t); card.getRight() > right)
        {
            right = card.getRight();
            top = card.getY();
        }
    }

    // Leaves a gap of 16: a right edge at 340 gives x 356. Limiting before adding 16 keeps the
    // result at or below maxCardX, and a right edge under 8 gives the left margin of 24, the value
    // the sum has at exactly 8.
    const int x = right < 8 ? 24 : std::min (right, CanvasSize::maxCardX - 16) + 16;
    const int y = std::min (std::max (top, 4), CanvasSize::maxCardY);
    writeCardPosition (slot, { x, y });

    if (isSlotNode (groupOut))
    {
        // The out card moves only when its left edge is less than 256 from the new card's. With
        // the new card at 356 an out card at 500 goes to 612, while one at 700 stays; it keeps its
        // height and is never pulled left.
        const auto outCard = getCardBounds (groupOut);
        if (outCard.getX() < x + kGroupEditOutGap)
            writeCardPosition (groupOut, { std::min (x + kGroupEditOutGap, CanvasSize::maxCardX), outCard.getY() });
    }

    layoutCard (slot);
}

// Removes the in card, the out card, the members and their cables as one undo step. The argument
// is the slot of the in card; an empty or invalid slot is ignored.
void PatchCanvasComponent::deleteGroup (int group)
{
    if (! isSlotNode (group) || model.getKind (group) == 0)
        return;

    // Remembered now, because the group's in card is gone by the time the view is switched back.
    const bool wasOpen = getCurrentView() == group;

    // The out card is in this list too, since it carries the group's id. The list is complete
    // before anything is cleared, as the test reads the same model that clearing changes.
    std::vector<int> members;
    for (int t = 0; t < kNumSlotNodes; ++t)
        if (t != group && model.getKind (t) != 0 && model.getGroupId (t) == group)
            members.push_back (t);

    // Held until the function returns, so code waiting for the same lock cannot see a half-deleted
    // group.
    const juce::ScopedLock patch (processor.patchLock);
    processor.beginTransaction ("Delete group");

    // Every cable of the group's cards goes in one cable edit; clearing the slots then finds none.
    auto cables = processor.cables().getConnections();
    const auto touchesGroup = [&] (const PatchCable& c)
    {
        const auto inGroup = [&] (int node) { return node == group || std::find (members.begin(), members.end(), node) != members.end(); };
        return inGroup (c.src) || inGroup (c.dest);
    };

    // A group without cables skips the cable edit altogether.
    if (std::any_of (cables.begin(), cables.end(), touchesGroup))
    {
        std::erase_if (cables, touchesGroup);
        processor.cables().replaceConnections (std::move (cables), "Delete group");
    }

    for (const int member : members)
        clearSlot (member);

    clearSlot (group);

    // The link to the out card and the name belong to the group, not to a module, and leave in the
    // same step so that neither stays recorded under a freed slot.
    processor.layout().remove (Thudvane::LayoutKeys::indexedKey (Thudvane::LayoutKeys::groupOutSlot, group).toString());
    processor.setGroupName (group, {});
    // Set again at the end, so the step is called "Delete group" whatever name the calls in
    // between may have given it.
    processor.setTransactionName ("Delete group");

    // Needed only if the deleted group was on screen: -1 selects the Main view, and its scroll
    // position from before the group was opened is restored.
    if (wasOpen)
    {
        openGroupSlot = -1;
        if (auto* viewport = findViewport())
            viewport->setViewPosition (savedMainViewPosition);
    }

    repaint();
}

//==============================================================================
void PatchCanvasComponent::showMoveMainToGroupDialog()
{
    Thudvane::DialogRequest request;
    request.title = "Move to new group";
    request.message = "Name:";
    request.textFields.push_back ({ "name", "Group " + juce::String (groupEditCountGroups (model) + 1), {}, false });
    request.addConfirmAndCancel ("OK");
    request.submitOnReturn.add ("name");
    // Return in the name field yields the same result the callback tests for, so it confirms the
    // dialog.
    request.submitResult = 1;

    // Nothing changes until the dialog is answered, and an answer other than 1 leaves the patch
    // alone. The view and the free slots are therefore checked in moveMainToNewGroup, against the
    // state at that moment.
    uiHost.showDialog (*this, std::move (request), [this] (const Thudvane::DialogAnswer& answer)
    {
        if (answer.result == 1)
            moveMainToNewGroup (answer.text ("name").trim());
    });
}

// Works only from the Main view. A Main view without movable cards still yields a new, empty
// group; an empty name means the group has none.
void PatchCanvasComponent::moveMainToNewGroup (const juce::String& name)
{
    if (getCurrentView() >= 0)
        return;

    // Cards of existing groups stay where they are, their in and out cards included, because
    // groups are not nested.
    std::vector<int> members;
    for (int slot = 0; slot < kNumSlotNodes; ++slot)
        if (model.getKind (slot) != 0 && ! isGroupIn (slot) && ! isGroupOut (slot) && model.getGroupOf (slot) < 0)
            members.push_back (slot);

    // Both slots are found before the transaction starts, so running out of them leaves the patch
    // untouched.
    const int a = findFreeSlot();
    const int b = a >= 0 ? findFreeSlot (a + 1) : -1;

    if (b < 0)
    {
        uiHost.showDialog (*this,
                           Thudvane::DialogRequest::messageBox (juce::MessageBoxIconType::WarningIcon, "Move to new group",
                                                                "Not enough free module slots left to create a new group "
                                                                "(needs 2 free)."),
                           {});
        return;
    }

    // The in card left of the members, the out card right of them, both centred on them.
    juce::Rectangle<int> area;
    // The area stays empty when there is no member with a visible extent, which selects the
    // fallback placement below.
    for (const int member : members)
        if (const auto card = getCardBounds (member); ! card.isEmpty())
            area = area.isEmpty() ? card : area.getUnion (card);

    juce::Point<int> inPosition, outPosition;

    if (area.isEmpty())
    {
        // With nothing to surround, the cards go near the top left of what is scrolled into view:
        // a view at (500, 300) puts the in card at (540, 320) and the out card at (796, 320).
        const auto view = findViewport() != nullptr ? findViewport()->getViewPosition() : juce::Point<int>();
        inPosition = { std::min (std::max (view.x + 40, 24), CanvasSize::maxCardX),
                       std::min (std::max (view.y + 20, 4), CanvasSize::maxCardY) };
        outPosition = { std::min (inPosition.x + kGroupEditOutGap, CanvasSize::maxCardX), inPosition.y };
    }
    else
    {
        const int centre = area.getY() + area.getHeight() / 2;
        // The cards' top edge lies 107 above the centre of the members: a centre at 300 gives 193.
        // Up to 110 the result would fall below the upper margin of 4, so 4 is used; the inner
        // limit keeps it from exceeding maxCardY.
        const int y = centre <= 110 ? 4 : std::min (centre, CanvasSize::maxCardY + 107) - 107;
        // Members starting at x 600 put the in card at 344. Below 280 the subtraction would pass
        // the left margin of 24, so the margin is used.
        inPosition = { area.getX() < 280 ? 24 : std::min (area.getX(), CanvasSize::maxCardX + kGroupEditOutGap) - kGroupEditOutGap, y };
        outPosition = { area.getRight() < 8 ? 24 : std::min (area.getRight(), CanvasSize::maxCardX - 16) + 16, y };
    }

    const juce::ScopedLock patch (processor.patchLock);
    processor.beginTransaction ("Move to new group");
    groupEditCreateCards (*this, processor, a, b, inPosition, outPosition, name);

    const auto isMember = [&members] (int node) { return std::find (members.begin(), members.end(), node) != members.end(); };

    // The cable pass below does not depend on these ids to recognise members; it asks the list
    // collected above.
    for (const int member : members)
        setGroupId (member, a);

    // Cables between the members and what stays outside (the audio input, the output, other
    // groups' cards) would show in no view: they now run through the new group's in and out
    // cards, each outside node joined to them once at full amount.
    const auto before = processor.cables().getConnections();
    // Cables are sorted into those that stay and those that replace a rerouted one. The two joined
    // lists remember which outside nodes already have their cable to the new group.
    std::vector<PatchCable> kept, added;
    std::vector<int> joinedSources, joinedDestinations;
    // Returns true only the first time a node is seen and notes it, so a second cable with the
    // same outside node adds no second full-strength connection.
    const auto once = [] (std::vector<int>& seen, int node)
    {
        if (std::find (seen.begin(), seen.end(), node) != seen.end())
            return false;
        seen.push_back (node);
        return true;
    };

    for (const auto& cable : before)
    {
        const bool fromMember = isMember (cable.src);
        const bool toMember = isMember (cable.dest);

        // The member's cable keeps its amount but now ends at the out card. If slots 3 and 5 feed
        // the Output at 40 and 70, the result is 3 to b at 40, 5 to b at 70 and a single b to
        // Output at 100.
        if (fromMember && ! toMember && hasValidEnds (cable) && model.isVisibleInView (cable.dest, -1))
        {
            added.push_back ({ cable.src, b, cable.amount, cable.port });
            if (once (joinedDestinations, cable.dest))
                added.push_back ({ b, cable.dest, 100.0f, 0 });
        }
        else if (toMember && ! fromMember && hasValidEnds (cable) && model.hasVisibleOutput (cable.src, -1))
        {
            // The mirror case: the amount stays with the cable from the in card to the member, so
            // two members fed by one source at different amounts keep their own levels.
            added.push_back ({ a, cable.dest, cable.amount, 0 });
            if (once (joinedSources, cable.src))
                added.push_back ({ cable.src, a, 100.0f, cable.src == kInputNode ? 0 : cable.port });
        }
        else
        {
            // Unchanged are cables between two members, cables between two outside nodes, and
            // those that have an invalid end or an outside end not shown in the Main view.
            kept.push_back (cable);
        }
    }

    // The whole list is exchanged in one edit, and only if at least one cable was rerouted.
    if (! added.empty())
    {
        kept.insert (kept.end(), added.begin(), added.end());
        processor.cables().replaceConnections (std::move (kept), "Move to new group");
    }

    processor.setTransactionName ("Move to new group");

    addRecentModule ((int) Thudvane::ModuleKind::utility, (int) Thudvane::UtilKind::groupIn);
    bringToFront (a);
    bringToFront (b);
    refreshKnobBindings (a);
    refreshKnobBindings (b);
    // The moved cards have left the Main view, so their new group is opened to show them.
    openGroup (a);
    repaint();
}
