#include "BenchSupport.h"

#include "processor/PluginProcessor.h"

#include <cmath>

// Host save and restore of a full state, next to a plain copyState / replaceState of the same
// parameter state in the same run.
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
        p.addCable (slot - 1, slot, 0, 80.0f);
        p.setModuleName (slot, "Module " + juce::String (slot));
        p.setDistCurvePoint (slot, slot, 0.5f);
        p.setVolShaperCurvePoint (slot, 100 - slot, 0.25f);
    }

    p.setLfoCurvePoint (0, 10, -0.5f);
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
} // namespace
