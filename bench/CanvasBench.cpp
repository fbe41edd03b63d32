// The "ui" entries of the canvas's own views.

#include "UiBenchSupport.h"

#include "canvas/ModuleCatalogue.h"
#include "canvas/PaletteBar.h"
#include "canvas/ModuleCardComponent.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

namespace
{
const Bench::Registration paletteBarFrame ("ui palette bar", []
{
    std::printf ("\n== ui: palette bar\n");

    PaletteBar palette;
    palette.setFavourites ({ { 4, 30 }, { 1, 1 }, { 3, 0 } });

    // The palette draws one text per heading and row: the baseline holds as many labels.
    const int texts = (int) (palette.getRows().size() + palette.getHeaders().size());
    const double baseline = Bench::uiBaselineSeconds (palette.getWidth(), palette.getHeight(), 0, texts);
    const double measured = Bench::paintSeconds (palette);

    char what[96];
    std::snprintf (what, sizeof (what), "palette bar %dx%d, %d texts", palette.getWidth(), palette.getHeight(), texts);
    Bench::printRatio (what, measured, baseline, 2.0);
});

void setParameter (ThudvaneAudioProcessor& processor, const juce::String& id, float value)
{
    if (auto* parameter = processor.apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// 64 modules: every module of the catalogue, then the catalogue again from the top, on a grid
// that keeps the cards apart; no cables.
void fillCanvasPatch (ThudvaneAudioProcessor& processor)
{
    const auto catalogue = ModuleCatalogue();
    for (int slot = 0; slot < kNumSlotNodes; ++slot)
    {
        const auto& entry = catalogue[(size_t) slot % catalogue.size()];
        static const char* const subKinds[] = { nullptr, "filterType", "distCurve", "dynKind", "utilKind", "eqMode" };
        setParameter (processor, slotParamId (slot, "kind"), (float) entry.kind);
        setParameter (processor, slotParamId (slot, subKinds[entry.kind]), (float) entry.sub);
        processor.setLayoutProperty (juce::Identifier ("x" + juce::String (slot)), 20 + (slot % 9) * 262, false);
        processor.setLayoutProperty (juce::Identifier ("y" + juce::String (slot)), 270 + (slot / 9) * 232, false);
    }
    processor.replaceCables ({});
}

const Bench::Registration canvasFrame ("ui patch canvas", []
{
    std::printf ("\n== ui: patch canvas\n");

    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    processor->isMouseButtonDown = [] { return false; };
    fillCanvasPatch (*processor);

    Bench::SilentUiHost host;
    PatchCanvasComponent canvas (*processor, host);

    // The first paint shows and places the cards.
    {
        juce::Image image (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
        juce::Graphics g (image);
        canvas.paintEntireComponent (g, true);
    }

    int shownCards = 0;
    for (int node = kInputNode; node <= kOutputNode; ++node)
        if (canvas.getCard (node)->isVisible())
            ++shownCards;
    if (shownCards != kNumSlotNodes + 2)
        std::printf ("only %d cards shown: the case below measures the wrong thing\n", shownCards);

    char what[96];
    std::snprintf (what, sizeof (what), "canvas %dx%d, %d modules of every kind, no cables", canvas.getWidth(),
                   canvas.getHeight(), kNumSlotNodes);
    Bench::printViewFrame (what, canvas, 2.0, 5);

    // An idle canvas: its timer ticks ask for no repaint.
    const int before = canvas.getTickRepaintCount();
    constexpr int ticks = 100;
    for (int i = 0; i < ticks; ++i)
        canvas.tick();
    const int requests = canvas.getTickRepaintCount() - before;
    std::printf ("%-58s %10d repaint requests in %d ticks  (goal 0) %s\n", "canvas idle timer", requests, ticks,
                 requests == 0 ? "ok" : "OVER");
});
} // namespace
