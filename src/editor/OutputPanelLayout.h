#pragma once

#include <juce_graphics/juce_graphics.h>

// The geometry and texts of the right-hand panel (note frequencies, project notes, history), as
// pure functions shared by its painting and hit-testing.
namespace Thudvane::OutputPanelLayout
{
inline constexpr int panelWidth = 190;
inline constexpr int frequencyHeaderY = 8;
inline constexpr int noteGridY = 28;
inline constexpr int frequencyListY = 172;
inline constexpr int headerClickHeight = 20;
inline constexpr int numNotes = 12;
inline constexpr int numOctaves = 9; // octaves 0 to 8

// Where the sections below the note grid start, for the two collapsed states.
struct Sections
{
    int notesHeaderY = 0;
    int notesEditorY = 0;
    int historyY = 0;
};

Sections sections (bool frequencyCollapsed, bool notesCollapsed) noexcept;

// The notes field while its section is open.
juce::Rectangle<int> notesEditorBounds (const Sections&) noexcept;

// A section heading's area (the dot, title and chevron sit in its top 16 px).
juce::Rectangle<int> sectionHeaderBounds (int y) noexcept;

// The twelve note cells, two columns of six rows, C first.
juce::Rectangle<int> noteGridArea() noexcept;
juce::Rectangle<int> noteCellBounds (int cell) noexcept;

// The box a cell draws: its bounds less 2 px on every side.
juce::Rectangle<int> noteCellBox (int cell) noexcept;

// The cell whose bounds hold the point (right and bottom edges excluded), or -1.
int noteCellAt (juce::Point<int> position) noexcept;

juce::String noteName (int cell);
bool isSharp (int cell);

// The frequency list: its title row, and each octave's label and value boxes.
juce::Rectangle<int> frequencyListArea() noexcept;
juce::Rectangle<int> frequencyTitleBounds() noexcept;
juce::Rectangle<int> octaveLabelBounds (int octave) noexcept;
juce::Rectangle<int> octaveValueBounds (int octave) noexcept;

// Equal temperament, A in octave 4 at 440 Hz (C of octave 0 is about 16.35 Hz), in single
// precision.
float noteFrequencyHz (int cell, int octave) noexcept;

// "27.5Hz" below 100 Hz (one decimal), "7.04kHz" from 1 kHz (two decimals), otherwise up to six
// significant digits ("130.813Hz", "440Hz").
juce::String frequencyText (float hz);

juce::String octaveLabel (int octave);

// "A across every octave:", with "  (pinned)" when the note is pinned.
juce::String frequencyListTitle (int cell, bool pinned);

// What the list shows while no note is hovered or pinned.
juce::String frequencyHint();
} // namespace Thudvane::OutputPanelLayout
