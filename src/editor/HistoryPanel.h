#pragma once

#include "editor/HistoryLayout.h"
#include "ui/UiHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class ThudvaneAudioProcessor;

// The undo history as a clickable list, with the pins (named snapshots of the whole patch) above
// it. A click on an entry moves the undo position to just after that edit; a click on a pin
// restores it, a right- or Ctrl-click opens its menu; "+" in the heading pins the current state.
//
// Its 10 Hz timer also closes the processor's pending parameter transaction, and asks for a new
// layout and a repaint only when the history, the pins or the collapsed state changed. The
// panel has no look-and-feel of its own: it draws with its parent's.
class HistoryPanel : public juce::Component,
                     public juce::Timer
{
public:
    HistoryPanel (ThudvaneAudioProcessor& processor, Thudvane::UiHost& uiHost);
    ~HistoryPanel() override;

    // Called when the content or the collapsed state changed, so the owner can lay out again.
    std::function<void()> onLayoutChanged;

    int getHistoryPanelHeight();
    int getVisibleHistoryCount();
    juce::String getPinName (int index);
    std::vector<HistoryRow> buildHistoryRows();

    // The name dialog: index -1 pins the current state, otherwise renames pin `index`.
    void showPinNameDialog (int index);
    void showPinMenu (int index);

    bool isCollapsed() const noexcept { return collapsed; }

    // How many repaints the panel has asked for; an idle timer tick asks none.
    int getRepaintRequestCount() const noexcept { return repaintRequests; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

private:
    // What the panel shows of the processor, read under its patch lock.
    struct Model
    {
        juce::StringArray entries;
        int undoCount = 0;
        juce::StringArray pinNames;
    };

    Model readModel();
    void contentChanged();
    void requestRepaint();
    void paintEntry (juce::Graphics&, const HistoryRow&, const Model&);
    void paintPin (juce::Graphics&, const HistoryRow&, const Model&);
    bool isHovered (const HistoryRow&) const noexcept;

    ThudvaneAudioProcessor& processor;
    Thudvane::UiHost& uiHost;
    juce::String lastSignature;
    int hoverY = -1;
    bool collapsed = false;
    int repaintRequests = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HistoryPanel)
};
