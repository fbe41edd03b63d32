#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

// One module row of the palette.
struct PaletteRow
{
    int x = 0, y = 0, w = 0, h = 0;
    int kind = 0, sub = 0;
    juce::String label;

    juce::Rectangle<int> getBounds() const noexcept { return { x, y, w, h }; }

    // The favourite star, 12 x 12 near the row's right end.
    juce::Rectangle<int> getStarBounds() const noexcept { return { x + w - 16, y + 3, 12, 12 }; }
};

// A heading of the palette: a category (which a click collapses or expands) or "FAVORITES".
struct PaletteHeader
{
    juce::String text;
    int x = 0, y = 0, w = 0, h = 0;
    bool isCategory = true;
    bool collapsed = false;

    juce::Rectangle<int> getBounds() const noexcept { return { x, y, w, h }; }
};

// The strip of addable modules on the left of the editor: the catalogue under collapsible
// category headings, favourites on top. It holds no patch state: it mirrors the favourites and
// collapsed categories kept in the patch (the owner hands them in after every restore) and reports
// clicks, favourite and collapse changes through its callbacks. A row dragged further than a few
// pixels starts a "palette:<kind>:<sub>" drag.
class PaletteBar : public juce::Component
{
public:
    static constexpr int barWidth = 162;

    PaletteBar();

    std::function<void (int kind, int sub)> onModuleClicked;
    std::function<void (const std::vector<std::pair<int, int>>&)> onFavouritesChanged;
    std::function<void (const juce::StringArray&)> onCollapsedCategoriesChanged;

    // Starts the drag of a row. The default hands it to the enclosing drag-and-drop container
    // (nothing without one); tests put a recorder here, since a real drag needs a held button.
    std::function<void (const juce::String& description, const juce::Image& dragImage)> startDrag;

    // Mirror the patch's lists; they do not call the change callbacks.
    void setFavourites (const std::vector<std::pair<int, int>>& newFavourites);
    void setCollapsedCategories (const juce::StringArray& names);

    // A star or heading click: change the list, then report it.
    void toggleFavourite (int kind, int sub);
    void toggleCategoryCollapsed (const PaletteHeader& header);

    // Lays out headings and rows for the current lists and sizes the bar to them.
    void rebuild();

    const std::vector<PaletteRow>& getRows() const noexcept { return rows; }
    const std::vector<PaletteHeader>& getHeaders() const noexcept { return headers; }
    const std::vector<std::pair<int, int>>& getFavourites() const noexcept { return favourites; }
    const juce::StringArray& getCollapsedCategories() const noexcept { return collapsedCategories; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void startDragInContainer (const juce::String& description, const juce::Image& dragImage);

    // The area whose look depends on the pointer at p: a row or a category heading; empty elsewhere.
    juce::Rectangle<int> hoverAreaAt (juce::Point<int> p) const;
    void setHoverPosition (juce::Point<int> p);

    // The rows' shapes, gathered per colour so that a paint fills a few cached paths. The hovered
    // row's background and plain star are left out: it draws its own, brighter.
    void updateRowShapes();
    void updateTexts();
    int rowIndexAt (juce::Point<int> p) const;
    bool isFavourite (const PaletteRow&) const;

    void paintBar (juce::Graphics&);
    void paintHeader (juce::Graphics&, const PaletteHeader&, const juce::GlyphArrangement& text) const;

    std::vector<PaletteRow> rows;
    std::vector<PaletteHeader> headers;
    std::vector<std::pair<int, int>> favourites;
    juce::StringArray collapsedCategories;

    juce::Point<int> hoverPos { -1, -1 };
    bool pressed = false;
    bool dragStarted = false;
    juce::Point<int> pressPos;
    int pressedKind = 0, pressedSub = 0;

    // The star, centred on (0, 0), filled and as a 1.1 px outline.
    juce::Path starShape, starOutline;

    struct ColourShapes
    {
        juce::Colour colour;
        juce::Path backgrounds, dots;
    };

    std::vector<ColourShapes> rowShapes;
    juce::Path plainStars, favouriteStars;
    juce::GlyphArrangement rowLabels;
    std::vector<juce::GlyphArrangement> headerTexts; // one per heading
    int shapesHoveredRow = -1;

    // The bar as drawn at 1:1, with the layout count and the hovered area it was drawn for.
    juce::Image keptPicture;
    int layoutVersion = 0, keptPictureVersion = -1;
    juce::Rectangle<int> keptHoverArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PaletteBar)
};

// The image a dragged palette row shows: the module's label on an accent pill; empty for no label.
juce::Image makePaletteDragImage (const juce::String& label);
