#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where everything of the preset browser sits, from the browser's own size and the offset the
// user dragged its panel by. Pure geometry, so tests and benchmarks reach it without a window.
namespace Thudvane::PresetBrowserLayout
{
// Every list row is this high; rows start at the list's top edge.
inline constexpr int rowHeight = 22;

// The bottom row of buttons, left to right.
enum BottomButton
{
    newFolderButton,
    renameButton,
    deleteButton,
    saveHereButton,
    openFolderButton,
    numBottomButtons
};

struct Geometry
{
    juce::Rectangle<int> panel, header, closeBox;
    juce::Rectangle<int> folderTitle, folderList;
    juce::Rectangle<int> search, presetList;
    juce::Rectangle<int> infoTitle, infoName, infoFolder;
    juce::Rectangle<int> artist, genre, tags, notes, load, favourite;
    std::array<juce::Rectangle<int>, numBottomButtons> bottomButtons;

    int contentWidth = 0, folderWidth = 0, infoWidth = 0, middleWidth = 0, listHeight = 0;
};

// The browser's geometry for a component of width x height with the panel moved by offset.
Geometry compute (int width, int height, juce::Point<int> offset = {});

// Rows that fit a list of that height, at least one (how far "scroll to the selection" looks).
int visibleRows (int listHeight) noexcept;

// The entry under y in a list starting at listTop and scrolled to firstRow; -1 above the list.
// The caller checks the result against its entry count.
int rowAt (int listTop, int firstRow, int y) noexcept;

// The largest first row the wheel may scroll a list of count entries to.
int maxScroll (int count, int listHeight) noexcept;

// How far a folder row's text is indented: 8 for the pseudo-folders and top-level folders, then
// 12 more for each level below.
int folderIndent (const juce::String& folderPath, bool isPseudoFolder);
} // namespace Thudvane::PresetBrowserLayout
