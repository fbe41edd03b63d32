/*
 * Draws a Dynamics card from the engine's meters and a few parameters of its slot.
 * dynamicsFaceType chooses one of three faces, and both the painter and the display state go
 * through it, so the state follows the meters of the face on show. The pure functions in the
 * middle turn levels into texts and pixel sizes for the painters. The graph is the same band on
 * each face that fills it: it starts 30 pixels below the area's top, is 80 high and ends at 110.
 */
#include "DynamicsFace.h"

#include "canvas/CardImageCache.h"
#include "canvas/CardLayout.h"
#include "canvas/faces/CardFaceContext.h"
#include "canvas/faces/FaceGraph.h"
#include "parameters/ModuleTypes.h"
#include "processor/PluginProcessor.h"
#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"

#include <cmath>

namespace
{
using Thudvane::DynKind;

void drawCompressorFace (const CardFaceContext& context, juce::Graphics& g, juce::Rectangle<int> area, float threshold,
                         const DynamicsMeters& meters)
{
    const float left = (float) area.getX() + 4.0f, right = (float) area.getRight() - 4.0f;
    const float top = (float) area.getY() + 30.0f;
    const float xT = compressorThresholdX (area, threshold);

    // Painted from back to front: a faint pass region left of the threshold, a dim region right of
    // it, then the brighter reduction bar over the dim one, growing rightwards from the threshold.
    g.setColour (juce::Colours::white.withAlpha (0.04f));
    g.fillRect (left, top, xT - left, 80.0f);
    g.setColour (ThudvaneTheme::cyan.withAlpha (0.16f));
    g.fillRect (xT, top, right - xT, 80.0f);
    g.setColour (ThudvaneTheme::cyan.withAlpha (0.55f));
    g.fillRect (xT, top, compressorBarWidth (area, threshold, meters.gainReductionDb), 80.0f);

    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.drawVerticalLine ((int) xT, top, (float) area.getY() + 110.0f);

    const juce::Font bold (8.5f, juce::Font::bold);
    const int iTop = juce::roundToInt (top), iT = juce::roundToInt (xT);
    context.drawCardText (g, ThudvaneTheme::textPrimary.withAlpha (0.7f), "PASS", bold,
                         { juce::roundToInt (left), iTop, juce::roundToInt (xT - left), 80 },
                         juce::Justification::centred);
    context.drawCardText (g, ThudvaneTheme::textPrimary, compressorReductionText (meters.gainReductionDb), bold,
                         { iT, iTop, juce::roundToInt (right - xT), 80 },
                         juce::Justification::centred);

    // The value sits over the bars: on a dark backing, bright, so that it reads on cyan too.
    const auto label = compressorThresholdLabelBounds (area, threshold);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (label.toFloat(), 3.0f);
    context.drawCardText (g, ThudvaneTheme::textPrimary, compressorThresholdText (threshold),
                         juce::Font (Thudvane::TextFitting::minimumHeight, juce::Font::bold), label,
                         juce::Justification::centred);
}

void drawOttFace (const CardFaceContext& context, juce::Graphics& g, juce::Rectangle<int> area, const DynamicsMeters& meters)
{
    static const char* const names[] = { "LOW", "MID", "HIGH" };
    const juce::Colour colours[] = { ThudvaneTheme::splitLow, ThudvaneTheme::splitMid, ThudvaneTheme::splitHigh };
    const juce::Font bold (8.5f, juce::Font::bold);

    for (int band = 0; band < 3; ++band)
    {
        const auto column = ottColumn (area, band);
        // The bar stands on the graph's foot at 110 and grows upwards by h, hence the y of 110 - h
        // below.
        const int h = ottLevelHeight (meters.ottLevels[(size_t) band]);

        g.setColour (colours[band].withAlpha (0.16f));
        g.fillRect (column);
        g.setColour (colours[band].withAlpha (0.55f));
        g.fillRect (column.getX(), area.getY() + 110 - h, column.getWidth(), h);
        context.drawCardText (g, juce::Colours::white, names[band], bold, column, juce::Justification::centredTop);
    }
}

void drawReading (const CardFaceContext& context, juce::Graphics& g, juce::Rectangle<int> area, const DynamicsReading& reading)
{
    const int width = std::max (area.getWidth() - 8, 0);

    // The text keeps clear of the cable handles at the card's left edge.
    g.setColour (ThudvaneTheme::textSecondary);
    // The text row spans 30 to 44, which leaves 2 pixels before the meter bar at 46.
    CardFaceGraph::drawFaceText (context, g, reading.text, juce::Font (9.0f),
                                 { area.getX() + CardFaceGraph::kFaceTextMargin, area.getY() + 30,
                                   std::max (area.getWidth() - 2 * CardFaceGraph::kFaceTextMargin, 0), 14 },
                                 juce::Justification::centredLeft);

    // The dark track has the full width; the cyan fill starts at the same corner, and
    // dynamicsReadingBarWidth measures it against the same width less 8.
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle ((float) area.getX() + 4.0f, (float) area.getY() + 46.0f, (float) width, 6.0f, 3.0f);
    g.setColour (ThudvaneTheme::cyan);
    g.fillRoundedRectangle ((float) area.getX() + 4.0f, (float) area.getY() + 46.0f,
                            (float) dynamicsReadingBarWidth (area, reading.level), 6.0f, 3.0f);
}
} // namespace

//==============================================================================
DynamicsFaceType dynamicsFaceType (int dynKind, float advancedMode) noexcept
{
    // The mode matters for this kind alone, so a value left over on another kind cannot bring up
    // the OTT face.
    if (dynKind == (int) DynKind::advancedCompressor)
        return advancedMode > 0.5f ? DynamicsFaceType::ott : DynamicsFaceType::compressor;
    // A range test: it relies on the reading kinds standing next to each other in DynKind, from
    // transientShaper to clipper. Kinds outside it get the compressor face.
    if (dynKind >= (int) DynKind::transientShaper && dynKind <= (int) DynKind::clipper)
        return DynamicsFaceType::reading;
    return DynamicsFaceType::compressor;
}

DynamicsReading dynamicsReading (int dynKind, const DynamicsMeters& m, float ceilingDb)
{
    DynamicsReading reading;
    switch ((DynKind) dynKind)
    {
        case DynKind::transientShaper:
            // The lead of the fast reading over the slow one, times 6: 0.5 against 0.375 gives
            // 0.75 and "Transient 75%". When the slow one is higher the level is 0.
            reading.level = juce::jlimit (0.0f, 1.0f, (m.transientFast - m.transientSlow) * 6.0f);
            reading.text = "Transient " + juce::String ((int) (100.0f * reading.level)) + "%";
            break;
        case DynKind::limiter:
            // Reduction as a share of linear gain, not in dB: a gain of 0.75 fills a quarter of
            // the bar and reads "GR 25.0%". Only the bar's level is limited to 0 .. 1; the text
            // takes the gain as read.
            reading.level = juce::jlimit (0.0f, 1.0f, 1.0f - m.limiterGain);
            reading.text = "GR " + juce::String (100.0f * (1.0f - m.limiterGain), 1) + "%";
            break;
        case DynKind::gate:
            reading.level = juce::jlimit (0.0f, 1.0f, m.gateGain);
            reading.text = "Open " + juce::String ((int) (100.0f * m.gateGain)) + "%";
            break;
        case DynKind::clipper:
        default:
            // 0 dB leaves the bar empty and -24 dB or lower fills it; -6 dB gives 0.25 and
            // "Ceiling -6.0 dB". A kind without a case of its own ends here too.
            reading.level = juce::jlimit (0.0f, 1.0f, -ceilingDb / 24.0f);
            reading.text = "Ceiling " + juce::String (ceilingDb, 1) + " dB";
            break;
    }
    return reading;
}

int dynamicsReadingBarWidth (juce::Rectangle<int> area, float level) noexcept
{
    // The 8 are the 4 pixel margins on both sides. An area 168 wide at level 0.25 gives 40 pixels;
    // an area narrower than the margins gives 0.
    return std::max ((int) (level * (float) std::max (area.getWidth() - 8, 0)), 0);
}

float compressorThresholdX (juce::Rectangle<int> area, float thresholdDb) noexcept
{
    // A threshold that is not finite counts as 0 dB. On an area 168 wide at x = 0, -60 dB lies at
    // 4, -20 dB at about 110.7 and 0 dB at 164.
    const float t = juce::jlimit (-60.0f, 0.0f, std::isfinite (thresholdDb) ? thresholdDb : 0.0f);
    return (float) area.getX() + 4.0f + (float) (area.getWidth() - 8) * (t + 60.0f) / 60.0f;
}

float compressorBarWidth (juce::Rectangle<int> area, float thresholdDb, float gainReductionDb) noexcept
{
    // Both numbers are negative, so the share is positive: -6 dB gives 0.25. At the -20 dB
    // threshold above, 53.3 pixels remain on the right and the bar takes 13.3 of them. A positive
    // reading gives no bar, and the max guards areas narrower than the margins.
    const float q = juce::jlimit (0.0f, 1.0f, gainReductionDb / -24.0f);
    return std::max (q * ((float) area.getRight() - 4.0f - compressorThresholdX (area, thresholdDb)), 0.0f);
}

juce::String compressorReductionText (float gainReductionDb)
{
    // Negating a reading of 0 gives -0.0, which could print with a minus; adding 0.0 turns it into
    // plain 0. A reading of -3.5 shows as "GR 3.5 dB".
    return "GR " + juce::String (-gainReductionDb + 0.0f, 1) + " dB";
}

juce::String compressorThresholdText (float thresholdDb)
{
    // Limited to the same range as the line's position, so the number and the line agree at both
    // ends.
    return juce::String (juce::jlimit (-60.0f, 0.0f, thresholdDb), 1);
}

juce::Rectangle<int> compressorThresholdLabelBounds (juce::Rectangle<int> area, float thresholdDb) noexcept
{
    constexpr int width = 40;
    const int wished = (int) compressorThresholdX (area, thresholdDb) - width / 2;
    const int left = area.getX() + CardFaceGraph::kFaceTextMargin;
    const int right = area.getRight() - CardFaceGraph::kFaceTextMargin - width;
    // The max is outermost, so on a card too narrow for both margins the left one wins. The box
    // runs from 99 to 110, flush with the graph's foot.
    return { std::max (left, std::min (wished, right)), area.getY() + 99, width, 11 };
}

juce::Rectangle<int> ottColumn (juce::Rectangle<int> area, int band) noexcept
{
    const int width = area.getWidth() - 8;
    const int bw = width / 3;
    // The last column takes the pixels left by the division: an area 100 wide has 92 to share,
    // giving 30, 30 and 32.
    return { area.getX() + 4 + band * bw, area.getY() + 30, band < 2 ? bw : width - 2 * bw, 80 };
}

int ottLevelHeight (float levelDb) noexcept
{
    // 6 dB gives 20 pixels, and 24 dB or more the full 80. Infinity counts as no level, like NaN
    // and negative values, since the test comes before the scaling.
    return levelDb < 0.0f || ! std::isfinite (levelDb) ? 0 : (int) (std::min (levelDb / 24.0f, 1.0f) * 80.0f);
}

//==============================================================================
DynamicsMeters readDynamicsMeters (const CardFaceContext& context, int slot)
{
    const auto readings = context.processor.display().dynamics (slot);

    DynamicsMeters m;
    m.gainReductionDb = finiteOrZero (readings.gainReductionDb);
    m.transientFast = finiteOrZero (readings.transientFast);
    m.transientSlow = finiteOrZero (readings.transientSlow);
    m.limiterGain = finiteOrZero (readings.limiterGain);
    m.gateGain = finiteOrZero (readings.gateGain);

    for (size_t b = 0; b < 3; ++b)
        m.ottLevels[b] = std::abs (finiteOrZero (readings.ottDownGainDb[b])) + std::abs (finiteOrZero (readings.ottUpGainDb[b]));
    return m;
}

void drawDynamicsFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area)
{
    const int kind = (int) CardFaceGraph::rawSlotValue (context, slot, "dynKind");
    const auto meters = readDynamicsMeters (context, slot);

    switch (dynamicsFaceType (kind, CardFaceGraph::rawSlotValue (context, slot, "dynAdvMode")))
    {
        case DynamicsFaceType::ott:
            drawOttFace (context, g, area, meters);
            break;
        case DynamicsFaceType::reading:
            // Ceiling and threshold are read raw here, unlike the drive and bias of the Distortion
            // card, which include modulation.
            drawReading (context, g, area, dynamicsReading (kind, meters, CardFaceGraph::rawSlotValue (context, slot, "dynCeiling")));
            break;
        case DynamicsFaceType::compressor:
            drawCompressorFace (context, g, area, CardFaceGraph::rawSlotValue (context, slot, "dynThreshold"), meters);
            break;
    }
}

juce::uint64 dynamicsFaceDisplayState (const CardFaceContext& context, int slot)
{
    // Only the meters the card's type shows: a meter of another type may keep moving unseen.
    const int kind = (int) CardFaceGraph::rawSlotValue (context, slot, "dynKind");
    const auto m = readDynamicsMeters (context, slot);
    using CardFaceGraph::bitsOf;

    switch (dynamicsFaceType (kind, CardFaceGraph::rawSlotValue (context, slot, "dynAdvMode")))
    {
        case DynamicsFaceType::ott:
            return CardImageCache::key ({ bitsOf (m.ottLevels[0]), bitsOf (m.ottLevels[1]), bitsOf (m.ottLevels[2]) });
        case DynamicsFaceType::reading:
        {
            // The ceiling is a parameter and not a meter, so 0 stands in for it; a Clipper's state
            // therefore stays constant. For the other kinds the state changes with the text or
            // with the exact level, even where the rounded percentage stays the same.
            const auto reading = dynamicsReading (kind, m, 0.0f);
            return CardImageCache::key ({ (juce::uint64) reading.text.hashCode64(), bitsOf (reading.level) });
        }
        case DynamicsFaceType::compressor:
        default:
            return bitsOf (m.gainReductionDb);
    }
}
