#pragma once

#include "overlays/ModuleEditorOverlay.h"

namespace Thudvane
{
// The full editor of a Clip Distortion module: eight knobs in a four-by-two grid, every one
// modulatable, with faint dividers between the column pairs and the two lines.
class ClipperEditorOverlay final : public ModuleEditorOverlay
{
public:
    ClipperEditorOverlay (ThudvaneAudioProcessor& processor, UiHost& uiHost);

protected:
    juce::Rectangle<int> cellBounds (juce::Rectangle<int> content, int row) const override;
    juce::Rectangle<int> controlBounds (juce::Rectangle<int> content, int row) const override;
    void paintStaticContent (juce::Graphics&, juce::Rectangle<int> content) override;
    juce::Colour rowValueColour (int row) const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClipperEditorOverlay)
};
} // namespace Thudvane
