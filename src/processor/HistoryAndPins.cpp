#include "PluginProcessor.h"
#include "StateKeys.h"

// What the history panel shows and does: the list of history entries, a jump to any point of the
// history, and pins. A pin is a named snapshot of the whole patch in "PINS"; pins are kept outside
// the history, but restoring one is a single undoable step. Every operation holds the patch lock,
// as edits and host saves and restores do.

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

juce::StringArray ThudvaneAudioProcessor::getHistoryEntries()
{
    const juce::ScopedLock patch (patchLock);

    // The manager lists what can be undone newest first; the panel shows time order.
    const auto undoable = undoManager.getUndoDescriptions();
    juce::StringArray entries;
    for (int i = undoable.size(); --i >= 0;)
        entries.add (undoable[i]);

    entries.addArray (undoManager.getRedoDescriptions());

    for (auto& entry : entries)
        if (entry.isEmpty())
            entry = unnamedTransactionName;

    return entries;
}

void ThudvaneAudioProcessor::goToHistoryStep (int step)
{
    const juce::ScopedLock patch (patchLock);
    closePendingTransaction();

    const int target = juce::jlimit (0, getHistoryEntries().size(), step);

    // Counted once and kept in step with each undo or redo, rather than listed again every time.
    int applied = undoManager.getUndoDescriptions().size();

    for (; applied > target; --applied)
        if (! undoManager.canUndo() || ! undoManager.undo())
            return;

    for (; applied < target; ++applied)
        if (! undoManager.canRedo() || ! undoManager.redo())
            return;
}

void ThudvaneAudioProcessor::addPin (const juce::String& name)
{
    const juce::ScopedLock patch (patchLock);
    closePendingTransaction();

    juce::ValueTree pin (HistoryKeys::pinType);
    pin.setProperty (HistoryKeys::pinName, name.isNotEmpty() ? name : unnamedPinPrefix + juce::String (pinsTree.getNumChildren() + 1),
                     nullptr);
    pin.setProperty (HistoryKeys::pinTime, juce::Time::currentTimeMillis(), nullptr);
    pin.appendChild (buildStateTreeWithoutPins(), nullptr);

    pinsTree.appendChild (pin, nullptr);
}

void ThudvaneAudioProcessor::renamePin (int index, const juce::String& name)
{
    const juce::ScopedLock patch (patchLock);

    if (auto pin = pinsTree.getChild (index); pin.isValid() && name.isNotEmpty())
        pin.setProperty (HistoryKeys::pinName, name, nullptr);
}

void ThudvaneAudioProcessor::removePin (int index)
{
    const juce::ScopedLock patch (patchLock);
    pinsTree.removeChild (index, nullptr);
}

void ThudvaneAudioProcessor::restorePin (int index)
{
    const juce::ScopedLock patch (patchLock);

    const auto pin = pinsTree.getChild (index);
    const auto pinState = pin.getChildWithName (HistoryKeys::stateType);
    if (! pinState.isValid())
        return;

    closePendingTransaction();
    auto stateBefore = buildStateTreeWithoutPins();

    // Building wrote parameter values the parameter state had not yet recorded into a transaction
    // of their own; it is closed and named like any other before the restore begins its own.
    closePendingTransaction();

    // The pin's own copy: renaming or removing the pin later changes nothing that redo brings
    // back. A pin never holds pins; one that does (a damaged saved state) must still not replace
    // the pin list, which no undo of the restore would bring back.
    auto restoredState = pinState.createCopy();
    for (auto nested = restoredState.getChildWithName (HistoryKeys::pinsType); nested.isValid();
         nested = restoredState.getChildWithName (HistoryKeys::pinsType))
        restoredState.removeChild (nested, nullptr);

    undoManager.beginNewTransaction (restorePinPrefix + pin.getProperty (HistoryKeys::pinName).toString());
    undoManager.perform (new RestorePinAction (*this, std::move (stateBefore), std::move (restoredState)));

    // The next edit starts a transaction of its own.
    undoManager.beginNewTransaction();
}
