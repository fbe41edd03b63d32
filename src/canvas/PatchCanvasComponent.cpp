#include "PatchCanvasComponent.h"

#include "canvas/CanvasGeometry.h"
#include "canvas/ModuleCatalogue.h"
#include "canvas/faces/CardValueText.h"
#include "editor/UiHost.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <numeric>

PatchCanvasComponent::PatchCanvasComponent (ThudvaneAudioProcessor& p, Thudvane::UiHost& host)
    : processor (p), uiHost (host), model (p)
{
    setSize (CanvasSize::width, CanvasSize::height);

    zOrder.resize (kNumSlotNodes + 2);
    std::iota (zOrder.begin(), zOrder.end(), kInputNode); // audio input at the bottom, output on top

    juce::String recent;
    {
        const juce::ScopedLock patch (processor.patchLock);
        recent = processor.layoutTree.getProperty (Thudvane::LayoutKeys::recentModules).toString();
    }
    recentModuleList = parseModuleList (recent);
}

PatchCanvasComponent::~PatchCanvasComponent() = default;

//==============================================================================
juce::Viewport* PatchCanvasComponent::findViewport() const
{
    return findParentComponentOfClass<juce::Viewport>();
}

void PatchCanvasComponent::openGroup (int groupSlot)
{
    // Only a group-in has a view; anything else asks for Main.
    const int target = model.isGroupIn (groupSlot) ? groupSlot : -1;
    if (target == openGroupSlot)
        return;

    auto* viewport = findViewport();

    if (getCurrentView() == -1 && viewport != nullptr)
        savedMainViewPosition = viewport->getViewPosition();

    openGroupSlot = target;

    if (viewport != nullptr)
    {
        if (target == -1)
        {
            viewport->setViewPosition (savedMainViewPosition);
        }
        else
        {
            auto area = getCardBounds (target);
            for (int slot = 0; slot < kNumSlotNodes; ++slot)
                if (model.getGroupId (slot) == target)
                    area = area.getUnion (getCardBounds (slot));

            const auto centre = area.getCentre();
            viewport->setViewPosition (std::max (0, centre.x - viewport->getViewWidth() / 2),
                                       std::max (0, centre.y - viewport->getViewHeight() / 2));
        }
    }

    repaint();
}

void PatchCanvasComponent::bringToFront (int node)
{
    const auto it = std::find (zOrder.begin(), zOrder.end(), node);
    if (it == zOrder.end())
        return;

    zOrder.erase (it);
    zOrder.push_back (node);
}

void PatchCanvasComponent::startSwap (int slot)
{
    if (! isSlotNode (slot) || model.isGroupIn (slot) || model.isGroupOut (slot))
        return;

    swapSource = slot;
    repaint();
}

void PatchCanvasComponent::cancelSwap()
{
    if (swapSource < 0)
        return;

    swapSource = -1;
    repaint();
}

bool PatchCanvasComponent::hasBottomPillRow (int slot) const noexcept
{
    return ::hasBottomPillRow (model.getKind (slot), model.getSub (slot));
}

int PatchCanvasComponent::findCableNear (juce::Point<int> p, float maxDistance) const
{
    return geometry().findCableNear (processor.getConnections(), p, maxDistance);
}

//==============================================================================
juce::String PatchCanvasComponent::paramDisplayText (const juce::String& parameterId) const
{
    return ::paramDisplayText (processor.apvts, parameterId);
}

juce::String PatchCanvasComponent::formatCardValue (const juce::String& parameterId, float value) const
{
    return ::formatCardValue (processor.apvts, parameterId, value);
}
