#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What the state reader does to a restored "PARAMETERS" tree before the parameter state takes it:
// values that cannot be taken are dropped and values saved by older versions are migrated. The
// working copy is changed in place; the parameter state applies it afterwards.

namespace Thudvane
{
struct ParameterRestoreOptions
{
    bool keepMidiMode = false;
    bool migrateOlderForms = true; // off for the bare parameter trees of the oldest versions
};

// In this order, on the working copy:
// - entries whose value is not a finite number take the parameter's current value (entries of
//   unknown IDs are removed);
// then, with migrateOlderForms:
// - "utilAutoFilterType" values that are fractions (an older, normalised form) become the index
//   of the type they meant;
// - with keepMidiMode, "midiMode" takes the parameter's current value;
// - an older state's "lfo<n>Retrigger" switch that is on selects "Retrig" for "lfo<n>Trigger",
//   unless the state already holds a trigger other than "Free"; the switch is then turned off;
// - an older state's per-LFO "lfo<k>Bipolar" that is off turns "mod<r>Bipolar" off in every row
//   fed by that LFO; the old entry is then removed.
// The last two leave nothing behind that asks for them again, so a state saved after a restore
// never repeats them over the user's later settings.
void prepareRestoredParameters (juce::ValueTree& working, juce::AudioProcessorValueTreeState& parameters,
                                ParameterRestoreOptions options);

// The AutoFilter type a stored value means: an index 0..3 is kept; a fraction of an older state
// gives the index it was saved for. Returns the value unchanged when it needs no remap.
double remappedAutoFilterType (double storedValue);
} // namespace Thudvane
