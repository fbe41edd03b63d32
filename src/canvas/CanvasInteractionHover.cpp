// Hover feedback and tooltips. The pointer over an output port or a cable's amount handle lights
// it (and the cables it feeds) up; the header buttons and the clickable areas of cards say what a
// click there does.

#include "canvas/CanvasInteraction.h"

#include "canvas/PatchCanvasComponent.h"

#include "canvas/CanvasGeometry.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

void CanvasInteraction::updateHover (juce::Point<int> p)
{
    auto& cables = canvas.getCableLayer();
    const auto [node, port] = cables.findPortAt (p);
    const int cable = node == -2 ? cables.findHandleNear (p) : -1;

    if (node == hoverNode && port == hoverPort && cable == hoverCable)
        return;

    hoverNode = node;
    hoverPort = port;
    hoverCable = cable;
    canvas.repaint();
}

void CanvasInteraction::clearHover()
{
    if (hoverNode == -2 && hoverCable == -1)
        return;

    hoverNode = -2;
    hoverCable = -1;
    canvas.repaint();
}


juce::String CanvasInteraction::getTooltipAt (juce::Point<int> p)
{
    (void) canvas.getCableFrame();
    const int node = topmostShownNodeAt (p);

    if (node == kOutputNode)
    {
        if (pressAreaOf (getCollapseButtonBounds (canvas.getNodeBounds (kOutputNode))).contains (p))
            return canvas.isOutputCollapsed() ? "Expand Output" : "Collapse Output";
        return {};
    }

    if (! isSlotNode (node))
        return {};

    const auto card = canvas.getCableFrame().nodeBounds[CableFrame::indexOf (node)];
    const bool collapsed = canvas.isCollapsed (node);

    if (canvas.isGroupIn (node) && canvas.getCurrentView() == -1 && ! collapsed && canvas.getOpenGroupButtonBounds (node).contains (p))
        return "Open group";

    if (! collapsed && canvas.hasFullEditor (node) && pressAreaOf (getEditorStripBounds (card, canvas.hasBottomPillRow (node))).contains (p))
        return "Open editor";

    if (pressAreaOf (getSwapButtonBounds (card)).contains (p))
        return canvas.swapSource == node ? "Cancel swap" : "Swap with another module (click this, then click the other card)";

    if (pressAreaOf (getBypassButtonBounds (card)).contains (p))
    {
        const auto* bypass = processor.apvts.getRawParameterValue (slotParamId (node, "bypass"));
        return bypass != nullptr && bypass->load() > 0.5f ? "Un-bypass module"
                                                          : "Bypass module (passes audio through unprocessed)";
    }

    if (pressAreaOf (getLockButtonBounds (card)).contains (p))
        return canvas.isLocked (node) ? "Unlock module" : "Lock module (prevents accidental setting changes)";

    if (pressAreaOf (getCollapseButtonBounds (card)).contains (p))
        return collapsed ? "Expand module" : "Collapse module";

    return {};
}
