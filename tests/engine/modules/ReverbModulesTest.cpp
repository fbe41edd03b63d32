#include "StereoSlotHarness.h"

#include "engine/modules/ReverbModules.h"

#include <gtest/gtest.h>

namespace
{
using Thudvane::UtilKind;

double energy (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return sum;
}

// The Reverb module alone: an impulse (or noise burst) then silence, left output.
struct ReverbRun
{
    std::unique_ptr<ReverbState> state = std::make_unique<ReverbState>();
    double rate;

    explicit ReverbRun (double sampleRate) : rate (sampleRate) { state->prepare (sampleRate); }

    float step (int mode, float in, float size = 50.0f, float damp = 50.0f, float mix = 100.0f)
    {
        float l = 0.0f, r = 0.0f;
        processReverbModule (*state, mode, l, r, in, in, size, damp, mix, rate);
        return l;
    }
};

TEST (ReverbModule, SpringTailDecaysInsteadOfGrowing)
{
    // Default size and damping, and the largest, least damped spring.
    for (const auto& [size, damp] : { std::pair { 50.0f, 50.0f }, std::pair { 100.0f, 0.0f } })
    {
        SCOPED_TRACE (size);
        ReverbRun run (48000.0);
        std::vector<float> out;
        for (int i = 0; i < 48000 * 6; ++i)
            out.push_back (run.step (ReverbState::spring, i == 0 ? 1.0f : 0.0f, size, damp));

        for (float v : out)
            ASSERT_TRUE (std::isfinite (v));

        const double early = energy (out, 0, 24000);
        const double late = energy (out, out.size() - 24000, out.size());
        EXPECT_GT (early, 0.0);
        EXPECT_LT (late, early * 1.0e-3);
        EXPECT_LT (peakOf (out), 2.0f);
    }
}

TEST (ReverbModule, MixZeroPlaysTheInputAtUnityInEveryMode)
{
    ReverbRun run (48000.0);
    Noise noise;

    // juce::Reverb's gains glide for 10 ms after a change of settings; then every mode, and every
    // switch between them, plays the input unchanged.
    for (int i = 0; i < 1000; ++i)
        run.step (ReverbState::hall, noise.next(), 50.0f, 50.0f, 0.0f);

    for (int mode : { ReverbState::hall, ReverbState::plate, ReverbState::spring, ReverbState::hall })
        for (int i = 0; i < 2000; ++i)
        {
            const float in = noise.next();
            ASSERT_FLOAT_EQ (run.step (mode, in, 50.0f, 50.0f, 0.0f), in) << "mode " << mode << " sample " << i;
        }
}

TEST (ReverbModule, ModeChangeClearsTheTailAndFadesTheWetIn)
{
    ReverbRun run (44100.0);
    Noise noise;
    for (int i = 0; i < 4000; ++i)
        run.step (ReverbState::hall, noise.next());

    // Hall to Plate while no fade runs: the tail is cleared and the wet fades in over 10 ms.
    EXPECT_EQ (run.step (ReverbState::plate, 0.0f), 0.0f);
    EXPECT_EQ (run.state->fadeTotal, 441);
    EXPECT_EQ (run.state->fadeRemaining, 440);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ (run.step (ReverbState::plate, 0.0f), 0.0f);

    // A second change during the fade restarts the fade but keeps what the reverb holds.
    run.step (ReverbState::hall, 0.0f);
    for (int i = 0; i < 100; ++i)
        run.step (ReverbState::hall, noise.next());
    run.step (ReverbState::spring, 0.0f);
    EXPECT_EQ (run.state->fadeRemaining, 440);
    run.step (ReverbState::hall, 0.0f);   // back during the fade: juce::Reverb still rings

    double tail = 0.0;
    for (int i = 0; i < 2000; ++i)
        tail += std::abs (run.step (ReverbState::hall, 0.0f));
    EXPECT_GT (tail, 0.0);
}

TEST (ReverbModule, PlateSettingsFollowTheSize)
{
    // Plate ignores damping: two dampings give the same output.
    ReverbRun a (48000.0), b (48000.0);
    Noise noiseA, noiseB;
    for (int i = 0; i < 5000; ++i)
        ASSERT_FLOAT_EQ (a.step (ReverbState::plate, noiseA.next(), 30.0f, 0.0f),
                         b.step (ReverbState::plate, noiseB.next(), 30.0f, 100.0f));
}

//==============================================================================
TEST (AdvancedReverbModule, MixZeroIsBitExactAndWidthZeroIsMono)
{
    StereoSlotHarness h (UtilKind::advancedReverb);
    Noise noise;

    h.set ("utilAdvReverbMix", 0.0f);
    for (int mode : { 1, 3, 0, 2 })
    {
        h.set ("utilAdvReverbMode", (float) mode);
        for (int i = 0; i < 3000; ++i)
        {
            const float l = noise.next(), r = noise.next();
            const auto [outL, outR] = h.stereo (l, r);
            ASSERT_EQ (outL, l);
            ASSERT_EQ (outR, r);
        }
    }

    h.set ("utilAdvReverbMix", 100.0f);
    h.set ("utilAdvReverbWidth", 0.0f);
    double wet = 0.0;
    for (int i = 0; i < 20000; ++i)
    {
        const auto [outL, outR] = h.stereo (noise.next(), noise.next());
        ASSERT_EQ (outL, outR);
        wet += std::abs (outL);
    }
    EXPECT_GT (wet, 1.0);
}

TEST (AdvancedReverbModule, ModeChangeFadesTheWetFromSilence)
{
    StereoSlotHarness h (UtilKind::advancedReverb);
    Noise noise;
    h.set ("utilAdvReverbMix", 100.0f);
    for (int i = 0; i < 5000; ++i)
        h.stereo (noise.next(), noise.next());

    h.set ("utilAdvReverbMode", 3.0f);
    const auto [l, r] = h.stereo (0.0f, 0.0f);
    EXPECT_EQ (l, 0.0f);
    EXPECT_EQ (r, 0.0f);
    EXPECT_EQ (h.dsp().reverbs.advancedReverb.fadeTotal, 480);

    // The network was cleared: silence in, silence out.
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ (h.stereo (0.0f, 0.0f).first, 0.0f);
}

TEST (AdvancedReverbModule, FullSizeSpaceStaysWithinItsLines)
{
    StereoSlotHarness h (UtilKind::advancedReverb);
    h.set ("utilAdvReverbMode", 3.0f);
    h.set ("utilAdvReverbSize", 100.0f);
    h.set ("utilAdvReverbDepth", 100.0f);
    h.set ("utilAdvReverbDecay", 100.0f);
    h.set ("utilAdvReverbPreDelay", 250.0f);
    h.set ("utilAdvReverbMix", 100.0f);

    // The impulse first comes back after the pre-delay plus the shortest line (83 ms doubled,
    // minus up to 6 ms of modulation).
    std::vector<float> out;
    for (int i = 0; i < 48000 * 4; ++i)
        out.push_back (h.stereo (i == 0 ? 1.0f : 0.0f, i == 0 ? 1.0f : 0.0f).first);

    size_t first = 0;
    while (first < out.size() && std::abs (out[first]) < 1.0e-9f)
        ++first;
    EXPECT_GT (first, (size_t) ((0.250 + 0.160) * 48000));
    EXPECT_LT (first, (size_t) ((0.250 + 0.175) * 48000));
    EXPECT_LT (peakOf (out), 1.0f);
}

//==============================================================================
// What cuts a reverb's tail: a note-on when its trigger switch is set, and the silence reset.
TEST (ReverbModules, NoteTriggerAndSlotResetCutTheTail)
{
    struct Case
    {
        UtilKind kind;
        int mode;
        const char* trigger;
        const char* mixName;
        bool useSlotReset;
        bool triggerOn;
        bool expectTail;
    };

    const Case cases[] = {
        { UtilKind::reverb, 0, "utilReverbTrigger", "utilReverbMix", false, true, false },
        { UtilKind::reverb, 2, "utilReverbTrigger", "utilReverbMix", false, true, false },
        { UtilKind::reverb, 0, "utilReverbTrigger", "utilReverbMix", false, false, true },
        { UtilKind::reverb, 1, "utilReverbTrigger", "utilReverbMix", true, false, false },
        { UtilKind::advancedReverb, 1, "utilAdvReverbTrigger", "utilAdvReverbMix", false, true, false },
        { UtilKind::advancedReverb, 1, "utilAdvReverbTrigger", "utilAdvReverbMix", false, false, true },
        { UtilKind::advancedReverb, 2, "utilAdvReverbTrigger", "utilAdvReverbMix", true, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (int) c.kind << " mode " << c.mode << " reset " << c.useSlotReset
                                         << " trigger " << c.triggerOn);
        StereoSlotHarness h (c.kind);
        h.set (c.kind == UtilKind::reverb ? "utilReverbMode" : "utilAdvReverbMode", (float) c.mode);
        h.set (c.trigger, c.triggerOn ? 1.0f : 0.0f);
        h.set (c.mixName, 100.0f);

        Noise noise;
        for (int i = 0; i < 8000; ++i)
            h.stereo (noise.next(), noise.next());

        if (c.useSlotReset)
            h.dsp().reset();
        else
            noteOnReverbs (h.engine.contextFor (StereoSlotHarness::slot));

        double tail = 0.0;
        for (int i = 0; i < 4000; ++i)
        {
            const auto [l, r] = h.stereo (0.0f, 0.0f);
            tail += std::abs (l) + std::abs (r);
        }
        EXPECT_EQ (tail > 0.0, c.expectTail);
    }
}
} // namespace
