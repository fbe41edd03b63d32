#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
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
} // namespace Bench
