#pragma once

#include "canvas/ModuleCatalogue.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

// The editor benches' patch: every slot holds a module, the catalogue in order, then again from
// the top.
namespace Bench
{
inline void setEditorBenchParameter (ThudvaneAudioProcessor& processor, const juce::String& id, float value)
{
    if (auto* parameter = processor.apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline void fillEditorBenchPatch (ThudvaneAudioProcessor& processor)
{
    const auto catalogue = ModuleCatalogue();
    for (int slot = 0; slot < ThudvaneAudioProcessor::numSlots; ++slot)
    {
        const auto& entry = catalogue[(size_t) slot % catalogue.size()];
        setEditorBenchParameter (processor, slotParamId (slot, "kind"), (float) entry.kind);
        setEditorBenchParameter (processor, slotParamId (slot, Thudvane::subKindParameter (entry.kind)), (float) entry.sub);
    }
}
} // namespace Bench
