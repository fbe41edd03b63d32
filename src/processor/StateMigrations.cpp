#include "StateMigrations.h"

#include "StateKeys.h"

#include <cmath>
#include <map>
#include <optional>

namespace Thudvane
{
namespace
{
namespace Keys = StateKeys;

constexpr int kNumLfos = 2;
constexpr int kNumModRows = 16;
constexpr int kLfo1Source = 6, kLfo2Source = 7, kLastSource = 12;

// Round half to even, as the migrations were defined.
double roundHalfEven (double x)
{
    const double floor = std::floor (x);
    const double fraction = x - floor;

    if (fraction > 0.5) return floor + 1.0;
    if (fraction < 0.5) return floor;
    return std::fmod (floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

// The first "PARAM" entry of each global ID the migrations read (global IDs start with a letter
// other than "m" followed by a digit; slot IDs are never needed here).
class GlobalEntries
{
public:
    void add (const juce::String& id, const juce::ValueTree& entry)
    {
        entries.emplace (id, entry); // keeps the first of equal IDs
    }

    juce::ValueTree find (const juce::String& id) const
    {
        const auto it = entries.find (id);
        return it != entries.end() ? it->second : juce::ValueTree();
    }

    std::optional<double> value (const juce::String& id) const
    {
        const auto entry = find (id);
        if (! entry.isValid() || ! entry.hasProperty (Keys::paramValue))
            return std::nullopt;
        return (double) entry.getProperty (Keys::paramValue);
    }

private:
    std::map<juce::String, juce::ValueTree> entries;
};

bool isMigrationId (const juce::String& id)
{
    return id.startsWith ("lfo") || id.startsWith ("mod") || id == "midiMode";
}

void setEntryValue (juce::ValueTree& working, const GlobalEntries& entries, const juce::String& id, double value)
{
    auto entry = entries.find (id);

    if (! entry.isValid())
    {
        entry = juce::ValueTree (Keys::paramType);
        entry.setProperty (Keys::paramId, id, nullptr);
        working.appendChild (entry, nullptr);
    }

    entry.setProperty (Keys::paramValue, value, nullptr);
}

void migrateLfoTrigger (juce::ValueTree& working, const GlobalEntries& entries)
{
    for (int n = 1; n <= kNumLfos; ++n)
    {
        const auto retriggerId = "lfo" + juce::String (n) + "Retrigger";
        const auto triggerId = "lfo" + juce::String (n) + "Trigger";
        const auto retrigger = entries.value (retriggerId);

        if (! retrigger.has_value() || *retrigger <= 0.5)
            continue;

        // A state that already chose a trigger other than "Free" made that choice after the switch
        // was retired: keep it.
        const auto trigger = entries.value (triggerId);
        if (! trigger.has_value() || std::round (*trigger) == 0.0)
            setEntryValue (working, entries, triggerId, 1.0);

        setEntryValue (working, entries, retriggerId, 0.0);
    }
}

void migrateModulationPolarity (juce::ValueTree& working, const GlobalEntries& entries,
                                juce::AudioProcessorValueTreeState& parameters)
{
    for (int row = 0; row < kNumModRows; ++row)
    {
        const auto sourceId = "mod" + juce::String (row) + "Src";
        auto* sourceParameter = parameters.getParameter (sourceId);
        if (sourceParameter == nullptr)
            continue;

        // The source as the restore will leave it: the stored value, or the current one.
        const auto stored = entries.value (sourceId);
        const float normalised = stored.has_value() ? sourceParameter->convertTo0to1 ((float) *stored)
                                                    : sourceParameter->getValue();
        const int source = (int) roundHalfEven ((double) normalised * kLastSource);

        const int lfo = source == kLfo1Source ? 1 : (source == kLfo2Source ? 2 : 0);
        if (lfo == 0)
            continue;

        const auto oldPolarity = entries.value ("lfo" + juce::String (lfo) + "Bipolar");
        if (oldPolarity.has_value() && *oldPolarity < 0.5)
            setEntryValue (working, entries, "mod" + juce::String (row) + "Bipolar", 0.0);
    }

    // The old per-LFO setting has done its work; no current parameter reads it.
    for (int i = working.getNumChildren(); --i >= 0;)
    {
        const auto id = working.getChild (i).getProperty (Keys::paramId).toString();
        if (id == "lfo1Bipolar" || id == "lfo2Bipolar")
            working.removeChild (i, nullptr);
    }
}
} // namespace

double remappedAutoFilterType (double storedValue)
{
    const double v = juce::jlimit (0.0, 1.0, storedValue);
    const double x = 3.0 * v;

    if (std::abs (x - std::round (x)) < (double) 0.02f)
        return storedValue;

    const auto k = (int) roundHalfEven (7.0 * v);
    return k < 4 ? (double) k : 2.0;
}

void prepareRestoredParameters (juce::ValueTree& working, juce::AudioProcessorValueTreeState& parameters,
                                ParameterRestoreOptions options)
{
    for (int i = working.getNumChildren(); --i >= 0;)
    {
        auto entry = working.getChild (i);
        if (! entry.hasType (Keys::paramType))
            continue;

        const auto id = entry.getProperty (Keys::paramId).toString();
        const auto* stored = entry.getPropertyPointer (Keys::paramValue);

        if (stored != nullptr && ! std::isfinite ((double) *stored))
        {
            // The parameter keeps its value. (An entry left out would not do: the parameter
            // state resets a parameter without an entry to its default.)
            if (auto* parameter = parameters.getParameter (id))
                entry.setProperty (Keys::paramValue, parameter->convertFrom0to1 (parameter->getValue()), nullptr);
            else
                working.removeChild (i, nullptr);
            continue;
        }

        if (options.migrateOlderForms && stored != nullptr && id.endsWith ("utilAutoFilterType"))
        {
            const double value = *stored;
            if (const double remapped = remappedAutoFilterType (value); remapped != value)
                entry.setProperty (Keys::paramValue, remapped, nullptr);
        }
    }

    if (! options.migrateOlderForms)
        return;

    // The first entry of an ID is the one that counts.
    GlobalEntries firstEntries;
    for (const auto& entry : working)
        if (entry.hasType (Keys::paramType))
            if (const auto id = entry.getProperty (Keys::paramId).toString(); isMigrationId (id))
                firstEntries.add (id, entry);

    if (options.keepMidiMode)
        if (auto* midiMode = parameters.getParameter ("midiMode"))
            if (auto entry = firstEntries.find ("midiMode"); entry.isValid())
                entry.setProperty (Keys::paramValue, (double) midiMode->getValue(), nullptr);

    migrateLfoTrigger (working, firstEntries);
    migrateModulationPolarity (working, firstEntries, parameters);
}
} // namespace Thudvane
