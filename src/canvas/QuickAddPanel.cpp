/*
 * Builds, draws and drives the pop-up list from which a module is added to the canvas. Each change
 * of the search text rebuilds the rows and stores a y position in them; painting and hit testing
 * both read those positions, so what is drawn and what is clicked agree. Pointer moves and arrow
 * keys change one shared selected index, and a click or Return passes a row index to addEntry,
 * which adds the module and then closes the box. The canvas methods at the end make the panel and
 * choose where its box may lie.
 */
#include "QuickAddPanel.h"

#include "canvas/ModuleCatalogue.h"
#include "canvas/PatchCanvasComponent.h"
#include "ui/KeyboardFocus.h"
#include "ui/ThudvaneTheme.h"
#include "ui/UiClock.h"
#include "ui/UiHost.h"

namespace
{
constexpr int kQuickAddWidth = 260;
constexpr int kQuickAddMargin = 8;
// The search field ends at y = 8 + 22 = 30, so the list starts 8 px below it. A section title
// there pushes its first row down to 38 + 18 = 56.
constexpr int kQuickAddFirstRowY = 38;
constexpr int kQuickAddHeaderHeight = 18;
constexpr int kQuickAddRowHeight = 24;
constexpr int kQuickAddBottomMargin = 8;
constexpr int kQuickAddRecentCount = 5;
constexpr int kQuickAddFocusDelayMs = 30;
} // namespace

QuickAddPanel::QuickAddPanel (PatchCanvasComponent& owner, juce::Point<int> point) : canvas (owner), insertPoint (point)
{
    searchEditor.setTextToShowWhenEmpty ("Search modules...", ThudvaneTheme::textSecondary);
    searchEditor.setSelectAllWhenFocused (true);
    searchEditor.addListener (this);
    // JUCE asks a component's key listeners before the component itself, so Up and Down reach the
    // list before the field can use them for its caret.
    searchEditor.addKeyListener (&arrowKeys);
    addAndMakeVisible (searchEditor);

    // Also gives the panel its size, so it is already sized to its rows when a box receives it.
    rebuildList();

    // The box takes the focus as it opens; the field takes it once the box is up.
    juce::Component::SafePointer<QuickAddPanel> safe (this);
    Thudvane::UiClock::callAfterDelay (kQuickAddFocusDelayMs, [safe]
    {
        // The panel may be deleted during the delay; the safe pointer is then null and the
        // callback does nothing.
        if (safe != nullptr)
            Thudvane::settleKeyboardFocus (safe->searchEditor);
    });
}

QuickAddPanel::~QuickAddPanel()
{
    // arrowKeys is declared after searchEditor and so is destroyed first; without this the field
    // would still point to a dead listener.
    searchEditor.removeKeyListener (&arrowKeys);
    searchEditor.removeListener (this);
}

//==============================================================================
void QuickAddPanel::rebuildList()
{
    rows.clear();
    const auto query = searchEditor.getText().trim();

    if (query.isEmpty())
    {
        const auto recent = canvas.getRecentModuleEntries (kQuickAddRecentCount);
        const auto favourites = canvas.getFavouriteModuleEntries (recent);

        // The title goes on the first row of the section, so an empty section shows no title. The
        // y of 0 is a placeholder until the layout loop below.
        for (size_t i = 0; i < recent.size(); ++i)
            rows.push_back ({ i == 0 ? "RECENT" : "", recent[i].label, recent[i].kind, recent[i].sub, 0 });

        for (size_t i = 0; i < favourites.size(); ++i)
            rows.push_back ({ i == 0 ? "FAVORITES" : "", favourites[i].label, favourites[i].kind, favourites[i].sub, 0 });
    }
    else
    {
        for (const auto& entry : ModuleCatalogue())
        {
            // Matches are taken in catalogue order, so those after the first 14 are not listed
            // until the query is narrowed.
            if ((int) rows.size() >= maxSearchRows)
                break;

            if (juce::String (entry.label).containsIgnoreCase (query) || juce::String (entry.category).containsIgnoreCase (query))
                rows.push_back ({ {}, entry.label, entry.kind, entry.sub, 0 });
        }
    }

    // The position is kept, not the module: index 9 with 4 rows left becomes 3. With no rows the
    // result is 0, which addEntry refuses.
    selectedIndex = selectedIndex < 0 ? 0 : std::min (selectedIndex, std::max ((int) rows.size(), 1) - 1);

    // With 5 recent and 2 favourite modules, the first title puts the rows at 56, 80, 104, 128 and
    // 152; the second moves the next ones to 194 and 218, and the height becomes 218 + 24 + 8 =
    // 250.
    int y = kQuickAddFirstRowY;
    for (auto& row : rows)
    {
        if (row.header.isNotEmpty())
            y += kQuickAddHeaderHeight;
        row.y = y;
        y += kQuickAddRowHeight;
    }

    // With no rows the panel keeps the room of one, so that the "No matches" line shows whole.
    const int lastRowY = rows.empty() ? kQuickAddFirstRowY : rows.back().y;
    contentHeight = lastRowY + kQuickAddRowHeight + kQuickAddBottomMargin;
    setSize (kQuickAddWidth, contentHeight);
}

void QuickAddPanel::addEntry (int index)
{
    // Return on an empty list arrives here with index 0 and is ignored, so the box stays open for
    // another search.
    if (index < 0 || index >= (int) rows.size())
        return;

    // A full patch adds nothing; the box closes all the same.
    const auto& row = rows[(size_t) index];
    canvas.addModule (row.kind, row.sub, insertPoint);
    dismiss();
}

void QuickAddPanel::dismiss()
{
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

int QuickAddPanel::rowAt (juce::Point<int> p) const
{
    // The bounds match the highlight drawn in paint: at width 260, x from 8 to 251 counts as on a
    // row.
    if (rows.empty() || p.x < kQuickAddMargin || p.x >= getWidth() - kQuickAddMargin)
        return -1;

    // The lower edge is excluded, so with rows at 56 and 80 a point at y = 80 belongs to the
    // second. Titles lie outside the row spans and give -1.
    for (size_t i = 0; i < rows.size(); ++i)
        if (p.y >= rows[i].y && p.y < rows[i].y + kQuickAddRowHeight)
            return (int) i;

    return -1;
}

//==============================================================================
void QuickAddPanel::mouseMove (const juce::MouseEvent& e)
{
    const int row = rowAt (e.getPosition());
    // Leaving the rows keeps the last selection, so Return still has a target, and moving within
    // one row repaints nothing.
    if (row >= 0 && row != selectedIndex)
    {
        selectedIndex = row;
        repaint();
    }
}

void QuickAddPanel::mouseDown (const juce::MouseEvent& e)
{
    if (const int row = rowAt (e.getPosition()); row >= 0)
        addEntry (row);
}

bool QuickAddPanel::keyPressed (const juce::KeyPress& key)
{
    const int n = (int) rows.size();
    // Also keeps the modulo below from dividing by zero.
    if (n == 0)
        return false;

    if (key == juce::KeyPress::downKey || key == juce::KeyPress::upKey)
    {
        // Wraps at both ends: with 4 rows, Down from 3 gives 0 and Up from 0 gives (0 + 3) % 4 =
        // 3. Adding n - 1 rather than subtracting 1 avoids a negative remainder.
        selectedIndex = key == juce::KeyPress::downKey ? (selectedIndex + 1) % n : (selectedIndex + n - 1) % n;
        repaint();
        return true;
    }

    // Serves the panel when it has the focus itself; Return typed in the field comes through
    // textEditorReturnKeyPressed.
    if (key == juce::KeyPress::returnKey)
    {
        addEntry (selectedIndex);
        return true;
    }

    return false;
}

bool QuickAddPanel::ArrowKeys::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Returning false for other keys leaves them to the field, so typing still works. The arrows
    // also go on to it when the list is empty.
    return (key == juce::KeyPress::downKey || key == juce::KeyPress::upKey) && panel.keyPressed (key);
}

void QuickAddPanel::resized()
{
    searchEditor.setBounds (kQuickAddMargin, kQuickAddMargin, std::max (0, getWidth() - 2 * kQuickAddMargin), 22);
}

void QuickAddPanel::paint (juce::Graphics& g)
{
    g.fillAll (ThudvaneTheme::background);

    const int w = getWidth();
    const int textWidth = std::max (0, w - 28);

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        const bool selected = (int) i == selectedIndex;

        if (row.header.isNotEmpty())
        {
            g.setColour (ThudvaneTheme::textSecondary);
            g.setFont (headerFont);
            // The title fills the 18 px that rebuildList reserved directly above row.y.
            g.drawFittedText (row.header, kQuickAddMargin, row.y - kQuickAddHeaderHeight, w - 2 * kQuickAddMargin,
                              kQuickAddHeaderHeight, juce::Justification::centredLeft, 1);
        }

        if (selected)
        {
            g.setColour (ThudvaneTheme::accent.withAlpha (0.25f));
            g.fillRoundedRectangle ((float) kQuickAddMargin, (float) row.y, (float) (w - 2 * kQuickAddMargin),
                                    (float) kQuickAddRowHeight, 4.0f);
        }

        g.setColour (selected ? juce::Colours::white : ThudvaneTheme::textPrimary);
        g.setFont (selected ? selectedRowFont : rowFont);
        g.drawFittedText (row.label, 14, row.y, textWidth, kQuickAddRowHeight, juce::Justification::centredLeft, 1);
    }

    if (rows.empty())
    {
        g.setColour (ThudvaneTheme::textSecondary);
        g.setFont (emptyFont);
        g.drawFittedText ("No matches", kQuickAddMargin, kQuickAddFirstRowY, w - 2 * kQuickAddMargin, kQuickAddRowHeight,
                          juce::Justification::centredLeft, 1);
    }
}

//==============================================================================
void QuickAddPanel::textEditorTextChanged (juce::TextEditor&)
{
    rebuildList();
    // Needed even after the rebuild: with an unchanged row count setSize changes nothing and
    // triggers no repaint, though the rows may differ.
    repaint();
}

void QuickAddPanel::textEditorReturnKeyPressed (juce::TextEditor&)
{
    addEntry (selectedIndex);
}

void QuickAddPanel::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    dismiss();
}

//==============================================================================
std::unique_ptr<QuickAddPanel> PatchCanvasComponent::makeQuickAddPanel (juce::Point<int> canvasPoint)
{
    // The panel holds a reference to this canvas, so the canvas must outlive it.
    return std::make_unique<QuickAddPanel> (*this, canvasPoint);
}

void PatchCanvasComponent::showQuickAddPanel (juce::Point<int> canvasPoint)
{
    // The box lies over the canvas, in the viewport that shows it: wholly inside the part the user
    // sees (moved up or left near an edge), and nothing the canvas draws over its cards covers it.
    const juce::Rectangle<int> clicked { canvasPoint.x, canvasPoint.y, 1, 1 };
    if (auto* viewport = findViewport())
    {
        const juce::Rectangle<int> seen { 0, 0, viewport->getMaximumVisibleWidth(), viewport->getMaximumVisibleHeight() };
        // The anchor is converted to viewport coordinates because the seen area is given in them,
        // while the panel keeps the canvas point for the module. In an unscaled view scrolled 500
        // px right, a click at x = 620 anchors the box at 120 and adds the module at 620.
        uiHost.showCallOut (*this, makeQuickAddPanel (canvasPoint), viewport->getLocalArea (this, clicked), viewport, seen);
        return;
    }

    // Without a viewport the canvas itself holds the box, so the clicked point needs no
    // conversion.
    uiHost.showCallOut (*this, makeQuickAddPanel (canvasPoint), clicked, this);
}
