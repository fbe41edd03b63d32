#pragma once

#include "engine/PatchModel.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

class PatchCanvasComponent;

// The Mixer and Band Split cards' faces: how audio enters and leaves a module. The Mixer shows one
// level bar per cable that ends at its slot (the cable's amount, coloured after its source and
// labelled with it); a press on a bar starts that cable's amount drag. The Band Split shows its
// three bands on the 20 Hz .. 20 kHz axis with the two crossover frequencies. Geometry, colours
// and texts are pure functions.

// The indices, in list order, of the cables that end at the slot; cables whose source is no node
// that can feed a module (the audio input or a slot) are left out.
std::vector<int> mixerInputs (const std::vector<PatchCable>& cables, int slot);

// The bars of n inputs on a card area: their width (10 .. 24 px) and the left edge of bar i,
// centred as a group with 4 px gaps (with many inputs the group is wider than the card).
int mixerBarWidth (juce::Rectangle<int> area, int inputs) noexcept;
int mixerBarX (juce::Rectangle<int> area, int inputs, int bar) noexcept;

// The level's height for a cable amount (percent): 68 px at 100 % and more, 0 at 0 and below.
int mixerLevelHeight (float amount) noexcept;

// The bar of a canvas point on a Mixer card at those bounds with n inputs: its index, or -1. A
// bar takes presses over its width and 2 px on both sides, from 28 px below the card's top to
// 100 px.
int mixerBarAt (juce::Rectangle<int> card, int inputs, juce::Point<int> p) noexcept;

// A bar's colour: the audio input's accent; a Band Split's port by its band; another module's
// category colour; white while the bar's cable amount is being dragged.
juce::Colour mixerBarColour (int source, int port, int sourceOutputs, int sourceKind, int sourceSub, bool dragged);

// "In" for the audio input, else "M" and the source slot counted from 1.
juce::String mixerBarLabel (int source);

// The Band Split: the shown crossovers (the low one within 20 .. 19000 Hz, the high one at least
// 10 % above it within 40 .. 20000 Hz), their x on the card's axis, and a frequency's text.
struct BandSplitLayout
{
    float lowMid = 0.0f, midHigh = 0.0f;
    float xA = 0.0f, xB = 0.0f;
};

BandSplitLayout bandSplitLayout (juce::Rectangle<int> area, float lowMidHz, float midHighHz) noexcept;
juce::String bandSplitFrequencyText (float hz);

// Where the Band Split's texts go. Each band's name is centred in its region while every name fits
// its own; when one does not (crossovers close together or near an end), the names are moved along
// as little as keeps the three apart and clear of the port symbols at the card's edges. The two
// crossover frequencies sit under their lines, likewise apart and clear of the edges.
struct BandSplitLabels
{
    std::array<juce::Rectangle<float>, 3> bands;
    std::array<bool, 3> bandInRegion {}; // false for a name moved off its own region
    std::array<juce::Rectangle<float>, 2> frequencies;
};

juce::Font bandSplitNameFont();
juce::Font bandSplitFrequencyFont();
BandSplitLabels bandSplitLabels (juce::Rectangle<int> area, const BandSplitLayout& layout);

void drawMixerFace (PatchCanvasComponent& canvas, juce::Graphics& g, int slot, juce::Rectangle<int> area);
juce::uint64 mixerFaceDisplayState (PatchCanvasComponent& canvas, int slot);
void drawBandSplitFace (PatchCanvasComponent& canvas, juce::Graphics& g, int slot, juce::Rectangle<int> area);
