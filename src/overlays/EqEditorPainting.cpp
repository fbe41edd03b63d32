// What the EQ editor's frame draws around its parts: the title bar's band with the analyser's
// selector, the graph's background (kept with the panel) and the main strip. The graph and the band
// rows draw themselves.

#include "overlays/EqEditorOverlay.h"

#include "parameters/ModuleTypes.h"
#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"

namespace Thudvane
{
namespace
{
constexpr const char* analyserButtonLabels[] = { "In", "Out", "Both" };

// The title bar's band: its lighter lower half, the rule under it (inset from the panel's sides)
// and the accent bar before the title.
constexpr float titleBandCorner = 10.0f;
constexpr float titleRuleInset = 10.0f;
const juce::Rectangle<float> titleAccentBar { 10.0f, 13.0f, 3.0f, 18.0f };

// The lit selector button's pill inside its button, and the line between the graph and the rows.
constexpr float selectorPillInset = 1.5f;
constexpr int graphSeparatorGap = 4;

juce::Colour analyserModeColour (int mode)
{
    switch (mode)
    {
        case 0: return ThudvaneTheme::violet;
        case 1: return ThudvaneTheme::modulation;
        default: return ThudvaneTheme::eqBell;
    }
}

void drawFitted (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification)
{
    TextFitting::drawLine (g, text, area, justification);
}
} // namespace

void EqEditorOverlay::paintPanelBackdrop (juce::Graphics& g, juce::Rectangle<int> panel)
{
    // The title bar: rounded at the top only, its lower half a little lighter, a violet rule along
    // its bottom and an accent bar before the title.
    const auto p = panel.toFloat();
    const auto bar = p.withHeight ((float) frameSpec().titleBarHeight);
    g.setColour (juce::Colours::white.withAlpha (0.025f));
    g.fillRoundedRectangle (bar, titleBandCorner);
    g.setColour (juce::Colours::white.withAlpha (0.03f));
    g.fillRect (bar.withTrimmedTop (bar.getHeight() * 0.5f));

    g.setColour (ThudvaneTheme::violet.withAlpha (0.28f));
    g.fillRect (bar.withTop (bar.getBottom() - 1.0f).reduced (titleRuleInset, 0.0f));

    g.setColour (ThudvaneTheme::violet);
    g.fillRoundedRectangle (titleAccentBar + p.getPosition(), titleAccentBar.getWidth() * 0.5f);

    // The graph's grid, regions and keys depend on its rectangle alone: they are kept with the panel.
    paintGraphBackground (g);
}

void EqEditorOverlay::paintGraphBackground (juce::Graphics& g)
{
    if (! isAttached())
        return;

    const auto a = areas();
    const auto graphArea = a.graph;

    // Advanced mode: the line between the graph and the band rows' column.
    if (! rows.shown().easy)
    {
        const float x = (float) (graphArea.getRight() + graphSeparatorGap);
        g.setColour (ThudvaneTheme::eqBell.withAlpha (0.6f));
        g.drawLine (x, (float) graphArea.getY(), x, (float) graphArea.getBottom(), 1.5f);
    }

    if (eqGraphHasArea (graphArea))
    {
        drawEqGraphGrid (g, graphArea);
        drawEqFrequencyRegions (g, graphArea);
    }

    drawEqKeyboardKeys (g, graphArea, a.keyboardStrip);
}

void EqEditorOverlay::paintLiveContent (juce::Graphics& g, juce::Rectangle<int>)
{
    if (! isAttached())
        return;

    drawAnalyserSelector (g);
    drawMainControls (g);
}

void EqEditorOverlay::drawAnalyserSelector (juce::Graphics& g)
{
    const auto selector = analyserSelectorBounds();
    if (! g.clipRegionIntersects (selector))
        return;

    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.fillRoundedRectangle (selector.toFloat(), (float) selector.getHeight() * 0.5f);

    const int mode = graphView.getAnalyserMode();
    for (int i = 0; i < 3; ++i)
    {
        const auto button = analyserButtonBounds (i);
        if (i == mode)
        {
            const auto pill = button.toFloat().reduced (selectorPillInset);
            g.setColour (analyserModeColour (i));
            g.fillRoundedRectangle (pill, pill.getHeight() * 0.5f);
            g.setColour (juce::Colours::black.withAlpha (0.85f));
            g.setFont (juce::Font (9.5f, juce::Font::bold));
        }
        else
        {
            g.setColour (ThudvaneTheme::textSecondary);
            g.setFont (juce::Font (9.5f, juce::Font::plain));
        }
        TextFitting::drawLine (g, analyserButtonLabels[i], button, juce::Justification::centred);
    }
}

void EqEditorOverlay::drawMainControls (juce::Graphics& g)
{
    const auto strip = mainStripBounds();
    if (! g.clipRegionIntersects (strip))
        return;

    g.setFont (juce::Font (9.5f, juce::Font::bold));
    g.setColour (ThudvaneTheme::textSecondary);
    drawFitted (g, "Main controls", eqMainStripHeading (strip), juce::Justification::centred);

    const bool easy = rows.shown().easy;
    const auto& controls = eqMainControls (easy);
    const int count = eqMainControlCount (easy);
    for (int i = 0; i < count; ++i)
    {
        const auto column = eqMainStripColumn (strip, i, count);

        g.setFont (juce::Font (9.0f, juce::Font::bold));
        g.setColour (ThudvaneTheme::textSecondary);
        drawFitted (g, controls[(size_t) i].caption, column.caption, juce::Justification::centred);

        g.setColour (juce::Colours::black.withAlpha (0.32f));
        g.fillRoundedRectangle (column.valueBox.toFloat(), 3.5f);

        const auto* raw = mainValues[(size_t) i];
        g.setFont (juce::Font (9.5f, juce::Font::bold));
        g.setColour (ThudvaneTheme::violet);
        drawFitted (g, eqMainValueText (controls[(size_t) i].name, raw != nullptr ? raw->load (std::memory_order_relaxed) : 0.0f),
                    column.valueBox, juce::Justification::centred);
    }
}
} // namespace Thudvane
