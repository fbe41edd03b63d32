#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

// Pure geometry of the patch canvas: sizes, the default grid, the fixed regions inside a card, the
// output node's control metrics, cable curves and their hit tests, and the frequency and gain axes
// of EQ faces. All rectangles are in integer canvas pixels; a card rectangle passed in may be in
// canvas coordinates (hit tests) or the card's own (painting), the result follows it.

namespace CanvasSize
{
inline constexpr int width = 2400;
inline constexpr int height = 2600;

inline constexpr int cardWidth = 240;

// The strips along a card's bottom (switch rows, STACK, the editor strip): inset 6 px each side.
inline constexpr int stripInset = 6;
inline constexpr int stripWidth = cardWidth - 2 * stripInset;
inline constexpr int stripHeight = 14;

// Furthest a card's top-left corner goes, so that a whole card stays on the canvas.
inline constexpr int maxCardX = 2156;
inline constexpr int maxCardY = 2382;

// Stored positions are read as numbers and capped here before truncation to int.
inline constexpr double maxStoredCoordinate = 1000000.0;

inline constexpr int audioInWidth = 120;
inline constexpr int audioInHeight = 52;
inline constexpr int outputWidth = 176;
inline constexpr int outputHeight = 233;

inline const juce::Point<int> defaultAudioInPosition { 20, 20 };
inline const juce::Point<int> defaultOutputPosition { 852, 20 };
} // namespace CanvasSize

// Distance under which a port, an amount handle or a cable counts as hit.
inline constexpr int kHitDistance = 10;

// Where a slot's card sits when it has no stored position: four columns, one row per four slots.
juce::Point<int> defaultGridPosition (int slot) noexcept;

// A stored position (two LAYOUT values) as the canvas uses it: absent unless both coordinates are
// finite numbers of 0 or more; each is capped at CanvasSize::maxStoredCoordinate and truncated.
std::optional<juce::Point<int>> storedPosition (const juce::var& x, const juce::var& y);

//==============================================================================
// Regions inside a card rectangle.
juce::Rectangle<int> getSwapButtonBounds (juce::Rectangle<int> card) noexcept;
juce::Rectangle<int> getBypassButtonBounds (juce::Rectangle<int> card) noexcept;
juce::Rectangle<int> getLockButtonBounds (juce::Rectangle<int> card) noexcept;
juce::Rectangle<int> getCollapseButtonBounds (juce::Rectangle<int> card) noexcept;
juce::Rectangle<int> getFaceBounds (juce::Rectangle<int> card) noexcept;
juce::Rectangle<int> getBottomRowBounds (juce::Rectangle<int> card) noexcept;
juce::Rectangle<int> getSecondRowBounds (juce::Rectangle<int> card) noexcept;
juce::Rectangle<int> getStackMinusBounds (juce::Rectangle<int> card) noexcept;
juce::Rectangle<int> getStackLabelBounds (juce::Rectangle<int> card) noexcept;
juce::Rectangle<int> getStackPlusBounds (juce::Rectangle<int> card) noexcept;

// The "Open editor" strip: on the bottom row, or above it when the card has a bottom pill row.
juce::Rectangle<int> getEditorStripBounds (juce::Rectangle<int> card, bool raised) noexcept;

// Where one of the regions above takes presses: the header buttons are drawn 16 px square and
// the strips 14 px high; each takes presses over at least 20 x 20 about its middle (neighbours
// still 2 px apart, the strips one above the other just touching).
juce::Rectangle<int> pressAreaOf (juce::Rectangle<int> drawn);

//==============================================================================
// The output node's controls, relative to its top-left corner, for a node of width w.
struct OutputNodeLayout
{
    int marginX = 10;
    int columnWidth = 0;
    int knobSize = 40;
    int captionY = 32;
    int knobY = 45;
    int valueY = 85;
    int modeCaptionY = 103;
    int modeY = 116;
    int channelCaptionY = 142;
    int channelY = 155;
    int meterY = 185;
    int height = 233;

    // Left edge of knob i (0 mix, 1 gain, 2 ceiling), centred in its column.
    int knobX (int i) const noexcept { return marginX + (columnWidth - knobSize) / 2 + i * columnWidth; }
};

OutputNodeLayout getOutputNodeLayout (int w) noexcept;

//==============================================================================
// Cables.

// One cubic from a to b, leaving and arriving horizontally, both control points above the middle.
juce::Path makeCablePath (juce::Point<int> from, juce::Point<int> to);

// The point of that cubic at t (0 .. 1).
juce::Point<float> cablePointAt (juce::Point<int> from, juce::Point<int> to, float t) noexcept;

// Distance from p to the cubic, measured on the 32 straight pieces the hit test uses.
float distanceToCable (juce::Point<int> from, juce::Point<int> to, juce::Point<int> p) noexcept;

// The first handle whose distance from p, truncated, is below kHitDistance; -1 when none.
int findHandleNear (juce::Point<int> p, const std::vector<juce::Point<int>>& handles);

// Whether p is near a port or handle at that position (truncated distance below kHitDistance).
bool isNearPoint (juce::Point<int> p, juce::Point<int> target) noexcept;

//==============================================================================
// EQ faces: 20 Hz .. 20 kHz log across the face, +-30 dB over its height around the middle.
float eqFrequencyToX (float x0, float width, float hz) noexcept;
float eqXToFrequency (float x0, float width, float x) noexcept;
float eqGainToY (juce::Rectangle<int> face, float db) noexcept;
float eqYToGain (juce::Rectangle<int> face, float y) noexcept;
