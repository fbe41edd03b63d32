/*
 * Numbers the parameter values of a slot and reads them by that number. The name lists expand into
 * one enum, so a name's place in the lists is its index into the array of live values. Modulation
 * destinations sit in a second table, indexed by row, which holds parameter objects for converting
 * to and from normalised units. Both tables start out null and have to be bound before values are
 * read, and whatever fills the value array must follow the enum's order.
 */
#pragma once

#include "parameters/ModDestination.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Per-slot parameter pointers, bound once by the processor. The engine reads every slot value
// through entry SlotValue::<name> and converts modulated values through the destination entries.

// Value entries in the engine's own order (not the layout's creation order).
#define THUDVANE_SLOT_VALUES_BEFORE_EQ(X) \
    X(kind) X(bypass) X(stack) X(filterType) X(filterCutoff) X(filterReso) X(filterDrive) \
    X(filterSlope) X(filterRange) X(distCurve) X(distDrive) X(distBias) X(distMix) X(distTone) \
    X(distFreq)

// The EQ band block is field-major: entry <field> + (band - 1) for bands 1 .. 16.
#define THUDVANE_EQ_BAND_FIELDS(X) \
    X(eqFreq) X(eqGain) X(eqQ) X(eqType) X(eqSlope) X(eqResMode) X(eqLowGain) X(eqHighGain) \
    X(eqBypass)

// These names continue straight after the last EQ band, so eqOffset is 159. A name inserted here
// raises the index of each name after it by one, which is why code should use the SlotValue names
// and not bare numbers.
#define THUDVANE_SLOT_VALUES_AFTER_EQ(X) \
    X(eqOffset) X(eqFreqOffset) X(eqGainOut) X(eqMode) X(eqBandCount) X(dynKind) X(dynThreshold) \
    X(dynRatio) X(dynAttack) X(dynRelease) X(dynMakeup) X(dynSustain) X(dynAmount) X(dynCeiling) \
    X(dynClipperType) X(dynAdvMode) X(dynAdvKnee) X(dynAdvDetect) X(dynOttDepth) X(dynOttLowGain) \
    X(dynOttMidGain) X(dynOttHighGain) X(dynOttLowMidFreq) X(dynOttMidHighFreq) X(dynNoteRetrig) \
    X(utilKind) X(utilGain) X(utilPan) X(utilWidth) X(utilDelayTime) X(utilDelayFeedback) \
    X(utilDelayMix) X(utilDelaySync) X(utilDelayDivision) X(utilReverbMode) X(utilReverbSize) \
    X(utilReverbDamp) X(utilReverbMix) X(utilReverbTrigger) X(utilAdvReverbMode) \
    X(utilAdvReverbSize) X(utilAdvReverbDecay) X(utilAdvReverbDepth) X(utilAdvReverbPreDelay) \
    X(utilAdvReverbWidth) X(utilAdvReverbHighPass) X(utilAdvReverbLowPass) X(utilAdvReverbMix) \
    X(utilAdvReverbTrigger) X(utilPhaserRate) X(utilPhaserDepth) X(utilPhaserFeedback) \
    X(utilPhaserMix) X(utilPhaserSync) X(utilPhaserDivision) X(utilPhaserFreeze) X(utilChorusRate) \
    X(utilChorusDepth) X(utilChorusMix) X(utilMbLowMidFreq) X(utilMbMidHighFreq) X(utilMbBand) \
    X(utilMbMix) X(utilMbLowDrive) X(utilMbLowLevel) X(utilMbMidDrive) X(utilMbMidLevel) \
    X(utilMbHighDrive) X(utilMbHighLevel) X(utilSampleMode) X(utilSampleLevel) X(utilSampleStart) \
    X(utilSampleEnd) X(utilSampleFadeIn) X(utilSampleFadeOut) X(utilSampleEditGain) \
    X(utilSampleReverse) X(utilSampleDcOffset) X(utilSamplePitchEnvAmount) X(utilSamplePitch) \
    X(utilPitchShiftSemis) X(utilFundNote) X(utilFundBoost) X(utilFundWidth) X(utilPitchShiftWindow) \
    X(utilDetunerVoices) X(utilDetunerSpread) X(utilDetunerWidth) X(utilRingModMix) X(utilFmAmount) \
    X(utilFmMix) X(utilSampleDelayL) X(utilSampleDelayR) X(utilSampleDelayLink) \
    X(utilReverserWindow) X(utilReverserMix) X(utilReverserSync) X(utilReverserDivision) \
    X(utilDcFilterCutoff) X(utilVolShaperRate) X(utilVolShaperSync) X(utilVolShaperDivision) \
    X(utilVolShaperSmooth) X(utilVolShaperMix) X(utilClipInputGain) X(utilClipDrive) X(utilClipTone) \
    X(utilClipSymmetry) X(utilClipFilter) X(utilClipMix) X(utilClipLpFilter) X(utilClipOutputGain) \
    X(utilDonkeyBpOn) X(utilDonkeyBpType) X(utilDonkeyBpLow) X(utilDonkeyBpHigh) \
    X(utilDonkeyBpLowRes) X(utilDonkeyBpHighRes) X(utilDonkeyBpMix) X(utilDonkeyDist1Type) \
    X(utilDonkeyDist1Amount) X(utilDonkeyDist2Type) X(utilDonkeyDist2Amount) X(utilDonkeyDist3Type) \
    X(utilDonkeyDist3Amount) X(utilDonkeyDist1Freq) X(utilDonkeyDist1Range) X(utilDonkeyDist2Freq) \
    X(utilDonkeyDist2Range) X(utilDonkeyDist3Freq) X(utilDonkeyDist3Range) X(utilDonkeyFilterType) \
    X(utilDonkeyCutoff) X(utilDonkeyReso) X(utilDonkeyFilterDrive) X(utilDonkeyFilterMix) \
    X(utilDonkeyFilterRange) X(utilDonkeyEnhanceType) X(utilDonkeyEnhance) X(utilDonkeyEnhanceTune) \
    X(utilDonkeyCompType) X(utilDonkeyCompAmount) X(utilDonkeyCompRelease) X(utilAutoFilterType) \
    X(utilAutoFilterSlope) X(utilAutoFilterEnvAmountReso) X(utilAutoFilterLfoAmountReso) \
    X(utilAutoFilterCutoff) X(utilAutoFilterReso) X(utilAutoFilterFatness) X(utilAutoFilterSpread) \
    X(utilAutoFilterEnvAmount) X(utilAutoFilterLfoAmount) X(utilAutoFilterThreshold) \
    X(utilAutoFilterDynamic) X(utilAutoFilterEnvDelay) X(utilAutoFilterEnvDelaySync) \
    X(utilAutoFilterEnvDelayDivision) X(utilAutoFilterAttack) X(utilAutoFilterDecay) \
    X(utilAutoFilterSustain) X(utilAutoFilterRelease) X(utilAutoFilterPreAmount) \
    X(utilAutoFilterPreMode) X(utilAutoFilterPostAmount) X(utilAutoFilterPostMode) \
    X(utilAutoFilterLfoSync) X(utilAutoFilterLfoRate) X(utilAutoFilterLfoDivision) \
    X(utilAutoFilterSyncPhase) X(utilAutoFilterStereoPhase) X(utilAutoFilterRetrigger) \
    X(utilAutoFilterTrigger) X(utilAutoFilterLfoWave) X(utilAutoFilterPulseWidth) \
    X(utilAutoFilterDry) X(utilAutoFilterEffect) X(dualFilterAType) X(dualFilterACutoff) \
    X(dualFilterAReso) X(dualFilterADrive) X(dualFilterAWidth) X(dualFilterARange) X(dualFilterAMix) \
    X(dualFilterBType) X(dualFilterBCutoff) X(dualFilterBReso) X(dualFilterBDrive) \
    X(dualFilterBWidth) X(dualFilterBRange) X(dualFilterBMix) X(dualFilterRouting) \
    X(dualFilterLinkCutoff) X(dualFilterMix) X(utilMonoBassFreq) X(utilMonoBassAmount) \
    X(utilSubGenTune) X(utilSubGenLevel) X(utilSubGenAttack) X(utilSubGenRelease) X(utilSubGenDecay) \
    X(utilSubGenSustain) X(utilSubGenMovement) X(utilFlangerRate) X(utilFlangerDepth) \
    X(utilFlangerFeedback) X(utilFlangerMix) X(utilFlangerSync) X(utilFlangerDivision) \
    X(utilWaveshaperMode) X(utilWaveshaperCharacter) X(utilWaveshaperDrive) \
    X(utilWaveshaperSymmetry) X(utilWaveshaperTone) X(utilWaveshaperOutput) X(utilPitchEnvRange) \
    X(utilPitchEnvLength) X(utilPitchEnvSmooth) X(utilPitchEnvMix) X(utilPitchEnvTrigger) \
    X(utilGroupOutGain) X(utilCrushPreamp) X(utilCrushBits) X(utilCrushDcShift) X(utilCrushDither) \
    X(utilCrushFreq) X(utilCrushJitter) X(utilCrushApproxOn) X(utilCrushApproxDeviation) \
    X(utilCrushImagesOn) X(utilCrushImagesShift) X(utilCrushFilterType) X(utilCrushFilterCutoff) \
    X(utilCrushFilterReso) X(utilCrushFilterOrder) X(utilCrushMix) X(utilCrushOutput) X(wet)

namespace SlotValue
{
// Unscoped and based on int, so an entry, or an entry plus a band offset, passes to get() without
// a cast.
enum : int
{
#define THUDVANE_SLOT_VALUE_ENTRY(name) name,
// Only the first and last band get a name. Setting the second to name + 15 makes the next
// enumerator continue at name + 16, which reserves the bands between. For example eqFreq is 15 and
// eqFreqBand16 is 30, so eqGain starts at 31 and its band 3 is 31 + 2 = 33.
#define THUDVANE_EQ_FIELD_ENTRY(name) name, name##Band16 = name + 15,
    // The order of these three expansions fixes the numbering: 15 plain names (0 to 14), 9 EQ
    // fields of 16 bands (15 to 158), then the rest from 159. The closing count takes the number
    // after wet, so it follows the lists by itself.
    THUDVANE_SLOT_VALUES_BEFORE_EQ (THUDVANE_SLOT_VALUE_ENTRY)
    THUDVANE_EQ_BAND_FIELDS (THUDVANE_EQ_FIELD_ENTRY)
    THUDVANE_SLOT_VALUES_AFTER_EQ (THUDVANE_SLOT_VALUE_ENTRY)
#undef THUDVANE_SLOT_VALUE_ENTRY
#undef THUDVANE_EQ_FIELD_ENTRY
    count
};
} // namespace SlotValue

// Holds plain pointers and frees nothing, so the values and parameters must outlive it. A copy
// reads the same live values as the original.
struct SlotParameterCache
{
    static constexpr int numValues = SlotValue::count;    // 397
    static constexpr int numDestinations = Thudvane::kModDestinationCount;
    // Values and destinations share one numbering here, but not one array: destinations is indexed
    // by the bare row, and an entry from this number on lies past the end of values.
    static constexpr int firstDestination = numValues;    // entry 397 + row
    static constexpr int numEntries = numValues + numDestinations;

    std::atomic<float>* values = nullptr;   // numValues live values in entry order
    // A row may stay null; bendByModulation then returns the value unbent.
    juce::RangedAudioParameter* destinations[numDestinations] = {};

    // Relaxed order keeps each load whole but promises nothing between entries: two reads in a row
    // may catch one parameter before a change and another after it. The index is not checked, so
    // it must lie in 0 .. numValues - 1.
    float get (int entry) const noexcept { return values[entry].load (std::memory_order_relaxed); }
    // The cast drops the fraction instead of rounding, so 2.9 gives 2; choices and counts have to
    // be stored as whole numbers.
    int getInt (int entry) const noexcept { return (int) get (entry); }
    // Switches are stored as floats. The comparison is strict, so exactly 0.5 reads as off.
    bool isOn (int entry) const noexcept { return get (entry) > 0.5f; }
};

// Pins the start of the EQ block, its end (15 + 9 * 16 - 1 = 158) and the last value. Adding or
// removing a single name before wet moves at least one of them and stops the build; swapping two
// names inside a list does not, so a reordering must be checked against the code that fills the
// values.
static_assert (SlotValue::eqFreq == 15 && SlotValue::eqBypassBand16 == 158 && SlotValue::wet == 396);
