// The AutoFilter card's face: the response at the knob's cutoff, faint, the response at the cutoff
// the engine runs now (moved by the envelope and the LFO), and a line at that cutoff.

#include "FilterFaces.h"

#include "canvas/PatchCanvasComponent.h"
#include "ui/ThudvaneTheme.h"
#include "processor/PluginProcessor.h"

namespace
{
float engineAutoFilterCutoff (PatchCanvasComponent& canvas, int slot)
{
    if (slot < 0 || slot >= ModuleEngine::numSlots)
        return 0.0f;
    return canvas.getModel().getProcessor().engine.slots[slot].autoFilter.autoFilterCutoffHz.get();
}
} // namespace

AutoFilterFaceValues readAutoFilterFaceValues (PatchCanvasComponent& canvas, int slot)
{
    AutoFilterFaceValues v;
    v.type = (int) canvas.modulatedSlotValue (slot, "utilAutoFilterType", -1);
    v.cutoffHz = canvas.modulatedSlotValue (slot, "utilAutoFilterCutoff", -1);
    v.resoPercent = canvas.modulatedSlotValue (slot, "utilAutoFilterReso", -1);
    v.slope = (int) canvas.modulatedSlotValue (slot, "utilAutoFilterSlope", -1);
    v.liveCutoffHz = autoFilterShownCutoff (engineAutoFilterCutoff (canvas, slot));
    v.sampleRate = filterFaceSampleRate (canvas);
    return v;
}

void drawAutoFilterFace (PatchCanvasComponent& canvas, juce::Graphics& g, int slot, juce::Rectangle<int> area)
{
    const auto values = readAutoFilterFaceValues (canvas, slot);
    drawFilterFaceZeroLine (g, area);

    const auto drawResponse = [&] (float cutoffHz, int part, juce::Colour colour, float strokeWidth)
    {
        g.setColour (colour);
        drawKeptFilterFaceCurve (canvas, g, slot, part, autoFilterFaceKey (values, cutoffHz, area),
                                 [&] (std::vector<juce::Point<float>>& points) { autoFilterFacePoints (values, cutoffHz, area, points); },
                                 strokeWidth);
    };

    drawResponse (values.cutoffHz, 0, ThudvaneTheme::grey.withAlpha (0.28f), 1.2f);
    drawResponse (values.liveCutoffHz, 2, ThudvaneTheme::grey, 1.6f);

    g.setColour (ThudvaneTheme::grey.withAlpha (0.5f));
    g.fillRect (autoFilterLiveLineX (area, values.liveCutoffHz), area.getY() + 30, 1, 80);

    drawFilterFaceEditorHint (canvas, g, area);
}

juce::uint64 autoFilterFaceDisplayState (PatchCanvasComponent& canvas, int slot)
{
    return filterFaceEngineState (canvas, slot, {}, autoFilterShownCutoff (engineAutoFilterCutoff (canvas, slot)));
}
