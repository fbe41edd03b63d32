// What the canvas's gestures hand on to parts that are filled in elsewhere: the Mixer's input
// bars. Until a part exists its entry does nothing, and the gesture that reaches it ends there.

#include "PatchCanvasComponent.h"

bool PatchCanvasComponent::hitTestMixerInput (juce::Point<int>, int& cableIndex)
{
    cableIndex = -1;
    return false;
}
