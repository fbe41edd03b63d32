/*
 * Paints a panel in two parts: the dim and the rounded ends afresh on each call, and an opaque
 * area from a stored image. paintAroundBody leaves out the rectangle bodyOf gives, so draw has to
 * cover that same rectangle for the two to meet without a gap. draw runs its painter again after
 * invalidate or release, or when the pixel size or scale differs.
 */
#include "overlays/OverlayPanelCache.h"

#include <algorithm>

namespace Thudvane
{
juce::Rectangle<int> OverlayPanelCache::bodyOf (juce::Rectangle<int> panel, int cornerRadius)
{
    // Half the width is the limit, so a panel 10 wide with a radius of 8 loses 5 at either side
    // and has an empty body, not a negative one.
    const int side = std::min (cornerRadius, panel.getWidth() / 2);
    return panel.withTrimmedLeft (side).withTrimmedRight (side);
}

void OverlayPanelCache::paintAroundBody (juce::Graphics& g, juce::Rectangle<int> componentBounds,
                                         juce::Rectangle<int> panel, juce::Colour fill, juce::Colour outline,
                                         float cornerRadius, float outlineThickness)
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.excludeClipRegion (bodyOf (panel, (int) cornerRadius));
    g.setColour (juce::Colours::black.withAlpha (0.65f));
    g.fillRect (componentBounds);

    if (panel.isEmpty())
        return;

    g.setColour (fill);
    g.fillRoundedRectangle (panel.toFloat(), cornerRadius);
    g.setColour (outline);
    g.drawRoundedRectangle (panel.toFloat(), cornerRadius, outlineThickness);
}

void OverlayPanelCache::draw (juce::Graphics& g, juce::Rectangle<int> body,
                              const std::function<void (juce::Graphics&)>& painter)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int width = juce::roundToInt ((float) body.getWidth() * scale);
    const int height = juce::roundToInt ((float) body.getHeight() * scale);
    if (width <= 0 || height <= 0)
        return;

    if (! valid || scale != imageScale || image.getWidth() != width || image.getHeight() != height)
    {
        // The image has no alpha and is not cleared, so a pixel the painter skips would show
        // undefined content.
        image = juce::Image (juce::Image::RGB, width, height, false);
        juce::Graphics imageGraphics (image);
        imageGraphics.addTransform (juce::AffineTransform::scale (scale));
        // Comes after the scale, so the shift counts in logical units and the area's top left
        // lands on the image's first pixel.
        imageGraphics.setOrigin (-body.getPosition());
        imageGraphics.reduceClipRegion (body);
        painter (imageGraphics);
        imageScale = scale;
        valid = true;
    }

    if (scale == 1.0f)
    {
        g.drawImageAt (image, body.getX(), body.getY());
        return;
    }

    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale).translated ((float) body.getX(),
                                                                                           (float) body.getY()));
}
} // namespace Thudvane
