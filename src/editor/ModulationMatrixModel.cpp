/*
 * Holds the matrix rules as stateless functions over plain numbers and the destination table.
 * destinationRows() filters that table by module kind, using eqBandOfRow() and a limit from
 * eqBandLimit() to hide the rows of unused EQ bands. sweepEnd() and amountForRange() convert
 * between an amount and the end of its sweep, both in normalised units, while the format functions
 * expect values already converted to real units.
 */
#include "editor/ModulationMatrixModel.h"

#include "parameters/ModDestination.h"
#include "parameters/ModuleTypes.h"

#include <cmath>

namespace Thudvane::ModulationMatrix
{
namespace
{
constexpr int source (ModSource s) { return static_cast<int> (s); }

constexpr int kindOf (ModuleKind k) { return static_cast<int> (k); }
} // namespace

const std::array<SourceItem, 13>& sourceItems()
{
    static const std::array<SourceItem, 13> items { {
        { "None", source (ModSource::none) },
        { "Macro 1", source (ModSource::macro1) },
        { "Macro 2", source (ModSource::macro2) },
        { "Macro 3", source (ModSource::macro3) },
        { "Macro 4", source (ModSource::macro4) },
        { "Macro 5", source (ModSource::macro5) },
        { "Macro 6", source (ModSource::macro6) },
        { "Pad X", source (ModSource::padX) },
        { "Pad Y", source (ModSource::padY) },
        { "ENV1", source (ModSource::env1) },
        { "ENV2", source (ModSource::env2) },
        { "LFO1", source (ModSource::lfo1) },
        { "LFO2", source (ModSource::lfo2) },
    } };
    return items;
}

int sourceForMacro (int macroIndex)
{
    static constexpr ModSource macros[] = { ModSource::macro1, ModSource::macro2, ModSource::macro3,
                                            ModSource::macro4, ModSource::macro5, ModSource::macro6 };
    // An index outside 0..5 gives the "none" source and does not read past the array.
    return macroIndex >= 0 && macroIndex < 6 ? source (macros[macroIndex]) : source (ModSource::none);
}

int sourceForTab (int tab)
{
    static constexpr ModSource tabs[] = { ModSource::env1, ModSource::env2, ModSource::lfo1, ModSource::lfo2 };
    return tab >= 0 && tab < 4 ? source (tabs[tab]) : source (ModSource::none);
}

int sourceForPadAxis (int axis)
{
    return source (axis == 0 ? ModSource::padX : ModSource::padY);
}

const char* tabName (int tab)
{
    static constexpr const char* names[] = { "ENV1", "ENV2", "LFO1", "LFO2" };
    return tab >= 0 && tab < 4 ? names[tab] : "";
}

int countVisibleRows (const std::array<int, numRows>& sources)
{
    int last = -1;
    for (int i = 0; i < numRows; ++i)
        if (sources[(size_t) i] != 0)
            last = i;

    // Gaps stay visible, as only the last used row counts. With sources in rows 0 and 4, last is 4
    // and 6 rows show; with row 15 used, min (15, 14) + 2 gives 16, so no row is added beyond the
    // end.
    return last < 0 ? 1 : std::min (last, numRows - 2) + 2;
}

int eqBandLimit (int eqMode, int bandCount)
{
    return eqMode == 1 ? 3 : juce::jlimit (0, 6, bandCount);
}

int eqBandOfRow (int row)
{
    if (row < 0 || row >= kModDestinationCount)
        return -1;

    // The band rows are the per-band frequency, gain and Q parameters: "eqFreq3" is band 3.
    const juce::String name (kModDestinations[row].parameterName);
    for (const char* stem : { "eqFreq", "eqGain", "eqQ" })
    {
        const auto number = name.fromFirstOccurrenceOf (stem, false, false);
        // The rest after the stem must be digits only, so a longer name that merely begins with a
        // stem is no band row. "eqFreq3" leaves "3" and returns 2, as bands count from 0 here.
        if (name.startsWith (stem) && number.isNotEmpty() && number.containsOnly ("0123456789"))
            return number.getIntValue() - 1;
    }

    return -1;
}

std::vector<int> destinationRows (int kind, int utilKind, int bandLimit)
{
    std::vector<int> rows;
    // The range test relies on bypass being the lowest and eq the highest module kind in the enum.
    if (kind < kindOf (ModuleKind::bypass) || kind > kindOf (ModuleKind::eq))
        return rows;

    const bool isEq = kind == kindOf (ModuleKind::eq);
    const int util = kind == kindOf (ModuleKind::utility) ? utilKind : -1;

    for (int r = 0; r < kModDestinationCount; ++r)
    {
        const auto& row = kModDestinations[r];
        if (row.kind != -1 && row.kind != kind)
            continue;

        if (isEq)
        {
            if (row.utilKind != -1)
                continue;
            // A row without a band yields -1 and stays for a limit of 0 or more; a limit of -1
            // would drop it too, so an EQ needs a real limit. With limit 3, bands 0 to 2 stay.
            if (const int band = eqBandOfRow (r); band >= bandLimit)
                continue;
        }
        else if (row.utilKind != -1 && row.utilKind != util)
        {
            continue;
        }

        rows.push_back (r);
    }

    return rows;
}

float sweepEnd (float startNormalised, float amountFraction)
{
    // The amount scales the distance left in its direction. From 0.25, +0.5 gives 0.25 + 0.5 *
    // 0.75 = 0.625 and -0.5 gives 0.25 - 0.5 * 0.25 = 0.125.
    const float e = startNormalised + amountFraction * (amountFraction < 0.0f ? startNormalised : 1.0f - startNormalised);
    return e < 0.0f ? 0.0f : std::min (1.0f, e);
}

juce::String rangeUnit (const juce::String& label)
{
    // Two rows whose names would otherwise read as a frequency or a time are in other units: the
    // EQ's frequency offset in semitones and the advanced reverb's decay in percent.
    if (label == "EQ Freq Offset" || label == "Adv Reverb Decay")
        return {};

    const auto containsAny = [&label] (std::initializer_list<const char*> words)
    {
        for (const char* word : words)
            if (label.contains (word))
                return true;
        return false;
    };

    // The groups are tried in order, so a label with words from two of them gets the earlier unit.
    // The match is case-sensitive.
    if (containsAny ({ "Cutoff", "Freq" }))
        return " Hz";
    if (containsAny ({ "Gain", "Threshold", "Ceiling", "Makeup" }))
        return " dB";
    if (containsAny ({ "Time", "Attack", "Release", "Decay" }))
        return " ms";
    return {};
}

juce::String formatRangeValue (float value)
{
    // The format is picked before rounding and without the sign, so 999.6 shows as "1000" and not
    // as "1.0k".
    const float magnitude = std::abs (value);
    if (magnitude >= 1000.0f)
        return juce::String (value / 1000.0f, 1) + "k";
    if (magnitude >= 100.0f)
        return juce::String (juce::roundToInt (value));
    return juce::String (value, magnitude < 10.0f ? 2 : 1);
}

juce::String formatRangeText (float start, float end, const juce::String& unit)
{
    return formatRangeValue (start) + juce::String::fromUTF8 (" \xe2\x86\x92 ") + formatRangeValue (end) + unit;
}

float amountForRange (float startNormalised, float endNormalised)
{
    const float s = juce::jlimit (0.0f, 1.0f, startNormalised);
    const float e = juce::jlimit (0.0f, 1.0f, endNormalised);

    // Undoes sweepEnd(): 0.25 to 0.625 gives 0.375 / 0.75 = 0.5, and 0.25 to 0.125 gives -0.125 /
    // 0.25 = -0.5. The 0.999 and 0.001 limits keep the divisor away from zero.
    if (e >= s)
        return s < 0.999f ? (e - s) / (1.0f - s) : 0.0f;
    return s > 0.001f ? (e - s) / s : 0.0f;
}
} // namespace Thudvane::ModulationMatrix
