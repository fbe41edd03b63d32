#pragma once

#include <juce_core/juce_core.h>

// One row of a parameter family table: everything the layout needs to create one parameter.
// The family tables themselves live in ParameterTables.cpp.

namespace Thudvane
{

enum class ParamType { floating, integer, boolean, choice };

// Every item list a choice parameter can use. The lists shared by several families
// (slopes, pole counts, tempo divisions) appear once here.
enum class ChoiceList
{
    none,
    // shared lists
    filterSlope, poleCount, eqSlope, tempoDivision, offOn,
    // enumerations
    moduleKind, filterType, distCurve, eqBandType, eqResMode, dynKind, utilKind, fundamentalNote,
    phatDistType, phatFilterType, dualFilterType, masterMode, envTriggerMode, lfoTrigger, lfoShape,
    modSource, destModule, destParam,
    // lists owned by one parameter family
    eqMode, dynClipperType, dynAdvMode, dynAdvDetect, reverbMode, mbBand, sampleMode, donkeyBpType,
    donkeyEnhanceType, donkeyCompType, autoFilterType, distortionMode, autoFilterLfoWave,
    dualFilterRouting, waveshaperMode, waveshaperCharacter, advReverbMode, crushFilterType, midiMode
};

struct ParamSpec
{
    const char* name;       // ID name without slot prefix or loop number
    const char* text;       // stored display text (slot parameters get "M<n>" in front)
    ParamType type;
    float start = 0.0f;     // float: range start; int: minimum
    float end = 1.0f;       // float: range end; int: maximum
    float interval = 0.0f;  // 0 = continuous
    float skew = 1.0f;      // 1 = linear
    float defaultValue = 0.0f;
    ChoiceList items = ChoiceList::none;
};

constexpr ParamSpec floatParam (const char* name, const char* text, float start, float end,
                                float interval, float skew, float defaultValue)
{
    return { name, text, ParamType::floating, start, end, interval, skew, defaultValue, ChoiceList::none };
}

constexpr ParamSpec intParam (const char* name, const char* text, int minimum, int maximum, int defaultValue)
{
    return { name, text, ParamType::integer, (float) minimum, (float) maximum, 1.0f, 1.0f,
             (float) defaultValue, ChoiceList::none };
}

constexpr ParamSpec boolParam (const char* name, const char* text, bool defaultValue)
{
    return { name, text, ParamType::boolean, 0.0f, 1.0f, 1.0f, 1.0f, defaultValue ? 1.0f : 0.0f,
             ChoiceList::none };
}

constexpr ParamSpec choiceParam (const char* name, const char* text, ChoiceList items, int defaultIndex)
{
    return { name, text, ParamType::choice, 0.0f, 0.0f, 1.0f, 1.0f, (float) defaultIndex, items };
}

// The items of a choice list, in stored order.
juce::StringArray makeChoiceList (ChoiceList list);

} // namespace Thudvane
