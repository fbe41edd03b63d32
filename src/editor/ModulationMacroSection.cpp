/*
 * Keeps six macro knobs in step with the processor and turns a press on a caption into either a
 * modulation drag or a rename. setNames() and refresh() each compare what they get with what is
 * held and repaint only on a difference. A new name typed in the dialog goes to the processor, not
 * to the knob, so the caption follows when setNames() next brings it in.
 */
#include "editor/ModulationMacroSection.h"

#include "editor/ModulationLayout.h"
#include "editor/ModulationMatrixModel.h"
#include "editor/ModulationPainting.h"
#include "processor/PluginProcessor.h"
#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"

namespace ModLayout = Thudvane::ModulationLayout;

namespace
{
juce::String defaultMacroLabel (int n) { return "Macro " + juce::String (n + 1); }
} // namespace

ModulationMacroSection::ModulationMacroSection (Thudvane::ModulationControls& controlsToUse)
    : ModulationSection (controlsToUse, ModLayout::macroSection())
{
    for (int n = 0; n < 6; ++n)
        knobs.push_back (controls.makeKnob (Thudvane::macroParamId (n), defaultMacroLabel (n), juce::Slider::RotaryVerticalDrag,
                                            ThudvaneTheme::cyan, *this));
    // Far from anything a macro should hold, so the first refresh() finds a difference and
    // repaints.
    painted.fill (-1.0e9f);
    // A resize during the base constructor cannot reach this class's override, so the knobs are
    // placed here, once all six exist.
    resized();
}

void ModulationMacroSection::setNames (const std::array<juce::String, 6>& names)
{
    bool changed = false;
    for (int n = 0; n < 6; ++n)
    {
        const auto& name = names[(size_t) n];
        // An empty name falls back to the numbered caption: index 2 shows "Macro 3".
        auto label = name.isNotEmpty() ? name : defaultMacroLabel (n);
        if (label != knobs[(size_t) n]->label)
        {
            knobs[(size_t) n]->label = std::move (label);
            changed = true;
        }
    }

    if (changed)
        repaint();
}

void ModulationMacroSection::refresh()
{
    std::array<float, 6> values {};
    for (int n = 0; n < 6; ++n)
        values[(size_t) n] = controls.rawValue (Thudvane::macroParamId (n));

    if (values != painted)
    {
        painted = values;
        repaint();
    }
}

void ModulationMacroSection::resized()
{
    for (int n = 0; n < 6; ++n)
    {
        auto& knob = *knobs[(size_t) n];
        knob.cell = ModLayout::macroKnobCell (n);
        knob.slider->setBounds (local (ModLayout::knobBoundsInCell (knob.cell)));
    }
}

void ModulationMacroSection::paint (juce::Graphics& g)
{
    usePanelCoordinates (g);
    const Thudvane::TextFitting::ContainerScope texts (panelArea());

    for (const auto& knob : knobs)
    {
        controls.drawKnobLabel (g, *knob, ThudvaneTheme::cyan);
        Thudvane::ModulationPainting::drawSourceBadge (g, ModLayout::macroSourceBadge (knob->cell), ThudvaneTheme::cyan);
    }
}

void ModulationMacroSection::showRenameDialog (int macroIndex)
{
    controls.showRenameDialog (*this, "Rename macro", Thudvane::getMacroName (controls.processor, macroIndex), "Rename macro",
                               [this, macroIndex] (const juce::String& name) { controls.processor.setMacroName (macroIndex, name); });
}

void ModulationMacroSection::mouseDown (const juce::MouseEvent& e)
{
    // Presses on child components go to the shared knob handling; only presses on the section
    // itself can hit a caption.
    if (e.eventComponent != this)
    {
        controls.knobMouseDown (e, *this);
        return;
    }

    // Dropped before the modifier test, so a click with a modifier held also ends an earlier
    // press.
    sourcePress.cancel();
    if (e.mods.isAnyModifierKeyDown())
        return;

    const auto p = panelPosition (e);
    for (int n = 0; n < 6; ++n)
    {
        if (ModLayout::knobLabelStrip (knobs[(size_t) n]->cell).contains (p))
        {
            sourcePress.begin (p, Thudvane::ModulationMatrix::sourceForMacro (n), knobs[(size_t) n]->label,
                               [this, n] { showRenameDialog (n); });
            return;
        }
    }
}
