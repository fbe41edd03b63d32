/*
 * Turns cable edits into undoable swaps of the whole list. An edit copies the current cables,
 * changes the copy and hands both lists to the undo manager, whose action installs the new one
 * through replaceCables; undo installs the old one the same way. Edits take patchLock first and
 * cablesLock inside it, while the engine's copy takes cablesLock alone, so it does not wait for an
 * edit to be worked out.
 */
#include "CableList.h"

namespace Thudvane
{
namespace
{
// One cable edit: the whole list before and after. Amount steps of one cable merge, so dragging a
// cable's amount leaves one action whose undo goes back to the amount before the drag.
class ConnectionsStateAction : public juce::UndoableAction
{
public:
    ConnectionsStateAction (CableList* listToUse, std::vector<PatchCable> listBefore,
                            std::vector<PatchCable> listAfter, int key)
        : cableList (listToUse), before (std::move (listBefore)), after (std::move (listAfter)), coalesceKey (key)
    {
    }

    bool perform() override
    {
        cableList->replaceCables (after);
        return true;
    }

    bool undo() override
    {
        cableList->replaceCables (before);
        return true;
    }

    // The undo manager offers the next action after performing it, and only within one
    // transaction, so the merged action is not run again. Steps 100 to 80 and 80 to 60 with the
    // same key become 100 to 60. Null keeps the two apart, as a negative key does.
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* nextAction) override
    {
        auto* next = dynamic_cast<ConnectionsStateAction*> (nextAction);

        if (next == nullptr || coalesceKey < 0 || next->cableList != cableList || next->coalesceKey != coalesceKey)
            return nullptr;

        return new ConnectionsStateAction (cableList, before, next->after, coalesceKey);
    }

    // Not owned: the list must outlive the undo history that holds this action.
    CableList* cableList;
    std::vector<PatchCable> before;
    std::vector<PatchCable> after;
    int coalesceKey;
};

bool isValidIndex (const std::vector<PatchCable>& list, int index)
{
    return index >= 0 && (size_t) index < list.size();
}
} // namespace

CableList::CableList (juce::CriticalSection& patchLockToUse, juce::UndoManager& undoManagerToUse,
                      std::atomic<uint32_t>& revision)
    : patchLock (patchLockToUse), undoManager (undoManagerToUse), patchRevision (revision)
{
}

std::vector<PatchCable> CableList::defaultCables()
{
    return { { kInputNode, 0, 100.0f, 0 }, { 0, 1, 100.0f, 0 }, { 1, kOutputNode, 100.0f, 0 } };
}

std::vector<PatchCable> CableList::getConnections()
{
    const juce::ScopedLock sl (cablesLock);
    return cables;
}

void CableList::replaceCables (std::vector<PatchCable> newList)
{
    {
        const juce::ScopedLock sl (cablesLock);
        std::swap (cables, newList);
    }
    patchRevision.fetch_add (1, std::memory_order_relaxed);
    // The old list is freed here, outside the lock.
}

void CableList::performCableEdit (const juce::String& name, int coalesceKey,
                                  const std::function<void (std::vector<PatchCable>&)>& edit)
{
    // Held from the copy to the install. Otherwise a second edit could start from the same old
    // list, and whichever was installed last would drop the other's change.
    const juce::ScopedLock patch (patchLock);

    auto before = getConnections();
    auto after = before;
    edit (after);

    // The undo manager takes ownership of the action and performs it at once, so the new list is
    // in place when this returns.
    undoManager.perform (new ConnectionsStateAction (this, std::move (before), std::move (after), coalesceKey), name);
}

void CableList::addCable (int src, int dest, int port, float amount)
{
    // PatchCable takes the amount before the port, the reverse of this method's parameters.
    performCableEdit ("Add cable", -1, [&] (auto& list) { list.push_back ({ src, dest, amount, port }); });
}

void CableList::removeCable (int index)
{
    performCableEdit ("Remove cable", -1, [index] (auto& list) {
        if (isValidIndex (list, index))
            list.erase (list.begin() + index);
    });
}

void CableList::setCableAmount (int index, float amount)
{
    // The cable's index is the merge key, so steps on another cable stay separate. An edit with
    // key -1 in between, such as a removal that shifts the indices, also ends the merging.
    performCableEdit ("Set cable amount", index, [index, amount] (auto& list) {
        if (isValidIndex (list, index))
            list[(size_t) index].amount = juce::jlimit (0.0f, 100.0f, amount);
    });
}

void CableList::removeModuleCables (int slot)
{
    performCableEdit ("Remove module cables", -1, [slot] (auto& list) {
        std::erase_if (list, [slot] (const PatchCable& c) { return c.src == slot || c.dest == slot; });
    });
}

void CableList::replaceConnections (std::vector<PatchCable> newList, const juce::String& name)
{
    // Moving out of the captured list is fine because performCableEdit calls the edit exactly
    // once, before it returns.
    performCableEdit (name, -1, [&newList] (auto& list) { list = std::move (newList); });
}

void CableList::copyToEngine (ModuleEngine& engine) noexcept
{
    const juce::ScopedLock sl (cablesLock);
    engine.takeCableSnapshot (cables);
}
} // namespace Thudvane
