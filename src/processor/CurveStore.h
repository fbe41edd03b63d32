#pragma once

#include "engine/ModuleEngine.h"
#include "processor/CurveText.h"
#include "processor/LayoutStore.h"
#include "processor/ReleasePool.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Thudvane
{
// Drawn curves: one table per slot for six families and one per LFO, shared by pointer with the
// audio thread and stored as text in LAYOUT. The index is the slot, or the LFO (0, 1). A table
// never changes once installed; every edit installs a new one, and the replaced one is freed on
// the message thread. Edits hold the patch lock; the tables themselves sit under the store's own
// lock, which the audio thread takes only to copy the pointers.
class CurveStore
{
public:
    CurveStore (juce::CriticalSection& patchLock, LayoutStore& layout, ReleasePool& retiredObjects,
                std::atomic<uint32_t>& patchRevision);

    void setCurve (CurveFamily family, int index, const CurveValues& values);
    void clearCurve (CurveFamily family, int index);
    void setCurvePoint (CurveFamily family, int index, int point, float value);
    std::shared_ptr<const CurveTable> getCurve (CurveFamily family, int index);

    static juce::Identifier curveKey (CurveFamily family, int index);

    // The curve editor's node strings, through the undo manager unless a restore is running.
    void writeCurveNodes (const juce::String& key, const std::vector<juce::Point<float>>& nodes,
                          const std::vector<float>& bends);
    bool readCurveNodes (const juce::String& key, std::vector<juce::Point<float>>& nodes, std::vector<float>& bends);

    // A restore: the table takes its key's text, and the key is written again as the store writes it.
    void restoreFromLayout (CurveFamily family, int index);

    // The LAYOUT reaction: when key is a curve key, its table follows the key's text (no LAYOUT
    // write) and true is returned.
    bool followLayoutKey (const juce::Identifier& key);

    // Two slots trade their tables (a module swap).
    void swapSlots (int slotA, int slotB);

    // The block loop's copy of every table pointer, under the curves lock. Never allocates or frees.
    void copyToEngine (ModuleEngine& engine) noexcept;

private:
    std::shared_ptr<const CurveTable>& entry (CurveFamily family, int index);
    std::shared_ptr<const CurveTable> swap (CurveFamily family, int index, std::shared_ptr<const CurveTable> table);
    void install (CurveFamily family, int index, std::shared_ptr<const CurveTable> table);

    juce::CriticalSection& patchLock;
    LayoutStore& layout;
    ReleasePool& retiredObjects;
    std::atomic<uint32_t>& patchRevision;

    juce::CriticalSection curvesLock;
    ModuleEngine::SlotCurves distCurves;
    ModuleEngine::LfoCurves lfoCurves;
    ModuleEngine::SlotCurves volShaperCurves, waveshaperCurves, sampleAmpEnvCurves, samplePitchEnvCurves, pitchEnvCurves;

    JUCE_DECLARE_NON_COPYABLE (CurveStore)
};
} // namespace Thudvane
