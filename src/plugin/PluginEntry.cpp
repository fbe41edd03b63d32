#include "processor/PluginProcessor.h"

// The factory the plug-in client calls for every new instance; the client owns the result.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ThudvaneAudioProcessor();
}
