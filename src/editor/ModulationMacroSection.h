#pragma once

#include "editor/ModulationControls.h"

#include <array>
#include <memory>
#include <vector>

// The six macros: a knob each, its caption (the user's name or "Macro <n>") and its value. A
// caption is also a modulation source: pressed and moved 6 px it drags the macro; released on the
// spot it asks for a new name.
class ModulationMacroSection final : public Thudvane::ModulationSection
{
public:
    explicit ModulationMacroSection (Thudvane::ModulationControls& controls);

    // The user's names ("" for none); repaints when they changed.
    void setNames (const std::array<juce::String, 6>& names);

    // Repaints when a macro's value changed since the last paint.
    void refresh();

    void showRenameDialog (int macroIndex);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    std::vector<std::unique_ptr<Thudvane::ModulationKnob>> knobs;
    std::array<float, 6> painted {};
};
