#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// The modulation matrix's rules, apart from any component: which sources the Source lists offer
// and under which item IDs, how many rows show, which destination rows a module offers, and the
// Start / End text with its inverse.
namespace Thudvane::ModulationMatrix
{
inline constexpr int numRows = 16;

// One entry of a Source list. The item ID is always the stored source value + 1, so the lists
// are bound by ID: their display order (macros, pad, envelopes, LFOs) is not the stored order.
struct SourceItem
{
    const char* text;
    int source;  // the stored ModSource value

    int itemId() const noexcept { return source + 1; }
};

const std::array<SourceItem, 13>& sourceItems();

// The source a macro label (0..5) or a modulator tab (0 ENV1, 1 ENV2, 2 LFO1, 3 LFO2) stands for
// when it is dragged, and the names the tabs show.
int sourceForMacro (int macroIndex);
int sourceForTab (int tab);
int sourceForPadAxis (int axis);
const char* tabName (int tab);

// Rows to show: every row up to the last one with a source, plus one empty row, at most all.
// A row counts as used by its source alone.
int countVisibleRows (const std::array<int, numRows>& sources);

// The EQ band rows a slot offers: bands 1 to 3 in Easy mode, else the slot's band count (0..6).
int eqBandLimit (int eqMode, int bandCount);

// The destination table rows a module offers, ascending: for an EQ (kind 5) every EQ row and the
// rows of every kind, without the band rows at or above the band limit; for any other kind the
// rows of that kind (and, for a Utility, of its sub-kind) and the rows of every kind. A kind
// outside 0..5 (no module, or the master output) offers nothing.
std::vector<int> destinationRows (int kind, int utilKind, int bandLimit);

// The band (0..5) an EQ band row modulates, or -1 for a row that belongs to no band.
int eqBandOfRow (int row);

//==============================================================================
// Start / End. A positive amount fraction sweeps from the current normalised value towards the
// top of the range by that fraction of the way, a negative one towards the bottom.
float sweepEnd (float startNormalised, float amountFraction);

// The unit the cell shows for a destination row's label (" Hz", " dB", " ms" or none).
juce::String rangeUnit (const juce::String& destinationLabel);

// A value as the cell shows it: "2.0k", "500", "62.5", "-6.00".
juce::String formatRangeValue (float value);

juce::String formatRangeText (float start, float end, const juce::String& unit);

// The amount fraction (-1..1) that sweeps from normalised start to normalised end; 0 when the
// start sits at the very end of the range it would have to sweep across.
float amountForRange (float startNormalised, float endNormalised);
} // namespace Thudvane::ModulationMatrix
