#pragma once

#include "overlays/OverlayGeometry.h"
#include "overlays/OverlayKnobSpec.h"

#include <array>

// The auto filter editor's table and layout: 32 controls in FILTER, DISTORTION and OUTPUT across the
// top and ENVELOPE and LFO below, a filter type and slope selector of two rows of four buttons under
// the FILTER controls, and the envelope picture beside Threshold and Dynamic. Pure functions of the
// content rectangle; halves truncate toward zero.
namespace Thudvane
{
const OverlayFrameSpec& autoFilterFrameSpec();

extern const std::array<OverlayKnobSpec, 32> autoFilterKnobTable;

// The pills, in the order presses test them: Retrigger, LFO Sync, Trigger, Dly Sync.
extern const std::array<OverlayPillSpec, 4> autoFilterPills;

struct AutoFilterRows
{
    static constexpr int cutoff = 0, reso = 1, envAmount = 4, preMode = 7, postMode = 9, threshold = 12;
    static constexpr int attack = 14, decay = 15, sustain = 16, release = 17;
    static constexpr int retrigger = 18, lfoSync = 19, lfoDivision = 21, lfoWave = 24, trigger = 26;
    static constexpr int envAmountReso = 27, envDelay = 29, envDelaySync = 30, envDelayDivision = 31;
};

// The vertical faders (the amounts and the output levels); every other control is a knob or a pill.
bool isAutoFilterFader (int row);

struct AutoFilterSections
{
    juce::Rectangle<int> filter, distortion, output, envelope, lfo;
};

AutoFilterSections autoFilterSections (juce::Rectangle<int> content);

// A row's cell: caption at its top, value box at its bottom, the control between.
juce::Rectangle<int> autoFilterKnobBounds (juce::Rectangle<int> content, int row);

// A row's slider, or for a pill row the pill as drawn.
juce::Rectangle<int> autoFilterControlBounds (juce::Rectangle<int> content, int row);

// Where a press toggles a pill: the drawn pill and the 2 px margin either side of it.
juce::Rectangle<int> autoFilterPillHitBounds (juce::Rectangle<int> content, int row);

// The selector: buttons 0 to 3 choose the type (HP, BP, LP, PK), 4 to 7 the slope index.
juce::Rectangle<int> autoFilterSelectorButton (juce::Rectangle<int> content, int button);
juce::Rectangle<int> autoFilterSelectorArea (juce::Rectangle<int> content);

// The button under a position (half-open rectangles, tested in order), -1 in a gap or elsewhere.
int autoFilterSelectorButtonAt (juce::Rectangle<int> content, juce::Point<int> position);

// A button's text for a type index: the second row reads as widths for Bandpass and Peak, as
// slopes otherwise. Whether it is lit for the stored type and slope index.
juce::String autoFilterSelectorLabel (int button, int type);
bool autoFilterSelectorSelected (int button, int type, int slope);

// The envelope picture's box, right of Threshold and Dynamic.
juce::Rectangle<int> autoFilterEnvelopeBounds (juce::Rectangle<int> content);

// The line just below Cutoff's or Reso's cell that shows where the envelope takes it.
juce::Rectangle<int> autoFilterReadoutBounds (juce::Rectangle<int> content, int row);

// The readouts' texts, without the arrow; empty when the envelope amount (percent) is within 0.01
// of 0 and nothing is shown.
juce::String autoFilterCutoffReadout (float cutoffHz, float envAmount);
juce::String autoFilterResoReadout (float resoPercent, float envAmount);
} // namespace Thudvane
