#pragma once

#include "overlays/CurveNodeModel.h"
#include "overlays/OverlayGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Where the drawn-curve editor puts things and how its graph maps to the curve: pure functions of
// the window size, the panel's drag offset and the graph area, in integer logical pixels.
namespace Thudvane
{
// The editor's panel frame: capped at 740 x 460, centred, moved by the drag offset.
const OverlayFrameSpec& curveDrawFrameSpec();

struct CurveDrawLayout
{
    juce::Rectangle<int> panel, graph, titleStrip, reset, draw, points, snapX, snapY, snap, close, hint;
};

CurveDrawLayout curveDrawLayout (int width, int height, juce::Point<int> dragOffset);

// The graph's centre height: the curve's 0.
int curveGraphCentreY (juce::Rectangle<int> graph);

// A curve point on screen, rounded half away from zero.
juce::Point<int> curveToScreen (juce::Rectangle<int> graph, juce::Point<float> curvePoint);

// A screen point on the curve, held within 0..1 and -1..1. The graph must not be empty.
juce::Point<float> screenToCurve (juce::Rectangle<int> graph, juce::Point<int> screenPoint);

// A screen height as a curve value, held within -1..1. The graph must not be empty.
float screenToCurveValue (juce::Rectangle<int> graph, int screenY);

// Where segment k's bend handle sits: at the mid x of its nodes and the height of its control
// value (not on the curve).
juce::Point<float> bendHandlePosition (const CurveNodeChain& chain, int segment);

// The first node (by index) whose screen point lies less than 10 px from the pointer, or -1.
int hitTestCurveNode (juce::Rectangle<int> graph, const CurveNodeChain& chain, juce::Point<int> pointer);

// The first segment whose bend handle lies less than 10 px from the pointer, or -1.
int hitTestCurveBend (juce::Rectangle<int> graph, const CurveNodeChain& chain, juce::Point<int> pointer);

// A freehand stroke from a to b over the graph, written into the table: every entry between the
// two ends' columns gets the height of the straight line between them. The same entries whichever
// way the stroke runs; a stroke within one column writes that entry at b's height. The graph must
// not be empty.
void drawFreehandStroke (CurveValues& table, juce::Rectangle<int> graph, juce::Point<int> a, juce::Point<int> b);

// The grid lines at each division of the graph (none for 0 or 1 divisions).
std::vector<int> curveGridLinesX (juce::Rectangle<int> graph, int divisions);
std::vector<int> curveGridLinesY (juce::Rectangle<int> graph, int divisions);
} // namespace Thudvane
