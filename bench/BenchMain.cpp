// Speed report: each measurement is printed next to a baseline measured in the same run, and
// the goal is stated as a ratio. Nothing here fails a build; it is read by people.

#include "BenchSupport.h"

#include <cstdio>
#include <cstring>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const char* only = argc > 1 ? argv[1] : nullptr;

    // Memory figures are growth of this process's resident set, so they run before anything else
    // has left freed, already resident memory behind for the allocator to hand out again.
    for (const bool memory : { true, false })
        for (const auto& bench : Bench::registry())
            if ((std::strstr (bench.name, "memory") != nullptr) == memory
                && (only == nullptr || std::strstr (bench.name, only) != nullptr))
                bench.run();

    return 0;
}
