/*
 * Checks the modulation panel from the outside: tests set parameters or send mouse events, run the
 * panel's timer callback by hand, then look at parameters, dialogs, started drags, repainted areas
 * or painted pixels. The fixture puts the panel in a small drag-and-drop container and replaces
 * its drag starter with one that only records the call. Mouse positions are given in panel
 * coordinates and translated for the section they hit. Changes the panel picks up by polling show
 * only after a tick, so the order of set, tick and check matters. Processor, dialog host and clock
 * come from the base fixture and are shared by all steps of one test.
 */
#include "PatchLockHolder.h"
#include "editor/ModulationLayout.h"
#include "editor/ModulationPainting.h"
#include "editor/ModulationPanel.h"
#include "parameters/ParameterLayout.h"
#include "support/DrawnTextChecks.h"
#include "support/GuiFixture.h"
#include "ui/ModSourceDrag.h"
#include "ui/ThudvaneTheme.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Thudvane;
using namespace Thudvane::Testing;
namespace ModLayout = Thudvane::ModulationLayout;

namespace
{
// Collects the areas a component tree asks to have repainted, in the holder's coordinates.
class RepaintRecorder final : public juce::CachedComponentImage
{
public:
    explicit RepaintRecorder (juce::Component& holderToUse) : holder (holderToUse) {}

    void paint (juce::Graphics&) override {}
    // Repaints of a resized component arrive here without an area, so the holder's whole bounds
    // are recorded; a check for a small area then fails instead of missing the repaint.
    bool invalidateAll() override
    {
        areas.push_back (holder.getLocalBounds());
        // False tells JUCE that the repaint has been dealt with, so it goes no further up to a
        // parent or window.
        return false;
    }
    // A child's repaint climbs through its parents and is converted on the way, so the area is
    // already in the coordinates of the component that holds this recorder.
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return false;
    }
    void releaseResources() override {}

    std::vector<juce::Rectangle<int>> areas;

private:
    juce::Component& holder;
};

// What the editor is to the panel: the drag-and-drop container it sits in.
class PanelHost final : public juce::Component,
                        public juce::DragAndDropContainer
{
public:
    PanelHost (ThudvaneAudioProcessor& processor, UiHost& uiHost) : panel (processor, uiHost)
    {
        addAndMakeVisible (panel);
        setSize (panel.getWidth(), panel.getHeight());
        // JUCE drops repaint requests of a component that is not visible, so without this the
        // recorder would stay empty and the tests for idle ticks would pass for no reason.
        setVisible (true);
    }

    // The reference stays valid as long as the host lives and no other cached image is set on it.
    // Call it after the panel has settled, since what was repainted earlier is not recorded.
    RepaintRecorder& recordRepaints()
    {
        auto* recorder = new RepaintRecorder (*this);
        setCachedComponentImage (recorder);  // owned by the component
        recorder->areas.clear();             // installing it repaints everything once
        return *recorder;
    }

    ModulationPanel panel;
};

// What one call of the panel's drag starter was given. The image is kept as its size alone, which
// is enough to tell how long the drawn name was.
struct StartedDrag
{
    juce::DragAndDropContainer* container = nullptr;
    juce::String description;
    int imageWidth = 0, imageHeight = 0;
};

juce::Point<float> at (int x, int y) { return { (float) x, (float) y }; }

// The user's mouse over the panel, in panel coordinates: a press goes to the section under it, at
// that section's own coordinates, and its drag and release to the same section, as JUCE delivers
// them.
struct PanelMouse
{
    // Returns the first direct child whose bounds contain the point. Controls nested inside a
    // section are not looked up, so a press meant for a combo box still goes to the section around
    // it.
    static juce::Component& sectionUnder (ModulationPanel& panel, juce::Point<float> p)
    {
        for (auto* section : panel.getChildren())
            if (section->getBounds().toFloat().contains (p))
                return *section;
        ADD_FAILURE() << "no section at " << p.toString();
        // The failure above does not stop the test, so the panel itself is returned to give the
        // caller a valid reference.
        return panel;
    }

    // Subtracting the position once is right only for direct children of the panel. The result may
    // be negative or beyond the section, as happens when a drag leaves it.
    static juce::Point<float> in (juce::Component& section, juce::Point<float> p) { return p - section.getPosition().toFloat(); }

    static void down (ModulationPanel& panel, juce::Point<float> p, juce::ModifierKeys mods = Mouse::left())
    {
        auto& section = sectionUnder (panel, p);
        Mouse::down (section, in (section, p), mods);
    }

    // The section is looked up from the press point and not from the current one, so a pad pressed
    // at (292, 68) still gets the drag to (600, 400) far outside it.
    static void drag (ModulationPanel& panel, juce::Point<float> from, juce::Point<float> to,
                      juce::ModifierKeys mods = Mouse::left())
    {
        auto& section = sectionUnder (panel, from);
        Mouse::drag (section, in (section, from), in (section, to), mods);
    }

    static void up (ModulationPanel& panel, juce::Point<float> from, juce::Point<float> to,
                    juce::ModifierKeys mods = Mouse::left())
    {
        auto& section = sectionUnder (panel, from);
        Mouse::up (section, in (section, from), in (section, to), mods);
    }

    // Sends a press and a release with no drag in between, so code that acts on movement is not
    // reached.
    static void click (ModulationPanel& panel, juce::Point<float> p, juce::ModifierKeys mods = Mouse::left())
    {
        down (panel, p, mods);
        up (panel, p, p, mods);
    }

    static void doubleClick (ModulationPanel& panel, juce::Point<float> p)
    {
        auto& section = sectionUnder (panel, p);
        Mouse::doubleClick (section, in (section, p));
    }
};

class ModulationPanelTest : public GuiTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the panel is built from its processor and dialog
        // host.
        GuiTest::SetUp();
        host = std::make_unique<PanelHost> (processor, uiHost);
        // Takes the place of the real drag start, so no drag image or mouse capture comes into
        // play and the panel's decision to start can be checked by itself.
        panel().startSourceDrag = [this] (juce::DragAndDropContainer& container, const juce::var& description,
                                          juce::Component&, const juce::ScaledImage& image)
        {
            drags.push_back ({ &container, description.toString(), image.getImage().getWidth(), image.getImage().getHeight() });
        };
    }

    void TearDown() override
    {
        // The panel was given references to the processor and dialog host, so it has to go before
        // the base fixture takes those down.
        host.reset();
        GuiTest::TearDown();
    }

    ModulationPanel& panel() { return host->panel; }

    // Calls the timer callback directly, which makes the number of ticks exact and independent of
    // real time.
    void tick (int times = 1)
    {
        for (int i = 0; i < times; ++i)
            panel().timerCallback();
    }

    // A slot of a kind (and sub-kind), and matrix row 0 pointed at one of its destinations.
    void targetSlot (int row, int slot, int kind, int utilKind, int destinationRow)
    {
        setParam (slotParamId (slot, "kind"), (float) kind);
        // The sub-kind is written for kind 4 alone; with other kinds the argument is ignored,
        // which is why a caller can pass -1.
        if (kind == 4)
            setParam (slotParamId (slot, "utilKind"), (float) utilKind);
        // Module numbers are one above slot numbers because 0 means no module: slot 2 is stored as
        // 3.
        setParam ("mod" + juce::String (row) + "DestModule", (float) (slot + 1));
        setParam ("mod" + juce::String (row) + "DestParam", (float) destinationRow);
    }

    // A press on a knob as its section hears it: the section listens to its knobs' presses.
    void pressKnob (juce::Component& knob, juce::ModifierKeys mods, int clicks)
    {
        // Calls the parent's handler with an event that names the knob as its origin. The click
        // count is passed in, so a double or triple click needs no real timing.
        knob.getParentComponent()->mouseDown (Mouse::event (knob, at (5, 5), mods, clicks));
    }

    std::unique_ptr<PanelHost> host;
    std::vector<StartedDrag> drags;
};

// Points inside the press areas of each modulation source.
struct SourceCase
{
    const char* what;
    juce::Point<float> press;
    int source;
    // Whether the source can still be dragged with shift, ctrl or alt held; true for the four tabs
    // and false for macros and pad names.
    bool reactsWithModifier;
};

// Source numbers do not follow the order on screen: ENV2 is 8 although its tab comes second, and
// Macros 5 and 6 are 9 and 10. They are stored in parameters, so they are written out here and not
// computed.
const SourceCase sourceCases[] = {
    { "Macro 1 label", at (58, 42), 1, false },   { "Macro 4 label", at (130, 96), 4, false },
    { "Macro 5 label", at (58, 150), 9, false },  { "Macro 6 label", at (130, 150), 10, false },
    { "pad X name", at (230, 172), 11, false },   { "pad Y name", at (230, 188), 12, false },
    { "ENV1 tab", at (400, 45), 5, true },        { "ENV2 tab", at (500, 45), 8, true },
    { "LFO1 tab", at (600, 45), 6, true },        { "LFO2 tab", at (700, 45), 7, true },
};
} // namespace

//==============================================================================
TEST_F (ModulationPanelTest, SizeIsFixedHeightAndNeverNarrowerThanItsContent)
{
    // The opening size is also the least one: asking for 1000 leaves the width at 1506, while 1900
    // is taken as it is. The height stays 224 throughout.
    EXPECT_EQ (panel().getBounds(), juce::Rectangle<int> (0, 0, 1506, 224));
    panel().setPanelWidth (1000);
    EXPECT_EQ (panel().getBounds(), juce::Rectangle<int> (0, 0, 1506, 224));
    panel().setPanelWidth (1900);
    EXPECT_EQ (panel().getBounds(), juce::Rectangle<int> (0, 0, 1900, 224));
}

// One free row is shown after the last row that has a source, up to sixteen. Sources in rows 0 and
// 5 give 5 + 2 = 7 rows, gaps included; row 14 gives 16, and row 15 would give 17 but is held at
// 16.
TEST_F (ModulationPanelTest, ShowsRowsUpToTheLastSourceAndFollowsChangesWithinATick)
{
    struct Case
    {
        std::vector<int> rowsWithSource;
        int shown;
    };

    for (const auto& c : { Case { {}, 1 }, Case { { 0, 5 }, 7 }, Case { { 14 }, 16 }, Case { { 15 }, 16 } })
    {
        // The cases share one processor, so sources left by the previous case are cleared first.
        for (int row = 0; row < 16; ++row)
            setParam ("mod" + juce::String (row) + "Src", 0.0f);
        for (int row : c.rowsWithSource)
            setParam ("mod" + juce::String (row) + "Src", 3.0f);
        tick();

        EXPECT_EQ (panel().getMatrix().getVisibleRows(), c.shown);
        // The content is 22 pixels high per shown row, so its height has to follow the row count
        // or the matrix would scroll into empty space.
        EXPECT_EQ (panel().getMatrix().getContent().getHeight(), 22 * c.shown);
        for (int row = 0; row < 16; ++row)
            EXPECT_EQ (panel().getMatrix().getRow (row).sourceBox->isVisible(), row < c.shown) << row;
    }
}

// The list position and the stored number of a source differ, so the box has to translate both
// ways: choosing "Macro 5" stores 9, and a stored 7 shows "LFO2".
TEST_F (ModulationPanelTest, SourceBoxesStoreTheSourceValueAndShowStoredOnes)
{
    auto& box = *panel().getMatrix().getRow (0).sourceBox;

    struct Case
    {
        const char* text;
        int stored;
    };

    for (const auto& c : { Case { "Macro 5", 9 }, Case { "ENV2", 8 }, Case { "Pad Y", 12 }, Case { "Macro 1", 1 } })
    {
        // Items are found by their text, so the test does not depend on their order. The
        // synchronous notification makes the box store its value before the check below reads it.
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == c.text)
                box.setSelectedItemIndex (i, juce::sendNotificationSync);
        EXPECT_EQ (rawValue ("mod0Src"), (float) c.stored) << c.text;
    }

    setParam ("mod3Src", 7.0f);
    tick();
    EXPECT_EQ (panel().getMatrix().getRow (3).sourceBox->getText(), "LFO2");
}

// The stored destination is a number of its own and not the position in the list: "Delay Feedback"
// is the second item but is stored as 37. When the module changes and the stored number is not on
// offer, the first destination of the new list replaces it.
TEST_F (ModulationPanelTest, DestinationListFollowsTheTargetModuleAndReplacesAnInvalidDestination)
{
    targetSlot (0, 2, 4, 3, 37);  // Delay, "Delay Feedback"
    tick();

    auto& box = *panel().getMatrix().getRow (0).destinationBox;
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (box.getItemText (i));
    EXPECT_EQ (items, juce::StringArray ({ "Delay Time", "Delay Feedback", "Delay Mix", "Mix (dry/wet)" }));
    EXPECT_EQ (box.getText(), "Delay Feedback");
    EXPECT_EQ (rawValue ("mod0DestParam"), 37.0f);

    // The slot becomes a Distortion: the first Distortion destination is chosen and stored.
    setParam (slotParamId (2, "kind"), 2.0f);
    tick();
    // 37 does not belong to a Distortion, so the tick itself writes 2, the number of "Dist Drive",
    // without any user action.
    EXPECT_EQ (box.getText(), "Dist Drive");
    EXPECT_EQ (rawValue ("mod0DestParam"), 2.0f);

    // An empty slot offers only its mix; no module offers nothing and writes nothing.
    setParam (slotParamId (2, "kind"), 0.0f);
    tick();
    EXPECT_EQ (box.getNumItems(), 1);
    EXPECT_EQ (rawValue ("mod0DestParam"), 189.0f);

    setParam ("mod0DestModule", 0.0f);
    tick();
    // With no module there is no first item to fall back to, so the list empties and the 189
    // stored for the mix is left as it was.
    EXPECT_EQ (box.getNumItems(), 0);
    EXPECT_EQ (rawValue ("mod0DestParam"), 189.0f);
}

// Module names appear in all sixteen rows' lists, not just where the module is selected, so a
// change of kind or name has to reach every box.
TEST_F (ModulationPanelTest, ModuleBoxesShowRenamedAndChangedModulesWithinATick)
{
    setParam ("mod4DestModule", 3.0f);  // slot 2
    tick();
    EXPECT_EQ (panel().getMatrix().getRow (4).moduleBox->getText(), "M3");

    setParam (slotParamId (2, "kind"), 1.0f);
    tick();
    // Item 3 is the third module because item 0 stands for no module, in step with the stored
    // number.
    for (int row = 0; row < 16; ++row)
        EXPECT_EQ (panel().getMatrix().getRow (row).moduleBox->getItemText (3), "M3: Filter") << row;
    EXPECT_EQ (panel().getMatrix().getRow (4).moduleBox->getText(), "M3: Filter");

    processor.setModuleName (2, "Bass");
    tick();
    // A given name takes the place of the kind after the module number; once it is removed from
    // the list text, "Filter" must not linger in rows such as 9 that do not point at this module.
    EXPECT_EQ (panel().getMatrix().getRow (4).moduleBox->getText(), "M3: Bass");
    EXPECT_EQ (panel().getMatrix().getRow (9).moduleBox->getItemText (3), "M3: Bass");
}

// A tick that cannot read the names must keep the shown ones and must not count the change as
// seen. Otherwise the first tick after the inner scope would have nothing left to do and "Filter"
// would stay.
TEST_F (ModulationPanelTest, NamesReadWhileTheStateIsBusyKeepTheLastOnes)
{
    setParam ("mod0DestModule", 1.0f);
    tick();

    {
        // Lives to the end of this scope, so the tick inside runs while the state is held and the
        // one after the scope runs when it is free again.
        const PatchLockHolder restoring (processor);
        setParam (slotParamId (0, "kind"), 2.0f);  // a new instance's slot 0 is a Filter
        tick();
        EXPECT_EQ (panel().getMatrix().getRow (0).moduleBox->getText(), "M1: Filter");
    }

    tick();
    EXPECT_EQ (panel().getMatrix().getRow (0).moduleBox->getText(), "M1: Distortion");
}

//==============================================================================
TEST_F (ModulationPanelTest, RangeTextShowsTheSweepOfTheDestination)
{
    // "Util Gain" runs -24 .. 24 dB: 25 % of the range is -12 dB.
    targetSlot (0, 1, 4, 0, 6);
    // The amount is a share of the way left to the limit in its direction. From -12 there are 36
    // dB up to 24, so 50 % adds 18 and ends at 6; there are 12 dB down to -24, so -50 % takes off
    // 6 and ends at -18.
    setParam (slotParamId (1, "utilGain"), -12.0f);

    struct Case
    {
        float amount;
        const char* text;
    };

    for (const auto& c : { Case { 50.0f, "-12.0 \xe2\x86\x92 6.00 dB" }, Case { -50.0f, "-12.0 \xe2\x86\x92 -18.0 dB" },
                           Case { 0.0f, "-12.0 \xe2\x86\x92 -12.0 dB" }, Case { 100.0f, "-12.0 \xe2\x86\x92 24.0 dB" } })
    {
        setParam ("mod0Amount", c.amount);
        // The expected texts hold UTF-8 bytes outside ASCII, so they have to go through fromUTF8
        // to become the right characters. No tick is needed here: the text is worked out when
        // asked for.
        EXPECT_EQ (panel().getMatrix().rangeText (0), juce::String::fromUTF8 (c.text)) << c.amount;
    }

    setParam ("mod0DestModule", 0.0f);
    EXPECT_EQ (panel().getMatrix().rangeText (0), "");
    // Slot 63 would be stored as 64, so 65 is one past the highest module used in these tests and
    // must give an empty text, as 0 does.
    setParam ("mod0DestModule", 65.0f);
    EXPECT_EQ (panel().getMatrix().rangeText (0), "");
}

// The dialog does the range text's sum backwards: amount = (end - start) / way left to the limit.
// From -6 to 0 that is 6 of 30 dB, so 20 %. The start value is written to the destination
// parameter itself.
TEST_F (ModulationPanelTest, RangeDialogSetsTheDestinationAndTheAmountThatSweepBetweenTheValues)
{
    targetSlot (0, 1, 4, 0, 6);
    setParam (slotParamId (1, "utilGain"), -12.0f);
    setParam ("mod0Amount", 50.0f);
    tick();

    // This point lies in the range cell of row 0, in the coordinates of the matrix content.
    Mouse::click (panel().getMatrix().getContent(), at (550, 10));
    ASSERT_EQ (uiHost.dialogs.size(), 1u);
    const auto& dialog = uiHost.lastDialog();
    EXPECT_EQ (dialog.request.title, "Modulation range");
    EXPECT_EQ (dialog.request.message, "Util Gain -- exact start / end value the modulation sweeps between:");
    EXPECT_EQ (dialog.field ("start")->text, "-12");
    EXPECT_EQ (dialog.field ("start")->label, "Start (knob value):");
    EXPECT_EQ (dialog.field ("end")->text, "6");
    EXPECT_EQ (dialog.field ("end")->label, "End (at full modulation):");
    EXPECT_EQ (dialog.buttonTexts(), juce::StringArray ({ "Apply", "Cancel" }));

    // Button 1 is "Apply"; 0 stands for leaving the dialog without applying.
    uiHost.answerDialog (1, { { "start", "-6" }, { "end", "0" } });
    EXPECT_EQ (rawValue (slotParamId (1, "utilGain")), -6.0f);
    EXPECT_NEAR (rawValue ("mod0Amount"), 20.0f, 1.0e-3f);
    EXPECT_EQ (panel().getMatrix().rangeText (0), juce::String::fromUTF8 ("-6.00 \xe2\x86\x92 0.00 dB"));

    struct Case
    {
        const char* start;
        const char* end;
        float gain, amount;
    };

    const Case cases[] = {
        { "3", "3", 3.0f, 0.0f },         // end = start
        { "24", "30", 24.0f, 0.0f },      // start at the top of the range
        { "0", "-24", 0.0f, -100.0f },    // all the way down
        { "-18", "15.6", -18.0f, 80.0f },
    };

    for (const auto& c : cases)
    {
        Mouse::click (panel().getMatrix().getContent(), at (550, 10));
        uiHost.answerDialog (1, { { "start", c.start }, { "end", c.end } });
        EXPECT_EQ (rawValue (slotParamId (1, "utilGain")), c.gain) << c.start << " " << c.end;
        EXPECT_NEAR (rawValue ("mod0Amount"), c.amount, 1.0e-3f) << c.start << " " << c.end;
    }
}

TEST_F (ModulationPanelTest, RangeDialogIgnoresUnchangedOrHalfEmptyEntriesAndARowNoLongerTargeted)
{
    targetSlot (0, 1, 4, 0, 6);
    setParam (slotParamId (1, "utilGain"), -12.0f);
    setParam ("mod0Amount", 50.0f);
    tick();

    // Compares exactly on purpose: even a write of a value rounded through the dialog's text would
    // count as a change.
    const auto unchanged = [this]
    {
        return rawValue (slotParamId (1, "utilGain")) == -12.0f && rawValue ("mod0Amount") == 50.0f;
    };

    // Applying the texts the dialog opened with must write nothing.
    panel().getMatrix().showRangeEntryDialog (0);
    uiHost.answerDialog (1);
    EXPECT_TRUE (unchanged());

    panel().getMatrix().showRangeEntryDialog (0);
    // One empty field discards the whole entry, including the valid 3 in the other field, so that
    // start and amount are not changed separately.
    uiHost.answerDialog (1, { { "start", "" }, { "end", "3" } });
    EXPECT_TRUE (unchanged());

    panel().getMatrix().showRangeEntryDialog (0);
    uiHost.answerDialog (0, { { "start", "1" }, { "end", "3" } });
    EXPECT_TRUE (unchanged());

    panel().getMatrix().showRangeEntryDialog (0);
    // Text read as 0 would show up here: a sweep from -12 to 0 is 12 of 36 dB and would set the
    // amount to 33.3.
    uiHost.answerDialog (1, { { "start", "-12" }, { "end", "loud" } });
    EXPECT_TRUE (unchanged());

    // Pointed at no module while the dialog was open.
    panel().getMatrix().showRangeEntryDialog (0);
    // The answer comes later than the question, so the target has to be looked up again when the
    // dialog is answered and not remembered from when it opened.
    setParam ("mod0DestModule", 0.0f);
    uiHost.answerDialog (1, { { "start", "1" }, { "end", "3" } });
    EXPECT_TRUE (unchanged());

    // No dialog for a row without a destination; nor for a click below the last shown row.
    uiHost.clear();
    panel().getMatrix().showRangeEntryDialog (0);
    Mouse::click (panel().getMatrix().getContent(), at (550, 22 * 3 + 5));
    EXPECT_TRUE (uiHost.dialogs.empty());
}

// A source in row 0 shows rows 0 and 1. The cell is painted by the matrix content and hit by
// position, so the row under the mouse has to be checked against the shown ones.
TEST_F (ModulationPanelTest, PolarityCellTogglesOnlyShownRows)
{
    setParam ("mod0Src", 1.0f);
    tick();
    ASSERT_EQ (panel().getMatrix().getVisibleRows(), 2);
    // The start value is read and not assumed, so the check holds for either default.
    const float before = rawValue ("mod1Bipolar");

    Mouse::click (panel().getMatrix().getContent(), at (350, 22 + 10));
    EXPECT_NE (rawValue ("mod1Bipolar"), before);

    Mouse::click (panel().getMatrix().getContent(), at (350, 22 * 2 + 10));  // below the last shown row
    EXPECT_EQ (rawValue ("mod2Bipolar"), 1.0f);

    Mouse::click (panel().getMatrix().getContent(), at (320, 10));  // the destination box's column
    EXPECT_EQ (rawValue ("mod0Bipolar"), 1.0f);
}

//==============================================================================
TEST_F (ModulationPanelTest, NamedStepsAreUndoneOneByOne)
{
    targetSlot (0, 1, 4, 0, 6);
    setParam (slotParamId (1, "utilGain"), -12.0f);
    setParam ("mod0Amount", 50.0f);
    // Settles the setup values before the first step, so that an undo comes back to gain -12 and
    // amount 50 and does not take the setup with it.
    flushParameters();
    processor.closePendingTransaction();

    struct Case
    {
        const char* name;
        std::function<void()> edit;
        std::function<bool()> edited;
    };

    const Case cases[] = {
        { "Toggle modulation polarity",
          [&] { Mouse::click (panel().getMatrix().getContent(), at (350, 10)); },
          [&] { return rawValue ("mod0Bipolar") == 0.0f; } },
        { "Set modulation range",
          [&]
          {
              panel().getMatrix().showRangeEntryDialog (0);
              // From 0 to 18 is 18 of the 24 dB left, so the amount becomes 75. Gain and amount
              // are two parameters but one step: a single undo must bring back both.
              uiHost.answerDialog (1, { { "start", "0" }, { "end", "18" } });
          },
          [&] { return rawValue (slotParamId (1, "utilGain")) == 0.0f && rawValue ("mod0Amount") == 75.0f; } },
        { "Rename macro",
          [&]
          {
              panel().getMacros().showRenameDialog (4);
              // The spaces around the name are there to be trimmed before it is stored.
              uiHost.answerDialog (1, { { "name", "  Wobble " } });
          },
          [&] { return getMacroName (processor, 4) == "Wobble"; } },
        { "Rename X-Y axis",
          [&]
          {
              panel().getPad().showRenameDialog (1);
              uiHost.answerDialog (1, { { "name", "Tone" } });
          },
          [&] { return getPadAxisName (processor, 1) == "Tone"; } },
    };

    // The mix goes 45, 50, 55, 60 over the four cases, so each earlier edit is a real change and
    // its value can be told from the one before.
    float earlierMix = 40.0f;
    for (const auto& c : cases)
    {
        // An earlier edit of its own, which the undo must leave alone.
        earlierMix += 5.0f;
        processor.beginTransaction ("Earlier edit");
        processor.setParameterById ("mod0", "Mix", earlierMix);

        c.edit();
        EXPECT_TRUE (c.edited()) << c.name;
        // The step has to carry its own name; if the edit had joined the open "Earlier edit" step,
        // this name would be wrong and the undo below would also take back the mix.
        EXPECT_EQ (processor.undoManager.getUndoDescription(), c.name);

        ASSERT_TRUE (processor.undo()) << c.name;
        EXPECT_FALSE (c.edited()) << c.name;
        EXPECT_EQ (rawValue ("mod0Mix"), earlierMix) << c.name;
        EXPECT_EQ (rawValue (slotParamId (1, "utilGain")), -12.0f) << c.name;
        EXPECT_EQ (rawValue ("mod0Amount"), 50.0f) << c.name;
        // With the named step undone, the earlier edit is the next one to undo, which shows that
        // exactly one step was taken back.
        EXPECT_EQ (processor.undoManager.getUndoDescription(), "Earlier edit") << c.name;
    }
}

// Macro names are stored by index from 0 while the parameters count from 1, so index 4 belongs to
// "macro5". An unnamed macro opens the dialog with an empty field, not with its default label.
TEST_F (ModulationPanelTest, RenamesStoreTrimmedNamesAndEmptyNamesFallBack)
{
    panel().getMacros().showRenameDialog (4);
    EXPECT_EQ (uiHost.lastDialog().request.title, "Rename macro");
    EXPECT_EQ (uiHost.lastDialog().field ("name")->text, "");
    uiHost.answerDialog (1, { { "name", "  Wobble " } });
    EXPECT_EQ (processor.layout().get ("macroName4").toString(), "Wobble");
    EXPECT_EQ (panel().findKnob ("macro5")->label, "Wobble");

    panel().getMacros().showRenameDialog (4);
    EXPECT_EQ (uiHost.lastDialog().field ("name")->text, "Wobble");
    uiHost.answerDialog (1, { { "name", "   " } });
    // A name of nothing but spaces is empty once trimmed, and the stored entry is removed instead
    // of kept empty, which brings the default label back.
    EXPECT_FALSE (processor.layout().has ("macroName4"));
    EXPECT_EQ (panel().findKnob ("macro5")->label, "Macro 5");

    panel().getPad().showRenameDialog (0);
    EXPECT_EQ (uiHost.lastDialog().request.title, "Rename axis");
    uiHost.answerDialog (0, { { "name", "Cut" } });
    EXPECT_FALSE (processor.layout().has ("padAxisName0"));
}

// Here the names are written straight to the stored layout, past the rename dialogs, so the panel
// learns of them by looking on its tick.
TEST_F (ModulationPanelTest, RestoredNamesShowWithinATick)
{
    processor.layout().set ("macroName0", "Drive", false);
    processor.layout().set ("padAxisName1", "Space", false);
    tick();
    EXPECT_EQ (panel().findKnob ("macro1")->label, "Drive");

    drags.clear();
    // The drag image is as wide as the axis name needs, so starting a drag shows which name the
    // pad is using.
    PanelMouse::down (panel(), at (230, 188));
    PanelMouse::drag (panel(), at (230, 188), at (240, 188));
    ASSERT_EQ (drags.size(), 1u);
    EXPECT_EQ (drags[0].imageWidth, 6 * 5 + 16);  // "Space"
}

//==============================================================================
TEST_F (ModulationPanelTest, SourcesStartADragAtSixPixelsAndOtherwiseRunTheirClick)
{
    for (const auto& c : sourceCases)
    {
        SCOPED_TRACE (c.what);
        drags.clear();
        uiHost.clear();
        // The tabs come in sequence in the case list, so from ENV2 on another tab is selected when
        // a drag starts, and a click wrongly run on release would be seen.
        const int tabBefore = panel().getModulators().getSelectedTab();
        const auto p = c.press;

        // Five pixels: not yet a drag; six: a drag, and no click action on release.
        PanelMouse::down (panel(), p);
        PanelMouse::drag (panel(), p, p + at (5, 0));
        EXPECT_TRUE (drags.empty());
        PanelMouse::drag (panel(), p, p + at (0, 6));
        ASSERT_EQ (drags.size(), 1u);
        EXPECT_EQ (drags[0].container, host.get());
        EXPECT_EQ (drags[0].description, "modsrc:" + juce::String (c.source));
        EXPECT_EQ (parseModSourceDrag (drags[0].description), c.source);
        EXPECT_EQ (drags[0].imageHeight, 18);
        // Further movement during the same press must not start a second drag, and the release
        // must run neither a dialog nor a tab change.
        PanelMouse::drag (panel(), p, p + at (0, 12));
        PanelMouse::up (panel(), p, p + at (0, 12));
        EXPECT_EQ (drags.size(), 1u);
        EXPECT_TRUE (uiHost.dialogs.empty());
        EXPECT_EQ (panel().getModulators().getSelectedTab(), tabBefore);

        // Released on the spot: the click action.
        PanelMouse::down (panel(), p);
        // Three pixels each way are about 4.2 in a straight line and stay under six, although both
        // steps added together make six.
        PanelMouse::drag (panel(), p, p + at (3, 3));
        PanelMouse::up (panel(), p, p + at (3, 3));
        EXPECT_EQ (drags.size(), 1u);
        const bool isTab = c.source >= 5 && c.source <= 8;
        // A click on a tab selects it; a click on a macro label or a pad name opens one dialog.
        if (isTab)
            EXPECT_EQ (ModulationMatrix::sourceForTab (panel().getModulators().getSelectedTab()), c.source);
        else
            EXPECT_EQ (uiHost.dialogs.size(), 1u);
    }

    // The width is 6 pixels per character plus 16, but at least 34: "ENV1" gives 24 + 16 = 40,
    // while "X" would give only 22.
    EXPECT_EQ (ModulationPainting::makeSourceDragImage ("ENV1").getWidth(), 40);
    EXPECT_EQ (ModulationPainting::makeSourceDragImage ("X").getWidth(), 34);
}

// For macros and pad names a press with shift, ctrl or alt must do nothing at all, neither drag
// nor dialog. The tabs ignore the modifier and can be dragged as usual.
TEST_F (ModulationPanelTest, WithAModifierHeldOnlyTheTabsReactAsSources)
{
    for (auto modifier : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
    {
        for (const auto& c : sourceCases)
        {
            SCOPED_TRACE (c.what);
            drags.clear();
            uiHost.clear();
            const auto mods = Mouse::left (juce::ModifierKeys (modifier));

            PanelMouse::down (panel(), c.press, mods);
            PanelMouse::drag (panel(), c.press, c.press + at (10, 0), mods);
            PanelMouse::up (panel(), c.press, c.press + at (10, 0), mods);
            EXPECT_EQ (drags.size(), c.reactsWithModifier ? 1u : 0u);

            PanelMouse::click (panel(), c.press, mods);
            EXPECT_TRUE (uiHost.dialogs.empty());
        }

        // Nor does the pad.
        setParam ("padX", 0.0f);
        PanelMouse::click (panel(), at (300, 60), Mouse::left (juce::ModifierKeys (modifier)));
        EXPECT_EQ (rawValue ("padX"), 0.0f);
    }
}

// The drag starter takes its container by reference, so a panel that finds none among its parents
// cannot call it and has to give up quietly.
TEST_F (ModulationPanelTest, WithoutADragContainerASourceDragDoesNothing)
{
    ModulationPanel loose (processor, uiHost);
    bool started = false;
    loose.startSourceDrag = [&] (auto&, auto&, auto&, auto&) { started = true; };

    PanelMouse::down (loose, at (400, 45));
    PanelMouse::drag (loose, at (400, 45), at (420, 45));
    PanelMouse::up (loose, at (400, 45), at (420, 45));
    EXPECT_FALSE (started);
    EXPECT_EQ (loose.getModulators().getSelectedTab(), 0);
}

//==============================================================================
TEST_F (ModulationPanelTest, PadFollowsTheMouseAndStaysAtItsEdges)
{
    PanelMouse::down (panel(), at (292, 68));
    // Y grows upwards, against the screen coordinates: a point in the upper right part gives
    // positive values on both axes, and one far below the pad gives -100 for Y.
    EXPECT_EQ (rawValue ("padX"), 50.0f);
    EXPECT_EQ (rawValue ("padY"), 50.0f);

    PanelMouse::drag (panel(), at (292, 68), at (600, 400));
    EXPECT_EQ (rawValue ("padX"), 100.0f);
    EXPECT_EQ (rawValue ("padY"), -100.0f);

    // Points outside the pad are held at its edges, so the result is exactly -100 and 100 however
    // far the mouse has gone.
    PanelMouse::drag (panel(), at (292, 68), at (-40, -40));
    EXPECT_EQ (rawValue ("padX"), -100.0f);
    EXPECT_EQ (rawValue ("padY"), 100.0f);
    PanelMouse::up (panel(), at (292, 68), at (-40, -40));
}

// One pixel is one unit, or a quarter of one with shift: 40 pixels right takes X from 10 to 50, 40
// left with shift takes it from 10 to 0. X listens to horizontal movement and Y to vertical
// movement, upwards being more.
TEST_F (ModulationPanelTest, ValueCellsDragTheirAxisAndAClickChangesNothing)
{
    struct Case
    {
        const char* what;
        int axis;
        juce::Point<float> press, to;
        bool shift;
        float start, expected;
    };

    const Case cases[] = {
        { "X right", 0, at (300, 172), at (340, 150), false, 10.0f, 50.0f },
        { "X left with shift", 0, at (300, 172), at (260, 172), true, 10.0f, 0.0f },
        { "Y up", 1, at (300, 188), at (300, 168), false, 10.0f, 30.0f },
        { "Y down with shift", 1, at (300, 188), at (290, 208), true, 10.0f, 5.0f },
        { "X beyond the range", 0, at (300, 172), at (600, 172), false, 10.0f, 100.0f },
    };

    for (const auto& c : cases)
    {
        const auto id = c.axis == 0 ? "padX" : "padY";
        const auto other = c.axis == 0 ? "padY" : "padX";
        setParam (id, c.start);
        // The other axis starts at a value of its own, so a drag that wrongly moved the pad point
        // on both axes would be seen.
        setParam (other, -20.0f);

        // A press on the pad surface sets a value at once; a value cell must not, since a double
        // click to type a value starts with the same press.
        PanelMouse::click (panel(), c.press);  // a single click changes nothing
        EXPECT_NEAR (rawValue (id), c.start, 1.0e-3f) << c.what;

        // Shift is read while dragging; the press itself has none (a held modifier stops a press).
        PanelMouse::down (panel(), c.press);
        PanelMouse::drag (panel(), c.press, c.to, Mouse::left (c.shift ? juce::ModifierKeys::shiftModifier : 0));
        EXPECT_NEAR (rawValue (id), c.expected, 1.0e-3f) << c.what;
        EXPECT_NEAR (rawValue (other), -20.0f, 1.0e-3f) << c.what;
        PanelMouse::up (panel(), c.press, c.to);
    }
    EXPECT_TRUE (uiHost.dialogs.empty());
}

TEST_F (ModulationPanelTest, DoubleClickOnAValueCellAsksForTheValue)
{
    PanelMouse::doubleClick (panel(), at (300, 188));
    ASSERT_EQ (uiHost.dialogs.size(), 1u);
    EXPECT_TRUE (uiHost.lastDialog().request.message.contains ("X-Y Pad: Y"));
}

//==============================================================================
TEST_F (ModulationPanelTest, TabsChooseTheShownModulatorsControls)
{
    // A missing control would be a null pointer here, so the ids used with this helper must all
    // exist in the panel.
    auto visible = [this] (const char* id) { return panel().findControl (id)->isVisible(); };

    EXPECT_TRUE (visible ("env1Attack"));
    EXPECT_TRUE (visible ("env1TriggerMode"));
    EXPECT_TRUE (visible ("env1Threshold"));
    EXPECT_FALSE (visible ("env2Attack"));
    EXPECT_FALSE (visible ("lfo1Amount"));

    // The threshold is shown in trigger mode 0 and hidden in mode 1; the other envelope controls
    // stay.
    setParam ("env1TriggerMode", 1.0f);
    tick();
    EXPECT_FALSE (visible ("env1Threshold"));
    EXPECT_TRUE (visible ("env1Release"));

    PanelMouse::click (panel(), at (600, 45));  // LFO1
    EXPECT_FALSE (visible ("env1Attack"));
    for (auto* id : { "lfo1Rate", "lfo1Amount", "lfo1Phase", "lfo1Shape", "lfo1Sync", "lfo1Trigger" })
        EXPECT_TRUE (visible (id)) << id;
    EXPECT_FALSE (visible ("lfo1Division"));
    EXPECT_FALSE (visible ("lfo2Amount"));

    setParam ("lfo1Sync", 1.0f);
    tick();
    // Rate and division take turns: one is shown without sync, the other with it.
    EXPECT_FALSE (visible ("lfo1Rate"));
    EXPECT_TRUE (visible ("lfo1Division"));

    // The cast to a reference throws if the control is not a combo box, so the test fails there
    // instead of going on with a wrong pointer.
    auto& division = dynamic_cast<juce::ComboBox&> (*panel().findControl ("lfo1Division"));
    ASSERT_EQ (division.getNumItems(), 12);
    EXPECT_EQ (division.getItemText (6), "1/4T");
    EXPECT_EQ (division.getItemText (11), "1/16.");
    setParam ("lfo1Division", 9.0f);
    // Read without a tick in between, so the box has to follow its parameter by itself.
    EXPECT_EQ (division.getText(), "1/4.");
}

// Sync pill and envelope trigger combo share one place on different tabs. The click goes straight
// to the section, so the section has to check which tab is shown before it toggles anything, and
// which of the two LFOs it belongs to.
TEST_F (ModulationPanelTest, PillsToggleOnClickAndOnlyTheShownSyncPillReacts)
{
    PanelMouse::click (panel(), at (1380, 20));
    EXPECT_EQ (rawValue ("midiMode"), 1.0f);
    PanelMouse::click (panel(), at (1380, 20));
    EXPECT_EQ (rawValue ("midiMode"), 0.0f);

    PanelMouse::click (panel(), at (580, 178));  // ENV1 is shown: its trigger combo sits there
    EXPECT_EQ (rawValue ("lfo1Sync"), 0.0f);
    EXPECT_EQ (rawValue ("lfo2Sync"), 0.0f);

    PanelMouse::click (panel(), at (700, 45));  // LFO2
    // Unlike macros and pad names, the pill also reacts with a modifier held.
    PanelMouse::click (panel(), at (580, 178), Mouse::left (juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (rawValue ("lfo1Sync"), 0.0f);
    EXPECT_EQ (rawValue ("lfo2Sync"), 1.0f);
}

// The link works for shape 4 alone and only on an LFO tab. The callback gets the LFO counted from
// 0, so LFO2 is reported as 1.
TEST_F (ModulationPanelTest, EditShapeLinkOpensTheShownLfosCurveWhenItIsDrawn)
{
    std::vector<int> opened;
    panel().onEditLfoShape = [&] (int lfo) { opened.push_back (lfo); };

    PanelMouse::click (panel(), at (700, 45));  // LFO2
    PanelMouse::click (panel(), at (650, 198));
    EXPECT_TRUE (opened.empty());  // Sine: no link

    setParam ("lfo2Shape", 4.0f);
    // No tick has run since the shape changed, so the click has to go by the current parameter and
    // not by what was last painted.
    PanelMouse::click (panel(), at (650, 198), Mouse::left (juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (opened, std::vector<int> { 1 });

    PanelMouse::click (panel(), at (400, 45));  // ENV1
    PanelMouse::click (panel(), at (650, 198));
    EXPECT_EQ (opened, std::vector<int> { 1 });
}

// A right press opens the value dialog at once. A double click waits before it resets, because a
// third click may still follow and must then cancel the reset.
TEST_F (ModulationPanelTest, KnobClicksOpenTheValueDialogOrResetTheParameter)
{
    setParam ("macro2", 70.0f);
    auto& macro = *panel().findKnob ("macro2")->slider;

    pressKnob (macro, Mouse::right(), 1);
    ASSERT_EQ (uiHost.dialogs.size(), 1u);
    EXPECT_TRUE (uiHost.lastDialog().request.message.contains ("Macro 2"));

    // Two clicks reset 380 ms later; a third click opens the dialog instead.
    pressKnob (macro, Mouse::left(), 2);
    // One millisecond short of the delay nothing may have changed; the next millisecond brings the
    // reset.
    clock.advance (379);
    EXPECT_EQ (rawValue ("macro2"), 70.0f);
    clock.advance (1);
    EXPECT_EQ (rawValue ("macro2"), 0.0f);

    setParam ("macro2", 70.0f);
    pressKnob (macro, Mouse::left(), 2);
    pressKnob (macro, Mouse::left(), 3);
    // Well past 380 ms, so a reset still pending from the second click would have run by now and
    // set the macro to 0.
    clock.advance (1000);
    EXPECT_EQ (rawValue ("macro2"), 70.0f);
    EXPECT_EQ (uiHost.dialogs.size(), 2u);

    // The dialog writes a number and ignores text that is none.
    uiHost.answerDialog (1, { { "val", "abc" } });
    EXPECT_EQ (rawValue ("macro2"), 70.0f);
    pressKnob (macro, Mouse::right(), 1);
    uiHost.answerDialog (1, { { "val", "42" } });
    EXPECT_EQ (rawValue ("macro2"), 42.0f);

    // The matrix's Amount and Mix take part.
    for (const auto& [id, label] : { std::pair { "mod3Amount", "Amt" }, std::pair { "mod3Mix", "Mix" } })
    {
        uiHost.clear();
        pressKnob (*panel().findKnob (id)->slider, Mouse::right(), 1);
        ASSERT_EQ (uiHost.dialogs.size(), 1u) << id;
        EXPECT_TRUE (uiHost.lastDialog().request.message.contains (label)) << id;
    }
}

//==============================================================================
TEST_F (ModulationPanelTest, NoteLampLightsOnANoteAndIsOffOnTheThirteenthTick)
{
    // Notes from before the panel opened do not count.
    processor.engine.noteOnCounter.fetch_add (3);
    // A second panel is opened after the counter has moved; it has to take the current count as
    // its starting point and not 0, or the lamp would flash on opening.
    ModulationPanel opened (processor, uiHost);
    opened.timerCallback();
    EXPECT_EQ (opened.getMatrix().getNoteFlash(), 0.0f);

    processor.engine.noteOnCounter.fetch_add (1);
    tick();
    EXPECT_EQ (panel().getMatrix().getNoteFlash(), 1.0f);

    // The lamp is at 1 on the tick that sees the note. The twelve ticks after that must each leave
    // some light, and the thirteenth must reach exactly 0, which ends the repainting.
    for (int i = 1; i <= 12; ++i)
    {
        tick();
        EXPECT_GT (panel().getMatrix().getNoteFlash(), 0.0f) << i;
    }
    tick();
    EXPECT_EQ (panel().getMatrix().getNoteFlash(), 0.0f);
}

// Each tick compares what is shown with the current state and may repaint only what differs. A
// repaint too many costs drawing time on every timer call, so the recorded areas are checked and
// not just the values.
TEST_F (ModulationPanelTest, IdleTicksRepaintNothingButAFadingLampAndAMovingLfo)
{
    targetSlot (0, 1, 1, -1, 0);
    setParam ("mod0Src", 1.0f);
    tick();

    auto& repaints = host->recordRepaints();
    tick (5);
    EXPECT_TRUE (repaints.areas.empty());

    // A new note: only the lamp, until it is out.
    processor.engine.noteOnCounter.fetch_add (1);
    // Twenty ticks are more than the lamp needs to go out, so the three ticks checked afterwards
    // must be quiet.
    tick (20);
    // The loops over the areas would pass on an empty list, so there has to be at least one
    // repaint first.
    ASSERT_FALSE (repaints.areas.empty());
    for (const auto& area : repaints.areas)
        EXPECT_TRUE (ModLayout::noteLampArea().contains (area)) << area.toString();
    repaints.areas.clear();
    tick (3);
    EXPECT_TRUE (repaints.areas.empty());

    // An LFO tab: only the display, and only while the LFO's ring moves on.
    PanelMouse::click (panel(), at (600, 45));
    tick();
    // Changing the tab repaints the section, which is expected and is dropped before the quiet
    // ticks are checked.
    repaints.areas.clear();
    tick (3);
    EXPECT_TRUE (repaints.areas.empty());

    // Ring 2 belongs to LFO1 and ring 3 to LFO2.
    processor.engine.modulatorRings[2].push (0.5f);
    tick (3);
    ASSERT_FALSE (repaints.areas.empty());
    for (const auto& area : repaints.areas)
        EXPECT_EQ (area, ModLayout::modulatorDisplay());

    // A ring that went round exactly once since the last tick still shows its new values.
    repaints.areas.clear();
    // A full round brings the write position back to where it was. Comparing that position alone
    // would find no change, so the display needs a count that keeps growing or some other way to
    // notice it.
    for (int k = 0; k < ScopeRing::size; ++k)
        processor.engine.modulatorRings[2].push (-0.5f);
    tick();
    ASSERT_FALSE (repaints.areas.empty());
    for (const auto& area : repaints.areas)
        EXPECT_EQ (area, ModLayout::modulatorDisplay());

    // A change elsewhere repaints just its own part.
    struct Change
    {
        const char* id;
        float value;
        juce::Rectangle<int> part;
    };

    for (const auto& c : { Change { "mod0Mix", 30.0f, ModLayout::matrixViewport() },
                           Change { "padX", 40.0f, ModLayout::padSection() },
                           Change { "macro3", 25.0f, ModLayout::macroSection() },
                           Change { "lfo1Amount", 20.0f, ModLayout::modulatorSection() } })
    {
        repaints.areas.clear();
        setParam (c.id, c.value);
        tick();
        ASSERT_FALSE (repaints.areas.empty()) << c.id;
        for (const auto& area : repaints.areas)
            EXPECT_TRUE (c.part.contains (area)) << c.id << ": " << area.toString();
    }
}

//==============================================================================
TEST_F (ModulationPanelTest, PaintsTheFixedColoursWhereTheyBelong)
{
    setParam ("padX", 100.0f);
    setParam ("padY", -100.0f);
    // The pad is painted from values the panel takes over on a tick, so the image is made after
    // it.
    tick();
    auto image = paintToImage (panel());

    EXPECT_EQ (argb (image.getPixelAt (4, 120)), 0xff0f0f11u);              // panel background
    EXPECT_EQ (argb (image.getPixelAt (321, 157)), argb (ThudvaneTheme::magenta));  // the pad dot at the corner

    processor.engine.noteOnCounter.fetch_add (1);
    tick();
    image = paintToImage (panel());
    EXPECT_TRUE (nearColour (image.getPixelAt (1470, 21), ThudvaneTheme::accent)) << argb (image.getPixelAt (1470, 21));

    // Thirteen ticks put the lamp out, as the lamp test counts; the pixel only has to be clearly
    // different from the lit colour.
    tick (13);
    image = paintToImage (panel());
    EXPECT_FALSE (nearColour (image.getPixelAt (1470, 21), ThudvaneTheme::accent, 20));

    // An LFO held at full output draws its line along the top of the plot.
    for (int k = 0; k < ScopeRing::size; ++k)
        processor.engine.modulatorRings[3].push (1.0f);
    PanelMouse::click (panel(), at (700, 45));  // LFO2
    tick();
    image = paintToImage (panel());
    EXPECT_EQ (argb (image.getPixelAt (450, 72)), argb (ThudvaneTheme::amber));
    EXPECT_FALSE (nearColour (image.getPixelAt (450, 124), ThudvaneTheme::amber, 40));
}

// Each written value is 1, so whatever mix of old and new the reader meets while writing goes on,
// the finished ring has to give a straight line at the top.
TEST_F (ModulationPanelTest, ThreadingLfoDisplayReadsTheRingWhileTheAudioThreadWritesIt)
{
    PanelMouse::click (panel(), at (600, 45));  // LFO1

    // The panel's timer reads the ring while another thread fills it several times over.
    std::atomic<bool> done { false };
    std::thread audio ([this, &done]
    {
        for (int i = 0; i < 8 * ScopeRing::size; ++i)
            processor.engine.modulatorRings[2].push (1.0f);
        // Set after the last push, so the loop below ticks for as long as values are being
        // written.
        done = true;
    });

    while (! done.load())
        tick();

    // The thread uses the fixture's processor, so it has to end before the final tick and before
    // the test is torn down.
    audio.join();
    tick();

    const auto image = paintToImage (panel());
    EXPECT_EQ (argb (image.getPixelAt (450, 72)), argb (ThudvaneTheme::amber));
}

TEST_F (ModulationPanelTest, EveryTextFitsItsPlaceWithAllRowsAndTheDrawnLfoShown)
{
    // Sixteen rows, long module names and ranges, full amounts; the LFO tab with a drawn shape,
    // whose link to the shape editor must read whole.
    for (int row = 0; row < 16; ++row)
    {
        setParam ("mod" + juce::String (row) + "Src", 12.0f);
        // Rows 0 to 15 point at slots 63 down to 48, so each has a module of its own and its long
        // name appears in the row.
        targetSlot (row, 63 - row, 4, 19, 89);
        // Both signs are used at full size, because 100 and -100 are the longest amounts a row can
        // show.
        setParam ("mod" + juce::String (row) + "Amount", row % 2 == 0 ? 100.0f : -100.0f);
        processor.setModuleName (63 - row, "A very long module name indeed");
    }
    setParam ("lfo1Shape", 4.0f);
    setParam ("padX", -100.0f);
    PanelMouse::click (panel(), at (600, 45)); // LFO1
    tick (2);

    // Within the panel and within the matrix (each control's own texts are checked by their fit).
    const auto panelArea = panel().getLocalBounds().toFloat();
    // The matrix has its own coordinates, starting at 0, and sixteen rows of 22 pixels are 352
    // high, more than the panel's 224. Its texts are therefore checked against its content area as
    // well.
    const auto matrixArea = juce::Rectangle<float> (0.0f, 0.0f, (float) ModLayout::matrixContentWidth,
                                                    (float) (16 * ModLayout::matrixRowHeight));
    for (const float scale : { 1.0f, 0.75f })
    {
        const auto what = "at " + juce::String (scale);
        // Created before the painting it records, and anew for each scale, so lines drawn at one
        // scale are not compared with those of the other.
        DrawnTextRecorder recorder;
        (void) paintToImage (*host, scale);

        ASSERT_FALSE (recorder.lines.empty());
        expectLinesFitTheirBoxes (recorder.lines, what);
        expectNoOverlapIn (recorder.lines, panelArea, what);
        expectNoOverlapIn (recorder.lines, matrixArea, what);

        // Looks for the whole text: a link cut short to fit its place would not match.
        EXPECT_TRUE (std::any_of (recorder.lines.begin(), recorder.lines.end(),
                                  [] (const auto& l) { return l.text == "Edit Shape ->"; }));
    }
}
