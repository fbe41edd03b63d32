// The modulation panel's frame: a full paint with all 16 matrix rows shown and an LFO tab whose
// ring holds a whole cycle, against a plain component with the same sliders and labels.

#include "UiBenchSupport.h"

#include "editor/ModulationPanel.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <memory>

namespace
{
void setParameter (ThudvaneAudioProcessor& processor, const juce::String& id, float value)
{
    if (auto* p = processor.apvts.getParameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}

const Bench::Registration modulationPanelFrame ("ui modulation panel", []
{
    std::printf ("\n== ui: modulation panel\n");

    auto owned = std::make_unique<ThudvaneAudioProcessor>();  // too large for the stack
    auto& processor = *owned;
    Thudvane::JuceUiHost uiHost;

    // Every row in use, aimed at the default patch's Filter (slot 0) and Distortion (slot 1), so the
    // range cells show their texts.
    for (int row = 0; row < 16; ++row)
    {
        const auto prefix = "mod" + juce::String (row);
        setParameter (processor, prefix + "Src", (float) (1 + row % 12));
        setParameter (processor, prefix + "DestModule", (float) (1 + row % 2));
        setParameter (processor, prefix + "DestParam", row % 2 == 0 ? 0.0f : 2.0f);
        setParameter (processor, prefix + "Amount", (float) (row * 12 - 90));
    }

    for (int k = 0; k < ScopeRing::size; ++k)
        processor.engine.modulatorRings[2].push (std::sin (juce::MathConstants<float>::twoPi * (float) k / 1024.0f));

    ModulationPanel panel (processor, uiHost);
    panel.getModulators().selectTab (2);  // the LFO1 tab
    panel.timerCallback();

    std::printf ("rows shown: %d, tab: %d\n", panel.getMatrix().getVisibleRows(), panel.getModulators().getSelectedTab());
    Bench::printViewFrame ("modulation panel, 16 rows, LFO tab (full paint)", panel);
});
} // namespace
