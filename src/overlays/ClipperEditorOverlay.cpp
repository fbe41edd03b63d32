/*
 * Plugs the clip editor's table and grid functions into the shared module editor. Control
 * positions come from the layout functions; only the dividers and the single value colour are made
 * here.
 */
#include "overlays/ClipperEditorOverlay.h"

#include "overlays/ClipperEditorLayout.h"
#include "ui/ThudvaneTheme.h"

namespace Thudvane
{
ClipperEditorOverlay::ClipperEditorOverlay (ThudvaneAudioProcessor& p, UiHost& host)
    : ModuleEditorOverlay (p, host, clipperFrameSpec(), clipperKnobTable)
{
}

juce::Rectangle<int> ClipperEditorOverlay::cellBounds (juce::Rectangle<int> content, int row) const
{
    return clipperCellBounds (content, row);
}

juce::Rectangle<int> ClipperEditorOverlay::controlBounds (juce::Rectangle<int> content, int row) const
{
    return clipperKnobBounds (content, row);
}

void ClipperEditorOverlay::paintStaticContent (juce::Graphics& g, juce::Rectangle<int> content)
{
    // The same divisions as in clipperCellBounds, so the dividers fall on cell edges: with a 624
    // px width cw is 156 and the upright lines stand at x + 312.
    const int cw = content.getWidth() / 4, ch = content.getHeight() / 2;
    const int x = content.getX(), y = content.getY();

    g.setColour (juce::Colours::white.withAlpha (0.08f));

    // Between the left and right column pairs, in each line.
    g.drawVerticalLine (x + 2 * cw, (float) (y + 4), (float) (y + ch - 4));
    g.drawVerticalLine (x + 2 * cw, (float) (y + ch + 4), (float) (y + content.getHeight() - 4));

    // Between the two lines.
    if (content.getHeight() > 0)
        g.drawHorizontalLine (y + ch, (float) x, (float) (x + content.getWidth()));
}

juce::Colour ClipperEditorOverlay::rowValueColour (int) const
{
    return ThudvaneTheme::grey;
}
} // namespace Thudvane
