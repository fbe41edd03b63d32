// The dual filter's levels: each type's level against the shared response functions and the
// textbook forms.

#include "engine/modules/DualFilterResponse.h"
#include "engine/modules/FilterResponse.h"
#include "parameters/ModuleTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace Thudvane
{
namespace
{
using T = DualFilterType;
// Used both as the default rate of level and inside the expected formulas; the two have to agree
// or every filter would be compared at different rates.
constexpr double fs = 44100.0;

// Reso is in percent here, while the shared response functions take 0 to 1. Width 0 to 3 selects
// 6, 12, 18 or 24 dB/oct for the low pass. The braces fill the struct by position, so the order of
// these values matters.
DualFilterCurveSettings settings (T type, float cutoff, float reso = 0.0f, int width = 1, float drive = 0.0f, int range = 0)
{
    return { (int) type, cutoff, reso, width, drive, range };
}

float level (const DualFilterCurveSettings& s, float f, double rate = fs) { return dualFilterLevelDb (s, f, rate); }

// All of these lie below half of 44.1 kHz, and 1000 Hz falls exactly on the cutoff of many cases,
// where resonance and gain errors show most.
const float probeFrequencies[] = { 20.0f, 150.0f, 700.0f, 1000.0f, 1500.0f, 4000.0f, 12000.0f, 19000.0f };

// Each row pairs one setting with a function for its expected level, and both are compared at
// every probe frequency. Some expectations call level for a simpler setting, so those rows only
// check how types relate; the 12 dB/oct low pass they build on gets its absolute levels in the
// next test.
TEST (DualFilterResponse, LevelsByTypeFollowTheSharedResponsesAndTheTextbookForms)
{
    struct Case
    {
        const char* what;
        DualFilterCurveSettings s;
        std::function<float (float f)> expected;
    };

    // Levels are in dB, so filters in series add: two equal biquads double the level. The range
    // index gives 12 * (range + 1) stages, for example 12 for 0, 36 for 2 and 96 for 7. Peak gain
    // runs linearly around Reso 50 %, so 75 % gives half of 18 dB, which is 9.
    const Case cases[] = {
        { "Lowpass 6 dB/oct is the one-pole", settings (T::lowpass, 1000.0f, 30.0f, 0),
          [] (float f) { return onePoleMagnitudeDb (false, f, 1000.0f, fs); } },
        { "Highpass 6 dB/oct is the one-pole high pass", settings (T::highpass, 1000.0f, 30.0f, 0),
          [] (float f) { return onePoleMagnitudeDb (true, f, 1000.0f, fs); } },
        { "Lowpass 24 dB/oct doubles the 12 dB/oct biquad", settings (T::lowpass, 1000.0f, 30.0f, 3),
          [] (float f) { return 2.0f * level (settings (T::lowpass, 1000.0f, 30.0f, 1), f); } },
        { "Lowpass 18 dB/oct is the biquad plus the one-pole", settings (T::lowpass, 1000.0f, 30.0f, 2),
          [] (float f) { return level (settings (T::lowpass, 1000.0f, 30.0f, 1), f) + onePoleMagnitudeDb (false, f, 1000.0f, fs); } },
        { "Diode LP is the 12 dB/oct biquad whatever the width", settings (T::diodeLowpass, 1000.0f, 30.0f, 3),
          [] (float f) { return level (settings (T::lowpass, 1000.0f, 30.0f, 1), f); } },
        { "Peak takes its gain from Reso and its width from Width", settings (T::peak, 1000.0f, 75.0f, 2),
          [] (float f) { return peakMagnitudeDb (f, 1000.0f, 9.0f, 1.4f * 2.2f, fs); } },
        { "Allpass is flat", settings (T::allpass, 1000.0f, 80.0f), [] (float) { return 0.0f; } },
        { "Comb+ with its stage count", settings (T::combPlus, 200.0f, 50.0f, 1, 0.0f, 7),
          [] (float f) { return combMagnitudeDb (96, true, false, f, 200.0f, 0.5f, fs); } },
        { "Comb-", settings (T::combMinus, 200.0f, 50.0f, 1, 0.0f, 1),
          [] (float f) { return combMagnitudeDb (24, false, false, f, 200.0f, 0.5f, fs); } },
        { "Flanger+", settings (T::flangerPlus, 300.0f, 40.0f, 1, 0.0f, 3),
          [] (float f) { return combMagnitudeDb (48, true, true, f, 300.0f, 0.4f, fs); } },
        { "Flanger-", settings (T::flangerMinus, 300.0f, 40.0f, 1, 0.0f, 0),
          [] (float f) { return combMagnitudeDb (12, false, true, f, 300.0f, 0.4f, fs); } },
        { "Phaser+", settings (T::phaserPlus, 800.0f, 60.0f, 1, 0.0f, 7),
          [] (float f) { return phaserMagnitudeDb (96, true, f, 800.0f, 0.6f, fs); } },
        { "Phaser-", settings (T::phaserMinus, 800.0f, 60.0f, 1, 0.0f, 2),
          [] (float f) { return phaserMagnitudeDb (36, false, f, 800.0f, 0.6f, fs); } },
        { "Resonator Even", settings (T::resonatorEven, 500.0f, 70.0f),
          [] (float f) { return resonatorMagnitudeDb (false, f, 500.0f, 0.7f, fs); } },
        { "Resonator Odd", settings (T::resonatorOdd, 500.0f, 70.0f),
          [] (float f) { return resonatorMagnitudeDb (true, f, 500.0f, 0.7f, fs); } },
        { "Reso beyond its range counts as 100 %", settings (T::resonatorOdd, 500.0f, 250.0f),
          [] (float f) { return resonatorMagnitudeDb (true, f, 500.0f, 1.0f, fs); } },
    };

    for (const auto& c : cases)
    {
        // Names the row in a failure message; the probe frequency is added by the expectation
        // itself.
        SCOPED_TRACE (c.what);
        for (float f : probeFrequencies)
            EXPECT_NEAR (level (c.s, f), c.expected (f), 1.0e-3f) << f << " Hz";
    }
}

TEST (DualFilterResponse, NamedLevelsAtTheCutoff)
{
    struct Case
    {
        const char* what;
        DualFilterCurveSettings s;
        float f;
        float expectedDb;
        float tolerance;
    };

    // The resonator's peak: 1 / (1 - a) with a = 0.3 + 0.67 r.
    const auto resonatorPeak = [] (float r) { return -20.0f * std::log10 (1.0f - (0.3f + 0.67f * r)); };

    // At its corner the low pass has a gain equal to Q: 0.5 is -6.02 dB and 20 is 26.02 dB. The
    // resonator's feedback runs from 0.3 to 0.97, so its peak goes from about 3.1 dB to about 30.5
    // dB. The last row probes 2000 Hz, twice the cutoff, where the plain resonator peaks as well.
    const Case cases[] = {
        { "Peak at Reso 50 % is flat", settings (T::peak, 1000.0f, 50.0f), 1000.0f, 0.0f, 1.0e-3f },
        { "Peak at Reso 50 % is flat away from it too", settings (T::peak, 1000.0f, 50.0f), 5000.0f, 0.0f, 1.0e-3f },
        { "Peak at Reso 100 % lifts 18 dB", settings (T::peak, 1000.0f, 100.0f), 1000.0f, 18.0f, 0.01f },
        { "Peak at Reso 0 % cuts 18 dB", settings (T::peak, 1000.0f, 0.0f), 1000.0f, -18.0f, 0.01f },
        { "Bandpass peaks at 0 dB", settings (T::bandpass, 1000.0f, 40.0f, 2), 1000.0f, 0.0f, 0.01f },
        { "Lowpass at Reso 0 (Q 0.5) is -6 dB at its corner", settings (T::lowpass, 1000.0f, 0.0f, 1), 1000.0f, -6.02f, 0.01f },
        { "Lowpass at Reso 100 % (Q 20) peaks 26 dB", settings (T::lowpass, 1000.0f, 100.0f, 1), 1000.0f, 26.02f, 0.01f },
        { "Lowpass passes the lows", settings (T::lowpass, 1000.0f, 0.0f, 1), 20.0f, 0.0f, 0.01f },
        { "Resonator at Reso 0", settings (T::resonator, 1000.0f, 0.0f), 1000.0f, resonatorPeak (0.0f), 0.01f },
        { "Resonator at Reso 100 %", settings (T::resonator, 1000.0f, 100.0f), 2000.0f, resonatorPeak (1.0f), 0.05f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (level (c.s, c.f), c.expectedDb, c.tolerance) << c.what;

    // An ideal notch has no finite level at its centre, so this is an upper bound and not a row
    // with an expected value.
    EXPECT_LT (level (settings (T::notch, 1000.0f, 40.0f), 1000.0f), -60.0f);
}

// Both sides come from the same function, so this checks only that the two cutoffs draw the same
// curve. The probes stay below 16 kHz, half the rate, while the requested 20 kHz lies above it.
TEST (DualFilterResponse, BiquadTypesDrawACutoffAboveTheLimitAtTheLimit)
{
    // 20 kHz at 32 kHz is drawn as 0.49 of the rate, 15680 Hz.
    for (const auto type : { T::lowpass, T::highpass, T::bandpass, T::notch, T::diodeLowpass })
        for (float f : { 1000.0f, 8000.0f, 15000.0f })
            EXPECT_NEAR (level (settings (type, 20000.0f, 40.0f), f, 32000.0), level (settings (type, 15680.0f, 40.0f), f, 32000.0), 1.0e-4f)
                << (int) type << " at " << f;
}

TEST (DualFilterResponse, FormantSumsThreeVowelPeaks)
{
    // r is Reso as a fraction and must match the 50 % passed to settings in the loop.
    const float cutoff = 632.0f, r = 0.5f;
    float f1 = 0.0f, f2 = 0.0f, f3 = 0.0f;
    // The vowel position is the cutoff on a logarithmic scale, with 20 Hz at 0 and 20 kHz at 1.
    // 632 Hz gives log10 (31.6) / 3, almost exactly the middle.
    formantFrequencies (std::log10 (cutoff / 20.0f) / 3.0f, f1, f2, f3);
    // Reso raises both the gain and the width argument of the peaks: at 0.5, k is 1.3 and e is 19,
    // so the three gains are 15.6, 10.4 and 5.2 dB.
    const float k = 1.0f + 0.6f * r, e = 30.0f * r + 4.0f;

    for (float f : probeFrequencies)
    {
        // Adding the peaks in dB means they act in series. The fixed 20 dB is taken off once for
        // the whole sum, not for each peak.
        const float expected = peakMagnitudeDb (f, f1, 12.0f * k, e, fs) + peakMagnitudeDb (f, f2, 8.0f * k, 0.8f * e, fs)
                             + peakMagnitudeDb (f, f3, 4.0f * k, 0.6f * e, fs) - 20.0f;
        EXPECT_NEAR (level (settings (T::formant, cutoff, 50.0f), f), expected, 1.0e-3f) << f;
    }
}
} // namespace
} // namespace Thudvane
