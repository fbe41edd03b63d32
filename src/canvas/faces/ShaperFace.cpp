/*
 * Draws two shaping curves on cards: one cycle of a stored curve with a gradient below it, and a
 * hard clip's output against its input. Each draw function reads the slot's current values, makes
 * a key from what the curve depends on and passes a callback that works out the points. The point
 * functions use their arguments alone. Whatever moves a curve's points therefore has to be part of
 * its key, or an old path could stay on the card.
 */
#include "ShaperFace.h"

#include "canvas/CardImageCache.h"
#include "canvas/PatchCanvasComponent.h"
#include "canvas/faces/FaceGraph.h"
#include "ui/ThudvaneTheme.h"
#include "engine/PatchModel.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
constexpr int kShaperSteps = 96;
constexpr int kClipSteps = 32;

// The table and the area together decide the points, so the fill and the line can share this one
// key.
juce::uint64 volumeShaperKey (const CurveTable* table, juce::Rectangle<int> area) noexcept
{
    return CardImageCache::key ({ CardFaceGraph::curveTableKey (table), CardFaceGraph::areaKey (area) });
}
} // namespace

void volumeShaperPoints (const CurveTable* table, juce::Rectangle<int> area, std::vector<juce::Point<float>>& points)
{
    const auto box = CardFaceGraph::boxOf (area);
    points.clear();

    for (int i = 0; i <= kShaperSteps; ++i)
    {
        const float t = (float) i / (float) kShaperSteps;
        const float v = table != nullptr ? CardFaceGraph::curveTableAtTime (*table, t) : 0.0f;
        // A value of 1 is 40 pixels: i = 48 gives t = 0.5, and a value of 0.5 there lands 20
        // pixels above the centre.
        points.push_back ({ box.left + t * box.width, box.centre - 40.0f * v });
    }
}

juce::String volumeShaperCycleText (float sync, float division, float rateMs, const juce::String& divisionText)
{
    // The division is cut to a whole number, so 0.9 still counts as 0. Without sync, a rate that
    // is not finite reads as 0 ms and never reaches the rounding.
    if (sync > 0.5f)
        return (int) division == 0 ? juce::String ("1 bar") : divisionText;
    return juce::String (std::isfinite (rateMs) ? juce::roundToInt (rateMs) : 0) + " ms";
}

void clipDistortionPoints (float drivePercent, float symmetryPercent, juce::Rectangle<int> area,
                           std::vector<juce::Point<float>>& points)
{
    const auto box = CardFaceGraph::boxOf (area);
    // Drive 0 .. 100 becomes a gain of 1 .. 10, so 50 gives 5.5; values outside are held at the
    // ends.
    const float gain = drivePercent < 0.0f ? 1.0f : 1.0f + 9.0f * std::min (drivePercent, 100.0f) / 100.0f;
    const float offset = symmetryPercent < -100.0f ? -0.6f : 0.6f * std::min (symmetryPercent, 100.0f) / 100.0f;

    points.clear();
    for (int i = 0; i <= kClipSteps; ++i)
    {
        const float a = -1.5f + 3.0f * (float) i / (float) kClipSteps;
        // Taking the offset off before the clip and adding it back moves only the limits: symmetry
        // 50 gives an offset of 0.3, a ceiling of 1.3 and a floor of -0.7, while the part between
        // stays a * gain. At symmetry 100 the ceiling would be 1.6, which the next line holds at
        // 1.5, 40 pixels from the centre.
        float b = juce::jlimit (-1.0f, 1.0f, a * gain - offset) + offset;
        b = std::isfinite (b) ? juce::jlimit (-1.5f, 1.5f, b) : 0.0f;
        points.push_back ({ box.left + box.width * (float) i / (float) kClipSteps, box.centre - (40.0f / 1.5f) * b });
    }
}

//==============================================================================
void drawVolumeShaperFace (PatchCanvasComponent& canvas, juce::Graphics& g, int slot, juce::Rectangle<int> area)
{
    // One fetch serves the key, both paths and the hint, so they all describe the same curve.
    const auto table = canvas.getModel().getProcessor().curves().getCurve (CurveFamily::volumeShaper, slot);
    const auto box = CardFaceGraph::boxOf (area);

    CardFaceGraph::drawCentreLine (g, area, box.centre);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    for (const float q : { 0.25f, 0.5f, 0.75f })
        g.fillRect ((float) juce::roundToInt (box.left + q * box.width), box.top, 1.0f, 80.0f);

    const auto key = volumeShaperKey (table.get(), area);
    const auto& fill = canvas.getFaceCurveCache().get (slot, 2, key, [&] (juce::Path& path)
    {
        std::vector<juce::Point<float>> points;
        volumeShaperPoints (table.get(), area, points);
        CardFaceGraph::addPolyline (path, points);
        // The curve ends at the right edge, so the outline runs down there, back along the bottom
        // and up to the first point.
        path.lineTo (box.left + box.width, box.bottom);
        path.lineTo (box.left, box.bottom);
        path.closeSubPath();
    });
    g.setGradientFill (juce::ColourGradient::vertical (ThudvaneTheme::grey.withAlpha (0.28f), box.top,
                                                       ThudvaneTheme::grey.withAlpha (0.03f), box.bottom));
    g.fillPath (fill);

    g.setColour (ThudvaneTheme::grey);
    CardFaceGraph::drawCachedCurve (canvas, g, slot, 0, key, 1.4f, [&] (std::vector<juce::Point<float>>& points)
                                    { volumeShaperPoints (table.get(), area, points); });

    const auto divisionId = slotParamId (slot, "utilVolShaperDivision");
    const float sync = CardFaceGraph::rawSlotValue (canvas, slot, "utilVolShaperSync");
    const float division = CardFaceGraph::rawSlotValue (canvas, slot, "utilVolShaperDivision");
    // The division's display text is asked for only in the one case that shows it.
    const auto text = volumeShaperCycleText (sync, division, CardFaceGraph::rawSlotValue (canvas, slot, "utilVolShaperRate"),
                                             sync > 0.5f && (int) division != 0 ? canvas.paramDisplayText (divisionId) : juce::String());

    g.setColour (ThudvaneTheme::textSecondary);
    CardFaceGraph::drawFaceText (canvas, g, text, juce::Font (9.0f), { area.getRight() - 74, area.getY() + 32, 66, 12 },
                                 juce::Justification::topRight);

    if (table == nullptr)
        CardFaceGraph::drawDrawHint (canvas, g, area);
}

juce::uint64 volumeShaperDisplayState (PatchCanvasComponent& canvas, int slot)
{
    // A drawn curve changes without a parameter change.
    return CardFaceGraph::curveTableKey (canvas.getModel().getProcessor().curves().getCurve (CurveFamily::volumeShaper, slot).get());
}

void drawClipDistortionFace (PatchCanvasComponent& canvas, juce::Graphics& g, int slot, juce::Rectangle<int> area)
{
    const float drive = CardFaceGraph::rawSlotValue (canvas, slot, "utilClipDrive");
    const float symmetry = CardFaceGraph::rawSlotValue (canvas, slot, "utilClipSymmetry");
    CardFaceGraph::drawCentreLine (g, area, (float) area.getY() + 70.0f);

    g.setColour (ThudvaneTheme::grey);
    const auto key = CardImageCache::key ({ CardFaceGraph::bitsOf (drive), CardFaceGraph::bitsOf (symmetry), CardFaceGraph::areaKey (area) });
    CardFaceGraph::drawCachedCurve (canvas, g, slot, 0, key, 1.4f, [&] (std::vector<juce::Point<float>>& points)
                                    { clipDistortionPoints (drive, symmetry, area, points); });

    CardFaceGraph::drawDrawHint (canvas, g, area, "Double-click for full editor");
}
