// The module editors' frames: each editor, open at its cap with its slot's module, painted whole
// against the same-run baseline of a plain component of the same size and slider count.

#include "UiBenchSupport.h"

#include "overlays/AdvancedReverbEditorOverlay.h"
#include "overlays/BitcrusherEditorOverlay.h"
#include "overlays/ClipperEditorOverlay.h"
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

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position,
             juce::ModifierKeys().withFlags (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1, false };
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

    // Half the knobs modulated and standing still: rings drawn, values in the modulation colour.
    for (int row = 0; row < overlay.getNumRows(); row += 2)
        if (const int destination = overlay.getRowSpec (row).modDestRow; destination >= 0)
            processor.engine.modulationOffsets[slot][destination].store (0.3f);

    Bench::printViewFrame (what, overlay);

    // While the panel is dragged it moves every frame.
    const auto grip = overlay.titleBarBounds().getCentre().toFloat();
    overlay.mouseDown (mouseEvent (overlay, grip));
    int step = 0;
    juce::Image image (juce::Image::ARGB, width, height, true);
    const double dragged = Bench::bestOf (15, [&]
    {
        overlay.mouseDrag (mouseEvent (overlay, grip + juce::Point<float> ((float) (++step % 2), 0.0f)));
        juce::Graphics g (image);
        overlay.paintEntireComponent (g, true);
    });
    overlay.mouseUp (mouseEvent (overlay, grip));
    int sliders = 0, labels = 0;
    Bench::countControls (overlay, sliders, labels);
    const double baseline = Bench::uiBaselineSeconds (width, height, sliders, labels);
    Bench::printRatio ("  the same while its panel is dragged", dragged, baseline, 2.0);

    // Every modulated knob moving each frame, as under a fast LFO: their rings and values redraw.
    int flip = 0;
    const double moving = Bench::bestOf (15, [&]
    {
        const float m = (++flip % 2) != 0 ? 0.3f : -0.3f;
        for (int row = 0; row < overlay.getNumRows(); ++row)
            if (const int destination = overlay.getRowSpec (row).modDestRow; destination >= 0)
                processor.engine.modulationOffsets[slot][destination].store (m);
        juce::Graphics g (image);
        overlay.paintEntireComponent (g, true);
    });
    Bench::printRatio ("  the same with every modulated knob moving", moving, baseline, 2.0);

    // Opening, resizing or renaming draws the panel's body afresh once; shown for reference.
    Bench::printPanelDrawnAfresh (overlay, image, baseline, "open, resize or rename");

    for (int row = 0; row < overlay.getNumRows(); ++row)
        if (const int destination = overlay.getRowSpec (row).modDestRow; destination >= 0)
            processor.engine.modulationOffsets[slot][destination].store (0.0f);
}

const Bench::Registration overlayFrames ("ui overlays", []
{
    std::printf ("\n== ui: module editor frames at their caps (vs same size and slider count)\n");
    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    Thudvane::JuceUiHost host;

    measure<Thudvane::ClipperEditorOverlay> (*processor, host, 0, 17, 660, 360, "clip distortion editor 660x360, 8 knobs");
    measure<Thudvane::AdvancedReverbEditorOverlay> (*processor, host, 1, 27, 900, 780,
                                                    "advanced reverb editor 900x780, 10 controls");
    measure<Thudvane::BitcrusherEditorOverlay> (*processor, host, 2, 28, 820, 660, "bitcrusher editor 820x660, 16 controls");
});
} // namespace
