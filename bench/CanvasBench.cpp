// The "ui" entries of the canvas's own views.

#include "UiBenchSupport.h"

#include "canvas/ModuleCardComponent.h"
#include "canvas/ModuleCatalogue.h"
#include "canvas/PaletteBar.h"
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
// that keeps the cards apart. EQ cards get four bands each, so their faces draw real curves.
void fillCanvasPatch (ThudvaneAudioProcessor& processor)
{
    const auto catalogue = ModuleCatalogue();
    for (int slot = 0; slot < kNumSlotNodes; ++slot)
    {
        const auto& entry = catalogue[(size_t) slot % catalogue.size()];
        static const char* const subKinds[] = { nullptr, "filterType", "distCurve", "dynKind", "utilKind", "eqMode" };
        setParameter (processor, slotParamId (slot, "kind"), (float) entry.kind);
        setParameter (processor, slotParamId (slot, subKinds[entry.kind]), (float) entry.sub);
        processor.layout().set (juce::Identifier ("x" + juce::String (slot)), 20 + (slot % 9) * 262, false);
        processor.layout().set (juce::Identifier ("y" + juce::String (slot)), 270 + (slot / 9) * 232, false);

        if (entry.kind == 5)
        {
            setParameter (processor, slotParamId (slot, "eqBandCount"), 4.0f);
            for (int band = 1; band <= 4; ++band)
            {
                setParameter (processor, slotParamId (slot, "eqType" + juce::String (band)), (float) (band - 1));
                setParameter (processor, slotParamId (slot, "eqFreq" + juce::String (band)), 60.0f * (float) (band * band * band));
                setParameter (processor, slotParamId (slot, "eqGain" + juce::String (band)), band % 2 == 0 ? 6.0f : -6.0f);
            }
        }
    }
}

// About 100 cables as a patch flows: the input into slot 0, a chain through all 64 slots into the
// output (left to right along each row of nine cards, then on to the next row), a skip cable over
// every other card of a row, and one feedback pair.
std::vector<PatchCable> canvasCables()
{
    std::vector<PatchCable> cables;
    cables.push_back ({ kInputNode, 0, 100.0f, 0 });
    for (int slot = 0; slot + 1 < kNumSlotNodes; ++slot)
        cables.push_back ({ slot, slot + 1, (float) ((slot * 37) % 101), 0 });
    for (int slot = 0; slot + 2 < kNumSlotNodes; slot += 2)
        if (slot / 9 == (slot + 2) / 9)
            cables.push_back ({ slot, slot + 2, 50.0f, 0 });
    cables.push_back ({ kNumSlotNodes - 1, kOutputNode, 80.0f, 0 });
    cables.push_back ({ 21, 20, 60.0f, 0 }); // with 20 -> 21: a loop
    return cables;
}

juce::Image& frameImage (juce::Component& view)
{
    static juce::Image image;
    if (image.getWidth() != view.getWidth() || image.getHeight() != view.getHeight())
        image = juce::Image (juce::Image::ARGB, std::max (1, view.getWidth()), std::max (1, view.getHeight()), true);
    return image;
}

void paintWhole (juce::Component& view)
{
    juce::Graphics g (frameImage (view));
    view.paintEntireComponent (g, true);
}

const Bench::Registration canvasFrame ("ui patch canvas", []
{
    std::printf ("\n== ui: patch canvas\n");

    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    processor->isMouseButtonDown = [] { return false; };
    fillCanvasPatch (*processor);
    processor->cables().replaceCables (canvasCables());

    Bench::SilentUiHost host;
    PatchCanvasComponent canvas (*processor, host);

    // The first paint shows and places the cards.
    paintWhole (canvas);

    int shownCards = 0;
    for (int node = kInputNode; node <= kOutputNode; ++node)
        if (canvas.getCard (node)->isVisible())
            ++shownCards;
    if (shownCards != kNumSlotNodes + 2)
        std::printf ("only %d cards shown: the case below measures the wrong thing\n", shownCards);

    const int cableCount = (int) processor->cables().getConnections().size();
    int loops = 0;
    for (const auto feedback : canvas.getCableFrame().feedback)
        loops += feedback != 0 ? 1 : 0;
    if (loops != 2)
        std::printf ("%d cables on a loop, 2 expected: the case below measures the wrong thing\n", loops);

    char what[120];
    std::snprintf (what, sizeof (what), "canvas %dx%d, %d modules of every kind, %d cables", canvas.getWidth(),
                   canvas.getHeight(), kNumSlotNodes, cableCount);
    int sliders = 0, labels = 0;
    Bench::countControls (canvas, sliders, labels);
    const double baseline = Bench::uiBaselineSeconds (canvas.getWidth(), canvas.getHeight(), sliders, labels, 9);
    const double frame = Bench::paintSeconds (canvas, 9);
    Bench::printRatio (what, frame, baseline, 2.0);

    // The cable layer's share of the frame: the same canvas without cables.
    {
        processor->cables().replaceCables ({});
        paintWhole (canvas);
        const double withoutCables = Bench::paintSeconds (canvas, 5);
        processor->cables().replaceCables (canvasCables());
        paintWhole (canvas);
        std::printf ("%-58s %10.3f ms  (%.0f %% of the frame)\n", "  of which cables, ports and handles",
                     (frame - withoutCables) * 1000.0, 100.0 * (frame - withoutCables) / frame);
    }

    // A long sample on every Sample card: the faces draw peaks kept per buffer and width, so the
    // frame costs what it does with a short one.
    {
        constexpr int longSampleFrames = 14400000;
        auto longSample = std::make_shared<juce::AudioBuffer<float>> (2, longSampleFrames);
        juce::uint32 seed = 1;
        for (int ch = 0; ch < 2; ++ch)
        {
            auto* data = longSample->getWritePointer (ch);
            for (int i = 0; i < longSampleFrames; ++i)
            {
                seed = seed * 1664525u + 1013904223u;
                data[i] = 0.8f * ((float) (seed >> 8) / 8388608.0f - 1.0f);
            }
        }

        int sampleCards = 0;
        auto& samples = processor->samples();
        for (int slot = 0; slot < kNumSlotNodes; ++slot)
        {
            if (canvas.getSlotKind (slot) == 4 && canvas.getSlotSub (slot) == 10)
            {
                samples.setEntry (slot, longSample, std::nullopt, samples.name (slot));
                ++sampleCards;
            }
        }
        if (sampleCards == 0)
            std::printf ("no Sample card: the case below measures the wrong thing\n");

        paintWhole (canvas); // works the peaks out once
        const double withLongSamples = Bench::paintSeconds (canvas, 9);
        std::snprintf (what, sizeof (what), "canvas as above, %d-frame sample on %d Sample cards", longSampleFrames, sampleCards);
        Bench::printRatio (what, withLongSamples, baseline, 2.0);

        for (int slot = 0; slot < kNumSlotNodes; ++slot)
            if (samples.buffer (slot) == longSample)
                samples.setEntry (slot, nullptr, std::nullopt, samples.name (slot));
    }

    // An idle canvas: its timer ticks ask for no repaint and cost next to nothing.
    canvas.tick();
    const int before = canvas.getTickRepaintCount();
    constexpr int ticks = 200;
    const double tickSeconds = Bench::bestOf (5, [&]
    {
        for (int i = 0; i < ticks; ++i)
            canvas.tick();
    }) / ticks;
    const int requests = canvas.getTickRepaintCount() - before;
    std::printf ("%-58s %10d repaint requests in %d ticks  (goal 0) %s\n", "canvas idle timer", requests, 5 * ticks,
                 requests == 0 ? "ok" : "OVER");
    Bench::printRatio ("canvas idle tick against the frame", tickSeconds, frame, 0.01);

    // An EQ card's face draws its curve from the cache while its inputs stay; a modulation offset
    // that moves every frame makes it evaluate the curve each time.
    for (int slot = 0; slot < kNumSlotNodes; ++slot)
    {
        if (canvas.getSlotKind (slot) != 5)
            continue;

        auto& card = *canvas.getCard (slot);
        const double cached = Bench::paintSeconds (card, 15);
        auto& offset = processor->engine.modulationOffsets[slot][11];
        float moving = 0.0f;
        const double evaluated = Bench::bestOf (15, [&]
        {
            offset.store (moving += 0.001f);
            juce::Graphics g (frameImage (card));
            card.paintEntireComponent (g, true);
        });
        offset.store (0.0f);
        std::printf ("%-58s %10.3f ms  inputs moving %10.3f ms  ratio %6.2f\n", "EQ card, curve inputs unchanged",
                     cached * 1000.0, evaluated * 1000.0, cached / evaluated);
        break;
    }

    // One knob's parameter changes: the tick asks to repaint that card alone.
    {
        canvas.tick();
        const int start = canvas.getTickRepaintCount();
        setParameter (*processor, slotParamId (0, "filterCutoff"), 440.0f);
        canvas.tick();
        const int changed = canvas.getTickRepaintCount() - start;
        std::printf ("%-58s %10d repaint requests  (goal 1) %s\n", "canvas tick after one knob change", changed,
                     changed == 1 ? "ok" : "OVER");
    }
});
} // namespace
