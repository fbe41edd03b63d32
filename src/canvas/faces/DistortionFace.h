#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

struct CardFaceContext;
struct CurveTable;

// The Distortion and Waveshaper cards' faces: the static transfer curve (input level to output
// level) of the shaping the module applies, in the common graph box. The point functions are pure,
// so the curves can be checked without a window.

// What a Distortion card draws from: "distCurve", drive and bias with their modulation, the raw
// mix (percent) and, for the Waveshape curve, the slot's drawn curve (may be null).
struct DistortionFaceValues
{
    int curve = 0;
    float drive = 4.0f, bias = 0.0f, mix = 100.0f;
    std::shared_ptr<const CurveTable> table;
};

// The curve over inputs -1.5 .. 1.5 (33 points), or the Decimator's fixed staircase.
void distortionFacePoints (const DistortionFaceValues& values, juce::Rectangle<int> area,
                           std::vector<juce::Point<float>>& points);

// Only the Waveshape curve without a drawn curve asks to draw one.
bool distortionFaceShowsHint (const DistortionFaceValues& values) noexcept;

// What a Waveshaper card draws from: mode, character, drive and symmetry (percent) with their
// modulation and, in the Draw character of the Shape mode, the slot's drawn curve.
struct WaveshaperFaceValues
{
    int mode = 0, character = 0;
    float drive = 4.0f, symmetry = 0.0f;
    std::shared_ptr<const CurveTable> table;
};

// The curve over inputs -1 .. 1 (33 points); the mix is not shown.
void waveshaperFacePoints (const WaveshaperFaceValues& values, juce::Rectangle<int> area,
                           std::vector<juce::Point<float>>& points);

// The Shape mode's Draw character without a drawn curve asks to draw one.
bool waveshaperFaceShowsHint (const WaveshaperFaceValues& values) noexcept;

// Readers, painters and display states for the card face table. The display states follow the
// modulated values and the drawn curves, which may change without a parameter change.
DistortionFaceValues readDistortionFace (const CardFaceContext& context, int slot);
WaveshaperFaceValues readWaveshaperFace (const CardFaceContext& context, int slot);

void drawDistortionFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area);
juce::uint64 distortionFaceDisplayState (const CardFaceContext& context, int slot);
void drawWaveshaperFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area);
juce::uint64 waveshaperFaceDisplayState (const CardFaceContext& context, int slot);
