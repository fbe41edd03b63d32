#include "UtilityModuleFixture.h"

#include "engine/modules/ModulationEffects.h"

using Thudvane::TempoDivision;
using Thudvane::UtilKind;

namespace
{
class ModulationEffectsTest : public UtilityModuleTest
{
protected:
    // Settled peak level of each channel for a unit sine.
    std::pair<float, float> sineLevels (double hz)
    {
        engine.slots[slot].reset();
        const auto input = sine (hz, sampleRate, 24000);
        std::vector<float> left, right;
        runPair (input, input, left, right);
        return { tailPeak (left, 4800), tailPeak (right, 4800) };
    }

    std::pair<int, int> impulseDelays (int length)
    {
        engine.slots[slot].reset();
        std::vector<float> left, right;
        runPair (impulse (length), impulse (length), left, right);
        return { peakIndex (left), peakIndex (right) };
    }
};
} // namespace

TEST_F (ModulationEffectsTest, PrepareSizesTheLinesForTheRate)
{
    const auto& effects = engine.slots[slot].modulationEffects;
    EXPECT_EQ (effects.chorus[0].buffer.size(), 2404u);
    EXPECT_EQ (effects.flanger[1].buffer.size(), 964u);
}

TEST_F (ModulationEffectsTest, ChorusSweepsAroundTwelveMillisecondsWithTheRightChannelAQuarterAhead)
{
    useUtility (UtilKind::chorus);
    set ("utilChorusMix", 100.0f);
    set ("utilChorusRate", 0.02f);

    // Depth 0: a fixed 12 ms (576 samples) on both sides.
    set ("utilChorusDepth", 0.0f);
    auto [left, right] = impulseDelays (2000);
    EXPECT_EQ (left, 576);
    EXPECT_EQ (right, 576);

    // Full depth at the start of the sweep: the left LFO at 0 (12 ms), the right at its top (20 ms).
    set ("utilChorusDepth", 100.0f);
    std::tie (left, right) = impulseDelays (2000);
    EXPECT_NEAR (left, 576, 1);
    EXPECT_NEAR (right, 960, 1);
}

TEST_F (ModulationEffectsTest, FlangerSweepsOneToTenMillisecondsWithFeedback)
{
    useUtility (UtilKind::flanger);
    set ("utilFlangerSync", 0.0f);
    set ("utilFlangerMix", 100.0f);
    set ("utilFlangerRate", 0.02f);

    // Depth 0: a fixed 1 ms comb; the feedback repeats it at half level.
    set ("utilFlangerDepth", 0.0f);
    set ("utilFlangerFeedback", 50.0f);
    engine.slots[slot].reset();
    const auto comb = runChannel (0, impulse (200));
    EXPECT_EQ (peakIndex (comb), 48);
    EXPECT_NEAR (comb[48], 1.0f, 1.0e-6f);
    EXPECT_NEAR (comb[96], 0.5f, 1.0e-6f);
    EXPECT_NEAR (comb[144], 0.25f, 1.0e-6f);

    // Full depth at the start: left at mid-sweep (5.5 ms), right a quarter on at 10 ms.
    set ("utilFlangerDepth", 100.0f);
    set ("utilFlangerFeedback", 0.0f);
    const auto [left, right] = impulseDelays (900);
    EXPECT_NEAR (left, 264, 1);
    EXPECT_NEAR (right, 480, 1);
}

TEST_F (ModulationEffectsTest, FlangerSyncLocksItsPhaseToTheSongPosition)
{
    useUtility (UtilKind::flanger);
    set ("utilFlangerSync", 1.0f);
    set ("utilFlangerDivision", (float) TempoDivision::quarter);
    engine.bpm = 120.0;

    // 1/4 at 120 BPM runs at 2 Hz; the phase is the song position's fraction of a beat, then
    // advances by one sample.
    for (double ppq : { 0.3, 5.75, 12.0 })
    {
        engine.ppqPosition = ppq;
        engine.processSlotChannel (slot, 0, 0.0f);
        EXPECT_NEAR (engine.slots[slot].modulationEffects.flanger[0].phase,
                     ppq - std::floor (ppq) + 2.0 / sampleRate, 1.0e-6) << ppq;
    }
}

TEST_F (ModulationEffectsTest, PhaserCentresAtFiveHundredHertzAndSweepsByDepth)
{
    EXPECT_EQ (phaserCentreHz (0.7f, 0.0f), 500.0f);
    EXPECT_FLOAT_EQ (phaserCentreHz (1.0f, 100.0f), 2000.0f);
    EXPECT_FLOAT_EQ (phaserCentreHz (-1.0f, 100.0f), 125.0f);
    EXPECT_FLOAT_EQ (phaserCentreHz (0.5f, 60.0f), 500.0f * std::exp2 (0.6f));

    useUtility (UtilKind::phaser);
    set ("utilPhaserSync", 0.0f);
    set ("utilPhaserFeedback", 0.0f);
    set ("utilPhaserMix", 50.0f);

    // At its centre the four all-pass stages turn a sine by two full cycles, so half dry plus
    // half chain passes it at unity; well off the centre they cancel most of it. Depth 0 keeps
    // both channels at 500 Hz whatever the LFO does.
    set ("utilPhaserRate", 5.0f);
    set ("utilPhaserDepth", 0.0f);
    auto [left, right] = sineLevels (500.0);
    EXPECT_NEAR (left, 1.0f, 0.002f);
    EXPECT_NEAR (right, 1.0f, 0.002f);

    // Frozen at full depth: the left channel stays at the centre, the right a quarter cycle on
    // at the top of the sweep (2 kHz).
    set ("utilPhaserFreeze", 1.0f);
    set ("utilPhaserDepth", 100.0f);
    std::tie (left, right) = sineLevels (500.0);
    EXPECT_NEAR (left, 1.0f, 0.002f);
    EXPECT_NEAR (right, 0.123f, 0.01f);
    std::tie (left, right) = sineLevels (2000.0);
    EXPECT_NEAR (left, 0.123f, 0.01f);
    EXPECT_NEAR (right, 1.0f, 0.002f);
}

TEST_F (ModulationEffectsTest, PhaserAtRateZeroStandsStillLikeFreeze)
{
    useUtility (UtilKind::phaser);
    set ("utilPhaserSync", 0.0f);
    set ("utilPhaserDepth", 80.0f);

    auto render = [this]
    {
        engine.slots[slot].reset();
        const auto input = sine (700.0, sampleRate, 4800);
        std::vector<float> left, right;
        runPair (input, input, left, right);
        left.insert (left.end(), right.begin(), right.end());
        return left;
    };

    set ("utilPhaserFreeze", 1.0f);
    set ("utilPhaserRate", 3.0f);
    const auto frozen = render();

    set ("utilPhaserFreeze", 0.0f);
    set ("utilPhaserRate", 0.0f);
    EXPECT_EQ (render(), frozen);
    EXPECT_EQ (engine.slots[slot].modulationEffects.phaser[1].phase, 0.0f);
}

TEST (PhaserKernel, ANonFiniteInputDoesNotStick)
{
    PhaserState state;
    EXPECT_EQ (processPhaser (state, std::numeric_limits<float>::infinity(), 1.0f, 50.0f, 95.0f, 100.0f, 0.0f, 48000.0), 0.0f);
    float last = 0.0f;
    for (int i = 0; i < 8; ++i)
        last = processPhaser (state, 0.0f, 1.0f, 50.0f, 95.0f, 100.0f, 0.0f, 48000.0);
    EXPECT_EQ (last, 0.0f);
    EXPECT_TRUE (std::isfinite (state.lastOutput));
}
