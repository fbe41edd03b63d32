/*
 * Shows a scope trace, a spectrum and a tuner, and keeps them current from a 24 Hz timer. Each
 * tick first lets the spectrum take its reading of the analysis ring, then the tuner and the scope
 * work from that same reading, so the spectrum's tick has to come first. The tick compares new
 * results with those last shown and repaints just the areas that differ, while painting the scope
 * and tuner uses the kept trace, lines and readings. Mouse input changes the zoom, gain step,
 * target note and freeze state, and starts listening in the spectrum or dragging the capture out
 * as a file. The zoom is kept in the processor's display data; the gain step and the target note
 * belong to the panel.
 */
#include "overlays/ScopePanel.h"

#include "overlays/AnalysisControls.h"
#include "overlays/ScopeTrace.h"
#include "overlays/SpectrumListen.h"
#include "processor/PluginProcessor.h"
#include "ui/ThudvaneTheme.h"
#include "ui/UiClock.h"

#include <algorithm>

namespace Thudvane
{
namespace
{
constexpr int captureDragThreshold = 6;  // px the mouse moves before a press in the scope drags

const juce::Colour scopePanelColour { 0xff0f0f11 };

// The views' dark fields, a black veil over the panel, as one opaque colour: filled, not blended.
const juce::Colour viewColour = scopePanelColour.overlaidWith (juce::Colours::black.withAlpha (0.3f));
} // namespace

// The panel can be opaque because paint fills all of it with a solid colour. The tuner starts from
// a pitch of 0 and tickedZoom from the current zoom, so the first tick has something to compare
// with.
ScopePanel::ScopePanel (ThudvaneAudioProcessor& p, UiHost& host) : processor (p), uiHost (host), spectrum (p)
{
    setOpaque (true);
    tuner = tunerReading (0.0f, tunerTargetNote);
    tickedZoom = zoom();
    startTimerHz (24);
}

// Ends a listen still in progress, since no mouse up can reach the panel once it is gone.
ScopePanel::~ScopePanel()
{
    stopTimer();
    spectrumListenStop (spectrum.listening, processor);
}

//==============================================================================
int ScopePanel::zoom() const noexcept
{
    return processor.display().scopeTimeZoom();
}

// Only stores the value. tickScope notices it by comparing with tickedZoom, so a zoom changed from
// elsewhere is picked up too.
void ScopePanel::setZoom (int z)
{
    processor.display().setScopeTimeZoom (z);
}

int ScopePanel::captureLength() const noexcept
{
    return processor.display().captureLength();
}

// What the two freeze buttons show, in a form that can be compared between ticks. The progress is
// a whole-number width, so a tick that doesn't move the bar compares equal and causes no repaint;
// it is -1 while no peak is being measured. At most one of the two held flags is true.
ScopePanel::ButtonLook ScopePanel::buttonLook (const ScopePanelLayout& layout) const
{
    const auto& s = spectrum.getState();
    const int progress = s.measuringPeak
                           ? analysisToggleProgressWidth (layout.freezePeakButton, spectrumPeakProgress (s, UiClock::nowMs()))
                           : -1;
    return { s.held && ! s.heldIsPeak, s.held && s.heldIsPeak, progress };
}

//==============================================================================
void ScopePanel::timerCallback()
{
    const auto layout = getLayout();

    // A gesture whose panel went out of sight will never see its mouse up.
    if (spectrum.listening && ! shownWithParents())
        endListening();

    if (spectrum.tick (layout.spectrum, spectrumGainStep))
        repaintFromTick (layout.spectrum);

    tickTuner (layout);
    tickScope (layout);
    tickButtons (layout);
}

// Runs the pitch detector only when the spectrum's source has a new generation or the sample rate
// has changed, because the same samples at the same rate would give the same pitch. The tuner is
// then repainted only if the reading made from the new pitch differs from the old one.
void ScopePanel::tickTuner (const ScopePanelLayout& layout)
{
    const auto& source = spectrum.getSource();
    const double rate = analysisSampleRate (processor.getSampleRate());
    if (source.getGeneration() == tunedGeneration && rate == tunedRate)
        return;

    tunedGeneration = source.getGeneration();
    tunedRate = rate;
    const float newPitch = pitchDetector.detectPitch (source.getSamples(), rate);
    if (newPitch == pitchHz)
        return;

    pitchHz = newPitch;
    const auto old = tuner;
    updateTunerReading();
    if (! (tuner == old))
        repaintFromTick (layout.tuner);
}

// Works from the kept pitch, so a press on the target stepper can refresh the reading without
// running the detector again.
void ScopePanel::updateTunerReading()
{
    tuner = tunerReading (pitchHz, tunerTargetNote);
}

void ScopePanel::tickScope (const ScopePanelLayout& layout)
{
    const int z = zoom();
    // Repaints the stepper here as well as in the mouse handlers, so its label also follows a zoom
    // that was not set through this panel.
    if (z != tickedZoom)
    {
        tickedZoom = z;
        repaintFromTick (layout.zoomStepper);
    }

    // The analysis ring's entries come from the spectrum's reading of it this tick; the slow ring
    // is read here.
    const auto& display = processor.display();
    bool entriesChanged = false;
    const float* entries = nullptr;
    if (scopeReadsSlowRing (z))
    {
        entriesChanged = slowRing.refresh (display.slowScopeRing (0));
        entries = slowRing.data();
    }
    else
    {
        const auto& source = spectrum.getSource();
        // tracedGeneration stands still while the slow ring is shown. Coming back from it changes
        // the zoom, which alone makes the trace key differ and forces a rebuild.
        entriesChanged = source.getGeneration() != tracedGeneration;
        tracedGeneration = source.getGeneration();
        entries = source.getSamples();
    }

    // Rebuilds the trace when its entries, area or zoom changed. It is built in a spare object and
    // compared with the one on show, so new entries that give the same picture cost no repaint.
    if (const TraceKey trace { layout.scope, z }; entriesChanged || ! (trace == traceKey))
    {
        traceKey = trace;
        buildScopeTrace (building, layout.scope, entries, scopeVisibleEntries (z));
        if (! (building == scopeTrace))
        {
            // The swap leaves the old trace as the working object for the next build. The line is
            // then turned into an outline 1.5 px thick once here, and each paint only has to fill
            // it.
            std::swap (building, scopeTrace);
            scopeLine.clear();
            scopeTrace.addLine (scopeLine, 1.5f);
            repaintFromTick (layout.scope);
        }
    }

    const GridKey grid { layout.scope, z, analysisSampleRate (processor.getSampleRate()),
                         display.bpm() };
    // Beat lines depend on the area, zoom, sample rate and tempo but not on the audio, so they
    // have a key of their own and are worked out apart from the trace.
    if (! (grid == gridKey))
    {
        gridKey = grid;
        auto lines = scopeBeatLines (layout.scope, scopeSpannedSamples (z), grid.sampleRate, grid.bpm);
        if (lines != beatLines)
        {
            beatLines = std::move (lines);
            repaintFromTick (layout.scope);
        }
    }

    // The text is rebuilt only when the length changes, and the strip repainted only when the text
    // does. paintScope also takes the strip's opacity from captureTextLength.
    if (const int length = captureLength(); length != captureTextLength)
    {
        captureTextLength = length;
        auto text = captureStripText (length, display.sampleRate());
        if (text != captureText)
        {
            captureText = std::move (text);
            repaintFromTick (layout.captureStrip);
        }
    }
}

void ScopePanel::tickButtons (const ScopePanelLayout& layout)
{
    if (const auto look = buttonLook (layout); ! (look == tickedButtons))
    {
        tickedButtons = look;
        // The areas are recorded here and not in repaintButtons, because mouseDown uses that
        // method too and its repaints must not count as the timer's.
        tickRepaintArea.addWithoutMerging (layout.freezePeakButton);
        tickRepaintArea.addWithoutMerging (layout.freezeButton);
        repaintButtons (layout);
    }
}

void ScopePanel::repaintButtons (const ScopePanelLayout& layout)
{
    repaint (layout.freezePeakButton);
    repaint (layout.freezeButton);
}

// The way a tick repaints a view or a control: it notes the area in tickRepaintArea as well as
// asking for the repaint, which keeps timer repaints apart from those caused by the mouse.
void ScopePanel::repaintFromTick (juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;

    tickRepaintArea.addWithoutMerging (area);
    repaint (area);
}

//==============================================================================
void ScopePanel::endListening()
{
    // Callers need not check whether a listen is running: the spectrum is repainted only when the
    // stop call returns true.
    if (spectrumListenStop (spectrum.listening, processor))
        repaint (getLayout().spectrum);
}

// Walks up the parents because a component's own visible flag stays set when a parent is hidden.
// Unlike isShowing, it doesn't ask for a window on the desktop.
bool ScopePanel::shownWithParents() const
{
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;
    return true;
}

// Called for the panel's own flag only; a parent being hidden is caught by the check in
// timerCallback.
void ScopePanel::visibilityChanged()
{
    if (! isVisible())
        endListening();
}

void ScopePanel::parentHierarchyChanged()
{
    // Taken out of the editor, or put under a hidden parent.
    if (getParentComponent() == nullptr || ! shownWithParents())
        endListening();
}

//==============================================================================
void ScopePanel::paint (juce::Graphics& g)
{
    const auto layout = getLayout();
    const int w = getWidth(), h = getHeight();

    g.fillAll (scopePanelColour);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawLine (0.0f, (float) h, (float) w, (float) h, 1.0f);

    // A tick repaints a view or a control: the texts and controls outside it are not laid out.
    const auto shows = [&g] (juce::Rectangle<int> area) { return g.clipRegionIntersects (area); };

    g.setColour (ThudvaneTheme::violet.withAlpha (0.9f));
    g.setFont (captionFont);
    if (shows (layout.scopeCaption))
        g.drawText ("SCOPE", layout.scopeCaption, juce::Justification::centredLeft, true);
    if (shows (layout.spectrumCaption))
        g.drawText ("SPECTRUM", layout.spectrumCaption, juce::Justification::centredLeft, true);
    if (shows (layout.tunerCaption))
        g.drawText ("TUNER", layout.tunerCaption, juce::Justification::centredLeft, true);

    if (shows (layout.zoomStepper))
        drawAnalysisStepper (g, layout.zoomStepper, scopeZoomLabel (zoom()));
    if (shows (layout.gainStepper))
        drawAnalysisStepper (g, layout.gainStepper, spectrumSpanLabel (spectrumGainStep));

    if (shows (layout.freezeButton) || shows (layout.freezePeakButton))
    {
        // The look is worked out afresh, so the buttons are right even if this paint comes before
        // the next tick. Both are drawn when either is in the clip region.
        const auto look = buttonLook (layout);
        drawAnalysisToggle (g, layout.freezeButton, "Freeze", look.frozen, -1.0f);
        const auto& s = spectrum.getState();
        drawAnalysisToggle (g, layout.freezePeakButton, "Freeze Peak", look.peakHeld,
                            s.measuringPeak ? spectrumPeakProgress (s, UiClock::nowMs()) : -1.0f);
    }

    if (g.clipRegionIntersects (layout.scope))
        paintScope (g, layout);
    if (g.clipRegionIntersects (layout.spectrum))
        spectrum.paint (g, layout.spectrum, spectrumGainStep, hoverX, scopePanelColour);
    if (g.clipRegionIntersects (layout.tuner))
        paintTuner (g, layout);
}

// Draws only what tickScope prepared: beat lines, trace outline and capture text. A change in the
// data therefore shows after the next tickScope, not through a repaint alone.
void ScopePanel::paintScope (juce::Graphics& g, const ScopePanelLayout& layout)
{
    const auto s = layout.scope;
    g.setColour (viewColour);
    g.fillRoundedRectangle (s.toFloat(), 5.0f);

    g.setColour (juce::Colours::white.withAlpha (0.05f));
    for (const int x : beatLines)
        g.fillRect (x, s.getY(), 1, s.getHeight());

    const float centreY = (float) (s.getY() + s.getHeight() / 2);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawLine ((float) s.getX(), centreY, (float) s.getRight(), centreY, 1.0f);

    g.setColour (ThudvaneTheme::violet);
    g.fillPath (scopeLine);

    g.setColour (juce::Colours::white.withAlpha (captureStripAlpha (captureTextLength)));
    g.setFont (captureFont);
    g.drawText (captureText, layout.captureStrip, juce::Justification::centred, true);
}

// Without a pitch it shows just the note and detail texts in the secondary colour; with one, the
// detail takes the reading's own colour and the target line is added. That line is placed from the
// bottom of the panel, not from the top of the tuner area.
void ScopePanel::paintTuner (juce::Graphics& g, const ScopePanelLayout& layout)
{
    const auto t = layout.tuner;
    g.setColour (viewColour);
    g.fillRoundedRectangle (t.toFloat(), 5.0f);

    const juce::Rectangle<int> noteArea (t.getX(), t.getY() + 4, t.getWidth(), 32);
    const juce::Rectangle<int> detailArea (t.getX(), t.getY() + 36, t.getWidth(), 16);

    if (! tuner.hasPitch)
    {
        g.setColour (ThudvaneTheme::textSecondary);
        g.setFont (noPitchFont);
        g.drawText (tuner.note, noteArea, juce::Justification::centred, true);
        g.setFont (noPitchDetailFont);
        g.drawText (tuner.detail, detailArea, juce::Justification::centred, true);
    }
    else
    {
        g.setColour (ThudvaneTheme::textPrimary);
        g.setFont (noteFont);
        g.drawText (tuner.note, noteArea, juce::Justification::centred, true);
        g.setColour (tuner.detailColour);
        g.setFont (detailFont);
        g.drawText (tuner.detail, detailArea, juce::Justification::centred, true);
        g.setColour (ThudvaneTheme::violet);
        g.setFont (targetFont);
        g.drawFittedText (tuner.target, t.getX() + 6, getHeight() - 48, t.getWidth() - 12, 14,
                          juce::Justification::centred, 1);
    }

    drawAnalysisStepper (g, layout.targetStepper, "Tgt " + pitchClassName (tunerTargetNote));
}

//==============================================================================
void ScopePanel::mouseDown (const juce::MouseEvent& e)
{
    const auto layout = getLayout();
    const auto p = e.getPosition();

    // The areas are tried in turn and the first one hit takes the press, so the capture drag is
    // armed only when nothing before it claimed the press.
    if (stepperMinusBounds (layout.zoomStepper).contains (p) || stepperPlusBounds (layout.zoomStepper).contains (p))
    {
        const bool down = stepperMinusBounds (layout.zoomStepper).contains (p);
        setZoom (down ? scopeZoomDown (zoom()) : scopeZoomUp (zoom()));
        repaint (layout.zoomStepper);
        // Runs the scope's part of the tick at once, so the trace and beat lines follow the click
        // without waiting for the timer.
        tickScope (layout);
        return;
    }

    if (stepperMinusBounds (layout.gainStepper).contains (p) || stepperPlusBounds (layout.gainStepper).contains (p))
    {
        const bool down = stepperMinusBounds (layout.gainStepper).contains (p);
        // Both buttons always land in 0 to 4. From 2, minus gives 1 and plus gives 3; minus stays
        // at 0 and plus stays at 4.
        spectrumGainStep = down ? (spectrumGainStep > 0 ? std::min (spectrumGainStep, 5) - 1 : 0)
                                : (spectrumGainStep < -1 ? 0 : std::min (spectrumGainStep, 3) + 1);
        repaint (layout.gainStepper);
        repaint (layout.spectrum);
        return;
    }

    if (layout.freezeButton.contains (p) || layout.freezePeakButton.contains (p))
    {
        if (layout.freezeButton.contains (p))
            spectrum.freezeToggle();
        else
            spectrum.peakToggle();

        // Remembers the new look now, so the next tick doesn't take this press for a change and
        // repaint the buttons again.
        tickedButtons = buttonLook (layout);
        repaintButtons (layout);
        repaint (layout.spectrum);
        return;
    }

    if (spectrumListenMouseDown (spectrum.listening, e, layout.spectrum, processor))
    {
        repaint (layout.spectrum);
        return;
    }

    if (stepperMinusBounds (layout.targetStepper).contains (p) || stepperPlusBounds (layout.targetStepper).contains (p))
    {
        const bool down = stepperMinusBounds (layout.targetStepper).contains (p);
        // Steps round the 12 pitch classes. Adding 11 goes down by one without a negative
        // remainder: 0 becomes 11, and plus takes 11 back to 0.
        tunerTargetNote = (tunerTargetNote + (down ? 11 : 1)) % 12;
        updateTunerReading();
        repaint (layout.tuner);
        return;
    }

    if (layout.scope.contains (p))
    {
        // A press only arms the drag; mouseDrag starts it once the mouse has moved far enough, so
        // a plain click exports nothing.
        captureDragArmed = true;
        captureDragStarted = false;
        captureDragStart = p;
    }
}

void ScopePanel::mouseDrag (const juce::MouseEvent& e)
{
    const auto layout = getLayout();
    if (spectrumListenMouseDrag (spectrum.listening, e, layout.spectrum, processor))
    {
        // mouseMove isn't called while a button is down, so the hover position is updated here. It
        // is clamped to the spectrum's edges when the mouse leaves them during a listen.
        hoverX = std::clamp (e.getPosition().x, layout.spectrum.getX(), layout.spectrum.getRight());
        repaint (layout.spectrum);
        return;
    }

    // The distance is cut to a whole number, so 5.9 px counts as 5 and the drag starts at a full 6
    // px.
    if (captureDragArmed && ! captureDragStarted
        && (int) e.position.getDistanceFrom (captureDragStart.toFloat()) >= captureDragThreshold)
    {
        // One attempt per press, whatever it gives.
        captureDragStarted = true;
        startCaptureDrag();
    }
}

// Does nothing for a capture below the minimum length, and hands the file to the host only if the
// export really left one on disk.
void ScopePanel::startCaptureDrag()
{
    if (captureLength() < captureMinimumSamples)
        return;

    const auto file = processor.exportDragCapture();
    if (file.existsAsFile())
        uiHost.startFileDrag (*this, file);
}

// Ends whichever gesture was running, and disarms the capture drag so the next press starts anew.
void ScopePanel::mouseUp (const juce::MouseEvent&)
{
    endListening();
    captureDragArmed = captureDragStarted = false;
}

// A hoverX of -1 means the mouse is outside the spectrum. The spectrum is repainted only when the
// value changes, so moves elsewhere in the panel cost nothing.
void ScopePanel::mouseMove (const juce::MouseEvent& e)
{
    const auto area = getLayout().spectrum;
    const int x = area.contains (e.getPosition()) ? e.getPosition().x : -1;
    if (x == hoverX)
        return;

    hoverX = x;
    repaint (area);
}

void ScopePanel::mouseExit (const juce::MouseEvent&)
{
    if (hoverX == -1)
        return;

    hoverX = -1;
    repaint (getLayout().spectrum);
}

// Opens the editor only on a double click without Ctrl or Command, and only if a callback has been
// installed.
void ScopePanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (getLayout().spectrum.contains (e.getPosition()) && onOpenSpectrumEditor != nullptr
        && ! e.mods.isCtrlDown() && ! e.mods.isCommandDown())
        onOpenSpectrumEditor();
}

void ScopePanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto layout = getLayout();
    // The listen gesture is offered the wheel first; when it takes the event, neither the gain nor
    // the zoom moves.
    if (spectrumListenWheel (spectrum.listening, e, wheel, layout.spectrum, processor))
    {
        repaint (layout.spectrum);
        return;
    }

    // Falls back to the horizontal delta when there is no vertical one, so a sideways scroll works
    // too.
    const float d = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    if (std::abs (d) < 0.0001f)
        return;

    // A reversed wheel flips the direction: a delta of 0.2 with isReversed set gives step -1. Each
    // event moves one step, however large its delta.
    const bool up = (d > 0.0f) != wheel.isReversed;
    const int step = up ? 1 : -1;
    const auto p = e.getPosition();

    if (layout.spectrum.contains (p))
    {
        spectrumGainStep = std::clamp (spectrumGainStep + step, 0, spectrumMaxGainStep);
        repaint (layout.gainStepper);
        repaint (layout.spectrum);
    }
    else if (layout.scope.contains (p))
    {
        // The zoom is held within its limits here, then tickScope redraws the scope at once, as
        // after a press on the stepper.
        setZoom (std::min (std::max (zoom() + step, scopeMinZoom), scopeMaxZoom));
        repaint (layout.zoomStepper);
        tickScope (layout);
    }
}
} // namespace Thudvane
