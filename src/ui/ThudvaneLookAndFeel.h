#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Thudvane
{
// The component properties the look-and-feel reads; views set them on their sliders.
namespace ControlProperties
{
inline const juce::Identifier visibleKnob { "tvVisibleKnob" };
inline const juce::Identifier modOffset { "tvModOffset" };
inline const juce::Identifier pillSwitch { "tvPillSwitch" };
inline const juce::Identifier pillOff { "tvPillOff" };
inline const juce::Identifier pillOn { "tvPillOn" };
inline const juce::Identifier bipolarBar { "tvBipolarBar" };
inline const juce::Identifier drawnArea { "tvDrawnArea" };
} // namespace ControlProperties

// The editor's one drawing style. What varies per control rides on component properties the views
// set: "tvVisibleKnob" (a rotary slider draws as the theme knob; without it, nothing),
// "tvModOffset" (the modulation offset drawn as a dot on the arc or a line on a fader),
// "tvPillSwitch" with "tvPillOff"/"tvPillOn" (a two-state pill) and "tvBipolarBar" (a bar growing
// from the position of value 0). A slider whose press area is larger than its drawing carries
// "tvDrawnArea" (the drawing's rectangle in the slider, as text): it is drawn there, and a linear
// slider maps its positions there. A pill fills its whole area. A missing or non-finite
// "tvModOffset" counts as 0. The style keeps
// no per-control state; it only remembers the outlines of the last few knob tracks it stroked, as
// every knob of a view usually has the same size.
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
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    // The two-state pill that pill-switch sliders draw as: on in the accent, off in faint white.
    void drawPillSwitch (juce::Graphics&, juce::Rectangle<int> area, bool isOn, const juce::String& offText,
                         const juce::String& onText, juce::Colour accent);

    // Where a control is drawn inside its own bounds: its "tvDrawnArea", else all of it.
    static juce::Rectangle<int> drawnAreaOf (const juce::Component&);

    // The label of a bipolar bar: "+38%", "-12%", "0%".
    static juce::String bipolarBarLabel (double value);

    // Where that label goes on a bar: the widest stretch its thumb and its zero mark leave free, so
    // that neither crosses the text.
    static juce::Rectangle<float> bipolarBarLabelArea (juce::Rectangle<float> bar, float zeroX, float thumbX);

private:
    // The knob track's stroke outline for a knob area at the origin, made once per size, angles and
    // display scale.
    struct StrokedTrack
    {
        int width = 0, height = 0;
        float startAngle = 0.0f, endAngle = 0.0f, scale = 0.0f;
        juce::Path outline;
    };

    const juce::Path& strokedTrack (int width, int height, float startAngle, float endAngle, float scale);

    std::vector<StrokedTrack> trackCache;

    // A knob's value arc as its two strokes outline it (the glow and the line), for a knob area at
    // x, y of its slider, made once per value, size, angles and display scale: a modulated knob
    // redraws many frames at one value while only its modulation dot moves.
    struct StrokedValueArc
    {
        int x = 0, y = 0, width = 0, height = 0;
        float startAngle = 0.0f, valueAngle = 0.0f, scale = 0.0f;
        juce::Path glow, line;
    };

    const StrokedValueArc& strokedValueArc (int x, int y, int width, int height, float startAngle, float valueAngle,
                                            float scale);

    std::vector<StrokedValueArc> valueArcCache;
    size_t nextValueArcSlot = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThudvaneLookAndFeel)
};
} // namespace Thudvane
