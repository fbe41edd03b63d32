/*
 * Passes the notes text straight to and from the processor's layout; the getter holds the patch
 * lock until toString has built the returned text.
 */
#include "processor/ProjectNotes.h"

#include "processor/PluginProcessor.h"
#include "processor/StateKeys.h"

juce::String getProjectNotes (ThudvaneAudioProcessor& processor)
{
    const juce::ScopedLock patch (processor.patchLock);
    return processor.layout().get (Thudvane::LayoutKeys::projectNotes).toString();
}

void setProjectNotes (ThudvaneAudioProcessor& processor, const juce::String& text)
{
    processor.layout().set (Thudvane::LayoutKeys::projectNotes, text, false);
}
