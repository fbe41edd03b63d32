/*
 * Sets up and takes down the processor's connections and gives the host its fixed answers. The
 * constructor binds the engine to the parameters, listens to both trees and then to each
 * parameter, and starts the housekeeping timer; the destructor undoes these steps in reverse. To
 * the host the plug-in is stereo in and out, with one program, no tail and no MIDI output.
 */
#include "PluginProcessor.h"

#include "parameters/ParameterLayout.h"
#include "processor/BuildFlavour.h"

// undoManager is declared before apvts in the class, so it already exists when apvts receives its
// address.
ThudvaneAudioProcessor::ThudvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, &undoManager, Thudvane::StateKeys::parametersType, createParameterLayout()),
      updateInfo (std::make_shared<Thudvane::UpdateChecker::Info>())
{
    bindEngineParameters (engine, apvts);
    layoutStore.tree().addListener (this);
    apvts.state.addListener (this);
    updateChecker.checkAsync (versionString, updateInfo);

    isMouseButtonDown = [] { return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); };

    // Listening starts last, so no callback can see a half-built processor.
    for (auto* parameter : getParameters())
        parameter->addListener (this);

    housekeeping.start (500);
}

ThudvaneAudioProcessor::~ThudvaneAudioProcessor()
{
    // The timer stops before the listeners come off, so no new housekeeping run is started during
    // the teardown.
    housekeeping.stop();

    for (auto* parameter : getParameters())
        parameter->removeListener (this);

    apvts.state.removeListener (this);
    layoutStore.tree().removeListener (this);
}

// Static, because it runs in the initialiser list while apvts and the members after it do not
// exist yet.
juce::AudioProcessorValueTreeState::ParameterLayout ThudvaneAudioProcessor::createParameterLayout()
{
    return Thudvane::buildParameterLayout();
}

//==============================================================================
const juce::String ThudvaneAudioProcessor::getName() const { return "Thudvane"; }

void ThudvaneAudioProcessor::releaseResources() {}

double ThudvaneAudioProcessor::getTailLengthSeconds() const { return 0.0; }

bool ThudvaneAudioProcessor::acceptsMidi() const
{
    return Thudvane::flavourAcceptsMidi (Thudvane::kBuildFlavour);
}

bool ThudvaneAudioProcessor::producesMidi() const { return false; }

bool ThudvaneAudioProcessor::hasEditor() const { return true; }
// One program, not zero, because some hosts cope badly with a plug-in that reports none.
int ThudvaneAudioProcessor::getNumPrograms() { return 1; }
int ThudvaneAudioProcessor::getCurrentProgram() { return 0; }
void ThudvaneAudioProcessor::setCurrentProgram (int) {}
const juce::String ThudvaneAudioProcessor::getProgramName (int) { return {}; }
void ThudvaneAudioProcessor::changeProgramName (int, const juce::String&) {}

// Both sides must be exactly stereo: mono in with stereo out is refused.
bool ThudvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // A missing main bus reads as disabled, which is not stereo.
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
        && layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo();
}

