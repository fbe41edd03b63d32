/*
 * Remembers a slot's rounded kind and sub-kind at attach and compares them with the live parameter
 * values on each hasChanged call. The pointers lead into the state given to attach, so that state
 * must outlive their use.
 */
#include "overlays/SlotKindWatch.h"

#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"

namespace Thudvane
{
namespace
{
int roundedChoice (const std::atomic<float>* value) noexcept
{
    return value != nullptr ? juce::roundToInt (value->load (std::memory_order_relaxed)) : -1;
}
} // namespace

void SlotKindWatch::attach (juce::AudioProcessorValueTreeState& state, int slot)
{
    kindValue = state.getRawParameterValue (slotParamId (slot, "kind"));
    utilKindValue = state.getRawParameterValue (slotParamId (slot, "utilKind"));
    dynKindValue = state.getRawParameterValue (slotParamId (slot, "dynKind"));
    attachedKind = roundedChoice (kindValue);
    // Comes after the pointers are set, since subKind reads through them.
    attachedSubKind = subKind (attachedKind);
}

void SlotKindWatch::detach() noexcept
{
    kindValue = utilKindValue = dynKindValue = nullptr;
    attachedKind = attachedSubKind = -1;
}

int SlotKindWatch::subKind (int kind) const noexcept
{
    // Other kinds yield -1, so moving an unused sub-kind parameter doesn't count as a change of
    // module.
    if (kind == (int) ModuleKind::utility)
        return roundedChoice (utilKindValue);
    if (kind == (int) ModuleKind::dynamics)
        return roundedChoice (dynKindValue);
    return -1;
}

bool SlotKindWatch::hasChanged() const noexcept
{
    if (kindValue == nullptr)
        return false;

    const int kind = roundedChoice (kindValue);
    return kind != attachedKind || subKind (kind) != attachedSubKind;
}
} // namespace Thudvane
