/*
 * Computes window sizes and child rectangles from plain numbers, keeping no state between calls.
 * The window's pixel size goes through computeZoom first, and the logical size it returns is what
 * layoutTopBar and layoutBody take; canvasSizeFor then needs the canvas viewport from the body.
 * The body is carved by subtraction, each panel taking at most what is left, so a small window
 * shrinks panels to nothing instead of giving negative sizes.
 */
#include "EditorLayout.h"

#include <algorithm>

namespace Thudvane::EditorLayout
{
// A 900 x 925 window at scale 1 is too narrow, so the scale becomes 900 / 1280, about 0.703. The
// logical size is then 1280 x 1316: the tighter side fits exactly and the other gains room.
Zoom computeZoom (int width, int height, float uiScale)
{
    const auto minimum = minimumSizeFor (uiScale);

    float s = uiScale;
    if (width < minimum.x || height < minimum.y)
        s = std::min ((float) width / (float) designWidth, (float) height / (float) designHeight);
    // Keeps the divisions below away from zero when the window has no size yet.
    s = std::max (s, 0.05f);

    return { s, juce::roundToInt ((float) width / s), juce::roundToInt ((float) height / s) };
}

juce::Point<int> minimumSizeFor (float uiScale)
{
    return { juce::roundToInt ((float) designWidth * uiScale), juce::roundToInt ((float) designHeight * uiScale) };
}

TopBar layoutTopBar (int logicalWidth, juce::Point<int> logoSize)
{
    TopBar bar;
    const bool hasLogo = logoSize.x > 0 && logoSize.y > 0;
    bar.logo = { 11, (topBarHeight - logoSize.y) / 2, logoSize.x, logoSize.y };

    // The left edge that the controls and frames are measured from: 235 with a logo 200 wide, 225
    // without one.
    const int x0 = hasLogo ? logoSize.x + 35 : 225;
    const auto control = [x0] (int offset, int width) { return Rect (x0 + offset, 26, width, 28); };

    bar.bankBox = control (0, 88);
    bar.presetBox = control (94, 148);
    bar.favouriteButton = control (246, 26);
    bar.presetMenuButton = control (276, 26);
    bar.previousPresetButton = control (308, 24);
    bar.nextPresetButton = control (334, 24);
    bar.saveAsButton = control (364, 58);
    bar.browseButton = control (426, 62);
    bar.undoButton = control (504, 46);
    bar.redoButton = control (552, 46);
    bar.hidePanelsButton = control (614, 84);
    bar.fitToScreenButton = control (704, 98);
    bar.scaleBox = control (808, 76);
    bar.statusArea = control (900, 86);

    // The right-hand buttons follow the window edge until they reach a fixed distance from x0. At
    // logical width 1280 with x0 at 235, 1112 loses to 1261, so the help button starts at 1227.
    const int r = std::max (logicalWidth - 168, x0 + 1026);
    bar.helpButton = { r - 34, 26, 28, 28 };
    bar.updateButton = { r - 136, 26, 96, 28 };

    // Each frame starts where the one before it ends, so changing one width means moving all that
    // follow.
    bar.frames = { { { x0 - 8, 0, 504, topBarHeight }, "PRESET" },
                   { { x0 + 496, 0, 110, topBarHeight }, "HISTORY" },
                   { { x0 + 606, 0, 286, topBarHeight }, "VIEW" },
                   { { x0 + 892, 0, 102, topBarHeight }, "PATCH" } };
    return bar;
}

// Space goes to the modulation panel and its toggle first, then to the palette, the right panel
// and their toggles. At 1280 x 925 with all panels open, the canvas viewport gets 870 x 414.
Body layoutBody (int lw, int lh, PanelFlags flags)
{
    Body body;
    int avail = std::max (lh - topBarHeight, 0);

    if (! flags.modPanelCollapsed)
    {
        const int mph = std::min (avail, 224);
        avail -= mph;
        body.modulationViewport = { 0, topBarHeight + avail, lw, mph };
    }

    const int modToggleHeight = std::min (avail, 16);
    avail -= modToggleHeight;
    // The button keeps its full 16 height and is centred on its strip even when the strip is
    // squeezed. The side toggles do the same with their width of 22.
    body.modPanelToggle = { (lw - 28) / 2, topBarHeight + avail - (16 - modToggleHeight) / 2, 28, 16 };
    const int ch = avail;

    int pw = 0;
    if (! flags.paletteCollapsed)
    {
        pw = std::min (lw, 162);
        body.paletteViewport = { 0, topBarHeight, pw, ch };
    }

    const int rest = lw - pw;
    const int t1 = std::min (rest, 22);
    const int cx = pw + t1;
    const int rest2 = rest - t1;
    const int ty = (ch - 40) / 2 + topBarHeight;
    body.paletteToggle = { pw - (22 - t1) / 2, ty, 22, 40 };

    int rest3 = rest2;
    if (! flags.rightPanelCollapsed)
    {
        const int rw = std::min (rest2, 204);
        body.outputViewport = { lw - rw, topBarHeight, rw, ch };
        rest3 = rest2 - rw;
    }

    const int t2 = std::min (rest3, 22);
    const int cw = rest3 - t2;
    body.rightPanelToggle = { cx + rest3 - (t2 + (22 - t2) / 2), ty, 22, 40 };

    const int sh = std::min (ch, 175);
    const int gh = std::min (ch - sh, 30);
    body.scopePanel = { cx, topBarHeight, cw, sh };
    body.groupTabBar = { cx, topBarHeight + sh, cw, gh };
    body.canvasViewport = { cx, topBarHeight + sh + gh, cw, ch - sh - gh };

    // 240 is the panel's 224 plus the toggle strip's 16, so overlays stop above both: 685 high in
    // a 925 window. These numbers must change together.
    const int oh = flags.modPanelCollapsed ? lh : std::max (lh, 240) - 240;
    body.overlays = { 0, 0, lw, oh };
    return body;
}

juce::Point<int> canvasSizeFor (Rect canvasViewport)
{
    return { std::max (canvasViewport.getWidth(), 2400), std::max (canvasViewport.getHeight(), 2600) };
}

juce::Point<int> initialSize (int storedWidth, int storedHeight, std::optional<Rect> displayUserArea)
{
    juce::Point<int> size (defaultWidth, defaultHeight);
    if (storedWidth > 0 && storedHeight > 0)
        size = { storedWidth, storedHeight };

    if (displayUserArea.has_value() && displayUserArea->getWidth() > 0 && displayUserArea->getHeight() > 0)
        size = { std::min (size.x, displayUserArea->getWidth()), std::min (size.y, displayUserArea->getHeight()) };

    return size;
}

// With a minimum height of 1850 and a maximum of 1600, the result is 1850.
juce::Point<int> fittedSize (std::optional<Rect> displayUserArea, juce::Point<int> minimum, juce::Point<int> maximum)
{
    juce::Point<int> size (2780, 3065);
    if (displayUserArea.has_value())
        size = { std::min (displayUserArea->getWidth(), 2780), std::min (displayUserArea->getHeight(), 3065) };

    // The minimum wins where the two limits cross.
    size.x = std::max (std::min (size.x, maximum.x), minimum.x);
    size.y = std::max (std::min (size.y, maximum.y), minimum.y);
    return size;
}

// Each side falls back separately, so 0 x 800 gives 1200 x 800.
juce::Point<int> restoredSize (Rect boundsBeforeFit)
{
    return { boundsBeforeFit.getWidth() > 0 ? boundsBeforeFit.getWidth() : 1200,
             boundsBeforeFit.getHeight() > 0 ? boundsBeforeFit.getHeight() : 1065 };
}
} // namespace Thudvane::EditorLayout
