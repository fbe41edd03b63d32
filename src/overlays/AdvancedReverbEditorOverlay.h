#pragma once

#include "overlays/ModuleEditorOverlay.h"

namespace Thudvane
{
// The full editor of an Advanced Reverb module: a picture of the space and its decay drawn from
// Size and Decay, over the SPACE, COLOR and OUTPUT sections of its ten controls.
class AdvancedReverbEditorOverlay final : public ModuleEditorOverlay
{
public:
    AdvancedReverbEditorOverlay (ThudvaneAudioProcessor& processor, UiHost& uiHost);

protected:
    juce::Rectangle<int> cellBounds (juce::Rectangle<int> content, int row) const override;
    juce::Rectangle<int> controlBounds (juce::Rectangle<int> content, int row) const override;
    void paintStaticContent (juce::Graphics&, juce::Rectangle<int> content) override;
    void paintLiveContent (juce::Graphics&, juce::Rectangle<int> content) override;
    juce::Colour rowValueColour (int row) const override;
    juce::String rowValueText (int row) const override;
    juce::Rectangle<int> rawValueDependentArea (juce::Rectangle<int> content, int row) const override;

private:
    // The wave, rebuilt only when the strip or the raw Size or Decay changes.
    juce::Path curve;
    juce::Rectangle<int> curveArea;
    float curveSize = -1.0f, curveDecay = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedReverbEditorOverlay)
};
} // namespace Thudvane
