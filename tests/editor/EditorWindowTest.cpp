// The editor in a real window, driven through the window as a user drives it inside a host: what
// the keyboard reaches, where dialogs, menus and the quick-add panel open, and what the cards show
// after a change made with the mouse.

#include "editor/PluginEditor.h"

#include "editor/OutputPanel.h"
#include "overlays/EqEditorOverlay.h"
#include "overlays/PresetBrowserOverlay.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/StateKeys.h"
#include "support/GuiFixture.h"
#include "support/HostedEditorWindow.h"
#include "support/TemporaryPresetLibrary.h"
#include "ui/EditorHelpers.h"

#include <functional>

using namespace Thudvane;
using namespace Thudvane::Testing;

namespace
{
const juce::KeyPress escapeKey (juce::KeyPress::escapeKey);
const juce::KeyPress returnKey (juce::KeyPress::returnKey);
const juce::KeyPress downKey (juce::KeyPress::downKey);
const juce::KeyPress undoKey ('z', juce::ModifierKeys::commandModifier, 0);

class EditorWindowTest : public ::testing::Test
{
protected:
    ThudvaneAudioProcessor& processor = sharedProcessor();

    void SetUp() override
    {
        resetProcessor (processor);
        UiClock::setSource (nullptr);
    }

    void TearDown() override { resetProcessor (processor); }

    void setLayout (const juce::Identifier& key, const juce::var& value) { processor.layout().set (key, value, false); }

    float rawValue (const juce::String& id) const { return processor.apvts.getRawParameterValue (id)->load(); }

    int moduleCount() const
    {
        int count = 0;
        for (int slot = 0; slot < ThudvaneAudioProcessor::numSlots; ++slot)
            count += (int) rawValue (slotParamId (slot, "kind")) != 0 ? 1 : 0;
        return count;
    }

    // A point on a card's title bar, in canvas coordinates (clear of its header buttons).
    static juce::Point<int> cardTitle (PatchCanvasComponent& canvas, int slot)
    {
        return canvas.getCardBounds (slot).getTopLeft() + juce::Point<int> (40, 12);
    }

    // Right-clicks a card and chooses an item of its menu.
    static void chooseFromCardMenu (HostedEditorWindow& window, int slot, const juce::String& item)
    {
        auto& canvas = window.getEditor().getCanvas();
        ASSERT_TRUE (window.openMenuAndChoose ([&] { window.click (canvas, cardTitle (canvas, slot), Mouse::right()); },
                                               item))
            << item;
        window.settle (200);
    }
};

// How far the nearer of two edges lies from the other rectangle's facing edge (0 when touching).
int gapBetween (juce::Rectangle<int> menu, juce::Rectangle<int> row)
{
    return std::min (std::abs (menu.getY() - row.getBottom()), std::abs (menu.getBottom() - row.getY()));
}
} // namespace

//==============================================================================
TEST_F (EditorWindowTest, ArrowKeysInThePresetListNeverReachTheTopBar)
{
    TemporaryPresetLibrary library;
    for (const auto* path : { "User/Alpha", "User/Beta", "User/Gamma" })
        library.writePreset (path);

    HostedEditorWindow window (processor);
    auto& editor = window.getEditor();
    auto& browser = editor.getOverlayHost().get<PresetBrowserOverlay>();
    auto& bankBox = editor.getTopBar().bankBox;
    const auto bankBefore = bankBox.getText();

    // The same bank picked again in the top bar's box, then the browser with a cancelled dialog.
    window.click (bankBox);
    ASSERT_TRUE (window.chooseMenuItem (bankBefore));
    window.click (editor.getTopBar().browseButton);
    ASSERT_TRUE (browser.isBrowserOpen());
    window.click (browser.getSaveHereButton());
    ASSERT_NE (HostedEditorWindow::alert(), nullptr);
    ASSERT_TRUE (window.pressAlertButton ("Cancel"));
    ASSERT_EQ (HostedEditorWindow::alert(), nullptr);

    // A click on the first preset, then Down: the next preset, and the top bar stays as it was.
    const auto list = browser.getGeometry().presetList;
    window.click (browser, { list.getX() + 40, list.getY() + 11 });
    ASSERT_EQ (browser.getSelectedIndex(), 0);
    EXPECT_TRUE (window.key (downKey));
    EXPECT_EQ (browser.getSelectedIndex(), 1);
    EXPECT_EQ (bankBox.getText(), bankBefore);

    // Escape closes the browser; the keys go back to where they were before it opened.
    EXPECT_TRUE (window.key (escapeKey));
    EXPECT_FALSE (browser.isBrowserOpen());
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &editor.getTopBar().browseButton);
    EXPECT_EQ (bankBox.getText(), bankBefore);
}

TEST_F (EditorWindowTest, UndoKeysWorkRightAfterACardMenuEdit)
{
    HostedEditorWindow window (processor);
    const int modules = moduleCount();

    chooseFromCardMenu (window, 1, "Duplicate");
    ASSERT_EQ (moduleCount(), modules + 1);

    EXPECT_TRUE (window.key (undoKey));
    EXPECT_EQ (moduleCount(), modules);
    EXPECT_TRUE (window.plugInWindowFocused());
}

TEST_F (EditorWindowTest, TypingIntoARenameDialogReplacesTheNameAtOnce)
{
    processor.setModuleName (1, "Old");
    HostedEditorWindow window (processor);

    chooseFromCardMenu (window, 1, "Rename...");
    auto* dialog = HostedEditorWindow::alert();
    ASSERT_NE (dialog, nullptr);
    auto* field = dialog->getTextEditor ("name");
    ASSERT_NE (field, nullptr);
    EXPECT_TRUE (field->hasKeyboardFocus (false));
    EXPECT_EQ (field->getHighlightedText(), "Old");

    window.type ("Bass");
    window.key (returnKey);
    EXPECT_EQ (HostedEditorWindow::alert(), nullptr);
    EXPECT_EQ (processor.getModuleName (1), "Bass");
}

TEST_F (EditorWindowTest, NotesFieldClickedAfterAPaletteDragOrTheBrowserKeepsTheKeys)
{
    HostedEditorWindow window (processor);
    auto& editor = window.getEditor();
    auto& notes = editor.getOutputPanel().getNotesEditor();
    auto& palette = editor.getPalette();
    auto& canvas = editor.getCanvas();

    const std::pair<const char*, std::function<void()>> whatCameBefore[] = {
        { "a module dragged from the palette", [&]
          {
              const auto row = std::find_if (palette.getRows().begin(), palette.getRows().end(),
                                              [] (const PaletteRow& r) { return r.label == "Filter"; });
              ASSERT_NE (row, palette.getRows().end());
              const auto from = row->getBounds().getCentre();
              const int modules = moduleCount();
              window.press (palette, from);
              for (int step = 1; step <= 8; ++step)
                  window.dragTo (palette, from + juce::Point<int> (60 * step, 30 * step));
              const auto drop = editor.getCanvasViewport().getViewArea().getCentre();
              window.dragTo (canvas, drop);
              window.release (canvas, drop);
              window.settle (200);
              ASSERT_EQ (moduleCount(), modules + 1);
          } },
        { "the browser opened and closed", [&]
          {
              window.click (editor.getTopBar().browseButton);
              auto& browser = editor.getOverlayHost().get<PresetBrowserOverlay>();
              ASSERT_TRUE (browser.isBrowserOpen());
              window.key (escapeKey);
              ASSERT_FALSE (browser.isBrowserOpen());
          } },
    };

    for (const auto& [name, action] : whatCameBefore)
    {
        SCOPED_TRACE (name);
        notes.setText ({}, juce::sendNotification);
        action();

        // The user turns to the host (starts playback there, say) and comes back to type a note.
        window.hostTakesFocus();
        window.click (notes, { 20, 10 });
        window.settle (300);
        EXPECT_TRUE (notes.hasKeyboardFocus (false));
        window.type ("abc");
        EXPECT_EQ (notes.getText(), "abc");
    }
}

TEST_F (EditorWindowTest, DialogsOpenCentredOverTheEditorWindowAndOnTheScreen)
{
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;

    // A small window in two corners of the screen, and one partly off its left edge.
    for (const auto corner : { screen.getTopLeft(), screen.getBottomRight() - juce::Point<int> (960, 694),
                               juce::Point<int> (screen.getX() - 300, screen.getY() + 200) })
    {
        SCOPED_TRACE (corner.toString());
        setLayout (LayoutKeys::uiScale, 0.75);
        setLayout (LayoutKeys::editorWidth, 960);
        setLayout (LayoutKeys::editorHeight, 694);
        HostedEditorWindow window (processor, corner);
        auto& editor = window.getEditor();
        const auto editorArea = editor.getScreenBounds();
        ASSERT_EQ (editorArea.getWidth(), 960);

        const std::pair<const char*, std::function<void()>> dialogs[] = {
            { "Save As", [&] { window.click (editor.getTopBar().saveAsButton); } },
            { "Rename module", [&] { chooseFromCardMenu (window, 1, "Rename..."); } },
        };

        for (const auto& [name, open] : dialogs)
        {
            SCOPED_TRACE (name);
            open();
            auto* dialog = HostedEditorWindow::alert();
            ASSERT_NE (dialog, nullptr);

            // Centred over the editor, moved only as far as needed to stay 12 px inside the screen.
            const auto shown = dialog->getScreenBounds();
            const auto inside = screen.reduced (12);
            EXPECT_TRUE (inside.contains (shown)) << shown.toString();
            EXPECT_NEAR (shown.getX(), juce::jlimit (inside.getX(), inside.getRight() - shown.getWidth(),
                                                     editorArea.getCentreX() - shown.getWidth() / 2), 1);
            EXPECT_NEAR (shown.getY(), juce::jlimit (inside.getY(), inside.getBottom() - shown.getHeight(),
                                                     editorArea.getCentreY() - shown.getHeight() / 2), 1);

            window.pressAlertButton ("Cancel");
        }
    }
}

TEST_F (EditorWindowTest, TurningACardKnobToAnotherModuleShowsItsNewKnobsOnTheCard)
{
    struct Case
    {
        int slot;
        const char* parameter;
        std::function<bool (int)> reached;
    };

    // The Distortion card's curve turned to a resonator (new knobs: Freq, Range) and the Filter
    // card's type turned to Allpass, each by dragging its own knob on the card.
    const Case cases[] = {
        { 1, "distCurve", [] (int curve) { return curve >= 17 && curve <= 19; } },
        { 0, "filterType", [] (int type) { return type == 5; } },
    };

    HostedEditorWindow window (processor);
    auto& canvas = window.getEditor().getCanvas();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter);
        const auto id = slotParamId (c.slot, c.parameter);
        auto* knob = canvas.getKnobBindings (c.slot).knobs[0].get();
        ASSERT_NE (knob, nullptr);
        ASSERT_EQ (canvas.getKnobBindings (c.slot).paramIds[0], id);
        const int keyBefore = canvas.getKnobBindings (c.slot).bindingKey;

        const auto start = knob->getLocalBounds().getCentre();
        window.press (*knob, start);
        juce::Point<int> at;
        for (int dy = 4; dy < 400 && ! c.reached ((int) rawValue (id)); dy += 4)
            window.dragTo (*knob, at = start - juce::Point<int> (0, dy));
        ASSERT_TRUE (c.reached ((int) rawValue (id)));

        // The card has shown the last turn while the button is held; the knobs wait for the release.
        window.settle (200);
        ASSERT_EQ (canvas.getKnobBindings (c.slot).bindingKey, keyBefore);
        const int repaintsBefore = canvas.getTickRepaintCount();
        window.release (*knob, at);
        window.settle (200);

        // Rebuilt after the release, and the card asked to show them at the next tick, its texts
        // now those of the new knobs.
        const auto& record = canvas.getKnobBindings (c.slot);
        ASSERT_NE (record.bindingKey, keyBefore);
        EXPECT_GT (canvas.getTickRepaintCount(), repaintsBefore);
        for (int i = 0; i < (int) record.paramIds.size(); ++i)
            if (record.paramIds[(size_t) i].isNotEmpty() && ! record.knobs[(size_t) i]->getProperties().contains ("tvPillSwitch"))
            {
                SCOPED_TRACE (record.labels[(size_t) i]);
                // A choice too long for its pill reads in its short form.
                const auto shown = canvas.getKnobValueText (c.slot, i);
                const auto value = canvas.paramDisplayText (record.paramIds[(size_t) i]);
                EXPECT_TRUE (shown == value || shown == shortChoiceName (value)) << shown << " for " << value;
            }
    }
}

TEST_F (EditorWindowTest, DraggingACardTypeKnobAcrossSeveralItemsIsOneHistoryStep)
{
    // The commit step waits for the release of the button the window holds, as in a host.
    struct ButtonStateOfTheWindow
    {
        explicit ButtonStateOfTheWindow (ThudvaneAudioProcessor& p) : processor (p), saved (p.isMouseButtonDown)
        {
            p.isMouseButtonDown = [] { return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); };
        }
        ~ButtonStateOfTheWindow() { processor.isMouseButtonDown = saved; }

        ThudvaneAudioProcessor& processor;
        std::function<bool()> saved;
    } buttonState (processor);

    struct Case
    {
        int slot;
        const char* parameter;
        const char* stepName;
    };

    const Case cases[] = {
        { 1, "distCurve", "M2: Distortion - Distortion curve" },
        { 0, "filterType", "M1: Filter - Filter type" },
    };

    HostedEditorWindow window (processor);
    auto& canvas = window.getEditor().getCanvas();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter);
        const auto id = slotParamId (c.slot, c.parameter);
        auto* knob = canvas.getKnobBindings (c.slot).knobs[0].get();
        ASSERT_NE (knob, nullptr);
        ASSERT_EQ (canvas.getKnobBindings (c.slot).paramIds[0], id);
        const int keyBefore = canvas.getKnobBindings (c.slot).bindingKey;
        const float startValue = rawValue (id);
        processor.closePendingTransaction();
        const auto historyBefore = processor.undoManager.getUndoDescriptions();

        // One drag up across four items; each item reaches the parameter tree (and so the history)
        // before the next one, as the parameter state's timer does during a slow drag.
        const auto start = knob->getLocalBounds().getCentre();
        window.press (*knob, start);
        juce::Point<int> at;
        int itemsPassed = 0;
        for (int dy = 4; dy < 400 && itemsPassed < 4; dy += 4)
        {
            const float before = rawValue (id);
            window.dragTo (*knob, at = start - juce::Point<int> (0, dy));
            if (rawValue (id) != before)
            {
                ++itemsPassed;
                (void) processor.apvts.copyState();
                window.settle (30);
            }
        }
        ASSERT_EQ (itemsPassed, 4);
        const float endValue = rawValue (id);
        window.release (*knob, at);
        window.settle (200);
        processor.closePendingTransaction();

        // One new step, named after the parameter; the card shows the controls of the new item.
        const auto history = processor.undoManager.getUndoDescriptions();
        ASSERT_EQ (history.size(), historyBefore.size() + 1) << history.joinIntoString (" | ");
        EXPECT_EQ (history[0], c.stepName); // newest first
        EXPECT_NE (canvas.getKnobBindings (c.slot).bindingKey, keyBefore);

        // One undo takes the whole drag back, and the card its controls with it.
        ASSERT_TRUE (processor.undo());
        EXPECT_EQ (rawValue (id), startValue);
        window.settle (200);
        EXPECT_EQ (canvas.getKnobBindings (c.slot).bindingKey, keyBefore);
        ASSERT_TRUE (processor.redo());
        EXPECT_EQ (rawValue (id), endValue);
    }
}

TEST_F (EditorWindowTest, PinMenuOpensAtTheClickedPin)
{
    processor.history().addPin ("First");
    processor.history().addPin ("Second");
    HostedEditorWindow window (processor);
    auto& history = window.getEditor().getOutputPanel().getHistoryPanel();
    window.settle (300);

    for (const int pin : { 0, 1 })
    {
        SCOPED_TRACE (pin);
        juce::Rectangle<int> row;
        for (const auto& r : history.buildHistoryRows())
            if (r.type == HistoryRow::pin && r.index == pin)
                row = { 0, r.y, history.getWidth(), 20 };
        ASSERT_FALSE (row.isEmpty());

        window.click (history, row.getCentre(), Mouse::right());
        auto* menu = HostedEditorWindow::menu();
        ASSERT_NE (menu, nullptr);
        EXPECT_LE (gapBetween (menu->getScreenBounds(), history.localAreaToGlobal (row)), 2)
            << menu->getScreenBounds().toString() << " / " << history.localAreaToGlobal (row).toString();
        window.key (escapeKey);
        juce::PopupMenu::dismissAllActiveMenus();
        window.settle (100);
    }
}

TEST_F (EditorWindowTest, QuickAddPanelOpensInsideTheVisibleCanvasAboveEverythingOnIt)
{
    HostedEditorWindow window (processor);
    auto& editor = window.getEditor();
    auto& canvas = editor.getCanvas();
    auto& viewport = editor.getCanvasViewport();
    const auto seen = viewport.localAreaToGlobal (juce::Rectangle<int> (viewport.getMaximumVisibleWidth(),
                                                                        viewport.getMaximumVisibleHeight()));
    const auto view = viewport.getViewArea();

    // Right clicks on empty canvas near the bottom and the right edge of what the viewport shows.
    for (const auto at : { juce::Point<int> (view.getCentreX(), view.getBottom() - 30),
                           juce::Point<int> (view.getRight() - 30, view.getBottom() - 30) })
    {
        SCOPED_TRACE (at.toString());
        ASSERT_EQ (canvas.findTopmostCardAt (at), -1);
        ASSERT_FALSE (canvas.getNodeBounds (64).contains (at));
        window.click (canvas, at, Mouse::right());
        window.settle (100);

        auto* box = HostedEditorWindow::callOut();
        ASSERT_NE (box, nullptr);
        EXPECT_TRUE (seen.contains (box->getScreenBounds())) << box->getScreenBounds().toString() << " in " << seen.toString();

        // Nothing the canvas draws over its cards lies over the box, and no view is stacked above it.
        EXPECT_FALSE (canvas.isParentOf (box));
        auto& plugIn = window.getPlugInWindow();
        const auto centre = plugIn.getLocalPoint (box, box->getLocalBounds().getCentre());
        auto* hit = plugIn.getComponentAt (centre);
        EXPECT_TRUE (hit == box || box->isParentOf (hit));

        EXPECT_TRUE (window.key (escapeKey));
        window.settle (100);
        EXPECT_EQ (HostedEditorWindow::callOut(), nullptr);
    }
}

//==============================================================================
TEST_F (EditorWindowTest, TheEqGraphTakesPressesOnItsDotsAndTheTitleBarUnderItsGlowStillDragsThePanel)
{
    constexpr int slot = 5;
    const auto set = [this] (const juce::String& id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    const auto gainId = slotParamId (slot, eqBandParameterName ("eqGain", 0));
    const auto freqId = slotParamId (slot, eqBandParameterName ("eqFreq", 0));
    set (slotParamId (slot, "kind"), (float) ModuleKind::eq);
    set (slotParamId (slot, "eqMode"), 0.0f);
    set (slotParamId (slot, "eqBandCount"), 1.0f);
    set (slotParamId (slot, eqBandParameterName ("eqType", 0)), 0.0f); // Bell
    set (freqId, 1000.0f);
    set (gainId, 0.0f);

    HostedEditorWindow window (processor);
    auto& eq = window.getEditor().getOverlayHost().get<EqEditorOverlay>();
    eq.attachToSlot (slot);
    window.settle (200);

    // The band's dot, dragged up through the window: the graph takes the press and the gain follows
    // the mouse's whole way.
    auto& graph = eq.graph();
    const auto dot = graph.bandDotPosition (0).roundToInt();
    const auto up = juce::Point<int> (0, -40);
    window.press (graph, dot);
    window.dragTo (graph, dot + up / 2);
    window.dragTo (graph, dot + up);
    window.release (graph, dot + up);
    EXPECT_NEAR (rawValue (gainId), eqGraphGainAt (graph.graphBounds(), graph.bandDotPosition (0).y), 0.01f);
    EXPECT_NEAR (rawValue (gainId), eqGraphGainAt (graph.graphBounds(), (float) (dot + up).y), 0.2f);
    EXPECT_NEAR (rawValue (freqId), 1000.0f, 5.0f);

    // Just above the graph the glow of its drawing reaches over the title bar, which still drags
    // the panel there.
    const auto bar = eq.getLocalPoint (&graph, graph.graphBounds().getPosition()) + juce::Point<int> (200, -4);
    ASSERT_TRUE (eq.titleBarBounds().contains (bar));
    ASSERT_TRUE (graph.getBounds().contains (bar));
    const auto move = juce::Point<int> (-30, 20);
    window.press (eq, bar);
    window.dragTo (eq, bar + move / 2);
    window.dragTo (eq, bar + move);
    window.release (eq, bar + move);
    EXPECT_EQ (eq.getDragOffset(), move);
    EXPECT_NEAR (rawValue (freqId), 1000.0f, 5.0f);

    eq.closeOverlay();
}
