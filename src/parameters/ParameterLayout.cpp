/*
 * Expands the constant family tables into the full, ordered parameter list handed to JUCE. The
 * slot template is built once, with band and stage numbers filled in; each slot then adds its
 * prefixes and its own defaults, and the globals follow after the last slot. Definitions keep
 * pointers into the static tables, and createParameter turns each one into a JUCE parameter. The
 * order of the append calls and loops sets every parameter's index, so moving one shifts the
 * indices after it.
 */
#include "ParameterLayout.h"
#include "ParameterTables.h"

#include <array>
#include <span>

juce::String slotParamId (int slot, const juce::String& name)
{
    return "m" + juce::String (slot) + "_" + name;
}

namespace Thudvane
{
namespace
{
constexpr float kEqBandDefaultFrequencies[kNumEqBands] = {
    80.0f, 240.0f, 750.0f, 2200.0f, 6000.0f, 14000.0f, 35.0f, 55.0f,
    120.0f, 180.0f, 400.0f, 1100.0f, 1600.0f, 3200.0f, 9000.0f, 18000.0f
};

// A slot parameter before the slot prefix is applied: name and text with loop numbers filled in.
struct SlotParameterTemplate
{
    juce::String name;
    juce::String text;
    // Points into a static table, so it stays valid after the template is copied. The loops that
    // fill it have to iterate by reference, or it would point at a temporary copy.
    const ParamSpec* spec;
    float defaultValue;
};

void appendRows (std::vector<SlotParameterTemplate>& out, std::span<const ParamSpec> rows)
{
    for (const auto& row : rows)
        out.push_back ({ row.name, row.text, &row, row.defaultValue });
}

std::vector<SlotParameterTemplate> makeSlotTemplate()
{
    std::vector<SlotParameterTemplate> out;
    out.reserve (kParamsPerSlot);

    appendRows (out, kSlotHeadParams);

    for (int band = 1; band <= kNumEqBands; ++band)
    {
        for (const auto& field : kEqBandFields)
        {
            const juce::String fieldName (field.name);
            // Only the frequency depends on the band; the 1000 Hz in the table row is replaced for
            // all 16 bands. The test uses the bare field name, before the number is added.
            const float defaultValue = fieldName == "eqFreq" ? eqBandDefaultFrequency (band) : field.defaultValue;
            out.push_back ({ fieldName + juce::String (band),
                             " EQ: EQ band " + juce::String (band) + field.text,
                             &field, defaultValue });
        }
    }

    appendRows (out, kEqMainParams);
    appendRows (out, kDynamicsParams);
    appendRows (out, kBasicUtilityParams);
    appendRows (out, kSampleUtilityParams);
    appendRows (out, kClipAndBandpassParams);

    for (int stage = 1; stage <= kNumPhatStages; ++stage)
    {
        for (const auto& field : kPhatStageFields)
        {
            const juce::String fieldName (field.name);
            float defaultValue = field.defaultValue;

            // The first stage starts as a Bitcrusher at 40 %; the others start silent.
            if (stage == 1 && fieldName == "Type")   defaultValue = 6.0f;
            if (stage == 1 && fieldName == "Amount") defaultValue = 40.0f;

            out.push_back ({ "utilDonkeyDist" + juce::String (stage) + fieldName,
                             " Utility: PhatFilter distortion " + juce::String (stage) + field.text,
                             &field, defaultValue });
        }
    }

    appendRows (out, kPhatTailParams);
    appendRows (out, kAutoFilterParams);
    appendRows (out, kDualFilterParams);
    appendRows (out, kRemainingUtilityParams);

    // Checked in debug builds only. The head gives 15 entries, the bands 16 x 9 = 144 and the phat
    // stages 3 x 4 = 12; a row added to a table needs kParamsPerSlot changed too.
    jassert ((int) out.size() == kParamsPerSlot);
    return out;
}

const std::vector<SlotParameterTemplate>& slotTemplate()
{
    static const std::vector<SlotParameterTemplate> instance = makeSlotTemplate();
    return instance;
}

// The three defaults that make a new instance a Filter into a Distortion.
float slotDefault (int slot, const SlotParameterTemplate& entry)
{
    // Slot 0 becomes a filter (1), slot 1 a distortion (2) and the others bypass (0).
    if (entry.name == "kind")
        return slot == 0 ? 1.0f : (slot == 1 ? 2.0f : 0.0f);
    if (slot == 0 && entry.name == "filterCutoff")
        return 8000.0f;
    if (slot == 0 && entry.name == "filterReso")
        return 0.15f;
    return entry.defaultValue;
}

void appendGlobals (std::vector<ParameterDefinition>& out, std::span<const ParamSpec> rows,
                    const juce::String& idPrefix, const juce::String& namePrefix)
{
    for (const auto& row : rows)
        out.push_back ({ idPrefix + row.name, namePrefix + row.text, &row, row.defaultValue });
}

// Each distinct item list is built once per layout; every parameter takes its own copy.
class ChoiceListCache
{
public:
    const juce::StringArray& get (ChoiceList list)
    {
        auto& entry = lists[(size_t) list];
        if (! entry.has_value())
            entry = makeChoiceList (list);
        return *entry;
    }

private:
    // Sized from midiMode, so that has to remain the last ChoiceList enumerator; one added after
    // it would index past the end.
    std::array<std::optional<juce::StringArray>, (size_t) ChoiceList::midiMode + 1> lists;
};

std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParameterDefinition& def, ChoiceListCache& lists)
{
    const juce::ParameterID id { def.id, 0 };
    const auto& spec = *def.spec;

    switch (spec.type)
    {
        case ParamType::floating:
            return std::make_unique<juce::AudioParameterFloat> (
                id, def.displayName, juce::NormalisableRange<float> (spec.start, spec.end, spec.interval, spec.skew),
                def.defaultValue);
        case ParamType::integer:
            return std::make_unique<juce::AudioParameterInt> (id, def.displayName, (int) spec.start, (int) spec.end,
                                                              (int) def.defaultValue);
        case ParamType::boolean:
            return std::make_unique<juce::AudioParameterBool> (id, def.displayName, def.defaultValue >= 0.5f);
        case ParamType::choice:
            return std::make_unique<juce::AudioParameterChoice> (id, def.displayName, lists.get (spec.items),
                                                                 (int) def.defaultValue);
    }
    jassertfalse;
    return {};
}
} // namespace

float eqBandDefaultFrequency (int band)
{
    // Out-of-range bands are clamped: 0 gives band 1's 80 Hz, 20 gives band 16's 18000 Hz.
    return kEqBandDefaultFrequencies[juce::jlimit (1, kNumEqBands, band) - 1];
}

int slotParameterOffset (const juce::String& name)
{
    // Example: "eqFreq12" is 15 + 11 x 9 + 2 = 116, so in slot 2 its overall index is 2 x 398 +
    // 116 = 912.
    const auto& entries = slotTemplate();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name)
            return (int) i;
    return -1;
}

std::vector<ParameterDefinition> makeSlotParameterDefinitions (int slot)
{
    // Has to stay the same format as slotParamId. IDs count slots from 0 and display names from 1,
    // so slot 0 gives "m0_kind" and "M1: Kind ...".
    const juce::String idPrefix = "m" + juce::String (slot) + "_";
    const juce::String namePrefix = "M" + juce::String (slot + 1);

    std::vector<ParameterDefinition> out;
    out.reserve (kParamsPerSlot);

    for (const auto& entry : slotTemplate())
        out.push_back ({ idPrefix + entry.name, namePrefix + entry.text, entry.spec, slotDefault (slot, entry) });

    return out;
}

std::vector<ParameterDefinition> makeGlobalParameterDefinitions()
{
    std::vector<ParameterDefinition> out;
    out.reserve (kNumGlobalParams);

    appendGlobals (out, kMasterParams, {}, {});

    for (int n = 1; n <= kNumMacros; ++n)
    {
        const auto& macro = kMacroField[0];
        out.push_back ({ macro.name + juce::String (n), macro.text + juce::String (n), &macro, macro.defaultValue });
    }

    appendGlobals (out, kPadParams, {}, {});

    // Both envelopes come before both LFOs; merging the two loops would change the order of the
    // parameters.
    for (int n = 1; n <= kNumModulators; ++n)
        appendGlobals (out, kEnvelopeFields, "env" + juce::String (n), "ENV" + juce::String (n) + ": ");

    for (int n = 1; n <= kNumModulators; ++n)
        appendGlobals (out, kLfoFields, "lfo" + juce::String (n), "LFO" + juce::String (n) + ": ");

    // IDs start at 0 and names at 1: "mod0Src" is shown as "Mod 1: Source".
    for (int n = 0; n < kNumModRows; ++n)
        appendGlobals (out, kModRowFields, "mod" + juce::String (n), "Mod " + juce::String (n + 1) + ": ");

    jassert ((int) out.size() == kNumGlobalParams);
    return out;
}

juce::AudioProcessorValueTreeState::ParameterLayout buildParameterLayout()
{
    ChoiceListCache lists;
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
    parameters.reserve (kNumParameters);

    for (int slot = 0; slot < kNumSlots; ++slot)
        for (const auto& def : makeSlotParameterDefinitions (slot))
            parameters.push_back (createParameter (def, lists));

    for (const auto& def : makeGlobalParameterDefinitions())
        parameters.push_back (createParameter (def, lists));

    // The parameters are held by unique_ptr, which cannot be copied, so move iterators pass
    // ownership to the layout.
    return { std::make_move_iterator (parameters.begin()), std::make_move_iterator (parameters.end()) };
}

} // namespace Thudvane
