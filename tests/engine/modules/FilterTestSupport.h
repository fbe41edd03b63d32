#pragma once

#include "engine/modules/FilterModules.h"
#include "parameters/ParameterLayout.h"
#include "support/ProcessorFixture.h"

#include <cmath>
#include <functional>
#include <vector>

namespace FilterTest
{
// The response of a one-sample tick to a unit impulse.
inline std::vector<float> impulseResponse (const std::function<float (float)>& tick, int length)
{
    juce::ScopedNoDenormals noDenormals;
    std::vector<float> h ((size_t) length);
    for (int n = 0; n < length; ++n)
        h[(size_t) n] = tick (n == 0 ? 1.0f : 0.0f);
    return h;
}

// |H(f)| in dB from an impulse response, by a direct DFT at f (double precision).
inline double magnitudeDb (const std::vector<float>& h, double frequency, double sampleRate)
{
    const double w = 2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;
    const double stepRe = std::cos (w), stepIm = -std::sin (w);
    double re = 0.0, im = 0.0, zRe = 1.0, zIm = 0.0;

    for (float sample : h)
    {
        re += sample * zRe;
        im += sample * zIm;
        const double nextRe = zRe * stepRe - zIm * stepIm;
        zIm = zRe * stepIm + zIm * stepRe;
        zRe = nextRe;
    }

    return 20.0 * std::log10 (std::max (std::sqrt (re * re + im * im), 1.0e-30));
}

// Log-spaced frequencies from 20 Hz to 20 kHz.
inline std::vector<double> audibleFrequencies (int count)
{
    std::vector<double> f;
    for (int i = 0; i < count; ++i)
        f.push_back (20.0 * std::pow (1000.0, (double) i / (double) (count - 1)));
    return f;
}

inline bool sameBits (float a, float b)
{
    return std::bit_cast<uint32_t> (a) == std::bit_cast<uint32_t> (b);
}

// A heap processor prepared at 48 kHz, with helpers to set a slot's parameters by name.
class EngineFixture : public ProcessorTest
{
protected:
    static constexpr double sampleRate = 48000.0;

    void SetUp() override { processor->prepareToPlay (sampleRate, 512); }

    ModuleEngine& engine() { return processor->engine; }

    void set (int slot, const char* name, float value)
    {
        auto* p = param (slotParamId (slot, name));
        ASSERT_NE (p, nullptr) << name;
        p->setValueNotifyingHost (p->convertTo0to1 (value));
        ASSERT_NEAR (rawValue (slotParamId (slot, name)), value, 1.0e-3f * std::max (1.0f, std::abs (value))) << name;
    }
};
} // namespace FilterTest
