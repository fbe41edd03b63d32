// The canvas in the editor's real window, driven through the window as a user drives it inside a
// host: what clicks on cards do to the patch and its history.

#include "editor/PluginEditor.h"

#include "overlays/EqEditorOverlay.h"
#include "parameters/ParameterLayout.h"
#include "support/GuiFixture.h"
#include "support/HostedEditorWindow.h"

using namespace Thudvane;
using namespace Thudvane::Testing;

namespace
{
class CanvasWindowTest : public ::testing::Test
{
protected:
    ThudvaneAudioProcessor& processor = sharedProcessor();

    void SetUp() override { resetProcessor (processor); }
    void TearDown() override { resetProcessor (processor); }

    float rawValue (const juce::String& id) const { return processor.apvts.getRawParameterValue (id)->load(); }

    // An EQ in a free slot whose card has never been moved: no position stored for it.
    int addEqWithoutStoredPosition()
    {
        constexpr int slot = 12;
        processor.setParameterById (slotParamId (slot, {}), "kind", 5.0f);
        processor.setParameterById (slotParamId (slot, {}), "eqMode", 0.0f);
        processor.layout().remove (juce::Identifier ("x" + juce::String (slot)));
        processor.layout().remove (juce::Identifier ("y" + juce::String (slot)));
        processor.undoManager.clearUndoHistory();
        return slot;
    }
};
} // namespace

TEST_F (CanvasWindowTest, ClickingAndDoubleClickingTheTitleOfANeverMovedCardLeavesItWhereItIs)
{
    const int slot = addEqWithoutStoredPosition();

    HostedEditorWindow window (processor);
    auto& editor = window.getEditor();
    auto& canvas = editor.getCanvas();
    const auto card = canvas.getCardBounds (slot);
    editor.getCanvasViewport().setViewPosition (card.getTopLeft() - juce::Point<int> (40, 40));
    window.settle (100);

    const auto title = card.getTopLeft() + juce::Point<int> (40, 12);
    const auto bands = rawValue (slotParamId (slot, "eqBandCount"));

    // A plain click: no move, nothing in the history.
    window.click (canvas, title);
    EXPECT_EQ (canvas.getCardBounds (slot), card);
    EXPECT_TRUE (processor.history().getHistoryEntries().isEmpty());
    EXPECT_FALSE (processor.layout().has ("x" + juce::String (slot)));

    // A double click there opens the EQ's editor and adds no band.
    window.settle (600);
    window.click (canvas, title);
    window.click (canvas, title);
    window.settle (200);
    EXPECT_EQ (canvas.getCardBounds (slot), card);
    EXPECT_EQ (rawValue (slotParamId (slot, "eqBandCount")), bands);
    EXPECT_NE (dynamic_cast<EqEditorOverlay*> (editor.getOverlayHost().current()), nullptr);
    EXPECT_TRUE (processor.history().getHistoryEntries().isEmpty());
}
