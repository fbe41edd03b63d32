#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Parts of a panel drawn once and shown many times. The window-only editors (drawn curves,
// samples) paint the dim around their panel and the panel's rounded ends every frame, and keep
// opaque parts of the panel (its body between the rounded ends, a graph's background) as images
// at the screen's pixel scale. Moving the panel moves the images; a change of the state they show
// invalidates them.
namespace Thudvane
{
class OverlayPanelCache
{
public:
    // The body's area: the panel less its two rounded ends (the corner radius at either side).
    static juce::Rectangle<int> bodyOf (juce::Rectangle<int> panel, int cornerRadius);

    // Paints the frame around and at the ends of the panel: the dim over the whole component
    // outside the body, and the panel's fill and outline there.
    static void paintAroundBody (juce::Graphics& g, juce::Rectangle<int> componentBounds, juce::Rectangle<int> panel,
                                 juce::Colour fill, juce::Colour outline, float cornerRadius, float outlineThickness);

    // Draws the cached part; painter draws in the component's coordinates (the graphics is clipped
    // to the area), opaquely, and runs only when the image is invalid or the area's size or the
    // pixel scale changed.
    void draw (juce::Graphics& g, juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& painter);

    void invalidate() noexcept { valid = false; }
    void release() { image = {}; valid = false; }
    bool isValid() const noexcept { return valid; }

private:
    juce::Image image;
    float imageScale = 0.0f;
    bool valid = false;
};
} // namespace Thudvane
