/*
 * Turns modulator settings and mouse positions into coordinates, paths and label text, without
 * keeping any state between calls. An envelope is first reduced to six nodes and a time grid, from
 * which its outline is then traced; an LFO's values go straight to a thinned path. The pad
 * functions convert in both directions between values and pixels.
 */
#include "editor/ModulatorPlots.h"

#include "editor/ModulationLayout.h"

#include <cmath>
#include <optional>

namespace Thudvane::ModulatorPlots
{
// Times share the width in proportion to the span. Attack 10, hold 0, decay 200, sustain 50 and
// release 300 give a total of 510, a plateau of 91.8 and a span of 601.8; the step is 200, with
// lines at 200, 400 and 600, and the plateau lies at y 118.
EnvelopePlot envelopePlot (float attack, float hold, float decay, float sustain, float release)
{
    EnvelopePlot plot;
    plot.total = std::max (1.0, (double) attack + hold + decay + release);
    const double tail = 0.18 * plot.total;
    plot.span = plot.total + tail;

    // Used when the span exceeds 60000 ms, where even a step of 10000 would give more than six
    // intervals.
    plot.step = 20000.0;
    for (double candidate : { 50.0, 100.0, 200.0, 250.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0 })
    {
        if (plot.span / candidate <= 6.0)
        {
            plot.step = candidate;
            break;
        }
    }

    const auto xAt = [&plot] (double t) { return plotLeft + (float) (plotWidth * t / plot.span); };

    for (double t = plot.step; t < plot.span; t += plot.step)
        plot.grid.push_back ({ t, xAt (t), gridLabel (t) });

    // The envelope is 100 px high, so one percent is one pixel.
    plot.sustainY = sustain < 0.0f ? envelopeBottom : envelopeBottom - std::min (sustain, 100.0f);

    const auto share = [&plot] (double segment) { return (float) (plotWidth * segment / plot.span); };
    const float xA = plotLeft + share (attack);
    const float xH = xA + share (hold);
    const float xD = xH + share (decay);
    const float xS = xD + share (tail);
    const float xR = xS + share (release);

    plot.nodes = { { { plotLeft, envelopeBottom }, { xA, envelopeTop }, { xH, envelopeTop },
                     { xD, plot.sustainY }, { xS, plot.sustainY }, { xR, envelopeBottom } } };
    return plot;
}

juce::String gridLabel (double timeMs)
{
    if (timeMs < 1000.0)
        return juce::String ((int) timeMs) + "ms";

    const double seconds = timeMs / 1000.0;
    return (timeMs < 10000.0 ? juce::String (seconds, 1) : juce::String (juce::roundToInt (seconds))) + "s";
}

juce::Path envelopeOutline (const EnvelopePlot& plot)
{
    juce::Path path;
    path.startNewSubPath (plot.nodes[0]);
    for (size_t i = 1; i < plot.nodes.size(); ++i)
        path.lineTo (plot.nodes[i]);
    return path;
}

float lfoY (float value)
{
    if (! std::isfinite (value))
        value = 0.0f;

    if (value < -1.0f)
        return lfoCentre + 51.52f;
    return lfoCentre - 51.52f * std::min (value, 1.0f);
}

juce::Path lfoOutline (const std::function<float (int)>& value, int count)
{
    juce::Path path;
    if (count <= 0)
        return path;

    // A single value would otherwise divide by zero in xAt.
    const int last = std::max (1, count - 1);
    const auto xAt = [last] (int k) { return plotLeft + plotWidth * (float) k / (float) last; };

    std::optional<juce::Point<float>> previous;
    const auto addPoint = [&] (int k, float y)
    {
        const juce::Point<float> p (xAt (k), y);
        if (! previous.has_value())
            path.startNewSubPath (p);
        else if (p != *previous)
            path.lineTo (p);
        previous = p;
    };

    // Each pixel column keeps its lowest and highest value, at their own times: fewer points than
    // values, the same outline.
    int column = -1;
    // These compare screen positions, where y grows downwards: lowY is the topmost point, so the
    // largest LFO value.
    float lowY = 0.0f, highY = 0.0f;
    int lowAt = 0, highAt = 0;

    // Emits the two extremes in time order, so the line never runs backwards. If both are the same
    // sample, addPoint drops the second.
    const auto flush = [&]
    {
        addPoint (std::min (lowAt, highAt), lowAt <= highAt ? lowY : highY);
        addPoint (std::max (lowAt, highAt), lowAt <= highAt ? highY : lowY);
    };

    // Anchors the line at the left edge, since the first column's extremes may both come later
    // than sample 0.
    addPoint (0, lfoY (value (0)));

    for (int k = 0; k < count; ++k)
    {
        const float y = lfoY (value (k));
        // With 341 values, samples 0 and 1 fall in column 0 and samples 2 and 3 in column 1. The
        // last sample lands in column 170, at the right edge.
        const int c = (int) (plotWidth * (float) k / (float) last);

        if (c != column)
        {
            if (column >= 0)
                flush();
            column = c;
            lowY = highY = y;
            lowAt = highAt = k;
        }
        else if (y < lowY)
        {
            lowY = y;
            lowAt = k;
        }
        else if (y > highY)
        {
            highY = y;
            highAt = k;
        }
    }

    // The loop flushes a column when the next one starts, so the final column is still pending
    // here.
    flush();
    return path;
}

// Full scale (100) sits at the square's edge, half its width from the centre.
juce::Point<float> padDotCentre (float padX, float padY)
{
    const auto square = ModulationLayout::padSquare().toFloat();
    const float half = 0.5f * square.getWidth();
    const float nx = juce::jlimit (-1.0f, 1.0f, padX / 100.0f);
    const float ny = juce::jlimit (-1.0f, 1.0f, padY / 100.0f);
    return { square.getCentreX() + half * nx, square.getCentreY() - half * ny };
}

// The inverse of padDotCentre inside the square: a mouse at (292, 68) gives 50 and 50, and those
// values put the dot back there.
juce::Point<float> padValuesAt (juce::Point<float> mouse)
{
    const auto square = ModulationLayout::padSquare().toFloat();
    const float half = 0.5f * square.getWidth();
    return { juce::jlimit (-1.0f, 1.0f, (mouse.x - square.getCentreX()) / half) * 100.0f,
             juce::jlimit (-1.0f, 1.0f, (square.getCentreY() - mouse.y) / half) * 100.0f };
}

float padValueDragged (float startValue, float deltaPixels, bool fine)
{
    return juce::jlimit (-100.0f, 100.0f, startValue + deltaPixels * (fine ? 0.25f : 1.0f));
}

juce::String padValueText (float value)
{
    return (value > 0.0f ? "+" : "") + juce::String (juce::roundToInt (value)) + "%";
}

// From 1.0 the twelfth fading step gives about 0.019 and the thirteenth returns exactly 0, so the
// fade ends instead of shrinking forever.
float nextNoteFlash (float flash, bool newNote)
{
    if (newNote)
        return 1.0f;
    return flash > 0.02f ? flash * 0.72f : 0.0f;
}

// The straight-line distance is cut to whole pixels: a move of (4, 4) is 5.66 px and counts as 5,
// still a click, while (5, 4) is a drag.
bool isSourceDrag (juce::Point<int> pressedAt, juce::Point<int> now)
{
    return (int) pressedAt.getDistanceFrom (now) >= 6;
}
} // namespace Thudvane::ModulatorPlots
