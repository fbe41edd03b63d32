#pragma once

#include <array>

// The order in which type selectors step through their choices: related types sit together, while
// the stored item index, which saved states depend on, stays as it was. Entry i is the choice
// index shown at position i. Knobs, item menus and the module editors all use these tables.
namespace Thudvane::ChoiceDisplayOrder
{
// "dualFilterAType" and "dualFilterBType": Lowpass, Highpass, Bandpass, Notch, Peak, Allpass,
// Diode LP, Formant, Resonator, Resonator Even, Resonator Odd, Chorus, AM, S&H, Comb+, Comb-,
// Flanger+, Flanger-, Phaser+, Phaser-.
inline constexpr std::array<int, 20> dualFilterType { 0, 1, 2, 3, 4, 5, 12, 9, 7, 16, 17, 14, 10, 15, 6, 8, 13, 19, 11, 18 };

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

static_assert (isPermutationOfIndices (dualFilterType));

// Where a choice stands in an order; -1 when it is not in it.
template <size_t N>
constexpr int positionIn (const std::array<int, N>& order, int choice)
{
    for (size_t i = 0; i < N; ++i)
        if (order[i] == choice)
            return (int) i;
    return -1;
}
} // namespace Thudvane::ChoiceDisplayOrder
