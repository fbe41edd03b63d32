#pragma once

// Setting a slot up for an engine benchmark the way the engine reads it, and checking that the
// case measured its module rather than an empty slot.

#include "BenchSupport.h"

#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace Bench
{
using SlotSetting = std::pair<const char*, float>;

// Writes a slot parameter through the parameter itself, so the processor's listener hands the
// value to the engine's live value block (a store into the parameter state's raw value would not).
inline void setSlotParameter (ThudvaneAudioProcessor& processor, int slot, const juce::String& name, float value)
{
    if (auto* parameter = processor.apvts.getParameter (slotParamId (slot, name)))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    else
        std::printf ("CHECK FAILED: no slot parameter named %s\n", name.toRawUTF8());
}

// Every parameter of the slot back to its default, through the parameters.
inline void setSlotDefaults (ThudvaneAudioProcessor& processor, int slot)
{
    const auto prefix = slotParamId (slot, {});
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->paramID.startsWith (prefix))
                ranged->setValueNotifyingHost (ranged->getDefaultValue());
}

// Whether the engine reads back every setting as it was asked for (the kind and sub-kind among
// them); prints a failure line naming the case and the first setting it does not read.
inline bool engineReadsSettings (ThudvaneAudioProcessor& processor, int slot, const std::vector<SlotSetting>& settings,
                                 const char* caseName)
{
    for (const auto& [name, value] : settings)
    {
        const auto* live = processor.engineSlotValue (slot, name);
        auto* parameter = processor.apvts.getParameter (slotParamId (slot, name));
        const float expected = parameter != nullptr ? parameter->convertFrom0to1 (parameter->convertTo0to1 (value)) : value;

        if (live == nullptr || live->load() != expected)
        {
            std::printf ("CHECK FAILED: %s: the engine reads %s as %g, not %g\n", caseName, name,
                         live != nullptr ? (double) live->load() : std::nan (""), (double) expected);
            return false;
        }
    }
    return true;
}

// The slot back to its defaults, then a utility of the given sub-kind with the case's settings over
// them; whether the engine reads every one of them back (see engineReadsSettings).
inline bool setUtilitySlot (ThudvaneAudioProcessor& processor, int slot, Thudvane::UtilKind kind,
                            const std::vector<SlotSetting>& caseSettings, const char* caseName)
{
    setSlotDefaults (processor, slot);
    std::vector<SlotSetting> settings { { "kind", (float) Thudvane::ModuleKind::utility }, { "utilKind", (float) kind } };
    settings.insert (settings.end(), caseSettings.begin(), caseSettings.end());
    for (const auto& [name, value] : settings)
        setSlotParameter (processor, slot, name, value);
    return engineReadsSettings (processor, slot, settings, caseName);
}

// Seconds per stereo sample of the engine's block loop entry (processSamples, the path the plug-in
// runs) over the test signal, in 512-sample blocks the way a host runs it, the copy of the input
// included. Many short runs, best of them: on a shared machine the quietest run is the closest to
// the cost. Other block sizes show what a low-latency host sees.
inline double engineSecondsPerSample (ModuleEngine& engine, int numSamples = 1 << 14, int blockSize = 512)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto& signal = testSignal();
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    float sink = 0.0f;
    const int numBlocks = std::max (1, numSamples / blockSize);

    const double seconds = bestOf (41, [&]
    {
        for (int b = 0; b < numBlocks; ++b)
        {
            const auto offset = (size_t) ((b * blockSize) & (TestSignal::length - 1));
            std::copy_n (signal.left.data() + offset, blockSize, left.data());
            std::copy_n (signal.right.data() + offset, blockSize, right.data());
            engine.processSamples (left.data(), right.data(), blockSize);
            sink += left[blockSize - 1] + right[blockSize - 1];
        }
    });

    keepValue (sink);
    return seconds / (double) (numBlocks * blockSize);
}

// A probe of the slot's output against its input over a run: a module that runs changes some
// sample. Prints a failure line naming the case when every output sample equals its input.
struct RanProbe
{
    bool changed = false;

    void check (float input, float output) noexcept { changed = changed || output != input; }

    bool report (const char* caseName) const
    {
        if (! changed)
            std::printf ("CHECK FAILED: %s: the output equals the input, the module did not run\n", caseName);
        return changed;
    }
};
} // namespace Bench
