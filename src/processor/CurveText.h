#pragma once

#include "engine/PatchModel.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

// Text forms of the drawn curves, as they live in the "LAYOUT" tree.

namespace Thudvane
{
using CurveValues = std::array<float, CurveTable::size>;

// The LAYOUT stems of one curve family: the table key and the curve editor's node key.
struct CurveFamilyKeys
{
    const char* tableStem;
    const char* nodeStem;
};

const CurveFamilyKeys& curveFamilyKeys (CurveFamily family) noexcept;

// The curves in the order the LAYOUT reaction tries their stems (the six slot families, then LFO).
inline constexpr CurveFamily kCurveFamiliesInKeyOrder[] = {
    CurveFamily::distortion,         CurveFamily::volumeShaper,        CurveFamily::waveshaper,
    CurveFamily::sampleAmpEnvelope,  CurveFamily::samplePitchEnvelope, CurveFamily::pitchEnvelope,
    CurveFamily::lfo
};

// The six families with one curve per slot.
inline constexpr CurveFamily kSlotCurveFamilies[] = {
    CurveFamily::distortion,        CurveFamily::volumeShaper,        CurveFamily::waveshaper,
    CurveFamily::sampleAmpEnvelope, CurveFamily::samplePitchEnvelope, CurveFamily::pitchEnvelope,
};

// What a point edit starts from when the entry has no drawn curve yet.
const CurveValues& startingCurve (CurveFamily family) noexcept;

// The 129 values with five decimals each, joined by "," without spaces.
juce::String curveToText (const CurveValues& values);

// Reads a table text: exactly 129 comma-separated items, each read as a number as far as it reads
// as one. Drawn curves live on -1..1, so values from outside (presets, saved states) are limited
// to that range and a non-finite item reads as 0. Returns false and leaves values alone otherwise.
bool parseCurveText (const juce::String& text, CurveValues& values);

// Node strings of the curve editor: N, then x and y of every node, then the bends between them.
juce::String curveNodesToText (const std::vector<juce::Point<float>>& nodes, const std::vector<float>& bends);
bool parseCurveNodes (const juce::String& text, std::vector<juce::Point<float>>& nodes, std::vector<float>& bends);
} // namespace Thudvane
