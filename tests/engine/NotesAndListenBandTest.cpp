#include "EngineFixture.h"

#include <cmath>

namespace
{
TEST_F (EngineTest, NoteOnsSetTheFrequencyAndCountHeldNotes)
{
    const std::pair<int, float> notes[] = { { 69, 440.0f }, { 57, 220.0f }, { 0, 8.175799f }, { 81, 880.0f } };
    for (const auto& [note, hz] : notes)
    {
        engine.triggerNoteOn (note);
        EXPECT_NEAR (engine.lastNoteHz, hz, hz * 1.0e-6f) << note;
    }

    // Above 127 the frequency stays, but the note still counts and triggers.
    engine.triggerNoteOn (200);
    EXPECT_NEAR (engine.lastNoteHz, 880.0f, 1.0e-3f);
    EXPECT_EQ (engine.heldNoteCount, 5);
    EXPECT_EQ (engine.noteOnCounter.load(), 5);
    EXPECT_TRUE (engine.capturing);

    // prepare forgets held notes but not the last note's frequency.
    engine.prepare (rate);
    EXPECT_EQ (engine.heldNoteCount, 0);
    EXPECT_NEAR (engine.lastNoteHz, 880.0f, 1.0e-3f);
}

TEST_F (EngineTest, NoteOnsRestartRetriggeredLfosOnly)
{
    set ("lfo1Trigger", 0.0f); // Free
    set ("lfo2Trigger", 1.0f); // Retrig
    for (int i = 0; i < 1000; ++i)
        step (0.0f);

    const float freePhase = engine.lfoStates[0].phase;
    ASSERT_GT (freePhase, 0.0f);
    ASSERT_GT (engine.lfoStates[1].phase, 0.0f);

    engine.triggerNoteOn (64);
    EXPECT_EQ (engine.lfoStates[0].phase, freePhase);
    EXPECT_EQ (engine.lfoStates[1].phase, 0.0f);

    // Audio Peak envelopes are not touched by notes.
    EXPECT_FALSE (engine.envelopes[0].lastGate);
}

//==============================================================================
class ListenBandTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        cables ({ { kInputNode, kOutputNode, 100.0f, 0 } });
    }

    // Peak output level of a sine over its last 0.1 s of a 0.5 s run.
    float toneLevel (float hz)
    {
        float peak = 0.0f;
        const int length = (int) (0.5 * rate);
        for (int i = 0; i < length; ++i)
        {
            const float y = step (std::sin (juce::MathConstants<float>::twoPi * hz * (float) i / (float) rate));
            if (i > length - (int) (0.1 * rate))
                peak = std::max (peak, std::abs (y));
        }
        return peak;
    }

    void listen (float hz, float control)
    {
        engine.listenFrequency = hz;
        engine.listenQ = control;
        engine.listenActive = true;
    }
};

TEST_F (ListenBandTest, ControlSetsWidthAndBandOrNotch)
{
    // The default control 0.6: Q about 5.96, the band alone.
    listen (1000.0f, 0.6f);
    step (0.0f);
    EXPECT_NEAR (engine.listenDesignedQ, 0.7f * std::pow (57.142857f, 0.45f / 0.85f), 1.0e-4f);
    EXPECT_NEAR (engine.listenDesignedQ, 5.96f, 0.01f);
    EXPECT_NEAR (toneLevel (1000.0f), 1.0f, 0.02f);
    EXPECT_LT (toneLevel (4000.0f), 0.2f);

    // -1: Q 40 and a notch that removes the band and keeps the rest.
    engine.prepare (rate);
    listen (1000.0f, -1.0f);
    step (0.0f);
    EXPECT_NEAR (engine.listenDesignedQ, 40.0f, 1.0e-3f);
    EXPECT_LT (toneLevel (1000.0f), 0.02f);
    EXPECT_NEAR (toneLevel (4000.0f), 1.0f, 0.02f);

    // 0: half the input and no band.
    engine.prepare (rate);
    listen (1000.0f, 0.0f);
    for (int i = 0; i < 24000; ++i)
        step (0.3f);
    for (float x : noise (100))
        EXPECT_NEAR (step (x), 0.5f * x, 1.0e-4f);
}

TEST_F (ListenBandTest, FrequencyIsDesignedWithinTwentyHertzAndNearNyquist)
{
    auto designedHz = [this] (double sampleRate, float hz)
    {
        engine.prepare (sampleRate);
        listen (hz, 0.6f);
        step (0.0f);

        // b0 = alpha / (1 + alpha) and a2 = (1 - alpha) / (1 + alpha) give alpha, and
        // a1 = -2 cos w / (1 + alpha) then gives w.
        const double alpha = (double) engine.listenCoeffs[0] / (1.0 - (double) engine.listenCoeffs[0]);
        const double cosW = -(double) engine.listenCoeffs[3] * (1.0 + alpha) / 2.0;
        return std::acos (cosW) * sampleRate / juce::MathConstants<double>::twoPi;
    };

    EXPECT_NEAR (designedHz (44100.0, 30000.0f), 21609.0, 1.0);
    EXPECT_NEAR (designedHz (48000.0, 10.0f), 20.0, 0.5);
    EXPECT_NEAR (designedHz (48000.0, 1000.0f), 1000.0, 0.1);
}

TEST_F (ListenBandTest, ReleaseFadesOutToTheExactInput)
{
    const auto input = noise (48000);
    listen (2000.0f, 0.6f);
    for (int i = 0; i < 4800; ++i)
        step (input[(size_t) i]);

    engine.listenActive = false;
    int exactFrom = -1;
    for (int i = 4800; i < 48000; ++i)
    {
        const float y = step (input[(size_t) i]);
        if (y != input[(size_t) i])
            exactFrom = -1;
        else if (exactFrom < 0)
            exactFrom = i - 4800;
    }

    // Below a fade of 0.0001, about 92 ms after a release from full level, the band is off.
    EXPECT_NEAR (exactFrom, (int) (0.092 * rate), 48);
    EXPECT_EQ (engine.listenFade, 0.0f);
    for (float state : engine.listenState)
        EXPECT_EQ (state, 0.0f);
}
} // namespace
