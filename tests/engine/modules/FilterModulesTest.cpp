/*
 * Runs engine slots through the filter module, the slot dispatcher and the dual filter, and checks
 * the results against plain section functions called by hand. A typical test writes slot
 * parameters, clears the slot's records, then feeds the same seeded noise to both sides and
 * compares them sample by sample. The sections have memory, so the engine and the reference must
 * start from the same state and take the same number of calls; one extra or skipped call puts them
 * out of step. Parameter writes leave the records alone, which the note-on and reset tests depend
 * on.
 */
#include "FilterTestSupport.h"

#include "parameters/ModuleTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace FilterTest;
using Thudvane::DualFilterType;
using Thudvane::FilterType;

namespace
{
constexpr int kSlot = 5;

// Advances a linear congruential generator held by the caller and returns its top 24 bits as a
// value from -0.5 up to, but not including, 0.5. The unsigned multiplication wraps by definition,
// so a seed gives the same sequence everywhere. Seed 17 becomes 1042201148, whose top 24 bits are
// 4071098; divided by 8388608 that is 0.4853, less 1 and halved about -0.2573.
float noiseSample (uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return ((float) (seed >> 8) / 8388608.0f - 1.0f) * 0.5f;
}

class FilterModule : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        set (kSlot, "kind", (float) Thudvane::ModuleKind::filter);
        // Drive 0 makes the drive stage return its input and a stack of 1 runs a single stage, so
        // a test sees the bare section until it raises either.
        set (kSlot, "filterDrive", 0.0f);
        set (kSlot, "stack", 1.0f);
    }

    // Writes parameters only. The records of the previous type stay as they were, so a test that
    // needs a clean start must also call family().reset(). The defaults select 12 dB/oct and the
    // smallest range.
    void setFilter (FilterType type, float cutoff, float reso, int slope = 1, int range = 0)
    {
        set (kSlot, "filterType", (float) type);
        set (kSlot, "filterCutoff", cutoff);
        set (kSlot, "filterReso", reso);
        set (kSlot, "filterSlope", (float) slope);
        set (kSlot, "filterRange", (float) range);
    }

    // Each call advances its channel's records by one sample, so it must be made exactly once per
    // input. The context is requested anew every time, which lets a parameter set between two
    // samples apply to the next one.
    float left (float x) { return processFilterKind (engine().contextFor (kSlot), 0, x); }
    float right (float x) { return processFilterKind (engine().contextFor (kSlot), 1, x); }
    // Hands out the live records, so tests can reset them or read a field in place.
    FilterFamilyState& family() { return engine().slots[kSlot].filters; }
};
} // namespace

TEST_F (FilterModule, StackRepeatsTheStageResponse)
{
    // At resonance 0 the low-pass has Q 0.5, which is -6.0206 dB at its cutoff. Stages in series
    // multiply their gains, so the decibels add: about -12.04 dB for 2 stages and -96.33 dB for
    // 16. The tolerance grows with the stack because each stage adds its own small error.
    setFilter (FilterType::lowpass, 1000.0f, 0.0f);

    for (int stack : { 1, 2, 16 })
    {
        SCOPED_TRACE (stack);
        set (kSlot, "stack", (float) stack);
        // Without this the tail left by the previous stack size would be summed into the new
        // impulse response.
        family().reset();
        const auto h = impulseResponse ([this] (float x) { return left (x); }, 1 << 14);
        EXPECT_NEAR (magnitudeDb (h, 1000.0, sampleRate), stack * -6.0206, 0.02 * stack);
    }
}

// The slot's output has to be the module's output limited to -8..8 and nothing else. Two slots are
// needed because each path advances the records it runs on; one slot would see every sample twice.
TEST_F (FilterModule, TheDispatchRunsTheModuleAndItsCommonTail)
{
    // A twin slot with the same settings, run through the module directly.
    constexpr int twin = kSlot + 1;
    set (twin, "kind", (float) Thudvane::ModuleKind::filter);
    set (twin, "stack", 2.0f);
    set (kSlot, "stack", 2.0f);
    for (int slot : { kSlot, twin })
    {
        set (slot, "filterType", (float) FilterType::peak);
        set (slot, "filterCutoff", 400.0f);
        set (slot, "filterReso", 1.0f);
        set (slot, "filterDrive", 0.0f);
        // The direct call has no dry signal mixed in, so the slot must be fully wet for the two to
        // be equal.
        set (slot, "wet", 100.0f);
    }

    uint32_t seed = 17;
    for (int n = 0; n < 1000; ++n)
    {
        // Doubled noise spans -1..1. A peak at resonance 1 lifts its centre by 18 dB, two of them
        // by 36 dB or about 63 times, so levels beyond 8 are possible and the limiter takes part
        // in the comparison.
        const float x = 2.0f * noiseSample (seed);
        const float direct = processFilterKind (engine().contextFor (twin), 0, x);
        ASSERT_EQ (engine().processSlotChannel (kSlot, 0, x), juce::jlimit (-8.0f, 8.0f, direct)) << n;
    }
}

TEST_F (FilterModule, StackedStagesMatchTheirSectionsRunOneByOne)
{
    // Both channels and all 16 stages share one design per sample; the output must be the same
    // as running the plain sections, each designing its own coefficients, stage by stage.
    struct Case
    {
        FilterType type;
        int slope, range;
        float drive;
    };
    // Range 7 selects 96 partials, which gives the shared designs the largest band count. Slope 3
    // is the 24 dB/oct low-pass, built from two state-variable stages in a row. The mix of zero
    // and non-zero drives covers stages with and without saturation between them.
    const Case cases[] = {
        { FilterType::combPlus, 1, 7, 0.0f },     { FilterType::flangerMinus, 1, 7, 10.0f },
        { FilterType::phaserMinus, 1, 7, 0.0f },  { FilterType::lowpass, 3, 0, 40.0f },
        { FilterType::resonatorOdd, 1, 0, 0.0f }, { FilterType::formant, 1, 0, 5.0f },
    };

    struct Reference
    {
        // The 24 dB/oct low-pass runs svf into svf2, and each needs its own memory. A case touches
        // only the records of its own type; the rest stay at their initial values.
        SvfState svf, svf2;
        PeakBankState bank;
        PhaserChainState phaser;
        HarmonicResonatorState harmonic;
        FormantState formant;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.type);
        setFilter (c.type, 300.0f, 0.7f, c.slope, c.range);
        set (kSlot, "filterDrive", c.drive);
        set (kSlot, "stack", 16.0f);
        family().reset();

        // Two channels of 16 stages, indexed by channel * 16 + stage, so channel 1 stage 3 is
        // entry 19. The vector is built anew for each case to match the reset of the engine's
        // records just before.
        std::vector<Reference> reference (32);
        const int count = kFilterPartialCounts[c.range];

        // Runs one stage as a plain section followed by the drive. The cutoff comes in as an
        // argument so that the reference can follow the jump halfway through, while the fixed
        // resonance must stay equal to the value given to setFilter above.
        auto referenceStage = [&] (Reference& r, float x, float cutoff)
        {
            constexpr float reso = 0.7f;
            float y = x;
            switch (c.type)
            {
                // The first flag chooses the + form over the - form, the second the flanger's band
                // positions over the comb's.
                case FilterType::combPlus: y = peakBankTick (r.bank, count, true, false, x, cutoff, reso, sampleRate); break;
                case FilterType::flangerMinus: y = peakBankTick (r.bank, count, false, true, x, cutoff, reso, sampleRate); break;
                case FilterType::phaserMinus: y = phaserTick (r.phaser, count, false, x, cutoff, reso, sampleRate); break;
                case FilterType::lowpass:
                    y = svfTick (r.svf2, svfLowpass, svfTick (r.svf, svfLowpass, x, cutoff, reso, sampleRate), cutoff,
                                 reso, sampleRate);
                    break;
                case FilterType::resonatorOdd: y = harmonicResonatorTick (r.harmonic, true, x, cutoff, reso, sampleRate); break;
                case FilterType::formant: y = formantTick (r.formant, x, formantVowelFromCutoff (cutoff), reso, sampleRate); break;
                default: break;
            }
            // Saturation belongs to the stage, so its output feeds the next section. Applying it
            // once after all 16 stages would give different samples.
            return filterDriveStage (y, c.drive);
        };

        uint32_t seed = 11;
        for (int n = 0; n < 600; ++n)
        {
            // The jump from 300 to 2500 Hz happens with the records still ringing. The shared
            // design has to be renewed on exactly that sample, for both channels and all stages; a
            // design one sample old would fail the bitwise comparison at n = 300.
            const float cutoff = n < 300 ? 300.0f : 2500.0f;
            if (n == 300)
                set (kSlot, "filterCutoff", cutoff);

            for (int channel = 0; channel < 2; ++channel)
            {
                // Each channel gets its own noise, so a record used by the wrong channel would
                // show up.
                const float x = noiseSample (seed);
                float expected = x;
                for (int stage = 0; stage < 16; ++stage)
                    expected = referenceStage (reference[(size_t) (channel * 16 + stage)], expected, cutoff);

                const float actual = processFilterKind (engine().contextFor (kSlot), channel, x);
                ASSERT_TRUE (sameBits (actual, expected)) << "sample " << n << " channel " << channel;
            }
        }
    }
}

TEST_F (FilterModule, BypassTypeStillDrivesEveryStage)
{
    // The bypass type has no section of its own, yet each stage still saturates. At 50 % an input
    // of 0.9 becomes about 0.948 after the first stage and 0.973 after the second. The curve has
    // no memory, so no reset is needed between inputs.
    setFilter (FilterType::bypass, 1000.0f, 0.5f);
    set (kSlot, "filterDrive", 50.0f);
    set (kSlot, "stack", 3.0f);

    for (float x : { 0.9f, -0.3f, 0.05f })
        EXPECT_EQ (left (x), filterDriveStage (filterDriveStage (filterDriveStage (x, 50.0f), 50.0f), 50.0f));
}

TEST_F (FilterModule, ChorusRunsOnceWhateverTheStackWithTheRightChannelAQuarterCycleAhead)
{
    setFilter (FilterType::chorus, 2000.0f, 0.5f);
    // Drive 30 with a stack of 4 separates the two possible readings: the references below apply
    // one voice and one drive stage, so a chorus repeated per stage would differ at once.
    set (kSlot, "filterDrive", 30.0f);
    set (kSlot, "stack", 4.0f);
    family().reset();

    ChorusState refLeft, refRight;
    // The references get lines of filterLineLength for the engine's rate, so that their delay
    // reads and wrap-around agree with the module's.
    refLeft.prepare (filterLineLength (sampleRate));
    refRight.prepare (filterLineLength (sampleRate));
    const float rate = chorusRateFromCutoff (2000.0f);

    uint32_t seed = 5;
    for (int n = 0; n < 4000; ++n)
    {
        const float xl = noiseSample (seed), xr = noiseSample (seed);
        const float expectedLeft = filterDriveStage (processChorusVoice (refLeft, xl, rate, 50.0f, 100.0f, 0.0f, sampleRate), 30.0f);
        // Both reference voices start at the same phase and run at the same rate; the 0.25 passed
        // here is the only setting that differs between the channels, a quarter of a cycle.
        const float expectedRight = filterDriveStage (processChorusVoice (refRight, xr, rate, 50.0f, 100.0f, 0.25f, sampleRate), 30.0f);
        ASSERT_TRUE (sameBits (left (xl), expectedLeft)) << n;
        ASSERT_TRUE (sameBits (right (xr), expectedRight)) << n;
    }
}

TEST_F (FilterModule, NoteOnClearsOnlyTheCombFlangerAndPhaserRecords)
{
    // Takes the seed by value, so a run always starts from the number given and leaves the
    // caller's seed unchanged. Left and right receive alternate values of one sequence.
    auto runNoise = [this] (int samples, uint32_t seed)
    {
        for (int n = 0; n < samples; ++n)
        {
            left (noiseSample (seed));
            right (noiseSample (seed));
        }
    };

    // Fill a comb, a phaser and a low-pass record, then play a note.
    setFilter (FilterType::combMinus, 400.0f, 0.9f, 1, 3);
    runNoise (2000, 1);
    setFilter (FilterType::phaserPlus, 400.0f, 0.9f, 1, 3);
    runNoise (2000, 2);
    setFilter (FilterType::lowpass, 400.0f, 0.9f);
    // Follows the left channel's low-pass from its first sample. No reset comes before it, so the
    // test also requires that the comb and phaser runs have left the low-pass record untouched.
    SvfState lowpassReference;
    uint32_t seed = 3;
    for (int n = 0; n < 2000; ++n)
    {
        const float x = noiseSample (seed);
        left (x);
        svfTick (lowpassReference, svfLowpass, x, 400.0f, 0.9f, sampleRate);
    }

    // The low-pass is the selected type at this moment, so clearing the comb and phaser must not
    // depend on which type is active.
    noteOnFilterFamily (engine().contextFor (kSlot));

    // The low-pass continues where it was.
    EXPECT_TRUE (sameBits (left (0.25f), svfTick (lowpassReference, svfLowpass, 0.25f, 400.0f, 0.9f, sampleRate)));

    // Comb and phaser start from silence, on both channels.
    setFilter (FilterType::combMinus, 400.0f, 0.9f, 1, 3);
    // Range 3 means 48 bands, the count passed to the fresh comb and the fresh phaser. One sample
    // is enough: any leftover energy would alter its bits.
    PeakBankState freshComb;
    EXPECT_TRUE (sameBits (right (0.25f), peakBankTick (freshComb, 48, false, false, 0.25f, 400.0f, 0.9f, sampleRate)));
    setFilter (FilterType::phaserPlus, 400.0f, 0.9f, 1, 3);
    PhaserChainState freshPhaser;
    EXPECT_TRUE (sameBits (left (0.25f), phaserTick (freshPhaser, 48, true, 0.25f, 400.0f, 0.9f, sampleRate)));

    // A slot of another kind keeps its filter records through a note-on.
    runNoise (500, 4);
    const float afterNoise = family().filterKindBanks (0, 0, (int) FilterType::phaserPlus).phaser->feedback;
    // Makes sure there is something to lose. If the feedback were already 0, the final equality
    // would hold even after a clear.
    ASSERT_NE (afterNoise, 0.0f);
    set (kSlot, "kind", (float) Thudvane::ModuleKind::utility);
    set (kSlot, "utilKind", (float) Thudvane::UtilKind::delay);
    noteOnFilterFamily (engine().contextFor (kSlot));
    EXPECT_EQ (family().filterKindBanks (0, 0, (int) FilterType::phaserPlus).phaser->feedback, afterNoise);
}

TEST_F (FilterModule, ResetClearsEveryRecordButTheRandomSequenceContinues)
{
    setFilter (FilterType::resonator, 480.0f, 1.0f);
    left (1.0f);
    setFilter (FilterType::sampleAndHold, 1000.0f, 0.3f);
    left (0.5f);
    // One generator step from the initial seed. The single sample above causes exactly one draw,
    // because the first sample after a start draws at once.
    const uint32_t seedAfterOneDraw = kSampleHoldInitialSeed * 1664525u + 1013904223u;
    ASSERT_EQ (family().filterKindSection (0, 0).sampleHold.seed, seedAfterOneDraw);

    family().reset();

    // The resonator's echo of the impulse (due 100 samples later) is gone.
    setFilter (FilterType::resonator, 480.0f, 1.0f);
    // 150 silent samples reach past the 100-sample delay. The feedback is positive, 0.3 + 0.67 * 1
    // = 0.97, so a surviving echo would raise the maximum above 0.
    std::vector<float> out;
    for (int n = 0; n < 150; ++n)
        out.push_back (left (0.0f));
    EXPECT_EQ (*std::max_element (out.begin(), out.end()), 0.0f);

    // The sample-and-hold draws its next value, not its first one again.
    setFilter (FilterType::sampleAndHold, 1000.0f, 0.3f);
    // At drive 0 a value is held for seconds, so a draw on this very sample also shows that the
    // reset has restarted the hold time.
    left (0.5f);
    const uint32_t nextSeed = seedAfterOneDraw * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^24 give 0..1, stretched to a cutoff multiplier of 0.25..4; a
    // draw of one half would give 2.125.
    EXPECT_EQ (family().filterKindSection (0, 0).sampleHold.multiplier,
               (float) (nextSeed >> 8) * (1.0f / 16777216.0f) * 3.75f + 0.25f);
}

//==============================================================================
namespace
{
// Runs the dual filter beside a hand-written model of its structure. process() advances the engine
// and expected() the model, so a test calls both once per sample, even where it ignores the
// model's result.
class DualFilter : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        set (kSlot, "kind", (float) Thudvane::ModuleKind::utility);
        set (kSlot, "utilKind", (float) Thudvane::UtilKind::dualFilter);
        set (kSlot, "stack", 1.0f);
        setFilter ("A", DualFilterType::lowpass, 1200.0f, 60.0f, 100.0f);
        setFilter ("B", DualFilterType::highpass, 4000.0f, 30.0f, 100.0f);
        set (kSlot, "dualFilterMix", 100.0f);

        restart();
    }

    // Clears the module's records and starts the references afresh.
    void restart()
    {
        engine().slots[kSlot].filters.reset();
        for (auto& stage : reference)
            for (auto& filter : stage)
            {
                // New states for all 16 stages and both filters, so a test can raise the stack
                // without building more. Each must be prepared before its first tick at the rate
                // used later.
                filter = std::make_unique<MultiFilterState>();
                filter->prepare (sampleRate);
            }
    }

    // Sends percentages to the slot and stores the same settings as fractions for the model, so
    // the two cannot drift apart: 60 % becomes 0.6. The letter must be "A" or "B", since it also
    // forms the index, 'B' - 'A' = 1.
    void setFilter (const char* ab, DualFilterType type, float cutoff, float reso, float mix)
    {
        const juce::String prefix = juce::String ("dualFilter") + ab;
        set (kSlot, (prefix + "Type").toRawUTF8(), (float) type);
        set (kSlot, (prefix + "Cutoff").toRawUTF8(), cutoff);
        set (kSlot, (prefix + "Reso").toRawUTF8(), reso);
        set (kSlot, (prefix + "Mix").toRawUTF8(), mix);
        settings[ab[0] - 'A'] = { (int) type, cutoff, reso * 0.01f, mix * 0.01f };
    }

    // The structure as the module runs it, on plain sections designing every sample.
    float expected (float x, bool parallel, float mix, int stages)
    {
        auto run = [&] (int stage, int f, float input)
        {
            const auto& s = settings[f];
            return multiFilterTick (*reference[(size_t) stage][(size_t) f], s.type, 1, 12, input, s.cutoff, s.reso,
                                    0.0f, sampleRate);
        };

        for (int stage = 0; stage < stages; ++stage)
        {
            const float mA = settings[0].mix, mB = settings[1].mix;
            // Filter A is run whatever its mix, as B is below. Skipping it at mix 0 would freeze
            // its record and break the comparison once the mix comes back up.
            const float yA = run (stage, 0, x);
            float out;
            if (parallel)
            {
                const float yB = run (stage, 1, x);
                out = 0.5f * (((1.0f - mA) * x + mA * yA) + ((1.0f - mB) * x + mB * yB));
            }
            else
            {
                const float a = (1.0f - mA) * x + mA * yA;
                out = (1.0f - mB) * a + mB * run (stage, 1, a);
            }
            // The overall mix is applied inside the loop, so the next stage is fed the blend. At
            // 50 %, three stages leave 0.5 * 0.5 * 0.5 = 1/8 of the input as the purely dry path,
            // not a half.
            x = guarded ((1.0f - mix) * x + mix * out);
        }
        return x;
    }

    float process (float x) { return processDualFilter (engine().contextFor (kSlot), 0, x); }

    struct Settings
    {
        int type;
        float cutoff, reso, mix;
    };
    // Entry 0 is filter A and entry 1 is B, with reso and mix as fractions of 1.
    Settings settings[2] {};
    std::array<std::array<std::unique_ptr<MultiFilterState>, 2>, 16> reference;
};
} // namespace

TEST_F (DualFilter, SeriesAndParallelFollowTheirStructure)
{
    struct Case
    {
        const char* what;
        float routing, mixA, mixB, mix;
        int stack;
    };
    // Routing 1 is parallel and 0 is series. The partial mixes work out as 0.6 of the input, 0.12
    // of A and 0.28 of B: 0.5 * (0.7 + 0.3) = 0.5 dry in the stage, then 0.2 + 0.8 * 0.5 after the
    // overall mix.
    const Case cases[] = {
        { "parallel averages the two filters", 1, 100, 100, 100, 1 },
        { "series feeds A into B", 0, 100, 100, 100, 1 },
        { "series with A's mix at 0 feeds B the dry input", 0, 0, 100, 100, 1 },
        { "partial mixes", 1, 30, 70, 80, 1 },
        { "stack 3 at 50 % blends three times", 0, 100, 100, 50, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        set (kSlot, "dualFilterRouting", c.routing);
        set (kSlot, "stack", (float) c.stack);
        set (kSlot, "dualFilterMix", c.mix);
        setFilter ("A", DualFilterType::lowpass, 1200.0f, 60.0f, c.mixA);
        setFilter ("B", DualFilterType::highpass, 4000.0f, 30.0f, c.mixB);
        restart();

        uint32_t seed = 9;
        for (int n = 0; n < 2000; ++n)
        {
            const float x = noiseSample (seed);
            ASSERT_TRUE (sameBits (process (x), expected (x, c.routing > 0.5f, c.mix * 0.01f, c.stack))) << n;
        }
    }
}

TEST_F (DualFilter, ZeroMixesPassTheInputUntouchedWhileTheFiltersKeepRunning)
{
    uint32_t seed = 21;

    // Parallel with both filter mixes at 0.
    set (kSlot, "dualFilterRouting", 1.0f);
    setFilter ("A", DualFilterType::combPlus, 300.0f, 90.0f, 0.0f);
    setFilter ("B", DualFilterType::phaserMinus, 900.0f, 90.0f, 0.0f);
    for (int n = 0; n < 500; ++n)
    {
        const float x = noiseSample (seed);
        ASSERT_EQ (process (x), x);
        // Only advances the reference, whose return value is not needed here. The bitwise
        // comparison at the end relies on both sides having seen these samples.
        expected (x, true, 1.0f, 1);
    }

    // The overall mix at 0, then back at 100: the filters have advanced all along.
    setFilter ("A", DualFilterType::combPlus, 300.0f, 90.0f, 100.0f);
    setFilter ("B", DualFilterType::phaserMinus, 900.0f, 90.0f, 100.0f);
    set (kSlot, "dualFilterMix", 0.0f);
    for (int n = 0; n < 500; ++n)
    {
        const float x = noiseSample (seed);
        ASSERT_EQ (process (x), x);
        expected (x, true, 0.0f, 1);
    }

    set (kSlot, "dualFilterMix", 100.0f);
    for (int n = 0; n < 100; ++n)
    {
        // Any sample missed by comb or phaser while its mix was 0 would make these outputs differ.
        const float x = noiseSample (seed);
        ASSERT_TRUE (sameBits (process (x), expected (x, true, 1.0f, 1))) << n;
    }
}

TEST_F (DualFilter, NoteOnClearsTheCombRecordsOfEveryStage)
{
    set (kSlot, "stack", 2.0f);
    setFilter ("A", DualFilterType::combMinus, 300.0f, 90.0f, 100.0f);
    setFilter ("B", DualFilterType::lowpass, 5000.0f, 20.0f, 100.0f);

    uint32_t seed = 33;
    for (int n = 0; n < 1000; ++n)
    {
        const float x = noiseSample (seed);
        process (x);
        expected (x, false, 1.0f, 2);
    }

    noteOnFilterFamily (engine().contextFor (kSlot));
    for (auto& stage : reference)
        stage[0]->comb = {};

    for (int n = 0; n < 200; ++n)
    {
        const float x = noiseSample (seed);
        ASSERT_TRUE (sameBits (process (x), expected (x, false, 1.0f, 2))) << n;
    }
}
