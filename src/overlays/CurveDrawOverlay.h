#pragma once

#include "overlays/CurveDrawLayout.h"
#include "overlays/CurveNodeModel.h"
#include "overlays/CurveWaveform.h"
#include "overlays/KeptPicture.h"
#include "overlays/OverlayFrameMouse.h"
#include "overlays/WindowOverlayParts.h"
#include "ui/UiHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class ThudvaneAudioProcessor;

namespace Thudvane
{
// The full-window editor of one drawn curve: a distortion or waveshaper transfer curve, an LFO
// shape, a volume shaper's gain cycle, a sample's amplitude or pitch envelope, or a pitch
// envelope module's cycle. The curve is drawn freehand (Draw) or built from a chain of bendable
// nodes (Points); the chain is stored beside the table so a later visit shows the same nodes. For
// distortion and volume-shaper curves the slot's live signal runs behind the curve.
//
// Every stroke and every node or bend gesture is one undo step "Draw curve", begun at the press;
// "Reset" is one step "Reset curve". A stored chain that changed since the editor last read or
// wrote it (undo, a restore, a preset) is read again before the next edit, so a stale chain never
// overwrites a restored curve. The editor closes itself when its slot's module changes (an LFO
// shape stays open).
//
// The editor window builds one instance the first time it opens and opens it with open (kind,
// target); its tick runs only while it is open.
class CurveDrawOverlay final : public juce::Component,
                               public juce::Timer
{
public:
    enum class EditMode
    {
        draw = 0,
        points
    };

    // Built like every view, with the window seam; this editor opens no windows of its own.
    CurveDrawOverlay (ThudvaneAudioProcessor& processor, UiHost& uiHost);
    ~CurveDrawOverlay() override;

    // Opens (or re-opens) the editor for a curve kind and its target: a slot, or for the LFO shape
    // the LFO 0 or 1. Anything else is ignored.
    void open (int curveKind, int targetIndex);

    // Hides; the next opening centres the panel again. The snap settings stay.
    void closeOverlay();

    bool isOpen() const noexcept { return curveKind >= 0; }
    int getCurveKind() const noexcept { return curveKind; }
    int getTargetIndex() const noexcept { return targetIndex; }
    EditMode getEditMode() const noexcept { return editMode; }
    const CurveNodeChain& getNodeChain() const noexcept { return chain; }
    int getDragNode() const noexcept { return dragNode; }
    int getDragBend() const noexcept { return dragBend; }
    int getSnapDivisionsX() const noexcept { return snapDivisionsX; }
    int getSnapDivisionsY() const noexcept { return snapDivisionsY; }
    bool isSnapEnabled() const noexcept { return snapEnabled; }
    juce::Point<int> getDragOffset() const noexcept { return frameMouse.getOffset(); }

    // The rectangles for the current size and drag offset.
    CurveDrawLayout layout() const;

    // What the title strip and the hint line say now.
    juce::String titleText() const;
    juce::String hintText() const;

    // The table the curve shows: the processor's, else the kind's starting curve.
    CurveValues currentTable() const;

    // Everything the timer asked to repaint since the last clear (the idle check).
    const juce::RectangleList<int>& getTickRepaintArea() const noexcept { return tickRepaints.getArea(); }
    void clearTickRepaintArea() { tickRepaints.clear(); }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void timerCallback() override;

private:
    const CurveKindInfo& info() const;
    juce::Identifier nodesKey() const;
    bool watchesSlot() const noexcept;
    bool showsLiveSignal() const noexcept;

    // The node chain and the stored string.
    juce::String readStoredNodes() const;
    void adoptStoredNodes (const juce::String& text);
    bool reloadIfStoreChanged();
    void ensureNodes();
    void commitNodes();

    // Edits.
    void beginStep (const char* name);
    void resetCurve();
    void setMode (EditMode mode);
    void pressInGraph (const juce::MouseEvent&, juce::Point<int> p, juce::Rectangle<int> graph);
    void strokeTo (juce::Point<int> from, juce::Point<int> to, juce::Rectangle<int> graph);
    juce::Point<float> pointerOnCurve (const juce::MouseEvent&, juce::Point<int> p, juce::Rectangle<int> graph) const;

    // Painting.
    void paintPanelBody (juce::Graphics&, const CurveDrawLayout&);
    void paintGraphBackground (juce::Graphics&, juce::Rectangle<int> graph);
    void paintButton (juce::Graphics&, juce::Rectangle<int> bounds, const juce::String& text, bool active);
    void paintLive (juce::Graphics&, const CurveDrawLayout&);
    void paintCurve (juce::Graphics&, juce::Rectangle<int> graph);
    bool updateCurvePath (juce::Rectangle<int> graph);
    void paintNodes (juce::Graphics&, juce::Rectangle<int> graph);
    void paintLiveSignal (juce::Graphics&, juce::Rectangle<int> graph);
    void paintLiveLegend (juce::Graphics&, juce::Rectangle<int> graph);
    void paintComposedGraph (juce::Graphics&, const CurveDrawLayout&, juce::Rectangle<int> pictureArea,
                             const std::function<void (juce::Graphics&)>& paintBody);
    void refreshPanel();
    void repaintGraph();
    bool refreshTitle (bool mayWait);

    // The live signal behind the curve: rebuilt from the rings for the graph; true when it changed.
    bool updateLiveSignal (juce::Rectangle<int> graph);

    ThudvaneAudioProcessor& processor;

    int curveKind = -1;
    int targetIndex = 0;
    EditMode editMode = EditMode::draw;
    CurveNodeChain chain;
    int dragNode = -1, dragBend = -1;
    bool freehandActive = false;
    juce::Point<int> lastFreehandPoint;
    int snapDivisionsX = 0, snapDivisionsY = 0;
    bool snapEnabled = false;

    OverlayFrameMouse frameMouse { [this] { closeOverlay(); } };

    // The stored chain as the editor last read or wrote it.
    juce::String knownNodeText;

    SlotKindWatch kindWatch;
    juce::String moduleTitle;

    // The panel's body, and the graph's background (with the volume shaper's shaded area under
    // the curve) as images.
    OverlayPanelCache panelCache, graphCache;

    // The curve as last painted, kept until the table or the graph changes: its line, the line's
    // stroke at the scale it was last drawn at, and the area under it.
    std::shared_ptr<const CurveTable> paintedTable;
    bool curvePathValid = false;
    juce::Rectangle<int> curvePathGraph;
    juce::Path curveLine, curveArea, curveStroke;
    float curveStrokeScale = 0.0f;

    // Everything the graph shows; while it stays the same the whole graph is kept as a picture.
    struct GraphLook
    {
        const void* table = nullptr;
        uint64_t liveVersion = 0;
        CurveNodeChain chain;
        EditMode mode = EditMode::draw;
        int curveKind = -1, dragNode = -1, dragBend = -1, snapX = 0, snapY = 0;
        juce::Rectangle<int> graph;
        bool operator== (const GraphLook&) const = default;
    };

    GraphLook graphLook (juce::Rectangle<int> graph) const;
    KeptPicture<GraphLook> graphPicture;

    // With a live signal at the screen's own scale, the graph is put together in an image every
    // time it changes: the background copied in, the signal's columns filled straight into the
    // pixels, the curve and the nodes drawn over them. The image is kept while the look stays.
    juce::Image composedGraph;
    GraphLook composedLook;
    juce::Rectangle<int> composedArea;
    bool composedValid = false;

    // The live signal: the input (and for the volume shaper the output), reduced to the graph's
    // pixel columns.
    struct LiveSignal
    {
        std::vector<juce::Point<float>> points;
        std::vector<WaveformColumn> columns;
    };
    LiveSignal liveInput, liveOutput;
    juce::Rectangle<int> liveSignalGraph;
    uint64_t liveVersion = 0;
    std::vector<float> ringScratch;

    TickRepaints tickRepaints;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveDrawOverlay)
};
} // namespace Thudvane
