/*
 * Lays out the module palette as rows under headings, draws it, and turns the pointer into clicks,
 * drags, favourites and collapsed sections. Changes to the lists go through rebuild, which makes
 * rows and headers from the catalogue, then the shapes and texts derived from them, and raises
 * layoutVersion so that the kept picture is redrawn. A hover change skips the layout and only
 * regroups the row shapes. A press is remembered in mouseDown and ends either as a drag or, in
 * mouseUp, as a click.
 */
#include "PaletteBar.h"

#include "canvas/ModuleCatalogue.h"
#include "ui/ThudvaneTheme.h"

namespace
{
constexpr int kItemX = 16;
constexpr int kItemWidth = 130;
constexpr int kTop = 12;
constexpr int kRowHeight = 28;
constexpr int kRowPitch = 34;
constexpr int kHeadingHeight = 18;
constexpr int kCollapsedHeadingHeight = 20;
constexpr int kFirstRowOffset = 22;     // from a heading's top to its first row
constexpr int kSectionGap = 36;         // after a section's rows (34 m + 36 to the next heading)
constexpr int kCollapsedPitch = 40;
constexpr int kBottomMargin = 16;
// Equals kTop + kFirstRowOffset (12 + 22), the place a first row has under any heading at the top;
// change them together.
constexpr int kFavouritesFirstRowY = 34;
// Equals kTop + kSectionGap (12 + 36), so the first category follows the favourites at the usual
// distance.
constexpr int kFavouritesSectionExtra = 48;

constexpr float kStarOuterRadius = 6.0f;
constexpr float kStarInnerRatio = 0.42f;

const juce::Colour kFavouriteStarColour { 0xffe8c04a };

const juce::String kDragPrefix { "palette:" };

// A category heading's triangle takes a square of this size at its left; its text starts after it.
int triangleSize (const PaletteHeader& header) { return std::min (header.w, 11); }
// For a 130 px heading this is 11 + 3 = 14. The minima keep the indent from exceeding the width of
// a very narrow one.
int textIndent (const PaletteHeader& header) { return triangleSize (header) + std::min (header.w - triangleSize (header), 3); }

// Ten corners, 36 degrees apart, alternate between the outer and inner radius, starting at the top
// because y grows downwards. The star is centred on (0, 0), so a plain translation puts it in
// place.
juce::Path makeStarShape()
{
    juce::Path star;
    for (int i = 0; i < 10; ++i)
    {
        const float radius = i % 2 == 0 ? kStarOuterRadius : kStarOuterRadius * kStarInnerRatio;
        const float angle = juce::degreesToRadians (36.0f * (float) i);
        const juce::Point<float> p { radius * std::sin (angle), -radius * std::cos (angle) };

        if (i == 0)
            star.startNewSubPath (p);
        else
            star.lineTo (p);
    }
    star.closeSubPath();
    return star;
}
} // namespace

PaletteBar::PaletteBar() : starShape (makeStarShape())
{
    // The stroke is turned into a path that can be filled, so that many outline stars can be
    // joined into one path and drawn together.
    juce::PathStrokeType (1.1f).createStrokedPath (starOutline, starShape);

    // mouseDrag calls through this function object, which by default starts a real drag in the
    // parent container.
    startDrag = [this] (const juce::String& description, const juce::Image& image)
    { startDragInContainer (description, image); };

    rebuild();
    setInterceptsMouseClicks (true, false);
}

// Replaces the list without calling onFavouritesChanged; only toggleFavourite reports a change.
// setCollapsedCategories and its toggle are split in the same way.
void PaletteBar::setFavourites (const std::vector<std::pair<int, int>>& newFavourites)
{
    favourites = newFavourites;
    rebuild();
    repaint();
}

void PaletteBar::setCollapsedCategories (const juce::StringArray& names)
{
    collapsedCategories = names;
    rebuild();
    repaint();
}

// A new favourite goes to the end of the list and so to the bottom of its section. The numbers
// come by value, so they survive the rebuild that clears the row they were read from.
void PaletteBar::toggleFavourite (int kind, int sub)
{
    const auto pair = std::make_pair (kind, sub);
    if (auto it = std::find (favourites.begin(), favourites.end(), pair); it != favourites.end())
        favourites.erase (it);
    else
        favourites.push_back (pair);

    rebuild();
    repaint();

    if (onFavouritesChanged != nullptr)
        onFavouritesChanged (favourites);
}

void PaletteBar::toggleCategoryCollapsed (const PaletteHeader& header)
{
    const auto name = header.text; // the header itself goes with the rebuild

    if (collapsedCategories.contains (name))
        collapsedCategories.removeString (name);
    else
        collapsedCategories.add (name);

    rebuild();
    repaint();

    if (onCollapsedCategoriesChanged != nullptr)
        onCollapsedCategoriesChanged (collapsedCategories);
}

// Works from top to bottom with y as the top of the next section. It clears the vectors, so
// references to rows or headers held from before are dead afterwards.
void PaletteBar::rebuild()
{
    rows.clear();
    headers.clear();
    const auto catalogue = ModuleCatalogue();

    int y = kTop;
    int favouriteCount = 0;

    for (const auto& [kind, sub] : favourites)
    {
        const auto match = std::find_if (catalogue.begin(), catalogue.end(),
                                         [kind = kind, sub = sub] (const auto& e) { return e.kind == kind && e.sub == sub; });
        // A favourite the catalogue does not know gets no row and no gap, but stays in the list
        // and is still handed to onFavouritesChanged.
        if (match == catalogue.end())
            continue;

        rows.push_back ({ kItemX, kFavouritesFirstRowY + kRowPitch * favouriteCount, kItemWidth, kRowHeight,
                          kind, sub, match->label });
        ++favouriteCount;
    }

    if (favouriteCount > 0)
    {
        // The first false marks this as no category: it gets no triangle, no hover and no
        // collapsing.
        headers.push_back ({ "FAVORITES", kItemX, kTop, kItemWidth, kHeadingHeight, false, false });
        // Two favourites end at 34 + 34 + 28 = 96 and the next heading starts at 68 + 48 = 116.
        // Without favourites y stays at kTop.
        y = kRowPitch * favouriteCount + kFavouritesSectionExtra;
    }

    // Each pass handles one run of neighbouring entries with the same category. The run holds at
    // least its first entry, so the loop moves on every time.
    for (auto run = catalogue.begin(); run != catalogue.end();)
    {
        const juce::String category (run->category);
        // category is a juce::String, so this compares the text and not the char pointers.
        const auto runEnd = std::find_if (run, catalogue.end(), [&category] (const auto& e) { return category != e.category; });

        if (collapsedCategories.contains (category))
        {
            headers.push_back ({ category, kItemX, y, kItemWidth, kCollapsedHeadingHeight, true, true });
            y += kCollapsedPitch;
        }
        else
        {
            headers.push_back ({ category, kItemX, y, kItemWidth, kHeadingHeight, true, false });
            int j = 0;
            for (auto entry = run; entry != runEnd; ++entry, ++j)
                rows.push_back ({ kItemX, y + kFirstRowOffset + kRowPitch * j, kItemWidth, kRowHeight,
                                  entry->kind, entry->sub, entry->label });
            // j is now the number of rows. Four rows start 22, 56, 90 and 124 px below the
            // heading, and the next heading comes at 4 * 34 + 36 = 172.
            y += kRowPitch * j + kSectionGap;
        }

        run = runEnd;
    }

    setSize (barWidth, y + kBottomMargin);
    // paint compares this number, so a change that leaves the size and hover area alone still
    // renews the kept picture.
    ++layoutVersion;
    updateRowShapes();
    updateTexts();
}

// Glyphs are laid out here once per rebuild, so that painting only has to draw them.
void PaletteBar::updateTexts()
{
    rowLabels.clear();
    // The label starts 20 px in, past the dot, and leaves 18 px at the right for the star: 92 px
    // in a 130 px row. The maximum keeps the width from going negative.
    for (const auto& row : rows)
        rowLabels.addFittedText (juce::Font (13.0f), row.label, (float) row.x + 20.0f, (float) row.y,
                                 (float) (std::max (row.w - 20, 18) - 18), (float) row.h,
                                 juce::Justification::centredLeft, 1);

    headerTexts.clear();
    for (const auto& header : headers)
    {
        const auto area = header.isCategory ? header.getBounds().withTrimmedLeft (textIndent (header)) : header.getBounds();

        // One entry for each header in the same order, because paintBar uses one index for both.
        auto& text = headerTexts.emplace_back();
        text.addFittedText (juce::Font (11.5f, juce::Font::bold), header.text, (float) area.getX(), (float) area.getY(),
                            (float) area.getWidth(), (float) area.getHeight(), juce::Justification::centredLeft, 1);
    }
}

int PaletteBar::rowIndexAt (juce::Point<int> p) const
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].getBounds().contains (p))
            return (int) i;

    return -1;
}

bool PaletteBar::isFavourite (const PaletteRow& row) const
{
    return std::find (favourites.begin(), favourites.end(), std::make_pair (row.kind, row.sub)) != favourites.end();
}

// Gathers the rows' shapes into one path per colour, so paintBar fills a few paths instead of
// several per row. The hovered row's background and outline star are left out because paintBar
// draws them separately and brighter.
void PaletteBar::updateRowShapes()
{
    // Looked up anew because a rebuild can put another row under a pointer that has not moved.
    shapesHoveredRow = rowIndexAt (hoverPos);
    rowShapes.clear();
    plainStars.clear();
    favouriteStars.clear();

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        const auto colour = moduleCategoryColour (row.kind, row.sub);
        auto shapes = std::find_if (rowShapes.begin(), rowShapes.end(), [colour] (const auto& s) { return s.colour == colour; });
        if (shapes == rowShapes.end())
            shapes = rowShapes.insert (rowShapes.end(), { colour, {}, {} });

        const bool hovered = (int) i == shapesHoveredRow;
        if (! hovered)
            shapes->backgrounds.addRoundedRectangle (row.getBounds().toFloat(), 5.0f);

        shapes->dots.addEllipse ((float) row.x + 8.0f, (float) row.y + (float) row.h / 2.0f - 3.0f, 6.0f, 6.0f);

        const auto centre = row.getStarBounds().toFloat().getCentre();
        const auto place = juce::AffineTransform::translation (centre.x, centre.y);
        if (isFavourite (row))
            favouriteStars.addPath (starShape, place);
        else if (! hovered)
            plainStars.addPath (starOutline, place);
    }
}

//==============================================================================
juce::Rectangle<int> PaletteBar::hoverAreaAt (juce::Point<int> p) const
{
    // The favourites heading is skipped, as it does not react to the pointer.
    for (const auto& header : headers)
        if (header.isCategory && header.getBounds().contains (p))
            return header.getBounds();

    for (const auto& row : rows)
        if (row.getBounds().contains (p))
            return row.getBounds();

    return {};
}

void PaletteBar::setHoverPosition (juce::Point<int> p)
{
    // Only a row or a category heading changes with the pointer; repaint what it leaves and enters.
    const auto before = hoverAreaAt (hoverPos);
    hoverPos = p;
    const auto after = hoverAreaAt (hoverPos);

    if (before != after)
    {
        // Moving between headings, or between a heading and empty space, leaves the hovered row at
        // -1, and the shapes can stay as they are.
        if (rowIndexAt (hoverPos) != shapesHoveredRow)
            updateRowShapes();

        repaint (before);
        repaint (after);
    }
}

void PaletteBar::mouseMove (const juce::MouseEvent& e)
{
    setHoverPosition (e.getPosition());
}

void PaletteBar::mouseExit (const juce::MouseEvent&)
{
    // Rows and headings start at x = 16, so this point hits none of them and clears the hover.
    setHoverPosition ({ -1, -1 });
}

// Headings are tried first, then stars, then whole rows, so a press on a star changes the
// favourite without arming a click or drag.
void PaletteBar::mouseDown (const juce::MouseEvent& e)
{
    pressed = false;
    dragStarted = false;
    const auto p = e.getPosition();

    for (const auto& header : headers)
    {
        if (header.isCategory && header.getBounds().contains (p))
        {
            toggleCategoryCollapsed (header);
            // The toggle has rebuilt headers, so the loop must not go on over it; the same holds
            // for rows after a star press.
            return;
        }
    }

    for (const auto& row : rows)
    {
        if (row.getStarBounds().contains (p))
        {
            toggleFavourite (row.kind, row.sub);
            return;
        }
    }

    for (const auto& row : rows)
    {
        if (row.getBounds().contains (p))
        {
            pressed = true;
            pressPos = p;
            // The module itself is remembered, not a row index, which a rebuild during the press
            // could make wrong.
            pressedKind = row.kind;
            pressedSub = row.sub;
            return;
        }
    }
}

void PaletteBar::mouseDrag (const juce::MouseEvent& e)
{
    if (! pressed || dragStarted)
        return;

    // The distance is cut to a whole number: 5.9 px still counts as 5 and the press stays a click,
    // while 6 px begins a drag.
    if ((int) e.getPosition().toFloat().getDistanceFrom (pressPos.toFloat()) < 6)
        return;

    // Set before the drag starts, so later moves do not start another and mouseUp does not report
    // a click.
    dragStarted = true;

    juce::String label;
    // A favourite has two rows while its category is open, but both carry the same label, so the
    // first will do. If no row is left, the label stays empty and the drag has no picture.
    for (const auto& row : rows)
    {
        if (row.kind == pressedKind && row.sub == pressedSub)
        {
            label = row.label;
            break;
        }
    }

    // The description names the module as kind and sub-kind, for example "palette:4:18" for the
    // PhatFilter.
    if (startDrag != nullptr)
        startDrag (kDragPrefix + juce::String (pressedKind) + ":" + juce::String (pressedSub), makePaletteDragImage (label));
}

void PaletteBar::mouseUp (const juce::MouseEvent&)
{
    // The press state is read and then cleared before the callback runs, so the callback finds the
    // bar ready for the next press.
    const bool clicked = pressed && ! dragStarted;
    pressed = false;
    dragStarted = false;

    if (clicked && onModuleClicked != nullptr)
        onModuleClicked (pressedKind, pressedSub);
}

void PaletteBar::startDragInContainer (const juce::String& description, const juce::Image& dragImage)
{
    // Without a drag container among the parents nothing happens. The last argument keeps the drag
    // from leaving for other windows.
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
        container->startDragging (description, this, juce::ScaledImage (dragImage, 1.0), false);
}

//==============================================================================
void PaletteBar::paint (juce::Graphics& g)
{
    // At 1:1 the bar is copied from a kept picture of itself, drawn again only when its lists, its
    // size or the row or heading under the pointer change. At other zooms it is drawn directly.
    if (! juce::approximatelyEqual (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f))
    {
        paintBar (g);
        return;
    }

    const auto hoverArea = hoverAreaAt (hoverPos);
    // The hover area is compared as well as the version, since moving the pointer changes the
    // picture without a rebuild.
    if (keptPicture.getBounds() != getLocalBounds() || keptPictureVersion != layoutVersion || keptHoverArea != hoverArea)
    {
        // The image needs neither alpha nor clearing, because paintBar first fills all of it with
        // the background. The minimum of 1 avoids asking for an image without pixels.
        keptPicture = juce::Image (juce::Image::RGB, std::max (1, getWidth()), std::max (1, getHeight()), false);
        keptPictureVersion = layoutVersion;
        keptHoverArea = hoverArea;
        juce::Graphics picture (keptPicture);
        paintBar (picture);
    }

    g.drawImageAt (keptPicture, 0, 0);
}

void PaletteBar::paintBar (juce::Graphics& g)
{
    g.fillAll (ThudvaneTheme::background);

    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawLine ((float) getWidth(), 0.0f, (float) getWidth(), (float) getHeight(), 1.0f);

    // Headings outside the area being repainted are skipped; the joined row paths are left to the
    // graphics context to clip.
    const auto clip = g.getClipBounds();

    for (size_t i = 0; i < headers.size(); ++i)
        if (clip.intersects (headers[i].getBounds()))
            paintHeader (g, headers[i], headerTexts[i]);

    // Rows never overlap, so each layer may be drawn for all of them at once.
    const auto* hovered = juce::isPositiveAndBelow (shapesHoveredRow, (int) rows.size()) ? &rows[(size_t) shapesHoveredRow] : nullptr;

    // The rows lie on the bar's opaque background, so their tints are drawn as the opaque colours
    // they make there: the same pixels, without blending each one.
    for (const auto& shapes : rowShapes)
    {
        g.setColour (ThudvaneTheme::background.overlaidWith (shapes.colour.withAlpha (0.15f)));
        g.fillPath (shapes.backgrounds);
    }

    if (hovered != nullptr)
    {
        const auto colour = moduleCategoryColour (hovered->kind, hovered->sub);
        g.setColour (ThudvaneTheme::background.overlaidWith (colour.withAlpha (0.32f)));
        g.fillRoundedRectangle (hovered->getBounds().toFloat(), 5.0f);
    }

    // Dots come after the hovered row's background, which would otherwise cover that row's dot.
    for (const auto& shapes : rowShapes)
    {
        g.setColour (shapes.colour);
        g.fillPath (shapes.dots);
    }

    g.setColour (ThudvaneTheme::textPrimary.withAlpha (0.92f));
    rowLabels.draw (g);

    g.setColour (kFavouriteStarColour);
    g.fillPath (favouriteStars);

    g.setColour (juce::Colours::white.withAlpha (0.28f));
    g.fillPath (plainStars);

    // This star was kept out of plainStars, so it is drawn once at 0.5 and not blended over the
    // fainter one.
    if (hovered != nullptr && ! isFavourite (*hovered))
    {
        const auto centre = hovered->getStarBounds().toFloat().getCentre();
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.fillPath (starOutline, juce::AffineTransform::translation (centre.x, centre.y));
    }
}

void PaletteBar::paintHeader (juce::Graphics& g, const PaletteHeader& header, const juce::GlyphArrangement& text) const
{
    const bool hovered = header.isCategory && header.getBounds().contains (hoverPos);
    g.setColour (hovered ? ThudvaneTheme::textPrimary : ThudvaneTheme::textSecondary);
    text.draw (g);

    if (! header.isCategory)
        return;

    // Centres the 7 x 8 triangle in its square: 2 px from the left, and 5 px down in an 18 px
    // heading or 6 in a collapsed 20 px one. It points right when collapsed and down when open.
    const float cx = (float) (header.x + (triangleSize (header) - 7) / 2);
    const float cy = (float) (header.y + (header.h - 8) / 2);

    juce::Path triangle;
    if (header.collapsed)
        triangle.addTriangle (cx, cy, cx + 7.0f, cy + 4.0f, cx, cy + 8.0f);
    else
        triangle.addTriangle (cx, cy, cx + 7.0f, cy, cx + 3.5f, cy + 8.0f);
    g.fillPath (triangle);
}

//==============================================================================
juce::Image makePaletteDragImage (const juce::String& label)
{
    // An empty label gives a null image, not an empty badge.
    if (label.isEmpty())
        return {};

    // The width is estimated at 6 px a letter and not measured: "Gain" gives 24 + 18 = 42, while
    // "FM" is held at 22 + 18 = 40. A label that needs more room is shortened with an ellipsis by
    // drawText.
    const int width = std::max (22, 6 * label.length()) + 18;
    const int height = 20;

    // Cleared to transparent, so that what lies beneath shows around the rounded corners and
    // through the tint.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);

    g.setColour (ThudvaneTheme::accent.withAlpha (0.28f));
    g.fillRoundedRectangle (image.getBounds().toFloat(), 5.0f);

    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.drawText (label, image.getBounds(), juce::Justification::centred, true);

    return image;
}
