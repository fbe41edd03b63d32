/*
 * Turns raw parameter floats into what the EQ editor shows: its mode, bands, band types, row
 * controls, main strip and texts. The mode comes first, because the band count, the effective
 * type, the main strip and the title all take it as a flag. The control and name lookups judge the
 * type they are given and apply no Easy mapping themselves. No state is kept between calls beyond
 * constant function-local tables.
 */
#include "overlays/EqEditorModel.h"

#include "engine/modules/EqResponse.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterSpec.h"
#include "ui/EditorHelpers.h"

#include <algorithm>
#include <cmath>

namespace Thudvane
{
bool eqIsEasyMode (float rawMode)
{
    // The cast truncates, so 1.0 up to just under 2.0 counts as Easy.
    return (int) rawMode == 1;
}

// Easy mode ignores the stored count; in Advanced mode 5.9 gives 5 and -2 gives 0.
int eqActiveBandCount (bool easy, float rawBandCount)
{
    if (easy)
        return 3;

    // Held before the conversion, so a value far out of range cannot overflow it.
    return (int) std::clamp (rawBandCount, 0.0f, (float) eqEditorMaxBands);
}

int eqEffectiveBandType (bool easy, int band, float rawType)
{
    const int stored = (int) rawType;
    return easy ? easyModeBandType (band, stored) : stored;
}

bool eqEasyModeAllows (int band, int type)
{
    // A type is allowed when the Easy mapping returns it unchanged, so this answer cannot drift
    // from what eqEffectiveBandType reports.
    return easyModeBandType (band, type) == type;
}

juce::String eqBandParameterName (const char* field, int band)
{
    return juce::String (field) + juce::String (band + 1);
}

bool EqBandControlsShown::operator[] (EqBandControl control) const
{
    switch (control)
    {
        case EqBandControl::freq: return freq;
        case EqBandControl::gain: return gain;
        case EqBandControl::q: return q;
        case EqBandControl::low: return low;
        case EqBandControl::high: return high;
        case EqBandControl::type: return type;
        case EqBandControl::slope: return slope;
        case EqBandControl::partial: return partial;
    }
    // Reached only by a value that is none of the enumerators; it counts as not shown.
    return false;
}

EqBandControlsShown eqBandControlsShown (bool shown, int type)
{
    if (! shown)
        return {};

    const bool pass = type == (int) EqBandType::lowPass || type == (int) EqBandType::highPass;
    const bool mShape = type == (int) EqBandType::mShape;
    const bool mResonator = type == (int) EqBandType::mResonator;

    // Starts with everything hidden. M-Resonator ends with all eight controls, M-Shape with six
    // (no gain, no partial), and a pass type with four.
    EqBandControlsShown c;
    c.freq = c.q = c.type = c.slope = true;
    c.gain = ! pass && ! mShape;
    c.low = c.high = mShape || mResonator;
    c.partial = mResonator;
    return c;
}

juce::String eqBandTypeName (int type)
{
    static const juce::StringArray names = makeChoiceList (ChoiceList::eqBandType);
    return juce::isPositiveAndBelow (type, names.size()) ? names[type] : names[0];
}

// The used places must come first and without gaps: callers take the count and then index 0 to
// count - 1. The position is also the knob's index, so Offset is knob 1 in Advanced mode and knob
// 0 in Easy mode.
const std::array<EqMainControl, 6>& eqMainControls (bool easy)
{
    static const std::array<EqMainControl, 6> advanced { {
        { "eqOffset", "Drive" }, { "eqFreqOffset", "Offset" }, { "eqGainOut", "Gain" }, { "wet", "Mix" }, { "", "" }, { "", "" },
    } };
    static const std::array<EqMainControl, 6> easyControls { {
        { "eqFreqOffset", "Offset" }, { "eqGainOut", "Gain" }, { "wet", "Mix" }, { "", "" }, { "", "" }, { "", "" },
    } };
    return easy ? easyControls : advanced;
}

int eqMainControlCount (bool easy)
{
    const auto& controls = eqMainControls (easy);
    return (int) std::count_if (controls.begin(), controls.end(), [] (const EqMainControl& c) { return *c.name != 0; });
}

float eqFreqOffsetFactor (float offsetSemitones)
{
    // Twelve semitones double the frequency: +12 gives 2, 0 gives 1 and -12 gives 0.5.
    return std::pow (2.0f, offsetSemitones / 12.0f);
}

//==============================================================================
juce::String eqFrequencyText (float frequencyHz, float offsetFactor)
{
    // The limit applies after the offset: 15000 Hz with a factor of 2 reads "20.00 kHz", not 30.
    const float shown = std::clamp (frequencyHz * offsetFactor, 20.0f, 20000.0f);
    if (shown >= 1000.0f)
        return juce::String (shown / 1000.0f, 2) + " kHz";
    return juce::String (juce::roundToInt (shown)) + " Hz";
}

juce::String eqTwoDecimalText (float value)
{
    return juce::String (value, 2);
}

juce::String eqDecibelText (float value)
{
    return eqTwoDecimalText (value) + " dB";
}

juce::String eqRangePercentText (float value)
{
    // In double precision, so a range of -3 dB reads 45 % and not 44 %.
    const double share = std::clamp (((double) value + 30.0) / 60.0, 0.0, 1.0);
    // The cast drops the fraction: +1 dB is 31/60, or 51.67, and reads "51 %".
    return juce::String ((int) (share * 100.0)) + " %";
}

// Matches by substring, so a bare name and a longer ID containing it give the same text. Whatever
// matches no test, such as the mix, gets up to two decimals below 10 and none from there on.
juce::String eqMainValueText (const juce::String& parameterId, float value)
{
    if (parameterId.contains ("eqFreqOffset"))
        return (value > 0.0f ? "+" : "") + eqTwoDecimalText (value) + " st";
    if (parameterId.contains ("eqGain") || parameterId.contains ("eqOffset"))
        return eqDecibelText (value);
    return formatNumberTrimmed (value, std::abs (value) < 10.0f ? 2 : 0);
}

juce::String eqTitleText (const juce::String& moduleTitle, bool easy, float driveDb, float offsetSemitones)
{
    auto text = moduleTitle + (easy ? ": Easy EQ" : ": Advanced EQ");
    // A drive under 0.05 dB would round to 0.0 at one decimal, so it is left out. The overlay
    // compares whole titles to decide on a redraw, so changes too small to alter this text cause
    // none through the title.
    if (std::abs (driveDb) >= 0.05f)
        text << "   -   Drive " << (driveDb > 0.0f ? "+" : "") << juce::String (driveDb, 1) << " dB";
    if (std::abs (offsetSemitones) >= 0.01f)
        text << "   -   Offset " << (offsetSemitones > 0.0f ? "+" : "") << juce::String (offsetSemitones, 2) << " st";
    return text;
}

juce::String eqHintText (bool easy)
{
    if (easy)
        return "Drag = freq/gain (hold Shift = fine)  |  Double/triple-click a knob below = reset/type a value  |  Esc = close";
    return "Double-click = add band / remove a dot  |  Drag = freq/gain  |  Double/triple-click a knob below = "
           "reset/type a value  |  Esc = close";
}
} // namespace Thudvane
