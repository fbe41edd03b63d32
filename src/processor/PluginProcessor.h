#pragma once

#include "engine/EngineDisplay.h"
#include "engine/ModuleEngine.h"
#include "processor/CableList.h"
#include "processor/CurveStore.h"
#include "processor/HistoryAndPins.h"
#include "processor/HousekeepingTimer.h"
#include "processor/ParameterStateFlush.h"
#include "processor/LayoutStore.h"
#include "processor/ReleasePool.h"
#include "processor/SampleStore.h"
#include "processor/StateKeys.h"
#include "processor/StateMigrations.h"
#include "processor/UpdateChecker.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The plug-in instance: owns the parameters, the undo history, the engine and the patch model
// that lives outside the parameters.
class ThudvaneAudioProcessor : public juce::AudioProcessor,
                               public juce::AudioProcessorParameter::Listener,
                               public juce::ValueTree::Listener
{
public:
    static constexpr int numSlots = 64;
    static constexpr const char* versionString = THUDVANE_VERSION_STRING;  // the project version the build sets

    ThudvaneAudioProcessor();
    ~ThudvaneAudioProcessor() override;

    // The engine's copy of a slot parameter's value, or nullptr for a name the engine does not
    // read. Tools and tests write it to hand the engine a value the parameter itself would not take.
    std::atomic<float>* engineSlotValue (int slot, const juce::String& name);

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override; // in plugin/, above the views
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
    std::atomic<int> lastChangedParameterIndex { -1 };
    std::atomic<bool> parameterChangedFlag { false };
    // Parameter changes counted per slot (entry numSlots: the global parameters), from any thread.
    // Views compare the counts between frames to redraw only what changed.
    std::array<std::atomic<uint32_t>, numSlots + 1> parameterChangeCounts {};
    // Counts every change of the patch, from any thread: each parameter change (with its slot's
    // count above), each LAYOUT property, cable list, sample and curve change. A view that saw the
    // same number last time can skip reading the patch again.
    std::atomic<uint32_t> patchRevision { 0 };

    //==============================================================================
    // Parameter gestures and undo. Host automation and knobs change values at once; the parameter
    // state copies them into its tree later, into whatever transaction is open. The commit step
    // closes that transaction once no mouse button is held, naming it after the last change.
    juce::String makeGestureTransactionName (const juce::AudioProcessorParameter* parameter);
    void closePendingTransaction();
    bool undo();
    bool redo();

    // What views use instead of writing the undo manager or LAYOUT directly, so that a host saving
    // or restoring on another thread never sees half an edit (both hold patchLock).
    void beginTransaction (const juce::String& name);
    // Renames the open transaction (an edit whose steps named it after themselves takes its own
    // name back).
    void setTransactionName (const juce::String& name);

    // Answers whether a mouse button is held; the commit step keeps a drag's transaction open.
    // Tests replace it.
    std::function<bool()> isMouseButtonDown;

    //==============================================================================
    // Slot names: "M<n>", the title adds the custom name, the label the custom name or the kind.
    juce::String getModuleName (int slot);
    juce::String getModuleTitle (int slot);
    juce::String getModuleLabel (int slot);

    //==============================================================================
    // Module-level edits. All but setParameterById and the name setters begin their own named
    // transaction; the name setters write through the undo manager into the caller's.
    void setParameterById (const juce::String& prefix, const juce::String& name, float realValue);
    void addModulation (int source, int slot, int row);
    void swapModules (int slotA, int slotB);
    void setModuleName (int slot, const juce::String& name);
    void setGroupName (int slot, const juce::String& name);
    void setMacroName (int macro, const juce::String& name);
    void setPadAxisName (int axis, const juce::String& name);
    int addEqBand (int slot, float frequencyHz, float gainDb);
    void removeEqBand (int slot, int bandIndex);
    // The sample editor's tools: the edit gain that brings the measured range's peak to full
    // scale, and the DC offset that removes its mean.
    void normalizeSample (int slot);
    void removeSampleDc (int slot);

    //==============================================================================
    // The saved state: one writer and one reader shared by the host state, presets and pins.
    // restoreStateTree returns false (and changes nothing) for a tree it cannot accept.
    juce::ValueTree buildStateTree();
    bool restoreStateTree (const juce::ValueTree& state, bool allowLegacy, bool keepMidiMode);

    //==============================================================================
    // Writes the engine's capture (the running one, else the last finished one) as a stereo
    // 24-bit WAV in the temporary folder; an empty File when nothing was written.
    juce::File exportDragCapture();

    //==============================================================================
    // Held by every patch edit, by undo and redo, by the commit step and by state saving and
    // restoring, which hosts may call on any thread. Re-entrant. Code that writes LAYOUT or the
    // undo manager other than through the operations above takes it too. Never taken on the
    // audio thread.
    juce::CriticalSection patchLock;

    // LAYOUT, the patch's keys outside the parameters. What views use instead of writing the tree
    // directly (see the store).
    Thudvane::LayoutStore& layout() noexcept { return layoutStore; }
    // The cables between the slots, the input and the output.
    Thudvane::CableList& cables() noexcept { return cableList; }
    // The drawn curves of the slots and LFOs.
    Thudvane::CurveStore& curves() noexcept { return curveStore; }
    // The slots' samples.
    Thudvane::SampleStore& samples() noexcept { return sampleStore; }
    // The history panel's history and pins.
    Thudvane::HistoryAndPins& history() noexcept { return historyAndPins; }
    // What the views read of the running engine (meters, rings, modulation, live readings).
    EngineDisplay& display() noexcept { return engineDisplay; }

    // Replaced sample buffers and curve tables wait here to be freed on the message thread.
    Thudvane::ReleasePool retiredObjects;

    // The open transaction is closed and retired objects are freed by this timer (2 Hz), so host
    // automation with no editor open never grows one transaction for a whole session.
    void runHousekeeping();

private:
    // Pins hold the state without its pins.
    friend class Thudvane::HistoryAndPins;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    static void bindEngineParameters (ModuleEngine& engine, juce::AudioProcessorValueTreeState& state);
    // Keeps the engine's copy of a slot parameter's value current; called for every change.
    void storeSlotValue (int parameterIndex) noexcept;
    void notePatchChange() noexcept { patchRevision.fetch_add (1, std::memory_order_relaxed); }

    // Gives an open transaction that has no name the name of the parameter whose value joins it
    // (the entry of that parameter in the parameter state's tree), so that no step of the history
    // is left unnamed when something closes it before the commit step could name it.
    void nameUnnamedTransaction (const juce::ValueTree& parameterEntry);

    // The LAYOUT reaction: brings the samples and curves in line with a changed key.
    void handleLayoutChange (const juce::Identifier& key);

    // Pieces of the block loop.
    void readPlayHead() noexcept;
    void takeBlockSnapshots() noexcept;
    void applyNoteOn (int noteNumber) noexcept;

    // Held by prepare while it replaces the capture buffers and by the drag-out export's copy.
    juce::CriticalSection captureLock;

    // The state tree without its "PINS" child: what a pin holds, and what a pin restore goes back
    // to on undo. Built without copying the pins only to drop them again.
    juce::ValueTree buildStateTreeWithoutPins();

    // Pieces of the state reader.
    bool restoreState (const juce::ValueTree& state, bool allowLegacy, bool keepMidiMode, bool treeIsOwned);
    void restoreParameters (const juce::ValueTree& parameters, bool replaceWholeState,
                            Thudvane::ParameterRestoreOptions options, bool treeIsOwned);
    std::vector<PatchCable> readCables (const juce::ValueTree& connections);

    // Parameter writes that reach the undo history at once (see ParameterWrites.cpp).
    void writeParameter (juce::RangedAudioParameter* parameter, float realValue);
    void writeParameterNormalised (juce::RangedAudioParameter* parameter, float normalised);
    void copyParameterIntoTree (juce::RangedAudioParameter& parameter);
    int readInt (const juce::String& id);
    void setLayoutName (const char* stem, int index, const juce::String& name);


    Thudvane::LayoutStore layoutStore { patchLock, undoManager };
    Thudvane::CableList cableList { patchLock, undoManager, patchRevision };
    Thudvane::CurveStore curveStore { patchLock, layoutStore, retiredObjects, patchRevision };
    Thudvane::SampleStore sampleStore { patchLock, layoutStore, retiredObjects, patchRevision };
    Thudvane::HistoryAndPins historyAndPins { *this };
    EngineDisplay engineDisplay { engine };

    // Follows the parameters into apvts's tree when they move (destroyed before apvts).
    Thudvane::ParameterStateFlush parameterStateFlush { apvts };

    // Declared last: stopped and destroyed before anything it touches.
    Thudvane::HousekeepingTimer housekeeping { [this] { runHousekeeping(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThudvaneAudioProcessor)
};
