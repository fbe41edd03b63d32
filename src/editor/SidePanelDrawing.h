#pragma once

#include <juce_graphics/juce_graphics.h>

// What the side panels (notes, history) draw alike.
namespace Thudvane::SidePanel
{
inline const juce::Colour background { 0xff0f0f11 };

// A section's collapse chevron around (centreX, centreY): "v" while open, ">" while collapsed.
void drawChevron (juce::Graphics& g, float centreX, float centreY, bool collapsed);
} // namespace Thudvane::SidePanel
