#pragma once

#include "overlays/OverlayGeometry.h"
#include "overlays/OverlayKnobSpec.h"

#include <array>
#include <vector>

struct ScopeRing;

// The advanced compressor editor's table, layout and display geometry: a row of three displays
// (input scope, transfer curve, output scope) above a two-by-four knob grid whose knobs follow the
// mode, Normal or OTT. Pure functions of the content rectangle and the mode.
namespace Thudvane
{
const OverlayFrameSpec& compressorFrameSpec();

extern const std::array<OverlayKnobSpec, 14> compressorKnobTable;
extern const std::array<OverlayPillSpec, 2> compressorPills;

struct CompressorRows
{
    static constexpr int mode = 0, attack = 1, threshold = 2, ratio = 3, release = 4, makeup = 5, knee = 6,
                         detect = 7, ottDepth = 8, ottLow = 9, ottMid = 10, ottHigh = 11, ottLowX = 12, ottHighX = 13;
};

// The table rows at grid positions 0 to 7 (top line left to right, then the bottom line).
const std::array<int, 8>& compressorVisibleRows (bool ottMode);

// A row's grid position in the mode, -1 when the mode hides it.
int compressorGridPosition (bool ottMode, int row);

// The caption of a row: the table's, but Attack reads "Time" in OTT mode.
juce::String compressorRowLabel (bool ottMode, int row);

struct CompressorDisplays
{
    juce::Rectangle<int> inScope, curveBox, outScope, knobSection;
};

CompressorDisplays compressorDisplays (juce::Rectangle<int> content);

// A row's cell (label, knob, value box) and its knob, pill or nothing when the mode hides it.
juce::Rectangle<int> compressorCellBounds (juce::Rectangle<int> content, bool ottMode, int row);
juce::Rectangle<int> compressorControlBounds (juce::Rectangle<int> content, bool ottMode, int row);

//==============================================================================
// The transfer curve, both axes from -60 dB (left, bottom) to 0 dB (right, top) over the box.

// The output level at an input level, the engine's static curve.
float compressorOutputDb (float inputDb, float thresholdDb, float ratio, float kneeDb);

// A level pair on the box; levels above 0 dB sit on the top or right edge, below -60 dB on the
// bottom or left edge.
juce::Point<float> compressorCurvePoint (juce::Rectangle<int> box, float inputDb, float outputDb);

// The axis caption "IN dB / OUT dB": in the box's top-left corner, above the unity line, where
// the curve (a compressor only ever lowers the level) never goes.
juce::Rectangle<int> compressorAxisCaptionBounds (juce::Rectangle<int> box, juce::Rectangle<int> content);

// The 49 points of the curve, from -60 dB to 0 dB input.
std::vector<juce::Point<float>> compressorTransferCurve (juce::Rectangle<int> box, float thresholdDb, float ratio,
                                                         float kneeDb);

// The detector's level in dB from its envelope: the envelope itself in Peak mode, its square root
// in RMS mode (it then holds a mean square), floored at -120 dB; a non-finite envelope is silence.
float compressorDetectorLevelDb (float envelope, bool rms);

// Where the detector sits on the curve.
juce::Point<float> compressorOperatingPoint (juce::Rectangle<int> box, float envelope, bool rms, float thresholdDb,
                                             float ratio, float kneeDb);

//==============================================================================
// A scope trace of a ring, oldest sample at the box's left edge and newest at its right, full
// scale reaching 0.44 of the box height from its centre. Each pixel column keeps only its lowest
// and highest sample, in the order they came, so the trace has at most two points per column;
// samples outside -1 to 1 are drawn at the limit, non-finite ones as 0.
std::vector<juce::Point<float>> ringTracePoints (const ScopeRing& ring, juce::Rectangle<int> box);

// Where the engine writes a ring's next sample; a trace is out of date once it moved.
int ringWritePosition (const ScopeRing& ring);

// The trace drawn as one upright stroke per pixel column, from the column's lowest to its highest
// point and on to where the trace enters the next column, lineWidth thick: what the line between
// those points covers, at the cost of a small rectangle per column (far cheaper to fill than the
// stroked outline of a dense zig-zag).
std::vector<juce::Rectangle<float>> ringTraceStrokes (const std::vector<juce::Point<float>>& points, juce::Rectangle<int> box,
                                             float lineWidth);
} // namespace Thudvane
