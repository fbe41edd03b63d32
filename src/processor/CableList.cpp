#include "PluginProcessor.h"

// The cable list: an ordered vector under cablesLock, changed only by whole-list undoable actions.
// New lists are built outside the lock; the lock is held only to copy or swap a whole list.

namespace
{
// One cable edit: the whole list before and after. Amount steps of one cable merge, so dragging a
// cable's amount leaves one action whose undo goes back to the amount before the drag.
class ConnectionsStateAction : public juce::UndoableAction
{
public:
    ConnectionsStateAction (ThudvaneAudioProcessor* processorToUse, std::vector<PatchCable> listBefore,
                            std::vector<PatchCable> listAfter, int key)
        : processor (processorToUse), before (std::move (listBefore)), after (std::move (listAfter)), coalesceKey (key)
    {
    }

    bool perform() override
    {
        processor->replaceCables (after);
        return true;
    }

    bool undo() override
    {
        processor->replaceCables (before);
        return true;
    }

    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* nextAction) override
    {
        auto* next = dynamic_cast<ConnectionsStateAction*> (nextAction);

        if (next == nullptr || coalesceKey < 0 || next->processor != processor || next->coalesceKey != coalesceKey)
            return nullptr;

        return new ConnectionsStateAction (processor, before, next->after, coalesceKey);
    }

    ThudvaneAudioProcessor* processor;
    std::vector<PatchCable> before;
    std::vector<PatchCable> after;
    int coalesceKey;
};

bool isValidIndex (const std::vector<PatchCable>& list, int index)
{
    return index >= 0 && (size_t) index < list.size();
}
} // namespace

std::vector<PatchCable> ThudvaneAudioProcessor::getConnections()
{
    const juce::ScopedLock sl (cablesLock);
    return cables;
}

void ThudvaneAudioProcessor::replaceCables (std::vector<PatchCable> newList)
{
    {
        const juce::ScopedLock sl (cablesLock);
        std::swap (cables, newList);
    }
    notePatchChange();
    // The old list is freed here, outside the lock.
}

void ThudvaneAudioProcessor::performCableEdit (const juce::String& name, int coalesceKey,
                                               const std::function<void (std::vector<PatchCable>&)>& edit)
{
    const juce::ScopedLock patch (patchLock);

    auto before = getConnections();
    auto after = before;
    edit (after);

    undoManager.perform (new ConnectionsStateAction (this, std::move (before), std::move (after), coalesceKey), name);
}

void ThudvaneAudioProcessor::addCable (int src, int dest, int port, float amount)
{
    performCableEdit ("Add cable", -1, [&] (auto& list) { list.push_back ({ src, dest, amount, port }); });
}

void ThudvaneAudioProcessor::removeCable (int index)
{
    performCableEdit ("Remove cable", -1, [index] (auto& list) {
        if (isValidIndex (list, index))
            list.erase (list.begin() + index);
    });
}

void ThudvaneAudioProcessor::setCableAmount (int index, float amount)
{
    performCableEdit ("Set cable amount", index, [index, amount] (auto& list) {
        if (isValidIndex (list, index))
            list[(size_t) index].amount = juce::jlimit (0.0f, 100.0f, amount);
    });
}

void ThudvaneAudioProcessor::removeModuleCables (int slot)
{
    performCableEdit ("Remove module cables", -1, [slot] (auto& list) {
        std::erase_if (list, [slot] (const PatchCable& c) { return c.src == slot || c.dest == slot; });
    });
}

void ThudvaneAudioProcessor::replaceConnections (std::vector<PatchCable> newList, const juce::String& name)
{
    performCableEdit (name, -1, [&newList] (auto& list) { list = std::move (newList); });
}
