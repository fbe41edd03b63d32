/*
 * Computes the preset browser's rectangles from the window size and the panel's drag offset, and
 * does the row arithmetic of its lists. The panel is sized and centred first, its width is split
 * into three columns, and a cursor then stacks the information column downwards. Sizes are mostly
 * held at zero or above, so a tiny window collapses parts instead of turning them inside out.
 */
#include "overlays/PresetBrowserLayout.h"

namespace Thudvane::PresetBrowserLayout
{
namespace
{
constexpr int browserMaxWidth = 1080, browserMaxHeight = 660;
constexpr int browserPanelInset = 40;
constexpr int browserSideInset = 16;
constexpr int browserColumnGap = 10;
constexpr int browserListTop = 88, browserTitleTop = 56;
constexpr int browserButtonGap = 8;

// Hands out rows from the top of the information column; no row reaches past what is left.
struct InfoColumnCursor
{
    int y, rest;

    int take (int amount)
    {
        // Takes no more than is left: with 5 px remaining, a request for 24 advances by 5, and
        // later requests get 0. The returned top is the position before the advance.
        const int taken = juce::jlimit (0, juce::jmax (0, rest), amount);
        const int top = y;
        y += taken;
        rest -= taken;
        return top;
    }
};
} // namespace

Geometry compute (int width, int height, juce::Point<int> offset)
{
    Geometry g;

    const int sw = juce::jmin (width, browserMaxWidth);
    const int sh = juce::jmin (height, browserMaxHeight);
    const int pw = juce::jmax (0, sw - browserPanelInset);
    const int ph = juce::jmax (0, sh - browserPanelInset);
    const int px = width / 2 - pw / 2 + offset.x;
    const int py = height / 2 - ph / 2 + offset.y;

    // 72 is the panel inset of 40 plus a side inset of 16 on both sides. A 1080 px window gives a
    // panel of 1040 and a content width of 1008.
    g.contentWidth = juce::jmax (0, sw - 72);
    g.folderWidth = juce::jmax (0, (int) ((double) g.contentWidth * 0.26));
    g.infoWidth = juce::jmax (0, (int) ((double) g.contentWidth * 0.3));
    // The 20 px are the two column gaps. At a content width of 1008 the columns are 262, 424 and
    // 302; the inner limit of 20 keeps the result from going below 0.
    g.middleWidth = juce::jmax (20, g.contentWidth - g.folderWidth - g.infoWidth) - 20;
    g.listHeight = juce::jmax (0, ph - 150);

    g.panel = { px, py, pw, ph };
    g.header = { px, py, pw, 40 };
    g.closeBox = { px + pw - 34, py + 10, 24, 24 };

    const int fx = px + browserSideInset;
    g.folderTitle = { fx, py + browserTitleTop, g.folderWidth, 22 };
    g.folderList = { fx, py + browserListTop, g.folderWidth, g.listHeight };

    const int mx = fx + g.folderWidth + browserColumnGap;
    g.search = { mx, py + browserTitleTop, g.middleWidth, 26 };
    g.presetList = { mx, py + browserListTop, g.middleWidth, g.listHeight };

    const int ix = fx + g.contentWidth - g.infoWidth;
    const int iw = g.infoWidth;
    g.infoTitle = { ix, py + browserTitleTop, iw, 22 };
    g.infoName = { ix, py + browserListTop, iw, 22 };
    g.infoFolder = { ix, py + browserListTop + 22, iw, 16 };

    InfoColumnCursor cursor { py + browserListTop, g.listHeight };
    cursor.take (22);
    cursor.take (16);
    cursor.take (8);

    const auto field = [&cursor, ix, iw]
    {
        const int top = cursor.y;
        // The height is read before the cursor moves, so a field cut short by the column's end
        // matches the space it takes.
        const int h = juce::jmin (24, juce::jmax (0, cursor.rest));
        cursor.take (24);
        cursor.take (8);
        return juce::Rectangle<int> (ix, top, iw, h);
    };
    g.artist = field();
    g.genre = field();
    g.tags = field();

    // The notes take all but 36 px of what is left (room for the two buttons), and 40 px when
    // little is left.
    const int rest = juce::jmax (0, cursor.rest);
    const int notesHeight = juce::jmin (rest, juce::jmax (76, rest) - 36);
    g.notes = { ix, cursor.take (notesHeight), iw, notesHeight };

    cursor.take (6);
    const int half = iw / 2;
    // The 4 px on this side and the 4 px in the right button's position leave a gap of about 8.
    // For a width of 302, both buttons are 147 wide and the right one ends at the column's edge.
    const int buttonWidth = juce::jmax (0, iw - half - 4);
    g.load = { ix, cursor.y, buttonWidth, juce::jmin (26, juce::jmax (0, cursor.rest)) };
    g.favourite = { ix + half + 4, cursor.y, buttonWidth, 26 };

    const int rowSpace = juce::jmin (ph, 46);
    // At full size the buttons are 30 high and end 8 px above the panel's bottom. A panel lower
    // than 46 px shrinks them: at 20 px they are 4 high.
    const int buttonY = py + ph + 8 - rowSpace;
    const int buttonHeight = juce::jmax (0, rowSpace - 16);
    const int bottomWidth = juce::jmax (0, (g.contentWidth - 4 * browserButtonGap) / numBottomButtons);
    for (int i = 0; i < numBottomButtons; ++i)
        g.bottomButtons[(size_t) i] = { fx + i * (bottomWidth + browserButtonGap), buttonY, bottomWidth, buttonHeight };

    return g;
}

int visibleRows (int listHeight) noexcept
{
    return juce::jmax (1, listHeight / rowHeight);
}

// There is no upper limit: a click below the last entry gives an index past the end, which the
// caller must check against its count.
int rowAt (int listTop, int firstRow, int y) noexcept
{
    if (y < listTop)
        return -1;
    return firstRow + (y - listTop) / rowHeight;
}

// The highest first row that still fills the list: 30 entries with room for 12 give 18, and a list
// that fits gives 0.
int maxScroll (int count, int listHeight) noexcept
{
    return juce::jmax (0, count - listHeight / rowHeight);
}

int folderIndent (const juce::String& folderPath, bool isPseudoFolder)
{
    if (isPseudoFolder || ! folderPath.containsChar ('/'))
        return 8;

    const int parts = folderPath.retainCharacters ("/").length() + 1;
    // Each level adds 12 px: "a/b" has two parts and gets 20, "a/b/c" gets 32. One part would give
    // 8, the same as the early return.
    return 12 * parts - 4;
}
} // namespace Thudvane::PresetBrowserLayout
