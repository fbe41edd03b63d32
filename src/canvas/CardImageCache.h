#pragma once

#include "ui/TextFitting.h"

#include <juce_graphics/juce_graphics.h>

#include <unordered_map>

// Pieces of the cards drawn once and reused: frames, header icons, strips and value pills look the
// same on every card of a colour and state, so the card painter draws them from images made at the
// context's pixel scale instead of filling and stroking them again. A piece is named by a key (what
// it shows) and the area it covers; the least recently used pieces are dropped beyond a fixed count.
class CardImageCache
{
public:
    static constexpr size_t maxEntries = 256;

    // Draws the piece cached under key over area of g; paint draws it, in coordinates whose origin is
    // the area's top-left, when it is not cached yet. An opaque piece (every pixel of it covered by
    // opaque paint) is kept without alpha and copied rather than blended.
    template <typename Paint>
    void draw (juce::Graphics& g, juce::uint64 key, juce::Rectangle<int> area, bool opaque, Paint&& paint)
    {
        if (area.isEmpty() || ! g.clipRegionIntersects (area))
            return;

        const Key full { key, area.getWidth(), area.getHeight(), scaleOf (g), opaque };
        const Entry* entry = find (full);

        if (entry == nullptr)
        {
            auto made = makeImage (full);
            {
                // A text in a piece belongs to the piece.
                const Thudvane::TextFitting::ContainerScope texts (area.withZeroOrigin());
                juce::Graphics piece (made);
                piece.addTransform (juce::AffineTransform::scale (full.scale));
                paint (piece);
            }
            entry = &store (full, std::move (made));
        }

        if (entry->image.isValid())
            drawImage (g, entry->image, area.getPosition() + entry->offset, full.scale);
    }

    size_t size() const noexcept { return entries.size(); }

    // Folds words into a key.
    static juce::uint64 key (std::initializer_list<juce::uint64> words) noexcept;

private:
    struct Key
    {
        juce::uint64 key;
        int width, height;
        float scale;
        bool opaque;

        bool operator== (const Key&) const = default;
    };

    struct Entry
    {
        Key key;
        juce::Image image;          // at unit scale without the clear rows and columns around it
        juce::Point<int> offset;    // of the image from the area's top-left
        juce::uint64 lastUse = 0;
    };

    static float scaleOf (juce::Graphics& g);
    static juce::Image makeImage (const Key& key);
    static void drawImage (juce::Graphics& g, const juce::Image& image, juce::Point<int> at, float scale);

    const Entry* find (const Key& key);
    const Entry& store (const Key& key, juce::Image image);

    static juce::uint64 hashOf (const Key& key) noexcept;

    std::unordered_map<juce::uint64, Entry> entries;
    juce::uint64 useCounter = 0;
};

// The smallest area of an ARGB image holding every pixel that is not fully clear: blending a
// clear pixel leaves what is under it as it was, so the rest need not be drawn. Empty when the
// image is clear throughout.
juce::Rectangle<int> drawnPixelsOf (const juce::Image& image);
