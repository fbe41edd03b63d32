/*
 * Turns the content rectangle, the mode and the engine's numbers into rectangles and points,
 * without drawing anything. Table rows pass through a list per mode to a grid position, and from
 * there to a cell and a control. The curve and the operating point share one dB-to-pixel mapping,
 * so the dot lands on the curve. Scope rings are reduced first to points and then to strokes, and
 * both steps must be given the same box because they share its pixel columns.
 */
#include "overlays/CompressorEditorLayout.h"

#include "engine/ScopeRing.h"
#include "engine/modules/DynamicsModules.h"
#include "ui/ThudvaneTheme.h"

#include <algorithm>
#include <cmath>

namespace Thudvane
{
namespace
{
// The curve axes span this many dB below 0.
constexpr float curveRangeDb = 60.0f;
constexpr int curvePointCount = 49;

// The height of the display row; the box's own height, not its width, sets the curve's scale.
constexpr int displayHeight = 110;

// The panel that holds a content rectangle (content insets 16 and 56).
juce::Rectangle<int> panelOf (juce::Rectangle<int> content)
{
    // Undoes the insets: 16 px at each side, 56 above and 16 below, which is why the height grows
    // by 72. The offsets further down are measured from this panel.
    return { content.getX() - 16, content.getY() - 56, content.getWidth() + 32, content.getHeight() + 72 };
}

int cellWidth (juce::Rectangle<int> panel)
{
    // The first 32 px are the panel's side insets, the next 20 a 10 px margin at each side of the
    // knob section. A 680 px panel gives (648 - 20) / 4 = 157; the inner max makes a narrow panel
    // give 0 and not a negative width.
    const int cw = std::max (panel.getWidth() - 32, 0);
    return (std::max (cw, 20) - 20) / 4;
}

int lineHeight (juce::Rectangle<int> panel)
{
    // Of the height, 208 px lie above the first line and 26 below the second, together the 32 +
    // 202 taken off here. A 520 px panel gives 286 / 2 = 143 per line.
    return (std::max (panel.getHeight() - 32, 202) - 202) / 2;
}

float ringSample (const ScopeRing& ring, int index)
{
    // The mask wraps the index, so callers may run past the end of the ring. It works only while
    // ScopeRing::size is a power of two.
    return ring.samples[index & (ScopeRing::size - 1)];
}

// The pixel column of a trace point; the last sample, on the right edge, joins the last column.
int traceColumn (float x, juce::Rectangle<int> box)
{
    return std::clamp ((int) std::floor (x) - box.getX(), 0, std::max (box.getWidth() - 1, 0));
}
} // namespace

const OverlayFrameSpec& compressorFrameSpec()
{
    static const OverlayFrameSpec spec = []
    {
        OverlayFrameSpec s;
        s.maxWidth = 680;
        s.maxHeight = 520;
        s.titleSuffix = ": Advanced Compressor";
        s.caption = "Mode picks Normal or OTT -- everything below follows  |  Esc = close";
        s.captionFontHeight = 11.5f;
        s.outlineColour = ThudvaneTheme::cyan;
        s.knobColour = ThudvaneTheme::cyan;
        s.labelFontHeight = 10.5f;
        s.labelHeightCap = 17;
        s.valueBoxHeightCap = 18;
        s.valueFontHeight = 10.5f;
        return s;
    }();
    return spec;
}

// The order is a contract: CompressorRows and the lists in compressorVisibleRows address these
// entries by index, so moving one means changing both.
const std::array<OverlayKnobSpec, 14> compressorKnobTable { {
    fixedKnob ("dynAdvMode", "Mode"),
    modulatableKnob ("dynAttack", "Attack", " ms"),
    modulatableKnob ("dynThreshold", "Thresh", " dB"),
    modulatableKnob ("dynRatio", "Ratio", ":1"),
    modulatableKnob ("dynRelease", "Release", " ms"),
    modulatableKnob ("dynMakeup", "Makeup", " dB"),
    modulatableKnob ("dynAdvKnee", "Knee", " dB"),
    fixedKnob ("dynAdvDetect", "Detect"),
    modulatableKnob ("dynOttDepth", "Depth", "%"),
    modulatableKnob ("dynOttLowGain", "Low", " dB"),
    modulatableKnob ("dynOttMidGain", "Mid", " dB"),
    modulatableKnob ("dynOttHighGain", "High", " dB"),
    modulatableKnob ("dynOttLowMidFreq", "Low X", " Hz"),
    modulatableKnob ("dynOttMidHighFreq", "High X", " Hz"),
} };

const std::array<OverlayPillSpec, 2> compressorPills { {
    { CompressorRows::mode, "Normal", "OTT" },
    { CompressorRows::detect, "Peak", "RMS" },
} };

// Mode and Attack keep positions 0 and 1 in both lists, so the mode pill stays put when it is
// switched. The lists are static, which keeps the returned reference valid.
const std::array<int, 8>& compressorVisibleRows (bool ottMode)
{
    static constexpr std::array<int, 8> normal { 0, 1, 2, 3, 4, 5, 6, 7 };
    static constexpr std::array<int, 8> ott { 0, 1, 8, 9, 10, 11, 12, 13 };
    return ottMode ? ott : normal;
}

// Row 8 is at position 2 in OTT mode and gives -1 in Normal mode. A row that is in neither list
// gives -1 as well.
int compressorGridPosition (bool ottMode, int row)
{
    const auto& rows = compressorVisibleRows (ottMode);
    const auto found = std::find (rows.begin(), rows.end(), row);
    return found != rows.end() ? (int) (found - rows.begin()) : -1;
}

juce::String compressorRowLabel (bool ottMode, int row)
{
    if (row < 0 || row >= (int) compressorKnobTable.size())
        return {};
    if (ottMode && row == CompressorRows::attack)
        return "Time";
    return compressorKnobTable[(size_t) row].label;
}

CompressorDisplays compressorDisplays (juce::Rectangle<int> content)
{
    const auto panel = panelOf (content);
    const int cw = std::max (panel.getWidth() - 32, 0);
    // The displays are 10 px apart, and the last one takes what the division by three leaves over.
    // With cw = 648, t is 216: the widths are 211, 206 and 211, starting at 0, 221 and 437, so the
    // last ends at exactly 648.
    const int t = cw / 3;
    const int x = panel.getX() + 16, y = panel.getY() + 56;

    return { { x, y, std::max (t - 5, 0), displayHeight },
             { x + t + 5, y, std::max (t - 10, 0), displayHeight },
             { x + 2 * t + 5, y, std::max (cw - 2 * t - 5, 0), displayHeight },
             { x, panel.getY() + 176, cw, std::max (panel.getHeight() - 192, 0) } };
}

juce::Rectangle<int> compressorCellBounds (juce::Rectangle<int> content, bool ottMode, int row)
{
    const int position = compressorGridPosition (ottMode, row);
    if (position < 0)
        return {};

    const auto panel = panelOf (content);
    const int cellW = cellWidth (panel), rowH = lineHeight (panel);
    const int column = position % 4, line = position / 4;
    return { panel.getX() + 26 + column * cellW, panel.getY() + 208 + line * rowH, cellW, rowH };
}

juce::Rectangle<int> compressorControlBounds (juce::Rectangle<int> content, bool ottMode, int row)
{
    if (compressorGridPosition (ottMode, row) < 0)
        return {};

    const auto cell = compressorCellBounds (content, ottMode, row);
    // The 39 px are 19 above the knob for the label and 20 below it for the value box. A 157 by
    // 143 cell leaves a 141 by 104 knob.
    const juce::Rectangle<int> knob { cell.getX() + 8, cell.getY() + 19, std::max (cell.getWidth() - 16, 0),
                                      std::max (cell.getHeight() - 39, 0) };
    const bool isPill = row == CompressorRows::mode || row == CompressorRows::detect;
    return isPill ? overlayPillInKnobPlace (knob, 24) : knob;
}

//==============================================================================
float compressorOutputDb (float inputDb, float thresholdDb, float ratio, float kneeDb)
{
    return inputDb + compressorKneeGainDb (inputDb, thresholdDb, ratio, kneeDb);
}

juce::Point<float> compressorCurvePoint (juce::Rectangle<int> box, float inputDb, float outputDb)
{
    const auto fraction = [] (float db)
    {
        // Non-finite levels (there should be none) count as the bottom of the scale.
        if (! std::isfinite (db) || db < -curveRangeDb)
            return 0.0f;
        // Levels above 0 dB are capped first, so the result stays between 0 and 1: -30 dB gives
        // 0.5 and +6 dB gives 1. Positive infinity was already sent to the bottom by the test
        // above.
        return (std::min (db, 0.0f) + curveRangeDb) / curveRangeDb;
    };

    // Screen y grows downward, so the output share is taken off the height: -45 dB is 0.25 of the
    // scale and lies 82.5 px below the box's top.
    const float h = (float) displayHeight;
    return { (float) box.getX() + (float) box.getWidth() * fraction (inputDb),
             (float) box.getY() + h - h * fraction (outputDb) };
}

juce::Rectangle<int> compressorAxisCaptionBounds (juce::Rectangle<int> box, juce::Rectangle<int> content)
{
    const int third = std::max (content.getWidth(), 0) / 3;
    // The curve box is a third less 10 px wide, so taking off 18 leaves 4 px free at each side of
    // the caption.
    return { box.getX() + 4, box.getY() + 4, std::max (third - 18, 0), 12 };
}

std::vector<juce::Point<float>> compressorTransferCurve (juce::Rectangle<int> box, float thresholdDb, float ratio,
                                                         float kneeDb)
{
    std::vector<juce::Point<float>> points;
    points.reserve (curvePointCount);
    for (int i = 0; i < curvePointCount; ++i)
    {
        // Dividing by the count less one makes the last point land on 0 dB; the 48 steps are 1.25
        // dB each.
        const float x = -curveRangeDb + curveRangeDb * (float) i / (float) (curvePointCount - 1);
        points.push_back (compressorCurvePoint (box, x, compressorOutputDb (x, thresholdDb, ratio, kneeDb)));
    }
    return points;
}

float compressorDetectorLevelDb (float envelope, bool rms)
{
    if (! std::isfinite (envelope))
        envelope = 0.0f;

    // The max keeps a slightly negative mean square from turning into NaN under the root. An
    // envelope of 0.25 is about -6 dB in RMS mode (root 0.5) and about -12 dB in Peak mode. The
    // floor on the next line keeps log10 away from zero.
    const float level = rms ? std::sqrt (std::max (envelope, 0.0f)) : std::abs (envelope);
    return 20.0f * std::log10 (std::max (level, 0.000001f));
}

juce::Point<float> compressorOperatingPoint (juce::Rectangle<int> box, float envelope, bool rms, float thresholdDb,
                                             float ratio, float kneeDb)
{
    const float x = compressorDetectorLevelDb (envelope, rms);
    return compressorCurvePoint (box, x, compressorOutputDb (x, thresholdDb, ratio, kneeDb));
}

//==============================================================================
int ringWritePosition (const ScopeRing& ring)
{
    return ring.writeIndex.load (std::memory_order_relaxed);
}

std::vector<juce::Point<float>> ringTracePoints (const ScopeRing& ring, juce::Rectangle<int> box)
{
    std::vector<juce::Point<float>> points;
    const int width = box.getWidth();
    if (width <= 0)
        return points;

    constexpr int n = ScopeRing::size;
    const float h = (float) box.getHeight();
    const float centreY = (float) box.getY() + h / 2.0f;
    points.reserve ((size_t) (2 * std::min (width, n)));

    // Read once: the audio thread may move on while the trace is taken.
    const int writeIndex = ringWritePosition (ring);

    // The lowest and highest sample of the column being gathered.
    int column = -1;
    juce::Point<float> low, high;
    int lowIndex = 0, highIndex = 0;
    // Emits the gathered column. Equal indices mean no later sample differed from the first, so
    // one point is enough; otherwise the earlier extreme goes first, which keeps the trace running
    // in time order.
    const auto flush = [&]
    {
        if (column < 0)
            return;
        if (lowIndex == highIndex)
            points.push_back (low);
        else if (lowIndex < highIndex)
            points.push_back (low), points.push_back (high);
        else
            points.push_back (high), points.push_back (low);
    };

    for (int i = 0; i < n; ++i)
    {
        // The write index names the next slot to be overwritten, which holds the oldest sample, so
        // i counts from oldest to newest.
        float s = ringSample (ring, writeIndex + i);
        s = std::isfinite (s) ? std::clamp (s, -1.0f, 1.0f) : 0.0f;
        const juce::Point<float> point { (float) box.getX() + (float) width * (float) i / (float) (n - 1), centreY - 0.44f * h * s };
        const int pointColumn = traceColumn (point.x, box);

        if (pointColumn != column)
        {
            flush();
            column = pointColumn;
            low = high = point;
            lowIndex = highIndex = i;
            continue;
        }

        // Screen y grows downward: the lowest sample has the largest y.
        if (point.y > low.y)
            low = point, lowIndex = i;
        if (point.y < high.y)
            high = point, highIndex = i;
    }
    // Flushing is triggered by a change of column, which the last column never sees; without this
    // call the newest samples would be missing.
    flush();
    return points;
}

// Expects the points ordered from left to right, as ringTracePoints gives them, because a column
// is gathered as one unbroken run.
std::vector<juce::Rectangle<float>> ringTraceStrokes (const std::vector<juce::Point<float>>& points, juce::Rectangle<int> box,
                                             float lineWidth)
{
    std::vector<juce::Rectangle<float>> strokes;
    strokes.reserve ((size_t) std::max (box.getWidth(), 0));
    const float half = lineWidth * 0.5f;
    size_t i = 0;

    while (i < points.size())
    {
        // The points of one pixel column.
        const int column = traceColumn (points[i].x, box);
        float top = points[i].y, bottom = points[i].y;
        size_t next = i + 1;
        for (; next < points.size() && traceColumn (points[next].x, box) == column; ++next)
        {
            top = std::min (top, points[next].y);
            bottom = std::max (bottom, points[next].y);
        }

        // Reach halfway to the next column's first point, as the joining line would.
        if (next < points.size())
        {
            // Both neighbours use the same midpoint: if one column ends at y 40 and the next
            // begins at 60, each stroke reaches 50 and they meet without a gap.
            const float join = 0.5f * (points[next - 1].y + points[next].y);
            top = std::min (top, join);
            bottom = std::max (bottom, join);
        }

        if (i > 0)
        {
            const float join = 0.5f * (points[i - 1].y + points[i].y);
            top = std::min (top, join);
            bottom = std::max (bottom, join);
        }

        const float x = (float) (box.getX() + column);
        // Half the line width is added at both ends, so a flat column still shows: top 40 and
        // bottom 40 at width 1.2 give a stroke from 39.4 to 40.6.
        strokes.push_back ({ x, top - half, 1.0f, bottom - top + lineWidth });
        i = next;
    }
    return strokes;
}
} // namespace Thudvane
