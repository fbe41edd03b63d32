#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class ThudvaneAudioProcessor;

// The plug-in window. It keeps a reference to its processor for its whole life.
class ThudvaneAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit ThudvaneAudioProcessorEditor (ThudvaneAudioProcessor& processor);
    ~ThudvaneAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

    ThudvaneAudioProcessor& getProcessor() const noexcept { return processorRef; }

private:
    ThudvaneAudioProcessor& processorRef;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThudvaneAudioProcessorEditor)
};
