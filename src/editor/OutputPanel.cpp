/*
 * Stacks a note-to-frequency table, a project notes field and a history panel in one column whose
 * height follows its content. Two collapse flags feed the layout, which places the child
 * components and resizes the panel; painting and header clicks then use the section positions it
 * stored. Hovered and pinned cells are kept as indices, with -1 for none, and decide what the
 * table shows. Notes are written to the processor as they are typed and polled back on a timer, so
 * changes made elsewhere appear too.
 */
#include "editor/OutputPanel.h"

#include "editor/SidePanelDrawing.h"
#include "processor/PluginProcessor.h"
#include "processor/ProjectNotes.h"
#include "ui/ThudvaneTheme.h"

namespace NotesLayout = Thudvane::OutputPanelLayout;

namespace
{
constexpr int outputPanelTimerHz = 20;
} // namespace

//==============================================================================
OutputPanel::OutputPanel (ThudvaneAudioProcessor& processorToUse, Thudvane::UiHost& uiHost)
    : historyPanel (processorToUse, uiHost), processor (processorToUse)
{
    // The background fills the whole panel: nothing behind it needs painting.
    setOpaque (true);

    notesEditor = std::make_unique<juce::TextEditor>();
    auto& editor = *notesEditor;
    editor.setMultiLine (true, true);
    editor.setReturnKeyStartsNewLine (true);
    editor.setFont (juce::Font (11.5f, juce::Font::plain));
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::black.withAlpha (0.28f));
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::white.withAlpha (0.1f));
    editor.setColour (juce::TextEditor::focusedOutlineColourId, ThudvaneTheme::amber.withAlpha (0.7f));
    editor.setColour (juce::TextEditor::textColourId, ThudvaneTheme::textPrimary);
    editor.setColour (juce::CaretComponent::caretColourId, ThudvaneTheme::amber);
    editor.setTextToShowWhenEmpty ("Notes...", ThudvaneTheme::textSecondary.withAlpha (0.6f));
    // Loaded without a change message and before onTextChange is set, so filling the field does
    // not write the notes back.
    editor.setText (getProjectNotes (processor), false);

    // Every keystroke goes straight to LAYOUT, outside the undo history.
    editor.onTextChange = [this] { setProjectNotes (processor, notesEditor->getText()); };

    addAndMakeVisible (editor);
    addAndMakeVisible (historyPanel);
    // The history panel's height is part of this panel's height, so a change there needs a full
    // layout here.
    historyPanel.onLayoutChanged = [this] { layoutOutputPanel(); };

    layoutOutputPanel();
    startTimerHz (outputPanelTimerHz);
}

OutputPanel::~OutputPanel()
{
    // The timer and the layout callback both reach notesEditor, so they are stopped and
    // disconnected before it is destroyed.
    stopTimer();
    historyPanel.onLayoutChanged = nullptr;
    notesEditor.reset();
}

// Counts the repaints asked for through this method; calling repaint directly would bypass the
// count.
void OutputPanel::requestRepaint (juce::Rectangle<int> area)
{
    ++repaintRequests;
    repaint (area);
}

// A change of hovered or pinned note alters both the cell's highlight and the list, so both areas
// are repainted together.
void OutputPanel::repaintFrequencySection()
{
    requestRepaint (getNoteGridArea().getUnion (NotesLayout::frequencyListArea()));
}

//==============================================================================
void OutputPanel::layoutOutputPanel()
{
    // Sizing the panel below calls resized(), which lands here again.
    if (layoutInProgress)
        return;

    // Resets the flag on every way out of the method, so later layouts are not blocked.
    const juce::ScopedValueSetter<bool> guard (layoutInProgress, true);

    // Must come first: the editor and history positions below, and later the notes header's
    // drawing and hit test, all read this result.
    sections = NotesLayout::sections (frequencyCollapsed, notesCollapsed);

    notesEditor->setVisible (! notesCollapsed);
    if (! notesCollapsed)
        notesEditor->setBounds (NotesLayout::notesEditorBounds (sections));

    const int historyHeight = historyPanel.getHistoryPanelHeight();
    historyPanel.setBounds (0, sections.historyY, NotesLayout::panelWidth, historyHeight);

    // The content sets the minimum height, and the nearest enclosing viewport can raise it: 500 px
    // of content in a viewport showing 800 px makes the panel 800 px high, so its background
    // reaches the bottom. Without a viewport the content height stands.
    int wantedHeight = sections.historyY + historyHeight;
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        if (auto* viewport = dynamic_cast<juce::Viewport*> (parent))
        {
            wantedHeight = std::max (wantedHeight, viewport->getMaximumVisibleHeight());
            break;
        }
    }

    if (getWidth() != NotesLayout::panelWidth || getHeight() != wantedHeight)
        setSize (NotesLayout::panelWidth, wantedHeight);

    // Needed even when the size stays the same, because sections may have moved or collapsed
    // within it.
    requestRepaint (getLocalBounds());
}

// A size set from outside does not last: the layout puts back the fixed width and the height it
// worked out.
void OutputPanel::resized()
{
    layoutOutputPanel();
}

//==============================================================================
void OutputPanel::timerCallback()
{
    refreshNotesFromProcessor();
}

// Brings in notes that changed outside this field, such as through a restored state. The text is
// copied under the lock and compared after its release, and the editor is touched only when the
// two differ, so an idle tick leaves the caret alone and repaints nothing.
void OutputPanel::refreshNotesFromProcessor()
{
    // A field being typed into is never overwritten; what changed meanwhile shows once the focus
    // leaves it.
    if (notesEditor->hasKeyboardFocus (true))
        return;

    juce::String notes;
    {
        // A host saving or restoring on another thread holds the lock: look again next tick.
        const juce::ScopedTryLock patch (processor.patchLock);
        if (! patch.isLocked())
            return;
        notes = getProjectNotes (processor);
    }

    if (notes == notesEditor->getText())
        return;

    // Remembered before the text is replaced, so that the focus can be handed back to the same
    // component if it moves.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Sent without a change message: otherwise onTextChange would write the text just read
    // straight back to the processor.
    notesEditor->setText (notes, false);

    // Showing the new text must not pull the focus away from wherever the user is.
    if (notesEditor->hasKeyboardFocus (true))
    {
        if (focused != nullptr)
            focused->grabKeyboardFocus();
        else
            notesEditor->giveAwayKeyboardFocus();
    }

    requestRepaint (notesEditor->getBounds());
}

//==============================================================================
juce::Rectangle<int> OutputPanel::getNoteGridArea() const noexcept
{
    return NotesLayout::noteGridArea();
}

juce::Rectangle<int> OutputPanel::getNoteCellBounds (int cell) const noexcept
{
    return NotesLayout::noteCellBounds (cell);
}

// Maps the position to a cell and repaints only when the cell differs from the last one, so moving
// within one cell costs nothing. While the table is collapsed no cell can be hovered.
void OutputPanel::mouseMove (const juce::MouseEvent& e)
{
    const int cell = frequencyCollapsed ? -1 : NotesLayout::noteCellAt (e.getPosition());
    if (cell == hoverNote)
        return;

    hoverNote = cell;
    repaintFrequencySection();
}

// Clears the hover when the pointer leaves, since no further move would report it. A pinned note
// stays shown.
void OutputPanel::mouseExit (const juce::MouseEvent&)
{
    if (hoverNote == -1)
        return;

    hoverNote = -1;
    repaintFrequencySection();
}

void OutputPanel::mouseDown (const juce::MouseEvent& e)
{
    // Presses on the notes field or the history panel are theirs.
    if (e.eventComponent != this)
        return;

    const auto position = e.getPosition();
    // A header reacts across the panel's full width, not just on its title. Its vertical range
    // includes the first row and excludes the one at headerY + headerClickHeight.
    const bool acrossPanel = position.x >= 0 && position.x < NotesLayout::panelWidth;
    auto onHeader = [&] (int headerY)
    { return acrossPanel && position.y >= headerY && position.y < headerY + NotesLayout::headerClickHeight; };

    if (onHeader (NotesLayout::frequencyHeaderY))
    {
        // Collapsing leaves pinnedNote as it is, so the same note is still pinned when the table
        // opens again.
        frequencyCollapsed = ! frequencyCollapsed;
        layoutOutputPanel();
        return;
    }

    if (onHeader (sections.notesHeaderY))
    {
        notesCollapsed = ! notesCollapsed;
        layoutOutputPanel();
        return;
    }

    // The cells are not drawn while collapsed, and the sections below may have moved up into their
    // place, so the hit test must be skipped.
    if (frequencyCollapsed)
        return;

    if (const int cell = NotesLayout::noteCellAt (position); cell >= 0)
    {
        // Clicking the pinned cell releases it and clicking another moves the pin: with 3 pinned,
        // a click on 3 gives -1 and a click on 5 gives 5.
        pinnedNote = pinnedNote == cell ? -1 : cell;
        repaintFrequencySection();
    }
}

//==============================================================================
void OutputPanel::paint (juce::Graphics& g)
{
    // The panel is declared opaque, so this fill has to cover all of it before anything else is
    // drawn.
    g.fillAll (Thudvane::SidePanel::background);

    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawVerticalLine (0, 0.0f, (float) getHeight());

    drawSectionHeader (g, NotesLayout::frequencyHeaderY, "NOTE -> FREQUENCY", ThudvaneTheme::violet, frequencyCollapsed);
    if (! frequencyCollapsed)
        drawNoteFrequencyTable (g);

    drawSectionHeader (g, sections.notesHeaderY, "NOTES", ThudvaneTheme::amber, notesCollapsed);
}

void OutputPanel::drawSectionTitle (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title,
                                    juce::Colour dot)
{
    g.setColour (dot);
    g.fillEllipse ((float) area.getX(), (float) area.getY() + 3.0f, 6.0f, 6.0f);
    g.setColour (ThudvaneTheme::textPrimary.withAlpha (0.85f));
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    g.drawText (title, area.withTrimmedLeft (12), juce::Justification::centredLeft, true);
}

juce::Rectangle<int> OutputPanel::drawSectionHeader (juce::Graphics& g, int y, const juce::String& title,
                                                     juce::Colour dot, bool isCollapsed)
{
    const auto header = NotesLayout::sectionHeaderBounds (y);
    drawSectionTitle (g, header.withHeight (16), title, dot);

    Thudvane::SidePanel::drawChevron (g, (float) header.getRight() - 10.0f, (float) y + 8.0f, isCollapsed);

    return header;
}

// Draws every cell first, then either a hint or the frequencies of one note, one row per octave.
void OutputPanel::drawNoteFrequencyTable (juce::Graphics& g)
{
    // The grid.
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    for (int cell = 0; cell < NotesLayout::numNotes; ++cell)
    {
        const auto box = NotesLayout::noteCellBox (cell).toFloat();
        const bool sharp = NotesLayout::isSharp (cell);
        const bool pinned = cell == pinnedNote;
        const bool highlighted = pinned || cell == hoverNote;

        // Pinned is tested first because a pinned cell also counts as highlighted; it keeps the
        // stronger fill even under the pointer.
        if (pinned)
            g.setColour (ThudvaneTheme::violet.withAlpha (0.40f));
        else if (highlighted)
            g.setColour (ThudvaneTheme::violet.withAlpha (0.28f));
        else
            g.setColour (juce::Colours::white.withAlpha (sharp ? 0.03f : 0.06f));
        g.fillRoundedRectangle (box, 4.0f);

        if (pinned)
        {
            g.setColour (ThudvaneTheme::violet);
            g.drawRoundedRectangle (box, 4.0f, 1.3f);
        }

        g.setColour (highlighted ? juce::Colours::white : (sharp ? ThudvaneTheme::textSecondary : ThudvaneTheme::textPrimary));
        g.drawText (NotesLayout::noteName (cell), box, juce::Justification::centred, true);
    }

    // The list of the shown note.
    const int shown = pinnedNote >= 0 ? pinnedNote : hoverNote;
    if (shown < 0)
    {
        g.setColour (ThudvaneTheme::textSecondary);
        g.setFont (juce::Font (9.5f, juce::Font::plain));
        g.drawFittedText (NotesLayout::frequencyHint(), NotesLayout::frequencyListArea(), juce::Justification::centred, 3);
        return;
    }

    g.setColour (ThudvaneTheme::textPrimary);
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    g.drawFittedText (NotesLayout::frequencyListTitle (shown, pinnedNote >= 0), NotesLayout::frequencyTitleBounds(),
                      juce::Justification::centredLeft, 1);

    g.setFont (juce::Font (10.5f, juce::Font::plain));
    for (int octave = 0; octave < NotesLayout::numOctaves; ++octave)
    {
        g.setColour (ThudvaneTheme::textSecondary);
        g.drawFittedText (NotesLayout::octaveLabel (octave), NotesLayout::octaveLabelBounds (octave),
                          juce::Justification::centredLeft, 1);
        g.setColour (ThudvaneTheme::violet);
        g.drawFittedText (NotesLayout::frequencyText (NotesLayout::noteFrequencyHz (shown, octave)),
                          NotesLayout::octaveValueBounds (octave), juce::Justification::centredLeft, 1);
    }
}
