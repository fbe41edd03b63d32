#pragma once

#include "overlays/AutoFilterEnvelopeDisplay.h"
#include "overlays/ModuleEditorOverlay.h"

#include <atomic>

namespace Thudvane
{
// The full editor of an AutoFilter module, drawn in grey: knobs and faders for the filter, the
// distortions, the output, the envelope follower and the LFO; a selector for the filter type and
// its slope (or, for the band filters, its width); the envelope's shape; where the envelope takes
// the cutoff and resonance; and Threshold greyed out while notes trigger the envelope.
class AutoFilterEditorOverlay final : public ModuleEditorOverlay
{
public:
    AutoFilterEditorOverlay (ThudvaneAudioProcessor& processor, UiHost& uiHost);

    // What the selector, the envelope picture and the readouts show now.
    juce::String selectorLabel (int button) const;
    bool isSelectorButtonSelected (int button) const;
    AutoFilterEnvelopeSettings envelopeSettings() const;
    juce::String cutoffReadoutText() const;
    juce::String resoReadoutText() const;

protected:
    juce::Rectangle<int> cellBounds (juce::Rectangle<int> content, int row) const override;
    juce::Rectangle<int> controlBounds (juce::Rectangle<int> content, int row) const override;
    void paintStaticContent (juce::Graphics&, juce::Rectangle<int> content) override;
    void paintLiveContent (juce::Graphics&, juce::Rectangle<int> content) override;
    juce::Colour rowValueColour (int row) const override;
    juce::String rowValueText (int row) const override;
    juce::Rectangle<int> rawValueDependentArea (juce::Rectangle<int> content, int row) const override;
    bool pressOnOwnControls (juce::Point<int> position) override;
    void tickWhileOpen() override;
    void rowsBound() override;
    float rowAlpha (int row) const override;

private:
    int currentType() const;
    int currentSlope() const;
    bool noteTriggered() const;
    double currentBpm() const;

    // Enables Threshold, or greys it out while notes trigger the envelope; true when it changed.
    bool applyThresholdDimming();

    void paintSelector (juce::Graphics&, juce::Rectangle<int> content);
    void paintReadout (juce::Graphics&, juce::Rectangle<int> content, int row, const juce::String& text);
    void selectorClicked (int button);
    void togglePill (int row);

    // Edited by the selector only; resolved when attached.
    juce::RangedAudioParameter* typeParameter = nullptr;
    juce::RangedAudioParameter* slopeParameter = nullptr;
    std::atomic<float>* typeValue = nullptr;
    std::atomic<float>* slopeValue = nullptr;

    // What the tick last saw of what no row's change check covers.
    int seenType = -1, seenSlope = -1;
    double seenBpm = 0.0;
    bool thresholdDimmed = false;

    AutoFilterEnvelopeDisplay envelopeDisplay;

    juce::Font selectorFont { 11.5f, juce::Font::bold };
    juce::Font widthFont { 10.0f, juce::Font::bold };
    juce::Font readoutFont { 9.5f, juce::Font::bold };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoFilterEditorOverlay)
};
} // namespace Thudvane
