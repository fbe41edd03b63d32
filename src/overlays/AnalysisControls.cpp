/*
 * Paints the stepper and toggle pills straight into a graphics context, with no state between
 * calls. Both lay a rounded fill first, then the outline, then the text, so the text stays on top.
 * A toggle's progress is a second fill clipped to the measured width.
 */
#include "overlays/AnalysisControls.h"

#include "ui/ThudvaneTheme.h"

#include <algorithm>

namespace Thudvane
{
namespace
{
// A corner of half the height makes the ends semicircles.
void drawPill (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour fill)
{
    const float corner = (float) area.getHeight() / 2.0f;
    g.setColour (fill);
    g.fillRoundedRectangle (area.toFloat(), corner);
}

void drawPillOutline (juce::Graphics& g, juce::Rectangle<int> area)
{
    // Half a pixel in on each side keeps the 1 px stroke on whole pixels inside the area: a 100 px
    // width is stroked from 0.5 to 99.5.
    const juce::Rectangle<float> outline ((float) area.getX() + 0.5f, (float) area.getY() + 0.5f,
                                          (float) std::max (0, area.getWidth() - 1), (float) std::max (0, area.getHeight() - 1));
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawRoundedRectangle (outline, (float) area.getHeight() / 2.0f, 1.0f);
}

juce::Colour lit()
{
    return ThudvaneTheme::violet.withAlpha (0.28f);
}
} // namespace

void drawAnalysisStepper (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& label)
{
    drawPill (g, r, juce::Colours::black.withAlpha (0.3f));
    drawPillOutline (g, r);

    // A 60 px stepper leaves 16 px for the label; at 44 px or less nothing is left for it.
    const int b = std::min (22, r.getWidth());
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText ("-", r.getX(), r.getY(), b, r.getHeight(), juce::Justification::centred, false);
    g.drawText ("+", r.getRight() - b, r.getY(), b, r.getHeight(), juce::Justification::centred, false);

    g.setColour (ThudvaneTheme::violet);
    g.setFont (juce::Font (9.5f, juce::Font::bold));
    g.drawText (label, r.getX() + b, r.getY(), std::max (0, r.getWidth() - 2 * b), r.getHeight(),
                juce::Justification::centred, true);
}

// -1 means no measuring, distinct from 0 px for one just begun; 80 px at 0.5 gives 40.
int analysisToggleProgressWidth (juce::Rectangle<int> area, float progress)
{
    return progress < 0.0f ? -1 : juce::roundToInt ((float) area.getWidth() * progress);
}

void drawAnalysisToggle (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& label, bool active, float progress)
{
    drawPill (g, r, active ? lit() : juce::Colours::black.withAlpha (0.3f));

    if (progress >= 0.0f)
    {
        // The clip must end before the outline and label, or they would be cut off at the progress
        // edge. Clipping a full pill, not drawing a narrower one, keeps its left end's shape.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (r.withWidth (analysisToggleProgressWidth (r, progress)));
        drawPill (g, r, lit());
    }

    drawPillOutline (g, r);
    g.setColour (active || progress >= 0.0f ? juce::Colours::white : ThudvaneTheme::textSecondary);
    g.setFont (juce::Font (9.5f, juce::Font::bold));
    g.drawText (label, r, juce::Justification::centred, true);
}
} // namespace Thudvane
