#pragma once

#include "engine/PatchModel.h"

#include <juce_graphics/juce_graphics.h>

// Small types the patch canvas and its helpers share.
//
// Nodes are ints: 0 .. 63 the module slots, kInputNode (-1) the audio input, kOutputNode (64) the
// master output. Cables come from saved states and are outside input: their end points are checked
// with the two predicates below before any of them is drawn, hit-tested or used as an index.

inline constexpr bool isSlotNode (int node) noexcept { return node >= 0 && node < kNumSlotNodes; }
inline constexpr bool isCableSourceNode (int node) noexcept { return node >= kInputNode && node < kNumSlotNodes; }
inline constexpr bool isCableDestinationNode (int node) noexcept { return node >= 0 && node <= kOutputNode; }

inline constexpr bool hasValidEnds (const PatchCable& cable) noexcept
{
    return isCableSourceNode (cable.src) && isCableDestinationNode (cable.dest);
}

// What the pointer is doing on the canvas.
enum class CanvasDragMode : int
{
    None = 0,
    NewCable,    // a cable is dragged out of an output port
    CableAmount, // a cable's amount handle is dragged
    EqPoint,     // an EQ band point on a card face is dragged
    MoveNode,    // a card, the audio input or the output node is moved
    Pan          // the middle button pans the enclosing viewport
};

// The current pointer gesture and what it started from.
struct GestureState
{
    CanvasDragMode dragMode = CanvasDragMode::None;
    int cableSourceNode = -1;      // NewCable: where the new cable starts
    int cableSourcePort = 0;
    juce::Point<int> dragPoint;    // NewCable: the loose end; Pan: the screen position at the press
    int dragNode = 0;              // MoveNode: the moved node; EqPoint: the card's slot
    int dragCable = -1;            // CableAmount: index in the processor's cable list
    int pressY = 0;                // CableAmount: pointer y at the press
    float startAmount = 0.0f;      // CableAmount: the amount at the press
    int dragBand = 0;              // EqPoint: band index from 0
    juce::Point<int> grabOffset;   // MoveNode: press point minus the node's top-left corner
    float startX = 0.0f;           // MoveNode: the node's stored position at the press
    float startY = 0.0f;
    juce::Point<int> panStart;     // Pan: the viewport's view position at the press
};

// One tab of the group tab bar: Main (slot -1) or a group's group-in slot.
struct GroupTab
{
    int slot = -1;
    int x = 0, y = 0, w = 0, h = 0;
    juce::String label;

    juce::Rectangle<int> getBounds() const noexcept { return { x, y, w, h }; }
};
