#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <vector>

// The modulator display, the X-Y pad and the note lamp as numbers: where the envelope's shape,
// its time grid and the LFO's recent output are drawn, where the pad's dot sits and what a mouse
// position or a value drag makes of the pad's values. Panel coordinates throughout.
namespace Thudvane::ModulatorPlots
{
// The plot spans x 372 to 542; the envelope runs from y 168 (zero) up to y 68 (full level).
inline constexpr float plotLeft = 372.0f;
inline constexpr float plotWidth = 170.0f;
inline constexpr float envelopeTop = 68.0f;
inline constexpr float envelopeBottom = 168.0f;
inline constexpr float lfoCentre = 124.0f;

struct GridLine
{
    double timeMs;
    float x;
    juce::String label;
};

struct EnvelopePlot
{
    double total = 1.0;  // attack + hold + decay + release, at least 1 ms
    double span = 1.0;   // total plus the drawn length of the sustain plateau
    double step = 50.0;  // grid step in ms
    std::vector<GridLine> grid;
    float sustainY = envelopeBottom;
    // (372, 168), end of attack, end of hold, end of decay, end of the plateau, end of release.
    std::array<juce::Point<float>, 6> nodes;
};

// Times in ms, sustain in percent.
EnvelopePlot envelopePlot (float attack, float hold, float decay, float sustain, float release);

// A grid time as labelled: "200ms", "2.0s", "10s".
juce::String gridLabel (double timeMs);

// The envelope's outline through its six nodes.
juce::Path envelopeOutline (const EnvelopePlot& plot);

// Where an LFO value is drawn: 51.52 px per unit around y 124, values beyond +-1 at the edge and
// a value that is no number on the centre line.
float lfoY (float value);

// The LFO's recent output, oldest on the left: value(k) for k = 0 .. count - 1 spread over the
// plot's 170 px, through each pixel column's lowest and highest value at their own places.
juce::Path lfoOutline (const std::function<float (int)>& value, int count);

//==============================================================================
// The pad: 120 px square centred on (262, 98), up is positive Y, values -100..100.
juce::Point<float> padDotCentre (float padX, float padY);

// The values a mouse position sets; outside the square they stay at the edge.
juce::Point<float> padValuesAt (juce::Point<float> mouse);

// An axis value dragged by delta pixels from its start value: one unit per pixel, a quarter
// with shift held, kept within -100..100.
float padValueDragged (float startValue, float deltaPixels, bool fine);

// An axis value as its cell shows it: "+40%", "0%", "-100%".
juce::String padValueText (float value);

//==============================================================================
// The note lamp: full on a new note, then fading by 0.72 per tick and off once it is at or below
// 0.02.
float nextNoteFlash (float flash, bool newNote);

// A pressed source becomes a drag once the mouse has moved 6 px from the press.
bool isSourceDrag (juce::Point<int> pressedAt, juce::Point<int> now);
} // namespace Thudvane::ModulatorPlots
