#include "BenchSupport.h"

#include "processor/PluginProcessor.h"
#include "processor/StateKeys.h"

#include <cmath>

// Host save and restore of a full state, next to a plain copyState / replaceState of the same
// parameter state in the same run; a pin restore and its undo, next to a host restore of the same
// patch and next to a single pass writing every parameter value (a restore must stay linear in
// the number of parameter entries).
namespace
{
// A patch with every store in use: parameters away from their defaults, cables, names, curves.
void fillPatch (ThudvaneAudioProcessor& p)
{
    const auto& parameters = p.getParameters();
    for (int i = 0; i < parameters.size(); i += 7)
        parameters[i]->setValueNotifyingHost (0.37f);

    for (int slot = 0; slot < 16; ++slot)
    {
        p.cables().addCable (slot - 1, slot, 0, 80.0f);
        p.setModuleName (slot, "Module " + juce::String (slot));
        p.curves().setCurvePoint (CurveFamily::distortion, slot, slot, 0.5f);
        p.curves().setCurvePoint (CurveFamily::volumeShaper, slot, 100 - slot, 0.25f);
    }

    p.curves().setCurvePoint (CurveFamily::lfo, 0, 10, -0.5f);
}

const Bench::Registration hostState ("state", []
{
    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    fillPatch (*processor);

    constexpr int runs = 20;

    // Measured in turns, so a busy machine weighs on both sides alike; the best run of each counts.
    double save = 1.0e30, copy = 1.0e30;
    for (int i = 0; i < runs; ++i)
    {
        save = std::min (save, Bench::bestOf (1, [&] {
            juce::MemoryBlock block;
            processor->getStateInformation (block);
        }));
        copy = std::min (copy, Bench::bestOf (1, [&] { auto tree = processor->apvts.copyState(); }));
    }
    Bench::printRatio ("host save (getStateInformation) vs copyState", save, copy, 2.0);

    juce::MemoryBlock blob;
    processor->getStateInformation (blob);

    double restore = 1.0e30, replace = 1.0e30;
    for (int i = 0; i < runs; ++i)
    {
        restore = std::min (restore, Bench::bestOf (1, [&] {
            processor->setStateInformation (blob.getData(), (int) blob.getSize());
        }));

        // The parameter state adopts the tree it is given, so each run needs a copy of its own.
        auto tree = processor->apvts.copyState();
        replace = std::min (replace, Bench::bestOf (1, [&] { processor->apvts.replaceState (tree); }));
    }
    Bench::printRatio ("host restore (setStateInformation) vs replaceState", restore, replace, 2.0);
});

const Bench::Registration pinRestore ("pins", []
{
    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    processor->isMouseButtonDown = [] { return false; };

    // The pin holds one full patch, the processor another: every restore changes every value.
    fillPatch (*processor);
    processor->history().addPin ("Full");

    const auto& parameters = processor->getParameters();
    for (int i = 0; i < parameters.size(); i += 3)
        parameters[i]->setValueNotifyingHost (0.61f);
    processor->setModuleName (40, "Later");
    processor->cables().addCable (20, 64, 0, 30.0f);
    processor->closePendingTransaction();

    // The host's blob of the same patch, without the pin, so both sides read one patch.
    auto withoutPin = processor->buildStateTree();
    withoutPin.removeChild (withoutPin.getChildWithName (Thudvane::StateKeys::pinsType), nullptr);
    juce::MemoryBlock blob;
    {
        juce::MemoryOutputStream stream (blob, false);
        withoutPin.writeToStream (stream);
    }

    // The least any restore of every value must do: one pass writing each entry of the parameter
    // tree in place, alternating between the two patches so that every write changes the value.
    const auto pinParameters = processor->history().tree().getChild (0).getChildWithName (Thudvane::StateKeys::stateType)
                                   .getChildWithName (Thudvane::StateKeys::parametersType);
    const auto currentParameters = processor->apvts.state.createCopy();

    const auto writeEveryValue = [&] (const juce::ValueTree& from)
    {
        auto& state = processor->apvts.state;
        for (int i = 0; i < state.getNumChildren() && i < from.getNumChildren(); ++i)
            state.getChild (i).setProperty (Thudvane::StateKeys::paramValue,
                                            from.getChild (i).getProperty (Thudvane::StateKeys::paramValue), nullptr);
    };

    constexpr int runs = 15;
    double restore = 1.0e30, undo = 1.0e30, host = 1.0e30, linear = 1.0e30;

    for (int i = 0; i < runs; ++i)
    {
        restore = std::min (restore, Bench::bestOf (1, [&] { processor->history().restorePin (0); }));
        undo = std::min (undo, Bench::bestOf (1, [&] { processor->undo(); }));

        // Also clears the history, so the pin restores do not pile up in it.
        host = std::min (host, Bench::bestOf (1, [&] {
            processor->setStateInformation (blob.getData(), (int) blob.getSize());
        }));

        linear = std::min (linear, Bench::bestOf (1, [&] { writeEveryValue (pinParameters); }));
        writeEveryValue (currentParameters);
    }

    Bench::printRatio ("pin restore (restorePin) vs host restore", restore, host, 2.0);
    Bench::printRatio ("pin restore undo vs host restore", undo, host, 2.0);

    // A pin restore copies the state before it and the pin's state and then writes every value:
    // some five passes. One that looked each entry up by walking the tree would take thousands.
    Bench::printRatio ("pin restore vs one pass over every parameter entry", restore, linear, 6.0);
});
} // namespace
