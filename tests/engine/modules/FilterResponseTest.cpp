/*
 * Compares the functions that predict a filter's magnitude in decibels with what the running
 * filters do. A slot is configured, its records are cleared and an impulse is sent through it; the
 * level of that response at many frequencies must then lie within 0.1 dB of the prediction. This
 * only works while the slot is linear, so the drive stays at 0. The remaining tests call the
 * functions directly at their limits: no gain, no active band, zero frequency and complete
 * cancellation.
 */
#include "FilterTestSupport.h"

#include "engine/modules/FilterResponse.h"
#include "parameters/ModuleTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace FilterTest;
using Thudvane::FilterType;

namespace
{
constexpr int kSlot = 9;
// 131072 samples leave room for narrow bands at low cutoffs to ring out; a response cut short
// would read wrong around its peaks.
constexpr int kResponseLength = 1 << 17;

// Describes one module setting and the formula expected to predict it. Slope, range and stack are
// not passed to the formula, so each lambda has to contain the matching Q, band count or factor
// itself.
struct AgreementCase
{
    const char* what;
    FilterType type;
    float cutoff, reso;
    int slope, range, stack;
    // The response function with the module's cutoff and reso as they were read back.
    std::function<float (float f, float cutoff, float reso, double rate)> response;
};

class FilterResponseAgreement : public EngineFixture
{
protected:
    // Checks the function against the measured response on a log grid over 20 Hz..20 kHz and at
    // the points where the section's bands sit.
    void expectAgreement (const std::vector<float>& h, float cutoff, const std::function<float (float)>& response)
    {
        auto frequencies = audibleFrequencies (121);
        // A logarithmic grid can step over a narrow band, so its likely centres are added: whole
        // multiples for combs, halves such as 0.5 and 1.5 for flangers. With the cutoffs used
        // here, at most 1000 Hz, all nine points fit below 20 kHz; the check matters above 1250
        // Hz.
        for (double m : { 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 5.0, 8.0, 16.0 })
            if (cutoff * m <= 20000.0)
                frequencies.push_back (cutoff * m);

        for (double f : frequencies)
        {
            const double measured = magnitudeDb (h, f, sampleRate);
            const double predicted = response ((float) f);
            EXPECT_NEAR (measured, predicted, 0.1) << f << " Hz";
        }
    }
};
} // namespace

TEST_F (FilterResponseAgreement, FunctionsMatchTheFilterModulesImpulseResponse)
{
    // The constants in the lambdas follow from the settings beside them. Range 0, 1, 3 and 7 mean
    // 12, 24, 48 and 96 partials. The peak at resonance 0.9 has a gain of (0.9 - 0.5) * 36 = 14.4
    // dB, and slope 2 gives it a Q of 2.2 * 1.4 = 3.08. Two stacked combs multiply their gains, so
    // their decibels double. Changing a range or slope means changing its lambda too.
    const AgreementCase cases[] = {
        { "Lowpass 6 dB/oct", FilterType::lowpass, 1000, 0.3f, 0, 0, 1,
          [] (float f, float c, float, double fs) { return onePoleMagnitudeDb (false, f, c, fs); } },
        { "Highpass 6 dB/oct", FilterType::highpass, 1000, 0.3f, 0, 0, 1,
          [] (float f, float c, float, double fs) { return onePoleMagnitudeDb (true, f, c, fs); } },
        { "Peak", FilterType::peak, 1000, 0.9f, 2, 0, 1,
          [] (float f, float c, float r, double fs) { return peakMagnitudeDb (f, c, (r - 0.5f) * 36.0f, 2.2f * 1.4f, fs); } },
        { "Comb+", FilterType::combPlus, 200, 0.5f, 1, 7, 1,
          [] (float f, float c, float r, double fs) { return combMagnitudeDb (96, true, false, f, c, r, fs); } },
        { "Comb-", FilterType::combMinus, 200, 0.5f, 1, 7, 1,
          [] (float f, float c, float r, double fs) { return combMagnitudeDb (96, false, false, f, c, r, fs); } },
        { "Comb+ stacked twice", FilterType::combPlus, 500, 0.3f, 1, 1, 2,
          [] (float f, float c, float r, double fs) { return 2.0f * combMagnitudeDb (24, true, false, f, c, r, fs); } },
        { "Flanger+", FilterType::flangerPlus, 300, 0.6f, 1, 3, 1,
          [] (float f, float c, float r, double fs) { return combMagnitudeDb (48, true, true, f, c, r, fs); } },
        { "Flanger-", FilterType::flangerMinus, 300, 0.6f, 1, 3, 1,
          [] (float f, float c, float r, double fs) { return combMagnitudeDb (48, false, true, f, c, r, fs); } },
        { "Phaser+", FilterType::phaserPlus, 1000, 0.5f, 1, 0, 1,
          [] (float f, float c, float r, double fs) { return phaserMagnitudeDb (12, true, f, c, r, fs); } },
        { "Phaser-", FilterType::phaserMinus, 700, 0.8f, 1, 1, 1,
          [] (float f, float c, float r, double fs) { return phaserMagnitudeDb (24, false, f, c, r, fs); } },
        { "Resonator Even", FilterType::resonatorEven, 100, 0.6f, 1, 0, 1,
          [] (float f, float c, float r, double fs) { return resonatorMagnitudeDb (false, f, c, r, fs); } },
        { "Resonator Odd", FilterType::resonatorOdd, 150, 1.0f, 1, 0, 1,
          [] (float f, float c, float r, double fs) { return resonatorMagnitudeDb (true, f, c, r, fs); } },
    };

    set (kSlot, "kind", (float) Thudvane::ModuleKind::filter);
    // An impulse response describes a linear system only. Any saturation would make the measured
    // level depend on the height of the impulse.
    set (kSlot, "filterDrive", 0.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        set (kSlot, "filterType", (float) c.type);
        set (kSlot, "filterCutoff", c.cutoff);
        set (kSlot, "filterReso", c.reso);
        set (kSlot, "filterSlope", (float) c.slope);
        set (kSlot, "filterRange", (float) c.range);
        set (kSlot, "stack", (float) c.stack);
        // The previous case must not ring on into this measurement.
        engine().slots[kSlot].filters.reset();

        const auto h = impulseResponse ([this] (float x) { return processFilterKind (engine().contextFor (kSlot), 0, x); },
                                        kResponseLength);
        const float cutoff = rawValue (slotParamId (kSlot, "filterCutoff"));
        const float reso = rawValue (slotParamId (kSlot, "filterReso"));
        expectAgreement (h, cutoff, [&] (float f) { return c.response (f, cutoff, reso, sampleRate); });
    }
}

TEST_F (FilterResponseAgreement, FunctionsMatchTheDualFiltersImpulseResponse)
{
    set (kSlot, "kind", (float) Thudvane::ModuleKind::utility);
    set (kSlot, "utilKind", (float) Thudvane::UtilKind::dualFilter);
    set (kSlot, "dualFilterAType", (float) Thudvane::DualFilterType::flangerMinus);
    // Range 2 stands for the 36 bands and 70 % for the 0.7 in the prediction below. Routing,
    // stack, the overall mix and A's own mix are not set, so the test counts on their initial
    // values giving one fully wet series stage.
    set (kSlot, "dualFilterACutoff", 250.0f);
    set (kSlot, "dualFilterAReso", 70.0f);
    set (kSlot, "dualFilterARange", 2.0f);
    set (kSlot, "dualFilterBMix", 0.0f); // series: B passes A's output on untouched
    engine().slots[kSlot].filters.reset();

    const auto h = impulseResponse ([this] (float x) { return processDualFilter (engine().contextFor (kSlot), 0, x); },
                                    kResponseLength);
    expectAgreement (h, 250.0f, [&] (float f) { return combMagnitudeDb (36, false, true, f, 250.0f, 0.7f, sampleRate); });
}

TEST (FilterResponse, EdgeValues)
{
    // At this rate the limit of 0.49 fs is 21609 Hz. A comb based there has its first band on the
    // limit, and a flanger based at 0.98 fs = 43218 Hz has it at half of that, again 21609 Hz, so
    // both have no band and return exactly 0 dB.
    constexpr double fs = 44100.0;

    // The resonator's fixed band gives its full +18 dB at the base; the other bands are flat.
    EXPECT_NEAR (resonatorMagnitudeDb (false, 1000.0f, 1000.0f, 0.0f, fs), 18.0f, 0.001f);
    EXPECT_NEAR (resonatorMagnitudeDb (true, 1000.0f, 1000.0f, 0.0f, fs), 18.0f, 0.001f);

    // No band runs at or above 0.49 fs (a flanger's first band sits at half its base).
    EXPECT_EQ (combMagnitudeDb (96, true, false, 1000.0f, 21609.0f, 1.0f, fs), 0.0f);
    EXPECT_EQ (combMagnitudeDb (96, false, true, 1000.0f, 0.98f * 44100.0f, 1.0f, fs), 0.0f);
    // Half of 30000 Hz is 15000 Hz, below the limit, so this flanger still has one band and shows
    // it at its centre.
    EXPECT_NE (combMagnitudeDb (96, true, true, 15000.0f, 30000.0f, 1.0f, fs), 0.0f);

    for (float f : { 0.0f, 20.0f, 1000.0f, 15000.0f })
        EXPECT_NEAR (peakMagnitudeDb (f, 1000.0f, 0.0f, 3.0f, fs), 0.0f, 1.0e-5f) << f;

    // At w = 0 every all-pass section has phase 0: Phaser+ sums to unity, Phaser- cancels.
    EXPECT_NEAR (phaserMagnitudeDb (12, true, 0.0f, 1000.0f, 0.0f, fs), 0.0f, 1.0e-4f);
    // Complete cancellation has magnitude 0, whose logarithm would be minus infinity; the floor
    // turns it into -120 dB. The high-pass at 0 Hz below meets the same floor.
    EXPECT_NEAR (phaserMagnitudeDb (12, false, 0.0f, 1000.0f, 0.0f, fs), -120.0f, 1.0e-3f);

    EXPECT_NEAR (onePoleMagnitudeDb (false, 0.0f, 1000.0f, fs), 0.0f, 1.0e-4f);
    EXPECT_NEAR (onePoleMagnitudeDb (true, 0.0f, 1000.0f, fs), -120.0f, 1.0e-3f);

    // Every band is floored at -120 dB, so nothing is minus infinity.
    for (float f = 20.0f; f < 20000.0f; f *= 1.01f)
    {
        const float db = combMagnitudeDb (96, false, false, f, 20.0f, 1.0f, fs);
        ASSERT_TRUE (std::isfinite (db)) << f;
        // The bands' decibels are added, so the lowest possible total is 96 floors, -11520 dB.
        ASSERT_GE (db, -120.0f * 96.0f) << f;
    }
}

TEST (FilterResponse, FormantFrequenciesGlideThroughTheVowels)
{
    struct Case
    {
        float vowel, f1, f2, f3;
    };
    // Positions outside 0..1 are held at the ends: -1 gives the values of 0, and 2 those of 1.
    // Position 0.125 lies between two vowels and checks that the frequencies are blended instead
    // of switched.
    const Case cases[] = {
        { 0.5f, 730, 1090, 2440 }, { 1.0f, 300, 870, 2240 },   { 0.0f, 270, 2290, 3010 },
        { -1.0f, 270, 2290, 3010 }, { 2.0f, 300, 870, 2240 }, { 0.125f, 400, 2065, 2745 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.vowel);
        float f1, f2, f3;
        formantFrequencies (c.vowel, f1, f2, f3);
        EXPECT_FLOAT_EQ (f1, c.f1);
        EXPECT_FLOAT_EQ (f2, c.f2);
        EXPECT_FLOAT_EQ (f3, c.f3);
    }

    EXPECT_FLOAT_EQ (formantVowelFromCutoff (20.0f), 0.0f);
    // The cutoff range of 20 Hz to 20 kHz covers the whole vowel range; the upper end is computed,
    // so it gets a small tolerance.
    EXPECT_NEAR (formantVowelFromCutoff (20000.0f), 1.0f, 1.0e-6f);
}
