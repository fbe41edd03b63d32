/*
 * Answers what each slot holds, which group it belongs to and what a view shows, and splices
 * modules into cables. Kinds, sub-kinds and switches come from parameter atomics looked up once in
 * the constructor and read without a lock; positions, locks and group links come from the layout
 * tree, read under the processor's patch lock. Visibility builds on both: the open group's slot is
 * first resolved to a view, with -1 for Main, and cards and cables are then tested against that
 * view. Lookups with a number that is no slot give a neutral answer, such as kind 0 or group -1.
 */
#include "CanvasModel.h"

#include "canvas/CanvasGeometry.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "processor/SlotParameterAccess.h"
#include "processor/StateKeys.h"

#include <cmath>
#include <limits>

namespace
{
namespace LayoutKeys = Thudvane::LayoutKeys;
using Thudvane::ModuleKind;
using Thudvane::UtilKind;

constexpr int kTabTop = 3;
constexpr int kTabHeight = 24;
constexpr int kFirstTabX = 8;
constexpr int kTabGap = 4;

// The parameters of CanvasModel::CardValue, in its order.
constexpr const char* kCardValueParameters[] = {
    "bypass", "stack", "utilReverbMode", "utilPhaserFreeze",
    "utilDelaySync", "utilPhaserSync", "utilReverserSync", "utilVolShaperSync", "utilFlangerSync",
    "utilReverbTrigger", "utilAdvReverbTrigger", "utilPitchEnvTrigger", "dynNoteRetrig", "dualFilterLinkCutoff",
};

// Compares only the number of names with the enum. A swapped pair would pass and make getCardValue
// read the wrong parameter, so new entries must go in at the same place in both lists.
static_assert (std::size (kCardValueParameters) == (size_t) CanvasModel::CardValue::count);

// A stored integer (a group slot), or the fallback when the value is absent or no usable number.
int intOrDefault (const juce::var& value, int fallback)
{
    // An absent value would convert to 0, which is a real slot number, so it has to be caught
    // before the conversion.
    if (value.isVoid())
        return fallback;

    // Read as a double first, because casting NaN or a number outside the range of int is
    // undefined. A fraction is cut off: 3.7 gives 3.
    const double number = value;
    if (! std::isfinite (number) || number < (double) std::numeric_limits<int>::min()
        || number > (double) std::numeric_limits<int>::max())
        return fallback;

    return (int) number;
}

// A parameter that wasn't found reads as 0. Relaxed order is enough for one value, but two reads
// in a row may straddle a change.
int readInt (const std::atomic<float>* value) noexcept
{
    return value != nullptr ? (int) value->load (std::memory_order_relaxed) : 0;
}

int tabWidthFor (const juce::String& label)
{
    // The text part is at least 28 wide, so labels of up to three characters share a width of 50.
    // "Main" gives 8 * 4 + 22 = 54.
    return std::max (28, 8 * label.length()) + 22;
}
} // namespace

CanvasModel::CanvasModel (ThudvaneAudioProcessor& p) : processor (p)
{
    // Keys and parameter pointers are gathered here once, so that the getters, some of which run
    // on each paint, build no strings and search for no parameters.
    for (int slot = 0; slot < kNumSlotNodes; ++slot)
    {
        auto& keys = slotKeys[(size_t) slot];
        keys.x = LayoutKeys::indexedKey (LayoutKeys::cardX, slot);
        keys.y = LayoutKeys::indexedKey (LayoutKeys::cardY, slot);
        keys.collapsed = LayoutKeys::indexedKey (LayoutKeys::collapsed, slot);
        keys.locked = LayoutKeys::indexedKey (LayoutKeys::locked, slot);
        keys.groupId = LayoutKeys::indexedKey (LayoutKeys::groupId, slot);
        keys.groupOutSlot = LayoutKeys::indexedKey (LayoutKeys::groupOutSlot, slot);

        auto& values = slotParameters[(size_t) slot];
        values.kind = Thudvane::slotRawValue (processor, slot, "kind");
        // Starts at 1 because kind 0 is the empty slot and has no sub-kind. The table must reach
        // as far as ModuleKind::eq, the highest kind the getters look up in it.
        for (size_t kind = 1; kind < values.subByKind.size(); ++kind)
            values.subByKind[kind] = Thudvane::slotRawValue (processor, slot, Thudvane::subKindParameter ((int) kind));
        for (size_t i = 0; i < values.cardValues.size(); ++i)
            values.cardValues[i] = Thudvane::slotRawValue (processor, slot, kCardValueParameters[i]);
    }
}

//==============================================================================
int CanvasModel::getKind (int slot) const noexcept
{
    // A number that is no slot looks the same as an empty slot, which lets callers test for kind 0
    // alone.
    return isSlotNode (slot) ? readInt (slotParameters[(size_t) slot].kind) : 0;
}

int CanvasModel::getSub (int slot) const noexcept
{
    const int kind = getKind (slot);
    // Checked before indexing, so that a kind outside the known range can't reach past the table.
    if (kind < 1 || kind > (int) ModuleKind::eq)
        return 0;

    return readInt (slotParameters[(size_t) slot].subByKind[(size_t) kind]);
}

// The value must be a real entry: CardValue::count would index past the end, so callers holding
// the result of syncSwitchOf test for it first.
float CanvasModel::getCardValue (int slot, CardValue value) const noexcept
{
    if (! isSlotNode (slot))
        return 0.0f;

    const auto* raw = slotParameters[(size_t) slot].cardValues[(size_t) value];
    return raw != nullptr ? raw->load (std::memory_order_relaxed) : 0.0f;
}

namespace
{
// The tempo switch of a utility kind; CardValue::count for a utility without one.
CanvasModel::CardValue syncSwitchOf (int utilKind) noexcept
{
    using V = CanvasModel::CardValue;
    // Meaningful only when the slot's kind is utility; the caller has to check that first.
    switch ((UtilKind) utilKind)
    {
        case UtilKind::delay:        return V::delaySync;
        case UtilKind::phaser:       return V::phaserSync;
        case UtilKind::reverser:     return V::reverserSync;
        case UtilKind::volumeShaper: return V::volShaperSync;
        case UtilKind::flanger:      return V::flangerSync;
        default:                     return V::count;
    }
}
} // namespace

bool CanvasModel::isSynced (int slot) const noexcept
{
    if (getKind (slot) != (int) ModuleKind::utility)
        return false;

    const auto sync = syncSwitchOf (getSub (slot));
    return sync != CardValue::count && getCardValue (slot, sync) > 0.5f;
}

int CanvasModel::getBindingKey (int slot) const noexcept
{
    // Runs for every slot on every canvas paint: one read of the kind, one of its sub-kind and,
    // for the tempo-capable utilities, one of the sync switch.
    if (! isSlotNode (slot))
        return 0;

    // Reads the atomics directly instead of calling getKind and getSub, so that the whole key
    // rests on a single read of the kind even if it changes meanwhile.
    const auto& values = slotParameters[(size_t) slot];
    const int kind = readInt (values.kind);
    if (kind < 1 || kind > (int) ModuleKind::eq)
        return 1000 * kind;

    const int sub = readInt (values.subByKind[(size_t) kind]);
    bool sync = false;

    if (kind == (int) ModuleKind::utility)
        if (const auto syncSwitch = syncSwitchOf (sub); syncSwitch != CardValue::count)
            if (const auto* raw = values.cardValues[(size_t) syncSwitch])
                sync = raw->load (std::memory_order_relaxed) > 0.5f;

    // The kind fills the thousands, the sub-kind the tens and the sync switch the last digit: kind
    // 2, sub-kind 13 and sync on give 2131. Sub-kinds must stay below 100, or they would run into
    // the next kind's keys.
    return 1000 * kind + 10 * sub + (sync ? 1 : 0);
}

bool CanvasModel::isGroupIn (int slot) const noexcept
{
    return getKind (slot) == (int) ModuleKind::utility && getSub (slot) == (int) UtilKind::groupIn;
}

bool CanvasModel::isGroupOut (int slot) const noexcept
{
    return getKind (slot) == (int) ModuleKind::utility && getSub (slot) == (int) UtilKind::groupOut;
}

//==============================================================================
juce::var CanvasModel::readLayout (const juce::Identifier& key) const
{
    // The value is returned as a copy, so the caller can use it after the lock is released.
    const juce::ScopedLock patch (processor.patchLock);
    return processor.layout().get (key);
}

bool CanvasModel::isCollapsed (int slot) const
{
    // An absent entry converts to false, so a card with nothing stored is expanded, and by the
    // same rule unlocked.
    return isSlotNode (slot) && (bool) readLayout (slotKeys[(size_t) slot].collapsed);
}

bool CanvasModel::isLocked (int slot) const
{
    return isSlotNode (slot) && (bool) readLayout (slotKeys[(size_t) slot].locked);
}

bool CanvasModel::isOutputCollapsed() const
{
    return (bool) readLayout (LayoutKeys::outputCollapsed);
}

int CanvasModel::getGroupId (int slot) const
{
    // Returns the stored number unchecked. Use getGroupOf to learn whether that slot still holds a
    // group.
    return isSlotNode (slot) ? intOrDefault (readLayout (slotKeys[(size_t) slot].groupId), -1) : -1;
}

int CanvasModel::getGroupOf (int slot) const
{
    // A group-in card isn't a member of any group, not even its own.
    if (! isSlotNode (slot) || isGroupIn (slot))
        return -1;

    const int group = getGroupId (slot);
    // A stored link counts only while its target is a group-in. If a card points to slot 5 and
    // slot 5 now holds a filter, the card is treated as a Main card.
    return isGroupIn (group) ? group : -1;
}

int CanvasModel::getGroupOutSlot (int groupSlot) const
{
    return isSlotNode (groupSlot) ? intOrDefault (readLayout (slotKeys[(size_t) groupSlot].groupOutSlot), -1) : -1;
}

void CanvasModel::setGroupId (int slot, int groupSlot)
{
    if (! isSlotNode (slot))
        return;

    const auto& key = slotKeys[(size_t) slot].groupId;

    // Leaving a group removes the entry instead of storing -1; getGroupId answers -1 for an absent
    // entry.
    if (groupSlot < 0)
        processor.layout().remove (key.toString());
    else
        processor.layout().set (key, groupSlot, true);
}

std::optional<juce::Point<int>> CanvasModel::getStoredPosition (int node) const
{
    // One lock spans both coordinates, so that x and y come from the same state of the layout.
    const juce::ScopedLock patch (processor.patchLock);
    const auto& layout = processor.layout().tree();

    if (isSlotNode (node))
    {
        const auto& keys = slotKeys[(size_t) node];
        return storedPosition (layout.getProperty (keys.x), layout.getProperty (keys.y));
    }

    if (node == kInputNode)
        return storedPosition (layout.getProperty (LayoutKeys::audioInX), layout.getProperty (LayoutKeys::audioInY));

    if (node == kOutputNode)
        return storedPosition (layout.getProperty (LayoutKeys::outputX), layout.getProperty (LayoutKeys::outputY));

    return std::nullopt;
}

//==============================================================================
int CanvasModel::resolveView (int openGroupSlot) const noexcept
{
    // If the open group has been deleted or its slot reused, the view falls back to Main.
    return isGroupIn (openGroupSlot) ? openGroupSlot : -1;
}

bool CanvasModel::isVisibleInView (int node, int openGroupSlot) const
{
    const int view = resolveView (openGroupSlot);

    if (node == kInputNode || node == kOutputNode)
        return view == -1;

    if (getKind (node) == 0) // also every number that is no slot
        return false;

    // The group-in is the one card with two places: it stands for the group in Main and feeds the
    // members in the group's own view.
    if (isGroupIn (node))
        return view == -1 || view == node;

    // Group-outs and members show in their group's view; without a group they are Main cards.
    return getGroupOf (node) == view;
}

bool CanvasModel::hasVisibleOutput (int node, int openGroupSlot) const
{
    if (node == kOutputNode)
        return false;

    const int view = resolveView (openGroupSlot);

    // Outside its group a group's output leaves from the group-in card; inside it the group-in
    // feeds the members.
    if (isGroupOut (node))
        return view == -1;

    if (isGroupIn (node) && view == -1)
        return false;

    // Passing the resolved view on is harmless, since resolving it again gives the same result.
    return isVisibleInView (node, view);
}

bool CanvasModel::isCableVisible (const PatchCable& cable, int openGroupSlot) const
{
    if (! hasValidEnds (cable))
        return false;

    const int view = resolveView (openGroupSlot);

    // With group-in 2, member 4 and group-out 6, the cable from 6 to the Output node shows only in
    // Main, where it is seen leaving the group's card. The cable from 4 to 6 shows only in view 2.
    if (isGroupOut (cable.src))
        return view == -1 && isVisibleInView (cable.dest, view);

    // A cable leaving the group-in runs to the inside of the group, so Main hides it even though
    // the card itself is visible there.
    if (isGroupIn (cable.src) && view == -1)
        return false;

    return isVisibleInView (cable.src, view) && isVisibleInView (cable.dest, view);
}

std::vector<GroupTab> CanvasModel::getGroupTabs() const
{
    std::vector<GroupTab> tabs;

    auto addTab = [&tabs] (int slot, juce::String label)
    {
        // Each tab starts a gap after the end of the last one: "Main" covers 8 to 62, so the first
        // group tab begins at 66.
        const int x = tabs.empty() ? kFirstTabX : tabs.back().x + tabs.back().w + kTabGap;
        // Measured before the label is moved into the tab.
        const int w = tabWidthFor (label);
        tabs.push_back ({ slot, x, kTabTop, w, kTabHeight, std::move (label) });
    };

    // Main comes first and carries -1, the number resolveView uses for it. Group tabs follow in
    // slot order.
    addTab (-1, "Main");

    for (int slot = 0; slot < kNumSlotNodes; ++slot)
    {
        if (! isGroupIn (slot))
            continue;

        auto name = getGroupName (processor, slot);
        addTab (slot, name.isNotEmpty() ? name : "Group " + juce::String (slot + 1));
    }

    return tabs;
}

//==============================================================================
void CanvasModel::insertModuleIntoCable (int slot, int cableIndex)
{
    if (! isSlotNode (slot))
        return;

    // Held throughout, so that a host restore on another thread never sees half a splice.
    const juce::ScopedLock patch (processor.patchLock);

    const auto cables = processor.cables().getConnections();
    if (cableIndex < 0 || (size_t) cableIndex >= cables.size())
        return;

    // Copied out, because the splice still needs the ends, port and amount after the cable has
    // been removed.
    const auto cable = cables[(size_t) cableIndex];
    if (! hasValidEnds (cable))
        return;

    // Each cable edit names the open step after itself; the splice is part of its caller's edit
    // and gives the step its name back. A step begun but still empty has no name the undo manager
    // can report (it answers with the previous step's), and every caller names that step the same.
    auto& undo = processor.undoManager;
    const auto stepName = undo.getNumActionsInCurrentTransaction() > 0 ? undo.getCurrentTransactionName()
                                                                       : juce::String (insertModuleStepName);

    // The removal comes first, as the index is only known to be right while the cable list is
    // unchanged.
    processor.cables().removeCable (cableIndex);
    // The half into the module keeps the old port with amount 0, and the half out of it takes port
    // 0 with the old amount. A cable from 1 to 9 with port 2 and amount 0.5, spliced with slot 4,
    // becomes 1 to 4 (port 2, amount 0) and 4 to 9 (port 0, amount 0.5).
    processor.cables().addCable (cable.src, slot, cable.port, 0.0f);
    processor.cables().addCable (slot, cable.dest, 0, cable.amount);
    // Has to follow both additions, since each of them renames the step.
    processor.setTransactionName (stepName);
}

//==============================================================================
juce::String getGroupName (ThudvaneAudioProcessor& processor, int groupSlot)
{
    // A number that is no slot and a group without a stored name both give an empty string;
    // callers supply their own fallback label.
    if (! isSlotNode (groupSlot))
        return {};

    const juce::ScopedLock patch (processor.patchLock);
    return processor.layout().get (LayoutKeys::indexedKey (LayoutKeys::groupName, groupSlot)).toString();
}
