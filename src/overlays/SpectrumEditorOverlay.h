#pragma once

#include "overlays/KeptPicture.h"
#include "overlays/SpectrumView.h"
#include "ui/UiHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ThudvaneAudioProcessor;

namespace Thudvane
{
// The output's spectrum large, over the whole editor: the module editors' dimmed window and
// draggable panel with a close box, a dB span control in the title bar, and the spectrum with its
// listen band (Cmd- or Ctrl-click and drag to listen, the wheel for its width). It belongs to no
// slot and has its own record, so it smooths from its own history and keeps it between openings;
// it never holds a curve. The editor builds it when the scope panel's double click first opens it,
// and its tick runs only while it is open; it closes itself by Escape, the close box or a press
// outside the panel, always ending a listen gesture first.
//
// The spectrum lies on an opaque layer of its own, so a tick repaints only that; the tick repaints
// nothing while nothing drawn changed. While the spectrum stands still (no audio, a panel drag) the
// layer's picture is kept as an image.
class SpectrumEditorOverlay final : public juce::Component,
                                    public juce::Timer
{
public:
    SpectrumEditorOverlay (ThudvaneAudioProcessor&, UiHost&);
    ~SpectrumEditorOverlay() override;

    // Shows the editor in front with keyboard focus; the span, the panel's place and the spectrum's
    // history stay as they were.
    void open();

    // Ends a listen gesture, hides, and centres the panel for the next opening.
    void closeOverlay();

    bool isOpen() const noexcept { return opened; }

    juce::Rectangle<int> panelBounds() const;
    juce::Rectangle<int> closeBoxBounds() const;
    juce::Rectangle<int> titleBarBounds() const;
    juce::Rectangle<int> gainButtonsBounds() const;
    juce::Rectangle<int> spectrumBounds() const;

    int getSpectrumGainStep() const noexcept { return spectrumGainStep; }
    juce::Point<int> getDragOffset() const noexcept { return dragOffset; }
    bool isListening() const noexcept { return spectrum.listening; }
    const SpectrumView& getSpectrumView() const noexcept { return spectrum; }

    // Everything the timer asked to repaint since the last clear (the idle check).
    const juce::RectangleList<int>& getTickRepaintArea() const noexcept { return tickRepaintArea; }
    void clearTickRepaintArea() { tickRepaintArea.clear(); }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void visibilityChanged() override;

    void timerCallback() override;

private:
    class SpectrumLayer final : public juce::Component
    {
    public:
        explicit SpectrumLayer (SpectrumEditorOverlay& ownerToUse) : owner (ownerToUse)
        {
            setOpaque (true);
            setInterceptsMouseClicks (false, false);
        }

        void paint (juce::Graphics& g) override { owner.paintSpectrumLayer (g); }

    private:
        SpectrumEditorOverlay& owner;
    };

    void paintSpectrumLayer (juce::Graphics&);
    void repaintSpectrum();
    void stepGain (int delta);

    ThudvaneAudioProcessor& processor;
    SpectrumView spectrum;
    SpectrumLayer spectrumLayer { *this };
    KeptPicture<SpectrumView::Picture> spectrumPicture;

    bool opened = false;
    int spectrumGainStep = 0;
    juce::Point<int> dragOffset, dragStartMouse, dragStartOffset;
    bool dragging = false;
    juce::RectangleList<int> tickRepaintArea;

    juce::Font titleFont { 15.0f, juce::Font::bold };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumEditorOverlay)
};
} // namespace Thudvane
