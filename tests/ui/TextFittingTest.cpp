/*
 * Checks how a line of text is fitted to a box, placed inside it and reported when drawn. Box
 * widths are derived from lineWidth, so they follow whatever typeface the machine supplies.
 * fitLine returns text, font and a shortening flag together; placeLine turns such a result into a
 * rectangle. drawLine reports to a watcher that stays set between calls, so the test that sets it
 * must also clear it.
 */
#include "ui/TextFitting.h"

#include <gtest/gtest.h>

namespace
{
using namespace Thudvane::TextFitting;

// Three UTF-8 bytes that form one character, so dropLastCharacters (1) takes the whole ellipsis
// off a shortened line.
const juce::String ellipsisText = juce::String::fromUTF8 ("\xe2\x80\xa6");

TEST (TextFitting, KeepsShrinksThenShortensAndNeverLeavesTheBox)
{
    const juce::Font bold (13.0f, juce::Font::bold);
    const float wide = lineWidth ("Waveshape", bold);

    struct Case
    {
        const char* text;
        float width, height;
        const char* expectedText; // nullptr: the text unchanged
        float expectedHeight;     // < 0: any height between the floor and 13 px
    };

    // Text width scales roughly with font height, so 0.8 of the width asks for about 13 * 0.8 =
    // 10.4 px, still above the floor, and nothing is cut. In the 10 px box the height is the
    // tighter limit and is met exactly; in the 5 px box the floor of 8 px wins over the box.
    const Case cases[] = {
        { "Waveshape", wide + 1.0f, 16.0f, nullptr, 13.0f },       // fits as asked
        { "  Waveshape  ", wide + 1.0f, 16.0f, "Waveshape", 13.0f }, // blanks around it are dropped
        { "Waveshape", wide * 0.8f, 16.0f, nullptr, -1.0f },       // smaller, whole
        { "Waveshape", wide + 1.0f, 10.0f, nullptr, 10.0f },       // a low box lowers the font
        { "Waveshape", wide + 1.0f, 5.0f, nullptr, 8.0f },         // ... never under the floor
        { "", 40.0f, 16.0f, "", 13.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.text) + " in " + juce::String (c.width) + " x " + juce::String (c.height));
        const auto line = fitLine (c.text, bold, c.width, c.height);
        EXPECT_EQ (line.text, c.expectedText != nullptr ? juce::String (c.expectedText) : juce::String (c.text));
        EXPECT_FALSE (line.shortened);
        EXPECT_TRUE (line.font.isBold());
        // Just the width is compared with the box: at the floor, an 8 px line is taller than the 5
        // px box.
        EXPECT_LE (lineWidth (line.text, line.font), c.width);
        if (c.expectedHeight > 0.0f)
            EXPECT_FLOAT_EQ (line.font.getHeight(), c.expectedHeight);
        else
            EXPECT_TRUE (line.font.getHeight() >= minimumHeight && line.font.getHeight() < 13.0f);
    }

    // Shrunk as little as it must: a tenth of a pixel more would no longer fit.
    const auto shrunk = fitLine ("Waveshape", bold, wide * 0.8f, 16.0f);
    EXPECT_GT (lineWidth ("Waveshape", shrunk.font.withHeight (shrunk.font.getHeight() + 0.1f)), wide * 0.8f);
}

TEST (TextFitting, BelowTheFloorTheEndGoesAndAnEllipsisComes)
{
    const juce::Font bold (13.0f, juce::Font::bold);
    // The width the whole text needs at the floor height. A box 10 px narrower cannot be met by
    // shrinking, so fitLine has to cut the text.
    const float atFloor = lineWidth ("Resonator Even", bold.withHeight (minimumHeight));

    const auto line = fitLine ("Resonator Even", bold, atFloor - 10.0f, 16.0f);
    EXPECT_TRUE (line.shortened);
    EXPECT_FLOAT_EQ (line.font.getHeight(), minimumHeight);
    EXPECT_TRUE (line.text.endsWith (ellipsisText));
    EXPECT_TRUE (juce::String ("Resonator Even").startsWith (line.text.dropLastCharacters (1)));
    EXPECT_LE (lineWidth (line.text, line.font), atFloor - 10.0f);

    // No blank before the ellipsis, and as much of the text as has room.
    EXPECT_FALSE (line.text.dropLastCharacters (1).endsWithChar (' '));
    const juce::String original ("Resonator Even");
    const int kept = line.text.length() - 1;
    // Tries ever longer beginnings until one really adds a character. Had "Resonator" been kept, n
    // = 10 would trim back to the same 9 characters and be passed over, and n = 11 would test
    // "Resonator E". The first longer one settles it, so the loop stops there.
    for (int n = kept + 1; n <= original.length(); ++n)
    {
        if (const auto longer = original.substring (0, n).trimEnd(); longer.length() > kept)
        {
            EXPECT_GT (lineWidth (longer + ellipsisText, line.font), atFloor - 10.0f);
            break;
        }
    }

    // A box too narrow for an ellipsis shows nothing.
    EXPECT_TRUE (fitLine ("Resonator Even", bold, 2.0f, 16.0f).text.isEmpty());

    // A font under the floor is raised to it.
    EXPECT_FLOAT_EQ (fitLine ("-18.0", juce::Font (7.5f), 100.0f, 11.0f).font.getHeight(), minimumHeight);
}

TEST (TextFitting, PlacesTheLineAsJustifiedInsideItsBox)
{
    const FittedLine line { "GR 6.0 dB", juce::Font (10.0f), false };
    const float w = lineWidth (line.text, line.font);
    const juce::Rectangle<float> box (10.0f, 20.0f, 100.0f, 30.0f);

    // The box spans x 10 to 110 and y 20 to 50, so its centre is (60, 35). A 10 px line centred
    // there starts at y = 30; against the bottom it starts at 50 - 10 = 40.
    EXPECT_EQ (placeLine (line, box, juce::Justification::centred), juce::Rectangle<float> (60.0f - w / 2, 30.0f, w, 10.0f));
    EXPECT_EQ (placeLine (line, box, juce::Justification::topLeft), juce::Rectangle<float> (10.0f, 20.0f, w, 10.0f));
    EXPECT_EQ (placeLine (line, box, juce::Justification::bottomRight), juce::Rectangle<float> (110.0f - w, 40.0f, w, 10.0f));
}

TEST (TextFitting, AWatcherSeesEachDrawnLineWithItsContainer)
{
    // Copies each reported line, so the checks can run after the drawing and its scopes have
    // ended.
    struct Recorder : Watcher
    {
        std::vector<DrawnLine> lines;
        void lineDrawn (const DrawnLine& line) override { lines.push_back (line); }
    } recorder;

    juce::Image image (juce::Image::ARGB, 200, 100, true);
    juce::Graphics g (image);

    drawLine (g, "before", juce::Font (10.0f), juce::Rectangle<int> { 0, 0, 50, 12 }, juce::Justification::centred);
    setWatcher (&recorder);
    {
        // The container holds for lines drawn until this scope ends; the inner scope below
        // replaces it for its own lines.
        const ContainerScope card ({ 0, 0, 200, 100 });
        drawLine (g, "Waveshape", juce::Font (13.0f, juce::Font::bold), juce::Rectangle<int> { 10, 10, 38, 16 }, juce::Justification::centred);
        {
            const ContainerScope strip ({ 6, 80, 100, 14 });
            drawLine (g, "STACK x1", juce::Font (9.5f), juce::Rectangle<int> { 6, 80, 100, 14 }, juce::Justification::centred);
        }
    }
    drawLine (g, "after", juce::Font (10.0f), juce::Rectangle<int> { 0, 0, 50, 12 }, juce::Justification::centred);
    // Cleared before the first ASSERT, which may leave the test early, so the pointer to the local
    // recorder never outlives it. Four lines were drawn, but "before" came ahead of setWatcher,
    // which leaves three.
    setWatcher (nullptr);

    ASSERT_EQ (recorder.lines.size(), 3u);
    EXPECT_EQ (recorder.lines[0].original, "Waveshape");
    EXPECT_LE (lineWidth (recorder.lines[0].text, recorder.lines[0].font), 38.0f);
    EXPECT_EQ (recorder.lines[0].container, juce::Rectangle<float> (0, 0, 200, 100));
    EXPECT_EQ (recorder.lines[1].container, juce::Rectangle<float> (6, 80, 100, 14));
    EXPECT_FALSE (recorder.lines[2].hasContainer);
}
} // namespace
