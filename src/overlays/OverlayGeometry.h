#pragma once

#include <juce_graphics/juce_graphics.h>

// The module editors' frame: a panel centred in the window (capped in size, moved by a title-bar
// drag), its close box, title bar and content area, and each knob's label strip and value box.
// Everything here is a pure function of sizes and offsets, in integer logical pixels; halves
// truncate toward zero. Views recompute these whenever they need them.
namespace Thudvane
{
// How far the glow around a knob under a modulation drag reaches past the knob's bounds.
inline constexpr int dropGlowReach = 20;

// An editor's frame constants. The defaults are those most editors share; each editor states only
// what differs from them (always its size caps).
struct OverlayFrameSpec
{
    int maxWidth = 0;  // the panel is laid out in at most this much of the window
    int maxHeight = 0;
    int panelInset = 40; // taken from the capped size for the panel
    int titleBarHeight = 40;
    int contentInsetSide = 16; // left, right and bottom
    int contentInsetTop = 56;

    // Close box: its size, its left edge this far left of the panel's right edge, its top this far
    // below the panel's top; the cross runs from crossInset to size - crossInset inside it.
    int closeBoxSize = 24;
    int closeBoxFromRight = 34;
    int closeBoxTop = 10;
    float closeBoxCorner = 5.0f;
    int closeCrossInset = 6;
    float closeCrossThickness = 1.6f;

    // Title (the module title plus the suffix, bold) and caption (plain), from the panel's corner.
    const char* titleSuffix = "";
    float titleFontHeight = 15.0f;
    juce::Point<int> titleOrigin { 18, 8 };
    int titleHeight = 28;
    const char* caption = "";
    float captionFontHeight = 10.5f;
    juce::Point<int> captionOrigin { 18, 28 };
    int captionHeight = 16;

    juce::Colour outlineColour;
    juce::Colour knobColour;

    // Knob label strip and value box inside a cell.
    float labelFontHeight = 9.5f;
    int labelInset = 6;  // from the cell's sides
    int labelTop = 2;    // from the cell's top; the value box ends as far above its bottom
    int labelHeightCap = 16;
    int valueBoxHeightCap = 17;
    float valueFontHeight = 9.5f; // bold
};

// The panel in a window of that size, moved by the drag offset.
juce::Rectangle<int> overlayPanelBounds (int width, int height, juce::Point<int> dragOffset, const OverlayFrameSpec&);

juce::Rectangle<int> overlayCloseBoxBounds (juce::Rectangle<int> panel, const OverlayFrameSpec&);
juce::Rectangle<int> overlayTitleBarBounds (juce::Rectangle<int> panel, const OverlayFrameSpec&);
juce::Rectangle<int> overlayContentBounds (juce::Rectangle<int> panel, const OverlayFrameSpec&);
juce::Rectangle<int> overlayTitleTextBounds (juce::Rectangle<int> panel, const OverlayFrameSpec&);
juce::Rectangle<int> overlayCaptionBounds (juce::Rectangle<int> panel, const OverlayFrameSpec&);

// A knob's label strip at the top of its cell, and its value box at the bottom.
juce::Rectangle<int> overlayLabelBounds (juce::Rectangle<int> cell, const OverlayFrameSpec&);
juce::Rectangle<int> overlayValueBoxBounds (juce::Rectangle<int> cell, const OverlayFrameSpec&);

// Sectioned layouts: a section's share of the room, fraction x room in single precision,
// truncated and not below 0.
int overlaySectionHeight (float fraction, int room);

// Cell `column` of `columns` equal cells across a section: 10 px in from its sides, from 32 px
// below its top (under its header) to 10 px above its bottom.
juce::Rectangle<int> overlaySectionCell (juce::Rectangle<int> section, int column, int columns);

// A pill in a knob's place: as wide as the knob, at most maxHeight high, centred vertically.
juce::Rectangle<int> overlayPillInKnobPlace (juce::Rectangle<int> knobPlace, int maxHeight = 24);

// Where a modulation of m takes a parameter at normalised value v, as an offset from v: upward
// moves scale with the room above v, downward ones with the room below, and the reach stays
// within 0 to 1. Zero when m is zero.
double overlayModulationOffset (double normalisedValue, double modulation);

// A number knob's value text: two decimals below 10 in magnitude, none from there, trailing
// zeros dropped, then the unit exactly as the knob table gives it ("3.25 dB", "12%").
juce::String overlayNumberText (double value, const char* unitSuffix);
} // namespace Thudvane
