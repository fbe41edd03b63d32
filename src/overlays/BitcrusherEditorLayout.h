#pragma once

#include "overlays/OverlayGeometry.h"
#include "overlays/OverlayKnobSpec.h"

#include <array>

// The bitcrusher editor's table and layout: sixteen controls in four sections stacked in signal
// order, QUANTIZER, RESAMPLER (two lines), FILTER and MASTER; four of them are pills.
namespace Thudvane
{
const OverlayFrameSpec& bitcrusherFrameSpec();

extern const std::array<OverlayKnobSpec, 16> bitcrusherKnobTable;
extern const std::array<OverlayPillSpec, 4> bitcrusherPills;

struct BitcrusherRows
{
    static constexpr int resolution = 0, dcShift = 1, approxOn = 5, imagesOn = 7, filterType = 9, filterOrder = 12;
};

struct BitcrusherSections
{
    juce::Rectangle<int> quantizer, resampler, filter, master;
};

// The four sections filling the content, 10 px apart.
BitcrusherSections bitcrusherSections (juce::Rectangle<int> content);

juce::Rectangle<int> bitcrusherCellBounds (juce::Rectangle<int> content, int row);

// A knob inside its cell, or for a pill row the pill centred in the knob's place.
juce::Rectangle<int> bitcrusherControlBounds (juce::Rectangle<int> content, int row);

// Resolution's value text: the bit depth, or "--" at the top of the range (no quantizing).
juce::String bitcrusherResolutionText (float bits);
} // namespace Thudvane
