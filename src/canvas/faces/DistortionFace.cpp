/*
 * Draws the transfer curves of the Distortion and Waveshaper cards. For each card a reader takes
 * one snapshot of the slot's values, a key function condenses it with the area, and a point
 * function turns it into a polyline when the curve cache asks for one. The display state functions
 * use the same readers and keys with an empty area, so they follow the values and not the card's
 * position. A value that starts to affect the points must therefore also go into the key.
 */
#include "DistortionFace.h"

#include "canvas/CardImageCache.h"
#include "canvas/PatchCanvasComponent.h"
#include "canvas/faces/FaceGraph.h"
#include "ui/ThudvaneTheme.h"
#include "engine/PatchModel.h"
#include "engine/modules/DistortionCurves.h"
#include "parameters/ModuleTypes.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
using Thudvane::DistCurve;
using CardFaceGraph::bitsOf;

constexpr int kTransferSteps = 32;
constexpr float kTransferStroke = 1.4f;
constexpr float kHalfPi = 1.5707963267948966f;

float sineClip (float u) noexcept
{
    // Sine between -pi/2 and pi/2, held at -1 and 1 outside. Without the limits the sine would
    // turn back down for larger inputs.
    return u < -kHalfPi ? -1.0f : std::sin (std::min (u, kHalfPi));
}

// The fully wet output for input a. d and bc are the drive and bias already limited by
// distortionFacePoints, while v still holds them as read.
float shapedDistortionSample (const DistortionFaceValues& v, float d, float bc, float a) noexcept
{
    const float u = d * a + v.bias;
    switch ((DistCurve) v.curve)
    {
        // At a = 0 both terms are the limited bias, so silence lands on 0. With a bias of 0.3, an
        // input of 0 gives 0.3 - 0.3.
        case DistCurve::clipDistortion: return juce::jlimit (-1.0f, 1.0f, u) - bc;
        case DistCurve::saturator:
        {
            // Uses neither bias nor d. Dividing by tanh (k) makes an input of 1 come out as
            // exactly 1 at any positive k; a drive of 4 gives k = 1.36.
            const float k = 1.0f + 0.09f * v.drive;
            return std::tanh (k * a) / std::tanh (k);
        }
        // The bias moves the place read in the table and nothing is subtracted, so this curve may
        // leave the centre line at zero input.
        case DistCurve::waveshape:      return v.table != nullptr ? lookupCurveTable (*v.table, u) : sineClip (u);
        case DistCurve::warble:         return sineClip (d * a);
        // Subtracting the shaped bias puts zero input back on 0.
        default:                        return shapeDistortion (v.curve, u) - shapeDistortion (v.curve, v.bias);
    }
}

juce::uint64 distortionKey (const DistortionFaceValues& v, juce::Rectangle<int> area) noexcept
{
    // Has to cover everything distortionFacePoints reads, since an equal key lets an older curve
    // be drawn again. The area belongs to it because the points are in absolute card coordinates.
    // The cast through uint32 keeps a negative curve number from filling the upper 32 bits.
    return CardImageCache::key ({ (juce::uint64) (juce::uint32) v.curve, bitsOf (v.drive), bitsOf (v.bias), bitsOf (v.mix),
                                  CardFaceGraph::curveTableKey (v.table.get()), CardFaceGraph::areaKey (area) });
}

juce::uint64 waveshaperKey (const WaveshaperFaceValues& v, juce::Rectangle<int> area) noexcept
{
    return CardImageCache::key ({ (juce::uint64) (juce::uint32) v.mode, (juce::uint64) (juce::uint32) v.character,
                                  bitsOf (v.drive), bitsOf (v.symmetry), CardFaceGraph::curveTableKey (v.table.get()),
                                  CardFaceGraph::areaKey (area), 0x3a7eull });
}

// The one test for a hand-drawn shape. The reader, the point function and the hint share it, so a
// table is fetched exactly where it is used.
bool waveshaperDrawn (const WaveshaperFaceValues& v) noexcept
{
    return v.mode == 0 && v.character == 2;
}
} // namespace

//==============================================================================
void distortionFacePoints (const DistortionFaceValues& v, juce::Rectangle<int> area, std::vector<juce::Point<float>>& points)
{
    const auto box = CardFaceGraph::boxOf (area);
    points.clear();

    if (v.curve == (int) DistCurve::decimator)
    {
        // A fixed picture of sample-and-hold steps: the knobs do not change it.
        points.push_back ({ box.left, box.centre });
        points.push_back ({ box.left + 0.1f * box.width, box.centre });
        // Each step adds two points at one height, and the next step starts at the x where this
        // one ends, which makes the vertical edge. Step 1 lies 32 * sin (0.9), about 25 pixels,
        // above the centre from 10% to 20% of the width; step 9 ends at the right edge.
        for (int j = 1; j <= 9; ++j)
        {
            const float yj = box.centre - 32.0f * std::sin (0.9f * (float) j);
            points.push_back ({ box.left + (float) j * box.width / 10.0f, yj });
            points.push_back ({ box.left + (float) (j + 1) * box.width / 10.0f, yj });
        }
        return;
    }

    const float d = juce::jlimit (1.0f, 20.0f, v.drive);
    const float bc = juce::jlimit (-1.0f, 1.0f, v.bias);
    const float m = v.mix < 0.0f ? 0.0f : std::min (v.mix, 100.0f) / 100.0f;

    for (int i = 0; i <= kTransferSteps; ++i)
    {
        // Step 0 is -1.5, step 16 is exactly 0 and step 32 is 1.5.
        const float a = -1.5f + 3.0f * (float) i / (float) kTransferSteps;
        // Dry and wet are blended as levels: a mix of 0 gives the straight diagonal, 100 the
        // shaper alone.
        float o = (1.0f - m) * a + m * shapedDistortionSample (v, d, bc, a);
        // A shaper may return infinity or NaN, which would spoil the path; such a point goes to
        // the centre line.
        if (! std::isfinite (o))
            o = 0.0f;

        // Screen y grows downwards, hence the minus. An output of 1.5 is 40 pixels, so 0.75 lies
        // 20 pixels above the centre, and anything beyond 1.5 either way stays on the graph's
        // edge.
        const float y = o < -1.5f ? box.centre + 40.0f : box.centre - 40.0f * std::min (o, 1.5f) / 1.5f;
        points.push_back ({ box.left + box.width * (float) i / (float) kTransferSteps, y });
    }
}

bool distortionFaceShowsHint (const DistortionFaceValues& v) noexcept
{
    return v.curve == (int) DistCurve::waveshape && v.table == nullptr;
}

void waveshaperFacePoints (const WaveshaperFaceValues& v, juce::Rectangle<int> area, std::vector<juce::Point<float>>& points)
{
    const auto box = CardFaceGraph::boxOf (area);
    const float d = juce::jlimit (1.0f, 20.0f, v.drive);
    const float s0 = v.symmetry * 0.01f;
    const bool drawn = waveshaperDrawn (v);
    // For a drawn shape this falls to softClip, but the lambda below returns before it uses the
    // type.
    const int type = v.mode == 0 ? (v.character == 1 ? (int) DistCurve::hardClip : (int) DistCurve::softClip)
                                 : (v.character == 1 ? (int) DistCurve::wavewrap : (int) DistCurve::foldback);

    // The shape the module runs, less its value at the symmetry offset: silence stays on the
    // centre line, as the module keeps it silent.
    const auto shape = [&] (float u)
    {
        if (drawn)
            return v.table != nullptr ? lookupCurveTable (*v.table, u) : std::tanh (u);
        return shapeDistortion (type, u);
    };

    const float shapedOffset = shape (s0);
    points.clear();

    for (int i = 0; i <= kTransferSteps; ++i)
    {
        const float a = -1.0f + 2.0f * (float) i / (float) kTransferSteps;
        float value = shape (d * a + s0) - shapedOffset;
        if (! std::isfinite (value))
            value = 0.0f;

        // Here an output of 1 fills the 40 pixels, not 1.5 as on the Distortion card. Taking off
        // the offset can push values past -1: in the example above a strong negative input reaches
        // about -1.46 and is held at the lower edge.
        const float y = value < -1.0f ? box.centre + 40.0f : box.centre - 40.0f * std::min (value, 1.0f);
        points.push_back ({ box.left + box.width * (float) i / (float) kTransferSteps, y });
    }
}

bool waveshaperFaceShowsHint (const WaveshaperFaceValues& v) noexcept
{
    return waveshaperDrawn (v) && v.table == nullptr;
}

//==============================================================================
DistortionFaceValues readDistortionFace (PatchCanvasComponent& canvas, int slot)
{
    DistortionFaceValues v;
    v.curve = (int) CardFaceGraph::rawSlotValue (canvas, slot, "distCurve");
    v.drive = CardFaceGraph::modulatedSlotValue (canvas, slot, "distDrive");
    v.bias = CardFaceGraph::modulatedSlotValue (canvas, slot, "distBias");
    v.mix = CardFaceGraph::rawSlotValue (canvas, slot, "distMix");
    // Fetched for this curve only, so that editing a drawn curve leaves the key of the other
    // curves alone. The shared pointer keeps the table alive while the face is drawn from it.
    if (v.curve == (int) DistCurve::waveshape)
        v.table = canvas.getModel().getProcessor().curves().getCurve (CurveFamily::distortion, slot);
    return v;
}

WaveshaperFaceValues readWaveshaperFace (PatchCanvasComponent& canvas, int slot)
{
    WaveshaperFaceValues v;
    v.mode = (int) CardFaceGraph::rawSlotValue (canvas, slot, "utilWaveshaperMode");
    v.character = (int) CardFaceGraph::rawSlotValue (canvas, slot, "utilWaveshaperCharacter");
    v.drive = CardFaceGraph::modulatedSlotValue (canvas, slot, "utilWaveshaperDrive");
    v.symmetry = CardFaceGraph::modulatedSlotValue (canvas, slot, "utilWaveshaperSymmetry");
    if (waveshaperDrawn (v))
        v.table = canvas.getModel().getProcessor().curves().getCurve (CurveFamily::waveshaper, slot);
    return v;
}

void drawDistortionFace (PatchCanvasComponent& canvas, juce::Graphics& g, int slot, juce::Rectangle<int> area)
{
    const auto values = readDistortionFace (canvas, slot);
    CardFaceGraph::drawCentreLine (g, area, (float) area.getY() + 70.0f);

    g.setColour (ThudvaneTheme::orange);
    // Key, points and hint come from the same snapshot, so they agree even if a modulated value
    // moves meanwhile. The lambda holds references to locals and must have run by the time this
    // function returns.
    CardFaceGraph::drawCachedCurve (canvas, g, slot, 0, distortionKey (values, area), kTransferStroke,
                                    [&] (std::vector<juce::Point<float>>& points) { distortionFacePoints (values, area, points); });

    if (distortionFaceShowsHint (values))
        CardFaceGraph::drawDrawHint (canvas, g, area);
}

juce::uint64 distortionFaceDisplayState (PatchCanvasComponent& canvas, int slot)
{
    return distortionKey (readDistortionFace (canvas, slot), {});
}

void drawWaveshaperFace (PatchCanvasComponent& canvas, juce::Graphics& g, int slot, juce::Rectangle<int> area)
{
    const auto values = readWaveshaperFace (canvas, slot);
    CardFaceGraph::drawCentreLine (g, area, (float) area.getY() + 70.0f);

    g.setColour (ThudvaneTheme::orange);
    CardFaceGraph::drawCachedCurve (canvas, g, slot, 0, waveshaperKey (values, area), kTransferStroke,
                                    [&] (std::vector<juce::Point<float>>& points) { waveshaperFacePoints (values, area, points); });

    if (waveshaperFaceShowsHint (values))
        CardFaceGraph::drawDrawHint (canvas, g, area);
}

juce::uint64 waveshaperFaceDisplayState (PatchCanvasComponent& canvas, int slot)
{
    return waveshaperKey (readWaveshaperFace (canvas, slot), {});
}
