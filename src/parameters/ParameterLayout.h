#pragma once

#include "ParameterSpec.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace Thudvane
{

inline constexpr int kNumSlots = 64;
inline constexpr int kParamsPerSlot = 398;
inline constexpr int kNumGlobalParams = 140;
inline constexpr int kFirstGlobalParamIndex = kNumSlots * kParamsPerSlot;     // 25,472
inline constexpr int kNumParameters = kFirstGlobalParamIndex + kNumGlobalParams; // 25,612
inline constexpr int kNumEqBands = 16;
inline constexpr int kNumPhatStages = 3;
inline constexpr int kNumMacros = 6;
inline constexpr int kNumModulators = 2;   // envelopes and LFOs each
inline constexpr int kNumModRows = 16;

// Default frequency of EQ band b (1 .. 16) in Hz.
float eqBandDefaultFrequency (int band);

// One parameter as the layout creates it: its full ID, its full display name, its table row
// and its default for this slot (the table default unless the slot, band or stage changes it).
struct ParameterDefinition
{
    juce::String id;
    juce::String displayName;
    const ParamSpec* spec = nullptr;
    float defaultValue = 0.0f;
};

// The 398 parameters of one slot, in creation order.
std::vector<ParameterDefinition> makeSlotParameterDefinitions (int slot);

// Position of a slot parameter within its slot's block of 398 (the same for every slot), or -1.
// The name carries its band or stage number where it has one ("eqFreq12").
int slotParameterOffset (const juce::String& name);

// The 140 global parameters, in creation order.
std::vector<ParameterDefinition> makeGlobalParameterDefinitions();

// All 25,612 parameters in creation order (the host's parameter index).
juce::AudioProcessorValueTreeState::ParameterLayout buildParameterLayout();

} // namespace Thudvane

// "m" + slot + "_" + name: the ID of a slot parameter. Neither the slot nor the name is checked.
juce::String slotParamId (int slot, const juce::String& name);
