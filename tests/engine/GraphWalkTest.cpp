#include "EngineFixture.h"

#include "parameters/ModuleTypes.h"

#include <cmath>

namespace
{
using Thudvane::UtilKind;

constexpr float utility = (float) Thudvane::ModuleKind::utility;

int firstNonZero (const std::vector<float>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] != 0.0f)
            return (int) i;
    return -1;
}

TEST_F (EngineTest, ForwardChainAddsNoDelay)
{
    cables ({ { kInputNode, 2, 100.0f, 0 }, { 2, 3, 100.0f, 0 }, { 3, kOutputNode, 100.0f, 0 } });
    const auto input = noise (64);
    EXPECT_EQ (run (input), input);
}

TEST_F (EngineTest, FeedbackAndSelfCablesCostExactlyOneSample)
{
    // Slot 5 feeds slot 2, which runs before it: the impulse arrives one sample late.
    cables ({ { kInputNode, 5, 100.0f, 0 }, { 5, 2, 100.0f, 0 }, { 2, kOutputNode, 100.0f, 0 } });
    const auto late = run (impulse (8));
    EXPECT_EQ (firstNonZero (late), 1);
    EXPECT_EQ (late[1], 1.0f);

    // A slot feeding itself at 50 %: y[n] = x[n] + 0.5 y[n - 1].
    cables ({ { kInputNode, 2, 100.0f, 0 }, { 2, 2, 50.0f, 0 }, { 2, kOutputNode, 100.0f, 0 } });
    engine.prepare (rate);
    const auto echo = run (impulse (4));
    EXPECT_EQ (echo, (std::vector<float> { 1.0f, 0.5f, 0.25f, 0.125f }));
}

TEST_F (EngineTest, CableAmountsScaleAndSum)
{
    const auto input = noise (256);

    cables ({ { kInputNode, 2, 100.0f, 0 }, { 2, kOutputNode, 100.0f, 0 } });
    const auto single = run (input);

    // Two cables at 50 equal one at 100; an amount-0 cable adds exactly nothing.
    cables ({ { kInputNode, 2, 50.0f, 0 }, { kInputNode, 2, 50.0f, 0 }, { kInputNode, 4, 100.0f, 0 },
              { 4, 2, 0.0f, 0 }, { 2, kOutputNode, 100.0f, 0 } });
    EXPECT_EQ (run (input), single);

    // A freshly drawn cable at amount 0 is silent.
    cables ({ { kInputNode, 2, 0.0f, 0 }, { 2, kOutputNode, 100.0f, 0 } });
    for (float y : run (input))
        EXPECT_EQ (y, 0.0f);
}

TEST_F (EngineTest, ModuleOutputsAreClampedButBypassedSumsPass)
{
    // Four cables of 3.0 into an empty slot: the dispatch tail clamps 12 to 8.
    const std::vector<PatchCable> fourIntoSlot2 { { kInputNode, 2, 100.0f, 0 }, { kInputNode, 2, 100.0f, 0 },
                                                  { kInputNode, 2, 100.0f, 0 }, { kInputNode, 2, 100.0f, 0 },
                                                  { 2, kOutputNode, 100.0f, 0 } };
    cables (fourIntoSlot2);
    EXPECT_EQ (step (3.0f), 8.0f);
    EXPECT_EQ (step (-3.0f), -8.0f);

    // Bypassed, the slot passes the plain sum.
    setSlot (2, "bypass", 1.0f);
    EXPECT_EQ (step (3.0f), 12.0f);

    // Unbypassed, an infinite sum becomes 0.
    setSlot (2, "bypass", 0.0f);
    EXPECT_EQ (step (INFINITY), 0.0f);
}

TEST_F (EngineTest, BypassedFeedbackLoopRecoversFromOverflow)
{
    // A bypassed slot feeding itself at 200 % doubles every sample and overflows; its sum then
    // restarts from 0 instead of locking into inf, so an amount-0 cable from it stays silent.
    setSlot (2, "bypass", 1.0f);
    cables ({ { kInputNode, 2, 100.0f, 0 }, { 2, 2, 200.0f, 0 }, { 2, 3, 0.0f, 0 }, { 3, kOutputNode, 100.0f, 0 } });

    bool overflowed = false;
    float previous = 0.0f;
    for (int i = 0; i < 1000; ++i)
    {
        EXPECT_EQ (step (1.0f), 0.0f) << i;
        const float now = engine.slots[2].out[0];
        ASSERT_TRUE (std::isfinite (now)) << i;
        overflowed = overflowed || now < previous;
        previous = now;
    }
    EXPECT_TRUE (overflowed);
}

TEST_F (EngineTest, CablePortsSelectTheSourceOutput)
{
    // Slot 9 stands in for a Band Split: its band outputs sit on ports 1 to 3. It runs after
    // slot 2, so slot 2 reads its previous sample's values.
    auto& source = engine.slots[9];
    for (int port = 0; port < 3; ++port)
        source.extraOut[port][0] = source.prevExtraOut[port][0] = 0.25f * (float) (port + 1);

    const std::pair<int, float> cases[] = { { 2, 0.5f }, { 7, 0.75f }, { 1, 0.25f }, { 0, 0.0f }, { -1, 0.0f } };
    for (const auto& [port, expected] : cases)
    {
        SCOPED_TRACE (port);
        cables ({ { 9, 2, 100.0f, port }, { 2, kOutputNode, 100.0f, 0 } });
        EXPECT_EQ (step (0.0f), expected);
    }

    // Cables from missing nodes read 0; cables to missing nodes go nowhere.
    cables ({ { 70, 2, 100.0f, 0 }, { kInputNode, 80, 100.0f, 0 }, { 2, kOutputNode, 100.0f, 0 } });
    EXPECT_EQ (step (0.5f), 0.0f);
    EXPECT_TRUE (engine.fanIn[2].size() == 1);
}

TEST_F (EngineTest, RingModMultipliesItsLastCableIntoTheOthers)
{
    setSlot (4, "kind", utility);
    setSlot (4, "utilKind", (float) UtilKind::ringMod);

    // One cable: it is the modulator and the carrier is 0.
    cables ({ { kInputNode, 4, 100.0f, 0 }, { 4, kOutputNode, 100.0f, 0 } });
    EXPECT_EQ (step (0.8f), 0.0f);

    // Carrier A (the input) times modulator B (slot 3, half the input), added last.
    cables ({ { kInputNode, 3, 50.0f, 0 }, { kInputNode, 4, 100.0f, 0 }, { 3, 4, 100.0f, 0 },
              { 4, kOutputNode, 100.0f, 0 } });
    EXPECT_FLOAT_EQ (step (0.8f), 0.8f * 0.4f);

    // Ring mix 0 passes the carrier; wet 0 too.
    setSlot (4, "utilRingModMix", 0.0f);
    EXPECT_FLOAT_EQ (step (0.8f), 0.8f);
    setSlot (4, "utilRingModMix", 50.0f);
    setSlot (4, "wet", 0.0f);
    EXPECT_FLOAT_EQ (step (0.8f), 0.8f);
}

TEST_F (EngineTest, FmDelaysItsCarrierByThreeMillisecondsAtAmountZero)
{
    setSlot (4, "kind", utility);
    setSlot (4, "utilKind", (float) UtilKind::fm);
    setSlot (4, "utilFmAmount", 0.0f);
    cables ({ { kInputNode, 4, 100.0f, 0 }, { 6, 4, 100.0f, 0 }, { 4, kOutputNode, 100.0f, 0 } });

    EXPECT_EQ (engine.slots[4].fmDelay[0].buffer.size(), 964u);

    const auto out = run (impulse (300));
    EXPECT_EQ (firstNonZero (out), 144); // 3 ms at 48 kHz
    EXPECT_FLOAT_EQ (out[144], 1.0f);

    // With the modulator at 1 and amount 100 %, the delay is 5.5 ms.
    setSlot (4, "utilFmAmount", 100.0f);
    setSlot (6, "kind", (float) Thudvane::ModuleKind::bypass);
    cables ({ { kInputNode, 4, 100.0f, 0 }, { kInputNode, 6, 100.0f, 0 }, { 6, 4, 100.0f, 0 },
              { 4, kOutputNode, 100.0f, 0 } });
    engine.prepare (rate);
    // The modulator (slot 6, a later slot) arrives one sample late; feed a constant 1 and watch
    // for the step on the carrier.
    std::vector<float> steps (400, 1.0f);
    const auto delayed = run (steps);
    EXPECT_EQ (delayed[263], 0.0f);
    EXPECT_FLOAT_EQ (delayed[264], 1.0f); // 5.5 ms = 264 samples
}

TEST (EngineUnprepared, FmPassesItsCarrierAndCaptureEndsAtOnce)
{
    juce::ScopedNoDenormals noDenormals;
    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    auto& engine = processor->engine;

    auto set = [&] (const juce::String& id, float value)
    {
        auto* parameter = processor->apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };

    set (slotParamId (0, "kind"), utility);
    set (slotParamId (0, "utilKind"), (float) UtilKind::fm);
    set ("masterMode", 0.0f);
    set ("outputGain", 1.0f);
    engine.takeCableSnapshot ({ { kInputNode, 0, 100.0f, 0 }, { 1, 0, 0.0f, 0 }, { 0, kOutputNode, 100.0f, 0 } });

    engine.triggerNoteOn (60);
    EXPECT_TRUE (engine.capturing);

    float left, right;
    engine.processEngineSample (0.5f, 0.5f, left, right);
    EXPECT_EQ (left, 0.5f);
    EXPECT_FALSE (engine.capturing);
    EXPECT_EQ (engine.captureLength[0], 0);
    EXPECT_EQ (engine.captureLength[1], 0);
}

TEST_F (EngineTest, SilenceResetFiresOnceAfterThreeSecondsAndReArms)
{
    // A bypassed slot holding its own output forever: only a reset clears it.
    setSlot (2, "bypass", 1.0f);
    cables ({ { kInputNode, 2, 100.0f, 0 }, { 2, 2, 100.0f, 0 }, { 2, kOutputNode, 100.0f, 0 } });
    engine.slots[2].samplePlayer.position = 1234.0;

    const int limit = engine.silenceLimit;
    ASSERT_EQ (limit, 144000);

    EXPECT_EQ (step (1.0f), 1.0f);
    for (int i = 1; i < limit; ++i)
        ASSERT_EQ (step (0.0f), 1.0f) << i;

    // The limit-th silent sample clears the loop.
    EXPECT_EQ (step (0.0f), 0.0f);
    EXPECT_FALSE (engine.silenceArmed);
    EXPECT_EQ (engine.slots[2].samplePlayer.position, 1234.0); // the play position survives

    // Silence below the threshold accumulates without firing again.
    for (int i = 0; i < limit + 10; ++i)
        step (0.5e-6f);
    EXPECT_NEAR (engine.slots[2].out[0], (float) (limit + 10) * 0.5e-6f, 1.0e-3f);

    // One sample at the threshold re-arms; three more seconds of silence clear again.
    EXPECT_GT (step (1.0e-6f), 0.07f);
    EXPECT_TRUE (engine.silenceArmed);
    float last = 0.0f;
    for (int i = 0; i < limit; ++i)
        last = step (0.0f);
    EXPECT_EQ (last, 0.0f);
}

TEST_F (EngineTest, ResetRequestStopsSamplePlayback)
{
    for (auto& slot : engine.slots)
    {
        slot.samplePlayer.position = 10.0;
        slot.samplePlayer.playing = true;
    }

    step (0.0f);
    EXPECT_EQ (engine.slots[7].samplePlayer.position, 10.0);

    engine.resetRequested = true;
    step (0.0f);
    EXPECT_FALSE (engine.resetRequested);
    for (const auto& slot : engine.slots)
    {
        EXPECT_EQ (slot.samplePlayer.position, 0.0);
        EXPECT_FALSE (slot.samplePlayer.playing);
    }
}

TEST_F (EngineTest, SongPositionAdvancesWhilePlaying)
{
    engine.bpm = 120.0;
    engine.ppqPosition = 4.0;

    for (int i = 0; i < 480; ++i)
        step (0.0f);
    EXPECT_EQ (engine.ppqPosition, 4.0);

    engine.isPlaying = true;
    for (int i = 0; i < 48000; ++i)
        step (0.0f);
    EXPECT_NEAR (engine.ppqPosition, 6.0, 1.0e-9);
}

TEST_F (EngineTest, CableSnapshotIsCutAtItsReserve)
{
    std::vector<PatchCable> many ((size_t) ModuleEngine::maxCables + 10, PatchCable { kInputNode, 3, 1.0f, 0 });
    const auto capacity = engine.cableSnapshot.capacity();
    cables (many);

    EXPECT_EQ (engine.cableSnapshot.size(), (size_t) ModuleEngine::maxCables);
    EXPECT_EQ (engine.cableSnapshot.capacity(), capacity);
    EXPECT_EQ (engine.fanIn[3].size(), (size_t) ModuleEngine::maxCables);
}
} // namespace
