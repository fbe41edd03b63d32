#pragma once

#include "canvas/faces/FilterFaceCurves.h"

#include <juce_graphics/juce_graphics.h>

struct CardFaceContext;

// The faces of the filter modules' cards, for the card face table, and the readers that turn a
// slot's parameters into the values they draw. The Filter and Dual Filter faces draw cutoff,
// resonance and drive with the slot's modulation (CardFaceContext::modulatedSlotValue);
// the PhatFilter face draws its parameters as set; the AutoFilter face adds the cutoff the engine
// runs now. Each curve is kept in the context's face curve cache on its inputs, so a paint with
// unchanged inputs evaluates no response.

FilterFaceValues readFilterFaceValues (const CardFaceContext& context, int slot);
DualFilterFaceValues readDualFilterFaceValues (const CardFaceContext& context, int slot);
PhatFilterFaceValues readPhatFilterFaceValues (const CardFaceContext& context, int slot);
AutoFilterFaceValues readAutoFilterFaceValues (const CardFaceContext& context, int slot);

void drawFilterFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area);
void drawDualFilterFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area);
void drawPhatFilterFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area);
void drawAutoFilterFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area);

// What the faces draw from the engine besides the parameters (modulation offsets, the AutoFilter's
// running cutoff) and the sample rate, as one number each.
juce::uint64 filterFaceDisplayState (const CardFaceContext& context, int slot);
juce::uint64 dualFilterFaceDisplayState (const CardFaceContext& context, int slot);
juce::uint64 phatFilterFaceDisplayState (const CardFaceContext& context, int slot);
juce::uint64 autoFilterFaceDisplayState (const CardFaceContext& context, int slot);

//==============================================================================
// What the four painters share.

// The processor's sample rate, 44100 while it has none.
double filterFaceSampleRate (const CardFaceContext& context);

// The sample rate, an engine value the face draws (0 for none) and the slot's modulation offsets
// on those rows, folded into one number; offsets and values that are no number count as 0.
juce::uint64 filterFaceEngineState (const CardFaceContext& context, int slot, std::initializer_list<int> rows,
                                    float engineValue = 0.0f);

// The faint 0 dB line across the graph of a card.
void drawFilterFaceZeroLine (juce::Graphics& g, juce::Rectangle<int> area);

// "Double-click for full editor" in the bottom 14 px of the graph.
void drawFilterFaceEditorHint (const CardFaceContext& context, juce::Graphics& g, juce::Rectangle<int> area);

// Strokes a polyline kept in the context's face curve cache as curve `part` of the slot (its stroked
// outline as part + 1), made by makePoints only when key differs from the one it was made for.
// Dashes: dash and gap lengths, or none for a solid stroke.
void drawKeptFilterFaceCurve (const CardFaceContext& context, juce::Graphics& g, int slot, int part, juce::uint64 key,
                              const std::function<void (std::vector<juce::Point<float>>&)>& makePoints,
                              float strokeWidth, std::initializer_list<float> dashes = {});
