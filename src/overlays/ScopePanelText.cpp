/*
 * Turns a capture length and a detected pitch into the strings, colours and opacity to draw,
 * without keeping any state. For the tuner, the frequency becomes a fractional note number first;
 * the note name, the cents and the distance to the target all derive from it.
 */
#include "overlays/ScopePanelText.h"

#include "ui/ThudvaneTheme.h"

#include <cmath>

namespace Thudvane
{
juce::String captureStripText (int captureLength, double engineRate)
{
    if (captureLength < captureMinimumSamples)
        return "Send a MIDI note to capture, then drag";

    const double seconds = engineRate > 0.0 ? (double) captureLength / engineRate : 0.0;
    return "Drag to DAW/THUDVANE  -  " + juce::String (seconds, 2) + " s";
}

float captureStripAlpha (int captureLength)
{
    return captureLength >= captureMinimumSamples ? 0.6f : 0.4f;
}

juce::String pitchClassName (int pitchClass)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // % keeps the sign of its left side, so negatives are lifted into range: -1 becomes 11, "B".
    return names[((pitchClass % 12) + 12) % 12];
}

juce::Colour tunerCentsColour (float cents)
{
    const float magnitude = std::abs (cents);
    if (magnitude < 10.0f)
        return ThudvaneTheme::accent;
    return magnitude < 25.0f ? juce::Colour (0xffffa500) : juce::Colour (0xffff0000);
}

namespace
{
juce::String signedCents (double cents)
{
    // The cast cuts towards zero, so 12.9 reads "+12c"; negative numbers bring their own sign.
    return (cents >= 0.0 ? "+" : "") + juce::String ((int) cents) + "c";
}
} // namespace

TunerReading tunerReading (float frequencyHz, int targetNote)
{
    TunerReading reading;
    // Written as a negation so that NaN also counts as no pitch.
    if (! (frequencyHz > 0.0f))
    {
        reading.note = "--";
        reading.detail = "no pitch detected";
        reading.detailColour = ThudvaneTheme::textSecondary;
        return reading;
    }

    // 440 Hz is note 69. 55 Hz lies three octaves lower, so m = 33: name index 9 and octave 33 /
    // 12 - 1 = 1, "A1".
    const double m = 12.0 * std::log2 ((double) frequencyHz / 440.0) + 69.0;
    const double n = std::round (m);
    const int note = (int) n;
    const double cents = (m - n) * 100.0;

    // The nearest note of the target's pitch class, above or below.
    const double k = std::round ((m - targetNote) / 12.0);
    // For m = 33 and target 0, k = round (2.75) = 3, which picks note 36 and gives +300. The
    // result stays within 600 cents either way.
    const double toTarget = (12.0 * k + targetNote - m) * 100.0;

    reading.hasPitch = true;
    reading.note = pitchClassName (note) + juce::String (note / 12 - 1);
    reading.detail = juce::String (frequencyHz, 1) + " Hz  " + signedCents (cents);
    reading.detailColour = tunerCentsColour ((float) cents);
    reading.target = signedCents (toTarget) + " to target";
    return reading;
}
} // namespace Thudvane
