#pragma once

#include <juce_core/juce_core.h>

class ThudvaneAudioProcessor;

// The project notes: LAYOUT "projectNotes", read and written under the patch lock. Writing adds
// nothing to the undo history. The notes panel and the preset browser both edit them.
juce::String getProjectNotes (ThudvaneAudioProcessor& processor);
void setProjectNotes (ThudvaneAudioProcessor& processor, const juce::String& text);
