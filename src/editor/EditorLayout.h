#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

// Where the editor window puts its children, as pure functions of the window size, the interface
// scale and the panel flags. Everything but the zoom works in logical units: the design space is
// 1280 x 925 at scale 1, and the zoom root scales it as a whole.
namespace Thudvane::EditorLayout
{
using Rect = juce::Rectangle<int>;

inline constexpr int designWidth = 1280;
inline constexpr int designHeight = 925;
inline constexpr int topBarHeight = 66;
inline constexpr int logoWidth = 200;

// The host's resize limits before the scale raises the minimum, and the size of a first opening.
inline constexpr int minimumWidth = 900, minimumHeight = 925;
inline constexpr int maximumWidth = 3840, maximumHeight = 1600;
inline constexpr int defaultWidth = 1500, defaultHeight = 1065;

// The zoom of the window: the user's scale while the window holds the design size at that scale,
// otherwise whatever fits the design space in (never below 0.05); and the logical size it gives.
struct Zoom
{
    float scale = 1.0f;
    int logicalWidth = designWidth;
    int logicalHeight = designHeight;
};

Zoom computeZoom (int width, int height, float uiScale);

// The design size at the scale, in pixels: the smallest window that shows it unzoomed.
juce::Point<int> minimumSizeFor (float uiScale);

// A group of top-bar controls: the area its caption spans and the caption.
struct TopBarFrame
{
    Rect area;
    juce::String title;
};

struct TopBar
{
    Rect logo;
    Rect bankBox, presetBox, favouriteButton, presetMenuButton, previousPresetButton, nextPresetButton,
        saveAsButton, browseButton, undoButton, redoButton, hidePanelsButton, fitToScreenButton, scaleBox;
    Rect statusArea;
    Rect helpButton, updateButton;
    std::vector<TopBarFrame> frames;
};

// logoSize is the top-bar logo image's size, (0, 0) when there is none.
TopBar layoutTopBar (int logicalWidth, juce::Point<int> logoSize);

struct PanelFlags
{
    bool paletteCollapsed = false;
    bool rightPanelCollapsed = false;
    bool modPanelCollapsed = false;
};

// The body below the top bar. A collapsed panel's viewport gets empty bounds and is hidden.
struct Body
{
    Rect modulationViewport, modPanelToggle;
    Rect paletteViewport, paletteToggle;
    Rect outputViewport, rightPanelToggle;
    Rect scopePanel, groupTabBar, canvasViewport;
    Rect overlays; // every full-window layer
};

Body layoutBody (int logicalWidth, int logicalHeight, PanelFlags flags);

// The canvas inside its viewport: never smaller than 2400 x 2600.
juce::Point<int> canvasSizeFor (Rect canvasViewport);

// The size of a first opening: the stored size when both are positive, else the default; each
// dimension reduced to the display's usable area when one with a positive size is known.
juce::Point<int> initialSize (int storedWidth, int storedHeight, std::optional<Rect> displayUserArea);

// "Fit to Screen" inside a host (no document window of our own): the display's size capped at
// 2780 x 3065 (that size without a display), clamped into [minimum, maximum] (the minimum wins).
juce::Point<int> fittedSize (std::optional<Rect> displayUserArea, juce::Point<int> minimum, juce::Point<int> maximum);

// The size "Restore" goes back to: a width that is not positive becomes 1200, a height 1065.
juce::Point<int> restoredSize (Rect boundsBeforeFit);
} // namespace Thudvane::EditorLayout
