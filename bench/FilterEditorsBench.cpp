// The PhatFilter and auto filter editors, open at their caps: a whole frame against the same-run
// baseline of a plain component of the same size and slider count, standing still and with every
// modulated knob moving.

#include "UiBenchSupport.h"

#include "overlays/AutoFilterEditorOverlay.h"
#include "overlays/PhatFilterEditorOverlay.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "ui/UiHost.h"

#include <cstdio>

namespace
{
void setParameter (ThudvaneAudioProcessor& processor, int slot, const char* name, float value)
{
    if (auto* p = processor.apvts.getParameter (slotParamId (slot, name)))
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}

void setModulation (ThudvaneAudioProcessor& processor, const Thudvane::ModuleEditorOverlay& overlay, int slot, int every,
                    float amount)
{
    for (int row = 0; row < overlay.getNumRows(); row += every)
        if (const int destination = overlay.getRowSpec (row).modDestRow; destination >= 0)
            processor.engine.modulationOffsets[slot][destination].store (amount);
}

template <typename Overlay>
void measure (ThudvaneAudioProcessor& processor, Thudvane::UiHost& host, int slot, int utilKind, int width, int height,
              const char* what)
{
    setParameter (processor, slot, "kind", 4.0f);
    setParameter (processor, slot, "utilKind", (float) utilKind);
    processor.setModuleName (slot, "Bench");

    Overlay overlay (processor, host);
    overlay.setSize (width, height);
    overlay.attachToSlot (slot);
    overlay.timerCallback();

    // Half the knobs modulated and standing still: rings drawn, values in the modulation colour.
    setModulation (processor, overlay, slot, 2, 0.3f);
    Bench::printViewFrame (what, overlay);

    // Every modulated knob moving each frame, as under a fast LFO.
    int sliders = 0, labels = 0;
    Bench::countControls (overlay, sliders, labels);
    const double baseline = Bench::uiBaselineSeconds (width, height, sliders, labels);
    juce::Image image (juce::Image::ARGB, width, height, true);
    int flip = 0;
    const double moving = Bench::bestOf (15, [&]
    {
        setModulation (processor, overlay, slot, 1, (++flip % 2) != 0 ? 0.3f : -0.3f);
        juce::Graphics g (image);
        overlay.paintEntireComponent (g, true);
    });
    Bench::printRatio ("  the same with every modulated knob moving", moving, baseline, 2.0);

    // Opening, resizing, or a type that greys controls out draws the panel afresh once.
    Bench::printPanelDrawnAfresh (overlay, image, baseline, "open, resize or greying");

    setModulation (processor, overlay, slot, 1, 0.0f);
}

const Bench::Registration filterEditorFrames ("ui filter editors", []
{
    std::printf ("\n== ui: PhatFilter and auto filter editors at their caps (vs same size and slider count)\n");
    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    Thudvane::JuceUiHost host;

    // Types that show every kind of control: the resonators' Freq and Range, the filter's Range.
    setParameter (*processor, 0, "utilDonkeyDist2Type", 18.0f);
    setParameter (*processor, 0, "utilDonkeyFilterType", 13.0f);
    measure<Thudvane::PhatFilterEditorOverlay> (*processor, host, 0, 18, 1116, 736, "PhatFilter editor 1116x736, 32 controls");

    // A synced delay, so the envelope picture shows all five segments and their labels.
    setParameter (*processor, 1, "utilAutoFilterEnvDelaySync", 1.0f);
    setParameter (*processor, 1, "utilAutoFilterEnvAmountReso", 40.0f);
    measure<Thudvane::AutoFilterEditorOverlay> (*processor, host, 1, 19, 1080, 640, "auto filter editor 1080x640, 32 controls");
});
} // namespace
