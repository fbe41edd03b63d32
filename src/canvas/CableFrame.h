#pragma once

#include "canvas/CanvasTypes.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <vector>

class CanvasModel;
class NodeGeometry;

// The cables of one view as a paint needs them: one copy of the processor's cable list, where each
// cable starts and ends, whether it is shown and whether it closes a loop, and the nodes' bounds and
// ports. The canvas makes one when the patch or the view changed and shares it between everything
// that draws or hit-tests cables in that frame: the cable layer, the port symbols and amount
// handles, the Output node's warning and the Mixer faces.
//
// Node n is at index n + 1 of the per-node arrays (the audio input first, the output last).
struct CableFrame
{
    static constexpr int numNodes = kNumSlotNodes + 2;
    static constexpr size_t indexOf (int node) noexcept { return (size_t) (node + 1); }

    std::vector<PatchCable> cables;
    std::vector<juce::Point<int>> starts;   // the source port of each cable
    std::vector<juce::Point<int>> ends;     // each cable's end on its destination, where its handle sits
    std::vector<uint8_t> shown;             // the view draws and hit-tests the cable
    std::vector<uint8_t> feedback;          // the cable closes a loop

    std::array<juce::Rectangle<int>, numNodes> nodeBounds {};
    std::array<bool, numNodes> nodeShown {};       // the node has a card in the view
    std::array<bool, numNodes> outputShown {};     // cables leaving the node start in the view
    std::array<uint8_t, numNodes> outputCount {};  // 1, or 3 for a Band Split
    std::array<std::array<juce::Point<int>, 3>, numNodes> portPositions {}; // by output index

    // Cable paths, made on first use and kept with the frame: the curve, its outline as a solid
    // cable strokes it, and its dashes for a cable on a loop (both at unit scale).
    const juce::Path& pathOf (size_t cable) const;
    const juce::Path& outlineOf (size_t cable) const;
    const juce::Path& dashesOf (size_t cable) const;

    // The first shown cable whose end (its amount handle) is near p; -1 when none.
    int findShownHandleNear (juce::Point<int> p) const noexcept;

    // The port number of a node's output index: a Band Split's outputs are ports 1 .. 3, any
    // other node's one output is port 0.
    int portNumber (int node, int outputIndex) const noexcept;

private:
    struct LazyPaths
    {
        std::vector<juce::Path> paths;
        std::vector<uint8_t> made;
    };

    // The path of a cable in store, made by make on first use.
    template <typename Make>
    const juce::Path& kept (LazyPaths& store, size_t cable, Make&& make) const;

    mutable LazyPaths curves, outlines, dashes;
};

// Makes the frame of a view from a copy of the cable list.
CableFrame makeCableFrame (const CanvasModel& model, const NodeGeometry& geometry, int view, std::vector<PatchCable> cables);

// Which cables close a loop: those whose two ends lie in one strongly connected part of the graph
// the cables make over the 66 nodes (a cable from a node to itself included). One pass over all
// cables; cables with ends outside the nodes take no part and are never on a loop.
std::vector<uint8_t> findFeedbackCables (const std::vector<PatchCable>& cables);

// The colour of a cable: danger while its amount, rounded half to even, is 0 or less (or no number);
// a Band Split's band colour for its ports 1 .. 3; else the accent. At alpha 0.85.
juce::Colour cableColour (float amount, int port, int sourceOutputs) noexcept;

// The amount rounded half to even, 0 for a value that is no number; the handle's text and colour.
int roundedCableAmount (float amount) noexcept;

// The stroke of a cable: loops dashed (5 drawn, 4 gap) at 2 px, others solid at 1.8 px.
inline constexpr float kCableWidth = 1.8f;
inline constexpr float kFeedbackCableWidth = 2.0f;
inline constexpr float kLooseCableWidth = 2.0f;
inline constexpr float kCableDash[] = { 5.0f, 4.0f };
