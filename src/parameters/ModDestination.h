/*
 * Ties a row number to one modulatable slot parameter and to the module kind that owns it, and
 * finds the number again from the parameter's name. The data is a single constexpr array, so it is
 * ready before any code runs and can be read from several threads without locking.
 * modulationRowFor scans that array and works both while compiling and at run time. modRow runs
 * the same scan only while compiling and turns a failed search into a build error. A row's number
 * is nothing but its position in the array; the trailing numbers in the table are comments the
 * compiler does not check.
 */
#pragma once

#include <string_view>

// The modulation destination table: the one numbering of modulatable slot parameters. A
// modulation row stores a row index of this table; saved states depend on the order.

namespace Thudvane
{

// One row of the table. The two kind fields say which module the parameter belongs to, and the two
// strings name it for display and for lookup. The row does not hold its own number, so code that
// needs it has to keep the index it used or search by name. The strings are pointers to literals,
// which live as long as the program, so a row can be copied freely.
struct ModDestination
{
    // The values are plain integers that have to agree with ModuleKind: 1 filter, 2 distortion, 3
    // dynamics, 4 utility, 5 eq. This header does not include that enumeration, so renumbering it
    // would leave these rows pointing at the wrong modules without a build error. No row uses 0
    // (bypass). Code that compares this field with a slot's kind has to let -1 through first, or
    // the "wet" row, 189, would match no module.
    int kind;                  // ModuleKind value, or -1 when every kind has the parameter
    // Narrows a row of kind 4 to one utility: row 36 holds 4 and 3, which is UtilKind::delay, so
    // it concerns a slot only while that slot is a delay. Zero is a real value here (gain, row 6),
    // which is why "not a utility" needs -1. Mixer (5), scope (6) and groupIn (25) have no rows,
    // so a list filtered for one of them holds just the "wet" row.
    int utilKind;              // UtilKind value for a Utility row, else -1
    // The lookups in this header ignore the label, so its wording need not follow the parameter
    // name: row 146 reads "Adv Comp OTT Depth" while its parameter is "dynOttDepth". Its place in
    // the choice list has to stay equal to the row number, because the stored choice is that
    // position.
    const char* label;         // also the item text of the "DestParam" choice lists
    // Written without the "m<slot>_" prefix but with any band or stage number filled in, since the
    // layout builds its names that way: stage 1 and field "Amount" give "utilDonkeyDist1Amount",
    // row 78. The spelling has to match the layout's exactly, including case, because
    // slotParameterOffset returns -1 for any other name. Only EQ bands 1 to 6 have rows, although
    // the layout creates 16 bands.
    const char* parameterName; // slot parameter name the row modulates
};

// Has to be raised by one with each appended row. If it is too small, the build stops on excess
// initialisers. If it is too large, the missing rows are filled with zeros and null strings: they
// look like kind 0, and a search that gets as far as them would build a string_view from a null
// pointer. Rows 0 to 189 make 190.
inline constexpr int kModDestinationCount = 190;

// The modulation destination table. A row's number is stored in saved states (the "DestParam"
// choices): rows are only ever appended, never moved.
inline constexpr ModDestination kModDestinations[kModDestinationCount] = {
    { 1, -1, "Filter Cutoff", "filterCutoff" }, // 0
    { 1, -1, "Filter Reso", "filterReso" }, // 1
    { 2, -1, "Dist Drive", "distDrive" }, // 2
    { 2, -1, "Dist Bias", "distBias" }, // 3
    { 3, -1, "Dyn Threshold", "dynThreshold" }, // 4
    { 3, -1, "Dyn Amount", "dynAmount" }, // 5
    { 4, 0, "Util Gain", "utilGain" }, // 6
    { 4, 1, "Util Pan", "utilPan" }, // 7
    { 1, -1, "Filter Drive", "filterDrive" }, // 8
    { 2, -1, "Dist Mix", "distMix" }, // 9
    { 2, -1, "Dist Tone", "distTone" }, // 10
    { 5, -1, "EQ Band 1 Freq", "eqFreq1" }, // 11
    { 5, -1, "EQ Band 2 Freq", "eqFreq2" }, // 12
    { 5, -1, "EQ Band 3 Freq", "eqFreq3" }, // 13
    { 5, -1, "EQ Band 4 Freq", "eqFreq4" }, // 14
    { 5, -1, "EQ Band 5 Freq", "eqFreq5" }, // 15
    { 5, -1, "EQ Band 6 Freq", "eqFreq6" }, // 16
    { 5, -1, "EQ Band 1 Gain", "eqGain1" }, // 17
    { 5, -1, "EQ Band 2 Gain", "eqGain2" }, // 18
    { 5, -1, "EQ Band 3 Gain", "eqGain3" }, // 19
    { 5, -1, "EQ Band 4 Gain", "eqGain4" }, // 20
    { 5, -1, "EQ Band 5 Gain", "eqGain5" }, // 21
    { 5, -1, "EQ Band 6 Gain", "eqGain6" }, // 22
    { 5, -1, "EQ Band 1 Q", "eqQ1" }, // 23
    { 5, -1, "EQ Band 2 Q", "eqQ2" }, // 24
    { 5, -1, "EQ Band 3 Q", "eqQ3" }, // 25
    { 5, -1, "EQ Band 4 Q", "eqQ4" }, // 26
    { 5, -1, "EQ Band 5 Q", "eqQ5" }, // 27
    { 5, -1, "EQ Band 6 Q", "eqQ6" }, // 28
    { 3, -1, "Dyn Ratio", "dynRatio" }, // 29
    { 3, -1, "Dyn Attack", "dynAttack" }, // 30
    { 3, -1, "Dyn Release", "dynRelease" }, // 31
    { 3, -1, "Dyn Makeup", "dynMakeup" }, // 32
    { 3, -1, "Dyn Sustain", "dynSustain" }, // 33
    { 3, -1, "Dyn Ceiling", "dynCeiling" }, // 34
    { 4, 2, "Width", "utilWidth" }, // 35
    { 4, 3, "Delay Time", "utilDelayTime" }, // 36
    { 4, 3, "Delay Feedback", "utilDelayFeedback" }, // 37
    { 4, 3, "Delay Mix", "utilDelayMix" }, // 38
    { 4, 4, "Reverb Size", "utilReverbSize" }, // 39
    { 4, 4, "Reverb Damp", "utilReverbDamp" }, // 40
    { 4, 4, "Reverb Mix", "utilReverbMix" }, // 41
    { 4, 7, "Phaser Rate", "utilPhaserRate" }, // 42
    { 4, 7, "Phaser Depth", "utilPhaserDepth" }, // 43
    { 4, 7, "Phaser Feedback", "utilPhaserFeedback" }, // 44
    { 4, 7, "Phaser Mix", "utilPhaserMix" }, // 45
    { 4, 8, "Chorus Rate", "utilChorusRate" }, // 46
    { 4, 8, "Chorus Depth", "utilChorusDepth" }, // 47
    { 4, 8, "Chorus Mix", "utilChorusMix" }, // 48
    { 4, 9, "Band Split Low/Mid Freq", "utilMbLowMidFreq" }, // 49
    { 4, 9, "Band Split Mid/High Freq", "utilMbMidHighFreq" }, // 50
    { 4, 9, "Band Split Mix", "utilMbMix" }, // 51
    { 4, 9, "Multiband Low Drive", "utilMbLowDrive" }, // 52
    { 4, 9, "Multiband Low Level", "utilMbLowLevel" }, // 53
    { 4, 9, "Multiband Mid Drive", "utilMbMidDrive" }, // 54
    { 4, 9, "Multiband Mid Level", "utilMbMidLevel" }, // 55
    { 4, 9, "Multiband High Drive", "utilMbHighDrive" }, // 56
    { 4, 9, "Multiband High Level", "utilMbHighLevel" }, // 57
    { 4, 10, "Sample Level", "utilSampleLevel" }, // 58
    { 4, 11, "Ring Mod Mix", "utilRingModMix" }, // 59
    { 4, 12, "FM Amount", "utilFmAmount" }, // 60
    { 4, 12, "FM Mix", "utilFmMix" }, // 61
    { 4, 13, "Sample Delay L", "utilSampleDelayL" }, // 62
    { 4, 13, "Sample Delay R", "utilSampleDelayR" }, // 63
    { 4, 14, "Reverser Window", "utilReverserWindow" }, // 64
    { 4, 14, "Reverser Mix", "utilReverserMix" }, // 65
    { 4, 15, "DC Filter Cutoff", "utilDcFilterCutoff" }, // 66
    { 4, 16, "Vol Shaper Rate", "utilVolShaperRate" }, // 67
    { 4, 16, "Vol Shaper Smooth", "utilVolShaperSmooth" }, // 68
    { 4, 16, "Vol Shaper Mix", "utilVolShaperMix" }, // 69
    { 4, 17, "Clip Input Gain", "utilClipInputGain" }, // 70
    { 4, 17, "Clip Drive", "utilClipDrive" }, // 71
    { 4, 17, "Clip Tone", "utilClipTone" }, // 72
    { 4, 17, "Clip Symmetry", "utilClipSymmetry" }, // 73
    { 4, 17, "Clip Filter", "utilClipFilter" }, // 74
    { 4, 17, "Clip Mix", "utilClipMix" }, // 75
    { 4, 17, "Clip LP Filter", "utilClipLpFilter" }, // 76
    { 4, 17, "Clip Output Gain", "utilClipOutputGain" }, // 77
    { 4, 18, "PhatFilter Dist 1 Amount", "utilDonkeyDist1Amount" }, // 78
    { 4, 18, "PhatFilter Dist 2 Amount", "utilDonkeyDist2Amount" }, // 79
    { 4, 18, "PhatFilter Dist 3 Amount", "utilDonkeyDist3Amount" }, // 80
    { 4, 18, "PhatFilter Cutoff", "utilDonkeyCutoff" }, // 81
    { 4, 18, "PhatFilter Reso", "utilDonkeyReso" }, // 82
    { 4, 18, "PhatFilter Drive", "utilDonkeyFilterDrive" }, // 83
    { 4, 18, "PhatFilter Filter Mix", "utilDonkeyFilterMix" }, // 84
    { 4, 18, "PhatFilter Enhance", "utilDonkeyEnhance" }, // 85
    { 4, 18, "PhatFilter Enhance Tune", "utilDonkeyEnhanceTune" }, // 86
    { 4, 18, "PhatFilter Comp Amount", "utilDonkeyCompAmount" }, // 87
    { 4, 18, "PhatFilter Comp Release", "utilDonkeyCompRelease" }, // 88
    { 4, 19, "AutoFilter Cutoff", "utilAutoFilterCutoff" }, // 89
    { 4, 19, "AutoFilter Reso", "utilAutoFilterReso" }, // 90
    { 4, 19, "AutoFilter Fatness", "utilAutoFilterFatness" }, // 91
    { 4, 19, "AutoFilter Spread", "utilAutoFilterSpread" }, // 92
    { 4, 19, "AutoFilter Env Amount", "utilAutoFilterEnvAmount" }, // 93
    { 4, 19, "AutoFilter LFO Amount", "utilAutoFilterLfoAmount" }, // 94
    { 4, 19, "AutoFilter Threshold", "utilAutoFilterThreshold" }, // 95
    { 4, 19, "AutoFilter Dynamic", "utilAutoFilterDynamic" }, // 96
    { 4, 19, "AutoFilter Attack", "utilAutoFilterAttack" }, // 97
    { 4, 19, "AutoFilter Decay", "utilAutoFilterDecay" }, // 98
    { 4, 19, "AutoFilter Sustain", "utilAutoFilterSustain" }, // 99
    { 4, 19, "AutoFilter Release", "utilAutoFilterRelease" }, // 100
    { 4, 19, "AutoFilter Pre Amount", "utilAutoFilterPreAmount" }, // 101
    { 4, 19, "AutoFilter Post Amount", "utilAutoFilterPostAmount" }, // 102
    { 4, 19, "AutoFilter LFO Rate", "utilAutoFilterLfoRate" }, // 103
    { 4, 19, "AutoFilter Sync Phase", "utilAutoFilterSyncPhase" }, // 104
    { 4, 19, "AutoFilter Stereo Phase", "utilAutoFilterStereoPhase" }, // 105
    { 4, 19, "AutoFilter Pulse Width", "utilAutoFilterPulseWidth" }, // 106
    { 4, 19, "AutoFilter Dry", "utilAutoFilterDry" }, // 107
    { 4, 19, "AutoFilter Effect", "utilAutoFilterEffect" }, // 108
    { 4, 20, "Dual Filter A Cutoff", "dualFilterACutoff" }, // 109
    { 4, 20, "Dual Filter A Reso", "dualFilterAReso" }, // 110
    { 4, 20, "Dual Filter A Drive", "dualFilterADrive" }, // 111
    { 4, 20, "Dual Filter B Cutoff", "dualFilterBCutoff" }, // 112
    { 4, 20, "Dual Filter B Reso", "dualFilterBReso" }, // 113
    { 4, 20, "Dual Filter B Drive", "dualFilterBDrive" }, // 114
    { 4, 20, "Dual Filter Mix", "dualFilterMix" }, // 115
    { 4, 21, "Mono Bass Freq", "utilMonoBassFreq" }, // 116
    { 4, 21, "Mono Bass Amount", "utilMonoBassAmount" }, // 117
    { 4, 22, "Flanger Rate", "utilFlangerRate" }, // 118
    { 4, 22, "Flanger Depth", "utilFlangerDepth" }, // 119
    { 4, 22, "Flanger Feedback", "utilFlangerFeedback" }, // 120
    { 4, 22, "Flanger Mix", "utilFlangerMix" }, // 121
    { 4, 23, "Waveshaper Drive", "utilWaveshaperDrive" }, // 122
    { 4, 23, "Waveshaper Symmetry", "utilWaveshaperSymmetry" }, // 123
    { 4, 23, "Waveshaper Tone", "utilWaveshaperTone" }, // 124
    { 4, 23, "Waveshaper Output", "utilWaveshaperOutput" }, // 125
    { 5, -1, "EQ Drive", "eqOffset" }, // 126
    { 5, -1, "EQ Freq Offset", "eqFreqOffset" }, // 127
    { 5, -1, "EQ Out Gain", "eqGainOut" }, // 128
    { 4, 18, "PhatFilter BP Low", "utilDonkeyBpLow" }, // 129
    { 4, 18, "PhatFilter BP High", "utilDonkeyBpHigh" }, // 130
    { 2, -1, "Dist Resonator Freq", "distFreq" }, // 131
    { 4, 10, "Sample Pitch Env Range", "utilSamplePitchEnvAmount" }, // 132
    { 4, 24, "Pitch Env Range", "utilPitchEnvRange" }, // 133
    { 4, 24, "Pitch Env Length", "utilPitchEnvLength" }, // 134
    { 4, 24, "Pitch Env Smooth", "utilPitchEnvSmooth" }, // 135
    { 4, 24, "Pitch Env Mix", "utilPitchEnvMix" }, // 136
    { 4, 26, "Group Out Gain", "utilGroupOutGain" }, // 137
    { 4, 27, "Adv Reverb Size", "utilAdvReverbSize" }, // 138
    { 4, 27, "Adv Reverb Decay", "utilAdvReverbDecay" }, // 139
    { 4, 27, "Adv Reverb Depth", "utilAdvReverbDepth" }, // 140
    { 4, 27, "Adv Reverb Pre-Delay", "utilAdvReverbPreDelay" }, // 141
    { 4, 27, "Adv Reverb Width", "utilAdvReverbWidth" }, // 142
    { 4, 27, "Adv Reverb High Pass", "utilAdvReverbHighPass" }, // 143
    { 4, 27, "Adv Reverb Low Pass", "utilAdvReverbLowPass" }, // 144
    { 4, 27, "Adv Reverb Mix", "utilAdvReverbMix" }, // 145
    { 3, -1, "Adv Comp OTT Depth", "dynOttDepth" }, // 146
    { 3, -1, "Adv Comp OTT Low Gain", "dynOttLowGain" }, // 147
    { 3, -1, "Adv Comp OTT Mid Gain", "dynOttMidGain" }, // 148
    { 3, -1, "Adv Comp OTT High Gain", "dynOttHighGain" }, // 149
    { 3, -1, "Adv Comp OTT Low/Mid Freq", "dynOttLowMidFreq" }, // 150
    { 3, -1, "Adv Comp OTT Mid/High Freq", "dynOttMidHighFreq" }, // 151
    { 3, -1, "Adv Comp Knee", "dynAdvKnee" }, // 152
    { 4, 28, "Crush Preamp", "utilCrushPreamp" }, // 153
    { 4, 28, "Crush Bits", "utilCrushBits" }, // 154
    { 4, 28, "Crush Dither", "utilCrushDither" }, // 155
    { 4, 28, "Crush Freq", "utilCrushFreq" }, // 156
    { 4, 28, "Crush Jitter", "utilCrushJitter" }, // 157
    { 4, 28, "Crush Approx Deviation", "utilCrushApproxDeviation" }, // 158
    { 4, 28, "Crush Images Shift", "utilCrushImagesShift" }, // 159
    { 4, 28, "Crush Filter Cutoff", "utilCrushFilterCutoff" }, // 160
    { 4, 28, "Crush Filter Reso", "utilCrushFilterReso" }, // 161
    { 4, 28, "Crush Mix", "utilCrushMix" }, // 162
    { 4, 28, "Crush Output", "utilCrushOutput" }, // 163
    { 4, 20, "Dual Filter A Mix", "dualFilterAMix" }, // 164
    { 4, 20, "Dual Filter B Mix", "dualFilterBMix" }, // 165
    { 4, 10, "Sample Pitch", "utilSamplePitch" }, // 166
    { 4, 29, "Detuner Spread", "utilDetunerSpread" }, // 167
    { 4, 29, "Detuner Width", "utilDetunerWidth" }, // 168
    { 4, 19, "AutoFilter Env Amt -> Reso", "utilAutoFilterEnvAmountReso" }, // 169
    { 4, 19, "AutoFilter LFO Amt -> Reso", "utilAutoFilterLfoAmountReso" }, // 170
    { 4, 18, "PhatFilter Bandpass Mix", "utilDonkeyBpMix" }, // 171
    { 4, 19, "AutoFilter Env Delay", "utilAutoFilterEnvDelay" }, // 172
    { 4, 30, "Sub Gen Tune", "utilSubGenTune" }, // 173
    { 4, 30, "Sub Gen Level", "utilSubGenLevel" }, // 174
    { 4, 30, "Sub Gen Attack", "utilSubGenAttack" }, // 175
    { 4, 30, "Sub Gen Release", "utilSubGenRelease" }, // 176
    { 4, 30, "Sub Gen Movement", "utilSubGenMovement" }, // 177
    { 4, 30, "Sub Gen Decay", "utilSubGenDecay" }, // 178
    { 4, 30, "Sub Gen Sustain", "utilSubGenSustain" }, // 179
    { 4, 31, "Pitch Shift Semis", "utilPitchShiftSemis" }, // 180
    { 4, 32, "Fundamental Boost", "utilFundBoost" }, // 181
    { 4, 32, "Fundamental Width", "utilFundWidth" }, // 182
    { 4, 18, "PhatFilter Dist 1 Reso Freq", "utilDonkeyDist1Freq" }, // 183
    { 4, 18, "PhatFilter Dist 1 Reso Range", "utilDonkeyDist1Range" }, // 184
    { 4, 18, "PhatFilter Dist 2 Reso Freq", "utilDonkeyDist2Freq" }, // 185
    { 4, 18, "PhatFilter Dist 2 Reso Range", "utilDonkeyDist2Range" }, // 186
    { 4, 18, "PhatFilter Dist 3 Reso Freq", "utilDonkeyDist3Freq" }, // 187
    { 4, 18, "PhatFilter Dist 3 Reso Range", "utilDonkeyDist3Range" }, // 188
    { -1, -1, "Mix (dry/wet)", "wet" }, // 189
};

// The row that modulates the slot parameter of that name (the first, should two share it); -1 when
// none does.
constexpr int modulationRowFor (std::string_view parameterName) noexcept
{
    // Compares whole strings by content, not by pointer, so "filter" does not match
    // "filterCutoff", while "filterDrive" stops at row 8. The cost grows with the row number:
    // "wet" sits last and takes 190 comparisons. Code that runs often is better served by modRow
    // or by a number it has kept.
    for (int row = 0; row < kModDestinationCount; ++row)
        if (parameterName == kModDestinations[row].parameterName)
            return row;

    // An empty name, a name with its slot prefix such as "m0_filterCutoff", and an EQ band without
    // a row such as "eqFreq7" all end here. Callers have to test for a negative result, not for
    // zero, because 0 is the valid row of "filterCutoff".
    return -1;
}

// The row of a parameter name, looked up while compiling: the engine's modules name their rows
// instead of typing their numbers. A name no row has does not compile.
consteval int modRow (std::string_view parameterName)
{
    // Shares the run-time search, so both ways of finding a row give the same number for a name.
    const int row = modulationRowFor (parameterName);
    // A throw is not allowed in a constant expression, so reaching it makes the compiler reject
    // the call. No exception can occur at run time, because a consteval function never runs there.
    // Removing this test would let a misspelt name compile to -1, which a caller might then use as
    // an array index.
    if (row < 0)
        throw "no modulation destination row has this parameter name";
    // The call is replaced by a constant: modRow ("distMix") becomes 9. If a row's parameterName
    // is changed, callers that still use the old name stop compiling.
    return row;
}

} // namespace Thudvane
