#pragma once

#include "canvas/faces/SignalFace.h"
#include "engine/PatchModel.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

class CanvasModel;
class CardTextCache;
class EqFaceParameters;
class FaceCurveCache;
class SampleFacePeaks;
class ThudvaneAudioProcessor;
struct CableFrame;
struct GestureState;

// What a card face draws from and with, and nothing else of the canvas: the canvas makes one for
// each paint of a face and each look at a face's display state. It is a handful of references, so
// making one costs nothing; the caches it names belong to whoever made it and outlive it.
struct CardFaceContext
{
    // Parameters, drawn curves, samples, the sample rate and the engine's display values.
    ThudvaneAudioProcessor& processor;

    // The patch as the canvas reads it (slot kinds, card values).
    const CanvasModel& model;

    // The cables of the view shown (the Mixer face draws a bar per input).
    const CableFrame& cables;

    // The pointer gesture: the EQ band or Mixer input being dragged is drawn lit.
    const GestureState& gesture;

    // Curves kept between paints, the Sample faces' peak columns, the Sub Generator faces' state
    // between paints, the EQ faces' parameter lookups and the laid-out texts.
    FaceCurveCache& curves;
    SampleFacePeaks& samplePeaks;
    std::array<SubGenFaceState, kNumSlotNodes>& subGenStates;
    EqFaceParameters& eqParameters;
    CardTextCache& texts;

    // A slot parameter's value as the engine runs it (see modulatedSlotParameter).
    float modulatedSlotValue (int slot, const juce::String& name, int row) const;

    // The text of a parameter's current value, as card knobs show it.
    juce::String paramDisplayText (const juce::String& parameterId) const;

    // A short one-line text through the text cache, fitted to its area as every view fits its texts
    // (made smaller down to 8 px, then shortened at its end).
    void drawCardText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
                       juce::Justification justification) const;

    // The same in colour, which is left as g's colour.
    void drawCardText (juce::Graphics& g, juce::Colour colour, const juce::String& text, const juce::Font& font,
                       juce::Rectangle<int> area, juce::Justification justification) const;
};

// A slot parameter's value as the engine runs it: the raw value moved by the slot's modulation on
// that row (the offset scaled by the room left on its side, an offset that is no number counting
// as 0); the raw value for a row outside the modulation table, 0 for a slot or name with no
// parameter. Faces and the canvas's gestures show modulated values through it.
float modulatedSlotParameter (ThudvaneAudioProcessor& processor, int slot, const juce::String& name, int row);
