#include "CanvasBackground.h"

#include "canvas/CanvasGeometry.h"
#include "ui/ThudvaneTheme.h"

#include <algorithm>

namespace
{
constexpr float kTurnRadians = -0.35f;
constexpr int kFirstBox = -300;
constexpr int kColumnStep = 640;
constexpr int kRowStep = 460;
constexpr float kLetteringHeight = 130.0f;
} // namespace

std::vector<juce::Point<int>> CanvasBackground::letteringBoxes (int width, int height)
{
    std::vector<juce::Point<int>> boxes;

    // Each row runs until a box has passed W - 340, the rows until one has passed H - 160: the
    // last box and row may start beyond them, so the turned pattern still reaches every corner.
    int y = kFirstBox;
    do
    {
        int x = kFirstBox;
        do
        {
            boxes.push_back ({ x, y });
        } while ((x += kColumnStep) - kColumnStep < width - 340);

        y += kRowStep;
    } while (y - kRowStep < height - boxHeight);

    return boxes;
}

juce::AffineTransform CanvasBackground::letteringTurn (int width, int height)
{
    return juce::AffineTransform::rotation (kTurnRadians, (float) width * 0.5f, (float) height * 0.5f);
}

const juce::Path& CanvasBackground::letteringPath()
{
    if (lettering.isEmpty())
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (juce::Font (kLetteringHeight, juce::Font::bold), "BETA", 0.0f, 0.0f);
        glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), 0.0f, 0.0f, (float) boxWidth, (float) boxHeight,
                              juce::Justification::centred);
        glyphs.createPath (lettering);
    }

    return lettering;
}

const juce::Path& CanvasBackground::turnedLettering()
{
    if (turned.isEmpty())
    {
        // Turned about the origin and made of straight lines once, finer than a fill would
        // flatten it, so each paint only moves it.
        juce::PathFlatteningIterator it (letteringPath(), juce::AffineTransform::rotation (kTurnRadians), 0.25f);
        while (it.next())
        {
            if (it.subPathIndex == 0)
                turned.startNewSubPath (it.x1, it.y1);
            turned.lineTo (it.x2, it.y2);
            if (it.closesSubPath)
                turned.closeSubPath();
        }
    }

    return turned;
}

const juce::Image& CanvasBackground::finishedStrip (int y, int width, int height)
{
    if (width != stripsWidth || height != stripsHeight)
    {
        strips.clear();
        strips.resize ((size_t) ((height + stripRows - 1) / stripRows));
        stripsWidth = width;
        stripsHeight = height;
    }

    auto& strip = strips[(size_t) (y / stripRows)];
    if (! strip.isValid())
    {
        // Drawn as the backdrop is drawn at other scales: the same fills blend the same onto
        // opaque rows.
        const juce::Rectangle<int> rows { 0, y / stripRows * stripRows, width, stripRows };
        strip = juce::Image (juce::Image::RGB, width, stripRows, false);
        juce::Graphics sg (strip);
        sg.setOrigin (0, -rows.getY());
        drawGridLines (sg, rows);
        drawLettering (sg, rows, width, height);
    }

    return strip;
}

void CanvasBackground::copyFinishedRows (juce::Graphics& g, juce::Rectangle<int> clip, int width, int height,
                                         const std::vector<juce::Rectangle<int>>& covered)
{
    // One grid row at a time, so that a card covering the whole row leaves a gap in it.
    std::vector<juce::Range<int>> gaps;

    for (int y = clip.getY() / gridStep * gridStep; y < clip.getBottom(); y += gridStep)
    {
        const auto rows = juce::Range<int> (y, y + gridStep).getIntersectionWith ({ clip.getY(), clip.getBottom() });

        gaps.assign (1, { clip.getX(), clip.getRight() });
        for (const auto& r : covered)
        {
            if (r.getY() > rows.getStart() || r.getBottom() < rows.getEnd())
                continue;

            const juce::Range<int> hole (r.getX(), r.getRight());
            for (size_t i = gaps.size(); i-- > 0;)
            {
                const auto gap = gaps[i];
                if (! gap.intersects (hole))
                    continue;

                gaps.erase (gaps.begin() + (std::ptrdiff_t) i);
                if (hole.getEnd() < gap.getEnd())
                    gaps.push_back ({ hole.getEnd(), gap.getEnd() });
                if (gap.getStart() < hole.getStart())
                    gaps.push_back ({ gap.getStart(), hole.getStart() });
            }
        }

        const auto& strip = finishedStrip (y, width, height);
        const int stripY = y % stripRows;
        for (const auto& gap : gaps)
            g.drawImage (strip, gap.getStart(), y, gap.getLength(), gridStep, gap.getStart(), stripY, gap.getLength(), gridStep);
    }
}

void CanvasBackground::drawGridLines (juce::Graphics& g, juce::Rectangle<int> clip)
{
    g.setColour (ThudvaneTheme::background);
    g.fillRect (clip);
    g.setColour (juce::Colours::white.withAlpha (0.045f));
    for (int x = (clip.getX() + gridStep - 1) / gridStep * gridStep; x < clip.getRight(); x += gridStep)
        g.fillRect (x, clip.getY(), 1, clip.getHeight());
    for (int y = (clip.getY() + gridStep - 1) / gridStep * gridStep; y < clip.getBottom(); y += gridStep)
        g.fillRect (clip.getX(), y, clip.getWidth(), 1);
}

void CanvasBackground::drawLettering (juce::Graphics& g, juce::Rectangle<int> clip, int width, int height)
{
    // The boxes whose turned text reaches into the clip. Every box is the same turned text moved:
    // box + turn = turn about the origin, then a move.
    const auto& shape = turnedLettering();
    const auto shapeBounds = shape.getBounds();
    const auto turn = letteringTurn (width, height);
    const auto clipArea = clip.toFloat();

    g.setColour (juce::Colours::white.withAlpha (0.05f));
    for (auto corner : letteringBoxes (width, height))
    {
        const auto at = juce::Point<float> ((float) corner.x, (float) corner.y).transformedBy (turn);
        if (shapeBounds.translated (at.x, at.y).intersects (clipArea))
            g.fillPath (shape, juce::AffineTransform::translation (at.x, at.y));
    }
}

void CanvasBackground::draw (juce::Graphics& g, int componentWidth, int componentHeight,
                             const std::vector<juce::Rectangle<int>>& covered)
{
    const int w = std::max (componentWidth, CanvasSize::width);
    const int h = std::max (componentHeight, CanvasSize::height);
    const auto clip = g.getClipBounds().getIntersection ({ 0, 0, w, h });
    if (clip.isEmpty())
        return;

    // At other scales kept rows would be resampled: the backdrop is drawn afresh.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f)
    {
        copyFinishedRows (g, clip, w, h, covered);
        return;
    }

    drawAfresh (g, componentWidth, componentHeight);
}

void CanvasBackground::drawAfresh (juce::Graphics& g, int componentWidth, int componentHeight)
{
    const int w = std::max (componentWidth, CanvasSize::width);
    const int h = std::max (componentHeight, CanvasSize::height);
    const auto clip = g.getClipBounds().getIntersection ({ 0, 0, w, h });
    if (clip.isEmpty())
        return;

    drawGridLines (g, clip);
    drawLettering (g, clip, w, h);
}
