#pragma once

#include "canvas/CanvasGeometry.h"
#include "canvas/CanvasModel.h"

#include <vector>

// Where the patch's nodes, ports and cable ends lie in one view: the model's state turned into
// canvas rectangles and points. A short-lived reader: make one for the view at hand and drop it.
class NodeGeometry
{
public:
    NodeGeometry (const CanvasModel& model, int openGroupSlot);

    // A slot's card; empty for a number outside 0 .. 63.
    juce::Rectangle<int> getCardBounds (int slot) const;

    // A slot's card, the audio input (-1) or the output (64); empty for any other number.
    juce::Rectangle<int> getNodeBounds (int node) const;

    // The slot whose shown card is on top at p (zOrder: bottom first), -1 when none.
    int findTopmostCardAt (const std::vector<int>& zOrder, juce::Point<int> p) const;

    // Ports: a Band Split has three outputs (ports 1 .. 3), every other node one (port 0).
    int getOutputCount (int node) const;
    int getPortNumber (int node, int outputIndex) const;
    juce::Colour getPortColour (int node, int port) const;
    juce::Point<int> getOutputPortPosition (int node, int port) const;

    // Where each cable ends (and its amount handle sits): incoming cables share the left edge of
    // their destination, spread evenly in list order. A cable with bad ends gets (0, 0) and takes
    // no place in the spread.
    std::vector<juce::Point<int>> getCableHandlePositions (const std::vector<PatchCable>& cables) const;

    // The index of the shown cable nearest to p, closer than maxDistance; -1 when none. The
    // earlier cable wins a tie.
    int findCableNear (const std::vector<PatchCable>& cables, juce::Point<int> p, float maxDistance) const;

private:
    bool isBandSplit (int node) const;

    const CanvasModel& model;
    const int view;
};
