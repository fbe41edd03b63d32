/*
 * Strokes an open three-point line whose middle point is the tip, using the shared theme's
 * secondary text colour.
 */
#include "editor/SidePanelDrawing.h"

#include "ui/ThudvaneTheme.h"

namespace Thudvane::SidePanel
{
void drawChevron (juce::Graphics& g, float centreX, float centreY, bool collapsed)
{
    juce::Path path;
    // The tip sits 3 units past the centre: around (10, 10) it is (13, 10) collapsed and (10, 13)
    // open.
    if (collapsed)
    {
        path.startNewSubPath (centreX - 2.0f, centreY - 4.0f);
        path.lineTo (centreX + 3.0f, centreY);
        path.lineTo (centreX - 2.0f, centreY + 4.0f);
    }
    else
    {
        path.startNewSubPath (centreX - 4.0f, centreY - 2.0f);
        path.lineTo (centreX, centreY + 3.0f);
        path.lineTo (centreX + 4.0f, centreY - 2.0f);
    }

    g.setColour (ThudvaneTheme::textSecondary);
    g.strokePath (path, juce::PathStrokeType (1.4f));
}
} // namespace Thudvane::SidePanel
