// The spectrum's analysis and record: levels of a sine where it should peak, non-finite samples,
// one analysis per movement of the ring however many views read it, the smoothing, and the
// freeze and peak-hold states over time.

#include "engine/ScopeRing.h"
#include "overlays/AnalysisTestSupport.h"
#include "overlays/SpectrumAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace Thudvane
{
namespace
{
using Testing::pushSine;

size_t loudestBin (const float* levels)
{
    return (size_t) (std::max_element (levels + 1, levels + spectrumBinCount) - levels);
}

// One view over its own ring: a tick analyses when it may and folds the levels in.
struct OneView
{
    ScopeRing ring;
    SpectrumSource source { ring };
    SpectrumViewState state;

    bool tick (double nowMs = 0.0)
    {
        source.update (state.takenGeneration);
        return spectrumFold (state, source, nowMs);
    }
};

TEST (SpectrumSource, ASineInTheRingPeaksAtItsBin)
{
    struct Case
    {
        double rate, frequency;
        size_t bin;
    };

    // A full-scale sine reads -6 dB through the window.
    const Case cases[] = { { 44100.0, 1000.0, 93 }, { 48000.0, 93.0 * 48000.0 / 4096.0, 93 }, { 96000.0, 15000.0, 640 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frequency);
        ScopeRing ring;
        pushSine (ring, c.frequency, c.rate, 5000);

        SpectrumSource source (ring);
        source.update (0);
        ASSERT_EQ (source.getGeneration(), 1u);
        const float* levels = source.getLevelsDb();
        EXPECT_EQ (loudestBin (levels), c.bin);
        EXPECT_NEAR (levels[c.bin], -6.0f, 1.5f);
        EXPECT_LT (levels[c.bin + 40], -60.0f);
    }
}

TEST (SpectrumSource, NonFiniteSamplesCountAsZero)
{
    ScopeRing ring;
    pushSine (ring, 1000.0, 44100.0, 4096, 0.5f);
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    for (int i = 0; i < 3; ++i)
        ring.write (1000 + 700 * i, bad[i]);

    SpectrumSource source (ring);
    source.update (0);
    for (int k = 1; k < spectrumBinCount; ++k)
        ASSERT_TRUE (std::isfinite (source.getLevelsDb()[k])) << k;
    EXPECT_EQ (loudestBin (source.getLevelsDb()), 93u);
    EXPECT_EQ (source.getSamples()[(size_t) ((1000 - ring.getWriteIndex() + 4096) % 4096)], 0.0f);

    // An all-silent ring floors at -120 dB.
    ScopeRing silent;
    silent.push (0.0f);
    SpectrumSource quiet (silent);
    quiet.update (0);
    EXPECT_FLOAT_EQ (quiet.getLevelsDb()[500], -120.0f);
}

TEST (SpectrumSource, AnalysesOnlyWhenTheRingMovedAndOncePerRoundOfItsViews)
{
    ScopeRing ring;
    pushSine (ring, 1000.0, 44100.0, 4096);
    SpectrumSource source (ring);
    SpectrumViewState panel, editor;

    source.update (panel.takenGeneration);
    spectrumFold (panel, source, 0.0);
    EXPECT_EQ (source.getGeneration(), 1u);

    // The ring stands still: nothing to analyse.
    source.update (panel.takenGeneration);
    EXPECT_EQ (source.getGeneration(), 1u);

    // The audio thread writes between the two views' ticks: the second view takes the analysis the
    // first one made, and the next round analyses once again.
    for (int round = 0; round < 3; ++round)
    {
        ring.push (0.1f);
        source.update (panel.takenGeneration);
        spectrumFold (panel, source, 0.0);
        ring.push (0.2f);
        source.update (editor.takenGeneration);
        spectrumFold (editor, source, 0.0);
        EXPECT_EQ (source.getGeneration(), 2u + (uint64_t) round);
        EXPECT_EQ (editor.takenGeneration, source.getGeneration());
    }
}

TEST (SpectrumViewState, SmoothsTowardsTheLevelsAndSettles)
{
    OneView view;
    pushSine (view.ring, 1000.0, 44100.0, 4096);

    EXPECT_TRUE (view.tick());
    const float level = view.source.getLevelsDb()[93];
    EXPECT_NEAR (view.state.smoothedDb[93], -100.0f + (level + 100.0f) * 0.35f, 1.0e-3f);

    // The ring stands still: the curve keeps easing, then stops and reports no change.
    int ticks = 1;
    while (view.tick())
        ASSERT_LT (++ticks, 200);
    EXPECT_NEAR (view.state.smoothedDb[93], level, 1.0e-3f);
    EXPECT_TRUE (view.state.settled);
    EXPECT_FALSE (view.tick());
}

TEST (SpectrumViewState, FreezeAndPeakStatesOverTime)
{
    OneView view;
    pushSine (view.ring, 1000.0, 44100.0, 4096);
    view.tick();
    auto& s = view.state;

    enum class Step
    {
        freeze,
        peak,
        tick
    };

    struct Case
    {
        Step step;
        double at;
        bool held, heldIsPeak, measuring;
        const char* caption;
    };

    const Case cases[] = {
        { Step::freeze, 1000.0, true, false, false, "FROZEN" },
        { Step::freeze, 1100.0, false, false, false, "" },
        { Step::peak, 2000.0, false, false, true, "MEASURING PEAK 3.0s" },
        { Step::tick, 3400.0, false, false, true, "MEASURING PEAK 1.6s" },
        { Step::tick, 4999.0, false, false, true, "MEASURING PEAK 0.0s" },
        { Step::tick, 5000.0, true, true, false, "PEAK HOLD" },     // the first tick at 3000 ms holds
        { Step::freeze, 5100.0, true, false, false, "FROZEN" },     // a new snapshot replaces the peak
        { Step::peak, 5200.0, false, false, true, "MEASURING PEAK 3.0s" },
        { Step::freeze, 5300.0, true, false, false, "FROZEN" },     // freezing abandons the measurement
        { Step::peak, 6000.0, false, false, true, "MEASURING PEAK 3.0s" },
        { Step::peak, 6100.0, false, false, false, "" },            // a second Freeze Peak clears all
        { Step::peak, 7000.0, false, false, true, "MEASURING PEAK 3.0s" },
        { Step::tick, 6000.0, false, false, true, "MEASURING PEAK 3.0s" },  // a clock behind the start
        { Step::tick, 10000.0, true, true, false, "PEAK HOLD" },
        { Step::peak, 10100.0, false, false, false, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.caption);
        SCOPED_TRACE (c.at);
        if (c.step == Step::freeze)
            spectrumFreezeToggle (s);
        else if (c.step == Step::peak)
            spectrumPeakToggle (s, c.at);
        else
            view.tick (c.at);

        EXPECT_EQ (s.held, c.held);
        EXPECT_EQ (s.heldIsPeak, c.heldIsPeak);
        EXPECT_EQ (s.measuringPeak, c.measuring);
        EXPECT_EQ (spectrumHeldCaption (s, c.at), c.caption);
    }
}

TEST (SpectrumViewState, TheFrozenCurveIsTheSmoothedOneAndThePeakTheLoudestLevelMeasured)
{
    OneView view;
    auto& s = view.state;

    pushSine (view.ring, 1000.0, 44100.0, 4096, 0.1f);
    view.tick();
    spectrumFreezeToggle (s);
    EXPECT_EQ (s.heldDb, s.smoothedDb);

    spectrumPeakToggle (s, 0.0);
    EXPECT_FLOAT_EQ (s.peakDb[93], spectrumFloorDb);
    const float quiet = view.source.getLevelsDb()[93];

    // A whole turn of the ring (the write position back where it was) is still new audio.
    pushSine (view.ring, 1000.0, 44100.0, 4096, 1.0f);
    view.tick (100.0);
    const float loud = view.source.getLevelsDb()[93];
    EXPECT_GT (loud, quiet + 15.0f);

    pushSine (view.ring, 1000.0, 44100.0, 4096, 0.1f);
    view.tick (3000.0);
    EXPECT_TRUE (s.held && s.heldIsPeak);
    EXPECT_FLOAT_EQ (s.heldDb[93], loud);
}
} // namespace
} // namespace Thudvane
