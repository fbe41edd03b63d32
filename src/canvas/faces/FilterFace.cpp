// The Filter card's face, and what the four filter faces share when they paint.

#include "FilterFaces.h"

#include "canvas/CardImageCache.h"
#include "canvas/CardLayout.h"
#include "canvas/faces/CardFaceContext.h"
#include "canvas/faces/FaceCurveCache.h"
#include "engine/ModuleEngine.h"
#include "parameters/ModDestination.h"
#include "processor/PluginProcessor.h"
#include "ui/ThudvaneTheme.h"

#include <bit>
#include <cmath>

namespace
{
// Row numbers of the modulated filter parameters, which are the same for each slot; the slot is
// given separately when an offset is read.
struct FilterFaceRows
{
    int cutoff = Thudvane::modulationRowFor ("filterCutoff");
    int reso = Thudvane::modulationRowFor ("filterReso");
    int drive = Thudvane::modulationRowFor ("filterDrive");
};

const FilterFaceRows& filterFaceRows()
{
    // Built on the first call and kept, so the lookups by name run once rather than at each paint.
    static const FilterFaceRows rows;
    return rows;
}
} // namespace

//==============================================================================
double filterFaceSampleRate (const CardFaceContext& context)
{
    // Zero, negative, NaN and infinite rates all become 44100. Values and display state both use
    // this function, so they agree on the rate.
    const double rate = context.processor.getSampleRate();
    return std::isfinite (rate) && rate > 0.0 ? rate : 44100.0;
}

// Folds the rate, the caller's engine value and then the offsets in the order given. A face must
// list each row whose modulation it draws, or a moving offset would leave its state number
// unchanged.
juce::uint64 filterFaceEngineState (const CardFaceContext& context, int slot, std::initializer_list<int> rows, float engineValue)
{
    auto state = CardImageCache::key ({ std::bit_cast<juce::uint64> (filterFaceSampleRate (context)),
                                       std::bit_cast<juce::uint32> (finiteOrZero (engineValue)) });
    // No offsets can be read for a slot outside the engine's range, so the state rests on the rate
    // and the engine value alone.
    if (slot < 0 || slot >= ModuleEngine::numSlots)
        return state;

    const auto& display = context.processor.display();
    for (const int row : rows)
        if (row >= 0 && row < ModuleEngine::numModDestinations)
            state = CardImageCache::key ({ state, std::bit_cast<juce::uint32> (finiteOrZero (display.modulationOffset (slot, row))) });

    return state;
}

void drawFilterFaceZeroLine (juce::Graphics& g, juce::Rectangle<int> area)
{
    const float x = (float) area.getX(), y = (float) area.getY() + 70.0f;
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawLine (x + 4.0f, y, x + (float) area.getWidth() - 4.0f, y, 1.0f);
}

void drawFilterFaceEditorHint (const CardFaceContext& context, juce::Graphics& g, juce::Rectangle<int> area)
{
    context.drawCardText (g, ThudvaneTheme::textSecondary, "Double-click for full editor", juce::Font (10.0f),
                         { area.getX() + 4, area.getY() + 96, std::max (0, area.getWidth() - 8), 14 },
                         juce::Justification::centred);
}

// The key is used as it comes, without strokeWidth or dashes being added, so a caller that varies
// either must fold it into the key or the kept outline goes stale. Uses part and part + 1 of the
// slot's cached curves.
void drawKeptFilterFaceCurve (const CardFaceContext& context, juce::Graphics& g, int slot, int part, juce::uint64 key,
                              const std::function<void (std::vector<juce::Point<float>>&)>& makePoints, float strokeWidth,
                              std::initializer_list<float> dashes)
{
    auto& curves = context.curves;
    const auto& curve = curves.get (slot, part, key, [&makePoints] (juce::Path& path)
    {
        std::vector<juce::Point<float>> points;
        makePoints (points);
        for (size_t i = 0; i < points.size(); ++i)
        {
            if (i == 0)
                path.startNewSubPath (points[i]);
            else
                path.lineTo (points[i]);
        }
    });

    // A builder that gives no points, or only one, leaves a path without segments; returning here
    // avoids stroking it and using up the outline's cache entry.
    if (curve.isEmpty())
        return;

    const juce::PathStrokeType stroke (strokeWidth);
    const bool dashed = dashes.size() > 0;
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // At unit scale the stroked outline is kept with the curve; at other scales it is made for the
    // scale at each paint.
    if (scale == 1.0f)
    {
        g.fillPath (curves.get (slot, part + 1, key, [&] (juce::Path& outline)
        {
            // The dash lengths alternate between drawn and skipped stretches, so an even number of
            // them is needed.
            if (dashed)
                stroke.createDashedStroke (outline, curve, dashes.begin(), (int) dashes.size(), juce::AffineTransform(), 1.0f);
            else
                stroke.createStrokedPath (outline, curve, juce::AffineTransform(), 1.0f);
        }));
    }
    else if (dashed)
    {
        // The real scale is passed as the accuracy, so curves stay smooth when enlarged. This
        // outline is local and is made again at each paint.
        juce::Path outline;
        stroke.createDashedStroke (outline, curve, dashes.begin(), (int) dashes.size(), juce::AffineTransform(), scale);
        g.fillPath (outline);
    }
    else
    {
        g.strokePath (curve, stroke);
    }
}

//==============================================================================
FilterFaceValues readFilterFaceValues (const CardFaceContext& context, int slot)
{
    const auto& rows = filterFaceRows();

    FilterFaceValues v;
    // Type, range and slope pass -1 because they follow no modulation row. The three rows used
    // here are the ones filterFaceDisplayState lists, so a value that gains a row here needs it
    // there too.
    v.type = (int) context.modulatedSlotValue (slot, "filterType", -1);
    v.cutoffHz = context.modulatedSlotValue (slot, "filterCutoff", rows.cutoff);
    v.reso = context.modulatedSlotValue (slot, "filterReso", rows.reso);
    v.drivePercent = context.modulatedSlotValue (slot, "filterDrive", rows.drive);
    v.range = (int) context.modulatedSlotValue (slot, "filterRange", -1);
    v.slope = (int) context.modulatedSlotValue (slot, "filterSlope", -1);
    v.sampleRate = filterFaceSampleRate (context);
    return v;
}

void drawFilterFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area)
{
    const auto values = readFilterFaceValues (context, slot);
    drawFilterFaceZeroLine (g, area);

    // A type without a curve shows just the zero line, with neither caption nor scroll hint.
    if (! filterFaceDrawsCurve (values.type))
        return;

    g.setColour (ThudvaneTheme::amber);
    // Values and area both go into the key because the builder reads both. The stroke is a fixed
    // 1.4 px, so it can stay out.
    drawKeptFilterFaceCurve (context, g, slot, 0, filterFaceKey (values, area),
                             [&] (std::vector<juce::Point<float>>& points) { filterFacePoints (values, area, points); }, 1.4f);

    const auto caption = filterFaceCaption (values.type, values.slope, values.range);
    if (caption.isEmpty())
        return;

    // The width stops at 0 for cards narrower than 8 px. The caption fills y + 92 to y + 105 and
    // the hint continues from there to y + 110, so the two lines do not overlap.
    const int x = area.getX() + 4, w = std::max (0, area.getWidth() - 8);
    context.drawCardText (g, ThudvaneTheme::textPrimary, caption, juce::Font (11.0f, juce::Font::bold),
                         { x, area.getY() + 92, w, 13 },
                         juce::Justification::centred);
    context.drawCardText (g, ThudvaneTheme::textSecondary, "scroll to change", juce::Font (8.0f),
                         { x, area.getY() + 105, w, 5 }, juce::Justification::centred);
}

juce::uint64 filterFaceDisplayState (const CardFaceContext& context, int slot)
{
    const auto& rows = filterFaceRows();
    // Covers what can change while the stored parameters stand still: the sample rate and the
    // three modulation offsets.
    return filterFaceEngineState (context, slot, { rows.cutoff, rows.reso, rows.drive });
}
