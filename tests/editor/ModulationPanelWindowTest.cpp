// The modulation panel in the editor's real window, driven through the window as a user drives it:
// each section takes its own presses and drags, and a macro's label dragged onto a card knob adds
// a modulation row.

#include "editor/PluginEditor.h"

#include "parameters/ParameterLayout.h"
#include "support/GuiFixture.h"
#include "support/HostedEditorWindow.h"
#include "ui/UiClock.h"

using namespace Thudvane;
using namespace Thudvane::Testing;

namespace
{
// The view tests' fixture, on the real clock a real window runs on.
class ModulationPanelWindowTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        UiClock::setSource (nullptr);
    }

    // Presses at `from`, moves there in steps and releases over `to`, all in the coordinates of
    // `within`.
    static void drag (HostedEditorWindow& window, juce::Component& within, juce::Point<int> from, juce::Point<int> to)
    {
        window.press (within, from);
        for (int step = 1; step <= 8; ++step)
            window.dragTo (within, from + (to - from) * step / 8);
        window.release (within, to);
    }
};
} // namespace

TEST_F (ModulationPanelWindowTest, EachSectionTakesItsOwnPressesAndDrags)
{
    HostedEditorWindow window (processor);
    auto& panel = window.getEditor().getModulationPanel();
    const float macroBefore = rawValue ("macro1");

    // Macro 1's knob, dragged up.
    const auto macroKnob = panel.findKnob ("macro1")->slider->getBoundsInParent().getCentre() + panel.getMacros().getPosition();
    drag (window, panel, macroKnob, macroKnob - juce::Point<int> (0, 40));
    EXPECT_GT (rawValue ("macro1"), macroBefore);

    // The pad: pressed in its square, dragged past its corner; the values stay at the edge.
    drag (window, panel, { 292, 68 }, { 360, 190 });
    EXPECT_EQ (rawValue ("padX"), 100.0f);
    EXPECT_EQ (rawValue ("padY"), -100.0f);

    // The LFO2 tab.
    window.click (panel, { 700, 45 });
    EXPECT_EQ (panel.getModulators().getSelectedTab(), 3);
    EXPECT_TRUE (panel.findControl ("lfo2Amount")->isShowing());
    EXPECT_FALSE (panel.findControl ("env1Attack")->isShowing());

    // The first matrix row's polarity cell.
    const float polarity = rawValue ("mod0Bipolar");
    window.click (panel.getMatrix().getContent(), { 350, 10 });
    EXPECT_NE (rawValue ("mod0Bipolar"), polarity);
}

TEST_F (ModulationPanelWindowTest, AMacroLabelDroppedOnACardKnobAddsAModulationRow)
{
    HostedEditorWindow window (processor);
    auto& editor = window.getEditor();
    auto& panel = editor.getModulationPanel();
    auto& canvas = editor.getCanvas();

    auto* knob = canvas.getKnobBindings (0).knobs[1].get();
    ASSERT_NE (knob, nullptr);
    const auto target = canvas.getLocalPoint (knob, knob->getLocalBounds().getCentre());
    ASSERT_TRUE (canvas.knobModTargetAt (target).has_value());
    ASSERT_EQ (rawValue ("mod0Src"), 0.0f);

    // Macro 2's label, moved out of the panel and onto the card's second knob.
    const juce::Point<int> label { 130, 42 };
    window.press (panel, label);
    for (int step = 1; step <= 4; ++step)
        window.dragTo (panel, label + juce::Point<int> (0, -8 * step));
    window.dragTo (canvas, target);
    window.release (canvas, target);
    window.settle (200);

    EXPECT_EQ (rawValue ("mod0Src"), 2.0f);
    EXPECT_EQ (rawValue ("mod0DestModule"), 1.0f);
    EXPECT_TRUE (HostedEditorWindow::alert() == nullptr);  // a drag, not a click: no rename dialog
}
