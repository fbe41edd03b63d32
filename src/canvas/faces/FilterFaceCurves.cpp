/*
 * Turns the values of a filter slot into a polyline on the card's graph, and into a number that
 * stands for that polyline. Filter, Dual Filter and AutoFilter values become
 * DualFilterCurveSettings and go through dualSettingsCurve; PhatFilter works out its own levels
 * and borrows the shared response where its table allows. Both ways end in filterFaceCurve, which
 * samples columns, asks a callback for levels and maps them to y. The key functions fold in what
 * the matching curve reads, so a value added to a curve must also be added to its key.
 */
#include "FilterFaceCurves.h"

#include "canvas/CanvasGeometry.h"
#include "canvas/CardImageCache.h"
#include "engine/modules/FilterResponse.h"
#include "parameters/ModuleTypes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <bit>

namespace
{
using Thudvane::DualFilterCurveSettings;
using Thudvane::DualFilterType;
using Thudvane::FilterType;
using Thudvane::PhatFilterType;

constexpr int kFilterFaceMinimumColumns = 32;
constexpr int kPhatFilterFaceColumns = 32;

// Folded into the keys, so that two faces' curves of one slot never pass for each other.
enum class FilterFaceTag : juce::uint64
{
    filter = 0xf1, dualFilter = 0xf2, phatFilter = 0xf3, autoFilter = 0xf4
};

juce::uint64 filterFaceWord (float value) noexcept { return std::bit_cast<juce::uint32> (value); }
juce::uint64 filterFaceWord (double value) noexcept { return std::bit_cast<juce::uint64> (value); }
juce::uint64 filterFaceWord (int value) noexcept { return (juce::uint64) (juce::uint32) value; }

// The card's x, y and width place the points; its height is left out because the graph is a fixed
// band below the card's top, y + 30 to y + 110.
juce::uint64 filterFaceCardKey (FilterFaceTag tag, juce::Rectangle<int> card, double sampleRate) noexcept
{
    return CardImageCache::key ({ (juce::uint64) tag, filterFaceWord (card.getX()), filterFaceWord (card.getY()),
                                  filterFaceWord (card.getWidth()), filterFaceWord (sampleRate) });
}

juce::uint64 dualSettingsKey (juce::uint64 key, const DualFilterCurveSettings& s) noexcept
{
    return CardImageCache::key ({ key, filterFaceWord (s.type), filterFaceWord (s.cutoffHz), filterFaceWord (s.resoPercent),
                                  filterFaceWord (s.width), filterFaceWord (s.drivePercent), filterFaceWord (s.range) });
}

// One column per pixel of the graph, 32 at least.
int filterFaceColumns (juce::Rectangle<int> card) noexcept
{
    return std::max (kFilterFaceMinimumColumns, getFaceBounds (card).getWidth());
}

// The response of a Dual Filter type over the graph, lifted by its drive.
void dualSettingsCurve (const DualFilterCurveSettings& s, double sampleRate, juce::Rectangle<int> card, int columns,
                        std::vector<juce::Point<float>>& points)
{
    // Emptied before the type is tested, so a type without a curve leaves no points of an earlier
    // call behind.
    points.clear();
    if (! Thudvane::dualFilterDrawsCurve (s.type))
        return;

    // The drive raises the whole curve by one amount, added to the levels afterwards. The lambda
    // holds s by reference, which works because filterFaceCurve calls it before returning.
    filterFaceCurve (card, columns, Thudvane::dualFilterDriveLiftDb (s.drivePercent),
                     [&s, sampleRate] (const float* frequencies, float* levels, int n)
                     { Thudvane::dualFilterLevelsDb (s, frequencies, levels, n, sampleRate); },
                     points);
}

// The Filter's types as the Dual Filter's types of the same response, by FilterType.
constexpr std::array<DualFilterType, 21> kFilterAsDualFilterType {
    DualFilterType::diodeLowpass, // Bypass: the plain low-pass, without the slope
    DualFilterType::lowpass,       DualFilterType::highpass,     DualFilterType::bandpass,
    DualFilterType::notch,         DualFilterType::allpass,      DualFilterType::combPlus,
    DualFilterType::resonator,     DualFilterType::formant,      DualFilterType::am,
    DualFilterType::peak,          DualFilterType::combMinus,    DualFilterType::diodeLowpass,
    DualFilterType::phaserPlus,    DualFilterType::resonatorEven, DualFilterType::resonatorOdd,
    DualFilterType::flangerPlus,   DualFilterType::chorus,       DualFilterType::sampleAndHold,
    DualFilterType::phaserMinus,   DualFilterType::flangerMinus,
};

// The PhatFilter's types whose responses are the Dual Filter's, by PhatFilterType; Peak and the
// combs have forms of their own, the time-based types none.
struct PhatAsDualType
{
    bool shared;
    DualFilterType type;
};

// The position is the PhatFilterType number, so the rows must keep the enum's order. Where shared
// is false, the type beside it is a filler that phatFilterFaceLevelDb does not read.
constexpr std::array<PhatAsDualType, 21> kPhatAsDualFilterType { {
    { true, DualFilterType::lowpass },        { true, DualFilterType::bandpass },    { true, DualFilterType::highpass },
    { true, DualFilterType::notch },          { false, DualFilterType::peak },       { false, DualFilterType::combPlus },
    { false, DualFilterType::combMinus },     { false, DualFilterType::am },         { true, DualFilterType::allpass },
    { true, DualFilterType::resonator },      { true, DualFilterType::formant },     { false, DualFilterType::am },
    { true, DualFilterType::diodeLowpass },   { true, DualFilterType::phaserPlus },  { true, DualFilterType::phaserMinus },
    { true, DualFilterType::flangerPlus },    { true, DualFilterType::flangerMinus }, { false, DualFilterType::chorus },
    { false, DualFilterType::sampleAndHold }, { true, DualFilterType::resonatorEven }, { true, DualFilterType::resonatorOdd },
} };

float phatResoFraction (float percent) noexcept
{
    return percent > 0.0f ? std::min (percent, 100.0f) * 0.01f : 0.0f;
}

// A feedback comb's level: peaks at the multiples of the cutoff, higher as the feedback nears 1.
float phatCombLevelDb (float feedback, float frequencyHz, float cutoffHz) noexcept
{
    // At a multiple of the cutoff the cosine is 1 and the sum shrinks to (1 - feedback) squared:
    // feedback 0.97 gives 0.0009, about +30.5 dB. Halfway between, the sum is 1.97 squared, about
    // -5.9 dB. A cutoff below 20 Hz counts as 20, which also rules out a division by zero.
    const float theta = juce::MathConstants<float>::twoPi * frequencyHz / std::max (20.0f, cutoffHz);
    return -10.0f * std::log10 (std::max (1.0e-4f, 1.0f + feedback * feedback - 2.0f * feedback * std::cos (theta)));
}
} // namespace

//==============================================================================
float filterFaceLevelY (juce::Rectangle<int> card, float levelDb) noexcept
{
    return eqGainToY (getFaceBounds (card), std::isnan (levelDb) ? -30.0f : levelDb);
}

void filterFaceCurve (juce::Rectangle<int> card, int count, float liftDb,
                      const std::function<void (const float*, float*, int)>& levelsAt, std::vector<juce::Point<float>>& points)
{
    const auto graph = getFaceBounds (card);
    const float x0 = (float) graph.getX(), width = (float) graph.getWidth();
    // A count of 0 or less becomes 1, so the divisions below hold and the curve still has its two
    // end points.
    const int n = std::max (1, count);

    std::vector<float> frequencies ((size_t) n + 1), levels ((size_t) n + 1);
    // The same x formula is used again for the points, so a level lands on the column whose
    // frequency it was computed for. Both edges are sampled, hence one entry more than n.
    for (int j = 0; j <= n; ++j)
        frequencies[(size_t) j] = eqXToFrequency (x0, width, x0 + width * (float) j / (float) n);
    levelsAt (frequencies.data(), levels.data(), n + 1);

    points.clear();
    points.reserve ((size_t) n + 1);
    // The lift is added before the conversion to y, so a lifted level beyond the scale still ends
    // on the graph's edge.
    for (int j = 0; j <= n; ++j)
        points.push_back ({ x0 + width * (float) j / (float) n, filterFaceLevelY (card, levels[(size_t) j] + liftDb) });
}

//==============================================================================
bool filterFaceDrawsCurve (int type) noexcept
{
    // The range test comes first because it guards the table access; a type outside the table has
    // no curve.
    return type >= 0 && type < (int) kFilterAsDualFilterType.size()
        && Thudvane::dualFilterDrawsCurve ((int) kFilterAsDualFilterType[(size_t) type]);
}

juce::String filterFaceCaption (int type, int slope, int range)
{
    static const char* const slopes[] = { "6dB", "12dB", "18dB", "24dB" };
    static const char* const widths[] = { "Wide", "Normal", "Narrow", "V.Narrow" };
    // One index serves both lists: slope 1 reads 12dB/oct for a pass and Normal for a bandpass.
    // Values outside 0 to 3 take the nearest entry.
    const auto s = (size_t) std::clamp (slope, 0, 3);

    switch ((FilterType) type)
    {
        case FilterType::lowpass:
        case FilterType::highpass:     return juce::String (slopes[s]) + "/oct";
        case FilterType::bandpass:
        case FilterType::peak:         return widths[s];
        case FilterType::combPlus:
        case FilterType::combMinus:
        case FilterType::phaserPlus:
        case FilterType::flangerPlus:
        case FilterType::phaserMinus:
        case FilterType::flangerMinus: return "Range " + juce::String (Thudvane::dualFilterRangeStages[(size_t) std::clamp (range, 0, 7)]);
        default:                       return {};
    }
}

DualFilterCurveSettings filterFaceCurveSettings (const FilterFaceValues& v) noexcept
{
    DualFilterCurveSettings s;
    // Types without a curve, and numbers outside the table, are turned into am, for which
    // dualSettingsCurve makes no points. They therefore share one key at equal values, just as
    // Bypass shares its key with the other type mapped to diodeLowpass.
    s.type = filterFaceDrawsCurve (v.type) ? (int) kFilterAsDualFilterType[(size_t) v.type] : (int) DualFilterType::am;
    s.cutoffHz = v.cutoffHz;
    s.resoPercent = 100.0f * v.reso;
    s.width = std::clamp (v.slope, 0, 3);
    s.drivePercent = v.drivePercent;
    s.range = std::clamp (v.range, 0, 7);
    return s;
}

void filterFacePoints (const FilterFaceValues& values, juce::Rectangle<int> card, std::vector<juce::Point<float>>& points)
{
    dualSettingsCurve (filterFaceCurveSettings (values), values.sampleRate, card, filterFaceColumns (card), points);
}

// Built from the converted settings, so a slope of 9, clamped to 3, has the key of slope 3 and
// calls for no new curve.
juce::uint64 filterFaceKey (const FilterFaceValues& values, juce::Rectangle<int> card) noexcept
{
    return dualSettingsKey (filterFaceCardKey (FilterFaceTag::filter, card, values.sampleRate), filterFaceCurveSettings (values));
}

//==============================================================================
void dualFilterFacePoints (const DualFilterCurveSettings& filter, double sampleRate, juce::Rectangle<int> card,
                           std::vector<juce::Point<float>>& points)
{
    dualSettingsCurve (filter, sampleRate, card, filterFaceColumns (card), points);
}

juce::uint64 dualFilterFaceKey (const DualFilterCurveSettings& filter, double sampleRate, juce::Rectangle<int> card) noexcept
{
    return dualSettingsKey (filterFaceCardKey (FilterFaceTag::dualFilter, card, sampleRate), filter);
}

//==============================================================================
bool phatFilterFaceDrawsCurve (int type) noexcept
{
    // The table's shared flag cannot decide this: Peak and the two combs are not shared yet have a
    // curve, so the types without one are named singly.
    return type >= 0 && type < (int) kPhatAsDualFilterType.size() && type != (int) PhatFilterType::ringMod
        && type != (int) PhatFilterType::am && type != (int) PhatFilterType::chorus
        && type != (int) PhatFilterType::sampleAndHold;
}

float phatFilterFaceLevelDb (const PhatFilterFaceValues& v, float f)
{
    // Must stay ahead of the table access below, since it also rejects types outside the table.
    if (! phatFilterFaceDrawsCurve (v.type))
        return 0.0f;

    const float r = phatResoFraction (v.resoPercent);
    const auto& mapped = kPhatAsDualFilterType[(size_t) v.type];

    if (mapped.shared)
    {
        // The drive is not handed on here: in this function it shapes Peak alone, and
        // phatFilterFacePoints lifts by 0 dB.
        DualFilterCurveSettings s;
        s.type = (int) mapped.type;
        s.cutoffHz = v.cutoffHz;
        s.resoPercent = 100.0f * r;
        s.width = 1; // the plain sections: one biquad, its Q unwidened
        s.range = std::clamp (v.range, 0, 7);
        return Thudvane::dualFilterLevelDb (s, f, v.sampleRate);
    }

    switch ((PhatFilterType) v.type)
    {
        case PhatFilterType::peak:
        {
            // The drive narrows the peak: Q 12.5 without drive down to 0.5 at 100 %.
            const float d = v.drivePercent < 0.0f ? 0.0f : std::min (v.drivePercent, 100.0f) * 0.01f;
            // Resonance sets the gain, linear from -18 dB at 0 % through 0 dB at 50 % to +18 dB at
            // 100 %; 75 % gives +9 dB.
            return peakMagnitudeDb (f, v.cutoffHz, (2.0f * r - 1.0f) * 18.0f, (1.0f - d) * 12.0f + 0.5f, v.sampleRate);
        }
        case PhatFilterType::combPlus:  return phatCombLevelDb (0.97f * r, f, v.cutoffHz);
        // The negative sign moves the peaks to the odd multiples of half the cutoff: at 1000 Hz
        // they lie at 500, 1500 and 2500 Hz, and the multiples of 1000 Hz become dips.
        case PhatFilterType::combMinus: return phatCombLevelDb (-0.97f * r, f, v.cutoffHz);
        default:                        return 0.0f;
    }
}

void phatFilterFacePoints (const PhatFilterFaceValues& values, juce::Rectangle<int> card, std::vector<juce::Point<float>>& points)
{
    points.clear();
    if (! phatFilterFaceDrawsCurve (values.type))
        return;

    filterFaceCurve (card, kPhatFilterFaceColumns, 0.0f,
                     [&values] (const float* frequencies, float* levels, int n)
                     {
                         for (int i = 0; i < n; ++i)
                             levels[i] = phatFilterFaceLevelDb (values, frequencies[i]);
                     },
                     points);
}

juce::uint64 phatFilterFaceKey (const PhatFilterFaceValues& v, juce::Rectangle<int> card) noexcept
{
    return CardImageCache::key ({ filterFaceCardKey (FilterFaceTag::phatFilter, card, v.sampleRate), filterFaceWord (v.type),
                                  filterFaceWord (v.cutoffHz), filterFaceWord (v.resoPercent), filterFaceWord (v.drivePercent),
                                  filterFaceWord (v.range) });
}

//==============================================================================
float autoFilterShownCutoff (float engineCutoffHz) noexcept
{
    // The test has to precede the clamp, as NaN fails both of its comparisons and would come out
    // unchanged. Infinity counts as 0 as well, so it shows as 20 Hz and not as 20000.
    return std::clamp (std::isfinite (engineCutoffHz) ? engineCutoffHz : 0.0f, 20.0f, 20000.0f);
}

// The cutoff comes in as an argument and the two cutoffs in v are not read, so one function serves
// the knob's curve and the live one.
DualFilterCurveSettings autoFilterFaceCurveSettings (const AutoFilterFaceValues& v, float cutoffHz) noexcept
{
    DualFilterCurveSettings s;
    s.cutoffHz = cutoffHz;
    s.resoPercent = v.resoPercent;
    s.width = 1; // the passes are one biquad each

    // A type other than 0, 1 or 3 is drawn as Lowpass. The slope enters for Bandpass and Peak
    // alone, so turning it on a pass changes neither curve nor key.
    switch (v.type)
    {
        case 0:  s.type = (int) DualFilterType::highpass; break;
        case 1:  s.type = (int) DualFilterType::bandpass; s.width = std::clamp (v.slope, 0, 3); break;
        case 3:  s.type = (int) DualFilterType::peak; s.width = std::clamp (v.slope, 0, 3); break;
        default: s.type = (int) DualFilterType::lowpass; break;
    }

    return s;
}

void autoFilterFacePoints (const AutoFilterFaceValues& values, float cutoffHz, juce::Rectangle<int> card,
                           std::vector<juce::Point<float>>& points)
{
    dualSettingsCurve (autoFilterFaceCurveSettings (values, cutoffHz), values.sampleRate, card, filterFaceColumns (card), points);
}

juce::uint64 autoFilterFaceKey (const AutoFilterFaceValues& values, float cutoffHz, juce::Rectangle<int> card) noexcept
{
    return dualSettingsKey (filterFaceCardKey (FilterFaceTag::autoFilter, card, values.sampleRate),
                            autoFilterFaceCurveSettings (values, cutoffHz));
}

int autoFilterLiveLineX (juce::Rectangle<int> card, float liveCutoffHz) noexcept
{
    const auto graph = getFaceBounds (card);
    const float cutoff = autoFilterShownCutoff (liveCutoffHz);
    // The axis covers three decades, so log10 (cutoff / 20) / 3 is the fraction of the width: 200
    // Hz lies a third of the way, 60 px into a graph of 180 px. The clamp above keeps that
    // fraction within 0 .. 1.
    return juce::roundToInt ((float) graph.getX() + (float) graph.getWidth() * std::log10 (cutoff / 20.0f) / 3.0f);
}
