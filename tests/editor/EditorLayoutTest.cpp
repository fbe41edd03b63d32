/*
 * Checks the calculations behind the editor window against exact numbers: zoom, panel and top bar
 * rectangles, window sizes, the text form of stored settings and the scaling of the logo. No
 * window or processor is created; each test passes plain values in and compares what comes back,
 * and the tests share no state. The layout numbers build on a design size of 1280 x 925, to which
 * the panel sizes are added up or subtracted.
 */
#include "editor/EditorLayout.h"
#include "editor/EditorLogo.h"
#include "editor/EditorStoredValues.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Thudvane;
using EditorRect = juce::Rectangle<int>;

TEST (EditorLayout, ZoomFollowsTheScaleUntilTheWindowIsSmallerThanTheDesign)
{
    struct Case
    {
        int w, h;
        float uiScale;
        float zoom;
        int logicalW, logicalH;
    };
    const Case cases[] = {
        { 1280, 925, 1.0f, 1.0f, 1280, 925 },
        { 1920, 1388, 1.5f, 1.5f, 1280, 925 },   // 1387.5 rounds to the even 1388
        { 1920, 1387, 1.5f, 1387.0f / 925.0f, 1280, 925 },
        { 1000, 925, 1.0f, 0.78125f, 1280, 1184 },
        { 960, 694, 0.75f, 0.75f, 1280, 925 },
        { 2000, 1200, 0.75f, 0.75f, 2667, 1600 },
        { 20, 10, 1.0f, 0.05f, 400, 200 },       // never below 0.05
    };

    for (const auto& c : cases)
    {
        // The zoom is the smallest of width / 1280, height / 925 and the UI scale, and the logical
        // size is the window divided by it. For 1000 x 925 at 1.0 that is 1000 / 1280 = 0.78125,
        // giving 1280 x 1184; for 2000 x 1200 at 0.75 the scale wins and the logical area grows to
        // 2667 x 1600.
        const auto zoom = EditorLayout::computeZoom (c.w, c.h, c.uiScale);
        EXPECT_FLOAT_EQ (zoom.scale, c.zoom) << c.w << "x" << c.h << " @" << c.uiScale;
        EXPECT_EQ (zoom.logicalWidth, c.logicalW) << c.w << "x" << c.h;
        EXPECT_EQ (zoom.logicalHeight, c.logicalH) << c.w << "x" << c.h;
    }

    // The minimum is the design size times the scale, so a window at its minimum still reaches the
    // full scale, as the 1920 x 1388 and 960 x 694 cases above show.
    EXPECT_EQ (EditorLayout::minimumSizeFor (1.5f), juce::Point<int> (1920, 1388));
    EXPECT_EQ (EditorLayout::minimumSizeFor (0.75f), juce::Point<int> (960, 694));
}

TEST (EditorLayout, BodyAtTheDesignSizeAndWithEveryPanelCollapsed)
{
    const auto open = EditorLayout::layoutBody (1280, 925, {});
    // The modulation panel takes 224 from the bottom (925 - 224 = 701) and its toggle the 16 above
    // that, so the side panels run from 66 to 685. Between the side toggles 184 to 1054 is left,
    // which the scope (175), the tab bar (30) and the canvas (the remaining 414) share.
    EXPECT_EQ (open.modulationViewport, EditorRect (0, 701, 1280, 224));
    EXPECT_EQ (open.modPanelToggle, EditorRect (626, 685, 28, 16));
    EXPECT_EQ (open.paletteViewport, EditorRect (0, 66, 162, 619));
    EXPECT_EQ (open.paletteToggle, EditorRect (162, 355, 22, 40));
    EXPECT_EQ (open.outputViewport, EditorRect (1076, 66, 204, 619));
    EXPECT_EQ (open.rightPanelToggle, EditorRect (1054, 355, 22, 40));
    EXPECT_EQ (open.scopePanel, EditorRect (184, 66, 870, 175));
    EXPECT_EQ (open.groupTabBar, EditorRect (184, 241, 870, 30));
    EXPECT_EQ (open.canvasViewport, EditorRect (184, 271, 870, 414));
    // Overlays end at 685, above the modulation panel and its toggle; with that panel collapsed
    // they cover the full height.
    EXPECT_EQ (open.overlays, EditorRect (0, 0, 1280, 685));
    EXPECT_EQ (EditorLayout::canvasSizeFor (open.canvasViewport), juce::Point<int> (2400, 2600));

    const auto closed = EditorLayout::layoutBody (1280, 925, { true, true, true });
    EXPECT_TRUE (closed.modulationViewport.isEmpty());
    EXPECT_TRUE (closed.paletteViewport.isEmpty());
    EXPECT_TRUE (closed.outputViewport.isEmpty());
    // The toggles stay when their panels collapse, so the middle starts at 22 and ends at 1280 -
    // 22 = 1258.
    EXPECT_EQ (closed.scopePanel.getX(), 22);
    EXPECT_EQ (closed.canvasViewport.getRight(), 1258);
    EXPECT_EQ (closed.paletteToggle.getX(), 0);
    EXPECT_EQ (closed.rightPanelToggle, EditorRect (1258, 467, 22, 40));
    EXPECT_EQ (closed.modPanelToggle, EditorRect (626, 909, 28, 16));
    EXPECT_EQ (closed.overlays, EditorRect (0, 0, 1280, 925));

    // A huge window: the canvas grows with its viewport.
    const auto big = EditorLayout::layoutBody (3000, 3000, {});
    // Both side panels with their toggles take 410, so 3000 leaves 2590. That exceeds the canvas
    // minimum of 2400 and becomes its width, while the viewport's height stays under 2600 and the
    // minimum holds.
    EXPECT_EQ (big.canvasViewport.getWidth(), 2590);
    EXPECT_EQ (EditorLayout::canvasSizeFor (big.canvasViewport), juce::Point<int> (2590, 2600));
}

TEST (EditorLayout, TopBarFollowsTheLogo)
{
    const auto withLogo = EditorLayout::layoutTopBar (1280, { 200, 49 });
    // The logo is centred in the 66 high bar, (66 - 49) / 2 rounded down to 8, and the bank box
    // starts 24 after its right edge: 11 + 200 + 24 = 235.
    EXPECT_EQ (withLogo.logo, EditorRect (11, 8, 200, 49));
    EXPECT_EQ (withLogo.bankBox, EditorRect (235, 26, 88, 28));
    EXPECT_EQ (withLogo.scaleBox, EditorRect (1043, 26, 76, 28));
    EXPECT_EQ (withLogo.statusArea, EditorRect (1135, 26, 86, 28));
    EXPECT_EQ (withLogo.helpButton, EditorRect (1227, 26, 28, 28));
    // The update button overlaps the status area, and both end at 1221, 6 before the help button.
    EXPECT_EQ (withLogo.updateButton, EditorRect (1125, 26, 96, 28));

    ASSERT_EQ (withLogo.frames.size(), 4u);
    const char* titles[] = { "PRESET", "HISTORY", "VIEW", "PATCH" };
    const int xs[] = { 227, 731, 841, 1127 };
    const int widths[] = { 504, 110, 286, 102 };
    // Each frame starts where the one before ends: 227 + 504 = 731, 731 + 110 = 841, 841 + 286 =
    // 1127.
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (withLogo.frames[i].title, titles[i]);
        EXPECT_EQ (withLogo.frames[i].area.getX(), xs[i]);
        EXPECT_EQ (withLogo.frames[i].area.getWidth(), widths[i]);
    }

    const auto withoutLogo = EditorLayout::layoutTopBar (1920, {});
    // An empty logo size does not pull the box to the left edge; it keeps a start of 225.
    EXPECT_EQ (withoutLogo.bankBox.getX(), 225);
    EXPECT_EQ (withoutLogo.helpButton.getX(), 1920 - 168 - 34);
}

TEST (EditorLayout, OpeningSizeAndFitToScreen)
{
    const std::optional<EditorRect> display (EditorRect (0, 0, 2560, 1440));
    // A zero in either stored dimension discards both, so the width of 2000 is not kept. A usable
    // pair is cut to the display on each axis separately, and a missing or empty display cuts
    // nothing.
    EXPECT_EQ (EditorLayout::initialSize (2000, 0, display), juce::Point<int> (1500, 1065));
    EXPECT_EQ (EditorLayout::initialSize (1700, 1200, display), juce::Point<int> (1700, 1200));
    EXPECT_EQ (EditorLayout::initialSize (3000, 1000, EditorRect (0, 0, 1440, 875)), juce::Point<int> (1440, 875));
    EXPECT_EQ (EditorLayout::initialSize (3000, 2000, std::nullopt), juce::Point<int> (3000, 2000));
    EXPECT_EQ (EditorLayout::initialSize (3000, 2000, EditorRect()), juce::Point<int> (3000, 2000));

    const juce::Point<int> minimum (1280, 925), maximum (3840, 1600);
    // The minimum wins over the display: 875 is raised to 925 although the screen is lower. On a
    // large display the width stops at 2780, before the given maximum of 3840, and the height at
    // the given 1600.
    EXPECT_EQ (EditorLayout::fittedSize (EditorRect (0, 25, 1440, 875), minimum, maximum), juce::Point<int> (1440, 925));
    EXPECT_EQ (EditorLayout::fittedSize (EditorRect (0, 0, 5120, 2880), minimum, maximum), juce::Point<int> (2780, 1600));
    EXPECT_EQ (EditorLayout::fittedSize (std::nullopt, minimum, maximum), juce::Point<int> (2780, 1600));

    EXPECT_EQ (EditorLayout::restoredSize (EditorRect (10, 10, 1500, 1065)), juce::Point<int> (1500, 1065));
    // Empty bounds give a width of 1200 here, not the 1500 that initialSize falls back to.
    EXPECT_EQ (EditorLayout::restoredSize ({}), juce::Point<int> (1200, 1065));
}

TEST (EditorStoredValues, FavouritesAndCategories)
{
    using Pairs = std::vector<std::pair<int, int>>;
    // An entry needs exactly two parts, so 1:2:3 and the empty one are dropped without losing
    // those after them. A part that is not a number reads as 0, as the next check shows.
    EXPECT_EQ (EditorStoredValues::parseFavouriteModules ("4:30,1:2:3,,5:0"), (Pairs { { 4, 30 }, { 5, 0 } }));
    EXPECT_EQ (EditorStoredValues::parseFavouriteModules ("x:2"), (Pairs { { 0, 2 } }));
    EXPECT_TRUE (EditorStoredValues::parseFavouriteModules ("").empty());
    EXPECT_EQ (EditorStoredValues::formatFavouriteModules ({ { 4, 30 }, { 2, 0 } }), "4:30,2:0");
    EXPECT_EQ (EditorStoredValues::formatFavouriteModules ({}), "");

    EXPECT_EQ (EditorStoredValues::parseCollapsedCategories ("Filter,EQ"), juce::StringArray ({ "Filter", "EQ" }));
    // Empty text must give no names at all, not a list holding one empty name.
    EXPECT_TRUE (EditorStoredValues::parseCollapsedCategories ("").isEmpty());
    EXPECT_EQ (EditorStoredValues::formatCollapsedCategories ({ "Filter", "EQ" }), "Filter,EQ");
}

TEST (EditorStoredValues, ScaleIsClampedAndPicksTheLargestStepItReaches)
{
    struct Case
    {
        juce::var stored;
        float scale;
        int itemId;
    };
    const Case cases[] = {
        { 2.0, 1.5f, 5 },     { 0.5, 0.75f, 1 },     { 0.845, 0.845f, 2 }, { 0.83, 0.83f, 1 },
        { 1.245, 1.245f, 4 }, { 1.0, 1.0f, 3 },      { 0.99, 0.99f, 3 },   { "1.25", 1.25f, 4 },
        { "abc", 1.0f, 3 },   { juce::var(), 1.0f, 3 }, { std::numeric_limits<double>::quiet_NaN(), 1.0f, 3 },
    };

    for (const auto& c : cases)
    {
        // The scale is only clamped to 0.75 to 1.5, not snapped to a step. The item allows a
        // little slack: 0.99 picks item 3 like 1.0, and 1.245 picks item 4 like 1.25. Text that is
        // no number, a void value and NaN all give 1.0; NaN needs its own handling because it
        // compares false with both limits.
        const float scale = EditorStoredValues::readUiScale (c.stored);
        EXPECT_FLOAT_EQ (scale, c.scale) << c.stored.toString();
        EXPECT_EQ (EditorStoredValues::scaleItemIdFor (scale), c.itemId) << c.stored.toString();
    }

    EXPECT_EQ (EditorStoredValues::scaleItemText (1), "75%");
    EXPECT_EQ (EditorStoredValues::scaleItemText (5), "150%");
    // Ids outside 1 to 5 go to the nearest end; a juce::ComboBox reports 0 when nothing is
    // selected.
    EXPECT_FLOAT_EQ (EditorStoredValues::uiScaleForItemId (0), 0.75f);
    EXPECT_FLOAT_EQ (EditorStoredValues::uiScaleForItemId (9), 1.5f);
}

TEST (EditorLogo, HeightsAndLinearLightAlphaWeightedAverage)
{
    // At a width of 200 the height is 66.67, which the top bar rounds to 67 and the help logo cuts
    // to 66. A 400 x 100 source gives exactly 50, so both agree.
    EXPECT_EQ (EditorLogo::topBarLogoHeight (300, 100), 67);
    EXPECT_EQ (EditorLogo::helpLogoHeight (300, 100), 66);
    EXPECT_EQ (EditorLogo::topBarLogoHeight (400, 100), 50);
    EXPECT_EQ (EditorLogo::helpLogoHeight (400, 100), 50);

    // Pairs of pixels fold into one: white and black average in linear light (not to 128), and a
    // transparent pixel does not darken its opaque neighbour, it only halves the alpha.
    juce::Image source (juce::Image::ARGB, 400, 2, true);
    for (int x = 0; x < 400; x += 2)
    {
        source.setPixelAt (x, 0, juce::Colours::white);
        source.setPixelAt (x + 1, 0, juce::Colours::black);
        source.setPixelAt (x, 1, juce::Colour (0xffff0000));
        source.setPixelAt (x + 1, 1, juce::Colours::transparentBlack);
    }

    // The result is always 200 wide, so 400 x 2 shrinks by two across and not at all down, and the
    // two rows do not mix.
    const auto result = EditorLogo::downscaleLogoImage (source, 2);
    ASSERT_EQ (result.getWidth(), 200);
    ASSERT_EQ (result.getHeight(), 2);

    const auto grey = result.getPixelAt (10, 0);
    EXPECT_EQ (grey.getAlpha(), 255);
    // Half of full linear light is about 0.735 in sRGB, and 0.735 x 255 gives about 188.
    EXPECT_NEAR (grey.getRed(), 188, 1);
    EXPECT_NEAR (grey.getGreen(), 188, 1);

    const auto red = result.getPixelAt (10, 1);
    EXPECT_NEAR (red.getAlpha(), 128, 1);
    // The tolerance is wider here because JUCE stores ARGB pixels premultiplied, and dividing by
    // an alpha of 128 again loses some precision.
    EXPECT_NEAR (red.getRed(), 255, 2);
    EXPECT_NEAR (red.getGreen(), 0, 1);

    // A source smaller than the logo is stretched.
    juce::Image tiny (juce::Image::ARGB, 1, 1, true);
    tiny.setPixelAt (0, 0, juce::Colour (0xff4fc3d4));
    const auto stretched = EditorLogo::downscaleLogoImage (tiny, 10);
    // The last pixel of the 200 x 10 result shows that the stretch fills the image to its edge
    // without fading out.
    const auto corner = stretched.getPixelAt (199, 9);
    EXPECT_EQ (corner.getAlpha(), 255);
    EXPECT_NEAR (corner.getRed(), 0x4f, 1);
    EXPECT_NEAR (corner.getBlue(), 0xd4, 1);

    const auto logo = EditorLogo::makeTopBarLogo (EditorLogo::decodeEmbeddedLogo());
    ASSERT_TRUE (logo.isValid());
    EXPECT_EQ (logo.getWidth(), 200);
    // A null source image must come back as a null image.
    EXPECT_FALSE (EditorLogo::makeHelpLogo ({}).isValid());
}
