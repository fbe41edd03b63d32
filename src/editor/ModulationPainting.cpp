/*
 * Draws the modulation panel with functions that keep no state: what they show comes from their
 * arguments, the layout and the theme. The static layer lays down backgrounds, titles and the
 * pad's grid, and the live functions paint the dot, values and traces over it without clearing
 * anything. Those parts use the panel's coordinates, so the Graphics needs its origin at the
 * panel's corner, while matrix rows count from the top of their own content. Curves become filled
 * outlines in Trace::stroke(), ahead of painting, so that painting them is a plain fill.
 */
#include "editor/ModulationPainting.h"

#include "editor/ModulationLayout.h"
#include "editor/ModulationMatrixModel.h"
#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"

namespace Thudvane::ModulationPainting
{
namespace
{
namespace ModLayout = ModulationLayout;
namespace Plots = ModulatorPlots;
using Rect = juce::Rectangle<int>;

const juce::Colour panelBackground { 0xff0f0f11 };
const juce::Colour black = juce::Colours::black;

juce::Font plainFont (float height) { return juce::Font (height, juce::Font::plain); }
juce::Font boldFont (float height)  { return juce::Font (height, juce::Font::bold); }

void drawSectionTitle (juce::Graphics& g, Rect area, const juce::String& title, juce::Colour colour)
{
    const juce::Point<float> centre ((float) area.getX() + 3.0f, (float) area.getY() + 6.0f);
    // Largest and faintest first, so the discs build up to a glowing dot. The widest reaches 8 px
    // from a centre at x + 3, thus to x + 11, which leaves the title at x + 14 clear of it.
    const std::pair<float, float> rings[] = { { 16.0f, 0.16f }, { 10.0f, 0.3f }, { 6.0f, 1.0f } };
    for (const auto& [diameter, alpha] : rings)
    {
        g.setColour (colour.withAlpha (alpha));
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
    }

    g.setColour (ThudvaneTheme::textPrimary.withAlpha (0.9f));
    g.setFont (boldFont (11.5f));
    TextFitting::drawLine (g, title,
                           juce::Rectangle<int> { area.getX() + 14, area.getY(), std::max (0, area.getWidth() - 14),
                                                  area.getHeight() },
                           juce::Justification::centredLeft);
}

void drawSectionBox (juce::Graphics& g, Rect section, const juce::String& title, juce::Colour colour)
{
    const auto area = section.toFloat();
    g.setColour (juce::Colours::white.withAlpha (0.035f));
    g.fillRoundedRectangle (area, 10.0f);
    g.setColour (colour.withAlpha (0.14f));
    // Moved in by half the stroke's width, so the 1 px border lies on whole pixels and inside the
    // section.
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, area.getWidth() - 1.0f, area.getHeight() - 1.0f, 10.0f, 1.0f);
    drawSectionTitle (g, ModLayout::sectionTitleArea (section), title, colour);
}

// The pad's lines run along the whole square: a grid line at every cell edge, the centre lines
// brighter.
void drawPadVerticalLine (juce::Graphics& g, int x)
{
    const auto square = ModLayout::padSquare();
    g.drawVerticalLine (x, (float) square.getY(), (float) square.getBottom());
}

void drawPadHorizontalLine (juce::Graphics& g, int y)
{
    const auto square = ModLayout::padSquare();
    g.drawHorizontalLine (y, (float) square.getX(), (float) square.getRight());
}

void drawPadSquare (juce::Graphics& g)
{
    const auto square = ModLayout::padSquare();
    g.setColour (black.withAlpha (0.35f));
    g.fillRoundedRectangle (square.toFloat(), 6.0f);
    g.setColour (ThudvaneTheme::magenta.withAlpha (0.45f));
    g.drawRoundedRectangle (square.toFloat().reduced (0.5f), 6.0f, 1.2f);

    const int cells = ModLayout::padGridCells;
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    // Starts at 1 and stops before the last cell, leaving the square's border to the outline.
    for (int k = 1; k < cells; ++k)
    {
        // Multiplied before dividing, so the integer remainder does not add up: a width of 150 in
        // 4 cells puts the third line at 112, where 3 * (150 / 4) would give 111.
        drawPadVerticalLine (g, square.getX() + square.getWidth() * k / cells);
        drawPadHorizontalLine (g, square.getY() + square.getHeight() * k / cells);
    }

    // Drawn after the grid so that the brighter lines stay on top where they meet it.
    g.setColour (juce::Colours::white.withAlpha (0.14f));
    drawPadVerticalLine (g, square.getCentreX());
    drawPadHorizontalLine (g, square.getCentreY());

    // The badges are fixed and belong here; the names and values beside them change and come from
    // drawPadAxisRow().
    for (int axis = 0; axis < 2; ++axis)
        drawSourceBadge (g, ModLayout::padAxisBadge (axis), ThudvaneTheme::magenta);
}

void drawMatrixHeaders (juce::Graphics& g)
{
    g.setColour (ThudvaneTheme::textSecondary);
    g.setFont (boldFont (8.5f));
    for (const auto& header : ModLayout::matrixHeaders)
        TextFitting::drawLine (g, header.text, ModLayout::matrixHeaderArea (header), juce::Justification::centred);

    g.setColour (juce::Colours::white.withAlpha (0.08f));
    // These coordinates are literals and do not follow the layout, so they have to be changed by
    // hand if the matrix moves.
    g.drawHorizontalLine (52, 806.0f, 1480.0f);
}

// Leaves the Graphics on the pill's dark colour, so a caller has to set its text colour
// afterwards.
void fillPill (juce::Graphics& g, Rect pill)
{
    g.setColour (black.withAlpha (0.32f));
    g.fillRoundedRectangle (pill.toFloat(), 3.5f);
}
} // namespace

// Order matters: the opaque background wipes what was there, and each section's box comes before
// what lies inside it, or its translucent fill would tint the contents.
void drawStaticLayer (juce::Graphics& g, int width)
{
    g.fillAll (panelBackground);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawHorizontalLine (0, 0.0f, (float) width);

    drawSectionBox (g, ModLayout::macroSection(), "MACRO CONTROLS", ThudvaneTheme::cyan);
    drawSectionBox (g, ModLayout::padSection(), "X-Y PAD", ThudvaneTheme::magenta);
    drawPadSquare (g);
    drawSectionBox (g, ModLayout::modulatorSection(), "MODULATORS", ThudvaneTheme::amber);

    // The backdrop for the plots; drawEnvelope() and drawLfo() add their lines to it and paint no
    // background.
    g.setColour (black.withAlpha (0.3f));
    g.fillRoundedRectangle (ModLayout::modulatorDisplay().toFloat(), 5.0f);

    drawSectionBox (g, ModLayout::matrixSection(), "MOD MATRIX", ThudvaneTheme::grey);
    g.setColour (ThudvaneTheme::textSecondary);
    g.setFont (boldFont (9.0f));
    // The width makes the text end 6 px left of the switch: with the switch at 1380 it is 568, and
    // 806 + 568 is 1374. The switch therefore has to lie right of 812.
    TextFitting::drawLine (g, "NOTE TRIGGER", juce::Rectangle<int> { 806, 14, ModLayout::midiSwitch().getX() - 812, 16 },
                           juce::Justification::centredRight);
    drawMatrixHeaders (g);
}

void drawSourceBadge (juce::Graphics& g, Rect area, juce::Colour colour)
{
    const auto x = (float) area.getX(), y = (float) area.getY(), w = (float) area.getWidth(), h = (float) area.getHeight();

    g.setColour (colour.withAlpha (0.16f));
    g.fillRoundedRectangle (x, y, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f), 3.0f);
    g.setColour (colour.withAlpha (0.6f));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f, 3.0f, 1.0f);

    // Four corner brackets and a centre dot.
    const float s = std::min (w, h);
    const auto inner = area.toFloat().reduced (0.12f * s);
    // Everything scales with the shorter side. At 20 px the inset is 2.4, an arm 6.8 long and 3.4
    // thick; two arms take 13.6 of the inner 15.2, so a gap of 1.6 keeps the brackets apart.
    const float length = 0.34f * s, thickness = 0.17f * s;

    g.setColour (colour);
    for (const bool right : { false, true })
    {
        for (const bool bottom : { false, true })
        {
            const float cornerX = right ? inner.getRight() : inner.getX();
            const float cornerY = bottom ? inner.getBottom() : inner.getY();
            // fillRect takes the top left corner, so right and bottom bars are shifted back by
            // their own size to point inwards. The two bars overlap in the corner, which would
            // show with a translucent colour.
            g.fillRect (right ? cornerX - length : cornerX, bottom ? cornerY - thickness : cornerY, length, thickness);
            g.fillRect (right ? cornerX - thickness : cornerX, bottom ? cornerY - length : cornerY, thickness, length);
        }
    }

    // At 20 px the dot is 6.4 wide and starts 6.8 from the edge, clear of the brackets, which end
    // at 5.8.
    const float dot = 0.32f * s;
    g.fillEllipse (juce::Rectangle<float> (dot, dot).withCentre (area.toFloat().getCentre()));
}

void drawKnobLabel (juce::Graphics& g, Rect cell, const juce::String& label, const juce::String& valueText, juce::Colour colour)
{
    const int x = cell.getX(), y = cell.getY(), w = cell.getWidth(), h = cell.getHeight();

    g.setColour (ThudvaneTheme::textSecondary);
    g.setFont (plainFont (8.5f));
    TextFitting::drawLine (g, label, ModLayout::knobLabelStrip (cell), juce::Justification::centred);

    // The label gets its height first and the pill what is left, up to 12 each. A cell of 70 by 60
    // gives a pill 50 wide at x + 10, y + 48; one 20 high leaves the pill 8, and one of 12 or less
    // leaves it none.
    const int labelHeight = std::min (h, 12);
    const int pillHeight = std::min (h - labelHeight, 12);
    const int inset = std::max (0, w / 7);
    const Rect pill (x + inset, y + h - pillHeight, std::max (0, w - 2 * inset), std::max (0, pillHeight));

    fillPill (g, pill);
    g.setColour (colour);
    g.setFont (boldFont (10.0f));
    TextFitting::drawLine (g, valueText, pill, juce::Justification::centred);
}

void drawModulatorTabs (juce::Graphics& g, int selectedTab)
{
    for (int k = 0; k < 4; ++k)
    {
        // Held in a variable because drawSourceBadge() changes the current colour before the text
        // is drawn.
        auto textColour = ThudvaneTheme::textSecondary;
        if (k == selectedTab)
        {
            g.setColour (ThudvaneTheme::amber.withAlpha (0.2f));
            // Painted first, so the badge and the name lie over the highlight. A selectedTab
            // outside 0 to 3 highlights nothing.
            g.fillRoundedRectangle (ModLayout::modulatorTabHighlight (k).toFloat(), 5.0f);
            textColour = ThudvaneTheme::amber;
        }

        drawSourceBadge (g, ModLayout::modulatorTabBadge (k), ThudvaneTheme::amber);
        g.setColour (textColour);
        g.setFont (boldFont (10.5f));
        TextFitting::drawLine (g, ModulationMatrix::tabName (k), ModLayout::modulatorTabText (k),
                               juce::Justification::centred);
    }
}

// Stores the outlines of a wide and a narrow stroke of the same path. Stroking is the costly part,
// so callers do it when the curve changes and drawTrace() merely fills the result.
void Trace::stroke (const juce::Path& path)
{
    glow.clear();
    line.clear();
    juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (glow, path);
    juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (line, path);
}

void drawTrace (juce::Graphics& g, const Trace& trace)
{
    // The wide outline goes first and faint, so that it shows as a halo around the solid line.
    g.setColour (ThudvaneTheme::amber.withAlpha (0.35f));
    g.fillPath (trace.glow);
    g.setColour (ThudvaneTheme::amber);
    g.fillPath (trace.line);
}

void drawEnvelope (juce::Graphics& g, const Plots::EnvelopePlot& plot, const juce::Path& fill, const Trace& trace)
{
    g.setFont (plainFont (8.5f));
    for (const auto& line : plot.grid)
    {
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.drawLine (line.x, Plots::envelopeTop, line.x, Plots::envelopeBottom, 1.0f);
        g.setColour (ThudvaneTheme::textSecondary);
        // A box 40 px wide centred on the grid line: at x 300 it runs from 280 to 320. Its y is a
        // literal and does not follow envelopeBottom.
        TextFitting::drawLine (g, line.label, juce::Rectangle<int> { juce::roundToInt (line.x - 20.0f), 169, 40, 11 },
                               juce::Justification::centred);
    }

    // Fill, then trace, then nodes: each has to stay readable over the one before.
    g.setColour (ThudvaneTheme::amber.withAlpha (0.1f));
    g.fillPath (fill);
    drawTrace (g, trace);

    for (const auto& node : plot.nodes)
    {
        g.setColour (ThudvaneTheme::amber.withAlpha (0.3f));
        g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (node));
        g.setColour (ThudvaneTheme::amber);
        g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (node));
    }
}

void drawLfo (juce::Graphics& g, const Trace& trace)
{
    // The faint centre line goes down before the trace so that the curve covers it.
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawLine (Plots::plotLeft, Plots::lfoCentre, Plots::plotLeft + Plots::plotWidth, Plots::lfoCentre, 1.0f);
    drawTrace (g, trace);
}

void drawDivisionCaption (juce::Graphics& g)
{
    const auto combo = ModLayout::lfoDivisionCombo();
    g.setColour (ThudvaneTheme::textSecondary);
    g.setFont (plainFont (9.0f));
    // 12 px high and starting 12 px above the box, so it ends at the box's top edge. The width of
    // 62 is fixed and does not follow the box.
    TextFitting::drawLine (g, "Division", juce::Rectangle<int> { combo.getX(), combo.getY() - 12, 62, 12 },
                           juce::Justification::centred);
}

void drawEditShapeLink (juce::Graphics& g)
{
    g.setColour (ThudvaneTheme::amber);
    g.setFont (boldFont (10.0f));
    // This is lettering only: the section tests the click itself, under the same shownLfoIsDrawn()
    // condition that leads to this call.
    TextFitting::drawLine (g, "Edit Shape ->", ModLayout::editShapeLink(), juce::Justification::centred);
}

void drawPadDot (juce::Graphics& g, float padX, float padY)
{
    const auto dot = Plots::padDotCentre (padX, padY);

    g.setColour (ThudvaneTheme::magenta.withAlpha (0.25f));
    // The lines take whole pixels, so the position is cut down while the dot keeps its fraction: a
    // centre at 120.7 puts the line on pixel column 120, which still contains it.
    drawPadVerticalLine (g, (int) dot.x);
    drawPadHorizontalLine (g, (int) dot.y);

    g.setColour (ThudvaneTheme::magenta.withAlpha (0.22f));
    g.fillEllipse (juce::Rectangle<float> (22.0f, 22.0f).withCentre (dot));
    const auto core = juce::Rectangle<float> (11.0f, 11.0f).withCentre (dot);
    g.setColour (ThudvaneTheme::magenta);
    g.fillEllipse (core);
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.drawEllipse (core, 1.0f);
}

void drawPadAxisRow (juce::Graphics& g, int axis, const juce::String& name, float value)
{
    // The value is printed as it comes; the caller has already limited it to ±100.
    g.setColour (ThudvaneTheme::textSecondary);
    g.setFont (boldFont (9.0f));
    TextFitting::drawLine (g, name, ModLayout::padAxisNameText (axis), juce::Justification::centredLeft);

    const auto pill = ModLayout::padAxisValuePill (axis);
    fillPill (g, pill);
    g.setColour (ThudvaneTheme::magenta);
    g.setFont (boldFont (9.5f));
    TextFitting::drawLine (g, Plots::padValueText (value), pill, juce::Justification::centred);
}

// Expects flash from 0 to 1, which keeps each opacity within range: the text runs from 0.7 to 1,
// the core from 0.2 to 1 and the rim from 0.12 to 0.57. At 0.5 the core is at 0.6.
void drawNoteLamp (juce::Graphics& g, float flash)
{
    g.setFont (boldFont (9.0f));
    g.setColour (ThudvaneTheme::textSecondary.withAlpha (0.7f + 0.3f * flash));
    TextFitting::drawLine (g, "MIDI", juce::Rectangle<int> { 1423, 14, 33, 16 }, juce::Justification::centredRight);

    // Skipped when nearly out, so a lamp at rest shows just its dim core. Halo and core share the
    // centre 1471, 22.
    if (flash > 0.01f)
    {
        g.setColour (ThudvaneTheme::accent.withAlpha (0.3f * flash));
        g.fillEllipse (1462.0f, 13.0f, 18.0f, 18.0f);
    }

    g.setColour (ThudvaneTheme::accent.withAlpha (0.2f + 0.8f * flash));
    g.fillEllipse (1467.0f, 18.0f, 8.0f, 8.0f);
    g.setColour (juce::Colours::white.withAlpha (0.12f + 0.45f * flash));
    g.drawEllipse (1467.0f, 18.0f, 8.0f, 8.0f, 1.0f);
}

void drawMatrixRow (juce::Graphics& g, int row, int contentWidth, bool bipolar, const juce::String& rangeText,
                    Rect mixKnob, double mixValue)
{
    // Counted from the top of the rows' content, where row 0 starts at y 0, not from the panel.
    const int y0 = ModLayout::matrixRowHeight * row;
    g.setColour (juce::Colours::white.withAlpha (0.025f));
    g.fillRoundedRectangle (0.0f, (float) y0, (float) contentWidth, (float) ModLayout::matrixRowHeight, 3.0f);

    // Polarity: "B" bipolar, "U" unipolar.
    const auto polarityColour = bipolar ? ThudvaneTheme::accent : ThudvaneTheme::textSecondary;
    const auto polarityCell = ModLayout::matrixPolarityCell (row);
    g.setColour (black.withAlpha (0.3f));
    g.fillRoundedRectangle (polarityCell.toFloat(), 3.0f);
    g.setColour (polarityColour.withAlpha (bipolar ? 0.55f : 0.3f));
    g.drawRoundedRectangle (polarityCell.toFloat().reduced (0.5f), 3.0f, 1.0f);
    g.setColour (polarityColour);
    g.setFont (boldFont (10.5f));
    TextFitting::drawLine (g, bipolar ? "B" : "U", polarityCell, juce::Justification::centred);

    // Start / End, or a dash for a row without a destination.
    const auto rangeCell = ModLayout::matrixRangeCell (row);
    g.setFont (boldFont (10.0f));
    // An empty text is the caller's sign for a row without a destination; the cell then gets no
    // box either.
    if (rangeText.isNotEmpty())
    {
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        g.fillRoundedRectangle (rangeCell.toFloat(), 3.0f);
        g.setColour (ThudvaneTheme::grey.withAlpha (0.35f));
        g.drawRoundedRectangle (rangeCell.toFloat().reduced (0.5f), 3.0f, 1.0f);
        g.setColour (ThudvaneTheme::textPrimary);
        TextFitting::drawLine (g, rangeText, rangeCell, juce::Justification::centred);
    }
    else
    {
        g.setColour (ThudvaneTheme::textSecondary.withAlpha (0.5f));
        // The dash is not ASCII, so it has to pass through fromUTF8(); JUCE's plain char
        // constructor expects ASCII.
        TextFitting::drawLine (g, juce::String::fromUTF8 ("\xe2\x80\x94"), rangeCell, juce::Justification::centred);
    }

    // The mix value beside its knob.
    const int available = 671 - mixKnob.getWidth() - mixKnob.getX();
    const int inset = std::max (0, available / 7);
    const Rect pill (mixKnob.getRight() + 3 + inset, y0 + 1, std::max (0, available - 2 * inset), 19);
    fillPill (g, pill);
    g.setColour (ThudvaneTheme::grey);
    g.setFont (boldFont (9.5f));
    // The value is already a percentage and is rounded, not scaled: 49.6 reads 50%.
    TextFitting::drawLine (g, juce::String (juce::roundToInt (mixValue)) + "%", pill, juce::Justification::centred);
}

juce::Image makeSourceDragImage (const juce::String& label)
{
    // The width is estimated at 6 px a character with a floor of 18, plus 16 of margin: four
    // characters give 40, an empty label 34. The last argument clears the image, so the area
    // outside the rounded corners stays transparent.
    juce::Image image (juce::Image::ARGB, std::max (6 * label.length(), 18) + 16, 18, true);
    juce::Graphics g (image);
    g.setColour (ThudvaneTheme::modulation.withAlpha (0.25f));
    g.fillRoundedRectangle (image.getBounds().toFloat(), 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.setFont (boldFont (9.5f));
    TextFitting::drawLine (g, label, image.getBounds(), juce::Justification::centred);
    return image;
}
} // namespace Thudvane::ModulationPainting
