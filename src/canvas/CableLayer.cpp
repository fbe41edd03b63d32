/*
 * Paints the cables, port symbols and amount handles of the current view and finds which of them
 * lies under a point. Painting, hit tests and contentState all start from getFrame, which makes
 * the CableFrame again only when the patch revision or the view differs from the stored one, so
 * they agree on what is shown and where. The stacking order is not part of the frame: it is read
 * afresh, and drawBelowNodesAbove uses it to cut higher cards out of the clip around each item.
 * Glows, port symbols and handle rims come from cached pieces, while curves, dials and labels are
 * drawn directly.
 */
#include "canvas/CableLayer.h"

#include "canvas/CardTextCache.h"
#include "canvas/ContentHash.h"
#include "canvas/NodeGeometry.h"

#include "canvas/CanvasGeometry.h"
#include "processor/PluginProcessor.h"
#include "ui/ThudvaneTheme.h"

#include <cmath>

namespace
{
// Widest first: strokeArea takes entry 0 as the furthest a highlight reaches.
constexpr float kCableHighlightWidths[] = { 8.6f, 6.4f, 4.2f };

// What each kind of cached piece of the cable layer is, the first word of its key.
namespace CablePiece
{
// The values must differ: a port and a handle base otherwise have keys of the same form, colour
// and hover state, and would share one picture.
constexpr juce::uint64 port = 1, handleBase = 2, handleRim = 3;
}
// How far a port's or handle's glow reaches from its centre, rounded up: 32.8 px across while
// hovered, else 25.2; and a handle's rim, 12 px across with a 1.2 px line.
constexpr int kHoveredGlowReach = 17;
constexpr int kGlowReach = 13;
// 6 px of radius and half the 1.2 px line make 6.6, rounded up to 7.
constexpr int kRimReach = 7;

// Everything a cable stroke can touch: the curve's bounds and half the widest highlight.
juce::Rectangle<int> strokeArea (const juce::Path& path)
{
    // Half of 8.6 plus 1 gives 5.3 px on each side before rounding outwards.
    return path.getBounds().expanded (kCableHighlightWidths[0] * 0.5f + 1.0f).getSmallestIntegerContainer();
}

juce::Rectangle<int> around (juce::Point<int> centre, int reach)
{
    return { centre.x - reach, centre.y - reach, 2 * reach, 2 * reach };
}

juce::Colour portColour (int outputs, int outputIndex)
{
    if (outputs != 3)
        return ThudvaneTheme::accent;

    return outputIndex == 0 ? ThudvaneTheme::splitLow : (outputIndex == 1 ? ThudvaneTheme::splitMid : ThudvaneTheme::splitHigh);
}

const juce::Path& portDiamond()
{
    // Built on the first call and centred on the origin, so callers only have to translate it.
    static const juce::Path diamond = []
    {
        juce::Path p;
        p.startNewSubPath (0.0f, -7.0f);
        p.lineTo (7.0f, 0.0f);
        p.lineTo (0.0f, 7.0f);
        p.lineTo (-7.0f, 0.0f);
        p.closeSubPath();
        return p;
    }();
    return diamond;
}

// Runs draw with every shown node stacked above position that overlaps item left out of the clip;
// the graphics state is saved only when something is left out.
template <typename Draw>
void drawBelowNodesAbove (juce::Graphics& g, const CableFrame& frame,
                          const std::vector<int>& zOrder, int position, juce::Rectangle<int> item, Draw&& draw)
{
    bool saved = false;

    // Position -1 means the item's node is not in the stacking order; the item is then drawn with
    // no card cut out.
    if (position >= 0)
    {
        // zOrder runs from bottom to top, so only later entries can cover the item. With zOrder 4,
        // 7, 2 and position 1, only node 2 is looked at.
        for (size_t k = (size_t) position + 1; k < zOrder.size(); ++k)
        {
            const auto i = CableFrame::indexOf (zOrder[k]);
            // A node number below the first wraps to a huge size_t, so this one comparison covers
            // both ends of the range and has to come before the array reads.
            if (i >= (size_t) CableFrame::numNodes || ! frame.nodeShown[i] || ! frame.nodeBounds[i].intersects (item))
                continue;

            if (! saved)
            {
                g.saveState();
                saved = true;
            }
            // Each exclusion narrows the clip further, which is why one saved state is enough to
            // undo them all.
            g.excludeClipRegion (frame.nodeBounds[i]);
        }
    }

    draw();

    if (saved)
        g.restoreState();
}
} // namespace

//==============================================================================
CableLayer::CableLayer (ThudvaneAudioProcessor& processorToRead, const CanvasModel& patchModel, const int& openGroup,
                        const std::vector<int>& stackingOrder, CardTextCache& textCache)
    : processor (processorToRead), model (patchModel), openGroupSlot (openGroup), zOrder (stackingOrder), texts (textCache)
{
}

const CableFrame& CableLayer::getFrame()
{
    // Read before the list is copied: if the revision moves on in between, the older number is
    // stored and the next call makes the frame again.
    const auto revision = processor.patchRevision.load();
    const int view = model.resolveView (openGroupSlot);

    if (! cachedFrame.has_value() || revision != frameRevision || view != frameView)
    {
        // Replacing the frame drops its kept paths, so a reference to a path must not be held past
        // a later getFrame call.
        cachedFrame = makeCableFrame (model, NodeGeometry { model, openGroupSlot }, view, processor.cables().getConnections());
        frameRevision = revision;
        frameView = view;
    }

    return *cachedFrame;
}

void CableLayer::paint (juce::Graphics& g, const CableHighlights& lit)
{
    paintCables (g, lit);
    paintPortsAndHandles (g, lit);
}

// A linear search, used for the few handles drawn or asked for one at a time; paintCables builds a
// table instead.
int CableLayer::zOrderIndexOf (int node) const noexcept
{
    const auto it = std::find (zOrder.begin(), zOrder.end(), node);
    return it == zOrder.end() ? -1 : (int) std::distance (zOrder.begin(), it);
}

//==============================================================================
void CableLayer::paintCables (juce::Graphics& g, const CableHighlights& lit)
{
    const auto& frame = getFrame();
    const auto clip = g.getClipBounds();
    const bool unitScale = g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f;

    // Node index to place in the stacking order, filled once per paint so that each cable needs no
    // two searches. Nodes missing from zOrder stay at -1.
    std::array<int, CableFrame::numNodes> position;
    position.fill (-1);
    for (size_t k = 0; k < zOrder.size(); ++k)
        if (const auto i = CableFrame::indexOf (zOrder[k]); i < position.size())
            position[i] = (int) k;

    for (size_t i = 0; i < frame.cables.size(); ++i)
    {
        if (frame.shown[i] == 0)
            continue;

        const auto& cable = frame.cables[i];
        const auto& path = frame.pathOf (i);
        const auto area = strokeArea (path);
        // Tested before any clip or stroke work, so a small repaint costs little for cables
        // elsewhere.
        if (! clip.intersects (area))
            continue;

        // A cable lights up when it is hovered itself, when it is the insert target, or when its
        // source port is hovered; in the last case all shown cables from that port light up
        // together. The test for -2 keeps the no-hover value from matching a source.
        const bool highlighted = (int) i == lit.hoverCable || (int) i == lit.insertTargetCable
                                 || (lit.hoverNode != -2 && cable.src == lit.hoverNode && cable.port == lit.hoverPort);
        const bool feedback = frame.feedback[i] != 0;
        const auto colour = cableColour (cable.amount, cable.port, frame.outputCount[CableFrame::indexOf (cable.src)]);
        // The higher of the two ends counts, so a cable runs over its lower card. With ends at
        // places 2 and 5, only cards from 6 up cover it. Both node numbers are used as indexes
        // unchecked, so a shown cable must have valid ends.
        const int above = std::max (position[CableFrame::indexOf (cable.src)], position[CableFrame::indexOf (cable.dest)]);

        drawBelowNodesAbove (g, frame, zOrder, above, area, [&]
        {
            if (highlighted)
            {
                // The strokes overlap, so the light builds up towards the middle: about 6 % white
                // at the rim, 12 % further in and 17 % where all three lie. The cable itself goes
                // on top afterwards.
                g.setColour (juce::Colours::white.withAlpha (0.06f));
                for (const float width : kCableHighlightWidths)
                    g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            }

            // The outlines are kept at unit scale; other scales stroke afresh at their accuracy.
            g.setColour (colour);
            // The kept dashes and outline are already the shape of the stroke, hence fillPath;
            // stroking them would draw their edges instead.
            if (feedback && unitScale)
                g.fillPath (frame.dashesOf (i));
            else if (feedback)
                drawCableCurve (g, frame.starts[i], frame.ends[i], colour, true, kFeedbackCableWidth);
            else if (unitScale)
                g.fillPath (frame.outlineOf (i));
            else
                g.strokePath (path, juce::PathStrokeType (kCableWidth));
        });
    }

    // The loose cable is not in the list yet, so it has no frame entry and its start comes from
    // the geometry. It is drawn after the others and without cutting out cards, so it stays
    // visible up to the pointer.
    if (lit.gesture.dragMode == CanvasDragMode::NewCable)
        drawCableCurve (g, NodeGeometry { model, openGroupSlot }.getOutputPortPosition (lit.gesture.cableSourceNode, lit.gesture.cableSourcePort),
                        lit.gesture.dragPoint,
                        ThudvaneTheme::selection, false, kLooseCableWidth);
}

void CableLayer::drawCableCurve (juce::Graphics& g, juce::Point<int> start, juce::Point<int> end, juce::Colour colour,
                                           bool dashed, float width)
{
    const auto path = makeCablePath (start, end);
    g.setColour (colour);

    if (dashed)
    {
        juce::Path dashes;
        // The 2 is the number of entries in kCableDash and must follow it if the pattern grows.
        juce::PathStrokeType (width).createDashedStroke (dashes, path, kCableDash, 2, juce::AffineTransform(), 1.0f);
        g.fillPath (dashes);
    }
    else
    {
        g.strokePath (path, juce::PathStrokeType (width));
    }
}

// Stacks translucent discs so that the glow is strongest in the middle: three of 5 % give about 14
// % of the colour there, and hovering first lays down four of 10 %, about 34 % white. The largest
// diameters set the two glow reach constants; a wider disc needs a larger reach or its piece would
// cut it off.
void CableLayer::drawPortGlow (juce::Graphics& g, juce::Point<int> centre, juce::Colour colour, bool hovered)
{
    const auto c = centre.toFloat();
    const auto circle = [&c] (float diameter) { return juce::Rectangle<float> (diameter, diameter).withCentre (c); };

    if (hovered)
    {
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        for (const float diameter : { 32.8f, 27.6f, 22.4f, 17.2f })
            g.fillEllipse (circle (diameter));
    }

    g.setColour (colour.withAlpha (0.05f));
    for (const float diameter : { 25.2f, 20.8f, 16.4f })
        g.fillEllipse (circle (diameter));
}

//==============================================================================
void CableLayer::paintPortsAndHandles (juce::Graphics& g, const CableHighlights& lit)
{
    const auto& frame = getFrame();
    const auto clip = g.getClipBounds();

    // Port symbols, bottom node first.
    for (size_t k = 0; k < zOrder.size(); ++k)
    {
        const int node = zOrder[k];
        const auto n = CableFrame::indexOf (node);
        if (n >= (size_t) CableFrame::numNodes || ! frame.outputShown[n])
            continue;

        const int outputs = frame.outputCount[n];
        for (int output = 0; output < outputs; ++output)
        {
            const auto at = frame.portPositions[n][(size_t) output];
            // The hover state holds a port number, not an output index, so the index is converted
            // first: output 0 of a node with three outputs is port 1.
            const bool hovered = node == lit.hoverNode && frame.portNumber (node, output) == lit.hoverPort;
            const int reach = hovered ? kHoveredGlowReach : kGlowReach;
            const auto area = around (at, reach);
            if (! clip.intersects (area))
                continue;

            const auto colour = portColour (outputs, output);

            drawBelowNodesAbove (g, frame, zOrder, (int) k, area, [&]
            {
                // Drawn once per colour and hover state, centred in its piece.
                const auto key = CardImageCache::key ({ CablePiece::port, colour.getARGB(), hovered ? 1u : 0u });
                // The key must name whatever changes the picture. The reach is not in it because
                // it follows from the hover state, which is.
                pieces.draw (g, key, area, false, [&] (juce::Graphics& pg)
                {
                    // The area starts at the port's position less the reach, so within the piece
                    // the centre is at (reach, reach).
                    const juce::Point<int> centre { reach, reach };
                    drawPortGlow (pg, centre, colour, hovered);

                    const auto place = juce::AffineTransform::translation ((float) centre.x, (float) centre.y);
                    pg.setColour (colour);
                    pg.fillPath (portDiamond(), place);
                    pg.setColour (juce::Colours::black.withAlpha (0.4f));
                    pg.strokePath (portDiamond(), juce::PathStrokeType (1.0f), place);
                });
            });
        }
    }

    // Amount handles, in list order.
    const juce::Font valueFont (9.5f, juce::Font::bold);

    for (size_t i = 0; i < frame.cables.size(); ++i)
    {
        if (frame.shown[i] == 0)
            continue;

        const auto p = frame.ends[i];
        const auto& cable = frame.cables[i];
        // Dragging and hovering are separate states: the drag turns the dial and text white, the
        // hover widens the glow, and either one shows the label.
        const bool active = lit.gesture.dragMode == CanvasDragMode::CableAmount && lit.gesture.dragCable == (int) i;
        const bool hovered = lit.hoverCable == (int) i;

        const int reach = hovered ? kHoveredGlowReach : kGlowReach;
        auto area = around (p, reach);
        // The label's top is 23 px above the centre, beyond the glow's 13 or 17. Without the
        // union, a clip touching only the label would skip it, and a card lying over only the
        // label would not be cut out. The box has to match the one drawn below.
        if (active || hovered)
            area = area.getUnion ({ p.x - 16, p.y - 23, 32, 14 });
        if (! clip.intersects (area))
            continue;

        const int rounded = roundedCableAmount (cable.amount);
        const auto colour = rounded <= 0 ? ThudvaneTheme::danger : ThudvaneTheme::accent;
        // 25 gives a quarter turn, 100 or more a full one, and negative or non-finite amounts give
        // no dial. The exact amount is used here, while text and colour follow the rounded one.
        const float fraction = std::isfinite (cable.amount) ? juce::jlimit (0.0f, 1.0f, cable.amount / 100.0f) : 0.0f;

        drawBelowNodesAbove (g, frame, zOrder, zOrderIndexOf (cable.dest), area, [&]
        {
            // The glow and disc under the dial and the rim over it are drawn once per colour and
            // state; the dial itself follows the amount.
            const auto discAround = [] (juce::Point<int> c)
            { return juce::Rectangle<float> ((float) c.x - 6.0f, (float) c.y - 6.0f, 12.0f, 12.0f); };

            // This goes in before the dial, as its glow and tinted disc would otherwise lie over
            // the dial's colour.
            pieces.draw (g, CardImageCache::key ({ CablePiece::handleBase, colour.getARGB(), hovered ? 1u : 0u }),
                              around (p, reach), false, [&] (juce::Graphics& pg)
                              {
                                  const juce::Point<int> centre { reach, reach };
                                  drawPortGlow (pg, centre, colour, hovered);
                                  pg.setColour (colour.withAlpha (0.22f));
                                  pg.fillEllipse (discAround (centre));
                              });

            if (fraction > 0.0f)
            {
                juce::Path dial;
                // Angles run clockwise from the top, and an inner size of 0 makes the segment a
                // full wedge.
                dial.addPieSegment (discAround (p), 0.0f, fraction * juce::MathConstants<float>::twoPi, 0.0f);
                g.setColour (active ? juce::Colours::white : colour);
                g.fillPath (dial);
            }

            // Drawn after the dial, whose edge at 6 px would cover the inner half of the line,
            // which spans 5.4 to 6.6 px. Hovering does not alter the rim, so it is not in the key.
            pieces.draw (g, CardImageCache::key ({ CablePiece::handleRim, colour.getARGB() }), around (p, kRimReach), false,
                              [&] (juce::Graphics& pg)
                              {
                                  pg.setColour (colour);
                                  pg.drawEllipse (discAround ({ kRimReach, kRimReach }), 1.2f);
                              });

            if (hovered || active)
            {
                const juce::Rectangle<int> box { p.x - 16, p.y - 23, 32, 14 };
                g.setColour (juce::Colours::black.withAlpha (0.32f));
                g.fillRoundedRectangle (box.toFloat(), 3.5f);
                texts.draw (g, active ? juce::Colours::white : colour, juce::String (rounded) + "%", valueFont,
                              box, juce::Justification::centred);
            }
        });
    }
}

//==============================================================================
int CableLayer::findCableNear (juce::Point<int> p, float maxDistance)
{
    // The same answer as the geometry's, from the frame's copy of the cables.
    const auto& cables = getFrame();
    // Serves as both limit and best so far. The comparison is strict, so a cable at exactly
    // maxDistance is no hit, and of two equally near the earlier in the list wins.
    float best = maxDistance;
    int answer = -1;

    for (size_t i = 0; i < cables.cables.size(); ++i)
    {
        if (cables.shown[i] == 0)
            continue;

        if (const float distance = distanceToCable (cables.starts[i], cables.ends[i], p); distance < best)
        {
            best = distance;
            answer = (int) i;
        }
    }

    return answer;
}

int CableLayer::findHandleNear (juce::Point<int> p)
{
    return getFrame().findShownHandleNear (p);
}

CableLayer::PortHit CableLayer::findPortAt (juce::Point<int> p)
{
    const auto& cables = getFrame();

    // Backwards through zOrder, so where ports of several nodes lie near p, the topmost node
    // answers.
    for (auto it = zOrder.rbegin(); it != zOrder.rend(); ++it)
    {
        const int node = *it;
        // The range test stands first because outputShown is indexed with the node number.
        if (node < kInputNode || node > kOutputNode || ! cables.outputShown[CableFrame::indexOf (node)])
            continue;

        const auto i = CableFrame::indexOf (node);
        for (int output = 0; output < cables.outputCount[i]; ++output)
            if (isNearPoint (p, cables.portPositions[i][(size_t) output]))
                return { node, cables.portNumber (node, output) };
    }

    return {};
}

// Feeds the frame, stacking order and pointer state into one hash in a fixed order. Something new
// that the painting depends on has to be added here too, or its change alone would not alter the
// number.
juce::uint64 CableLayer::contentState (const CableHighlights& lit)
{
    const auto& cables = getFrame();
    ContentHash hash;

    const auto addPoint = [&hash] (juce::Point<int> p)
    {
        hash.add (p.x);
        hash.add (p.y);
    };

    for (size_t i = 0; i < cables.cables.size(); ++i)
    {
        if (cables.shown[i] == 0)
            continue;

        const auto& cable = cables.cables[i];
        // The index counts as well, since hoverCable, insertTargetCable and dragCable refer to
        // cables by it.
        hash.add ((int) i);
        hash.add (cable.src);
        hash.add (cable.dest);
        hash.add (cable.port);
        hash.add (cable.amount);
        // Loops are found over the whole list, so a change to a hidden cable can turn a shown one
        // from solid to dashed.
        hash.add (cables.feedback[i] != 0);
        addPoint (cables.starts[i]);
        addPoint (cables.ends[i]);
    }

    for (size_t n = 0; n < (size_t) CableFrame::numNodes; ++n)
    {
        hash.add (cables.nodeShown[n]);
        hash.add (cables.outputShown[n]);
        // Card bounds matter although the cards are painted elsewhere: they are cut out of the
        // clip, so moving a card uncovers or hides parts of cables.
        const auto& r = cables.nodeBounds[n];
        hash.add (r.getX());
        hash.add (r.getY());
        hash.add (r.getWidth());
        hash.add (r.getHeight());
        for (int k = 0; k < cables.outputCount[n]; ++k)
            addPoint (cables.portPositions[n][(size_t) k]);
    }

    // Restacking changes what covers what even when nothing moves.
    for (const int node : zOrder)
        hash.add (node);

    hash.add (lit.hoverNode);
    hash.add (lit.hoverPort);
    hash.add (lit.hoverCable);
    hash.add (lit.insertTargetCable);
    hash.add ((int) lit.gesture.dragMode);
    hash.add (lit.gesture.dragCable);
    // The loose end of a new cable follows this point, so each move of it calls for a repaint.
    addPoint (lit.gesture.dragPoint);
    return hash.get();
}
