#pragma once

#include "processor/StateKeys.h"

#include <juce_data_structures/juce_data_structures.h>

class ThudvaneAudioProcessor;

namespace Thudvane
{
// What the history panel shows and does: the history in time order (applied transactions first,
// unnamed ones read "Edit"), a jump to any point of it, and pins, named snapshots of the whole
// patch kept in "PINS". Adding, renaming and removing pins and the jump add nothing to the
// history; restoring a pin is one undoable transaction "Restore pin: <name>" that leaves the pins
// and "midiMode" alone. Pin indices are positions in "PINS", 0 first. Every operation holds the
// patch lock, as edits and host saves and restores do.
class HistoryAndPins
{
public:
    explicit HistoryAndPins (ThudvaneAudioProcessor& processor);

    juce::StringArray getHistoryEntries();
    void goToHistoryStep (int step);

    void addPin (const juce::String& name);
    void renamePin (int index, const juce::String& name);
    void removePin (int index);
    void restorePin (int index);

    // "PINS" itself, for reads and for the state reader and writer (which hold the patch lock).
    juce::ValueTree& tree() noexcept { return pinsTree; }

private:
    ThudvaneAudioProcessor& processor;
    juce::ValueTree pinsTree { StateKeys::pinsType };

    JUCE_DECLARE_NON_COPYABLE (HistoryAndPins)
};
} // namespace Thudvane
