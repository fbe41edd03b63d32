/*
 * Turns presses, drags and releases into a close callback or a panel offset; the dragging flag
 * links a title-bar press to the calls that follow.
 */
#include "overlays/OverlayFrameMouse.h"

#include <utility>

namespace Thudvane
{
OverlayFrameMouse::OverlayFrameMouse (std::function<void()> closeEditor) : close (std::move (closeEditor))
{
}

bool OverlayFrameMouse::press (juce::Point<int> mouse, juce::Rectangle<int> closeBox, juce::Rectangle<int> titleBar)
{
    // The close box wins where the two rectangles overlap, and no drag starts.
    return pressOnCloseBox (mouse, closeBox) || pressOnTitleBar (mouse, titleBar);
}

bool OverlayFrameMouse::pressOnCloseBox (juce::Point<int> mouse, juce::Rectangle<int> closeBox)
{
    if (! closeBox.contains (mouse))
        return false;

    close();
    return true;
}

bool OverlayFrameMouse::pressOnTitleBar (juce::Point<int> mouse, juce::Rectangle<int> titleBar)
{
    if (! titleBar.contains (mouse))
        return false;

    dragging = true;
    startMouse = mouse;
    startOffset = offset;
    return true;
}

bool OverlayFrameMouse::drag (juce::Point<int> mouse) noexcept
{
    // Measured from the press, so repeated calls don't accumulate: offset (10, 0), pressed at
    // (100, 50), mouse at (130, 45) gives (40, -5).
    if (dragging)
        offset = startOffset + (mouse - startMouse);
    return dragging;
}

bool OverlayFrameMouse::release() noexcept
{
    const bool wasDragging = dragging;
    dragging = false;
    return wasDragging;
}

void OverlayFrameMouse::reset() noexcept
{
    offset = {};
    // Without this, a drag call after a mid-drag reset would move the offset again.
    dragging = false;
}
} // namespace Thudvane
