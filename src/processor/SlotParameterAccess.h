#pragma once

#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <atomic>

namespace Thudvane
{
// How the views reach a slot's parameter by its name ("kind", "eqMode", ...), in place of
// spelling out the parameter state and the id each time.

// The parameter's raw value (real units, as the parameter state holds it), or nullptr for a name
// the slot has no parameter of. The pointer lives as long as the processor.
inline std::atomic<float>* slotRawValue (ThudvaneAudioProcessor& processor, int slot, const juce::String& name)
{
    return processor.apvts.getRawParameterValue (slotParamId (slot, name));
}

// The parameter's raw value now, or fallback for a name the slot has no parameter of.
inline float slotValue (ThudvaneAudioProcessor& processor, int slot, const juce::String& name, float fallback = 0.0f)
{
    const auto* raw = slotRawValue (processor, slot, name);
    return raw != nullptr ? raw->load (std::memory_order_relaxed) : fallback;
}

// The parameter itself, or nullptr.
inline juce::RangedAudioParameter* slotParameter (ThudvaneAudioProcessor& processor, int slot, const juce::String& name)
{
    return processor.apvts.getParameter (slotParamId (slot, name));
}
} // namespace Thudvane
