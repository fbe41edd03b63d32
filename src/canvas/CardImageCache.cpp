/*
 * Keeps rendered card pieces in a map indexed by a hash of the full key, so a repeated piece costs
 * one lookup and one image draw. The header's draw calls find first; on a miss it paints into the
 * image from makeImage and hands that to store, which trims it and may evict another piece. One
 * use counter, raised by both find and store, gives the order of eviction.
 */
#include "CardImageCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

juce::uint64 CardImageCache::key (std::initializer_list<juce::uint64> words) noexcept
{
    juce::uint64 hash = 1469598103934665603ull;
    for (auto word : words)
    {
        // Mixing in the shifted running hash makes the order of the words count.
        hash ^= word + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
        hash *= 1099511628211ull;
    }
    return hash;
}

float CardImageCache::scaleOf (juce::Graphics& g)
{
    // The floor keeps 1 / scale in drawImage finite.
    return std::max (0.01f, g.getInternalContext().getPhysicalPixelScaleFactor());
}

juce::Image CardImageCache::makeImage (const Key& key)
{
    return { key.opaque ? juce::Image::RGB : juce::Image::ARGB,
             std::max (1, (int) std::ceil ((float) key.width * key.scale)),
             std::max (1, (int) std::ceil ((float) key.height * key.scale)), true };
}

void CardImageCache::drawImage (juce::Graphics& g, const juce::Image& image, juce::Point<int> at, float scale)
{
    if (scale == 1.0f)
        g.drawImageAt (image, at.x, at.y);
    else
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale).translated ((float) at.x, (float) at.y));
}

juce::uint64 CardImageCache::hashOf (const Key& key) noexcept
{
    juce::uint32 scaleBits = 0;
    std::memcpy (&scaleBits, &key.scale, sizeof (scaleBits));
    return CardImageCache::key ({ key.key, (juce::uint64) (juce::uint32) key.width, (juce::uint64) (juce::uint32) key.height,
                                  scaleBits, key.opaque ? 1u : 0u });
}

const CardImageCache::Entry* CardImageCache::find (const Key& key)
{
    // The map knows only hashes, so the full key is compared too; a collision is a miss, and store
    // then overwrites that entry.
    const auto found = entries.find (hashOf (key));
    if (found == entries.end() || ! (found->second.key == key))
        return nullptr;

    found->second.lastUse = ++useCounter;
    return &found->second;
}

const CardImageCache::Entry& CardImageCache::store (const Key& key, juce::Image image)
{
    // A linear search for the oldest entry, run only when a full cache takes another piece.
    if (entries.size() >= maxEntries)
        entries.erase (std::min_element (entries.begin(), entries.end(), [] (const auto& a, const auto& b)
                                         { return a.second.lastUse < b.second.lastUse; }));

    juce::Point<int> offset;
    if (! key.opaque && key.scale == 1.0f)
    {
        // Reads alpha, hence ARGB pieces only; at unit scale the offset is also in whole area
        // units.
        const auto drawn = drawnPixelsOf (image);
        if (drawn.isEmpty())
            image = {};
        else if (drawn != image.getBounds())
            image = image.getClippedImage (drawn).createCopy();
        offset = drawn.getPosition();
    }

    auto& entry = entries[hashOf (key)];
    entry = { key, std::move (image), offset, ++useCounter };
    return entry;
}

juce::Rectangle<int> drawnPixelsOf (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int left = pixels.width, right = -1, top = pixels.height, bottom = -1;

    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            if (pixels.getPixelPointer (x, y)[juce::PixelARGB::indexA] == 0)
                continue;

            left = std::min (left, x);
            right = std::max (right, x);
            top = std::min (top, y);
            bottom = std::max (bottom, y);
        }
    }

    // Edges are inclusive: columns 3 to 7 give width 5.
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
}
