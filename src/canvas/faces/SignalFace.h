#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

struct CardFaceContext;
struct ScopeRing;

// Faces that show live signals of the engine: the Scope card's two rings as overlaid waveforms,
// and the Sub Generator card's two-cycle preview of its wave, which gives way to the shape of its
// envelope for five seconds after an envelope setting changed. The point functions are pure.

// The Scope: a sample's height in a trace rectangle (values clamped to -1 .. 1, 0.48 of the
// height each way from the middle), and the trace of a ring, oldest sample first, as a polyline
// that keeps each pixel column's first, lowest, highest and last sample.
float scopeSampleY (juce::Rectangle<int> r, float value) noexcept;
void scopeTracePoints (const ScopeRing& ring, juce::Rectangle<int> r, std::vector<juce::Point<float>>& points);

// A number that changes whenever the ring's trace would.
juce::uint64 scopeRingKey (const ScopeRing& ring) noexcept;

// The Sub Generator's envelope view state of one slot: the envelope values last seen (-1 before
// the first paint) and until when (UiClock milliseconds) the envelope view shows.
struct SubGenFaceState
{
    std::array<float, 4> values { -1.0f, -1.0f, -1.0f, -1.0f };
    double showUntilMs = 0.0;
};

// Notes the envelope values (attack, decay, sustain, release) a paint sees at that time and
// returns whether the envelope view shows. A change after the first look shows it for 5 s from
// now; the first look only records the values.
bool noteSubGenEnvelope (SubGenFaceState& state, const std::array<float, 4>& values, double nowMs) noexcept;

// Whether the envelope view shows at that time.
bool subGenEnvelopeShown (const SubGenFaceState& state, double nowMs) noexcept;

// The preview: two cycles of the wave with the current phase modulation depth, one point per
// column of the graph.
void subGeneratorWavePoints (float depth, juce::Rectangle<int> area, std::vector<juce::Point<float>>& points);

// The envelope view's path: base, attack peak, decay to sustain, the sustain hold (a quarter of
// the width) and the release back to the base; points[2].y is the sustain line.
void subGeneratorEnvelopePoints (const std::array<float, 4>& values, juce::Rectangle<int> area,
                                 std::vector<juce::Point<float>>& points);

void drawScopeFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area);
juce::uint64 scopeFaceDisplayState (const CardFaceContext& context, int slot);
void drawSubGeneratorFace (const CardFaceContext& context, juce::Graphics& g, int slot, juce::Rectangle<int> area);
juce::uint64 subGeneratorFaceDisplayState (const CardFaceContext& context, int slot);
