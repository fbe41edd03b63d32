// The advanced compressor and dual filter editors at their caps, against the same-run baseline of
// a plain component of the same size and slider count: a still frame, and the frames that follow
// a change (the compressor's scopes while audio runs, the dual filter's graph after a cutoff moves
// with comb and phaser filters at 96 stages).

#include "UiBenchSupport.h"

#include "engine/modules/DualFilterResponse.h"
#include "overlays/CompressorEditorOverlay.h"
#include "overlays/DualFilterEditorOverlay.h"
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

double frameSeconds (juce::Component& view, const std::function<void()>& change)
{
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    return Bench::bestOf (15, [&]
    {
        change();
        juce::Graphics g (image);
        view.paintEntireComponent (g, true);
    });
}

double baselineFor (juce::Component& view)
{
    int sliders = 0, labels = 0;
    Bench::countControls (view, sliders, labels);
    return Bench::uiBaselineSeconds (view.getWidth(), view.getHeight(), sliders, labels);
}

void measureCompressor (ThudvaneAudioProcessor& processor, Thudvane::UiHost& host)
{
    constexpr int slot = 0;
    setParameter (processor, slot, "kind", 3.0f);
    setParameter (processor, slot, "dynKind", 5.0f);
    setParameter (processor, slot, "dynThreshold", -24.0f);
    processor.setModuleName (slot, "Bench");

    // Full rings of noise, and the detector somewhere on the curve.
    auto& dynamics = processor.engine.slots[slot].dynamics;
    Bench::TestSignal signal;
    const auto fill = [&] (int offset)
    {
        for (int i = 0; i < ScopeRing::size; ++i)
        {
            const float x = signal.left[(size_t) ((i + offset) % Bench::TestSignal::length)] * 3.0f;
            dynamics.compInRings[0].push (x);
            dynamics.compInRings[1].push (-x);
            dynamics.compOutRings[0].push (0.5f * x);
            dynamics.compOutRings[1].push (-0.5f * x);
        }
    };
    fill (0);
    dynamics.compressor[0].envelope = 0.2f;

    Thudvane::CompressorEditorOverlay overlay (processor, host);
    overlay.setSize (680, 520);
    overlay.attachToSlot (slot);
    const double baseline = baselineFor (overlay);

    Bench::printRatio ("compressor editor 680x520, still", frameSeconds (overlay, [] {}), baseline, 2.0);

    // While audio runs every frame has new samples in all four rings (a 20 Hz frame of 48 kHz is
    // 2400 samples) and the detector moves.
    int frame = 0;
    Bench::printRatio ("  the same with its scopes and operating point moving", frameSeconds (overlay, [&]
    {
        ++frame;
        for (int i = 0; i < 2400; ++i)
        {
            const float x = signal.left[(size_t) ((i + frame * 2400) % Bench::TestSignal::length)] * 3.0f;
            dynamics.compInRings[0].push (x);
            dynamics.compInRings[1].push (-x);
            dynamics.compOutRings[0].push (0.5f * x);
            dynamics.compOutRings[1].push (-0.5f * x);
        }
        dynamics.compressor[0].envelope = (frame % 2) != 0 ? 0.1f : 0.3f;
    }), baseline, 2.0);

    // The Ratio knob turned each frame: the curve is computed again.
    Bench::printRatio ("  the same with the curve changing", frameSeconds (overlay, [&]
    {
        setParameter (processor, slot, "dynRatio", (++frame % 2) != 0 ? 3.0f : 6.0f);
    }), baseline, 2.0);
}

void measureDualFilter (ThudvaneAudioProcessor& processor, Thudvane::UiHost& host)
{
    constexpr int slot = 1;
    setParameter (processor, slot, "kind", 4.0f);
    setParameter (processor, slot, "utilKind", 20.0f);
    processor.setModuleName (slot, "Bench");

    // A: Comb+ on a low base (every one of its 96 bands below the top); B: Phaser- with 96 stages.
    setParameter (processor, slot, "dualFilterAType", (float) Thudvane::DualFilterType::combPlus);
    setParameter (processor, slot, "dualFilterACutoff", 60.0f);
    setParameter (processor, slot, "dualFilterAReso", 70.0f);
    setParameter (processor, slot, "dualFilterARange", 7.0f);
    setParameter (processor, slot, "dualFilterBType", (float) Thudvane::DualFilterType::phaserMinus);
    setParameter (processor, slot, "dualFilterBCutoff", 900.0f);
    setParameter (processor, slot, "dualFilterBReso", 60.0f);
    setParameter (processor, slot, "dualFilterBRange", 7.0f);

    Thudvane::DualFilterEditorOverlay overlay (processor, host);
    overlay.setSize (760, 600);
    overlay.attachToSlot (slot);
    const double baseline = baselineFor (overlay);

    Bench::printRatio ("dual filter editor 760x600, comb and phaser at 96, still", frameSeconds (overlay, [] {}),
                       baseline, 2.0);

    int frame = 0;
    Bench::printRatio ("  the frame after A's cutoff (Comb+ 96) moves", frameSeconds (overlay, [&]
    {
        setParameter (processor, slot, "dualFilterACutoff", (++frame % 2) != 0 ? 61.0f : 60.0f);
    }), baseline, 2.0);

    Bench::printRatio ("  the frame after B's cutoff (Phaser- 96) moves", frameSeconds (overlay, [&]
    {
        setParameter (processor, slot, "dualFilterBCutoff", (++frame % 2) != 0 ? 901.0f : 900.0f);
    }), baseline, 2.0);

    Bench::printRatio ("  the frame after both cutoffs move (linked)", frameSeconds (overlay, [&]
    {
        const bool odd = (++frame % 2) != 0;
        setParameter (processor, slot, "dualFilterACutoff", odd ? 61.0f : 60.0f);
        setParameter (processor, slot, "dualFilterBCutoff", odd ? 915.0f : 900.0f);
    }), baseline, 2.0);

    // A flanger at 96 stages for A instead (the comb family's other form).
    setParameter (processor, slot, "dualFilterAType", (float) Thudvane::DualFilterType::flangerMinus);
    Bench::printRatio ("  the frame after A's cutoff (Flanger- 96) moves", frameSeconds (overlay, [&]
    {
        setParameter (processor, slot, "dualFilterACutoff", (++frame % 2) != 0 ? 61.0f : 60.0f);
    }), baseline, 2.0);

    // For comparison: the same knob turned with an Allpass for A, whose curve costs next to nothing.
    setParameter (processor, slot, "dualFilterAType", (float) Thudvane::DualFilterType::allpass);
    Bench::printRatio ("  the frame after A's cutoff (Allpass) moves", frameSeconds (overlay, [&]
    {
        setParameter (processor, slot, "dualFilterACutoff", (++frame % 2) != 0 ? 61.0f : 60.0f);
    }), baseline, 2.0);

    // A type change redraws the captions in the panel's body once; shown for reference.
    const double typeChange = frameSeconds (overlay, [&]
    {
        setParameter (processor, slot, "dualFilterAType",
                      (float) ((++frame % 2) != 0 ? Thudvane::DualFilterType::combPlus : Thudvane::DualFilterType::formant));
        overlay.timerCallback();
    });
    std::printf ("%-58s %10.3f ms  ratio %6.2f  (once per type change; no goal)\n", "  the frame after A's type changes",
                 typeChange * 1000.0, typeChange / baseline);
}

const Bench::Registration compressorDualFilterFrames ("ui compressor and dual filter editors", []
{
    std::printf ("\n== ui: compressor and dual filter editors at their caps (vs same size and slider count)\n");
    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    Thudvane::JuceUiHost host;

    measureCompressor (*processor, host);
    measureDualFilter (*processor, host);
});
} // namespace
