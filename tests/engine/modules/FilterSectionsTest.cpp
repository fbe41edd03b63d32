/*
 * Tests the filter sections without an engine. Levels, slopes, frequency limits, echo times and
 * random draws are compared with numbers worked out by hand, while cached designs and combined
 * stages are compared bit for bit with plain tick functions fed the same noise. The sections
 * remember past samples, so tests create fresh states, prepare them for the rate they will run at
 * and tick them once per sample in order. The last tests treat a second kind of stage, whose
 * resonance, range and drive controls change meaning with the filter type.
 */
#include "FilterTestSupport.h"

#include "engine/modules/FilterSections.h"
#include "parameters/ModuleTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace FilterTest;
using Thudvane::FilterType;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kResponseLength = 1 << 16;

// One standard section with all its records, run as the Filter kind runs it.
struct StandardSection
{
    // The owning pointers make the section impossible to copy, so it has to be handed to
    // impulseResponse through std::ref. That also guarantees that the original's records are the
    // ones advanced.
    std::unique_ptr<MultiFilterState> state = std::make_unique<MultiFilterState>();
    std::unique_ptr<FilterDesignCache> designs = std::make_unique<FilterDesignCache>();
    StandardSectionSettings settings;
    double sampleRate;

    // Prepares the records for the same rate that every later tick passes on. Drive and partial
    // count keep their default settings; a test that needs others changes them after construction.
    StandardSection (FilterType type, int width, float cutoff, float reso, double rate = kRate) : sampleRate (rate)
    {
        state->prepare (rate);
        settings.type = (int) type;
        settings.width = width;
        settings.cutoff = cutoff;
        settings.reso = reso;
    }

    // Runs one sample. The settings are read on each call, so a test may change them between
    // samples without disturbing the records.
    float operator() (float x)
    {
        const SectionBanks banks { &state->comb, &state->flanger, &state->phaser };
        return standardSectionTick (state->section, banks, &state->chorus, 0.0f, settings, *designs, x, sampleRate);
    }

    double magnitudeDbAt (double frequency)
    {
        // The impulse runs through the section's own records, so the result describes a section at
        // rest only when nothing has been played through it before.
        return magnitudeDb (impulseResponse (std::ref (*this), kResponseLength), frequency, sampleRate);
    }
};

struct MagnitudeCase
{
    const char* what;
    FilterType type;
    int width;
    float cutoff, reso;
    double frequency;
    double lowDb, highDb;
};

constexpr double kQ0Db = -6.0206;   // 20 log10 (0.5)
constexpr double kQ20Db = 26.0206;  // 20 log10 (20)
} // namespace

TEST (FilterSections, StandardSectionsHaveTheirLevelsAtNamedFrequencies)
{
    // Resonance 0 means Q 0.5 and resonance 1 means Q 20, and the gain at the cutoff equals the Q.
    // The 2.255 at resonance 0.3 fits 0.5 + 19.5 * 0.3 * 0.3; times 2.2 for width 2 it is 4.96, or
    // 13.91 dB. Peak gain is (reso - 0.5) * 36 dB, hence +18, 0 and -18. A flanger's bands start
    // at half the base and lie one base apart, so with 200 Hz one falls on 500 Hz.
    const MagnitudeCase cases[] = {
        { "low-pass at cutoff, reso 0: Q 0.5", FilterType::lowpass, 1, 1000, 0, 1000, kQ0Db - 0.02, kQ0Db + 0.02 },
        { "low-pass at cutoff, reso 1: Q 20", FilterType::lowpass, 1, 1000, 1, 1000, kQ20Db - 0.05, kQ20Db + 0.05 },
        { "low-pass passband", FilterType::lowpass, 1, 1000, 0.2f, 50, -0.1, 0.1 },
        { "high-pass at cutoff, reso 0", FilterType::highpass, 1, 1000, 0, 1000, kQ0Db - 0.02, kQ0Db + 0.02 },
        { "high-pass at cutoff, reso 1", FilterType::highpass, 1, 1000, 1, 1000, kQ20Db - 0.05, kQ20Db + 0.05 },
        { "high-pass passband", FilterType::highpass, 1, 1000, 0.2f, 15000, -0.1, 0.1 },
        { "band-pass centre gain is its Q", FilterType::bandpass, 1, 1000, 0, 1000, kQ0Db - 0.02, kQ0Db + 0.02 },
        { "band-pass width 0 at reso 0 stays at Q 0.5", FilterType::bandpass, 0, 1000, 0, 1000, kQ0Db - 0.02,
          kQ0Db + 0.02 },
        { "band-pass width 2 at reso 0.3: Q 2.2 * 2.255", FilterType::bandpass, 2, 1000, 0.3f, 1000, 13.89, 13.93 },
        { "band-pass Q stops at 20", FilterType::bandpass, 3, 1000, 1, 1000, kQ20Db - 0.05, kQ20Db + 0.05 },
        { "notch at its centre", FilterType::notch, 1, 1000, 0.5f, 1000, -200, -50 },
        { "notch away from its centre", FilterType::notch, 1, 1000, 1, 500, -0.02, 0.02 },
        { "all-pass is flat (low)", FilterType::allpass, 1, 1000, 0.3f, 100, -0.01, 0.01 },
        { "all-pass is flat (centre)", FilterType::allpass, 1, 1000, 0.3f, 1000, -0.01, 0.01 },
        { "all-pass is flat (high)", FilterType::allpass, 1, 1000, 0.3f, 10000, -0.01, 0.01 },
        { "peak at reso 1 is +18 dB", FilterType::peak, 1, 1000, 1, 1000, 17.95, 18.05 },
        { "peak at reso 0 is -18 dB", FilterType::peak, 2, 1000, 0, 1000, -18.05, -17.95 },
        { "peak at reso 0.5 is flat", FilterType::peak, 3, 1000, 0.5f, 700, -0.001, 0.001 },
        { "resonator even at amount 0 keeps +18 dB at its base", FilterType::resonatorEven, 1, 1000, 0, 1000, 17.95,
          18.05 },
        { "resonator even at amount 0 is flat elsewhere", FilterType::resonatorEven, 1, 1000, 0, 5000, -0.3, 0.3 },
        { "comb+ peaks at a harmonic", FilterType::combPlus, 1, 200, 1, 600, 29.5, 31.0 },
        { "comb- notches at a harmonic", FilterType::combMinus, 1, 200, 1, 600, -31.0, -29.5 },
        { "comb+ between harmonics", FilterType::combPlus, 1, 200, 1, 700, -1.0, 3.0 },
        { "flanger+ peaks at half-step harmonics", FilterType::flangerPlus, 1, 200, 1, 500, 29.5, 31.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new section for each case, so no earlier response rings into this one.
        StandardSection section (c.type, c.width, c.cutoff, c.reso);
        const double db = section.magnitudeDbAt (c.frequency);
        EXPECT_GE (db, c.lowDb);
        EXPECT_LE (db, c.highDb);
    }
}

TEST (FilterSections, SlopesFallBySixDecibelsPerOctavePerPole)
{
    for (int width = 0; width < 4; ++width)
    {
        SCOPED_TRACE (width);
        // Width 0 to 3 stands for one to four poles, so the slopes are 6, 12, 18 and 24 dB per
        // octave.
        const double expected = 6.0 * (width + 1);

        // The octave from 1600 to 3200 Hz starts four octaves above the cutoff, where the curve
        // has nearly reached its final slope; the 0.8 dB tolerance covers the remaining bend.
        StandardSection low (FilterType::lowpass, width, 100, 0);
        const auto hLow = impulseResponse (std::ref (low), kResponseLength);
        EXPECT_NEAR (magnitudeDb (hLow, 1600, kRate) - magnitudeDb (hLow, 3200, kRate), expected, 0.8);

        // The mirror image: a high-pass falls towards low frequencies, so the level at 200 Hz is
        // subtracted from the one at 400 Hz, well below the 4800 Hz cutoff.
        StandardSection high (FilterType::highpass, width, 4800, 0);
        const auto hHigh = impulseResponse (std::ref (high), kResponseLength);
        EXPECT_NEAR (magnitudeDb (hHigh, 400, kRate) - magnitudeDb (hHigh, 200, kRate), expected, 0.8);
    }
}

TEST (FilterSections, SixDecibelSlopeKeepsTheStateVariableStageRunning)
{
    // Run at 6 dB/oct, then switch to 12: the output continues as if it had run at 12 all along.
    StandardSection switched (FilterType::lowpass, 0, 700, 0.6f);
    StandardSection steady (FilterType::lowpass, 1, 700, 0.6f);

    uint32_t seed = 1;
    auto noise = [&seed] { seed = seed * 1664525u + 1013904223u; return (float) (seed >> 8) / 8388608.0f - 1.0f; };

    for (int n = 0; n < 2000; ++n)
    {
        const float x = noise();
        // The outputs differ here and are ignored. What counts is that the 6 dB/oct section also
        // feeds its state-variable stage, although that stage is not heard.
        switched (x);
        steady (x);
    }

    // Only the setting changes and the records carry on. Had the hidden stage been idle, it would
    // start from silence and miss the steady one on the first sample.
    switched.settings.width = 1;
    for (int n = 0; n < 100; ++n)
    {
        const float x = noise();
        ASSERT_TRUE (sameBits (switched (x), steady (x))) << n;
    }
}

TEST (FilterSections, FrequenciesOutsideTheRangeAreHeldAt20HzAndJustBelowNyquist)
{
    EXPECT_EQ (effectiveFrequency (10.0f, 44100.0), 20.0f);
    EXPECT_EQ (effectiveFrequency (-5.0f, 44100.0), 20.0f);
    // The limit is calculated in double and rounded to float once, as written here, because the
    // comparison is exact.
    EXPECT_EQ (effectiveFrequency (30000.0f, 44100.0), (float) (0.49 * 44100.0));
    EXPECT_EQ (effectiveFrequency (1000.0f, 44100.0), 1000.0f);

    // The designs are compared by their coefficients, which shows that the limits are applied
    // inside the design functions and not left to their callers.
    auto sameSvf = [] (const SvfCoefficients& a, const SvfCoefficients& b)
    { return sameBits (a.k, b.k) && sameBits (a.a1, b.a1) && sameBits (a.a2, b.a2) && sameBits (a.a3, b.a3); };
    auto sameBiquad = [] (const BiquadCoefficients& a, const BiquadCoefficients& b)
    {
        return sameBits (a.b0, b.b0) && sameBits (a.b1, b.b1) && sameBits (a.b2, b.b2) && sameBits (a.a1, b.a1)
               && sameBits (a.a2, b.a2);
    };

    EXPECT_TRUE (sameSvf (designSvf (10.0f, 0.3f, 44100.0), designSvf (20.0f, 0.3f, 44100.0)));
    // 21609 Hz is 0.49 * 44100, so a design above the limit must equal one made directly at it.
    EXPECT_TRUE (sameSvf (designSvf (30000.0f, 0.3f, 44100.0), designSvf (21609.0f, 0.3f, 44100.0)));
    EXPECT_TRUE (sameBiquad (designPeakingBiquad (1.0f, 6.0f, 2.0f, 44100.0), designPeakingBiquad (20.0f, 6.0f, 2.0f, 44100.0)));
    EXPECT_TRUE (sameBiquad (designAllpassBiquad (40000.0f, 2.0f, 44100.0), designAllpassBiquad (21609.0f, 2.0f, 44100.0)));
}

TEST (FilterSections, DriveStageSaturatesTowardsItsCurve)
{
    struct Case
    {
        float drive, y, expected;
    };
    // With d = drive / 100 and k = 1 + 4 * d, the expected values follow (1 - d) * y + d * tanh (k
    // * y) / tanh (k). At 50 % and 0.5 that is 0.25 + 0.5 * 0.9051 / 0.9951, about 0.705. Dividing
    // by tanh (k) keeps an input of 1 at 1, and the curve is odd, so a negative input mirrors the
    // positive one. Infinity and NaN come out as 0, which keeps them from reaching a following
    // stage.
    const Case cases[] = {
        { 0.0f, 0.5f, 0.5f },
        { 0.01f, 0.7f, 0.7f },                                                     // 0.0001 or less: untouched
        { -20.0f, 0.7f, 0.7f },
        { 100.0f, 1.0f, 1.0f },                                                    // full drive keeps 1 at 1
        { 100.0f, 0.5f, std::tanh (2.5f) / std::tanh (5.0f) },
        { 250.0f, 0.5f, std::tanh (2.5f) / std::tanh (5.0f) },                     // clamped to 100 %
        { 50.0f, 0.5f, 0.5f * 0.5f + 0.5f * std::tanh (1.5f) / std::tanh (3.0f) },
        { 50.0f, -0.5f, -(0.5f * 0.5f + 0.5f * std::tanh (1.5f) / std::tanh (3.0f)) },
        { 50.0f, std::numeric_limits<float>::infinity(), 0.0f },                   // guarded
        { 50.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.drive << " % at " << c.y);
        EXPECT_FLOAT_EQ (filterDriveStage (c.y, c.drive), c.expected);
    }

    // The table allows a few units of rounding; at drive 0 the value must come back exactly.
    EXPECT_EQ (filterDriveStage (0.3f, 0.0f), 0.3f);
}

TEST (FilterSections, DelayResonatorEchoesOnePeriodOfItsCutoffLater)
{
    struct Case
    {
        float cutoff, reso;
        int delay;
    };
    // The delay is the rate divided by the cutoff: 44100 / 441 = 100 samples. A cutoff of 10 Hz
    // counts as 20 Hz, giving 2205. There is no matching upper limit on the cutoff; 88200 Hz would
    // give half a sample and is held at one.
    const Case cases[] = {
        { 441.0f, 1.0f, 100 }, { 882.0f, 0.0f, 50 }, { 10.0f, 0.5f, 2205 }, // below 20 Hz: 20 Hz
        { 22050.0f, 1.0f, 2 }, { 88200.0f, 1.0f, 1 },                      // at least one sample
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.cutoff);
        StandardSection section (FilterType::resonator, 1, c.cutoff, c.reso, 44100.0);
        // Three periods and one sample, enough to include the second echo at twice the delay.
        const auto h = impulseResponse (std::ref (section), 3 * c.delay + 1);
        // Resonance 0 to 1 maps to a feedback of 0.3 to 0.97, below 1 so the echoes die away. At
        // 0.5 it is 0.635, and the second echo has passed the loop twice, giving 0.635 * 0.635.
        const float feedback = 0.3f + 0.67f * c.reso;

        EXPECT_EQ (h[0], 1.0f);
        EXPECT_FLOAT_EQ (h[(size_t) c.delay], feedback);
        EXPECT_FLOAT_EQ (h[(size_t) (2 * c.delay)], feedback * feedback);
        // With a delay of one sample the neighbours are the impulse itself and the second echo, so
        // they cannot be silent.
        if (c.delay > 1)
        {
            EXPECT_EQ (h[(size_t) c.delay - 1], 0.0f);
            EXPECT_EQ (h[(size_t) c.delay + 1], 0.0f);
        }
    }

    // A line that was never prepared passes its input through.
    DelayResonatorState unprepared;
    EXPECT_EQ (delayResonatorTick (unprepared, 0.25f, 441.0f, 0.9f, 44100.0), 0.25f);
    // The second call shows that the first one stored nothing that comes back later.
    EXPECT_EQ (delayResonatorTick (unprepared, 0.25f, 441.0f, 0.9f, 44100.0), 0.25f);
}

TEST (FilterSections, SampleAndHoldDrawsANewCutoffAtItsRate)
{
    struct Case
    {
        float drivePercent;
        int holdSamples;
    };
    // At 44.1 kHz: 0.2 Hz (drive 0, or below 0) holds 5 s; 20 Hz (drive 100 %) 1/20 s; 10.1 Hz at 50 %.
    const Case cases[] = { { 0.0f, 220500 }, { -5.0f, 220500 }, { 100.0f, 2205 }, { 50.0f, 4366 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.drivePercent);
        StandardSection section (FilterType::sampleAndHold, 1, 1000, 0.4f, 44100.0);
        section.settings.drive = c.drivePercent;

        // Collects the sample numbers at which the multiplier changed. Starting from 0, which lies
        // outside 0.25..4, makes the draw on the very first sample count as a change.
        std::vector<int> draws;
        float last = 0.0f;
        // The inclusive upper bound brings in the draw that falls exactly on the end of the second
        // hold.
        for (int n = 0; n <= 2 * c.holdSamples; ++n)
        {
            section (0.1f);
            const float multiplier = section.state->section.sampleHold.multiplier;
            EXPECT_TRUE (multiplier >= 0.25f && multiplier <= 4.0f);
            if (multiplier != last)
                draws.push_back (n);
            last = multiplier;
        }

        EXPECT_EQ (draws, (std::vector<int> { 0, c.holdSamples, 2 * c.holdSamples }));
    }

    // The drive control is the rate: no saturation follows.
    StandardSection section (FilterType::sampleAndHold, 1, 1000, 0.4f, 44100.0);
    section.settings.drive = 100.0f;
    // Starts from the same initial seed as the section, so both draw the same cutoffs. The 20
    // passed below is the rate in Hz that 100 % drive stands for; a drive stage after the section
    // would bend the sine and break the match.
    SampleHoldFilterState plain;
    for (int n = 0; n < 5000; ++n)
    {
        const float x = 0.9f * std::sin (0.01f * (float) n);
        ASSERT_TRUE (sameBits (section (x), sampleHoldFilterTick (plain, x, 1000.0f, 0.4f, 20.0f, 44100.0))) << n;
    }
}

TEST (FilterSections, PeakBankRunsOnlyTheBandsBelowTheCeiling)
{
    struct Case
    {
        int count;
        bool flanger;
        float base;
        int bands;
    };
    // The ceiling is 0.49 * 44100 = 21609 Hz and a band on it is already out. Base 10000 Hz keeps
    // 10 and 20 kHz and drops 30 kHz. A flanger at 43000 Hz has its first band at 21500 Hz and
    // keeps just that one. At 20 Hz even the 96th band is only at 1920 Hz, so all run. The count
    // itself is held to 1..96, as the 200 and 0 show.
    const Case cases[] = {
        { 96, false, 20.0f, 96 },      { 96, false, 10000.0f, 2 },  { 12, false, 21609.0f, 0 },
        { 96, true, 43218.0f, 0 },     { 96, true, 43000.0f, 1 },   { 200, false, 20.0f, 96 },
        { 0, false, 1000.0f, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.count << (c.flanger ? " flanger " : " comb ") << c.base);
        auto design = std::make_unique<PeakBankDesign>();
        designPeakBank (*design, c.count, true, c.flanger, c.base, 0.7f, 44100.0);
        EXPECT_EQ (design->activeBands, c.bands);
    }

    // No band: the section returns its input.
    StandardSection comb (FilterType::combPlus, 1, 22000.0f, 1.0f, 44100.0);
    comb.settings.count = 96;
    // With no band to add gain the samples must pass exactly, even at full resonance.
    EXPECT_EQ (comb (0.3f), 0.3f);
    EXPECT_EQ (comb (-0.7f), -0.7f);
}

TEST (FilterSections, CachedDesignsGiveTheSameSamplesAsDesigningEverySample)
{
    // Two channels share one design cache, the way the modules run them, while the settings move;
    // the plain dispatcher designs every sample on its own. Every sample must match bit for bit.
    for (int type = 0; type < 20; ++type)
    {
        SCOPED_TRACE (type);
        auto cached = std::make_unique<MultiFilterState[]> (2);
        auto plain = std::make_unique<MultiFilterState[]> (2);
        // One cache serves both channels, while each channel has its own filter state. Only
        // designs may be shared; sharing records would mix the signals.
        auto designs = std::make_unique<FilterDesignCache>();
        for (int c = 0; c < 2; ++c)
        {
            cached[(size_t) c].prepare (kRate);
            plain[(size_t) c].prepare (kRate);
        }

        uint32_t seed = 7;
        for (int n = 0; n < 3000; ++n)
        {
            // Six blocks of 500 samples, with all settings changing together on the first sample
            // of each. Block 2, for instance, has cutoff 150 * 5 = 750 Hz, resonance 0.3, drive
            // 40, width 2 and count entry 6. The records are not cleared in between, so a stale
            // design shows up as soon as the settings move.
            const int block = n / 500;
            const float cutoff = 150.0f * (float) (1 + block * block);
            const float reso = 0.15f * (float) block;
            const float drive = 20.0f * (float) (block % 3);
            const int width = block % 4;
            // Stepping by three visits entries 0, 3, 6, 1, 4 and 7, so the number of bands shrinks
            // as well as grows between blocks.
            const int count = kFilterPartialCounts[(block * 3) % 8];

            for (int c = 0; c < 2; ++c)
            {
                seed = seed * 1664525u + 1013904223u;
                const float x = (float) (seed >> 8) / 8388608.0f - 1.0f;
                // Channel 0 meets new settings first and channel 1 follows with the same ones, so
                // the second call checks a design already made for the first.
                const float a = multiFilterTick (cached[(size_t) c], *designs, type, width, count, x, cutoff, reso,
                                                 drive, kRate);
                const float b = multiFilterTick (plain[(size_t) c], type, width, count, x, cutoff, reso, drive, kRate);
                ASSERT_TRUE (sameBits (a, b)) << "sample " << n << " channel " << c;
            }
        }
    }
}

TEST (FilterSections, DualFilterTypesMapOntoTheStandardSections)
{
    // The samples include both ends of the list, 0 and 19, and the values just outside it.
    EXPECT_EQ (filterTypeOfDualType (0), (int) FilterType::lowpass);
    EXPECT_EQ (filterTypeOfDualType (4), (int) FilterType::peak);
    EXPECT_EQ (filterTypeOfDualType (8), (int) FilterType::combMinus);
    EXPECT_EQ (filterTypeOfDualType (14), (int) FilterType::chorus);
    EXPECT_EQ (filterTypeOfDualType (19), (int) FilterType::flangerMinus);
    EXPECT_EQ (filterTypeOfDualType (20), (int) FilterType::lowpass);  // outside the list: Lowpass
    EXPECT_EQ (filterTypeOfDualType (-1), (int) FilterType::lowpass);
}

//==============================================================================
namespace
{
struct PhatStage
{
    std::unique_ptr<PhatFilterStageState> state = std::make_unique<PhatFilterStageState>();
    // The rate given here must be the one later passed to phatFilterTick, since the delay lines
    // are prepared for it.
    explicit PhatStage (double rate = kRate) { state->prepare (rate); }
};
} // namespace

TEST (PhatFilterStage, ResonatorFeedbackComesFromTheRangeNotTheResonance)
{
    using Thudvane::PhatFilterType;
    struct Case
    {
        int count;
        float reso, feedback;
    };
    // The feedback rises with the count from 0.3 at 12 to 0.97 at 96: 0.3 + 0.67 * (54 - 12) / 84
    // = 0.635. The first two rows differ only in resonance and expect the same result.
    const Case cases[] = { { 12, 0.0f, 0.3f }, { 12, 1.0f, 0.3f }, { 96, 0.0f, 0.97f }, { 54, 0.5f, 0.635f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.count);
        PhatStage stage (44100.0);
        // 44100 / 441 is a delay of 100 samples, so 201 samples just include the second echo.
        // Drive 0 and mix 100 leave the resonator's output as it is.
        const auto h = impulseResponse ([&] (float x)
        {
            return phatFilterTick (*stage.state, (int) PhatFilterType::resonator, c.count, x, 441.0f, c.reso, 0.0f,
                                   100.0f, 44100.0);
        }, 201);
        EXPECT_EQ (h[0], 1.0f);
        EXPECT_FLOAT_EQ (h[100], c.feedback);
        EXPECT_FLOAT_EQ (h[200], c.feedback * c.feedback);
    }
}

TEST (PhatFilterStage, MapsItsControlsOntoTheSections)
{
    using Thudvane::PhatFilterType;
    uint32_t seed = 3;
    auto noise = [&seed] { seed = seed * 1664525u + 1013904223u; return (float) (seed >> 8) / 8388608.0f - 1.0f; };

    // The drive control sets the peak's width: Q 0.5 at drive 1, 12.5 at drive 0 or below.
    {
        PhatStage wide, narrow;
        // The reference filters get the mapped values directly: resonance 1 is a gain of +18 dB
        // and resonance 0 is -18 dB. The drive of -1 on the narrow one also checks that negative
        // drive counts as 0.
        BiquadState wideRef, narrowRef;
        for (int n = 0; n < 500; ++n)
        {
            const float x = noise();
            ASSERT_TRUE (sameBits (phatFilterTick (*wide.state, (int) PhatFilterType::peak, 12, x, 900.0f, 1.0f, 1.0f,
                                                   100.0f, kRate),
                                   peakingBiquadTick (wideRef, x, 900.0f, 18.0f, 0.5f, kRate)));
            ASSERT_TRUE (sameBits (phatFilterTick (*narrow.state, (int) PhatFilterType::peak, 12, x, 900.0f, 0.0f, -1.0f,
                                                   100.0f, kRate),
                                   peakingBiquadTick (narrowRef, x, 900.0f, -18.0f, 12.5f, kRate)));
        }
    }

    // Low-pass at 12 dB/oct followed by the drive stage at drive * 100 percent.
    {
        PhatStage stage;
        SvfState svf;
        for (int n = 0; n < 500; ++n)
        {
            const float x = noise();
            // The percentage is written as a product because the comparison is bitwise: 0.6f *
            // 100.0f goes through float rounding and need not equal 60.0f.
            const float expected = filterDriveStage (svfTick (svf, svfLowpass, x, 2000.0f, 0.4f, kRate), 0.6f * 100.0f);
            ASSERT_TRUE (sameBits (phatFilterTick (*stage.state, (int) PhatFilterType::lowpass, 12, x, 2000.0f, 0.4f,
                                                   0.6f, 100.0f, kRate),
                                   expected));
        }
    }

    // Comb: a feedback comb on the line whose output passes a one-pole damping outside the loop,
    // at 200 + 19000 * (1 - drive) Hz.
    {
        PhatStage stage (44100.0);
        DelayResonatorState line;
        line.prepare (44100.0);
        float damping = 0.0f;
        for (int n = 0; n < 500; ++n)
        {
            const float x = noise();
            // The - form uses negative feedback, here -0.97 * 0.8 = -0.776, so successive echoes
            // alternate in sign.
            const float comb = delayResonatorTick (line, x, 441.0f, -0.97f * 0.8f, 44100.0);
            // Drive 0.25 puts the damping at 200 + 19000 * 0.75 = 14450 Hz. It filters the
            // finished comb output and is not fed back, so the loop itself keeps its brightness.
            const float expected = onePoleLowpass (damping, comb, 200.0f + 19000.0f * 0.75f, 44100.0);
            ASSERT_TRUE (sameBits (phatFilterTick (*stage.state, (int) PhatFilterType::combMinus, 12, x, 441.0f, 0.8f,
                                                   0.25f, 100.0f, 44100.0),
                                   expected));
        }
    }

    // RingMod at resonance 0 multiplies by a sine at the cutoff; resonance 1 is a 0..1 tremolo.
    {
        // 12000 Hz at 48000 Hz is a quarter cycle per sample, so the sine reads 0, 1, 0, -1. The
        // tremolo is 0.5 + 0.5 times that sine. With a constant input of 1 the output is the
        // multiplier itself, and each form has its own state because every tick moves the
        // oscillator on.
        PhatStage ring, tremolo;
        const float expectedRing[] = { 0.0f, 1.0f, 0.0f, -1.0f };
        const float expectedTremolo[] = { 0.5f, 1.0f, 0.5f, 0.0f };
        for (int n = 0; n < 8; ++n)
        {
            EXPECT_NEAR (phatFilterTick (*ring.state, (int) PhatFilterType::ringMod, 12, 1.0f, 12000.0f, 0.0f, 0.0f,
                                         100.0f, kRate),
                         expectedRing[n % 4], 1.0e-5f);
            EXPECT_NEAR (phatFilterTick (*tremolo.state, (int) PhatFilterType::ringMod, 12, 1.0f, 12000.0f, 1.0f, 0.0f,
                                         100.0f, kRate),
                         expectedTremolo[n % 4], 1.0e-5f);
        }
    }

    // Mix 0 returns the input untouched; a negative mix counts as 0.
    {
        PhatStage stage;
        for (int type = 0; type <= 20; ++type)
        {
            // Resonance and drive are set high so that even a small share of the filtered signal
            // would change the sample.
            const float x = noise();
            EXPECT_EQ (phatFilterTick (*stage.state, type, 96, x, 700.0f, 0.9f, 0.9f, 0.0f, kRate), x) << type;
            EXPECT_EQ (phatFilterTick (*stage.state, type, 96, x, 700.0f, 0.9f, 0.9f, -30.0f, kRate), x) << type;
        }
    }
}

TEST (PhatFilterStage, NoteRecordsClearWithoutTouchingTheOthers)
{
    using Thudvane::PhatFilterType;
    PhatStage stage;
    for (int n = 0; n < 300; ++n)
    {
        // A single impulse followed by silence. 300 Hz is a period of 160 samples, so after 300
        // samples the resonator's line still holds an echo that a missed clear would reveal.
        const float x = n == 0 ? 1.0f : 0.0f;
        phatFilterTick (*stage.state, (int) PhatFilterType::flangerPlus, 24, x, 300.0f, 0.8f, 0.0f, 100.0f, kRate);
        phatFilterTick (*stage.state, (int) PhatFilterType::phaserMinus, 24, x, 300.0f, 0.8f, 0.0f, 100.0f, kRate);
        phatFilterTick (*stage.state, (int) PhatFilterType::resonator, 24, x, 300.0f, 0.8f, 0.0f, 100.0f, kRate);
        phatFilterTick (*stage.state, (int) PhatFilterType::lowpass, 24, x, 300.0f, 0.8f, 0.0f, 100.0f, kRate);
    }

    // A copy taken before the clear, since the record itself is compared with it afterwards.
    const auto svfBefore = stage.state->svf;
    stage.state->clearNoteRecords();

    // A stage that has never run is the measure of a cleared record; each type's first sample must
    // match it to the bit.
    PhatStage fresh;
    for (auto type : { PhatFilterType::flangerPlus, PhatFilterType::phaserMinus, PhatFilterType::resonator })
        EXPECT_TRUE (sameBits (phatFilterTick (*stage.state, (int) type, 24, 0.5f, 300.0f, 0.8f, 0.0f, 100.0f, kRate),
                               phatFilterTick (*fresh.state, (int) type, 24, 0.5f, 300.0f, 0.8f, 0.0f, 100.0f, kRate)))
            << (int) type;

    EXPECT_EQ (stage.state->svf.ic1, svfBefore.ic1);
    EXPECT_EQ (stage.state->svf.ic2, svfBefore.ic2);
    // Guards the two checks above: with a low-pass already at rest they would pass even if the
    // clear had wiped it.
    EXPECT_NE (svfBefore.ic1, 0.0f);

    // A reset clears everything but keeps the sample-and-hold's random sequence going.
    phatFilterTick (*stage.state, (int) PhatFilterType::sampleAndHold, 12, 0.5f, 300.0f, 0.8f, 0.0f, 100.0f, kRate);
    // Read after one draw, so it has already moved away from the initial seed. Only then can the
    // checks below tell a sequence that continues from one that starts over.
    const uint32_t seed = stage.state->sampleHold.seed;
    stage.state->reset();
    EXPECT_EQ (stage.state->svf.ic1, 0.0f);
    EXPECT_EQ (stage.state->sampleHold.multiplier, 1.0f);
    EXPECT_EQ (stage.state->sampleHold.seed, seed);
    EXPECT_NE (seed, kSampleHoldInitialSeed);
}
