#include "UtilityModuleFixture.h"

#include "engine/modules/DynamicsModules.h"
#include "engine/modules/ApproxMath.h"
#include "engine/modules/DspPrimitives.h"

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

// Just above the threshold the Easy Compressor reduces the gain, just below it leaves the gain and
// the output exactly as the makeup sets them (it skips the level's logarithm there).
TEST_F (DynamicsTest, EasyCompressorActsRightAtTheThreshold)
{
    useDynamics (DynKind::easyCompressor);
    set ("dynAttack", 0.1f);
    set ("dynMakeup", 3.0f);

    for (const float thresholdDb : { -60.0f, -31.7f, -18.0f, -0.5f, 0.0f })
    {
        set ("dynThreshold", thresholdDb);
        for (const float offsetDb : { -0.002f, 0.002f })
        {
            dyn().reset();
            const float level = std::pow (10.0f, (thresholdDb + offsetDb) / 20.0f);
            const auto out = runChannel (0, constant (level, 4800));

            const float gr = dyn().compressor[0].gainReductionDb.get();
            if (offsetDb < 0.0f)
            {
                EXPECT_EQ (gr, 0.0f) << thresholdDb;
                EXPECT_EQ (out.back(), level * Dsp::decibelsToGain (3.0f)) << thresholdDb;
            }
            else
            {
                EXPECT_LT (gr, 0.0f) << thresholdDb;
                EXPECT_GT (gr, -0.002f) << thresholdDb;
            }
        }
    }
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
    noteOnDynamics (engine.contextFor (slot));
    EXPECT_GT (dyn().transient[0].slow.get(), 0.0f);
    set ("dynNoteRetrig", 1.0f);
    noteOnDynamics (engine.contextFor (slot));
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

// Test sounds for the OTT onsets, at a peak amplitude. Pure tones sit in one band each, away from
// the splits; the others spread over all three bands: white noise, a sawtooth (its top band gets one
// sharp spike per period) and a chord with one tone per band.
enum class OttSound { tone, noise, sawtooth, chord };

std::vector<float> ottSound (OttSound sound, double hz, float amplitude, int length, double sampleRate)
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    std::vector<float> x ((size_t) length);
    uint32_t seed = 12345u;
    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        double v = 0.0;
        switch (sound)
        {
            case OttSound::tone: v = std::sin (twoPi * hz * t); break;
            case OttSound::noise: seed = seed * 1664525u + 1013904223u; v = (double) (seed >> 8) / 8388608.0 - 1.0; break;
            case OttSound::sawtooth: v = 2.0 * (hz * t - std::floor (hz * t)) - 1.0; break;
            case OttSound::chord: v = (std::sin (twoPi * 100.0 * t) + std::sin (twoPi * 1000.0 * t + 1.0) + std::sin (twoPi * 8000.0 * t + 2.0)) / 3.0; break;
        }
        x[(size_t) i] = amplitude * (float) v;
    }
    return x;
}

// After silence the upward followers sit at their floor, where the upward gain is 85 dB. The onset
// of a sound must come out at most twice the level the same sound settles at: the whole module at
// its defaults (all three band gains 0 dB) and at full depth, one channel through the slot, 0.1 s of
// silence, then the sound; the onset is the peak of its first 0.2 s, the settled level the peak from
// 1 s to 1.5 s. The levels stay below -18 dB, where the upward stage is at work; above it the
// downward stage lets an onset through until its attack has caught up, as it should.
//
// A pure tone also leaks into the other two bands, where the upward stage lifts the leakage toward
// -18 dB and the Butterworth split delivers it nearly in opposite phase to the tone's own band: at
// full depth the settled output of a quiet tone is 6 to 20 dB below its own band, at any frequency,
// and the onset (before those followers have come down to the leakage) does not cancel yet. So a tone is measured
// against the settled peak of its own band alone (the same kernel with the other two band gains
// at 0); a sound spread over all bands against the module's own settled peak.
TEST_F (OttTest, OnsetAfterSilenceStaysWithinTwiceTheSettledLevel)
{
    struct Sound { const char* name; OttSound sound; double hz; int band; };   // band of a pure tone, -1 for the others
    const Sound sounds[] = { { "tone", OttSound::tone, 100.0, 0 }, { "tone", OttSound::tone, 1000.0, 1 },
                             { "tone", OttSound::tone, 8000.0, 2 }, { "noise", OttSound::noise, 0.0, -1 },
                             { "sawtooth", OttSound::sawtooth, 110.0, -1 }, { "chord", OttSound::chord, 0.0, -1 } };
    const int length = (int) (1.5 * sampleRate);
    const auto onsetEnd = (size_t) (0.2 * sampleRate), settledStart = (size_t) sampleRate;

    for (float depth : { 50.0f, 100.0f })
        for (const auto& s : sounds)
            for (float levelDb : { -60.0f, -40.0f, -24.0f })
            {
                set ("dynOttDepth", depth);
                engine.slots[slot].prepare (sampleRate);
                runChannel (0, constant (0.0f, (int) (0.1 * sampleRate)));

                const auto input = ottSound (s.sound, s.hz, std::pow (10.0f, levelDb / 20.0f), length, sampleRate);
                const auto out = runChannel (0, input);
                const float onset = peakBetween (out, 0, onsetEnd);
                float settled = peakBetween (out, settledStart, out.size());

                if (s.band >= 0)
                {
                    float attackMs, releaseMs;
                    ottFollowerTimes (10.0f, attackMs, releaseMs);
                    OttSettings alone;
                    alone.depth = depth / 100.0f;
                    alone.followers = { followerCoefficient (attackMs, sampleRate), followerCoefficient (releaseMs, sampleRate) };
                    alone.lowGain = s.band == 0 ? 1.0f : 0.0f;
                    alone.midGain = s.band == 1 ? 1.0f : 0.0f;
                    alone.highGain = s.band == 2 ? 1.0f : 0.0f;

                    OttState state;
                    std::vector<float> band;
                    for (float x : input)
                        band.push_back (ottTick (state, x, alone, sampleRate));
                    settled = peakBetween (band, settledStart, band.size());
                }

                const auto label = std::string (s.name) + " " + std::to_string ((int) s.hz) + " Hz, " + std::to_string ((int) levelDb)
                                   + " dB, depth " + std::to_string ((int) depth);
                EXPECT_LE (onset, 2.0f * settled) << label;
                EXPECT_GT (onset, 0.5f * settled) << label; // and not held down either
            }
}

// The same after a gap in a sound: its followers have fallen for a while but not yet to the floor.
// A gap shorter than the onset rule's 50 ms is left to the followers alone.
TEST_F (OttTest, OnsetAfterAGapStaysWithinTwiceTheSettledLevel)
{
    for (const auto sound : { OttSound::noise, OttSound::chord })
        for (double gapSeconds : { 0.04, 0.1, 0.4 })
        {
            engine.slots[slot].prepare (sampleRate);
            const auto first = runChannel (0, ottSound (sound, 0.0, 0.01f, (int) sampleRate, sampleRate));
            runChannel (0, constant (0.0f, (int) (gapSeconds * sampleRate)));
            const auto second = runChannel (0, ottSound (sound, 0.0, 0.01f, (int) (0.2 * sampleRate), sampleRate));

            const float settled = peakBetween (first, (size_t) (0.5 * sampleRate), first.size());
            EXPECT_LE (peakBetween (second, 0, second.size()), 2.0f * settled) << (int) sound << " gap " << gapSeconds;
        }
}

// The plain OTT without any onset rule, written out step by step in the kernel's own order of
// operations: the reference an onset hold must wear off into.
struct PlainOtt
{
    BandSplitState split;
    float down[3] {}, up[3] {};

    float tick (float x, float depth, FollowerCoefficients followers, double sampleRate)
    {
        const auto follow = [followers] (float v, float target)
        {
            const float k = v < target ? followers.attack : followers.release;
            return k * v + (1.0f - k) * target;
        };
        const auto dB = [] (float v) { return 20.0f * Dsp::approxLog10 (std::max (v, 1.0e-6f)); };

        float bands[3];
        processBandSplit (split, bands[0], bands[1], bands[2], x, 300.0f, 3000.0f, 100.0f, sampleRate);

        float y = 0.0f;
        for (int b = 0; b < 3; ++b)
        {
            down[b] = follow (down[b], std::abs (bands[b]));
            const float levelDown = dB (down[b]);
            const float gD = levelDown > -18.0f ? (-18.0f + (levelDown + 18.0f) / 6.0f) - levelDown : 0.0f;
            const float y1 = Dsp::finiteOrZero (bands[b] * Dsp::approxDecibelsToGain (gD));

            up[b] = follow (up[b], std::abs (y1));
            const float levelUp = dB (up[b]);
            const float gU = levelUp < -18.0f ? (-18.0f + (levelUp + 18.0f) / 6.0f) - levelUp : 0.0f;
            const float y2 = Dsp::finiteOrZero (y1 * Dsp::approxDecibelsToGain (gU));

            y += bands[b] * (1.0f - depth) + y2 * depth;
        }
        return Dsp::finiteOrZero (y);
    }
};

// The onset hold only raises the level the upward gain is taken from for a while: the followers run
// unchanged all along, and once the hold has faded the output is bit-identical to the plain OTT
// without it, also for a sawtooth whose spiky top band keeps outrunning its follower.
TEST_F (OttTest, OnsetHoldWearsOffIntoThePlainSound)
{
    for (const auto sound : { OttSound::tone, OttSound::noise, OttSound::sawtooth })
        for (float time : { 10.0f, 100.0f })
        {
            float attackMs, releaseMs;
            ottFollowerTimes (time, attackMs, releaseMs);
            const FollowerCoefficients followers { followerCoefficient (attackMs, sampleRate),
                                                   followerCoefficient (releaseMs, sampleRate) };
            OttState state;
            PlainOtt plain;
            const auto input = ottSound (sound, sound == OttSound::tone ? 1000.0 : 110.0, 0.01f, (int) (1.5 * sampleRate), sampleRate);
            const auto label = std::to_string ((int) sound) + " time " + std::to_string (time);

            int differing = 0;
            for (size_t i = 0; i < input.size(); ++i)
            {
                const float y = ottTick (state, input[i], 300.0f, 3000.0f, 100.0f, time, 0.0f, 0.0f, 0.0f, sampleRate);
                const float reference = plain.tick (input[i], 1.0f, followers, sampleRate);
                ASSERT_EQ (state.low.upEnvelope, plain.up[0]) << label << " at " << i;
                ASSERT_EQ (state.mid.upEnvelope, plain.up[1]) << label << " at " << i;
                ASSERT_EQ (state.high.upEnvelope, plain.up[2]) << label << " at " << i;

                if (i < (size_t) (0.05 * sampleRate))
                {
                    differing += y != reference ? 1 : 0;
                }
                else if (i >= (size_t) sampleRate)
                {
                    ASSERT_EQ (y, reference) << label << " at " << i;
                }
            }
            EXPECT_GT (differing, 0) << label; // the onset was held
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
