/*
 * Keeps the fixed table of modules a user can add and answers questions about a (kind, sub) pair:
 * its label, its accent colour and the dark partner of that colour. Colours come from switches and
 * not from the table, so modules without a row have one too. A pair that is not known gets an
 * empty label or a fallback colour, never an error. The parser at the end turns stored text into
 * such pairs without checking them against the table.
 */
#include "ModuleCatalogue.h"

#include "parameters/ModuleTypes.h"
#include "ui/ThudvaneTheme.h"

#include <array>

namespace
{
using Thudvane::UtilKind;

// Rows of one category must stand together: PaletteBar::rebuild starts a heading wherever the
// category text changes, so a stray row would produce a second heading of the same name. The array
// size must match too, as missing rows would be filled with null names.
constexpr std::array<ModuleCatalogueEntry, 40> kCatalogue { {
    { "GROUPS", "Group", 4, 25 },
    { "FILTERS", "AutoFilter", 4, 19 },
    { "FILTERS", "Dual Filter", 4, 20 },
    { "FILTERS", "Filter", 1, 1 },
    { "FILTERS", "PhatFilter", 4, 18 },
    { "EQ", "Advanced EQ", 5, 0 },
    { "EQ", "Easy EQ", 5, 1 },
    { "DISTORTION", "Bitcrusher", 4, 28 },
    { "DISTORTION", "Clip Distortion", 4, 17 },
    { "DISTORTION", "Distortion", 2, 0 },
    { "DISTORTION", "Waveshaper", 4, 23 },
    { "DYNAMICS", "Advanced Compressor", 3, 5 },
    { "DYNAMICS", "Clipper", 3, 4 },
    { "DYNAMICS", "Easy Compressor", 3, 0 },
    { "DYNAMICS", "Gate", 3, 3 },
    { "DYNAMICS", "Limiter", 3, 2 },
    { "DYNAMICS", "Transient Shaper", 3, 1 },
    { "SPATIAL", "Advanced Reverb", 4, 27 },
    { "SPATIAL", "Delay", 4, 3 },
    { "SPATIAL", "Reverb", 4, 4 },
    { "MODULATION FX", "Chorus", 4, 8 },
    { "MODULATION FX", "Detuner", 4, 29 },
    { "MODULATION FX", "Flanger", 4, 22 },
    { "MODULATION FX", "Phaser", 4, 7 },
    { "UTILITIES", "Band Split", 4, 9 },
    { "UTILITIES", "DC Filter", 4, 15 },
    { "UTILITIES", "FM", 4, 12 },
    { "UTILITIES", "Gain", 4, 0 },
    { "UTILITIES", "Mono Bass", 4, 21 },
    { "UTILITIES", "Pan", 4, 1 },
    { "UTILITIES", "Pitch Envelope", 4, 24 },
    { "UTILITIES", "Ring Mod", 4, 11 },
    { "UTILITIES", "Sample", 4, 10 },
    { "UTILITIES", "Sample Delay", 4, 13 },
    { "UTILITIES", "Scope", 4, 6 },
    { "UTILITIES", "Stereo Width", 4, 2 },
    { "UTILITIES", "Sub Generator", 4, 30 },
    { "UTILITIES", "Pitch Shift", 4, 31 },
    { "UTILITIES", "Fundamental Booster", 4, 32 },
    { "UTILITIES", "Volume Shaper", 4, 16 },
} };

// Utility modules belong to several colour families, so the sub-kind decides: sub 18 (PhatFilter)
// is yellow like the filter kind, while Gain falls to grey.
juce::Colour utilityColour (int sub)
{
    switch ((UtilKind) sub)
    {
        case UtilKind::phatFilter: case UtilKind::autoFilter: case UtilKind::dualFilter:
            return ThudvaneTheme::yellow;
        case UtilKind::clipDistortion: case UtilKind::waveshaper: case UtilKind::bitcrusher:
            return ThudvaneTheme::orange;
        case UtilKind::delay: case UtilKind::reverb: case UtilKind::advancedReverb:
            return ThudvaneTheme::blue;
        case UtilKind::phaser: case UtilKind::chorus: case UtilKind::flanger: case UtilKind::detuner:
            return ThudvaneTheme::magenta;
        default:
            return ThudvaneTheme::grey;
    }
}
} // namespace

std::vector<ModuleCatalogueEntry> ModuleCatalogue()
{
    return { kCatalogue.begin(), kCatalogue.end() };
}

juce::String moduleCatalogueLabel (int kind, int sub)
{
    for (const auto& entry : kCatalogue)
        if (entry.kind == kind && entry.sub == sub)
            return entry.label;

    return {};
}

juce::Colour moduleCategoryColour (int kind, int sub)
{
    // Only the utility kind looks at sub; the others have one colour for all their sub-kinds.
    switch ((Thudvane::ModuleKind) kind)
    {
        case Thudvane::ModuleKind::filter:     return ThudvaneTheme::yellow;
        case Thudvane::ModuleKind::distortion: return ThudvaneTheme::orange;
        case Thudvane::ModuleKind::dynamics:   return ThudvaneTheme::cyan;
        case Thudvane::ModuleKind::eq:         return ThudvaneTheme::violet;
        case Thudvane::ModuleKind::utility:    return utilityColour (sub);
        case Thudvane::ModuleKind::bypass:
        default:                               return ThudvaneTheme::outline;
    }
}

juce::Colour moduleCategoryDimColour (int kind, int sub)
{
    const auto accent = moduleCategoryColour (kind, sub);

    // The family is found by comparing colour values, so an accent returned above has to equal the
    // theme's family accent exactly or the result is surface.
    for (const auto& family : ThudvaneTheme::badgeFamilies)
        if (family.accent == accent)
            return family.dim;

    return ThudvaneTheme::surface;
}

std::vector<std::pair<int, int>> parseModuleList (const juce::String& text)
{
    std::vector<std::pair<int, int>> pairs;

    // For example "4:18,x:2,7" gives (4, 18) and (0, 2), and the lone 7 is dropped. Empty text
    // gives an empty list.
    for (const auto& item : juce::StringArray::fromTokens (text, ",", {}))
    {
        const auto parts = juce::StringArray::fromTokens (item, ":", {});
        if (parts.size() == 2)
            pairs.emplace_back (parts[0].getIntValue(), parts[1].getIntValue());
    }

    return pairs;
}
