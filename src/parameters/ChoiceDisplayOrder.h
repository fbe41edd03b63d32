#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The order in which the type selectors of 21 items step through their choices: related types sit
// together (the plain filters first, then the resonant and modulated ones), while the stored item
// index, which saved states depend on, stays as it was. Entry i is the choice index shown at
// position i. Knobs, item menus and the module editors all use these tables.
namespace Thudvane::ChoiceDisplayOrder
{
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

constexpr bool isPermutation (const Order& order)
{
    std::array<bool, length> seen {};
    for (int choice : order)
    {
        if (choice < 0 || choice >= length || seen[(size_t) choice])
            return false;
        seen[(size_t) choice] = true;
    }
    return true;
}

static_assert (isPermutation (filterType) && isPermutation (distCurve) && isPermutation (phatFilterType));

// The table of a slot parameter, by its name without the slot prefix ("filterType", "distCurve",
// "utilDonkeyFilterType"); nullptr for every other parameter, which keeps its stored order.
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

// Where a choice stands in the order; -1 when it is not in it.
constexpr int positionOf (const Order& order, int choice)
{
    for (int i = 0; i < length; ++i)
        if (order[(size_t) i] == choice)
            return i;
    return -1;
}
} // namespace Thudvane::ChoiceDisplayOrder
