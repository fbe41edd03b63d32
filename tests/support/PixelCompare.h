#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>

// For drawing that a view speeds up with caches and clips: the fast form is painted beside the
// plain one over the same busy backdrop, and the two pictures compared channel by channel.
namespace Thudvane::Testing
{
// A deterministic backdrop with every channel varying from pixel to pixel, so that a layer blended
// twice, out of order or with another rounding shows.
inline void fillBusyBackdrop (juce::Image& image)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    uint32_t seed = 0x9e3779b9u;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            seed = seed * 1664525u + 1013904223u;
            const auto noise = (juce::uint8) (seed >> 24);
            data.setPixelColour (x, y, juce::Colour ((juce::uint8) ((x * 7 + noise) & 0xff), (juce::uint8) ((y * 5 + noise / 2) & 0xff),
                                                     (juce::uint8) ((x * y + noise / 3) & 0xff)));
        }
}

// An opaque image of that size with the busy backdrop and the painting over it.
inline juce::Image paintOverBusyBackdrop (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    fillBusyBackdrop (image);
    juce::Graphics g (image);
    paint (g);
    return image;
}

// The largest difference of any channel of any pixel; images of different sizes differ by 256.
inline int largestChannelDifference (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return 256;

    int largest = 0;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = da.getPixelColour (x, y), q = db.getPixelColour (x, y);
            largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
        }
    return largest;
}
} // namespace Thudvane::Testing
