#pragma once

#include <juce_graphics/juce_graphics.h>

#include <unordered_map>

// The laid-out glyphs of the short texts the card painter draws (titles, captions, values, strip
// labels), kept between paints: laying out a line of text costs far more than drawing its glyphs,
// and almost every text a card shows is the same from one frame to the next. Texts are keyed by
// content, font, area and justification; the store is emptied when it grows past a fixed size.
class CardTextCache
{
public:
    // As Graphics::drawFittedText with one line.
    void drawFitted (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
                     juce::Justification justification);

    // As Graphics::drawText without an ellipsis: one line, cut at the area's width.
    void draw (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
               juce::Justification justification);

    static constexpr size_t maxEntries = 2048;

private:
    const juce::GlyphArrangement& layout (const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
                                          juce::Justification justification, bool fitted);

    std::unordered_map<juce::uint64, juce::GlyphArrangement> layouts;
};
