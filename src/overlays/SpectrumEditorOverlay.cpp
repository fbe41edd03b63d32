/*
 * Runs the large spectrum window: opening and closing, panel dragging, gain steps, listen gestures
 * and painting. While open, a timer ticks the SpectrumView, and only a tick that reports a change
 * repaints the spectrum's layer. The layer lets mouse events through, so the overlay handles them
 * all, in its own coordinates, against rectangles worked out afresh from its size and dragOffset.
 * The listen band lives in the processor and outlasts the window, so closing, hiding and
 * destruction each end a running gesture.
 */
#include "overlays/SpectrumEditorOverlay.h"

#include "overlays/AnalysisControls.h"
#include "overlays/OverlayFramePainting.h"
#include "overlays/ScopePanelLayout.h"
#include "overlays/SpectrumEditorLayout.h"
#include "overlays/SpectrumListen.h"
#include "processor/PluginProcessor.h"
#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"

#include <algorithm>

namespace Thudvane
{
namespace
{
constexpr float panelCorner = 10.0f;

// The panel's fill, the layer's corners and the colour beneath the spectrum's field all take this
// one colour, so the layer's edges don't show against the panel.
juce::Colour spectrumPanelColour()
{
    return ThudvaneTheme::background.brighter (0.04f);
}
} // namespace

SpectrumEditorOverlay::SpectrumEditorOverlay (ThudvaneAudioProcessor& p, UiHost&) : processor (p), spectrum (p)
{
    addAndMakeVisible (spectrumLayer);
    // Escape reaches keyPressed only while this component has the keyboard focus.
    setWantsKeyboardFocus (true);
    setVisible (false);
}

SpectrumEditorOverlay::~SpectrumEditorOverlay()
{
    stopTimer();
    // Without this a gesture cut off by destruction would leave the engine's listen band switched
    // on.
    spectrumListenStop (spectrum.listening, processor);
}

//==============================================================================
void SpectrumEditorOverlay::open()
{
    // Set before anything is shown, because painting, the mouse handlers and the timer do nothing
    // while it is false.
    opened = true;
    // Closing centres the panel without moving the layer, and showing a component doesn't lay it
    // out again, so the layer is placed here.
    resized();
    setVisible (true);
    toFront (true); // and takes the keyboard focus, once on screen
    startTimerHz (24);
    repaint();
}

void SpectrumEditorOverlay::closeOverlay()
{
    // A closed view analyses nothing: its tick runs only while it is open.
    stopTimer();
    // Done before hiding, so visibilityChanged finds no gesture left to end.
    spectrumListenStop (spectrum.listening, processor);
    opened = false;
    spectrumPicture.release();
    dragOffset = {};
    dragging = false;
    setVisible (false);
}

//==============================================================================
juce::Rectangle<int> SpectrumEditorOverlay::panelBounds() const
{
    // The other rectangles derive from this one, so what is painted and what a press hits move
    // together with dragOffset.
    return overlayPanelBounds (getWidth(), getHeight(), dragOffset, spectrumEditorFrameSpec());
}

juce::Rectangle<int> SpectrumEditorOverlay::closeBoxBounds() const
{
    return overlayCloseBoxBounds (panelBounds(), spectrumEditorFrameSpec());
}

juce::Rectangle<int> SpectrumEditorOverlay::titleBarBounds() const
{
    return overlayTitleBarBounds (panelBounds(), spectrumEditorFrameSpec());
}

juce::Rectangle<int> SpectrumEditorOverlay::gainButtonsBounds() const
{
    return spectrumEditorGainButtons (panelBounds());
}

juce::Rectangle<int> SpectrumEditorOverlay::spectrumBounds() const
{
    return spectrumEditorSpectrumArea (panelBounds());
}

void SpectrumEditorOverlay::resized()
{
    // The layer moves with the panel; the curves it draws are in its own coordinates and stay.
    spectrumLayer.setBounds (spectrumBounds());
}

//==============================================================================
void SpectrumEditorOverlay::paint (juce::Graphics& g)
{
    if (! opened)
        return;

    const auto& frame = spectrumEditorFrameSpec();
    const auto panel = panelBounds();
    const TextFitting::ContainerScope texts (panel);

    // The dim around the panel; the panel's fill covers all of it but its rounded corners.
    {
        juce::Graphics::ScopedSaveState saved (g);
        const int corner = (int) panelCorner;
        // The two strips overlap in a cross that leaves out only the panel's four 10 x 10 corner
        // squares, so these are dimmed like the surroundings before the rounded panel is drawn
        // over them.
        g.excludeClipRegion (panel.reduced (corner, 0));
        g.excludeClipRegion (panel.reduced (0, corner));
        g.fillAll (juce::Colours::black.withAlpha (0.65f));
    }

    // The panel's middle is a plain fill; the spectrum's layer lies over most of it.
    fillOpaqueRoundedRectangle (g, panel, panelCorner, spectrumPanelColour());
    g.setColour (frame.outlineColour.withAlpha (0.8f));
    drawRoundedRectangleOutline (g, panel, panelCorner, 1.4f);

    g.setColour (ThudvaneTheme::textPrimary);
    g.setFont (titleFont);
    TextFitting::drawLine (g, "SPECTRUM", overlayTitleTextBounds (panel, frame), juce::Justification::centredLeft);

    drawAnalysisStepper (g, gainButtonsBounds(), spectrumSpanLabel (spectrumGainStep));

    drawOverlayCloseBox (g, closeBoxBounds(), frame);
}

void SpectrumEditorOverlay::paintSpectrumLayer (juce::Graphics& g)
{
    // The spectrum's field covers the layer but for its rounded corners, which show the panel.
    const auto area = spectrumLayer.getLocalBounds();
    // The layer is opaque, so nothing behind it shows through its rounded corners; they have to be
    // painted in the panel's colour here.
    const auto paintCorners = [&area] (juce::Graphics& layer)
    {
        layer.setColour (spectrumPanelColour());
        for (auto corner : { area.getTopLeft(), area.getTopRight() - juce::Point<int> (spectrumFieldCorner, 0),
                             area.getBottomLeft() - juce::Point<int> (0, spectrumFieldCorner),
                             area.getBottomRight() - juce::Point<int> (spectrumFieldCorner, spectrumFieldCorner) })
            layer.fillRect (juce::Rectangle<int> (corner.x, corner.y, spectrumFieldCorner, spectrumFieldCorner));
    };

    if (! opened)
    {
        paintCorners (g);
        return;
    }

    // The -1 stands for no hover: the layer's own area starts at x = 0, so the hover line, its
    // readout and the hint are left out.
    const auto picture = spectrum.picture (area, spectrumGainStep, -1, spectrumPanelColour());
    spectrumPicture.paint (g, area, picture, [this, &area, &paintCorners] (juce::Graphics& layer)
    {
        paintCorners (layer);
        spectrum.paint (layer, area, spectrumGainStep, -1, spectrumPanelColour());
    });
}

void SpectrumEditorOverlay::repaintSpectrum()
{
    spectrumLayer.repaint();
}

//==============================================================================
void SpectrumEditorOverlay::stepGain (int delta)
{
    // Steps 0 to 4 give spans of 80 to 128 dB; a press past either end leaves the step as it is.
    spectrumGainStep = std::clamp (spectrumGainStep + delta, 0, spectrumMaxGainStep);
    repaint (gainButtonsBounds());
    repaintSpectrum();
}

void SpectrumEditorOverlay::mouseDown (const juce::MouseEvent& e)
{
    if (! opened)
        return;

    const auto p = e.getPosition();
    const auto buttons = gainButtonsBounds();

    // The first match wins, so the close box and the gain buttons come before the title bar that
    // would start a drag. The readout between the buttons starts none either. A press elsewhere
    // inside the panel does nothing, and one outside it closes.
    if (closeBoxBounds().contains (p))
        closeOverlay();
    else if (stepperMinusBounds (buttons).contains (p))
        stepGain (-1);
    else if (stepperPlusBounds (buttons).contains (p))
        stepGain (1);
    else if (spectrumListenMouseDown (spectrum.listening, e, spectrumBounds(), processor))
        repaintSpectrum();
    else if (titleBarBounds().contains (p) && ! buttons.contains (p))
    {
        dragging = true;
        dragStartMouse = p;
        dragStartOffset = dragOffset;
    }
    else if (! panelBounds().contains (p))
        closeOverlay();
}

void SpectrumEditorOverlay::mouseDrag (const juce::MouseEvent& e)
{
    // A running gesture takes the whole drag, even once the mouse has left the spectrum.
    if (spectrumListenMouseDrag (spectrum.listening, e, spectrumBounds(), processor))
    {
        repaintSpectrum();
        return;
    }

    if (! dragging)
        return;

    // Measured from the press and not from the previous event, so rounding can't build up: a press
    // at (200, 20) with offset (10, 0), dragged to (230, 25), gives (40, 5).
    dragOffset = dragStartOffset + (e.getPosition() - dragStartMouse);
    // A drag changes no size, so JUCE wouldn't call this by itself and the layer would stay
    // behind.
    resized();
    repaint();
}

void SpectrumEditorOverlay::mouseUp (const juce::MouseEvent&)
{
    // Called for every release; it returns false and writes nothing when no gesture was running.
    if (spectrumListenStop (spectrum.listening, processor))
        repaintSpectrum();
    dragging = false;
}

void SpectrumEditorOverlay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (opened && spectrumListenWheel (spectrum.listening, e, wheel, spectrumBounds(), processor))
        repaintSpectrum();
}

bool SpectrumEditorOverlay::keyPressed (const juce::KeyPress& key)
{
    // Returning false passes other keys on to the parent components.
    if (! opened || key != juce::KeyPress::escapeKey)
        return false;

    closeOverlay();
    return true;
}

void SpectrumEditorOverlay::visibilityChanged()
{
    // Hidden by anything but its own close, it still lets go of the listen band.
    if (! isVisible() && spectrumListenStop (spectrum.listening, processor))
        repaintSpectrum();
}

void SpectrumEditorOverlay::timerCallback()
{
    if (! opened)
        return;

    // The area has to be the one paintSpectrumLayer uses: it is part of the curves' key, and two
    // different areas would rebuild the curves on every tick and paint.
    if (spectrum.tick (spectrumLayer.getLocalBounds(), spectrumGainStep))
    {
        // Recorded in the overlay's coordinates, whereas the repaint itself goes to the layer.
        tickRepaintArea.addWithoutMerging (spectrumBounds());
        repaintSpectrum();
    }
}
} // namespace Thudvane
