/*
 * Computes the history panel's geometry and entry states purely from counts, with no access to the
 * processor or to drawing. The row list carries each row's kind, index and top edge, and
 * hit-testing derives the bottom edge from the kind. The row builder and the panel height add up
 * the same constants separately, so a change to one must be made in the other.
 */
#include "editor/HistoryLayout.h"

#include <algorithm>

namespace Thudvane::HistoryLayout
{
namespace
{
constexpr int pinsHeadingHeight = 16;
constexpr int itemHeight = 20;
constexpr int dividerHeight = 7;
constexpr int bottomGap = 2;
constexpr int emptyListHeight = 40; // room for the three lines of the hint
} // namespace

int rowHeight (int type) noexcept
{
    switch (type)
    {
        case HistoryRow::heading: return pinsHeadingHeight;
        case HistoryRow::divider: return dividerHeight;
        default: return itemHeight;
    }
}

int visibleEntryCount (int numEntries) noexcept
{
    return std::clamp (numEntries, 0, maxVisibleEntries);
}

// With 2 pins and 3 entries, the heading is at 26, the pins at 42 and 62, the divider at 82 and
// the entries from 89. panelHeight then gives 26 + 16 + 40 + 7 + 2 + 60 = 151, two pixels below
// the last row's end at 149.
std::vector<HistoryRow> buildRows (int numPins, int numEntries, bool collapsed)
{
    std::vector<HistoryRow> rows;
    if (collapsed)
        return rows;

    int entriesTop = headerHeight;
    if (numPins > 0)
    {
        rows.push_back ({ HistoryRow::heading, 0, headerHeight });
        const int pinsTop = headerHeight + pinsHeadingHeight;
        for (int i = 0; i < numPins; ++i)
            rows.push_back ({ HistoryRow::pin, i, pinsTop + itemHeight * i });

        const int dividerY = pinsTop + itemHeight * numPins;
        rows.push_back ({ HistoryRow::divider, 0, dividerY });
        entriesTop = dividerY + dividerHeight;
    }

    const int shown = visibleEntryCount (numEntries);
    // Indices run backwards from the newest: of 25 entries, rows show 24 down to 5.
    for (int k = 0; k < shown; ++k)
        rows.push_back ({ HistoryRow::entry, numEntries - 1 - k, entriesTop + itemHeight * k });

    return rows;
}

int panelHeight (int numPins, int numEntries, bool collapsed) noexcept
{
    if (collapsed)
        return headerHeight;

    // Above the entries: the band, then (with pins) the "PINNED" heading, the pins and the divider.
    const int top = numPins > 0 ? headerHeight + pinsHeadingHeight + itemHeight * numPins + dividerHeight + bottomGap
                                : headerHeight + bottomGap;
    // The empty list's height is reserved even when there are pins but no entries.
    const int list = numEntries > 0 ? itemHeight * visibleEntryCount (numEntries) : emptyListHeight;
    return top + list;
}

// The result points into rows, so it is valid only while that vector lives unchanged. Bands are
// half-open, so a shared edge belongs to the lower row.
const HistoryRow* findRow (const std::vector<HistoryRow>& rows, int y) noexcept
{
    for (const auto& row : rows)
        if (y >= row.y && y < row.y + rowHeight (row.type))
            return &row;

    return nullptr;
}

// With an undo count of 3, entries 0 and 1 are applied, 2 is current and 3 onwards are undone.
// With a count of 0 no entry is current.
EntryState entryState (int entryIndex, int undoCount) noexcept
{
    if (entryIndex + 1 == undoCount)
        return EntryState::current;

    return entryIndex >= undoCount ? EntryState::undone : EntryState::applied;
}

juce::String signature (bool collapsed, int undoCount, const juce::StringArray& entries,
                        const juce::StringArray& pinNames)
{
    juce::String text (collapsed ? "c" : "o");
    // The undo count is part of the text because an undo can move the current entry while the
    // entry texts stay the same.
    text << undoCount << "@" << entries.joinIntoString ("|") << "##";
    for (const auto& name : pinNames)
        text << name << "|";
    return text;
}

juce::String emptyHint()
{
    return "No changes yet.\n\"+\" pins the current\nstate as a snapshot.";
}
} // namespace Thudvane::HistoryLayout
