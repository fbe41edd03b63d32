#pragma once

#include "canvas/CableFrame.h"
#include "canvas/CanvasModel.h"
#include "canvas/CanvasTypes.h"
#include "canvas/CardImageCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

class CardTextCache;
class ThudvaneAudioProcessor;

// What the pointer lights up on the cable layer: the hovered port or handle, the cable a card or
// palette row would splice into, and the gesture (a loose new cable, a handle being dragged).
struct CableHighlights
{
    int hoverNode = -2, hoverPort = 0, hoverCable = -1;
    int insertTargetCable = -1;
    GestureState gesture;
};

// The cable layer of the patch canvas, painted over the cards: every cable of the view as a curve
// from its source port to its end on the destination's left edge, the nodes' port symbols and each
// cable's amount handle. It keeps the cable frame of the current patch and view (paths, hit
// paths, ports, handles), made again only when either changed, and the cached pieces its symbols
// are drawn from; it paints them and answers what lies under a point.
//
// It reads the patch through the processor and the model, and the view (the open group and the
// stacking order) from the canvas that owns it. Message thread only.
class CableLayer
{
public:
    CableLayer (ThudvaneAudioProcessor& processor, const CanvasModel& model, const int& openGroupSlot,
                const std::vector<int>& zOrder, CardTextCache& texts);

    // The frame of the current patch and view: one copy of the cable list for every reader of a
    // paint.
    const CableFrame& getFrame();

    // Paints the cables, then the port symbols and the amount handles. Each item is clipped so
    // that cards stacked above it cover it: a cable by the cards above both its ends, a port by
    // those above its node, a handle by those above its destination.
    void paint (juce::Graphics& g, const CableHighlights& lit);

    // What the layer shows, as one number: a layer whose number is unchanged needs no repaint.
    juce::uint64 contentState (const CableHighlights& lit);

    //==============================================================================
    // Hit tests, in canvas coordinates, over what the view shows.

    // The cable nearest to p, closer than maxDistance; -1 when none.
    int findCableNear (juce::Point<int> p, float maxDistance);

    // The first cable whose amount handle is near p; -1 when none.
    int findHandleNear (juce::Point<int> p);

    // The output port near p, from the top node down: its node and port number (node -2: none).
    struct PortHit
    {
        int node = -2, port = 0;
    };
    PortHit findPortAt (juce::Point<int> p);

    //==============================================================================
    static void drawCableCurve (juce::Graphics& g, juce::Point<int> start, juce::Point<int> end, juce::Colour colour,
                                bool dashed, float width);
    static void drawPortGlow (juce::Graphics& g, juce::Point<int> centre, juce::Colour colour, bool hovered);

private:
    void paintCables (juce::Graphics& g, const CableHighlights& lit);
    void paintPortsAndHandles (juce::Graphics& g, const CableHighlights& lit);
    int zOrderIndexOf (int node) const noexcept;

    ThudvaneAudioProcessor& processor;
    const CanvasModel& model;
    const int& openGroupSlot;
    const std::vector<int>& zOrder;
    CardTextCache& texts;

    CardImageCache pieces; // port symbols and handle parts

    // The frame and the patch revision and view it was made for.
    std::optional<CableFrame> cachedFrame;
    juce::uint32 frameRevision = 0;
    int frameView = -2;

    JUCE_DECLARE_NON_COPYABLE (CableLayer)
};
