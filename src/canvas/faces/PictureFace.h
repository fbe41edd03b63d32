#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

struct CardFaceContext;
struct CurveTable;

// Small pictures of what four utility modules do: the Fundamental Booster's bell around the
// tracked fundamental, the Pitch Envelope's drawn curve with its playhead, the Advanced Reverb's
// decaying oscillation, and the Group card's Open Group button. The point and text functions are
// pure.

// The level axis of these faces: +-30 dB over +-40 px around y + 70 of the card area; beyond
// -30 dB the bottom edge.
float pictureFaceDbToY (juce::Rectangle<int> area, double db) noexcept;

// Fundamental Booster: the quality of a width in octaves (0.1 .. 60), the response in dB of the
// boost at a frequency, the curve over 125 Hz .. 8 kHz (one point per column, 33 at least), the
// half length of the width bar and the caption ("6.0 dB   1.00 oct").
double boosterQuality (float widthOctaves) noexcept;
double boosterResponseDb (float boostDb, float widthOctaves, double sampleRate, double frequency) noexcept;
void boosterCurvePoints (float boostDb, float widthOctaves, double sampleRate, juce::Rectangle<int> area,
                         std::vector<juce::Point<float>>& points);
float boosterBarHalfLength (float widthOctaves, juce::Rectangle<int> area) noexcept;
bool boosterShowsWidthBar (float boostDb) noexcept;
juce::String boosterCaption (float boostDb, float widthOctaves);

// Pitch Envelope: the drawn curve over the envelope's time (49 points, flat without a table) and
// the playhead's x for the module's position (clamped to 0 .. 1).
void pitchEnvelopePoints (const CurveTable* table, juce::Rectangle<int> area, std::vector<juce::Point<float>>& points);
float pitchEnvelopePlayheadX (juce::Rectangle<int> area, float position) noexcept;

// Advanced Reverb: the decaying oscillation (65 points around y + 63) and the mode caption
// ("Chamber (Ctrl+scroll)").
void advancedReverbPoints (float decayPercent, float sizePercent, juce::Rectangle<int> area,
                           std::vector<juce::Point<float>>& points);
juce::String advancedReverbCaption (float rawMode);

// Group: the Open Group button of a card at that rectangle (in the same coordinates); empty for a
// card 44 px high or less.
juce::Rectangle<int> openGroupButtonArea (juce::Rectangle<int> card) noexcept;

// Painters and display states for the card face table.
void drawFundamentalBoosterFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area);
juce::uint64 fundamentalBoosterDisplayState (const CardFaceContext& context, int slot);
void drawPitchEnvelopeFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area);
juce::uint64 pitchEnvelopeDisplayState (const CardFaceContext& context, int slot);
void drawAdvancedReverbFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area);
void drawGroupFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area);
