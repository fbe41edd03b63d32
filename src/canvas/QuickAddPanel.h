#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class PatchCanvasComponent;

// One row of the quick-add list: the module it adds, its label, the section title above it (on the
// first row of a section only) and its top edge in panel coordinates.
struct QuickAddRow
{
    juce::String header;
    juce::String label;
    int kind = 0;
    int sub = 0;
    int y = 0;
};

// The search-and-add list a right click on empty canvas opens in a call-out box. With no search
// text it offers the recent and the favourite modules; typing filters the module catalogue by
// name and category. The chosen row's module is added where the canvas was clicked, and the box
// closes. The box owns the panel and deletes it when it closes.
class QuickAddPanel final : public juce::Component,
                            public juce::TextEditor::Listener
{
public:
    QuickAddPanel (PatchCanvasComponent& canvas, juce::Point<int> insertPoint);
    ~QuickAddPanel() override;

    // Builds the rows again from the search text (and, without one, the canvas's recent and
    // favourite modules), keeps the selection on a row, and sizes the panel to them.
    void rebuildList();

    // Adds the module of that row at the insert point and closes the box; nothing for another index.
    void addEntry (int index);

    const std::vector<QuickAddRow>& getRows() const noexcept { return rows; }
    int getSelectedIndex() const noexcept { return selectedIndex; }
    juce::TextEditor& getSearchEditor() noexcept { return searchEditor; }

    // The most rows a search lists.
    static constexpr int maxSearchRows = 14;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

private:
    // Closes the call-out box holding the panel, if there is one.
    void dismiss();

    // The row under a panel point; -1 for none.
    int rowAt (juce::Point<int> p) const;

    // The search field keeps the keyboard focus while the user types; its Up and Down keys move
    // the selection as they do when the panel itself has the focus.
    struct ArrowKeys final : public juce::KeyListener
    {
        explicit ArrowKeys (QuickAddPanel& p) : panel (p) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override;
        QuickAddPanel& panel;
    };

    PatchCanvasComponent& canvas;
    juce::Point<int> insertPoint;
    juce::TextEditor searchEditor;
    ArrowKeys arrowKeys { *this };
    std::vector<QuickAddRow> rows;
    int selectedIndex = 0;
    int contentHeight = 0;

    juce::Font headerFont { 9.5f, juce::Font::bold };
    juce::Font rowFont { 11.5f };
    juce::Font selectedRowFont { 11.5f, juce::Font::bold };
    juce::Font emptyFont { 10.5f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuickAddPanel)
};
