#pragma once

#include "overlays/DualFilterResponseGraph.h"
#include "overlays/ModuleEditorOverlay.h"
#include "ui/EditorHelpers.h"

#include <array>
#include <memory>

namespace Thudvane
{
// The full editor of a Dual Filter module: the response graph of both filters, the FILTER A and
// FILTER B sections (type, cutoff, resonance, drive, width, range, mix) and the ROUTING section
// (series or parallel, linked cutoffs, Swap A/B, overall mix).
//
// The Type knobs step through the types in their display order. Captions follow the type (a
// Formant's cutoff reads "Vowel"), and Width and Range are dimmed and take no clicks where the
// type has no use for them. A right click on a choice knob opens its menu.
//
// Linked cutoffs: while Link Cutoff is on, the user's own edit of one cutoff (a drag, the wheel,
// the value dialog or a reset) moves the other so that their ratio stays, within 20 Hz to 20 kHz,
// in the same undo step. Values that arrive from the parameter (undo, redo, automation, a preset,
// a restore, the swap) move nothing else; the editor only notes them as the ratio's new base.
class DualFilterEditorOverlay final : public ModuleEditorOverlay
{
public:
    DualFilterEditorOverlay (ThudvaneAudioProcessor& processor, UiHost& uiHost);
    ~DualFilterEditorOverlay() override;

    // Open and the slot's Link Cutoff is on.
    bool isCutoffLinked() const;

    // Exchanges the seven settings of A and B as one undo step, "Dual Filter: Swap A/B". A locked
    // slot is swapped too, as its other edits are.
    void swapAB();

    // The menu of a choice knob (types in display order, other choices in stored order); nothing
    // for a number knob.
    void showKnobChoiceMenu (int row);

    juce::Rectangle<int> graphBounds() const;
    juce::Rectangle<int> swapButtonBounds() const;
    juce::TextButton& getSwapButton() noexcept { return swapButton; }
    const DualFilterResponseGraph& getResponseGraph() const noexcept { return responseGraph; }

    // The settings the graph draws for a filter (0 A, 1 B), and the rate it draws them at.
    DualFilterCurveSettings curveSettings (int filter) const;
    double graphSampleRate() const;

    void resized() override;

protected:
    juce::Rectangle<int> cellBounds (juce::Rectangle<int> content, int row) const override;
    juce::Rectangle<int> controlBounds (juce::Rectangle<int> content, int row) const override;
    void paintStaticContent (juce::Graphics&, juce::Rectangle<int> content) override;
    void paintLiveContent (juce::Graphics&, juce::Rectangle<int> content) override;
    juce::Colour rowValueColour (int row) const override;
    juce::String rowValueText (int row) const override;
    juce::Rectangle<int> rawValueDependentArea (juce::Rectangle<int> content, int row) const override;
    juce::String rowLabel (int row) const override;
    juce::Colour rowLabelColour (int row) const override;
    bool bindsRowItself (int row) const override;
    void rowsBound() override;
    void rowsReleased() override;
    bool pressOnKnob (int row, const juce::MouseEvent&) override;
    void resetRowToDefault (int row, juce::RangedAudioParameter&) override;
    void showRowValueDialog (int row, const juce::String& parameterId, const juce::String& label) override;
    void tickWhileOpen() override;

private:
    int filterType (int filter) const;
    bool rowDimmed (int row) const;
    void followTypes (bool fromTick);
    void cutoffKnobChanged (int row);
    void editCutoff (int row, juce::RangedAudioParameter&, float value);

    // The types the captions and the enabling were last made for.
    std::array<int, 2> shownTypes { -1, -1 };

    // The cutoffs as last seen, the base of the link's ratio; and the cutoff row the user is
    // editing (-1 when none), whose changes the link follows.
    float lastCutoffA = 0.0f, lastCutoffB = 0.0f;
    int editingCutoffRow = -1;

    std::array<std::unique_ptr<OrderedChoiceAttachment>, 2> typeAttachments;
    juce::TextButton swapButton { "Swap A/B" };
    DualFilterResponseGraph responseGraph;
    juce::Font linkedNoteFont { 9.5f, juce::Font::bold };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DualFilterEditorOverlay)
};
} // namespace Thudvane
