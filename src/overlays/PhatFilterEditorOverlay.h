#pragma once

#include "overlays/ModuleEditorOverlay.h"
#include "ui/EditorHelpers.h"

#include <array>
#include <memory>
#include <utility>

namespace Thudvane
{
// The full editor of a PhatFilter module: bandpass, three distortion stages, filter, bass enhancer
// and compressor, 32 controls drawn in orange. Beyond the frame it has type knobs that step through
// their choices in a display order (and list them in that order on a right click), controls that
// grey out where the chosen type ignores them, one-click swaps of two distortion stages as one undo
// step, and a link that moves the other bandpass edge by as many hertz as the user moves one.
class PhatFilterEditorOverlay final : public ModuleEditorOverlay,
                                      private juce::Slider::Listener
{
public:
    PhatFilterEditorOverlay (ThudvaneAudioProcessor& processor, UiHost& uiHost);
    ~PhatFilterEditorOverlay() override;

    // True while a slot is bound and its bandpass link is on.
    bool isBandpassLinked() const;

    // Exchanges Type, Amount, Freq and Range of two stages (0 to 2) as one named undo step; nothing
    // on a locked slot. Modulation routings stay with their stage numbers.
    void swapDistortionStages (int stageA, int stageB);

    // The right-click menu of a choice knob: its items (type knobs in their display order) with the
    // current one ticked. A number knob has none.
    void showKnobChoiceMenu (int row);

    // The swap button the mouse is over, as (stage, button); (-1, -1) when none.
    std::pair<int, int> getHoveredSwapButton() const noexcept { return hoveredSwap; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

protected:
    juce::Rectangle<int> cellBounds (juce::Rectangle<int> content, int row) const override;
    juce::Rectangle<int> controlBounds (juce::Rectangle<int> content, int row) const override;
    void paintStaticContent (juce::Graphics&, juce::Rectangle<int> content) override;
    void paintLiveContent (juce::Graphics&, juce::Rectangle<int> content) override;
    juce::Colour rowValueColour (int row) const override;
    juce::String rowValueText (int row) const override;
    bool pressOnOwnControls (juce::Point<int> position) override;
    void tickWhileOpen() override;
    bool bindsRowItself (int row) const override;
    void rowsBound() override;
    void rowsReleased() override;
    float rowAlpha (int row) const override;
    void writeRowByUser (int row, juce::RangedAudioParameter& parameter, float normalisedValue) override;

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    // The value-change reaction of the Low (true) and High (false) knobs: it remembers both edges
    // and, when the user moved this edge with the link on, moves the other edge by the same number
    // of hertz (clamped to 20 .. 20000 Hz) in the user's own undo step.
    void onBandpassEdgeMoved (bool lowMoved);
    void writeLinkedEdge (int row, float hz);

    // Greys out the controls the chosen types ignore; true when any changed.
    bool applyEnableRules();

    int rowOfKnob (const juce::Component* component);
    void setHoveredSwap (std::pair<int, int> button);

    // The ordered type knobs: the three stages' Type and the filter type.
    static constexpr std::array<int, 4> orderedRows { 0, 2, 4, 6 };
    std::array<std::unique_ptr<OrderedChoiceAttachment>, 4> choiceAttachments;

    // The bandpass edges as last seen, in Hz (0 = not known yet).
    float lastLowHz = 0.0f, lastHighHz = 0.0f;
    bool linkUpdating = false;

    // The edge row the user is moving right now (a drag or wheel on its knob, a typed value or a
    // reset), -1 when none: only such moves carry the other edge along. Undo, automation and
    // restored states move the edges as stored.
    int userEditRow = -1;

    std::array<bool, 32> rowEnabled;
    std::array<bool, 32> choiceRow {};
    std::pair<int, int> hoveredSwap { -1, -1 };

    juce::Font stageNumberFont { 12.5f, juce::Font::bold };
    juce::Font swapLabelFont { 11.0f, juce::Font::plain };
    juce::Font swapButtonFont { 11.5f, juce::Font::bold };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhatFilterEditorOverlay)
};
} // namespace Thudvane
