/*
 * Keeps one built path per slot and part, and rebuilds it only when the caller's input number
 * differs from the stored one.
 */
#include "FaceCurveCache.h"

const juce::Path& FaceCurveCache::get (int slot, int part, juce::uint64 inputs, const std::function<void (juce::Path&)>& build)
{
    if (slot < 0 || slot >= kNumSlotNodes || part < 0 || part >= curvesPerSlot)
        return empty;

    auto& entry = entries[(size_t) (slot * curvesPerSlot + part)];
    if (! entry.made || entry.inputs != inputs)
    {
        entry.path.clear();
        if (build != nullptr)
            build (entry.path);
        entry.inputs = inputs;
        entry.made = true;
        ++builds;
    }

    return entry.path;
}

void FaceCurveCache::clear() noexcept
{
    for (auto& entry : entries)
    {
        // Dropping the flag forces a rebuild even if the same input number comes back.
        entry.made = false;
        entry.path.clear();
    }
}
