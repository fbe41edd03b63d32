#pragma once

#include "editor/HistoryPanel.h"
#include "editor/OutputPanelLayout.h"
#include "ui/UiHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ThudvaneAudioProcessor;

// The narrow panel on the right of the editor, 190 px wide, from the top: a grid of the twelve
// notes whose hovered or pinned note lists its frequency in octaves 0 to 8, the project notes
// field, and the history panel. The first two sections collapse from their headings.
//
// Its 20 Hz timer brings changes of the project notes made elsewhere (a preset, a restore, the
// preset browser) into the field, but never while the field has the keyboard focus, and never
// takes the focus. It repaints only when it changed something. The panel has no look-and-feel
// of its own: it draws with its parent's.
class OutputPanel : public juce::Component,
                    public juce::Timer
{
public:
    OutputPanel (ThudvaneAudioProcessor& processor, Thudvane::UiHost& uiHost);
    ~OutputPanel() override;

    // Places the children and sizes the panel: never shorter than the visible height of the
    // viewport it sits in.
    void layoutOutputPanel();

    void drawSectionTitle (juce::Graphics&, juce::Rectangle<int> area, const juce::String& title, juce::Colour dot);
    juce::Rectangle<int> drawSectionHeader (juce::Graphics&, int y, const juce::String& title, juce::Colour dot,
                                            bool isCollapsed);
    void drawNoteFrequencyTable (juce::Graphics&);

    juce::Rectangle<int> getNoteGridArea() const noexcept;
    juce::Rectangle<int> getNoteCellBounds (int cell) const noexcept;

    juce::TextEditor& getNotesEditor() noexcept { return *notesEditor; }
    HistoryPanel& getHistoryPanel() noexcept { return historyPanel; }
    int getHoverNote() const noexcept { return hoverNote; }
    int getPinnedNote() const noexcept { return pinnedNote; }

    // How many repaints the panel has asked for itself; an idle timer tick asks none.
    int getRepaintRequestCount() const noexcept { return repaintRequests; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void timerCallback() override;

private:
    void requestRepaint (juce::Rectangle<int> area);
    void repaintFrequencySection();
    void refreshNotesFromProcessor();

    int hoverNote = -1;
    int pinnedNote = -1;
    bool frequencyCollapsed = false;
    bool notesCollapsed = false;
    HistoryPanel historyPanel;
    Thudvane::OutputPanelLayout::Sections sections;
    bool layoutInProgress = false;
    ThudvaneAudioProcessor& processor;
    std::unique_ptr<juce::TextEditor> notesEditor;
    int repaintRequests = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputPanel)
};
