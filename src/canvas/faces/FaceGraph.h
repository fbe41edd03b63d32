#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

class PatchCanvasComponent;
struct CurveTable;

// What the card faces share: the graph box most of them plot into, keys made of the values they
// draw from, raw slot values, and curves kept between paints.
namespace CardFaceGraph
{
// The common graph of a card at area (x, y, w, h): x + 4 .. x + w - 4, y + 30 .. y + 110, the
// centre line (level 0) at y + 70.
struct Box
{
    float left = 0.0f, width = 0.0f, top = 0.0f, bottom = 0.0f, centre = 0.0f;
};

Box boxOf (juce::Rectangle<int> area) noexcept;

// The bits of a value, for folding into keys.
juce::uint64 bitsOf (float value) noexcept;

// The area's place and size folded into one key.
juce::uint64 areaKey (juce::Rectangle<int> area) noexcept;

// A drawn curve's 129 values folded into one key; 0 for none.
juce::uint64 curveTableKey (const CurveTable* table) noexcept;

// A drawn curve read at t in 0 .. 1 (clamped) by linear interpolation between its entries.
float curveTableAtTime (const CurveTable& table, float t) noexcept;

// The raw value of the slot's parameter of that name; 0 when the module has no such parameter.
float rawSlotValue (PatchCanvasComponent& canvas, int slot, const juce::String& name);

// The slot's parameter with the slot's live modulation on its row, as the engine applies it.
float modulatedSlotValue (PatchCanvasComponent& canvas, int slot, const char* name);

// A polyline through the points.
void addPolyline (juce::Path& path, const std::vector<juce::Point<float>>& points);

// Strokes the curve `part` of the slot with the given thickness (mitered joints, butt ends). The
// curve is made by build only when key changes, and at unit scale its stroked outline is kept
// too (in part + 1), so an unchanged face strokes nothing.
void drawCachedCurve (PatchCanvasComponent& canvas, juce::Graphics& g, int slot, int part, juce::uint64 key,
                      float thickness, const std::function<void (std::vector<juce::Point<float>>&)>& build);

// The hint of a face that waits for a drawn curve: "Double-click to draw", fitted on one line in
// (x + 4, y + 96, w - 8, 14), in the secondary text colour.
void drawDrawHint (PatchCanvasComponent& canvas, juce::Graphics& g, juce::Rectangle<int> area,
                   const juce::String& text = "Double-click to draw");

// One line of text in g's colour, fitted to its area (smaller down to 8 px, then shortened at its
// end), from the canvas's layout cache.
void drawFaceText (PatchCanvasComponent& canvas, juce::Graphics& g, const juce::String& text, const juce::Font& font,
                   juce::Rectangle<int> area, juce::Justification justification);

// Where a face may write: the card's width less 8 px on either side, which its port symbols and
// cable handles take at the card's edges.
inline constexpr int kFaceTextMargin = 8;
float faceTextLeft (juce::Rectangle<int> area) noexcept;
float faceTextRight (juce::Rectangle<int> area) noexcept;

// Left edges for boxes of the given widths laid along [left, right] in their order: each as near as
// the others let it to being centred on its wish, none overlapping the next (a gap between them),
// none beyond the ends while they fit there together.
std::vector<float> spreadAlong (const std::vector<float>& wishedCentres, const std::vector<float>& widths, float left,
                                float right, float gap);

// The same line over the fading centre line that most faces draw first: white alpha 0.1,
// 1 px, from x + 4 to x + w - 4 at height y.
void drawCentreLine (juce::Graphics& g, juce::Rectangle<int> area, float y);
} // namespace CardFaceGraph
