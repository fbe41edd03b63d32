#pragma once

#include "overlays/OverlayGeometry.h"
#include "overlays/OverlayKnobSpec.h"

#include <array>

// The advanced reverb editor's table and layout: a space-and-decay graphic over three sections,
// SPACE (Mode, Size, Decay, Width), COLOR (Depth, High Pass, Low Pass) and OUTPUT (Pre-Delay, Mix,
// the Trigger pill).
namespace Thudvane
{
const OverlayFrameSpec& advancedReverbFrameSpec();

extern const std::array<OverlayKnobSpec, 10> advancedReverbKnobTable;
extern const std::array<OverlayPillSpec, 1> advancedReverbPills;

struct AdvancedReverbRows
{
    static constexpr int mode = 0, size = 1, decay = 2, trigger = 9;
};

struct AdvancedReverbSections
{
    juce::Rectangle<int> graphic, space, colour, output;
};

// The graphic strip (84 px at the content's top) and the three sections below it, 10 px apart.
AdvancedReverbSections advancedReverbSections (juce::Rectangle<int> content);

juce::Rectangle<int> advancedReverbCellBounds (juce::Rectangle<int> content, int row);

// A knob inside its cell, or for the Trigger row the pill centred in the knob's place.
juce::Rectangle<int> advancedReverbControlBounds (juce::Rectangle<int> content, int row);

// The points of the graphic's decaying wave: 97 points across the strip, starting on its centre
// line; Size (percent) sets how many wiggles, Decay (percent) how slowly they die away.
inline constexpr int advancedReverbCurvePointCount = 97;
std::array<juce::Point<float>, advancedReverbCurvePointCount> advancedReverbCurve (juce::Rectangle<int> graphic,
                                                                                   float sizePercent,
                                                                                   float decayPercent);
} // namespace Thudvane
