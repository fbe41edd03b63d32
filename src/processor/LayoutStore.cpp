/*
 * Changes LAYOUT properties under the patch lock, and differs by call in who picks the undo
 * manager: the caller of set() does, while write() and remove() ask undoManagerForWrites().
 */
#include "LayoutStore.h"

namespace Thudvane
{
LayoutStore::LayoutStore (juce::CriticalSection& patchLockToUse, juce::UndoManager& undoManagerToUse)
    : patchLock (patchLockToUse), undoManager (undoManagerToUse)
{
}

void LayoutStore::set (const juce::Identifier& key, const juce::var& value, bool undoable)
{
    const juce::ScopedLock patch (patchLock);
    layoutTree.setProperty (key, value, undoable ? &undoManager : nullptr);
}

void LayoutStore::write (const juce::Identifier& key, const juce::var& value)
{
    const juce::ScopedLock patch (patchLock);
    layoutTree.setProperty (key, value, undoManagerForWrites());
}

void LayoutStore::remove (const juce::Identifier& key)
{
    const juce::ScopedLock patch (patchLock);
    layoutTree.removeProperty (key, undoManagerForWrites());
}

void LayoutStore::setOrRemove (const juce::Identifier& key, const juce::var& value)
{
    // A missing key reads as void, so copying one slot's absent value to another slot clears it
    // there too.
    if (value.isVoid())
        remove (key);
    else
        write (key, value);
}
} // namespace Thudvane
