/*
 * Runs three distortion processors sample by sample on one slot of a shared engine and checks the
 * output against closed-form values, measured harmonics or an earlier run. Most tests write raw
 * parameter values with set, then feed samples through run or distortionOf; the clipper and
 * waveshaper ticks are also called directly with hand-built settings and state. Filter, decimator
 * and ring state lives in the engine and survives from call to call. A test that needs a second
 * clean start therefore calls SetUp again, which also restores the slot's defaults, so its
 * settings have to be written again afterwards.
 */
#include "DistortionTestSupport.h"

#include "engine/modules/DistortionModules.h"

namespace
{
using DistortionKindTest = DistortionSlotTest;
using ClipDistortionTest = DistortionSlotTest;
using WaveshaperTest = DistortionSlotTest;

// A straight line through the table: entry 0 is -1, entry 64 is 0 and entry 96 is 0.5. A drawn
// curve that changes nothing separates the lookup path from the built-in shapers.
std::shared_ptr<const CurveTable> identityCurve()
{
    auto table = std::make_shared<CurveTable>();
    for (int i = 0; i < CurveTable::size; ++i)
        table->values[(size_t) i] = -1.0f + (float) i / 64.0f;
    return table;
}

// Sends one sample through channel 0 and advances that channel's state, so repeated calls act as
// consecutive samples. The context is fetched on each call, which lets a set between two calls
// take effect.
float distortionOf (float x)
{
    return processDistortionKind (DistortionSlotTest::engine().contextFor (DistortionSlotTest::slot), 0, x);
}

//==============================================================================
TEST_F (DistortionKindTest, DriveBiasAndMixFigures)
{
    struct Case
    {
        int curve;
        float drive, bias, mix, input, expected;
    };

    // Drive comes before the shaper and mix blends with the undriven input: 0.5 at drive 20 clamps
    // to 1, and at 50 % mix gives 0.5 * 1 + 0.5 * 0.5 = 0.75. The sine shaper peaks at pi / 2,
    // reached by 0.3927 * 4, and stays at 1 beyond it, as 0.5 * 4 = 2 shows. The fold reflects 1.5
    // to 2 - 1.5 = 0.5.
    const Case cases[] = {
        { 0, 4.0f, 0.25f, 100.0f, 0.0f, 0.0f },   // bias compensation keeps silence silent
        { 1, 20.0f, 0.0f, 100.0f, 0.5f, 1.0f },
        { 1, 20.0f, 0.0f, 50.0f, 0.5f, 0.75f },
        { 11, 4.0f, 0.0f, 100.0f, 0.5f, 1.0f },   // Waveshape without a curve: the sine shaper
        { 11, 4.0f, 0.0f, 100.0f, 0.3927f, 1.0f },
        { 11, 4.0f, 0.0f, 50.0f, 0.5f, 0.75f },
        { 1, 2.0f, 0.5f, 100.0f, 0.2f, 0.4f },    // clamp (0.4 + 0.5) - clamp (0.5)
        { 4, 3.0f, 0.0f, 100.0f, 0.5f, 0.5f },    // fold of 1.5
    };

    for (const auto& c : cases)
    {
        // Each row starts from a prepared engine, so no state left by the previous curve can
        // colour its single sample.
        SetUp();
        set ("distCurve", (float) c.curve);
        set ("distDrive", c.drive);
        set ("distBias", c.bias);
        set ("distMix", c.mix);
        EXPECT_NEAR (distortionOf (c.input), c.expected, 1.0e-6f) << "curve " << c.curve << " mix " << c.mix;
    }
}

TEST_F (DistortionKindTest, OddHarmonicsOnlyWithoutBias)
{
    set ("distCurve", 0.0f);
    set ("distDrive", 4.0f);
    set ("distMix", 100.0f);

    // 4800 samples hold exactly 100 cycles of 1 kHz, so the harmonics do not leak into each other
    // although amplitudeAt applies no window.
    const auto input = sine (0.5f, 1000.0, 4800);

    set ("distBias", 0.0f);
    const auto symmetric = run (processDistortionKind, input);
    const double fundamental = amplitudeAt (symmetric, 1000.0, 0, 4800);
    // This lower bound shows that shaping took place; without it a bypassed module would satisfy
    // the two even-harmonic limits below.
    EXPECT_GT (amplitudeAt (symmetric, 3000.0, 0, 4800), 0.05 * fundamental);
    EXPECT_LT (amplitudeAt (symmetric, 2000.0, 0, 4800), 1.0e-5 * fundamental);
    EXPECT_LT (amplitudeAt (symmetric, 4000.0, 0, 4800), 1.0e-5 * fundamental);

    // A bias moves the operating point off the centre of the odd tanh curve, which brings in even
    // harmonics.
    set ("distBias", 0.25f);
    const auto biased = run (processDistortionKind, input);
    EXPECT_GT (amplitudeAt (biased, 2000.0, 0, 4800), 0.02 * amplitudeAt (biased, 1000.0, 0, 4800));
}

TEST_F (DistortionKindTest, StackRunsOneToSixteenStages)
{
    set ("distCurve", 0.0f);
    set ("distDrive", 2.0f);
    set ("distBias", 0.0f);
    set ("distMix", 100.0f);

    // Reference for the stack: each pass applies the drive of 2 again before tanh, as each stage
    // must.
    auto stagesOf = [] (int count)
    {
        float y = 0.3f;
        for (int i = 0; i < count; ++i)
            y = std::tanh (2.0f * y);
        return y;
    };

    // set stores the raw value without applying the parameter's range, so these rows reach the
    // engine's own limits: 0 and -3 count as one stage, 40 as sixteen.
    const std::pair<float, int> cases[] = { { 0.0f, 1 }, { -3.0f, 1 }, { 3.0f, 3 }, { 16.0f, 16 }, { 40.0f, 16 } };
    for (auto [stack, stages] : cases)
    {
        set ("stack", stack);
        EXPECT_FLOAT_EQ (distortionOf (0.3f), stagesOf (stages)) << "stack " << stack;
    }
}

TEST_F (DistortionKindTest, WaveshapeUsesTheDrawnCurveAndFeedsTheScopeRing)
{
    set ("distCurve", 11.0f);
    set ("distDrive", 1.0f);
    set ("distBias", 0.0f);
    set ("distMix", 100.0f);

    // With the identity curve drawn, Waveshape passes -1 .. 1 unchanged instead of the sine shaper.
    engine().distCurveSnapshot[slot] = identityCurve();
    EXPECT_FLOAT_EQ (distortionOf (0.5f), 0.5f);
    // Input past the end of the table holds the last value instead of wrapping or extrapolating.
    EXPECT_FLOAT_EQ (distortionOf (3.0f), 1.0f);

    // Every stage writes its input into the channel's ring.
    auto& ring = engine().slots[slot].distortion.scopeRings[0];
    // The two calls above have already written to the ring, so the position is read here rather
    // than taken as zero. At drive 1 the first of the three stages then stores the plain 0.25 at
    // this index.
    const int before = ring.writeIndex.load();
    set ("stack", 3.0f);
    distortionOf (0.25f);
    EXPECT_EQ (ring.writeIndex.load(), before + 3);
    EXPECT_EQ (ring.samples[before], 0.25f);
    // distortionOf uses channel 0 only, so any write here would mean that the channels share a
    // ring.
    EXPECT_EQ (engine().slots[slot].distortion.scopeRings[1].writeIndex.load(), 0);
}

TEST_F (DistortionKindTest, SaturatorToneSmoothing)
{
    set ("distCurve", 9.0f);
    set ("distDrive", 1.0f);
    set ("distMix", 100.0f);

    set ("distTone", 100.0f);
    // At tone 100 the very first sample arrives in full, so no smoothing is applied.
    EXPECT_FLOAT_EQ (distortionOf (1.0f), 1.0f);

    // The call above left the smoother charged; the rise below has to start from zero.
    SetUp();
    set ("distCurve", 9.0f);
    set ("distDrive", 1.0f);
    set ("distMix", 100.0f);
    set ("distTone", 0.0f);
    float y = 0.0f;
    for (int i = 0; i < 10; ++i)
        y = distortionOf (1.0f);
    // At tone 0 each sample closes 35 % of the remaining gap: 0.35, 0.5775 and so on, reaching 1 -
    // 0.65^10, about 0.9865, after ten.
    EXPECT_NEAR (y, 1.0f - std::pow (0.65f, 10.0f), 1.0e-6f);
}

TEST_F (DistortionKindTest, DecimatorAndSectionsAdvanceAtMixZero)
{
    set ("distCurve", 16.0f);
    set ("distDrive", 1.0f);
    set ("distMix", 100.0f);

    std::vector<float> ramp;
    for (int i = 0; i < 6; ++i)
        ramp.push_back (0.1f * (float) i);
    const auto held = run (processDistortionKind, ramp);
    // The held value is renewed at samples 1, 3 and 5 and repeated in between, so 0.2 and 0.4
    // never appear.
    EXPECT_EQ (held, (std::vector<float> { 0.0f, 0.1f, 0.1f, 0.3f, 0.3f, 0.5f }));

    // At mix 0 the output is the input, but the decimator keeps its rhythm.
    SetUp();
    set ("distCurve", 16.0f);
    set ("distDrive", 1.0f);
    set ("distMix", 0.0f);
    EXPECT_EQ (run (processDistortionKind, ramp), ramp);
    // Sample 5 was the last one captured. A shortcut that skipped the wet path at mix 0 would
    // leave an older value here, and the rhythm would jump when the mix came back up.
    EXPECT_EQ (engine().slots[slot].distortion.distortionKind.decimator[0][0].held, 0.5f);
}

TEST_F (DistortionKindTest, ResonatorRingsAtTheDistortionFrequency)
{
    set ("distCurve", 18.0f);
    set ("distDrive", 1.0f);
    set ("distMix", 100.0f);
    set ("distTone", 0.0f);   // feedback 0.3
    set ("distFreq", 20.0f);  // 2400 samples at 48 kHz

    // Two samples longer than the delay, so that the echo at 2400 and the sample after it can both
    // be read.
    std::vector<float> impulse (2402, 0.0f);
    impulse[0] = 0.5f;
    const auto out = run (processDistortionKind, impulse);

    EXPECT_FLOAT_EQ (out[0], std::tanh (0.5f));
    // The echo is the shaped impulse times the feedback, about 0.3 * 0.462 = 0.139, and does not
    // go through tanh a second time.
    EXPECT_FLOAT_EQ (out[2400], 0.3f * std::tanh (0.5f));
    // Silence on both sides of the echo shows a whole-sample delay with no spill into its
    // neighbours.
    EXPECT_EQ (out[2399], 0.0f);
    EXPECT_EQ (out[2401], 0.0f);
}

TEST_F (DistortionKindTest, ResetReturnsTheSectionsToTheirStart)
{
    for (float curve : { 9.0f, 12.0f, 16.0f, 3.0f })
    {
        // The helper takes its reference from its first run, so each curve must begin with
        // untouched state.
        SetUp();
        set ("distCurve", curve);
        set ("distTone", 0.0f);
        set ("distMix", 100.0f);
        expectResetReturnsToStart (processDistortionKind);
    }
}

//==============================================================================
TEST_F (ClipDistortionTest, ConstantInputSettlesToZeroWhateverTheSymmetry)
{
    for (float symmetry : { -100.0f, 0.0f, 60.0f, 100.0f })
    {
        SetUp();
        set ("utilClipSymmetry", symmetry);
        const auto out = run (processClipDistortion, std::vector<float> (4800, 0.5f));
        EXPECT_LT (std::abs (out.back()), 1.0e-4f) << "symmetry " << symmetry;
        // Without this check a module that output nothing at all would pass the settling test.
        EXPECT_GT (std::abs (out[5]), 0.1f);   // it does pass the step at first
    }
}

TEST_F (ClipDistortionTest, SymmetryMovesTheClipThresholds)
{
    // Filters held open (a = 1 holds the tone low-pass at 0, a = 0 passes the other two) expose the
    // clipper alone: with symmetry 100 % it clips at -0.4 and at 1.6.
    ClipDistortionSettings settings;
    settings.toneCoefficient = 1.0f;
    settings.filterCoefficient = 0.0f;
    settings.lowpassCoefficient = 0.0f;
    // The bias shifts both limits of a -1 to 1 clipper, giving -1 + 0.6 and 1 + 0.6; the scale is
    // 0.6 for 100 % symmetry, so -50 % maps to -0.3 below.
    settings.bias = 0.6f;

    ClipDistortionStageState state;
    EXPECT_FLOAT_EQ (clipDistortionTick (state, 3.0f, settings), 1.6f);
    EXPECT_FLOAT_EQ (clipDistortionTick (state, -3.0f, settings), -0.4f);
    EXPECT_FLOAT_EQ (clipDistortionTick (state, 0.5f, settings), 0.5f);

    // The settings map the symmetry, drive and gains as the controls say.
    const auto mapped = makeClipDistortionSettings (6.0f, 100.0f, 200.0f, -50.0f, 8000.0f, 40.0f, 20000.0f, -6.0f,
                                                    sampleRate);
    EXPECT_NEAR (mapped.inputGain, 1.9952623f, 1.0e-6f);
    EXPECT_FLOAT_EQ (mapped.driveGain, 10.0f);
    EXPECT_FLOAT_EQ (mapped.bias, -0.3f);
    EXPECT_FLOAT_EQ (mapped.mix, 0.4f);
    EXPECT_NEAR (mapped.outputGain, 0.5011872f, 1.0e-6f);
    // A negative drive counts as none and gives unity gain, not attenuation.
    EXPECT_FLOAT_EQ (makeClipDistortionSettings (0, -5.0f, 200, 0, 8000, 100, 20000, 0, sampleRate).driveGain, 1.0f);
}

TEST_F (ClipDistortionTest, MixZeroStillPassesTheLastLowpassAndGain)
{
    set ("utilClipMix", 0.0f);
    set ("utilClipLpFilter", 1000.0f);
    set ("utilClipOutputGain", -6.0f);

    const auto input = sine (0.5f, 100.0, 4800);
    const auto out = run (processClipDistortion, input);

    // A 100 Hz tone through a 1 kHz one-pole and -6 dB: the level drops by the gain alone (0.5 %).
    EXPECT_NEAR (amplitudeAt (out, 100.0, 2400, 2400) / 0.5, std::pow (10.0, -6.0 / 20.0), 0.005);
}

TEST_F (ClipDistortionTest, StackAppliesStagesInSeries)
{
    set ("utilClipDrive", 100.0f);
    const auto input = sine (0.5f, 220.0, 480);
    const auto one = run (processClipDistortion, input);

    SetUp();
    set ("utilClipDrive", 100.0f);
    set ("stack", 0.0f);
    // Stack 0 must match the default bit for bit, so it runs one stage rather than none.
    EXPECT_EQ (run (processClipDistortion, input), one);

    SetUp();
    set ("utilClipDrive", 100.0f);
    set ("stack", 2.0f);
    const auto two = run (processClipDistortion, input);

    // Two stages equal the single stage run on its own output with fresh state.
    SetUp();
    set ("utilClipDrive", 100.0f);
    // Running on channel 1 also shows that both channels begin from the same state. Exact equality
    // holds because stage two receives the same samples in the same order.
    EXPECT_EQ (run (processClipDistortion, one, 1), two);
}

//==============================================================================
TEST_F (WaveshaperTest, SmoothShapeKeepsTheFundamentalOfTanh)
{
    set ("utilWaveshaperDrive", 1.0f);

    const auto input = sine (0.8f, 1000.0, 9600);
    const auto out = run (processWaveshaper, input);

    std::vector<float> shaped;
    for (float x : input)
        shaped.push_back (std::tanh (x));

    // The 5 Hz DC blocker leaves 1 kHz and its harmonics all but untouched (within 0.05 %).
    for (double hz : { 1000.0, 3000.0 })
    {
        // The reference is measured over the same late window, after the blocker's start-up has
        // died away, so both sides share any measuring error.
        const double expected = amplitudeAt (shaped, hz, 4800, 4800);
        EXPECT_NEAR (amplitudeAt (out, hz, 4800, 4800), expected, 5.0e-4 * expected) << hz;
    }
    EXPECT_LT (amplitudeAt (out, 2000.0, 4800, 4800), 1.0e-5);
}

TEST_F (WaveshaperTest, DcBlockerRemovesAnOffset)
{
    set ("utilWaveshaperDrive", 1.0f);
    const auto out = run (processWaveshaper, std::vector<float> (48000, 0.5f));
    // The blocker passes the first sample of a step unchanged, which the single-sample checks in
    // the next test rely on.
    EXPECT_FLOAT_EQ (out[0], std::tanh (0.5f));
    EXPECT_LT (std::abs (out.back()), 1.0e-4f);
}

TEST_F (WaveshaperTest, CharactersModesAndOutputLimits)
{
    // A fresh state for each call keeps the DC blocker's history out of the result, leaving the
    // shaper's value times the output gain.
    auto firstSample = [] (WaveshaperSettings settings, float x)
    {
        WaveshaperStageState state;
        return waveshaperTick (state, x, settings, sampleRate);
    };

    const auto curve = identityCurve();
    // These settings are carried from check to check, so the order matters: the curve set for Draw
    // is still present when fold mode is tested.
    WaveshaperSettings s;
    s.drive = 2.0f;

    s.character = 0;
    EXPECT_FLOAT_EQ (firstSample (s, 0.3f), std::tanh (0.6f));
    s.character = 1;
    EXPECT_FLOAT_EQ (firstSample (s, 0.7f), 1.0f);
    s.character = 2;
    EXPECT_FLOAT_EQ (firstSample (s, 0.3f), std::tanh (0.6f));   // Draw without a curve
    // The settings hold a bare pointer; the shared pointer above has to outlive every tick that
    // uses it.
    s.curve = curve.get();
    EXPECT_FLOAT_EQ (firstSample (s, 0.3f), 0.6f);

    // Fold mode never uses the drawn curve: Foldback for Smooth and Draw, Wavewrap for Hard.
    s.mode = 1;
    // 0.75 at drive 2 is 1.5: folding reflects it to 0.5, while wrapping subtracts 2 and gives
    // -0.5.
    EXPECT_FLOAT_EQ (firstSample (s, 0.75f), 0.5f);
    s.character = 0;
    EXPECT_FLOAT_EQ (firstSample (s, 0.75f), 0.5f);
    s.character = 1;
    EXPECT_FLOAT_EQ (firstSample (s, 0.75f), -0.5f);

    // Symmetry shifts the operating point but silence stays silent.
    s = {};
    s.symmetryPercent = 70.0f;
    EXPECT_EQ (firstSample (s, 0.0f), 0.0f);

    // Output gain is limited to 24 dB either way, so -30 dB acts as -24 dB.
    const std::pair<float, float> outputs[] = { { -30.0f, -24.0f }, { 30.0f, 24.0f }, { -6.0f, -6.0f } };
    for (auto [outputDb, effectiveDb] : outputs)
    {
        s = {};
        s.drive = 1.0f;
        s.outputDb = outputDb;
        EXPECT_NEAR (firstSample (s, 0.1f), std::tanh (0.1f) * std::pow (10.0f, effectiveDb / 20.0f), 1.0e-6f)
            << outputDb;
    }
}

TEST_F (WaveshaperTest, DrawUsesTheSlotCurveAndStackRunsStages)
{
    set ("utilWaveshaperCharacter", 2.0f);
    set ("utilWaveshaperDrive", 1.0f);
    engine().waveshaperCurveSnapshot[slot] = identityCurve();
    EXPECT_FLOAT_EQ (processWaveshaper (engine().contextFor (slot), 0, 0.4f), 0.4f);

    // Stage two sees stage one's output: 0.4 at drive 1 through the identity curve twice.
    SetUp();
    set ("utilWaveshaperCharacter", 0.0f);
    set ("utilWaveshaperDrive", 1.0f);
    set ("stack", 2.0f);
    // Character 0 makes both stages tanh: 0.4 becomes about 0.380, then about 0.363.
    EXPECT_FLOAT_EQ (processWaveshaper (engine().contextFor (slot), 0, 0.4f), std::tanh (std::tanh (0.4f)));
}

// The silence reset returns the Clip Distortion, Waveshaper and Bitcrusher stages (seeds included)
// to their start, like every other per-stage state.
TEST_F (WaveshaperTest, ResetClearsTheUtilityStageRecords)
{
    // With three stages running, a reset that cleared only the first would leave a difference for
    // the exact comparison to find.
    set ("stack", 3.0f);
    set ("utilWaveshaperTone", 0.0f);
    expectResetReturnsToStart (processWaveshaper);
    expectResetReturnsToStart (processClipDistortion);
    // With both amounts above zero the random draws reach the output, so the runs match only if
    // the seeds restart too.
    set ("utilCrushDither", 30.0f);
    set ("utilCrushJitter", 30.0f);
    expectResetReturnsToStart (processBitcrusher);
}
} // namespace
