#pragma once

#include "overlays/OverlayGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <span>

// The EQ editor's geometry: its frame constants, the areas of the panel in both modes, the band
// rows and their controls, the header boxes and the main strip. Pure functions of the panel and
// the band model, in integer pixels; halves truncate toward zero.
namespace Thudvane
{
const OverlayFrameSpec& eqFrameSpec();

// The panel's areas. Advanced: the graph at the left with the keyboard strip under it and the
// band rows in a 210 px column at its right; Easy: the graph across the panel and the three rows
// side by side in a 128 px band under the keyboard strip. The main strip takes the bottom.
struct EqEditorAreas
{
    juce::Rectangle<int> graph;
    juce::Rectangle<int> keyboardStrip;
    juce::Rectangle<int> rows;
    juce::Rectangle<int> mainStrip;
};

EqEditorAreas eqEditorAreas (juce::Rectangle<int> panel, bool easy);

// The analyser's In / Out / Both selector in the title bar, and its button i (0 In, 1 Out, 2 Both).
juce::Rectangle<int> eqAnalyserSelectorBounds (juce::Rectangle<int> panel);
juce::Rectangle<int> eqAnalyserButtonBounds (juce::Rectangle<int> panel, int index);

// The width of the Advanced rows column.
inline constexpr int eqRowsColumnWidth = 210;

// A band row's height: 19 collapsed, else 200 for M-Shape, 237 for M-Resonator, 128 for the rest.
int eqRowHeight (bool collapsed, int type);

// Band b's row inside the rows content: stacked rows of the given heights (Advanced), or equal
// columns across the content (Easy).
juce::Rectangle<int> eqRowBounds (bool easy, int band, std::span<const int> rowHeights, juce::Rectangle<int> content);

// The header boxes of a row (Advanced only): collapse, bypass and remove, at the row's top right.
struct EqRowHeaderBoxes
{
    juce::Rectangle<int> collapse, bypass, remove;
};

EqRowHeaderBoxes eqRowHeaderBoxes (juce::Rectangle<int> row);

// Where an expanded row puts its controls; rectangles a type does not use are empty.
struct EqBandRowLayout
{
    juce::Rectangle<int> freq, gain, q, type, slope, low, high, partial;
};

EqBandRowLayout eqBandRowLayout (juce::Rectangle<int> row, int type);

// What a row draws around its controls. The header (type dot, band label, type name) is in every
// row; the captions only in expanded ones. Each knob caption area holds the caption line at its top
// and the value box at its bottom.
struct EqBandRowDecor
{
    juce::Rectangle<float> body;   // the rounded row body
    juce::Rectangle<float> dot;    // the type dot
    juce::Rectangle<int> label;    // "Band n"
    juce::Rectangle<int> typeName;
    juce::Rectangle<int> freqCaption, gainCaption, qCaption;
    juce::Rectangle<int> typeLabel, slopeLabel;
    juce::Rectangle<int> lowCaption, highCaption; // M types only
};

EqBandRowDecor eqBandRowDecor (juce::Rectangle<int> row, bool easy, bool collapsed, int type);

// A knob caption area: the caption line and the value box under the knob.
struct EqKnobCaptionLayout
{
    juce::Rectangle<int> caption, valueBox;
};

EqKnobCaptionLayout eqKnobCaptionLayout (juce::Rectangle<int> area);

// The main strip: its heading line, and for each of `count` columns its caption line, knob and
// value box.
struct EqMainStripColumn
{
    juce::Rectangle<int> caption, knob, valueBox;
};

juce::Rectangle<int> eqMainStripHeading (juce::Rectangle<int> strip);
EqMainStripColumn eqMainStripColumn (juce::Rectangle<int> strip, int column, int count);
} // namespace Thudvane
