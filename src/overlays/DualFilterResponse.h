#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

// What the dual filter editor's graph draws of one filter: its level over 20 Hz to 20 kHz on a
// ±24 dB scale, from the filter's settings as the parameters hold them. Pure functions.
namespace Thudvane
{
// One filter's settings in the parameters' own units: type index (the stored one), cutoff in Hz,
// resonance and drive in percent, width and range choice indices.
struct DualFilterCurveSettings
{
    int type = 0;
    float cutoffHz = 1000.0f;
    float resoPercent = 0.0f;
    int width = 1;
    float drivePercent = 0.0f;
    int range = 0;

    bool operator== (const DualFilterCurveSettings&) const = default;
};

// Stage counts of the Range choices.
inline constexpr std::array<int, 8> dualFilterRangeStages { 12, 24, 36, 48, 60, 72, 84, 96 };

// Q multipliers of the Width choices where Width sets a band's width.
inline constexpr std::array<float, 4> dualFilterWidthQ { 0.4f, 1.0f, 2.2f, 4.5f };

// AM, Chorus and S&H change the sound over time, not by frequency: they draw no curve.
bool dualFilterDrawsCurve (int type);

// The level of a type at frequency f before the drive lift. Types without a curve give 0.
float dualFilterLevelDb (const DualFilterCurveSettings&, float frequencyHz, double sampleRate);

// The same at count frequencies at once, into levelsDb: the comb family's banks and the phaser's
// chain are designed once for all of them. The card faces of the filter modules draw from it too.
void dualFilterLevelsDb (const DualFilterCurveSettings&, const float* frequenciesHz, float* levelsDb, int count,
                         double sampleRate);

// How far the drive lifts the curve (up to 14 dB at 100 %).
float dualFilterDriveLiftDb (float drivePercent);

// The graph's frequency at point i of n + 1 across the graph (20 Hz at the left, 20 kHz at the
// right, logarithmic).
float dualFilterGraphFrequency (int i, int n);

// Where a level sits in the graph: 0 dB in the middle, ±24 dB at the edges, beyond them on the edge.
float dualFilterGraphY (juce::Rectangle<int> graph, float levelDb);

// The curve's points: max(64, width) + 1 of them from the left edge to the right one; none for a
// type without a curve or a graph without width.
std::vector<juce::Point<float>> dualFilterCurvePoints (juce::Rectangle<int> graph, const DualFilterCurveSettings&,
                                                       double sampleRate);
} // namespace Thudvane
