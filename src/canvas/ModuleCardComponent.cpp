#include "ModuleCardComponent.h"

PatchCanvasComponent::ModuleCardComponent::ModuleCardComponent (PatchCanvasComponent& owner, int nodeNumber)
    : canvas (owner), node (nodeNumber)
{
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
