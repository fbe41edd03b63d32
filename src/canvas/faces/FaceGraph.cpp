/*
 * Gives the card faces a common plot box, number keys, parameter reads, curve drawing and text
 * placement. A face reads its slot's values, folds what it draws from into a key with bitsOf,
 * areaKey and curveTableKey, and hands that key with a point builder to drawCachedCurve. The
 * builder runs only when the cache holds no path for the key, so the key has to cover whatever the
 * builder reads. The functions keep no state of their own; kept paths live in the context's curve
 * cache.
 */
#include "FaceGraph.h"

#include "canvas/CardImageCache.h"
#include "canvas/faces/CardFaceContext.h"
#include "canvas/faces/FaceCurveCache.h"
#include "engine/PatchModel.h"
#include "parameters/ModDestination.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "processor/SlotParameterAccess.h"
#include "ui/ThudvaneTheme.h"

#include <cstring>

namespace CardFaceGraph
{
Box boxOf (juce::Rectangle<int> area) noexcept
{
    const float x = (float) area.getX(), y = (float) area.getY();
    return { x + 4.0f, (float) area.getWidth() - 8.0f, y + 30.0f, y + 110.0f, y + 70.0f };
}

juce::uint64 bitsOf (float value) noexcept
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

juce::uint64 areaKey (juce::Rectangle<int> area) noexcept
{
    // Going through 32 bits first keeps a negative coordinate from being sign-extended: -1 becomes
    // 0xffffffff.
    return CardImageCache::key ({ (juce::uint64) (juce::uint32) area.getX(), (juce::uint64) (juce::uint32) area.getY(),
                                  (juce::uint64) (juce::uint32) area.getWidth(), (juce::uint64) (juce::uint32) area.getHeight() });
}

// Folds four floats per round, packed in pairs into two 64-bit words. Positions past the end count
// as 0, so 129 values take 33 rounds and the last holds one value and three zeros.
juce::uint64 curveTableKey (const CurveTable* table) noexcept
{
    if (table == nullptr)
        return 0;

    juce::uint64 key = 0x7ab1e;
    for (size_t i = 0; i < table->values.size(); i += 4)
    {
        const auto word = [&] (size_t k) { return k < table->values.size() ? bitsOf (table->values[k]) : 0; };
        key = CardImageCache::key ({ key, word (i) | (word (i + 1) << 32), word (i + 2) | (word (i + 3) << 32) });
    }
    return key;
}

// For t = 0.3, u is 38.4 and k is 38, so the result lies 0.4 of the way from entry 38 to entry 39.
// A t that is not finite reads as 0.
float curveTableAtTime (const CurveTable& table, float t) noexcept
{
    const float u = juce::jlimit (0.0f, 1.0f, std::isfinite (t) ? t : 0.0f) * 128.0f;
    const int k = juce::jlimit (0, 128, (int) u);
    const auto& c = table.values;
    // At t = 1, k is 128 and the upper index is capped at 128 as well, so the last entry is
    // returned without reading past the table.
    const float value = c[(size_t) k] + (c[(size_t) std::min (k, 127) + 1] - c[(size_t) k]) * (u - (float) k);
    return std::isfinite (value) ? value : 0.0f;
}

float rawSlotValue (const CardFaceContext& context, int slot, const juce::String& name)
{
    return Thudvane::slotValue (context.processor, slot, name);
}

float modulatedSlotValue (const CardFaceContext& context, int slot, const char* name)
{
    return context.modulatedSlotValue (slot, name, Thudvane::modulationRowFor (name));
}

void addPolyline (juce::Path& path, const std::vector<juce::Point<float>>& points)
{
    for (size_t i = 0; i < points.size(); ++i)
    {
        if (i == 0)
            path.startNewSubPath (points[i]);
        else
            path.lineTo (points[i]);
    }
}

// Takes up two cache parts, part and part + 1, so a second curve on the same slot has to start two
// further on. The highest usable part is curvesPerSlot - 2, because the cache returns an empty
// path beyond its range.
void drawCachedCurve (const CardFaceContext& context, juce::Graphics& g, int slot, int part, juce::uint64 key,
                      float thickness, const std::function<void (std::vector<juce::Point<float>>&)>& build)
{
    auto& curves = context.curves;
    // The kept outline depends on the thickness, so the thickness joins the key and callers need
    // not add it.
    const auto fullKey = CardImageCache::key ({ key, bitsOf (thickness) });
    const auto& curve = curves.get (slot, part, fullKey, [&build] (juce::Path& path)
    {
        std::vector<juce::Point<float>> points;
        build (points);
        addPolyline (path, points);
    });

    const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    if (g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f)
        g.fillPath (curves.get (slot, part + 1, fullKey, [&curve, &stroke] (juce::Path& outline)
                                { stroke.createStrokedPath (outline, curve, juce::AffineTransform(), 1.0f); }));
    else
        g.strokePath (curve, stroke);
}

void drawDrawHint (const CardFaceContext& context, juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text)
{
    context.drawCardText (g, ThudvaneTheme::textSecondary, text, juce::Font (10.0f),
                         { area.getX() + 4, area.getY() + 96, std::max (0, area.getWidth() - 8), 14 }, juce::Justification::centred);
}

void drawFaceText (const CardFaceContext& context, juce::Graphics& g, const juce::String& text, const juce::Font& font,
                   juce::Rectangle<int> area, juce::Justification justification)
{
    context.drawCardText (g, text, font, area, justification);
}

float faceTextLeft (juce::Rectangle<int> area) noexcept
{
    return (float) (area.getX() + kFaceTextMargin);
}

float faceTextRight (juce::Rectangle<int> area) noexcept
{
    return (float) (area.getRight() - kFaceTextMargin);
}

std::vector<float> spreadAlong (const std::vector<float>& wishedCentres, const std::vector<float>& widths, float left,
                                float right, float gap)
{
    // The shorter list decides, so a wish without a width, or the reverse, is dropped.
    const size_t n = std::min (wishedCentres.size(), widths.size());
    std::vector<float> x (n);
    if (n == 0)
        return x;

    for (size_t i = 0; i < n; ++i)
        x[i] = wishedCentres[i] - widths[i] * 0.5f;

    // Pushed right off the left end and off each box before it, then back left off the right end
    // and off each box after it; a last push right keeps the first box on the card when they do
    // not all fit.
    for (size_t i = 0; i < n; ++i)
        x[i] = std::max (x[i], i == 0 ? left : x[i - 1] + widths[i - 1] + gap);
    // Wishes 90 and 95, widths 20, range 0 to 100 and gap 4 start at 80 and 85. The first pass
    // gives 80 and 104, this one 56 and 80, and the last changes nothing. Testing before
    // decrementing lets the unsigned index stop at 0 without wrapping.
    for (size_t i = n; i-- > 0;)
        x[i] = std::min (x[i], i == n - 1 ? right - widths[i] : x[i + 1] - gap - widths[i]);
    for (size_t i = 0; i < n; ++i)
        x[i] = std::max (x[i], i == 0 ? left : x[i - 1] + widths[i - 1] + gap);
    return x;
}

void drawCentreLine (juce::Graphics& g, juce::Rectangle<int> area, float y)
{
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawLine ((float) area.getX() + 4.0f, y, (float) area.getRight() - 4.0f, y, 1.0f);
}
} // namespace CardFaceGraph
