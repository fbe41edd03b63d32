// The PhatFilter card's face: the response of its filter stage.

#include "FilterFaces.h"

#include "canvas/PatchCanvasComponent.h"
#include "ui/ThudvaneTheme.h"

PhatFilterFaceValues readPhatFilterFaceValues (PatchCanvasComponent& canvas, int slot)
{
    PhatFilterFaceValues v;
    v.type = (int) canvas.modulatedSlotValue (slot, "utilDonkeyFilterType", -1);
    v.cutoffHz = canvas.modulatedSlotValue (slot, "utilDonkeyCutoff", -1);
    v.resoPercent = canvas.modulatedSlotValue (slot, "utilDonkeyReso", -1);
    v.drivePercent = canvas.modulatedSlotValue (slot, "utilDonkeyFilterDrive", -1);
    v.range = (int) canvas.modulatedSlotValue (slot, "utilDonkeyFilterRange", -1);
    v.sampleRate = filterFaceSampleRate (canvas);
    return v;
}

void drawPhatFilterFace (PatchCanvasComponent& canvas, juce::Graphics& g, int slot, juce::Rectangle<int> area)
{
    const auto values = readPhatFilterFaceValues (canvas, slot);
    drawFilterFaceZeroLine (g, area);

    if (! phatFilterFaceDrawsCurve (values.type))
        return;

    g.setColour (ThudvaneTheme::orange);
    drawKeptFilterFaceCurve (canvas, g, slot, 0, phatFilterFaceKey (values, area),
                             [&] (std::vector<juce::Point<float>>& points) { phatFilterFacePoints (values, area, points); }, 1.4f);
    drawFilterFaceEditorHint (canvas, g, area);
}

juce::uint64 phatFilterFaceDisplayState (PatchCanvasComponent& canvas, int slot)
{
    return filterFaceEngineState (canvas, slot, {});
}
