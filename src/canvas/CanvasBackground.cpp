#include "CanvasBackground.h"

#include "canvas/CanvasGeometry.h"
#include "editor/ThudvaneTheme.h"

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

const juce::Image& CanvasBackground::gridBand (int width)
{
    if (band.getWidth() != width)
    {
        band = juce::Image (juce::Image::RGB, width, gridStep, false);
        juce::Graphics g (band);
        g.fillAll (ThudvaneTheme::background);
        g.setColour (juce::Colours::white.withAlpha (0.045f));
        for (int x = 0; x < width; x += gridStep)
            g.fillRect (x, 0, 1, gridStep);
        g.fillRect (0, 0, width, 1);
    }

    return band;
}

void CanvasBackground::drawGrid (juce::Graphics& g, juce::Rectangle<int> clip, int width,
                                 const std::vector<juce::Rectangle<int>>& covered)
{
    const int firstRow = clip.getY() / gridStep * gridStep;

    // At unit scale each band is a plain copy, of the stretches of it that nothing covers; at
    // other scales a copied band would be resampled, so the lines are drawn one by one.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f)
    {
        const auto& image = gridBand (width);
        std::vector<juce::Range<int>> gaps;

        for (int y = firstRow; y < clip.getBottom(); y += gridStep)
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

            for (const auto& gap : gaps)
                g.drawImage (image, gap.getStart(), y, gap.getLength(), gridStep, gap.getStart(), 0, gap.getLength(), gridStep);
        }
        return;
    }

    g.setColour (ThudvaneTheme::background);
    g.fillRect (clip);
    g.setColour (juce::Colours::white.withAlpha (0.045f));
    for (int x = (clip.getX() + gridStep - 1) / gridStep * gridStep; x < clip.getRight(); x += gridStep)
        g.fillRect (x, clip.getY(), 1, clip.getHeight());
    for (int y = (clip.getY() + gridStep - 1) / gridStep * gridStep; y < clip.getBottom(); y += gridStep)
        g.fillRect (clip.getX(), y, clip.getWidth(), 1);
}

void CanvasBackground::draw (juce::Graphics& g, int componentWidth, int componentHeight,
                             const std::vector<juce::Rectangle<int>>& covered)
{
    const int w = std::max (componentWidth, CanvasSize::width);
    const int h = std::max (componentHeight, CanvasSize::height);
    const auto clip = g.getClipBounds().getIntersection ({ 0, 0, w, h });
    if (clip.isEmpty())
        return;

    // The grid's rows cover the clip whole: the fill comes with them.
    drawGrid (g, clip, w, covered);

    // Lettering: the boxes whose turned text reaches into the clip. Every box is the same turned
    // text moved: box + turn = turn about the origin, then a move.
    const auto& turned = turnedLettering();
    const auto turnedBounds = turned.getBounds();
    const auto turn = letteringTurn (w, h);
    const auto clipArea = clip.toFloat();

    g.setColour (juce::Colours::white.withAlpha (0.05f));
    for (auto corner : letteringBoxes (w, h))
    {
        const auto at = juce::Point<float> ((float) corner.x, (float) corner.y).transformedBy (turn);
        if (turnedBounds.translated (at.x, at.y).intersects (clipArea))
            g.fillPath (turned, juce::AffineTransform::translation (at.x, at.y));
    }
}
