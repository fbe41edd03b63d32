/*
 * Edits one curve at a time: open() loads it by kind and target, mouse events change it as a
 * freehand table or as a chain of nodes and bends, and a 30 Hz timer picks up changes made
 * elsewhere. The processor holds the stored curve; the chain here is a working copy, and
 * knownNodeText shows whether the stored text has moved on. Painting stacks a cached panel, a
 * cached graph background, the live signal, the curve and the nodes, and keeps the result until
 * graphLook() differs. A curveKind of -1 means closed, which presses, ticks and painting test
 * before using the curve.
 */
#include "overlays/CurveDrawOverlay.h"

#include "overlays/CurveWaveform.h"
#include "overlays/OverlayFramePainting.h"
#include "processor/PluginProcessor.h"
#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"

#include <algorithm>
#include <cmath>

namespace Thudvane
{
namespace
{
constexpr int kPanelCorner = 10;
constexpr int kTimerHz = 30;

// Node circles and their rings reach this far past the graph.
constexpr int kNodeReach = 8;

// The live signal's lines.
constexpr float kInputThickness = 1.2f, kOutputThickness = 1.4f;

const char* const kPointsHint = "Click = add dot, drag dot = move, right-click dot = remove.  "
                                "Drag square = bend segment, right-click square = flatten (hard).  Esc = close.";

juce::Colour panelFill()
{
    return ThudvaneTheme::background.brighter (0.04f);
}
} // namespace

// Starts hidden, with no curve, until open() succeeds. The scratch buffer is sized once here
// because updateLiveSignal() fills it up to 30 times a second.
CurveDrawOverlay::CurveDrawOverlay (ThudvaneAudioProcessor& p, UiHost&)
    : processor (p), ringScratch ((size_t) ScopeRing::size)
{
    setWantsKeyboardFocus (true);
    setVisible (false);
}

CurveDrawOverlay::~CurveDrawOverlay()
{
    stopTimer();
}

//==============================================================================
const CurveKindInfo& CurveDrawOverlay::info() const
{
    // Callable only while open. open() has already passed the kind through isValidCurveTarget().
    jassert (curveKind >= 0);
    return *curveKindInfo (curveKind);
}

juce::Identifier CurveDrawOverlay::nodesKey() const
{
    return curveNodesKey (curveKind, targetIndex);
}

// For every kind but the LFO, targetIndex is a module slot, whose module and title can change
// while the editor is open.
bool CurveDrawOverlay::watchesSlot() const noexcept
{
    return curveKind >= 0 && curveKind != (int) CurveKind::lfo;
}

bool CurveDrawOverlay::showsLiveSignal() const noexcept
{
    return curveKind == (int) CurveKind::distortion || curveKind == (int) CurveKind::volumeShaper;
}

// Worked out afresh at each call, so painting and hit tests agree on the current size and panel
// offset.
CurveDrawLayout CurveDrawOverlay::layout() const
{
    return curveDrawLayout (getWidth(), getHeight(), frameMouse.getOffset());
}

juce::String CurveDrawOverlay::titleText() const
{
    if (curveKind < 0)
        return {};
    // Targets count from 0 and titles from 1: target 2 reads LFO3.
    if (curveKind == (int) CurveKind::lfo)
        return "LFO" + juce::String (targetIndex + 1) + info().titleSuffix;
    return moduleTitle + info().titleSuffix;
}

juce::String CurveDrawOverlay::hintText() const
{
    if (curveKind < 0)
        return {};
    if (editMode == EditMode::points)
        return kPointsHint;
    return juce::String ("Drag to freehand-draw ") + info().hint + ".  Esc = close.";
}

CurveValues CurveDrawOverlay::currentTable() const
{
    if (curveKind < 0)
        return {};

    // A null table means that none is stored for this target, so the family's starting curve
    // stands in. The caller gets a copy it may change.
    const auto table = processor.curves().getCurve (info().family, targetIndex);
    return table != nullptr ? table->values : startingCurve (info().family);
}

//==============================================================================
void CurveDrawOverlay::open (int kind, int target)
{
    // A refused target leaves the editor as it was, open or closed.
    if (! isValidCurveTarget (kind, target))
        return;

    // The editor may already be open on another curve, so gestures, traces and the built path of
    // that curve are dropped first. Node and bend indices would otherwise point into the wrong
    // chain.
    curveKind = kind;
    targetIndex = target;
    dragNode = dragBend = -1;
    freehandActive = false;
    curvePathValid = false;
    paintedTable.reset();
    liveInput = {};
    liveOutput = {};
    liveSignalGraph = {};

    // A stored chain opens in Points; without one the LFO shape is drawn freehand, every other
    // curve shows its two end nodes over the unchanged table (nothing is written).
    chain = {};
    adoptStoredNodes (readStoredNodes());
    if (chain.nodes.empty())
    {
        editMode = kind == (int) CurveKind::lfo ? EditMode::draw : EditMode::points;
        if (editMode == EditMode::points)
            ensureNodes();
    }
    else
    {
        editMode = EditMode::points;
    }

    // A module's curve is tied to what its slot holds: once the watch reports a change,
    // timerCallback() closes the editor. An LFO has no slot to watch.
    if (watchesSlot())
        kindWatch.attach (processor.apvts, targetIndex);
    else
        kindWatch.detach();

    // Opening passes true for mayWait so that the title can be there at the first paint; the timer
    // passes false.
    refreshTitle (true);
    panelCache.invalidate();
    graphCache.invalidate();
    graphPicture.invalidate();
    composedValid = false;
    tickRepaints.clear();

    setVisible (true);
    toFront (true); // and takes the keyboard focus, once on screen
    startTimerHz (kTimerHz);
    repaint();
}

void CurveDrawOverlay::closeOverlay()
{
    // Also runs from inside timerCallback(), which returns right after the call because info()
    // must not be used once curveKind is -1.
    stopTimer();
    curveKind = -1;
    freehandActive = false;
    dragNode = dragBend = -1;
    frameMouse.reset();
    kindWatch.detach();

    // A closed editor keeps no images or paths.
    panelCache.release();
    graphCache.release();
    paintedTable.reset();
    curvePathValid = false;
    curveLine.clear();
    curveArea.clear();
    curveStroke.clear();
    graphPicture.release();
    composedValid = false;
    composedGraph = {};
    liveInput = {};
    liveOutput = {};
    setVisible (false);
}

//==============================================================================
juce::String CurveDrawOverlay::readStoredNodes() const
{
    // The patch lock is re-entrant, so timerCallback() can call this while it already holds the
    // lock.
    const juce::ScopedLock patch (processor.patchLock);
    return processor.layout().get (nodesKey()).toString();
}

void CurveDrawOverlay::adoptStoredNodes (const juce::String& text)
{
    // Remembered even if the text turns out unusable. Otherwise the same bad text would count as a
    // change at every tick.
    knownNodeText = text;

    CurveNodeChain stored;
    // Text that fails to parse, or parses into an unacceptable chain, leaves the chain empty, just
    // as if none were stored.
    if (parseCurveNodes (text, stored.nodes, stored.bends) && isAcceptableNodeChain (stored))
        chain = std::move (stored);
    else
        chain = {};
}

bool CurveDrawOverlay::reloadIfStoreChanged()
{
    // Returns true when the stored text differs from the last one known here, after replacing the
    // chain. Callers with a gesture under way take that as its end.
    auto text = readStoredNodes();
    if (text == knownNodeText)
        return false;

    // Undo, a restore or a preset replaced the chain: the editor's copy is stale.
    adoptStoredNodes (text);
    if (editMode == EditMode::points)
        ensureNodes();

    // These indices belong to the old chain and may not exist in the new one.
    dragNode = dragBend = -1;
    repaintGraph();
    return true;
}

// Gives an empty chain the end nodes of the current table, in memory only. They reach the store
// with the first commitNodes(), so merely looking at Points changes no curve.
void CurveDrawOverlay::ensureNodes()
{
    if (chain.nodes.empty())
        chain = endNodesOf (currentTable());
}

// Writes the chain twice: as the table computed from it, and as node text from which it can be
// edited again. The text is then read back into knownNodeText, so that the editor's own write is
// not taken for an outside change at the next drag or tick.
void CurveDrawOverlay::commitNodes()
{
    if (! chain.isUsable())
        return;

    processor.curves().setCurve (info().family, targetIndex, curveValuesFromNodes (chain));
    processor.curves().writeCurveNodes (nodesKey().toString(), chain.nodes, chain.bends);
    knownNodeText = readStoredNodes();
    repaintGraph();
}

//==============================================================================
void CurveDrawOverlay::beginStep (const char* name)
{
    // Called once per gesture, before its first write, so that the many writes of one drag undo
    // together.
    processor.beginTransaction (name);
}

// Removes the table and the node text together; a chain left behind would come back in Points over
// the cleared curve. The editor ends in Draw because entering Points would build end nodes at
// once.
void CurveDrawOverlay::resetCurve()
{
    beginStep ("Reset curve");
    processor.curves().clearCurve (info().family, targetIndex);
    processor.layout().remove (nodesKey().toString());
    knownNodeText = {};
    chain = {};
    setMode (EditMode::draw);
    repaintGraph();
}

void CurveDrawOverlay::setMode (EditMode mode)
{
    if (mode == EditMode::points)
    {
        // The stored chain is read first, so that ensureNodes() makes end nodes only when there is
        // no usable one.
        reloadIfStoreChanged();
        editMode = mode;
        ensureNodes();
    }
    editMode = mode;
    refreshPanel();
}

// Turns the pointer into a curve point, snapped to the grid unless Snap is off or Alt is held.
// Nodes go through here; freehand strokes and bends follow the pointer unsnapped.
juce::Point<float> CurveDrawOverlay::pointerOnCurve (const juce::MouseEvent& e, juce::Point<int> p,
                                                     juce::Rectangle<int> graph) const
{
    const auto q = screenToCurve (graph, p);
    if (! snapEnabled || e.mods.isAltDown())
        return q;
    return snapCurvePoint (q, snapDivisionsX, snapDivisionsY);
}

void CurveDrawOverlay::strokeTo (juce::Point<int> from, juce::Point<int> to, juce::Rectangle<int> graph)
{
    // One table per event: the stroke's entries are written into a copy and installed at once.
    auto values = currentTable();
    drawFreehandStroke (values, graph, from, to);
    processor.curves().setCurve (info().family, targetIndex, values);
    repaintGraph();
}

void CurveDrawOverlay::pressInGraph (const juce::MouseEvent& e, juce::Point<int> p, juce::Rectangle<int> graph)
{
    if (editMode == EditMode::draw)
    {
        // A stroke has to begin inside the graph, but may then leave it: mouseDrag() goes on and
        // the positions are held at the edges.
        if (! graph.contains (p))
            return;

        beginStep ("Draw curve");
        freehandActive = true;
        lastFreehandPoint = p;
        // A stroke from p to p sets the one entry under the pointer, so a plain click also draws.
        strokeTo (p, p, graph);
        return;
    }

    // Must come before the hit tests, whose results are indices into the chain as it is now.
    reloadIfStoreChanged();
    ensureNodes();

    const bool secondary = e.mods.isPopupMenu();
    // Nodes are tested before bends, so a node wins where the two overlap. Both come before the
    // graph.contains() test below, because a node at x = 1 sits on the right edge, which
    // contains() excludes.
    if (const int node = hitTestCurveNode (graph, chain, p); node >= 0)
    {
        if (! secondary)
        {
            beginStep ("Draw curve");
            dragNode = node;
            dragBend = -1;
            // No data has changed yet; this shows the grabbed node in white.
            repaintGraph();
        }
        else if (node > 0 && node < (int) chain.nodes.size() - 1)
        {
            // Only inner nodes get here: of three nodes, just index 1. The chain keeps its two
            // ends.
            beginStep ("Draw curve");
            removeCurveNode (chain, node);
            commitNodes();
        }
        // Returns even if nothing was removed, so that a right-click on an end node does not reach
        // a bend handle beneath it.
        return;
    }

    if (const int bend = hitTestCurveBend (graph, chain, p); bend >= 0)
    {
        beginStep ("Draw curve");
        if (! secondary)
        {
            dragBend = bend;
            dragNode = -1;
            repaintGraph();
        }
        else
        {
            // A bend of 0 is the flat state, which paintNodes() shows as a dimmed square.
            chain.bends[(size_t) bend] = 0.0f;
            commitNodes();
        }
        return;
    }

    if (secondary || ! graph.contains (p))
        return;

    beginStep ("Draw curve");
    // The new node becomes the dragged one at once, so a single press can add a dot and carry it
    // on into place.
    dragNode = insertCurveNode (chain, pointerOnCurve (e, p, graph));
    dragBend = -1;
    commitNodes();
}

//==============================================================================
void CurveDrawOverlay::mouseDown (const juce::MouseEvent& e)
{
    if (curveKind < 0)
        return;

    const auto p = e.getEventRelativeTo (this).getPosition();
    const auto l = layout();

    // The close box and title strip get the press first; the buttons and the graph see only what
    // the frame leaves.
    if (frameMouse.press (p, l.close, l.titleStrip))
        return;

    if (l.reset.contains (p))
        return resetCurve();
    if (l.draw.contains (p))
        return setMode (EditMode::draw);
    if (l.points.contains (p))
        return setMode (EditMode::points);

    if (l.snapX.contains (p) || l.snapY.contains (p) || l.snap.contains (p))
    {
        // X and Y step through the grid divisions, while Snap only switches snapping: the grid
        // lines stay visible when it is off.
        if (l.snapX.contains (p))
            snapDivisionsX = nextSnapDivision (snapDivisionsX);
        else if (l.snapY.contains (p))
            snapDivisionsY = nextSnapDivision (snapDivisionsY);
        else
            snapEnabled = ! snapEnabled;
        refreshPanel();
        return;
    }

    // Nothing in the graph is reachable while it has no area.
    if (! l.graph.isEmpty())
        pressInGraph (e, p, l.graph);
}

void CurveDrawOverlay::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo (this).getPosition();
    // A moved panel uncovers what was behind it, so the whole overlay is painted again, not just
    // the graph.
    if (frameMouse.drag (p))
    {
        repaint();
        return;
    }

    const auto graph = layout().graph;
    if (curveKind < 0 || graph.isEmpty())
        return;

    if (editMode == EditMode::draw)
    {
        // False when the press fell outside the graph or on a button, so such a drag draws
        // nothing.
        if (freehandActive)
        {
            // Joining the last point to this one fills the gap between two events: a quick drag
            // from x 100 to 140 still writes the entries in between.
            strokeTo (lastFreehandPoint, p, graph);
            lastFreehandPoint = p;
        }
        return;
    }

    if (dragNode < 0 && dragBend < 0)
        return;

    // A chain replaced under the gesture ends it rather than being overwritten.
    if (reloadIfStoreChanged())
        return;

    // A bend needs only the pointer's height, since its handle stays midway between its two nodes.
    if (dragNode >= 0)
        moveCurveNode (chain, dragNode, pointerOnCurve (e, p, graph));
    else
        bendSegmentTo (chain, dragBend, screenToCurveValue (graph, p.y));

    // Each step of the drag is stored at once, so the curve follows the pointer and the next
    // event's store check finds known text.
    commitNodes();
}

void CurveDrawOverlay::mouseUp (const juce::MouseEvent&)
{
    if (frameMouse.release())
        return;

    // Noted before the indices are cleared. Letting go of a handle takes away its white highlight,
    // which needs a repaint; a freehand stroke has already asked for its own.
    const bool handleWasDragged = dragNode >= 0 || dragBend >= 0;
    freehandActive = false;
    dragNode = dragBend = -1;
    if (handleWasDragged)
        repaintGraph();
}

bool CurveDrawOverlay::keyPressed (const juce::KeyPress& key)
{
    // Other keys return false, so they pass on to the parent components.
    if (curveKind < 0 || key != juce::KeyPress::escapeKey)
        return false;

    closeOverlay();
    return true;
}

void CurveDrawOverlay::resized()
{
    curvePathValid = false;
}

//==============================================================================
bool CurveDrawOverlay::refreshTitle (bool mayWait)
{
    // Reports whether the title changed. For an LFO it is false, as titleText() builds that title
    // from the index alone.
    return watchesSlot() && refreshModuleTitle (processor, targetIndex, moduleTitle, mayWait);
}

void CurveDrawOverlay::timerCallback()
{
    if (curveKind < 0)
        return;

    // Comes first, so that nothing below reads the slot's curve under a kind that may no longer
    // fit.
    if (kindWatch.hasChanged())
    {
        closeOverlay();
        return;
    }

    const auto l = layout();
    if (refreshTitle (false))
    {
        // The title is part of the cached panel image. Repainting the strip alone would show the
        // old text again.
        panelCache.invalidate();
        tickRepaints.request (*this, l.titleStrip);
    }

    // Undo, a restore or a preset: the table and the chain are read again. A gesture in progress
    // finds out at its next event.
    if (dragNode < 0 && dragBend < 0 && ! freehandActive)
    {
        // The tick must not hold up the message thread: if the lock is taken elsewhere, the check
        // waits for the next tick, about 33 ms later. Once it is held here, the reads below enter
        // it again without blocking.
        const juce::ScopedTryLock patch (processor.patchLock);
        if (patch.isLocked() && editMode == EditMode::points && readStoredNodes() != knownNodeText)
        {
            reloadIfStoreChanged();
            tickRepaints.request (*this, l.graph.expanded (kNodeReach));
        }
    }

    // Compares which table it is, not its values. It holds until a paint has taken the new table
    // into paintedTable, so the request is repeated at each tick until then.
    if (processor.curves().getCurve (info().family, targetIndex) != paintedTable)
        tickRepaints.request (*this, l.graph.expanded (kNodeReach));

    if (showsLiveSignal() && ! l.graph.isEmpty() && updateLiveSignal (l.graph))
        tickRepaints.request (*this, l.graph);
}

// Rebuilds the traces from the display rings and returns whether they look different. A change
// also raises liveVersion, which is part of graphLook(), so the kept pictures are drawn again.
// Silence or a still signal gives the same points and costs no repaint.
bool CurveDrawOverlay::updateLiveSignal (juce::Rectangle<int> graph)
{
    const auto& display = processor.display();
    const bool volumeShaper = curveKind == (int) CurveKind::volumeShaper;
    const float centreY = (float) curveGraphCentreY (graph);
    // A moved or resized graph counts as a change by itself, because the points and columns are
    // made for its exact position.
    bool changed = graph != liveSignalGraph;
    liveSignalGraph = graph;

    const auto update = [&] (LiveSignal& signal, const ScopeRing& left, const ScopeRing& right, bool fromWriteIndex,
                             float thickness)
    {
        // The flag is true for the distortion's rings, read from their write index, and false for
        // the volume shaper's, where the index is already the position in the period.
        readRingPairMean (left, right, fromWriteIndex, ringScratch.data());
        auto points = waveformColumnPoints (ringScratch.data(), ScopeRing::size, graph);
        if (points == signal.points && ! changed)
            return;

        signal.points = std::move (points);
        signal.columns = waveformColumns (signal.points, centreY, thickness);
        changed = true;
    };

    const auto counted = [this] (bool didChange)
    {
        if (didChange)
            ++liveVersion;
        return didChange;
    };

    if (volumeShaper)
    {
        // One period of the shaper's input and output, indexed by position within it.
        update (liveInput, display.volumeShaperInputRing (targetIndex, 0), display.volumeShaperInputRing (targetIndex, 1), false,
                kInputThickness);
        update (liveOutput, display.volumeShaperOutputRing (targetIndex, 0), display.volumeShaperOutputRing (targetIndex, 1),
                false, kOutputThickness);
    }
    else if (const auto* rings = display.distortionInputRings (targetIndex); rings != nullptr)
    {
        // Without rings for this slot the trace stays as it was, and only a changed graph is
        // reported.
        update (liveInput, rings[0], rings[1], true, kInputThickness);
    }

    return counted (changed);
}

//==============================================================================
void CurveDrawOverlay::refreshPanel()
{
    // For changes that show in the buttons, the hint or the grid, so each cached layer has to go.
    // The extra 2 px take in the part of the 1.4 px frame that lies outside the panel.
    panelCache.invalidate();
    graphCache.invalidate();
    graphPicture.invalidate();
    composedValid = false;
    repaint (layout().panel.expanded (2));
}

// Discards no cache: the next paint finds out through updateCurvePath() and graphLook() what has
// to be rebuilt.
void CurveDrawOverlay::repaintGraph()
{
    repaint (layout().graph.expanded (kNodeReach));
}

void CurveDrawOverlay::paint (juce::Graphics& g)
{
    if (curveKind < 0)
        return;

    const auto l = layout();
    const auto accent = info().accent;
    const TextFitting::ContainerScope texts (l.panel);
    OverlayPanelCache::paintAroundBody (g, getLocalBounds(), l.panel, panelFill(), accent.withAlpha (0.8f),
                                        (float) kPanelCorner, 1.4f);

    // The body's image leaves the graph, and the nodes' reach around it, to the graph's picture.
    const auto body = OverlayPanelCache::bodyOf (l.panel, kPanelCorner);
    const auto paintBody = [this, &l, body] (juce::Graphics& target)
    {
        panelCache.draw (target, body, [this, &l] (juce::Graphics& image) { paintPanelBody (image, l); });
    };

    // Cut to the body, so that on a small panel the picture does not cover the rounded frame.
    const auto pictureArea = l.graph.expanded (kNodeReach).getIntersection (body);
    {
        const juce::Graphics::ScopedSaveState saved (g);
        // The picture paints its own margin of panel, so this area is left out here and not
        // painted twice.
        if (! l.graph.isEmpty())
            g.excludeClipRegion (pictureArea);
        paintBody (g);
    }

    if (l.graph.isEmpty())
        return;

    // Has to run before graphLook() and the background: it sets the paintedTable that the look is
    // compared by, and the curveArea that shades the volume shaper's background.
    if (updateCurvePath (l.graph))
        graphCache.invalidate();
    // After a panel drag or resize the traces still belong to the old position. Waiting for the
    // next tick would show them beside the graph.
    if (showsLiveSignal() && l.graph != liveSignalGraph)
        updateLiveSignal (l.graph);

    // At a scale of 1 a logical pixel is a screen pixel, so the live columns can be written
    // straight into an image. Other scales take the path below, which draws them as lines.
    if (showsLiveSignal() && g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f)
        return paintComposedGraph (g, l, pictureArea, paintBody);

    // The margin around the graph comes from the panel image and the inside from the background
    // cache; the live layers go on top.
    graphPicture.paint (g, pictureArea, graphLook (l.graph), [this, &l, &paintBody] (juce::Graphics& graph)
    {
        {
            const juce::Graphics::ScopedSaveState saved (graph);
            graph.excludeClipRegion (l.graph);
            paintBody (graph);
        }
        graphCache.draw (graph, l.graph, [this, &l] (juce::Graphics& background) { paintGraphBackground (background, l.graph); });
        paintLive (graph, l);
    });
}

void CurveDrawOverlay::paintComposedGraph (juce::Graphics& g, const CurveDrawLayout& l, juce::Rectangle<int> pictureArea,
                                           const std::function<void (juce::Graphics&)>& paintBody)
{
    const auto look = graphLook (l.graph);
    // When neither the look nor the area has changed, the finished image is just drawn again, so a
    // repaint for the title redoes none of this.
    if (! composedValid || ! (look == composedLook) || pictureArea != composedArea)
    {
        composedLook = look;
        composedArea = pictureArea;
        composedValid = true;

        // What lies under the signal: the panel around the graph and the graph's background.
        paintPixelScaledImage (composedGraph, pictureArea, 1.0f, [this, &l, &paintBody] (juce::Graphics& image)
        {
            {
                const juce::Graphics::ScopedSaveState saved (image);
                image.excludeClipRegion (l.graph);
                paintBody (image);
            }
            graphCache.draw (image, l.graph, [this, &l] (juce::Graphics& background) { paintGraphBackground (background, l.graph); });
        });

        // The image may not have been created; then the signal, curve and nodes are skipped.
        if (composedGraph.isValid())
        {
            const auto origin = pictureArea.getPosition();
            const auto fill = [&] (const LiveSignal& signal, juce::Colour colour, float alpha)
            {
                // The area goes in at 28 % of the line's strength, then the line over it: the
                // input's 0.2 gives an area of 0.056, the output's 0.5 one of 0.14.
                fillWaveformColumns (composedGraph, origin, l.graph, signal.columns, WaveformSpan::area,
                                     colour.withAlpha (alpha * 0.28f));
                fillWaveformColumns (composedGraph, origin, l.graph, signal.columns, WaveformSpan::line,
                                     colour.withAlpha (alpha));
            };
            fill (liveInput, juce::Colours::white, 0.2f);
            if (curveKind == (int) CurveKind::volumeShaper)
                fill (liveOutput, ThudvaneTheme::modulation, 0.5f);

            juce::Graphics image (composedGraph);
            // The image starts at the picture's corner. Shifting by minus that corner lets the
            // paint methods keep using overlay coordinates.
            image.setOrigin (-origin);
            image.reduceClipRegion (pictureArea);
            paintLiveLegend (image, l.graph);
            paintCurve (image, l.graph);
            if (editMode == EditMode::points)
                paintNodes (image, l.graph);
        }
    }

    drawPixelScaledImage (g, composedGraph, pictureArea, 1.0f);
}

// Collects what the graph's picture depends on; anything new that is painted there must be added
// here or its changes will not show. The chain counts only in Points, as Draw shows no nodes. The
// table is held by pointer, which paintedTable keeps valid.
CurveDrawOverlay::GraphLook CurveDrawOverlay::graphLook (juce::Rectangle<int> graph) const
{
    return { paintedTable.get(), liveVersion, editMode == EditMode::points ? chain : CurveNodeChain {}, editMode,
             curveKind, dragNode, dragBend, snapDivisionsX, snapDivisionsY, graph };
}

// An active button has the accent fill and bold white text, an inactive one a faint fill and plain
// grey.
void CurveDrawOverlay::paintButton (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& text, bool active)
{
    g.setColour (active ? info().accent.withAlpha (0.28f) : juce::Colours::white.withAlpha (0.06f));
    g.fillRoundedRectangle (bounds.toFloat(), 5.0f);
    g.setColour (active ? juce::Colours::white : ThudvaneTheme::textSecondary);
    g.setFont (juce::Font (10.5f, active ? juce::Font::bold : juce::Font::plain));
    TextFitting::drawLine (g, text, bounds, juce::Justification::centred);
}

void CurveDrawOverlay::paintPanelBody (juce::Graphics& g, const CurveDrawLayout& l)
{
    g.fillAll (panelFill());
    g.setColour (info().accent.withAlpha (0.8f));
    g.drawRoundedRectangle (l.panel.toFloat(), (float) kPanelCorner, 1.4f);

    g.setColour (ThudvaneTheme::textPrimary);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    TextFitting::drawLine (g, titleText(), l.titleStrip, juce::Justification::centredLeft);

    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRoundedRectangle (l.reset.toFloat(), 5.0f);
    g.setColour (ThudvaneTheme::textPrimary);
    g.setFont (juce::Font (10.5f, juce::Font::plain));
    TextFitting::drawLine (g, "Reset", l.reset, juce::Justification::centred);

    paintButton (g, l.draw, "Draw", editMode == EditMode::draw);
    paintButton (g, l.points, "Points", editMode == EditMode::points);
    // X and Y light up when they have divisions, whether or not Snap is on.
    paintButton (g, l.snapX, snapButtonText ('X', snapDivisionsX), snapDivisionsX > 0);
    paintButton (g, l.snapY, snapButtonText ('Y', snapDivisionsY), snapDivisionsY > 0);
    paintButton (g, l.snap, "Snap", snapEnabled);

    drawOverlayCloseBox (g, l.close, curveDrawFrameSpec());

    g.setColour (ThudvaneTheme::textSecondary);
    g.setFont (juce::Font (10.0f, juce::Font::plain));
    TextFitting::drawLine (g, hintText(), l.hint, juce::Justification::centredLeft);
}

// Painted into graphCache, so whatever changes the grid or the shading has to invalidate that
// cache: refreshPanel() does so for the grid, paint() for the curve.
void CurveDrawOverlay::paintGraphBackground (juce::Graphics& g, juce::Rectangle<int> graph)
{
    // The dark tint is mixed into the panel colour first, so one fill covers the whole graph.
    g.fillAll (panelFill().overlaidWith (juce::Colours::black.withAlpha (0.35f)));

    const auto top = (float) graph.getY(), bottom = (float) graph.getBottom();
    const auto left = (float) graph.getX(), right = (float) graph.getRight();
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    // With 0 divisions the list is empty and no lines are drawn. The stronger centre lines come
    // later, so they cover a grid line at the same place.
    for (int x : curveGridLinesX (graph, snapDivisionsX))
        g.drawVerticalLine (x, top, bottom);
    for (int y : curveGridLinesY (graph, snapDivisionsY))
        g.drawHorizontalLine (y, left, right);

    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawHorizontalLine (curveGraphCentreY (graph), left, right);
    g.drawVerticalLine (graph.getX() + graph.getWidth() / 2, top, bottom);

    // The volume shaper's gain shades the graph below its curve. It changes only with the curve,
    // so it lies here, under the live signal.
    if (curveKind == (int) CurveKind::volumeShaper)
    {
        const auto accent = info().accent;
        g.setGradientFill (juce::ColourGradient::vertical (accent.withAlpha (0.24f), top, accent.withAlpha (0.03f), bottom));
        g.fillPath (curveArea);
    }
}

// The order sets what stays visible: the signal lies lowest, the curve over it, and the handles on
// top where they can be grabbed.
void CurveDrawOverlay::paintLive (juce::Graphics& g, const CurveDrawLayout& l)
{
    if (showsLiveSignal())
        paintLiveSignal (g, l.graph);

    paintCurve (g, l.graph);

    if (editMode == EditMode::points)
        paintNodes (g, l.graph);
}

// Draws the columns that paintComposedGraph() writes as pixels, with the same colours and
// strengths. A change to either belongs in both, or the graph will look different from one screen
// scale to another.
void CurveDrawOverlay::paintLiveSignal (juce::Graphics& g, juce::Rectangle<int> graph)
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (graph);

    const auto drawSignal = [&g] (const LiveSignal& signal, juce::Colour colour, float alpha)
    {
        g.setColour (colour.withAlpha (alpha * 0.28f));
        for (const auto& column : signal.columns)
            g.drawVerticalLine (column.x, column.areaTop, column.areaBottom);
        g.setColour (colour.withAlpha (alpha));
        for (const auto& column : signal.columns)
            g.drawVerticalLine (column.x, column.lineTop, column.lineBottom);
    };

    drawSignal (liveInput, juce::Colours::white, 0.2f);
    if (curveKind != (int) CurveKind::volumeShaper)
        return;

    drawSignal (liveOutput, ThudvaneTheme::modulation, 0.5f);
    paintLiveLegend (g, graph);
}

void CurveDrawOverlay::paintLiveLegend (juce::Graphics& g, juce::Rectangle<int> graph)
{
    // The distortion shows a single trace and needs no legend.
    if (curveKind != (int) CurveKind::volumeShaper)
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (graph);

    const auto legend = [&g] (juce::Rectangle<int> area, const char* text, juce::Colour colour)
    {
        g.setColour (colour);
        const float mid = (float) area.getY() + (float) area.getHeight() * 0.5f;
        // The sample line is 14 px long and the text starts at 18, leaving a gap of 4 px.
        g.drawLine ((float) area.getX(), mid, (float) area.getX() + 14.0f, mid, 1.0f);
        g.setColour (ThudvaneTheme::textSecondary);
        g.setFont (juce::Font (9.5f, juce::Font::plain));
        TextFitting::drawLine (g, text, area.withTrimmedLeft (18), juce::Justification::centredLeft);
    };
    legend ({ graph.getX() + 6, graph.getY() + 4, 60, 14 }, "Input", juce::Colours::white.withAlpha (0.7f));
    legend ({ graph.getX() + 6, graph.getY() + 18, 70, 14 }, "Output", ThudvaneTheme::modulation.withAlpha (0.9f));
}

// Returns true when the curve was built anew, which tells paint() to renew the background. A graph
// of the same size and table only has its paths shifted: if the panel moves 12 px right, so do the
// line, the area and the stroke, and nothing is outlined again.
bool CurveDrawOverlay::updateCurvePath (juce::Rectangle<int> graph)
{
    auto table = processor.curves().getCurve (info().family, targetIndex);
    if (curvePathValid && table == paintedTable && graph.getWidth() == curvePathGraph.getWidth()
        && graph.getHeight() == curvePathGraph.getHeight())
    {
        // A panel drag moves the curve with it; what it looks like stays.
        if (graph != curvePathGraph)
        {
            const auto shift = juce::AffineTransform::translation ((float) (graph.getX() - curvePathGraph.getX()),
                                                                   (float) (graph.getY() - curvePathGraph.getY()));
            curveLine.applyTransform (shift);
            curveArea.applyTransform (shift);
            curveStroke.applyTransform (shift);
            curvePathGraph = graph;
        }
        return false;
    }

    const auto& values = table != nullptr ? table->values : startingCurve (info().family);
    const double cy = curveGraphCentreY (graph), halfHeight = graph.getHeight() / 2.0;

    curveLine.clear();
    // A juce::Path stores three floats for a line point: a marker, x and y.
    curveLine.preallocateSpace (3 * CurveTable::size);
    for (int i = 0; i < CurveTable::size; ++i)
    {
        // Dividing by size - 1 puts the first entry on the left edge and the last on the right
        // edge.
        const juce::Point<float> p ((float) (graph.getX() + (double) graph.getWidth() * i / (CurveTable::size - 1)),
                                    (float) (cy - halfHeight * values[(size_t) i]));
        if (i == 0)
            curveLine.startNewSubPath (p);
        else
            curveLine.lineTo (p);
    }

    // The line is closed along the bottom edge, which gives the shape that the volume shaper's
    // background fills.
    curveArea = curveLine;
    curveArea.lineTo ((float) graph.getRight(), (float) graph.getBottom());
    curveArea.lineTo ((float) graph.getX(), (float) graph.getBottom());
    curveArea.closeSubPath();

    paintedTable = std::move (table);
    curvePathGraph = graph;
    curvePathValid = true;
    // No screen has a scale of 0, so the next paintCurve() must outline the new line.
    curveStrokeScale = 0.0f;
    return true;
}

void CurveDrawOverlay::paintCurve (juce::Graphics& g, juce::Rectangle<int>)
{
    // As strokePath outlines it at the screen's scale, kept while the line and the scale stay.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Outlining a path with this many points is costly, so it is redone only for a new curve or
    // after a move to a screen with another scale.
    if (scale != curveStrokeScale)
    {
        curveStroke.clear();
        juce::PathStrokeType (2.0f).createStrokedPath (curveStroke, curveLine, {}, scale);
        curveStrokeScale = scale;
    }

    g.setColour (info().accent);
    g.fillPath (curveStroke);
}

void CurveDrawOverlay::paintNodes (juce::Graphics& g, juce::Rectangle<int> graph)
{
    if (! chain.isUsable())
        return;

    const auto accent = info().accent;
    // A chain of n nodes has n - 1 segments, each with its own bend and square.
    for (int k = 0; k + 1 < (int) chain.nodes.size(); ++k)
    {
        const auto c = curveToScreen (graph, bendHandlePosition (chain, k));
        // Bends within 0.001 of zero count as flat, so a tiny remainder from dragging still shows
        // as dimmed.
        const bool flat = std::abs (chain.bends[(size_t) k]) < 0.001f;
        g.setColour (k == dragBend ? juce::Colours::white : accent.withAlpha (flat ? 0.35f : 0.85f));
        // Seven pixels from c - 3 to c + 3 put the square's middle pixel exactly on the handle.
        g.fillRect (c.x - 3, c.y - 3, 7, 7);
    }

    // Painted after the squares, so a node covers a bend handle at the same place, in line with
    // the press order in pressInGraph().
    for (int i = 0; i < (int) chain.nodes.size(); ++i)
    {
        const auto c = curveToScreen (graph, chain.nodes[(size_t) i]).toFloat();
        // With its ring the dot reaches 5.5 px from the centre, inside the kNodeReach margin that
        // repaintGraph() adds. The hit test reaches further than the dot, to just under 10 px.
        const juce::Rectangle<float> dot (c.x - 5.0f, c.y - 5.0f, 10.0f, 10.0f);
        g.setColour (i == dragNode ? juce::Colours::white : accent);
        g.fillEllipse (dot);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawEllipse (dot, 1.0f);
    }
}
} // namespace Thudvane
