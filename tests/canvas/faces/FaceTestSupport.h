#pragma once

#include "canvas/CanvasFixture.h"
#include "canvas/faces/CardFaces.h"
#include "engine/PatchModel.h"

#include <functional>
#include <memory>
#include <vector>

// What the card face tests share: a standard card's area, drawn curves made in code, and a face
// painted alone into a transparent image (so every pixel it leaves opaque is the face's).
namespace Thudvane::Testing
{
inline const juce::Rectangle<int> kFaceCard { 0, 0, 240, 214 };

inline std::shared_ptr<CurveTable> makeCurve (const std::function<float (int)>& entry)
{
    auto table = std::make_shared<CurveTable>();
    for (int i = 0; i < CurveTable::size; ++i)
        table->values[(size_t) i] = entry (i);
    return table;
}

inline juce::Image paintFaceAlone (PatchCanvasComponent& canvas, CardFaceKind kind, int slot,
                                   juce::Rectangle<int> area = kFaceCard)
{
    juce::Image image (juce::Image::ARGB, area.getRight(), area.getBottom(), true);
    juce::Graphics g (image);
    if (const auto paint = cardFace (kind).paint)
        paint (canvas, g, slot, area);
    return image;
}

// Pixels of the image inside r that the face covered at all.
inline int coveredPixels (const juce::Image& image, juce::Rectangle<int> r)
{
    int covered = 0;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            covered += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    return covered;
}

inline std::vector<float> ysOf (const std::vector<juce::Point<float>>& points)
{
    std::vector<float> ys;
    for (const auto& p : points)
        ys.push_back (p.y);
    return ys;
}
} // namespace Thudvane::Testing
