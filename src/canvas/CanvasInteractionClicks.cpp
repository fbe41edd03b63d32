// Double clicks on cards: a group card in the Main view opens its group, an Advanced EQ curve adds a
// band where it was clicked (and hands it to the pointer) or removes the band under the pointer, and
// every other card opens its full editor.

#include "canvas/CanvasInteraction.h"

#include "canvas/CanvasGeometry.h"
#include "canvas/PatchCanvasComponent.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "processor/SlotParameterAccess.h"

#include <cmath>

namespace
{
// The curve area of an EQ card, where a double click edits bands: the face without its margins.
juce::Rectangle<int> eqDoubleClickArea (juce::Rectangle<int> card) noexcept
{
    return { card.getX() + 4, card.getY() + 30, std::max (0, card.getWidth() - 8), 80 };
}

constexpr int kEasyEqMode = 1;
constexpr float kEqDoubleClickDbPerPixel = 30.0f / 40.0f;
constexpr float kEqDoubleClickMaxDb = 30.0f;
} // namespace

int CanvasInteraction::topmostShownSlotAt (juce::Point<int> p) const
{
    const auto& frame = canvas.getCableFrame();

    for (auto it = canvas.zOrder.rbegin(); it != canvas.zOrder.rend(); ++it)
    {
        const int node = *it;
        if (isSlotNode (node) && frame.nodeShown[CableFrame::indexOf (node)]
            && frame.nodeBounds[CableFrame::indexOf (node)].contains (p))
            return node;
    }

    return -1;
}

void CanvasInteraction::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A control's clicks are counted by the click router.
    if (e.eventComponent != &canvas)
        return;

    const auto p = e.getPosition();
    const int slot = topmostShownSlotAt (p);
    if (slot < 0)
        return;

    canvas.bringToFront (slot);

    if (canvas.isLocked (slot) || canvas.isCollapsed (slot))
        return;

    if (canvas.isGroupIn (slot) || canvas.isGroupOut (slot))
    {
        if (canvas.isGroupIn (slot) && canvas.getCurrentView() == -1)
            canvas.openGroup (slot);
        return;
    }

    const int kind = canvas.getModel().getKind (slot);
    const bool easyEq = (int) Thudvane::slotValue (processor, slot, "eqMode", -1.0f) == kEasyEqMode;

    if (kind == (int) Thudvane::ModuleKind::eq && ! easyEq && eqDoubleClickArea (canvas.getCardBounds (slot)).contains (p))
    {
        addOrRemoveEqBandAt (slot, p);
        return;
    }

    canvas.openFullEditor (slot);
}

void CanvasInteraction::addOrRemoveEqBandAt (int slot, juce::Point<int> p)
{
    int hitSlot = -1, band = -1;
    if (canvas.findEqBandAt (p, hitSlot, band) && hitSlot == slot)
    {
        processor.removeEqBand (slot, band);
        canvas.repaint();
        return;
    }

    const auto card = canvas.getCardBounds (slot);
    const auto area = eqDoubleClickArea (card);
    const float frequency = eqXToFrequency ((float) area.getX(), (float) area.getWidth(), (float) p.x);
    const float factor = std::max (canvas.eqFreqFactor (slot), 1.0e-6f);
    const float gain = juce::jlimit (-kEqDoubleClickMaxDb, kEqDoubleClickMaxDb,
                                     (float) (card.getY() + 70 - p.y) * kEqDoubleClickDbPerPixel)
                       - canvas.eqOffsetDb (slot);

    // A full card (16 bands) takes no band, and nothing is grabbed.
    const int added = processor.addEqBand (slot, frequency / factor, gain);
    if (added >= 0)
    {
        // JUCE reports the double click after the second release: the band stays grabbed until the
        // next press, which drags it or lets it go (dropStaleEqBandGrab).
        gesture.dragMode = CanvasDragMode::EqPoint;
        gesture.dragNode = slot;
        gesture.dragBand = added;
    }

    canvas.repaint();
}

void CanvasInteraction::dropStaleEqBandGrab (juce::Point<int> p)
{
    if (gesture.dragMode != CanvasDragMode::EqPoint)
        return;

    int slot = -1, band = -1;
    if (! canvas.findEqBandAt (p, slot, band) || slot != gesture.dragNode || band != gesture.dragBand)
        gesture.dragMode = CanvasDragMode::None;
}
