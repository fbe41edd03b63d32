#pragma once

#include "engine/modules/DualFilterResponse.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// What the cards of the filter modules (Filter, Dual Filter, PhatFilter, AutoFilter) plot: a
// magnitude response over 20 Hz .. 20 kHz (logarithmic) and -30 .. +30 dB in the common face graph
// of a card rectangle (x + 4 .. x + w - 4, y + 30 .. y + 110, 0 dB at y + 70). Levels beyond the
// scale lie on the graph's edges.
//
// The filter types the modules share are drawn from one set of responses, the Dual Filter editor's
// (dualFilterLevelsDb): a Filter card and a Dual Filter card set alike draw the same curve, and so
// does the Dual Filter's editor. Everything here is a pure function of the values read from the
// slot, so curves, captions and keys can be checked without a window.

//==============================================================================
// The Filter card. Its values as read: cutoff, resonance and drive with their modulation.
struct FilterFaceValues
{
    int type = 1;                // FilterType
    float cutoffHz = 1000.0f;
    float reso = 0.0f;           // 0 .. 1
    float drivePercent = 0.0f;
    int range = 0;               // "filterRange" choice
    int slope = 1;               // "filterSlope" choice: the slope of the passes, the width of Bandpass and Peak
    double sampleRate = 44100.0;
};

// AM, Chorus and S&H change the sound over time: their cards show only the 0 dB line.
bool filterFaceDrawsCurve (int type) noexcept;

// The value the mouse wheel changes on the card, as its caption: "12dB/oct", "Normal",
// "Range 24"; empty for types without one.
juce::String filterFaceCaption (int type, int slope, int range);

// The Filter's type as the Dual Filter settings that draw the same response. Bypass draws the
// plain low-pass at the cutoff (the slope left out).
Thudvane::DualFilterCurveSettings filterFaceCurveSettings (const FilterFaceValues& values) noexcept;

// The curve: one point per pixel column of the graph (33 at least), lifted by the drive; none for
// the types without a curve.
void filterFacePoints (const FilterFaceValues& values, juce::Rectangle<int> card, std::vector<juce::Point<float>>& points);

// A number that changes whenever the curve would.
juce::uint64 filterFaceKey (const FilterFaceValues& values, juce::Rectangle<int> card) noexcept;

//==============================================================================
// The Dual Filter card: each filter's values as read (cutoff, resonance and drive with their
// modulation; width and range clamped to their choices).
struct DualFilterFaceValues
{
    Thudvane::DualFilterCurveSettings a, b;
    double sampleRate = 44100.0;
};

// One filter's curve as for the Filter card: one point per column (33 at least), lifted by the
// drive; none for AM, Chorus and S&H.
void dualFilterFacePoints (const Thudvane::DualFilterCurveSettings& filter, double sampleRate, juce::Rectangle<int> card,
                           std::vector<juce::Point<float>>& points);

juce::uint64 dualFilterFaceKey (const Thudvane::DualFilterCurveSettings& filter, double sampleRate,
                                juce::Rectangle<int> card) noexcept;

//==============================================================================
// The PhatFilter card: its filter stage as the parameters hold it.
struct PhatFilterFaceValues
{
    int type = 0;                // PhatFilterType
    float cutoffHz = 1000.0f;
    float resoPercent = 0.0f;
    float drivePercent = 0.0f;
    int range = 0;               // "utilDonkeyFilterRange" choice
    double sampleRate = 44100.0;
};

// RingMod, AM, Chorus and S&H: no curve and no hint.
bool phatFilterFaceDrawsCurve (int type) noexcept;

// The level of the filter stage at a frequency; 0 for the types without a curve.
float phatFilterFaceLevelDb (const PhatFilterFaceValues& values, float frequencyHz);

// A coarse curve of 33 points across the graph; none for the types without a curve.
void phatFilterFacePoints (const PhatFilterFaceValues& values, juce::Rectangle<int> card,
                           std::vector<juce::Point<float>>& points);

juce::uint64 phatFilterFaceKey (const PhatFilterFaceValues& values, juce::Rectangle<int> card) noexcept;

//==============================================================================
// The AutoFilter card: its filter as the parameters set it, and the cutoff the engine runs now.
struct AutoFilterFaceValues
{
    int type = 2;                // 0 Highpass, 1 Bandpass, 2 Lowpass, 3 Peak
    float cutoffHz = 1000.0f;    // the knob's
    float resoPercent = 0.0f;
    int slope = 1;               // "utilAutoFilterSlope" choice: the width of Bandpass and Peak
    float liveCutoffHz = 1000.0f; // the engine's, as shown: within 20 .. 20000 Hz
    double sampleRate = 44100.0;
};

// The engine's cutoff as the card shows it: a value that is no number counts as 0, and the result
// lies within 20 .. 20000 Hz.
float autoFilterShownCutoff (float engineCutoffHz) noexcept;

// The AutoFilter's response at a cutoff, as Dual Filter settings.
Thudvane::DualFilterCurveSettings autoFilterFaceCurveSettings (const AutoFilterFaceValues& values, float cutoffHz) noexcept;

// The curve at a cutoff: one point per column (33 at least).
void autoFilterFacePoints (const AutoFilterFaceValues& values, float cutoffHz, juce::Rectangle<int> card,
                           std::vector<juce::Point<float>>& points);

juce::uint64 autoFilterFaceKey (const AutoFilterFaceValues& values, float cutoffHz, juce::Rectangle<int> card) noexcept;

// The x of the live cutoff's line, rounded to a whole pixel.
int autoFilterLiveLineX (juce::Rectangle<int> card, float liveCutoffHz) noexcept;

//==============================================================================
// The graph's axes, shared by the four faces.

// The level's y in the graph of a card: +-30 dB over +-40 px around y + 70, beyond on the edges;
// a level that is no number on the bottom.
float filterFaceLevelY (juce::Rectangle<int> card, float levelDb) noexcept;

// Points at count + 1 columns across the graph of a card with the levels at their frequencies:
// levelsAt fills the levels (dB) of the given frequencies (Hz).
void filterFaceCurve (juce::Rectangle<int> card, int count, float liftDb,
                      const std::function<void (const float* frequencies, float* levels, int n)>& levelsAt,
                      std::vector<juce::Point<float>>& points);
