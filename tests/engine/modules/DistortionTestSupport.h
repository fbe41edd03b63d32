#pragma once

#include "parameters/ParameterLayout.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

// One processor shared by a test suite (building one takes a while); each test starts from a
// freshly prepared engine at 48 kHz with the test slot's parameters at their defaults.
class DistortionSlotTest : public ::testing::Test
{
public:
    static constexpr int slot = 3;
    static constexpr double sampleRate = 48000.0;

    static void SetUpTestSuite() { sharedProcessor() = makeProcessor(); }
    static void TearDownTestSuite() { sharedProcessor().reset(); }

protected:
    void SetUp() override
    {
        for (auto* p : processor().getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                if (ranged->paramID.startsWith (slotPrefix()))
                    if (auto* value = processor().engineSlotValue (slot, ranged->paramID.substring (slotPrefix().length())))
                        value->store (ranged->convertFrom0to1 (ranged->getDefaultValue()));

        for (auto& offset : engine().modulationOffsets[slot])
            offset.store (0.0f);
        engine().distCurveSnapshot[slot].reset();
        engine().waveshaperCurveSnapshot[slot].reset();
        engine().prepare (sampleRate);
    }

public:
    static ThudvaneAudioProcessor& processor() { return *sharedProcessor(); }
    static ModuleEngine& engine() { return sharedProcessor()->engine; }

    // Routes matrix row 0 from Macro 1 at full scale to this slot's destination row, so the
    // matrix itself writes the offset (the engine only looks at offsets the matrix wrote).
    static void modulate (int destinationRow, float offset)
    {
        auto setGlobal = [] (const char* id, float value) { processor().apvts.getRawParameterValue (id)->store (value); };
        setGlobal ("macro1", 100.0f);
        setGlobal ("mod0Src", 1.0f);
        setGlobal ("mod0DestModule", (float) (slot + 1));
        setGlobal ("mod0DestParam", (float) destinationRow);
        setGlobal ("mod0Amount", offset * 100.0f);
        setGlobal ("mod0Mix", 100.0f);
        engine().runModulators (0.0f, 0.0f);
    }

    static void set (const char* name, float value)
    {
        processor().engineSlotValue (slot, name)->store (value);
    }

    // Runs a per-channel module over a signal on one channel.
    template <typename Module>
    static std::vector<float> run (Module&& module, const std::vector<float>& input, int channel = 0)
    {
        std::vector<float> output;
        output.reserve (input.size());
        for (float x : input)
            output.push_back (module (engine().contextFor (slot), channel, x));
        return output;
    }

    // After running for a while and a silence reset, the module sounds as it did from its start.
    template <typename Module>
    static void expectResetReturnsToStart (Module&& module)
    {
        const auto input = sine (0.6f, 250.0, 1200);
        const auto fresh = run (module, input);
        run (module, sine (0.7f, 61.0, 3000));
        engine().slots[slot].reset();
        EXPECT_EQ (run (module, input), fresh);
    }

    static std::vector<float> sine (float amplitude, double hz, int length)
    {
        std::vector<float> s ((size_t) length);
        for (int i = 0; i < length; ++i)
            s[(size_t) i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / sampleRate);
        return s;
    }

    // Amplitude of the component at `hz` over [start, start + length) of a signal.
    static double amplitudeAt (const std::vector<float>& s, double hz, int start, int length)
    {
        std::complex<double> sum;
        for (int i = 0; i < length; ++i)
            sum += (double) s[(size_t) (start + i)]
                   * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * hz * i / sampleRate);
        return 2.0 * std::abs (sum) / length;
    }

private:
    juce::ScopedNoDenormals noDenormals;

    static std::unique_ptr<ThudvaneAudioProcessor>& sharedProcessor()
    {
        static std::unique_ptr<ThudvaneAudioProcessor> instance;
        return instance;
    }

    static juce::String slotPrefix() { return slotParamId (slot, {}); }
};
