// The frame's fast painters give the pictures of the plain Graphics calls they stand for: the same
// pixels over a busy backdrop, with and without a clip that cuts through them.

#include "overlays/OverlayFramePainting.h"
#include "support/PixelCompare.h"

#include <gtest/gtest.h>

namespace Thudvane
{
namespace
{
struct RoundedCase
{
    const char* what;
    juce::Rectangle<int> area;
    float corner, thickness;
};

const RoundedCase roundedCases[] = {
    { "panel", { 13, 9, 240, 150 }, 10.0f, 1.4f },
    { "field", { 30, 40, 180, 90 }, 5.0f, 1.0f },
    { "fractional corner, thick line", { 8, 8, 120, 70 }, 6.5f, 2.6f },
    { "corner larger than half the height", { 20, 20, 200, 16 }, 10.0f, 1.4f },
    { "narrow", { 40, 10, 12, 140 }, 10.0f, 1.4f },
    { "no corner", { 25, 25, 100, 60 }, 0.0f, 1.0f },
};

// Cuts that a view's clip makes: a body left out of the middle, a corner cut off.
const juce::Rectangle<int> excluded[] = { {}, { 40, 30, 160, 80 }, { 0, 0, 40, 40 } };

TEST (OverlayFramePainting, RoundedRectangleFillAndOutlineMatchThePlainCalls)
{
    for (const auto& c : roundedCases)
        for (const auto& cut : excluded)
        {
            SCOPED_TRACE (juce::String (c.what) + " cut " + cut.toString());
            const auto colour = juce::Colour (0xff2b2a33);
            const auto outline = juce::Colour (0xccd08040);

            const auto paint = [&] (bool fast)
            {
                return Testing::paintOverBusyBackdrop (270, 180, [&] (juce::Graphics& g)
                {
                    g.excludeClipRegion (cut);
                    if (fast)
                        fillOpaqueRoundedRectangle (g, c.area, c.corner, colour);
                    else
                        g.setColour (colour), g.fillRoundedRectangle (c.area.toFloat(), c.corner);
                });
            };
            const auto paintOutline = [&] (bool fast)
            {
                return Testing::paintOverBusyBackdrop (270, 180, [&] (juce::Graphics& g)
                {
                    g.excludeClipRegion (cut);
                    g.setColour (outline);
                    if (fast)
                        drawRoundedRectangleOutline (g, c.area, c.corner, c.thickness);
                    else
                        g.drawRoundedRectangle (c.area.toFloat(), c.corner, c.thickness);
                });
            };
            const auto field = juce::Colours::black.withAlpha (0.35f);
            const auto paintOver = [&] (bool fast)
            {
                return Testing::paintOverBusyBackdrop (270, 180, [&] (juce::Graphics& g)
                {
                    g.excludeClipRegion (cut);
                    if (fast)
                    {
                        fillRoundedRectangleOver (g, c.area, c.corner, field, colour);
                        return;
                    }
                    g.setColour (colour);
                    g.fillRect (c.area);
                    g.setColour (field);
                    g.fillRoundedRectangle (c.area.toFloat(), c.corner);
                });
            };

            // Where the caller's clip cuts through the shape, the pieces' clips end in other places
            // than the plain call's, and a column at their edge may take a trace less coverage.
            const int tolerance = cut.isEmpty() ? 0 : 1;
            EXPECT_LE (Testing::largestChannelDifference (paint (false), paint (true)), tolerance) << "fill";
            EXPECT_LE (Testing::largestChannelDifference (paintOutline (false), paintOutline (true)), tolerance) << "outline";
            EXPECT_LE (Testing::largestChannelDifference (paintOver (false), paintOver (true)), tolerance) << "fill over";
        }
}
} // namespace
} // namespace Thudvane
