/*
 * Draws the tab strip from the canvas's own tab list and turns clicks into view changes. Painting
 * and hit-testing both ask the canvas for the tabs afresh; the copy in shownTabs and shownView
 * exists for refreshTabs alone, to tell whether a repaint is due. With a null canvas the bar draws
 * nothing and ignores clicks.
 */
#include "GroupTabBar.h"

#include "canvas/PatchCanvasComponent.h"
#include "ui/ThudvaneTheme.h"
#include "ui/UiHost.h"

namespace
{
constexpr int kTabBarRefreshHz = 15;

// The four-iterator std::equal also fails on different lengths, so an added or removed tab counts
// as a change.
bool sameTabs (const std::vector<GroupTab>& a, const std::vector<GroupTab>& b)
{
    return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (const GroupTab& x, const GroupTab& y)
    {
        return x.slot == y.slot && x.getBounds() == y.getBounds() && x.label == y.label;
    });
}
} // namespace

GroupTabBar::GroupTabBar (PatchCanvasComponent* owner) : canvas (owner)
{
    // shownView starts at -2, so a canvas showing Main (-1) counts as changed on this first call.
    refreshTabs();
    startTimerHz (kTabBarRefreshHz);
}

GroupTabBar::~GroupTabBar()
{
    stopTimer();
}

bool GroupTabBar::refreshTabs()
{
    if (canvas == nullptr)
        return false;

    auto tabs = canvas->getGroupTabs();
    const int view = canvas->getCurrentView();
    if (view == shownView && sameTabs (tabs, shownTabs))
        return false;

    shownTabs = std::move (tabs);
    shownView = view;
    repaint();
    return true;
}

void GroupTabBar::paint (juce::Graphics& g)
{
    if (canvas == nullptr)
        return;

    const auto tabs = canvas->getGroupTabs();
    if (tabs.empty())
        return;

    // Tabs without a size are left out, and the first real tab replaces the empty start value, so
    // the strip is not stretched towards (0, 0).
    juce::Rectangle<int> area;
    for (const auto& tab : tabs)
        if (tab.w > 0 && tab.h > 0)
            area = area.isEmpty() ? tab.getBounds() : area.getUnion (tab.getBounds());

    g.setColour (ThudvaneTheme::background.brighter (0.045f));
    g.fillRoundedRectangle (area.toFloat(), 6.0f);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    // The half-pixel inset puts the 1 px stroke on whole pixels.
    g.drawRoundedRectangle ((float) area.getX() + 0.5f, (float) area.getY() + 0.5f, (float) std::max (0, area.getWidth() - 1),
                            (float) std::max (0, area.getHeight() - 1), 6.0f, 1.0f);

    const int view = canvas->getCurrentView();
    g.setFont (labelFont);

    for (const auto& tab : tabs)
    {
        const bool open = tab.slot == view;
        if (open)
        {
            g.setColour (ThudvaneTheme::grey.withAlpha (0.9f));
            g.fillRoundedRectangle ((float) tab.x + 2.0f, (float) tab.y + 2.0f, (float) std::max (0, tab.w - 4),
                                    (float) std::max (0, tab.h - 4), 5.0f);
        }

        g.setColour (juce::Colours::white.withAlpha (open ? 0.95f : 0.6f));
        g.drawText (tab.label, tab.getBounds(), juce::Justification::centred, true);
    }
}

void GroupTabBar::mouseDown (const juce::MouseEvent& e)
{
    if (canvas == nullptr)
        return;

    const auto tabs = canvas->getGroupTabs();
    const auto hit = std::find_if (tabs.begin(), tabs.end(), [&e] (const GroupTab& tab) { return tab.getBounds().contains (e.getPosition()); });
    if (hit == tabs.end())
        return;

    // Slot -1 is Main. A right click on a group's tab falls through and opens that group.
    if (hit->slot == -1 && (e.mods.isPopupMenu() || e.mods.isCtrlDown()))
    {
        juce::PopupMenu menu;
        menu.addItem (moveToNewGroupItem, "Move to new group");

        // The menu's answer may come after the canvas has gone, so the callback holds a
        // SafePointer instead of the raw one.
        juce::Component::SafePointer<PatchCanvasComponent> safeCanvas (canvas);
        canvas->getUiHost().showMenu (*this, std::move (menu), nullptr, [safeCanvas] (int result)
        {
            if (result == moveToNewGroupItem && safeCanvas != nullptr)
                safeCanvas->showMoveMainToGroupDialog();
        });
        return;
    }

    canvas->openGroup (hit->slot);
    // Moves the highlight at once instead of at the next timer tick.
    refreshTabs();
}
