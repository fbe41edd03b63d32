#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The scope's time base and drawing: which ring entries a zoom shows and how many output samples
// they span, the beat grid over that span, and the trace of the entries.
namespace Thudvane
{
class TraceEnvelope;

inline constexpr int scopeMinZoom = -3;
inline constexpr int scopeMaxZoom = 4;

// The zoom stepper: "-" stops at -3, "+" at 4 (from any stored value).
int scopeZoomDown (int zoom);
int scopeZoomUp (int zoom);

// "1x" at 0; "1/2", "1/4", "1/8" below; "4x", "16x", "64x", "256x" above.
juce::String scopeZoomLabel (int zoom);

// The newest ring entries drawn: max (16, 4096 >> -z) of the analysis ring at z <= 0, all 4096
// of the slow ring (which keeps every 4^z-th sample) above.
int scopeVisibleEntries (int zoom);
bool scopeReadsSlowRing (int zoom);

// The output samples those entries span: the entries themselves, or 4096 x 4^z.
double scopeSpannedSamples (int zoom);

// x of each beat line: one per beat after the start while it lies inside the span, none when there
// would be more than 128 beats in it. The rate falls back to 44100 Hz, the tempo is at least 1 bpm.
std::vector<int> scopeBeatLines (juce::Rectangle<int> area, double spannedSamples, double hostRate, double bpm);

// Traces the newest `count` of a ring's entries (`entries` holds all of them, oldest first) across
// the area into `out`, cleared first, held within +-1 (+-0.46 of the height around the middle).
void buildScopeTrace (TraceEnvelope& out, juce::Rectangle<int> area, const float* entries, int count);
} // namespace Thudvane
