/*
 * Checks the engine's values before it is prepared, the sizes that prepare derives from the sample
 * rate, and that preparing again wipes everything left from earlier playing. For the last, two
 * processors get the same patch, one of them is first run at other settings, and then both must
 * give identical output. The tests build their own processors and borrow just the noise generator
 * from the EngineTest fixture.
 */
#include "EngineFixture.h"

#include "parameters/ModuleTypes.h"

#include <cmath>

namespace
{
TEST (EngineFrame, StartValuesBeforeAnyPrepare)
{
    const auto engine = std::make_unique<ModuleEngine>();

    EXPECT_EQ (engine->sampleRate, 44100.0);
    EXPECT_EQ (engine->bpm, 120.0);
    // Three seconds at the starting rate: 3 x 44100 = 132300.
    EXPECT_EQ (engine->silenceLimit, 132300);
    EXPECT_TRUE (engine->silenceArmed);
    EXPECT_TRUE (engine->captureL.empty());
    EXPECT_EQ (engine->lastNoteHz, 55.0f);
    EXPECT_EQ (engine->limiterGain[0], 1.0f);
    EXPECT_EQ (engine->listenFrequency.load(), 1000.0f);
    EXPECT_EQ (engine->listenQ.load(), 0.6f);
    EXPECT_FLOAT_EQ (engine->listenSmoothedLogFreq, std::log (1000.0f));
    EXPECT_EQ (engine->listenDesignedQ, -1.0f);
    EXPECT_EQ (engine->slots[0].fmDelay[0].buffer.size(), 0u);
    EXPECT_EQ (engine->modulationOffsets[63][ModuleEngine::wetRow].load(), 0.0f);
}

TEST (EngineFrame, PrepareSizesTheEngineForTheRate)
{
    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    auto& engine = processor->engine;
    engine.prepare (48000.0);

    // Twelve seconds per channel: 12 x 48000 = 576000.
    EXPECT_EQ (engine.captureL.size(), 576000u);
    EXPECT_EQ (engine.captureR.size(), 576000u);
    EXPECT_EQ (engine.silenceLimit, 144000);
    for (const auto& slot : engine.slots)
    {
        // 964 is 20 ms at 48 kHz, which is 960 samples, plus 4 more.
        EXPECT_EQ (slot.fmDelay[0].buffer.size(), 964u);
        EXPECT_EQ (slot.fmDelay[1].buffer.size(), 964u);
    }
    // A one-pole smoother with a time constant of 480 samples, or 10 ms at this rate.
    EXPECT_FLOAT_EQ (engine.listenSmoothCoeff, 1.0f - std::exp (-1.0f / 480.0f));
    EXPECT_EQ (engine.listenFadeCoeff, engine.listenSmoothCoeff);
    EXPECT_EQ (sharedSineTable[512], 1.0f);

    // A rate too low for a capture still gives one sample; the lines keep their minimum.
    engine.prepare (0.1);
    // Twelve seconds at 0.1 Hz are 1.2 samples, cut to 1. The 20 ms of the FM lines shrink to
    // nothing, which leaves their 4 extra samples.
    EXPECT_EQ (engine.captureL.size(), 1u);
    EXPECT_EQ (engine.slots[5].fmDelay[1].buffer.size(), 4u);
}

// A patch that uses every piece of running state the engine keeps itself: feedback registers,
// FM lines, a bypass loop, both envelopes, an LFO into the FM depth, the limiter, meters, rings
// and the capture.
void installStatefulPatch (ThudvaneAudioProcessor& processor)
{
    // Takes plain values and converts them to the 0 to 1 range the host interface expects. The id
    // must exist, as the pointer is used directly.
    auto set = [&] (const juce::String& id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };

    for (int s = 0; s < ModuleEngine::numSlots; ++s)
        set (slotParamId (s, "kind"), 0.0f);

    set (slotParamId (3, "kind"), (float) Thudvane::ModuleKind::utility);
    set (slotParamId (3, "utilKind"), (float) Thudvane::UtilKind::fm);
    set (slotParamId (3, "utilFmAmount"), 80.0f);
    set (slotParamId (5, "bypass"), 1.0f);
    set ("env2TriggerMode", 1.0f);
    set ("lfo1Rate", 7.0f);
    set ("mod0Src", (float) Thudvane::ModSource::lfo1);
    // Destinations count slots from 1, so 4 means the FM slot with index 3, and 65 further down
    // means the master.
    set ("mod0DestModule", 4.0f);
    set ("mod0DestParam", 60.0f);
    set ("mod0Amount", 70.0f);
    set ("mod1Src", (float) Thudvane::ModSource::env2);
    set ("mod1DestModule", 65.0f);
    set ("mod1Amount", 20.0f);
    set ("masterCeiling", -3.0f);

    // Slots 3 and 5 feed each other and slot 5 also feeds itself, so anything left over from
    // earlier playing would keep circulating and reach the output.
    processor.engine.takeCableSnapshot ({ { kInputNode, 3, 100.0f, 0 }, { 5, 3, 100.0f, 0 }, { 3, 5, 90.0f, 0 },
                                          { 5, 5, 50.0f, 0 }, { 3, kOutputNode, 100.0f, 0 },
                                          { 5, kOutputNode, 50.0f, 0 } });
}

TEST (EngineFrame, PreparingTwiceEqualsPreparingOnce)
{
    juce::ScopedNoDenormals noDenormals;
    auto once = std::make_unique<ThudvaneAudioProcessor>();
    auto twice = std::make_unique<ThudvaneAudioProcessor>();
    installStatefulPatch (*once);
    installStatefulPatch (*twice);

    const auto input = EngineTest::noise (6000, 0.8f);
    float left, right;

    once->engine.prepare (48000.0);

    // The first prepare uses another rate, so the second has to resize. The third, after a note
    // and 6000 samples, keeps the rate and has to clear what they left behind.
    twice->engine.prepare (44100.0);
    twice->engine.prepare (48000.0);
    twice->engine.triggerNoteOn (60);
    for (float x : input)
        twice->engine.processEngineSample (x, -x, left, right);
    twice->engine.prepare (48000.0);

    for (auto* processor : { once.get(), twice.get() })
        processor->engine.triggerNoteOn (48);

    for (size_t i = 0; i < input.size(); ++i)
    {
        float onceLeft, onceRight, twiceLeft, twiceRight;
        once->engine.processEngineSample (input[i], 0.5f * input[i], onceLeft, onceRight);
        twice->engine.processEngineSample (input[i], 0.5f * input[i], twiceLeft, twiceRight);
        // Exact equality is intended: both engines do the same arithmetic from the same state, so
        // even a tiny difference means that something survived.
        ASSERT_EQ (onceLeft, twiceLeft) << i;
        ASSERT_EQ (onceRight, twiceRight) << i;
    }

    const auto& a = once->engine;
    const auto& b = twice->engine;
    EXPECT_EQ (a.captureLength[0].load(), b.captureLength[0].load());
    // Compares the whole buffer bit by bit, including any part this run did not write, where old
    // samples could remain.
    EXPECT_EQ (0, std::memcmp (a.captureL.data(), b.captureL.data(), a.captureL.size() * sizeof (float)));
    for (int ring = 0; ring < 4; ++ring)
        EXPECT_EQ (0, std::memcmp (a.modulatorRings[ring].samples, b.modulatorRings[ring].samples, ScopeRing::size * sizeof (float)));
    EXPECT_EQ (a.outputPeak[0].load(), b.outputPeak[0].load());
    EXPECT_EQ (a.limiterGain[1], b.limiterGain[1]);
}
} // namespace
