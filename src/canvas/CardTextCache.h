#pragma once

#include "ui/TextFitting.h"

#include <juce_graphics/juce_graphics.h>

#include <unordered_map>

// The short texts the card painter draws (titles, captions, values, strip labels), kept between
// paints: laying out a line of text costs far more than drawing its glyphs, and almost every text a
// card shows is the same from one frame to the next. Texts are keyed by content, font, area and
// justification; the store is emptied when it grows past a fixed size. Every text is fitted to its
// area as all views fit their texts (TextFitting): made smaller down to 8 px, then shortened.
//
// A text drawn in a known colour at unit scale is also kept as an image of its glyphs in that
// colour, and drawn by copying it: one blend of a small image instead of a glyph fill per letter.
// The image is made exactly as the glyphs blend onto the card, so a text looks the same either way
// (only where two glyphs of one text overlap can a pixel differ by a level).
class CardTextCache
{
public:
    // One line fitted into the area, in g's colour.
    void draw (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
               juce::Justification justification);

    // The same in colour, which is left as g's colour.
    void draw (juce::Graphics& g, juce::Colour colour, const juce::String& text, const juce::Font& font,
               juce::Rectangle<int> area, juce::Justification justification);

    static constexpr size_t maxEntries = 2048;

    // How many text images each of the two generations holds before the older one is dropped.
    static constexpr size_t maxImagesPerGeneration = 2048;

private:
    struct TextImage
    {
        juce::Image image;        // invalid when the text leaves no pixel
        juce::Point<int> offset;  // of the image's top-left from the area's
    };

    struct Layout
    {
        Thudvane::TextFitting::FittedLine line;
        juce::GlyphArrangement glyphs;
    };

    const Layout& layout (const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
                          juce::Justification justification);
    const TextImage& imageOf (const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
                              juce::Justification justification, juce::Colour colour);
    TextImage makeImage (const juce::GlyphArrangement& glyphs, const juce::Font& font, juce::Colour colour) const;

    std::unordered_map<juce::uint64, Layout> layouts;

    // Images in use stay in the current generation; when it is full it becomes the previous one,
    // whose images move back to the current one as they are drawn again.
    std::unordered_map<juce::uint64, TextImage> images, previousImages;
};
