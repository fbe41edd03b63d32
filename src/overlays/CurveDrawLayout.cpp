/*
 * Converts a window size and drag offset into the editor's rectangles, and maps between whole
 * pixels in the graph and curve points with x in 0..1 and y in -1..1. Hit tests use the same
 * curve-to-screen conversion that places the handles, so a handle is grabbed where it is painted.
 * The way back divides by the graph's size, so callers rule out an empty graph first. Nothing here
 * depends on earlier calls.
 */
#include "overlays/CurveDrawLayout.h"

#include <algorithm>
#include <cmath>

namespace Thudvane
{
namespace
{
constexpr int kHitRadius = 10;

int roundHalfAway (double v)
{
    return (int) std::round (v);
}

bool withinHitRadius (juce::Point<int> a, juce::Point<int> b)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    // Truncating before the comparison keeps the limit exact for a whole-number radius: 9.99
    // becomes 9 and hits, 10.0 misses.
    return (int) std::sqrt (dx * dx + dy * dy) < kHitRadius;
}
} // namespace

const OverlayFrameSpec& curveDrawFrameSpec()
{
    static const OverlayFrameSpec spec = []
    {
        OverlayFrameSpec s;
        s.maxWidth = 740;
        s.maxHeight = 460;
        return s;
    }();
    return spec;
}

CurveDrawLayout curveDrawLayout (int width, int height, juce::Point<int> dragOffset)
{
    const auto& spec = curveDrawFrameSpec();
    CurveDrawLayout layout;
    layout.panel = overlayPanelBounds (width, height, dragOffset, spec);

    const int l = layout.panel.getX(), t = layout.panel.getY();
    const int pw = layout.panel.getWidth(), ph = layout.panel.getHeight();
    const int r = l + pw;

    // At the full 740 x 460 the graph is 704 x 362. The floor of 0 turns a tiny panel into an
    // empty graph, not a negative size.
    layout.graph = { l + 18, t + 54, std::max (pw - 36, 0), std::max (ph - 98, 0) };
    // The strip fills the gap between the Points and X buttons: 740 - 430 = 310 px at full width.
    // Below 430 px its width is 0 and its left edge stays at r - 208.
    layout.titleStrip = { std::min (l + 222, r - 208), t + 9, std::max (0, (r - 208) - (l + 222)), 26 };
    layout.reset = { l + 18, t + 9, 58, 22 };
    layout.draw = { l + 86, t + 9, 52, 22 };
    layout.points = { l + 142, t + 9, 62, 22 };
    layout.snapX = { r - 198, t + 9, 46, 22 };
    layout.snapY = { r - 146, t + 9, 46, 22 };
    layout.snap = { r - 94, t + 9, 52, 22 };
    layout.close = overlayCloseBoxBounds (layout.panel, spec);
    layout.hint = { l + 18, t + ph - 20, std::max (pw - 18, 0), 16 };
    return layout;
}

int curveGraphCentreY (juce::Rectangle<int> graph)
{
    return graph.getY() + graph.getHeight() / 2;
}

juce::Point<int> curveToScreen (juce::Rectangle<int> graph, juce::Point<float> p)
{
    // Screen y grows downward, so the value is subtracted. In a graph at y 100 with height 200,
    // 0.5 lands at 200 - 50 = 150.
    return { roundHalfAway (graph.getX() + (double) p.x * graph.getWidth()),
             roundHalfAway (curveGraphCentreY (graph) - (double) p.y * graph.getHeight() / 2.0) };
}

float screenToCurveValue (juce::Rectangle<int> graph, int screenY)
{
    jassert (! graph.isEmpty());
    return (float) juce::jlimit (-1.0, 1.0, (double) (curveGraphCentreY (graph) - screenY) / (graph.getHeight() / 2.0));
}

juce::Point<float> screenToCurve (juce::Rectangle<int> graph, juce::Point<int> p)
{
    jassert (! graph.isEmpty());
    return { (float) juce::jlimit (0.0, 1.0, (double) (p.x - graph.getX()) / graph.getWidth()),
             screenToCurveValue (graph, p.y) };
}

juce::Point<float> bendHandlePosition (const CurveNodeChain& chain, int segment)
{
    const auto k = (size_t) segment;
    return { (chain.nodes[k].x + chain.nodes[k + 1].x) * 0.5f, segmentControlValue (chain, segment) };
}

int hitTestCurveNode (juce::Rectangle<int> graph, const CurveNodeChain& chain, juce::Point<int> pointer)
{
    for (size_t i = 0; i < chain.nodes.size(); ++i)
        if (withinHitRadius (curveToScreen (graph, chain.nodes[i]), pointer))
            return (int) i;
    return -1;
}

int hitTestCurveBend (juce::Rectangle<int> graph, const CurveNodeChain& chain, juce::Point<int> pointer)
{
    for (int k = 0; k + 1 < (int) chain.nodes.size(); ++k)
        if (withinHitRadius (curveToScreen (graph, bendHandlePosition (chain, k)), pointer))
            return k;
    return -1;
}

void drawFreehandStroke (CurveValues& table, juce::Rectangle<int> graph, juce::Point<int> a, juce::Point<int> b)
{
    jassert (! graph.isEmpty());
    const int top = graph.getY(), bottom = graph.getBottom();
    const int cy = curveGraphCentreY (graph);
    const double halfHeight = graph.getHeight() / 2.0;
    const int last = CurveTable::size - 1;

    const auto column = [&] (int x)
    {
        if (x < graph.getX())
            return 0;
        // The right edge lies one past the last pixel yet still counts, so the last entry can be
        // reached.
        const double fraction = (double) (std::min (x, graph.getRight()) - graph.getX()) / graph.getWidth();
        return juce::jlimit (0, last, roundHalfAway (fraction * last));
    };

    int lo = column (a.x), hi = column (b.x);
    // The bottom edge is included, so a stroke held below an even-height graph reaches -1.
    double yLo = juce::jlimit (top, bottom, a.y), yHi = juce::jlimit (top, bottom, b.y);
    if (lo > hi)
    {
        std::swap (lo, hi);
        std::swap (yLo, yHi);
    }

    for (int j = 0; j <= hi - lo; ++j)
    {
        // Equal columns would divide by zero. With t = 1 the entry takes yHi, which is still b's
        // height because nothing was swapped.
        const double t = hi > lo ? (double) j / (hi - lo) : 1.0;
        // From 100 to 110 over four steps, j = 1 gives 102.5, stored as the value of row 103.
        const int py = roundHalfAway (yLo + t * (yHi - yLo));
        table[(size_t) (lo + j)] = (float) juce::jlimit (-1.0, 1.0, (cy - py) / halfHeight);
    }
}

std::vector<int> curveGridLinesX (juce::Rectangle<int> graph, int divisions)
{
    // The outer edges are left out: 4 divisions of a 400 px width give lines at 100, 200 and 300
    // from the left.
    std::vector<int> lines;
    for (int i = 1; i < divisions; ++i)
        lines.push_back (roundHalfAway (graph.getX() + (double) graph.getWidth() * i / divisions));
    return lines;
}

std::vector<int> curveGridLinesY (juce::Rectangle<int> graph, int divisions)
{
    std::vector<int> lines;
    for (int j = 1; j < divisions; ++j)
        lines.push_back (roundHalfAway (graph.getY() + (double) graph.getHeight() * j / divisions));
    return lines;
}
} // namespace Thudvane
