/*
 * Computes rectangles, port points, cable ends and hit tests for one view of the patch. The view
 * is resolved once in the constructor, so the answers of one instance agree with each other about
 * what is open. Card rectangles are the base: ports sit on their right edges, cable ends on their
 * left edges, and the hit tests use both. The two methods that take a cable list hold the
 * processor's patch lock while they work.
 */
#include "NodeGeometry.h"

#include "parameters/ModuleTypes.h"
#include "processor/PluginProcessor.h"
#include "ui/ThudvaneTheme.h"

#include <array>

namespace
{
// One entry for each slot and one for the output, so a valid cable's dest can index the arrays
// directly.
constexpr int kNumDestinations = kOutputNode + 1;
constexpr int kBandSplitOutputs = 3;

juce::Point<int> middleOfRightEdge (juce::Rectangle<int> r) noexcept
{
    return { r.getRight(), r.getY() + r.getHeight() / 2 };
}
} // namespace

// The model is held by reference and must outlive this object.
NodeGeometry::NodeGeometry (const CanvasModel& m, int openGroupSlot) : model (m), view (m.resolveView (openGroupSlot))
{
}

juce::Rectangle<int> NodeGeometry::getCardBounds (int slot) const
{
    if (! isSlotNode (slot))
        return {};

    // A slot with no stored position falls back to its place on the default grid.
    const auto position = model.getStoredPosition (slot).value_or (defaultGridPosition (slot));

    int height = model.isCollapsed (slot) ? kCollapsedCardHeight : cardHeightFor (model.getKind (slot), model.getSub (slot));

    // The open group's own group-in shows only its header.
    if (view == slot && model.isGroupIn (slot))
        height = kCollapsedCardHeight;

    return { position.x, position.y, CanvasSize::cardWidth, height };
}

juce::Rectangle<int> NodeGeometry::getNodeBounds (int node) const
{
    if (isSlotNode (node))
        return getCardBounds (node);

    if (node == kInputNode)
    {
        const auto position = model.getStoredPosition (node).value_or (CanvasSize::defaultAudioInPosition);
        return { position.x, position.y, CanvasSize::audioInWidth, CanvasSize::audioInHeight };
    }

    if (node == kOutputNode)
    {
        const auto position = model.getStoredPosition (node).value_or (CanvasSize::defaultOutputPosition);
        const int height = model.isOutputCollapsed() ? kCollapsedCardHeight : CanvasSize::outputHeight;
        return { position.x, position.y, CanvasSize::outputWidth, height };
    }

    return {};
}

int NodeGeometry::findTopmostCardAt (const std::vector<int>& zOrder, juce::Point<int> p) const
{
    // The list runs bottom first, so walking it backwards meets the topmost card first. Cards not
    // shown in this view are passed over even if they would cover p.
    for (auto it = zOrder.rbegin(); it != zOrder.rend(); ++it)
    {
        const int node = *it;
        if (isSlotNode (node) && model.isVisibleInView (node, view) && getCardBounds (node).contains (p))
            return node;
    }

    return -1;
}

//==============================================================================
bool NodeGeometry::isBandSplit (int node) const
{
    return model.getKind (node) == (int) Thudvane::ModuleKind::utility
        && model.getSub (node) == (int) Thudvane::UtilKind::bandSplit;
}

int NodeGeometry::getOutputCount (int node) const
{
    return isBandSplit (node) ? kBandSplitOutputs : 1;
}

int NodeGeometry::getPortNumber (int node, int outputIndex) const
{
    return isBandSplit (node) ? outputIndex + 1 : 0;
}

juce::Colour NodeGeometry::getPortColour (int node, int port) const
{
    // A port number above 0 counts only on a Band Split; on another node it is ignored and the
    // accent is used.
    if (port <= 0 || ! isBandSplit (node))
        return ThudvaneTheme::accent;

    if (port == 1)
        return ThudvaneTheme::splitLow;

    return port == 2 ? ThudvaneTheme::splitMid : ThudvaneTheme::splitHigh;
}

juce::Point<int> NodeGeometry::getOutputPortPosition (int node, int port) const
{
    if (node == kInputNode)
        return middleOfRightEdge (getNodeBounds (node));

    if (! isSlotNode (node))
        return {};

    // In Main a group's output leaves from its group-in card. A group-out tied to no group-in is
    // a card of its own there.
    if (view == -1 && model.isGroupOut (node))
        if (const int group = model.getGroupOf (node); group >= 0)
            return middleOfRightEdge (getCardBounds (group));

    const auto card = getCardBounds (node);
    const int outputs = getOutputCount (node);

    // Port 0 and nodes with one output use the middle of the edge.
    if (port < 1 || outputs < 2)
        return middleOfRightEdge (card);

    // Dividing by outputs + 1 keeps ports off the corners: on a 214 px Band Split card they lie
    // 53, 107 and 160 px below the top, and on a collapsed 34 px one at 8, 17 and 25.
    const float fraction = (float) port / (float) (outputs + 1);
    return { card.getRight(), card.getY() + (int) ((float) card.getHeight() * fraction) };
}

std::vector<juce::Point<int>> NodeGeometry::getCableHandlePositions (const std::vector<PatchCable>& cables) const
{
    const juce::ScopedLock patch (model.getProcessor().patchLock);

    // The spacing depends on how many cables share a destination, so they are counted in a first
    // pass. hasValidEnds must come before the indexing. Visibility is not asked, so a cable hidden
    // in this view still takes its place in the spread.
    std::array<int, kNumDestinations> incoming {};
    for (const auto& cable : cables)
        if (hasValidEnds (cable))
            ++incoming[(size_t) cable.dest];

    std::array<int, kNumDestinations> placed {};
    // Filled on first use, so a destination with many cables has its bounds worked out once.
    std::array<std::optional<juce::Rectangle<int>>, kNumDestinations> bounds;
    // Kept the same length and order as cables, since findCableNear pairs the two by index.
    std::vector<juce::Point<int>> positions (cables.size());

    for (size_t i = 0; i < cables.size(); ++i)
    {
        const auto& cable = cables[i];
        if (! hasValidEnds (cable))
            continue;

        const auto d = (size_t) cable.dest;
        if (! bounds[d].has_value())
            bounds[d] = getNodeBounds (cable.dest);

        const auto& r = *bounds[d];
        // Two cables into a 130 px card give fractions 1/3 and 2/3, so they end 43 and 86 px below
        // its top.
        const float fraction = (float) (placed[d]++ + 1) / (float) (incoming[d] + 1);
        positions[i] = { r.getX(), r.getY() + (int) (fraction * (float) r.getHeight()) };
    }

    return positions;
}

int NodeGeometry::findCableNear (const std::vector<PatchCable>& cables, juce::Point<int> p, float maxDistance) const
{
    // Held over the whole search. getCableHandlePositions takes the same lock again, which a
    // juce::CriticalSection allows on one thread.
    const juce::ScopedLock patch (model.getProcessor().patchLock);

    const auto handles = getCableHandlePositions (cables);
    float best = maxDistance;
    int answer = -1;

    for (size_t i = 0; i < cables.size(); ++i)
    {
        const auto& cable = cables[i];
        if (! model.isCableVisible (cable, view))
            continue;

        const float distance = distanceToCable (getOutputPortPosition (cable.src, cable.port), handles[i], p);
        // Starting best at maxDistance lets this one strict test enforce both the limit and the
        // rule for ties.
        if (distance < best)
        {
            best = distance;
            answer = (int) i;
        }
    }

    return answer;
}
