#include "HostStateBlob.h"
#include "PluginProcessor.h"
#include "StateKeys.h"
#include "StateMigrations.h"

#include <cmath>
#include <unordered_map>

// The state tree "THUDVANE_STATE": one writer and one reader, shared by the host state, presets
// and pins. Hosts may call the save and restore on any thread; both hold the patch lock, which
// every edit, undo and redo holds too.

using namespace Thudvane;
namespace StateTreeKeys = Thudvane::StateKeys;

namespace
{
// An integer property of a cable, read without undefined conversions: absent, non-numeric text or
// a non-finite number give the fallback; anything else is truncated and limited to int.
int cableInt (const juce::ValueTree& cable, const juce::Identifier& key, int fallback)
{
    const auto* stored = cable.getPropertyPointer (key);
    if (stored == nullptr)
        return fallback;

    const double value = *stored;
    if (! std::isfinite (value))
        return fallback;

    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), value);
}

bool isPatchNode (int node)
{
    return node >= kInputNode && node <= kOutputNode;
}

// A host may set a switch to any value between off and on; the switch reads it as the nearer state
// but keeps the value itself. The parameter state only writes the parameters whose restored value
// differs from that state, so a switch left in between would keep its in-between value and give
// the host back something other than what was saved. Each switch is set to exactly the state it
// now has.
void settleSwitches (const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    for (auto* parameter : parameters)
    {
        if (auto* toggle = dynamic_cast<juce::AudioParameterBool*> (parameter))
        {
            const float exact = toggle->get() ? 1.0f : 0.0f;
            if (parameter->getValue() != exact)
                parameter->setValueNotifyingHost (exact);
        }
    }
}
} // namespace

juce::ValueTree ThudvaneAudioProcessor::buildStateTree()
{
    const juce::ScopedLock patch (patchLock);

    auto state = buildStateTreeWithoutPins();
    state.appendChild (historyAndPins.tree().createCopy(), nullptr);
    return state;
}

juce::ValueTree ThudvaneAudioProcessor::buildStateTreeWithoutPins()
{
    const juce::ScopedLock patch (patchLock);

    juce::ValueTree state (StateTreeKeys::stateType);
    state.appendChild (apvts.copyState(), nullptr);
    state.appendChild (layoutStore.tree().createCopy(), nullptr);

    juce::ValueTree connections (StateTreeKeys::connectionsType);
    for (const auto& cable : cableList.getConnections())
    {
        juce::ValueTree entry (StateTreeKeys::cableType);
        entry.setProperty (StateTreeKeys::cableSource, cable.src, nullptr);
        entry.setProperty (StateTreeKeys::cableDestination, cable.dest, nullptr);
        entry.setProperty (StateTreeKeys::cableAmount, (double) cable.amount, nullptr);
        entry.setProperty (StateTreeKeys::cablePort, cable.port, nullptr);
        connections.appendChild (entry, nullptr);
    }

    state.appendChild (connections, nullptr);
    return state;
}

void ThudvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Nothing may be thrown into the host.
    try
    {
        writeHostStateBlob (buildStateTree(), destData);
    }
    catch (...)
    {
    }
}

void ThudvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    try
    {
        if (sizeInBytes <= 0)
            return;

        // The tree read from the blob is ours alone: the reader may work on it in place.
        auto state = readHostStateBlob (data, (size_t) sizeInBytes);
        if (state.isValid())
            restoreState (state, true, false, true);
    }
    catch (...)
    {
    }
}

bool ThudvaneAudioProcessor::restoreStateTree (const juce::ValueTree& state, bool allowLegacy, bool keepMidiMode)
{
    return restoreState (state, allowLegacy, keepMidiMode, false);
}

bool ThudvaneAudioProcessor::restoreState (const juce::ValueTree& state, bool allowLegacy, bool keepMidiMode, bool treeIsOwned)
{
    const juce::ScopedLock patch (patchLock);

    // Only our own state, or the bare parameter tree older versions saved, may replace the
    // parameter state: anything else would lose every parameter at the next save.
    const bool isState = state.hasType (StateTreeKeys::stateType);
    const bool isLegacyParameters = allowLegacy && state.hasType (StateTreeKeys::parametersType);

    if (! state.isValid() || ! (isState || isLegacyParameters))
        return false;

    const juce::ScopedValueSetter<bool> restoring (layoutStore.restoring, true);

    if (isLegacyParameters)
    {
        // Taken as it stands (only values that are no numbers are dropped); nothing else is read.
        restoreParameters (state, true, { false, false }, treeIsOwned);
        engine.resetRequested.store (true);
        return true;
    }

    if (auto parameters = state.getChildWithName (StateTreeKeys::parametersType); parameters.isValid())
    {
        if (treeIsOwned)
            parameters.getParent().removeChild (parameters, nullptr);

        restoreParameters (parameters, allowLegacy, { keepMidiMode, true }, treeIsOwned);
    }

    // LAYOUT and PINS keep their identity: undo steps recorded earlier still reach them.
    if (const auto layout = state.getChildWithName (StateTreeKeys::layoutType); layout.isValid())
    {
        layoutStore.tree().removeAllProperties (nullptr);
        layoutStore.tree().copyPropertiesFrom (layout, nullptr);
    }

    if (const auto pins = state.getChildWithName (StateTreeKeys::pinsType); pins.isValid())
    {
        historyAndPins.tree().removeAllChildren (nullptr);
        historyAndPins.tree().removeAllProperties (nullptr);
        historyAndPins.tree().copyPropertiesFrom (pins, nullptr);
        for (const auto& pin : pins)
            historyAndPins.tree().appendChild (pin.createCopy(), nullptr);
    }

    for (int slot = 0; slot < numSlots; ++slot)
    {
        sampleStore.restoreFromLayout (slot);

        for (auto family : kSlotCurveFamilies)
            curveStore.restoreFromLayout (family, slot);
    }

    for (int lfo = 0; lfo < curveFamilySize (CurveFamily::lfo); ++lfo)
        curveStore.restoreFromLayout (CurveFamily::lfo, lfo);

    if (const auto connections = state.getChildWithName (StateTreeKeys::connectionsType); connections.isValid())
        cableList.replaceCables (readCables (connections));

    engine.resetRequested.store (true);
    return true;
}

void ThudvaneAudioProcessor::restoreParameters (const juce::ValueTree& parameters, bool replaceWholeState,
                                                Thudvane::ParameterRestoreOptions options, bool treeIsOwned)
{
    // The caller's tree is never changed, nor adopted by the parameter state.
    auto working = treeIsOwned ? parameters : parameters.createCopy();
    prepareRestoredParameters (working, apvts, options);

    if (replaceWholeState)
    {
        // The parameter state adopts the tree; its history goes with the old one.
        apvts.replaceState (working);
        settleSwitches (getParameters());
        return;
    }

    // Written entry by entry into the existing tree, past the undo manager: the history stays.
    std::unordered_map<juce::String, juce::ValueTree> current;
    current.reserve ((size_t) apvts.state.getNumChildren());
    for (const auto& entry : apvts.state)
        current.emplace (entry.getProperty (StateTreeKeys::paramId).toString(), entry);

    for (const auto& entry : working)
    {
        const auto it = current.find (entry.getProperty (StateTreeKeys::paramId).toString());
        if (it != current.end())
            it->second.setProperty (StateTreeKeys::paramValue, entry.getProperty (StateTreeKeys::paramValue), nullptr);
    }

    settleSwitches (getParameters());
}

std::vector<PatchCable> ThudvaneAudioProcessor::readCables (const juce::ValueTree& connections)
{
    std::vector<PatchCable> list;
    list.reserve ((size_t) connections.getNumChildren());

    for (const auto& entry : connections)
    {
        PatchCable cable;
        cable.src = cableInt (entry, StateTreeKeys::cableSource, -1);
        cable.dest = cableInt (entry, StateTreeKeys::cableDestination, 0);
        cable.amount = (float) (double) entry.getProperty (StateTreeKeys::cableAmount, 100.0);
        cable.port = cableInt (entry, StateTreeKeys::cablePort, -1);

        // A cable the engine could never use safely is dropped rather than kept.
        if (! std::isfinite (cable.amount) || ! isPatchNode (cable.src) || ! isPatchNode (cable.dest))
            continue;

        // Cables saved before Band Split had separate outputs take the band the slot selected.
        if (cable.port < 0)
        {
            cable.port = 0;

            if (cable.src >= 0 && cable.src < numSlots)
            {
                const auto& values = engine.slotParameters[cable.src];
                if (values.getInt (SlotValue::kind) == 4 && values.getInt (SlotValue::utilKind) == 9)
                    cable.port = juce::jlimit (0, 2, values.getInt (SlotValue::utilMbBand)) + 1;
            }
        }

        list.push_back (cable);
    }

    return list;
}
