#pragma once

#include "overlays/PitchDetection.h"
#include "overlays/RingReading.h"
#include "overlays/ScopePanelLayout.h"
#include "overlays/ScopePanelText.h"
#include "overlays/SpectrumView.h"
#include "ui/UiHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class ThudvaneAudioProcessor;

namespace Thudvane
{
// The analysis strip in the editor's centre: the output as a scope (with zoom and a beat grid), a
// spectrum (with freeze, peak hold and the listen band) and a tuner, side by side. A drag out of the
// scope hands the last captured note to the host as a WAV file; a double click on the spectrum
// opens the spectrum editor through onOpenSpectrumEditor.
//
// Everything is analysed in the 24 Hz timer and drawn from what it built; a tick repaints only the
// views whose drawing changed, so a panel with no audio running repaints nothing. A listen gesture
// ends on mouse up, and also when the panel is hidden or destroyed mid-gesture, so the output is
// never left band-filtered.
class ScopePanel final : public juce::Component,
                         public juce::Timer
{
public:
    ScopePanel (ThudvaneAudioProcessor&, UiHost&);
    ~ScopePanel() override;

    // Set by the editor; may stay empty.
    std::function<void()> onOpenSpectrumEditor;

    ScopePanelLayout getLayout() const { return scopePanelLayout (getWidth(), getHeight()); }

    int getSpectrumGainStep() const noexcept { return spectrumGainStep; }
    int getTunerTargetNote() const noexcept { return tunerTargetNote; }
    int getHoverX() const noexcept { return hoverX; }
    bool isListening() const noexcept { return spectrum.listening; }
    const SpectrumView& getSpectrumView() const noexcept { return spectrum; }

    // What the last tick built.
    const TunerReading& getTunerReading() const noexcept { return tuner; }
    const TraceEnvelope& getScopeTrace() const noexcept { return scopeTrace; }
    const std::vector<int>& getBeatLines() const noexcept { return beatLines; }
    const juce::String& getCaptureStripText() const noexcept { return captureText; }

    // Everything the timer asked to repaint since the last clear (the idle check).
    const juce::RectangleList<int>& getTickRepaintArea() const noexcept { return tickRepaintArea; }
    void clearTickRepaintArea() { tickRepaintArea.clear(); }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    void timerCallback() override;

private:
    struct TraceKey
    {
        juce::Rectangle<int> area;
        int zoom = 0;
        bool operator== (const TraceKey&) const = default;
    };

    struct GridKey
    {
        juce::Rectangle<int> area;
        int zoom = 0;
        double sampleRate = 0.0, bpm = 0.0;
        bool operator== (const GridKey&) const = default;
    };

    struct ButtonLook
    {
        bool frozen = false, peakHeld = false;
        int progressWidth = -1;
        bool operator== (const ButtonLook&) const = default;
    };

    int zoom() const noexcept;
    void setZoom (int z);
    int captureLength() const noexcept;
    ButtonLook buttonLook (const ScopePanelLayout&) const;

    void tickScope (const ScopePanelLayout&);
    void tickTuner (const ScopePanelLayout&);
    void tickButtons (const ScopePanelLayout&);
    void updateTunerReading();
    void repaintFromTick (juce::Rectangle<int> area);
    void repaintButtons (const ScopePanelLayout&);

    void endListening();
    bool shownWithParents() const;
    void startCaptureDrag();

    void paintScope (juce::Graphics&, const ScopePanelLayout&);
    void paintTuner (juce::Graphics&, const ScopePanelLayout&);

    ThudvaneAudioProcessor& processor;
    UiHost& uiHost;
    SpectrumView spectrum;
    PitchDetector pitchDetector;

    bool captureDragArmed = false;
    bool captureDragStarted = false;
    juce::Point<int> captureDragStart;
    int spectrumGainStep = 0;
    int tunerTargetNote = 0;
    int hoverX = -1;

    // Built by the timer.
    TraceKey traceKey { {}, -100 };
    uint64_t tracedGeneration = 0;
    RingSnapshot slowRing;
    TraceEnvelope scopeTrace, building;
    juce::Path scopeLine;
    GridKey gridKey;
    std::vector<int> beatLines;
    juce::String captureText;
    int captureTextLength = -1;
    uint64_t tunedGeneration = 0;
    double tunedRate = 0.0;
    float pitchHz = 0.0f;
    TunerReading tuner;
    ButtonLook tickedButtons;
    int tickedZoom = 0;
    juce::RectangleList<int> tickRepaintArea;

    juce::Font captionFont { 11.0f, juce::Font::bold };
    juce::Font captureFont { 12.0f, juce::Font::bold };
    juce::Font noteFont { 24.0f, juce::Font::bold };
    juce::Font noPitchFont { 20.0f, juce::Font::bold };
    juce::Font detailFont { 9.5f, juce::Font::bold };
    juce::Font noPitchDetailFont { 9.5f, juce::Font::plain };
    juce::Font targetFont { 9.0f, juce::Font::plain };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopePanel)
};
} // namespace Thudvane
