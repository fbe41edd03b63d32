/*
 * Passes a card's painting and mouse input to the canvas, with event positions translated into
 * canvas coordinates. The one decision made here is buttonAt, which tests the card's press areas
 * in a fixed order. A press also raises the card first, and a paint of the whole card tells the
 * canvas which content is now on screen.
 */
#include "ModuleCardComponent.h"

#include "canvas/CanvasGeometry.h"
#include "canvas/faces/PictureFace.h"

PatchCanvasComponent::ModuleCardComponent::ModuleCardComponent (PatchCanvasComponent& owner, int nodeNumber)
    : canvas (owner), node (nodeNumber)
{
}

// The first match wins: editor strip, header buttons from swap to collapse, then Open Group. Where
// press areas overlap, the earlier one takes the press, so reordering the tests changes what a
// press does.
PatchCanvasComponent::ModuleCardComponent::Button
    PatchCanvasComponent::ModuleCardComponent::buttonAt (juce::Rectangle<int> card, juce::Point<int> p) const
{
    if (! isSlotNode (node))
        return Button::none;

    const bool collapsed = canvas.isCollapsed (node);

    // The strip's rectangle depends on whether the card has a bottom pill row, so both must be
    // asked for the same node.
    if (! collapsed && canvas.hasFullEditor (node)
        && pressAreaOf (getEditorStripBounds (card, canvas.hasBottomPillRow (node))).contains (p))
        return Button::openEditor;

    // These four are tested without regard to collapsed, since a collapsed card still shows its
    // header and must be able to expand again.
    const std::pair<juce::Rectangle<int>, Button> header[] = { { getSwapButtonBounds (card), Button::swap },
                                                               { getBypassButtonBounds (card), Button::bypass },
                                                               { getLockButtonBounds (card), Button::lock },
                                                               { getCollapseButtonBounds (card), Button::collapse } };
    for (const auto& [bounds, button] : header)
        if (pressAreaOf (bounds).contains (p))
            return button;

    // View -1 is Main; inside an open group this button is not offered.
    if (canvas.isGroupIn (node) && canvas.getCurrentView() == -1 && ! collapsed && openGroupButtonArea (card).contains (p))
        return Button::openGroup;

    return Button::none;
}

void PatchCanvasComponent::ModuleCardComponent::mouseMove (const juce::MouseEvent& e)
{
    canvas.mouseMove (e.getEventRelativeTo (&canvas));
}

void PatchCanvasComponent::ModuleCardComponent::mouseExit (const juce::MouseEvent& e)
{
    canvas.mouseExit (e.getEventRelativeTo (&canvas));
}

void PatchCanvasComponent::ModuleCardComponent::mouseDown (const juce::MouseEvent& e)
{
    // The card is raised before the press is passed on, so the canvas's handler runs with the new
    // stacking order.
    canvas.bringToFront (node);
    canvas.repaint();
    canvas.mouseDown (e.getEventRelativeTo (&canvas));
}

void PatchCanvasComponent::ModuleCardComponent::mouseDrag (const juce::MouseEvent& e)
{
    canvas.mouseDrag (e.getEventRelativeTo (&canvas));
}

void PatchCanvasComponent::ModuleCardComponent::mouseUp (const juce::MouseEvent& e)
{
    canvas.mouseUp (e.getEventRelativeTo (&canvas));
}

void PatchCanvasComponent::ModuleCardComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    canvas.mouseDoubleClick (e.getEventRelativeTo (&canvas));
}

void PatchCanvasComponent::ModuleCardComponent::mouseWheelMove (const juce::MouseEvent& e,
                                                                const juce::MouseWheelDetails& wheel)
{
    canvas.handleMouseWheel (e.getEventRelativeTo (&canvas), wheel, false);
}

void PatchCanvasComponent::ModuleCardComponent::paint (juce::Graphics& g)
{
    canvas.drawModuleCard (g, node);

    // A paint of the whole card shows its current content; a partial one (a control repainting
    // itself) may leave the rest of the card as it was.
    if (g.getClipBounds().contains (getLocalBounds()))
        canvas.noteCardShown (node, canvas.cardContentState (node));
}

void PatchCanvasComponent::ModuleCardComponent::paintOverChildren (juce::Graphics& g)
{
    canvas.drawCardOverlay (g, node);
}
