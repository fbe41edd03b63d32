#pragma once

#include "processor/StateKeys.h"

#include <juce_data_structures/juce_data_structures.h>

namespace Thudvane
{
// LAYOUT: the keys of the patch that live outside the parameters (card places, names, drawn curves
// as text, sample references, view settings). Every write holds the patch lock, so a host saving
// or restoring on another thread never sees half an edit. While a restore runs, the stores' writes
// go past the undo manager: the restore starts a new history anyway.
class LayoutStore
{
public:
    LayoutStore (juce::CriticalSection& patchLock, juce::UndoManager& undoManager);

    // The tree itself, for reads and listeners. Code that writes it other than through the
    // operations below holds the patch lock.
    juce::ValueTree& tree() noexcept { return layoutTree; }
    juce::var get (const juce::Identifier& key) const { return layoutTree.getProperty (key); }
    juce::var get (const juce::Identifier& key, const juce::var& fallback) const { return layoutTree.getProperty (key, fallback); }
    bool has (const juce::Identifier& key) const { return layoutTree.hasProperty (key); }

    // A view's write: through the history when undoable, else past it.
    void set (const juce::Identifier& key, const juce::var& value, bool undoable);

    // The stores' writes: through the history unless a restore is running. A void value given to
    // setOrRemove removes the key.
    void write (const juce::Identifier& key, const juce::var& value);
    void remove (const juce::Identifier& key);
    void setOrRemove (const juce::Identifier& key, const juce::var& value);

    // The undo manager a store's LAYOUT write goes through: none while a restore runs.
    juce::UndoManager* undoManagerForWrites() noexcept { return restoring ? nullptr : &undoManager; }

    // True while a restore (or the processor's reaction to a changed key) writes LAYOUT.
    bool restoring = false;
    // True while an edit writes keys whose working copies it has already brought in line.
    bool reactionHeld = false;

private:
    juce::CriticalSection& patchLock;
    juce::UndoManager& undoManager;
    juce::ValueTree layoutTree { StateKeys::layoutType };

    JUCE_DECLARE_NON_COPYABLE (LayoutStore)
};
} // namespace Thudvane
