// The canvas's side of the EQ cards: reading a slot's EQ values as the engine runs them, the band
// dots under the pointer, and displayed (modulated) slot values in general.

#include "PatchCanvasComponent.h"

#include "canvas/CardImageCache.h"
#include "canvas/CardLayout.h"
#include "parameters/ModDestination.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <cstring>

namespace
{
juce::uint64 doubleBits (double value) noexcept
{
    juce::uint64 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}
} // namespace

const EqSlotParameters& PatchCanvasComponent::eqParametersOf (int slot)
{
    auto& entry = eqParameters[(size_t) juce::jlimit (0, kNumSlotNodes - 1, slot)];
    if (entry == nullptr)
        entry = std::make_unique<EqSlotParameters> (processor.apvts, juce::jlimit (0, kNumSlotNodes - 1, slot));
    return *entry;
}

int PatchCanvasComponent::eqDisplayBandCount (int slot) const
{
    if (! isSlotNode (slot))
        return 0;

    const auto* mode = processor.apvts.getRawParameterValue (slotParamId (slot, "eqMode"));
    const auto* count = processor.apvts.getRawParameterValue (slotParamId (slot, "eqBandCount"));
    return ::eqDisplayBandCount (mode != nullptr && (int) mode->load() > 0, count != nullptr ? (int) count->load() : 0);
}

float PatchCanvasComponent::modulatedSlotValue (int slot, const juce::String& name, int row) const
{
    if (! isSlotNode (slot))
        return 0.0f;

    const auto id = slotParamId (slot, name);
    const auto* raw = processor.apvts.getRawParameterValue (id);
    if (raw == nullptr)
        return 0.0f;

    const float value = raw->load (std::memory_order_relaxed);
    if (row < 0 || row >= ModuleEngine::numModDestinations)
        return value;

    return modulatedParameterValue (processor.apvts.getParameter (id), value,
                                    processor.engine.modulationOffsets[slot][row].load (std::memory_order_relaxed));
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
    return eqParametersOf (slot).read (processor.engine, processor.getSampleRate());
}

juce::uint64 PatchCanvasComponent::eqFaceDisplayState (int slot)
{
    const bool dragged = gesture.dragMode == CanvasDragMode::EqPoint && gesture.dragNode == slot;
    return CardImageCache::key ({ eqParametersOf (slot).modulationState (processor.engine),
                                  doubleBits (processor.getSampleRate()), (juce::uint64) (dragged ? gesture.dragBand + 1 : 0) });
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
