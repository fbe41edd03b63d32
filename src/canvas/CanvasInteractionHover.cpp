// Hover feedback and tooltips. The pointer over an output port or a cable's amount handle lights
// it (and the cables it feeds) up; the header buttons and the clickable areas of cards say what a
// click there does.

#include "canvas/CanvasInteraction.h"

#include "canvas/CanvasGeometry.h"
#include "canvas/ModuleCardComponent.h"
#include "canvas/PatchCanvasComponent.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

// Ports win over handles: a handle is searched for only when findPortAt reports node -2, meaning
// no port, so at most one of the two is lit at a time.
void CanvasInteraction::updateHover (juce::Point<int> p)
{
    auto& cables = canvas.getCableLayer();
    const auto [node, port] = cables.findPortAt (p);
    const int cable = node == -2 ? cables.findHandleNear (p) : -1;

    // Pointer moves arrive constantly; comparing all three values limits repaints to moves that
    // change what is lit.
    if (node == hoverNode && port == hoverPort && cable == hoverCable)
        return;

    hoverNode = node;
    hoverPort = port;
    hoverCable = cable;
    canvas.repaint();
}

void CanvasInteraction::clearHover()
{
    // hoverPort is neither tested nor reset, because with hoverNode at -2 it refers to no port.
    if (hoverNode == -2 && hoverCable == -1)
        return;

    hoverNode = -2;
    hoverCable = -1;
    canvas.repaint();
}


juce::String CanvasInteraction::getTooltipAt (juce::Point<int> p)
{
    using Button = PatchCanvasComponent::ModuleCardComponent::Button;

    (void) canvas.getCableFrame();
    // Only the topmost node is asked, so a button hidden beneath an overlapping card gives no
    // tooltip.
    const int node = topmostShownNodeAt (p);

    if (node == kOutputNode)
    {
        if (pressAreaOf (getCollapseButtonBounds (canvas.getNodeBounds (kOutputNode))).contains (p))
            return canvas.isOutputCollapsed() ? "Expand Output" : "Collapse Output";
        return {};
    }

    // Empty canvas (-2) ends here too, which keeps the frame lookup and getCard below to real slot
    // nodes.
    if (! isSlotNode (node))
        return {};

    const auto card = canvas.getCableFrame().nodeBounds[CableFrame::indexOf (node)];
    const bool collapsed = canvas.isCollapsed (node);

    switch (canvas.getCard (node)->buttonAt (card, p))
    {
        case Button::openGroup:
            return "Open group";

        case Button::openEditor:
            return "Open editor";

        case Button::swap:
            // While a swap is pending, swapSource holds the card it started from, so only that
            // card offers to cancel.
            return canvas.swapSource == node ? "Cancel swap" : "Swap with another module (click this, then click the other card)";

        case Button::bypass:
        {
            const auto* bypass = processor.apvts.getRawParameterValue (slotParamId (node, "bypass"));
            // The raw value is a float, read as on above 0.5, the same threshold the slot switches
            // toggle by; a parameter that is not found counts as not bypassed.
            return bypass != nullptr && bypass->load() > 0.5f ? "Un-bypass module"
                                                              : "Bypass module (passes audio through unprocessed)";
        }

        case Button::lock:
            return canvas.isLocked (node) ? "Unlock module" : "Lock module (prevents accidental setting changes)";

        case Button::collapse:
            return collapsed ? "Expand module" : "Collapse module";

        case Button::none:
        default:
            break;
    }

    return {};
}
