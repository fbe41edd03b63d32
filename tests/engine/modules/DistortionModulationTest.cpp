/*
 * Runs the distortion family's per-sample processors through the slot fixture and compares whole
 * renders. The first test renders each destination row without and with an offset and expects the
 * outputs to differ; the second pins one offset to an exact gain. The last test plays a schedule
 * of setting changes twice, once with the design caches kept and once with them cleared before
 * every sample, and expects identical output. All renders share one fixture engine, so each one
 * has to start by calling SetUp again, or the history of the previous render would leak into the
 * comparison.
 */
#include "DistortionTestSupport.h"

#include "engine/modules/DistortionModules.h"

#include <string>
#include <utility>

namespace
{
using DistortionModulationTest = DistortionSlotTest;
using Module = float (*) (const SlotContext&, int, float);

// One modulation row to check. The offset has to move the parameter away from its resting value:
// if that value already sat at the top, +1 would be limited there, both renders would match and
// the check would fail.
struct RowCase
{
    Module module;
    int row;
    float offset;                                       // +1 drives the parameter to its top, -1 to its bottom
    std::vector<std::pair<const char*, float>> setup;   // makes the parameter audible
};

// Every modulatable parameter of the family moves the sound through its own destination row.
TEST_F (DistortionModulationTest, EveryRowBendsItsParameter)
{
    // A row needs setup entries when its parameter has no effect at the defaults, for instance
    // because its stage is off or another curve is selected. A changed default can therefore break
    // a case here although the modulation itself still works.
    const RowCase cases[] = {
        { processDistortionKind, 2, 1.0f, {} },
        { processDistortionKind, 3, 1.0f, {} },
        { processDistortionKind, 9, 1.0f, {} },
        { processDistortionKind, 10, 1.0f, { { "distCurve", 9.0f } } },
        { processDistortionKind, 131, 1.0f, { { "distCurve", 18.0f } } },

        { processClipDistortion, 70, 1.0f, {} },
        { processClipDistortion, 71, 1.0f, {} },
        { processClipDistortion, 72, 1.0f, {} },
        { processClipDistortion, 73, 1.0f, {} },
        { processClipDistortion, 74, 1.0f, {} },
        { processClipDistortion, 75, -1.0f, {} },
        { processClipDistortion, 76, -1.0f, {} },
        { processClipDistortion, 77, 1.0f, {} },

        { processWaveshaper, 122, 1.0f, {} },
        { processWaveshaper, 123, 1.0f, {} },
        { processWaveshaper, 124, -1.0f, {} },
        { processWaveshaper, 125, 1.0f, {} },

        { processBitcrusher, 153, 1.0f, {} },
        { processBitcrusher, 154, -1.0f, {} },
        { processBitcrusher, 155, 1.0f, {} },
        { processBitcrusher, 156, -1.0f, {} },
        { processBitcrusher, 157, 1.0f, {} },
        { processBitcrusher, 158, 1.0f, {} },
        { processBitcrusher, 159, 1.0f, { { "utilCrushImagesOn", 1.0f } } },
        { processBitcrusher, 160, -1.0f, { { "utilCrushFilterType", 1.0f } } },
        { processBitcrusher, 161, 1.0f, { { "utilCrushFilterType", 1.0f } } },
        { processBitcrusher, 162, -1.0f, {} },
        { processBitcrusher, 163, 1.0f, {} },

        { processPhatFilter, 78, 1.0f, {} },
        { processPhatFilter, 79, 1.0f, {} },
        { processPhatFilter, 80, 1.0f, {} },
        { processPhatFilter, 81, -1.0f, {} },
        { processPhatFilter, 82, 1.0f, {} },
        { processPhatFilter, 83, 1.0f, {} },
        { processPhatFilter, 84, -1.0f, {} },
        { processPhatFilter, 85, 1.0f, {} },
        { processPhatFilter, 86, 1.0f, {} },
        { processPhatFilter, 87, 1.0f, {} },
        { processPhatFilter, 88, 1.0f, { { "utilDonkeyCompAmount", 80.0f } } },
        { processPhatFilter, 129, 1.0f, { { "utilDonkeyBpOn", 1.0f } } },
        { processPhatFilter, 130, -1.0f, { { "utilDonkeyBpOn", 1.0f } } },
        { processPhatFilter, 171, -1.0f, { { "utilDonkeyBpOn", 1.0f } } },
        { processPhatFilter, 183, 1.0f, { { "utilDonkeyDist1Type", 18.0f } } },
        { processPhatFilter, 184, 1.0f, { { "utilDonkeyDist1Type", 18.0f } } },
        { processPhatFilter, 185, 1.0f, { { "utilDonkeyDist2Type", 19.0f }, { "utilDonkeyDist2Amount", 50.0f } } },
        { processPhatFilter, 186, 1.0f, { { "utilDonkeyDist2Type", 19.0f }, { "utilDonkeyDist2Amount", 50.0f } } },
        { processPhatFilter, 187, 1.0f, { { "utilDonkeyDist3Type", 20.0f }, { "utilDonkeyDist3Amount", 50.0f } } },
        { processPhatFilter, 188, 1.0f, { { "utilDonkeyDist3Type", 20.0f }, { "utilDonkeyDist3Amount", 50.0f } } },
    };

    const auto input = sine (0.6f, 180.0, 2400);

    for (const auto& c : cases)
    {
        auto render = [&] (float offset)
        {
            // GoogleTest calls SetUp once per test, not once per render. Without this call the
            // settings of earlier cases and the running state of the plain render would carry
            // over, and the outputs could differ even if the row did nothing.
            SetUp();
            for (const auto& [name, value] : c.setup)
                set (name, value);
            modulate (c.row, offset);
            return run (c.module, input);
        };

        const auto plain = render (0.0f);
        const auto bent = render (c.offset);
        // Exact comparison of the sample vectors: one differing sample is enough. This shows that
        // the row reaches the sound, not how far or in which direction.
        EXPECT_NE (plain, bent) << "row " << c.row;
    }
}

TEST_F (DistortionModulationTest, DriveOffsetReachesTheTopOfItsRange)
{
    // Curve 1 passes small values unchanged and limits at 1, so with no bias and full mix the
    // output is simply input times drive.
    set ("distCurve", 1.0f);
    set ("distDrive", 1.0f);
    set ("distBias", 0.0f);
    set ("distMix", 100.0f);
    EXPECT_FLOAT_EQ (processDistortionKind (engine().contextFor (slot), 0, 0.04f), 0.04f);

    modulate (2, 1.0f);   // drive 1 -> 20
    // 0.04 * 20 = 0.8 stays below the limit of 1. A larger input such as 0.1 would clip and hide a
    // drive that stops short of 20.
    EXPECT_FLOAT_EQ (processDistortionKind (engine().contextFor (slot), 0, 0.04f), 0.8f);
}
} // namespace

namespace
{
using DistortionDesignCacheTest = DistortionSlotTest;

// The per-slot design caches give exactly the samples of designing afresh on every call, also
// while the settings change (the key must hold every input of a design).
TEST_F (DistortionDesignCacheTest, CachedDesignsEqualFreshDesigns)
{
    struct Case
    {
        Module module;
        // Changes accumulate: each one stays in force until a later entry sets the same name
        // again.
        std::vector<std::pair<const char*, float>> changes;   // one every 64 samples
    };

    const Case cases[] = {
        { processDistortionKind,
          { { "distBias", -0.3f }, { "distCurve", 1.0f }, { "distCurve", 4.0f }, { "distBias", 0.6f },
            { "distCurve", 9.0f }, { "distDrive", 7.0f }, { "distCurve", 19.0f }, { "distFreq", 300.0f },
            { "distTone", 80.0f }, { "distCurve", 20.0f } } },
        { processClipDistortion,
          { { "utilClipInputGain", 4.0f }, { "utilClipDrive", 80.0f }, { "utilClipTone", 900.0f },
            { "utilClipSymmetry", -40.0f }, { "utilClipFilter", 3000.0f }, { "utilClipMix", 70.0f },
            { "utilClipLpFilter", 5000.0f }, { "utilClipOutputGain", -5.0f } } },
        { processWaveshaper,
          { { "utilWaveshaperSymmetry", 30.0f }, { "utilWaveshaperTone", 40.0f }, { "utilWaveshaperOutput", 3.0f },
            { "utilWaveshaperCharacter", 1.0f }, { "utilWaveshaperMode", 1.0f }, { "utilWaveshaperCharacter", 2.0f },
            { "utilWaveshaperMode", 0.0f } } },
        { processBitcrusher,
          { { "utilCrushPreamp", 6.0f }, { "utilCrushBits", 5.0f }, { "utilCrushFreq", 3000.0f },
            { "utilCrushApproxDeviation", 40.0f }, { "utilCrushImagesOn", 1.0f }, { "utilCrushImagesShift", 50.0f },
            { "utilCrushFilterType", 2.0f }, { "utilCrushFilterCutoff", 500.0f }, { "utilCrushFilterReso", 70.0f },
            { "utilCrushFilterType", 5.0f }, { "utilCrushMix", 60.0f }, { "utilCrushOutput", -3.0f },
            { "utilCrushApproxOn", 0.0f } } },
        { processPhatFilter,
          { { "utilDonkeyEnhanceTune", 200.0f }, { "utilDonkeyCompAmount", 70.0f }, { "utilDonkeyCompRelease", 40.0f },
            { "utilDonkeyCompType", 1.0f }, { "utilDonkeyCompType", 2.0f }, { "utilDonkeyEnhanceTune", 60.0f } } },
    };

    // 1024 samples leave room for 16 changes, at samples 0, 64, up to 960. The longest list has
    // 13, the last at sample 768. A 17th entry would never be applied, and the test would not
    // report it.
    const auto input = sine (0.7f, 230.0, 1024);

    for (const auto& c : cases)
    {
        auto render = [&] (bool fresh)
        {
            SetUp();
            set ("stack", 2.0f);
            std::vector<float> out;
            for (size_t i = 0; i < input.size(); ++i)
            {
                if (i % 64 == 0 && i / 64 < c.changes.size())
                    set (c.changes[i / 64].first, c.changes[i / 64].second);

                // Only designs and their keys are cleared, after any setting change and before the
                // sample is processed. Filter memories and other running state must stay, since
                // clearing them would alter the sound and the two renders could no longer be
                // compared. A cache added to the family needs clearing here too, or both renders
                // would use it alike and a stale design would go unnoticed.
                auto& family = engine().slots[slot].distortion;
                if (fresh)
                {
                    family.designs = {};
                    family.distortionKind.harmonicDesign = {};
                    family.distortionKind.shapedBiasInputs = {};
                    family.distortionKind.saturatorInputs = {};
                    for (auto& channel : family.phatFilter)
                    {
                        channel.enhancerDesign = {};
                        channel.compressorAttack = {};
                        channel.compressorRelease = {};
                    }
                }
                // The module is called directly, sample by sample, so that changes and clearing
                // can fall between samples. The context is fetched anew each time, after the
                // change.
                out.push_back (c.module (engine().contextFor (slot), 0, input[i]));
            }
            return out;
        };

        // Equality is exact, without tolerance. If a key missed an input, the cached render would
        // keep the old design after that input changed and drift from the fresh one.
        EXPECT_EQ (render (false), render (true)) << c.changes.front().first;
    }
}
} // namespace
