// The "ui" entry of the filter modules' card faces: a card with its curves kept against the same
// card whose curve inputs move every frame, and a count of the curves made while nothing moved.

#include "UiBenchSupport.h"

#include "canvas/ModuleCardComponent.h"
#include "canvas/PatchCanvasComponent.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

namespace
{
// Takes the value in the parameter's own units and scales it to 0..1, the form
// setValueNotifyingHost expects. An id that is not found is skipped without a message, so a
// misspelt name leaves the default in place.
void setFaceParameter (ThudvaneAudioProcessor& processor, int slot, const char* name, float value)
{
    if (auto* parameter = processor.apvts.getParameter (slotParamId (slot, name)))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// The image is reused without being cleared, so the time of a clear never enters the measurement.
void paintCardOnce (juce::Component& card, juce::Image& image)
{
    juce::Graphics g (image);
    card.paintEntireComponent (g, true);
}

// Parameters and card positions are set before the canvas is built. Each card then gets one
// untimed paint, a timed run with nothing changed and a timed run with its inputs moving.
const Bench::Registration filterFacesFrame ("ui filter card faces", []
{
    std::printf ("\n== ui: filter card faces (the heaviest curves: combs and phasers at 96)\n");

    using Thudvane::UtilKind;
    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    // Answers false whatever the real mouse is doing, so a button held during the run cannot
    // change the result.
    processor->isMouseButtonDown = [] { return false; };
    auto& p = *processor;

    // These slot numbers also index the modulation offsets and the engine's slots, and the layout
    // loop below relies on them being 0 to 3.
    constexpr int filter = 0, dualFilter = 1, phatFilter = 2, autoFilter = 3;
    setFaceParameter (p, filter, "kind", 1.0f);
    setFaceParameter (p, filter, "filterType", (float) Thudvane::FilterType::combPlus);
    setFaceParameter (p, filter, "filterRange", 7.0f);
    setFaceParameter (p, dualFilter, "kind", 4.0f);
    setFaceParameter (p, dualFilter, "utilKind", (float) UtilKind::dualFilter);
    setFaceParameter (p, dualFilter, "dualFilterAType", (float) Thudvane::DualFilterType::combPlus);
    setFaceParameter (p, dualFilter, "dualFilterARange", 7.0f);
    setFaceParameter (p, dualFilter, "dualFilterBType", (float) Thudvane::DualFilterType::phaserPlus);
    setFaceParameter (p, dualFilter, "dualFilterBRange", 7.0f);
    setFaceParameter (p, phatFilter, "kind", 4.0f);
    setFaceParameter (p, phatFilter, "utilKind", (float) UtilKind::phatFilter);
    setFaceParameter (p, phatFilter, "utilDonkeyFilterType", (float) Thudvane::PhatFilterType::phaserPlus);
    setFaceParameter (p, phatFilter, "utilDonkeyFilterRange", 7.0f);
    setFaceParameter (p, autoFilter, "kind", 4.0f);
    setFaceParameter (p, autoFilter, "utilKind", (float) UtilKind::autoFilter);
    setFaceParameter (p, autoFilter, "utilAutoFilterType", 1.0f);
    for (int slot = 0; slot < 4; ++slot)
    {
        // Puts the cards in one row 262 apart: x is 20, 282, 544 and 806.
        p.layout().set (juce::Identifier ("x" + juce::String (slot)), 20 + slot * 262, false);
        p.layout().set (juce::Identifier ("y" + juce::String (slot)), 270, false);
    }

    Bench::SilentUiHost host;
    PatchCanvasComponent canvas (p, host);
    {
        // One pixel is enough to run the canvas's paint once before a card is timed, with hardly
        // any drawing.
        juce::Image whole (juce::Image::ARGB, 1, 1, true);
        juce::Graphics g (whole);
        canvas.paintEntireComponent (g, true);
    }

    auto& offsets = p.engine.modulationOffsets;
    auto& liveCutoff = p.engine.slots[autoFilter].autoFilter.autoFilterCutoffHz;
    float step = 0.0f;

    // The move functions capture step by reference, so each call applies the value it has at that
    // moment.
    struct Case
    {
        const char* what;
        int slot;
        std::function<void()> move;
    };

    const Case cases[] = {
        { "Filter card, Comb+ 96", filter, [&] { offsets[filter][0].store (step); } },
        { "Dual Filter card, Comb+ and Phaser+ 96", dualFilter,
          [&] { offsets[dualFilter][109].store (step); offsets[dualFilter][112].store (step); } },
        { "PhatFilter card, Phaser+ 96", phatFilter,
          [&] { setFaceParameter (p, phatFilter, "utilDonkeyCutoff", 1000.0f + 500.0f * step); } },
        { "AutoFilter card, Bandpass", autoFilter, [&] { liveCutoff.set (1000.0f + 500.0f * step); } },
    };

    for (const auto& c : cases)
    {
        auto& card = *canvas.getCard (c.slot);
        juce::Image image (juce::Image::ARGB, card.getWidth(), card.getHeight(), true);
        // Curves made by a card's first paint fall before the count is read, so they do not count
        // against the goal of 0.
        paintCardOnce (card, image);

        const int buildsBefore = canvas.getFaceCurveCache().getBuildCount();
        const double kept = Bench::paintSeconds (card, 15);
        const int buildsWhileKept = canvas.getFaceCurveCache().getBuildCount() - buildsBefore;

        const int buildsBeforeMoving = canvas.getFaceCurveCache().getBuildCount();
        const double moving = Bench::bestOf (15, [&]
        {
            // Climbs by 0.01 until it passes 0.5, then returns to 0, so two paints in a row never
            // see the same value. It is not reset between cases.
            step = step > 0.5f ? 0.0f : step + 0.01f;
            c.move();
            paintCardOnce (card, image);
        });
        // A paint may make more than one curve, so only a total below 15 is reported. The figures
        // are still printed after the warning.
        if (canvas.getFaceCurveCache().getBuildCount() - buildsBeforeMoving < 15)
            std::printf ("the moving inputs made fewer than one curve per paint: the case below measures the wrong thing\n");

        char what[120];
        std::snprintf (what, sizeof (what), "%s, curve inputs unchanged", c.what);
        // The ratio is unchanged over moving, so lower means keeping the curves saves more: 0.2 ms
        // against 1.0 ms prints 0.20.
        std::printf ("%-58s %10.3f ms  inputs moving %10.3f ms  ratio %6.2f\n", what, kept * 1000.0, moving * 1000.0,
                     kept / moving);
        std::printf ("%-58s %10d curves made  (goal 0) %s\n", "  while the inputs stayed", buildsWhileKept,
                     buildsWhileKept == 0 ? "ok" : "OVER");
    }

    // Clears the offsets of every slot. The cutoffs moved for the PhatFilter and AutoFilter cards
    // keep their last values.
    for (auto& row : offsets)
        for (auto& offset : row)
            offset.store (0.0f);
});
} // namespace
