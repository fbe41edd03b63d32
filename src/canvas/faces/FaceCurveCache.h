#pragma once

#include "engine/PatchModel.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>

// Curves of the card faces, kept between paints: each is made again only when the number that
// stands for its inputs (values after modulation, sample rate, size) changes, so a paint with
// unchanged inputs evaluates no response function. Up to four curves per slot.
class FaceCurveCache
{
public:
    static constexpr int curvesPerSlot = 4;

    // The curve `part` of the slot for those inputs, made by build when it is not the one kept.
    const juce::Path& get (int slot, int part, juce::uint64 inputs, const std::function<void (juce::Path&)>& build);

    // How many curves were made since construction.
    int getBuildCount() const noexcept { return builds; }

    // Forgets every curve.
    void clear() noexcept;

private:
    struct Entry
    {
        bool made = false;
        juce::uint64 inputs = 0;
        juce::Path path;
    };

    std::array<Entry, (size_t) (kNumSlotNodes * curvesPerSlot)> entries;
    juce::Path empty;
    int builds = 0;
};
