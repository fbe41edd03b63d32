/*
 * Paints and clicks a tab bar attached to a live canvas, and checks what follows in the canvas and
 * in the recorded menus and dialogs. The bar takes its tabs from the canvas and a click changes
 * the canvas's open view, so both sides work on the same state. Mouse positions rest on the tab
 * rectangles that the fixture's one named group produces.
 */
#include "canvas/CanvasFixture.h"
#include "canvas/GroupTabBar.h"
#include "ui/ThudvaneTheme.h"

namespace Thudvane::Testing
{
namespace
{
// A group in slots 20 (in) and 21 (out) named "Drums": tabs Main (8, 3, 54, 24) and Drums
// (66, 3, 62, 24).
class GroupTabBarTest : public CanvasTest
{
protected:
    // Held by pointer so that TearDown can destroy it while the canvas still exists.
    std::unique_ptr<GroupTabBar> bar;

    void SetUp() override
    {
        CanvasTest::SetUp();
        emptyPatch();
        makeGroup (20, 21);
        setLayout ("groupName20", "Drums");
        bar = std::make_unique<GroupTabBar> (canvas.get());
        // The tabs end at x = 128, so most of the 600 pixels are bare bar for the clicks and the
        // paint check at x = 300.
        bar->setSize (600, 30);
    }

    void TearDown() override
    {
        // The bar was given a plain pointer to the canvas, so it has to go before the base class
        // takes its own objects down.
        bar.reset();
        CanvasTest::TearDown();
    }

    static juce::Colour barFill() { return ThudvaneTheme::background.brighter (0.045f); }

    // The brightest pixel of a tab's label line.
    static juce::Colour brightestIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Glyph edges blend with the fill, so just the brightest pixels come near the true text
        // colour. Starting from a real pixel of the area gives the loop a valid colour to compare
        // with.
        juce::Colour best = image.getPixelAt (area.getX(), area.getY());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getPerceivedBrightness() > best.getPerceivedBrightness())
                    best = image.getPixelAt (x, y);
        return best;
    }
};

// Paints the bar once per view and checks both tabs each time, so the tab that is closed must also
// lose its fill.
TEST_F (GroupTabBarTest, TheOpenViewsTabIsFilledAndItsLabelBrighter)
{
    const auto tabs = canvas->getGroupTabs();
    ASSERT_EQ (tabs.size(), 2u);
    EXPECT_EQ (tabs[1].getBounds(), juce::Rectangle<int> (66, 3, 62, 24));

    // The open tab's grey is translucent, so the expected colour is worked out over the bar's own
    // fill.
    const auto openFill = barFill().overlaidWith (ThudvaneTheme::grey.withAlpha (0.9f));

    for (const int view : { -1, 20 })
    {
        canvas->openGroup (view);
        const auto image = paintToImage (*bar);

        for (const auto& tab : tabs)
        {
            const bool open = tab.slot == view;
            const auto fill = open ? openFill : barFill();
            const auto label = fill.overlaidWith (juce::Colours::white.withAlpha (open ? 0.95f : 0.6f));
            // Four pixels in from the tab's left edge and halfway down its 24 pixels, to the left
            // of the area searched for the label.
            EXPECT_TRUE (nearColour (image.getPixelAt (tab.x + 4, tab.y + 12), fill)) << tab.label << " in view " << view;
            EXPECT_TRUE (nearColour (brightestIn (image, tab.getBounds().reduced (6, 4)), label, 6))
                << tab.label << " in view " << view << ": " << juce::String::toHexString ((int) argb (brightestIn (image, tab.getBounds().reduced (6, 4))));
        }

        // Outside the tabs the bar draws nothing.
        EXPECT_EQ (image.getPixelAt (300, 15).getAlpha(), 0);
    }
}

// A plain click opens the tab's view, and so does a right click on a group's tab, without a menu.
// Just Main's tab answers a right click with one.
TEST_F (GroupTabBarTest, ClicksShowTheirViewAndARightClickOnMainOffersMovingItIntoAGroup)
{
    const juce::Point<float> mainTab { 30.0f, 15.0f }, drumsTab { 90.0f, 15.0f };

    Mouse::click (*bar, drumsTab);
    EXPECT_EQ (canvas->openGroupSlot, 20);
    Mouse::click (*bar, mainTab);
    EXPECT_EQ (canvas->openGroupSlot, -1);
    Mouse::click (*bar, drumsTab, Mouse::right());
    EXPECT_EQ (canvas->openGroupSlot, 20);
    // Bare bar beyond the last tab: the open view must stay as it was.
    Mouse::click (*bar, { 300.0f, 15.0f });
    EXPECT_EQ (canvas->openGroupSlot, 20);
    EXPECT_TRUE (uiHost.menus.empty());

    canvas->openGroup (-1);
    // Ctrl with the left button has to count as a right click too.
    for (const auto mods : { Mouse::right(), Mouse::left (juce::ModifierKeys::ctrlModifier) })
    {
        Mouse::click (*bar, mainTab, mods);
        ASSERT_FALSE (uiHost.menus.empty());
        const auto items = uiHost.lastMenu().items();
        ASSERT_EQ (items.size(), 1u);
        EXPECT_EQ (items[0].itemId, GroupTabBar::moveToNewGroupItem);
        EXPECT_EQ (items[0].text, "Move to new group");
        EXPECT_TRUE (items[0].enabled);
    }
    EXPECT_EQ (canvas->openGroupSlot, -1) << "the menu alone changes no view";

    // JUCE reports 0 for a menu closed without a choice, so no dialog may follow; choosing the
    // item then opens one.
    uiHost.answerMenu (0);
    EXPECT_TRUE (uiHost.dialogs.empty());
    uiHost.answerMenuAt (0, GroupTabBar::moveToNewGroupItem);
    ASSERT_EQ (uiHost.dialogs.size(), 1u);
    EXPECT_EQ (uiHost.lastDialog().request.title, "Move to new group");
}

// refreshTabs compares the present tabs and view with those of its last call, stores them, and
// returns whether they differ. A second call with nothing changed in between therefore gives
// false.
TEST_F (GroupTabBarTest, TheTimerRepaintsOnlyWhenTheTabsOrTheViewChanged)
{
    EXPECT_FALSE (bar->refreshTabs());

    // Written to LAYOUT without telling the bar, which has to find the new name by itself.
    setLayout ("groupName20", "Drum Bus");
    EXPECT_TRUE (bar->refreshTabs());
    EXPECT_FALSE (bar->refreshTabs());

    // The tab list stays the same here, so the open view must be part of the comparison.
    canvas->openGroup (20);
    EXPECT_TRUE (bar->refreshTabs());

    makeGroup (30, 31);
    EXPECT_TRUE (bar->refreshTabs());
    EXPECT_FALSE (bar->refreshTabs());
}
} // namespace
} // namespace Thudvane::Testing
