/*
 * Checks the curve pictures of the volume shaper and clip distortion cards. The plain tests fill a
 * caller's vector of points and compare heights in a box that runs from y 30 to y 110 with its
 * centre at 70. The canvas test then paints both faces, this time handing over the canvas itself
 * as the context, and looks for covered pixels.
 */
#include "canvas/faces/ShaperFace.h"
#include "canvas/faces/FaceTestSupport.h"
#include "parameters/ModuleTypes.h"

namespace Thudvane::Testing
{
namespace
{
using Points = std::vector<juce::Point<float>>;

TEST (VolumeShaperFace, CurveAndCycleText)
{
    Points points;
    volumeShaperPoints (nullptr, kFaceCard, points);
    ASSERT_EQ (points.size(), 97u);
    for (const auto& p : points)
        EXPECT_FLOAT_EQ (p.y, 70.0f);
    EXPECT_FLOAT_EQ (points.back().x, 236.0f);

    volumeShaperPoints (makeCurve ([] (int) { return 1.0f; }).get(), kFaceCard, points);
    for (const auto& p : points)
        EXPECT_FLOAT_EQ (p.y, 30.0f);

    // Only the curve's last entry is -1, so the last point reaches the bottom only if the drawing
    // reads the table right to its end.
    volumeShaperPoints (makeCurve ([] (int i) { return i == 128 ? -1.0f : 0.0f; }).get(), kFaceCard, points);
    EXPECT_FLOAT_EQ (points.back().y, 110.0f);

    // With sync on, the division is cut to a whole number: 0.9 counts as 0 and reads "1 bar"
    // whatever its name, while others show the name. A sync of 0.5 still counts as off, and the
    // rate is then rounded to whole milliseconds.
    const struct { float sync, division, rate; const char* name; const char* text; } cases[] = {
        { 1.0f, 0.0f, 100.0f, "1/1", "1 bar" },
        { 1.0f, 0.9f, 100.0f, "Whatever", "1 bar" },
        { 1.0f, 3.0f, 100.0f, "1/8", "1/8" },
        { 0.0f, 3.0f, 249.6f, "1/8", "250 ms" },
        { 0.5f, 0.0f, 1000.0f, "1/1", "1000 ms" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (volumeShaperCycleText (c.sync, c.division, c.rate, c.name), c.text);
}

TEST (ClipDistortionFace, PlateausMoveWithTheSymmetry)
{
    Points points;
    clipDistortionPoints (0.0f, 0.0f, kFaceCard, points);
    ASSERT_EQ (points.size(), 33u);
    // Flat at -1 up to input -1 (x + 4 + W / 6), rising to +1 at input +1, flat after.
    for (int i = 0; i <= 5; ++i)
        EXPECT_NEAR (points[(size_t) i].y, 70.0f + 40.0f / 1.5f, 1e-4f) << i;
    for (int i = 27; i <= 32; ++i)
        EXPECT_NEAR (points[(size_t) i].y, 70.0f - 40.0f / 1.5f, 1e-4f) << i;
    EXPECT_FLOAT_EQ (points[16].y, 70.0f);

    // Drive 100, symmetry 100: the top plateau at 1.6 is drawn on the box top, the bottom at -0.4.
    clipDistortionPoints (100.0f, 100.0f, kFaceCard, points);
    // The offset of 0.6 moves the plateaus to 1.6 and -0.4, but the box ends at 1.5, which is y
    // 30.
    EXPECT_FLOAT_EQ (points.back().y, 30.0f);
    EXPECT_NEAR (points.front().y, 70.0f + 0.4f * 40.0f / 1.5f, 1e-4f);

    // Below the ranges: gain 1 and offset -0.6.
    Points low;
    clipDistortionPoints (-50.0f, -150.0f, kFaceCard, low);
    // An offset of -0.6 puts the lower plateau at -1.6, held at -1.5 on the box's bottom edge, and
    // the upper one at 0.4.
    EXPECT_NEAR (low.front().y, 70.0f + 1.5f * 40.0f / 1.5f, 1e-4f);
    EXPECT_NEAR (low.back().y, 70.0f - 0.4f * 40.0f / 1.5f, 1e-4f);
}

TEST_F (CanvasTest, VolumeShaperAndClipDistortionFacesPaint)
{
    emptyPatch();
    setModule (4, kUtility, (int) Thudvane::UtilKind::volumeShaper);
    setModule (5, kUtility, (int) Thudvane::UtilKind::clipDistortion);

    const auto undrawn = volumeShaperDisplayState (*canvas, 4);
    const auto flat = paintFaceAlone (*canvas, CardFaceKind::volumeShaper, 4);
    EXPECT_GT (flat.getPixelAt (100, 90).getAlpha(), 0);   // the faint fill under the flat line
    EXPECT_GT (coveredPixels (flat, { 4, 96, 232, 14 }), 20); // the hint
    EXPECT_GT (coveredPixels (flat, { 166, 32, 66, 12 }), 10); // the cycle text

    // Setting one point is enough to change the state, so an edited curve does not keep its old
    // picture.
    processor.curves().setCurvePoint (CurveFamily::volumeShaper, 4, 0, 1.0f);
    EXPECT_NE (volumeShaperDisplayState (*canvas, 4), undrawn);

    EXPECT_GT (coveredPixels (paintFaceAlone (*canvas, CardFaceKind::clipDistortion, 5), { 4, 30, 232, 60 }), 150);
}
} // namespace
} // namespace Thudvane::Testing
