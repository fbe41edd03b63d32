#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The controls a module card shows, left to right: for each, the slot parameter it is bound to,
// its caption and the modulation destination row a dropped source feeds (-1: takes none).

inline constexpr int kMaxCardKnobs = 7;

using CardKnobIds = std::array<juce::String, kMaxCardKnobs>;
using CardKnobCaptions = std::array<juce::String, kMaxCardKnobs>;
using CardKnobRows = std::array<int, kMaxCardKnobs>;

// Fills the first entries for a card of that kind and sub-kind in the slot; sync is the state of
// the module's sync switch (for the tempo-capable utilities). Entries past the card's controls,
// and the row of a control without one, keep what the caller put there (empty texts and -1).
// An unknown kind or sub-kind writes nothing.
void KnobSpecTable (int slot, int kind, int sub, bool sync, CardKnobIds& ids, CardKnobCaptions& captions,
                    CardKnobRows& rows);
