/*
 * Paints four card faces from a slot's parameters or its drawn curve: a filter bell, an envelope
 * with a playhead, a decaying wave and a button. Pure functions turn values into points, positions
 * and texts. The curve painters read the values, build a key from whatever shapes the curve, and
 * pass key and point builder to the curve cache. What changes without reshaping the curve, such as
 * the playhead or a caption, stays out of that key. The display state functions report the things
 * outside the parameters that a picture depends on.
 */
#include "PictureFace.h"

#include "canvas/CardImageCache.h"
#include "canvas/faces/CardFaceContext.h"
#include "canvas/faces/FaceCurveCache.h"
#include "canvas/faces/FaceGraph.h"
#include "engine/PatchModel.h"
#include "processor/PluginProcessor.h"
#include "ui/ThudvaneTheme.h"

#include <cmath>
#include <complex>

namespace
{
using CardFaceGraph::bitsOf;

// The bell is drawn around this fixed frequency, which is also the middle of the frequency axis.
constexpr double kBoosterCentreHz = 1000.0;
constexpr int kPitchEnvelopePoints = 48;
constexpr int kReverbPoints = 64;

// A rate of zero or below, NaN or infinity becomes 44100, because boosterResponseDb divides by the
// rate.
double boosterRate (double sampleRate) noexcept
{
    return sampleRate > 0.0 && std::isfinite (sampleRate) ? sampleRate : 44100.0;
}

double boosterRateOf (const CardFaceContext& context)
{
    return boosterRate (context.processor.getSampleRate());
}

// Holds every input of boosterCurvePoints, as bit patterns, so the smallest change of a value
// gives another key. The outline and the fill share it.
juce::uint64 boosterKey (float boost, float width, double rate, juce::Rectangle<int> area) noexcept
{
    return CardImageCache::key ({ bitsOf (boost), bitsOf (width), bitsOf ((float) rate), CardFaceGraph::areaKey (area) });
}

float pitchPositionOf (const CardFaceContext& context, int slot)
{
    return context.processor.display().pitchEnvelopePosition (slot);
}
} // namespace

// 0 dB lies at y + 70, +15 dB at y + 50 and +30 dB at y + 30. Louder values stay at y + 30, and
// those below -30 dB at y + 110.
float pictureFaceDbToY (juce::Rectangle<int> area, double db) noexcept
{
    const float centre = (float) area.getY() + 70.0f;
    // NaN would pass through both the comparison and std::min and end up as a path coordinate.
    if (! std::isfinite (db))
        db = 0.0;
    return db < -30.0 ? centre + 40.0f : centre - 40.0f * (float) std::min (db, 30.0) / 30.0f;
}

//==============================================================================
double boosterQuality (float widthOctaves) noexcept
{
    // The bandwidth formula of a peaking filter: sinh (ln 2 / 2 * octaves), where 0.693147 is ln
    // 2. The constant is the result for 0.05 octaves, so the value does not jump where narrower
    // widths are held. One octave gives sinh 0.3536 and a quality of about 1.41.
    const double sh = widthOctaves < 0.05f ? 0.017329544 : std::sinh (std::min ((double) widthOctaves, 4.0) * 0.5 * 0.693147);
    const double q = 1.0 / (2.0 * std::max (sh, 0.0001));
    return q < 0.1 ? 0.1 : std::min (q, 60.0);
}

// The magnitude of a peaking biquad, worked out directly from its coefficients, without running
// any audio. With a boost of 0 dB, a is 1, numerator and denominator are equal and the line is
// flat.
double boosterResponseDb (float boostDb, float widthOctaves, double sampleRate, double frequency) noexcept
{
    const double sr = boosterRate (sampleRate);
    // Keeps the centre below half the sample rate; at 44100 Hz the limit is 21609 Hz and 1000 Hz
    // stands.
    const double fc = std::min (0.49 * sr, kBoosterCentreHz);
    const double w0 = juce::MathConstants<double>::twoPi * fc / sr;
    // Divided by 40, not 20, because a multiplies the numerator's alpha and divides the
    // denominator's: the gain at the centre is a squared. For 6 dB, a is about 1.41 and the gain
    // about 2.
    const double a = std::pow (10.0, (double) boostDb / 40.0);
    const double alpha = std::sin (w0) / (2.0 * boosterQuality (widthOctaves));
    const double cw = std::cos (w0);

    const double b0 = 1.0 + alpha * a, b1 = -2.0 * cw, b2 = 1.0 - alpha * a;
    const double a0 = 1.0 + alpha / a, a1 = -2.0 * cw, a2 = 1.0 - alpha / a;

    // z to the power -1 on the unit circle at this frequency; the two polynomials below are in its
    // powers.
    const auto z1 = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency / sr);
    const auto z2 = z1 * z1;
    const double numerator = std::abs (b0 + b1 * z1 + b2 * z2);
    const double denominator = std::abs (a0 + a1 * z1 + a2 * z2);
    // The two floors prevent a division by zero and the logarithm of zero. The result can't fall
    // below -600 dB, which pictureFaceDbToY draws at the bottom edge.
    return 20.0 * std::log10 (std::max (1e-30, numerator / std::max (1e-30, denominator)));
}

void boosterCurvePoints (float boostDb, float widthOctaves, double sampleRate, juce::Rectangle<int> area,
                         std::vector<juce::Point<float>>& points)
{
    const auto box = CardFaceGraph::boxOf (area);
    const int width = area.getWidth() - 8;
    // Steps, not points: the loop includes both ends. A card 180 px wide has 172 steps and 173
    // points; a very narrow one still gets 33.
    const int n = width >= 33 ? width : 32;

    points.clear();
    for (int j = 0; j <= n; ++j)
    {
        const double t = (double) j / (double) n;
        // Equal steps in x are equal steps in octaves, three on each side of the centre: t = 0
        // gives 125 Hz, 0.5 gives 1000 Hz and 1 gives 8000 Hz.
        const double f = kBoosterCentreHz * std::pow (2.0, 6.0 * (t - 0.5));
        points.push_back ({ box.left + (float) t * box.width,
                            pictureFaceDbToY (area, boosterResponseDb (boostDb, widthOctaves, sampleRate, f)) });
    }
}

// The axis spans six octaves, so half of the width covers widthOctaves / 12 of it. One octave on a
// card 180 px wide gives 172 / 12, about 14.3 px on each side.
float boosterBarHalfLength (float widthOctaves, juce::Rectangle<int> area) noexcept
{
    return widthOctaves * (float) (area.getWidth() - 8) / 12.0f;
}

// A boost of exactly 0.5 dB either way still shows no bar.
bool boosterShowsWidthBar (float boostDb) noexcept
{
    return std::abs (boostDb) > 0.5f;
}

juce::String boosterCaption (float boostDb, float widthOctaves)
{
    return juce::String (boostDb, 1) + " dB   " + juce::String (widthOctaves, 2) + " oct";
}

//==============================================================================
void pitchEnvelopePoints (const CurveTable* table, juce::Rectangle<int> area, std::vector<juce::Point<float>>& points)
{
    const auto box = CardFaceGraph::boxOf (area);
    points.clear();

    for (int j = 0; j <= kPitchEnvelopePoints; ++j)
    {
        const float t = (float) j / (float) kPitchEnvelopePoints;
        const float v = table != nullptr ? CardFaceGraph::curveTableAtTime (*table, t) : 0.0f;
        // Values outside -1 .. 1 are held at 36.8 px from the centre; 0.5 lies 18.4 px above it.
        const float y = v < -1.0f ? box.centre + 36.8f : box.centre - 36.8f * std::min (v, 1.0f);
        points.push_back ({ box.left + t * box.width, y });
    }
}

// NaN, either infinity and negative positions put the playhead at the left edge; finite ones above
// 1 put it at the right.
float pitchEnvelopePlayheadX (juce::Rectangle<int> area, float position) noexcept
{
    const auto box = CardFaceGraph::boxOf (area);
    const float q = ! std::isfinite (position) || position < 0.0f ? 0.0f : std::min (position, 1.0f);
    return box.left + q * box.width;
}

//==============================================================================
void advancedReverbPoints (float decayPercent, float sizePercent, juce::Rectangle<int> area,
                           std::vector<juce::Point<float>>& points)
{
    const auto box = CardFaceGraph::boxOf (area);
    // The oscillation has its own centre, not the box's. drawAdvancedReverbFace draws its line at
    // the same offset, so the two must change together.
    const float centre = (float) area.getY() + 63.0f;
    // More decay means slower fading: k1 runs from 7.5 at 0 % to 1.5 at 100 %, where about 22 % of
    // the swing is left at the right edge. More size means more waves: k2 runs from 6 to 16
    // radians, roughly one to two and a half cycles.
    const float k1 = 1.5f + 6.0f * (1.0f - decayPercent / 100.0f);
    const float k2 = 6.0f + 10.0f * sizePercent / 100.0f;

    points.clear();
    for (int j = 0; j <= kReverbPoints; ++j)
    {
        const float t = (float) j / (float) kReverbPoints;
        points.push_back ({ box.left + t * box.width, centre - 30.36f * std::exp (-k1 * t) * std::sin (k2 * t) });
    }
}

juce::String advancedReverbCaption (float rawMode)
{
    static const char* const modes[] = { "Chamber", "Room", "Hall", "Space" };
    // The fraction is dropped, so 2.7 selects Hall. The clamp keeps the index inside the four
    // names: -1 gives Chamber and 7 gives Space.
    const int mode = std::isfinite (rawMode) ? juce::jlimit (0, 3, (int) rawMode) : 0;
    return juce::String (modes[mode]) + " (Ctrl+scroll)";
}

//==============================================================================
juce::Rectangle<int> openGroupButtonArea (juce::Rectangle<int> card) noexcept
{
    // The button starts 36 px down and ends 8 px above the card's bottom: a height of 120 gives
    // 76. The inner floor of 16 makes the height 0, never negative, on cards of 44 px or less.
    return { card.getX() + 8, card.getY() + 36, std::max (card.getWidth() - 16, 0), std::max (card.getHeight() - 28, 16) - 16 };
}

//==============================================================================
void drawFundamentalBoosterFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area)
{
    const float boost = CardFaceGraph::rawSlotValue (context, slot, "utilFundBoost");
    const float width = CardFaceGraph::rawSlotValue (context, slot, "utilFundWidth");
    const double rate = boosterRateOf (context);
    const auto box = CardFaceGraph::boxOf (area);
    const auto key = boosterKey (boost, width, rate, area);

    CardFaceGraph::drawCentreLine (g, area, box.centre);

    // The area under the curve, down (or up) to the centre line.
    auto& curves = context.curves;
    // The fill is kept under index 2 and the outline under 0, so the two paths don't replace each
    // other although their keys are equal.
    const auto& fill = curves.get (slot, 2, key, [&] (juce::Path& path)
    {
        std::vector<juce::Point<float>> points;
        boosterCurvePoints (boost, width, rate, area, points);
        // Starting and ending on the centre line makes the closing edge run along it, so a cut is
        // filled from below and a boost from above.
        path.startNewSubPath (box.left, box.centre);
        for (const auto& p : points)
            path.lineTo (p);
        path.lineTo ((float) area.getRight() - 4.0f, box.centre);
        path.closeSubPath();
    });
    g.setColour (ThudvaneTheme::violet.withAlpha (0.13f));
    g.fillPath (fill);

    g.setColour (ThudvaneTheme::violet);
    CardFaceGraph::drawCachedCurve (context, g, slot, 0, key, 1.6f, [&] (std::vector<juce::Point<float>>& points)
                                    { boosterCurvePoints (boost, width, rate, area, points); });

    const float xc = (float) (area.getX() + 4 + (area.getWidth() - 8) / 2);
    // The response at the centre frequency equals the boost, so the dot sits on the curve's peak
    // without evaluating the filter.
    const float dotY = pictureFaceDbToY (area, boost);
    g.fillEllipse (xc - 3.5f, dotY - 3.5f, 7.0f, 7.0f);

    if (boosterShowsWidthBar (boost))
    {
        const float half = boosterBarHalfLength (width, area);
        // A peaking filter's bandwidth is measured where the gain in dB is half the boost, so the
        // bar spans the bell there. For 6 dB it lies at 3 dB, 4 px above the centre line.
        const float barY = pictureFaceDbToY (area, boost / 2.0f);
        g.setColour (ThudvaneTheme::violet.withAlpha (0.45f));
        g.drawLine (xc - half, barY, xc + half, barY, 1.0f);
    }

    g.setColour (ThudvaneTheme::textSecondary);
    CardFaceGraph::drawFaceText (context, g, boosterCaption (boost, width), juce::Font (8.5f, juce::Font::bold),
                                 { area.getX() + 8, area.getY() + 30, std::max (area.getWidth() - 12, 0), 11 },
                                 juce::Justification::centredLeft);
}

juce::uint64 fundamentalBoosterDisplayState (const CardFaceContext& context, int)
{
    // The curve follows the running sample rate, which changes without a parameter change.
    return bitsOf ((float) boosterRateOf (context));
}

void drawPitchEnvelopeFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area)
{
    // Kept in a local for the whole paint, since the point builder below reads the table through a
    // raw pointer.
    const auto table = context.processor.curves().getCurve (CurveFamily::pitchEnvelope, slot);
    const auto box = CardFaceGraph::boxOf (area);
    CardFaceGraph::drawCentreLine (g, area, box.centre);

    g.setColour (ThudvaneTheme::grey);
    const auto key = CardImageCache::key ({ CardFaceGraph::curveTableKey (table.get()), CardFaceGraph::areaKey (area) });
    CardFaceGraph::drawCachedCurve (context, g, slot, 0, key, 1.4f, [&] (std::vector<juce::Point<float>>& points)
                                    { pitchEnvelopePoints (table.get(), area, points); });

    // The playhead's position is not in the curve's key, so its movement leaves the kept curve
    // valid.
    const float x = pitchEnvelopePlayheadX (area, pitchPositionOf (context, slot));
    g.setColour (ThudvaneTheme::modulation.withAlpha (0.85f));
    g.drawLine (x, box.top, x, box.bottom, 1.2f);

    if (table == nullptr)
        CardFaceGraph::drawDrawHint (context, g, area);
}

juce::uint64 pitchEnvelopeDisplayState (const CardFaceContext& context, int slot)
{
    // The playhead as drawn (to a hundredth of a pixel on a standard card) and the drawn curve.
    const float position = pitchPositionOf (context, slot);
    // The same clamp as in pitchEnvelopePlayheadX: positions drawn at the same edge give the same
    // state. The position is then rounded to 1/65536, so 0.5 becomes 32768.
    const float q = ! std::isfinite (position) || position < 0.0f ? 0.0f : std::min (position, 1.0f);
    const auto table = context.processor.curves().getCurve (CurveFamily::pitchEnvelope, slot);
    return CardImageCache::key ({ (juce::uint64) std::lround (q * 65536.0f), CardFaceGraph::curveTableKey (table.get()) });
}

void drawAdvancedReverbFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area)
{
    const float mode = CardFaceGraph::rawSlotValue (context, slot, "utilAdvReverbMode");
    const float decay = CardFaceGraph::rawSlotValue (context, slot, "utilAdvReverbDecay");
    const float size = CardFaceGraph::rawSlotValue (context, slot, "utilAdvReverbSize");

    CardFaceGraph::drawCentreLine (g, area, (float) area.getY() + 63.0f);

    g.setColour (ThudvaneTheme::grey);
    // The mode is left out because it changes the caption, not the wave.
    const auto key = CardImageCache::key ({ bitsOf (decay), bitsOf (size), CardFaceGraph::areaKey (area) });
    CardFaceGraph::drawCachedCurve (context, g, slot, 0, key, 1.3f, [&] (std::vector<juce::Point<float>>& points)
                                    { advancedReverbPoints (decay, size, area, points); });

    context.drawCardText (g, ThudvaneTheme::textSecondary, advancedReverbCaption (mode), juce::Font (9.0f),
                         { area.getX() + 4, area.getY() + 96, std::max (0, area.getWidth() - 8), 14 }, juce::Justification::centred);
}

void drawGroupFace (const CardFaceContext& context, juce::Graphics& g, int, juce::Rectangle<int> area)
{
    const auto r = openGroupButtonArea (area);
    const auto rf = r.toFloat();

    g.setColour (ThudvaneTheme::grey.withAlpha (0.28f));
    g.fillRoundedRectangle (rf, 6.0f);

    g.setColour (ThudvaneTheme::grey.withAlpha (0.7f));
    // Moved in by half a pixel and made one pixel smaller, so the outline stays centred on the
    // fill's edge pixels.
    g.drawRoundedRectangle (rf.getX() + 0.5f, rf.getY() + 0.5f, std::max (rf.getWidth() - 1.0f, 0.0f),
                            std::max (rf.getHeight() - 1.0f, 0.0f), 6.0f, 1.2f);

    g.setColour (juce::Colours::white.withAlpha (0.92f));
    CardFaceGraph::drawFaceText (context, g, "Open Group  " + juce::String::fromUTF8 ("\xe2\x80\xba"), juce::Font (13.0f, juce::Font::bold),
                                 r, juce::Justification::centred);
}
