#pragma once

#include "UtilityModuleFixture.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "support/ProcessorFixture.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

// One Utility module in slot 0 of a prepared processor's engine, driven sample by sample through
// the engine's module dispatch (wet mix and output guard included).
struct StereoSlotHarness
{
    static constexpr int slot = 0;

    juce::ScopedNoDenormals noDenormals;   // as the block loop runs the engine
    std::unique_ptr<ThudvaneAudioProcessor> processor = makeProcessor();
    ModuleEngine& engine = processor->engine;

    explicit StereoSlotHarness (Thudvane::UtilKind kind, double sampleRate = 48000.0)
    {
        processor->prepareToPlay (sampleRate, 512);
        set ("kind", (float) Thudvane::ModuleKind::utility);
        set ("utilKind", (float) kind);
    }

    void set (const char* name, float value)
    {
        processor->engineSlotValue (slot, name)->store (value);
    }

    std::pair<float, float> stereo (float left, float right)
    {
        float outL = 0.0f, outR = 0.0f;
        engine.processStereoSlot (slot, left, right, outL, outR);
        return { outL, outR };
    }

    float channel (int ch, float x) { return engine.processSlotChannel (slot, ch, x); }

    SlotDsp& dsp() { return engine.slots[slot]; }
};

// Deterministic white noise at about -12 dBFS.
struct Noise
{
    uint32_t seed = 12345u;

    float next()
    {
        seed = seed * 1664525u + 1013904223u;
        return ((float) (seed >> 8) / 8388608.0f - 1.0f) * 0.25f;
    }
};

// The level of the `hz` component of a signal (Goertzel), as a sine amplitude.
inline double toneAmplitude (const std::vector<float>& x, double hz, double sampleRate, size_t from = 0)
{
    const double w = 2.0 * juce::MathConstants<double>::pi * hz / sampleRate;
    const double coeff = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = from; i < x.size(); ++i)
    {
        const double s0 = x[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2.0 * std::sqrt (std::max (0.0, power)) / (double) (x.size() - from);
}

// The frequency of a periodic signal from its rising zero crossings (first to last).
inline double zeroCrossingHz (const std::vector<float>& x, double sampleRate, size_t from = 0)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = std::max<size_t> (from, 1); i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = (double) (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    return crossings > 1 ? (crossings - 1) * sampleRate / (last - first) : 0.0;
}

inline float peakOf (const std::vector<float>& x, size_t from = 0)
{
    float peak = 0.0f;
    for (size_t i = from; i < x.size(); ++i)
        peak = std::max (peak, std::abs (x[i]));
    return peak;
}
