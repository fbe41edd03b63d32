/*
 * Checks that text drawn through a cache's kept images looks like the same text drawn as glyphs,
 * within a small tolerance, and that such drawing respects the clip and leaves the given colour
 * set. One helper measures how far two images differ, the other counts pixels that are not
 * background, which serves as the amount of text drawn. Separate caches make the reference and the
 * tested picture.
 */
#include "canvas/CardTextCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// The largest difference of any channel between two images, and how many pixels differ at all.
struct TextImageDifference
{
    int largest = 0, pixels = 0;
};

// Both images must have the same size, since only the first one's bounds are walked. A pixel's
// difference is that of its worst channel, not a sum: red off by 2 and blue by 1 gives 2.
TextImageDifference compareTextImages (const juce::Image& a, const juce::Image& b)
{
    TextImageDifference difference;
    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int d = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                      std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
            difference.largest = std::max (difference.largest, d);
            difference.pixels += d > 0 ? 1 : 0;
        }
    }
    return difference;
}

int pixelsUnlike (const juce::Image& image, juce::Colour background)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y) != background ? 1 : 0;
    return count;
}

TEST (CardTextCache, TextFromItsKeptImageLooksAsItsGlyphsDrawnDirectly)
{
    struct Case
    {
        const char* text;
        juce::Font font;
        juce::Rectangle<int> area;
        juce::Justification justification;
        juce::Colour colour;
    };

    const auto translucent = juce::Colours::white.withAlpha (0.8f);
    const Case cases[] = {
        { "M12: Filter", juce::Font (13.0f, juce::Font::bold), { 30, 0, 110, 28 }, juce::Justification::centredLeft, juce::Colour (0xffe8ecf4) },
        { "Cutoff", juce::Font (10.0f), { 8, 116, 44, 15 }, juce::Justification::centred, juce::Colour (0xff8a93a8) },
        // The same text and area size elsewhere comes from the same image.
        { "Cutoff", juce::Font (10.0f), { 53, 71, 44, 15 }, juce::Justification::centred, juce::Colour (0xff8a93a8) },
        { "1.20 kHz", juce::Font (11.0f), { 11, 174, 38, 16 }, juce::Justification::centred, juce::Colour (0xff44ccff) },
        { "Freeze", juce::Font (9.0f), { 6, 150, 228, 14 }, juce::Justification::centred, translucent },
        // A text fitted into a narrow area, and one whose descenders reach below a low area.
        { "Double-click for full editor", juce::Font (10.0f), { 20, 60, 70, 12 }, juce::Justification::centred, translucent },
        { "gyp jq", juce::Font (12.0f), { 100, 40, 80, 6 }, juce::Justification::centredLeft, juce::Colours::white },
    };

    const auto background = juce::Colour (0xff1e2230);
    CardTextCache viaImages, viaGlyphs;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::Image expected (juce::Image::ARGB, 240, 200, true), shown (juce::Image::ARGB, 240, 200, true);
        expected.clear (expected.getBounds(), background);
        shown.clear (shown.getBounds(), background);

        {
            juce::Graphics g (expected);
            // This overload takes no colour, so the context's colour has to be set first.
            g.setColour (c.colour);
            viaGlyphs.draw (g, c.text, c.font, c.area, c.justification);
        }

        for (int pass = 0; pass < 2; ++pass) // made, then kept
        {
            // Without this the second pass would blend onto the first and translucent text would
            // come out too strong. The comparison after the loop therefore sees the second pass
            // alone.
            shown.clear (shown.getBounds(), background);
            juce::Graphics g (shown);
            viaImages.draw (g, c.colour, c.text, c.font, c.area, c.justification);
        }

        // Two blank images would match perfectly, so the reference must hold some text first.
        ASSERT_GT (pixelsUnlike (expected, background), 10);
        const auto difference = compareTextImages (expected, shown);
        EXPECT_LE (difference.largest, 2);
        // With 400 text pixels, 20 may differ (20 * 20 = 400) but 21 may not (420).
        EXPECT_LE (difference.pixels * 20, pixelsUnlike (expected, background)) << "more than one text pixel in 20 differs";
    }
}

TEST (CardTextCache, KeepsTheClipAndLeavesTheColourSet)
{
    const auto background = juce::Colour (0xff1e2230);
    const auto colour = juce::Colour (0xffff8800);
    CardTextCache cache;

    juce::Image image (juce::Image::ARGB, 120, 40, true);
    image.clear (image.getBounds(), background);
    {
        juce::Graphics g (image);
        // The text area is 120 wide but the clip ends at x 60, so the right half must stay
        // background.
        g.reduceClipRegion (0, 0, 60, 40);
        cache.draw (g, colour, "WWWWWWWWWW", juce::Font (14.0f), { 0, 0, 120, 20 }, juce::Justification::centredLeft);
        EXPECT_GT (pixelsUnlike (image.getClippedImage ({ 0, 0, 60, 20 }), background), 10);
        EXPECT_EQ (pixelsUnlike (image.getClippedImage ({ 60, 0, 60, 40 }), background), 0);

        // Uses whatever colour the context holds after the text, and lies below the text area,
        // which ends at y 20.
        g.fillRect (0, 30, 10, 10);
    }
    EXPECT_EQ (image.getPixelAt (5, 35), colour);
}
} // namespace
