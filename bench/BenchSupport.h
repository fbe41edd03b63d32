#pragma once

#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

// A tiny registry of benchmark sections; each prints its own ratios.
namespace Bench
{
struct Entry
{
    const char* name;
    std::function<void()> run;
};

inline std::vector<Entry>& registry()
{
    static std::vector<Entry> entries;
    return entries;
}

struct Registration
{
    Registration (const char* name, std::function<void()> run) { registry().push_back ({ name, std::move (run) }); }
};

// Best of several runs, in seconds.
template <typename Fn>
double bestOf (int runs, Fn&& fn)
{
    double best = 1.0e30;
    for (int i = 0; i < runs; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        fn();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min (best, elapsed.count());
    }
    return best;
}

inline void printRatio (const char* what, double measured, double baseline, double goal)
{
    const double ratio = measured / baseline;
    std::printf ("%-58s %10.3f ms  baseline %10.3f ms  ratio %6.2f  (goal <= %.2f) %s\n", what,
                 measured * 1000.0, baseline * 1000.0, ratio, goal, ratio <= goal ? "ok" : "OVER");
}

//==============================================================================
// Audio benchmarks run at this rate and report their real-time factor for it.
inline constexpr double kSampleRate = 48000.0;

// A fixed stereo test signal: white noise at about -12 dBFS from a small LCG, the same every run.
// Index it modulo its length.
struct TestSignal
{
    static constexpr int length = 1 << 14;
    std::vector<float> left, right;

    TestSignal() : left ((size_t) length), right ((size_t) length)
    {
        uint32_t seed = 0x2545f491u;
        auto next = [&seed]
        {
            seed = seed * 1664525u + 1013904223u;
            return ((float) (seed >> 8) / 8388608.0f - 1.0f) * 0.25f;
        };

        for (int i = 0; i < length; ++i)
        {
            left[(size_t) i] = next();
            right[(size_t) i] = next();
        }
    }
};

inline const TestSignal& testSignal()
{
    static const TestSignal signal;
    return signal;
}

// Keeps a result alive so the optimiser cannot drop the work that made it.
inline void keepValue (float value) noexcept
{
    asm volatile ("" : : "r,m"(value) : "memory");
}

// Seconds per stereo sample of `processSample (index)` run over numSamples samples, best of runs.
template <typename Fn>
double secondsPerSample (int numSamples, int runs, Fn&& processSample)
{
    return bestOf (runs, [&]
    {
        for (int i = 0; i < numSamples; ++i)
            processSample (i);
    }) / (double) numSamples;
}

// The unit of cost: a plain stereo biquad (one juce::dsp::IIR::Filter per channel, a 1 kHz
// low-pass), run one sample at a time over the test signal. Seconds per stereo sample.
inline double biquadUnitSecondsPerSample (int numSamples = 1 << 20, int runs = 7)
{
    juce::dsp::IIR::Filter<float> left, right;
    left.coefficients = right.coefficients = juce::dsp::IIR::Coefficients<float>::makeLowPass (kSampleRate, 1000.0f);
    left.reset();
    right.reset();

    const auto& signal = testSignal();
    float sink = 0.0f;

    const double seconds = secondsPerSample (numSamples, runs, [&] (int i)
    {
        const auto n = (size_t) (i & (TestSignal::length - 1));
        sink += left.processSample (signal.left[n]) + right.processSample (signal.right[n]);
    });

    keepValue (sink);
    return seconds;
}

// One line of a cost report: nanoseconds per stereo sample, the cost in biquad units and the
// real-time factor at 48 kHz (how many times faster than the audio plays).
inline void printCost (const char* what, double secondsPerStereoSample, double biquadUnit)
{
    std::printf ("%-58s %9.1f ns/sample  %9.2f biquads  %9.1fx real time\n", what, secondsPerStereoSample * 1.0e9,
                 secondsPerStereoSample / biquadUnit, 1.0 / (secondsPerStereoSample * kSampleRate));
}

// Like printCost, with a goal for the real-time factor.
inline void printCost (const char* what, double secondsPerStereoSample, double biquadUnit, double realTimeGoal)
{
    const double realTime = 1.0 / (secondsPerStereoSample * kSampleRate);
    std::printf ("%-58s %9.1f ns/sample  %9.2f biquads  %9.1fx real time  (goal >= %.0fx) %s\n", what,
                 secondsPerStereoSample * 1.0e9, secondsPerStereoSample / biquadUnit, realTime, realTimeGoal,
                 realTime >= realTimeGoal ? "ok" : "UNDER");
}
} // namespace Bench
