#pragma once

#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "support/ProcessorFixture.h"

#include <cmath>
#include <functional>
#include <vector>

// A prepared heap processor whose engine is driven slot by slot. Parameters are set through the
// parameter state, as the host or editor would.
class UtilityModuleTest : public ProcessorTest
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int slot = 3;

    ModuleEngine& engine = processor->engine;
    juce::ScopedNoDenormals noDenormals;

    void SetUp() override { engine.prepare (sampleRate); }

    void set (const juce::String& name, float value, int onSlot = slot)
    {
        auto* parameter = param (slotParamId (onSlot, name));
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float value (const juce::String& name, int onSlot = slot) const { return rawValue (slotParamId (onSlot, name)); }

    void useUtility (Thudvane::UtilKind kind, int onSlot = slot)
    {
        set ("kind", (float) Thudvane::ModuleKind::utility, onSlot);
        set ("utilKind", (float) kind, onSlot);
    }

    // One channel's output of the slot for each input sample, left then right per sample.
    std::vector<float> runChannel (int channel, const std::vector<float>& input)
    {
        std::vector<float> output;
        output.reserve (input.size());
        for (float x : input)
            output.push_back (engine.processSlotChannel (slot, channel, x));
        return output;
    }

    // Both channels per sample, the order the engine uses.
    void runPair (const std::vector<float>& left, const std::vector<float>& right, std::vector<float>& outLeft,
                  std::vector<float>& outRight)
    {
        outLeft.clear();
        outRight.clear();
        for (size_t i = 0; i < left.size(); ++i)
        {
            outLeft.push_back (engine.processSlotChannel (slot, 0, left[i]));
            outRight.push_back (engine.processSlotChannel (slot, 1, right[i]));
        }
    }
};

inline std::vector<float> impulse (int length)
{
    std::vector<float> signal ((size_t) length, 0.0f);
    signal[0] = 1.0f;
    return signal;
}

inline std::vector<float> sine (double frequencyHz, double sampleRate, int length, float amplitude = 1.0f)
{
    std::vector<float> signal ((size_t) length);
    for (int i = 0; i < length; ++i)
        signal[(size_t) i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequencyHz * i / sampleRate);
    return signal;
}

// Peak magnitude over the last `tail` samples (after a filter has settled).
inline float tailPeak (const std::vector<float>& signal, size_t tail)
{
    float peak = 0.0f;
    for (size_t i = signal.size() - tail; i < signal.size(); ++i)
        peak = std::max (peak, std::abs (signal[i]));
    return peak;
}

// Index of the largest magnitude.
inline int peakIndex (const std::vector<float>& signal)
{
    size_t best = 0;
    for (size_t i = 1; i < signal.size(); ++i)
        if (std::abs (signal[i]) > std::abs (signal[best]))
            best = i;
    return (int) best;
}
