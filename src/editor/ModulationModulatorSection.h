#pragma once

#include "editor/ModulationControls.h"
#include "editor/ModulationPainting.h"
#include "editor/ModulatorPlots.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The two envelopes and two LFOs, one shown at a time behind four tabs: the shown one's knobs,
// boxes and sync pill, and its plot (the envelope's shape from its knobs, the LFO's recent output
// from the engine's ring). A tab is also a modulation source: pressed and moved 6 px it drags its
// modulator, released on the spot it shows it; modifiers do not stop a tab. An LFO with a drawn
// shape shows a link to its shape editor.
class ModulationModulatorSection final : public Thudvane::ModulationSection
{
public:
    ModulationModulatorSection (Thudvane::ModulationControls& controls, const std::function<void (int)>& onEditLfoShape);

    // 0 ENV1, 1 ENV2, 2 LFO1, 3 LFO2.
    int getSelectedTab() const noexcept { return selectedTab; }
    void selectTab (int tab);

    // Follows parameter changes made elsewhere: shows the controls the shown modulator uses and
    // repaints the section when one of its values changed, or only the plot when the shown LFO's
    // ring moved on.
    void refresh();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    using Knob = Thudvane::ModulationKnob;

    struct Envelope
    {
        std::unique_ptr<Knob> attack, hold, decay, sustain, release, threshold;
        std::unique_ptr<juce::ComboBox> triggerMode;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> triggerModeAttachment;
    };

    struct Lfo
    {
        std::unique_ptr<Knob> rate, amount, phase;
        std::unique_ptr<juce::ComboBox> shape, division, trigger;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> shapeAttachment, divisionAttachment,
            triggerAttachment;
        std::unique_ptr<juce::Slider> sync;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> syncAttachment;
    };

    void updateVisibility();
    bool updateLfoPlot (bool force);
    bool shownLfoIsDrawn() const;
    void drawDisplay (juce::Graphics& g);
    void drawCaptions (juce::Graphics& g);

    const std::function<void (int)>& onEditLfoShape;
    std::array<Envelope, 2> envelopes;
    std::array<Lfo, 2> lfos;
    int selectedTab = 0;

    // The values last painted, to repaint only when one changed.
    std::vector<float> painted;

    juce::Path lfoLine;  // the LFO display's line as last drawn
    Thudvane::ModulationPainting::Trace lfoTrace;

    // The envelope plot as last computed, and the knob values it was computed from.
    struct EnvelopeDrawing
    {
        std::array<float, 5> key { -1.0f, -1.0f, -1.0f, -1.0f, -1.0f };
        Thudvane::ModulatorPlots::EnvelopePlot plot;
        juce::Path fill;
        Thudvane::ModulationPainting::Trace trace;
    };
    EnvelopeDrawing envelopeDrawing;
};
