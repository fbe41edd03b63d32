#pragma once

#include <juce_graphics/juce_graphics.h>

struct CardFaceContext;

// The faces of the module cards: what a module does, drawn into the upper part of its card
// (most faces plot into x + 4 .. x + w - 4, y + 30 .. y + 110). The card painter looks a card's
// face up by the module's kind and sub-kind and calls it with the card's own rectangle.
//
// A face draws from the slot's parameters, which the canvas watches for it, and may draw from the
// engine's display values (meters, rings, positions). Such a face also gives a display state: a
// number that changes whenever what it draws from the engine changes; the canvas's timer repaints
// the card only then, so an idle canvas repaints nothing.

using CardFacePainter = void (*) (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area);
using CardFaceDisplayState = juce::uint64 (*) (const CardFaceContext& context, int slot);

struct CardFace
{
    CardFacePainter paint = nullptr;               // nullptr: the card shows no face
    CardFaceDisplayState displayState = nullptr;   // nullptr: the face draws only from parameters
};

enum class CardFaceKind
{
    none, eq, filter, distortion, dynamics, scope, subGenerator, mixer, bandSplit, sample, volumeShaper,
    clipDistortion, waveshaper, fundamentalBooster, pitchEnvelope, group, phatFilter, autoFilter, dualFilter,
    reverbMode, advancedReverb,
    count
};

// Which face a module has (none for modules without one, and for an unknown kind or sub-kind).
CardFaceKind cardFaceKindFor (int kind, int sub) noexcept;

// The face drawn for that kind of face; an entry whose painter is still empty draws nothing.
const CardFace& cardFace (CardFaceKind kind) noexcept;

// The Reverb card's face: its mode and the hint that Ctrl + wheel changes it.
void drawReverbModeFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area);

// "Hall (Ctrl+scroll)", "Plate (Ctrl+scroll)" or "Spring (Ctrl+scroll)" for a raw mode value.
juce::String reverbModeText (float rawMode);
