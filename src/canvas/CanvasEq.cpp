// The canvas's side of the EQ and Mixer cards: reading a slot's EQ values as the engine runs them,
// the band dots and Mixer input bars under the pointer, and displayed (modulated) slot values in
// general.

#include "PatchCanvasComponent.h"

#include "canvas/CardLayout.h"
#include "canvas/faces/CardFaceContext.h"
#include "canvas/faces/MixerFace.h"
#include "parameters/ModDestination.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "processor/SlotParameterAccess.h"

#include <cmath>

int PatchCanvasComponent::eqDisplayBandCount (int slot) const
{
    if (! isSlotNode (slot))
        return 0;

    return ::eqDisplayBandCount ((int) Thudvane::slotValue (processor, slot, "eqMode") > 0,
                                 (int) Thudvane::slotValue (processor, slot, "eqBandCount"));
}

float PatchCanvasComponent::modulatedSlotValue (int slot, const juce::String& name, int row) const
{
    return modulatedSlotParameter (processor, slot, name, row);
}

float PatchCanvasComponent::eqOffsetDb (int slot) const
{
    return modulatedSlotValue (slot, "eqOffset", Thudvane::modulationRowFor ("eqOffset"));
}

float PatchCanvasComponent::eqFreqFactor (int slot) const
{
    // As the engine computes it, so that the face and the module agree to the bit.
    return std::pow (2.0f, modulatedSlotValue (slot, "eqFreqOffset", Thudvane::modulationRowFor ("eqFreqOffset")) / 12.0f);
}

EqFaceValues PatchCanvasComponent::readEqFaceValues (int slot)
{
    return eqFaceParameters.of (slot).read (processor.display(), processor.getSampleRate());
}

bool PatchCanvasComponent::findEqBandAt (juce::Point<int> p, int& slot, int& band)
{
    for (auto it = zOrder.rbegin(); it != zOrder.rend(); ++it)
    {
        const int node = *it;

        // A collapsed card shows no face, so it has no dots to grab either.
        if (! isSlotNode (node) || model.getKind (node) != (int) Thudvane::ModuleKind::eq || ! isVisibleInView (node)
            || isCollapsed (node))
            continue;

        const auto card = getCardBounds (node);
        if (! eqGraphContains (card, p))
            continue;

        if (const int found = eqBandAt (readEqFaceValues (node), card, p); found >= 0)
        {
            slot = node;
            band = found;
            return true;
        }
    }

    return false;
}

bool PatchCanvasComponent::hitTestMixerInput (juce::Point<int> canvasPoint, int& cableIndex)
{
    cableIndex = -1;
    const auto& frame = getCableFrame();

    for (int slot = 0; slot < kNumSlotNodes; ++slot)
    {
        // A collapsed card shows no bars, so there is none to grab either.
        if (! isMixerModule (getSlotKind (slot), getSlotSub (slot)) || ! isVisibleInView (slot) || isCollapsed (slot))
            continue;

        const auto inputs = mixerInputs (frame.cables, slot);
        const int bar = mixerBarAt (getCardBounds (slot), (int) inputs.size(), canvasPoint);
        if (bar >= 0)
        {
            cableIndex = inputs[(size_t) bar];
            return true;
        }
    }

    return false;
}
