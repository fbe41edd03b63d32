/*
 * Turns a line of text into positioned glyphs or a small coloured image, and reuses the result
 * under a 64-bit hash. The draw without a colour goes through layout and draws glyphs. The
 * coloured one goes through imageOf, which calls layout and makeImage only when neither image
 * generation holds the key. References returned by layout and imageOf point into maps that a later
 * call may empty, so use them before the next call.
 */
#include "CardTextCache.h"

#include "canvas/CardImageCache.h"
#include "ui/TextFitting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
juce::uint64 mix (juce::uint64 hash, juce::uint64 word) noexcept
{
    // The shifts of the running hash make the result depend on order, so the same words mixed in
    // another order give another key.
    hash ^= word + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    return hash;
}

juce::uint64 keyOf (const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
                    juce::Justification justification) noexcept
{
    // The float's exact bits are hashed: converted to an integer, heights 12.0 and 12.5 would both
    // become 12 and share a layout.
    juce::uint32 heightBits = 0;
    const float height = font.getHeight();
    std::memcpy (&heightBits, &height, sizeof (heightBits));

    auto hash = (juce::uint64) text.hashCode64();
    hash = mix (hash, heightBits);
    hash = mix (hash, (juce::uint64) font.getStyleFlags() | ((juce::uint64) justification.getFlags() << 8));
    // Each coordinate passes through uint32 first, so a negative x such as -1 fills only the low
    // half and leaves the bits of y intact.
    hash = mix (hash, (juce::uint64) (juce::uint32) area.getX() | ((juce::uint64) (juce::uint32) area.getY() << 32));
    hash = mix (hash, (juce::uint64) (juce::uint32) area.getWidth() | ((juce::uint64) (juce::uint32) area.getHeight() << 32));
    hash = mix (hash, (juce::uint64) font.getTypefaceName().hashCode64());
    return hash;
}
} // namespace

const CardTextCache::Layout& CardTextCache::layout (const juce::String& text, const juce::Font& font,
                                                   juce::Rectangle<int> area, juce::Justification justification)
{
    const auto key = keyOf (text, font, area, justification);
    if (const auto found = layouts.find (key); found != layouts.end())
        return found->second;

    // Emptied before the new entry goes in, so the reference returned below stays valid until a
    // later call clears the map.
    if (layouts.size() >= maxEntries)
        layouts.clear();

    Layout made;
    made.line = Thudvane::TextFitting::fitLine (text, font, (float) area.getWidth(), (float) area.getHeight());
    // When nothing is left after fitting, the entry is still stored without glyphs, so the fitting
    // is not repeated.
    if (made.line.text.isNotEmpty())
    {
        made.glyphs.addLineOfText (made.line.font, made.line.text, 0.0f, 0.0f);
        made.glyphs.justifyGlyphs (0, made.glyphs.getNumGlyphs(), (float) area.getX(), (float) area.getY(),
                                   (float) area.getWidth(), (float) area.getHeight(), justification);
    }

    return layouts.emplace (key, std::move (made)).first->second;
}

void CardTextCache::draw (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
                          juce::Justification justification)
{
    // Tested before the lookup, so a text outside the clip region costs no layout and takes no
    // entry.
    if (text.isEmpty() || area.isEmpty() || ! g.clipRegionIntersects (area))
        return;

    const auto& made = layout (text, font, area, justification);
    Thudvane::TextFitting::reportDrawnLine (made.line, text, area.toFloat(), justification);
    made.glyphs.draw (g);
}

//==============================================================================
CardTextCache::TextImage CardTextCache::makeImage (const juce::GlyphArrangement& glyphs, const juce::Font& font,
                                                   juce::Colour colour) const
{
    // Room for whatever a glyph draws beyond its box, then cut to the pixels it did draw.
    const int margin = 2 + (int) std::ceil (font.getHeight() * 0.5f);
    const auto box = glyphs.getBoundingBox (0, -1, true).getSmallestIntegerContainer().expanded (margin);
    if (box.isEmpty())
        return {};

    juce::Image image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
    {
        juce::Graphics ig (image);
        // Shifts the box's top-left to pixel (0, 0): a box at (-12, -7) moves the origin to (12,
        // 7), so glyphs left of or above the area still land in the image.
        ig.setOrigin (-box.getPosition());
        ig.setColour (colour);
        glyphs.draw (ig);
    }

    const auto used = drawnPixelsOf (image);
    if (used.isEmpty())
        return {};

    // The clipped image shares the full image's pixels; the copy lets the larger one be freed. The
    // used rectangle is relative to the box, so (-12, -7) plus (11, 9) gives offset (-1, 2).
    return { image.getClippedImage (used).createCopy(), box.getPosition() + used.getPosition() };
}

const CardTextCache::TextImage& CardTextCache::imageOf (const juce::String& text, const juce::Font& font,
                                                       juce::Rectangle<int> area, juce::Justification justification,
                                                       juce::Colour colour)
{
    // Laid out in the area moved to the origin: the same text in an area of the same size looks
    // the same wherever the area is.
    const auto zeroArea = area.withZeroOrigin();
    const auto key = mix (keyOf (text, font, zeroArea, justification), (juce::uint64) colour.getARGB() | (1ull << 40));

    if (const auto found = images.find (key); found != images.end())
        return found->second;

    if (images.size() >= maxImagesPerGeneration)
    {
        previousImages = std::move (images);
        // A moved-from map has no guaranteed content, so it is cleared explicitly before it is
        // filled again.
        images.clear();
    }

    if (const auto found = previousImages.find (key); found != previousImages.end())
    {
        // Room is certain here, since a full generation was retired above. The entry is erased
        // only after its image has moved, and the returned reference is to the new place.
        auto& moved = images.emplace (key, std::move (found->second)).first->second;
        previousImages.erase (found);
        return moved;
    }

    const auto& made = layout (text, font, zeroArea, justification);
    // The fitted font is passed, not the requested one, so the margin follows the size drawn. An
    // invalid image is stored too, so a text without pixels is not rendered again.
    return images.emplace (key, makeImage (made.glyphs, made.line.font, colour)).first->second;
}

void CardTextCache::draw (juce::Graphics& g, juce::Colour colour, const juce::String& text, const juce::Font& font,
                          juce::Rectangle<int> area, juce::Justification justification)
{
    // Set before the early returns, so g is left in this colour even when nothing is drawn.
    g.setColour (colour);
    if (text.isEmpty() || area.isEmpty() || ! g.clipRegionIntersects (area))
        return;

    // At other scales an image would be resampled: the glyphs are drawn as they are.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        draw (g, text, font, area, justification);
        return;
    }

    // An image hit needs no layout, so one is looked up here only when drawn lines are being
    // watched. The report gets the real area, not the one at the origin.
    if (Thudvane::TextFitting::isWatched())
        Thudvane::TextFitting::reportDrawnLine (layout (text, font, area.withZeroOrigin(), justification).line, text,
                                                area.toFloat(), justification);
    const auto& made = imageOf (text, font, area, justification, colour);
    if (! made.image.isValid())
        return;

    // An image is drawn at the opacity of the current colour: opaque, so that its pixels blend as
    // the glyphs would.
    g.setColour (juce::Colours::black);
    g.drawImageAt (made.image, area.getX() + made.offset.x, area.getY() + made.offset.y);
    g.setColour (colour);
}
