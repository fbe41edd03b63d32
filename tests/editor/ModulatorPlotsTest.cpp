/*
 * Checks the arithmetic behind the modulator plots by calling free functions with fixed inputs and
 * comparing the pixels, values and texts they return. The envelope and the LFO outline share the x
 * range 372 to 542, while the pad has its own square around (262, 98). Screen y grows downwards,
 * so a larger value has a smaller y in the expected numbers. Many cases sit on or beyond a limit,
 * where clamping or a threshold takes over.
 */
#include "editor/ModulatorPlots.h"
#include "engine/ScopeRing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Thudvane::ModulatorPlots;

namespace
{
// Collects the grid times so that one expectation covers both the values and the number of lines.
std::vector<double> gridTimes (const EnvelopePlot& plot)
{
    std::vector<double> times;
    for (const auto& line : plot.grid)
        times.push_back (line.timeMs);
    return times;
}

// Keeps the order of the grid, so entry k here belongs to entry k of gridTimes.
juce::StringArray gridLabels (const EnvelopePlot& plot)
{
    juce::StringArray labels;
    for (const auto& line : plot.grid)
        labels.add (line.label);
    return labels;
}
} // namespace

TEST (ModulatorPlots, EnvelopeGridSpansTheEnvelopeAndItsPlateau)
{
    // A 100, H 0, D 200, R 300: total 600 ms, plateau 108 ms, span 708 ms.
    const auto plot = envelopePlot (100.0f, 0.0f, 200.0f, 50.0f, 300.0f);
    // The plateau is 0.18 of the total, 600 * 0.18 = 108, and gives the sustain level a flat
    // stretch although it has no time of its own.
    EXPECT_DOUBLE_EQ (plot.span, 708.0);
    EXPECT_EQ (plot.step, 200.0);
    // The next multiple, 800, lies past the 708 ms span and gets no line.
    EXPECT_EQ (gridTimes (plot), (std::vector<double> { 200.0, 400.0, 600.0 }));
    EXPECT_EQ (gridLabels (plot), juce::StringArray ({ "200ms", "400ms", "600ms" }));
    // 170 px carry 708 ms, so 200 ms lands at 372 + 170 * 200 / 708 = 420.02.
    EXPECT_NEAR (plot.grid[0].x, 420.02f, 0.01f);
    // Level 0 sits at y 168 and level 100 at y 68, so 50 gives 118.
    EXPECT_FLOAT_EQ (plot.sustainY, 118.0f);

    // The outline: start, attack peak, hold end, decay end and plateau at the sustain level, release end.
    EXPECT_EQ (plot.nodes[0], juce::Point<float> (372.0f, 168.0f));
    EXPECT_NEAR (plot.nodes[1].x, 396.01f, 0.01f);
    EXPECT_EQ (plot.nodes[1].y, 68.0f);
    EXPECT_EQ (plot.nodes[2], plot.nodes[1]);  // no hold
    EXPECT_EQ (plot.nodes[3].y, 118.0f);
    EXPECT_EQ (plot.nodes[4].y, 118.0f);
    EXPECT_NEAR (plot.nodes[5].x, 542.0f, 1.0e-3f);
    EXPECT_EQ (plot.nodes[5].y, 168.0f);
}

TEST (ModulatorPlots, LongEnvelopesAreLabelledInSecondsAndZeroTimesHaveNoGrid)
{
    const auto tenSeconds = envelopePlot (2000.0f, 2000.0f, 3000.0f, 60.0f, 3000.0f);
    EXPECT_DOUBLE_EQ (tenSeconds.span, 11800.0);
    EXPECT_EQ (tenSeconds.step, 2000.0);
    // The 10 s label drops the decimal that the shorter times carry.
    EXPECT_EQ (gridLabels (tenSeconds), juce::StringArray ({ "2.0s", "4.0s", "6.0s", "8.0s", "10s" }));

    const auto zero = envelopePlot (0.0f, 0.0f, 0.0f, 50.0f, 0.0f);
    // A total of zero is raised to 1 ms, which keeps the span above zero. The 50 ms step is then
    // longer than the span, so no grid line fits.
    EXPECT_EQ (zero.total, 1.0);
    EXPECT_EQ (zero.step, 50.0);
    EXPECT_TRUE (zero.grid.empty());

    // Beyond 120 s the step stays at 20 s.
    EXPECT_EQ (envelopePlot (2000.0f, 2000.0f, 100000.0f, 50.0f, 4000.0f).step, 20000.0);
}

TEST (ModulatorPlots, SustainOutsideItsRangeDrawsAtTheEdges)
{
    EXPECT_EQ (envelopePlot (10.0f, 0.0f, 10.0f, 150.0f, 10.0f).sustainY, 68.0f);
    EXPECT_EQ (envelopePlot (10.0f, 0.0f, 10.0f, -5.0f, 10.0f).sustainY, 168.0f);
    EXPECT_EQ (envelopePlot (10.0f, 0.0f, 10.0f, 0.0f, 10.0f).sustainY, 168.0f);
}

TEST (ModulatorPlots, LfoValuesBeyondOneDrawAtTheEdgesAndNonNumbersOnTheCentre)
{
    struct Case
    {
        float value, y;
    };

    // Full scale is 51.52 px either side of y 124, so 0.5 gives 124 - 25.76 = 98.24. A finite 5 is
    // clamped to the edge, but an infinity goes to the centre like a NaN.
    const Case cases[] = {
        { 0.0f, 124.0f },    { 1.0f, 72.48f },    { 5.0f, 72.48f },   { -1.0f, 175.52f },
        { -5.0f, 175.52f },  { 0.5f, 98.24f },
        { std::numeric_limits<float>::quiet_NaN(), 124.0f },
        { std::numeric_limits<float>::infinity(), 124.0f },
        { -std::numeric_limits<float>::infinity(), 124.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (lfoY (c.value), c.y, 1.0e-4f) << c.value;
}

TEST (ModulatorPlots, LfoOutlineRunsAcrossThePlotThroughEachColumnsExtremes)
{
    ScopeRing ring;
    for (int k = 0; k < ScopeRing::size; ++k)
        ring.push (k % 2 == 0 ? 5.0f : -5.0f);

    // Reading starts at the write index, which in a full ring is the oldest sample, so k runs from
    // oldest to newest.
    const auto path = lfoOutline ([&ring] (int k) { return ring.read (ring.getWriteIndex() + k); }, ScopeRing::size);
    const auto bounds = path.getBounds();
    // Each of the 170 columns has to cross the full 103.04 px, which a line through one averaged
    // value per column would not do.
    EXPECT_GT (path.getLength(), 170.0f * 103.0f);  // one line, up and down across the plot
    EXPECT_FLOAT_EQ (bounds.getX(), 372.0f);
    EXPECT_FLOAT_EQ (bounds.getRight(), 542.0f);
    EXPECT_NEAR (bounds.getY(), 72.48f, 1.0e-4f);
    EXPECT_NEAR (bounds.getBottom(), 175.52f, 1.0e-4f);

    // A ramp: the oldest value on the left.
    const auto ramp = lfoOutline ([] (int k) { return -1.0f + 2.0f * (float) k / 4095.0f; }, 4096);
    juce::Path::Iterator it (ramp);
    ASSERT_TRUE (it.next());
    EXPECT_FLOAT_EQ (it.x1, 372.0f);
    EXPECT_NEAR (it.y1, 175.52f, 1.0e-3f);
    EXPECT_NEAR (ramp.getCurrentPosition().y, 72.48f, 1.0e-3f);
    // A steady ramp must come out as a straight diagonal; detours inside the columns would
    // lengthen it.
    EXPECT_NEAR (ramp.getLength(), std::hypot (170.0f, 103.04f), 0.5f);
    EXPECT_FLOAT_EQ (ramp.getCurrentPosition().x, 542.0f);
}

TEST (ModulatorPlots, PadDotAndMousePositionsMapToTheSquare)
{
    EXPECT_EQ (padDotCentre (100.0f, -100.0f), juce::Point<float> (322.0f, 158.0f));
    EXPECT_EQ (padDotCentre (0.0f, 0.0f), juce::Point<float> (262.0f, 98.0f));
    EXPECT_EQ (padDotCentre (-250.0f, 250.0f), juce::Point<float> (202.0f, 38.0f));

    struct Case
    {
        juce::Point<float> mouse, values;
    };

    // 60 px stand for 100, with y counted upwards: (292, 68) is 30 px right of and above the
    // centre, which gives 50 and 50. Points outside the square are clamped on each axis
    // separately.
    const Case cases[] = {
        { { 262.0f, 98.0f }, { 0.0f, 0.0f } },    { { 292.0f, 68.0f }, { 50.0f, 50.0f } },
        { { 500.0f, 400.0f }, { 100.0f, -100.0f } }, { { -20.0f, -20.0f }, { -100.0f, 100.0f } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (padValuesAt (c.mouse), c.values) << c.mouse.toString();
}

TEST (ModulatorPlots, ValueDragsMoveOneUnitPerPixelOrAQuarterWithShift)
{
    EXPECT_EQ (padValueDragged (10.0f, 8.0f, false), 18.0f);
    EXPECT_EQ (padValueDragged (10.0f, 8.0f, true), 12.0f);
    // With shift, -3 px count as -0.75, so fractions of a unit are kept.
    EXPECT_EQ (padValueDragged (10.0f, -3.0f, true), 9.25f);
    EXPECT_EQ (padValueDragged (90.0f, 50.0f, false), 100.0f);
    EXPECT_EQ (padValueDragged (-90.0f, -50.0f, false), -100.0f);

    EXPECT_EQ (padValueText (40.0f), "+40%");
    EXPECT_EQ (padValueText (0.0f), "0%");
    EXPECT_EQ (padValueText (-99.6f), "-100%");
}

TEST (ModulatorPlots, NoteLampIsOffOnTheThirteenthTickAfterTheLastNote)
{
    float flash = nextNoteFlash (0.0f, true);
    EXPECT_EQ (flash, 1.0f);

    for (int tick = 1; tick <= 12; ++tick)
    {
        flash = nextNoteFlash (flash, false);
        EXPECT_GT (flash, 0.0f) << tick;
    }

    // The fade has to reach exactly zero here, not merely a small remainder.
    EXPECT_EQ (nextNoteFlash (flash, false), 0.0f);
    EXPECT_EQ (nextNoteFlash (0.5f, true), 1.0f);
}

TEST (ModulatorPlots, ASourceBecomesADragAtSixPixels)
{
    EXPECT_FALSE (isSourceDrag ({ 10, 10 }, { 15, 10 }));
    // The straight-line distance counts: 4 across and 4 down add up to 8 but are still a click.
    EXPECT_FALSE (isSourceDrag ({ 10, 10 }, { 14, 14 }));  // 5.66 px
    EXPECT_TRUE (isSourceDrag ({ 10, 10 }, { 16, 10 }));
    EXPECT_TRUE (isSourceDrag ({ 10, 10 }, { 10, 4 }));
}
