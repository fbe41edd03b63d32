#include "ResponseMeasurement.h"
#include "UtilityModuleFixture.h"

#include "engine/modules/EqModule.h"

#include <complex>
#include <cstring>

namespace
{
using Thudvane::EqBandType;

class EqTest : public UtilityModuleTest
{
protected:
    void SetUp() override
    {
        UtilityModuleTest::SetUp();
        useEq();
    }

    void useEq (int onSlot = slot)
    {
        set ("kind", (float) Thudvane::ModuleKind::eq, onSlot);
    }

    // Sets field `name` of band 1..16.
    void setBand (int band, const char* name, float value, int onSlot = slot)
    {
        set (juce::String (name) + juce::String (band), value, onSlot);
    }

    struct Band
    {
        EqBandType type;
        float frequency, gain, q;
        int slopeIndex;
    };

    void placeBands (const std::vector<Band>& bands, int onSlot = slot)
    {
        set ("eqBandCount", (float) bands.size(), onSlot);
        for (size_t i = 0; i < bands.size(); ++i)
        {
            const int b = (int) i + 1;
            setBand (b, "eqType", (float) bands[i].type, onSlot);
            setBand (b, "eqFreq", bands[i].frequency, onSlot);
            setBand (b, "eqGain", bands[i].gain, onSlot);
            setBand (b, "eqQ", bands[i].q, onSlot);
            setBand (b, "eqSlope", (float) bands[i].slopeIndex, onSlot);
        }
    }

    EqState& eq() { return engine.slots[slot].eq; }

    std::vector<float> impulseResponse (int length, int channel = 0)
    {
        std::vector<float> h ((size_t) length);
        for (int i = 0; i < length; ++i)
            h[(size_t) i] = processEqKind (engine.contextFor (slot), channel, i == 0 ? 1.0f : 0.0f);
        return h;
    }
};

//==============================================================================
TEST_F (EqTest, ImpulseResponseMatchesTheResponseFunctions)
{
    const std::vector<Band> bands = {
        { EqBandType::lowShelf, 150.0f, 4.0f, 1.0f, 3 },     // 24 dB/oct: two sections
        { EqBandType::bell, 400.0f, -9.0f, 3.0f, 7 },        // 48 dB/oct
        { EqBandType::bell, 1200.0f, 2.0f, 1.0f, 1 },        // band shelf only
        { EqBandType::bell, 3000.0f, 12.0f, 1.0f, 3 },       // peaking section and band shelf
        { EqBandType::bell, 5000.0f, -12.0f, 1.0f, 1 },      // peaking section only
        { EqBandType::highShelf, 9000.0f, -6.0f, 1.0f, 15 }, // 96 dB/oct: eight sections
    };
    placeBands (bands);

    const float drive = 1.5f, semitones = 2.0f;
    set ("eqOffset", drive);
    set ("eqFreqOffset", semitones);
    set ("eqGainOut", -3.0f);

    const auto h = impulseResponse (1 << 16);

    for (double f : logFrequencies (30.0, 18000.0, 48))
    {
        double expected = -3.0;
        for (const auto& band : bands)
        {
            const int shape = band.type == EqBandType::bell ? 0 : (band.type == EqBandType::highShelf ? 2 : 1);
            expected += eqBandMagnitude (shape, eqShelfSectionCount (band.slopeIndex), (float) f,
                                         band.frequency * std::pow (2.0f, semitones / 12.0f), band.gain + drive, band.q,
                                         sampleRate);
        }
        EXPECT_NEAR (measuredDb (h, f, sampleRate), expected, 0.1) << f << " Hz";
    }
}

TEST_F (EqTest, BellAndShelfFigures)
{
    const double fs = sampleRate;

    for (int n : { 1, 4, 8 })
        for (double f : { 20.0, 1000.0, 20000.0 })
        {
            EXPECT_NEAR (eqBandMagnitude (1, n, (float) f, 500.0f, 0.0f, 1.0f, fs), 0.0f, 1.0e-3f);
            EXPECT_NEAR (eqBandMagnitude (0, n, (float) f, 500.0f, 0.0f, 1.0f, fs), 0.0f, 1.0e-3f);
        }

    EXPECT_NEAR (eqBandMagnitude (1, 1, 1.0f, 1000.0f, 12.0f, 1.0f, fs), 12.0f, 0.01f);
    EXPECT_NEAR (eqBandMagnitude (1, 1, 23990.0f, 1000.0f, 12.0f, 1.0f, fs), 0.0f, 0.01f);
    EXPECT_NEAR (eqBandMagnitude (2, 8, 23990.0f, 1000.0f, -12.0f, 1.0f, fs), -12.0f, 0.01f);

    // +2 dB at Q 1 with one section: band shelf only, flat far away; +12 dB: peaking section only.
    EqBandDesign design;
    designEqBand (design, { 0, 1000.0f, 2.0f, 1.0f, 1, 0, 0.0f, 0.0f }, fs);
    EXPECT_FALSE (design.hasPeak);
    EXPECT_EQ (design.sectionCount, 2);
    EXPECT_NEAR (eqBandMagnitude (0, 1, 20.0f, 1000.0f, 2.0f, 1.0f, fs), 0.0f, 0.02f);
    EXPECT_NEAR (eqBandMagnitude (0, 1, 20000.0f, 1000.0f, 2.0f, 1.0f, fs), 0.0f, 0.05f);

    designEqBand (design, { 0, 1000.0f, 12.0f, 1.0f, 1, 0, 0.0f, 0.0f }, fs);
    EXPECT_TRUE (design.hasPeak);
    EXPECT_EQ (design.sectionCount, 0);
    EXPECT_NEAR (eqBandMagnitude (0, 1, 1000.0f, 1000.0f, 12.0f, 1.0f, fs), 12.0f, 0.01f);

    // The same bell at 24 dB/oct runs both (blend about 0.34): the peaking section carries the rest.
    designEqBand (design, { 0, 1000.0f, 12.0f, 1.0f, 3, 0, 0.0f, 0.0f }, fs);
    EXPECT_TRUE (design.hasPeak);
    EXPECT_EQ (design.sectionCount, 4);
    EXPECT_NEAR (eqDesignMagnitudeDb (design, 1000.0, fs), 12.0, 0.5);

    // A low shelf at 6 and 12 dB/oct is the same single section; 96 dB/oct is eight.
    EqBandDesign six, twelve;
    designEqBand (six, { 1, 300.0f, 6.0f, 0.0f, 0, 0, 0.0f, 0.0f }, fs);
    designEqBand (twelve, { 1, 300.0f, 6.0f, 0.0f, 1, 0, 0.0f, 0.0f }, fs);
    EXPECT_EQ (std::memcmp (&six.sections[0], &twelve.sections[0], sizeof (BiquadCoefficients)), 0);
    designEqBand (design, { 1, 300.0f, 6.0f, 0.0f, 15, 0, 0.0f, 0.0f }, fs);
    EXPECT_EQ (design.sectionCount, 8);
}

TEST_F (EqTest, CutsRunTheirSlopesThroughTheModule)
{
    struct Case { EqBandType type; float q; int slopeIndex; };
    const Case cases[] = {
        { EqBandType::lowPass, 0.707f, 0 }, { EqBandType::lowPass, 10.0f, 1 }, { EqBandType::lowPass, 0.707f, 2 },
        { EqBandType::lowPass, 2.0f, 7 },   { EqBandType::highPass, 0.707f, 0 }, { EqBandType::highPass, 0.707f, 4 },
        { EqBandType::highPass, 0.5f, 15 },
    };

    for (const auto& c : cases)
    {
        engine.slots[slot].prepare (sampleRate);
        placeBands ({ { c.type, 1000.0f, 0.0f, c.q, c.slopeIndex } });
        const auto h = impulseResponse (1 << 15);

        EqBandDesign design;
        designEqBand (design, eqBandSettings (engine.contextFor (slot), 0, false, 0.0f, 1.0f), sampleRate);
        const int order = c.slopeIndex + 1;
        EXPECT_EQ (design.sectionCount, order / 2);
        EXPECT_EQ (design.onePole != EqOnePole::none, order % 2 == 1);

        for (double f : logFrequencies (100.0, 12000.0, 12))
        {
            const double expected = eqDesignMagnitudeDb (design, f, sampleRate);
            if (expected < -60.0)
                continue; // below what a float impulse response shows to 0.1 dB

            EXPECT_NEAR (measuredDb (h, f, sampleRate), expected, 0.1) << (int) c.type << " slope " << c.slopeIndex << " at " << f;
        }

        // 6 dB/oct per order, two octaves past the cutoff.
        const double far = c.type == EqBandType::lowPass ? 4000.0 : 250.0;
        EXPECT_NEAR (eqDesignMagnitudeDb (design, far, sampleRate), -12.0 * order, 1.0 + 0.3 * order)
            << (int) c.type << " slope " << c.slopeIndex;
    }

    // Q matters from 12 dB/oct on: Q 10 gives a resonant peak of about 20 dB; at 6 dB/oct Q is ignored.
    EqBandDesign resonant, gentle, otherQ;
    designEqBand (resonant, { 3, 1000.0f, 0.0f, 10.0f, 1, 0, 0.0f, 0.0f }, sampleRate);
    EXPECT_NEAR (eqDesignMagnitudeDb (resonant, 1000.0, sampleRate), 20.0, 0.5);
    designEqBand (gentle, { 3, 1000.0f, 0.0f, 0.5f, 0, 0, 0.0f, 0.0f }, sampleRate);
    designEqBand (otherQ, { 3, 1000.0f, 0.0f, 10.0f, 0, 0, 0.0f, 0.0f }, sampleRate);
    EXPECT_EQ (gentle.onePoleCoefficient, otherQ.onePoleCoefficient);

    // At 24 dB/oct the second section has Q 1/sqrt 2 whatever the band's Q.
    designEqBand (resonant, { 3, 1000.0f, 0.0f, 10.0f, 3, 0, 0.0f, 0.0f }, sampleRate);
    designEqBand (gentle, { 3, 1000.0f, 0.0f, 0.5f, 3, 0, 0.0f, 0.0f }, sampleRate);
    EXPECT_EQ (std::memcmp (&resonant.sections[1], &gentle.sections[1], sizeof (BiquadCoefficients)), 0);
    EXPECT_NE (std::memcmp (&resonant.sections[0], &gentle.sections[0], sizeof (BiquadCoefficients)), 0);
}

TEST_F (EqTest, StackRepeatsTheChainWithItsOwnMemory)
{
    placeBands ({ { EqBandType::bell, 800.0f, 5.0f, 2.0f, 3 }, { EqBandType::highPass, 60.0f, 0.0f, 0.707f, 2 } });
    const auto single = impulseResponse (1 << 15);

    set ("stack", 4.0f);
    engine.slots[slot].prepare (sampleRate);
    const auto stacked = impulseResponse (1 << 15);

    for (double f : logFrequencies (100.0, 15000.0, 16))
        EXPECT_NEAR (measuredDb (stacked, f, sampleRate), 4.0 * measuredDb (single, f, sampleRate), 0.05) << f;
}

TEST_F (EqTest, CachedDesignsAreBitIdenticalToDesigningEverySample)
{
    // Slot 5 designs every band afresh on every call; the test slot keeps its designs.
    constexpr int fresh = 5;
    useEq (fresh);

    const std::vector<Band> bands = {
        { EqBandType::bell, 200.0f, 6.0f, 0.7f, 5 },      { EqBandType::lowShelf, 90.0f, -4.0f, 1.0f, 2 },
        { EqBandType::highShelf, 7000.0f, 3.0f, 1.0f, 9 }, { EqBandType::lowPass, 15000.0f, 0.0f, 2.0f, 6 },
        { EqBandType::highPass, 40.0f, 0.0f, 0.9f, 4 },    { EqBandType::mShape, 1500.0f, 0.0f, 1.5f, 3 },
        { EqBandType::mResonator, 110.0f, 8.0f, 6.0f, 1 },
    };
    for (int s : { (int) slot, fresh })
    {
        placeBands (bands, s);
        set ("stack", 3.0f, s);
    }

    uint32_t seed = 99;
    auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return (float) (seed >> 8) / 16777216.0f; };

    for (int i = 0; i < 6000; ++i)
    {
        // Settings move now and then, sometimes between the left and the right call.
        const bool change = i % 500 == 0;
        auto setBoth = [&] (const juce::String& name, float value) { set (name, value); set (name, value, fresh); };
        if (change)
        {
            setBoth ("eqOffset", next() * 12.0f - 6.0f);
            setBoth ("eqGain1", next() * 24.0f - 12.0f);
            setBoth ("eqLowGain6", next() * 24.0f - 12.0f);
            setBoth ("eqResMode7", (float) (i / 500 % 3));
            setBoth ("eqBypass2", 1.0f);
            setBoth ("eqBandCount", i / 500 % 2 == 0 ? 7.0f : 3.0f);
        }

        // A band that sat out while the drive moved returns with the drive it missed.
        if (i % 500 == 250)
        {
            setBoth ("eqBypass2", 0.0f);
            setBoth ("eqBandCount", 7.0f);
        }

        const float x = next() * 2.0f - 1.0f;
        for (int channel = 0; channel < 2; ++channel)
        {
            if (change && channel == 1)
                setBoth ("eqFreqOffset", next() * 10.0f - 5.0f);

            engine.slots[fresh].eq.invalidateDesigns();
            const float expected = processEqKind (engine.contextFor (fresh), channel, x);
            const float cached = processEqKind (engine.contextFor (slot), channel, x);
            ASSERT_EQ (std::memcmp (&expected, &cached, sizeof (float)), 0) << i << " channel " << channel;
        }
    }
}

TEST_F (EqTest, BandCountZeroBypassAndSilenceReset)
{
    // No bands: the output gain alone, and both rings still record.
    set ("eqBandCount", 0.0f);
    set ("eqGainOut", 6.0f);
    const float y = processEqKind (engine.contextFor (slot), 1, 0.25f);
    EXPECT_FLOAT_EQ (y, 0.25f * std::pow (10.0f, 6.0f / 20.0f));
    EXPECT_EQ (eq().eqAnalyserRings[0][1].samples[0], 0.25f);
    EXPECT_EQ (eq().eqAnalyserRings[1][1].samples[0], y);
    EXPECT_EQ (eq().eqAnalyserRings[0][1].writeIndex.load(), 1);
    set ("eqGainOut", 0.0f);

    // A bypassed band keeps its memory and continues from it.
    placeBands ({ { EqBandType::bell, 500.0f, 6.0f, 4.0f, 1 } });
    for (float x : sine (500.0, sampleRate, 1000))
        processEqKind (engine.contextFor (slot), 0, x);
    const EqBandMemory before = eq().memory[0][0][0];
    setBand (1, "eqBypass", 1.0f);
    for (float x : sine (300.0, sampleRate, 1000))
        EXPECT_EQ (processEqKind (engine.contextFor (slot), 0, x), x);
    EXPECT_EQ (std::memcmp (&before, &eq().memory[0][0][0], sizeof (EqBandMemory)), 0);

    // Every pass and band that ran is cleared by the silence reset; the rings stay.
    setBand (1, "eqBypass", 0.0f);
    set ("eqBandCount", 16.0f);
    set ("stack", 16.0f);
    for (float x : sine (700.0, sampleRate, 200))
        for (int channel = 0; channel < 2; ++channel)
            processEqKind (engine.contextFor (slot), channel, x);
    const int ringIndex = eq().eqAnalyserRings[0][0].writeIndex.load();

    engine.slots[slot].reset();
    const auto* bytes = reinterpret_cast<const unsigned char*> (&eq().memory);
    EXPECT_TRUE (std::all_of (bytes, bytes + sizeof (eq().memory), [] (unsigned char b) { return b == 0; }));
    EXPECT_EQ (eq().eqAnalyserRings[0][0].writeIndex.load(), ringIndex);
}

TEST_F (EqTest, BandSettingsFollowModeDriveAndOffset)
{
    // Easy mode: three bands whatever the count; band 1 M-Shape acts as a Low shelf, band 2 High
    // pass as a Bell, band 3 Low pass stays Low pass.
    set ("eqMode", 1.0f);
    set ("eqBandCount", 0.0f);
    setBand (1, "eqType", (float) EqBandType::mShape);
    setBand (2, "eqType", (float) EqBandType::highPass);
    setBand (3, "eqType", (float) EqBandType::lowPass);
    EXPECT_EQ (eqBandSettings (engine.contextFor (slot), 0, true, 0.0f, 1.0f).type, (int) EqBandType::lowShelf);
    EXPECT_EQ (eqBandSettings (engine.contextFor (slot), 1, true, 0.0f, 1.0f).type, (int) EqBandType::bell);
    EXPECT_EQ (eqBandSettings (engine.contextFor (slot), 2, true, 0.0f, 1.0f).type, (int) EqBandType::lowPass);
    setBand (1, "eqGain", 6.0f);
    float peak = 0.0f;
    for (float x : sine (60.0, sampleRate, 9600, 0.1f))
        peak = std::max (peak, std::abs (processEqKind (engine.contextFor (slot), 0, x)));
    EXPECT_GT (peak, 0.15f); // the low shelf runs although the band count is 0
    EXPECT_EQ (easyModeBandType (0, (int) EqBandType::highPass), (int) EqBandType::highPass);
    EXPECT_EQ (easyModeBandType (2, (int) EqBandType::mResonator), (int) EqBandType::highShelf);

    // The frequency offset moves every band and stays within 20 Hz .. 20 kHz.
    setBand (4, "eqFreq", 14000.0f);
    setBand (5, "eqFreq", 35.0f);
    EXPECT_EQ (eqBandSettings (engine.contextFor (slot), 3, false, 0.0f, 8.0f).frequency, 20000.0f);
    EXPECT_EQ (eqBandSettings (engine.contextFor (slot), 4, false, 0.0f, 0.125f).frequency, 20.0f);

    // The drive moves Bell, shelf and M-Shape gains and an M-Resonator's fundamental, never the
    // cuts nor the M-Resonator's ranges.
    struct Case { EqBandType type; float gain, lowGain, highGain; };
    const Case cases[] = {
        { EqBandType::bell, 3.0f, 0.0f, 0.0f },        { EqBandType::lowShelf, 3.0f, 0.0f, 0.0f },
        { EqBandType::lowPass, 0.0f, 0.0f, 0.0f },     { EqBandType::highPass, 0.0f, 0.0f, 0.0f },
        { EqBandType::mShape, 0.0f, -4.0f, 8.0f },     { EqBandType::mResonator, 3.0f, -6.0f, 6.0f },
    };
    setBand (6, "eqGain", 1.0f);
    setBand (6, "eqLowGain", -6.0f);
    setBand (6, "eqHighGain", 6.0f);
    for (const auto& c : cases)
    {
        setBand (6, "eqType", (float) c.type);
        const auto s = eqBandSettings (engine.contextFor (slot), 5, false, 2.0f, 1.0f);
        EXPECT_EQ (s.gain, c.gain) << (int) c.type;
        EXPECT_EQ (s.lowGain, c.lowGain) << (int) c.type;
        EXPECT_EQ (s.highGain, c.highGain) << (int) c.type;
    }
}

TEST (EqResponseTest, ResonatorPartials)
{
    ResonatorPartial out[kEqMaxPartials];

    EXPECT_EQ (resonatorPartials (0, out, 1, 1000.0f, 6.0f, 30.0f, 30.0f), 1);
    EXPECT_EQ (resonatorPartials (0, out, 16, 1000.0f, 6.0f, -30.0f, -30.0f), 1);
    EXPECT_EQ (resonatorPartials (0, nullptr, 16, 1000.0f, 6.0f, 0.0f, 0.0f), 0);

    // Regular at 15 kHz: seven partials below, none above (30 kHz is out of range).
    ASSERT_EQ (resonatorPartials (0, out, 16, 15000.0f, 6.0f, 30.0f, 30.0f), 8);
    const float below[] = { 7500.0f, 5000.0f, 3750.0f, 3000.0f, 2500.0f, 2142.857f, 1875.0f };
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR (out[k + 1].frequency, below[k], 0.01f);
    EXPECT_NEAR (out[1].weight, 6.0f * 0.82f, 1.0e-5f);

    // Odd at 100 Hz: the fifth partial below (9.09 Hz) ends the run.
    ASSERT_EQ (resonatorPartials (2, out, 16, 100.0f, 6.0f, 30.0f, -30.0f), 5);
    EXPECT_NEAR (out[4].frequency, 11.111f, 0.01f);

    // Even at 100 Hz with the full upper range: 200 .. 12800 Hz at full weight.
    ASSERT_EQ (resonatorPartials (1, out, 16, 100.0f, 10.0f, -30.0f, 30.0f), 8);
    for (int k = 1; k <= 7; ++k)
    {
        EXPECT_EQ (out[k].frequency, 100.0f * (float) (1 << k));
        EXPECT_NEAR (out[k].weight, 10.0f * std::pow (0.82f, (float) k), 1.0e-4f);
    }

    // 0 dB reaches three and a half partials.
    ASSERT_EQ (resonatorPartials (0, out, 16, 1000.0f, 10.0f, 0.0f, -30.0f), 5);
    EXPECT_NEAR (out[4].weight, 0.5f * 10.0f * 0.45212173f, 1.0e-4f);

    // With both ranges at -30 dB the module runs one peaking section at the band frequency.
    EqBandDesign design;
    designEqBand (design, { 6, 440.0f, 9.0f, 5.0f, 1, 0, -30.0f, -30.0f }, 48000.0);
    EXPECT_EQ (design.sectionCount, 1);
    EXPECT_NEAR (eqDesignMagnitudeDb (design, 440.0, 48000.0), 9.0, 0.01);
}
} // namespace
