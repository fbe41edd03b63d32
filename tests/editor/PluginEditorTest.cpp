/*
 * Drives the plug-in editor from outside and checks its sizes, zoom, panels, timer, keys,
 * overlays, painting, dialogs and preset controls. A test usually seeds the processor's layout
 * store or parameters first, then calls open(), because the editor takes its starting size, scale
 * and panel state from that store as it is built. It then calls the callbacks of buttons, views
 * and the timer directly, and reads the result both from the editor and from the layout store.
 * Dialogs and display sizes go through the fixture's uiHost, which records each request and lets a
 * test answer it later, even after the editor has closed. The processor and uiHost are shared by
 * all steps of a test, so what an editor writes as it closes is visible to the next one opened.
 */
#include "editor/PluginEditor.h"

#include "overlays/AdvancedReverbEditorOverlay.h"
#include "overlays/AutoFilterEditorOverlay.h"
#include "overlays/BitcrusherEditorOverlay.h"
#include "overlays/ClipperEditorOverlay.h"
#include "overlays/CompressorEditorOverlay.h"
#include "overlays/CurveDrawOverlay.h"
#include "overlays/DualFilterEditorOverlay.h"
#include "overlays/EqEditorOverlay.h"
#include "overlays/PhatFilterEditorOverlay.h"
#include "overlays/PresetBrowserOverlay.h"
#include "overlays/SampleEditorOverlay.h"
#include "overlays/SpectrumEditorOverlay.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/StateKeys.h"
#include "support/GuiFixture.h"
#include "support/TemporaryPresetLibrary.h"
#include "ui/ThudvaneTheme.h"

#include <functional>
#include <optional>

using namespace Thudvane;
using namespace Thudvane::Testing;

namespace
{
using EditorRect = juce::Rectangle<int>;

// Adds an editor, opened on demand, to the processor and UI host of the base fixture. Construction
// is left to open() so that a test can prepare the layout first.
class PluginEditorTest : public GuiTest
{
protected:
    // Owned by the fixture so that a test can close the window midway with reset() and still
    // inspect the processor and the dialogs it leaves behind.
    std::unique_ptr<ThudvaneAudioProcessorEditor> editor;

    void TearDown() override
    {
        // The editor refers to the processor and uiHost, so it must be gone before the base
        // fixture tears anything down.
        editor.reset();
        GuiTest::TearDown();
    }

    void setLayout (const juce::Identifier& key, const juce::var& value)
    {
        // The last argument decides whether the write can be undone. It is false here so that
        // seeding leaves the undo history empty, which several tests check with canUndo().
        processor.layout().set (key, value, false);
    }

    juce::var layout (const juce::Identifier& key) { return processor.layout().get (key); }

    ThudvaneAudioProcessorEditor& open()
    {
        // The new editor is fully built before the assignment destroys an old one. A test that
        // reopens should call editor.reset() first, or the old editor would store its size only
        // after the new one had read the layout.
        editor = std::make_unique<ThudvaneAudioProcessorEditor> (processor, uiHost);
        return *editor;
    }

    // Bounds of a child of the zoom root, in logical units.
    static EditorRect boundsOf (juce::Component& c) { return c.getBounds(); }

    void setKind (int slot, int kind, int utilKind = 0)
    {
        // Both parameters are written whatever the kind, so a slot never keeps the utilKind of an
        // earlier module.
        setParam (slotParamId (slot, "kind"), (float) kind);
        setParam (slotParamId (slot, "utilKind"), (float) utilKind);
    }

    // The module and its sub-kind, whatever the kind.
    void setModule (int slot, int kind, int sub)
    {
        setParam (slotParamId (slot, "kind"), (float) kind);
        // Kinds differ in which parameter holds their sub-kind. For a kind that has none the
        // lookup gives null and sub is ignored.
        if (const auto* subKind = subKindParameter (kind))
            setParam (slotParamId (slot, subKind), (float) sub);
    }
};

// The slot an overlay of the host shows, and the overlay itself (built by the look if it never was).
template <typename Editor>
int slotShownBy (OverlayHost& host)
{
    return host.get<Editor>().getSlot();
}

// With slotShownBy, this gives every overlay type the same two plain function signatures, so that
// a table of cases can hold them as function pointers.
template <typename Editor>
juce::Component& overlayOf (OverlayHost& host)
{
    return host.get<Editor>();
}
} // namespace

//==============================================================================
TEST_F (PluginEditorTest, OpensAtTheDesignLayoutWithEveryViewInsideTheZoomRoot)
{
    // This is the design size, so the zoom is exactly 1 and the logical bounds below equal pixels
    // in the window.
    setLayout (LayoutKeys::editorWidth, 1280);
    setLayout (LayoutKeys::editorHeight, 925);
    auto& e = open();

    EXPECT_EQ (e.getWidth(), 1280);
    EXPECT_EQ (e.getHeight(), 925);
    EXPECT_FLOAT_EQ (e.getZoom().scale, 1.0f);
    // The numbers fit together: 925 - 224 = 701 is the top of the modulation panel, while the
    // palette (66 + 619) and the canvas (271 + 414) both end at 685, 16 above it. The canvas
    // starts at 184, which is 22 past the palette's width of 162.
    EXPECT_EQ (boundsOf (e.getModulationViewport()), EditorRect (0, 701, 1280, 224));
    EXPECT_EQ (boundsOf (e.getPaletteViewport()), EditorRect (0, 66, 162, 619));
    EXPECT_EQ (boundsOf (e.getCanvasViewport()), EditorRect (184, 271, 870, 414));
    EXPECT_EQ (e.getCanvas().getWidth(), 2400);
    EXPECT_EQ (e.getCanvas().getHeight(), 2600);
    // No overlay exists before it first opens; each one built covers the overlays' area, hidden.
    auto& overlays = e.getOverlayHost();
    // This must come before the first get(), since get() builds the overlay it is asked for.
    EXPECT_TRUE (overlays.built().empty());
    overlays.get<EqEditorOverlay>();
    overlays.get<PresetBrowserOverlay>();
    ASSERT_EQ (overlays.built().size(), 2u);
    for (auto* overlay : overlays.built())
    {
        // The overlays' area ends at 685, level with the canvas, so the modulation panel stays
        // uncovered while it is shown.
        EXPECT_EQ (boundsOf (*overlay), EditorRect (0, 0, 1280, 685));
        EXPECT_FALSE (overlay->isVisible());
        EXPECT_EQ (overlay->getParentComponent(), &e.getZoomRoot());
    }
    EXPECT_EQ (boundsOf (e.getTopBar().helpButton), EditorRect (1227, 26, 28, 28));
    EXPECT_EQ (e.getLogoImage().getWidth(), 200);
    EXPECT_EQ (e.getHelpLogoImage().getWidth(), 200);
    EXPECT_FALSE (e.getTopBar().updateButton.isVisible());

    // The zoom root is the editor's one child besides the corner resizer, which stays unscaled in
    // the editor's bottom-right corner.
    ASSERT_NE (e.resizableCorner, nullptr);
    EXPECT_EQ (e.resizableCorner->getParentComponent(), &e);
    EXPECT_EQ (e.resizableCorner->getRight(), 1280);
    EXPECT_EQ (e.resizableCorner->getBottom(), 925);
    for (auto* child : e.getChildren())
        EXPECT_TRUE (child == &e.getZoomRoot() || child == e.resizableCorner.get());

    EXPECT_EQ (e.getModulationViewport().getScrollBarThickness(), 6);
    EXPECT_EQ (e.getTopBar().scaleBox.getText(), "100%");
    EXPECT_EQ (e.getTopBar().hidePanelsButton.getButtonText(), "Hide Panels");
}

TEST_F (PluginEditorTest, ReadsScaleSizeFlagsAndPaletteListsFromTheLayout)
{
    // One opening of the editor: the stored scale and size, the display's usable area (nullopt
    // when none is known), and what the window should make of them.
    struct Case
    {
        juce::var uiScale;
        juce::var width, height;
        std::optional<EditorRect> display;
        float expectedScale;
        juce::String scaleText;
        int w, h;
    };
    // Row by row: 2.0 is limited to 1.5, whose minimum of 1280 x 925 becomes 1920 x 1387.5,
    // rounded to 1388. 0.5 is raised to 0.75, and a size of 0 gives the default 1500 x 1065. A
    // width without a height is ignored as a whole. 3000 x 1500 is cut to the display's width of
    // 1440, but its height stops at the minimum of 925 although the display has only 875. With no
    // display the stored size stands.
    const Case cases[] = {
        { 2.0, 0, 0, EditorRect (0, 0, 2560, 1440), 1.5f, "150%", 1920, 1388 },
        { 0.5, 0, 0, EditorRect (0, 0, 2560, 1440), 0.75f, "75%", 1500, 1065 },
        { 0.845, 2000, 0, EditorRect (0, 0, 2560, 1440), 0.845f, "85%", 1500, 1065 },
        { 1.0, 3000, 1500, EditorRect (0, 0, 1440, 875), 1.0f, "100%", 1440, 925 },
        { 1.0, 1700, 1000, std::nullopt, 1.0f, "100%", 1700, 1000 },
    };

    for (const auto& c : cases)
    {
        // Each row starts from a fresh processor, so no value of the row before can decide its
        // result.
        resetProcessor (processor);
        setLayout (LayoutKeys::uiScale, c.uiScale);
        setLayout (LayoutKeys::editorWidth, c.width);
        setLayout (LayoutKeys::editorHeight, c.height);
        uiHost.displayUserArea = c.display;

        auto& e = open();
        EXPECT_FLOAT_EQ (e.getUiScale(), c.expectedScale) << c.uiScale.toString();
        EXPECT_EQ (e.getTopBar().scaleBox.getText(), c.scaleText) << c.uiScale.toString();
        EXPECT_EQ (e.getWidth(), c.w) << c.uiScale.toString();
        EXPECT_EQ (e.getHeight(), c.h) << c.uiScale.toString();
        // Closing writes the window's size to the layout, so this editor has to go before the next
        // row stores its own.
        editor.reset();
    }

    resetProcessor (processor);
    setLayout (LayoutKeys::paletteCollapsed, true);
    setLayout (LayoutKeys::rightPanelCollapsed, true);
    setLayout (LayoutKeys::modPanelCollapsed, true);
    // Malformed entries are dropped and the rest kept: "1:2:3" has three parts and the next entry
    // is empty, which leaves the pairs 4:30 and 5:0 in their stored order.
    setLayout (LayoutKeys::favoriteModules, "4:30,1:2:3,,5:0");
    setLayout (LayoutKeys::collapsedPaletteCategories, "Filter,EQ");
    auto& e = open();
    // With all three panels collapsed the common button offers to show them, and each toggle's
    // arrow points the way its panel would open.
    EXPECT_EQ (e.getTopBar().hidePanelsButton.getButtonText(), "Show Panels");
    EXPECT_EQ (e.getTopBar().paletteToggle.getButtonText(), ">");
    EXPECT_EQ (e.getTopBar().rightPanelToggle.getButtonText(), "<");
    EXPECT_EQ (e.getTopBar().modPanelToggle.getButtonText(), "^");
    EXPECT_FALSE (e.getModulationViewport().isVisible());
    EXPECT_EQ (e.getPalette().getFavourites(), (std::vector<std::pair<int, int>> { { 4, 30 }, { 5, 0 } }));
    EXPECT_EQ (e.getPalette().getCollapsedCategories(), juce::StringArray ({ "Filter", "EQ" }));
}

TEST_F (PluginEditorTest, ClosingStoresTheSizeForTheNextOpening)
{
    auto& e = open();
    e.setSize (1600, 1000);
    // The size is stored when the editor is destroyed, so the layout can be checked only after
    // this.
    editor.reset();
    EXPECT_EQ ((int) layout (LayoutKeys::editorWidth), 1600);
    EXPECT_EQ ((int) layout (LayoutKeys::editorHeight), 1000);
    // Resizing the window is not an edit of the patch, so it must not add an undo step.
    EXPECT_FALSE (processor.undoManager.canUndo());

    auto& reopened = open();
    EXPECT_EQ (reopened.getWidth(), 1600);
    EXPECT_EQ (reopened.getHeight(), 1000);
}

TEST_F (PluginEditorTest, ScaleBoxAppliesTheScaleAndItsMinimumSize)
{
    setLayout (LayoutKeys::editorWidth, 1280);
    setLayout (LayoutKeys::editorHeight, 925);
    auto& e = open();

    // Item 5 of the box is 150 % and item 1 is 75 %. The synchronous notification runs the handler
    // before the call returns, so the checks can follow at once.
    e.getTopBar().scaleBox.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (e.getUiScale(), 1.5f);
    EXPECT_DOUBLE_EQ ((double) layout (LayoutKeys::uiScale), 1.5);
    EXPECT_EQ (e.getWidth(), 1920);
    EXPECT_EQ (e.getHeight(), 1388);
    EXPECT_FLOAT_EQ (e.getZoom().scale, 1.5f);
    // The root keeps its logical size of 1280 x 925 and only its transform grows; the views inside
    // are laid out as they are at 100 %.
    EXPECT_EQ (e.getZoomRoot().getBounds(), EditorRect (0, 0, 1280, 925));
    EXPECT_EQ (e.getZoomRoot().getTransform().mat00, 1.5f);
    ASSERT_NE (e.getConstrainer(), nullptr);
    // The minimum window follows the scale: 1280 * 1.5 = 1920, and 925 * 1.5 = 1387.5 is rounded
    // to 1388.
    EXPECT_EQ (e.getConstrainer()->getMinimumWidth(), 1920);
    EXPECT_EQ (e.getConstrainer()->getMinimumHeight(), 1388);

    // Back to 75 %: the window keeps its size, the zoom follows the scale.
    e.getTopBar().scaleBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (e.getWidth(), 1920);
    EXPECT_FLOAT_EQ (e.getZoom().scale, 0.75f);
    // 1280 * 0.75 = 960, and 925 * 0.75 = 693.75 is rounded to 694. The window is already larger
    // than that, so nothing forces it to resize.
    EXPECT_EQ (e.getConstrainer()->getMinimumWidth(), 960);
    EXPECT_EQ (e.getConstrainer()->getMinimumHeight(), 694);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (PluginEditorTest, PanelTogglesAndHidePanels)
{
    setLayout (LayoutKeys::editorWidth, 1280);
    setLayout (LayoutKeys::editorHeight, 925);
    auto& e = open();

    // triggerClick() only posts a message, so the dispatch loop has to run before the click takes
    // effect. The other buttons below are driven through onClick(), which acts at once.
    e.getTopBar().paletteToggle.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (e.isPaletteCollapsed());
    EXPECT_TRUE ((bool) layout (LayoutKeys::paletteCollapsed));
    EXPECT_EQ (e.getTopBar().paletteToggle.getButtonText(), ">");
    EXPECT_FALSE (e.getPaletteViewport().isVisible());
    // The canvas moves left by the palette's whole width, from 184 to 22; the margin of 22
    // remains.
    EXPECT_EQ (e.getCanvasViewport().getX(), 22);

    // With only the palette hidden, the button hides all three; pressed again it shows them.
    EXPECT_EQ (e.getTopBar().hidePanelsButton.getButtonText(), "Hide Panels");
    e.getTopBar().hidePanelsButton.onClick();
    EXPECT_TRUE (e.isPaletteCollapsed() && e.isRightPanelCollapsed() && e.isModPanelCollapsed());
    EXPECT_EQ (e.getTopBar().hidePanelsButton.getButtonText(), "Show Panels");
    // With the modulation panel hidden, the overlays' area reaches the bottom of the window, 925
    // instead of 685.
    EXPECT_EQ (e.getOverlayHost().get<EqEditorOverlay>().getBounds(), EditorRect (0, 0, 1280, 925));
    // 1280 - 1258 = 22, the same margin on the right as on the left.
    EXPECT_EQ (e.getCanvasViewport().getRight(), 1258);

    e.getTopBar().hidePanelsButton.onClick();
    EXPECT_FALSE (e.isPaletteCollapsed() || e.isRightPanelCollapsed() || e.isModPanelCollapsed());
    EXPECT_FALSE ((bool) layout (LayoutKeys::modPanelCollapsed));
    EXPECT_TRUE (e.getModulationViewport().isVisible());

    e.getTopBar().modPanelToggle.onClick();
    EXPECT_EQ (e.getTopBar().modPanelToggle.getButtonText(), "^");
    EXPECT_TRUE ((bool) layout (LayoutKeys::modPanelCollapsed));
    e.getTopBar().rightPanelToggle.onClick();
    EXPECT_EQ (e.getTopBar().rightPanelToggle.getButtonText(), "<");
    EXPECT_TRUE ((bool) layout (LayoutKeys::rightPanelCollapsed));
    // Showing and hiding panels is stored in the layout, yet none of it may become an undo step.
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (PluginEditorTest, FitToScreenAndRestore)
{
    setLayout (LayoutKeys::editorWidth, 1300);
    setLayout (LayoutKeys::editorHeight, 950);
    auto& e = open();

    // The usable area of the display, or nullopt when none is known, and the window size that
    // fitting to it should give.
    struct Case
    {
        std::optional<EditorRect> display;
        int w, h;
    };
    const Case cases[] = {
        { EditorRect (0, 25, 1440, 875), 1440, 925 },  // the height rises to the minimum
        { EditorRect (0, 0, 5120, 2880), 2780, 1600 }, // capped, then clamped to the maximum
        { std::nullopt, 2780, 1600 },
    };

    // The second press brings back 1300 x 950 each time, so every row starts from the same size
    // and checks both directions.
    for (const auto& c : cases)
    {
        uiHost.displayUserArea = c.display;
        e.getTopBar().fitToScreenButton.onClick();
        EXPECT_TRUE (e.isFittedToScreen());
        EXPECT_EQ (e.getTopBar().fitToScreenButton.getButtonText(), "Restore");
        EXPECT_EQ (e.getWidth(), c.w);
        EXPECT_EQ (e.getHeight(), c.h);

        e.getTopBar().fitToScreenButton.onClick();
        EXPECT_FALSE (e.isFittedToScreen());
        EXPECT_EQ (e.getTopBar().fitToScreenButton.getButtonText(), "Fit to Screen");
        EXPECT_EQ (e.getWidth(), 1300);
        EXPECT_EQ (e.getHeight(), 950);
    }
}

//==============================================================================
TEST_F (PluginEditorTest, TimerCountsModulesAndIdlesQuietly)
{
    auto& e = open();
    // The first tick takes in the state the editor opened with, so that later ticks show only what
    // the test changes.
    e.timerCallback();
    const int initialCount = e.getLastModuleCount();

    // Slots 10 to 21 get a filter and slots 0 to 9 are emptied, which leaves 12 modules in the 64
    // slots.
    for (int slot = 10; slot < 22; ++slot)
        setKind (slot, kFilter);
    for (int slot = 0; slot < 10; ++slot)
        setKind (slot, 0);
    e.timerCallback();
    EXPECT_EQ (e.getLastModuleCount(), 12);
    EXPECT_EQ (e.getStatusText(), "Modules: 12/64");
    // Guards the test itself: had the count been 12 from the start, the checks above would pass
    // without the timer doing anything.
    EXPECT_NE (initialCount, 12);

    // Nothing changed: no layout, no repaint.
    e.timerCallback();
    // The counters are read after one more tick, so work still left over from the change is not
    // charged to the idle ticks that follow.
    const int layouts = e.getLayoutCount(), repaints = e.getTickRepaintCount();
    e.timerCallback();
    e.timerCallback();
    EXPECT_EQ (e.getLayoutCount(), layouts);
    EXPECT_EQ (e.getTickRepaintCount(), repaints);
}

TEST_F (PluginEditorTest, TimerShowsTheUpdateButtonAndPromptsOnce)
{
    auto& e = open();
    e.timerCallback();
    EXPECT_FALSE (e.getTopBar().updateButton.isVisible());
    const int layouts = e.getLayoutCount();

    // Stands for the result of a finished update check. It is put on the processor, and the editor
    // learns of it at its next tick.
    auto info = std::make_shared<UpdateChecker::Info>();
    info->checked = true;
    info->updateAvailable = true;
    info->latestVersion = "9.9.9";
    // Kept so that the made-up result can be taken off the processor again at the end of the test.
    const auto savedInfo = processor.updateInfo;
    processor.updateInfo = info;

    e.timerCallback();
    EXPECT_TRUE (e.getTopBar().updateButton.isVisible());
    EXPECT_TRUE (e.isUpdateButtonShown());
    EXPECT_TRUE (e.wasUpdateDialogShown());
    // The button takes up room in the top bar, so its appearance needs a new layout, but just one.
    EXPECT_EQ (e.getLayoutCount(), layouts + 1);
    ASSERT_EQ (uiHost.dialogs.size(), 1u);
    EXPECT_EQ (uiHost.dialogs[0].owner.getComponent(), &e);
    EXPECT_TRUE (uiHost.dialogs[0].buttonTexts().contains ("Skip this version"));

    // One prompt per editor; the button asks again on demand.
    e.timerCallback();
    EXPECT_EQ (e.getLayoutCount(), layouts + 1);
    EXPECT_EQ (uiHost.dialogs.size(), 1u);
    uiHost.answerDialog (0);
    e.getTopBar().updateButton.onClick();
    ASSERT_EQ (uiHost.dialogs.size(), 2u);

    // "Skip this version" records the skip and hides the button at once.
    uiHost.answerDialog (2);
    EXPECT_TRUE (UpdateChecker::isVersionSkipped ("9.9.9"));
    EXPECT_FALSE (e.getTopBar().updateButton.isVisible());
    EXPECT_FALSE (e.isUpdateButtonShown());
    // The processor still reports the update at this tick. The recorded skip has to keep the
    // button hidden and stop a further prompt.
    e.timerCallback();
    EXPECT_FALSE (e.getTopBar().updateButton.isVisible());
    EXPECT_EQ (uiHost.dialogs.size(), 2u);

    processor.updateInfo = savedInfo;
}

TEST_F (PluginEditorTest, TimerHandsRestoredPaletteListsToThePalette)
{
    auto& e = open();
    e.timerCallback();
    const int repaints = e.getTickRepaintCount();

    // Written to the store directly, as a restored state would be, so the palette hears of it only
    // through the timer.
    setLayout (LayoutKeys::favoriteModules, "2:0,4:16");
    e.timerCallback();
    EXPECT_EQ (e.getPalette().getFavourites(), (std::vector<std::pair<int, int>> { { 2, 0 }, { 4, 16 } }));

    setLayout (LayoutKeys::collapsedPaletteCategories, "Utility");
    e.timerCallback();
    EXPECT_EQ (e.getPalette().getCollapsedCategories(), juce::StringArray ({ "Utility" }));
    // Two lists changed at two ticks, and each change costs one repaint.
    EXPECT_EQ (e.getTickRepaintCount(), repaints + 2);

    // What the palette itself wrote is not handed back to it.
    e.getPalette().toggleFavourite (2, 0);
    // 2:0 was in the list, so toggling it takes it out and leaves 4:16. The palette stores that
    // itself, and the next tick must not mistake it for an outside change.
    EXPECT_EQ (layout (LayoutKeys::favoriteModules).toString(), "4:16");
    e.timerCallback();
    EXPECT_EQ (e.getTickRepaintCount(), repaints + 2);
}

TEST_F (PluginEditorTest, UndoAndRedoKeys)
{
    auto& e = open();
    const juce::Identifier key ("editorKeyTest");

    // Makes one undoable change. The transaction opened at the end closes it off, so later writes
    // cannot join the same undo step.
    const auto edit = [&]
    {
        processor.beginTransaction ("Edit");
        processor.layout().set (key, "changed", true);
        processor.undoManager.beginNewTransaction();
    };

    // valueAfter is the text expected in the layout, except for "redo", which marks the rows where
    // the edit is undone first and the key has to bring it back.
    struct Case
    {
        int keyCode;
        int mods;
        bool consumed;
        const char* valueAfter; // after an edit and the key
    };
    const int cmd = juce::ModifierKeys::commandModifier;
    const int shift = juce::ModifierKeys::shiftModifier;
    const Case cases[] = {
        { 'z', cmd, true, "" },            // undo
        { 'Z', cmd, true, "" },            // still undo without shift
        { 'z', cmd | shift, true, "redo" },
        { 'y', cmd, true, "redo" },
        { 'Y', cmd | shift, true, "redo" },
        { 'z', 0, false, "changed" },
        { 'y', 0, false, "changed" },
        { 'x', cmd, false, "changed" },
    };

    for (const auto& c : cases)
    {
        // The starting value is set without undo and the history is then cleared, so the edit is
        // the single step that the key can act on.
        processor.layout().set (key, "", false);
        processor.undoManager.clearUndoHistory();
        edit();

        // For example, with command, shift and z the edit writes "changed", undo() takes it back,
        // and the key must restore "changed". In the other rows the key is pressed directly after
        // the edit.
        const bool isRedo = juce::String (c.valueAfter) == "redo";
        if (isRedo)
            processor.undo();

        // A key that is not a shortcut must be reported as not consumed, so that it can still be
        // passed on to others.
        EXPECT_EQ (pressKey (e, juce::KeyPress (c.keyCode, juce::ModifierKeys (c.mods), 0)), c.consumed) << c.keyCode;
        EXPECT_EQ (layout (key).toString(), isRedo ? juce::String ("changed") : juce::String (c.valueAfter))
            << (char) c.keyCode << " mods " << c.mods;
    }
}

//==============================================================================
TEST_F (PluginEditorTest, CanvasAndPanelCallbacksOpenTheirOverlays)
{
    auto& e = open();
    auto& canvas = e.getCanvas();
    auto& overlays = e.getOverlayHost();

    // A module, and how to ask its overlay for the slot it shows and for its component. The
    // function pointers hide the differing overlay types.
    struct Case
    {
        int kind, sub;
        int (*openSlot) (OverlayHost&);
        juce::Component& (*overlay) (OverlayHost&);
    };
    const Case cases[] = {
        { kEq, 0, slotShownBy<EqEditorOverlay>, overlayOf<EqEditorOverlay> },
        { kUtility, (int) UtilKind::sample, slotShownBy<SampleEditorOverlay>, overlayOf<SampleEditorOverlay> },
        { kUtility, (int) UtilKind::clipDistortion, slotShownBy<ClipperEditorOverlay>, overlayOf<ClipperEditorOverlay> },
        { kUtility, (int) UtilKind::phatFilter, slotShownBy<PhatFilterEditorOverlay>, overlayOf<PhatFilterEditorOverlay> },
        { kUtility, (int) UtilKind::autoFilter, slotShownBy<AutoFilterEditorOverlay>, overlayOf<AutoFilterEditorOverlay> },
        { kUtility, (int) UtilKind::dualFilter, slotShownBy<DualFilterEditorOverlay>, overlayOf<DualFilterEditorOverlay> },
        { kUtility, (int) UtilKind::advancedReverb, slotShownBy<AdvancedReverbEditorOverlay>,
          overlayOf<AdvancedReverbEditorOverlay> },
        { kUtility, (int) UtilKind::bitcrusher, slotShownBy<BitcrusherEditorOverlay>, overlayOf<BitcrusherEditorOverlay> },
        { kDynamics, (int) DynKind::advancedCompressor, slotShownBy<CompressorEditorOverlay>,
          overlayOf<CompressorEditorOverlay> },
    };

    // Calling an empty std::function throws, so the test stops here if the editor did not connect
    // the callback.
    ASSERT_TRUE (canvas.onOpenFullEditor);
    // Every row uses the next slot, 3 to 11, so an overlay cannot pass by showing the slot of
    // another row.
    int slot = 3;
    for (const auto& c : cases)
    {
        setModule (slot, c.kind, c.sub);
        canvas.onOpenFullEditor (slot);
        EXPECT_EQ (c.openSlot (overlays), slot);
        EXPECT_TRUE (c.overlay (overlays).isVisible()) << slot;
        ++slot;
    }

    // The dual filter question follows the overlay's slot.
    EXPECT_TRUE (canvas.isDualFilterEditorOpenFor (8));
    // The dual filter is the sixth row and so was opened for slot 8; slot 3 belongs to the EQ.
    EXPECT_FALSE (canvas.isDualFilterEditorOpenFor (3));
    // Once the overlay is closed the answer must be no for every slot, including slot 8, which it
    // showed last.
    overlays.get<DualFilterEditorOverlay>().closeOverlay();
    for (int s = 0; s < 64; ++s)
        EXPECT_FALSE (canvas.isDualFilterEditorOpenFor (s));

    e.getScopePanel().onOpenSpectrumEditor();
    EXPECT_TRUE (overlays.get<SpectrumEditorOverlay>().isOpen());

    e.getModulationPanel().onEditLfoShape (1);
    auto& curveEditor = overlays.get<CurveDrawOverlay>();
    EXPECT_EQ (curveEditor.getCurveKind(), 1);
    EXPECT_EQ (curveEditor.getTargetIndex(), 1);

    // The first argument is the slot and becomes the target; the second picks the envelope, with 0
    // opening curve kind 4 and 1 opening kind 5.
    overlays.get<SampleEditorOverlay>().onEditEnvelope (5, 0);
    EXPECT_EQ (curveEditor.getCurveKind(), 4);
    EXPECT_EQ (curveEditor.getTargetIndex(), 5);
    overlays.get<SampleEditorOverlay>().onEditEnvelope (6, 1);
    EXPECT_EQ (curveEditor.getCurveKind(), 5);
    EXPECT_EQ (curveEditor.getTargetIndex(), 6);
}

TEST_F (PluginEditorTest, CurveEditorKindFollowsTheModule)
{
    auto& e = open();
    auto& curveEditor = e.getOverlayHost().get<CurveDrawOverlay>();
    struct Case
    {
        int kind, sub, curveKind; // -1: no curve editor opens
    };
    // The first four rows each open the one curve overlay with a different curve kind. The last is
    // a module without a curve, for which it has to stay closed.
    const Case cases[] = {
        { kDistortion, (int) DistCurve::waveshape, 0 }, { kUtility, 16, 2 }, { kUtility, 23, 3 }, { kUtility, 24, 6 },
        { kUtility, 5, -1 },
    };

    for (const auto& c : cases)
    {
        // All rows share one overlay. Unless it is closed first, the last row would still read
        // kind 6 from the row before instead of -1.
        curveEditor.closeOverlay();
        setModule (12, c.kind, c.sub);
        e.getCanvas().onOpenFullEditor (12);
        EXPECT_EQ (curveEditor.getCurveKind(), c.curveKind) << c.kind << "/" << c.sub;
        if (c.curveKind >= 0)
        {
            EXPECT_EQ (curveEditor.getTargetIndex(), 12) << c.kind << "/" << c.sub;
        }
    }
}

TEST_F (PluginEditorTest, PaletteClickAddsTheModuleToTheCanvas)
{
    auto& e = open();
    // The canvas is emptied first, so that a match found below can only be the module added by the
    // click.
    for (int slot = 0; slot < 64; ++slot)
        setKind (slot, 0);

    ASSERT_TRUE (e.getPalette().onModuleClicked);
    e.getPalette().onModuleClicked (kUtility, 16);
    int added = 0;
    // The search covers every slot because the test does not depend on where the module is placed,
    // only on its being added once.
    for (int slot = 0; slot < 64; ++slot)
        if ((int) rawValue (slotParamId (slot, "kind")) == kUtility && (int) rawValue (slotParamId (slot, "utilKind")) == 16)
            ++added;
    EXPECT_EQ (added, 1);
}

TEST_F (PluginEditorTest, PaletteListsAreWrittenWithoutUndo)
{
    auto& e = open();
    // Each pair is written as two numbers with a colon between them, and pairs are joined by
    // commas in the order given. This is the form read back when the editor opens.
    e.getPalette().onFavouritesChanged ({ { 4, 30 }, { 2, 0 } });
    EXPECT_EQ (layout (LayoutKeys::favoriteModules).toString(), "4:30,2:0");
    e.getPalette().onFavouritesChanged ({});
    EXPECT_EQ (layout (LayoutKeys::favoriteModules).toString(), "");
    e.getPalette().onCollapsedCategoriesChanged ({ "Filter", "Dynamics" });
    EXPECT_EQ (layout (LayoutKeys::collapsedPaletteCategories).toString(), "Filter,Dynamics");
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (PluginEditorTest, TopBarPaintsCaptionsModuleCountAndStripColours)
{
    setLayout (LayoutKeys::editorWidth, 1280);
    setLayout (LayoutKeys::editorHeight, 925);
    auto& e = open();
    e.timerCallback();

    const auto image = paintToImage (e);
    const auto strip = ThudvaneTheme::background.darker (0.35f);

    // The caption tick of "PRESET" (x0 - 8 + 3 with x0 = 235) over the top-bar strip.
    EXPECT_TRUE (nearColour (image.getPixelAt (231, 14), strip.overlaidWith (ThudvaneTheme::cyan.withAlpha (0.85f)), 4))
        << std::hex << argb (image.getPixelAt (231, 14));
    EXPECT_TRUE (nearColour (image.getPixelAt (1100, 5), strip)) << std::hex << argb (image.getPixelAt (1100, 5));

    // The cyan rule under the top bar.
    const auto rule = image.getPixelAt (1065, 66); // between the scope panel and the output column
    // Only the tint is checked, not an exact colour: cyan lifts blue clearly above red.
    EXPECT_GT (rule.getBlue(), rule.getRed() + 20);
}

// The panels the top bar's background is not drawn beneath must cover their own areas whole,
// and a frame of the window must leave no pixel unpainted, whichever panels are shown.
TEST_F (PluginEditorTest, OpaquePanelsCoverTheirAreasAndAFrameLeavesNoPixelUnpainted)
{
    setLayout (LayoutKeys::editorWidth, 1280);
    setLayout (LayoutKeys::editorHeight, 925);
    auto& e = open();
    e.timerCallback();

    // Scans row by row and returns the first pixel that is not fully opaque, or nullopt when the
    // whole image is covered. Its position goes into the failure message.
    const auto firstUnpainted = [] (const juce::Image& image) -> std::optional<juce::Point<int>>
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (pixels.getPixelColour (x, y).getAlpha() != 255)
                    return juce::Point<int> (x, y);
        return std::nullopt;
    };

    const std::pair<const char*, juce::Component*> panels[] = {
        { "modulation", &e.getModulationPanel() }, { "output", &e.getOutputPanel() }, { "palette", &e.getPalette() } };
    for (const auto& [name, panel] : panels)
    {
        SCOPED_TRACE (name);
        EXPECT_TRUE (panel->isOpaque());
        const auto gap = firstUnpainted (paintOwnToImage (*panel));
        // The message is evaluated only when the check fails, so gap is not dereferenced while it
        // is empty.
        EXPECT_FALSE (gap.has_value()) << gap->toString();
    }

    // Every panel shown, then each hidden in turn (its area goes to the canvas or stays bare),
    // then all of them hidden.
    const std::function<void()> steps[] = {
        [] {},
        [&] { e.getTopBar().paletteToggle.onClick(); },
        [&] { e.getTopBar().paletteToggle.onClick(); e.getTopBar().rightPanelToggle.onClick(); },
        [&] { e.getTopBar().rightPanelToggle.onClick(); e.getTopBar().modPanelToggle.onClick(); },
        [&] { e.getTopBar().modPanelToggle.onClick(); e.getTopBar().hidePanelsButton.onClick(); },
    };
    // The steps build on each other: each one first shows the panel hidden by the step before,
    // then hides the next. The last brings the modulation panel back, so that the common button
    // finds all three shown and hides them together.
    for (size_t step = 0; step < std::size (steps); ++step)
    {
        SCOPED_TRACE ("step " + std::to_string (step));
        steps[step]();
        const auto gap = firstUnpainted (paintToImage (e));
        EXPECT_FALSE (gap.has_value()) << gap->toString();
    }
}

TEST_F (PluginEditorTest, HelpDialogShowsTheVersionAndTheEngineChoiceOnlyWithTwoEngines)
{
    auto& e = open();
    for (const auto& engines : { juce::StringArray { "Software Renderer" }, juce::StringArray { "Software Renderer", "OpenGL" } })
    {
        uiHost.renderingEngines = engines;
        e.getTopBar().helpButton.onClick();
        // back() on an empty container is undefined, so the test must stop here if no dialog was
        // requested.
        ASSERT_FALSE (uiHost.dialogs.empty());
        const auto& request = uiHost.dialogs.back().request;
        EXPECT_EQ (uiHost.dialogs.back().owner.getComponent(), &e);
        EXPECT_TRUE (request.textBlocks.contains ("Version:  0.2.2"));
        // One engine leaves nothing to choose, so the dialog must have no combo box; with two it
        // must have one.
        EXPECT_EQ (request.comboBoxes.empty(), engines.size() < 2);
        EXPECT_TRUE (request.makeCustomComponent != nullptr);
    }
}

TEST_F (PluginEditorTest, ClosingWithEachDialogOpenRunsNothingAfterwards)
{
    auto info = std::make_shared<UpdateChecker::Info>();
    info->checked = info->updateAvailable = true;
    // Differs from the version skipped in the update button test, so a skip recorded there cannot
    // suppress the prompt needed here.
    info->latestVersion = "9.9.8";
    const auto savedInfo = processor.updateInfo;
    processor.updateInfo = info;

    auto& e = open();
    e.timerCallback();           // the update prompt
    e.getTopBar().helpButton.onClick(); // the help dialog
    ASSERT_EQ (uiHost.dialogs.size(), 2u);
    // The editor goes while the host still holds both requests, so their callbacks outlive the
    // window they belong to.
    editor.reset();

    // Answers arriving after the window closed do nothing: no skip is recorded, no page opened.
    uiHost.answerDialogAt (0, 2);
    uiHost.answerDialogAt (1, 1);
    EXPECT_FALSE (UpdateChecker::isVersionSkipped ("9.9.8"));
    EXPECT_TRUE (uiHost.openedUrls.isEmpty());
    processor.updateInfo = savedInfo;
}

// The production window host, under a real display: closing the editor with an alert window open
// takes the window away and never runs its callback.
TEST_F (PluginEditorTest, ClosingWithAnAlertOpenUnderTheProductionHost)
{
    // Built without uiHost, so the editor uses its own window host and the alert is a real modal
    // component rather than a recorded request.
    auto production = std::make_unique<ThudvaneAudioProcessorEditor> (processor);
    bool ran = false;
    production->getUiHost().showDialog (*production,
                                        DialogRequest::messageBox (juce::MessageBoxIconType::NoIcon, "Title", "Message"),
                                        [&] (const DialogAnswer&) { ran = true; });
    runMessageLoop (50);
    // Proves that the alert really opened; otherwise the checks after closing would pass with
    // nothing to close.
    EXPECT_GT (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

    production.reset();
    // Lets messages still in the queue run before the flag is read, so a late callback would be
    // caught.
    runMessageLoop (50);
    EXPECT_FALSE (ran);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (PluginEditorTest, PresetControlsBrowserAndGroupTabsAreWired)
{
    // The presets are written before the editor opens, so they are already there when it first
    // looks for them.
    TemporaryPresetLibrary library;
    library.writePreset ("User/Bass 1");
    library.writePreset ("User/Lead");
    auto& e = open();
    auto& presets = e.getPresetManager();

    // The group tabs sit in the zoom root right above the canvas, as wide as its view.
    auto& tabs = e.getGroupTabBar();
    EXPECT_EQ (tabs.getParentComponent(), &e.getZoomRoot());
    EXPECT_TRUE (tabs.isVisible());
    EXPECT_EQ (tabs.getX(), e.getCanvasViewport().getX());
    EXPECT_EQ (tabs.getWidth(), e.getCanvasViewport().getWidth());
    EXPECT_EQ (tabs.getBottom(), e.getCanvasViewport().getY());

    // A bank choice loads nothing; a preset choice loads it.
    const auto before = presets.currentPreset;
    // The synchronous notification runs the handler inside the call, so the folder can be checked
    // on the next line.
    e.getTopBar().bankBox.setText ("User", juce::sendNotificationSync);
    EXPECT_EQ (presets.currentFolder, "User");
    EXPECT_EQ (presets.currentPreset, before);
    e.getTopBar().presetBox.setText ("User/Bass 1", juce::sendNotificationSync);
    EXPECT_EQ (presets.currentPreset, "User/Bass 1");

    // The star flags the loaded preset.
    e.getTopBar().favouriteButton.onClick();
    EXPECT_EQ (e.getTopBar().favouriteButton.getButtonText(), juce::String::fromUTF8 ("\xe2\x98\x85"));

    // Browse opens the browser; a load there shows in the top bar.
    e.getTopBar().browseButton.onClick();
    auto& browser = e.getOverlayHost().get<PresetBrowserOverlay>();
    EXPECT_TRUE (browser.isVisible());
    // The preset is loaded behind the top bar's back, and the browser's callback is then called by
    // hand. That call is what has to bring the name and the star up to date.
    ASSERT_TRUE (presets.loadPreset ("User/Lead"));
    browser.onPresetLoaded();
    EXPECT_EQ (e.getTopBar().presetBox.getText(), "User/Lead");
    // The hollow star: only "User/Bass 1" was flagged, so the mark must not carry over to the
    // newly loaded preset.
    EXPECT_EQ (e.getTopBar().favouriteButton.getButtonText(), juce::String::fromUTF8 ("\xe2\x98\x86"));

    // Save As asks for a name through the host.
    const auto dialogs = uiHost.dialogs.size();
    // Compared with the count just before, so dialogs requested earlier in the test do not matter.
    e.getTopBar().saveAsButton.onClick();
    EXPECT_EQ (uiHost.dialogs.size(), dialogs + 1);
}
