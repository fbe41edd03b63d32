#include "canvas/CardImageCache.h"

#include <gtest/gtest.h>

namespace
{
juce::Image pieceTarget()
{
    juce::Image image (juce::Image::ARGB, 120, 90, true);
    image.clear (image.getBounds(), juce::Colour (0xff203040));
    return image;
}

bool sameImages (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// A translucent piece with clear rows and columns around what it draws (a glow, a shadow): drawn
// from the cache, made and then kept, it shows exactly what painting it directly shows.
TEST (CardImageCache, PieceWithClearMarginsDrawsAsPaintedDirectly)
{
    const auto paintPiece = [] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::orange.withAlpha (0.4f));
        g.fillEllipse (17.3f, 9.6f, 21.0f, 13.0f);
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.drawRoundedRectangle (12.5f, 30.5f, 30.0f, 8.0f, 3.0f, 1.0f);
    };

    const juce::Rectangle<int> areas[] = { { 10, 20, 60, 50 }, { 55, 5, 60, 50 } };

    CardImageCache cache;
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const auto& area : areas)
        {
            auto direct = pieceTarget(), cached = pieceTarget();
            {
                juce::Graphics g (direct);
                g.setOrigin (area.getPosition());
                paintPiece (g);
            }
            {
                juce::Graphics g (cached);
                cache.draw (g, CardImageCache::key ({ 7 }), area, false, paintPiece);
            }

            EXPECT_FALSE (sameImages (direct, pieceTarget()));
            EXPECT_TRUE (sameImages (direct, cached)) << "pass " << pass << " at " << area.toString();
        }
    }
    EXPECT_EQ (cache.size(), 1u);

    // A piece that draws nothing leaves the target as it was.
    auto target = pieceTarget();
    {
        juce::Graphics g (target);
        cache.draw (g, CardImageCache::key ({ 8 }), { 0, 0, 40, 40 }, false, [] (juce::Graphics&) {});
        cache.draw (g, CardImageCache::key ({ 8 }), { 0, 0, 40, 40 }, false, [] (juce::Graphics&) {});
    }
    EXPECT_TRUE (sameImages (target, pieceTarget()));
}
} // namespace
