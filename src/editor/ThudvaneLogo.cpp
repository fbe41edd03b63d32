#include "editor/ThudvaneLogo.h"

#include "editor/ThudvaneTheme.h"

namespace Thudvane
{
juce::Image makeLogoImage (int width)
{
    if (width < 1)
        return {};

    const int height = std::max (1, width / kLogoAspect);
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);

    const auto h = (float) height;

    // The mark: a square of the full height with a soft halo, three strokes of falling length
    // inside, like a vane turned in the wind.
    const auto mark = juce::Rectangle<float> (0.0f, 0.0f, h, h).reduced (h * 0.04f);
    g.setColour (ThudvaneTheme::cyan.withAlpha (0.16f));
    g.fillRoundedRectangle (mark, h * 0.22f);
    const auto core = mark.reduced (h * 0.1f);
    g.setColour (ThudvaneTheme::cyan.withAlpha (0.9f));
    g.fillRoundedRectangle (core, h * 0.16f);

    g.setColour (ThudvaneTheme::background);
    const float strokeHeight = core.getHeight() * 0.12f;
    const float lengths[] = { 0.72f, 0.52f, 0.32f };
    for (int i = 0; i < 3; ++i)
    {
        const float y = core.getY() + core.getHeight() * (0.24f + 0.22f * (float) i);
        g.fillRoundedRectangle (core.getX() + core.getWidth() * 0.14f, y, core.getWidth() * lengths[i],
                                strokeHeight, strokeHeight * 0.5f);
    }

    // The word, as tall as the mark allows, fitted into the rest of the width.
    const auto wordArea = juce::Rectangle<float> (h * 1.2f, 0.0f, (float) width - h * 1.25f, h);
    if (wordArea.getWidth() >= 1.0f)
    {
        g.setColour (ThudvaneTheme::textPrimary);
        g.setFont (juce::Font (h * 0.62f, juce::Font::bold));
        g.drawFittedText ("THUDVANE", wordArea.toNearestInt(), juce::Justification::centredLeft, 1, 0.7f);
    }

    return image;
}
} // namespace Thudvane
