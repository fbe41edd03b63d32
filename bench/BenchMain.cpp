// Speed report: each measurement is printed next to a baseline measured in the same run, and
// the goal is stated as a ratio. Nothing here fails a build; it is read by people.

#include "BenchSupport.h"

#include <cstdio>
#include <cstring>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const char* only = argc > 1 ? argv[1] : nullptr;

    for (const auto& bench : Bench::registry())
        if (only == nullptr || std::strstr (bench.name, only) != nullptr)
            bench.run();

    return 0;
}
