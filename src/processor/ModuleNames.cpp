/*
 * Builds the text shown for a slot from two sources: the custom name in the layout tree, read
 * under patchLock, and the engine's own copy of the slot's values. The title needs only the name.
 * The label looks at the kind first, so a custom name left on a slot of kind 0 shows in the title
 * but not in the label.
 */
#include "PluginProcessor.h"
#include "StateKeys.h"

#include "parameters/ParameterLayout.h"

// How every view names a slot: "M" and the slot number counted from 1, then the custom name
// (title and label) or a name made from the module kind (label).

namespace
{
juce::String slotPrefix (int slot)
{
    return "M" + juce::String (slot + 1);
}
} // namespace

juce::String ThudvaneAudioProcessor::getModuleName (int slot)
{
    // The text is copied out before the lock is released, so the caller holds no reference into
    // the tree.
    const juce::ScopedLock patch (patchLock);
    return layoutStore.tree().getProperty (Thudvane::LayoutKeys::indexedKey (Thudvane::LayoutKeys::moduleName, slot), "").toString();
}

juce::String ThudvaneAudioProcessor::getModuleTitle (int slot)
{
    const auto name = getModuleName (slot);
    return name.isNotEmpty() ? slotPrefix (slot) + ": " + name : slotPrefix (slot);
}

juce::String ThudvaneAudioProcessor::getModuleLabel (int slot)
{
    jassert (slot >= 0 && slot < numSlots);
    const auto& values = engine.slotParameters[slot];
    const int kind = values.getInt (SlotValue::kind);

    if (kind == 0)
        return slotPrefix (slot);

    if (const auto name = getModuleName (slot); name.isNotEmpty())
        return slotPrefix (slot) + ": " + name;

    // Gives an empty string when the parameter is missing or is not a choice; the final return
    // then falls back to the bare prefix.
    const auto currentItem = [this, slot] (const char* parameterName) -> juce::String {
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (slotParamId (slot, parameterName))))
            return choice->getCurrentChoiceName();
        return {};
    };

    juce::String label;

    switch (kind)
    {
        case 1:  label = "Filter"; break;
        case 2:  label = "Distortion"; break;
        case 3:  label = currentItem ("dynKind"); break;
        case 4:  label = currentItem ("utilKind"); break;
        default: label = values.getInt (SlotValue::eqMode) == 1 ? "Easy EQ" : "Advanced EQ"; break;
    }

    return label.isNotEmpty() ? slotPrefix (slot) + ": " + label : slotPrefix (slot);
}
