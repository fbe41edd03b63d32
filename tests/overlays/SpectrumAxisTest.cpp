// The spectrum view's pure pieces: the axes over sample rates, the curve's ends and its thinning to
// two points per pixel column, the listen band's quality and the readout texts.

#include "overlays/SpectrumAxis.h"
#include "overlays/AnalysisTestSupport.h"
#include "overlays/TraceEnvelope.h"

#include <gtest/gtest.h>

#include <array>

namespace Thudvane
{
namespace
{
using Testing::mostPointsInAColumn;
using Testing::pathPoints;

// The area runs from x 100 to 700 and from y 50 to 250. With the 80 dB span one decibel is
// therefore 2.5 pixels high, and with the axis starting at 20 Hz one decade is 200 pixels wide.
const juce::Rectangle<int> spectrumArea { 100, 50, 600, 200 };

std::array<float, spectrumBinCount> flatLevels (float db)
{
    std::array<float, spectrumBinCount> levels;
    levels.fill (db);
    return levels;
}

TEST (SpectrumAxis, AxisOverSampleRates)
{
    struct Case
    {
        double hostRate;
        // The expected bin width is the rate over 4096, for example 48000 / 4096 = 11.71875. The
        // axis starts at 20 Hz or at one bin width, whichever is higher, so at 96 kHz it starts at
        // 23.4375 Hz.
        float fMin, binWidth;
        bool reachesRightEdge;  // fs / 2 lies above 20 kHz
        float lastFrequency;    // where the curve ends
    };

    // At 32 kHz the curve ends at 2047 * 7.8125 = 15992.19 Hz, one bin short of half the rate. At
    // the other rates the bins go past 20 kHz and the curve ends at the right edge.
    const Case cases[] = {
        { 0.0, 20.0f, 10.7666f, true, 20000.0f },      // before the host prepares: as at 44.1 kHz
        { -48000.0, 20.0f, 10.7666f, true, 20000.0f },
        { 44100.0, 20.0f, 10.7666f, true, 20000.0f },
        { 48000.0, 20.0f, 11.71875f, true, 20000.0f },
        { 96000.0, 23.4375f, 23.4375f, true, 20000.0f },
        { 192000.0, 46.875f, 46.875f, true, 20000.0f },
        { 32000.0, 20.0f, 7.8125f, false, 15992.19f },  // ends at the last bin, short of the edge
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hostRate);
        const auto axis = makeSpectrumAxis (spectrumArea, c.hostRate, 0);
        EXPECT_NEAR (axis.fMin, c.fMin, 0.001f);
        EXPECT_NEAR (axis.binWidth, c.binWidth, 0.001f);
        EXPECT_NEAR (axis.logSpan, std::log10 (20000.0f / c.fMin), 1.0e-5f);
        EXPECT_FLOAT_EQ (axis.frequencyToX (axis.fMin), (float) spectrumArea.getX());
        EXPECT_FLOAT_EQ (axis.frequencyToX (20000.0f), (float) spectrumArea.getRight());

        const auto levels = flatLevels (-40.0f);
        TraceEnvelope curve;
        drawSpectrumCurve (curve, axis, levels.data());
        ASSERT_FALSE (curve.isEmpty());
        EXPECT_FLOAT_EQ (curve.getStart().x, (float) spectrumArea.getX());
        EXPECT_NEAR (curve.getEnd().x, axis.frequencyToX (c.lastFrequency), 0.01f);
        // The float comparison is exact on purpose: where the bins pass 20 kHz the curve has to
        // end on the edge itself, and at 32 kHz it must not.
        EXPECT_EQ (curve.getEnd().x == (float) spectrumArea.getRight(), c.reachesRightEdge);
        // Equal levels give a flat line, so the range has no height. At step 0, -40 dB is half of
        // the 80 dB span and lies at y 150.
        EXPECT_EQ (Testing::verticalRange (curve), juce::Range<float> (axis.levelToY (-40.0f), axis.levelToY (-40.0f)));
    }
}

TEST (SpectrumAxis, LevelsMapOntoTheSpanOfTheGainStep)
{
    struct Case
    {
        int step;
        int spanDb;
        const char* label;
    };

    // A step adds 12 dB at the top while the bottom stays at -80 dB, so the span is 80 + 12 *
    // step: step 2 gives 104.
    const Case cases[] = { { 0, 80, "0dB" }, { 1, 92, "+12dB" }, { 2, 104, "+24dB" }, { 4, 128, "+48dB" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.step);
        const auto axis = makeSpectrumAxis (spectrumArea, 48000.0, c.step);
        EXPECT_EQ (spectrumSpanDb (c.step), c.spanDb);
        EXPECT_EQ (spectrumSpanLabel (c.step), c.label);
        EXPECT_FLOAT_EQ (axis.levelToY (-80.0f), (float) spectrumArea.getBottom());
        EXPECT_FLOAT_EQ (axis.levelToY (-120.0f), (float) spectrumArea.getBottom());  // silence sits on the bottom edge
        EXPECT_FLOAT_EQ (axis.levelToY (12.0f * (float) c.step), (float) spectrumArea.getY());
        // 0 dB sinks as the span grows: it lies at y 50 for step 0, at 250 - 80 / 92 * 200 = 76.09
        // for step 1 and at 125 for step 4.
        EXPECT_NEAR (axis.levelToY (0.0f), (float) spectrumArea.getBottom() - 80.0f / (float) c.spanDb * (float) spectrumArea.getHeight(), 1.0e-3f);
        // 60 dB is above the highest top listed, 48 dB, so the level has to be held at the upper
        // edge.
        EXPECT_FLOAT_EQ (axis.levelToY (60.0f), (float) spectrumArea.getY());
    }
}

TEST (SpectrumAxis, MouseXToFrequencyHoldsAtTheEdges)
{
    struct Case
    {
        int x;
        double rate;
        float expected;
    };

    // Pixel 400 is the middle of the width and reads as the geometric mean, sqrt (20 * 20000) =
    // 632.456 Hz. Pixels 40 and 900 lie outside the area and are held at its ends.
    const Case cases[] = {
        { 100, 44100.0, 20.0f },     { 40, 44100.0, 20.0f },      { 700, 44100.0, 20000.0f },
        { 900, 44100.0, 20000.0f },  { 400, 44100.0, 632.456f },  { 100, 96000.0, 23.4375f },
        { 100, 0.0, 20.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (xToFrequency (spectrumArea.getX(), spectrumArea.getWidth(), c.x, c.rate), c.expected, c.expected * 1.0e-4f) << c.x;

    EXPECT_NEAR (xToFrequency (100, 0, 100, 44100.0), 20.0f, 1.0e-3f);  // an empty spectrumArea reads as its left edge
}

TEST (SpectrumAxis, TheCurveIsDrawnWithTwoPointsPerColumnAndStillSpansEachColumn)
{
    // A jagged spectrum: neighbouring bins alternate by 30 dB, so every dense column holds both.
    std::array<float, spectrumBinCount> levels;
    for (size_t k = 0; k < levels.size(); ++k)
        levels[k] = (k % 2 == 0) ? -70.0f : -40.0f;

    for (const double rate : { 44100.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        const auto axis = makeSpectrumAxis (spectrumArea, rate, 0);
        TraceEnvelope curve;
        drawSpectrumCurve (curve, axis, levels.data());

        juce::Path line, fill;
        curve.addLine (line, 1.5f);
        curve.addArea (fill, (float) spectrumArea.getBottom(), (float) spectrumArea.getX(), (float) spectrumArea.getRight());
        EXPECT_LE (mostPointsInAColumn (line), 2);
        EXPECT_LE (mostPointsInAColumn (fill), 2);
        EXPECT_EQ (curve.getNumColumns(), spectrumArea.getWidth() + 1);  // the last point lies on the right edge

        // Near the top many bins share a column: it still reaches both levels.
        const int column = (int) std::floor (axis.frequencyToX (15000.0f)) - curve.getFirstColumn();
        // One pixel at 15 kHz covers about 16 bins at 44.1 kHz and still about 3 at 192 kHz, so
        // even and odd bins both fall into it. The top is the smaller y, hence the louder level: y
        // 150 against 225.
        EXPECT_FLOAT_EQ (curve.getTop (column), axis.levelToY (-40.0f));
        EXPECT_FLOAT_EQ (curve.getBottom (column), axis.levelToY (-70.0f));
    }
}

TEST (TraceEnvelope, EachColumnSpansWhatTheLineReachesInIt)
{
    struct Case
    {
        const char* what;
        std::vector<juce::Point<float>> in;
        int firstColumn;
        std::vector<juce::Range<float>> columns;  // top .. bottom
    };

    // Column n covers x from n up to but not including n + 1, and neighbours share the value where
    // the line crosses their border. In the dense case the line from (0.5, 0) to (1.1, 5) crosses
    // x = 1 at 5 * 0.5 / 0.6 = 25 / 6. The negative case needs rounding down: -1.5 belongs to
    // column -2, not -1.
    const Case cases[] = {
        { "sparse points are joined across the columns between them", { { 0.5f, 1 }, { 2.5f, 3 } }, 0,
          { { 1.0f, 1.5f }, { 1.5f, 2.5f }, { 2.5f, 3.0f } } },
        { "a dense column spans its lowest and highest point",
          { { 0.5f, 0 }, { 1.1f, 5 }, { 1.3f, -4 }, { 1.5f, 2 }, { 1.7f, 9 }, { 2.5f, 0 } }, 0,
          { { 0.0f, 25.0f / 6.0f }, { -4.0f, 9.0f }, { 0.0f, 5.625f } } },
        { "a vertical step stays in its column", { { 3.0f, 0 }, { 3.0f, 5 }, { 4.0f, 5 } }, 3,
          { { 0.0f, 5.0f }, { 5.0f, 5.0f } } },
        { "negative positions", { { -1.5f, 2 }, { -0.5f, 4 } }, -2, { { 2.0f, 3.0f }, { 3.0f, 4.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TraceEnvelope trace;
        // A far-off point goes in first and is cleared, so the checks below would show a column or
        // an end point left over from earlier use.
        trace.add (99.0f, 99.0f);
        trace.clear();
        for (auto p : c.in)
            trace.add (p.x, p.y);

        EXPECT_EQ (trace.getFirstColumn(), c.firstColumn);
        // This has to stop the test on a mismatch, because the loop below indexes the expected
        // columns by the trace's own count.
        ASSERT_EQ (trace.getNumColumns(), (int) c.columns.size());
        for (int i = 0; i < trace.getNumColumns(); ++i)
        {
            EXPECT_FLOAT_EQ (trace.getTop (i), c.columns[(size_t) i].getStart()) << i;
            EXPECT_FLOAT_EQ (trace.getBottom (i), c.columns[(size_t) i].getEnd()) << i;
        }
        // The ends are the points as they were added, not values taken from a column's top or
        // bottom.
        EXPECT_EQ (trace.getStart(), c.in.front());
        EXPECT_EQ (trace.getEnd(), c.in.back());
    }

    // The line runs along the tops and back along the bottoms, widened by its thickness.
    TraceEnvelope trace;
    for (auto p : cases[0].in)
        trace.add (p.x, p.y);
    juce::Path line;
    trace.addLine (line, 1.0f);
    // Half of the thickness 1 goes to either side: the tops 1, 1.5 and 2.5 become 0.5, 1 and 2,
    // and the bottoms 3, 2.5 and 1.5, met on the way back, become 3.5, 3 and 2.
    const std::vector<juce::Point<float>> expected { { 0.5f, 0.5f }, { 1.5f, 1.0f }, { 2.5f, 2.0f },
                                                     { 2.5f, 3.5f }, { 1.5f, 3.0f }, { 0.5f, 2.0f } };
    EXPECT_EQ (pathPoints (line), expected);
}

//==============================================================================
TEST (SpectrumListenBand, QualityKindAndReadout)
{
    struct Case
    {
        float frequency, q;
        bool notch;
        const char* readout;
    };

    // The sign of q picks band or notch and its size sets the quality. Sizes up to 0.15 read as Q
    // 0.7 and size 1 as Q 40; the rows between fit a geometric rise, for example 0.7 * (40 /
    // 0.7)^(0.65 / 0.85) = 15.44 for 0.8.
    const Case cases[] = {
        { 1000.0f, 0.6f, false, "BAND  1.00 kHz  Q 6.0" },
        { 1000.0f, 0.0f, false, "BAND  1.00 kHz  Q 0.7" },
        { 1000.0f, 0.15f, false, "BAND  1.00 kHz  Q 0.7" },
        { 1000.0f, 1.0f, false, "BAND  1.00 kHz  Q 40" },
        { 1000.0f, -1.0f, true, "NOTCH  1.00 kHz  Q 40" },
        { 1000.0f, -0.01f, true, "NOTCH  1.00 kHz  Q 0.7" },
        { 249.6f, 0.6f, false, "BAND  250 Hz  Q 6.0" },
        { 12360.0f, 0.8f, false, "BAND  12.36 kHz  Q 15.4403" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.readout);
        EXPECT_EQ (listenIsNotch (c.q), c.notch);
        EXPECT_EQ (listenReadoutText (c.frequency, c.q), c.readout);
    }

    // The band's edges lie around the centre on a log scale, closer for a higher Q.
    const auto wide = listenBandEdges (1000.0f, 0.7f), narrow = listenBandEdges (1000.0f, 40.0f);
    // The centre is the geometric mean of the edges, so their product is 1000 * 1000, and their
    // distance is the centre over Q. For Q 0.7 the edges are about 515 and 1943 Hz.
    EXPECT_NEAR (wide.getStart() * wide.getEnd(), 1.0e6f, 1.0f);
    EXPECT_NEAR (wide.getEnd() - wide.getStart(), 1000.0f / 0.7f, 0.1f);
    EXPECT_NEAR (narrow.getEnd() - narrow.getStart(), 1000.0f / 40.0f, 0.01f);
}

TEST (SpectrumHover, ReadoutTexts)
{
    // The format changes at exactly 1000 and 10000 Hz: whole hertz below the first, two decimals
    // of kilohertz between them, and one decimal from the second on.
    const std::pair<float, const char*> cases[] = {
        { 20.0f, "20 Hz" },       { 440.4f, "440 Hz" },    { 1000.0f, "1.00 kHz" },
        { 9994.0f, "9.99 kHz" },  { 10000.0f, "10.0 kHz" }, { 20000.0f, "20.0 kHz" },
    };

    for (const auto& [f, text] : cases)
        EXPECT_EQ (spectrumHoverText (f), text);
}
} // namespace
} // namespace Thudvane
