/*
 * Holds the clip editor's fixed data and its grid arithmetic. A row number is both the index into
 * the knob table and the grid position, so the table's order is the order on screen. Rows outside
 * the table get an empty rectangle.
 */
#include "overlays/ClipperEditorLayout.h"

#include "ui/ThudvaneTheme.h"

#include <algorithm>

namespace Thudvane
{
const OverlayFrameSpec& clipperFrameSpec()
{
    static const OverlayFrameSpec spec = []
    {
        OverlayFrameSpec s;
        s.maxWidth = 660;
        s.maxHeight = 360;
        s.titleBarHeight = 36;
        s.contentInsetSide = 18;
        s.contentInsetTop = 54;
        s.titleSuffix = ": Clip Distortion";
        s.caption = "Input Gain -> Drive -> Tone (HP) -> Symmetry clip -> Clip Filter (LP) -> Mix -> LP Filter "
                    "-> Output Gain  |  Esc = close";
        s.outlineColour = ThudvaneTheme::grey;
        s.knobColour = ThudvaneTheme::grey;
        s.labelInset = 10;
        s.labelHeightCap = 15;
        s.valueBoxHeightCap = 16;
        return s;
    }();
    return spec;
}

const std::array<OverlayKnobSpec, 8> clipperKnobTable { {
    modulatableKnob ("utilClipInputGain", "Input Gain", " dB"),
    modulatableKnob ("utilClipDrive", "Drive", "%"),
    modulatableKnob ("utilClipTone", "Tone", " Hz"),
    modulatableKnob ("utilClipSymmetry", "Symmetry", "%"),
    modulatableKnob ("utilClipFilter", "Clip Filter", " Hz"),
    modulatableKnob ("utilClipMix", "Mix", "%"),
    modulatableKnob ("utilClipLpFilter", "LP Filter", " Hz"),
    modulatableKnob ("utilClipOutputGain", "Output Gain", " dB"),
} };

juce::Rectangle<int> clipperCellBounds (juce::Rectangle<int> content, int row)
{
    if (row < 0 || row >= (int) clipperKnobTable.size())
        return {};

    const int cw = content.getWidth() / 4, ch = content.getHeight() / 2;
    return { content.getX() + (row % 4) * cw, content.getY() + (row / 4) * ch, cw, ch };
}

juce::Rectangle<int> clipperKnobBounds (juce::Rectangle<int> content, int row)
{
    if (row < 0 || row >= (int) clipperKnobTable.size())
        return {};

    const auto cell = clipperCellBounds (content, row);

    // A 156 by 140 cell leaves a 136 by 105 knob; the clamps stop a tiny cell from giving a
    // negative size.
    return { cell.getX() + 10, cell.getY() + 17, std::max (cell.getWidth() - 20, 0), std::max (cell.getHeight() - 35, 0) };
}
} // namespace Thudvane
