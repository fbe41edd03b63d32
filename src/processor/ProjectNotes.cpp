#include "processor/ProjectNotes.h"

#include "processor/PluginProcessor.h"
#include "processor/StateKeys.h"

juce::String getProjectNotes (ThudvaneAudioProcessor& processor)
{
    const juce::ScopedLock patch (processor.patchLock);
    return processor.layoutTree.getProperty (Thudvane::LayoutKeys::projectNotes).toString();
}

void setProjectNotes (ThudvaneAudioProcessor& processor, const juce::String& text)
{
    processor.setLayoutProperty (Thudvane::LayoutKeys::projectNotes, text, false);
}
