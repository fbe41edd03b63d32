#pragma once

#include "engine/PatchModel.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace juce
{
class RangedAudioParameter;
}

// Pure layout and text rules of the cards and the output node: where a card's controls, captions
// and values go, card titles' short names, the output node's value texts, meter and warning, and
// how modulation moves a shown value. Everything is in card-local integer pixels.

//==============================================================================
// The rows at a card's top and bottom that hold its rounded corners; between them the card's
// body covers its whole width with opaque paint.
inline constexpr int kCardRimRows = 12;

//==============================================================================
// The strips below a card's controls that the card painter fills: the bottom pill row (STACK,
// trigger or sync pill), the "Edit" strip and the Phaser's "Freeze" row; each takes 20 px.
int cardStripRows (int kind, int sub) noexcept;

// The row of up to seven controls of an uncollapsed card, each control in its own column.
struct CardControlRow
{
    int columns = 1;        // bound controls, at least 1
    int columnWidth = 224;  // 224 / columns
    int faceHeight = 0;     // 84 on cards with a face, else 0
    int top = 47;           // top of the controls
    int controlHeight = 63; // knob height: 63, 43 or 23 for 0, 1 or 2 strips
    int pillHeight = 22;    // a pill switch's height, centred in the control height
    int captionY = 32;
    int captionHeight = 15;
    int valueY = 110;
    int valueHeight = 16;

    int columnX (int column) const noexcept { return 8 + column * columnWidth; }

    juce::Rectangle<int> knobBounds (int column) const noexcept;
    juce::Rectangle<int> pillBounds (int column) const noexcept;
    juce::Rectangle<int> captionBounds (int column) const noexcept;

    // The dark pill under a knob that holds its value, inset by 1/14 of the column on each side.
    juce::Rectangle<int> valueBounds (int column) const noexcept;

    // The whole column of a control: caption, control and value.
    juce::Rectangle<int> cellBounds (int column) const noexcept;
};

// For a card of that uncollapsed height (130 or 214), strip count and number of bound controls.
CardControlRow cardControlRow (int cardHeight, int stripRows, int boundControls) noexcept;

//==============================================================================
// The shorter form of a few long module names on card titles ("Easy Compressor" -> "Easy Comp");
// every other text is returned unchanged.
juce::String shortenModuleName (const juce::String& name);

// "STACK x<n>" for a raw stack value, which counts 1 .. 16.
juce::String stackLabel (float rawStack);
int stackCount (float rawStack) noexcept;

//==============================================================================
// Modulation as the views show it. A non-finite offset counts as 0.

// The rule the engine applies to a slot parameter: the offset scaled by the room left on its side,
// so the value never leaves the range (v 0.8 with -0.5 gives 0.4, with +0.5 gives 0.9).
float modulatedNormalised (float normalisedValue, float offset) noexcept;

// The normalised value that the rule above turns into shown (clamped to 0 .. 1); current when the
// offset pins every value to one end.
float unmodulatedNormalised (float shown, float offset, float current) noexcept;

// Card knobs: the change that rule makes to the normalised value.
float cardModulationDelta (float normalisedValue, float offset) noexcept;

// A parameter's plain value moved by a modulation offset as the engine applies it; raw itself
// without a parameter or with an offset of 0.
float modulatedParameterValue (const juce::RangedAudioParameter* parameter, float raw, float offset);

// The plain value whose modulated value is shown: what a drag writes so that the shown value lands
// where the pointer is. currentRaw is kept when no value would show there.
float unmodulatedParameterValue (const juce::RangedAudioParameter* parameter, float shown, float offset, float currentRaw);

// The output gain: the engine adds the offset to the normalised value and clamps it to 0 .. 1.
// Returns the normalised value the engine applies.
float masterGainModulationTarget (float normalisedValue, float offset) noexcept;

// A display value read from the engine, or 0 when it is not a finite number.
inline float finiteOrZero (float value) noexcept { return std::isfinite (value) ? value : 0.0f; }

//==============================================================================
// The output node.

// "Mix-out": the percentage rounded half away from zero ("3%" for 2.5).
juce::String formatOutputMix (float percent);

// "Gain": the linear factor (0 .. 2) in dB with one decimal ("-1.9 dB" for 0.8), "-inf dB" at 0.
juce::String formatOutputGain (float linearGain);

// "Ceiling": dB with up to two decimals below 10 dB in magnitude, whole dB from there ("-0.25 dB",
// "-12 dB").
juce::String formatOutputCeiling (float decibels);

// A peak meter's fill on a 48 dB scale up to 0 dBFS: 0 .. 1.
float outputMeterLevel (float linearPeak) noexcept;

// The filled width of a meter bar of that width, and the fill's colour (accent, orange above 0.75,
// red above 0.92).
int outputMeterWidth (float level, int barWidth) noexcept;
juce::Colour outputMeterColour (float level) noexcept;

// The warning line under the meters: "no input" (severe) with no cable into the output, "Increase
// input" when every such cable's amount is below 0.5 %, else empty.
juce::String getOutputWarning (const std::vector<PatchCable>& cables, bool& severe);

inline const juce::Colour outputWarningSevereColour { 0xffe8503c };
inline const juce::Colour outputWarningColour { 0xffe8b23c };
