/*
 * Turns one slot's EQ parameters into a response curve and draggable dots on its card. Parameter
 * pointers are looked up once per slot, and EqSlotParameters::read copies them, with live
 * modulation, into a plain EqFaceValues. The curve, its cache key, the dots and the hit test are
 * all computed from that copy through eqDisplayBand, so what is drawn and what can be grabbed
 * agree. drawEqFace asks the shared curve cache for the path under eqCurveKey and then paints the
 * dots over it. eqFaceDisplayState condenses the modulation, sample rate and drag into one number.
 */
#include "EqFace.h"

#include "canvas/CanvasGeometry.h"
#include "canvas/CanvasTypes.h"
#include "canvas/CardImageCache.h"
#include "canvas/CardLayout.h"
#include "canvas/faces/CardFaceContext.h"
#include "canvas/faces/FaceCurveCache.h"
#include "engine/ModuleEngine.h"
#include "parameters/ModDestination.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "ui/ThudvaneTheme.h"

#include <cmath>
#include <cstring>

namespace
{
using Thudvane::EqBandType;

constexpr float kDotRadius = 3.5f;
// A dot is drawn 7 px across and takes presses within 10 px of its centre (20 px across); where
// two such areas meet, the nearer dot takes the press.
constexpr float kDotHitDistance = 10.0f;
// Lower bound on the curve's sampling steps, so a very narrow graph is still sampled more finely
// than once per pixel: a 16 px graph gets 32 steps of half a pixel.
constexpr int kMinimumColumns = 32;
const juce::PathStrokeType kEqCurveStroke (1.4f);

// Works on the integer type because EqBandSettings carries it that way; decides both the ring
// shape and the dot's fixed 0 dB height.
bool isPassType (int type) noexcept
{
    return type == (int) EqBandType::lowPass || type == (int) EqBandType::highPass;
}

// Takes the exact bit pattern, so any change in the value changes the word; 1.0f gives 0x3f800000.
// 0.0f and -0.0f compare equal yet give different words, which costs at most a needless rebuild.
juce::uint64 wordOf (float value) noexcept
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

juce::uint64 wordOf (double value) noexcept
{
    juce::uint64 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}
} // namespace

//==============================================================================
int eqDisplayBandCount (bool easyMode, int storedBandCount) noexcept
{
    // Easy mode ignores the stored count. Otherwise the clamp keeps band loops inside the fixed
    // arrays: with 16 bands at most, a stored 20 gives 16 and a stored -3 gives 0.
    return easyMode ? 3 : juce::jlimit (0, kEqMaxBands, storedBandCount);
}

// Curve, key, dots and hit test all take their bands from here, so a change to how a band is shown
// reaches them together. Callers pass a band below eqDisplayBandCount, since read fills no bands
// past it.
EqDisplayBand eqDisplayBand (const EqFaceValues& values, int band) noexcept
{
    EqDisplayBand shown;
    const auto& source = values.bands[(size_t) juce::jlimit (0, kEqMaxBands - 1, band)];

    // Drive and the frequency factor are applied inside this conversion, so the dot's frequency
    // below is the shifted one rather than the stored one.
    shown.settings = eqBandSettingsFromParameters (source.parameters, band, values.easyMode, values.drive, values.frequencyFactor);
    shown.frequency = shown.settings.frequency;
    shown.ring = isPassType (shown.settings.type);

    // An M-Shape's dot follows its own gain although its curve is made of its two outer gains.
    shown.gain = shown.ring ? 0.0f : source.parameters.gain + values.drive;
    shown.bypassed = source.bypassed;
    return shown;
}

juce::Point<float> eqDotCentre (juce::Rectangle<int> card, float frequencyHz, float gainDb) noexcept
{
    const auto graph = getFaceBounds (card);
    // A gain that is NaN or infinite puts the dot on the 0 dB line instead of passing an unusable
    // y to the painter and the hit test.
    return { eqFrequencyToX ((float) graph.getX(), (float) graph.getWidth(), frequencyHz),
             eqGainToY (graph, std::isfinite (gainDb) ? gainDb : 0.0f) };
}

bool eqGraphContains (juce::Rectangle<int> card, juce::Point<int> p) noexcept
{
    return getFaceBounds (card).contains (p);
}

// Sums decibels, which equals multiplying the magnitudes of filters in series. The caller's vector
// is emptied first, so it may be reused between calls.
void eqCurvePoints (const EqFaceValues& values, juce::Rectangle<int> card, std::vector<juce::Point<float>>& points)
{
    const auto graph = getFaceBounds (card);
    const float x0 = (float) graph.getX();
    const float width = (float) graph.getWidth();
    const int columns = graph.getWidth() > kMinimumColumns ? graph.getWidth() : kMinimumColumns;
    const int count = eqDisplayBandCount (values.easyMode, values.storedBandCount);

    std::array<EqBandDesign, kEqMaxBands> designs;
    // Bands that are not bypassed are packed at the front of designs, so running counts the valid
    // entries: with band 1 of three bypassed, bands 0 and 2 land in entries 0 and 1. Entries from
    // running on stay unset and must not be read.
    int running = 0;
    for (int band = 0; band < count; ++band)
    {
        const auto shown = eqDisplayBand (values, band);
        if (! shown.bypassed)
            designEqBand (designs[(size_t) running++], shown.settings, values.sampleRate);
    }

    points.clear();
    points.reserve ((size_t) columns + 1);

    // The end is inclusive, so both graph edges get a point: 192 columns give 193 points, which is
    // why one more than columns is reserved.
    for (int j = 0; j <= columns; ++j)
    {
        const float x = x0 + width * (float) j / (float) columns;
        double db = 0.0;

        if (count > 0)
        {
            const double f = eqXToFrequency (x0, width, x);
            for (int i = 0; i < running; ++i)
                db += eqDesignMagnitudeDb (designs[(size_t) i], f, values.sampleRate);
        }

        // One non-finite sum would spoil the whole path, so such a point falls back to 0 dB.
        points.push_back ({ x, eqGainToY (graph, std::isfinite (db) ? (float) db : 0.0f) });
    }
}

// Must take in whatever eqCurvePoints reads; an input missing here would leave an outdated curve
// on the card after that input changed.
juce::uint64 eqCurveKey (const EqFaceValues& values, juce::Rectangle<int> card) noexcept
{
    const int count = eqDisplayBandCount (values.easyMode, values.storedBandCount);

    juce::uint64 key = CardImageCache::key ({ (juce::uint64) card.getX(), (juce::uint64) card.getY(),
                                              (juce::uint64) card.getWidth(), (juce::uint64) count,
                                              wordOf (values.sampleRate) });

    // EqBandSettings has no padding: its words are its value.
    static_assert (sizeof (EqBandSettings) == 8 * sizeof (juce::uint32));
    for (int band = 0; band < count; ++band)
    {
        const auto shown = eqDisplayBand (values, band);
        if (shown.bypassed)
        {
            // A bypassed band adds nothing to the curve, so a fixed marker stands in for its
            // settings. Editing it while bypassed then keeps the cached curve, while switching
            // bypass changes the key.
            key = CardImageCache::key ({ key, 0xb7ull });
            continue;
        }

        juce::uint32 words[8];
        std::memcpy (words, &shown.settings, sizeof (words));
        for (const auto word : words)
            key = CardImageCache::key ({ key, (juce::uint64) word });
    }

    return key;
}

// Compares p with the centres that drawEqFace paints, and takes the nearest dot within
// kDotHitDistance. With dots 6 px and 4 px away, the second one wins.
int eqBandAt (const EqFaceValues& values, juce::Rectangle<int> card, juce::Point<int> p) noexcept
{
    const int count = eqDisplayBandCount (values.easyMode, values.storedBandCount);
    const auto point = p.toFloat();

    int nearest = -1;
    float nearestDistance = kDotHitDistance;
    for (int band = 0; band < count; ++band)
    {
        const auto shown = eqDisplayBand (values, band);
        const auto centre = eqDotCentre (card, shown.frequency, shown.gain);
        const float distance = std::hypot (point.x - centre.x, point.y - centre.y);
        // The strict comparison leaves a tie with the lower band. The second condition lets a
        // first dot at exactly 10 px count, which the strict test alone would refuse. A NaN
        // distance fails both comparisons.
        if (distance < nearestDistance || (nearest < 0 && distance <= kDotHitDistance))
        {
            nearest = band;
            nearestDistance = distance;
        }
    }

    return nearest;
}

// Dragging overrides the type colour, but bypass still applies afterwards, so a bypassed dot being
// dragged is white at alpha 0.3.
juce::Colour eqDotColour (int type, bool dragged, bool bypassed) noexcept
{
    juce::Colour colour = juce::Colours::white;

    if (! dragged)
    {
        switch ((EqBandType) type)
        {
            case EqBandType::lowShelf:   colour = ThudvaneTheme::eqLowShelf; break;
            case EqBandType::highShelf:  colour = ThudvaneTheme::eqHighShelf; break;
            case EqBandType::lowPass:    colour = ThudvaneTheme::eqLowPass; break;
            case EqBandType::highPass:   colour = ThudvaneTheme::eqHighPass; break;
            case EqBandType::mShape:     colour = ThudvaneTheme::eqMShape; break;
            case EqBandType::bell:
            case EqBandType::mResonator:
            default:                     colour = ThudvaneTheme::eqBell; break;
        }
    }

    return bypassed ? colour.withAlpha (0.3f) : colour;
}

// Builds the slot's lookups on first use and keeps them, so later paints do no lookup by parameter
// name. The entry is filled without a lock, which means calls have to stay on one thread. The
// returned reference lives as long as this object.
const EqSlotParameters& EqFaceParameters::of (int slot)
{
    auto& entry = slots[(size_t) juce::jlimit (0, kNumSlotNodes - 1, slot)];
    // The slot number is clamped again for the constructor so that entry and lookups agree: with
    // 64 slots, slot 70 shares entry 63 and reads slot 63's parameters.
    if (entry == nullptr)
        entry = std::make_unique<EqSlotParameters> (state, juce::jlimit (0, kNumSlotNodes - 1, slot));
    return *entry;
}

//==============================================================================
EqSlotParameters::EqSlotParameters (juce::AudioProcessorValueTreeState& state, int slotNumber) : slot (slotNumber)
{
    // Uses the member slot, which the initialiser list has already set. The pointers kept here
    // belong to the value tree state, so that state must outlive this object.
    const auto bind = [&state, this] (const juce::String& name)
    {
        Value value;
        const auto id = slotParamId (slot, name);
        // An id the state does not know gives a null pointer here, which plain later reads as 0.
        value.raw = state.getRawParameterValue (id);
        value.parameter = state.getParameter (id);
        // The row is found by the name without the slot, because each slot has its own offsets for
        // the same rows.
        value.row = Thudvane::modulationRowFor (name.toStdString());
        return value;
    };

    mode = bind ("eqMode");
    bandCount = bind ("eqBandCount");
    drive = bind ("eqOffset");
    frequencyOffset = bind ("eqFreqOffset");

    for (int b = 0; b < kEqMaxBands; ++b)
    {
        const auto number = juce::String (b + 1);
        auto& band = bands[(size_t) b];
        band.type = bind ("eqType" + number);
        band.slope = bind ("eqSlope" + number);
        band.resMode = bind ("eqResMode" + number);
        band.frequency = bind ("eqFreq" + number);
        band.gain = bind ("eqGain" + number);
        band.q = bind ("eqQ" + number);
        band.lowGain = bind ("eqLowGain" + number);
        band.highGain = bind ("eqHighGain" + number);
        band.bypass = bind ("eqBypass" + number);
    }
}

// Relaxed loads are enough for single values, but they give no order between them: one read may
// combine a parameter from before a change with another from after it.
float EqSlotParameters::plain (const Value& value) const noexcept
{
    return value.raw != nullptr ? value.raw->load (std::memory_order_relaxed) : 0.0f;
}

float EqSlotParameters::shown (const EngineDisplay& display, const Value& value) const noexcept
{
    const float raw = plain (value);
    // A row outside the engine's table, such as the -1 of a parameter without modulation, must not
    // reach modulationOffset, so the stored value is returned as it is.
    if (value.row < 0 || value.row >= ModuleEngine::numModDestinations)
        return raw;

    return modulatedParameterValue (value.parameter, raw, display.modulationOffset (slot, value.row));
}

// Takes one copy of the values so that a whole paint or hit test works from the same numbers even
// if parameters move meanwhile.
EqFaceValues EqSlotParameters::read (const EngineDisplay& display, double sampleRate) const
{
    EqFaceValues values;
    values.easyMode = (int) plain (mode) > 0;
    values.storedBandCount = (int) plain (bandCount);
    values.drive = shown (display, drive);
    // The offset counts semitones: +12 doubles each band's frequency, -12 halves it and 0 leaves
    // the factor at 1.
    values.frequencyFactor = std::pow (2.0f, shown (display, frequencyOffset) / 12.0f);
    // A rate that is zero, negative or NaN fails this comparison, so the filters can still be
    // designed before a real rate is known.
    values.sampleRate = sampleRate > 0.0 ? sampleRate : 44100.0;

    // Bands past the shown count keep their defaults, which saves loads and modulation lookups for
    // bands that nobody draws.
    const int count = eqDisplayBandCount (values.easyMode, values.storedBandCount);
    for (int b = 0; b < count; ++b)
    {
        const auto& band = bands[(size_t) b];
        auto& out = values.bands[(size_t) b];
        out.parameters.type = (int) plain (band.type);
        out.parameters.slopeIndex = (int) plain (band.slope);
        out.parameters.resMode = (int) plain (band.resMode);
        out.parameters.frequency = shown (display, band.frequency);
        out.parameters.gain = shown (display, band.gain);
        out.parameters.q = shown (display, band.q);
        out.parameters.lowGain = plain (band.lowGain);
        out.parameters.highGain = plain (band.highGain);
        out.bypassed = plain (band.bypass) > 0.5f;
    }

    return values;
}

// Folds in the offsets of the same parameters that read passes through shown; a parameter that
// starts following modulation there needs an add here too. Stored values are not part of the
// number.
juce::uint64 EqSlotParameters::modulationState (const EngineDisplay& display) const
{
    juce::uint64 state = 0;
    const auto add = [&] (const Value& value)
    {
        // Non-finite offsets are folded as 0, so differing NaN bit patterns do not look like a
        // change.
        if (value.row >= 0 && value.row < ModuleEngine::numModDestinations)
            state = CardImageCache::key ({ state, wordOf (finiteOrZero (display.modulationOffset (slot, value.row))) });
    };

    add (drive);
    add (frequencyOffset);
    for (const auto& band : bands)
    {
        // Relies on the bands with rows coming first: a band with none of the three ends the scan,
        // and any rows after it would be missed.
        if (band.frequency.row < 0 && band.gain.row < 0 && band.q.row < 0)
            break; // bands past the modulated ones have no rows
        add (band.frequency);
        add (band.gain);
        add (band.q);
    }

    return state;
}

//==============================================================================
void drawEqFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area)
{
    const auto values = context.eqParameters.of (slot).read (context.processor.display(), context.processor.getSampleRate());
    const float x = (float) area.getX(), w = (float) area.getWidth();
    const float centreY = (float) area.getY() + 70.0f;

    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawLine (x + 4.0f, centreY, x + w - 4.0f, centreY, 1.0f);

    // The curve and, for unit scale, its stroked outline are kept while the inputs stay.
    auto& curves = context.curves;
    // One key serves both kept paths, as the outline depends only on the curve and a constant
    // stroke.
    const auto key = eqCurveKey (values, area);
    const auto& curve = curves.get (slot, 0, key, [&] (juce::Path& path)
    {
        std::vector<juce::Point<float>> points;
        eqCurvePoints (values, area, points);
        for (size_t i = 0; i < points.size(); ++i)
        {
            if (i == 0)
                path.startNewSubPath (points[i]);
            else
                path.lineTo (points[i]);
        }
    });

    g.setColour (ThudvaneTheme::violet);
    // The outline is stroked for scale 1, so it is used only there. Filling part 1 leaves part 0
    // alone, so the reference to curve stays valid while the outline is built from it.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f)
        g.fillPath (curves.get (slot, 1, key, [&curve] (juce::Path& outline)
                                { kEqCurveStroke.createStrokedPath (outline, curve, juce::AffineTransform(), 1.0f); }));
    else
        g.strokePath (curve, kEqCurveStroke);

    const auto& gesture = context.gesture;
    // The gesture is shared by the whole canvas, so the mode and the node must both match before
    // dragBand says anything about this card.
    const bool dragging = gesture.dragMode == CanvasDragMode::EqPoint && gesture.dragNode == slot;
    const int count = eqDisplayBandCount (values.easyMode, values.storedBandCount);

    for (int band = 0; band < count; ++band)
    {
        const auto shown = eqDisplayBand (values, band);
        // The dots are computed on each paint and are not in the curve cache, so a drag highlight
        // needs no new curve.
        const auto centre = eqDotCentre (area, shown.frequency, shown.gain);
        const juce::Rectangle<float> dot (centre.x - kDotRadius, centre.y - kDotRadius, 2.0f * kDotRadius, 2.0f * kDotRadius);

        g.setColour (eqDotColour (shown.settings.type, dragging && gesture.dragBand == band, shown.bypassed));
        if (shown.ring)
            g.drawEllipse (dot, 1.4f);
        else
            g.fillEllipse (dot);
    }
}

juce::uint64 eqFaceDisplayState (const CardFaceContext& context, int slot)
{
    const auto& gesture = context.gesture;
    const bool dragged = gesture.dragMode == CanvasDragMode::EqPoint && gesture.dragNode == slot;
    // The band is shifted by one so that dragging band 0 gives 1 and stays distinct from 0, which
    // means no drag on this card.
    return CardImageCache::key ({ context.eqParameters.of (slot).modulationState (context.processor.display()),
                                  wordOf (context.processor.getSampleRate()),
                                  (juce::uint64) (dragged ? gesture.dragBand + 1 : 0) });
}
