#pragma once

#include "overlays/OverlayGeometry.h"
#include "overlays/OverlayKnobSpec.h"

#include <array>
#include <optional>
#include <vector>

// The dual filter editor's table, layout and type-dependent texts: the response graph at the top,
// the FILTER A and FILTER B sections of seven controls each, and the ROUTING section with the
// routing and link pills, Swap A/B and the overall mix. Pure functions of the content rectangle.
namespace Thudvane
{
const OverlayFrameSpec& dualFilterFrameSpec();

extern const std::array<OverlayKnobSpec, 17> dualFilterKnobTable;
extern const std::array<OverlayPillSpec, 2> dualFilterPills;

struct DualFilterRows
{
    // Filter A's rows; filter B's are the same plus filterB.
    static constexpr int type = 0, cutoff = 1, reso = 2, drive = 3, width = 4, range = 5, mix = 6;
    static constexpr int filterB = 7;
    static constexpr int routing = 14, linkCutoff = 15, masterMix = 16;
};

struct DualFilterSections
{
    juce::Rectangle<int> graph, filterA, filterB, routing;
};

// The graph and the three sections. The ROUTING section ends at the content's bottom.
DualFilterSections dualFilterSections (juce::Rectangle<int> content);

// The height of each filter section.
int dualFilterSectionHeight (juce::Rectangle<int> content);

juce::Rectangle<int> dualFilterCellBounds (juce::Rectangle<int> content, int row);

// A knob inside its cell, or for the two pills the pill centred in the knob's place.
juce::Rectangle<int> dualFilterControlBounds (juce::Rectangle<int> content, int row);

juce::Rectangle<int> dualFilterSwapButtonBounds (juce::Rectangle<int> content);

// Where "CUTOFF LINKED" is written, near the top of the FILTER B section.
juce::Rectangle<int> dualFilterLinkedNoteBounds (juce::Rectangle<int> content);

//==============================================================================
// The filter a row belongs to (0 A, 1 B) or -1 for the routing rows.
int dualFilterOfRow (int row);

// Whether a row's control works with its filter's type: Width only sets a width for Lowpass,
// Highpass, Bandpass and Peak, Range only counts stages for the comb, flanger and phaser types.
bool dualFilterRowEnabled (int row, int filterType);

// A row's caption: Cutoff and Reso are renamed by the type (Peak "Cutoff"/"Gain", Formant
// "Vowel"/"Reso", the comb family "Freq"/"Feedback", ...); the others keep the table's label.
juce::String dualFilterRowLabel (int row, int filterType);

// The caption of Cutoff (or Reso, when reso is true) for a type.
juce::String dualFilterCutoffCaption (int filterType, bool reso);

// The other cutoff once a linked cutoff has moved from `previous` to `moved`: the ratio of the two
// is kept, within 20 Hz to 20 kHz. Empty when there is nothing to follow (no earlier value, or no
// move).
std::optional<float> dualFilterLinkedCutoff (float moved, float previous, float other);

//==============================================================================
// A choice menu's items: item ID (choice index + 1), text and tick.
struct ChoiceMenuItem
{
    int itemId = 0;
    juce::String text;
    bool ticked = false;

    bool operator== (const ChoiceMenuItem&) const = default;
};

// The items of a choice parameter's menu, in the display order when one is given (entry i is the
// choice shown at position i), else in stored order; the current choice is ticked.
std::vector<ChoiceMenuItem> choiceMenuItems (const juce::StringArray& choices, int currentChoice,
                                             const int* displayOrder = nullptr, int orderLength = 0);
} // namespace Thudvane
