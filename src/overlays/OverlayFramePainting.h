#pragma once

#include "overlays/OverlayGeometry.h"

namespace Thudvane
{
// The close box of every full-window editor: a faint rounded box with a cross, sized and drawn by
// the editor's frame constants.
void drawOverlayCloseBox (juce::Graphics&, juce::Rectangle<int> box, const OverlayFrameSpec&);

// The same pixels as Graphics::fillRoundedRectangle (area, cornerSize) in an opaque colour, for
// large areas: only the four corners are rasterised as paths, the rest is filled as rectangles.
// A clip that leaves out the middle then costs nothing there.
void fillOpaqueRoundedRectangle (juce::Graphics&, juce::Rectangle<int> area, float cornerSize, juce::Colour opaqueColour);

// The same pixels as filling the area with an opaque colour and then drawing
// Graphics::fillRoundedRectangle (area, cornerSize) over it in a translucent one: the corners as
// such, the rest in the one colour the two make together.
void fillRoundedRectangleOver (juce::Graphics&, juce::Rectangle<int> area, float cornerSize, juce::Colour colour,
                               juce::Colour opaqueBeneath);

// The opaque colour a full-coverage fill of `over` leaves on `opaqueBeneath`, to the bit as the
// renderer blends it.
juce::Colour blendedOver (juce::Colour opaqueBeneath, juce::Colour over);

// The same pixels as Graphics::drawRoundedRectangle (area, cornerSize, thickness) in the current
// colour: the stroke is rasterised in bands along the four edges, never across the middle.
void drawRoundedRectangleOutline (juce::Graphics&, juce::Rectangle<int> area, float cornerSize, float thickness);
} // namespace Thudvane
