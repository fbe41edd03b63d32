#include "overlays/OverlayFramePainting.h"

#include "editor/ThudvaneTheme.h"

namespace Thudvane
{
void drawOverlayCloseBox (juce::Graphics& g, juce::Rectangle<int> box, const OverlayFrameSpec& frame)
{
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRoundedRectangle (box.toFloat(), frame.closeBoxCorner);

    const auto near = (float) frame.closeCrossInset, far = (float) (frame.closeBoxSize - frame.closeCrossInset);
    const auto x = (float) box.getX(), y = (float) box.getY();
    g.setColour (ThudvaneTheme::textPrimary);
    g.drawLine (x + near, y + near, x + far, y + far, frame.closeCrossThickness);
    g.drawLine (x + far, y + near, x + near, y + far, frame.closeCrossThickness);
}
} // namespace Thudvane
