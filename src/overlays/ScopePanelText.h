#pragma once

#include <juce_graphics/juce_graphics.h>

// The scope panel's texts: the capture strip under the scope and the tuner's readings.
namespace Thudvane
{
// A capture shorter than this is no note worth dragging out.
inline constexpr int captureMinimumSamples = 65;

// "Drag to DAW/THUDVANE  -  0.50 s" (seconds at the engine's rate, 0 when it has none), or the
// hint on how to make a capture.
juce::String captureStripText (int captureLength, double engineRate);
float captureStripAlpha (int captureLength);

// "C", "C#" ... "B" for pitch classes 0 to 11.
juce::String pitchClassName (int pitchClass);

// The cents readout's colour: in tune below 10 cents, orange below 25, red from there.
juce::Colour tunerCentsColour (float cents);

// What the tuner shows for a pitch (0 or less for none) and a target pitch class.
struct TunerReading
{
    bool hasPitch = false;
    juce::String note;    // "A1", or "--"
    juce::String detail;  // "55.0 Hz  +0c", or "no pitch detected"
    juce::Colour detailColour;
    juce::String target;  // "+300c to target", empty without a pitch

    bool operator== (const TunerReading&) const = default;
};

TunerReading tunerReading (float frequencyHz, int targetNote);
} // namespace Thudvane
