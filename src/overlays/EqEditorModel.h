#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The EQ editor's band model: which bands exist, which type each one runs as, which controls a
// band row shows, the main strip's parameters, and every text the editor draws. Pure functions of
// raw parameter values, shared by the editor, its tests and its benchmark.
namespace Thudvane
{
inline constexpr int eqEditorMaxBands = 16;

// The combo boxes hold exactly the parameter's choices, in order: the box's item index is the
// choice index.
inline constexpr int eqBandTypeItemCount = 7;
inline constexpr int eqSlopeItemCount = 16;
inline constexpr int eqResModeItemCount = 3;

// Easy mode is the choice "Easy" (1); any other value is the Advanced editor.
bool eqIsEasyMode (float rawMode);

// Three bands in Easy mode; otherwise the placed band count, truncated and held to 0..16.
int eqActiveBandCount (bool easy, float rawBandCount);

// The type a band runs as: its stored type in Advanced mode, the engine's Easy mapping in Easy
// mode (band 1 always Bell). The stored type itself is never changed by the mapping.
int eqEffectiveBandType (bool easy, int band, float rawType);

// Whether Easy mode runs a stored type unchanged on that band: the Type box items it offers.
bool eqEasyModeAllows (int band, int type);

// The band parameter's name for band index 0..15: "eqFreq" and 2 give "eqFreq3".
juce::String eqBandParameterName (const char* field, int band);

// The controls of one band row.
enum class EqBandControl
{
    freq,
    gain,
    q,
    low,
    high,
    type,
    slope,
    partial
};

inline constexpr int eqBandControlCount = 8;

// The band parameters behind a row's knobs (Freq, Gain, Q, Low, High) and boxes (Type, Slope,
// partial), in the order of EqBandControl.
inline constexpr const char* eqBandKnobFields[] = { "eqFreq", "eqGain", "eqQ", "eqLowGain", "eqHighGain" };
inline constexpr const char* eqBandBoxFields[] = { "eqType", "eqSlope", "eqResMode" };

// Which controls a row shows: none for a band that is not shown (past the count or collapsed);
// Gain for every type but Low pass, High pass and M-Shape; Low and High for the two M types; the
// partial box for M-Resonator only.
struct EqBandControlsShown
{
    bool freq = false, gain = false, q = false, low = false, high = false, type = false, slope = false, partial = false;

    bool operator[] (EqBandControl control) const;
    bool operator== (const EqBandControlsShown&) const = default;
};

EqBandControlsShown eqBandControlsShown (bool shown, int type);

// The type names as the Type box and the row headers show them; "Bell" for values outside 0..6.
juce::String eqBandTypeName (int type);

// The main strip's six places: (parameter name, caption) pairs; places a mode leaves unused hold
// empty names. Advanced: Drive, Offset, Gain, Mix; Easy: Offset, Gain, Mix.
struct EqMainControl
{
    const char* name;
    const char* caption;
};

const std::array<EqMainControl, 6>& eqMainControls (bool easy);
int eqMainControlCount (bool easy);

// 2^(semitones / 12): what the frequency offset multiplies every band frequency by.
float eqFreqOffsetFactor (float offsetSemitones);

//==============================================================================
// Texts.

// A shown band frequency, the stored one times the offset factor held to 20..20000 Hz: two
// decimals and " kHz" from 1 kHz, else whole hertz ("1.50 kHz", "20 Hz").
juce::String eqFrequencyText (float frequencyHz, float offsetFactor);

// Two fixed decimals ("-3.00"), and with " dB".
juce::String eqTwoDecimalText (float value);
juce::String eqDecibelText (float value);

// An M-Resonator range: -30..+30 dB as a whole percentage, truncated ("50 %").
juce::String eqRangePercentText (float value);

// A main-strip value by its parameter: the offset in signed semitones ("+1.50 st", "0.00 st"),
// gain and drive in decibels, the mix as a trimmed number ("100", "7.5").
juce::String eqMainValueText (const juce::String& parameterId, float value);

// The title: the module title, the mode, and the drive and offset when they are not zero.
juce::String eqTitleText (const juce::String& moduleTitle, bool easy, float driveDb, float offsetSemitones);

// The hint line under the title, by mode.
juce::String eqHintText (bool easy);
} // namespace Thudvane
