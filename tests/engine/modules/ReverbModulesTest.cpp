/*
 * Feeds noise, impulses and silence through the reverb modules and checks what comes out. Some
 * tests compute the same sound twice and compare bits: CombAllpassNetwork against juce::Reverb,
 * and long runs against runs of one sample. Others step a module sample by sample, either directly
 * through ReverbRun or inside a slot through StereoSlotHarness, where parameters are set by name.
 * Reverb state carries over between calls, so order matters: a tail test first fills the network
 * with sound, then makes the change it examines, then feeds silence to hear what is left.
 */
#include "StereoSlotHarness.h"

#include "engine/modules/ReverbModules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <limits>

namespace
{
using Thudvane::UtilKind;

// The index of the first sample whose bits differ, or -1.
int firstBitDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    // Comparing bits is stricter than == for zeros, since 0.0f and -0.0f differ here, and it lets
    // two NaNs with the same bits match, which == would never do.
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        if (std::bit_cast<uint32_t> (a[i]) != std::bit_cast<uint32_t> (b[i]))
            return (int) i;
    // When one vector is a prefix of the other, the shorter length counts as the first difference:
    // sizes 3 and 5 give 3.
    return a.size() == b.size() ? -1 : (int) std::min (a.size(), b.size());
}

// Sum of squares over the half-open range from .. to - 1. The caller keeps to within x.size(), as
// nothing is checked here.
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
    // The rate given to prepare, passed again with each processed sample so that the two agree.
    double rate;

    explicit ReverbRun (double sampleRate) : rate (sampleRate) { state->prepare (sampleRate); }

    // Sends one sample to both channels as a run of length 1 and drops the right output. The
    // default mix of 100 leaves out the dry signal, so a tail can be measured by itself.
    float step (int mode, float in, float size = 50.0f, float damp = 50.0f, float mix = 100.0f)
    {
        float l = in, r = in;
        processReverbModule (*state, mode, &l, &r, 1, size, damp, mix, rate);
        return l;
    }
};

// The Hall and Plate network is the comb and all-pass reverb of JUCE's juce::Reverb, computed in
// lanes and runs: at every rate, over runs of any length, through setting changes (with their
// glides), clears and silence (where the tails flush to zero), its output keeps juce::Reverb's bits.
TEST (ReverbModule, CombNetworkMatchesJuceReverbBitForBit)
{
    for (const double rate : { 8000.0, 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        struct Settings
        {
            float roomSize, damping, wet, dry;
        };
        const Settings settings[] = { { 0.5f, 0.5f, 0.35f, 0.325f }, { 0.9f, 0.1f, 1.0f, 0.0f },
                                      { 0.25f, 0.125f, 0.6f, 0.2f }, { 1.0f, 0.0f, 0.5f, 0.25f } };

        juce::Reverb reference;
        // The network takes no width or freeze setting, so the reference is held at full width,
        // where juce::Reverb feeds no wet signal across the channels, and with freeze off.
        auto parametersOf = [] (const Settings& s)
        {
            juce::Reverb::Parameters p;
            p.roomSize = s.roomSize;
            p.damping = s.damping;
            p.wetLevel = s.wet;
            p.dryLevel = s.dry;
            p.width = 1.0f;
            p.freezeMode = 0.0f;
            return p;
        };
        // Parameters go in before the rate because setSampleRate makes juce::Reverb's smoothed
        // values jump to their targets. In the other order the reference would start with a glide
        // from its default settings. settleSettings does the same job for the network below.
        reference.setParameters (parametersOf (settings[0]));
        reference.setSampleRate (rate);

        auto network = std::make_unique<CombAllpassNetwork>();
        network->prepare (rate);
        network->settleSettings (settings[0].roomSize, settings[0].damping, settings[0].wet, settings[0].dry);

        Noise noise;
        // A fixed seed gives the same run lengths on each execution. The length is taken from the
        // upper 16 bits, since the low bits of such a generator repeat after short periods. The
        // first step gives 52332 in those bits, and 1 + 52332 % 150 = 133 samples.
        uint32_t lengths = 7u;
        int total = 0;
        // Covers three seconds of sound; the last run may go past that by up to 149 samples.
        for (int run = 0; total < (int) rate * 3; ++run)
        {
            lengths = lengths * 1103515245u + 12345u;
            const int length = 1 + (int) ((lengths >> 16) % 150u);

            // Settings change at runs 13, 53, 93, 133 and so on, taking entries 1, 2, 3, 0 in
            // turn. Neither side is settled afterwards, so both must glide alike, including where
            // a glide crosses from one run into the next.
            if (run % 40 == 13)
            {
                const auto& s = settings[(size_t) (run / 40 + 1) % std::size (settings)];
                reference.setParameters (parametersOf (s));
                network->setSettings (s.roomSize, s.damping, s.wet, s.dry);
            }
            // Run 200 is not a settings-change run (200 % 40 is 0), so the clear is tested apart
            // from a new setting.
            if (run == 200)
            {
                reference.reset();
                network->clear();
            }

            // Sound, then a stretch of silence in which the tail dies away.
            const bool silent = (total / (int) (rate * 0.5)) % 2 == 1;
            std::vector<float> left ((size_t) length), right ((size_t) length);
            for (int i = 0; i < length; ++i)
            {
                left[(size_t) i] = silent ? 0.0f : noise.next();
                right[(size_t) i] = silent ? 0.0f : noise.next();
            }
            // Both sides process in place, so the reference needs its own copy of the input, made
            // before either call.
            auto expectedLeft = left, expectedRight = right;
            reference.processStereo (expectedLeft.data(), expectedRight.data(), length);
            network->process (left.data(), right.data(), length);

            // total is where the run began; adding the index shown in the failure gives the exact
            // sample.
            ASSERT_EQ (firstBitDifference (left, expectedLeft), -1) << "left, after sample " << total;
            ASSERT_EQ (firstBitDifference (right, expectedRight), -1) << "right, after sample " << total;
            total += length;
        }
    }
}

// Every reverb and mode over runs of any length gives the bits of the same samples run one by one,
// through a mode change (its clear and fade) and a change of settings.
TEST (ReverbModules, RunsGiveTheBitsOfSingleSamples)
{
    struct Case
    {
        UtilKind kind;
        int mode, nextMode;
    };
    // Together the rows visit Hall, Plate and Spring, and advanced modes 0 to 3, as either the
    // first mode or the next.
    const Case cases[] = { { UtilKind::reverb, ReverbState::hall, ReverbState::plate },
                           { UtilKind::reverb, ReverbState::spring, ReverbState::hall },
                           { UtilKind::advancedReverb, 0, 3 },
                           { UtilKind::advancedReverb, 2, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (int) c.kind << " mode " << c.mode);
        auto runs = std::make_unique<ReverbFamilyState>();
        auto single = std::make_unique<ReverbFamilyState>();
        runs->prepare (48000.0);
        single->prepare (48000.0);

        auto process = [&c] (ReverbFamilyState& state, int mode, float size, float* l, float* r, int count)
        {
            if (c.kind == UtilKind::reverb)
            {
                processReverbModule (state.reverb, mode, l, r, count, size, 40.0f, 80.0f, 48000.0);
                return;
            }
            // Besides mode and size the settings stay fixed. The pre-delay of 3.3 ms is 158.4
            // samples at 48 kHz, not a whole number, and lies between the shorter and the longer
            // run lengths used below.
            AdvancedReverbSettings settings;
            settings.mode = mode;
            settings.sizePercent = size;
            settings.decayPercent = 90.0f;
            settings.depthPercent = 100.0f;
            settings.preDelayMs = 3.3f;
            settings.widthPercent = 70.0f;
            settings.highPassHz = 80.0f;
            settings.lowPassHz = 9000.0f;
            settings.mixPercent = 75.0f;
            processAdvancedReverbModule (state.advancedReverb, settings, l, r, count, 48000.0);
        };

        Noise noise;
        int total = 0;
        // The lengths place the changes. The 5000 run starts at 960 and ends at 5960, so the next
        // run of 64 is the first with nextMode, still at size 30. The last run starts at 6024 with
        // size 85, only 64 samples after the mode change and so within its 10 ms (480 sample)
        // fade.
        for (const int length : { 64, 1, 37, 200, 3, 64, 64, 511, 16, 5000, 64, 250 })
        {
            const int mode = total > 3000 ? c.nextMode : c.mode;
            const float size = total > 6000 ? 85.0f : 30.0f;
            std::vector<float> left ((size_t) length), right ((size_t) length);
            for (int i = 0; i < length; ++i)
            {
                left[(size_t) i] = noise.next();
                // Runs longer than 7 samples carry one infinity on the right, so both ways of
                // running must also treat a non-finite input alike. What comes out for it is not
                // checked here, only that the bits agree.
                right[(size_t) i] = i == 7 ? std::numeric_limits<float>::infinity() : noise.next();
            }
            auto singleLeft = left, singleRight = right;
            process (*runs, mode, size, left.data(), right.data(), length);
            for (int i = 0; i < length; ++i)
                process (*single, mode, size, &singleLeft[(size_t) i], &singleRight[(size_t) i], 1);

            ASSERT_EQ (firstBitDifference (left, singleLeft), -1) << "left, after sample " << total;
            ASSERT_EQ (firstBitDifference (right, singleRight), -1) << "right, after sample " << total;
            total += length;
        }
    }
}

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

        // Checked first, so that the energies and the peak below are taken from finite numbers.
        for (float v : out)
            ASSERT_TRUE (std::isfinite (v));

        // Compares the first and last half second of six. A factor of 1.0e-3 in energy means the
        // tail has fallen by at least 30 dB.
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

    // 2000 samples per mode outlast the 480 sample fade that a switch starts, so the input is
    // checked both during and after it. Ending on Hall also covers the way back from Spring.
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
    // 10 ms at 44100 Hz is 441 samples, and the step above has already used one of them.
    EXPECT_EQ (run.state->fadeTotal, 441);
    EXPECT_EQ (run.state->fadeRemaining, 440);
    // Runs far beyond the 440 samples left, so the zeros come from an emptied network and not just
    // from a wet gain that is still low.
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ (run.step (ReverbState::plate, 0.0f), 0.0f);

    // A second change during the fade restarts the fade but keeps what the reverb holds.
    run.step (ReverbState::hall, 0.0f);
    // The step before this one and these 100 leave 441 - 101 = 340 samples of fade, so the switch
    // to Spring falls inside it.
    for (int i = 0; i < 100; ++i)
        run.step (ReverbState::hall, noise.next());
    run.step (ReverbState::spring, 0.0f);
    EXPECT_EQ (run.state->fadeRemaining, 440);
    run.step (ReverbState::hall, 0.0f);   // back during the fade: juce::Reverb still rings

    double tail = 0.0;
    // The shortest comb of juce::Reverb is 1116 samples at 44100 Hz, so the noise returns only
    // after about a thousand silent samples. A much shorter window would hear nothing.
    for (int i = 0; i < 2000; ++i)
        tail += std::abs (run.step (ReverbState::hall, 0.0f));
    EXPECT_GT (tail, 0.0);
}

TEST (ReverbModule, PlateSettingsFollowTheSize)
{
    // Plate ignores damping: two dampings give the same output.
    ReverbRun a (48000.0), b (48000.0);
    // Two generators that start alike give both reverbs the same input; sharing one would hand
    // them alternate samples.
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
    // Each mode runs for 3000 samples, well past a 480 sample fade, and the comparison is exact
    // where the Reverb test above allows a few units of rounding.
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
    // Left and right get different noise, so equal outputs show the width at work. The sum makes
    // sure that the equality is not just that of two silent channels.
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
    // Silence goes in at the very sample of the mode change, so a nonzero output could only be the
    // old tail.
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

    // If nothing comes back, first ends at out.size(), 192000, and the upper bound below fails.
    size_t first = 0;
    while (first < out.size() && std::abs (out[first]) < 1.0e-9f)
        ++first;
    // Unmodulated, the echo is due at 250 + 2 * 83 = 416 ms, or 19968 samples, between the bounds
    // of 410 and 425 ms.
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

    // Rows that use the slot reset have the trigger switch off, so the cut there cannot be
    // credited to a note. Rows with the switch off and no reset are the counterpart, where the
    // tail must survive the note-on.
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

        // The note-on is sent even when the switch is off; leaving the tail alone is then up to
        // noteOnReverbs.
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
        // The comparison with 0.0 is exact: a cut tail must give 4000 samples of true silence on
        // both sides, while a single nonzero sample counts as a tail.
        EXPECT_EQ (tail > 0.0, c.expectTail);
    }
}
} // namespace
