#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Thudvane
{
// The editor's one drawing style. What varies per control rides on component properties the views
// set: "tvVisibleKnob" (a rotary slider draws as the theme knob; without it, nothing),
// "tvModOffset" (the modulation offset drawn as a dot on the arc or a line on a fader),
// "tvPillSwitch" with "tvPillOff"/"tvPillOn" (a two-state pill) and "tvBipolarBar" (a bar growing
// from the position of value 0). The style itself keeps no state.
class ThudvaneLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ThudvaneLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // The two-state pill that pill-switch sliders draw as.
    void drawPillSwitch (juce::Graphics&, juce::Rectangle<int> area, bool isOn, const juce::String& offText,
                         const juce::String& onText, juce::Colour accent);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThudvaneLookAndFeel)
};
} // namespace Thudvane
