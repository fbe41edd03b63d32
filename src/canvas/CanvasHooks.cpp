// What the canvas's gestures hand on to parts that are filled in elsewhere: the quick-add panel,
// the clicks on card and Output knobs, the Mixer's input bars and the hover feedback.
// Until a part exists its entry does nothing, and the gesture that reaches it ends there.

#include "PatchCanvasComponent.h"

void PatchCanvasComponent::showQuickAddPanel (juce::Point<int>)
{
}

void PatchCanvasComponent::routeCardKnobClick (int, int, int)
{
}

void PatchCanvasComponent::showKnobChoiceMenu (int, int)
{
}

void PatchCanvasComponent::routeOutputKnobClick (const juce::String&, int)
{
}

void PatchCanvasComponent::updateHover (juce::Point<int>)
{
}

void PatchCanvasComponent::clearHover()
{
}
