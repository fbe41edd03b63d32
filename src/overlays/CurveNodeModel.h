#pragma once

#include "processor/CurveText.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The drawn-curve editor's model: which curve each kind edits, the node chain that a curve can be
// built from, its edits and its snap grid. Pure functions of their arguments, shared by the
// overlay, its tests and its benchmark.
namespace Thudvane
{
// The seven curves the editor draws. The target is a slot, except for the LFO shape where it is
// the LFO (0 or 1).
enum class CurveKind : int
{
    distortion = 0, lfo, volumeShaper, waveshaper, sampleAmpEnvelope, samplePitchEnvelope, pitchEnvelope
};
inline constexpr int kNumCurveKinds = 7;

struct CurveKindInfo
{
    CurveFamily family;
    const char* titleSuffix; // after the module title (the LFO's title is built apart)
    const char* hint;        // what a freehand stroke draws
    juce::Colour accent;
};

// The kind's table family, title, hint and colour; null for a number that is no kind.
const CurveKindInfo* curveKindInfo (int kind);

// Whether the target index exists for the kind (a slot 0..63, or LFO 0..1).
bool isValidCurveTarget (int kind, int target);

// The LAYOUT key of the node chain beside the kind's table: the family's node stem and the
// target ("distCurveNodes5").
juce::Identifier curveNodesKey (int kind, int target);

//==============================================================================
// A chain of nodes joined by segments that each bend by a quadratic curve. Node x runs from 0 to 1
// across the table, y from -1 to 1; segment k runs from node k to node k + 1 and bends through the
// control value clamp ((y_k + y_(k+1)) / 2 + bend_k, -1, 1). A bend of 0 is a straight line.
struct CurveNodeChain
{
    std::vector<juce::Point<float>> nodes;
    std::vector<float> bends; // one per segment

    bool isUsable() const noexcept { return nodes.size() >= 2 && bends.size() + 1 == nodes.size(); }
    bool operator== (const CurveNodeChain&) const = default;
};

// How far a bend reaches: the control value follows the pointer over -1..1 from a segment whose
// mean height is anywhere in -1..1.
inline constexpr float kMaxCurveBend = 2.0f;

// Whether a chain read from outside can be edited: at least two nodes, x never decreasing and
// running from exactly 0 to exactly 1, every y within -1..1, every bend within what a bend drag
// can give. Anything else is refused, and the editor starts from the table instead.
bool isAcceptableNodeChain (const CurveNodeChain& chain);

// The chain an editor starts from when none is stored: the table's two ends, joined straight.
CurveNodeChain endNodesOf (const CurveValues& table);

// The control value of segment k.
float segmentControlValue (const CurveNodeChain& chain, int segment);

// The 129 table values the chain draws. A point on a node belongs to the segment on its left.
CurveValues curveValuesFromNodes (const CurveNodeChain& chain);

//==============================================================================
// Edits. Each takes a usable chain.

// Inserts a node at p with x held within 0.01..0.99, before the first inner node at or right of
// it; both halves of the split segment become straight. Returns the new node's index.
int insertCurveNode (CurveNodeChain& chain, juce::Point<float> p);

// Moves node n to p: the end nodes keep their x; an inner node stays 0.005 inside its neighbours
// (or at their midpoint when they are closer than that), so nodes never pass each other.
void moveCurveNode (CurveNodeChain& chain, int node, juce::Point<float> p);

// Removes an inner node and straightens the merged segment; false (and nothing changes) for an end.
bool removeCurveNode (CurveNodeChain& chain, int node);

// Bends segment k so that its control value lies at height v (-1..1).
void bendSegmentTo (CurveNodeChain& chain, int segment, float v);

//==============================================================================
// Snap grid: each axis 0 (off) or one of the divisions the grid buttons step through.

// 0 -> 2 -> 3 -> 4 -> 6 -> 8 -> 12 -> 16 -> 24 -> 32 -> 0; anything else gives 0.
int nextSnapDivision (int divisions);

// "X off" or "X 4" (likewise for Y).
juce::String snapButtonText (char axis, int divisions);

// x to the nearest of divisionsX steps over 0..1, y to the nearest of divisionsY steps over -1..1,
// each only when its divisions are above 0; halves round away from zero.
juce::Point<float> snapCurvePoint (juce::Point<float> p, int divisionsX, int divisionsY);
} // namespace Thudvane
