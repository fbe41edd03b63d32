/*
 * Compares the backdrop painted through CanvasBackground's kept rows with the same backdrop drawn
 * from scratch. Two images start out in one loud colour; one gets a fresh drawing, the other a
 * full paint and then a clipped repaint, both leaving out a card's body. A pixel by pixel
 * comparison outside the card then allows only tiny rounding differences.
 */
#include "canvas/CanvasBackground.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
int largestChannelDifference (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}

juce::Image backdropImage (juce::Colour underneath)
{
    juce::Image image (juce::Image::ARGB, 2400, 2600, true);
    image.clear (image.getBounds(), underneath);
    return image;
}

TEST (CanvasBackground, KeptRowsLookAsTheBackdropDrawnAfresh)
{
    // Magenta stands in for whatever lay beneath, so a pixel that was never painted shows up at
    // once.
    const auto underneath = juce::Colours::magenta;
    CanvasBackground kept, fresh;

    auto expected = backdropImage (underneath);
    {
        juce::Graphics g (expected);
        fresh.drawAfresh (g, 2400, 2600);
    }

    // A card's body is left out, and a repaint of a part after the whole shows what the whole did.
    const juce::Rectangle<int> card { 290, 412, 240, 170 };
    auto shown = backdropImage (underneath);
    {
        juce::Graphics g (shown);
        kept.draw (g, 2400, 2600, { card });
    }
    {
        juce::Graphics g (shown);
        // The odd size and position make the repaint start and end at arbitrary pixels, so any
        // shift between the kept rows and the canvas would show as a difference.
        g.reduceClipRegion (1000, 1000, 333, 257);
        kept.draw (g, 2400, 2600, { card });
    }

    int differing = 0, lettering = 0, largest = 0;
    const auto plainGround = expected.getPixelAt (1, 1);
    for (int y = 0; y < 2600; ++y)
    {
        for (int x = 0; x < 2400; ++x)
        {
            // The fresh drawing fills the card's area too, so comparing there would fail by
            // design.
            if (card.contains (x, y))
                continue;

            const auto want = expected.getPixelAt (x, y);
            const int d = largestChannelDifference (want, shown.getPixelAt (x, y));
            largest = std::max (largest, d);
            differing += d > 0 ? 1 : 0;
            lettering += want.getBrightness() > plainGround.getBrightness() + 0.05f ? 1 : 0;
        }
    }

    // Guards the comparison itself: two blank backdrops would also match.
    EXPECT_GT (lettering, 10000) << "the backdrop shows its grid and lettering";
    EXPECT_LE (largest, 1);
    // At most 623 of the 6,240,000 pixels may differ at all, and those by one step in a channel.
    EXPECT_LT (differing, 2400 * 2600 / 10000);

    // Under the card's body (the grid rows it covers whole) nothing was drawn.
    EXPECT_EQ (shown.getPixelAt (card.getCentreX(), card.getCentreY()), underneath);
    EXPECT_NE (shown.getPixelAt (card.getX() - 1, card.getCentreY()), underneath);
}
} // namespace
