#pragma once

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <memory>

// The processor holds the whole engine inline (tens of megabytes), so tests keep it on the heap.
inline std::unique_ptr<ThudvaneAudioProcessor> makeProcessor()
{
    return std::make_unique<ThudvaneAudioProcessor>();
}

class ProcessorTest : public ::testing::Test
{
protected:
    std::unique_ptr<ThudvaneAudioProcessor> processor = makeProcessor();

    juce::RangedAudioParameter* param (const juce::String& id) const
    {
        return processor->apvts.getParameter (id);
    }

    float rawValue (const juce::String& id) const
    {
        auto* value = processor->apvts.getRawParameterValue (id);
        return value != nullptr ? value->load() : std::numeric_limits<float>::quiet_NaN();
    }
};
