#include "UtilityModuleFixture.h"

#include "engine/modules/DelayModules.h"

using Thudvane::TempoDivision;
using Thudvane::UtilKind;

namespace
{
class DelayModulesTest : public UtilityModuleTest {};

// A rising signal that stays inside the dispatch's output limit: every sample is different.
std::vector<float> ramp (int length)
{
    std::vector<float> signal ((size_t) length);
    for (int i = 0; i < length; ++i)
        signal[(size_t) i] = (float) (i + 1) * 1.0e-4f;
    return signal;
}
} // namespace

TEST_F (DelayModulesTest, PrepareSizesTheBuffersForTheRate)
{
    const auto& delays = engine.slots[slot].delays;
    EXPECT_EQ (delays.delayLines[1].buffer.size(), 120004u);
    EXPECT_EQ (delays.sampleDelay[1].buffer.size(), 24008u);
    EXPECT_EQ (delays.reverser[1].bufferA.size(), 98407u); // 2.05 * 48000 truncates to 98399
    EXPECT_EQ (delays.reverser[1].bufferB.size(), 98407u);
}

TEST_F (DelayModulesTest, DelayEchoesAfterItsTimeWithFeedback)
{
    useUtility (UtilKind::delay);
    set ("utilDelaySync", 0.0f);
    set ("utilDelayTime", 100.0f);
    set ("utilDelayFeedback", 50.0f);
    set ("utilDelayMix", 100.0f);

    // 100 ms is 4800 samples: echoes of 1, 0.5 and 0.25, nothing in between.
    const auto out = runChannel (0, impulse (15000));
    const int d = (int) std::lround (sampleRate * value ("utilDelayTime") * 0.001);
    ASSERT_EQ (d, 4800);

    EXPECT_EQ (out[0], 0.0f);
    EXPECT_NEAR (out[(size_t) d], 1.0f, 1.0e-3f);
    EXPECT_NEAR (out[(size_t) (2 * d)], 0.5f, 1.0e-3f);
    EXPECT_NEAR (out[(size_t) (3 * d)], 0.25f, 1.0e-3f);
    EXPECT_EQ (out[(size_t) (d / 2)], 0.0f);

    // The right channel has its own line: it has not heard the left impulse.
    EXPECT_EQ (runChannel (1, std::vector<float> (5000, 0.0f))[4800], 0.0f);
}

TEST_F (DelayModulesTest, DelaySyncFollowsTheTempoUpToTheLine)
{
    useUtility (UtilKind::delay);
    set ("utilDelaySync", 1.0f);
    set ("utilDelayFeedback", 0.0f);
    set ("utilDelayMix", 100.0f);

    struct Case { double bpm; TempoDivision division; int delaySamples; };
    const Case cases[] = {
        { 120.0, TempoDivision::quarter, 24000 },
        { 90.0, TempoDivision::eighth, 16000 },
        { 60.0, TempoDivision::whole, 120002 }, // 4 s asked, the 2.5 s line holds N - 2
    };

    for (const auto& c : cases)
    {
        engine.slots[slot].reset();
        engine.bpm = c.bpm;
        set ("utilDelayDivision", (float) c.division);

        const auto out = runChannel (1, impulse (c.delaySamples + 2));
        EXPECT_EQ (peakIndex (out), c.delaySamples) << c.bpm << " BPM";
        EXPECT_NEAR (out[(size_t) c.delaySamples], 1.0f, 1.0e-3f);
    }
}

TEST_F (DelayModulesTest, SampleDelayDelaysByWholeSamples)
{
    useUtility (UtilKind::sampleDelay);
    set ("utilSampleDelayLink", 0.0f);
    set ("utilSampleDelayL", 10.0f);
    set ("utilSampleDelayR", 3.0f);

    // 10 ms and 3 ms at 48 kHz: exactly 480 and 144 samples, sample for sample.
    std::vector<float> outLeft, outRight;
    const auto input = ramp (1000);
    runPair (input, input, outLeft, outRight);

    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_EQ (outLeft[(size_t) i], i < 480 ? 0.0f : input[(size_t) (i - 480)]) << i;
        ASSERT_EQ (outRight[(size_t) i], i < 144 ? 0.0f : input[(size_t) (i - 144)]) << i;
    }

    // Linked, the right side follows the left time.
    engine.slots[slot].reset();
    set ("utilSampleDelayLink", 1.0f);
    runPair (input, input, outLeft, outRight);
    EXPECT_EQ (outLeft, outRight);
    EXPECT_EQ (outRight[480], input[0]);

    // Both at 0 and unlinked: transparent within the same sample.
    engine.slots[slot].reset();
    set ("utilSampleDelayLink", 0.0f);
    set ("utilSampleDelayL", 0.0f);
    set ("utilSampleDelayR", 0.0f);
    runPair (input, input, outLeft, outRight);
    EXPECT_EQ (outLeft, input);
    EXPECT_EQ (outRight, input);
}

TEST (SampleDelayKernel, RoundsHalvesUpAndLimitsToTheBuffer)
{
    SampleDelayState state;
    state.buffer.allocate (16);

    // 2.5 ms at 1 kHz rounds to 3 samples; 1 s limits to 15 (N - 1); NaN counts as 0.
    struct Case { float delayMs; int delay; };
    for (const auto c : { Case { 2.5f, 3 }, Case { 1000.0f, 15 }, Case { std::numeric_limits<float>::quiet_NaN(), 0 } })
    {
        state.buffer.clear();
        state.writeIndex = 0;
        std::vector<float> out;
        for (int i = 0; i < 20; ++i)
            out.push_back (processSampleDelay (state, i == 0 ? 1.0f : 0.0f, c.delayMs, 1000.0));
        EXPECT_EQ (peakIndex (out), c.delay) << c.delayMs;
        EXPECT_EQ (out[(size_t) c.delay], 1.0f);
    }

    SampleDelayState unprepared;
    EXPECT_EQ (processSampleDelay (unprepared, 0.3f, 10.0f, 48000.0), 0.3f);
}

TEST (ReverserKernel, PlaysEachWindowBackwardsOneWindowLate)
{
    ReverserState state;
    state.bufferA.allocate (98407);
    state.bufferB.allocate (98407);

    // 300 ms at 48 kHz: 14400 samples of silence (the previous, empty window), then the first
    // window backwards, then the second.
    const int window = 14400;
    std::vector<float> out;
    for (int i = 0; i < 3 * window; ++i)
        out.push_back (processReverser (state, (float) (i + 1), 300.0f, 100.0f, 48000.0));

    for (int i = 0; i < window; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << i;
    for (int j = 0; j < window; ++j)
    {
        ASSERT_EQ (out[(size_t) (window + j)], (float) (window - j)) << j;
        ASSERT_EQ (out[(size_t) (2 * window + j)], (float) (2 * window - j)) << j;
    }

    // Mix 0 is transparent.
    EXPECT_EQ (processReverser (state, 0.7f, 300.0f, 0.0f, 48000.0), 0.7f);
}

TEST (ReverserKernel, AShorterWindowWrapsAtOnce)
{
    ReverserState state;
    state.bufferA.allocate (64);
    state.bufferB.allocate (64);

    // Ten samples into a 20-sample window the window becomes 4: the position is held at index 3
    // for one sample and the window wraps, so the next sample plays that short window backwards.
    for (int i = 0; i < 10; ++i)
        processReverser (state, (float) (i + 1), 20.0f, 100.0f, 1000.0);

    EXPECT_EQ (state.position, 10);
    processReverser (state, 11.0f, 4.0f, 100.0f, 1000.0);
    EXPECT_EQ (state.position, 0);
    EXPECT_EQ (processReverser (state, 12.0f, 4.0f, 100.0f, 1000.0), 11.0f); // index 3 of the window just recorded

    // The window never drops below two samples, nor beyond the buffer.
    ReverserState tiny;
    tiny.bufferA.allocate (64);
    tiny.bufferB.allocate (64);
    processReverser (tiny, 1.0f, 0.0f, 100.0f, 1000.0);
    EXPECT_EQ (tiny.position, 1);
    processReverser (tiny, 2.0f, 0.0f, 100.0f, 1000.0);
    EXPECT_EQ (tiny.position, 0);
}

TEST_F (DelayModulesTest, ReverserSyncTakesItsWindowFromTheTempo)
{
    useUtility (UtilKind::reverser);
    set ("utilReverserSync", 1.0f);
    set ("utilReverserDivision", (float) TempoDivision::sixteenth);
    set ("utilReverserMix", 100.0f);
    engine.bpm = 120.0;

    // 1/16 at 120 BPM is 125 ms, 6000 samples.
    const auto input = ramp (12000);
    const auto out = runChannel (0, input);
    EXPECT_EQ (out[5999], 0.0f);
    EXPECT_EQ (out[6000], input[5999]);
    EXPECT_EQ (out[11999], input[0]);
    EXPECT_EQ (engine.slots[slot].delays.reverser[0].position, 0);
}

TEST_F (DelayModulesTest, ResetEmptiesTheLinesWithoutChangingTheirLengths)
{
    useUtility (UtilKind::delay);
    set ("utilDelaySync", 0.0f);
    set ("utilDelayTime", 10.0f);
    set ("utilDelayMix", 100.0f);
    runChannel (0, std::vector<float> (1000, 0.5f));

    engine.slots[slot].reset();
    EXPECT_EQ (engine.slots[slot].delays.delayLines[0].buffer.size(), 120004u);
    for (float y : runChannel (0, std::vector<float> (1000, 0.0f)))
        ASSERT_EQ (y, 0.0f);
}
