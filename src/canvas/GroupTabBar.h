#pragma once

#include "canvas/CanvasTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class PatchCanvasComponent;

// The strip above the patch canvas: a tab for the Main view and one for each group, the view the
// canvas shows highlighted. A click shows that view; a right click on Main offers to move the
// Main view's cards into a new group. The bar asks the canvas for its tabs at every paint and
// click; its 15 Hz timer repaints it only when the tabs or the shown view changed. The canvas
// must outlive the bar.
class GroupTabBar final : public juce::Component,
                          private juce::Timer
{
public:
    explicit GroupTabBar (PatchCanvasComponent* canvas);
    ~GroupTabBar() override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    // What the timer does: repaints when the tabs or the shown view differ from those last seen,
    // and returns whether it did.
    bool refreshTabs();

    // The ID of the Main tab's only menu item.
    static constexpr int moveToNewGroupItem = 1;

private:
    void timerCallback() override { refreshTabs(); }

    PatchCanvasComponent* canvas;

    // The tabs and the view last seen, so that an idle bar repaints nothing.
    std::vector<GroupTab> shownTabs;
    int shownView = -2;

    juce::Font labelFont { 11.5f, juce::Font::bold };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GroupTabBar)
};
