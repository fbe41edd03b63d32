// What the EQ editor draws around its controls: the title bar's band, the band rows (body, header,
// knob captions and value boxes) and the main strip. The knobs and boxes draw themselves; the
// response graph draws in EqEditorGraph.cpp.

#include "overlays/EqEditorOverlay.h"

#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"
#include "parameters/ModuleTypes.h"

namespace Thudvane
{
namespace
{

void drawFitted (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification)
{
    TextFitting::drawLine (g, text, area, justification);
}

bool isPaintedPassType (int type)
{
    return type == (int) EqBandType::lowPass || type == (int) EqBandType::highPass;
}
} // namespace

void EqEditorOverlay::paintPanelBackdrop (juce::Graphics& g, juce::Rectangle<int> panel)
{
    // The 50 px title bar: rounded at the top only, its lower half a little lighter, a violet rule
    // under it and an accent bar before the title.
    const auto p = panel.toFloat();
    g.setColour (juce::Colours::white.withAlpha (0.025f));
    g.fillRoundedRectangle (p.withHeight (50.0f), 10.0f);
    g.setColour (juce::Colours::white.withAlpha (0.03f));
    g.fillRect (juce::Rectangle<float> (p.getX(), p.getY() + 25.0f, p.getWidth(), 25.0f));

    g.setColour (ThudvaneTheme::violet.withAlpha (0.28f));
    g.fillRect (juce::Rectangle<float> (p.getX() + 10.0f, p.getY() + 49.0f, std::max (p.getWidth() - 20.0f, 0.0f), 1.0f));

    g.setColour (ThudvaneTheme::violet);
    g.fillRoundedRectangle (p.getX() + 10.0f, p.getY() + 13.0f, 3.0f, 18.0f, 1.5f);

    // The graph's grid, regions and keys depend on its rectangle alone: they are kept with the panel.
    paintGraphBackground (g);
}

void EqEditorOverlay::paintLiveContent (juce::Graphics& g, juce::Rectangle<int>)
{
    const auto a = areas();
    paintGraphArea (g, a);
    drawMainControls (g);
}

//==============================================================================
void EqEditorOverlay::drawBandRows (juce::Graphics& g)
{
    if (! isAttached())
        return;

    for (int b = 0; b < shownRowCount(); ++b)
        if (g.clipRegionIntersects (rowBounds (b)))
            drawBandRow (g, b);
}

void EqEditorOverlay::drawBandRow (juce::Graphics& g, int b)
{
    const int type = built.types[(size_t) b];
    const auto colour = ThudvaneTheme::eqBandColour (type);
    const bool bypassed = built.bypassed[(size_t) b];
    const bool collapsed = built.collapsed[(size_t) b];
    const bool selected = b == selectedBand;
    const auto row = rowBounds (b);
    const auto decor = eqBandRowDecor (row, built.easy, collapsed, type);
    const float x = (float) row.getX(), y = (float) row.getY();
    const float r = (float) (row.getX() + std::max (row.getWidth() - 8, 0));

    // Body, outline and the colour bar at the left edge.
    const auto body = decor.body;
    g.setColour (juce::Colours::white.withAlpha (bypassed ? 0.018f : 0.038f));
    g.fillRoundedRectangle (body, 7.0f);

    const juce::Rectangle<float> outline (body.getX() + 0.5f, body.getY() + 0.5f, std::max (body.getWidth() - 1.0f, 0.0f),
                                          std::max (body.getHeight() - 1.0f, 0.0f));
    g.setColour (selected ? colour.withAlpha (0.85f) : juce::Colours::white.withAlpha (0.07f));
    g.drawRoundedRectangle (outline, 7.0f, selected ? 1.4f : 1.0f);

    g.setColour (colour.withAlpha (bypassed ? 0.28f : 0.9f));
    g.fillRoundedRectangle (body.getX() + 1.5f, body.getY() + 6.0f, 3.0f, body.getHeight() - 12.0f, 1.5f);

    // Header boxes: remove, collapse and bypass.
    if (! built.easy)
    {
        g.setColour (ThudvaneTheme::textSecondary.withAlpha (0.7f));
        g.drawLine (r - 7.0f, y + 6.0f, r + 2.0f, y + 15.0f, 1.4f);
        g.drawLine (r + 2.0f, y + 6.0f, r - 7.0f, y + 15.0f, 1.4f);

        const float bx = r - 40.5f, by = y + 6.5f;
        juce::Path chevron;
        chevron.startNewSubPath (bx, by);
        if (collapsed)
        {
            chevron.lineTo (bx + 8.0f, by + 4.0f);
            chevron.lineTo (bx, by + 8.0f);
        }
        else
        {
            chevron.lineTo (bx + 4.0f, by + 8.0f);
            chevron.lineTo (bx + 8.0f, by);
        }
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.strokePath (chevron, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        g.setColour (bypassed ? ThudvaneTheme::selection : juce::Colours::white.withAlpha (0.4f));
        g.drawEllipse (r - 24.0f, y + 5.5f, 10.0f, 10.0f, 1.3f);
        g.drawLine (r - 19.0f, y + 5.0f, r - 19.0f, y + 10.5f, 1.3f);
    }

    // Header text: the type dot (hollow for the pass types), the band's number and its type.
    g.setColour (colour.withAlpha (bypassed ? 0.35f : 1.0f));
    if (isPaintedPassType (type))
        g.drawEllipse (decor.dot, 1.4f);
    else
        g.fillEllipse (decor.dot);

    g.setFont (juce::Font (9.5f, juce::Font::bold));
    g.setColour (selected ? ThudvaneTheme::textPrimary : ThudvaneTheme::textSecondary);
    drawFitted (g, "Band " + juce::String (b + 1), decor.label, juce::Justification::centredLeft);

    g.setFont (juce::Font (8.5f, juce::Font::plain));
    g.setColour (colour.withAlpha (bypassed ? 0.3f : 0.6f));
    drawFitted (g, eqBandTypeName (type), decor.typeName, juce::Justification::centredLeft);

    if (collapsed)
        return;

    const auto values = readBand (b);
    drawBandKnobCaption (g, colour, decor.freqCaption, "Freq", eqFrequencyText (values.freq, freqOffsetFactor()));
    if (! decor.gainCaption.isEmpty())
        drawBandKnobCaption (g, colour, decor.gainCaption, "Gain", eqDecibelText (values.gain));
    drawBandKnobCaption (g, colour, decor.qCaption, type == (int) EqBandType::mShape ? "Width" : "Q",
                         eqTwoDecimalText (values.q));

    g.setFont (juce::Font (9.0f, juce::Font::bold));
    g.setColour (ThudvaneTheme::textSecondary);
    drawFitted (g, "Type", decor.typeLabel, juce::Justification::centred);
    drawFitted (g, "Slope", decor.slopeLabel, juce::Justification::centred);

    if (type == (int) EqBandType::mResonator)
    {
        drawBandKnobCaption (g, colour, decor.lowCaption, "Range Low", eqRangePercentText (values.low));
        drawBandKnobCaption (g, colour, decor.highCaption, "Range High", eqRangePercentText (values.high));
    }
    else if (type == (int) EqBandType::mShape)
    {
        drawBandKnobCaption (g, colour, decor.lowCaption, "Out", eqDecibelText (values.low));
        drawBandKnobCaption (g, colour, decor.highCaption, "In", eqDecibelText (values.high));
    }
}

void EqEditorOverlay::drawBandKnobCaption (juce::Graphics& g, juce::Colour valueColour, juce::Rectangle<int> area,
                                           const juce::String& caption, const juce::String& value)
{
    const auto l = eqKnobCaptionLayout (area);

    g.setFont (juce::Font (9.0f, juce::Font::bold));
    g.setColour (ThudvaneTheme::textSecondary);
    drawFitted (g, caption, l.caption, juce::Justification::centred);

    g.setColour (juce::Colours::black.withAlpha (0.32f));
    g.fillRoundedRectangle (l.valueBox.toFloat(), 3.5f);

    g.setFont (juce::Font (9.5f, juce::Font::bold));
    g.setColour (valueColour);
    drawFitted (g, value, l.valueBox, juce::Justification::centred);
}

void EqEditorOverlay::drawMainControls (juce::Graphics& g)
{
    if (! isAttached())
        return;

    const auto strip = mainStripBounds();
    if (! g.clipRegionIntersects (strip))
        return;

    g.setFont (juce::Font (9.5f, juce::Font::bold));
    g.setColour (ThudvaneTheme::textSecondary);
    drawFitted (g, "Main controls", eqMainStripHeading (strip), juce::Justification::centred);

    const auto& controls = eqMainControls (built.easy);
    const int count = eqMainControlCount (built.easy);
    for (int i = 0; i < count; ++i)
    {
        const auto column = eqMainStripColumn (strip, i, count);

        g.setFont (juce::Font (9.0f, juce::Font::bold));
        g.setColour (ThudvaneTheme::textSecondary);
        drawFitted (g, controls[(size_t) i].caption, column.caption, juce::Justification::centred);

        g.setColour (juce::Colours::black.withAlpha (0.32f));
        g.fillRoundedRectangle (column.valueBox.toFloat(), 3.5f);

        g.setFont (juce::Font (9.5f, juce::Font::bold));
        g.setColour (ThudvaneTheme::violet);
        drawFitted (g, eqMainValueText (controls[(size_t) i].name, load (mainValues[(size_t) i])), column.valueBox,
                    juce::Justification::centred);
    }
}
} // namespace Thudvane
