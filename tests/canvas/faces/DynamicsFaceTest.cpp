/*
 * Checks the numbers, labels and pixel positions that a Dynamics card draws from its meters. The
 * first two tests call plain functions with hand-made values, so they need no processor. The last
 * one writes meter fields straight into an engine slot, reads them back through a face context,
 * and compares display states to see which meter changes call for a repaint. It then paints the
 * face for three types, relying on the meter values its earlier steps left in the slot.
 */
#include "canvas/faces/DynamicsFace.h"
#include "canvas/faces/FaceTestSupport.h"
#include "parameters/ModuleTypes.h"

#include <limits>

namespace Thudvane::Testing
{
namespace
{
using Kind = Thudvane::DynKind;

TEST (DynamicsFace, TypesReadingsAndBars)
{
    // The mode value matters to the advanced compressor alone, and 0.5 still counts as off. The
    // easy compressor stays a compressor even with the mode at 1.
    EXPECT_EQ (dynamicsFaceType ((int) Kind::advancedCompressor, 1.0f), DynamicsFaceType::ott);
    EXPECT_EQ (dynamicsFaceType ((int) Kind::advancedCompressor, 0.5f), DynamicsFaceType::compressor);
    EXPECT_EQ (dynamicsFaceType ((int) Kind::easyCompressor, 1.0f), DynamicsFaceType::compressor);
    for (const auto kind : { Kind::transientShaper, Kind::limiter, Kind::gate, Kind::clipper })
        EXPECT_EQ (dynamicsFaceType ((int) kind, 0.0f), DynamicsFaceType::reading);

    struct Case
    {
        Kind kind;
        DynamicsMeters meters;
        float ceiling;
        const char* text;
        float level;
        int barWidth; // on a 240 px card
    };

    const auto meters = [] (float fast, float slow, float limiter, float gate)
    {
        DynamicsMeters m;
        m.transientFast = fast;
        m.transientSlow = slow;
        m.limiterGain = limiter;
        m.gateGain = gate;
        return m;
    };

    // Levels run 0 to 1 over a 232 px track, and the width is cut to whole pixels: 0.999 * 232 =
    // 231.8 gives 231. The gate's percentage is cut as well, so 99.9 reads 99. The clipper's level
    // is -ceiling / 24 held within 0 to 1: -6 dB gives 0.25, while -30 dB fills the bar though its
    // text keeps -30.0.
    const Case cases[] = {
        { Kind::limiter, meters (0, 0, 1.0f, 0), 0.0f, "GR 0.0%", 0.0f, 0 },
        { Kind::limiter, meters (0, 0, 0.25f, 0), 0.0f, "GR 75.0%", 0.75f, 174 },
        { Kind::gate, meters (0, 0, 1, 0.999f), 0.0f, "Open 99%", 0.999f, 231 },
        { Kind::gate, meters (0, 0, 1, 0.0f), 0.0f, "Open 0%", 0.0f, 0 },
        { Kind::clipper, meters (0, 0, 1, 0), -6.0f, "Ceiling -6.0 dB", 0.25f, 58 },
        { Kind::clipper, meters (0, 0, 1, 0), 3.0f, "Ceiling 3.0 dB", 0.0f, 0 },
        { Kind::clipper, meters (0, 0, 1, 0), -30.0f, "Ceiling -30.0 dB", 1.0f, 232 },
        { Kind::transientShaper, meters (0.2f, 0.1f, 1, 0), 0.0f, "Transient 60%", 0.6f, 139 },
        { Kind::transientShaper, meters (0.1f, 0.3f, 1, 0), 0.0f, "Transient 0%", 0.0f, 0 },
    };

    for (const auto& c : cases)
    {
        const auto reading = dynamicsReading ((int) c.kind, c.meters, c.ceiling);
        EXPECT_EQ (reading.text, c.text);
        EXPECT_NEAR (reading.level, c.level, 1e-6f) << c.text;
        EXPECT_EQ (dynamicsReadingBarWidth (kFaceCard, reading.level), c.barWidth) << c.text;
    }
}

TEST (DynamicsFace, CompressorAndOttGeometry)
{
    // The scale spans -60 to 0 dB over 232 px from x 4, so -30 dB lands at 4 + 116 = 120.
    // Thresholds below -60 are clamped in both the position and the text.
    const struct { float threshold, x; const char* text; } thresholds[] = {
        { -60.0f, 4.0f, "-60.0" }, { -80.0f, 4.0f, "-60.0" }, { 0.0f, 236.0f, "0.0" }, { -30.0f, 120.0f, "-30.0" },
    };
    for (const auto& t : thresholds)
    {
        EXPECT_FLOAT_EQ (compressorThresholdX (kFaceCard, t.threshold), t.x) << t.threshold;
        EXPECT_EQ (compressorThresholdText (t.threshold), t.text);
    }

    // 24 dB of reduction fills the region right of the threshold; 12 dB half of it.
    EXPECT_FLOAT_EQ (compressorBarWidth (kFaceCard, -30.0f, -12.0f), 58.0f);
    EXPECT_FLOAT_EQ (compressorBarWidth (kFaceCard, -30.0f, -40.0f), 116.0f);
    EXPECT_FLOAT_EQ (compressorBarWidth (kFaceCard, -30.0f, 0.0f), 0.0f);
    // A threshold of 0 dB sits on the right edge, which leaves no region to fill however large the
    // reduction.
    EXPECT_FLOAT_EQ (compressorBarWidth (kFaceCard, 0.0f, -24.0f), 0.0f);
    EXPECT_EQ (compressorReductionText (-12.0f), "GR 12.0 dB");
    EXPECT_EQ (compressorReductionText (0.0f), "GR 0.0 dB");

    // 232 px doesn't divide by three, so the last column takes the spare pixel and the columns end
    // exactly at x 236 with no gap.
    EXPECT_EQ (ottColumn (kFaceCard, 0), juce::Rectangle<int> (4, 30, 77, 80));
    EXPECT_EQ (ottColumn (kFaceCard, 1), juce::Rectangle<int> (81, 30, 77, 80));
    EXPECT_EQ (ottColumn (kFaceCard, 2), juce::Rectangle<int> (158, 30, 78, 80));
    // 24 dB fills the 80 px column, so 12 dB gives 40; values outside 0 to 24 are clamped.
    EXPECT_EQ (ottLevelHeight (12.0f), 40);
    EXPECT_EQ (ottLevelHeight (30.0f), 80);
    EXPECT_EQ (ottLevelHeight (-1.0f), 0);
}

TEST_F (CanvasTest, DynamicsFaceReadsTheEngineMetersAndRepaintsWhenTheyMove)
{
    LoneFaceContext faces { processor };
    emptyPatch();
    constexpr int slot = 6;
    setModule (slot, kDynamics, (int) Kind::limiter);
    auto& dynamics = processor.engine.slots[slot].dynamics;

    dynamics.limiterGain[0] = std::numeric_limits<float>::quiet_NaN();
    dynamics.ott[0].low.downGainDb = -3.0f;
    dynamics.ott[0].low.upGainDb = 2.0f;
    dynamics.compressor[0].gainReductionDb = std::numeric_limits<float>::infinity();

    const auto meters = readDynamicsMeters (faces.get(), slot);
    // Values that are not finite read as 0, so they can't reach the text or the bar widths. The
    // OTT level adds the sizes of both gains: 3 dB down and 2 dB up make 5, not -1.
    EXPECT_EQ (meters.limiterGain, 0.0f);
    EXPECT_EQ (meters.gainReductionDb, 0.0f);
    EXPECT_EQ (meters.ottLevels[0], 5.0f);

    // The limiter needs a finite gain before the idle state is taken, since the later comparisons
    // are made against it.
    dynamics.limiterGain[0] = 1.0f;
    const auto idle = dynamicsFaceDisplayState (faces.get(), slot);
    dynamics.compressor[0].gainReductionDb = -6.0f; // not shown by a Limiter
    EXPECT_EQ (dynamicsFaceDisplayState (faces.get(), slot), idle);
    dynamics.limiterGain[0] = 0.5f;
    EXPECT_NE (dynamicsFaceDisplayState (faces.get(), slot), idle);

    // One smoke paint per type.
    for (const auto& [kind, mode] : { std::pair { Kind::limiter, 0.0f }, std::pair { Kind::easyCompressor, 0.0f },
                                      std::pair { Kind::advancedCompressor, 1.0f } })
    {
        setModule (slot, kDynamics, (int) kind);
        setParam (slotParamId (slot, "dynAdvMode"), mode);
        EXPECT_GT (coveredPixels (paintFaceAlone (faces.get(), CardFaceKind::dynamics, slot), { 4, 30, 232, 80 }), 300) << (int) kind;
    }

    dynamics.limiterGain[0] = 1.0f;
    dynamics.compressor[0].gainReductionDb = 0.0f;
    dynamics.ott[0].low.downGainDb = 0.0f;
    dynamics.ott[0].low.upGainDb = 0.0f;
}
} // namespace
} // namespace Thudvane::Testing
