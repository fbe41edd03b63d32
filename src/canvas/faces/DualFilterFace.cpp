// The Dual Filter card's face: filter A solid, filter B dashed and fainter.

#include "FilterFaces.h"

#include "canvas/faces/CardFaceContext.h"
#include "parameters/ModDestination.h"
#include "ui/ThudvaneTheme.h"

#include <algorithm>

namespace
{
// One filter's parameter names and the modulation rows of its cutoff, resonance and drive.
struct DualFilterFaceParameters
{
    // The rows are looked up from the finished names, which works because the strings are declared
    // before the ints: members are initialised in the order of their declaration, not of this
    // list. Moving the ints up would look up names not yet built.
    explicit DualFilterFaceParameters (const char* letter)
        : type (name (letter, "Type")), cutoff (name (letter, "Cutoff")), reso (name (letter, "Reso")),
          drive (name (letter, "Drive")), width (name (letter, "Width")), range (name (letter, "Range")),
          cutoffRow (Thudvane::modulationRowFor (cutoff.toStdString())),
          resoRow (Thudvane::modulationRowFor (reso.toStdString())),
          driveRow (Thudvane::modulationRowFor (drive.toStdString()))
    {
    }

    // name ("A", "Cutoff") gives "dualFilterACutoff". Starting from a juce::String makes the +
    // join text; two plain char pointers cannot be added.
    static juce::String name (const char* letter, const char* what) { return juce::String ("dualFilter") + letter + what; }

    juce::String type, cutoff, reso, drive, width, range;
    int cutoffRow, resoRow, driveRow;
};

const DualFilterFaceParameters& dualFilterFaceParameters (bool filterB)
{
    // Both sets are built on the first call and then shared, so painting does not join names or
    // search rows again.
    static const DualFilterFaceParameters a ("A"), b ("B");
    return filterB ? b : a;
}

Thudvane::DualFilterCurveSettings readDualFilter (const CardFaceContext& context, int slot, bool filterB)
{
    const auto& p = dualFilterFaceParameters (filterB);

    Thudvane::DualFilterCurveSettings s;
    // Type, width and range have no row in the parameter set and pass -1 in its place.
    s.type = (int) context.modulatedSlotValue (slot, p.type, -1);
    s.cutoffHz = context.modulatedSlotValue (slot, p.cutoff, p.cutoffRow);
    s.resoPercent = context.modulatedSlotValue (slot, p.reso, p.resoRow);
    s.drivePercent = context.modulatedSlotValue (slot, p.drive, p.driveRow);
    // Width and range are cut to whole numbers and then held within 0 to 3 and 0 to 7. The type is
    // not limited here; drawDualFilterCurve asks whether it has a curve.
    s.width = std::clamp ((int) context.modulatedSlotValue (slot, p.width, -1), 0, 3);
    s.range = std::clamp ((int) context.modulatedSlotValue (slot, p.range, -1), 0, 7);
    return s;
}

void drawDualFilterCurve (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area,
                          const Thudvane::DualFilterCurveSettings& filter, double sampleRate, bool filterB)
{
    if (! Thudvane::dualFilterDrawsCurve (filter.type))
        return;

    g.setColour (ThudvaneTheme::grey.withAlpha (filterB ? 0.6f : 1.0f));
    // A passes 0 and B passes 2, so the two curves of one slot stay distinct even when equal
    // settings give them equal keys. An empty dash list goes with A's solid line; B gets dashes of
    // 4 with gaps of 3.
    drawKeptFilterFaceCurve (context, g, slot, filterB ? 2 : 0, dualFilterFaceKey (filter, sampleRate, area),
                             [&] (std::vector<juce::Point<float>>& points) { dualFilterFacePoints (filter, sampleRate, area, points); },
                             filterB ? 1.3f : 1.4f, filterB ? std::initializer_list<float> { 4.0f, 3.0f } : std::initializer_list<float> {});
}
} // namespace

DualFilterFaceValues readDualFilterFaceValues (const CardFaceContext& context, int slot)
{
    DualFilterFaceValues v;
    v.a = readDualFilter (context, slot, false);
    v.b = readDualFilter (context, slot, true);
    v.sampleRate = filterFaceSampleRate (context);
    return v;
}

void drawDualFilterFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area)
{
    // Both filters are read before anything is painted, with one sample rate for the two. The
    // order below is the stacking order: zero line, A, B over A, then the hint on top.
    const auto values = readDualFilterFaceValues (context, slot);

    drawFilterFaceZeroLine (g, area);
    drawDualFilterCurve (context, g, slot, area, values.a, values.sampleRate, false);
    drawDualFilterCurve (context, g, slot, area, values.b, values.sampleRate, true);
    drawFilterFaceEditorHint (context, g, area);
}

juce::uint64 dualFilterFaceDisplayState (const CardFaceContext& context, int slot)
{
    const auto& a = dualFilterFaceParameters (false);
    const auto& b = dualFilterFaceParameters (true);
    // These are the six rows readDualFilter passes for the two filters. A row added there must be
    // added here too, or its movement would be missing from the state.
    return filterFaceEngineState (context, slot, { a.cutoffRow, a.resoRow, a.driveRow, b.cutoffRow, b.resoRow, b.driveRow });
}
