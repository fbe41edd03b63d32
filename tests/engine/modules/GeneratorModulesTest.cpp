#include "StereoSlotHarness.h"

#include "engine/modules/GeneratorModules.h"

#include <gtest/gtest.h>

namespace
{
using Thudvane::UtilKind;

struct SubRun
{
    std::vector<float> left, right;
};

// The Sub Generator in slot 0 for `count` samples with a constant input.
SubRun runSub (StereoSlotHarness& h, int count, float input = 0.0f)
{
    SubRun run;
    for (int i = 0; i < count; ++i)
    {
        const auto [l, r] = h.stereo (input, input);
        run.left.push_back (l - input);
        run.right.push_back (r - input);
    }
    return run;
}

// A Sub Generator without drift, holding a note of `noteHz`.
struct HeldSub : StereoSlotHarness
{
    explicit HeldSub (float noteHz) : StereoSlotHarness (UtilKind::subGenerator)
    {
        set ("utilSubGenMovement", 0.0f);
        engine.lastNoteHz = noteHz;
        engine.heldNoteCount = 1;
    }
};

TEST (SubGenerator, HeldNoteGivesAPureSineAtTheNoteAndLevel)
{
    struct Case
    {
        float noteHz, levelDb;
        double expectedHz;
        float expectedPeak;
    };

    const Case cases[] = {
        { 55.0f, -6.0f, 55.0, 0.501f },
        { 1000.0f, 0.0f, 500.0, 1.0f },     // notes above 500 Hz drive the sub at 500 Hz
        { 5.0f, 0.0f, 10.0, 1.0f },         // and below 10 Hz at 10 Hz
        { 55.0f, -70.0f, 55.0, 0.001f },    // below -60 dB the level stays at 0.001, not silence
        { 55.0f, 12.0f, 55.0, 1.995f },     // at most +6 dB
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.noteHz);
        HeldSub h (c.noteHz);
        h.set ("utilSubGenLevel", c.levelDb);

        // The input passes through under the sine; both sides carry the same sine.
        const auto run = runSub (h, 48000 * 2, 0.125f);
        EXPECT_EQ (run.left, run.right);
        EXPECT_NEAR (zeroCrossingHz (run.left, 48000.0, 4800), c.expectedHz, c.expectedHz * 1.0e-3);
        EXPECT_NEAR (peakOf (run.left, 4800), c.expectedPeak, c.expectedPeak * 2.0e-3f);
    }
}

TEST (SubGenerator, TuneAndMovementBendThePitch)
{
    HeldSub h (100.0f);
    h.set ("utilSubGenTune", 100.0f);
    EXPECT_NEAR (zeroCrossingHz (runSub (h, 48000).left, 48000.0, 4800), 100.0 * std::exp2 (1.0 / 12.0), 0.05);

    // Full movement drifts by up to 8 cents and moves the phase modulation shown on the card.
    h.set ("utilSubGenTune", 0.0f);
    h.set ("utilSubGenMovement", 100.0f);
    const auto drifted = zeroCrossingHz (runSub (h, 48000 * 2).left, 48000.0);
    EXPECT_NEAR (drifted, 100.0, 100.0 * (std::exp2 (8.0 / 1200.0) - 1.0));
    EXPECT_NE (h.dsp().generators.subGenerator.phaseModDepth.load(), 0.0f);
}

TEST (SubGenerator, SilenceResetDoesNotReattackAHeldNote)
{
    HeldSub h (50.0f);
    h.set ("utilSubGenLevel", 0.0f);
    runSub (h, 4800);

    const auto& sub = h.dsp().generators.subGenerator;
    const double phase = sub.oscPhase;
    h.dsp().reset();
    EXPECT_EQ (sub.oscPhase, phase);
    EXPECT_EQ (sub.envelope.stage, adsrSustain);
    EXPECT_FLOAT_EQ (sub.envelope.level, 1.0f);

    // The sine carries on at full level.
    EXPECT_NEAR (peakOf (runSub (h, 960).left), 1.0f, 2.0e-3f);
}

TEST (SubGenerator, ReleaseEndsInSilenceAndTheNextNoteStartsAtPhaseZero)
{
    StereoSlotHarness h (UtilKind::subGenerator);
    h.set ("utilSubGenRelease", 10.0f);
    h.engine.heldNoteCount = 1;
    runSub (h, 1000);

    h.engine.heldNoteCount = 0;
    const auto tail = runSub (h, 48000);
    EXPECT_EQ (tail.left.back(), 0.0f);
    EXPECT_EQ (h.dsp().generators.subGenerator.oscPhase, 0.0);

    // Without any held note it stays silent.
    for (float v : runSub (h, 1000).left)
        ASSERT_EQ (v, 0.0f);
}

//==============================================================================
TEST (FundamentalBooster, WidthSetsTheQuality)
{
    EXPECT_NEAR (fundamentalBoosterQ (0.1f), 14.42f, 0.01f);
    EXPECT_NEAR (fundamentalBoosterQ (3.0f), 0.404f, 0.001f);
    EXPECT_NEAR (fundamentalBoosterQ (0.01f), 28.85f, 0.01f);
    EXPECT_NEAR (fundamentalBoosterQ (10.0f), fundamentalBoosterQ (4.0f), 1.0e-6f);

    EXPECT_NEAR (fundamentalBoosterHz (0), 16.352f, 0.001f);
    EXPECT_NEAR (fundamentalBoosterHz (17), 43.654f, 0.001f);    // F1, the default
    EXPECT_NEAR (fundamentalBoosterHz (57), 123.471f, 0.001f);   // limited to B2
}

// The gain (dB) the booster in slot 0 gives a sine of `hz`, both channels checked equal.
double boosterGainDb (StereoSlotHarness& h, double hz)
{
    const auto in = sine (hz, 48000.0, 48000 * 3, 0.1f);
    std::vector<float> left, right;
    for (float x : in)
    {
        left.push_back (h.channel (0, x));
        right.push_back (h.channel (1, x));
    }
    EXPECT_EQ (left, right);
    const size_t from = 48000;
    return 20.0 * std::log10 (toneAmplitude (left, hz, 48000.0, from) / toneAmplitude (in, hz, 48000.0, from));
}

TEST (FundamentalBooster, BoostsTheNoteOncePerStackStage)
{
    struct Case
    {
        float boostDb, widthOct;
        int stack;
        double offsetOctaves;   // where the tone sits relative to the note
        double expectedDb, toleranceDb;
    };

    const Case cases[] = {
        { 6.0f, 0.7f, 1, 0.0, 6.0, 0.05 },
        { 6.0f, 0.7f, 3, 0.0, 18.0, 0.1 },
        { -12.0f, 0.7f, 2, 0.0, -24.0, 0.1 },
        { 6.0f, 0.1f, 1, 1.0, 0.0, 0.1 },     // a narrow band leaves an octave above alone
        { 6.0f, 3.0f, 1, 1.0, 4.5, 0.6 },     // a wide one still lifts it
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.boostDb << " dB x" << c.stack << " width " << c.widthOct);
        StereoSlotHarness h (UtilKind::fundamentalBooster);
        h.set ("utilFundBoost", c.boostDb);
        h.set ("utilFundWidth", c.widthOct);
        h.set ("stack", (float) c.stack);
        h.set ("utilFundNote", 33.0f);   // A2, 110 Hz
        EXPECT_NEAR (boosterGainDb (h, 110.0 * std::exp2 (c.offsetOctaves)), c.expectedDb, c.toleranceDb);
    }
}

TEST (FundamentalBooster, ZeroBoostIsTransparentAtAnyStack)
{
    StereoSlotHarness h (UtilKind::fundamentalBooster);
    h.set ("utilFundBoost", 0.0f);
    h.set ("stack", 16.0f);
    const auto in = sine (43.0, 48000.0, 20000);
    for (float x : in)
        ASSERT_EQ (h.channel (0, x), x);
}
} // namespace
