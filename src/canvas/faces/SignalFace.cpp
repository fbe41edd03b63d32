/*
 * Turns engine signals and settings into card graphics: two ring buffers as traces, and for the
 * other card either a phase-modulated wave or an envelope outline. Traces and the wave go through
 * the curve cache under keys made from their data and the area, while the envelope is built anew
 * on each paint. Painting also drives the choice of view, since the draw call is what compares the
 * envelope settings with those last seen and starts the timer. The display state functions return
 * a number for what a face shows at that moment and leave the timer alone.
 */
#include "SignalFace.h"

#include "canvas/CardImageCache.h"
#include "canvas/CardLayout.h"
#include "canvas/faces/CardFaceContext.h"
#include "canvas/faces/FaceGraph.h"
#include "engine/ScopeRing.h"
#include "engine/SharedBlocks.h"
#include "processor/PluginProcessor.h"
#include "ui/ThudvaneTheme.h"
#include "ui/UiClock.h"

#include <cmath>

namespace
{
using CardFaceGraph::bitsOf;

constexpr double kEnvelopeViewMs = 5000.0;

// The middle is 30 + 40 = 70 pixels below the card area's top, the height at which drawScopeFace
// puts the centre line.
juce::Rectangle<int> scopeTraceArea (juce::Rectangle<int> area) noexcept
{
    return { area.getX() + 4, area.getY() + 30, area.getWidth() - 8, 80 };
}

// The order matters: subGeneratorEnvelopePoints reads these by index, and the first one also tells
// noteSubGenEnvelope whether the slot was seen before.
std::array<float, 4> subGenEnvelopeValues (const CardFaceContext& context, int slot)
{
    return { CardFaceGraph::rawSlotValue (context, slot, "utilSubGenAttack"),
             CardFaceGraph::rawSlotValue (context, slot, "utilSubGenDecay"),
             CardFaceGraph::rawSlotValue (context, slot, "utilSubGenSustain"),
             CardFaceGraph::rawSlotValue (context, slot, "utilSubGenRelease") };
}

// A slot out of range gets the nearest slot's state instead of reading past the end. The reference
// is writable although the context is const, and painting updates the state through it.
SubGenFaceState& subGenStateOf (const CardFaceContext& context, int slot)
{
    return context.subGenStates[(size_t) juce::jlimit (0, (int) context.subGenStates.size() - 1, slot)];
}

float phaseDepthOf (const CardFaceContext& context, int slot)
{
    return finiteOrZero (context.processor.display().subGeneratorPhaseModDepth (slot));
}
} // namespace

//==============================================================================
float scopeSampleY (juce::Rectangle<int> r, float value) noexcept
{
    const float v = std::isfinite (value) ? juce::jlimit (-1.0f, 1.0f, value) : 0.0f;
    // In a rectangle 80 pixels high a value of 1 lies 38.4 above the middle, which leaves 1.6
    // pixels to the top edge.
    return (float) (r.getY() + r.getHeight() / 2) - 0.48f * (float) r.getHeight() * v;
}

void scopeTracePoints (const ScopeRing& ring, juce::Rectangle<int> r, std::vector<juce::Point<float>>& points)
{
    // Dividing by the last index makes the newest sample land exactly on column r.getWidth(). A
    // width of 200 thus has columns 0 .. 200, at most 804 points, which is what the reserve below
    // allows for.
    constexpr int last = ScopeRing::size - 1;
    // Read once, so that all samples are counted from the same start even if the ring is written
    // to meanwhile.
    const int writeIndex = ring.getWriteIndex();
    points.clear();
    points.reserve ((size_t) std::max (r.getWidth() + 1, 1) * 4);

    // Thousands of samples share a few hundred columns: each column keeps the samples that shape
    // it (where the trace enters, its extremes, where it leaves), so the polyline looks as the
    // full one does at a fraction of its points.
    int column = -1;
    float first = 0.0f, low = 0.0f, high = 0.0f, previous = 0.0f;
    int lowAt = 0, highAt = 0;

    const auto flush = [&]
    {
        // The first sample also counts as a change of column, when nothing has been gathered yet.
        if (column < 0)
            return;
        const float x = (float) (r.getX() + column);
        points.push_back ({ x, scopeSampleY (r, first) });
        // The extremes go in the order they occurred, so the line runs through the column the way
        // the signal did. In a column of equal values the order makes no difference.
        if (lowAt < highAt)
        {
            points.push_back ({ x, scopeSampleY (r, low) });
            points.push_back ({ x, scopeSampleY (r, high) });
        }
        else
        {
            points.push_back ({ x, scopeSampleY (r, high) });
            points.push_back ({ x, scopeSampleY (r, low) });
        }
        points.push_back ({ x, scopeSampleY (r, previous) });
    };

    for (int i = 0; i <= last; ++i)
    {
        const float v = ring.read (writeIndex + i);
        // The product is taken in 64 bits so that a wide trace and a long ring cannot overflow it.
        const int c = (int) ((juce::int64) r.getWidth() * i / last);
        if (c != column)
        {
            flush();
            column = c;
            first = low = high = v;
            lowAt = highAt = i;
        }
        else
        {
            if (v < low) { low = v; lowAt = i; }
            if (v > high) { high = v; highAt = i; }
        }
        previous = v;
    }
    // No change of column follows the last one, so it has to be written out here.
    flush();
}

juce::uint64 scopeRingKey (const ScopeRing& ring) noexcept
{
    // The key takes the write index and eight samples an eighth of the ring apart, so its cost
    // does not grow with the ring. The samples help to tell apart two moments at which the index
    // stands at the same place.
    const int writeIndex = ring.getWriteIndex();
    juce::uint64 key = (juce::uint64) writeIndex;
    for (int k = 1; k <= 8; ++k)
        key = CardImageCache::key ({ key, bitsOf (ring.read (writeIndex - k * (ScopeRing::size / 8))) });
    return key;
}

//==============================================================================
bool subGenEnvelopeShown (const SubGenFaceState& state, double nowMs) noexcept
{
    return state.showUntilMs - nowMs > 0.0;
}

bool noteSubGenEnvelope (SubGenFaceState& state, const std::array<float, 4>& values, double nowMs) noexcept
{
    if (values != state.values)
    {
        // Has to be read before the new values overwrite the -1 marks. A change at 1000 ms shows
        // the envelope until 6000, and another at 4000 moves that to 9000.
        const bool seenBefore = state.values[0] >= 0.0f;
        state.values = values;
        if (seenBefore)
            state.showUntilMs = nowMs + kEnvelopeViewMs;
    }
    return subGenEnvelopeShown (state, nowMs);
}

void subGeneratorWavePoints (float depth, juce::Rectangle<int> area, std::vector<juce::Point<float>>& points)
{
    // The table has to be filled before the loop reads it.
    fillSharedSineTable();

    const int width = area.getWidth() - 8;
    const double centre = (double) area.getY() + 70.0;
    const double d = std::isfinite (depth) ? (double) depth : 0.0;
    points.clear();
    if (width <= 0)
        return;

    // Keeps the divisor below from being 0 when the graph is one pixel wide.
    const int n = std::max (2, width);
    for (int i = 0; i < width; ++i)
    {
        const double t = 2.0 * (double) i / (double) (n - 1);
        const double phase = t + d * std::sin (juce::MathConstants<double>::twoPi * t);
        // Taking off the floor wraps negative phases too: -0.25 becomes 0.75 and so position 1536
        // of 2048.
        const double p = (phase - std::floor (phase)) * 2048.0;
        // A tiny negative phase can round to exactly 1 after the wrap, giving p = 2048. The index
        // is then held at 2047 with a fraction of 1, so the highest entry read is 2048.
        const int k = juce::jlimit (0, 2047, (int) p);
        const double frac = p - (double) k;
        const double v = (1.0 - frac) * sharedSineTable[k] + frac * sharedSineTable[k + 1];
        points.push_back ({ (float) (area.getX() + 4 + i), (float) (centre - 33.6 * v) });
    }
}

void subGeneratorEnvelopePoints (const std::array<float, 4>& values, juce::Rectangle<int> area,
                                 std::vector<juce::Point<float>>& points)
{
    const float x = (float) area.getX() + 4.0f, w = (float) area.getWidth() - 8.0f;
    const float base = (float) area.getY() + 108.0f;
    const float attack = values[0], decay = values[1], sustain = values[2], release = values[3];
    // The minimum of 1 avoids a division by zero when all three times are 0.
    const float total = std::max (1.0f, attack + decay + release);

    // The three times share 75 percent of the width and the hold takes the rest. Times of 100, 300
    // and 600 put the peak at 0.075 of the width, the end of the decay at 0.3, the end of the hold
    // at 0.55 and the release at 1.
    const float a = 0.75f * attack / total;
    // Sustain is a percentage: 50 lies 37 pixels above the base, half the height of the peak.
    const float sustainY = base - 74.0f * juce::jlimit (0.0f, 1.0f, sustain * 0.01f);
    const float decayEnd = x + (a + 0.75f * decay / total) * w;

    points = { { x, base }, { x + a * w, base - 74.0f }, { decayEnd, sustainY }, { decayEnd + 0.25f * w, sustainY },
               { decayEnd + 0.25f * w + 0.75f * release / total * w, base } };
}

//==============================================================================
void drawScopeFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area)
{
    const auto& display = context.processor.display();
    const auto traceArea = scopeTraceArea (area);
    CardFaceGraph::drawCentreLine (g, area, (float) area.getY() + 70.0f);

    const juce::Colour colours[] = { ThudvaneTheme::grey, ThudvaneTheme::grey.withAlpha (0.5f) };
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto& ring = display.scopeRing (slot, channel);
        g.setColour (colours[channel]);
        // The part numbers 0 and 2 keep the two channels' curves apart. The trace rectangle
        // follows from the area, so the area's key covers it.
        CardFaceGraph::drawCachedCurve (context, g, slot, 2 * channel,
                                        CardImageCache::key ({ scopeRingKey (ring), CardFaceGraph::areaKey (area) }), 1.2f,
                                        [&] (std::vector<juce::Point<float>>& points) { scopeTracePoints (ring, traceArea, points); });
    }
}

juce::uint64 scopeFaceDisplayState (const CardFaceContext& context, int slot)
{
    const auto& display = context.processor.display();
    return CardImageCache::key ({ scopeRingKey (display.scopeRing (slot, 0)), scopeRingKey (display.scopeRing (slot, 1)) });
}

void drawSubGeneratorFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area)
{
    const auto values = subGenEnvelopeValues (context, slot);
    const auto box = CardFaceGraph::boxOf (area);

    // This call records the values as well as testing the time, so a changed setting starts its
    // five seconds at the first paint that sees it.
    if (! noteSubGenEnvelope (subGenStateOf (context, slot), values, Thudvane::UiClock::nowMs()))
    {
        const float depth = phaseDepthOf (context, slot);
        CardFaceGraph::drawCentreLine (g, area, box.centre);
        g.setColour (ThudvaneTheme::grey);
        CardFaceGraph::drawCachedCurve (context, g, slot, 0, CardImageCache::key ({ bitsOf (depth), CardFaceGraph::areaKey (area) }),
                                        1.4f, [&] (std::vector<juce::Point<float>>& points)
                                        { subGeneratorWavePoints (depth, area, points); });
        return;
    }

    std::vector<juce::Point<float>> points;
    subGeneratorEnvelopePoints (values, area, points);
    juce::Path envelope;
    CardFaceGraph::addPolyline (envelope, points);

    // The fill is closed on a copy, because the stroked outline has to stay open along the base.
    auto fill = envelope;
    fill.lineTo (points.front());
    fill.closeSubPath();
    g.setColour (ThudvaneTheme::grey.withAlpha (0.14f));
    g.fillPath (fill);

    g.setColour (ThudvaneTheme::grey);
    g.strokePath (envelope, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    const float sustainY = points[2].y;
    g.setColour (juce::Colours::white.withAlpha (0.14f));
    for (float gx = box.left; gx < (float) area.getRight() - 4.0f; gx += 6.0f)
        g.fillRect (gx, sustainY, 3.0f, 1.0f);

    g.setColour (ThudvaneTheme::textSecondary);
    const int margin = CardFaceGraph::kFaceTextMargin; // clear of the port symbols at the card's edge
    CardFaceGraph::drawFaceText (context, g, "ADSR", juce::Font (9.0f, juce::Font::bold),
                                 { area.getX() + margin, area.getY() + 32, std::max (0, area.getWidth() - 2 * margin), 76 },
                                 juce::Justification::topRight);
}

juce::uint64 subGeneratorFaceDisplayState (const CardFaceContext& context, int slot)
{
    // The view flips back to the preview when its time is up, without any change of the slot.
    const bool shown = subGenEnvelopeShown (subGenStateOf (context, slot), Thudvane::UiClock::nowMs());
    // While the envelope shows, the state is one fixed value, so changes of the modulation depth
    // hidden behind it do not count.
    return shown ? 0x5eedull : CardImageCache::key ({ bitsOf (phaseDepthOf (context, slot)), 1 });
}
