#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The order in which type selectors step through their choices: related types sit together, while
// the stored item index, which saved states depend on, stays as it was. Entry i is the choice
// index shown at position i. Knobs, item menus and the module editors all use these tables.
namespace Thudvane::ChoiceDisplayOrder
{
template <size_t N>
constexpr bool isPermutationOfIndices (const std::array<int, N>& order)
{
    std::array<bool, N> seen {};
    for (int choice : order)
    {
        if (choice < 0 || choice >= (int) N || seen[(size_t) choice])
            return false;
        seen[(size_t) choice] = true;
    }
    return true;
}

// Where a choice stands in an order; -1 when it is not in it.
template <size_t N>
constexpr int positionIn (const std::array<int, N>& order, int choice)
{
    for (size_t i = 0; i < N; ++i)
        if (order[i] == choice)
            return (int) i;
    return -1;
}

// "dualFilterAType" and "dualFilterBType": Lowpass, Highpass, Bandpass, Notch, Peak, Allpass,
// Diode LP, Formant, Resonator, Resonator Even, Resonator Odd, Chorus, AM, S&H, Comb+, Comb-,
// Flanger+, Flanger-, Phaser+, Phaser-.
inline constexpr std::array<int, 20> dualFilterType { 0, 1, 2, 3, 4, 5, 12, 9, 7, 16, 17, 14, 10, 15, 6, 8, 13, 19, 11, 18 };

// The selectors below hold 21 items each.
inline constexpr int length = 21;
using Order = std::array<int, length>;

// "filterType": Bypass, Lowpass, Highpass, Bandpass, Notch, Peak, Allpass, Diode LP, Formant,
// Resonator, Resonator Even, Resonator Odd, Chorus, AM, S&H, Comb+, Comb-, Flanger+, Flanger-,
// Phaser+, Phaser-.
inline constexpr Order filterType { 0, 1, 2, 3, 4, 10, 5, 12, 8, 7, 14, 15, 17, 9, 18, 6, 11, 16, 20, 13, 19 };

// "distCurve": Soft clip, Presence, Tube Amp, Saturator, Diode, Hard clip, Clip Distortion, Rectify,
// Cubic, Foldback, Wavewrap, Square, Warble, Fuzz, Bitcrush, Decimator, Zero Square, Resonator,
// Resonator Even, Resonator Odd, Waveshape.
inline constexpr Order distCurve { 0, 10, 2, 9, 14, 1, 3, 13, 7, 4, 5, 6, 12, 15, 8, 16, 17, 18, 19, 20, 11 };

// "utilDonkeyFilterType" (the PhatFilter's type): Lowpass, Highpass, Bandpass, Notch, Peak,
// Allpass, Diode LP, Formant, Resonator, Resonator Even, Resonator Odd, Chorus, AM, S&H, RingMod,
// Comb+, Comb-, Flanger+, Flanger-, Phaser+, Phaser-.
inline constexpr Order phatFilterType { 0, 2, 1, 3, 4, 8, 12, 10, 9, 19, 20, 17, 11, 18, 7, 5, 6, 15, 16, 13, 14 };

// "utilDonkeyDist1Type" .. "utilDonkeyDist3Type" (the PhatFilter's distortion stages): Soft, Scream,
// Tube, Saturator, Diode, Hard, Clip Distortion, Rectify, Grit, Fold, Wavewrap, Squared, Warble,
// Dirt, Bitcrusher, Decimator, Zero Square, Resonator, Resonator Even, Resonator Odd, Waveshape.
inline constexpr Order phatDistType { 0, 8, 7, 14, 10, 1, 15, 9, 5, 2, 3, 4, 17, 11, 6, 16, 13, 18, 19, 20, 12 };

constexpr bool isPermutation (const Order& order) { return isPermutationOfIndices (order); }

static_assert (isPermutationOfIndices (dualFilterType));
static_assert (isPermutation (filterType) && isPermutation (distCurve));
static_assert (isPermutation (phatFilterType) && isPermutation (phatDistType));

// The table of the three type selectors that module cards show, by the slot parameter's name
// without its prefix ("filterType", "distCurve", "utilDonkeyFilterType"); nullptr for every other
// parameter, which keeps its stored order on a card.
inline const Order* forParameter (const juce::String& parameterName)
{
    if (parameterName == "filterType")
        return &filterType;
    if (parameterName == "distCurve")
        return &distCurve;
    if (parameterName == "utilDonkeyFilterType")
        return &phatFilterType;
    return nullptr;
}
} // namespace Thudvane::ChoiceDisplayOrder
