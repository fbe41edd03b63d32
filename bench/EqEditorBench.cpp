// The EQ editor: an idle tick against a full rebuild of its band rows, the frame of a 16-band
// Advanced editor at its cap against the same-run baseline of its shown controls in the same area
// (with the analyser silent and with both traces moving), and the analyser's tick against one bare
// order-12 frequency-only transform.

#include "UiBenchSupport.h"

#include "overlays/EqEditorOverlay.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "ui/UiHost.h"

#include <cstdio>
#include <random>

namespace
{
void setParameter (ThudvaneAudioProcessor& processor, const juce::String& id, float value)
{
    if (auto* p = processor.apvts.getParameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// The sliders and combo boxes the editor shows (scrolled out of view or not), the combo boxes
// standing as labels in the baseline.
void countShownControls (juce::Component& root, int& sliders, int& boxes)
{
    for (auto* child : root.getChildren())
    {
        if (! child->isVisible())
            continue;
        if (dynamic_cast<juce::Slider*> (child) != nullptr)
            ++sliders;
        else if (dynamic_cast<juce::ComboBox*> (child) != nullptr)
            ++boxes;
        else
            countShownControls (*child, sliders, boxes);
    }
}

const Bench::Registration eqEditor ("ui eq editor", []
{
    std::printf ("\n== ui: EQ editor (16 bands, Advanced, at its cap)\n");
    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    Thudvane::JuceUiHost host;
    const int slot = 0, width = 1080, height = 620;

    const auto id = [slot] (const juce::String& name) { return slotParamId (slot, name); };
    setParameter (*processor, id ("kind"), 5.0f);
    setParameter (*processor, id ("eqMode"), 0.0f);
    setParameter (*processor, id ("eqBandCount"), 16.0f);

    // A mix of types, so that every kind of row is drawn; one band bypassed.
    const int types[] = { 0, 1, 2, 3, 4, 5, 6, 0 };
    for (int band = 0; band < 16; ++band)
    {
        setParameter (*processor, id (Thudvane::eqBandParameterName ("eqType", band)), (float) types[band % 8]);
        setParameter (*processor, id (Thudvane::eqBandParameterName ("eqFreq", band)), 40.0f * (float) (band + 1));
    }
    setParameter (*processor, id (Thudvane::eqBandParameterName ("eqBypass", 2)), 1.0f);

    Thudvane::EqEditorOverlay overlay (*processor, host);
    overlay.setSize (width, height);
    overlay.attachToSlot (slot);
    overlay.timerCallback();

    // An unchanged tick against binding every band control afresh, which a tick that rebuilt
    // regardless of changes would do (and what opening does), and against a rebuild with nothing
    // to change.
    overlay.clearTickRepaintArea();
    const double tick = Bench::bestOf (200, [&] { overlay.timerCallback(); });
    const bool idle = overlay.getTickRepaintArea().isEmpty();
    const double rebind = Bench::bestOf (30, [&] { overlay.rebindBandRows(); });
    const double rebuild = Bench::bestOf (200, [&] { overlay.rebuildBandRows(); });
    Bench::printRatio ("unchanged tick vs full rebuild of the band rows", tick, rebind, 0.05);
    std::printf ("%-58s %10.3f ms  ratio %6.2f  (reference; no goal)\n", "  unchanged tick vs a rebuild with nothing to change",
                 tick * 1000.0, tick / rebuild);
    std::printf ("%-58s %s\n", "  unchanged tick repaints nothing", idle ? "ok" : "OVER");

    // The whole frame against a plain component holding as many sliders and labels as it shows.
    int sliders = 0, boxes = 0;
    countShownControls (overlay, sliders, boxes);
    const double frame = Bench::paintSeconds (overlay);
    const double baseline = Bench::uiBaselineSeconds (width, height, sliders, boxes);
    char what[96];
    std::snprintf (what, sizeof (what), "editor frame 1080x620, %d knobs, %d boxes shown", sliders, boxes);
    Bench::printRatio (what, frame, baseline, 2.0);

    // Frames with unchanged bands draw the kept curve: none of them computes the response.
    const int builds = overlay.graph().getResponseBuildCount();
    (void) Bench::paintSeconds (overlay, 5);
    std::printf ("%-58s %s\n", "  unchanged frames compute no response", overlay.graph().getResponseBuildCount() == builds ? "ok" : "OVER");

    // The analyser with both traces shown and both ring pairs moving on every tick: each tick reads
    // the rings, analyses both traces and moves their points.
    auto& rings = processor->engine.slots[slot].eq.eqAnalyserRings;
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    for (int i = 0; i < ScopeRing::size; ++i)
        for (auto& pair : rings)
            for (auto& ring : pair)
                ring.push (noise (random));

    const double fftUnit = Bench::fftUnitSeconds();
    const double analysisTick = Bench::bestOf (200, [&]
    {
        for (auto& pair : rings)
            for (auto& ring : pair)
                ring.push (noise (random));
        overlay.timerCallback();
    });
    Bench::printRatio ("tick with both traces analysed vs one FFT unit", analysisTick, fftUnit, 2.5);

    const double liveFrame = Bench::paintSeconds (overlay);
    Bench::printRatio ("editor frame with both traces live", liveFrame, baseline, 2.0);
});
} // namespace
