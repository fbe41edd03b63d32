#pragma once

#include "overlays/TraceEnvelope.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <map>
#include <vector>

// What the analysis-view tests share: reading a path's points back and writing test signals.
namespace Thudvane::Testing
{
inline std::vector<juce::Point<float>> pathPoints (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.push_back ({ it.x1, it.y1 });
    return points;
}

// The most points any one pixel column of the path holds.
inline int mostPointsInAColumn (const juce::Path& path)
{
    std::map<int, int> perColumn;
    int most = 0;
    for (auto p : pathPoints (path))
        most = std::max (most, ++perColumn[(int) std::floor (p.x)]);
    return most;
}

// The highest and lowest y a trace reaches.
inline juce::Range<float> verticalRange (const TraceEnvelope& trace)
{
    float top = 1.0e9f, bottom = -1.0e9f;
    for (int i = 0; i < trace.getNumColumns(); ++i)
        top = std::min (top, trace.getTop (i)), bottom = std::max (bottom, trace.getBottom (i));
    return { top, bottom };
}

// The middle of the column where a trace reaches highest.
inline float xOfHighestPoint (const TraceEnvelope& trace)
{
    int best = 0;
    for (int i = 1; i < trace.getNumColumns(); ++i)
        if (trace.getTop (i) < trace.getTop (best))
            best = i;
    return (float) (trace.getFirstColumn() + best) + 0.5f;
}

// Pushes a sine of the frequency (at the rate) into anything with push(float), `count` samples.
template <typename Ring>
void pushSine (Ring& ring, double frequencyHz, double sampleRate, int count, float amplitude = 1.0f)
{
    for (int i = 0; i < count; ++i)
        ring.push (amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequencyHz * i / sampleRate));
}
} // namespace Thudvane::Testing
