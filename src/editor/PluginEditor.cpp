#include "PluginEditor.h"

#include "processor/PluginProcessor.h"

ThudvaneAudioProcessorEditor::ThudvaneAudioProcessorEditor (ThudvaneAudioProcessor& processor)
    : juce::AudioProcessorEditor (processor), processorRef (processor)
{
    setSize (900, 600);
}

ThudvaneAudioProcessorEditor::~ThudvaneAudioProcessorEditor() = default;

void ThudvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff15171c));
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (28.0f, juce::Font::bold));
    g.drawText (processorRef.getName(), getLocalBounds(), juce::Justification::centred);
}
