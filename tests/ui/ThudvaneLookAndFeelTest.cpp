/*
 * Checks the look-and-feel by painting real components into images and comparing single pixels
 * with expected colours. A fixture shares one slider and one look-and-feel: a test first shapes
 * the slider with makeSlider, then sets values, colours or properties and paints it again for each
 * case. Probe points come from the slider's own layout and value positions, so they follow its
 * size. Expected colours with alpha are blended over the same backdrop the component is painted
 * on.
 */
#include "ui/EditorHelpers.h"
#include "ui/ThudvaneLookAndFeel.h"
#include "ui/ThudvaneTheme.h"
#include "support/GuiFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Thudvane;
using namespace Thudvane::Testing;

namespace
{
// A dark grey lets both white and black overlays show: white at 16% lifts 0x40 to about 0x5f,
// black at 35% lowers it to about 0x2a.
const juce::Colour backdrop { 0xff404040 };
const juce::Colour white = juce::Colours::white;
const juce::Colour black = juce::Colours::black;

// Paints the component over an opaque backdrop, so colours drawn with alpha read back exactly.
juce::Image paintOver (juce::Component& component, juce::Colour background = backdrop)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (background);
    // Paints the children too, which the combo box needs for its label; true leaves the
    // component's own alpha level out of the result.
    component.paintEntireComponent (g, true);
    return image;
}

juce::Colour over (juce::Colour top, juce::Colour background = backdrop) { return background.overlaidWith (top); }

// Exact comparison with no tolerance. Sizes are compared first, so the loops read inside both
// images.
bool sameImages (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// The helpers read the slider's current style, size and angles, so they are valid once makeSlider
// has run, and must be asked again after a resize.
class LookAndFeelTest : public GuiTest
{
protected:
    ThudvaneLookAndFeel lookAndFeel;
    juce::Slider slider; // after the look-and-feel, so it lets go of it first

    void makeSlider (juce::Slider::SliderStyle style, int width, int height, double minimum, double maximum)
    {
        // No text box is shown, so its space goes to the track. No interval is given either, so
        // values such as 0.5001 are kept as they are and not snapped.
        slider.setSliderStyle (style);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange (minimum, maximum);
        slider.setLookAndFeel (&lookAndFeel);
        slider.setBounds (0, 0, width, height);
    }

    juce::Rectangle<int> trackArea() { return lookAndFeel.getSliderLayout (slider).sliderBounds; }

    // The pixel under a point at a radius and a proportion of the knob's travel.
    juce::Colour knobPixel (const juce::Image& image, double proportion, float radiusOfArc)
    {
        const auto area = trackArea().toFloat();
        const auto params = slider.getRotaryParameters();
        // JUCE measures rotary angles clockwise from the top, hence sine for x and minus cosine
        // for y. With the default travel of 1.2 pi to 2.8 pi, a proportion of 0.5 gives 2 pi,
        // straight above the centre.
        const float angle = params.startAngleRadians
                          + (float) proportion * (params.endAngleRadians - params.startAngleRadians);
        const float x = area.getCentreX() + radiusOfArc * std::sin (angle);
        const float y = area.getCentreY() - radiusOfArc * std::cos (angle);
        return image.getPixelAt ((int) std::floor (x), (int) std::floor (y));
    }

    // Runs before the members are destroyed, so the slider lets go of the look-and-feel while both
    // still exist, even if a test left early.
    ~LookAndFeelTest() override { slider.setLookAndFeel (nullptr); }
};

// Knob geometry for a 100 x 100 knob: diameter 72, arc radius 44.64.
constexpr float kArcRadius = 1.24f * 36.0f;
} // namespace

TEST_F (LookAndFeelTest, RotaryWithoutTheKnobPropertyPaintsNothing)
{
    makeSlider (juce::Slider::RotaryHorizontalVerticalDrag, 100, 100, 0.0, 1.0);
    slider.setValue (0.6);

    // Needs an image without a backdrop: after paintOver every pixel would be opaque and the alpha
    // check could not tell whether something was drawn.
    const auto image = paintToImage (slider);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;

    // Presence counts, not the value.
    slider.getProperties().set (ControlProperties::visibleKnob, false);
    const auto drawn = paintOver (slider);
    EXPECT_TRUE (nearColour (drawn.getPixelAt (50, 50), juce::Colour (0xff232120))) << std::hex << argb (drawn.getPixelAt (50, 50));
}

TEST_F (LookAndFeelTest, KnobDrawsValueArcAndModulationDot)
{
    makeSlider (juce::Slider::RotaryHorizontalVerticalDrag, 100, 100, 0.0, 1.0);
    slider.getProperties().set (ControlProperties::visibleKnob, true);
    const auto track = over (white.withAlpha (0.16f));

    struct Case
    {
        const char* name;
        double value;
        juce::var offset; // void: no property
        double probe;     // where on the travel to look
        juce::Colour expected;
    };

    const juce::var none;
    // The dot belongs at value plus offset, held within 0 to 1: 0.75 - 0.25 = 0.5, 0.9 + 0.5 = 1.4
    // becomes 1, and 0.1 - 0.5 = -0.4 becomes 0. The infinite offset is probed at 1.0, where a
    // merely clamped dot would land; with the value at 0.25 only the empty track may show there.
    for (const auto& c : { Case { "empty arc at the top", 0.0, none, 0.5, track },
                           Case { "full arc at the top", 1.0, none, 0.5, ThudvaneTheme::accent },
                           Case { "value arc ends at the value", 0.25, none, 0.2, ThudvaneTheme::accent },
                           Case { "dot at value plus offset", 0.25, 0.25, 0.5, ThudvaneTheme::modulation },
                           Case { "negative offset", 0.75, -0.25, 0.5, ThudvaneTheme::modulation },
                           Case { "offset past the end stops at the end", 0.9, 0.5, 1.0, ThudvaneTheme::modulation },
                           Case { "offset past the start stops at the start", 0.1, -0.5, 0.0, ThudvaneTheme::modulation },
                           Case { "no offset, no dot", 0.25, none, 0.5, track },
                           Case { "zero offset, no dot", 0.25, 0.0, 0.5, track },
                           Case { "not-a-number offset, no dot", 0.25, std::nan (""), 0.5, track },
                           Case { "infinite offset, no dot", 0.25, std::numeric_limits<double>::infinity(), 1.0, track } })
    {
        slider.setValue (c.value, juce::dontSendNotification);
        // The slider is shared by all cases, so a case without an offset has to remove the one an
        // earlier case left behind.
        if (c.offset.isVoid())
            slider.getProperties().remove (ControlProperties::modOffset);
        else
            slider.getProperties().set (ControlProperties::modOffset, c.offset);

        const auto image = paintOver (slider);
        const auto pixel = knobPixel (image, c.probe, kArcRadius);
        EXPECT_TRUE (nearColour (pixel, c.expected)) << c.name << ": " << std::hex << argb (pixel);
    }

    // The knob takes the slider's own value colour.
    slider.setValue (1.0, juce::dontSendNotification);
    slider.getProperties().remove (ControlProperties::modOffset);
    slider.setColour (juce::Slider::thumbColourId, ThudvaneTheme::orange);
    EXPECT_TRUE (nearColour (knobPixel (paintOver (slider), 0.5, kArcRadius), ThudvaneTheme::orange));

    // A knob of another size gets a track of its own size.
    slider.setValue (0.0, juce::dontSendNotification);
    slider.setSize (60, 60);
    // The knob's radius is 0.36 of its size and the arc lies at 1.24 times that radius, so for 60
    // px the probe moves in to about 26.8 px. The value is 0, so the empty track is expected and
    // the orange set above plays no part.
    EXPECT_TRUE (nearColour (knobPixel (paintOver (slider), 0.5, 1.24f * 0.36f * 60.0f), track));
}

TEST_F (LookAndFeelTest, PillIsOnOnlyAboveHalf)
{
    makeSlider (juce::Slider::LinearHorizontal, 60, 20, 0.0, 1.0);
    makePillSwitch (slider, "", ""); // no caption: the fill shows everywhere inside
    slider.setColour (juce::Slider::thumbColourId, ThudvaneTheme::cyan);

    const auto on = over (ThudvaneTheme::cyan.withAlpha (0.28f));
    const auto off = over (white.withAlpha (0.05f));

    // Exactly half still counts as off; the smallest step above it, 0.5001, switches the pill on.
    for (const auto& [value, expected] : { std::pair { 0.0, off }, std::pair { 0.5, off },
                                           std::pair { 0.5001, on }, std::pair { 1.0, on } })
    {
        slider.setValue (value, juce::dontSendNotification);
        const auto image = paintOver (slider);
        const auto box = trackArea();
        // Probed near the left end and in the middle, because the fill must cover the pill as a
        // whole: a bar growing with the value would not give the same colour at both points for
        // each value.
        EXPECT_TRUE (nearColour (image.getPixelAt (box.getX() + 6, box.getCentreY()), expected)) << value;
        EXPECT_TRUE (nearColour (image.getPixelAt (box.getCentreX(), box.getCentreY()), expected)) << value;
    }

    // The outline: accent when on, faint white when off.
    slider.setValue (1.0, juce::dontSendNotification);
    const auto box = trackArea();
    // The accent here is the slider's own thumb colour. The probe lies on the top row of the box,
    // halfway along, where the outline runs.
    EXPECT_TRUE (nearColour (paintOver (slider).getPixelAt (box.getCentreX(), box.getY()), ThudvaneTheme::cyan, 30));
}

TEST_F (LookAndFeelTest, BipolarBarGrowsFromZeroWithASignedLabel)
{
    struct Case
    {
        double value;
        const char* label;
    };

    // The sign follows the rounded number, not the raw value: 37.6 becomes +38, while -0.4 and 0.3
    // both round to 0 and lose their sign, so no "-0%" appears.
    for (const auto& c : { Case { 37.6, "+38%" }, Case { -12.4, "-12%" }, Case { 0.0, "0%" },
                           Case { -0.4, "0%" }, Case { 0.3, "0%" }, Case { 100.0, "+100%" }, Case { -99.5, "-100%" } })
        EXPECT_EQ (ThudvaneLookAndFeel::bipolarBarLabel (c.value), c.label) << c.value;

    makeSlider (juce::Slider::LinearHorizontal, 200, 24, -100.0, 100.0);
    slider.getProperties().set (ControlProperties::bipolarBar, true);
    slider.setValue (80.0, juce::dontSendNotification);

    const auto image = paintOver (slider);
    const int midY = trackArea().getCentreY();
    // Zero is the middle of this range and 80 lies nine tenths of the way along, so the fill runs
    // to the right of zero. The positions come from the slider, so the probes need no fixed pixel
    // numbers.
    const int zeroX = (int) slider.getPositionOfValue (0.0);
    const int valueX = (int) slider.getPositionOfValue (80.0);
    // The fill is drawn over this track, not in place of it, so its expected colour is blended in
    // two steps: black at 35% on the backdrop, then the accent at 85% on top.
    const auto trackColour = over (black.withAlpha (0.35f));

    // Between zero and the value: the fill, clear of the label; beyond either: the track.
    EXPECT_TRUE (nearColour (image.getPixelAt ((zeroX + valueX) / 2 + 20, midY), trackColour.overlaidWith (ThudvaneTheme::accent.withAlpha (0.85f))));
    EXPECT_TRUE (nearColour (image.getPixelAt (zeroX - 8, midY), trackColour));
    EXPECT_TRUE (nearColour (image.getPixelAt (valueX + 6, midY), trackColour));
    EXPECT_TRUE (nearColour (image.getPixelAt (valueX, midY), white)); // the thumb
    // Above the bar (the top quarter of the height) nothing is drawn.
    EXPECT_EQ (argb (image.getPixelAt (zeroX - 40, 1)), argb (backdrop));

    // The label takes the widest stretch the thumb and the zero mark leave, 3 px clear of both.
    const juce::Rectangle<float> bar { 9.0f, 0.0f, 78.0f, 19.0f };
    struct Stretch
    {
        // All four are x positions in the same coordinates as the bar, which runs from 9 to 87.
        float zero, thumb, left, right;
    };
    // With zero at 48 and the thumb at 70, the free stretches are 9 to 45 (36 px), 51 to 67 (16
    // px) and 73 to 87 (14 px), so the left one wins. With the thumb at 87 the middle stretch is
    // 51 to 84, 33 px, still narrower than 36. With both marks at 48 the two sides tie at 36 px
    // and the left one is taken.
    for (const auto& c : { Stretch { 48.0f, 48.0f, 9.0f, 45.0f },   // at 0: beside the thumb, not under it
                           Stretch { 48.0f, 87.0f, 9.0f, 45.0f },   // +100
                           Stretch { 48.0f, 9.0f, 51.0f, 87.0f },   // -100
                           Stretch { 48.0f, 70.0f, 9.0f, 45.0f } }) // +56: the left stretch is the widest
    {
        const auto area = ThudvaneLookAndFeel::bipolarBarLabelArea (bar, c.zero, c.thumb);
        EXPECT_FLOAT_EQ (area.getX(), c.left) << c.thumb;
        EXPECT_FLOAT_EQ (area.getRight(), c.right) << c.thumb;
        EXPECT_EQ (area.getHeight(), bar.getHeight());
    }
}

TEST_F (LookAndFeelTest, VerticalFaderFillsOnlyAboveOneAndAHalfPixels)
{
    // The fill is the only thing drawn in the value colour: two colours give the same picture
    // exactly when no fill is drawn.
    makeSlider (juce::Slider::LinearVertical, 40, 216, 0.0, 1.0);
    // The limits below depend on this height, so the test stops here if the layout changes.
    ASSERT_EQ (trackArea().getHeight(), 192); // so 1/128 of the travel is 1.5 px

    // Changes the slider as it goes: the value stays at the one tested and the thumb colour ends
    // up blue, so later checks must set both again.
    auto drawsFill = [this] (double value)
    {
        slider.setValue (value, juce::dontSendNotification);
        slider.setColour (juce::Slider::thumbColourId, juce::Colours::red);
        const auto red = paintOver (slider);
        slider.setColour (juce::Slider::thumbColourId, juce::Colours::blue);
        return ! sameImages (red, paintOver (slider));
    };

    EXPECT_FALSE (drawsFill (0.0));
    // 1/128 of 192 px is exactly 1.5 px, which is not yet enough for a fill; 1/64 gives 3 px and
    // is.
    EXPECT_FALSE (drawsFill (1.0 / 128.0));
    EXPECT_TRUE (drawsFill (1.0 / 64.0));
    EXPECT_TRUE (drawsFill (1.0));

    // At half travel: fill below, thumb line at the value, track above.
    slider.setColour (juce::Slider::thumbColourId, ThudvaneTheme::accent);
    slider.setValue (0.5, juce::dontSendNotification);
    const auto area = trackArea();
    const int cx = area.getCentreX();
    // The value 0.5 lies 96 px below the top of the travel. The probes 20 px to either side keep
    // clear of the thumb line.
    const int valueY = area.getY() + area.getHeight() / 2;
    auto image = paintOver (slider);
    EXPECT_TRUE (nearColour (image.getPixelAt (cx, valueY + 20), ThudvaneTheme::accent));
    EXPECT_TRUE (nearColour (image.getPixelAt (cx, valueY - 20), over (black.withAlpha (0.35f))));
    EXPECT_TRUE (nearColour (image.getPixelAt (cx, valueY), white));

    // The modulation line at value + offset, clamped to the ends of the travel.
    struct Case
    {
        double offset;
        int y;
    };

    // y grows downwards, so 0.5 + 0.25 = 0.75 lies a quarter of the way from the top, and 0.5 -
    // 0.25 = 0.25 three quarters down. Offsets of 0.9 and -0.9 pass the ends and stop there;
    // getBottom() is one past the last row, hence the - 1.
    for (const auto& c : { Case { 0.25, area.getY() + area.getHeight() / 4 }, Case { -0.25, area.getY() + area.getHeight() * 3 / 4 },
                           Case { 0.9, area.getY() }, Case { -0.9, area.getBottom() - 1 } })
    {
        slider.getProperties().set (ControlProperties::modOffset, c.offset);
        image = paintOver (slider);
        EXPECT_TRUE (nearColour (image.getPixelAt (cx, c.y), ThudvaneTheme::modulation)) << c.offset;
    }
}

TEST_F (LookAndFeelTest, PlainLinearSlidersKeepTheBaseStyle)
{
    juce::LookAndFeel_V4 base;

    // LinearVertical is not in the list because it is drawn as the themed fader even without a
    // property.
    for (auto style : { juce::Slider::LinearHorizontal, juce::Slider::TwoValueVertical, juce::Slider::ThreeValueHorizontal })
    {
        // Also puts the themed look-and-feel back, which the end of the previous round took off.
        makeSlider (style, 120, 40, 0.0, 10.0);
        // Set on the slider itself, so the thumb colour is the same under both look-and-feels and
        // cannot cause a difference.
        slider.setColour (juce::Slider::thumbColourId, ThudvaneTheme::accent);
        if (style == juce::Slider::TwoValueVertical)
            slider.setSize (40, 120);
        slider.setValue (6.0, juce::dontSendNotification);
        // A plain slider has to ignore the offset: if a modulation line were drawn, the two images
        // would differ.
        slider.getProperties().set (ControlProperties::modOffset, 0.2);

        const auto themed = paintOver (slider);
        slider.setLookAndFeel (&base);
        const auto plain = paintOver (slider);
        // The base look-and-feel is local to this test while the slider belongs to the fixture, so
        // the slider must not keep pointing at it.
        slider.setLookAndFeel (nullptr);

        EXPECT_TRUE (sameImages (themed, plain)) << (int) style;
    }
}

TEST_F (LookAndFeelTest, ButtonsBoxesAndMenusUseTheTheme)
{
    juce::TextButton button;
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (60, 24);

    EXPECT_TRUE (nearColour (paintOver (button).getPixelAt (30, 12), juce::Colour (0xff1c1b19)));
    button.setToggleState (true, juce::dontSendNotification);
    // The switched-on colour is blended with the backdrop alone, so it replaces the dark fill of
    // the off state and is not laid over it.
    EXPECT_TRUE (nearColour (paintOver (button).getPixelAt (30, 12), over (ThudvaneTheme::accent.withAlpha (0.35f))));
    button.setLookAndFeel (nullptr);

    juce::ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    box.setSize (120, 24);
    const auto image = paintOver (box);
    // The arrow's area is what the box's children leave free on the right. Measuring it from them
    // keeps the probe right if the label's width changes.
    int labelRight = 0;
    for (auto* child : box.getChildren())
        labelRight = std::max (labelRight, child->getRight());

    // The arrow: a small triangle centred in the button area, just above its centre.
    const float cx = (float) labelRight + (float) (box.getWidth() - labelRight) / 2.0f;
    EXPECT_TRUE (nearColour (image.getPixelAt ((int) std::floor (cx) - 1, 11), ThudvaneTheme::textSecondary))
        << std::hex << argb (image.getPixelAt ((int) std::floor (cx) - 1, 11));
    // Same column as the arrow probe but 5 px lower, below the triangle, where the box's plain
    // fill must show.
    EXPECT_TRUE (nearColour (image.getPixelAt ((int) std::floor (cx) - 1, 16), juce::Colour (0xff1c1b19)));
    box.setLookAndFeel (nullptr);

    // One 12 px font for every box and every menu.
    juce::ComboBox tall;
    // At 60 px against 24 px for the other box, this shows that the font does not grow with the
    // box. It is just passed as an argument, so it needs no look-and-feel of its own.
    tall.setSize (200, 60);
    EXPECT_EQ (lookAndFeel.getComboBoxFont (tall).getHeight(), 12.0f);
    EXPECT_EQ (lookAndFeel.getComboBoxFont (box).getHeight(), 12.0f);
    EXPECT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 12.0f);

    juce::Image menu (juce::Image::ARGB, 80, 60, true);
    {
        // The graphics context ends with this block, so drawing that a native renderer may hold
        // back is finished before the pixel is read.
        juce::Graphics g (menu);
        g.fillAll (backdrop);
        lookAndFeel.drawPopupMenuBackground (g, 80, 60);
    }
    EXPECT_TRUE (nearColour (menu.getPixelAt (40, 30), juce::Colour (0xff1a1918)));
}
