/*
 * Checks the processor's parameters against fixed expectations, because stored states, automation
 * and modulation depend on their IDs, positions and choice indices. A table of sample rows is
 * looked up by ID and compared with the live parameter, its range and its raw value. Further tests
 * work on the parameter list by index, to prove that the slots repeat one block, and on the
 * ranges' conversions. The last ones need no processor: they compare the choice lists with their
 * enumerations and check the table of modulation destinations. A failure here usually means that
 * an ID, an order or a default has moved.
 */
#include "parameters/ModDestination.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "support/ProcessorFixture.h"

#include <set>

using namespace Thudvane;

namespace
{
// Selects which checks a row gets in the switch of the family test. The base checks of name, ID,
// label and default run for all four kinds.
enum class Kind { floating, integer, boolean, choice };

// One expected parameter: ID, display name, class, range, default and (for choices) item count
// with one item to spot-check.
struct Expected
{
    const char* id;
    const char* name;
    Kind kind;
    // In plain units, not normalised. Just the floating rows have all four range values compared;
    // integer rows have start and end compared, and boolean and choice rows none, so for those the
    // values merely describe the row.
    float start, end, interval, skew, defaultValue;
    int numItems = 0;
    // The -1 and the null text mark rows without choices. They are read in the choice branch
    // alone, so the other builders can leave them out.
    int itemIndex = -1;
    const char* itemText = nullptr;
};

// An interval of 0 means a continuous range and a skew of 1 a linear one. A skew below 1 gives the
// low end more of the travel: 0.3 over 20 to 20000 Hz puts the middle near 2002 Hz.
Expected floating (const char* id, const char* name, float start, float end, float interval, float skew, float def)
{
    return { id, name, Kind::floating, start, end, interval, skew, def };
}

Expected integer (const char* id, const char* name, int lo, int hi, int def)
{
    return { id, name, Kind::integer, (float) lo, (float) hi, 1.0f, 1.0f, (float) def };
}

Expected boolean (const char* id, const char* name, bool def)
{
    // The default is held as 1 or 0 because the raw value it is compared with is a float for a
    // switch too.
    return { id, name, Kind::boolean, 0.0f, 1.0f, 1.0f, 1.0f, def ? 1.0f : 0.0f };
}

Expected choice (const char* id, const char* name, int numItems, int def, int itemIndex, const char* itemText)
{
    // The default is an index into the list, not a text, and the range ends at the last index: 6
    // items give 0 to 5.
    return { id, name, Kind::choice, 0.0f, (float) numItems - 1, 1.0f, 1.0f, (float) def, numItems, itemIndex, itemText };
}

// The rows are samples, not the whole layout: a family that repeats over slots or bands is
// represented by a few members. Several rows of one family are there because the default depends
// on the slot or band: the kind is 1, 2 and 0 in the first three slots, and the cutoff is 8000 Hz
// in slot 0 but 1000 Hz in slot 2. IDs count slots from 0 while the display names count from 1, so
// m63 reads M64. A changed default has to be changed here as well.
const Expected kExpectedParameters[] = {
    // Module selection, Filter and Distortion, with the slot-dependent defaults.
    choice ("m0_kind", "M1: Kind (Bypass/Filter/Distortion/Dynamics/Utility/EQ)", 6, 1, 5, "EQ"),
    choice ("m1_kind", "M2: Kind (Bypass/Filter/Distortion/Dynamics/Utility/EQ)", 6, 2, 0, "Bypass"),
    choice ("m2_kind", "M3: Kind (Bypass/Filter/Distortion/Dynamics/Utility/EQ)", 6, 0, 4, "Utility"),
    boolean ("m0_bypass", "M1: Bypass", false),
    integer ("m0_stack", "M1: Stack", 1, 16, 1),
    choice ("m0_filterType", "M1 Filter: Filter type", 21, 1, 20, "Flanger-"),
    floating ("m0_filterCutoff", "M1 Filter: Filter cutoff (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 8000.0f),
    floating ("m2_filterCutoff", "M3 Filter: Filter cutoff (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 1000.0f),
    floating ("m0_filterReso", "M1 Filter: Filter resonance", 0.0f, 1.0f, 0.0f, 1.0f, 0.15f),
    floating ("m5_filterReso", "M6 Filter: Filter resonance", 0.0f, 1.0f, 0.0f, 1.0f, 0.2f),
    choice ("m0_filterSlope", "M1 Filter: Filter slope / peak width (Lowpass/Highpass = slope; Bandpass/Peak = width)", 4, 1, 3, "24 dB/oct"),
    choice ("m0_filterRange", "M1 Filter: Filter range / pole count", 8, 0, 7, "96"),
    choice ("m1_distCurve", "M2 Distortion: Distortion curve", 21, 0, 11, "Waveshape"),
    floating ("m1_distDrive", "M2 Distortion: Distortion drive", 1.0f, 20.0f, 0.0f, 1.0f, 4.0f),
    floating ("m1_distFreq", "M2 Distortion: Resonator freq (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 150.0f),
    floating ("m1_distBias", "M2 Distortion: Distortion bias", -1.0f, 1.0f, 0.0f, 1.0f, 0.25f),
    // EQ bands and main.
    choice ("m0_eqType1", "M1 EQ: EQ band 1 type", 7, 0, 6, "M-Resonator"),
    choice ("m0_eqResMode4", "M1 EQ: EQ band 4 M-Resonator harmonics", 3, 0, 2, "Odd"),
    floating ("m3_eqFreq12", "M4 EQ: EQ band 12 freq (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 1100.0f),
    floating ("m0_eqFreq7", "M1 EQ: EQ band 7 freq (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 35.0f),
    floating ("m0_eqFreq16", "M1 EQ: EQ band 16 freq (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 18000.0f),
    floating ("m2_eqGain12", "M3 EQ: EQ band 12 gain (dB)", -30.0f, 30.0f, 0.0f, 1.0f, 0.0f),
    floating ("m0_eqQ1", "M1 EQ: EQ band 1 Q", 0.1f, 100.0f, 0.0f, 0.25f, 1.0f),
    choice ("m0_eqSlope16", "M1 EQ: EQ band 16 slope", 16, 1, 15, "96 dB/oct"),
    floating ("m0_eqLowGain3", "M1 EQ: EQ band 3 M-Shape Out gain / M-Resonator Range Low", -30.0f, 30.0f, 0.0f, 1.0f, -6.0f),
    floating ("m0_eqHighGain3", "M1 EQ: EQ band 3 M-Shape In gain / M-Resonator Range High", -30.0f, 30.0f, 0.0f, 1.0f, 6.0f),
    boolean ("m0_eqBypass16", "M1 EQ: EQ band 16 bypass", false),
    floating ("m0_eqFreqOffset", "M1 EQ: Frequency offset -- shifts all bands (semitones)", -36.0f, 36.0f, 0.0f, 1.0f, 0.0f),
    floating ("m0_eqGainOut", "M1 EQ: Output gain (dB)", -24.0f, 24.0f, 0.0f, 1.0f, 0.0f),
    choice ("m0_eqMode", "M1 EQ: Mode", 2, 0, 1, "Easy"),
    integer ("m0_eqBandCount", "M1 EQ: Placed band count", 0, 16, 6),
    // Dynamics.
    choice ("m0_dynKind", "M1 Dynamics: Dynamics type", 6, 0, 5, "Advanced Compressor"),
    floating ("m0_dynRatio", "M1 Dynamics: Ratio", 1.0f, 30.0f, 0.0f, 0.4f, 4.0f),
    floating ("m0_dynAttack", "M1 Dynamics: Attack (ms)", 0.1f, 200.0f, 0.0f, 0.4f, 10.0f),
    floating ("m0_dynAmount", "M1 Dynamics: Amount (%)", -100.0f, 100.0f, 1.0f, 1.0f, 50.0f),
    floating ("m0_dynCeiling", "M1 Dynamics: Ceiling (dB)", -12.0f, 0.0f, 0.0f, 1.0f, -0.3f),
    choice ("m0_dynClipperType", "M1 Dynamics: Clipper type", 3, 1, 2, "Saturate"),
    choice ("m0_dynAdvDetect", "M1 Dynamics: Advanced Compressor detector", 2, 0, 1, "RMS"),
    floating ("m0_dynOttMidHighFreq", "M1 Dynamics: OTT Mid/High split (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 3000.0f),
    // Utility selection and basic utilities.
    choice ("m63_utilKind", "M64 Utility: Utility type", 33, 0, 32, "Fundamental Booster"),
    choice ("m0_utilFundNote", "M1 Utility: Fundamental note", 36, 17, 17, "F1"),
    floating ("m0_utilFundBoost", "M1 Utility: Fundamental boost (dB)", -24.0f, 24.0f, 0.1f, 1.0f, 6.0f),
    floating ("m0_utilFundWidth", "M1 Utility: Fundamental width (octaves)", 0.1f, 3.0f, 0.01f, 1.0f, 0.7f),
    floating ("m0_utilPitchShiftSemis", "M1 Utility: Pitch shift (semitones)", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f),
    floating ("m63_utilGain", "M64 Utility: Gain (dB)", -24.0f, 24.0f, 0.0f, 1.0f, 0.0f),
    floating ("m0_utilWidth", "M1 Utility: Stereo width (%)", 0.0f, 200.0f, 1.0f, 1.0f, 100.0f),
    floating ("m0_utilDelayTime", "M1 Utility: Delay time (ms)", 1.0f, 1000.0f, 0.0f, 0.4f, 250.0f),
    floating ("m0_utilDelayFeedback", "M1 Utility: Delay feedback (%)", 0.0f, 95.0f, 1.0f, 1.0f, 30.0f),
    choice ("m0_utilDelayDivision", "M1 Utility: Delay division", 12, 2, 11, "1/16."),
    choice ("m0_utilReverbMode", "M1 Utility: Reverb mode", 3, 0, 2, "Spring"),
    floating ("m0_utilPhaserRate", "M1 Utility: Phaser rate (Hz)", 0.0f, 10.0f, 0.0f, 0.3f, 0.5f),
    boolean ("m0_utilPhaserSync", "M1 Utility: Phaser tempo sync", true),
    choice ("m0_utilMbBand", "M1 Utility: Multiband band (legacy, no longer used)", 3, 0, 2, "High"),
    floating ("m0_utilMbHighLevel", "M1 Utility: Multiband High level (%)", 0.0f, 200.0f, 1.0f, 1.0f, 100.0f),
    // Sample and simple utilities.
    choice ("m0_utilSampleMode", "M1 Utility: Sample mode", 2, 0, 1, "MIDI Trigger"),
    floating ("m0_utilSampleLevel", "M1 Utility: Sample level (%)", 0.0f, 200.0f, 1.0f, 1.0f, 100.0f),
    floating ("m0_utilSampleEnd", "M1 Utility: Sample trim end", 0.0f, 1.0f, 0.0f, 1.0f, 1.0f),
    floating ("m0_utilSamplePitch", "M1 Utility: Sample pitch (semitones)", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f),
    floating ("m0_utilReverserWindow", "M1 Utility: Reverser window (ms)", 20.0f, 2000.0f, 0.0f, 0.4f, 300.0f),
    boolean ("m0_utilReverserSync", "M1 Utility: Reverser tempo sync", true),
    floating ("m0_utilDcFilterCutoff", "M1 Utility: DC filter cutoff (Hz)", 1.0f, 50.0f, 1.0f, 1.0f, 20.0f),
    choice ("m0_utilVolShaperDivision", "M1 Utility: Volume Shaper division", 12, 2, 2, "1/4"),
    // Clip Distortion and PhatFilter.
    floating ("m0_utilClipLpFilter", "M1 Utility: Clip LP filter (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 20000.0f),
    choice ("m0_utilDonkeyBpType", "M1 Utility: PhatFilter bandpass type", 4, 0, 3, "Sharp"),
    choice ("m1_utilDonkeyDist1Type", "M2 Utility: PhatFilter distortion 1 type", 21, 6, 6, "Bitcrusher"),
    floating ("m0_utilDonkeyDist1Amount", "M1 Utility: PhatFilter distortion 1 amount (%)", 0.0f, 100.0f, 1.0f, 1.0f, 40.0f),
    choice ("m1_utilDonkeyDist3Type", "M2 Utility: PhatFilter distortion 3 type", 21, 0, 0, "Soft"),
    floating ("m0_utilDonkeyDist2Amount", "M1 Utility: PhatFilter distortion 2 amount (%)", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    floating ("m0_utilDonkeyDist3Freq", "M1 Utility: PhatFilter distortion 3 resonator freq (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 150.0f),
    choice ("m0_utilDonkeyFilterType", "M1 Utility: PhatFilter filter type", 21, 0, 1, "Bandpass"),
    choice ("m0_utilDonkeyFilterRange", "M1 Utility: PhatFilter filter range / pole count", 8, 0, 7, "96"),
    floating ("m0_utilDonkeyEnhanceTune", "M1 Utility: PhatFilter bass enhance tune (Hz)", 40.0f, 400.0f, 1.0f, 0.4f, 120.0f),
    floating ("m0_utilDonkeyCompRelease", "M1 Utility: PhatFilter compressor release (ms)", 20.0f, 1000.0f, 0.0f, 0.3f, 150.0f),
    // AutoFilter.
    choice ("m0_utilAutoFilterType", "M1 Utility: AutoFilter filter type", 4, 2, 0, "Highpass"),
    floating ("m0_utilAutoFilterEnvDelay", "M1 Utility: AutoFilter envelope delay (ms)", 0.0f, 2000.0f, 0.0f, 0.35f, 0.0f),
    choice ("m0_utilAutoFilterEnvDelayDivision", "M1 Utility: AutoFilter envelope delay division", 12, 3, 3, "1/8"),
    choice ("m0_utilAutoFilterPostMode", "M1 Utility: AutoFilter post-filter distortion mode", 3, 0, 2, "Scream"),
    choice ("m0_utilAutoFilterRetrigger", "M1 Utility: AutoFilter envelope/LFO retrigger", 2, 1, 1, "On"),
    choice ("m0_utilAutoFilterLfoWave", "M1 Utility: AutoFilter LFO waveform", 5, 0, 4, "Random"),
    floating ("m0_utilAutoFilterPulseWidth", "M1 Utility: AutoFilter LFO pulse width (%)", 1.0f, 99.0f, 1.0f, 1.0f, 50.0f),
    floating ("m0_utilAutoFilterDry", "M1 Utility: AutoFilter dry level (dB)", -60.0f, 6.0f, 0.0f, 1.0f, -60.0f),
    // Dual Filter.
    choice ("m0_dualFilterAType", "M1 Utility: Dual Filter A type", 20, 0, 18, "Phaser-"),
    floating ("m0_dualFilterBCutoff", "M1 Utility: Dual Filter B cutoff (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 4000.0f),
    choice ("m0_dualFilterBWidth", "M1 Utility: Dual Filter B bandpass width", 4, 1, 1, "12 dB/oct"),
    choice ("m0_dualFilterLinkCutoff", "M1 Utility: Dual Filter link cutoff", 2, 0, 0, "Off"),
    // Remaining utilities and the wet amount.
    floating ("m0_utilMonoBassFreq", "M1 Utility: Mono Bass frequency (Hz)", 20.0f, 500.0f, 1.0f, 0.4f, 120.0f),
    floating ("m0_utilSubGenLevel", "M1 Utility: Sub Gen level (dB)", -60.0f, 6.0f, 0.1f, 1.0f, -6.0f),
    floating ("m0_utilSubGenAttack", "M1 Utility: Sub Gen attack (ms)", 1.0f, 200.0f, 0.1f, 0.4f, 3.0f),
    boolean ("m0_utilFlangerSync", "M1 Utility: Flanger tempo sync", true),
    choice ("m0_utilWaveshaperCharacter", "M1 Utility: Waveshaper character", 3, 0, 2, "Draw"),
    choice ("m0_utilAdvReverbMode", "M1 Utility: Advanced Reverb mode", 4, 1, 1, "Room"),
    floating ("m0_utilCrushBits", "M1 Utility: Crush resolution (bits)", 1.0f, 25.0f, 1.0f, 1.0f, 16.0f),
    floating ("m0_utilCrushFreq", "M1 Utility: Crush resampler frequency (Hz)", 44.0f, 44100.0f, 0.0f, 0.25f, 6000.0f),
    boolean ("m0_utilCrushApproxOn", "M1 Utility: Crush approximative filter on", true),
    choice ("m0_utilCrushFilterType", "M1 Utility: Crush filter type", 6, 0, 5, "Peak"),
    integer ("m0_utilDetunerVoices", "M1 Utility: Detuner voices", 1, 8, 5),
    floating ("m63_wet", "M64 Mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f),
    // Globals.
    floating ("outputGain", "Master output gain", 0.0f, 2.0f, 0.0f, 1.0f, 0.8f),
    choice ("masterMode", "Master: Safety stage", 3, 1, 0, "None"),
    floating ("masterCeiling", "Master: Limiter ceiling (dB)", -12.0f, 0.0f, 0.0f, 1.0f, -0.3f),
    boolean ("masterMono", "Master: Mono check", false),
    floating ("mix", "Mix (dry/wet, %)", 0.0f, 100.0f, 0.0f, 1.0f, 100.0f),
    choice ("midiMode", "Note trigger", 2, 0, 1, "Bypass"),
    floating ("macro6", "Macro 6", 0.0f, 100.0f, 0.0f, 1.0f, 0.0f),
    floating ("padY", "X-Y Pad Y", -100.0f, 100.0f, 0.0f, 1.0f, 0.0f),
    choice ("env2TriggerMode", "ENV2: Trigger mode", 2, 0, 1, "Note Trigger"),
    floating ("env1Attack", "ENV1: Attack (ms)", 0.1f, 2000.0f, 0.0f, 0.4f, 5.0f),
    floating ("env2Release", "ENV2: Release (ms)", 10.0f, 4000.0f, 0.0f, 0.4f, 150.0f),
    floating ("lfo1Rate", "LFO1: Rate (Hz)", 0.02f, 20.0f, 0.0f, 0.3f, 2.0f),
    boolean ("lfo2Retrigger", "LFO2: Retrigger on note-on (legacy -- see Trigger)", false),
    choice ("lfo1Trigger", "LFO1: Note trigger", 3, 0, 2, "One-Shot"),
    choice ("lfo2Shape", "LFO2: Shape", 5, 0, 4, "Draw"),
    choice ("lfo2Division", "LFO2: Division", 12, 2, 6, "1/4T"),
    choice ("mod0Src", "Mod 1: Source", 13, 0, 9, "Macro 5"),
    choice ("mod15DestModule", "Mod 16: Dest module", 66, 0, 65, "Master"),
    choice ("mod3DestParam", "Mod 4: Dest param", 190, 0, 137, "Group Out Gain"),
    floating ("mod15Amount", "Mod 16: Amount (%)", -100.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    boolean ("mod7Bipolar", "Mod 8: Bipolar", true),
    floating ("mod15Mix", "Mod 16: Mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f),
};

// Adds nothing to the base fixture; it gives these tests a suite name of their own, with the
// processor and the lookups by ID from the base.
class ParameterLayoutTest : public ProcessorTest {};
} // namespace

TEST_F (ParameterLayoutTest, FamilyRowsHaveTheirNamesRangesAndDefaults)
{
    for (const auto& e : kExpectedParameters)
    {
        SCOPED_TRACE (e.id);
        auto* p = param (e.id);
        // This ends the whole test, not just the row, so rows after a missing ID are not checked
        // until it is found again.
        ASSERT_NE (p, nullptr);
        // The length limit is far above the longest name in the table, so the comparison sees the
        // name uncut.
        EXPECT_EQ (p->getName (512), juce::String (e.name));
        EXPECT_EQ (p->getParameterID(), juce::String (e.id));
        // The version hint is part of what the plugin formats get to see of a parameter, so it is
        // fixed here along with the ID.
        EXPECT_EQ (p->getVersionHint(), 0);
        // The unit is written into the display name, as in "(Hz)", and the label stays empty.
        // Setting a label too would make a host that shows both print the unit twice.
        EXPECT_TRUE (p->getLabel().isEmpty());
        // The tolerance is relative for large defaults and absolute for small ones: 8000 Hz may be
        // off by 0.08, while a default of 0.15 may be off by 0.00001. A fixed tolerance would be
        // too strict for the one or too loose for the other.
        EXPECT_NEAR (rawValue (e.id), e.defaultValue, 1e-5f * std::max (1.0f, std::abs (e.defaultValue)));

        const auto& range = p->getNormalisableRange();

        switch (e.kind)
        {
            case Kind::floating:
                // The class is checked as well as the range, because a float parameter could have
                // the same limits as a choice or a switch and still show other texts in the host.
                ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr);
                EXPECT_FLOAT_EQ (range.start, e.start);
                EXPECT_FLOAT_EQ (range.end, e.end);
                EXPECT_FLOAT_EQ (range.interval, e.interval);
                EXPECT_FLOAT_EQ (range.skew, e.skew);
                // A symmetric skew would bend the range around its middle and not from its start,
                // so the same skew number would give other values.
                EXPECT_FALSE (range.symmetricSkew);
                break;
            case Kind::integer:
                ASSERT_NE (dynamic_cast<juce::AudioParameterInt*> (p), nullptr);
                EXPECT_FLOAT_EQ (range.start, e.start);
                EXPECT_FLOAT_EQ (range.end, e.end);
                break;
            case Kind::boolean:
                ASSERT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr);
                break;
            case Kind::choice:
            {
                auto* c = dynamic_cast<juce::AudioParameterChoice*> (p);
                ASSERT_NE (c, nullptr);
                // The count shows items added or removed, and the one text below shows a shifted
                // order. Together they catch most edits of a list without repeating it here.
                EXPECT_EQ (c->choices.size(), e.numItems);
                EXPECT_EQ (c->choices[e.itemIndex], juce::String (e.itemText));
                break;
            }
        }
    }
}

TEST_F (ParameterLayoutTest, CreationOrderIsTheHostIndex)
{
    const auto& params = processor->getParameters();
    // This has to stop the test before the list is indexed by the fixed positions below.
    ASSERT_EQ (params.size(), kNumParameters);

    // A slot takes up 398 parameters, so a name in slot 1 lies 398 after its twin in slot 0: 341
    // becomes 739. The 64 slots end at 64 * 398 - 1 = 25471 and the globals follow. The 16
    // modulation rows take 6 each, from 25516 to 25611. A parameter inserted inside the slot block
    // shifts each later index, by 1 in slot 0 and by 64 for the globals.
    const struct { const char* id; int index; } positions[] = {
        { "m0_kind", 0 }, { "m0_eqType2", 24 }, { "m0_utilMonoBassFreq", 341 }, { "m0_wet", 397 },
        { "m1_kind", 398 }, { "m1_utilMonoBassFreq", 739 }, { "m63_wet", 25471 }, { "outputGain", 25472 },
        { "padY", 25485 }, { "env1TriggerMode", 25486 }, { "env2TriggerMode", 25493 }, { "lfo1Rate", 25500 },
        { "lfo1Retrigger", 25505 }, { "lfo2Shape", 25515 }, { "mod0Src", 25516 }, { "mod15Mix", 25611 },
    };

    for (const auto& p : positions)
    {
        SCOPED_TRACE (p.id);
        // The list holds the base parameter type, which has no ID, so the cast comes first and a
        // failed one ends the test.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (params[p.index]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), juce::String (p.id));
        // The parameter's own idea of its index has to agree with its place in the list, since
        // hosts may use either one.
        EXPECT_EQ (parameter->getParameterIndex(), p.index);
    }
}

TEST_F (ParameterLayoutTest, EverySlotCreatesTheSameBlockInTheSameOrder)
{
    const auto& params = processor->getParameters();
    // Gathers the IDs of the whole layout, globals included. A set drops duplicates, so an ID used
    // twice makes it smaller than the number of parameters.
    std::set<juce::String> ids;

    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        // The underscore belongs to the prefix: without it, the IDs of slot 10 would also pass as
        // those of slot 1.
        const juce::String prefix = "m" + juce::String (slot) + "_";
        for (int i = 0; i < kParamsPerSlot; ++i)
        {
            // Slot 2 and offset 5 give index 2 * 398 + 5 = 801, which must carry the same name as
            // index 5 in slot 0.
            auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[slot * kParamsPerSlot + i]);
            auto* first = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
            ASSERT_TRUE (p->getParameterID().startsWith (prefix)) << p->getParameterID();
            // Compares what follows the first underscore, so the slot number drops out: "m7_wet"
            // and "m0_wet" both leave "wet".
            ASSERT_EQ (p->getParameterID().fromFirstOccurrenceOf ("_", false, false),
                       first->getParameterID().fromFirstOccurrenceOf ("_", false, false));
        }
    }

    for (auto* p : params)
        ids.insert (dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID());
    EXPECT_EQ ((int) ids.size(), kNumParameters);
}

TEST_F (ParameterLayoutTest, IdsOutsideTheLayoutNameNoParameter)
{
    // The IDs lie just outside their families, whose numbering differs: slots run from 0 to 63 and
    // modulation rows from 0 to 15, but bands, macros, envelopes and LFOs start at 1. The last two
    // name a setting the LFO does not have and a fourth distortion stage after the third.
    for (const char* id : { "m64_kind", "m-1_kind", "m3_eqFreq0", "m3_eqFreq17", "macro0", "macro7",
                            "env0Attack", "env3Attack", "lfo0Rate", "lfo3Rate", "mod16Src", "lfo1Bipolar",
                            "m0_utilDonkeyDist4Type" })
    {
        EXPECT_EQ (param (id), nullptr) << id;
        // The raw value lookup has to give null as well, so code that builds an ID from a number
        // must keep that number in range or check the pointer before reading.
        EXPECT_EQ (processor->apvts.getRawParameterValue (id), nullptr) << id;
    }
}

TEST_F (ParameterLayoutTest, SkewedRangesPutTheirMiddleWhereTheSkewSays)
{
    // The middle is start + (end - start) * 0.5^(1 / skew). For the crusher this is 44 + 44056 *
    // 0.5^4 = 2797.5, and for the reverser 20 + 1980 * 0.5^2.5 = 370. The last three rows have a
    // skew of 1 and give the plain middle. The tolerances are wider where the range steps in whole
    // units or the expected number is rounded.
    const struct { const char* id; float middle; float tolerance; } cases[] = {
        { "m0_filterCutoff", 2002.0f, 1.0f },   // 20 + 19980 * 0.5^(1/0.3), snapped to whole hertz
        { "m0_eqQ1", 6.34375f, 0.01f },          // 0.1 + 99.9 * 0.5^4
        { "m0_dynAttack", 35.43f, 0.05f },       // 0.1 + 199.9 * 0.5^2.5
        { "m0_utilReverserWindow", 370.0f, 1.0f },
        { "m0_utilAutoFilterEnvDelay", 276.0f, 1.0f },
        { "m0_utilCrushFreq", 2797.5f, 0.5f },
        { "outputGain", 1.0f, 0.0001f },
        { "masterCeiling", -6.0f, 0.0001f },
        { "padX", 0.0f, 0.0001f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (param (c.id)->convertFrom0to1 (0.5f), c.middle, c.tolerance) << c.id;
}

TEST_F (ParameterLayoutTest, SteppedParametersSnapToTheirInterval)
{
    auto* cutoff = param ("m0_filterCutoff");
    // The round trip through 0 to 1 is what a host does with a value, and the step of 1 Hz has to
    // drop the 0.4 on the way.
    EXPECT_FLOAT_EQ (cutoff->convertFrom0to1 (cutoff->convertTo0to1 (1000.4f)), 1000.0f);

    auto* semis = param ("m0_utilPitchShiftSemis");
    // A hundredth has no exact float, so this check allows a small difference where the
    // whole-number steps ask for equality.
    EXPECT_NEAR (semis->convertFrom0to1 (semis->convertTo0to1 (7.004f)), 7.0f, 1e-4f);

    auto* amount = param ("m0_dynAmount");
    EXPECT_FLOAT_EQ (amount->convertFrom0to1 (0.0f), -100.0f);
    // Steps are counted from the start of the range and rounded to the nearest: 12.6 is 112.6
    // steps above -100, which gives step 113 and the value 13. Cutting off would give 12.
    EXPECT_FLOAT_EQ (amount->convertFrom0to1 (amount->convertTo0to1 (12.6f)), 13.0f);
}

TEST (ParameterIds, SlotParamIdJoinsSlotAndNameWithoutChecking)
{
    EXPECT_EQ (slotParamId (0, "kind"), "m0_kind");
    EXPECT_EQ (slotParamId (63, "wet"), "m63_wet");
    EXPECT_EQ (slotParamId (3, "eqFreq" + juce::String (12)), "m3_eqFreq12");
    // Slot 64 does not exist, yet the text is built all the same. The caller has to keep the slot
    // within 0 to 63; the lookup of such an ID gives null, as tested above.
    EXPECT_EQ (slotParamId (64, "kind"), "m64_kind");
}

TEST (ParameterIds, ChoiceListsKeepTheirStoredOrder)
{
    // The notes rise by semitones over three octaves, so the index is 12 * octave + semitone. The
    // layout's default of 17 is therefore 12 + 5, the F1 in the table above.
    const auto notes = makeChoiceList (ChoiceList::fundamentalNote);
    ASSERT_EQ (notes.size(), 36);
    EXPECT_EQ (notes[0], "C0");
    EXPECT_EQ (notes[11], "B0");
    EXPECT_EQ (notes[12], "C1");
    EXPECT_EQ (notes[35], "B2");

    const auto slopes = makeChoiceList (ChoiceList::eqSlope);
    // The ends fit steps of 6 dB, (index + 1) * 6: index 15 gives 96, and the layout's default
    // index 1 gives 12.
    EXPECT_EQ (slopes[0], "6 dB/oct");
    EXPECT_EQ (slopes[15], "96 dB/oct");

    // The enumerations name the stored index of their lists.
    EXPECT_EQ (makeChoiceList (ChoiceList::filterType)[(int) FilterType::phaserMinus], "Phaser-");
    // The last enumerator plus one has to equal the list's size. An item added at the end of just
    // one of the two would pass the text check above and fail here.
    EXPECT_EQ (makeChoiceList (ChoiceList::filterType).size(), (int) FilterType::flangerMinus + 1);
    EXPECT_EQ (makeChoiceList (ChoiceList::distCurve)[(int) DistCurve::waveshape], "Waveshape");
    EXPECT_EQ (makeChoiceList (ChoiceList::distCurve).size(), (int) DistCurve::resonatorOdd + 1);
    EXPECT_EQ (makeChoiceList (ChoiceList::utilKind)[(int) UtilKind::pitchShift], "Pitch Shift");
    EXPECT_EQ (makeChoiceList (ChoiceList::utilKind).size(), (int) UtilKind::fundamentalBooster + 1);
    // Lists without a size check here have the item count of a matching parameter checked in the
    // table of expected parameters, as the 6 dynamics types are.
    EXPECT_EQ (makeChoiceList (ChoiceList::dynKind)[(int) DynKind::clipper], "Clipper");
    EXPECT_EQ (makeChoiceList (ChoiceList::eqBandType)[(int) EqBandType::highPass], "High pass");
    EXPECT_EQ (makeChoiceList (ChoiceList::tempoDivision)[(int) TempoDivision::dottedEighth], "1/8.");
    EXPECT_EQ (makeChoiceList (ChoiceList::phatDistType)[(int) PhatDistType::zeroSquare], "Zero Square");
    EXPECT_EQ (makeChoiceList (ChoiceList::phatDistType).size(), (int) PhatDistType::resonatorOdd + 1);
    EXPECT_EQ (makeChoiceList (ChoiceList::phatFilterType)[(int) PhatFilterType::ringMod], "RingMod");
    EXPECT_EQ (makeChoiceList (ChoiceList::phatFilterType).size(), (int) PhatFilterType::resonatorOdd + 1);
    EXPECT_EQ (makeChoiceList (ChoiceList::dualFilterType)[(int) DualFilterType::flangerMinus], "Flanger-");
    // This list is one shorter than the plain filter list, 20 items against 21, so "Flanger-" is
    // index 19 here and 20 there. An index or enumerator of one list must not be used with the
    // other.
    EXPECT_EQ (makeChoiceList (ChoiceList::dualFilterType).size(), (int) DualFilterType::flangerMinus + 1);
    EXPECT_EQ (makeChoiceList (ChoiceList::masterMode)[(int) MasterMode::softClip], "Soft Clip");
    EXPECT_EQ (makeChoiceList (ChoiceList::envTriggerMode)[(int) EnvTriggerMode::noteTrigger], "Note Trigger");
    EXPECT_EQ (makeChoiceList (ChoiceList::lfoTrigger)[(int) LfoTrigger::oneShot], "One-Shot");
    EXPECT_EQ (makeChoiceList (ChoiceList::lfoShape)[(int) LfoShape::draw], "Draw");
    EXPECT_EQ (makeChoiceList (ChoiceList::modSource)[(int) ModSource::env2], "ENV2");
    // The pad's Y axis is the last of the 13 sources. Stored modulation rows hold the index, so a
    // new source has to go after it, and this check then has to name the new last enumerator.
    EXPECT_EQ (makeChoiceList (ChoiceList::modSource).size(), (int) ModSource::padY + 1);
}

TEST (ModDestinationTable, RowsBelongToTheirModuleKinds)
{
    int everyKindRows = 0;

    for (int r = 0; r < kModDestinationCount; ++r)
    {
        const auto& row = kModDestinations[r];
        SCOPED_TRACE (r);

        // A utility row also has to say which utility it belongs to, since the module kind alone
        // does not settle that. The other rows carry -1, which includes the row that fits every
        // kind.
        if (row.kind == (int) ModuleKind::utility)
            EXPECT_GE (row.utilKind, 0);
        else
            EXPECT_EQ (row.utilKind, -1);

        // These three utilities have no rows, so they offer no modulation destination of their
        // own.
        EXPECT_NE (row.utilKind, (int) UtilKind::mixer);
        EXPECT_NE (row.utilKind, (int) UtilKind::scope);
        EXPECT_NE (row.utilKind, (int) UtilKind::groupIn);
        everyKindRows += row.kind == -1 ? 1 : 0;
    }

    // A kind of -1 stands for every module kind. Exactly one such row is expected; a second one
    // would be offered on modules of every kind.
    EXPECT_EQ (everyKindRows, 1);
    // The row numbers are fixed at several places through the table because the destination
    // parameter is stored as an index. A row inserted before 189 would move the later ones, and
    // stored modulations would then point at another destination.
    EXPECT_STREQ (kModDestinations[0].label, "Filter Cutoff");
    EXPECT_STREQ (kModDestinations[126].parameterName, "eqOffset");
    EXPECT_STREQ (kModDestinations[132].parameterName, "utilSamplePitchEnvAmount");
    EXPECT_STREQ (kModDestinations[189].label, "Mix (dry/wet)");
    EXPECT_STREQ (kModDestinations[189].parameterName, "wet");
    // Row 180 lies between the fixed names above and ties a position to its utility, so utility
    // rows that swap places across it do not go unnoticed.
    EXPECT_EQ (kModDestinations[180].utilKind, (int) UtilKind::pitchShift);
}
