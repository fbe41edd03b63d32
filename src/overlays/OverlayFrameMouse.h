#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace Thudvane
{
// The frame's own mouse handling, the same in every full-window editor: a press on the close box
// closes the editor, a press on the title bar moves the panel with the mouse until the release.
// The panel's offset from its centred place stays until the editor closes (reset).
//
// An editor asks press (or the two halves of it, where its own controls come between them) first
// in its mouseDown, passes its drags to drag and its releases to release, and lays the panel out
// at getOffset().
class OverlayFrameMouse
{
public:
    explicit OverlayFrameMouse (std::function<void()> closeEditor);

    // True when the press was the frame's: on the close box (the editor is closed) or on the title
    // bar (a drag begins).
    bool press (juce::Point<int> mouse, juce::Rectangle<int> closeBox, juce::Rectangle<int> titleBar);
    bool pressOnCloseBox (juce::Point<int> mouse, juce::Rectangle<int> closeBox);
    bool pressOnTitleBar (juce::Point<int> mouse, juce::Rectangle<int> titleBar);

    // While a title drag runs the offset follows the mouse, and the answer is true.
    bool drag (juce::Point<int> mouse) noexcept;

    // True when it ended a title drag.
    bool release() noexcept;

    // Back to the centre, no drag.
    void reset() noexcept;

    juce::Point<int> getOffset() const noexcept { return offset; }
    bool isDragging() const noexcept { return dragging; }

private:
    std::function<void()> close;
    juce::Point<int> offset, startMouse, startOffset;
    bool dragging = false;
};
} // namespace Thudvane
