/*
 * Times building the plugin's full processor against building a minimal processor that registers
 * equally many plain parameters, so the ratio shows what the plugin's construction costs beyond
 * its parameter list. The minimal layout is generated from the same slot and global definitions as
 * the real one, so it follows when those definitions change. Both timings are taken one after the
 * other in the same run and then printed as one ratio.
 */
#include "BenchSupport.h"

#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

namespace
{
// A processor with the same number of plain float parameters, held by a bare parameter state.
class BareProcessor : public juce::AudioProcessor
{
public:
    BareProcessor()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          state (*this, &undoManager, "PARAMETERS", makeLayout())
    {
    }

    // The same IDs and names as the real layout, all as plain floats.
    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;
        // Only avoids regrowth while the list fills; push_back would still cope with a different
        // count.
        params.reserve (Thudvane::kNumParameters);

        auto add = [&params] (const Thudvane::ParameterDefinition& def)
        {
            // The definition's own range and default are ignored: each parameter runs from 0 to 1
            // and starts at 0.5.
            params.push_back (std::make_unique<juce::AudioParameterFloat> (
                juce::ParameterID { def.id, 0 }, def.displayName, juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
        };

        for (int slot = 0; slot < Thudvane::kNumSlots; ++slot)
            for (const auto& def : Thudvane::makeSlotParameterDefinitions (slot))
                add (def);
        for (const auto& def : Thudvane::makeGlobalParameterDefinitions())
            add (def);

        // Move iterators are needed because unique_ptr cannot be copied; the vector is left
        // holding null pointers.
        return { std::make_move_iterator (params.begin()), std::make_move_iterator (params.end()) };
    }

    // These overrides satisfy AudioProcessor's pure virtual functions with neutral bodies, since
    // the benchmark constructs this class but plays nothing through it.
    const juce::String getName() const override { return "Bare"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // Must stay declared above state: members are built in declaration order, and state's
    // constructor is given this object's address.
    juce::UndoManager undoManager { 30000, 30 };
    juce::AudioProcessorValueTreeState state;
};

const Bench::Registration construction ("construction", []
{
    // The unique_ptr dies at the end of the lambda, so destruction is timed along with
    // construction, for both processors alike.
    const double ours = Bench::bestOf (5, [] { auto p = std::make_unique<ThudvaneAudioProcessor>(); });
    const double bare = Bench::bestOf (5, [] { auto p = std::make_unique<BareProcessor>(); });
    Bench::printRatio ("construct processor vs bare parameter state", ours, bare, 1.5);
});
} // namespace
