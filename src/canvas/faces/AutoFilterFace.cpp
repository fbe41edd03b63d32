// The AutoFilter card's face: the response at the knob's cutoff, faint, the response at the cutoff
// the engine runs now (moved by the envelope and the LFO), and a line at that cutoff.

#include "FilterFaces.h"

#include "canvas/faces/CardFaceContext.h"
#include "processor/PluginProcessor.h"
#include "ui/ThudvaneTheme.h"

namespace
{
float engineAutoFilterCutoff (const CardFaceContext& context, int slot)
{
    // A slot outside the engine's range reads as 0 rather than reaching the display lookup.
    if (slot < 0 || slot >= ModuleEngine::numSlots)
        return 0.0f;
    return context.processor.display().autoFilterCutoff (slot);
}
} // namespace

AutoFilterFaceValues readAutoFilterFaceValues (const CardFaceContext& context, int slot)
{
    AutoFilterFaceValues v;
    // Row -1 lies outside the modulation table, so these reads give the raw knob values. Movement
    // from the envelope and the LFO enters through liveCutoffHz alone.
    v.type = (int) context.modulatedSlotValue (slot, "utilAutoFilterType", -1);
    v.cutoffHz = context.modulatedSlotValue (slot, "utilAutoFilterCutoff", -1);
    v.resoPercent = context.modulatedSlotValue (slot, "utilAutoFilterReso", -1);
    v.slope = (int) context.modulatedSlotValue (slot, "utilAutoFilterSlope", -1);
    v.liveCutoffHz = autoFilterShownCutoff (engineAutoFilterCutoff (context, slot));
    v.sampleRate = filterFaceSampleRate (context);
    return v;
}

void drawAutoFilterFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area)
{
    const auto values = readAutoFilterFaceValues (context, slot);
    drawFilterFaceZeroLine (g, area);

    // Both curves share type, resonance and slope and differ in cutoff. The part number keeps them
    // apart within the slot, and the key covers the values, the cutoff and the area.
    const auto drawResponse = [&] (float cutoffHz, int part, juce::Colour colour, float strokeWidth)
    {
        g.setColour (colour);
        drawKeptFilterFaceCurve (context, g, slot, part, autoFilterFaceKey (values, cutoffHz, area),
                                 [&] (std::vector<juce::Point<float>>& points) { autoFilterFacePoints (values, cutoffHz, area, points); },
                                 strokeWidth);
    };

    // Drawn first, so that the live curve lies on top where the two meet.
    drawResponse (values.cutoffHz, 0, ThudvaneTheme::grey.withAlpha (0.28f), 1.2f);
    drawResponse (values.liveCutoffHz, 2, ThudvaneTheme::grey, 1.6f);

    g.setColour (ThudvaneTheme::grey.withAlpha (0.5f));
    // One pixel wide, from y + 30 to y + 110, the band faces plot into.
    g.fillRect (autoFilterLiveLineX (area, values.liveCutoffHz), area.getY() + 30, 1, 80);

    drawFilterFaceEditorHint (context, g, area);
}

juce::uint64 autoFilterFaceDisplayState (const CardFaceContext& context, int slot)
{
    // Passes the cutoff through the same autoFilterShownCutoff step as the drawn value, so the
    // state follows what the face shows rather than the engine's unprocessed number.
    return filterFaceEngineState (context, slot, {}, autoFilterShownCutoff (engineAutoFilterCutoff (context, slot)));
}
