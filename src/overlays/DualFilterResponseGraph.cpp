/*
 * Draws two filter response curves and does the costly work only when something has changed. Each
 * curve carries the key it was built for, a stroked outline and an image. paint compares that key
 * with what is wanted, has rebuild make a new outline where they differ, and has render fill the
 * image once the same outline is painted again. paintBackground is static and touches none of this
 * state.
 */
#include "overlays/DualFilterResponseGraph.h"

#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"

namespace Thudvane
{
namespace
{
// A curve's stroke reaches this far past the graph where it runs along an edge.
constexpr int strokeMargin = 3;
} // namespace

void DualFilterResponseGraph::paintBackground (juce::Graphics& g, juce::Rectangle<int> graph)
{
    if (graph.getWidth() <= 0)
        return;

    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.fillRoundedRectangle (graph.toFloat(), 6.0f);

    g.setColour (juce::Colours::white.withAlpha (0.1f));
    // A fixed 60 px is the middle, where 0 dB belongs, of a graph 120 px high; the offset does not
    // follow the graph's height.
    g.fillRect (graph.getX(), graph.getY() + 60, graph.getWidth(), 1);
}

// Only the flags are cleared: until the next paint the old outline can still be read, and the
// image memory stays for render to reuse.
void DualFilterResponseGraph::invalidate()
{
    for (auto& curve : curves)
        curve.valid = false;
}

void DualFilterResponseGraph::rebuild (Curve& curve, juce::Rectangle<int> graph, const DualFilterCurveSettings& settings,
                                       double sampleRate, bool dashed)
{
    // The key is stored before the early return, so a type without a curve also counts as built.
    // Its empty outline makes paint skip it without coming back here each frame.
    curve.settings = settings;
    curve.sampleRate = sampleRate;
    curve.graph = graph;
    curve.valid = true;
    curve.outline.clear();
    curve.imageValid = false;
    curve.paintedSinceBuilt = false;

    if (! dualFilterDrawsCurve (settings.type) || graph.getWidth() <= 0)
        return;

    ++curveBuilds;
    const auto points = dualFilterCurvePoints (graph, settings, sampleRate);
    juce::Path line;
    // A path keeps a marker and two coordinates per point, three floats: 201 points reserve 604.
    line.preallocateSpace ((int) points.size() * 3 + 1);
    for (size_t i = 0; i < points.size(); ++i)
        i == 0 ? line.startNewSubPath (points[i]) : line.lineTo (points[i]);

    if (! dashed)
    {
        juce::PathStrokeType (1.8f).createStrokedPath (curve.outline, line);
        return;
    }

    // B: the dashes' outline, itself stroked, as its look has always been.
    const float dashes[] = { 5.0f, 4.0f };
    // The dashes come out already 1.6 px thick. Stroking their outline adds 0.8 px on every side,
    // so they end up about 3.2 px thick.
    juce::Path dashOutline;
    juce::PathStrokeType (1.6f).createDashedStroke (dashOutline, line, dashes, 2);
    juce::PathStrokeType (1.6f).createStrokedPath (curve.outline, dashOutline);
}

void DualFilterResponseGraph::render (Curve& curve, juce::Colour colour, float scale)
{
    const auto area = curve.graph.expanded (strokeMargin);
    const int width = juce::roundToInt ((float) area.getWidth() * scale);
    const int height = juce::roundToInt ((float) area.getHeight() * scale);

    // The image is kept from one curve to the next while its size stays.
    if (curve.image.getWidth() == std::max (width, 1) && curve.image.getHeight() == std::max (height, 1))
        curve.image.clear (curve.image.getBounds());
    else
        curve.image = juce::Image (juce::Image::ARGB, std::max (width, 1), std::max (height, 1), true);

    curve.imageScale = scale;
    curve.imageValid = true;

    juce::Graphics g (curve.image);
    // Translation comes before scaling: with the graph at x = 10 the strip starts at 7, so at
    // scale 2 the graph's left edge lands on pixel 6.
    g.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale));
    g.setColour (colour);
    g.fillPath (curve.outline);
}

void DualFilterResponseGraph::paint (juce::Graphics& g, juce::Rectangle<int> graph, const DualFilterCurveSettings& a,
                                     const DualFilterCurveSettings& b, double sampleRate)
{
    if (graph.getWidth() <= 0)
        return;

    const DualFilterCurveSettings* settings[] = { &a, &b };
    const float alphas[] = { 1.0f, 0.65f };

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    for (size_t filter = 0; filter < curves.size(); ++filter)
    {
        auto& curve = curves[filter];
        const auto& wanted = *settings[filter];
        // The rectangle is part of the key because the outline is in the graph's own coordinates,
        // so even a moved graph needs a new one.
        if (! curve.valid || ! (curve.settings == wanted) || curve.sampleRate != sampleRate || curve.graph != graph)
            rebuild (curve, graph, wanted, sampleRate, filter == 1);

        if (curve.outline.isEmpty())
            continue;

        const auto colour = ThudvaneTheme::grey.withAlpha (alphas[filter]);
        if (! curve.paintedSinceBuilt)
        {
            // Rasterised within the curve's own strip, as its image would be.
            curve.paintedSinceBuilt = true;
            // The saved state is restored at the end of this block, so the narrowed clip does not
            // reach the next curve or the legend.
            const juce::Graphics::ScopedSaveState saved (g);
            if (g.reduceClipRegion (graph.expanded (strokeMargin)))
            {
                g.setColour (colour);
                g.fillPath (curve.outline);
            }
            continue;
        }

        // A new scale needs only new pixels; the outline is kept and the response is not computed
        // again.
        if (! curve.imageValid || curve.imageScale != scale)
            render (curve, colour, scale);

        const auto origin = graph.expanded (strokeMargin).getPosition().toFloat();
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        // Undoes the scaling of render: at scale 1.5 an image 309 px wide covers 206 units, one
        // image pixel to one screen pixel.
        g.drawImageTransformed (curve.image, juce::AffineTransform::scale (1.0f / scale).translated (origin));
    }

    g.setColour (ThudvaneTheme::textSecondary);
    g.setFont (legendFont);
    TextFitting::drawLine (g, "A", juce::Rectangle<int> { graph.getX() + 6, graph.getY() + 4, 20, 12 },
                           juce::Justification::centredLeft);
    TextFitting::drawLine (g, "- - B", juce::Rectangle<int> { graph.getX(), graph.getY() + 4, 40, 12 },
                           juce::Justification::centredRight);
}
} // namespace Thudvane
