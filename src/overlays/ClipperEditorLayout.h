#pragma once

#include "overlays/OverlayGeometry.h"
#include "overlays/OverlayKnobSpec.h"

#include <array>

// The clip distortion editor's table and layout: eight knobs in four columns and two lines.
namespace Thudvane
{
const OverlayFrameSpec& clipperFrameSpec();

extern const std::array<OverlayKnobSpec, 8> clipperKnobTable;

// Row i's cell: column i mod 4, line i div 4, a quarter of the content's width and half its height.
juce::Rectangle<int> clipperCellBounds (juce::Rectangle<int> content, int row);

// The knob inside its cell: 10 px in from the sides, under the 17 px label strip, above the 18 px
// value strip.
juce::Rectangle<int> clipperKnobBounds (juce::Rectangle<int> content, int row);
} // namespace Thudvane
