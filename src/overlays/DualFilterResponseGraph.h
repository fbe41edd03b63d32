#pragma once

#include "overlays/DualFilterCurvePoints.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace Thudvane
{
// The dual filter editor's response strip: filter A's curve solid, filter B's dashed, over a dim
// box with its 0 dB line. Each curve is computed and stroked when its settings, the sample rate or
// the graph's rectangle change. A curve that has just changed is filled directly (it may well
// change again at the next frame, as a turned knob does); once it is painted again unchanged it is
// drawn into an image of its own (at the screen's pixel scale), and from then on the image is
// copied.
class DualFilterResponseGraph
{
public:
    // The box and its 0 dB line; nothing for a graph without width.
    static void paintBackground (juce::Graphics&, juce::Rectangle<int> graph);

    // Both curves and the legend.
    void paint (juce::Graphics&, juce::Rectangle<int> graph, const DualFilterCurveSettings& a,
                const DualFilterCurveSettings& b, double sampleRate);

    // How many times a curve has been computed since construction (each computation evaluates the
    // filter's response at every point of the curve).
    int getCurveBuildCount() const noexcept { return curveBuilds; }

    // The shape last filled for a curve (0 A, 1 B): the stroked, for B dashed, outline.
    const juce::Path& getCurveOutline (int filter) const { return curves[(size_t) filter].outline; }

    // Drops what is kept (the next paint computes both curves).
    void invalidate();

private:
    struct Curve
    {
        DualFilterCurveSettings settings;
        double sampleRate = 0.0;
        juce::Rectangle<int> graph;
        bool valid = false;
        juce::Path outline;
        juce::Image image;
        float imageScale = 0.0f;
        bool imageValid = false;
        bool paintedSinceBuilt = false;
    };

    void rebuild (Curve&, juce::Rectangle<int> graph, const DualFilterCurveSettings&, double sampleRate, bool dashed);
    static void render (Curve&, juce::Colour colour, float scale);

    std::array<Curve, 2> curves;
    int curveBuilds = 0;
    juce::Font legendFont { 9.0f, juce::Font::plain };
};
} // namespace Thudvane
