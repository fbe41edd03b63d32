#pragma once

#include "overlays/ModuleEditorOverlay.h"

namespace Thudvane
{
// The full editor of a Bitcrusher module: sixteen controls in the QUANTIZER, RESAMPLER, FILTER and
// MASTER sections, drawn in orange.
class BitcrusherEditorOverlay final : public ModuleEditorOverlay
{
public:
    BitcrusherEditorOverlay (ThudvaneAudioProcessor& processor, UiHost& uiHost);

protected:
    juce::Rectangle<int> cellBounds (juce::Rectangle<int> content, int row) const override;
    juce::Rectangle<int> controlBounds (juce::Rectangle<int> content, int row) const override;
    void paintStaticContent (juce::Graphics&, juce::Rectangle<int> content) override;
    juce::Colour rowValueColour (int row) const override;
    juce::String rowValueText (int row) const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BitcrusherEditorOverlay)
};
} // namespace Thudvane
