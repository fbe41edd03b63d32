#include "PluginProcessor.h"
#include "StateKeys.h"

// The processor's reaction to its trees. To LAYOUT: whenever a sample or curve key changes outside a restore
// (the stores' own writes, undo and redo, any other writer), the working copies follow the key's
// text. This is what makes sample and curve edits undoable: the history restores only text.

using namespace Thudvane;

void ThudvaneAudioProcessor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& key)
{
    // A parameter value reaching the history (UndoTransactions.cpp).
    if (tree.hasType (StateKeys::paramType))
    {
        nameUnnamedTransaction (tree);
        return;
    }

    if (tree != layoutStore.tree())
        return;

    notePatchChange();

    if (layoutStore.restoring || layoutStore.reactionHeld)
        return;

    // The writes the reaction makes go past the undo manager and do not call it again.
    const juce::ScopedValueSetter<bool> reacting (layoutStore.restoring, true);
    handleLayoutChange (key);
}

void ThudvaneAudioProcessor::handleLayoutChange (const juce::Identifier& key)
{
    const juce::ScopedLock patch (patchLock);

    if (curveStore.followLayoutKey (key))
        return;

    if (const int slot = parseIndexedKey (key, LayoutKeys::samplePath, numSlots); slot >= 0)
    {
        reloadSlotFromLayout (slot);
        return;
    }

    if (const int slot = parseIndexedKey (key, LayoutKeys::sampleName, numSlots); slot >= 0)
    {
        // The key already holds the text: only the working copy follows it.
        {
            const juce::ScopedLock sl (samplesLock);
            sampleNames[(size_t) slot] = layoutStore.tree().getProperty (key).toString();
        }
        notePatchChange();
    }
}

void ThudvaneAudioProcessor::reloadSlotFromLayout (int slot)
{
    const auto reference = layoutStore.tree().getProperty (LayoutKeys::indexedKey (LayoutKeys::samplePath, slot)).toString();
    setMissingSamplePath (slot, {});

    if (reference.isEmpty())
    {
        setSampleEntry (slot, nullptr, std::nullopt, {});
        return;
    }

    // A name stored beside the path (a custom name, or the one the history is restoring) wins
    // over the file's own name; the LAYOUT keys are left as the history wrote them.
    const auto storedName = layoutStore.tree().getProperty (LayoutKeys::indexedKey (LayoutKeys::sampleName, slot)).toString();

    if (! decodeIntoSlot (slot, resolveSamplePath (reference)))
    {
        // No audio of an earlier sample may go on playing under a reference that failed.
        setSampleEntry (slot, nullptr, std::nullopt, storedName);
        setMissingSamplePath (slot, reference);
        return;
    }

    if (storedName.isNotEmpty())
    {
        {
            const juce::ScopedLock sl (samplesLock);
            sampleNames[(size_t) slot] = storedName;
        }
        notePatchChange();
    }
}
