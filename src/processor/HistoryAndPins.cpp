#include "HistoryAndPins.h"

#include "PluginProcessor.h"

namespace HistoryKeys = Thudvane::StateKeys;

namespace
{
const juce::String unnamedTransactionName { "Edit" };
const juce::String restorePinPrefix { "Restore pin: " };
const juce::String unnamedPinPrefix { "Pin " };

// A pin restore and its undo: both states are whole patches without "PINS", so neither direction
// touches the pin list, and both keep "midiMode" as it is. Written into the existing parameter
// tree, the restore leaves the history in place around it.
class RestorePinAction : public juce::UndoableAction
{
public:
    RestorePinAction (ThudvaneAudioProcessor& processorToUse, juce::ValueTree before, juce::ValueTree pin)
        : processor (processorToUse), stateBefore (std::move (before)), pinState (std::move (pin))
    {
    }

    bool perform() override { return restore (pinState); }
    bool undo() override { return restore (stateBefore); }

    // A full patch is large; this keeps the number of pin restores the history holds sensible.
    int getSizeInUnits() override { return 4000; }

private:
    bool restore (const juce::ValueTree& state)
    {
        if (! processor.restoreStateTree (state, false, true))
            return false;

        processor.updateHostDisplay();
        return true;
    }

    ThudvaneAudioProcessor& processor;
    juce::ValueTree stateBefore;
    juce::ValueTree pinState;
};
} // namespace

namespace Thudvane
{
HistoryAndPins::HistoryAndPins (ThudvaneAudioProcessor& processorToUse) : processor (processorToUse) {}

juce::StringArray HistoryAndPins::getHistoryEntries()
{
    const juce::ScopedLock patch (processor.patchLock);

    // The manager lists what can be undone newest first; the panel shows time order.
    const auto undoable = processor.undoManager.getUndoDescriptions();
    juce::StringArray entries;
    for (int i = undoable.size(); --i >= 0;)
        entries.add (undoable[i]);

    entries.addArray (processor.undoManager.getRedoDescriptions());

    for (auto& entry : entries)
        if (entry.isEmpty())
            entry = unnamedTransactionName;

    return entries;
}

void HistoryAndPins::goToHistoryStep (int step)
{
    const juce::ScopedLock patch (processor.patchLock);
    processor.closePendingTransaction();

    const int target = juce::jlimit (0, getHistoryEntries().size(), step);

    // Counted once and kept in step with each undo or redo, rather than listed again every time.
    int applied = processor.undoManager.getUndoDescriptions().size();

    for (; applied > target; --applied)
        if (! processor.undoManager.canUndo() || ! processor.undoManager.undo())
            return;

    for (; applied < target; ++applied)
        if (! processor.undoManager.canRedo() || ! processor.undoManager.redo())
            return;
}

void HistoryAndPins::addPin (const juce::String& name)
{
    const juce::ScopedLock patch (processor.patchLock);
    processor.closePendingTransaction();

    juce::ValueTree pin (HistoryKeys::pinType);
    pin.setProperty (HistoryKeys::pinName, name.isNotEmpty() ? name : unnamedPinPrefix + juce::String (pinsTree.getNumChildren() + 1),
                     nullptr);
    pin.setProperty (HistoryKeys::pinTime, juce::Time::currentTimeMillis(), nullptr);
    pin.appendChild (processor.buildStateTreeWithoutPins(), nullptr);

    pinsTree.appendChild (pin, nullptr);
}

void HistoryAndPins::renamePin (int index, const juce::String& name)
{
    const juce::ScopedLock patch (processor.patchLock);

    if (auto pin = pinsTree.getChild (index); pin.isValid() && name.isNotEmpty())
        pin.setProperty (HistoryKeys::pinName, name, nullptr);
}

void HistoryAndPins::removePin (int index)
{
    const juce::ScopedLock patch (processor.patchLock);
    pinsTree.removeChild (index, nullptr);
}

void HistoryAndPins::restorePin (int index)
{
    const juce::ScopedLock patch (processor.patchLock);

    const auto pin = pinsTree.getChild (index);
    const auto pinState = pin.getChildWithName (HistoryKeys::stateType);
    if (! pinState.isValid())
        return;

    processor.closePendingTransaction();
    auto stateBefore = processor.buildStateTreeWithoutPins();

    // Building wrote parameter values the parameter state had not yet recorded into a transaction
    // of their own; it is closed and named like any other before the restore begins its own.
    processor.closePendingTransaction();

    // The pin's own copy: renaming or removing the pin later changes nothing that redo brings
    // back. A pin never holds pins; one that does (a damaged saved state) must still not replace
    // the pin list, which no undo of the restore would bring back.
    auto restoredState = pinState.createCopy();
    for (auto nested = restoredState.getChildWithName (HistoryKeys::pinsType); nested.isValid();
         nested = restoredState.getChildWithName (HistoryKeys::pinsType))
        restoredState.removeChild (nested, nullptr);

    processor.undoManager.beginNewTransaction (restorePinPrefix + pin.getProperty (HistoryKeys::pinName).toString());
    processor.undoManager.perform (new RestorePinAction (processor, std::move (stateBefore), std::move (restoredState)));

    // The next edit starts a transaction of its own.
    processor.undoManager.beginNewTransaction();
}
} // namespace Thudvane
