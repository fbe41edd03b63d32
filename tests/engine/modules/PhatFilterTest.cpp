/*
 * Checks the PhatFilter module both whole and in parts. The fixture tests set parameters on a slot
 * and run processPhatFilter, while the plain tests call the distortion, compressor, enhancer and
 * band-pass ticks with state they own and compare the results with figures worked out by hand. The
 * fixture's slot keeps its state between calls, so a test that needs two comparable runs calls
 * SetUp again and then sets its parameters anew.
 */
#include "DistortionTestSupport.h"

#include "engine/modules/DistortionModules.h"
#include "parameters/ModuleTypes.h"

namespace
{
using PhatFilterModuleTest = DistortionSlotTest;
using Thudvane::PhatDistType;

constexpr double kRate = 48000.0;

// Every stage neutral: band-pass off, no distortion, filter mix 0, no enhancer, no compressor.
void setNeutral()
{
    // These have to be set explicitly because the defaults are not neutral: the first distortion
    // stage starts at 40 %.
    DistortionSlotTest::set ("utilDonkeyBpOn", 0.0f);
    DistortionSlotTest::set ("utilDonkeyDist1Amount", 0.0f);
    DistortionSlotTest::set ("utilDonkeyDist2Amount", 0.0f);
    DistortionSlotTest::set ("utilDonkeyDist3Amount", 0.0f);
    DistortionSlotTest::set ("utilDonkeyFilterMix", 0.0f);
    DistortionSlotTest::set ("utilDonkeyEnhance", 0.0f);
    DistortionSlotTest::set ("utilDonkeyCompAmount", 0.0f);
}

float distortOnce (PhatDistType type, float x, float amount, float freq = 150.0f, float range = 0.5f)
{
    // A new state for each call makes the result that of a very first sample, so the figures do
    // not depend on the order of the checks.
    PhatDistortionStageState state;
    return phatDistortionTick (state, (int) type, x, amount, freq, range, kRate);
}

TEST_F (PhatFilterModuleTest, EverythingAtZeroPassesTheInputUnchanged)
{
    setNeutral();
    const auto input = sine (0.9f, 330.0, 2000);
    // Compared exactly, so a neutral stage may not even round the signal.
    EXPECT_EQ (run (processPhatFilter, input), input);
    EXPECT_EQ (run (processPhatFilter, input, 1), input);
}

TEST_F (PhatFilterModuleTest, DefaultsRunTheFirstStageAsABitcrusher)
{
    // Stage 1 defaults to Bitcrusher at 40 % and stages 2 and 3 to Soft at 0 (skipped).
    set ("utilDonkeyFilterMix", 0.0f);
    set ("utilDonkeyEnhance", 0.0f);

    // The drive grows from 1 at 0 % to 10 at 100 %. At 40 % it is 4.6, so the input 0.5 reaches
    // the shaper as 2.3.
    const float gain = 1.0f + 9.0f * (40.0f / 100.0f);
    for (float x : { -0.9f, -0.21f, 0.0f, 0.0371f, 0.5f })
        EXPECT_EQ (processPhatFilter (engine().contextFor (slot), 0, x), shapeDistortion (8, gain * x)) << x;
}

TEST (PhatFilterDistortion, StageFigures)
{
    // At 100 % the gain is 10, so 0.1 becomes tanh (1). Hard turns 0.3 into 3 and clips it to 1,
    // and fold turns 0.15 into 1.5 and reflects the excess over 1 back to 0.5.
    EXPECT_FLOAT_EQ (distortOnce (PhatDistType::soft, 0.1f, 100.0f), std::tanh (1.0f));
    EXPECT_FLOAT_EQ (distortOnce (PhatDistType::soft, 0.1f, 40.0f), std::tanh (0.46f));
    EXPECT_FLOAT_EQ (distortOnce (PhatDistType::hard, 0.3f, 100.0f), 1.0f);
    EXPECT_FLOAT_EQ (distortOnce (PhatDistType::fold, 0.15f, 100.0f), 0.5f);
    EXPECT_FLOAT_EQ (distortOnce (PhatDistType::tube, -0.1f, 100.0f), std::tanh (-0.75f));
    EXPECT_FLOAT_EQ (distortOnce (PhatDistType::waveshape, 0.5f, 100.0f), 1.0f);   // the sine shaper
    EXPECT_FLOAT_EQ (distortOnce ((PhatDistType) 99, 0.1f, 100.0f), std::tanh (1.0f));   // clamped to Resonator Odd's tanh

    // Only the resonators mix the dry signal, by the amount.
    EXPECT_FLOAT_EQ (distortOnce (PhatDistType::resonator, 0.2f, 50.0f), 0.5f * 0.2f + 0.5f * std::tanh (1.1f));

    // A stage at 0.0001 % or less is skipped and its state stays frozen.
    PhatDistortionStageState state;
    // 0.00005 lies under the threshold, so the input comes back untouched. The phase checked next
    // is still that of a new state, which shows that the decimator never ran.
    EXPECT_EQ (phatDistortionTick (state, (int) PhatDistType::decimator, 0.3f, 0.00005f, 150.0f, 0.5f, kRate), 0.3f);
    EXPECT_EQ (state.decimator.phase, 1.0f);
}

TEST (PhatFilterDistortion, SaturatorConvergesAndDecimatorHolds)
{
    // JUCE's guard has denormal numbers flushed to zero while it is in scope, so decaying states
    // end at zero.
    juce::ScopedNoDenormals noDenormals;

    PhatDistortionStageState saturator;
    float y = 0.0f;
    for (int i = 0; i < 100; ++i)
        y = phatDistortionTick (saturator, (int) PhatDistType::saturator, 1.0f, 100.0f, 150.0f, 0.5f, kRate);
    // The state carries over through 100 calls with a constant input, and just the settled value
    // counts.
    EXPECT_FLOAT_EQ (y, 1.0f);

    // Amount 100 at 44.1 kHz: hold rate 44100 / 92, a new value every 92 samples.
    PhatDistortionStageState decimator;
    // The input is the sample index, so each newly held value differs from the one before and a
    // change of output marks a refresh. Starting last at -1, which the input never takes, counts
    // the first output too.
    int changes = 0;
    float last = -1.0f;
    for (int i = 0; i < 900; ++i)
    {
        const float out = phatDistortionTick (decimator, (int) PhatDistType::decimator, (float) i, 100.0f, 150.0f,
                                              0.5f, 44100.0);
        changes += out != last ? 1 : 0;
        last = out;
    }
    // 900 / 92 is about 9.8, so ten values are held. The tolerance of one leaves room for rounding
    // in the phase.
    EXPECT_NEAR (changes, 10, 1);
}

TEST (PhatFilterDynamics, CompressorAndEnhancerFigures)
{
    juce::ScopedNoDenormals noDenormals;

    // FET at 100 % on a steady full-scale input: threshold -30 dB, ratio 10, -27 dB plus 6 dB make-up.
    float envelope = 0.0f, reductionDb = 0.0f, y = 0.0f;
    // One second at 48 kHz lets the envelope settle. Full scale is 30 dB over the threshold, and
    // ratio 10 leaves 3 of them, so the level falls from 0 to -27 dB.
    for (int i = 0; i < 48000; ++i)
        y = phatCompressorTick (envelope, reductionDb, 0, 1.0f, 100.0f, 150.0f, kRate);
    EXPECT_NEAR (reductionDb, -27.0f, 0.01f);
    EXPECT_NEAR (20.0f * std::log10 (y), -21.0f, 0.01f);

    // Opto at 50 %: threshold -15 dB, ratio 2.5, make-up 3 dB.
    envelope = reductionDb = 0.0f;
    for (int i = 0; i < 48000; ++i)
        y = phatCompressorTick (envelope, reductionDb, 2, 0.5f, 50.0f, 150.0f, kRate);
    const float levelDb = 20.0f * std::log10 (0.5f);
    // 0.5 is -6.02 dB, which is 8.98 dB over the threshold. Divided by 2.5 that leaves 3.59, so
    // the output level is -11.41 dB and the reduction -5.39 dB. The make-up gain is not part of
    // reductionDb.
    EXPECT_NEAR (reductionDb, (levelDb + 15.0f) / 2.5f - 15.0f - levelDb, 0.01f);

    // Clean enhancer at 100 % on DC: the low band adds 1.2 times the signal.
    float lowpass = 0.0f;
    for (int i = 0; i < 48000; ++i)
        y = phatEnhancerTick (lowpass, 1, 0.25f, 100.0f, 120.0f, kRate);
    // A settled low-pass hands on the whole DC level, so the result is 0.25 + 1.2 * 0.25 = 0.55.
    EXPECT_NEAR (y, 0.25f * 2.2f, 1.0e-5f);

    lowpass = 0.0f;
    for (int i = 0; i < 48000; ++i)
        y = phatEnhancerTick (lowpass, 0, 0.25f, 50.0f, 120.0f, kRate);
    // The low band goes through tanh here: 2.5 * 0.25 = 0.625, and half of 0.6 times its tanh is
    // added, giving about 0.416.
    EXPECT_NEAR (y, 0.25f + 0.5f * std::tanh (0.625f) * 0.6f, 1.0e-5f);
}

TEST_F (PhatFilterModuleTest, BandpassEdgesSortThemselves)
{
    setNeutral();
    set ("utilDonkeyBpOn", 1.0f);
    set ("utilDonkeyBpLowRes", 40.0f);
    // Both resonances are equal, so exchanging the two edges below cannot change which resonance
    // belongs to which edge.
    set ("utilDonkeyBpHighRes", 40.0f);
    const auto input = sine (0.5f, 700.0, 1000);

    set ("utilDonkeyBpLow", 300.0f);
    set ("utilDonkeyBpHigh", 3000.0f);
    const auto ordered = run (processPhatFilter, input);

    // The second run has to start from the same state as the first, since leftover filter memory
    // would break the exact comparison.
    SetUp();
    setNeutral();
    set ("utilDonkeyBpOn", 1.0f);
    set ("utilDonkeyBpLowRes", 40.0f);
    set ("utilDonkeyBpHighRes", 40.0f);
    set ("utilDonkeyBpLow", 3000.0f);
    set ("utilDonkeyBpHigh", 300.0f);
    EXPECT_EQ (run (processPhatFilter, input), ordered);
}

TEST (PhatFilterBandpass, PassesTheBandAndCapsTheQuality)
{
    juce::ScopedNoDenormals noDenormals;

    auto levelAt = [] (double hz, int type, float res)
    {
        PhatBandpassState state;
        // 9600 samples are 0.2 s. The level is taken over 4800 of them, starting after the onset
        // has died down, and that stretch holds whole cycles of each frequency used here: 3 at 30
        // Hz, 63 at 630 Hz.
        const auto input = DistortionSlotTest::sine (0.5f, hz, 9600);
        std::vector<float> out;
        for (float x : input)
            out.push_back (phatBandpassTick (state, x, true, type, 200.0f, 2000.0f, res, res, 1.0f, kRate));
        return DistortionSlotTest::amplitudeAt (out, hz, 4800, 4800) / 0.5;
    };

    // 630 Hz is close to the geometric middle of 200 and 2000 Hz, the point farthest from both
    // edges in octaves.
    const double inBand = levelAt (630.0, 0, 0.0f);
    EXPECT_GT (inBand, 0.7);
    EXPECT_LT (inBand, 1.0);
    EXPECT_LT (levelAt (30.0, 0, 0.0f), 0.1);
    EXPECT_LT (levelAt (15000.0, 0, 0.0f), 0.05);

    // Sharp at 100 % resonance asks for quality 38 and is held at 20, like Classic at 100 %.
    for (double hz : { 200.0, 2000.0 })
        EXPECT_DOUBLE_EQ (levelAt (hz, 3, 1.0f), levelAt (hz, 0, 1.0f)) << hz;
    // The equality above would also hold if resonance did nothing, so this shows that the capped
    // quality still gives a strong peak.
    EXPECT_GT (levelAt (2000.0, 0, 1.0f), 10.0);

    // Off passes the input and leaves the state alone; mix 0 gives the input.
    PhatBandpassState state;
    // The call with the stage off comes first, while the state is new, so the next check can
    // expect an untouched zero.
    EXPECT_EQ (phatBandpassTick (state, 0.3f, false, 0, 200.0f, 2000.0f, 0.5f, 0.5f, 1.0f, kRate), 0.3f);
    EXPECT_EQ (state.lowEdge.ic1, 0.0f);
    EXPECT_EQ (phatBandpassTick (state, 0.3f, true, 0, 200.0f, 2000.0f, 0.5f, 0.5f, 0.0f, kRate), 0.3f);
}

TEST_F (PhatFilterModuleTest, NoteOnClearsTheFilterStageLine)
{
    setNeutral();
    // The note-on handler looks at the slot's kind, so the slot has to be a PhatFilter for its
    // line to be cleared.
    set ("kind", 4.0f);
    set ("utilKind", 18.0f);
    set ("utilDonkeyFilterType", 5.0f);   // Comb+
    set ("utilDonkeyCutoff", 1000.0f);    // 48 samples
    set ("utilDonkeyReso", 100.0f);
    set ("utilDonkeyFilterMix", 100.0f);

    auto echoAfterImpulse = [] (bool noteOn)
    {
        // The impulse goes in at sample 0 and comes back 48 samples later. The note-on falls after
        // ten samples, while the impulse is still inside the line.
        processPhatFilter (engine().contextFor (slot), 0, 1.0f);
        for (int i = 1; i < 10; ++i)
            processPhatFilter (engine().contextFor (slot), 0, 0.0f);
        if (noteOn)
            noteOnDistortionFamily (engine().contextFor (slot));
        float echo = 0.0f;
        // Samples 10 to 59 cover the first return at 48, and the largest magnitude is kept so that
        // the sign of the echo does not matter.
        for (int i = 10; i < 60; ++i)
            echo = std::max (echo, std::abs (processPhatFilter (engine().contextFor (slot), 0, 0.0f)));
        return echo;
    };

    EXPECT_GT (echoAfterImpulse (false), 0.5f);
    // The line still rings from the first run, so the slot is set up again before the second.
    SetUp();
    setNeutral();
    set ("kind", 4.0f);
    set ("utilKind", 18.0f);
    set ("utilDonkeyFilterType", 5.0f);
    set ("utilDonkeyCutoff", 1000.0f);
    set ("utilDonkeyReso", 100.0f);
    set ("utilDonkeyFilterMix", 100.0f);
    EXPECT_LT (echoAfterImpulse (true), 1.0e-6f);

    // Another kind keeps its PhatFilter records through a note-on.
    set ("utilKind", 17.0f);
    processPhatFilter (engine().contextFor (slot), 0, 1.0f);
    noteOnDistortionFamily (engine().contextFor (slot));
    // The line has been written to, so its index would be back at 0 if this note-on had cleared
    // it.
    EXPECT_NE (engine().slots[slot].distortion.phatFilter[0].filter.line.writeIndex, 0);
}

TEST_F (PhatFilterModuleTest, ResetReturnsEveryStageToItsStart)
{
    // setNeutral is left out on purpose here: stages that are switched on gather state, and
    // without it the reset would have nothing to prove.
    set ("utilDonkeyBpOn", 1.0f);
    set ("utilDonkeyDist2Type", (float) PhatDistType::warble);
    set ("utilDonkeyDist2Amount", 60.0f);
    set ("utilDonkeyDist3Type", (float) PhatDistType::resonator);
    set ("utilDonkeyDist3Amount", 60.0f);
    set ("utilDonkeyCompAmount", 50.0f);
    expectResetReturnsToStart (processPhatFilter);
}
} // namespace
