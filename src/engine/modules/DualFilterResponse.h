#pragma once

#include <array>

// One dual filter's level by frequency, from its settings as the parameters hold them: what the
// dual filter editor's graph and the filter cards' faces draw. Pure functions: no state, callable
// from any thread. Where the levels sit in a graph is the views' business.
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
} // namespace Thudvane
