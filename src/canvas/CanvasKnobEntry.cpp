// What clicks on knobs do beyond turning them: two clicks put the parameter back to its default
// (after the click router's wait, unless a third click follows), three or more open the "Enter
// value" dialog, and a right click on a card's selector lists its items. The Output node's three
// knobs take the same double and triple clicks.
//
// Writes made here carry no change gesture; the processor's commit step names and closes them.

#include "PatchCanvasComponent.h"

#include "canvas/CardLayout.h"
#include "ui/EditorHelpers.h"
#include "parameters/ChoiceDisplayOrder.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"

namespace
{
struct OutputKnobCaption
{
    const char* parameterId;
    const char* caption;
};

constexpr OutputKnobCaption kOutputKnobCaptions[] = {
    { "mix", "Output: Mix-out" },
    { "outputGain", "Master: Gain" },
    { "masterCeiling", "Master: Ceiling" },
};
} // namespace

//==============================================================================
void PatchCanvasComponent::routeCardKnobClick (int slot, int index, int clicks)
{
    if (! isSlotNode (slot) || index < 0 || index >= kMaxCardKnobs)
        return;

    const auto parameterId = knobBindings[(size_t) slot].paramIds[(size_t) index];
    if (parameterId.isEmpty())
        return;

    // The router drops the delayed reset when the canvas is gone.
    Thudvane::routeKnobClick (
        *this, knobClickCounter, clicks, [this, slot, index] { showValueEntryDialog (slot, index); },
        [this, parameterId, slot, index] { resetParameterToDefault (parameterId, slot, index); });
}

void PatchCanvasComponent::routeOutputKnobClick (const juce::String& parameterId, int clicks)
{
    juce::String caption;
    for (const auto& entry : kOutputKnobCaptions)
        if (parameterId == entry.parameterId)
            caption = entry.caption;

    if (caption.isEmpty())
        return;

    Thudvane::routeKnobClick (
        *this, knobClickCounter, clicks, [this, parameterId, caption] { showOutputValueDialog (parameterId, caption); },
        [this, parameterId] { resetParameterToDefault (parameterId, -1, -1); });
}

void PatchCanvasComponent::showOutputValueDialog (const juce::String& parameterId, const juce::String& caption)
{
    // The gain knob reads in dB while its parameter stores the factor: the dialog speaks the knob's
    // unit, so that a typed -6 halves the level instead of silencing it.
    if (parameterId == "outputGain")
    {
        Thudvane::ValueTextUnit decibels;
        decibels.toText = [] (float gain) { return formatOutputGain (gain); };
        decibels.fromText = Thudvane::gainFromDecibelText;
        Thudvane::showParamValueDialog (uiHost, *this, processor.apvts, parameterId, caption, decibels);
        return;
    }

    Thudvane::showParamValueDialog (uiHost, *this, processor.apvts, parameterId, caption, false);
}

//==============================================================================
void PatchCanvasComponent::writeKnobValue (const juce::String& parameterId, int slot, int index, float normalisedValue)
{
    auto* parameter = processor.apvts.getParameter (parameterId);
    if (parameter == nullptr)
        return;

    const auto write = [parameter, normalisedValue] { parameter->setValueNotifyingHost (normalisedValue); };

    // The card may have been rebuilt for another module since the click: only a control still
    // bound to the parameter counts as the user's edit on the card.
    const bool stillBound = isSlotNode (slot) && index >= 0 && index < kMaxCardKnobs
                            && knobBindings[(size_t) slot].paramIds[(size_t) index] == parameterId;

    if (stillBound)
        runUserKnobEdit (slot, index, write);
    else
        write();
}

void PatchCanvasComponent::resetParameterToDefault (const juce::String& parameterId, int slot, int index)
{
    if (auto* parameter = processor.apvts.getParameter (parameterId))
        writeKnobValue (parameterId, slot, index, parameter->getDefaultValue());
}

void PatchCanvasComponent::showValueEntryDialog (int slot, int index)
{
    if (! isSlotNode (slot) || index < 0 || index >= kMaxCardKnobs)
        return;

    const auto& record = knobBindings[(size_t) slot];
    const auto parameterId = record.paramIds[(size_t) index];
    if (parameterId.isEmpty())
        return;

    // Selectors and switches take no typed value (the dialog refuses anything but a float).
    const auto message = processor.getModuleTitle (slot) + ": " + record.labels[(size_t) index];

    Thudvane::showParamValueDialog (uiHost, *this, processor.apvts, parameterId, message, false,
                                    [this, parameterId, slot, index] (float value)
    {
        if (auto* parameter = processor.apvts.getParameter (parameterId))
            writeKnobValue (parameterId, slot, index, parameter->convertTo0to1 (value));
    });
}

void PatchCanvasComponent::showKnobChoiceMenu (int slot, int index)
{
    if (! isSlotNode (slot) || index < 0 || index >= kMaxCardKnobs)
        return;

    const auto parameterId = knobBindings[(size_t) slot].paramIds[(size_t) index];
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (parameterId));
    if (parameterId.isEmpty() || choice == nullptr)
        return;

    const int count = choice->choices.size();

    // The three type selectors list their items as the cards step through them.
    std::vector<int> items;
    const auto prefix = slotParamId (slot, {});
    const auto* order = parameterId.startsWith (prefix)
                            ? Thudvane::ChoiceDisplayOrder::forParameter (parameterId.substring (prefix.length()))
                            : nullptr;

    if (order != nullptr && (int) order->size() == count)
        items.assign (order->begin(), order->end());
    else
        for (int i = 0; i < count; ++i)
            items.push_back (i);

    const int current = juce::roundToInt (choice->getIndex());

    juce::PopupMenu menu;
    for (const int item : items)
        menu.addItem (item + 1, choice->choices[item], true, item == current);

    uiHost.showMenu (*this, std::move (menu), nullptr, [this, parameterId, slot, index] (int result)
    {
        auto* chosen = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (parameterId));
        if (result <= 0 || chosen == nullptr || result > chosen->choices.size())
            return;

        writeKnobValue (parameterId, slot, index, chosen->convertTo0to1 ((float) (result - 1)));
    });
}
