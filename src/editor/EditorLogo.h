#pragma once

#include <juce_graphics/juce_graphics.h>

// The logo of the top bar and of the help dialog: decoded from the embedded PNG and resampled once
// to 200 pixels wide, so painting only draws a stored image.
namespace Thudvane::EditorLogo
{
inline constexpr int width = 200;

// Area-average resampling in linear light, weighted by alpha, to an ARGB image of 200 x height.
// A source smaller than the target is stretched by repeating its pixels.
juce::Image downscaleLogoImage (const juce::Image& source, int height);

// The heights of the two logos for a source of w x h: the top bar's rounded, the help dialog's
// truncated, so the two can differ by a pixel. Never below 1.
int topBarLogoHeight (int sourceWidth, int sourceHeight);
int helpLogoHeight (int sourceWidth, int sourceHeight);

// The embedded logo, decoded; a null image when it cannot be decoded.
juce::Image decodeEmbeddedLogo();

// The two logos made from a source: null when the source is null.
juce::Image makeTopBarLogo (const juce::Image& source);
juce::Image makeHelpLogo (const juce::Image& source);
} // namespace Thudvane::EditorLogo
