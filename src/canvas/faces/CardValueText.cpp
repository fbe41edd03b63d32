/*
 * Turns a parameter value into the short text a card shows. paramDisplayText looks the ID up in
 * the state, gives a choice its item name and hands other values to formatCardValue, which picks a
 * format from parts of the ID. Nothing is kept between calls.
 */
#include "CardValueText.h"

#include "parameters/ParameterLayout.h"
#include "ui/EditorHelpers.h"

namespace
{
// The slot of a slot parameter ID: the number between the leading "m" and the first "_".
int slotOfParameterId (const juce::String& parameterId)
{
    // "m12_utilPhaserRate" is cut to "m12", then "12", and gives 12. Text without leading digits
    // there gives 0.
    return parameterId.upToFirstOccurrenceOf ("_", false, false).substring (1).getIntValue();
}

bool isPhaserFrozen (juce::AudioProcessorValueTreeState& state, const juce::String& rateId)
{
    const auto* freeze = state.getRawParameterValue (slotParamId (slotOfParameterId (rateId), "utilPhaserFreeze"));
    return freeze != nullptr && freeze->load() > 0.5f;
}

juce::String plainNumber (float value)
{
    // The magnitude decides, so -12.4 loses its decimals as 12.4 does, while 9.25 keeps both.
    return Thudvane::formatNumberTrimmed (value, std::abs (value) < 10.0f ? 2 : 0);
}
} // namespace

juce::String formatCardValue (juce::AudioProcessorValueTreeState& state, const juce::String& id, float v)
{
    // The order matters where an ID matches several rules: "dualFilterLinkCutoff" is a switch,
    // "eqFreqOffset" is in semitones, "utilPhaserRate" is a plain number.
    if (id.contains ("Link"))
        return v > 0.5f ? "On" : "Off";

    if (id.contains ("eqFreqOffset"))
        return (v > 0.0f ? "+" : "") + Thudvane::formatNumberTrimmed (v, 2) + " st";

    if (id.contains ("utilCrushBits"))
        return v >= 24.5f ? juce::String ("--") : juce::String (juce::roundToInt (v));

    // The || binds tighter than the ?:, so either a rate of nearly zero or the freeze switch gives
    // "Static".
    if (id.contains ("utilPhaserRate"))
        return v <= 0.0001f || isPhaserFrozen (state, id) ? juce::String ("Static") : plainNumber (v);

    if (id.contains ("Cutoff") || id.contains ("Freq"))
        return v >= 1000.0f ? Thudvane::formatNumberTrimmed (v / 1000.0f, 2) + "k" : juce::String (juce::roundToInt (v));

    return plainNumber (v);
}

juce::String paramDisplayText (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    auto* parameter = state.getParameter (id);
    const auto* value = state.getRawParameterValue (id);
    if (parameter == nullptr || value == nullptr)
        return {};

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
    {
        // A choice's raw value is its item index held as a float; an index outside the list gives
        // empty text.
        const int index = juce::roundToInt (value->load());
        return juce::isPositiveAndBelow (index, choice->choices.size()) ? choice->choices[index] : juce::String();
    }

    return formatCardValue (state, id, value->load());
}
