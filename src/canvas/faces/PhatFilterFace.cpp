// The PhatFilter card's face: the response of its filter stage.

#include "FilterFaces.h"

#include "canvas/faces/CardFaceContext.h"
#include "ui/ThudvaneTheme.h"

// Gathers what the curve needs into one set, so the key and the points in the painter come from
// the same reading. Type and range are cut to whole numbers, dropping any fraction that modulation
// adds.
PhatFilterFaceValues readPhatFilterFaceValues (const CardFaceContext& context, int slot)
{
    PhatFilterFaceValues v;
    v.type = (int) context.modulatedSlotValue (slot, "utilDonkeyFilterType", -1);
    v.cutoffHz = context.modulatedSlotValue (slot, "utilDonkeyCutoff", -1);
    v.resoPercent = context.modulatedSlotValue (slot, "utilDonkeyReso", -1);
    v.drivePercent = context.modulatedSlotValue (slot, "utilDonkeyFilterDrive", -1);
    v.range = (int) context.modulatedSlotValue (slot, "utilDonkeyFilterRange", -1);
    v.sampleRate = filterFaceSampleRate (context);
    return v;
}

void drawPhatFilterFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area)
{
    const auto values = readPhatFilterFaceValues (context, slot);
    drawFilterFaceZeroLine (g, area);

    // A type without a curve leaves the zero line alone on the card; the editor hint is skipped
    // too.
    if (! phatFilterFaceDrawsCurve (values.type))
        return;

    g.setColour (ThudvaneTheme::orange);
    // Key and points use the same values and area. Anything new that shapes the curve must go into
    // both.
    drawKeptFilterFaceCurve (context, g, slot, 0, phatFilterFaceKey (values, area),
                             [&] (std::vector<juce::Point<float>>& points) { phatFilterFacePoints (values, area, points); }, 1.4f);
    drawFilterFaceEditorHint (context, g, area);
}

juce::uint64 phatFilterFaceDisplayState (const CardFaceContext& context, int slot)
{
    return filterFaceEngineState (context, slot, {});
}
