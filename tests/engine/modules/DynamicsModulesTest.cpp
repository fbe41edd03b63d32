#include "UtilityModuleFixture.h"

#include "engine/modules/DynamicsModules.h"

#include <cstring>
#include <string>

namespace
{
using Thudvane::DynKind;

class DynamicsTest : public UtilityModuleTest
{
protected:
    void useDynamics (DynKind kind)
    {
        set ("kind", (float) Thudvane::ModuleKind::dynamics);
        set ("dynKind", (float) kind);
    }

    DynamicsFamilyState& dyn() { return engine.slots[slot].dynamics; }

    std::vector<float> constant (float value, int length) { return std::vector<float> ((size_t) length, value); }
};

float peakBetween (const std::vector<float>& signal, size_t from, size_t to)
{
    float peak = 0.0f;
    for (size_t i = from; i < to && i < signal.size(); ++i)
        peak = std::max (peak, std::abs (signal[i]));
    return peak;
}

//==============================================================================
TEST_F (DynamicsTest, EasyCompressorSettlesOnItsStaticCurve)
{
    useDynamics (DynKind::easyCompressor);

    // thr -18 dB, ratio 4, makeup 0: above the threshold the level rises by a quarter.
    struct Case { float level; float expectedGrDb; };
    for (const auto c : { Case { 1.0f, -13.5f }, Case { 0.5f, -8.9846f }, Case { 0.05f, 0.0f } })
    {
        dyn().reset();
        std::vector<float> square ((size_t) sampleRate);
        for (size_t i = 0; i < square.size(); ++i)
            square[i] = (i / 24) % 2 == 0 ? c.level : -c.level;

        const auto out = runChannel (0, square);
        EXPECT_NEAR (dyn().compressor[0].gainReductionDb.get(), c.expectedGrDb, 0.01f) << c.level;
        EXPECT_NEAR (std::abs (out.back()), c.level * std::pow (10.0f, c.expectedGrDb / 20.0f), 1.0e-3f) << c.level;
    }

    // The documented case: a full-scale square wave ends at a gain of about 0.2113.
    EXPECT_NEAR (std::pow (10.0f, -13.5f / 20.0f), 0.2113f, 1.0e-4f);
}

TEST_F (DynamicsTest, KneeCurveJoinsContinuously)
{
    struct Case { float levelDb, thresholdDb, ratio, kneeDb, expected; };
    const Case cases[] = {
        { -18.0f, -18.0f, 4.0f, 6.0f, -0.5625f },   // at the threshold, inside the knee
        { -15.0f, -18.0f, 4.0f, 6.0f, -2.25f },     // upper knee edge: both pieces agree
        { -21.0f, -18.0f, 4.0f, 6.0f, 0.0f },       // lower knee edge
        { -30.0f, -18.0f, 4.0f, 6.0f, 0.0f },
        { 0.0f, -18.0f, 4.0f, 6.0f, -13.5f },
        { 0.0f, -18.0f, 1.0f, 6.0f, 0.0f },         // ratio 1: no change anywhere
        { -18.0f, -18.0f, 4.0f, 0.0f, 0.0f },       // hard knee at the threshold
        { -17.0f, -18.0f, 4.0f, 0.0f, -0.75f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (compressorKneeGainDb (c.levelDb, c.thresholdDb, c.ratio, c.kneeDb), c.expected, 1.0e-4f)
            << c.levelDb << " knee " << c.kneeDb;

    // Continuity across both knee edges for several widths.
    for (float knee : { 1.0f, 6.0f, 24.0f })
        for (float edge : { -knee * 0.5f, knee * 0.5f })
            EXPECT_NEAR (compressorKneeGainDb (-18.0f + edge - 1.0e-3f, -18.0f, 8.0f, knee),
                         compressorKneeGainDb (-18.0f + edge + 1.0e-3f, -18.0f, 8.0f, knee), 1.0e-2f);
}

TEST_F (DynamicsTest, AdvancedCompressorRmsDetectorAndRings)
{
    useDynamics (DynKind::advancedCompressor);
    set ("dynAdvDetect", 1.0f); // RMS
    set ("dynAttack", 50.0f);   // equal times: the follower settles on the mean square itself
    set ("dynRelease", 50.0f);

    const auto input = sine (1000.0, sampleRate, (int) sampleRate);
    const auto out = runChannel (0, input);

    // A full-scale sine has a mean square of 0.5: about -3 dB.
    EXPECT_NEAR (dyn().compressor[0].envelope.get(), 0.5f, 0.02f);
    const float expectedGr = compressorKneeGainDb (20.0f * std::log10 (std::sqrt (dyn().compressor[0].envelope.get())),
                                                   -18.0f, 4.0f, 6.0f);
    EXPECT_NEAR (dyn().compressor[0].gainReductionDb.get(), expectedGr, 1.0e-4f);
    EXPECT_NEAR (expectedGr, -11.25f, 0.1f);

    // Both rings hold the last input and output samples, one entry per sample.
    const int index = (dyn().compInRings[0].writeIndex.load() + ScopeRing::size - 1) % ScopeRing::size;
    EXPECT_EQ (dyn().compInRings[0].writeIndex.load(), dyn().compOutRings[0].writeIndex.load());
    EXPECT_EQ (dyn().compInRings[0].samples[index], input.back());
    EXPECT_EQ (dyn().compOutRings[0].samples[index], out.back());
    EXPECT_EQ (dyn().compInRings[1].writeIndex.load(), 0); // the right channel never ran
}

TEST_F (DynamicsTest, LimiterHoldsTheCeilingOnEverySample)
{
    useDynamics (DynKind::limiter);
    const float ceiling = std::pow (10.0f, -0.3f / 20.0f); // 0.96605

    // Silence keeps the gain at 1.
    runChannel (0, constant (0.0f, 1000));
    EXPECT_EQ (dyn().limiterGain[0].get(), 1.0f);

    // A step to 2.0 never passes the ceiling; the gain falls toward ceiling / 2.
    auto out = runChannel (0, constant (2.0f, 4800));
    for (float y : out)
        ASSERT_LE (std::abs (y), ceiling);
    EXPECT_NEAR (dyn().limiterGain[0].get(), 0.48303f, 1.0e-4f);

    // Loud noise: every sample within the ceiling.
    uint32_t seed = 1;
    std::vector<float> noise (20000);
    for (auto& v : noise)
    {
        seed = seed * 1664525u + 1013904223u;
        v = ((float) (seed >> 8) / 8388608.0f - 1.0f) * 4.0f;
    }
    for (float y : runChannel (0, noise))
        ASSERT_LE (std::abs (y), ceiling);

    // A quiet input lets the gain come back toward 1 with the release time.
    runChannel (0, constant (0.1f, (int) sampleRate));
    EXPECT_GT (dyn().limiterGain[0].get(), 0.999f);
}

TEST_F (DynamicsTest, GateOpensAboveAndClosesBelowTheThreshold)
{
    useDynamics (DynKind::gate); // threshold -18 dB, attack 10 ms, release 100 ms

    auto out = runChannel (0, constant (0.5f, (int) (0.2 * sampleRate)));
    EXPECT_GT (dyn().gateGain[0].get(), 0.999f);
    EXPECT_NEAR (out.back(), 0.5f * dyn().gateGain[0].get(), 1.0e-6f);

    out = runChannel (0, constant (0.01f, (int) sampleRate)); // -40 dB
    EXPECT_LT (dyn().gateGain[0].get(), 1.0e-3f);
    EXPECT_LT (std::abs (out.back()), 1.0e-5f);

    // The level is taken per sample: a sine above the threshold still pulls the gain down near its
    // zero crossings, and the gain never exceeds 1.
    set ("dynRelease", 5.0f);
    set ("dynAttack", 0.1f);
    float lowest = 1.0f, highest = 0.0f;
    for (float x : sine (100.0, sampleRate, (int) sampleRate / 2, 0.25f))
    {
        engine.processSlotChannel (slot, 0, x);
        lowest = std::min (lowest, dyn().gateGain[0].get());
        highest = std::max (highest, dyn().gateGain[0].get());
    }
    EXPECT_LE (highest, 1.0f);
    EXPECT_LT (lowest, 0.9f);
}

TEST_F (DynamicsTest, ClipperCurves)
{
    useDynamics (DynKind::clipper);
    set ("dynCeiling", 0.0f);
    set ("dynMakeup", 0.0f);

    struct Case { int type; float x; float expected; };
    const Case cases[] = {
        { 0, 1.5f, 1.0f }, { 0, -0.5f, -0.5f },
        { 1, 1.0f, 0.7615942f }, { 1, -1.0f, -0.7615942f },
        { 2, 1.0f, 0.7466667f }, { 2, 2.0f, 0.555f }, { 2, -1.0f, -0.5866667f },
    };

    for (const auto& c : cases)
    {
        set ("dynClipperType", (float) c.type);
        EXPECT_NEAR (engine.processSlotChannel (slot, 0, c.x), c.expected, 1.0e-5f) << c.type << " " << c.x;
    }

    // The ceiling scales the curve; the makeup drives into it.
    set ("dynClipperType", 0.0f);
    set ("dynCeiling", -6.0f);
    EXPECT_NEAR (engine.processSlotChannel (slot, 0, 0.9f), std::pow (10.0f, -6.0f / 20.0f), 1.0e-5f);
    set ("dynCeiling", 0.0f);
    set ("dynMakeup", 6.0f);
    EXPECT_NEAR (engine.processSlotChannel (slot, 0, 0.25f), 0.25f * std::pow (10.0f, 6.0f / 20.0f), 1.0e-5f);
}

TEST_F (DynamicsTest, TransientShaperIsTransparentAtZeroAndNoteOnClearsIt)
{
    useDynamics (DynKind::transientShaper);
    set ("dynAmount", 0.0f);
    set ("dynSustain", 0.0f);

    // Decaying bursts: onsets and tails.
    std::vector<float> hits ((size_t) sampleRate / 2);
    for (size_t i = 0; i < hits.size(); ++i)
        hits[i] = std::exp (-(float) (i % 4800) / 600.0f) * std::sin ((float) i * 0.3f);

    const auto out = runChannel (0, hits);
    for (size_t i = 0; i < hits.size(); ++i)
        ASSERT_NEAR (out[i], hits[i], 1.0e-6f) << i;

    // With emphasis the onsets come out louder.
    set ("dynAmount", 100.0f);
    dyn().reset();
    const auto emphasised = runChannel (0, hits);
    EXPECT_GT (peakBetween (emphasised, 0, 100), 1.2f * peakBetween (hits, 0, 100));

    // A note-on clears the followers only with "dynNoteRetrig" on.
    ASSERT_GT (dyn().transient[0].slow.get(), 0.0f);
    noteOnDynamics (engine, slot);
    EXPECT_GT (dyn().transient[0].slow.get(), 0.0f);
    set ("dynNoteRetrig", 1.0f);
    noteOnDynamics (engine, slot);
    EXPECT_EQ (dyn().transient[0].fast.get(), 0.0f);
    EXPECT_EQ (dyn().transient[0].slow.get(), 0.0f);
    EXPECT_EQ (dyn().transient[1].slow.get(), 0.0f);
}

//==============================================================================
class OttTest : public DynamicsTest
{
protected:
    void SetUp() override
    {
        DynamicsTest::SetUp();
        useDynamics (DynKind::advancedCompressor);
        set ("dynAdvMode", 1.0f);
    }
};

TEST_F (OttTest, DepthZeroIsTheSumOfTheThreeBands)
{
    set ("dynOttDepth", 0.0f);

    BandSplitState reference;
    uint32_t seed = 7;
    for (int i = 0; i < 20000; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const float x = ((float) (seed >> 8) / 8388608.0f - 1.0f) * 0.5f;

        float low, mid, high;
        processBandSplit (reference, low, mid, high, x, 300.0f, 3000.0f, 100.0f, sampleRate);
        ASSERT_EQ (engine.processSlotChannel (slot, 0, x), low + mid + high) << i;
    }

    // The followers keep running while the depth is 0.
    EXPECT_GT (dyn().ott[0].mid.downEnvelope, 0.0f);
}

TEST_F (OttTest, BandGainsSettleOnTheStaticCurves)
{
    // A constant level lands in the low band alone once the crossover has settled.
    struct Case { float levelDb; float downDb; float upDb; };
    for (const auto c : { Case { -6.0f, -10.0f, 0.0f }, Case { -18.0f, 0.0f, 0.0f }, Case { -40.0f, 0.0f, 18.3333f } })
    {
        dyn().reset();
        runChannel (0, constant (std::pow (10.0f, c.levelDb / 20.0f), (int) sampleRate));
        EXPECT_NEAR (dyn().ott[0].low.downGainDb.get(), c.downDb, 0.01f) << c.levelDb;
        EXPECT_NEAR (dyn().ott[0].low.upGainDb.get(), c.upDb, 0.01f) << c.levelDb;
    }
}

TEST_F (OttTest, OnsetAfterSilenceStaysWithinTwiceTheSettledLevel)
{
    set ("dynOttDepth", 100.0f);

    // Each tone sits in one band; the other two bands are turned down so the output shows that
    // band's upward stage. The levels stay below -18 dB, where only the upward stage acts.
    struct Band { double frequency; const char* gain; };
    for (const auto band : { Band { 100.0, "dynOttLowGain" }, Band { 1000.0, "dynOttMidGain" }, Band { 8000.0, "dynOttHighGain" } })
        for (float levelDb : { -60.0f, -40.0f, -24.0f })
            for (float time : { 0.1f, 10.0f, 100.0f })
            {
                for (const char* gain : { "dynOttLowGain", "dynOttMidGain", "dynOttHighGain" })
                    set (gain, std::strcmp (gain, band.gain) == 0 ? 0.0f : -24.0f);
                set ("dynAttack", time);
                engine.slots[slot].prepare (sampleRate);
                runChannel (0, constant (0.0f, 4800));

                const float amplitude = std::pow (10.0f, levelDb / 20.0f);
                const auto out = runChannel (0, sine (band.frequency, sampleRate, (int) (1.5 * sampleRate), amplitude));
                const float onset = peakBetween (out, 0, (size_t) (0.2 * sampleRate));
                const float settled = peakBetween (out, (size_t) sampleRate, out.size());

                const auto label = std::to_string (band.frequency) + " Hz, " + std::to_string (levelDb) + " dB, time "
                                   + std::to_string (time);
                EXPECT_LE (onset, 2.0f * settled) << label;
                EXPECT_GT (settled, 1.5f * amplitude) << label; // the upward stage does lift it
                EXPECT_FALSE (dyn().ott[0].mid.upOnset || dyn().ott[0].low.upOnset || dyn().ott[0].high.upOnset) << label;
            }
}

TEST_F (OttTest, TimeControlSetsTheFollowerTimes)
{
    float attack, release;
    ottFollowerTimes (10.0f, attack, release);
    EXPECT_NEAR (attack, 2.9f, 1.0e-5f);
    EXPECT_NEAR (release, 57.0f, 1.0e-4f);
    ottFollowerTimes (200.0f, attack, release);
    EXPECT_EQ (attack, 20.0f);
    EXPECT_EQ (release, 300.0f);
}
} // namespace
