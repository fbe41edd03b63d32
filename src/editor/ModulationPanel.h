#pragma once

#include "editor/ModulationControls.h"
#include "editor/ModulationMacroSection.h"
#include "editor/ModulationMatrixSection.h"
#include "editor/ModulationModulatorSection.h"
#include "editor/ModulationPadSection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ThudvaneAudioProcessor;

// The strip along the bottom of the editor with every modulation control of the patch, as a frame
// of four sections: six macros, the X-Y pad, two envelopes and two LFOs behind four tabs, and the
// 16-row modulation matrix with the MIDI note-trigger switch. The frame paints what never changes
// (background, section boxes and titles, the pad's square, the matrix headers) once into a cached
// layer; each section handles its own mouse, lays out its own controls and repaints only itself.
//
// Macro labels, pad axis names and modulator tabs are also modulation sources: pressing one and
// moving 6 px drags "modsrc:<n>" to the canvas and the module editors; released on the spot, the
// press renames the macro or axis, or selects the tab.
//
// Its 20 Hz timer reads names under a try-lock of the patch lock and has each section follow
// parameter changes made elsewhere: an idle panel repaints nothing but a fading lamp and a
// running LFO's display.
class ModulationPanel : public juce::Component,
                        public juce::Timer
{
public:
    using ValueKnob = Thudvane::ModulationKnob;

    ModulationPanel (ThudvaneAudioProcessor& processor, Thudvane::UiHost& uiHost);
    ~ModulationPanel() override;

    // Called with 0 for LFO1, 1 for LFO2 when "Edit Shape ->" is clicked.
    std::function<void (int)> onEditLfoShape;

    // Starts a source drag from the enclosing container. Replaceable because a drag needs a
    // mouse button really held; the default hands it to the container.
    Thudvane::StartSourceDrag startSourceDrag;

    // The editor sizes the panel to its visible width; it is never narrower than its content.
    void setPanelWidth (int width);

    ModulationMacroSection& getMacros() noexcept { return macros; }
    ModulationPadSection& getPad() noexcept { return pad; }
    ModulationModulatorSection& getModulators() noexcept { return modulators; }
    ModulationMatrixSection& getMatrix() noexcept { return matrix; }

    // The knob record of a parameter, the matrix's included; nullptr when the panel has none.
    ValueKnob* findKnob (const juce::String& paramId) { return controls.findKnob (paramId); }

    // The control bound to a global parameter (knob, pill or combo box); nullptr when none.
    juce::Component* findControl (const juce::String& paramId) { return controls.findControl (paramId); }

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

private:
    // Reads the slots' labels and the macro and axis names and hands them to the sections. A host
    // restoring the state on another thread holds the patch lock; the timer then keeps what it read
    // last time rather than wait.
    bool readNames (bool waitForLock);
    juce::StringArray readModuleLabels();

    // Declared first so that it outlives every control made through it.
    Thudvane::ModulationControls controls;

    ModulationMacroSection macros { controls };
    ModulationPadSection pad { controls };
    ModulationModulatorSection modulators { controls, onEditLfoShape };
    ModulationMatrixSection matrix;

    // The parts that never change, drawn at the pixel scale of the last paint.
    juce::Image staticLayer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationPanel)
};
