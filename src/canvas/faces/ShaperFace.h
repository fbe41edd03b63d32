#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

struct CardFaceContext;
struct CurveTable;

// The Volume Shaper and Clip Distortion cards' faces: the shape each applies. The Volume Shaper
// draws one cycle of its drawn curve with a gradient fill and the cycle's length; the Clip
// Distortion draws its static transfer curve. The point and text functions are pure.

// One cycle of the drawn curve (97 points; flat on the centre line without a table): -1 at the box
// bottom, +1 at its top.
void volumeShaperPoints (const CurveTable* table, juce::Rectangle<int> area, std::vector<juce::Point<float>>& points);

// The cycle's length: "1 bar" for the first division or the division's name when synced (given
// as divisionText), else the rate in whole milliseconds ("250 ms").
juce::String volumeShaperCycleText (float sync, float division, float rateMs, const juce::String& divisionText);

// The hard clip whose ceiling and floor move with the symmetry, over inputs -1.5 .. 1.5 (33 points).
void clipDistortionPoints (float drivePercent, float symmetryPercent, juce::Rectangle<int> area,
                           std::vector<juce::Point<float>>& points);

void drawVolumeShaperFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area);
juce::uint64 volumeShaperDisplayState (const CardFaceContext& context, int slot);
void drawClipDistortionFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area);
