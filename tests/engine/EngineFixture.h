#pragma once

#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

// An engine bound to a heap processor's parameters and prepared at 48 kHz, with every slot empty
// and a neutral master (no safety stage, unity gain, fully wet), so a patch's output reaches the
// host untouched unless a test says otherwise.
class EngineTest : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;

    std::unique_ptr<ThudvaneAudioProcessor> processor = std::make_unique<ThudvaneAudioProcessor>();
    ModuleEngine& engine = processor->engine;
    juce::ScopedNoDenormals noDenormals;

    void SetUp() override
    {
        for (int s = 0; s < ModuleEngine::numSlots; ++s)
            setSlot (s, "kind", 0.0f);

        set ("masterMode", 0.0f);
        set ("outputGain", 1.0f);
        set ("mix", 100.0f);
        engine.prepare (rate);
        engine.takeCableSnapshot ({});
    }

    void set (const juce::String& id, float value)
    {
        auto* parameter = processor->apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void setSlot (int slot, const juce::String& name, float value) { set (slotParamId (slot, name), value); }

    void cables (const std::vector<PatchCable>& list) { engine.takeCableSnapshot (list); }

    // A modulation row from a source to a slot (1 .. 64) or the master (65) and a destination row.
    void modRow (int row, int source, int destModule, int destParam, float amount, bool bipolar = true,
                 float mixPercent = 100.0f)
    {
        const auto prefix = "mod" + juce::String (row);
        set (prefix + "Src", (float) source);
        set (prefix + "DestModule", (float) destModule);
        set (prefix + "DestParam", (float) destParam);
        set (prefix + "Amount", amount);
        set (prefix + "Bipolar", bipolar ? 1.0f : 0.0f);
        set (prefix + "Mix", mixPercent);
    }

    std::pair<float, float> step (float left, float right)
    {
        float outLeft = 0.0f, outRight = 0.0f;
        engine.processEngineSample (left, right, outLeft, outRight);
        return { outLeft, outRight };
    }

    float step (float mono) { return step (mono, mono).first; }

    // The left output for each input sample.
    std::vector<float> run (const std::vector<float>& input)
    {
        std::vector<float> output;
        for (float x : input)
            output.push_back (step (x));
        return output;
    }

public:
    static std::vector<float> impulse (int length, float height = 1.0f)
    {
        std::vector<float> signal ((size_t) length, 0.0f);
        signal[0] = height;
        return signal;
    }

    // A reproducible noise signal of the given length.
    static std::vector<float> noise (int length, float level = 0.5f, uint32_t seed = 1)
    {
        std::vector<float> signal;
        for (int i = 0; i < length; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            signal.push_back (((float) (seed >> 8) / 8388608.0f - 1.0f) * level);
        }
        return signal;
    }
};
