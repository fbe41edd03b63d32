#pragma once

#include "overlays/KeptPicture.h"
#include "overlays/OverlayFrameMouse.h"
#include "overlays/SampleEditorLayout.h"
#include "overlays/SamplePeaks.h"
#include "overlays/WindowOverlayParts.h"
#include "ui/UiHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class ThudvaneAudioProcessor;

namespace Thudvane
{
// The full-window editor of a Sample module's file: the waveform as the module will play it
// (zoomed with the wheel, panned by dragging its body), trim lines and fade handles dragged on
// it, edit gain and pitch dragged on their boxes, and a toolbar that loads, reverses, normalises,
// removes DC, sets a snap grid, resets the edits and opens the two drawn envelopes. The file is
// never changed: every edit is a write of the slot's sample parameters in a named undo step.
//
// The editor window builds one instance the first time it opens, opens it with attachToSlot and
// installs onEditEnvelope; its tick runs only while it is open. The editor closes itself (close box, Escape, a press outside its panel, or its
// slot turning into another module).
class SampleEditorOverlay final : public juce::Component,
                                  public juce::Timer
{
public:
    SampleEditorOverlay (ThudvaneAudioProcessor& processor, UiHost& uiHost);
    ~SampleEditorOverlay() override;

    // Asked to open the slot's amplitude (0) or pitch (1) envelope in the curve editor.
    std::function<void (int slot, int which)> onEditEnvelope;

    // Opens the editor for a slot, showing the whole file. Grid and Snap keep their settings.
    void attachToSlot (int slot);
    void closeOverlay();

    // Runs toolbar button 0..8.
    void onTool (int tool);

    int getSlot() const noexcept { return slot; }
    bool isAttached() const noexcept { return slot >= 0; }
    SampleView getView() const noexcept { return view; }
    int getGridMs() const noexcept { return gridMs; }
    bool isSnapEnabled() const noexcept { return snapEnabled; }
    SampleDragMode getDragMode() const noexcept { return dragMode; }
    juce::Point<int> getDragOffset() const noexcept { return frameMouse.getOffset(); }

    SampleEditorLayout layout() const;

    // What the title, the tool buttons and the missing-file line say now.
    juce::String titleText() const;
    juce::String toolCaption (int tool) const;
    bool isToolLit (int tool) const;
    juce::String missingFileText() const;

    // Everything the timer asked to repaint since the last clear (the idle check).
    const juce::RectangleList<int>& getTickRepaintArea() const noexcept { return tickRepaints.getArea(); }
    void clearTickRepaintArea() { tickRepaints.clear(); }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void timerCallback() override;

private:
    // The slot's sample parameters, in the order of kParameterNames.
    enum Param
    {
        start = 0, end, fadeIn, fadeOut, editGain, pitch, reverse, dcOffset, mode, numParams
    };

    // The slot's sample as the store holds it now.
    struct SampleEntry
    {
        std::shared_ptr<juce::AudioBuffer<float>> buffer;
        double rate = 0.0;
        juce::String name, missingPath;
        int frames = 0;
    };

    // What the panel's body shows; it is drawn again when this changes.
    struct PanelLook
    {
        juce::String title, missing, gainText, pitchText;
        bool hasSample = false, reversed = false, snap = false, ampEnvelope = false, pitchEnvelope = false;
        int gridMs = 0;
        bool operator== (const PanelLook&) const = default;
    };

    // What the waveform area shows; it is repainted when this changes.
    struct WaveLook
    {
        const void* buffer = nullptr;
        int frames = 0;
        double rate = 0.0, gridRate = 0.0;
        SampleView view;
        float start = 0, end = 0, fadeIn = 0, fadeOut = 0, editGain = 0, dcOffset = 0;
        bool reversed = false;
        int gridMs = 0;
        std::optional<int> playheadX;
        juce::Rectangle<int> area;
        bool operator== (const WaveLook&) const = default;
    };

    float param (Param p) const;
    SampleTrim trim() const;
    void writeParam (Param p, float value);
    SampleEntry readSampleEntry() const;
    double hostRate() const;
    void loadFile();

    PanelLook panelLook (const SampleEntry&) const;
    WaveLook waveLook (const SampleEntry&, juce::Rectangle<int> area) const;
    std::optional<double> playheadPosition (int frames) const;

    void paintPanelBody (juce::Graphics&, const SampleEditorLayout&, const SampleEntry&);
    void paintToolButton (juce::Graphics&, juce::Rectangle<int> bounds, const juce::String& caption, bool lit);
    void paintWaveField (juce::Graphics&, juce::Rectangle<int> area);
    void paintWave (juce::Graphics&, juce::Rectangle<int> area, const SampleEntry&);
    void refreshPanel();

    ThudvaneAudioProcessor& processor;
    UiHost& uiHost;

    OverlayFrameMouse frameMouse { [this] { closeOverlay(); } };

    int slot = -1;
    SampleView view;
    int gridMs = 0;
    bool snapEnabled = false;
    SampleDragMode dragMode = SampleDragMode::none;
    juce::Point<int> dragStart;
    float dragStartValue = 0.0f;

    std::unique_ptr<juce::FileChooser> fileChooser;

    std::array<std::atomic<float>*, numParams> params {};
    SlotKindWatch kindWatch;
    juce::String moduleTitle;

    OverlayPanelCache panelCache;
    SampleColumnPeaks columnPeaks;
    PanelLook paintedPanel;
    WaveLook paintedWave;
    KeptPicture<WaveLook> wavePicture;

    TickRepaints tickRepaints;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleEditorOverlay)
};
} // namespace Thudvane
