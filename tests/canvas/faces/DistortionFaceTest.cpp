#include "canvas/faces/DistortionFace.h"
#include "canvas/faces/FaceTestSupport.h"
#include "parameters/ModDestination.h"
#include "parameters/ModuleTypes.h"

#include <cmath>

namespace Thudvane::Testing
{
namespace
{
using Curve = Thudvane::DistCurve;
using Points = std::vector<juce::Point<float>>;

DistortionFaceValues distortion (Curve curve, float drive, float bias, float mix, std::shared_ptr<CurveTable> table = {})
{
    return { (int) curve, drive, bias, mix, std::move (table) };
}

Points distortionPoints (const DistortionFaceValues& v)
{
    Points points;
    distortionFacePoints (v, kFaceCard, points);
    return points;
}

WaveshaperFaceValues waveshaper (int mode, int character, float drive, float symmetry, std::shared_ptr<CurveTable> table = {})
{
    return { mode, character, drive, symmetry, std::move (table) };
}

Points waveshaperPoints (const WaveshaperFaceValues& v)
{
    Points points;
    waveshaperFacePoints (v, kFaceCard, points);
    return points;
}

TEST (DistortionFace, TheDecimatorIsAFixedStaircase)
{
    const auto reference = distortionPoints (distortion (Curve::decimator, 4.0f, 0.0f, 100.0f));
    ASSERT_EQ (reference.size(), 20u);
    EXPECT_EQ (reference[0], juce::Point<float> (4.0f, 70.0f));
    EXPECT_EQ (reference[1], juce::Point<float> (4.0f + 23.2f, 70.0f));
    EXPECT_NEAR (reference[18].y, 70.0f - 32.0f * std::sin (8.1f), 1e-4f);
    EXPECT_FLOAT_EQ (reference[19].x, 236.0f);
    EXPECT_EQ (reference[18].y, reference[19].y);

    for (const auto& other : { distortion (Curve::decimator, 20.0f, 1.0f, 0.0f), distortion (Curve::decimator, 1.0f, -1.0f, 50.0f) })
        EXPECT_EQ (distortionPoints (other), reference);
}

TEST (DistortionFace, TransferCurves)
{
    // Mix 0 is the straight diagonal whatever the curve.
    for (const auto curve : { Curve::softClip, Curve::saturator, Curve::waveshape, Curve::warble, Curve::clipDistortion, Curve::fuzz })
    {
        const auto points = distortionPoints (distortion (curve, 8.0f, 0.5f, 0.0f));
        ASSERT_EQ (points.size(), 33u);
        EXPECT_EQ (points.front(), juce::Point<float> (4.0f, 110.0f)) << (int) curve;
        EXPECT_EQ (points.back(), juce::Point<float> (236.0f, 30.0f)) << (int) curve;
        EXPECT_FLOAT_EQ (points[16].y, 70.0f) << (int) curve;
    }

    // Bias on Soft clip: the bias's own output is taken off, so the curve passes the centre, but
    // it is no longer symmetric.
    const auto biased = distortionPoints (distortion (Curve::softClip, 2.0f, 0.5f, 100.0f));
    EXPECT_FLOAT_EQ (biased[16].y, 70.0f);
    EXPECT_GT (std::abs ((biased[0].y - 70.0f) + (biased[32].y - 70.0f)), 1.0f);

    // Drive is held to 1 .. 20, except in the Saturator's own gain.
    EXPECT_EQ (distortionPoints (distortion (Curve::hardClip, 0.2f, 0.0f, 100.0f)), distortionPoints (distortion (Curve::hardClip, 1.0f, 0.0f, 100.0f)));
    EXPECT_EQ (distortionPoints (distortion (Curve::hardClip, 45.0f, 0.0f, 100.0f)), distortionPoints (distortion (Curve::hardClip, 20.0f, 0.0f, 100.0f)));
    EXPECT_NE (distortionPoints (distortion (Curve::saturator, 45.0f, 0.0f, 100.0f)), distortionPoints (distortion (Curve::saturator, 20.0f, 0.0f, 100.0f)));

    // An output beyond the axis runs along the edge: Clip Distortion with bias 1 reaches -2.
    EXPECT_FLOAT_EQ (distortionPoints (distortion (Curve::clipDistortion, 4.0f, 1.0f, 100.0f)).front().y, 110.0f);
}

TEST (DistortionFace, TheWaveshapeCurveAsksToBeDrawnOnlyWithoutATable)
{
    const auto undrawn = distortion (Curve::waveshape, 1.0f, 0.0f, 100.0f);
    EXPECT_TRUE (distortionFaceShowsHint (undrawn));
    // Without a table it is the sine clip (point 21 of 33 is input 0.46875).
    EXPECT_NEAR (distortionPoints (undrawn)[21].y, 70.0f - 40.0f * std::sin (0.46875f) / 1.5f, 1e-4f);

    const auto zeros = distortion (Curve::waveshape, 4.0f, 0.3f, 100.0f, makeCurve ([] (int) { return 0.0f; }));
    EXPECT_FALSE (distortionFaceShowsHint (zeros));
    for (const auto& p : distortionPoints (zeros))
        EXPECT_FLOAT_EQ (p.y, 70.0f);

    for (const auto curve : { Curve::softClip, Curve::decimator, Curve::warble })
        EXPECT_FALSE (distortionFaceShowsHint (distortion (curve, 4.0f, 0.0f, 100.0f)));
}

TEST (WaveshaperFace, ModesCharactersAndTheDrawnCurve)
{
    // Fold with Draw draws Foldback and wants no drawing.
    const auto foldDraw = waveshaper (1, 2, 3.0f, 20.0f, makeCurve ([] (int) { return 0.5f; }));
    EXPECT_EQ (waveshaperPoints (foldDraw), waveshaperPoints (waveshaper (1, 0, 3.0f, 20.0f)));
    EXPECT_FALSE (waveshaperFaceShowsHint (foldDraw));
    EXPECT_NE (waveshaperPoints (waveshaper (1, 1, 3.0f, 20.0f)), waveshaperPoints (waveshaper (1, 0, 3.0f, 20.0f)));

    // Draw without a table: tanh, and the hint.
    const auto undrawn = waveshaper (0, 2, 1.0f, 0.0f);
    EXPECT_TRUE (waveshaperFaceShowsHint (undrawn));
    EXPECT_NEAR (waveshaperPoints (undrawn).back().y, 70.0f - 40.0f * std::tanh (1.0f), 1e-4f);

    // Draw with a table: the curve at d a + s0, less its value at s0, as the module runs it.
    // An identity table with symmetry 50 %: input 0.5 gives 1 - 0.5.
    const auto identity = makeCurve ([] (int i) { return -1.0f + (float) i / 64.0f; });
    const auto drawn = waveshaperPoints (waveshaper (0, 2, 1.0f, 50.0f, identity));
    EXPECT_FALSE (waveshaperFaceShowsHint (waveshaper (0, 2, 1.0f, 50.0f, identity)));
    EXPECT_FLOAT_EQ (drawn[16].y, 70.0f);
    EXPECT_NEAR (drawn[24].y, 50.0f, 1e-4f);
    EXPECT_FLOAT_EQ (drawn[24].x, 4.0f + 232.0f * 0.75f);

    // The symmetry's own output is taken off; what falls below -1 runs along the bottom edge.
    const auto hard = waveshaperPoints (waveshaper (0, 1, 4.0f, 100.0f));
    EXPECT_FLOAT_EQ (hard.front().y, 110.0f);
    EXPECT_FLOAT_EQ (hard.back().y, 70.0f);
}

TEST_F (CanvasTest, DistortionAndWaveshaperFacesFollowModulationAndTheDrawnCurve)
{
    emptyPatch();
    setModule (3, kDistortion, (int) Curve::waveshape);
    setModule (4, kUtility, (int) Thudvane::UtilKind::waveshaper);
    setParam (slotParamId (4, "utilWaveshaperCharacter"), 2.0f);

    const auto before = distortionFaceDisplayState (*canvas, 3);
    const auto shaperBefore = waveshaperFaceDisplayState (*canvas, 4);
    processor.curves().setCurvePoint (CurveFamily::distortion, 3, 64, 0.5f);
    processor.curves().setCurvePoint (CurveFamily::waveshaper, 4, 10, 0.5f);
    EXPECT_NE (distortionFaceDisplayState (*canvas, 3), before);
    EXPECT_NE (waveshaperFaceDisplayState (*canvas, 4), shaperBefore);
    EXPECT_NE (readDistortionFace (*canvas, 3).table, nullptr);

    const float drive = readDistortionFace (*canvas, 3).drive;
    processor.engine.modulationOffsets[3][Thudvane::modulationRowFor ("distDrive")].store (0.5f);
    EXPECT_GT (readDistortionFace (*canvas, 3).drive, drive);
    processor.engine.modulationOffsets[3][Thudvane::modulationRowFor ("distDrive")].store (0.0f);

    // Smoke: both faces draw their curve and their hint.
    processor.curves().clearCurve (CurveFamily::distortion, 3);
    EXPECT_GT (coveredPixels (paintFaceAlone (*canvas, CardFaceKind::distortion, 3), { 4, 30, 232, 66 }), 150);
    EXPECT_GT (coveredPixels (paintFaceAlone (*canvas, CardFaceKind::distortion, 3), { 4, 96, 232, 14 }), 20);
    EXPECT_GT (coveredPixels (paintFaceAlone (*canvas, CardFaceKind::waveshaper, 4), { 4, 30, 232, 80 }), 150);
}
} // namespace
} // namespace Thudvane::Testing
