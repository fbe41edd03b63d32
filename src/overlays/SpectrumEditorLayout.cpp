/*
 * Places the large spectrum editor's parts at fixed pixel offsets from the panel rectangle passed
 * in, so they follow the panel wherever it is dragged.
 */
#include "overlays/SpectrumEditorLayout.h"

#include "ui/ThudvaneTheme.h"

#include <algorithm>

namespace Thudvane
{
const OverlayFrameSpec& spectrumEditorFrameSpec()
{
    static const OverlayFrameSpec spec = []
    {
        OverlayFrameSpec s;
        s.maxWidth = 940;
        s.maxHeight = 540;
        s.titleOrigin = { 140, 8 };
        s.outlineColour = ThudvaneTheme::orange;
        return s;
    }();
    return spec;
}

juce::Rectangle<int> spectrumEditorGainButtons (juce::Rectangle<int> panel)
{
    return { panel.getX() + 18, panel.getY() + 10, 110, 22 };
}

juce::Rectangle<int> spectrumEditorSpectrumArea (juce::Rectangle<int> panel)
{
    // The height loses 58 above and 22 below: a 900 x 500 panel leaves 864 x 420.
    return { panel.getX() + 18, panel.getY() + 58, std::max (0, panel.getWidth() - 36), std::max (0, panel.getHeight() - 80) };
}
} // namespace Thudvane
