#pragma once

#include "engine/ModuleEngine.h"
#include "processor/UpdateChecker.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

// The plug-in instance: owns the parameters, the undo history, the engine and the patch model
// that lives outside the parameters.
class ThudvaneAudioProcessor : public juce::AudioProcessor,
                               public juce::AudioProcessorParameter::Listener,
                               public juce::ValueTree::Listener
{
public:
    static constexpr int numSlots = 64;
    static constexpr const char* versionString = "0.2.2";

    ThudvaneAudioProcessor();
    ~ThudvaneAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    static void bindEngineParameters (ModuleEngine& engine, juce::AudioProcessorValueTreeState& state);

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    //==============================================================================
    // Patch model. The members are public for the views and the engine's block loop; edits go
    // through the operations below.
    juce::UndoManager undoManager { 30000, 30 };
    juce::AudioProcessorValueTreeState apvts;
    ModuleEngine engine;
    Thudvane::UpdateChecker updateChecker;
    std::shared_ptr<Thudvane::UpdateChecker::Info> updateInfo;
    juce::ValueTree layoutTree { "LAYOUT" };
    bool restoringState = false;
    std::vector<PatchCable> cables;
    juce::CriticalSection cablesLock;
    std::atomic<int> lastChangedParameterIndex { -1 };
    std::atomic<bool> parameterChangedFlag { false };
    juce::ValueTree pinsTree { "PINS" };
    juce::AudioFormatManager formatManager;
    juce::CriticalSection samplesLock;
    std::array<std::shared_ptr<juce::AudioBuffer<float>>, numSlots> sampleBuffers;
    std::array<double, numSlots> sampleRates {};
    std::array<juce::String, numSlots> sampleNames;
    std::array<juce::String, numSlots> missingSamplePaths;
    juce::CriticalSection curvesLock;
    ModuleEngine::SlotCurves distCurves;
    ModuleEngine::LfoCurves lfoCurves;
    ModuleEngine::SlotCurves volShaperCurves, waveshaperCurves, sampleAmpEnvCurves, samplePitchEnvCurves, pitchEnvCurves;

    // The saved state: one writer and one reader shared by the host state, presets and pins.
    // restoreStateTree returns false (and changes nothing) for a tree it cannot accept.
    juce::ValueTree buildStateTree();
    bool restoreStateTree (const juce::ValueTree& state, bool allowLegacy, bool keepMidiMode);

    // The cable list a new instance starts with: input -> slot 0 -> slot 1 -> output.
    static std::vector<PatchCable> defaultCables();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThudvaneAudioProcessor)
};
