#pragma once

#include "canvas/CableFrame.h"
#include "canvas/CanvasFixture.h"
#include "canvas/CanvasModel.h"
#include "canvas/CardTextCache.h"
#include "canvas/NodeGeometry.h"
#include "canvas/faces/CardFaceContext.h"
#include "canvas/faces/CardFaces.h"
#include "canvas/faces/EqFace.h"
#include "canvas/faces/FaceCurveCache.h"
#include "canvas/faces/SampleFace.h"
#include "engine/PatchModel.h"

#include <functional>
#include <memory>
#include <vector>

// What the card face tests share: a standard card's area, drawn curves made in code, a face context
// made without a canvas, and a face painted alone into a transparent image (so every pixel it
// leaves opaque is the face's).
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

// What a face draws from, made from the processor alone: caches of its own, no gesture, and the
// processor's cables as the Main view shows them.
class LoneFaceContext
{
public:
    explicit LoneFaceContext (ThudvaneAudioProcessor& p) : processor (p), model (p), eqParameters (p.apvts) {}

    // The context, its cable frame made from the processor's cables at this call.
    CardFaceContext get()
    {
        cables = makeCableFrame (model, NodeGeometry { model, -1 }, -1, processor.cables().getConnections());
        return { processor, model, cables, gesture, curves, samplePeaks, subGenStates, eqParameters, texts };
    }

private:
    ThudvaneAudioProcessor& processor;
    CanvasModel model;
    CableFrame cables;
    GestureState gesture;
    FaceCurveCache curves;
    SampleFacePeaks samplePeaks;
    std::array<SubGenFaceState, kNumSlotNodes> subGenStates;
    EqFaceParameters eqParameters;
    CardTextCache texts;
};

inline juce::Image paintFaceAlone (const CardFaceContext& context, CardFaceKind kind, int slot,
                                   juce::Rectangle<int> area = kFaceCard)
{
    juce::Image image (juce::Image::ARGB, area.getRight(), area.getBottom(), true);
    juce::Graphics g (image);
    if (const auto paint = cardFace (kind).paint)
        paint (context, g, slot, area);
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
