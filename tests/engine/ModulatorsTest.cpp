#include "EngineFixture.h"

#include "parameters/ModuleTypes.h"

#include <algorithm>
#include <cmath>

namespace
{
using Thudvane::ModSource;

constexpr int cutoffRow = Thudvane::modRow ("filterCutoff");
constexpr int eqFreq2Row = Thudvane::modRow ("eqFreq2");
constexpr int slot1 = 1;      // DestModule of slot 0

class ModulatorTest : public EngineTest
{
protected:
    float offset (int slot, int row) const { return engine.modulationOffsets[slot][row].load(); }

    float nonZeroSlotOffsets() const
    {
        int count = 0;
        for (int s = 0; s < ModuleEngine::numSlots; ++s)
            for (int r = 0; r < ModuleEngine::numModDestinations; ++r)
                count += offset (s, r) != 0.0f ? 1 : 0;
        return (float) count;
    }

    // The range of an offset over n samples.
    std::pair<float, float> offsetRange (int slot, int row, int samples)
    {
        float low = 1.0e9f, high = -1.0e9f;
        for (int i = 0; i < samples; ++i)
        {
            step (0.0f);
            low = std::min (low, offset (slot, row));
            high = std::max (high, offset (slot, row));
        }
        return { low, high };
    }
};

TEST_F (ModulatorTest, MacroRowsSumIntoTheOffsetAndApplyModulationBendsByHeadroom)
{
    set ("macro1", 50.0f);
    modRow (0, (int) ModSource::macro1, slot1, cutoffRow, 100.0f);
    step (0.0f);
    EXPECT_FLOAT_EQ (offset (0, cutoffRow), 0.5f);

    // n' = n + o (1 - n): half way from the value to the top of the range, in normalised units.
    auto* cutoff = processor->apvts.getParameter (slotParamId (0, "filterCutoff"));
    const float n = cutoff->convertTo0to1 (1000.0f);
    EXPECT_FLOAT_EQ (engine.applyModulation (0, cutoffRow, 1000.0f), cutoff->convertFrom0to1 (n + 0.5f * (1.0f - n)));

    // Unmodulated rows return the value untouched, whatever it is.
    EXPECT_EQ (engine.applyModulation (0, 1, 0.123456f), 0.123456f);
    EXPECT_EQ (engine.applyModulation (1, cutoffRow, 1234.5f), 1234.5f);

    // Two rows at +60 % add to 1.2 and end at the top of the range.
    set ("macro1", 100.0f);
    modRow (0, (int) ModSource::macro1, slot1, cutoffRow, 60.0f);
    modRow (1, (int) ModSource::macro1, slot1, cutoffRow, 60.0f);
    step (0.0f);
    EXPECT_FLOAT_EQ (offset (0, cutoffRow), 1.2f);
    EXPECT_EQ (engine.applyModulation (0, cutoffRow, 1000.0f), 20000.0f);

    // Amount -100 from a full macro drives the parameter to the bottom: n' = n - n.
    modRow (1, (int) ModSource::none, 0, 0, 0.0f);
    modRow (0, (int) ModSource::macro1, slot1, cutoffRow, -100.0f);
    step (0.0f);
    EXPECT_FLOAT_EQ (offset (0, cutoffRow), -1.0f);
    EXPECT_EQ (engine.applyModulation (0, cutoffRow, 1000.0f), 20.0f);

    // The row mix scales the contribution.
    modRow (0, (int) ModSource::macro1, slot1, cutoffRow, -100.0f, true, 25.0f);
    step (0.0f);
    EXPECT_FLOAT_EQ (offset (0, cutoffRow), -0.25f);
}

TEST_F (ModulatorTest, OffsetsFollowTheRowsAndClearWhenARowGoes)
{
    set ("macro2", 100.0f);
    modRow (3, (int) ModSource::macro2, 64, ModuleEngine::wetRow, 40.0f);
    step (0.0f);
    EXPECT_FLOAT_EQ (offset (63, ModuleEngine::wetRow), 0.4f);

    // Moving the row leaves nothing behind at its old target.
    modRow (3, (int) ModSource::macro2, 5, eqFreq2Row, 40.0f);
    step (0.0f);
    EXPECT_EQ (offset (63, ModuleEngine::wetRow), 0.0f);
    EXPECT_FLOAT_EQ (offset (4, eqFreq2Row), 0.4f);
    EXPECT_EQ (nonZeroSlotOffsets(), 1.0f);

    // Rows without a source or destination module add nothing.
    modRow (3, (int) ModSource::none, 5, eqFreq2Row, 40.0f);
    modRow (4, (int) ModSource::macro2, 0, eqFreq2Row, 40.0f);
    step (0.0f);
    EXPECT_EQ (nonZeroSlotOffsets(), 0.0f);
    EXPECT_EQ (engine.masterGainModOffset.load(), 0.0f);
}

TEST_F (ModulatorTest, MasterRowChangesOnlyTheMasterOffset)
{
    set ("macro3", 100.0f);
    modRow (0, (int) ModSource::macro3, ModuleEngine::masterDestination, 57, 30.0f);
    modRow (1, (int) ModSource::macro3, ModuleEngine::masterDestination, 0, -10.0f);
    step (0.0f);

    EXPECT_FLOAT_EQ (engine.masterGainModOffset.load(), 0.2f);
    EXPECT_EQ (nonZeroSlotOffsets(), 0.0f);
}

TEST_F (ModulatorTest, LfoPolarityAmountAndPeriod)
{
    set ("lfo1Rate", 10.0f);
    set ("lfo1Amount", 100.0f);

    // Unipolar: 0 to 1; bipolar: -1 to 1.
    modRow (0, (int) ModSource::lfo1, slot1, cutoffRow, 100.0f, false);
    auto [low, high] = offsetRange (0, cutoffRow, 4800);
    EXPECT_NEAR (low, 0.0f, 1.0e-4f);
    EXPECT_NEAR (high, 1.0f, 1.0e-4f);

    modRow (0, (int) ModSource::lfo1, slot1, cutoffRow, 100.0f, true);
    std::tie (low, high) = offsetRange (0, cutoffRow, 4800);
    EXPECT_NEAR (low, -1.0f, 1.0e-4f);
    EXPECT_NEAR (high, 1.0f, 1.0e-4f);

    // The LFO's own amount scales it.
    set ("lfo1Amount", 50.0f);
    std::tie (low, high) = offsetRange (0, cutoffRow, 4800);
    EXPECT_NEAR (high, 0.5f, 1.0e-4f);

    // 10 Hz at 48 kHz: the phase wraps every 4800 samples.
    engine.prepare (rate);
    std::vector<int> wraps;
    float previous = 0.0f;
    for (int i = 1; i <= 4 * 4800 + 10; ++i)
    {
        step (0.0f);
        if (engine.lfoStates[0].phase < previous)
            wraps.push_back (i);
        previous = engine.lfoStates[0].phase;
    }
    ASSERT_EQ (wraps.size(), 4u);
    for (size_t i = 0; i < wraps.size(); ++i)
        EXPECT_NEAR (wraps[i], 4800 * (int) (i + 1), 1);

    // Synced to a quarter note at 120 BPM it runs at 2 Hz.
    set ("lfo1Sync", 1.0f);
    set ("lfo1Division", 2.0f);
    engine.bpm = 120.0;
    engine.prepare (rate);
    for (int i = 0; i < 12000; ++i)
        step (0.0f);
    EXPECT_NEAR (engine.lfoStates[0].phase, 0.5f, 1.0e-3f);
}

// The LFO's phase step and the song position's step follow a rate or tempo change on the very
// next sample.
TEST_F (ModulatorTest, PhaseAndSongPositionFollowRateAndTempoChanges)
{
    engine.isPlaying = true;
    engine.ppqPosition = 0.0;

    // Each step runs 1200 samples (25 ms); the last one returns to the first values, so a stale
    // step would show either way.
    const struct { float rateHz; double bpm; float phase; double ppq; } steps[] = {
        { 10.0f, 120.0, 0.25f, 0.05 },
        { 5.0f, 60.0, 0.375f, 0.075 },
        { 10.0f, 120.0, 0.625f, 0.125 },
    };

    for (const auto& s : steps)
    {
        set ("lfo1Rate", s.rateHz);
        engine.bpm = s.bpm;
        for (int i = 0; i < 1200; ++i)
            step (0.0f);
        EXPECT_NEAR (engine.lfoStates[0].phase, s.phase, 1.0e-4f) << s.rateHz;
        EXPECT_NEAR (engine.ppqPosition, s.ppq, 1.0e-9) << s.bpm;
    }
}

TEST_F (ModulatorTest, OneShotLfoRunsOneCycleAfterEachNote)
{
    set ("lfo2Rate", 20.0f);
    set ("lfo2Amount", 100.0f);
    set ("lfo2Trigger", 2.0f); // One-Shot
    set ("lfo2Shape", 2.0f);   // Square: +1 for the first half cycle
    modRow (0, (int) ModSource::lfo2, slot1, cutoffRow, 100.0f, true);

    engine.triggerNoteOn (60);
    step (0.0f);
    EXPECT_EQ (offset (0, cutoffRow), 1.0f);

    for (int i = 1; i < 2410; ++i)
        step (0.0f);
    EXPECT_TRUE (engine.lfoStates[1].oneShotDone);

    // Done: 0 until the next note-on, and the phase stands still.
    const float phase = engine.lfoStates[1].phase;
    for (int i = 0; i < 3000; ++i)
    {
        step (0.0f);
        ASSERT_EQ (offset (0, cutoffRow), 0.0f);
    }
    EXPECT_EQ (engine.lfoStates[1].phase, phase);

    engine.triggerNoteOn (62);
    EXPECT_FALSE (engine.lfoStates[1].oneShotDone);
    EXPECT_EQ (engine.lfoStates[1].phase, 0.0f);
    step (0.0f);
    EXPECT_EQ (offset (0, cutoffRow), 1.0f);
}

TEST_F (ModulatorTest, RandomLfoStepsOncePerCycle)
{
    set ("lfo1Rate", 20.0f); // a new step every 2400 samples
    set ("lfo1Amount", 100.0f);
    set ("lfo1Shape", 3.0f);
    modRow (0, (int) ModSource::lfo1, slot1, cutoffRow, 100.0f, true);

    // The value holds between steps, and steps come one cycle apart.
    std::vector<float> values;
    for (int i = 0; i < 6 * 2400; ++i)
    {
        step (0.0f);
        values.push_back (offset (0, cutoffRow));
    }

    EXPECT_EQ (values[0], 0.0f); // 0 until the first wrap
    std::vector<int> changes;
    for (size_t i = 1; i < values.size(); ++i)
    {
        if (values[i] != values[i - 1])
            changes.push_back ((int) i);
        EXPECT_GE (values[i], -1.0f);
        EXPECT_LT (values[i], 1.0f);
    }

    ASSERT_GE (changes.size(), 5u);
    EXPECT_NEAR (changes[0], 2400, 1);
    for (size_t i = 1; i < changes.size(); ++i)
        EXPECT_NEAR (changes[i] - changes[i - 1], 2400, 1);
}

TEST_F (ModulatorTest, DrawLfoFollowsItsCurveOrFallsBackToSine)
{
    // LFO1 Draw without a curve and LFO2 Sine, same settings: the same offsets.
    for (const auto* lfo : { "lfo1", "lfo2" })
    {
        set (juce::String (lfo) + "Rate", 3.0f);
        set (juce::String (lfo) + "Amount", 100.0f);
    }
    set ("lfo1Shape", 4.0f);
    set ("lfo2Shape", 0.0f);
    modRow (0, (int) ModSource::lfo1, slot1, cutoffRow, 100.0f);
    modRow (1, (int) ModSource::lfo2, 2, cutoffRow, 100.0f);

    for (int i = 0; i < 2000; ++i)
    {
        step (0.0f);
        ASSERT_EQ (offset (0, cutoffRow), offset (1, cutoffRow)) << i;
    }

    // With a curve it reads the curve, interpolated, and keeps within -1..1 even when the curve
    // holds values outside (a restored state may).
    auto curve = std::make_shared<CurveTable>();
    for (int i = 0; i < CurveTable::size; ++i)
        curve->values[(size_t) i] = (float) i / 64.0f - 1.0f;
    curve->values[64] = 5.0f;
    ModuleEngine::LfoCurves lfoCurves { curve, nullptr };
    ModuleEngine::SlotCurves none {};
    engine.takeCurveSnapshot (none, lfoCurves, none, none, none, none, none);

    set ("lfo1Phase", 90.0f); // p = 0.25 at the first sample: x = 32
    engine.prepare (rate);
    step (0.0f);
    EXPECT_FLOAT_EQ (offset (0, cutoffRow), -0.5f);

    set ("lfo1Phase", 180.0f);
    engine.prepare (rate);
    step (0.0f);
    EXPECT_EQ (offset (0, cutoffRow), 1.0f);
}

TEST_F (ModulatorTest, AudioPeakEnvelopeGatesOnTheInputLevel)
{
    set ("env1TriggerMode", 0.0f);
    set ("env1Threshold", -60.0f);

    const float above = std::pow (10.0f, -59.0f / 20.0f);
    const float below = std::pow (10.0f, -61.0f / 20.0f);

    step (below, below);
    EXPECT_FALSE (engine.envelopes[0].lastGate);
    step (above, above);
    EXPECT_TRUE (engine.envelopes[0].lastGate);
    EXPECT_EQ (engine.envelopes[0].stage, adsrAttack);
    step (below, below);
    EXPECT_FALSE (engine.envelopes[0].lastGate);
    EXPECT_EQ (engine.envelopes[0].stage, adsrRelease);

    // The level is the mean of the two channels: opposite channels cancel.
    step (0.5f, -0.5f);
    EXPECT_FALSE (engine.envelopes[0].lastGate);

    // Close to the threshold either side.
    set ("env1Threshold", -20.0f);
    step (0.09999f, 0.09999f);
    EXPECT_FALSE (engine.envelopes[0].lastGate);
    step (0.10001f, 0.10001f);
    EXPECT_TRUE (engine.envelopes[0].lastGate);
}

TEST_F (ModulatorTest, NoteTriggerEnvelopeFollowsHeldNotes)
{
    set ("env2TriggerMode", 1.0f);
    set ("env2Attack", 1.0f);
    modRow (0, (int) ModSource::env2, slot1, cutoffRow, 100.0f);

    step (0.5f);
    EXPECT_EQ (engine.envelopes[1].stage, adsrIdle);

    engine.triggerNoteOn (60);
    EXPECT_EQ (engine.envelopes[1].stage, adsrAttack);
    EXPECT_EQ (engine.envelopes[1].level, 0.0f);
    EXPECT_TRUE (engine.envelopes[1].lastGate);

    for (int i = 0; i < 2000; ++i)
        step (0.0f);
    EXPECT_EQ (engine.envelopes[1].stage, adsrDecay);
    EXPECT_GT (offset (0, cutoffRow), 0.6f);

    engine.heldNoteCount = 0; // the block loop's note-off
    step (0.0f);
    EXPECT_EQ (engine.envelopes[1].stage, adsrRelease);
}

TEST_F (ModulatorTest, RingsTakeOneValueEvery64Samples)
{
    for (int i = 0; i < 640; ++i)
        step (0.0f);

    for (const auto& ring : engine.modulatorRings)
        EXPECT_EQ (ring.writeIndex.load(), 10);
}
} // namespace
