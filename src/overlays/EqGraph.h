#pragma once

#include "engine/modules/EqResponse.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <span>

// The EQ editor's response graph as pure functions of the graph rectangle G: the log-frequency and
// gain axes and their inverses, where a band's dot sits and which dot a point hits, the notes of
// the keyboard strip, the summed response of the bands, and the texts the graph shows.
//
// The frequency axis runs from 20 Hz at G's left edge to 20 kHz at its right edge (three decades);
// the gain axis from +30 dB at the top to -30 dB at the bottom, with 0 dB on the line cy = G.y +
// G.h / 2. The inverses divide by G's size: callers ask only for a graph with width and height.
namespace Thudvane
{
// The 0 dB line.
int eqGraphZeroLine (juce::Rectangle<int> graph);

// x(f) = G.x + G.w * log10 (min (f, 20000) / 20) / 3, the left edge below 20 Hz.
float eqGraphX (juce::Rectangle<int> graph, float frequencyHz);

// y(v) = cy - G.h / 2 * min (v, 30) / 30, the bottom edge below -30 dB.
float eqGraphY (juce::Rectangle<int> graph, float gainDb);

// The inverses: f = 20 * 1000^t with t = (x - G.x) / G.w (20 Hz left of the graph, not held at the
// right), and the gain of a height held to -30..30 dB.
float eqGraphFrequencyAt (juce::Rectangle<int> graph, float x);
float eqGraphGainAt (juce::Rectangle<int> graph, float y);

// Whether the graph has the size its inverses need.
inline bool eqGraphHasArea (juce::Rectangle<int> graph) { return graph.getWidth() > 0 && graph.getHeight() > 0; }

//==============================================================================
// A band's dot: at its shown frequency (stored frequency times the offset factor, held to
// 20..20000 Hz) and at its gain plus the drive; Low pass and High pass dots sit on the 0 dB line.
struct EqDot
{
    float shownFrequency = 1000.0f;
    float gainWithDrive = 0.0f;
    bool pass = false;
};

EqDot eqBandDot (int effectiveType, float storedFrequency, float gain, float offsetFactor, float driveDb);
juce::Point<float> eqDotPosition (juce::Rectangle<int> graph, const EqDot& dot);

// The first dot within 10 px of p, or -1; only points inside the graph hit.
int eqHitTestDots (juce::Rectangle<int> graph, std::span<const EqDot> dots, juce::Point<int> p);

//==============================================================================
// Notes: MIDI numbers, A4 = 69 = 440 Hz.
float eqNoteFrequency (int note);

// The nearest note of a frequency: round (69 + 12 log2 (max (f, 1) / 440)).
int eqNearestNote (float frequencyHz);

// "C4" for 60, sharps only; notes handed in are never negative.
juce::String eqNoteName (int note);

// The note under x on the keyboard strip, held to 12..127.
inline constexpr int eqLowestKey = 12, eqHighestKey = 127;
int eqNoteAtGraphX (juce::Rectangle<int> graph, int x);

// The stored frequency that shows a note through the offset factor, held to 20..20000 Hz.
float eqFrequencyForNote (int note, float offsetFactor);

// A key of the strip: its span on the axis (about a semitone to either side of the note) or
// nothing when it lies outside the graph or is narrower than 1.2 px.
struct EqKey
{
    float left = 0.0f, width = 0.0f;
    bool black = false;
};

bool eqKeyboardKey (juce::Rectangle<int> graph, int note, EqKey& key);

//==============================================================================
// The summed response is drawn at 129 points, i / 128 of the way across the graph.
inline constexpr int eqCurvePointCount = 129;
float eqCurveFrequency (int point);

// The response in dB of one band at each curve point, as the module designs it.
void eqAddBandResponse (const EqBandSettings& settings, double sampleRate, std::span<float, eqCurvePointCount> sumDb);

// The sample rate the graph and analyser use: the processor's, or 44100 before it has one.
double eqGraphSampleRate (double processorRate);

//==============================================================================
// Texts.

// The label of the selected or dragged band: "Band 2   1.20 kHz   D6". The frequency is the shown
// one: two decimals in kHz from 1 kHz, one decimal in Hz below 100 Hz, else the plain number.
juce::String eqBandLabelText (int band, float shownFrequency);

// The label's box: as wide as its text needs at 7 px a character, at least 132 + 18, at the graph's
// top right.
juce::Rectangle<int> eqBandLabelBox (juce::Rectangle<int> graph, const juce::String& text);

// "MIX 50%" and where it stands: right-aligned near the mix curve's right end (its last point's
// height), kept inside the graph under the band label.
juce::String eqMixLabelText (float mix);
juce::Rectangle<int> eqMixLabelBounds (juce::Rectangle<int> graph, float lastPointY);

//==============================================================================
// The graph's background, which depends on G only: frequency grid and gain lines, named frequency
// regions, and the keyboard strip's keys under the graph.
void drawEqGraphGrid (juce::Graphics&, juce::Rectangle<int> graph);
void drawEqFrequencyRegions (juce::Graphics&, juce::Rectangle<int> graph);
void drawEqKeyboardKeys (juce::Graphics&, juce::Rectangle<int> graph, juce::Rectangle<int> strip);
} // namespace Thudvane
