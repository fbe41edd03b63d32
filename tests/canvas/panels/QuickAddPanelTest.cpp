/*
 * Exercises the quick-add panel made by the canvas: what it lists, how keys and pointer move the
 * selection, and what choosing a row does to the patch. Search text decides the rows; without it
 * they come from the recent and favourite LAYOUT keys. A choice adds the module at the point the
 * panel was made for and dismisses the call-out box around it. Text changes and dismissal arrive
 * through the message loop, so the tests run it before they look.
 */
#include "canvas/CanvasFixture.h"
#include "canvas/QuickAddPanel.h"
#include "ui/ThudvaneTheme.h"

namespace Thudvane::Testing
{
namespace
{
using Point = juce::Point<int>;

class QuickAddPanelTest : public CanvasTest
{
protected:
    // The canvas point handed to the panel; a new card's position is worked out from it.
    const Point insertAt { 700, 900 };

    void SetUp() override
    {
        CanvasTest::SetUp();
        emptyPatch();
    }

    std::unique_ptr<QuickAddPanel> makePanel() { return canvas->makeQuickAddPanel (insertAt); }

    // Typing: the field reports its change through the message loop.
    static void type (QuickAddPanel& panel, const juce::String& text)
    {
        // The second argument asks for a change message, which JUCE delivers later. Without
        // running the loop the rows would still be those of the old text.
        panel.getSearchEditor().setText (text, true);
        runMessageLoop (5);
    }

    static juce::StringArray labelsOf (const QuickAddPanel& panel)
    {
        juce::StringArray labels;
        for (const auto& row : panel.getRows())
            labels.add (row.label);
        return labels;
    }

    // The choosing test empties the patch first, so an added module lands in slot 0 and this reads
    // 0 when nothing was added.
    int kindOf (int slot) const { return (int) rawValue (slotParamId (slot, "kind")); }
};

// Reverb (4:4) is in both lists and shows just under RECENT, which leaves Advanced EQ and
// Distortion as further favourites.
TEST_F (QuickAddPanelTest, WithoutSearchTextItListsRecentThenFurtherFavourites)
{
    setLayout ("recentModules", "3:0,4:4,1:1");
    setLayout ("favoriteModules", "4:4,5:0,2:0");
    auto panel = makePanel();

    EXPECT_EQ (labelsOf (*panel), juce::StringArray ({ "Easy Compressor", "Reverb", "Filter", "Advanced EQ", "Distortion" }));

    std::vector<int> ys;
    juce::StringArray headers;
    for (const auto& row : panel->getRows())
    {
        ys.push_back (row.y);
        headers.add (row.header);
    }
    // Rows are 24 high and a heading takes 18 above its first row: 38 + 18 = 56 for the first, 104
    // + 24 + 18 = 146 for the second section. The last row ends at 194, and 8 pixels of margin
    // make the height 202.
    EXPECT_EQ (ys, (std::vector<int> { 56, 80, 104, 146, 170 }));
    // The heading's text sits on the first row of its section; the others hold an empty string.
    EXPECT_EQ (headers, juce::StringArray ({ "RECENT", "", "", "FAVORITES", "" }));
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 260, 202));
    EXPECT_EQ (panel->getSearchEditor().getBounds(), juce::Rectangle<int> (8, 8, 244, 22));

    // Blanks are no search.
    type (*panel, "dyn");
    // Typed after a real search, so blanks must bring the two lists back.
    type (*panel, "   ");
    EXPECT_EQ (panel->getRows().size(), 5u);
}

// Text matches inside names and categories, ignoring case and outer blanks. "FILTER" finds the
// four rows of FILTERS, then DC Filter from a later category by its name.
TEST_F (QuickAddPanelTest, SearchTextFiltersTheCatalogueByNameAndCategory)
{
    auto panel = makePanel();

    struct Case
    {
        const char* query;
        juce::StringArray labels;
    };

    const Case cases[] = {
        { "dyn", { "Advanced Compressor", "Clipper", "Easy Compressor", "Gate", "Limiter", "Transient Shaper" } },
        { "FILTER", { "AutoFilter", "Dual Filter", "Filter", "PhatFilter", "DC Filter" } },
        { " gate ", { "Gate" } },
        { "util", { "Band Split", "DC Filter", "FM", "Gain", "Mono Bass", "Pan", "Pitch Envelope", "Ring Mod", "Sample",
                    "Sample Delay", "Scope", "Stereo Width", "Sub Generator", "Pitch Shift" } }, // 16 match; 14 shown
        { "zzz", {} },
    };

    for (const auto& c : cases)
    {
        type (*panel, c.query);
        EXPECT_EQ (labelsOf (*panel), c.labels) << c.query;
        for (const auto& row : panel->getRows())
            EXPECT_TRUE (row.header.isEmpty());
    }

    // The last query found nothing: 38 above the rows, one line of 24 and the margin of 8 give 70.
    EXPECT_EQ (panel->getHeight(), 70) << "no rows: room for the notice";
}

// Six rows match "dyn", so Up from 0 wraps to 5 and Down from 5 wraps to 0.
TEST_F (QuickAddPanelTest, ArrowsWrapAndTheSelectionStaysOnARow)
{
    auto panel = makePanel();
    type (*panel, "dyn");

    const std::pair<juce::KeyPress, int> steps[] = {
        { juce::KeyPress (juce::KeyPress::upKey), 5 },   { juce::KeyPress (juce::KeyPress::downKey), 0 },
        { juce::KeyPress (juce::KeyPress::downKey), 1 }, { juce::KeyPress (juce::KeyPress::upKey), 0 },
    };
    for (const auto& [key, selected] : steps)
    {
        EXPECT_TRUE (pressKey (*panel, key));
        EXPECT_EQ (panel->getSelectedIndex(), selected);
    }
    // Refusing a letter leaves it for others to handle, so the arrows don't cost the user any
    // typing.
    EXPECT_FALSE (pressKey (*panel, juce::KeyPress ('a')));

    // The list shrinks under the selection: it moves to the last row; with none it stays 0.
    pressKey (*panel, juce::KeyPress (juce::KeyPress::upKey));
    type (*panel, "compressor");
    EXPECT_EQ (panel->getSelectedIndex(), 1);
    type (*panel, "zzz");
    EXPECT_EQ (panel->getSelectedIndex(), 0);
    // With no rows the panel declines the keys, and the field's own Return handler adds nothing
    // either.
    EXPECT_FALSE (pressKey (*panel, juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_FALSE (pressKey (*panel, juce::KeyPress (juce::KeyPress::returnKey)));
    panel->textEditorReturnKeyPressed (panel->getSearchEditor());
    EXPECT_EQ (kindOf (0), 0) << "nothing to add";

    // The pointer selects the row under it, inside the margins only.
    type (*panel, "dyn");
    // Rows of a search start at 38, so this is 5 pixels into the third row.
    Mouse::move (*panel, { 100.0f, 38.0f + 24.0f * 2 + 5.0f });
    EXPECT_EQ (panel->getSelectedIndex(), 2);
    // Level with the first row but left of the 8-pixel margin, so the selection stays at 2.
    Mouse::move (*panel, { 4.0f, 38.0f + 5.0f });
    EXPECT_EQ (panel->getSelectedIndex(), 2);
}

// Puts the panel in a real call-out box to see it close. Each case names its gesture, the kind
// expected in slot 0 (0 for none) and whether the box goes away; Escape closes it without adding.
TEST_F (QuickAddPanelTest, ChoosingARowAddsItsModuleAtTheClickedPointAndClosesTheBox)
{
    struct Case
    {
        const char* how;
        std::function<void (QuickAddPanel&)> choose;
        int kind;
        bool dismissed;
    };

    const Case cases[] = {
        { "Return", [] (QuickAddPanel& p) { type (p, "gate"); pressKey (p, juce::KeyPress (juce::KeyPress::returnKey)); }, kDynamics, true },
        { "Return in the field", [] (QuickAddPanel& p) { type (p, "delay"); p.textEditorReturnKeyPressed (p.getSearchEditor()); }, kUtility, true },
        { "a click on a row", [] (QuickAddPanel& p) { type (p, "easy eq"); Mouse::click (p, { 100.0f, 40.0f }); }, kEq, true },
        { "a click beside the rows", [] (QuickAddPanel& p) { type (p, "gate"); Mouse::click (p, { 100.0f, 150.0f }); }, 0, false },
        { "Escape in the field", [] (QuickAddPanel& p) { p.textEditorEscapeKeyPressed (p.getSearchEditor()); }, 0, true },
    };

    for (const auto& c : cases)
    {
        // Frees slot 0 again, which the previous case may have filled.
        emptyPatch();
        auto panel = makePanel();
        // Refers to the panel without owning it; declared later, it is destroyed first.
        juce::CallOutBox box (*panel, { 500, 300, 1, 1 }, &container);
        ASSERT_TRUE (box.isVisible());

        c.choose (*panel);
        // The box closes through a posted message, so it would still be visible without this.
        runMessageLoop (20);

        EXPECT_EQ (kindOf (0), c.kind) << c.how;
        EXPECT_EQ (! box.isVisible(), c.dismissed) << c.how;
        // Position keys are checked just where a module was added.
        if (c.kind != 0)
        {
            EXPECT_EQ (juce::Point<int> ((int) processor.layout().get ("x0"), (int) processor.layout().get ("y0")),
                       PatchCanvasComponent::newCardPosition (insertAt)) << c.how;
        }
    }
}

TEST_F (QuickAddPanelTest, ARightClickOnEmptyCanvasOpensThePanelThere)
{
    // Scrolls so that canvas and viewport points differ: the click at (1500, 1500) lies at (400,
    // 500) in the view.
    viewport.setViewPosition (1100, 1000);
    click ({ 1500, 1500 }, Mouse::right());
    ASSERT_EQ (uiHost.callOuts.size(), 1u);
    EXPECT_NE (dynamic_cast<QuickAddPanel*> (uiHost.callOuts[0].content.get()), nullptr);

    // The box lies in the viewport, over the canvas, pointing at the click and kept inside the part
    // of the canvas the viewport shows.
    EXPECT_EQ (uiHost.callOuts[0].parent.getComponent(), &viewport);
    EXPECT_EQ (uiHost.callOuts[0].area, juce::Rectangle<int> (400, 500, 1, 1));
    EXPECT_EQ (uiHost.callOuts[0].fitArea,
               juce::Rectangle<int> (viewport.getMaximumVisibleWidth(), viewport.getMaximumVisibleHeight()));
}

TEST_F (QuickAddPanelTest, PaintsTheSelectionAndTheEmptyNotice)
{
    auto panel = makePanel();
    type (*panel, "dyn");
    // Selects the second row, at 62 to 86, so the first at 38 to 62 can be checked for plain
    // background.
    pressKey (*panel, juce::KeyPress (juce::KeyPress::downKey));

    auto image = paintOwnToImage (*panel);
    const auto selectedFill = ThudvaneTheme::background.overlaidWith (ThudvaneTheme::accent.withAlpha (0.25f));
    EXPECT_TRUE (nearColour (image.getPixelAt (10, 62 + 12), selectedFill)) << argb (image.getPixelAt (10, 74));
    EXPECT_TRUE (nearColour (image.getPixelAt (10, 38 + 12), ThudvaneTheme::background));

    // "No matches" in the secondary text colour, inside its line.
    type (*panel, "zzz");
    image = paintOwnToImage (*panel);
    // Counts pixels that differ clearly from the background; the conditional picks which of the
    // two counters goes up. Enough ink inside and none outside proves that the notice is there and
    // fits its line.
    int inked = 0, inkedOutside = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (! nearColour (image.getPixelAt (x, y), ThudvaneTheme::background, 8))
                ++(juce::Rectangle<int> (8, 38, 244, 24).contains (x, y) ? inked : inkedOutside);
    EXPECT_GT (inked, 40);
    EXPECT_EQ (inkedOutside, 0);
}

// Sends the keys through the window's peer, so they reach the focused search field first, and the
// arrows must still end up moving the selection.
TEST_F (QuickAddPanelTest, ArrowsTypedIntoTheSearchFieldMoveTheSelection)
{
    auto panel = makePanel();
    type (*panel, "dyn");
    // Without a desktop window the panel has no peer and its field can't take keyboard focus.
    panel->addToDesktop (0);
    panel->setVisible (true);
    panel->getSearchEditor().grabKeyboardFocus();
    runMessageLoop (20);

    auto* peer = panel->getPeer();
    ASSERT_NE (peer, nullptr);
    // Stops here if focus failed, as the keys would then go elsewhere and the result say nothing
    // about the field.
    ASSERT_TRUE (panel->getSearchEditor().hasKeyboardFocus (false));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (panel->getSelectedIndex(), 2);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (panel->getSelectedIndex(), 1);
    panel->removeFromDesktop();
}
} // namespace
} // namespace Thudvane::Testing
