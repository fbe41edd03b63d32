#pragma once

#include "overlays/OverlayGeometry.h"
#include "overlays/OverlayKnobSpec.h"

#include <array>
#include <vector>

// The PhatFilter editor's table and layout: 32 controls in five sections that follow the module's
// chain, BANDPASS, DISTORTION (three stages side by side), then FILTER, BASS ENHANCER and
// COMPRESSOR in one row. Pure functions of the content rectangle; halves truncate toward zero.
namespace Thudvane
{
const OverlayFrameSpec& phatFilterFrameSpec();

extern const std::array<OverlayKnobSpec, 32> phatFilterKnobTable;
extern const std::array<OverlayPillSpec, 2> phatFilterPills;

// Table rows by what they are. A distortion stage s (0 to 2) has Type, Amount, Freq and Range.
struct PhatFilterRows
{
    static constexpr int filterType = 6, cutoff = 7, reso = 8, enhanceType = 11, compType = 14;
    static constexpr int bandpassOn = 17, bandpassType = 18, low = 19, high = 20, link = 24, filterRange = 25;
    static constexpr int numStages = 3;

    static constexpr int stageType (int stage) { return 2 * stage; }
    static constexpr int stageAmount (int stage) { return 2 * stage + 1; }
    static constexpr int stageFreq (int stage) { return 26 + 2 * stage; }
    static constexpr int stageRange (int stage) { return 27 + 2 * stage; }
};

struct PhatFilterSections
{
    juce::Rectangle<int> bandpass, distortion, filter, bassEnhancer, compressor;
};

// The five section boxes. Below a content height of 20 they all collapse to no height.
PhatFilterSections phatFilterSections (juce::Rectangle<int> content);

// A row's cell (label strip, control, value box); empty at the origin for a row outside the table.
juce::Rectangle<int> phatFilterCellBounds (juce::Rectangle<int> content, int row);

// A row's control inside its cell: a square knob of side 2 to 78, or a pill at most 108 x 30.
juce::Rectangle<int> phatFilterControlBounds (juce::Rectangle<int> content, int row);

// A distortion stage's column in the DISTORTION section: its outlined box, its header strip (stage
// number, "Swap to" and the two swap buttons) and the area its four knobs share.
struct PhatFilterStageChrome
{
    juce::Rectangle<int> column, header, knobArea;
    juce::Rectangle<int> numberText, swapLabel;
    std::array<juce::Rectangle<int>, 2> swapButtons;
};

PhatFilterStageChrome phatFilterStageChrome (juce::Rectangle<int> content, int stage);

// The stage a swap button exchanges with: button 0 names the lower of the two other stages,
// button 1 the higher.
int phatFilterSwapTarget (int stage, int button);

// The undo step of a swap, naming the clicked stage first.
juce::String phatFilterSwapStepName (int stageA, int stageB);

// The swap button under a position, as (stage, button), stages tested in order and button 0
// before button 1; (-1, -1) when none is.
std::pair<int, int> phatFilterSwapButtonAt (juce::Rectangle<int> content, juce::Point<int> position);

// Which controls make sense for the chosen types: the filter's Reso does nothing for the
// resonators, its Range only acts on the resonators, phasers and flangers, and a stage's Freq and
// Range only on the resonator distortions. Types are stored choice indices.
bool phatFilterRowEnabled (int row, int filterType, const std::array<int, 3>& stageTypes);

// The stored choice indices a row's menu lists, in the order shown: the display order for the
// three stage types and the filter type, the stored order for any other choice.
std::vector<int> phatFilterMenuOrder (int row, int numChoices);

// The order table a type knob steps through, nullptr for the rows bound as plain sliders.
const int* phatFilterOrderForRow (int row);
} // namespace Thudvane
