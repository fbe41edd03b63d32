#pragma once

// What the distortion family's modules share beyond their interface: reading a slot's settings
// with their modulation.

#include "engine/SlotContext.h"

#include <algorithm>

namespace DistortionSupport
{
// Reads a slot value and bends it by the modulation of its destination row.
struct SlotReader
{
    const SlotContext& context;
    const SlotParameterCache& params = context.parameters;

    float raw (int entry) const noexcept { return params.get (entry); }
    int integer (int entry) const noexcept { return params.getInt (entry); }
    bool on (int entry) const noexcept { return params.isOn (entry); }
    float modulated (int entry, int row) const noexcept { return context.modulate (row, params.get (entry)); }
    // A value already read (and limited) by the caller, bent by its row.
    float bent (int row, float value) const noexcept { return context.modulate (row, value); }

    int stackStages() const noexcept { return std::clamp (params.getInt (SlotValue::stack), 1, kMaxStackStages); }
};
} // namespace DistortionSupport
