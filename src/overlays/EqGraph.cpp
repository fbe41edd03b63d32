/*
 * Converts between frequency or gain and graph pixels, and uses that mapping to place and hit-test
 * band dots, sample response curves, format labels and draw the grid, region names and keyboard
 * strip. The functions keep no state: each works from its arguments, and those that place things
 * take the graph rectangle. Dots, grid lines, regions and keys all go through eqGraphX, so they
 * stay lined up when the graph is resized. eqGraphFrequencyAt and eqGraphGainAt turn pointer
 * positions back into values.
 */
#include "overlays/EqGraph.h"

#include "parameters/ModuleTypes.h"
#include "ui/EditorHelpers.h"
#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"

#include <algorithm>
#include <cmath>

namespace Thudvane
{
namespace
{
constexpr float lowestHz = 20.0f, highestHz = 20000.0f;
// log10 (20000 / 20) is 3. The factor 1000 in eqGraphFrequencyAt and eqCurveFrequency is the same
// span, so a new frequency range has to change all three.
constexpr float decades = 3.0f;
// The gain at the graph's top edge, and its negative at the bottom. The shares in gainLines are
// worked out from it.
constexpr float rangeDb = 30.0f;
constexpr float dotHitRadius = 10.0f;

// The keyboard strip's keys, measured down from the strip's top: white keys and the dividers
// between them, black keys, and the line under them that names each C.
constexpr float whiteKeyLength = 42.0f, whiteKeyDividerLength = 38.5f, blackKeyLength = 27.0f;
constexpr float whiteKeyCorner = 3.5f, blackKeyCorner = 2.5f;
constexpr float blackKeyInset = 0.2f, blackKeyWidth = 0.6f; // shares of the key's own place
constexpr int keyNameTop = 31, keyNameHeight = 11;

// The named stretches of the spectrum along the top of the graph.
struct Region
{
    float low, high;
    const char* name;
};

// Each stretch starts where the one before ends, so drawing a divider at every low edge is enough.
constexpr Region regions[] = {
    { 20.0f, 60.0f, "SUB" },         { 60.0f, 200.0f, "LOW" },     { 200.0f, 600.0f, "LOW-MID" },
    { 600.0f, 2000.0f, "MID" },      { 2000.0f, 6000.0f, "HIGH-MID" },
    { 6000.0f, 12000.0f, "HIGH" },   { 12000.0f, 20000.0f, "AIR" },
};

// The frequency grid; rows without a label are drawn fainter.
struct GridLine
{
    float hz;
    const char* label;
};

constexpr GridLine gridLines[] = {
    { 30.0f, nullptr }, { 50.0f, "50" },  { 100.0f, "100" }, { 200.0f, "200" },  { 500.0f, "500" },
    { 1000.0f, "1k" },  { 2000.0f, "2k" }, { 5000.0f, "5k" }, { 10000.0f, "10k" }, { 15000.0f, nullptr },
};

// The gain lines by their share of the graph's height above (negative: below) the 0 dB line.
struct GainLine
{
    float share;
    const char* label;
};

// The full height spans 60 dB, so 12 dB is 12 / 60 = 0.2 of it and 6 dB is 0.1.
constexpr GainLine gainLines[] = { { 0.2f, "+12" }, { 0.1f, "+6" }, { -0.1f, "-6" }, { -0.2f, "-12" } };

bool isBlackKey (int note)
{
    // Counts semitones up from C, so 1, 3, 6, 8 and 10 are the sharps. note must not be negative,
    // or the remainder would be negative as well.
    const int pitchClass = note % 12;
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

// A key's rectangle, narrowed by 0.4 px on each side, with only its bottom corners rounded.
void fillKey (juce::Graphics& g, float x, float y, float w, float h, float corner)
{
    juce::Path key;
    key.addRoundedRectangle (x + 0.4f, y, std::max (w - 0.8f, 0.0f), h, corner, corner, false, false, true, true);
    g.fillPath (key);
}
} // namespace

//==============================================================================
int eqGraphZeroLine (juce::Rectangle<int> graph)
{
    return graph.getY() + graph.getHeight() / 2;
}

float eqGraphX (juce::Rectangle<int> graph, float frequencyHz)
{
    // Logarithmic: 200 Hz is one decade of three, so on a 900 px graph it lies 300 px from the
    // left. Frequencies outside the range land on the nearer edge, and testing the low side first
    // keeps zero and negative values out of the logarithm.
    const float u = frequencyHz < lowestHz ? 0.0f : std::log10 (std::min (frequencyHz, highestHz) / lowestHz) / decades;
    return (float) graph.getX() + (float) graph.getWidth() * u;
}

float eqGraphY (juce::Rectangle<int> graph, float gainDb)
{
    // Held to -1..1, so larger gains stay on the edge. On a 400 px graph +15 dB gives k = 0.5,
    // which is 100 px above the zero line.
    const float k = gainDb < -rangeDb ? -1.0f : std::min (gainDb, rangeDb) / rangeDb;
    return (float) eqGraphZeroLine (graph) - (float) graph.getHeight() * 0.5f * k;
}

// The inverse of eqGraphX, held on the left side only: an x beyond the right edge gives more than
// 20000 Hz, so callers limit the result where that matters. A graph without width gives 20 Hz
// instead of dividing by zero.
float eqGraphFrequencyAt (juce::Rectangle<int> graph, float x)
{
    if (graph.getWidth() <= 0)
        return lowestHz;

    const float t = (x - (float) graph.getX()) / (float) graph.getWidth();
    return t < 0.0f ? lowestHz : lowestHz * std::pow (1000.0f, t);
}

float eqGraphGainAt (juce::Rectangle<int> graph, float y)
{
    if (graph.getHeight() <= 0)
        return 0.0f;

    // The inverse of eqGraphY, held to the range on both sides, so a drag past an edge stops at 30
    // dB either way.
    const float gain = ((float) eqGraphZeroLine (graph) - y) / (0.5f * (float) graph.getHeight()) * rangeDb;
    return std::clamp (gain, -rangeDb, rangeDb);
}

//==============================================================================
EqDot eqBandDot (int effectiveType, float storedFrequency, float gain, float offsetFactor, float driveDb)
{
    EqDot dot;
    // The dot sits where the band sounds, offset included: 15000 Hz stored with a factor of 2
    // would be 30000 and is held at 20000.
    dot.shownFrequency = std::clamp (storedFrequency * offsetFactor, lowestHz, highestHz);
    dot.pass = effectiveType == (int) EqBandType::lowPass || effectiveType == (int) EqBandType::highPass;
    // Pass types have no gain to show, so neither gain nor drive moves their dot off the zero
    // line.
    dot.gainWithDrive = dot.pass ? 0.0f : gain + driveDb;
    return dot;
}

juce::Point<float> eqDotPosition (juce::Rectangle<int> graph, const EqDot& dot)
{
    const float y = dot.pass ? (float) eqGraphZeroLine (graph) : eqGraphY (graph, dot.gainWithDrive);
    return { eqGraphX (graph, dot.shownFrequency), y };
}

// Returns the first dot in band order within reach, not the nearest, so the lower band wins where
// dots overlap. A point outside the graph misses even when a dot at the edge is close.
int eqHitTestDots (juce::Rectangle<int> graph, std::span<const EqDot> dots, juce::Point<int> p)
{
    if (! graph.contains (p))
        return -1;

    const auto point = p.toFloat();
    for (size_t b = 0; b < dots.size(); ++b)
    {
        const auto d = eqDotPosition (graph, dots[b]) - point;
        // Compares squares to save the root: 6 px across and 8 px down gives 36 + 64 = 100, which
        // still counts as a hit.
        if (d.x * d.x + d.y * d.y <= dotHitRadius * dotHitRadius)
            return (int) b;
    }
    return -1;
}

//==============================================================================
float eqNoteFrequency (int note)
{
    // Equal temperament from note 69 at 440 Hz; twelve notes up, 81 gives 880 Hz.
    return 440.0f * std::pow (2.0f, (float) (note - 69) / 12.0f);
}

int eqNearestNote (float frequencyHz)
{
    // The floor of 1 Hz keeps the logarithm finite for zero or negative input. 450 Hz works out to
    // about 69.4 and so rounds to note 69.
    return (int) std::lround (69.0f + 12.0f * std::log2 (std::max (frequencyHz, 1.0f) / 440.0f));
}

juce::String eqNoteName (int note)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Note 60 gives C and 60 / 12 - 1 = 4, so "C4". note must not be negative, as the remainder
    // would index before the table; frequencies from 20 Hz up give note 15 or higher.
    return juce::String (names[note % 12]) + juce::String (note / 12 - 1);
}

int eqNoteAtGraphX (juce::Rectangle<int> graph, int x)
{
    // The clamp keeps positions near or past the graph's edges on a key the strip has.
    return std::clamp (eqNearestNote (eqGraphFrequencyAt (graph, (float) x)), eqLowestKey, eqHighestKey);
}

float eqFrequencyForNote (int note, float offsetFactor)
{
    // Divides the offset out again, undoing what eqBandDot multiplies in: for note 69 and a factor
    // of 2 it gives 220 Hz, which is shown at 440. The lower limit on the factor prevents a
    // division by zero.
    return std::clamp (eqNoteFrequency (note) / std::max (offsetFactor, 1.0e-6f), lowestHz, highestHz);
}

bool eqKeyboardKey (juce::Rectangle<int> graph, int note, EqKey& key)
{
    const float f = eqNoteFrequency (note);
    // The two factors are one semitone down and up, so a key's place is two semitones wide and
    // centred on its note. On a 900 px graph that is about 15 px, less where eqGraphX cuts it off
    // at an edge.
    const float left = eqGraphX (graph, f * 0.9439f);
    const float right = eqGraphX (graph, f * 1.0595f);
    // Keys cut down to almost nothing are dropped, and key is then left untouched, so callers must
    // test the result before reading it.
    if (right < (float) graph.getX() || left > (float) graph.getRight() || right - left < 1.2f)
        return false;

    key = { left, right - left, isBlackKey (note) };
    return true;
}

//==============================================================================
float eqCurveFrequency (int point)
{
    // Points are spaced evenly in pitch, hence evenly across the graph, from 20 Hz at point 0 to
    // 20000 Hz at the last.
    return lowestHz * std::pow (1000.0f, (float) point / (float) (eqCurvePointCount - 1));
}

// Adds to sumDb rather than replacing it, so the caller clears it once and then calls this for
// each band. Summing decibels corresponds to multiplying the bands' gains, as for filters in
// series.
void eqAddBandResponse (const EqBandSettings& settings, double sampleRate, std::span<float, eqCurvePointCount> sumDb)
{
    EqBandDesign design;
    designEqBand (design, settings, sampleRate);
    for (int i = 0; i < eqCurvePointCount; ++i)
        sumDb[(size_t) i] += (float) eqDesignMagnitudeDb (design, eqCurveFrequency (i), sampleRate);
}

double eqGraphSampleRate (double processorRate)
{
    // Stands in for a rate of zero or below, so that the filter design never gets one.
    return processorRate > 0.0 ? processorRate : 44100.0;
}

//==============================================================================
juce::String eqBandLabelText (int band, float shownFrequency)
{
    juce::String frequency;
    // 1234 Hz becomes "1.23 kHz" and 62.5 Hz stays "62.5 Hz".
    if (shownFrequency >= 1000.0f)
        frequency = juce::String (shownFrequency / 1000.0f, 2) + " kHz";
    else if (shownFrequency < 100.0f)
        frequency = juce::String (shownFrequency, 1) + " Hz";
    else
        frequency = formatNumberTrimmed (shownFrequency, 3) + " Hz"; // six significant digits

    return "Band " + juce::String (band + 1) + "   " + frequency + "   " + eqNoteName (eqNearestNote (shownFrequency));
}

juce::Rectangle<int> eqBandLabelBox (juce::Rectangle<int> graph, const juce::String& text)
{
    // The width is estimated at 7 px a character rather than measured: 20 characters give 140 + 18
    // = 158 px, and short texts stop at 132 + 18 = 150.
    const int width = std::max (7 * text.length(), 132) + 18;
    return { graph.getRight() - width - 8, graph.getY() + 21, width, 20 };
}

juce::String eqMixLabelText (float mix)
{
    return "MIX " + juce::String ((int) std::lround (mix * 100.0f)) + "%";
}

juce::Rectangle<int> eqMixLabelBounds (juce::Rectangle<int> graph, float lastPointY)
{
    const int ly = (int) lastPointY;
    const int top = graph.getY() + 45;
    // Aims 13 px above the curve's last point but stays 45 px below the top, clear of the band
    // label, and 4 px off the bottom. On a graph from y 0 to 300, a point at 50 gives 45, one at
    // 200 gives 187 and one at 299 gives 284.
    const int y = ly - 13 < top ? top : std::min (graph.getBottom() - 16, ly - 13);
    return { graph.getRight() - 66, y, 58, 12 };
}

//==============================================================================
void drawEqGraphGrid (juce::Graphics& g, juce::Rectangle<int> graph)
{
    const float top = (float) graph.getY(), bottom = (float) graph.getBottom();
    g.setFont (juce::Font (8.5f, juce::Font::plain));

    for (const auto& line : gridLines)
    {
        const float x = eqGraphX (graph, line.hz);
        g.setColour (juce::Colours::white.withAlpha (line.label != nullptr ? 0.07f : 0.04f));
        g.drawVerticalLine ((int) x, top, bottom);

        if (line.label != nullptr)
        {
            g.setColour (ThudvaneTheme::textSecondary.withAlpha (0.45f));
            TextFitting::drawLine (g, line.label, juce::Rectangle<float> (x - 16.0f, bottom - 13.0f, 32.0f, 11.0f),
                                   juce::Justification::centred);
        }
    }

    const int cy = eqGraphZeroLine (graph);
    for (const auto& line : gainLines)
    {
        // A positive share moves up, since y grows downwards: 0.2 of 400 px is 80 px above the
        // zero line, the place eqGraphY gives for +12 dB.
        const int y = (int) ((float) cy - line.share * (float) graph.getHeight());
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        g.drawHorizontalLine (y, (float) graph.getX(), (float) graph.getRight());
        g.setColour (ThudvaneTheme::textSecondary.withAlpha (0.4f));
        TextFitting::drawLine (g, line.label, juce::Rectangle<int> (graph.getX() + 3, y - 6, 26, 12),
                               juce::Justification::centredLeft);
    }

    // Drawn last and brighter, so the 0 dB line stands out over the grid.
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.drawHorizontalLine (cy, (float) graph.getX(), (float) graph.getRight());
}

void drawEqFrequencyRegions (juce::Graphics& g, juce::Rectangle<int> graph)
{
    // The names take 15 px, or the whole height of a lower graph.
    const int strip = std::min (graph.getHeight(), 15);
    g.setFont (juce::Font (8.5f, juce::Font::bold));

    for (const auto& region : regions)
    {
        const float x0 = eqGraphX (graph, region.low), x1 = eqGraphX (graph, region.high);
        // Leaves out the divider at 20 Hz, which would fall on the graph's left edge.
        if (region.low > 20.5f)
        {
            g.setColour (juce::Colours::white.withAlpha (0.07f));
            g.drawVerticalLine ((int) x0, (float) (graph.getY() + strip), (float) graph.getBottom());
        }

        g.setColour (ThudvaneTheme::textSecondary.withAlpha (0.65f));
        TextFitting::drawLine (g, region.name, juce::Rectangle<int> ((int) x0, graph.getY(), (int) (x1 - x0), strip),
                               juce::Justification::centred);
    }
}

void drawEqKeyboardKeys (juce::Graphics& g, juce::Rectangle<int> graph, juce::Rectangle<int> strip)
{
    // Without a width no key has a place, so even the strip's background is left out.
    if (graph.getWidth() <= 0)
        return;

    g.setColour (ThudvaneTheme::background.darker (0.45f));
    g.fillRect (strip);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.drawHorizontalLine (strip.getY(), (float) graph.getX(), (float) graph.getRight());

    const float y = (float) strip.getY();
    const auto whiteKey = ThudvaneTheme::violet.darker (0.8f).withAlpha (0.55f);
    const auto blackKey = ThudvaneTheme::violet.brighter (0.3f).withAlpha (0.85f);
    g.setFont (juce::Font (8.0f, juce::Font::plain));

    // The white keys first, the black ones over them.
    for (const bool black : { false, true })
    {
        for (int note = eqLowestKey; note <= eqHighestKey; ++note)
        {
            EqKey key;
            // The order of the two tests matters: key holds a value only once eqKeyboardKey has
            // returned true.
            if (! eqKeyboardKey (graph, note, key) || key.black != black)
                continue;

            if (black)
            {
                g.setColour (blackKey);
                // A black key fills the middle 60 percent of its place: 15 px wide gives a key 3
                // px in and 9 px across.
                fillKey (g, key.left + blackKeyInset * key.width, y, blackKeyWidth * key.width, blackKeyLength, blackKeyCorner);
                continue;
            }

            g.setColour (whiteKey);
            fillKey (g, key.left, y, key.width, whiteKeyLength, whiteKeyCorner);
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.drawVerticalLine ((int) (key.left + key.width), y, y + whiteKeyDividerLength);

            // Only the C of each octave is named, and only where the key has room; an uncut key
            // passes 13 px once the graph is wider than about 777 px.
            if (note % 12 == 0 && key.width > 13.0f)
            {
                g.setColour (juce::Colours::white.withAlpha (0.5f));
                const juce::Rectangle<int> name (juce::roundToInt (key.left), strip.getY() + keyNameTop, juce::roundToInt (key.width), keyNameHeight);
                TextFitting::drawLine (g, eqNoteName (note), name, juce::Justification::centred);
            }
        }
    }
}
} // namespace Thudvane
