/*
 * Builds, places and removes the controls on module cards and connects them to the plugin's
 * parameters. A slot's binding key decides when this happens: refreshKnobBindings compares it with
 * the recorded one, tears the old controls down and builds and places new ones only if it differs.
 * Afterwards value changes come back through knobValueChanged, which keeps two linked cutoffs in
 * ratio during the user's own edits. The per-slot record is shared by all of this, including the
 * hit tests and the cached value texts, and its arrays use the same index for the same control.
 */
#include "KnobBindings.h"

#include "canvas/CardLayout.h"
#include "canvas/ModuleCardComponent.h"
#include "canvas/ModuleCatalogue.h"
#include "canvas/ModuleFeatures.h"
#include "canvas/faces/CardValueText.h"
#include "ui/ThudvaneLookAndFeel.h"
#include "parameters/ChoiceDisplayOrder.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

namespace
{
namespace ControlProperties = Thudvane::ControlProperties;

constexpr float kMinCutoffHz = 20.0f;
constexpr float kMaxCutoffHz = 20000.0f;

// The name part of a slot parameter ID ("m3_filterType" -> "filterType").
juce::String parameterNameOf (const juce::String& parameterId)
{
    // An ID without an underscore gives an empty name, which is neither a pill switch nor a linked
    // cutoff here.
    return parameterId.fromFirstOccurrenceOf ("_", false, false);
}

// The switches that show as pills in the control row, by parameter name.
bool isPillSwitch (const juce::String& name)
{
    return name == "dualFilterLinkCutoff" || name == "utilSampleDelayLink";
}

CutoffLinkRole cutoffLinkRoleOf (const juce::String& name)
{
    if (name == "dualFilterACutoff")
        return CutoffLinkRole::cutoffA;
    if (name == "dualFilterBCutoff")
        return CutoffLinkRole::cutoffB;
    return CutoffLinkRole::none;
}
} // namespace

//==============================================================================
CardKnob::CardKnob() : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox)
{
}

// Edits are counted, not flagged, so that an inner edit ending does not end the outer one.
CardKnob::ScopedUserEdit::ScopedUserEdit (CardKnob& k) : knob (&k)
{
    ++k.userEdits;
}

CardKnob::ScopedUserEdit::~ScopedUserEdit()
{
    // The edit may have rebuilt the card and taken the control with it.
    if (auto* k = knob.getComponent())
        k->userEdits = std::max (0, k->userEdits - 1);
}

// Stores the offset and repaints only when it differs from the stored one, so it can be called
// repeatedly at little cost. The first call on a control stores even an offset of 0, since there
// is no property yet.
void setControlModOffset (juce::Component& control, float delta)
{
    auto& properties = control.getProperties();
    const auto* current = properties.getVarPointer (ControlProperties::modOffset);
    if (current != nullptr && (float) *current == delta)
        return;

    properties.set (ControlProperties::modOffset, delta);
    control.repaint();
}

//==============================================================================
int KnobBindingRecord::countBound() const noexcept
{
    int count = 0;
    for (const auto& id : paramIds)
        if (id.isNotEmpty())
            ++count;
    // At least 1, so that the row layout is never asked for zero columns.
    return std::max (1, count);
}

// Counts the bound entries before the index, which closes gaps: with entries 0, 2 and 3 bound,
// entry 2 sits in column 1 and entry 3 in column 2.
int KnobBindingRecord::columnOf (int index) const noexcept
{
    int column = 0;
    for (int i = 0; i < index && i < kMaxCardKnobs; ++i)
        if (paramIds[(size_t) i].isNotEmpty())
            ++column;
    return column;
}

//==============================================================================
void PatchCanvasComponent::refreshKnobBindings (int slot)
{
    if (! isSlotNode (slot))
        return;

    auto& record = knobBindings[(size_t) slot];
    const int key = model.getBindingKey (slot);
    if (key == record.bindingKey)
        return;

    // Tearing down a control under a held button would end the user's drag; the rebuild waits
    // for the release.
    if (isMouseButtonHeldOn != nullptr)
        for (const auto& knob : record.knobs)
            if (knob != nullptr && isMouseButtonHeldOn (*knob))
            {
                // The recorded key stays the old one, so a later call still sees the difference
                // and does the rebuild.
                knobRebuildDeferred = true;
                return;
            }

    record.bindingKey = key;
    ++knobBuildCount;
    // A last cutoff of 0 means none is known. Linking needs a previous value above 0, so a ratio
    // from the old module's controls cannot carry over into the new ones.
    lastCutoffA[(size_t) slot] = 0.0f;
    lastCutoffB[(size_t) slot] = 0.0f;
    tearDownKnobs (record);

    // The key holds the kind in its thousands, the sub type in the two digits below and the sync
    // flag in the last: 3021 is kind 3, sub type 2, synced. Kind 0 leaves the slot without
    // controls.
    const int kind = key / 1000;
    if (kind == 0)
        return;

    buildKnobs (slot, kind, (key % 1000) / 10, key % 10 == 1);
}

void PatchCanvasComponent::tearDownKnobs (KnobBindingRecord& record)
{
    // Attachments go before the controls, because they hold references to the sliders and
    // unregister from them when destroyed.
    for (auto& attachment : record.attachments)
        attachment.reset();

    for (auto& attachment : record.choiceAttachments)
        attachment.reset();

    for (auto& knob : record.knobs)
    {
        if (knob == nullptr)
            continue;

        knob->setLookAndFeel (nullptr);
        if (auto* parent = knob->getParentComponent())
            parent->removeChildComponent (knob.get());
        knob.reset();
    }

    record.paramIds.fill ({});
    record.labels.fill ({});
    // -1 stands for no modulation row; knobModTargetAt turns such controls away.
    record.modRows.fill (-1);
    record.values.fill ({});
    record.linkRoles.fill (CutoffLinkRole::none);
}

// Expects an emptied record and an existing card for the slot, since each control becomes a child
// of that card. Entries with no ID or an unknown parameter are left empty, and columnOf closes the
// gap they leave.
void PatchCanvasComponent::buildKnobs (int slot, int kind, int sub, bool sync)
{
    auto& record = knobBindings[(size_t) slot];
    auto& state = processor.apvts;
    auto* card = getCard (slot);

    CardKnobIds ids;
    CardKnobCaptions captions;
    auto rows = KnobBindingRecord::makeEmptyRows();
    KnobSpecTable (slot, kind, sub, sync, ids, captions, rows);

    const auto colour = moduleCategoryColour (kind, sub);
    const auto* phaserFreeze = state.getRawParameterValue (slotParamId (slot, "utilPhaserFreeze"));

    for (int i = 0; i < kMaxCardKnobs; ++i)
    {
        const auto& id = ids[(size_t) i];
        auto* parameter = state.getParameter (id);
        if (id.isEmpty() || parameter == nullptr)
            continue;

        const auto name = parameterNameOf (id);
        const bool pill = isPillSwitch (name);

        record.paramIds[(size_t) i] = id;
        record.labels[(size_t) i] = captions[(size_t) i];
        record.modRows[(size_t) i] = rows[(size_t) i];

        auto knob = std::make_unique<CardKnob>();
        knob->setBufferedToImage (true); // drawn again only when it changes
        knob->setLookAndFeel (&lookAndFeel);
        knob->setColour (juce::Slider::thumbColourId, colour);

        if (pill)
            Thudvane::makePillSwitch (*knob, "Off", "On");
        else
            knob->getProperties().set (ControlProperties::visibleKnob, true);

        card->addAndMakeVisible (*knob);
        // The false limits this to the control's own mouse events, without those of child
        // components.
        knob->addMouseListener (this, false); // the canvas routes the control's clicks

        // The type selectors step in display order; their change callback runs for the user's
        // steps only. A plain slider's callback runs for every change, from wherever it comes.
        if (const auto* order = Thudvane::ChoiceDisplayOrder::forParameter (name))
        {
            auto& attachment = record.choiceAttachments[(size_t) i];
            attachment = std::make_unique<Thudvane::OrderedChoiceAttachment> (
                state, id, *knob, order->data(), Thudvane::ChoiceDisplayOrder::length);
            attachment->onChange = [this, slot, i] { knobValueChanged (slot, i); };
        }
        else
        {
            // The attachment sets the slider to the parameter's value while it is being made. The
            // change callback is assigned afterwards, so that first value does not count as a
            // change.
            record.attachments[(size_t) i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, id, *knob);
            // Has to follow the attachment, which switches on the double-click return to the
            // default value.
            knob->setDoubleClickReturnValue (false, 0.0, juce::ModifierKeys::altModifier);
            knob->onValueChange = [this, slot, i] { knobValueChanged (slot, i); };
        }

        auto& value = record.values[(size_t) i];
        value.parameter = parameter;
        value.raw = state.getRawParameterValue (id);
        value.rule = pill ? CardTextRule::none
                          : (dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr ? CardTextRule::choiceItem
                                                                                             : CardTextRule::cardValue);
        // The rate's text gets the freeze value as a second input, so knobValueText renews it when
        // freeze changes while the rate stays the same.
        value.ruleInput = name == "utilPhaserRate" ? phaserFreeze : nullptr;

        record.linkRoles[(size_t) i] = cutoffLinkRoleOf (name);
        // Comes last in the loop body, as the local pointer is empty after the move.
        record.knobs[(size_t) i] = std::move (knob);
    }

    // Placing waits until the loop is done, because the column count and positions depend on all
    // bound entries.
    placeKnobs (slot);
}

void PatchCanvasComponent::placeKnobs (int slot)
{
    const auto& record = knobBindings[(size_t) slot];
    // Nothing is built for keys of 0 or below, so there is nothing to place.
    if (record.bindingKey <= 0)
        return;

    // The geometry of the module the controls were built for.
    const int kind = record.bindingKey / 1000;
    const int sub = (record.bindingKey % 1000) / 10;
    const auto row = cardControlRow (cardHeightFor (kind, sub), cardStripRows (kind, sub), record.countBound());

    for (int i = 0; i < kMaxCardKnobs; ++i)
    {
        auto* knob = record.knobs[(size_t) i].get();
        if (knob == nullptr)
            continue;

        const int column = record.columnOf (i);
        const bool pill = knob->getProperties().contains (ControlProperties::pillSwitch);
        knob->setBounds (pill ? row.pillBounds (column) : row.knobBounds (column));
    }
}

//==============================================================================
void PatchCanvasComponent::knobValueChanged (int slot, int index)
{
    if (knobBindings[(size_t) slot].linkRoles[(size_t) index] != CutoffLinkRole::none)
        linkDualFilterCutoff (slot, index);
}

void PatchCanvasComponent::linkDualFilterCutoff (int slot, int index)
{
    // The partner's own change, made below.
    if (cutoffLinkInProgress)
        return;

    auto& record = knobBindings[(size_t) slot];
    auto* moved = record.knobs[(size_t) index].get();
    if (moved == nullptr)
        return;

    const bool movedA = record.linkRoles[(size_t) index] == CutoffLinkRole::cutoffA;
    const auto partnerRole = movedA ? CutoffLinkRole::cutoffB : CutoffLinkRole::cutoffA;

    // Stays null when the other cutoff has no control; the moved value is then only recorded.
    juce::Slider* partner = nullptr;
    for (int i = 0; i < kMaxCardKnobs; ++i)
        if (record.linkRoles[(size_t) i] == partnerRole)
            partner = record.knobs[(size_t) i].get();

    // These refer to the stored values themselves, so the writes at the end reach the right side
    // whichever cutoff moved.
    float& lastMoved = movedA ? lastCutoffA[(size_t) slot] : lastCutoffB[(size_t) slot];
    float& lastPartner = movedA ? lastCutoffB[(size_t) slot] : lastCutoffA[(size_t) slot];

    const float m = (float) moved->getValue();
    // Copied before lastMoved is overwritten below, as the ratio needs the value from before this
    // step.
    const float previous = lastMoved;
    float o = partner != nullptr ? (float) partner->getValue() : 0.0f;

    // Only the user's own turns on the card move the partner. Values that arrive from undo,
    // automation or a restore already hold both cutoffs as they should be: writing the partner
    // then would rewrite a loaded preset or, after an undo, throw away the redo steps. They are
    // still recorded, so the next turn keeps the ratio the two have now.
    const bool follow = moved->isUserEditing() && partner != nullptr
                        && model.getCardValue (slot, CanvasModel::CardValue::dualFilterLink) > 0.5f
                        && ! (isDualFilterEditorOpenFor != nullptr && isDualFilterEditorOpenFor (slot))
                        && previous > 0.0f && m != previous;

    if (follow)
    {
        // The partner moves by the same factor: from 1000 to 1500 Hz takes a partner at 400 to
        // 600. At the limits the ratio gives way: doubling with the partner at 15000 stops at
        // 20000, and the next step works from there.
        const float target = juce::jlimit (kMinCutoffHz, kMaxCutoffHz, m / previous * o);

        // Written into the user's open undo step, as part of the same edit.
        const juce::ScopedValueSetter<bool> linking (cutoffLinkInProgress, true);
        processor.setParameterById (slotParamId (slot, ""), movedA ? "dualFilterBCutoff" : "dualFilterACutoff", target);
        // Read back from the control, since the value it holds may differ from the target asked
        // for.
        o = (float) partner->getValue();
    }

    // Both sides are recorded here, because the partner's own callback returns early while
    // linking. A later turn of the partner then starts from its present value.
    lastMoved = m;
    if (partner != nullptr)
        lastPartner = o;
}

// Runs an edit with the control marked as being edited by the user, which is what lets a linked
// cutoff follow. Without a control at that index the edit still runs, just unmarked.
void PatchCanvasComponent::runUserKnobEdit (int slot, int index, const std::function<void()>& edit)
{
    CardKnob* knob = nullptr;
    if (isSlotNode (slot) && index >= 0 && index < kMaxCardKnobs)
        knob = knobBindings[(size_t) slot].knobs[(size_t) index].get();

    if (knob == nullptr)
    {
        if (edit != nullptr)
            edit();
        return;
    }

    // Lives until the edit returns, so changes reported during the edit see the mark.
    const CardKnob::ScopedUserEdit userEdit (*knob);
    if (edit != nullptr)
        edit();
}

//==============================================================================
std::optional<std::pair<int, int>> PatchCanvasComponent::findKnob (const juce::Component* component) const
{
    // Unbound entries hold null pointers, so a null component would otherwise match the first of
    // them.
    if (component == nullptr)
        return std::nullopt;

    for (int slot = 0; slot < kNumSlotNodes; ++slot)
        for (int i = 0; i < kMaxCardKnobs; ++i)
            if (knobBindings[(size_t) slot].knobs[(size_t) i].get() == component)
                return std::make_pair (slot, i);

    return std::nullopt;
}

std::optional<PatchCanvasComponent::KnobModTarget> PatchCanvasComponent::knobModTargetAt (juce::Point<int> canvasPoint)
{
    const auto found = findKnob (getComponentAt (canvasPoint));
    if (! found.has_value())
        return std::nullopt;

    const auto [slot, index] = *found;
    const int row = knobBindings[(size_t) slot].modRows[(size_t) index];
    // A control without a modulation row, or on a locked slot, is no target.
    if (row < 0 || isLocked (slot))
        return std::nullopt;

    return KnobModTarget { slot, index, row };
}

//==============================================================================
juce::String PatchCanvasComponent::getKnobValueText (int slot, int index) const
{
    if (! isSlotNode (slot) || index < 0 || index >= kMaxCardKnobs)
        return {};

    return knobBindings[(size_t) slot].values[(size_t) index].text;
}

// Gives the text for a control's value and formats it again only when the value, the modulated
// flag or the second input changed. The reference points into the slot's record, so a later call
// or a teardown changes what it refers to.
const juce::String& PatchCanvasComponent::knobValueText (int slot, int index, float rawValue, float shownNormalised,
                                                         bool modulated, juce::Rectangle<int> pill)
{
    auto& record = knobBindings[(size_t) slot];
    auto& value = record.values[(size_t) index];
    // Relaxed order is enough, as only this one number is used and no other data depends on it.
    const float input = value.ruleInput != nullptr ? value.ruleInput->load (std::memory_order_relaxed) : 0.0f;
    const float shown = modulated ? shownNormalised : rawValue;

    // The flag has to be compared too, because the number changes its scale with it: 0.5 is a
    // normalised position when modulated and a plain parameter value when not.
    if (shown == value.textValue && modulated == value.textModulated && input == value.textInput)
        return value.text;

    const auto& id = record.paramIds[(size_t) index];

    // A modulated value exists only as a normalised position, so it is converted to the
    // parameter's range first. The other branch asks for the parameter's own current text.
    if (modulated && value.parameter != nullptr)
        value.text = ::formatCardValue (processor.apvts, id, value.parameter->convertFrom0to1 (shownNormalised));
    else
        value.text = ::paramDisplayText (processor.apvts, id);

    if (value.rule == CardTextRule::choiceItem)
        value.text = Thudvane::choiceNameToFit (value.text, fonts.value, pill);

    // Stored together with the text, so that the next call compares with exactly what this text
    // was made from.
    value.textValue = shown;
    value.textModulated = modulated;
    value.textInput = input;
    return value.text;
}
