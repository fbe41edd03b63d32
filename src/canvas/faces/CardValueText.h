#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The short value texts of module cards: under their knobs, in some titles and on some faces.

// The text of a number for the parameter with that ID, chosen by what the ID names (switches,
// semitone offsets, bit depths, frequencies, plain numbers). The phaser rate reads the same slot's
// freeze switch from the state.
juce::String formatCardValue (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, float value);

// The text of the parameter's current value: a choice's item name, else formatCardValue of its
// value. Empty for an ID the state does not know.
juce::String paramDisplayText (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);
