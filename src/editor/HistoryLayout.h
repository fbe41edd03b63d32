#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// One row of the history list as laid out for painting and hit-testing.
struct HistoryRow
{
    // The row kinds, in the order they appear from the top.
    static constexpr int heading = 0; // "PINNED"
    static constexpr int pin = 1;
    static constexpr int divider = 2; // between the pins and the history
    static constexpr int entry = 3;   // a history entry

    int type = entry;
    int index = 0; // the pin index, or the index into the history entries; 0 for the others
    int y = 0;     // top of the row in panel coordinates

    bool operator== (const HistoryRow& other) const noexcept
    {
        return type == other.type && index == other.index && y == other.y;
    }
};

// Where the history panel's rows sit and how tall the panel wants to be, from the counts alone:
// painting and clicks share this one layout.
namespace Thudvane::HistoryLayout
{
inline constexpr int headerHeight = 26;
inline constexpr int maxVisibleEntries = 20;
inline constexpr int pinButtonWidth = 28; // the heading's right end that adds a pin

int rowHeight (int type) noexcept;

// min(entries, 20): the history lists only the latest twenty.
int visibleEntryCount (int numEntries) noexcept;

// The heading, the pins and the divider (when there are pins), then the latest entries newest
// first. A collapsed panel has no rows.
std::vector<HistoryRow> buildRows (int numPins, int numEntries, bool collapsed);

// The height the panel asks for.
int panelHeight (int numPins, int numEntries, bool collapsed) noexcept;

// The row whose band holds y, or nullptr.
const HistoryRow* findRow (const std::vector<HistoryRow>& rows, int y) noexcept;

// How an entry shows against the undo count u: entry u - 1 is the state now, entries from u on
// have been undone and can be redone.
enum class EntryState
{
    applied,
    current,
    undone
};

EntryState entryState (int entryIndex, int undoCount) noexcept;

// What the panel shows, in one string: it changes exactly when the list, the undo position, the
// pins or the collapsed state change.
juce::String signature (bool collapsed, int undoCount, const juce::StringArray& entries,
                        const juce::StringArray& pinNames);

// The text shown while there is neither a pin nor an entry.
juce::String emptyHint();
} // namespace Thudvane::HistoryLayout
