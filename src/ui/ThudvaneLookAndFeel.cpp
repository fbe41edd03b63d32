/*
 * Paints the editor's buttons, menus, combo boxes, sliders and knobs when JUCE asks for them,
 * choosing a slider's shape from the properties set on it. Buttons and combo boxes find their
 * rectangle through drawnAreaOf, while sliders get theirs from getSliderLayout, so mouse positions
 * and drawing agree. Sliders without a special shape here go on to LookAndFeel_V4. Knob outlines
 * are kept in two member caches that change during painting without a lock, so one instance must
 * not paint on two threads at once.
 */
#include "ui/ThudvaneLookAndFeel.h"

#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"

#include <cmath>

namespace Thudvane
{
namespace
{
// The dark fills of controls and text fields, and of menus and dialogs; used nowhere else.
const juce::Colour controlFill { 0xff1c1b19 };
const juce::Colour menuFill { 0xff1a1918 };

const juce::Colour black = juce::Colours::black;

// The modulation offset a view left on the control, in proportional units; anything unusable is 0.
double modOffsetOf (const juce::Component& component)
{
    const auto* value = component.getProperties().getVarPointer (ControlProperties::modOffset);
    if (value == nullptr)
        return 0.0;

    const double offset = (double) *value;
    // A NaN would pass the callers' test against 0 and their clamping, and end up in the
    // coordinates of the marker.
    return std::isfinite (offset) ? offset : 0.0;
}

juce::Point<float> pointOnArc (float cx, float cy, float radius, float angle)
{
    // Angles are in radians, clockwise from the top, with y growing downwards: 0 gives (cx, cy -
    // radius) and a quarter turn gives (cx + radius, cy). Path::addCentredArc counts the same way,
    // so the pointer and the dot line up with the arcs.
    return { cx + radius * std::sin (angle), cy - radius * std::cos (angle) };
}

juce::Path arcPath (float cx, float cy, float radius, float fromAngle, float toAngle)
{
    juce::Path arc;
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, fromAngle, toAngle, true);
    return arc;
}

juce::PathStrokeType arcStroke (float width)
{
    // Rounded ends reach half the stroke width past the arc's first and last angle.
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

// The knob's proportions, from the smaller side of its area.
constexpr float kKnobDiameter = 0.72f;  // of the side
// In an area 50 px square the knob is 36 across with a radius of 18, and the arc runs at 22.32.
// The glow, 4.68 wide, then reaches 24.66, just inside the 25 px to the edge, so raising a
// proportion can push it out of the area.
constexpr float kArcRadius = 1.24f;     // of the knob radius
constexpr float kTrackWidth = 0.055f;   // of the knob diameter

// Tracks remembered at once: a view rarely has more knob sizes than this.
constexpr size_t kTrackCacheSize = 8;

// Value arcs remembered at once: about every knob a view shows.
constexpr size_t kValueArcCacheSize = 96;

void fillCircle (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.fillEllipse (centre.x - diameter * 0.5f, centre.y - diameter * 0.5f, diameter, diameter);
}

juce::Rectangle<float> halfPixelInset (int width, int height)
{
    // A 1 px stroke centred on half coordinates covers whole pixels and stays sharp: a width of
    // 100 gives edges at 0.5 and 99.5. The lower limit of 0 keeps an empty control from getting a
    // negative size.
    return { 0.5f, 0.5f, (float) std::max (0, width - 1), (float) std::max (0, height - 1) };
}
} // namespace

ThudvaneLookAndFeel::ThudvaneLookAndFeel()
{
    // These are defaults: a colour set on a component itself wins when the drawing code asks that
    // component through findColour.
    setColour (juce::ResizableWindow::backgroundColourId, ThudvaneTheme::background);
    // The thumb colour serves as the value colour of pills, bars, vertical faders and knobs alike,
    // so setting it on one slider recolours whichever shape that slider has.
    setColour (juce::Slider::thumbColourId, ThudvaneTheme::accent);
    setColour (juce::ComboBox::backgroundColourId, controlFill);
    setColour (juce::ComboBox::outlineColourId, juce::Colours::white.withAlpha (0.1f));
    setColour (juce::ComboBox::textColourId, ThudvaneTheme::textPrimary);
    setColour (juce::ComboBox::arrowColourId, ThudvaneTheme::textSecondary);
    setColour (juce::TextButton::buttonColourId, controlFill);
    setColour (juce::TextButton::buttonOnColourId, ThudvaneTheme::accent.withAlpha (0.35f));
    setColour (juce::TextButton::textColourOffId, ThudvaneTheme::textPrimary);
    setColour (juce::TextButton::textColourOnId, ThudvaneTheme::textPrimary);
    setColour (juce::PopupMenu::backgroundColourId, menuFill);
    setColour (juce::PopupMenu::textColourId, ThudvaneTheme::textPrimary);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, ThudvaneTheme::accent.withAlpha (0.22f));
    setColour (juce::PopupMenu::highlightedTextColourId, ThudvaneTheme::textPrimary);
    setColour (juce::TextEditor::backgroundColourId, controlFill);
    setColour (juce::TextEditor::outlineColourId, juce::Colours::white.withAlpha (0.1f));
    setColour (juce::TextEditor::focusedOutlineColourId, ThudvaneTheme::accent.withAlpha (0.6f));
    setColour (juce::TextEditor::textColourId, ThudvaneTheme::textPrimary);
    setColour (juce::AlertWindow::backgroundColourId, menuFill);
    setColour (juce::AlertWindow::textColourId, ThudvaneTheme::textPrimary);
}

//==============================================================================
juce::Rectangle<int> ThudvaneLookAndFeel::drawnAreaOf (const juce::Component& component)
{
    // The text holds x, y, width and height in the component's own coordinates: "30 10 80 24" is
    // an area 80 by 24 whose corner is at (30, 10). It is parsed again at each call, so a changed
    // property takes effect at the next paint or layout.
    if (const auto* drawn = component.getProperties().getVarPointer (ControlProperties::drawnArea))
        return juce::Rectangle<int>::fromString (drawn->toString());
    return component.getLocalBounds();
}

void ThudvaneLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                const juce::Colour& backgroundColour,
                                                bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto drawn = drawnAreaOf (button);
    // The inset is made at the origin and then moved: a drawing of 80 by 24 at (10, 4) gives a box
    // of 79 by 23 at (10.5, 4.5).
    const auto box = halfPixelInset (drawn.getWidth(), drawn.getHeight()) + drawn.getPosition().toFloat();
    constexpr float corner = 5.0f;

    // A toggled button ignores the colour passed in and looks up its own "on" colour.
    g.setColour (button.getToggleState() ? button.findColour (juce::TextButton::buttonOnColourId) : backgroundColour);
    g.fillRoundedRectangle (box, corner);

    if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
    {
        // A translucent layer over the fill, so hovering and pressing show on both toggle states.
        // Pressed wins when both flags are set.
        g.setColour (juce::Colours::white.withAlpha (shouldDrawButtonAsDown ? 0.10f : 0.05f));
        g.fillRoundedRectangle (box, corner);
    }

    g.setColour (juce::Colours::white.withAlpha (shouldDrawButtonAsHighlighted ? 0.12f : 0.06f));
    g.drawRoundedRectangle (box, corner, 1.0f);
}

void ThudvaneLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto box = halfPixelInset (width, height);
    // No component comes with this call, so the colour is the look-and-feel's own, as set in the
    // constructor.
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawRoundedRectangle (box, 5.0f, 1.0f);
}

juce::Font ThudvaneLookAndFeel::getPopupMenuFont()
{
    // The same figures as in getComboBoxFont, so a choice looks alike in the open menu and in the
    // closed box; change both together. The kerning is a share of the font height: 0.015 * 12 adds
    // 0.18 px per character.
    return juce::Font (12.0f).withExtraKerningFactor (0.015f);
}

void ThudvaneLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                        int buttonW, int buttonH, juce::ComboBox& box)
{
    // A box that takes presses beyond its drawing is drawn as a box of the drawing's size there.
    const auto drawn = drawnAreaOf (box);
    if (drawn != box.getLocalBounds())
    {
        // Only the vertical placing of the button is replaced; buttonX and buttonW are used as
        // passed in.
        buttonY = drawn.getY();
        buttonH = drawn.getHeight();
        width = drawn.getWidth();
        height = drawn.getHeight();
    }

    const auto area = halfPixelInset (width, height) + drawn.getPosition().toFloat();
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (area, 5.0f);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (area, 5.0f, 1.0f);

    // Computed after the adjustment above, so the arrow is centred on the drawing: with a top of 8
    // and a height of 24 it sits around y = 20.
    const float cx = (float) buttonX + (float) buttonW / 2.0f;
    const float cy = (float) buttonY + (float) buttonH / 2.0f;
    juce::Path arrow;
    arrow.addTriangle (cx - 3.0f, cy - 1.5f, cx + 3.0f, cy - 1.5f, cx, cy + 2.0f);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId));
    g.fillPath (arrow);
}

juce::Font ThudvaneLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return juce::Font (12.0f).withExtraKerningFactor (0.015f);
}

void ThudvaneLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto drawn = drawnAreaOf (box);
    // Leaves 29 px free on the right for the arrow: in a drawing 100 wide the label runs from 1 to
    // 71. JUCE passes the label's right edge to drawComboBox as buttonX, so changing this width
    // also moves the arrow.
    label.setBounds (drawn.getX() + 1, drawn.getY() + 1, drawn.getWidth() - 30, drawn.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

void ThudvaneLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                                          bool shouldDrawButtonAsDown)
{
    // As the standard text of a button of the drawing's size, where the drawing is.
    const auto drawn = drawnAreaOf (button);
    // The base class lays the text out over the button's full bounds, which is right only when the
    // drawing fills them.
    if (drawn == button.getLocalBounds())
    {
        LookAndFeel_V4::drawButtonText (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    const auto font = getTextButtonFont (button, drawn.getHeight());
    g.setFont (font);
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // For a drawing of 80 by 24 with a 14.4 px font, yIndent is 4, cornerSize 12 and fontHeight 9.
    // Each side is then indented by min (9, 2 + 12 / 2) = 8, which leaves 64 px for the text.
    const int yIndent = std::min (4, juce::roundToInt ((float) drawn.getHeight() * 0.3f));
    const int cornerSize = std::min (drawn.getHeight(), drawn.getWidth()) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    // A side joined to a neighbouring button has a smaller indent, 2 + 12 / 4 = 5 in the same
    // example.
    const int leftIndent = std::min (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = std::min (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = drawn.getWidth() - leftIndent - rightIndent;

    // Indents can use up a very narrow drawing; then no text is drawn.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), drawn.getX() + leftIndent, drawn.getY() + yIndent, textWidth,
                          drawn.getHeight() - yIndent * 2, juce::Justification::centred, 2);
}

//==============================================================================
void ThudvaneLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float minSliderPos, float maxSliderPos,
                                            juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto& properties = slider.getProperties();
    const auto valueColour = slider.findColour (juce::Slider::thumbColourId);

    // Only the presence of the property counts, not its value: one set to false still selects the
    // shape. The pill is tested first, so it wins over the bar, and both win over the slider's
    // style.
    if (properties.contains (ControlProperties::pillSwitch))
    {
        // A value of exactly 0.5 counts as off. A caption property that is missing reads as an
        // empty string, and the pill is then drawn without text.
        drawPillSwitch (g, { x, y, width, height }, slider.getValue() > 0.5,
                        properties[ControlProperties::pillOff].toString(),
                        properties[ControlProperties::pillOn].toString(), valueColour);
        return;
    }

    if (properties.contains (ControlProperties::bipolarBar))
    {
        // The bar takes the middle half of the height: 24 px gives a bar 12 high that starts 6
        // below the top, with corners of 4.8.
        const float h2 = (float) height / 2.0f;
        const float top = (float) y + (float) height / 4.0f;
        const float corner = 0.4f * h2;

        g.setColour (black.withAlpha (0.35f));
        g.fillRoundedRectangle ((float) x, top, (float) width, h2, corner);

        // getPositionOfValue answers in the same slider coordinates as sliderPos, so the two can
        // be compared directly. Ordering them lets the bar grow either way: zero at 100 and the
        // thumb at 60 fill from 60 to 100.
        const float zero = slider.getPositionOfValue (0.0);
        const float left = std::min (sliderPos, zero);
        const float right = std::max (sliderPos, zero);
        g.setColour (valueColour.withAlpha (0.85f));
        // At least 1 px wide, so the fill keeps a positive width when the thumb stands on zero.
        g.fillRoundedRectangle (left, top, std::max (1.0f, right - left), h2, corner);

        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.fillRect (zero - 0.75f, top - 2.0f, 1.5f, h2 + 4.0f);

        g.setColour (juce::Colours::white);
        g.fillRoundedRectangle (sliderPos - 1.3f, top - 3.0f, 2.6f, h2 + 6.0f, 1.3f);

        const TextFitting::ContainerScope texts ({ x, y, width, height + 1 }); // with the shadow below the label
        const auto label = bipolarBarLabel (slider.getValue());
        const auto area = bipolarBarLabelArea ({ (float) x, (float) y, (float) width, (float) height }, zero, sliderPos);
        const juce::Font font (10.0f, juce::Font::bold);
        // The shadow goes first, 1 px lower, and the white text over it. TextFitting::drawLine
        // uses the current colour, so each colour must be set before its call; a watcher gets the
        // label twice.
        g.setColour (black.withAlpha (0.6f));
        TextFitting::drawLine (g, label, font, area.translated (0.0f, 1.0f), juce::Justification::centred);
        g.setColour (juce::Colours::white);
        TextFitting::drawLine (g, label, font, area, juce::Justification::centred);
        return;
    }

    if (style == juce::Slider::LinearVertical)
    {
        // A width of 40 gives a track 16.8 wide, centred 11.6 in from the left. The rest of the
        // width leaves room for the thumb and the modulation line, which stick out by 2 and 3.5 px
        // on each side.
        const float trackWidth = 0.42f * (float) width;
        const float trackLeft = (float) x + ((float) width - trackWidth) / 2.0f;
        const float trackHeight = (float) height;
        const float bottom = (float) y + trackHeight;

        g.setColour (black.withAlpha (0.35f));
        g.fillRoundedRectangle (trackLeft, (float) y, trackWidth, trackHeight, 5.0f);

        // Taken from the value instead of sliderPos, so 0 and 1 fall exactly on the ends of the
        // track whatever the layout. The slider's skew still applies. A proportion of 0.25 on a
        // track 200 high fills the lowest 50 px.
        const float q = (float) juce::jlimit (0.0, 1.0, slider.valueToProportionOfLength (slider.getValue()));
        const float fillHeight = q * trackHeight;
        const float fillTop = bottom - fillHeight;

        // A fill of 1.5 px or less is left out; the thumb line drawn next marks the position by
        // itself.
        if (fillHeight > 1.5f)
        {
            g.setColour (valueColour);
            // The corner radius is held to half the fill's height, so a fill 6 px high gets
            // corners of 3 instead of 5.
            g.fillRoundedRectangle (trackLeft, fillTop, trackWidth, bottom - fillTop, std::min (fillHeight / 2.0f, 5.0f));
        }

        g.setColour (juce::Colours::white);
        g.fillRoundedRectangle (trackLeft - 2.0f, fillTop - 1.3f, trackWidth + 4.0f, 2.6f, 0.8f);

        const double offset = modOffsetOf (slider);
        if (offset != 0.0)
        {
            // The offset is added to the proportion, not to the value, and the sum is clamped to
            // the track: 0.8 with an offset of 0.4 gives 1.0, the top.
            const float m = (float) juce::jlimit (0.0, 1.0, (double) q + offset);
            const float my = bottom - m * trackHeight;
            g.setColour (ThudvaneTheme::modulation.withAlpha (0.35f));
            // A wide faint band below a narrow solid one makes a soft glow around the marker.
            g.fillRoundedRectangle (trackLeft - 3.5f, my - 2.5f, trackWidth + 7.0f, 5.0f, 2.5f);
            g.setColour (ThudvaneTheme::modulation);
            g.fillRoundedRectangle (trackLeft - 3.5f, my - 1.3f, trackWidth + 7.0f, 2.6f, 1.3f);
        }
        return;
    }

    LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

juce::Slider::SliderLayout ThudvaneLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    // The base layout is kept for the text box; only the slider's own bounds are replaced below.
    auto layout = LookAndFeel_V4::getSliderLayout (slider);
    const auto& properties = slider.getProperties();
    const bool pill = properties.contains (ControlProperties::pillSwitch);

    if (const auto* drawn = properties.getVarPointer (ControlProperties::drawnArea))
    {
        // Laid out as a slider of the drawing's size would be, where the drawing is.
        auto bounds = juce::Rectangle<int>::fromString (drawn->toString());
        if (! pill && ! slider.isBar() && (slider.isHorizontal() || slider.isVertical()))
        {
            // The inset leaves room for the thumb at both ends, along the direction of travel
            // only. A horizontal drawing of 120 by 20 gets min (12, 10) = 10 at each end, so
            // values map onto 100 px. Pills, bar styles and rotary sliders keep the whole drawing.
            const int indent = std::min (12, slider.isHorizontal() ? bounds.getHeight() / 2 : bounds.getWidth() / 2);
            bounds = slider.isHorizontal() ? bounds.reduced (indent, 0) : bounds.reduced (0, indent);
        }
        layout.sliderBounds = bounds;
    }
    else if (pill)
    {
        // Without a drawn area a pill still takes the full bounds, which replaces the thumb inset
        // of the base layout.
        layout.sliderBounds = slider.getLocalBounds();
    }

    return layout;
}

void ThudvaneLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPosProportional, float rotaryStartAngle,
                                            float rotaryEndAngle, juce::Slider& slider)
{
    // Without the property the view draws the knob itself; the slider only takes the mouse.
    if (! slider.getProperties().contains (ControlProperties::visibleKnob))
        return;

    const float cx = (float) x + (float) width / 2.0f;
    const float cy = (float) y + (float) height / 2.0f;
    // strokedTrack and strokedValueArc work out the same diameter and arc radius on their own, so
    // a change to these formulas must be made in all three or the arcs drift from the knob.
    const float d = kKnobDiameter * (float) std::min (width, height);
    const float r = d / 2.0f;
    const float arcRadius = kArcRadius * r;
    // Linear between the two end angles: a position of 0.25 between angles 4 and 8 gives 5.
    const float valueAngle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    const auto valueColour = slider.findColour (juce::Slider::thumbColourId);

    g.setColour (black.withAlpha (0.3f));
    // The shadow is the knob's disc moved down by 3 % of its diameter; the opaque disc filled
    // later hides all but its lower rim.
    g.fillEllipse (cx - r, cy - r + 0.03f * d, d, d);

    g.setColour (juce::Colours::white.withAlpha (0.16f));
    // The cached outline lies at the origin and is moved into place here, so knobs of one size
    // share an entry wherever they sit. The physical pixel scale is part of the key because it
    // sets how finely the curve is broken up.
    g.fillPath (strokedTrack (width, height, rotaryStartAngle, rotaryEndAngle,
                              g.getInternalContext().getPhysicalPixelScaleFactor()),
                juce::AffineTransform::translation ((float) x, (float) y));

    // This outline already includes x and y, so it is filled without a transform. The reference
    // points into the cache, so both fills must come before the next strokedValueArc call, which
    // may replace or move the entry.
    const auto& valueArc = strokedValueArc (x, y, width, height, rotaryStartAngle, valueAngle,
                                            g.getInternalContext().getPhysicalPixelScaleFactor());
    g.setColour (valueColour.withAlpha (0.4f));
    g.fillPath (valueArc.glow);
    g.setColour (valueColour);
    g.fillPath (valueArc.line);

    g.setColour (juce::Colour (0xff232120));
    g.fillEllipse (cx - r, cy - r, d, d);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawEllipse (cx - r, cy - r, d, d, 1.0f);

    g.setColour (juce::Colours::white);
    // The pointer runs from 20 % to 85 % of the knob's radius at the angle where the value arc
    // ends.
    g.drawLine ({ pointOnArc (cx, cy, 0.2f * r, valueAngle), pointOnArc (cx, cy, 0.85f * r, valueAngle) }, 0.042f * d);

    const double offset = modOffsetOf (slider);
    if (offset != 0.0)
    {
        // Clamped so the dot stays on the track: a position of 0.9 with an offset of 0.3 ends at
        // 1.0. The dot moves without touching valueAngle, so the cached value arc is found again
        // on each frame of a modulation.
        const float p = (float) juce::jlimit (0.0, 1.0, (double) sliderPosProportional + offset);
        const auto dot = pointOnArc (cx, cy, arcRadius, rotaryStartAngle + p * (rotaryEndAngle - rotaryStartAngle));
        g.setColour (ThudvaneTheme::modulation.withAlpha (0.35f));
        fillCircle (g, dot, 0.26f * d);
        g.setColour (ThudvaneTheme::modulation);
        fillCircle (g, dot, 0.15f * d);
    }
}

// Returns a matching outline or strokes and stores a new one. The reference lasts only until the
// next miss, since adding or erasing an entry can move the others.
const juce::Path& ThudvaneLookAndFeel::strokedTrack (int width, int height, float startAngle, float endAngle, float scale)
{
    // Floats are compared exactly on purpose: repeated paints pass identical figures, and a near
    // miss costs only another stroking.
    for (const auto& entry : trackCache)
        if (entry.width == width && entry.height == height && entry.startAngle == startAngle
            && entry.endAngle == endAngle && entry.scale == scale)
            return entry.outline;

    // New entries go to the back, so the front one is the oldest made. A hit does not move its
    // entry, so a track in use can be dropped and is then stroked again.
    if (trackCache.size() >= kTrackCacheSize)
        trackCache.erase (trackCache.begin());

    const float d = kKnobDiameter * (float) std::min (width, height);
    const float arcRadius = kArcRadius * d / 2.0f;
    const auto arc = arcPath ((float) width / 2.0f, (float) height / 2.0f, arcRadius, startAngle, endAngle);

    // As Graphics::strokePath would outline it at this scale.
    StrokedTrack entry { width, height, startAngle, endAngle, scale, {} };
    // The empty braces are an identity transform, so the outline stays in the area's own units;
    // the scale only refines its curve.
    arcStroke (kTrackWidth * d).createStrokedPath (entry.outline, arc, {}, scale);
    trackCache.push_back (std::move (entry));
    return trackCache.back().outline;
}

// Works like strokedTrack, but keys on position and value too and returns both strokes together.
// Use the reference before the next call.
const ThudvaneLookAndFeel::StrokedValueArc& ThudvaneLookAndFeel::strokedValueArc (int x, int y, int width, int height,
                                                                                   float startAngle, float valueAngle,
                                                                                   float scale)
{
    for (const auto& entry : valueArcCache)
        if (entry.x == x && entry.y == y && entry.width == width && entry.height == height
            && entry.startAngle == startAngle && entry.valueAngle == valueAngle && entry.scale == scale)
            return entry;

    // The same figures drawRotarySlider's proportions give, stroked as Graphics::strokePath would
    // stroke them at this scale.
    const float d = kKnobDiameter * (float) std::min (width, height);
    const float cx = (float) x + (float) width / 2.0f;
    const float cy = (float) y + (float) height / 2.0f;
    const auto arc = arcPath (cx, cy, kArcRadius * d / 2.0f, startAngle, valueAngle);

    // The values are matched to the struct's fields by order, so a field added or moved there must
    // be added or moved here as well.
    StrokedValueArc made { x, y, width, height, startAngle, valueAngle, scale, {}, {} };
    arcStroke (0.13f * d).createStrokedPath (made.glow, arc, {}, scale);
    arcStroke (0.06f * d).createStrokedPath (made.line, arc, {}, scale);

    // Full: the oldest entry makes room.
    if (valueArcCache.size() < kValueArcCacheSize)
    {
        valueArcCache.push_back (std::move (made));
        return valueArcCache.back();
    }

    // Once full, the cache is a ring: it was filled from index 0, so slot 0 is the oldest, and
    // after slot 95 the index returns to 0. Overwriting in place spares moving the other 95
    // entries on each new value.
    auto& slot = valueArcCache[nextValueArcSlot];
    nextValueArcSlot = (nextValueArcSlot + 1) % kValueArcCacheSize;
    slot = std::move (made);
    return slot;
}

//==============================================================================
void ThudvaneLookAndFeel::drawPillSwitch (juce::Graphics& g, juce::Rectangle<int> area, bool isOn,
                                          const juce::String& offText, const juce::String& onText, juce::Colour accent)
{
    const auto box = area.toFloat();
    constexpr float corner = 4.0f;

    g.setColour (isOn ? accent.withAlpha (0.28f) : juce::Colours::white.withAlpha (0.05f));
    g.fillRoundedRectangle (box, corner);

    // The fill covers the whole area while the outline runs half a pixel inside it, so a 1 px
    // stroke is not cut off at the edge.
    const juce::Rectangle<float> outline (box.getX() + 0.5f, box.getY() + 0.5f, std::max (0.0f, box.getWidth() - 1.0f),
                                          std::max (0.0f, box.getHeight() - 1.0f));
    g.setColour (isOn ? accent : juce::Colours::white.withAlpha (0.12f));
    g.drawRoundedRectangle (outline, corner, isOn ? 1.4f : 1.0f);

    const auto& caption = isOn ? onText : offText;
    if (caption.isEmpty())
        return;

    g.setColour (isOn ? juce::Colours::white : ThudvaneTheme::textSecondary);
    const TextFitting::ContainerScope texts (area);
    // The caption keeps 1 px free on each side. Its font can shrink only from 9.5 to 8 px before
    // the text is shortened.
    TextFitting::drawLine (g, caption, juce::Font (9.5f, juce::Font::bold),
                           juce::Rectangle<int> { area.getX() + 1, area.getY(), std::max (0, area.getWidth() - 2),
                                                  std::max (0, area.getHeight()) },
                           juce::Justification::centred);
}

juce::Rectangle<float> ThudvaneLookAndFeel::bipolarBarLabelArea (juce::Rectangle<float> bar, float zeroX, float thumbX)
{
    // The thumb and the zero mark are drawn about 1.3 px either side of their positions; the label
    // keeps 3 px from each.
    constexpr float clearance = 3.0f;
    const float low = std::min (zeroX, thumbX), high = std::max (zeroX, thumbX);
    // The three free stretches lie left of both marks, between them and right of both. On a bar
    // from 0 to 200 with zero at 100 and the thumb at 138 they measure 97, 32 and 59, so the label
    // goes left; with the thumb at 60 they measure 57, 34 and 97, so it goes right.
    const float edges[][2] = { { bar.getX(), low - clearance },
                               { low + clearance, high - clearance },
                               { high + clearance, bar.getRight() } };

    // Starts empty, so a stretch of zero or negative width is never taken. If none is left the
    // result stays empty and no label is drawn. On a tie the first stretch, the one further left,
    // is kept.
    juce::Rectangle<float> widest;
    for (const auto& edge : edges)
        if (edge[1] - edge[0] > widest.getWidth())
            widest = { edge[0], bar.getY(), edge[1] - edge[0], bar.getHeight() };
    return widest;
}

juce::String ThudvaneLookAndFeel::bipolarBarLabel (double value)
{
    // The value is taken as a percentage already: 38.2 reads "+38%" and 0.38 reads "0%". Halves
    // round away from zero, so -12.5 reads "-13%". NaN and infinity become 0, since llround has no
    // defined result for them.
    const auto rounded = std::isfinite (value) ? (long long) std::llround (value) : 0LL;
    // The sign follows the number shown: a value that rounds to 0 reads "0%" from either side.
    return (rounded > 0 ? "+" : "") + juce::String (rounded) + "%";
}
} // namespace Thudvane
