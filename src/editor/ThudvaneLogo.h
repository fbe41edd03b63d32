#pragma once

#include <juce_graphics/juce_graphics.h>

// The product's logo artwork, drawn in code: a cyan mark (a rounded square holding three vane
// strokes) beside the word "THUDVANE", on a transparent background, four times as wide as high.
//
// How the editor uses it: the logo source is makeLogoImage (800); the top-bar and help-dialog
// logos are downscaled from it to 200 pixels wide.
namespace Thudvane
{
inline constexpr int kLogoAspect = 4; // width : height

// An ARGB image width x max(1, width / 4) pixels; a null image when width < 1.
juce::Image makeLogoImage (int width);
} // namespace Thudvane
