#pragma once

#include "engine/ModuleEngine.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <functional>
#include <vector>

namespace Thudvane
{
// The cable list: an ordered vector under its own lock, changed by views only through whole-list
// undoable actions. New lists are built outside the lock; the lock is held only to copy or swap a
// whole list, so the audio thread's copy never waits long.
class CableList
{
public:
    CableList (juce::CriticalSection& patchLock, juce::UndoManager& undoManager, std::atomic<uint32_t>& patchRevision);

    // Edits, each one undoable action holding the whole list before and after.
    void addCable (int src, int dest, int port, float amount);
    void removeCable (int index);
    void setCableAmount (int index, float amount);
    void removeModuleCables (int slot);

    // A copy of the list.
    std::vector<PatchCable> getConnections();

    // Installs a whole new list (built by the caller, outside the lock); no undo.
    void replaceCables (std::vector<PatchCable> newList);

    // Installs a whole new list as one undoable cable edit named name (the list before and after).
    void replaceConnections (std::vector<PatchCable> newList, const juce::String& name);

    // The list a new instance starts with: input -> slot 0 -> slot 1 -> output.
    static std::vector<PatchCable> defaultCables();

    // The block loop's copy, under the cables lock.
    void copyToEngine (ModuleEngine& engine) noexcept;

private:
    void performCableEdit (const juce::String& name, int coalesceKey,
                           const std::function<void (std::vector<PatchCable>&)>& edit);

    juce::CriticalSection& patchLock;
    juce::UndoManager& undoManager;
    std::atomic<uint32_t>& patchRevision;

    juce::CriticalSection cablesLock;
    std::vector<PatchCable> cables = defaultCables();

    JUCE_DECLARE_NON_COPYABLE (CableList)
};
} // namespace Thudvane
