#include "CardTextCache.h"

#include <cstring>

namespace
{
juce::uint64 mix (juce::uint64 hash, juce::uint64 word) noexcept
{
    hash ^= word + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    return hash;
}

juce::uint64 keyOf (const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
                    juce::Justification justification, bool fitted) noexcept
{
    juce::uint32 heightBits = 0;
    const float height = font.getHeight();
    std::memcpy (&heightBits, &height, sizeof (heightBits));

    auto hash = (juce::uint64) text.hashCode64();
    hash = mix (hash, heightBits);
    hash = mix (hash, (juce::uint64) font.getStyleFlags() | ((juce::uint64) justification.getFlags() << 8) | (fitted ? 1ull << 40 : 0));
    hash = mix (hash, (juce::uint64) (juce::uint32) area.getX() | ((juce::uint64) (juce::uint32) area.getY() << 32));
    hash = mix (hash, (juce::uint64) (juce::uint32) area.getWidth() | ((juce::uint64) (juce::uint32) area.getHeight() << 32));
    hash = mix (hash, (juce::uint64) font.getTypefaceName().hashCode64());
    return hash;
}
} // namespace

const juce::GlyphArrangement& CardTextCache::layout (const juce::String& text, const juce::Font& font,
                                                     juce::Rectangle<int> area, juce::Justification justification,
                                                     bool fitted)
{
    const auto key = keyOf (text, font, area, justification, fitted);
    if (const auto found = layouts.find (key); found != layouts.end())
        return found->second;

    if (layouts.size() >= maxEntries)
        layouts.clear();

    juce::GlyphArrangement glyphs;
    if (fitted)
    {
        glyphs.addFittedText (font, text, (float) area.getX(), (float) area.getY(), (float) area.getWidth(),
                              (float) area.getHeight(), justification, 1);
    }
    else if (area.getWidth() > 0)
    {
        // The layout Graphics::drawText makes.
        glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, (float) area.getWidth(), false);
        glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), (float) area.getX(), (float) area.getY(), (float) area.getWidth(),
                              (float) area.getHeight(), justification);
    }

    return layouts.emplace (key, std::move (glyphs)).first->second;
}

void CardTextCache::drawFitted (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                                juce::Rectangle<int> area, juce::Justification justification)
{
    if (text.isNotEmpty() && ! area.isEmpty() && g.clipRegionIntersects (area))
        layout (text, font, area, justification, true).draw (g);
}

void CardTextCache::draw (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
                          juce::Justification justification)
{
    if (text.isNotEmpty() && ! area.isEmpty() && g.clipRegionIntersects (area))
        layout (text, font, area, justification, false).draw (g);
}
