#include "PluginProcessor.h"
#include "StateKeys.h"

// Parameter writes of the processor's own edits. A parameter change reaches the undo history only
// when the parameter state copies the value into its tree, normally on its own timer; a commit
// step in between would split an edit that also writes LAYOUT into two undo steps. So each write
// here copies its value into the tree at once, exactly as the parameter state's timer would.

void ThudvaneAudioProcessor::writeParameter (juce::RangedAudioParameter* parameter, float realValue)
{
    if (parameter != nullptr)
        writeParameterNormalised (parameter, parameter->convertTo0to1 (realValue));
}

void ThudvaneAudioProcessor::writeParameterNormalised (juce::RangedAudioParameter* parameter, float normalised)
{
    if (parameter == nullptr)
        return;

    parameter->setValueNotifyingHost (normalised);
    copyParameterIntoTree (*parameter);
}

void ThudvaneAudioProcessor::copyParameterIntoTree (juce::RangedAudioParameter& parameter)
{
    namespace Keys = Thudvane::StateKeys;

    // The tree keeps the parameters in creation order unless a restored state ordered them
    // otherwise; look at the expected place first.
    auto entry = apvts.state.getChild (parameter.getParameterIndex());
    if (! entry.isValid() || entry.getProperty (Keys::paramId).toString() != parameter.paramID)
        entry = apvts.state.getChildWithProperty (Keys::paramId, parameter.paramID);

    if (! entry.isValid())
        return;

    const float value = parameter.convertFrom0to1 (parameter.getValue());
    const auto* stored = entry.getPropertyPointer (Keys::paramValue);

    if (stored == nullptr || (float) *stored != value)
        entry.setProperty (Keys::paramValue, value, &undoManager);
}
