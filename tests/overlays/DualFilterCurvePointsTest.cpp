// The dual filter graph's points: the ±24 dB scale, the point grid and the drive lift.

#include "overlays/DualFilterCurvePoints.h"
#include "parameters/ModuleTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Thudvane
{
namespace
{
using T = DualFilterType;
// Sample rate handed to each curve computation in these tests.
constexpr double fs = 44100.0;

// The arguments follow the field order of the settings struct, which holds the type as a plain
// int. The defaults leave only type and cutoff to matter: no resonance, no drive, width index 1.
DualFilterCurveSettings settings (T type, float cutoff, float reso = 0.0f, int width = 1, float drive = 0.0f, int range = 0)
{
    return { (int) type, cutoff, reso, width, drive, range };
}

TEST (DualFilterResponse, TheScaleRunsFromMinus24ToPlus24WithZeroInTheMiddle)
{
    // At 120 px for 48 dB each dB is 2.5 px, and 0 dB lies at 100 + 60 = 160, so 12 dB gives 160 -
    // 30 = 130. Values past the scale stop at an edge, and NaN goes to the bottom.
    const juce::Rectangle<int> graph { 40, 100, 688, 120 };
    const struct { float db; float y; } cases[] = {
        { 0.0f, 160.0f }, { 24.0f, 100.0f }, { 30.0f, 100.0f }, { -24.0f, 220.0f }, { -24.5f, 220.0f },
        { -200.0f, 220.0f }, { 12.0f, 130.0f }, { std::nanf (""), 220.0f },
        { std::numeric_limits<float>::infinity(), 100.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (dualFilterGraphY (graph, c.db), c.y) << c.db;
}

TEST (DualFilterResponse, PointsCoverTheGraphWithAtLeast65AndNoneForTimeBasedTypesOrNoWidth)
{
    // One point per pixel plus the closing one, but at least 64 steps: 688 px gives 689 points, 1
    // px still gives 65.
    const struct { int width; size_t points; } grids[] = { { 688, 689 }, { 64, 65 }, { 40, 65 }, { 1, 65 } };
    for (const auto& grid : grids)
    {
        const juce::Rectangle<int> graph { 30, 50, grid.width, 120 };
        const auto points = dualFilterCurvePoints (graph, settings (T::lowpass, 1000.0f), fs);
        ASSERT_EQ (points.size(), grid.points) << grid.width;
        EXPECT_FLOAT_EQ (points.front().x, 30.0f);
        EXPECT_FLOAT_EQ (points.back().x, (float) (30 + grid.width));
    }

    // The frequency axis is logarithmic, so the middle is the geometric mean: sqrt (20 * 20000) =
    // 632.456 Hz.
    EXPECT_FLOAT_EQ (dualFilterGraphFrequency (0, 688), 20.0f);
    EXPECT_NEAR (dualFilterGraphFrequency (688, 688), 20000.0f, 0.05f);
    EXPECT_NEAR (dualFilterGraphFrequency (344, 688), 632.456f, 0.01f);

    const juce::Rectangle<int> graph { 30, 50, 688, 120 };
    for (const auto type : { T::am, T::chorus, T::sampleAndHold })
        EXPECT_TRUE (dualFilterCurvePoints (graph, settings (type, 1000.0f), fs).empty()) << (int) type;
    EXPECT_TRUE (dualFilterCurvePoints (graph.withWidth (0), settings (T::lowpass, 1000.0f), fs).empty());
}

TEST (DualFilterResponse, DriveLiftsTheWholeCurveBy14DbAtFull)
{
    const juce::Rectangle<int> graph { 0, 0, 300, 120 };
    // A peak filter with reso 50 is flat at 0 dB (y 60), so only the drive can move these points.
    const auto flat = dualFilterCurvePoints (graph, settings (T::peak, 1000.0f, 50.0f), fs);
    const auto driven = dualFilterCurvePoints (graph, settings (T::peak, 1000.0f, 50.0f, 1, 100.0f), fs);
    const auto halfDriven = dualFilterCurvePoints (graph, settings (T::peak, 1000.0f, 50.0f, 1, 50.0f), fs);

    ASSERT_EQ (flat.size(), driven.size());
    for (size_t i = 0; i < flat.size(); i += 37)
    {
        EXPECT_NEAR (flat[i].y, 60.0f, 0.01f);
        // 14 dB is 35 px, so y is 25; half drive lifts by 7 dB, to 42.5.
        EXPECT_NEAR (driven[i].y, 60.0f - 14.0f / 24.0f * 60.0f, 0.01f);
        EXPECT_NEAR (halfDriven[i].y, 60.0f - 7.0f / 24.0f * 60.0f, 0.01f);
    }
}
} // namespace
} // namespace Thudvane
