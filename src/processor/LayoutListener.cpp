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

    sampleStore.followLayoutKey (key);
}
