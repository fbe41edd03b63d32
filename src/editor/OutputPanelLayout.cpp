/*
 * Computes the rectangles and texts of the right-hand panel from constants and arguments alone,
 * holding no state. Vertical positions form one chain: the note grid ends where the frequency list
 * starts, and the two collapsed flags decide where the notes and history sections follow. Painting
 * and hit-testing share the same row and column arithmetic, so what is drawn and what the mouse
 * finds stay aligned.
 */
#include "editor/OutputPanelLayout.h"

#include <array>
#include <cmath>

namespace Thudvane::OutputPanelLayout
{
namespace
{
constexpr int contentX = 10;
constexpr int contentWidth = 170;
constexpr int collapsedHeaderSpace = 20;
constexpr int notesSectionSpace = 150; // the heading and the 130 px field
constexpr int notesEditorHeight = 130;
constexpr int sectionGap = 12;
constexpr int collapsedFrequencyNotesY = 40;
// Written out by hand from other constants: the list at 172 plus its 110 px and the 12 px gap
// gives 294, so a change to the grid or the list has to be carried over here. The collapsed value
// is built the same way: 8 + 20 + 12 = 40.
constexpr int openFrequencyNotesY = 294;

constexpr int cellWidth = 85;
constexpr int cellHeight = 24;
constexpr int cellInset = 2;

constexpr int listRowHeight = 18;
constexpr int listColumnWidth = 85;
constexpr int labelWidth = 34;
constexpr int valueWidth = 51;
constexpr int hintHeight = 110;

const std::array<const char*, numNotes> noteNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// C of octave 0 is 57 semitones below A4.
constexpr int semitonesFromC0ToA4 = 57;
} // namespace

Sections sections (bool frequencyCollapsed, bool notesCollapsed) noexcept
{
    Sections s;
    s.notesHeaderY = frequencyCollapsed ? collapsedFrequencyNotesY : openFrequencyNotesY;
    s.notesEditorY = s.notesHeaderY + collapsedHeaderSpace;
    // With both sections open the history starts at 294 + 150 + 12 = 456; with both collapsed, at
    // 40 + 20 + 12 = 72.
    s.historyY = s.notesHeaderY + (notesCollapsed ? collapsedHeaderSpace : notesSectionSpace) + sectionGap;
    return s;
}

juce::Rectangle<int> notesEditorBounds (const Sections& s) noexcept
{
    return { contentX, s.notesEditorY, contentWidth, notesEditorHeight };
}

juce::Rectangle<int> sectionHeaderBounds (int y) noexcept
{
    return { contentX, y, contentWidth, headerClickHeight };
}

juce::Rectangle<int> noteGridArea() noexcept
{
    return { contentX, noteGridY, 2 * cellWidth, (numNotes / 2) * cellHeight };
}

juce::Rectangle<int> noteCellBounds (int cell) noexcept
{
    return { contentX + cellWidth * (cell % 2), noteGridY + cellHeight * (cell / 2), cellWidth, cellHeight };
}

juce::Rectangle<int> noteCellBox (int cell) noexcept
{
    return noteCellBounds (cell).reduced (cellInset);
}

int noteCellAt (juce::Point<int> position) noexcept
{
    // Tests the full cell bounds, not the smaller drawn box, so the gaps between boxes belong to a
    // cell too.
    for (int cell = 0; cell < numNotes; ++cell)
        if (noteCellBounds (cell).contains (position))
            return cell;

    return -1;
}

juce::String noteName (int cell)
{
    // A cell of -1, meaning no note, gives an empty name instead of an index outside the table.
    return juce::isPositiveAndBelow (cell, numNotes) ? juce::String (noteNames[(size_t) cell]) : juce::String();
}

bool isSharp (int cell)
{
    return noteName (cell).containsChar ('#');
}

juce::Rectangle<int> frequencyListArea() noexcept
{
    return { contentX, frequencyListY, contentWidth, hintHeight };
}

juce::Rectangle<int> frequencyTitleBounds() noexcept
{
    return { contentX, frequencyListY, contentWidth, listRowHeight };
}

juce::Rectangle<int> octaveLabelBounds (int octave) noexcept
{
    const int x = contentX + listColumnWidth * (octave % 2);
    // The first row is left to the title; octave 5 then lands in the right column at y = 172 + 18
    // + 36 = 226.
    const int y = frequencyListY + listRowHeight + listRowHeight * (octave / 2);
    return { x, y, labelWidth, listRowHeight };
}

juce::Rectangle<int> octaveValueBounds (int octave) noexcept
{
    return octaveLabelBounds (octave).withX (octaveLabelBounds (octave).getRight()).withWidth (valueWidth);
}

float noteFrequencyHz (int cell, int octave) noexcept
{
    // A of octave 4 is cell 9: 9 - 57 + 48 = 0 semitones, so exactly 440 Hz. A of octave 0 gives
    // -48, four octaves down, 27.5 Hz.
    const auto semitones = (float) (cell - semitonesFromC0ToA4 + 12 * octave);
    return 440.0f * std::pow (2.0f, semitones / 12.0f);
}

juce::String frequencyText (float hz)
{
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, 2) + "kHz";

    if (hz < 100.0f)
        return juce::String (hz, 1) + "Hz";

    return juce::String (hz) + "Hz";
}

juce::String octaveLabel (int octave)
{
    return "Oct " + juce::String (octave);
}

juce::String frequencyListTitle (int cell, bool pinned)
{
    return noteName (cell) + " across every octave:" + (pinned ? "  (pinned)" : "");
}

juce::String frequencyHint()
{
    return "Hover a note above to see its frequency in every octave, click to pin it";
}
} // namespace Thudvane::OutputPanelLayout
