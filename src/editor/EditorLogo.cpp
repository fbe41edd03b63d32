/*
 * Makes two logos, each 200 pixels wide, by averaging the source pixels under each target pixel.
 * Each make function derives a height from the source's proportions and passes it to the shared
 * resampler, which returns a transparent image for a null source. Colours are converted to linear
 * light before averaging and back to sRGB afterwards. No state is kept between calls.
 */
#include "EditorLogo.h"

#include "ThudvaneBinaryData.h"

#include <algorithm>
#include <cmath>

namespace Thudvane::EditorLogo
{
namespace
{
float srgbToLinear (float c)
{
    return c <= 0.04045f ? c / 12.92f : std::pow ((c + 0.055f) / 1.055f, 2.4f);
}

float linearToSrgb (float v)
{
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow (v, 1.0f / 2.4f) - 0.055f;
}

juce::uint8 toByte (float unit)
{
    // Clamped before the narrowing cast, which would wrap 256 round to 0.
    return (juce::uint8) std::clamp ((int) std::lround (unit * 255.0f), 0, 255);
}
} // namespace

juce::Image downscaleLogoImage (const juce::Image& source, int height)
{
    height = std::max (1, height);
    juce::Image result (juce::Image::ARGB, width, height, true);
    if (! source.isValid())
        return result;

    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);

    const int sw = source.getWidth(), sh = source.getHeight();
    const float sx = (float) sw / (float) width;
    const float sy = (float) sh / (float) height;

    for (int y = 0; y < height; ++y)
    {
        // Each target pixel covers a half-open block of at least one source pixel. At 500 source
        // pixels across, the step is 2.5, so x = 0 takes columns 0 and 1, and x = 1 takes 2 to 4.
        // At 100 across, the step is 0.5 and the + 1 keeps the block from being empty.
        const int y0 = (int) ((float) y * sy);
        const int y1 = std::min (std::max (y0 + 1, (int) ((float) (y + 1) * sy)), sh);

        for (int x = 0; x < width; ++x)
        {
            const int x0 = (int) ((float) x * sx);
            const int x1 = std::min (std::max (x0 + 1, (int) ((float) (x + 1) * sx)), sw);

            float sumR = 0.0f, sumG = 0.0f, sumB = 0.0f, sumA = 0.0f;
            int n = 0;
            for (int py = y0; py < y1; ++py)
                for (int px = x0; px < x1; ++px)
                {
                    const auto c = in.getPixelColour (px, py);
                    const float a = (float) c.getAlpha() / 255.0f;
                    sumR += srgbToLinear ((float) c.getRed() / 255.0f) * a;
                    sumG += srgbToLinear ((float) c.getGreen() / 255.0f) * a;
                    sumB += srgbToLinear ((float) c.getBlue() / 255.0f) * a;
                    sumA += a;
                    ++n;
                }

            // Dividing by the alpha sum undoes the weighting, so transparent pixels do not darken
            // an edge. A block with no alpha gives transparent black instead of a division by
            // zero.
            const float inv = sumA > 0.000001f ? 1.0f / sumA : 0.0f;
            out.setPixelColour (x, y, juce::Colour (toByte (linearToSrgb (sumR * inv)),
                                                    toByte (linearToSrgb (sumG * inv)),
                                                    toByte (linearToSrgb (sumB * inv)),
                                                    toByte (sumA / (float) std::max (n, 1))));
        }
    }
    return result;
}

int topBarLogoHeight (int sourceWidth, int sourceHeight)
{
    // A 300 x 100 source gives 66.67, rounded to 67.
    const float h = 200.0f * (float) sourceHeight / (float) std::max (sourceWidth, 1);
    return std::max (1, (int) std::lround (h));
}

int helpLogoHeight (int sourceWidth, int sourceHeight)
{
    // Multiplying first keeps the precision in integers: 300 x 100 gives 20000 / 300 = 66, where
    // 100 / 300 would already be 0.
    return std::max (1, (200 * sourceHeight) / std::max (sourceWidth, 1));
}

juce::Image decodeEmbeddedLogo()
{
    return juce::ImageFileFormat::loadFrom (ThudvaneBinaryData::thudvanelogotrimmed_png,
                                            (size_t) ThudvaneBinaryData::thudvanelogotrimmed_pngSize);
}

juce::Image makeTopBarLogo (const juce::Image& source)
{
    if (! source.isValid())
        return {};
    return downscaleLogoImage (source, topBarLogoHeight (source.getWidth(), source.getHeight()));
}

juce::Image makeHelpLogo (const juce::Image& source)
{
    if (! source.isValid())
        return {};
    return downscaleLogoImage (source, helpLogoHeight (source.getWidth(), source.getHeight()));
}
} // namespace Thudvane::EditorLogo
