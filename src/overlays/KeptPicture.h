#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace Thudvane
{
// Draws into an opaque image of the area at the screen's pixel scale (reallocated only when its
// size changes); the painter draws in the area's own coordinates, clipped to it.
inline void paintPixelScaledImage (juce::Image& image, juce::Rectangle<int> area, float scale,
                                   const std::function<void (juce::Graphics&)>& painter)
{
    const int width = juce::roundToInt ((float) area.getWidth() * scale);
    const int height = juce::roundToInt ((float) area.getHeight() * scale);
    if (width <= 0 || height <= 0)
        return;

    if (image.getWidth() != width || image.getHeight() != height)
        image = juce::Image (juce::Image::RGB, width, height, false);

    juce::Graphics imageGraphics (image);
    imageGraphics.addTransform (juce::AffineTransform::scale (scale));
    imageGraphics.setOrigin (-area.getPosition());
    imageGraphics.reduceClipRegion (area);
    painter (imageGraphics);
}

// Draws such an image back over its area.
inline void drawPixelScaledImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, float scale)
{
    if (image.isNull())
        return;

    if (scale == 1.0f)
    {
        g.drawImageAt (image, area.getX(), area.getY());
        return;
    }

    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale).translated ((float) area.getX(),
                                                                                           (float) area.getY()));
}

// An opaque area's picture, kept as an image at the screen's pixel scale while what it shows stays
// the same. A picture whose look has just changed is drawn directly, since it may well change
// again at the next frame; once it is painted again with the same look it is drawn into the image,
// and from then on the image is copied. The painter draws every pixel of the area opaquely, in the
// coordinates the area is given in.
template <typename Look>
class KeptPicture
{
public:
    void paint (juce::Graphics& g, juce::Rectangle<int> area, const Look& look,
                const std::function<void (juce::Graphics&)>& painter)
    {
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const int width = juce::roundToInt ((float) area.getWidth() * scale);
        const int height = juce::roundToInt ((float) area.getHeight() * scale);
        if (width <= 0 || height <= 0)
            return;

        if (! (hasLook && look == drawnLook && scale == drawnScale && area.getWidth() == drawnSize.x
               && area.getHeight() == drawnSize.y))
        {
            drawnLook = look;
            hasLook = true;
            drawnScale = scale;
            drawnSize = { area.getWidth(), area.getHeight() };
            imageValid = false;
            painter (g);
            return;
        }

        if (! imageValid)
        {
            paintPixelScaledImage (image, area, scale, painter);
            imageValid = true;
        }

        drawPixelScaledImage (g, image, area, scale);
    }

    // Forgets the picture: the next paint draws directly.
    void invalidate() noexcept { hasLook = imageValid = false; }

    // And lets go of the image's memory.
    void release()
    {
        invalidate();
        image = {};
    }

private:
    juce::Image image;
    Look drawnLook {};
    juce::Point<int> drawnSize;
    float drawnScale = 0.0f;
    bool hasLook = false, imageValid = false;
};
} // namespace Thudvane
