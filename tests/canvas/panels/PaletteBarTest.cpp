/*
 * Drives a palette bar with mouse events and reads back its rows, headings, callbacks and painted
 * pixels; a last test checks the catalogue and colours behind it. Favourites and collapsed
 * categories are the two lists that shape the layout, and a change to either moves rows and
 * headings, so positions are looked up again after it. The callbacks record what the user's
 * gestures report, which lets the tests tell a click, a drag, a star and a heading apart.
 */
#include "canvas/ModuleCatalogue.h"
#include "canvas/PaletteBar.h"
#include "support/GuiFixture.h"
#include "ui/ThudvaneTheme.h"

namespace Thudvane::Testing
{
namespace
{
using Rect = juce::Rectangle<int>;

// Records each callback in a list, so tests can check how often it came as well as what it
// carried.
class PaletteBarTest : public GuiTest
{
protected:
    PaletteBar palette;

    std::vector<std::pair<int, int>> clicked;
    std::vector<std::vector<std::pair<int, int>>> favouriteReports;
    std::vector<juce::StringArray> collapseReports;
    std::vector<std::pair<juce::String, juce::Image>> drags;

    void SetUp() override
    {
        GuiTest::SetUp();
        palette.onModuleClicked = [this] (int kind, int sub) { clicked.emplace_back (kind, sub); };
        palette.onFavouritesChanged = [this] (const auto& list) { favouriteReports.push_back (list); };
        palette.onCollapsedCategoriesChanged = [this] (const auto& names) { collapseReports.push_back (names); };
        // Takes the place of a real drag, so the description and image can be checked without a
        // drag running.
        palette.startDrag = [this] (const juce::String& description, const juce::Image& image)
        { drags.emplace_back (description, image); };
    }

    // A favourite appears twice, first at the top and again in its category, and `which` picks
    // among equal labels. It is counted down just on a label match, because && stops before it
    // otherwise. The result refers into the palette's own rows, so copy what you need before
    // changing a list.
    const PaletteRow& row (const juce::String& label, int which = 0) const
    {
        for (const auto& r : palette.getRows())
            if (r.label == label && which-- == 0)
                return r;
        // A reference needs a row to refer to; the exception fails the test and names the missing
        // label.
        throw std::runtime_error ("no row " + label.toStdString());
    }

    std::vector<int> headingTops() const
    {
        std::vector<int> tops;
        for (const auto& h : palette.getHeaders())
            tops.push_back (h.y);
        return tops;
    }
};

// The numbers follow one scheme: 36 pixels for a section plus 34 per row, starting at 12. FILTERS
// has 4 rows, so EQ starts at 82 + 36 + 136 = 254. A collapsed section takes 40, and 16 pixels
// close the list: with eight collapsed, 12 + 320 + 16 = 348.
TEST_F (PaletteBarTest, LayoutFollowsFavouritesAndCollapsedCategories)
{
    const juce::StringArray all { "GROUPS", "FILTERS", "EQ", "DISTORTION", "DYNAMICS", "SPATIAL", "MODULATION FX", "UTILITIES" };

    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> favourites;
        juce::StringArray collapsed;
        int height;
        std::vector<int> headingTops;
    };

    // Pairs without a row, such as { 9, 9 }, are skipped, and a list of nothing but these brings
    // no favourites heading. Category names must match in case, so "filters" collapses nothing.
    // Two real favourites add 36 + 68 = 104 above GROUPS, moving it from 12 to 116.
    const Case cases[] = {
        { "plain", {}, {}, 1676, { 12, 82, 254, 358, 530, 770, 908, 1080 } },
        { "all collapsed", {}, all, 348, { 12, 52, 92, 132, 172, 212, 252, 292 } },
        { "favourites without a row", { { 9, 9 }, { 4, 5 } }, {}, 1676, { 12, 82, 254, 358, 530, 770, 908, 1080 } },
        { "lower-case name", {}, { "filters" }, 1676, { 12, 82, 254, 358, 530, 770, 908, 1080 } },
        { "two favourites", { { 4, 30 }, { 9, 9 }, { 1, 1 } }, { "UTILITIES" }, 1240,
          { 12, 116, 186, 358, 462, 634, 874, 1012, 1184 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both lists are set in each pass, so no case inherits from the one before.
        palette.setFavourites (c.favourites);
        palette.setCollapsedCategories (c.collapsed);
        EXPECT_EQ (palette.getWidth(), 162);
        EXPECT_EQ (palette.getHeight(), c.height);
        EXPECT_EQ (headingTops(), c.headingTops);
    }

    // The last case: favourites on top in the order starred, then again in their categories.
    EXPECT_EQ (palette.getHeaders()[0].text, "FAVORITES");
    // Marks the heading as one that can't be collapsed.
    EXPECT_FALSE (palette.getHeaders()[0].isCategory);
    EXPECT_EQ (palette.getRows()[0].label, "Sub Generator");
    EXPECT_EQ (palette.getRows()[0].getBounds(), Rect (16, 34, 130, 28));
    EXPECT_EQ (palette.getRows()[1].label, "Filter");
    EXPECT_EQ (palette.getRows()[1].getBounds(), Rect (16, 68, 130, 28));
    EXPECT_EQ (row ("Group").getBounds(), Rect (16, 138, 130, 28));
    EXPECT_EQ (palette.getHeaders().back().getBounds(), Rect (16, 1184, 130, 20));
    EXPECT_TRUE (palette.getHeaders().back().collapsed);

    // Setting the lists from code reports nothing; the callbacks are for the user's own changes.
    // An owner that stores reported lists and sets them again thus causes no loop.
    EXPECT_TRUE (favouriteReports.empty());
    EXPECT_TRUE (collapseReports.empty());
}

// Press, move and release are sent one by one, because the module may be added just at the
// release, and not at all once a drag has begun.
TEST_F (PaletteBarTest, ARowClickAddsOnReleaseAndADragStartsAtSixPixels)
{
    const auto centre = row ("Sub Generator").getBounds().getCentre().toFloat();

    Mouse::down (palette, centre);
    EXPECT_TRUE (clicked.empty());
    // A move of (3, 4) is 5 pixels long, short of the six, so the release still counts as a click.
    Mouse::drag (palette, centre, centre + juce::Point<float> (3.0f, 4.0f));
    Mouse::up (palette, centre, centre + juce::Point<float> (3.0f, 4.0f));
    EXPECT_EQ (clicked, (std::vector<std::pair<int, int>> { { 4, 30 } }));
    EXPECT_TRUE (drags.empty());

    // The first point is exactly 6 pixels away and starts the drag; the second must not start
    // another, and the release must not add the module.
    Mouse::pressDragRelease (palette, centre, { centre + juce::Point<float> (6.0f, 0.0f), centre + juce::Point<float> (20.0f, 9.0f) });
    EXPECT_EQ (clicked.size(), 1u);
    ASSERT_EQ (drags.size(), 1u);
    // The drop target gets the module as text, kind then sub.
    EXPECT_EQ (drags[0].first, "palette:4:30");
    EXPECT_EQ (drags[0].second.getBounds(), Rect (0, 0, 96, 20));
}

// Stars lie on rows, so a click there must change the favourites without also adding the module.
TEST_F (PaletteBarTest, StarsAndHeadingsToggleWithoutAddingModules)
{
    const auto filterStar = row ("Filter").getStarBounds().getCentre().toFloat();
    Mouse::click (palette, filterStar);
    ASSERT_EQ (favouriteReports.size(), 1u);
    EXPECT_EQ (favouriteReports[0], (std::vector<std::pair<int, int>> { { 1, 1 } }));
    // The starred row now leads the list, above its category.
    EXPECT_EQ (palette.getRows()[0].label, "Filter");

    // Unstarring the favourite row removes it from both places.
    Mouse::click (palette, palette.getRows()[0].getStarBounds().getCentre().toFloat());
    EXPECT_TRUE (palette.getFavourites().empty());
    EXPECT_EQ (palette.getHeaders()[0].text, "GROUPS");

    // Copied, since the click rebuilds the headings.
    const auto eqHeading = palette.getHeaders()[2];
    ASSERT_EQ (eqHeading.text, "EQ");
    Mouse::click (palette, eqHeading.getBounds().getCentre().toFloat());
    ASSERT_EQ (collapseReports.size(), 1u);
    EXPECT_EQ (collapseReports[0], juce::StringArray ("EQ"));
    // Reads the heading again; collapsing EQ moves what lies below it, not EQ itself.
    Mouse::click (palette, palette.getHeaders()[2].getBounds().getCentre().toFloat());
    EXPECT_TRUE (palette.getCollapsedCategories().isEmpty());

    // The favourites heading is no button.
    palette.setFavourites ({ { 1, 1 } });
    Mouse::click (palette, palette.getHeaders()[0].getBounds().getCentre().toFloat());
    // Still the two reports from collapsing and opening EQ.
    EXPECT_EQ (collapseReports.size(), 2u);

    EXPECT_TRUE (clicked.empty());
    EXPECT_TRUE (drags.empty());
}

// Compares single pixels at places where one colour lies alone: margin, category dot, star and
// bare row.
TEST_F (PaletteBarTest, PaintsTheColoursItsRowsAndStarsAreFixedTo)
{
    // Makes { 3, 0 }, Easy Compressor, the one starred module, so its star shows the favourite's
    // colour.
    palette.setFavourites ({ { 3, 0 } });
    const auto image = paintToImage (palette);

    EXPECT_EQ (argb (image.getPixelAt (4, 4)), argb (ThudvaneTheme::background));

    for (const auto* label : { "Filter", "Easy Compressor", "Advanced EQ", "Gain", "Flanger" })
    {
        const auto& r = row (label);
        EXPECT_EQ (argb (image.getPixelAt (r.x + 11, r.y + r.h / 2)), argb (moduleCategoryColour (r.kind, r.sub))) << label;
    }

    const auto star = row ("Easy Compressor").getStarBounds().getCentre();
    EXPECT_EQ (argb (image.getPixelAt (star.x, star.y)), 0xffe8c04au);

    // A row's tint, brighter under the pointer: the category colour at alpha 0.15, or 0.32.
    const auto& delay = row ("Delay");
    // A point near the row's top edge that shows nothing but the tint.
    const juce::Point<int> plain { delay.x + 114, delay.y + 3 };
    const auto tint = [] (float alpha) { return ThudvaneTheme::background.overlaidWith (ThudvaneTheme::blue.withAlpha (alpha)); };
    EXPECT_TRUE (nearColour (image.getPixelAt (plain.x, plain.y), tint (0.15f), 1));

    // Moves the pointer in and out again and paints after each step, so the highlight has to go as
    // well as come.
    Mouse::move (palette, plain.toFloat());
    EXPECT_TRUE (nearColour (paintToImage (palette).getPixelAt (plain.x, plain.y), tint (0.32f), 1));
    Mouse::exit (palette);
    EXPECT_TRUE (nearColour (paintToImage (palette).getPixelAt (plain.x, plain.y), tint (0.15f), 1));
}

TEST_F (PaletteBarTest, APaintAfterAListChangeShowsTheNewLists)
{
    // Each paint reflects the lists as they are now, however often the bar was painted before.
    // Swapping the one favourite keeps the bar's size but changes its first row.
    const auto gainColour = moduleCategoryColour (row ("Gain").kind, row ("Gain").sub);
    palette.setFavourites ({ { 3, 0 } });
    const auto& first = palette.getRows().front();
    // Worked out before the next change, as `first` refers into the rows that it replaces.
    const juce::Point<int> firstDot { first.x + 11, first.y + first.h / 2 };
    const auto sizeBefore = palette.getBounds();
    // The dot must differ beforehand, or the match after the swap would prove nothing.
    EXPECT_NE (argb (paintToImage (palette).getPixelAt (firstDot.x, firstDot.y)), argb (gainColour));

    palette.setFavourites ({ { row ("Gain").kind, row ("Gain").sub } });
    // With the size unchanged, a resize can't be what brings the new picture.
    ASSERT_EQ (palette.getBounds(), sizeBefore);
    EXPECT_EQ (argb (paintToImage (palette).getPixelAt (firstDot.x, firstDot.y)), argb (gainColour));

    // Collapsing a category moves the rows below it up; they are painted where they now lie.
    palette.setFavourites ({});
    // Looks the row up at each call, so the result is the dot's place at that moment.
    const auto dotOf = [this] (const char* label) { const auto& r = row (label); return juce::Point<int> { r.x + 11, r.y + r.h / 2 }; };
    const auto gainBefore = dotOf ("Gain");
    // Painted for its effect alone, so that the next picture follows one of the old layout.
    paintToImage (palette);

    palette.setCollapsedCategories ({ "FILTERS" });
    const auto gainAfter = dotOf ("Gain");
    // Makes sure the row really moved, or the pixel check would pass on the old picture.
    ASSERT_LT (gainAfter.y, gainBefore.y);
    EXPECT_EQ (argb (paintToImage (palette).getPixelAt (gainAfter.x, gainAfter.y)), argb (moduleCategoryColour (row ("Gain").kind, row ("Gain").sub)));
}

// Ties the catalogue's rows to the colours the bar paints with, including pairs that have no row.
TEST (ModuleCatalogue, RowsAndCategoryColours)
{
    const auto catalogue = ModuleCatalogue();
    ASSERT_EQ (catalogue.size(), 40u);
    EXPECT_EQ (juce::String (catalogue[36].label), "Sub Generator");
    EXPECT_EQ (moduleCatalogueLabel (4, 30), "Sub Generator");
    // A group-out has no row, and the answer for that is an empty label.
    EXPECT_EQ (moduleCatalogueLabel (4, 26), "");

    struct Case
    {
        const char* category;
        juce::Colour colour;
    };

    const Case categories[] = {
        { "GROUPS", ThudvaneTheme::grey }, { "FILTERS", ThudvaneTheme::yellow }, { "EQ", ThudvaneTheme::violet },
        { "DISTORTION", ThudvaneTheme::orange }, { "DYNAMICS", ThudvaneTheme::cyan }, { "SPATIAL", ThudvaneTheme::blue },
        { "MODULATION FX", ThudvaneTheme::magenta }, { "UTILITIES", ThudvaneTheme::grey },
    };

    for (const auto& entry : catalogue)
        for (const auto& c : categories)
        {
            if (juce::String (entry.category) == c.category)
            {
                EXPECT_EQ (argb (moduleCategoryColour (entry.kind, entry.sub)), argb (c.colour)) << entry.label;
            }
        }

    // An empty slot and an unknown kind fall back to the outline colour, while kind 4 with a sub
    // that has no row still gets the utilities' grey.
    EXPECT_EQ (argb (moduleCategoryColour (0, 0)), argb (ThudvaneTheme::outline));
    EXPECT_EQ (argb (moduleCategoryColour (4, 5)), argb (ThudvaneTheme::grey));
    EXPECT_EQ (argb (moduleCategoryColour (7, 1)), argb (ThudvaneTheme::outline));

    // Without a label there is nothing to draw, so the image is invalid, not merely blank.
    EXPECT_FALSE (makePaletteDragImage ("").isValid());
}
} // namespace
} // namespace Thudvane::Testing
