#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

// The processor makes its window here, above every view, so that nothing the processor is built
// from knows the views.
juce::AudioProcessorEditor* ThudvaneAudioProcessor::createEditor()
{
    return new ThudvaneAudioProcessorEditor (*this);
}
