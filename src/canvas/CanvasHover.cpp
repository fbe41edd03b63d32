// Hover feedback and tooltips. The pointer over an output port or a cable's amount handle lights
// it (and the cables it feeds) up; the header buttons and the clickable areas of cards say what a
// click there does.

#include "PatchCanvasComponent.h"

#include "canvas/CanvasGeometry.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "processor/SlotParameterAccess.h"

// Finds what lies under the pointer and stores it as a node with port or as a cable. A node of -2
// and a cable of -1 mean none.
void PatchCanvasComponent::updateHover (juce::Point<int> p)
{
    const auto& frame = getCableFrame();
    int node = -2, port = 0, cable = -1;

    // zOrder ends with the top card, so it is walked backwards and the uppermost port wins where
    // several are near. The loop condition ends the walk once a port is found.
    for (auto it = zOrder.rbegin(); it != zOrder.rend() && node == -2; ++it)
    {
        const int candidate = *it;
        if (candidate < kInputNode || candidate > kOutputNode || ! frame.outputShown[CableFrame::indexOf (candidate)])
            continue;

        const auto i = CableFrame::indexOf (candidate);
        for (int output = 0; output < frame.outputCount[i]; ++output)
        {
            if (isNearPoint (p, frame.portPositions[i][(size_t) output]))
            {
                node = candidate;
                port = frame.portNumber (candidate, output);
                break;
            }
        }
    }

    // Handles are tried only when no port was hit, so a port and a cable handle are never lit
    // together.
    if (node == -2)
        cable = frame.findShownHandleNear (p);

    // Pointer moves arrive far more often than the target changes; without this test each one
    // would repaint the canvas.
    if (node == hoverNode && port == hoverPort && cable == hoverCable)
        return;

    hoverNode = node;
    hoverPort = port;
    hoverCable = cable;
    repaint();
}

void PatchCanvasComponent::clearHover()
{
    if (hoverNode == -2 && hoverCable == -1)
        return;

    hoverNode = -2;
    hoverCable = -1;
    repaint();
}

juce::String PatchCanvasComponent::getTooltip()
{
    return getTooltipAt (getMouseXYRelative());
}

// Only the topmost node at the point is asked, and its areas are tested in order, so the first
// match supplies the text. Empty text means no tooltip.
juce::String PatchCanvasComponent::getTooltipAt (juce::Point<int> p)
{
    (void) getCableFrame();
    const int node = topmostShownNodeAt (p);

    if (node == kOutputNode)
    {
        if (pressAreaOf (getCollapseButtonBounds (getNodeBounds (kOutputNode))).contains (p))
            return isOutputCollapsed() ? "Expand Output" : "Collapse Output";
        return {};
    }

    if (! isSlotNode (node))
        return {};

    const auto card = getCableFrame().nodeBounds[CableFrame::indexOf (node)];
    const bool collapsed = isCollapsed (node);

    // The button counts only in the Main view: inside a group the same in card offers no way to
    // open it again.
    if (isGroupIn (node) && getCurrentView() == -1 && ! collapsed && getOpenGroupButtonBounds (node).contains (p))
        return "Open group";

    if (! collapsed && hasFullEditor (node) && pressAreaOf (getEditorStripBounds (card, hasBottomPillRow (node))).contains (p))
        return "Open editor";

    // While a swap is pending on this card, a second click on it ends the swap without an
    // exchange, which is why the text changes.
    if (pressAreaOf (getSwapButtonBounds (card)).contains (p))
        return swapSource == node ? "Cancel swap" : "Swap with another module (click this, then click the other card)";

    if (pressAreaOf (getBypassButtonBounds (card)).contains (p))
    {
        // The switch is stored as a float, with values above 0.5 meaning on.
        return Thudvane::slotValue (processor, node, "bypass") > 0.5f ? "Un-bypass module"
                                                          : "Bypass module (passes audio through unprocessed)";
    }

    if (pressAreaOf (getLockButtonBounds (card)).contains (p))
        return isLocked (node) ? "Unlock module" : "Lock module (prevents accidental setting changes)";

    if (pressAreaOf (getCollapseButtonBounds (card)).contains (p))
        return collapsed ? "Expand module" : "Collapse module";

    return {};
}
