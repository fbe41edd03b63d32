/*
 * Renders an area into an image enlarged by the pixel scale, then copies it back shrunk by the
 * same factor, so both calls need the same area and scale.
 */
#include "overlays/KeptPicture.h"

namespace Thudvane
{
void paintPixelScaledImage (juce::Image& image, juce::Rectangle<int> area, float scale,
                            const std::function<void (juce::Graphics&)>& painter)
{
    const int width = juce::roundToInt ((float) area.getWidth() * scale);
    const int height = juce::roundToInt ((float) area.getHeight() * scale);
    if (width <= 0 || height <= 0)
        return;

    if (image.getWidth() != width || image.getHeight() != height)
        image = juce::Image (juce::Image::RGB, width, height, false);

    // Scaling is added before the origin moves, so the shift is in unscaled units: at scale 2, an
    // area at (100, 50) puts its corner on image pixel (0, 0) and a point at (110, 50) on pixel
    // (20, 0).
    juce::Graphics imageGraphics (image);
    imageGraphics.addTransform (juce::AffineTransform::scale (scale));
    imageGraphics.setOrigin (-area.getPosition());
    imageGraphics.reduceClipRegion (area);
    painter (imageGraphics);
}

void drawPixelScaledImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, float scale)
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
} // namespace Thudvane
