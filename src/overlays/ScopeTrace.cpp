/*
 * Maps a zoom step to ring entries and to the time they span, then places beat lines and trace
 * points across an area. Going down from 0 halves the entries shown; going up keeps the full ring
 * and makes the span four times longer per step.
 */
#include "overlays/ScopeTrace.h"

#include "overlays/RingReading.h"
#include "overlays/SpectrumAxis.h"
#include "overlays/TraceEnvelope.h"

#include <algorithm>
#include <cmath>

namespace Thudvane
{
int scopeZoomDown (int zoom)
{
    // Clamped before the step, so a stored 9 lands on 4 and no extreme value can overflow.
    return std::min (std::max (zoom, scopeMinZoom + 1), 5) - 1;
}

int scopeZoomUp (int zoom)
{
    return std::min (std::max (zoom, -4), scopeMaxZoom - 1) + 1;
}

juce::String scopeZoomLabel (int zoom)
{
    if (zoom == 0)
        return "1x";
    if (zoom < 0)
        return "1/" + juce::String (1 << std::min (-zoom, 30));
    // Two bits per step make 4^zoom; the cap keeps the shift inside 64 bits.
    return juce::String ((juce::int64) 1 << std::min (2 * zoom, 62)) + "x";
}

int scopeVisibleEntries (int zoom)
{
    return zoom <= 0 ? std::max (16, ScopeRing::size >> std::min (-zoom, 31)) : ScopeRing::size;
}

bool scopeReadsSlowRing (int zoom)
{
    return zoom > 0;
}

double scopeSpannedSamples (int zoom)
{
    return zoom <= 0 ? (double) scopeVisibleEntries (zoom) : (double) ScopeRing::size * std::pow (4.0, (double) zoom);
}

std::vector<int> scopeBeatLines (juce::Rectangle<int> area, double spannedSamples, double hostRate, double bpm)
{
    std::vector<int> lines;
    const double span = spannedSamples / analysisSampleRate (hostRate);
    const double beat = 60.0 / std::max (1.0, bpm);
    if (! (beat > 0.0001) || span / beat > 128.0)
        return lines;

    // Beats count from the area's left edge, not from a song position. At 44100 Hz, 120 bpm and
    // zoom 2 the span is 65536 / 44100 = 1.486 s, so lines fall at 0.5 and 1 s.
    for (int k = 1; (double) k * beat < span; ++k)
        lines.push_back ((int) std::round ((double) area.getX() + (double) area.getWidth() * (double) k * beat / span));
    return lines;
}

void buildScopeTrace (TraceEnvelope& out, juce::Rectangle<int> area, const float* entries, int count)
{
    out.clear();
    // Keeps the read index below from going negative; the next test keeps step from dividing by
    // zero.
    count = std::min (count, ScopeRing::size);
    if (count < 2)
        return;

    const float centreY = (float) (area.getY() + area.getHeight() / 2);
    const float swing = (float) area.getHeight() * 0.46f;
    const float step = (float) area.getWidth() / (float) (count - 1);

    for (int i = 0; i < count; ++i)
    {
        const float v = std::clamp (entries[ScopeRing::size - count + i], -1.0f, 1.0f);
        out.add ((float) area.getX() + step * (float) i, centreY - v * swing);
    }
}
} // namespace Thudvane
