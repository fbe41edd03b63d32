#include "EngineFixture.h"

#include "parameters/ModuleTypes.h"

#include <cmath>

namespace
{
using Thudvane::MasterMode;

// Input straight to the output, through the master stage.
class MasterTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        cables ({ { kInputNode, kOutputNode, 100.0f, 0 } });
    }
};

TEST_F (MasterTest, MixZeroIsTheInputBitForBit)
{
    // Whatever the patch does (here triple gain into the limiter), mix 0 plays the input.
    cables ({ { kInputNode, 2, 300.0f, 0 }, { 2, kOutputNode, 100.0f, 0 } });
    set ("masterMode", (float) MasterMode::limiter);
    set ("mix", 0.0f);

    const auto input = noise (2000, 0.9f);
    const auto right = noise (2000, 0.9f, 7);
    for (size_t i = 0; i < input.size(); ++i)
    {
        const auto [left, r] = step (input[i], right[i]);
        ASSERT_EQ (left, input[i]) << i;
        ASSERT_EQ (r, right[i]) << i;
    }

    // The meters and rings show what the host hears.
    EXPECT_EQ (engine.analysisRingBuffer[0].samples[1999], input[1999]);
}

TEST_F (MasterTest, OutputGainScalesTheSum)
{
    set ("outputGain", 0.8f);
    EXPECT_FLOAT_EQ (step (0.5f), 0.4f);

    // Half wet: half the dry input plus half the processed sum.
    set ("mix", 50.0f);
    EXPECT_FLOAT_EQ (step (0.5f), 0.5f * 0.5f + 0.5f * 0.4f);
}

TEST_F (MasterTest, MasterModulationAddsInNormalisedUnits)
{
    // Output gain runs 0 to 2 linearly: +0.25 normalised moves 1.0 to 1.5.
    set ("macro1", 100.0f);
    modRow (0, 1, ModuleEngine::masterDestination, 0, 25.0f);
    EXPECT_FLOAT_EQ (step (0.5f), 0.75f);

    // A full negative offset silences the output.
    modRow (0, 1, ModuleEngine::masterDestination, 0, -100.0f);
    EXPECT_EQ (step (0.5f), 0.0f);
}

TEST_F (MasterTest, LimiterHoldsTheCeilingOnEverySample)
{
    set ("masterMode", (float) MasterMode::limiter);
    set ("masterCeiling", -6.0f);
    const float ceiling = std::pow (10.0f, -6.0f / 20.0f);

    // A constant 1.0: the first sample is clamped to the ceiling, then the gain settles there.
    EXPECT_NEAR (step (1.0f), 0.501187f, 1.0e-6f);
    for (int i = 0; i < 480; ++i)
        ASSERT_LE (std::abs (step (1.0f)), ceiling) << i;
    EXPECT_NEAR (engine.limiterGain[0], ceiling, 1.0e-4f);

    // Loud noise never exceeds it either, on either channel.
    for (float x : noise (4800, 4.0f))
    {
        const auto [left, right] = step (x, -x);
        ASSERT_LE (std::abs (left), ceiling);
        ASSERT_LE (std::abs (right), ceiling);
    }

    // Below the ceiling the gain recovers toward 1 with its 50 ms time constant.
    for (int i = 0; i < 48000; ++i)
        step (0.1f);
    EXPECT_NEAR (engine.limiterGain[0], 1.0f, 1.0e-4f);
    EXPECT_NEAR (step (0.1f), 0.1f, 1.0e-5f);
}

TEST_F (MasterTest, SoftClipMonoAndNonFiniteSums)
{
    set ("masterMode", (float) MasterMode::softClip);
    EXPECT_FLOAT_EQ (step (3.0f), std::tanh (3.0f));
    EXPECT_NEAR (step (3.0f), 0.995055f, 1.0e-6f);

    set ("masterMode", (float) MasterMode::none);
    set ("masterMono", 1.0f);
    const auto [left, right] = step (1.0f, -1.0f);
    EXPECT_EQ (left, 0.0f);
    EXPECT_EQ (right, 0.0f);
    const auto [l2, r2] = step (1.0f, 0.5f);
    EXPECT_EQ (l2, 0.75f);
    EXPECT_EQ (r2, 0.75f);

    // A non-finite master sum becomes 0 before the safety stage.
    set ("masterMono", 0.0f);
    EXPECT_EQ (step (NAN), 0.0f);
}

TEST_F (MasterTest, MetersAttackAtOnceAndReleaseSlowly)
{
    step (0.5f, -0.25f);
    EXPECT_EQ (engine.outputPeak[0].load(), 0.5f);
    EXPECT_EQ (engine.outputPeak[1].load(), 0.25f);

    step (0.0f, 0.0f);
    EXPECT_FLOAT_EQ (engine.outputPeak[0].load(), 0.5f * engine.meterRelease);
    EXPECT_NEAR (engine.meterRelease, std::exp (-1.0f / (0.3f * 48000.0f)), 1.0e-9f);
}

TEST_F (MasterTest, SlowScopeTakesEveryFourToTheZoomthSample)
{
    engine.scopeTimeZoom = 2;
    for (int i = 0; i < 160; ++i)
        step ((float) i);

    EXPECT_EQ (engine.slowScopeRings[0].writeIndex.load(), 10);
    EXPECT_EQ (engine.slowScopeRings[0].samples[0], 15.0f);
    EXPECT_EQ (engine.analysisRingBuffer[0].writeIndex.load(), 160);

    // Zoom 0 or below writes nothing.
    engine.scopeTimeZoom = -2;
    for (int i = 0; i < 160; ++i)
        step (0.0f);
    EXPECT_EQ (engine.slowScopeRings[0].writeIndex.load(), 10);
}

TEST_F (MasterTest, CaptureRecordsFromANoteOnUntilFull)
{
    engine.prepare (100.0); // a capture of 1200 samples
    ASSERT_EQ (engine.captureL.size(), 1200u);

    step (9.0f);
    engine.triggerNoteOn (60);
    EXPECT_TRUE (engine.capturing);
    EXPECT_EQ (engine.captureLength[0], 0);
    EXPECT_EQ (engine.captureLength[1], 0);

    for (int i = 0; i < 1200; ++i)
        step ((float) i * 0.001f, -(float) i * 0.001f);
    EXPECT_TRUE (engine.capturing);
    EXPECT_EQ (engine.captureLength[0], 1200);
    EXPECT_EQ (engine.captureL[5], 5.0f * 0.001f);
    EXPECT_EQ (engine.captureR[5], -5.0f * 0.001f);

    // The next sample finds it full and ends it.
    step (0.0f);
    EXPECT_FALSE (engine.capturing);
    EXPECT_EQ (engine.captureLength[1], 1200);

    // A new note restarts it from the beginning; the block loop may end it early.
    engine.triggerNoteOn (61);
    for (int i = 0; i < 10; ++i)
        step (1.0f);
    engine.endCapture();
    EXPECT_FALSE (engine.capturing);
    EXPECT_EQ (engine.captureLength[1], 10);
}
} // namespace
