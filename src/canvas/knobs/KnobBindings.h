#pragma once

#include "canvas/knobs/KnobSpecTable.h"
#include "ui/EditorHelpers.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <limits>
#include <memory>

// A control on a module card. It knows whether the user is editing it on the card (dragging it,
// turning the wheel over it, or an edit the canvas runs for the user: reset, typed value, menu
// choice), so that links between controls follow the user's edits and leave alone the values
// that arrive from undo, automation or a restore.
class CardKnob final : public juce::Slider
{
public:
    CardKnob();

    bool isUserEditing() const noexcept { return userEdits > 0; }

    // Marks an edit the canvas makes for the user, for as long as it lives.
    class ScopedUserEdit
    {
    public:
        explicit ScopedUserEdit (CardKnob& knob);
        ~ScopedUserEdit();

    private:
        juce::Component::SafePointer<CardKnob> knob;
        JUCE_DECLARE_NON_COPYABLE (ScopedUserEdit)
    };

protected:
    // Every change the slider makes itself (drag, wheel step, keyboard, accessibility) is
    // bracketed by these two.
    void startedDragging() override { ++userEdits; }
    void stoppedDragging() override { userEdits = std::max (0, userEdits - 1); }

private:
    int userEdits = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CardKnob)
};

// Sets a control's "tvModOffset" (the modulation its look-and-feel draws), repainting the control
// only when the value changed: card knobs keep their drawing as an image until they change.
void setControlModOffset (juce::Component& control, float delta);

// How a card control's value is printed under it.
enum class CardTextRule
{
    none,       // a pill switch: its state is the pill itself
    choiceItem, // the current item's name
    cardValue   // the card value text of the number
};

// Where a control's value comes from and the text last made of it; looked up once per build so
// that a paint neither searches the parameter state nor rebuilds an unchanged text.
struct KnobValueSource
{
    juce::RangedAudioParameter* parameter = nullptr;
    const std::atomic<float>* raw = nullptr;
    CardTextRule rule = CardTextRule::none;
    const std::atomic<float>* ruleInput = nullptr; // a second value the text depends on (the phaser's freeze)

    // The text made last and what it was made from.
    float textValue = std::numeric_limits<float>::quiet_NaN();
    float textInput = std::numeric_limits<float>::quiet_NaN();
    bool textModulated = false;
    juce::String text;
};

// The Dual Filter's two cutoffs keep their ratio when the user turns one of them on the card.
enum class CutoffLinkRole
{
    none, cutoffA, cutoffB
};

// The controls of one card, entry i for control i of the card's knob table. Control i exists
// exactly when paramIds[i] is not empty; it is bound by either a slider attachment or an ordered
// choice attachment, and the attachments go before the control they observe (declaration order).
struct KnobBindingRecord
{
    std::array<std::unique_ptr<CardKnob>, kMaxCardKnobs> knobs;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, kMaxCardKnobs> attachments;
    std::array<std::unique_ptr<Thudvane::OrderedChoiceAttachment>, kMaxCardKnobs> choiceAttachments;
    CardKnobIds paramIds;
    CardKnobCaptions labels;
    CardKnobRows modRows = makeEmptyRows();
    int bindingKey = -1; // the key of the last build; -1 until the first

    std::array<KnobValueSource, kMaxCardKnobs> values;
    std::array<CutoffLinkRole, kMaxCardKnobs> linkRoles {};

    // Bound controls (non-empty IDs), at least 1.
    int countBound() const noexcept;

    // The column of control i: the bound controls before it.
    int columnOf (int index) const noexcept;

    static CardKnobRows makeEmptyRows() noexcept
    {
        CardKnobRows rows;
        rows.fill (-1);
        return rows;
    }
};
