/*
 * Supplies the item texts for each kind of choice list, building a new array on every call. A
 * text's position in its list is the item's stored index, so inserting, removing or reordering
 * entries changes what existing indices mean. Type selectors that should show another order get it
 * from the tables in ChoiceDisplayOrder.h, which hold indices into the lists here and must be kept
 * in step with them.
 */
#include "ParameterSpec.h"
#include "ModDestination.h"

namespace Thudvane
{
namespace
{
// Keeps the texts in the order given. They should be plain ASCII, which juce::String expects of a
// const char*.
juce::StringArray items (std::initializer_list<const char*> texts)
{
    juce::StringArray result;
    result.ensureStorageAllocated ((int) texts.size());
    for (auto* text : texts)
        result.add (text);
    return result;
}

juce::StringArray fundamentalNotes()
{
    // Notes 12 .. 47 counted from C of octave -1: "C0" .. "B2".
    static constexpr const char* names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    juce::StringArray result;
    // Item i is note 12 + i, 36 items in all. Item 21 is note 33: 33 % 12 = 9 picks "A" and 33 /
    // 12 - 1 = 1 gives the octave, so it reads "A1".
    for (int note = 12; note < 48; ++note)
        result.add (juce::String (names[note % 12]) + juce::String (note / 12 - 1));
    return result;
}
} // namespace

// Each case returns its own list, so control gets past the switch only for a value that no case
// names.
juce::StringArray makeChoiceList (ChoiceList list)
{
    switch (list)
    {
        case ChoiceList::none:          return {};
        case ChoiceList::filterSlope:   return items ({ "6 dB/oct", "12 dB/oct", "18 dB/oct", "24 dB/oct" });
        case ChoiceList::poleCount:
        {
            // Eight bare numbers, "12" to "96": index i shows 12 * (i + 1), so index 0 is 12 and
            // not zero.
            juce::StringArray result;
            for (int k = 1; k <= 8; ++k)
                result.add (juce::String (12 * k));
            return result;
        }
        case ChoiceList::eqSlope:
        {
            // Sixteen steps from 6 to 96 dB/oct. Index i stands for 6 * (i + 1), so index 3 reads
            // "24 dB/oct".
            juce::StringArray result;
            for (int k = 1; k <= 16; ++k)
                result.add (juce::String (6 * k) + " dB/oct");
            return result;
        }
        case ChoiceList::tempoDivision:
            // The plain divisions come first, then the T entries, then the dotted ones, so the
            // index does not follow note length: "1/4T" at 6 comes after "1/32" at 5.
            return items ({ "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/4T", "1/8T", "1/16T", "1/4.", "1/8.", "1/16." });
        case ChoiceList::offOn:         return items ({ "Off", "On" });

        case ChoiceList::moduleKind:
            // SlotKindWatch casts ModuleKind values to compare them with a rounded kind parameter,
            // so a kind's index and its enum value have to agree.
            return items ({ "Bypass", "Filter", "Distortion", "Dynamics", "Utility", "EQ" });
        case ChoiceList::filterType:
            // The filterType display table refers to these 21 positions. "Peak" is stored at 10
            // but shown at position 5, right after "Notch", because entry 5 of that table is 10.
            return items ({ "Bypass", "Lowpass", "Highpass", "Bandpass", "Notch", "Allpass", "Comb+", "Resonator",
                            "Formant", "AM", "Peak", "Comb-", "Diode LP", "Phaser+", "Resonator Even",
                            "Resonator Odd", "Flanger+", "Chorus", "S&H", "Phaser-", "Flanger-" });
        case ChoiceList::distCurve:
            // Stored order differs from shown order here too: entry 1 of the distCurve display
            // table is 10, which puts "Presence" straight after "Soft clip".
            return items ({ "Soft clip", "Hard clip", "Tube Amp", "Clip Distortion", "Foldback", "Wavewrap", "Square",
                            "Cubic", "Bitcrush", "Saturator", "Presence", "Waveshape", "Warble", "Rectify", "Diode",
                            "Fuzz", "Decimator", "Zero Square", "Resonator", "Resonator Even", "Resonator Odd" });
        case ChoiceList::eqBandType:
            return items ({ "Bell", "Low shelf", "High shelf", "Low pass", "High pass", "M-Shape", "M-Resonator" });
        case ChoiceList::eqResMode:     return items ({ "Regular", "Even", "Odd" });
        case ChoiceList::dynKind:
            return items ({ "Easy Compressor", "Transient Shaper", "Limiter", "Gate", "Clipper", "Advanced Compressor" });
        case ChoiceList::utilKind:
            return items ({ "Gain", "Pan", "Stereo Width", "Delay", "Reverb", "Mixer", "Scope", "Phaser", "Chorus",
                            "Band Split", "Sample", "Ring Mod", "FM", "Sample Delay", "Reverser", "DC Filter",
                            "Volume Shaper", "Clip Distortion", "PhatFilter", "AutoFilter", "Dual Filter",
                            "Mono Bass", "Flanger", "Waveshaper", "Pitch Envelope", "Group In", "Group Out",
                            "Advanced Reverb", "Bitcrusher", "Detuner", "Sub Generator", "Pitch Shift",
                            "Fundamental Booster" });
        case ChoiceList::fundamentalNote: return fundamentalNotes();
        case ChoiceList::phatDistType:
            // Similar names do not share indices with distCurve: the fold type is 2 here and 4
            // there, so an index must not be carried from one list to the other.
            return items ({ "Soft", "Hard", "Fold", "Wavewrap", "Squared", "Grit", "Bitcrusher", "Tube", "Scream",
                            "Rectify", "Diode", "Dirt", "Waveshape", "Zero Square", "Saturator", "Clip Distortion",
                            "Decimator", "Warble", "Resonator", "Resonator Even", "Resonator Odd" });
        case ChoiceList::phatFilterType:
            // This list has no "Bypass", so index 0 already filters. "Bandpass" is 1 and
            // "Highpass" 2, the reverse of the dual filter's list.
            return items ({ "Lowpass", "Bandpass", "Highpass", "Notch", "Peak", "Comb+", "Comb-", "RingMod", "Allpass",
                            "Resonator", "Formant", "AM", "Diode LP", "Phaser+", "Phaser-", "Flanger+", "Flanger-",
                            "Chorus", "S&H", "Resonator Even", "Resonator Odd" });
        case ChoiceList::dualFilterType:
            // One item shorter than the other big type lists, having neither "Bypass" nor
            // "RingMod", which is why its display table has its own size of 20.
            return items ({ "Lowpass", "Highpass", "Bandpass", "Notch", "Peak", "Allpass", "Comb+", "Resonator",
                            "Comb-", "Formant", "AM", "Phaser+", "Diode LP", "Flanger+", "Chorus", "S&H",
                            "Resonator Even", "Resonator Odd", "Phaser-", "Flanger-" });
        case ChoiceList::masterMode:    return items ({ "None", "Limiter", "Soft Clip" });
        case ChoiceList::envTriggerMode: return items ({ "Audio Peak", "Note Trigger" });
        case ChoiceList::lfoTrigger:    return items ({ "Free", "Retrig", "One-Shot" });
        case ChoiceList::lfoShape:      return items ({ "Sine", "Triangle", "Square", "Random", "Draw" });
        case ChoiceList::modSource:
            // Sources of one family are not contiguous: "Macro 4" is index 4 but "Macro 5" is 9,
            // and "ENV2" is 8, after both LFOs. Code that turns a macro number into an index needs
            // to allow for the gap.
            return items ({ "None", "Macro 1", "Macro 2", "Macro 3", "Macro 4", "ENV1", "LFO1", "LFO2", "ENV2",
                            "Macro 5", "Macro 6", "Pad X", "Pad Y" });
        case ChoiceList::destModule:
        {
            // "None" at index 0 makes index v read "Mv" for 1 to 64. "Master" follows at 65, so
            // changing the loop's upper limit would move it.
            juce::StringArray result { "None" };
            for (int v = 1; v <= 64; ++v)
                result.add ("M" + juce::String (v));
            result.add ("Master");
            return result;
        }
        case ChoiceList::destParam:
        {
            // One item per row of kModDestinations, in row order, so the index is also the row
            // number and reordering that table renumbers this list.
            juce::StringArray result;
            for (const auto& row : kModDestinations)
                result.add (row.label);
            return result;
        }

        case ChoiceList::eqMode:            return items ({ "Full", "Easy" });
        case ChoiceList::dynClipperType:    return items ({ "Hard", "Soft", "Saturate" });
        case ChoiceList::dynAdvMode:        return items ({ "Normal", "OTT" });
        case ChoiceList::dynAdvDetect:      return items ({ "Peak", "RMS" });
        case ChoiceList::reverbMode:        return items ({ "Hall", "Plate", "Spring" });
        case ChoiceList::mbBand:            return items ({ "Low", "Mid", "High" });
        case ChoiceList::sampleMode:        return items ({ "Loop", "MIDI Trigger" });
        case ChoiceList::donkeyBpType:      return items ({ "Classic", "Clean", "Fat", "Sharp" });
        case ChoiceList::donkeyEnhanceType: return items ({ "Harmonic", "Clean" });
        case ChoiceList::donkeyCompType:    return items ({ "FET", "VCA", "Opto" });
        // Starts with "Highpass", so its indices match none of the other filter lists.
        case ChoiceList::autoFilterType:    return items ({ "Highpass", "Bandpass", "Lowpass", "Peak" });
        case ChoiceList::distortionMode:    return items ({ "Classic", "Tube", "Scream" });
        case ChoiceList::autoFilterLfoWave: return items ({ "Saw Down", "Saw Up", "Triangle", "Pulse", "Random" });
        case ChoiceList::dualFilterRouting: return items ({ "Series", "Parallel" });
        case ChoiceList::waveshaperMode:    return items ({ "Shape", "Fold" });
        case ChoiceList::waveshaperCharacter: return items ({ "Smooth", "Hard", "Draw" });
        case ChoiceList::advReverbMode:     return items ({ "Chamber", "Room", "Hall", "Space" });
        case ChoiceList::crushFilterType:
            // Agrees with filterType only up to "Notch" at 4: "Peak" is 5 here, where filterType
            // has "Allpass".
            return items ({ "Bypass", "Lowpass", "Highpass", "Bandpass", "Notch", "Peak" });
        // Index 0 means on, the opposite of the offOn list.
        case ChoiceList::midiMode:          return items ({ "On", "Bypass" });
    }
    // There is no default case, so a compiler can warn when a new ChoiceList value lacks one. A
    // value that still gets here stops a debug build and gives an empty list in release.
    jassertfalse;
    return {};
}

} // namespace Thudvane
