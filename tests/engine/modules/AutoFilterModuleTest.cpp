#include "ResponseMeasurement.h"
#include "UtilityModuleFixture.h"

#include "engine/modules/AutoFilterModule.h"

#include <complex>
#include <set>

namespace
{
class AutoFilterTest : public UtilityModuleTest
{
protected:
    void SetUp() override
    {
        UtilityModuleTest::SetUp();
        useUtility (Thudvane::UtilKind::autoFilter);
    }

    AutoFilterState& af() { return engine.slots[slot].autoFilter; }

    // No envelope or LFO movement, no drive: the module is its filter plus the dry level.
    void holdStill()
    {
        set ("utilAutoFilterEnvAmount", 0.0f);
        set ("utilAutoFilterLfoAmount", 0.0f);
    }

    std::vector<float> filterImpulseResponse (int channel, int length)
    {
        const float dry = std::pow (10.0f, value ("utilAutoFilterDry") / 20.0f);
        std::vector<float> h ((size_t) length);
        for (int i = 0; i < length; ++i)
        {
            const float x = i == 0 ? 1.0f : 0.0f;
            h[(size_t) i] = processAutoFilter (engine.contextFor (slot), channel, x) - x * dry;
        }
        return h;
    }
};

// The state-variable filter's response: the bilinear image of s^2 + k s + 1 with the cutoff prewarped.
double svfDb (int output, double f, double fc, double reso, double fs)
{
    const double pi = juce::MathConstants<double>::pi;
    const double omega = std::tan (pi * f / fs) / std::tan (pi * fc / fs);
    const double k = 1.0 / (0.5 + 19.5 * reso * reso);
    const double d = std::sqrt ((1.0 - omega * omega) * (1.0 - omega * omega) + k * k * omega * omega);
    const double numerator = output == 0 ? 1.0 : (output == 1 ? omega * omega : omega);
    return 20.0 * std::log10 (numerator / d);
}

std::complex<double> onePoleLowpass (double f, double fc, double fs)
{
    const double a = std::exp (-2.0 * juce::MathConstants<double>::pi * fc / fs);
    return (1.0 - a) / (1.0 - a * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * f / fs));
}

//==============================================================================
TEST_F (AutoFilterTest, WithoutModulationItIsItsFilter)
{
    holdStill();
    set ("utilAutoFilterCutoff", 800.0f);
    set ("utilAutoFilterReso", 30.0f);

    // type, slope, expected response in dB
    struct Case
    {
        int type, slope;
        std::function<double (double)> db;
    };
    const double fc = 800.0, r = 0.3, fs = sampleRate;
    const Case cases[] = {
        { 2, 1, [&] (double f) { return svfDb (0, f, fc, r, fs); } },
        { 0, 1, [&] (double f) { return svfDb (1, f, fc, r, fs); } },
        { 2, 3, [&] (double f) { return 2.0 * svfDb (0, f, fc, r, fs); } },
        { 2, 0, [&] (double f) { return 20.0 * std::log10 (std::abs (onePoleLowpass (f, fc, fs))); } },
        { 0, 2, [&] (double f) { return svfDb (1, f, fc, r, fs) + 20.0 * std::log10 (std::abs (1.0 - onePoleLowpass (f, fc, fs))); } },
    };

    for (const auto& c : cases)
    {
        set ("utilAutoFilterType", (float) c.type);
        set ("utilAutoFilterSlope", (float) c.slope);
        engine.slots[slot].reset();
        const auto h = filterImpulseResponse (0, 1 << 14);

        for (double f : { 100.0, 400.0, 800.0, 2000.0, 6000.0 })
            EXPECT_NEAR (measuredDb (h, f, fs), c.db (f), 0.05) << "type " << c.type << " slope " << c.slope << " at " << f;
    }
}

TEST_F (AutoFilterTest, SpreadMovesOnlyTheRightChannel)
{
    holdStill();
    set ("utilAutoFilterSpread", 100.0f);

    const auto left = filterImpulseResponse (0, 1 << 14);
    const auto right = filterImpulseResponse (1, 1 << 14);
    EXPECT_EQ (af().autoFilterCutoffHz.get(), 800.0f); // the display shows the left channel

    const double raised = 800.0 * std::pow (2.0, 0.15);
    for (double f : { 200.0, 800.0, 3000.0 })
    {
        EXPECT_NEAR (measuredDb (left, f, sampleRate), svfDb (0, f, 800.0, 0.3, sampleRate), 0.05) << f;
        EXPECT_NEAR (measuredDb (right, f, sampleRate), svfDb (0, f, raised, 0.3, sampleRate), 0.05) << f;
    }

    EXPECT_FLOAT_EQ (autoFilterCutoff (true, 800.0f, 0.0f, 0.0f, 0.0f, 0.0f, 100.0f), (float) raised);
    EXPECT_EQ (autoFilterCutoff (false, 800.0f, 0.0f, 0.0f, 0.0f, 0.0f, 100.0f), 800.0f);
    EXPECT_EQ (autoFilterCutoff (false, 800.0f, 100.0f, 1.0f, 0.0f, 0.0f, 0.0f), 12800.0f);
    EXPECT_EQ (autoFilterCutoff (false, 8000.0f, 100.0f, 1.0f, 0.0f, 0.0f, 0.0f), 20000.0f);
    EXPECT_EQ (autoFilterCutoff (false, 800.0f, -100.0f, 1.0f, 0.0f, 0.0f, 0.0f), 50.0f);
    EXPECT_EQ (autoFilterCutoff (false, 100.0f, 0.0f, 0.0f, -100.0f, 1.0f, 0.0f), 20.0f);
}

TEST_F (AutoFilterTest, SyncedLfoRunsOneCyclePerDivision)
{
    set ("utilAutoFilterEnvAmount", 0.0f);
    set ("utilAutoFilterLfoAmount", 100.0f);
    set ("utilAutoFilterLfoWave", 1.0f); // Saw Up: the cutoff climbs and drops back once per cycle
    set ("utilAutoFilterLfoSync", 1.0f);
    set ("utilAutoFilterLfoDivision", (float) Thudvane::TempoDivision::quarter);
    engine.bpm = 120.0;
    engine.ppqPosition = 0.0;

    std::vector<int> wraps;
    float previous = 0.0f;
    for (int i = 0; i < 3 * 24000 + 10; ++i)
    {
        processAutoFilter (engine.contextFor (slot), 0, 0.1f);
        const float cutoff = af().autoFilterCutoffHz.get();
        if (cutoff < previous * 0.5f)
            wraps.push_back (i);
        previous = cutoff;
        engine.ppqPosition += engine.bpm / 60.0 / sampleRate;
    }

    // One quarter note at 120 BPM is 24000 samples at 48 kHz.
    ASSERT_EQ (wraps.size(), 3u);
    EXPECT_NEAR (wraps[1] - wraps[0], 24000, 1);
    EXPECT_NEAR (wraps[2] - wraps[1], 24000, 1);

    // A stopped transport freezes the phase.
    processAutoFilter (engine.contextFor (slot), 0, 0.1f);
    const float frozen = af().autoFilterCutoffHz.get();
    for (int i = 0; i < 1000; ++i)
        processAutoFilter (engine.contextFor (slot), 0, 0.1f);
    EXPECT_EQ (af().autoFilterCutoffHz.get(), frozen);
}

TEST_F (AutoFilterTest, SteadyToneOpensTheGateOnce)
{
    // The defaults: Retrigger On, threshold -30 dB. A tone 20 dB above it must not retrigger at its
    // zero crossings; a new note after a pause must.
    for (double frequency : { 40.0, 200.0, 3000.0 })
    {
        AutoFilterChannel st;
        int risings = 0;
        auto run = [&] (const std::vector<float>& signal)
        {
            for (float x : signal)
            {
                bool rising = false;
                autoFilterEnvelope (st, true, false, false, rising, x, -30.0f, 0.0f, 0.0f, 5.0f, 150.0f, 60.0f, 250.0f,
                                    sampleRate);
                risings += rising ? 1 : 0;
            }
        };

        run (sine (frequency, sampleRate, (int) sampleRate, 0.1f));
        EXPECT_EQ (risings, 1) << frequency;
        EXPECT_EQ (st.stage, autoFilterSustain) << frequency;
        EXPECT_NEAR (st.level, 0.6f, 1.0e-6f);

        run (std::vector<float> ((size_t) (0.3 * sampleRate), 0.0f));
        EXPECT_EQ (st.stage, autoFilterRelease) << frequency;
        run (sine (frequency, sampleRate, 4800, 0.1f));
        EXPECT_EQ (risings, 2) << frequency;
    }
}

TEST_F (AutoFilterTest, EnvelopeDelayRetriggerAndNoteOn)
{
    auto step = [&] (AutoFilterChannel& st, float x, bool retrigger, float delayMs, bool noteTrigger = false, bool held = false)
    {
        bool rising = false;
        return autoFilterEnvelope (st, retrigger, noteTrigger, held, rising, x, -30.0f, 0.0f, delayMs, 5.0f, 150.0f,
                                   60.0f, 250.0f, sampleRate);
    };

    // A 100 ms delay: the first Attack step is on the 4800th sample counting the one that opened the gate.
    AutoFilterChannel st;
    for (int i = 1; i < 4800; ++i)
        ASSERT_EQ (step (st, 0.5f, true, 100.0f), 0.0f) << i;
    EXPECT_GT (step (st, 0.5f, true, 100.0f), 0.0f);

    // A gate that closes before the delay has run out cancels the start (a level 4 dB above the
    // threshold falls below it about 23 ms after the sound stops).
    AutoFilterChannel cancelled;
    for (int i = 0; i < 100; ++i)
        step (cancelled, 0.05f, true, 100.0f);
    for (int i = 0; i < 48000; ++i)
        step (cancelled, 0.0f, true, 100.0f);
    EXPECT_EQ (cancelled.stage, autoFilterIdle);
    EXPECT_EQ (cancelled.delayCounter, 0);

    // Retrigger Off: a new gate during Release climbs again from the current level, without the delay.
    AutoFilterChannel held;
    for (int i = 0; i < 9600; ++i)
        step (held, 0.5f, false, 0.0f);
    for (int i = 0; i < 14400; ++i)
        step (held, 0.0f, false, 0.0f);
    ASSERT_EQ (held.stage, autoFilterRelease);
    const float fallen = held.level;
    EXPECT_GT (step (held, 0.5f, false, 100.0f), fallen);
    EXPECT_EQ (held.stage, autoFilterAttack);

    // Note trigger: a note-on re-arms both channels; with Retrigger On the level restarts from 0.
    set ("utilAutoFilterTrigger", 1.0f);
    for (auto& channel : af().channels)
    {
        channel.level = 0.7f;
        channel.stage = autoFilterSustain;
        channel.lfoPhase = 0.4f;
    }
    noteOnAutoFilter (engine.contextFor (slot));
    for (const auto& channel : af().channels)
    {
        EXPECT_EQ (channel.stage, autoFilterAttack);
        EXPECT_EQ (channel.level, 0.0f);
        EXPECT_EQ (channel.lfoPhase, 0.0f);
    }

    set ("utilAutoFilterEnvDelay", 10.0f);
    set ("utilAutoFilterRetrigger", 0.0f);
    af().channels[0].level = 0.7f;
    noteOnAutoFilter (engine.contextFor (slot));
    EXPECT_EQ (af().channels[0].stage, autoFilterIdle);
    EXPECT_EQ (af().channels[0].delayCounter, 480);
    EXPECT_EQ (af().channels[0].level, 0.7f);
}

TEST_F (AutoFilterTest, LfoWaves)
{
    AutoFilterChannel st;
    struct Case { int wave; float phase; float expected; };
    const Case cases[] = {
        { 0, 0.25f, 0.5f }, { 1, 0.25f, -0.5f }, { 2, 0.25f, 0.0f }, { 2, 0.5f, 1.0f }, { 3, 0.98f, 1.0f }, { 3, 0.995f, -1.0f },
    };
    for (const auto& c : cases)
    {
        st.lfoPhase = c.phase;
        EXPECT_FLOAT_EQ (autoFilterLfo (st, c.wave, 0.0f, 0.0f, 99.0f, sampleRate), c.expected) << c.wave << " " << c.phase;
    }

    // The phase offset shifts the wave: a Saw Up at phase 0 offset by 90 degrees reads -0.5.
    st.lfoPhase = 0.0f;
    EXPECT_FLOAT_EQ (autoFilterLfo (st, 1, 0.0f, 90.0f, 50.0f, sampleRate), -0.5f);

    // Random: one new step per cycle, within -1..1, different on the two channels.
    AutoFilterState state;
    std::set<float> values[2];
    for (int i = 0; i < 48000; ++i)
        for (int ch = 0; ch < 2; ++ch)
        {
            const float v = autoFilterLfo (state.channels[ch], 4, 100.0f, 0.0f, 50.0f, sampleRate);
            ASSERT_GE (v, -1.0f);
            ASSERT_LT (v, 1.0f);
            values[ch].insert (v);
        }
    EXPECT_NEAR ((double) values[0].size(), 100.0, 2.0);
    EXPECT_NE (values[0], values[1]);
}

TEST_F (AutoFilterTest, DriveLevelsPeakAndBandpass)
{
    // Drive at 0 passes the sample untouched; at 100 % Classic is a hard clip of 10 x.
    EXPECT_EQ (autoFilterDrive (0, 0.3f, 0.0f), 0.3f);
    EXPECT_EQ (autoFilterDrive (2, 0.3f, 0.00005f), 0.3f);
    EXPECT_NE (autoFilterDrive (0, 0.3f, 100.0f), 0.3f);

    // Dry at -60 dB is still there.
    holdStill();
    set ("utilAutoFilterEffect", -60.0f);
    set ("utilAutoFilterDry", -60.0f);
    set ("utilAutoFilterType", 0.0f); // Highpass, so the filter passes nothing at DC
    float y = 0.0f;
    for (int i = 0; i < 48000; ++i)
        y = processAutoFilter (engine.contextFor (slot), 0, 1.0f);
    EXPECT_NEAR (y, 0.001f, 1.0e-5f);

    // Peak: flat at resonance 50 %, -18 dB at 0 %, +18 dB at 100 % at the centre.
    // Bandpass at width 3 and full resonance: quality limited to 20, the band output's centre gain.
    struct Case { int type, slope; float reso, gainDb; };
    for (const auto c : { Case { 3, 1, 0.5f, 0.0f }, Case { 3, 1, 0.0f, -18.0f }, Case { 3, 1, 1.0f, 18.0f },
                          Case { 1, 3, 1.0f, 26.0206f } })
    {
        AutoFilterChannel st;
        float peak = 0.0f;
        const auto tone = sine (1000.0, sampleRate, 48000, 0.01f);
        for (size_t i = 0; i < tone.size(); ++i)
        {
            const float out = autoFilterTick (st, c.type, c.slope, tone[i], 1000.0f, c.reso, 0.0f, sampleRate);
            if (i > 24000)
                peak = std::max (peak, std::abs (out));
        }
        EXPECT_NEAR (20.0f * std::log10 (peak / 0.01f), c.gainDb, 0.05f) << c.type << " reso " << c.reso;
    }

    // Fatness adds half of the input's low end back.
    AutoFilterChannel st;
    float out = 0.0f;
    for (int i = 0; i < 48000; ++i)
        out = autoFilterTick (st, 0, 1, 1.0f, 1000.0f, 0.3f, 100.0f, sampleRate);
    EXPECT_NEAR (out, 0.5f, 1.0e-3f);
}
} // namespace
