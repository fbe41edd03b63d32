// The theme knob: 48 knobs drawn by the editor's look-and-feel, each with a modulation dot,
// against 48 default rotary sliders on a plain component of the same area.

#include "UiBenchSupport.h"

#include "ui/ThudvaneLookAndFeel.h"
#include "ui/ThudvaneTheme.h"

namespace
{
// 8 by 6 cells of 80 pixels make the 48 knobs and 640x480 area that the printed label spells out
// as text, so a change here needs the label changed too.
constexpr int kColumns = 8, kRows = 6, kCell = 80;

class ThemeKnobGrid final : public juce::Component
{
public:
    ThemeKnobGrid()
    {
        for (int i = 0; i < kColumns * kRows; ++i)
        {
            auto& knob = *knobs.emplace_back (std::make_unique<juce::Slider>());
            knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            // Values cycle from 0.0 to 0.9, the same as the baseline's sliders.
            knob.setValue ((double) (i % 10) / 10.0, juce::dontSendNotification);
            knob.getProperties().set (Thudvane::ControlProperties::visibleKnob, true);
            // Even knobs get a positive offset and odd ones a negative, so both signs are painted.
            knob.getProperties().set (Thudvane::ControlProperties::modOffset, (i % 2 == 0 ? 0.2 : -0.15));
            knob.setLookAndFeel (&lookAndFeel);
            // Row-major placement: knob 13 lands in column 5, row 1, at (400, 80).
            knob.setBounds ((i % kColumns) * kCell, (i / kColumns) * kCell, kCell, kCell);
            addAndMakeVisible (knob);
        }

        setSize (kColumns * kCell, kRows * kCell);
    }

    ~ThemeKnobGrid() override
    {
        // Each knob lets go of the shared look-and-feel before that member is destroyed.
        for (auto& knob : knobs)
            knob->setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override { g.fillAll (ThudvaneTheme::background); }

private:
    // Declared before the knobs, so it is destroyed after them.
    Thudvane::ThudvaneLookAndFeel lookAndFeel;
    std::vector<std::unique_ptr<juce::Slider>> knobs;
};

const Bench::Registration themeKnobs ("ui theme knobs", []
{
    std::printf ("\n== ui: theme knobs\n");
    ThemeKnobGrid grid;
    const double baseline = Bench::uiBaselineSeconds (grid.getWidth(), grid.getHeight(), kColumns * kRows, 0);
    const double measured = Bench::paintSeconds (grid);
    Bench::printRatio ("48 theme knobs with modulation dots, 640x480", measured, baseline, 2.0);
});
} // namespace
