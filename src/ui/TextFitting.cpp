/*
 * Draws a single line of text in a box by measuring it, shrinking its font and, at the floor
 * height, cutting its end. drawLine runs the whole path: it skips text outside the clip region,
 * calls fitLine, reports the result and then draws it in the current colour. Views that place
 * their own lines can call fitLine and reportDrawnLine themselves. The watcher and the container
 * stack are globals without a lock, so painting, scopes and setWatcher must share a thread.
 */
#include "ui/TextFitting.h"

#include <algorithm>
#include <vector>

namespace Thudvane::TextFitting
{
namespace
{
const juce::String& ellipsis()
{
    static const juce::String text = juce::String::fromUTF8 ("\xe2\x80\xa6");
    return text;
}

// Not owned: whoever installs a watcher must remove it with setWatcher (nullptr) before destroying
// it.
Watcher* watcher = nullptr;
// A stack of the open scopes' areas; the last entry is the innermost.
std::vector<juce::Rectangle<int>> containers;

// The largest height, not above `height`, at which the text is no wider than `width`. Widths grow
// in proportion to the height, so one division finds it; the steps after it only undo rounding.
float heightForWidth (const juce::String& text, const juce::Font& font, float height, float width)
{
    const float widthAtHeight = lineWidth (text, font.withHeight (height));
    if (widthAtHeight <= width)
        return height;

    // At height 12 a text 120 wide in a width of 90 gives 12 * 90 / 120 = 9. The result may lie
    // below minimumHeight, which tells fitLine that shrinking alone did not do it.
    float fitted = height * width / widthAtHeight;
    while (fitted > minimumHeight && lineWidth (text, font.withHeight (fitted)) > width)
        fitted -= 0.05f;
    return fitted;
}
} // namespace

float lineWidth (const juce::String& text, const juce::Font& font)
{
    return font.getStringWidthFloat (text);
}

FittedLine fitLine (const juce::String& text, const juce::Font& font, float width, float height)
{
    const auto trimmed = text.trim();

    float start = std::max (font.getHeight(), minimumHeight);
    // A height of 0 or less sets no limit. A 14 px font starts at 10 in a box 10 high, but at 8 in
    // a box 6 high.
    if (height > 0.0f && start > height)
        start = std::max (height, minimumHeight);

    if (trimmed.isEmpty())
        return { {}, font.withHeight (start), false };

    const float fitted = heightForWidth (trimmed, font, start, width);
    if (fitted >= minimumHeight)
        return { trimmed, font.withHeight (fitted), false };

    // The rounding steps can jump past the floor, say from 8.02 to 7.97, so the floor itself is
    // measured before anything is cut.
    const auto smallest = font.withHeight (minimumHeight);
    if (lineWidth (trimmed, smallest) <= width)
        return { trimmed, smallest, false };

    // Even 8 px is too wide: keep as much of the start as fits before an ellipsis.
    if (lineWidth (ellipsis(), smallest) > width)
        return { {}, smallest, true };

    // Binary search for the longest start that fits; 0 is a valid answer because the ellipsis
    // alone was just measured. With 10 characters of which 4 fit, it tries 5, 2, 3 and 4, and
    // keeps 4.
    int kept = 0;
    for (int lo = 0, hi = trimmed.length(); lo <= hi;)
    {
        const int mid = (lo + hi) / 2;
        if (lineWidth (trimmed.substring (0, mid).trimEnd() + ellipsis(), smallest) <= width)
        {
            kept = mid;
            lo = mid + 1;
        }
        else
        {
            hi = mid - 1;
        }
    }

    return { trimmed.substring (0, kept).trimEnd() + ellipsis(), smallest, true };
}

juce::Rectangle<float> placeLine (const FittedLine& line, juce::Rectangle<float> box, juce::Justification justification)
{
    const float w = lineWidth (line.text, line.font);
    const float h = line.font.getHeight();

    float x = box.getX();
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x += (box.getWidth() - w) * 0.5f;
    else if (justification.testFlags (juce::Justification::right))
        x += box.getWidth() - w;

    float y = box.getY();
    if (justification.testFlags (juce::Justification::verticallyCentred))
        y += (box.getHeight() - h) * 0.5f;
    else if (justification.testFlags (juce::Justification::bottom))
        y += box.getHeight() - h;

    return { x, y, w, h };
}

void drawLine (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> box,
               juce::Justification justification)
{
    // Text outside the region being painted is neither fitted nor reported.
    if (! g.clipRegionIntersects (box.getSmallestIntegerContainer()))
        return;

    const auto fitted = fitLine (text, font, box.getWidth(), box.getHeight());
    reportDrawnLine (fitted, text, box, justification);
    if (fitted.text.isEmpty())
        return;

    // The graphics keep the font they had: a shrunk font must not carry over to the next text.
    const auto previous = g.getCurrentFont();
    g.setFont (fitted.font);
    g.drawText (fitted.text, box, justification, false);
    g.setFont (previous);
}

void drawLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, juce::Justification justification)
{
    drawLine (g, text, g.getCurrentFont(), box, justification);
}

//==============================================================================
void setWatcher (Watcher* newWatcher)
{
    // Scopes still open lose their areas here, which is why the scope's destructor checks for an
    // empty stack.
    watcher = newWatcher;
    containers.clear();
}

bool isWatched() noexcept
{
    return watcher != nullptr;
}

juce::Rectangle<float> DrawnLine::placed() const
{
    return placeLine ({ text, font, false }, box, justification);
}

void reportDrawnLine (const FittedLine& line, const juce::String& original, juce::Rectangle<float> box,
                      juce::Justification justification)
{
    if (watcher == nullptr || line.text.isEmpty())
        return;

    DrawnLine drawn { line.text, original, line.font, box, justification, {}, ! containers.empty() };
    if (drawn.hasContainer)
        drawn.container = containers.back().toFloat();
    watcher->lineDrawn (drawn);
}

ContainerScope::ContainerScope (juce::Rectangle<int> area)
{
    // Only a watcher reads the areas: without one a scope costs nothing.
    if (watcher != nullptr)
    {
        containers.push_back (area);
        pushed = true;
    }
}

ContainerScope::~ContainerScope()
{
    // A scope opened without a watcher pushed nothing, so it must not pop an area even if a
    // watcher was installed since.
    if (pushed && ! containers.empty())
        containers.pop_back();
}
} // namespace Thudvane::TextFitting
