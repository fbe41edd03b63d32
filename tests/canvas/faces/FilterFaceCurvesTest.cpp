#include "canvas/faces/FilterFaceCurves.h"
#include "engine/modules/FilterResponse.h"
#include "parameters/ModuleTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Thudvane::Testing
{
namespace
{
using FT = Thudvane::FilterType;
using DT = Thudvane::DualFilterType;
using PT = Thudvane::PhatFilterType;

// A standard card at the origin: its graph runs from x 4 over 232 px, 0 dB at y 70, +-30 dB at
// y 30 and 110.
const juce::Rectangle<int> filterCard { 0, 0, 240, 214 };
constexpr float faceGraphX0 = 4.0f, faceGraphWidth = 232.0f, faceZeroDbY = 70.0f;
constexpr double faceRate = 48000.0;

// The y of a level in dB on that graph, inside the scale.
float faceYOfDb (float db) { return faceZeroDbY - 40.0f * db / 30.0f; }

float faceXOfHz (float hz) { return faceGraphX0 + faceGraphWidth * std::log10 (hz / 20.0f) / 3.0f; }

// The y of the point nearest to a frequency.
float faceYNear (const std::vector<juce::Point<float>>& points, float hz)
{
    const float x = faceXOfHz (hz);
    return std::min_element (points.begin(), points.end(), [x] (auto a, auto b) { return std::abs (a.x - x) < std::abs (b.x - x); })->y;
}

// A frequency that falls on the middle column of a 232-column (or a 32-column) curve.
const float midColumnHz = 20.0f * std::sqrt (1000.0f);

FilterFaceValues filterValues (FT type, float cutoff = 1000.0f, float reso = 0.0f, int slope = 1, float drive = 0.0f, int range = 0)
{
    FilterFaceValues v;
    v.type = (int) type;
    v.cutoffHz = cutoff;
    v.reso = reso;
    v.slope = slope;
    v.drivePercent = drive;
    v.range = range;
    v.sampleRate = faceRate;
    return v;
}

std::vector<juce::Point<float>> filterCurve (const FilterFaceValues& v)
{
    std::vector<juce::Point<float>> points;
    filterFacePoints (v, filterCard, points);
    return points;
}

DualFilterCurveSettings dualSettings (DT type, float cutoff = 1000.0f, float reso = 0.0f, int width = 1, float drive = 0.0f, int range = 0)
{
    return { (int) type, cutoff, reso, width, drive, range };
}

std::vector<juce::Point<float>> dualCurve (const DualFilterCurveSettings& s, double sampleRate = faceRate)
{
    std::vector<juce::Point<float>> points;
    dualFilterFacePoints (s, sampleRate, filterCard, points);
    return points;
}

void expectSameYs (const std::vector<juce::Point<float>>& a, const std::vector<juce::Point<float>>& b, const char* what)
{
    ASSERT_EQ (a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR (a[i].y, b[i].y, 1.0e-4f) << what << " at point " << i;
}

//==============================================================================
TEST (FilterFaceCurves, TimeBasedTypesDrawNoCurveAndNoCaption)
{
    for (const auto type : { FT::am, FT::chorus, FT::sampleAndHold })
    {
        EXPECT_FALSE (filterFaceDrawsCurve ((int) type));
        EXPECT_TRUE (filterCurve (filterValues (type)).empty());
        EXPECT_TRUE (filterFaceCaption ((int) type, 1, 1).isEmpty());
    }

    for (const auto type : { DT::am, DT::chorus, DT::sampleAndHold })
        EXPECT_TRUE (dualCurve (dualSettings (type)).empty()) << (int) type;

    // A type the parameter never holds draws nothing rather than reading past the table.
    EXPECT_FALSE (filterFaceDrawsCurve (21));
    EXPECT_FALSE (filterFaceDrawsCurve (-1));
    EXPECT_TRUE (filterCurve (filterValues ((FT) 40)).empty());
}

TEST (FilterFaceCurves, FilterCaptionsNameWhatTheWheelChanges)
{
    struct Case
    {
        FT type;
        int slope, range;
        const char* caption;
    };

    const Case cases[] = {
        { FT::lowpass, 1, 0, "12dB/oct" }, { FT::lowpass, 0, 0, "6dB/oct" },    { FT::highpass, 3, 5, "24dB/oct" },
        { FT::bandpass, 1, 0, "Normal" },  { FT::peak, 0, 0, "Wide" },          { FT::peak, 3, 0, "V.Narrow" },
        { FT::combPlus, 2, 1, "Range 24" }, { FT::flangerMinus, 1, 7, "Range 96" }, { FT::phaserPlus, 1, 9, "Range 96" },
        { FT::combMinus, 1, -3, "Range 12" }, { FT::highpass, 7, 0, "24dB/oct" },
        { FT::bypass, 1, 1, "" },          { FT::notch, 1, 1, "" },            { FT::resonator, 1, 1, "" },
        { FT::formant, 1, 1, "" },         { FT::allpass, 1, 1, "" },          { FT::resonatorOdd, 1, 1, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (filterFaceCaption ((int) c.type, c.slope, c.range), juce::String (c.caption)) << (int) c.type;
}

TEST (FilterFaceCurves, FilterCurvesAtNamedPoints)
{
    // One point per pixel column and one more, 33 at least.
    EXPECT_EQ (filterCurve (filterValues (FT::lowpass)).size(), 233u);
    std::vector<juce::Point<float>> narrow;
    filterFacePoints (filterValues (FT::lowpass), { 0, 0, 30, 214 }, narrow);
    EXPECT_EQ (narrow.size(), 33u);

    // Allpass at drive 50 %: flat, 7 dB (9.3 px) above the 0 dB line.
    for (const auto& p : filterCurve (filterValues (FT::allpass, 1000.0f, 0.5f, 1, 50.0f)))
        ASSERT_NEAR (p.y, faceZeroDbY - 28.0f / 3.0f, 1.0e-4f);

    // Lowpass slope 0 is the one-pole: 3 octaves above the cutoff about 18 dB down.
    const auto onePole = filterCurve (filterValues (FT::lowpass, 1000.0f, 0.0f, 0));
    EXPECT_NEAR (faceYNear (onePole, 8000.0f), faceYOfDb (-18.0f), 1.5f);

    // Slope 3 doubles the biquad's level everywhere; slope 2 adds the one-pole to it.
    const auto biquad = filterCurve (filterValues (FT::lowpass, 1000.0f, 0.0f, 1));
    const auto twice = filterCurve (filterValues (FT::lowpass, 1000.0f, 0.0f, 3));
    const auto both = filterCurve (filterValues (FT::lowpass, 1000.0f, 0.0f, 2));
    for (const float hz : { 200.0f, 1000.0f, 2000.0f })
    {
        EXPECT_NEAR (faceYNear (twice, hz) - faceZeroDbY, 2.0f * (faceYNear (biquad, hz) - faceZeroDbY), 1.0e-3f) << hz;
        EXPECT_NEAR (faceYNear (both, hz) - faceZeroDbY, (faceYNear (biquad, hz) - faceZeroDbY) + (faceYNear (onePole, hz) - faceZeroDbY), 1.0e-3f) << hz;
    }

    // Highpass mirrors it: the one-pole's high-pass form at slope 0.
    const auto highOnePole = filterCurve (filterValues (FT::highpass, 1000.0f, 0.0f, 0));
    EXPECT_NEAR (faceYNear (highOnePole, 125.0f), faceYOfDb (-18.0f), 1.5f);
    EXPECT_NEAR (faceYNear (highOnePole, 20000.0f), faceZeroDbY, 1.0f);

    // Bypass draws the plain low-pass at the cutoff whatever the slope.
    expectSameYs (filterCurve (filterValues (FT::bypass, 1000.0f, 0.3f, 0)), filterCurve (filterValues (FT::lowpass, 1000.0f, 0.3f, 1)),
                  "bypass");
    expectSameYs (filterCurve (filterValues (FT::bypass, 1000.0f, 0.3f, 3)), filterCurve (filterValues (FT::diodeLowpass, 1000.0f, 0.3f, 0)),
                  "bypass is the diode low-pass's curve");

    // Resonance 0 gives Q 0.5 (-6 dB at the cutoff), resonance 1 gives Q 20 (+26 dB).
    EXPECT_NEAR (faceYNear (filterCurve (filterValues (FT::lowpass, midColumnHz, 0.0f)), midColumnHz), faceYOfDb (-6.02f), 0.05f);
    EXPECT_NEAR (faceYNear (filterCurve (filterValues (FT::lowpass, midColumnHz, 1.0f)), midColumnHz), faceYOfDb (26.02f), 0.05f);

    // Beyond the scale the curve lies on the graph's edges.
    for (const auto& p : filterCurve (filterValues (FT::combPlus, 200.0f, 1.0f, 1, 100.0f, 7)))
        ASSERT_TRUE (p.y >= 30.0f && p.y <= 110.0f) << p.y;
    EXPECT_EQ (faceYNear (filterCurve (filterValues (FT::lowpass, 20.0f, 0.0f, 3)), 20000.0f), 110.0f);
}

TEST (FilterFaceCurves, DualFilterCurvesAtNamedPoints)
{
    // Drive 100 % lifts a curve by 14 dB: the flat Allpass and the low-pass alike.
    for (const auto& p : dualCurve (dualSettings (DT::allpass, 1000.0f, 0.0f, 1, 100.0f)))
        ASSERT_NEAR (p.y, faceYOfDb (14.0f), 1.0e-4f);
    const auto plain = dualCurve (dualSettings (DT::lowpass, 1000.0f, 20.0f));
    const auto driven = dualCurve (dualSettings (DT::lowpass, 1000.0f, 20.0f, 1, 100.0f));
    EXPECT_NEAR (faceYNear (driven, 100.0f), faceYNear (plain, 100.0f) - 14.0f * 40.0f / 30.0f, 1.0e-3f);
    EXPECT_EQ (dualCurve (dualSettings (DT::lowpass, 1000.0f, 20.0f, 1, -10.0f)), plain) << "a negative drive lifts nothing";

    // Cutoffs below 20 Hz draw at 20 Hz, above 0.49 of the rate at 0.49 of the rate.
    EXPECT_EQ (dualCurve (dualSettings (DT::lowpass, 5.0f, 50.0f)), dualCurve (dualSettings (DT::lowpass, 20.0f, 50.0f)));
    EXPECT_EQ (dualCurve (dualSettings (DT::highpass, 30000.0f, 50.0f), 44100.0), dualCurve (dualSettings (DT::highpass, 0.49f * 44100.0f, 50.0f), 44100.0));
    EXPECT_NE (dualCurve (dualSettings (DT::lowpass, 10000.0f, 50.0f)), dualCurve (dualSettings (DT::lowpass, 20000.0f, 50.0f)));

    // Width 0 is the one-pole, 3 the biquad twice.
    EXPECT_NEAR (faceYNear (dualCurve (dualSettings (DT::lowpass, 1000.0f, 0.0f, 0)), 8000.0f), faceYOfDb (-18.0f), 1.5f);
    const auto once = dualCurve (dualSettings (DT::lowpass, 1000.0f, 0.0f, 1));
    const auto twice = dualCurve (dualSettings (DT::lowpass, 1000.0f, 0.0f, 3));
    EXPECT_NEAR (faceYNear (twice, 2000.0f) - faceZeroDbY, 2.0f * (faceYNear (once, 2000.0f) - faceZeroDbY), 1.0e-3f);
}

TEST (FilterFaceCurves, PhatFilterLevelsAtNamedPoints)
{
    const auto phat = [] (PT type, float cutoff, float reso, float drive = 0.0f, int range = 0)
    {
        PhatFilterFaceValues v;
        v.type = (int) type;
        v.cutoffHz = cutoff;
        v.resoPercent = reso;
        v.drivePercent = drive;
        v.range = range;
        v.sampleRate = faceRate;
        return v;
    };
    const auto curve = [] (const PhatFilterFaceValues& v)
    {
        std::vector<juce::Point<float>> points;
        phatFilterFacePoints (v, filterCard, points);
        return points;
    };

    for (const auto type : { PT::ringMod, PT::am, PT::chorus, PT::sampleAndHold })
    {
        EXPECT_FALSE (phatFilterFaceDrawsCurve ((int) type));
        EXPECT_TRUE (curve (phat (type, 1000.0f, 50.0f)).empty());
    }

    // A coarse curve: 33 points.
    EXPECT_EQ (curve (phat (PT::lowpass, 1000.0f, 30.0f)).size(), 33u);

    struct Case
    {
        const char* what;
        PhatFilterFaceValues values;
        float hz, db, tolerance;
    };

    const float fc = midColumnHz;
    const Case cases[] = {
        { "Allpass is flat", phat (PT::allpass, 1000.0f, 80.0f), 3000.0f, 0.0f, 1.0e-6f },
        { "Peak at 50 % is flat", phat (PT::peak, 1000.0f, 50.0f, 0.0f), 1000.0f, 0.0f, 1.0e-4f },
        { "whatever the drive", phat (PT::peak, 1000.0f, 50.0f, 100.0f), 1000.0f, 0.0f, 1.0e-4f },
        { "Peak at 100 % is +18 dB at the cutoff", phat (PT::peak, fc, 100.0f), fc, 18.0f, 0.01f },
        { "Peak at 0 % is -18 dB", phat (PT::peak, fc, 0.0f, 60.0f), fc, -18.0f, 0.01f },
        { "Comb+ at 0 % is flat", phat (PT::combPlus, 500.0f, 0.0f), 777.0f, 0.0f, 1.0e-5f },
        { "Comb+ at 100 % peaks at the cutoff", phat (PT::combPlus, 500.0f, 100.0f), 500.0f, 30.46f, 0.01f },
        { "and dips between", phat (PT::combPlus, 500.0f, 100.0f), 250.0f, -5.89f, 0.01f },
        { "Comb- is the other way round", phat (PT::combMinus, 500.0f, 100.0f), 500.0f, -5.89f, 0.01f },
        { "Resonator at 0 % (g 0.3)", phat (PT::resonator, 500.0f, 0.0f), 500.0f, 3.10f, 0.01f },
        { "the comb's delay stops at 20 Hz", phat (PT::combPlus, 5.0f, 100.0f), 20.0f, 30.46f, 0.01f },
        { "Lowpass at Q 0.5 is -6 dB at the cutoff", phat (PT::lowpass, fc, 0.0f), fc, -6.02f, 0.01f },
        { "Highpass at resonance 100 % is +26 dB", phat (PT::highpass, fc, 100.0f), fc, 26.02f, 0.01f },
        { "Bandpass peaks at 0 dB", phat (PT::bandpass, fc, 70.0f), fc, 0.0f, 0.01f },
        { "a cutoff below 20 Hz runs the sections at 20 Hz", phat (PT::lowpass, 5.0f, 0.0f), 20.0f, -6.02f, 0.01f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (phatFilterFaceLevelDb (c.values, c.hz), c.db, c.tolerance) << c.what;

    // Drive narrows the peak: at 100 % its Q is 0.5, so an octave away it is far higher.
    EXPECT_GT (phatFilterFaceLevelDb (phat (PT::peak, 1000.0f, 100.0f, 100.0f), 2000.0f),
               phatFilterFaceLevelDb (phat (PT::peak, 1000.0f, 100.0f, 0.0f), 2000.0f) + 6.0f);

    // The Peak's +18 dB is 24 px above the centre line at the cutoff; Comb+ at 100 % clips on the top.
    EXPECT_NEAR (faceYNear (curve (phat (PT::peak, fc, 100.0f)), fc), faceZeroDbY - 24.0f, 0.05f);
    EXPECT_EQ (faceYNear (curve (phat (PT::combPlus, fc, 100.0f)), fc), 30.0f);
    for (const auto& p : curve (phat (PT::combPlus, 1000.0f, 0.0f)))
        ASSERT_NEAR (p.y, faceZeroDbY, 1.0e-4f);
}

TEST (FilterFaceCurves, AutoFilterCurvesAndTheLiveCutoff)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct CutoffCase
    {
        float engine, shown;
        int lineX;
    };

    // The engine's cutoff within 20 .. 20000 Hz, no number counting as 0; its line on the graph.
    const CutoffCase cutoffs[] = {
        { 1000.0f, 1000.0f, 135 }, { 0.0f, 20.0f, 4 },  { -50.0f, 20.0f, 4 },       { nan, 20.0f, 4 },
        { inf, 20.0f, 4 },         { 20000.0f, 20000.0f, 236 }, { 90000.0f, 20000.0f, 236 }, { 200.0f, 200.0f, 81 },
    };

    for (const auto& c : cutoffs)
    {
        EXPECT_EQ (autoFilterShownCutoff (c.engine), c.shown) << c.engine;
        EXPECT_EQ (autoFilterLiveLineX (filterCard, c.engine), c.lineX) << c.engine;
    }

    const auto autoValues = [] (int type, float reso, int slope)
    {
        AutoFilterFaceValues v;
        v.type = type;
        v.resoPercent = reso;
        v.slope = slope;
        v.sampleRate = faceRate;
        return v;
    };
    const auto curve = [] (const AutoFilterFaceValues& v, float cutoff)
    {
        std::vector<juce::Point<float>> points;
        autoFilterFacePoints (v, cutoff, filterCard, points);
        return points;
    };

    // Bandpass and Peak widen or narrow with the slope choice (Bandpass at slope 3: Q 4.5 Qr), as
    // the Dual Filter's width does; Lowpass and Highpass stay one biquad whatever the slope.
    EXPECT_EQ (curve (autoValues (1, 30.0f, 3), 1000.0f), dualCurve (dualSettings (DT::bandpass, 1000.0f, 30.0f, 3)));
    EXPECT_EQ (curve (autoValues (3, 30.0f, 0), 1000.0f), dualCurve (dualSettings (DT::peak, 1000.0f, 30.0f, 0)));
    EXPECT_NE (curve (autoValues (1, 30.0f, 3), 1000.0f), curve (autoValues (1, 30.0f, 1), 1000.0f));
    for (const int slope : { 0, 2, 3 })
    {
        EXPECT_EQ (curve (autoValues (2, 30.0f, slope), 1000.0f), dualCurve (dualSettings (DT::lowpass, 1000.0f, 30.0f, 1))) << slope;
        EXPECT_EQ (curve (autoValues (0, 30.0f, slope), 1000.0f), dualCurve (dualSettings (DT::highpass, 1000.0f, 30.0f, 1))) << slope;
    }
    EXPECT_EQ (curve (autoValues (7, 30.0f, 1), 1000.0f), curve (autoValues (2, 30.0f, 1), 1000.0f)) << "unknown types draw the low-pass";

    // Peak at resonance 0 dips 18 dB at the cutoff (24 px below the centre line).
    EXPECT_NEAR (faceYNear (curve (autoValues (3, 0.0f, 1), midColumnHz), midColumnHz), faceZeroDbY + 24.0f, 0.05f);

    // A live cutoff of 20 Hz and a knob at 1 kHz draw two different curves with two keys.
    const auto v = autoValues (2, 30.0f, 1);
    EXPECT_NE (autoFilterFaceKey (v, 20.0f, filterCard), autoFilterFaceKey (v, 1000.0f, filterCard));
    EXPECT_NE (curve (v, 20.0f), curve (v, 1000.0f));
}

TEST (FilterFaceCurves, KeysFollowEveryInputOfTheirCurve)
{
    const auto base = filterValues (FT::combPlus, 800.0f, 0.4f, 1, 20.0f, 2);
    const auto key = filterFaceKey (base, filterCard);

    auto changed = [&base] (auto change)
    {
        auto v = base;
        change (v);
        return filterFaceKey (v, filterCard);
    };

    EXPECT_EQ (filterFaceKey (base, filterCard), key);
    EXPECT_NE (changed ([] (FilterFaceValues& v) { v.type = (int) FT::combMinus; }), key);
    EXPECT_NE (changed ([] (FilterFaceValues& v) { v.cutoffHz = 801.0f; }), key);
    EXPECT_NE (changed ([] (FilterFaceValues& v) { v.reso = 0.41f; }), key);
    EXPECT_NE (changed ([] (FilterFaceValues& v) { v.drivePercent = 21.0f; }), key);
    EXPECT_NE (changed ([] (FilterFaceValues& v) { v.range = 3; }), key);
    EXPECT_NE (changed ([] (FilterFaceValues& v) { v.slope = 2; }), key);
    EXPECT_NE (changed ([] (FilterFaceValues& v) { v.sampleRate = 44100.0; }), key);
    EXPECT_NE (filterFaceKey (base, filterCard.withWidth (200)), key);

    // A Filter card and a Dual Filter card drawing the same settings keep their curves apart.
    EXPECT_NE (dualFilterFaceKey (filterFaceCurveSettings (base), faceRate, filterCard), key);

    PhatFilterFaceValues phat;
    const auto phatKey = phatFilterFaceKey (phat, filterCard);
    phat.drivePercent = 10.0f;
    EXPECT_NE (phatFilterFaceKey (phat, filterCard), phatKey);
}
} // namespace
} // namespace Thudvane::Testing
