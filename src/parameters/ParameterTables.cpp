#include "ParameterTables.h"

namespace Thudvane
{

// Module selection, Filter and Distortion.
const ParamSpec kSlotHeadParams[] = {
    choiceParam ("kind", ": Kind (Bypass/Filter/Distortion/Dynamics/Utility/EQ)", ChoiceList::moduleKind, 0),
    boolParam ("bypass", ": Bypass", false),
    intParam ("stack", ": Stack", 1, 16, 1),
    choiceParam ("filterType", " Filter: Filter type", ChoiceList::filterType, 1),
    floatParam ("filterCutoff", " Filter: Filter cutoff (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 1000.0f),
    floatParam ("filterReso", " Filter: Filter resonance", 0.0f, 1.0f, 0.0f, 1.0f, 0.2f),
    floatParam ("filterDrive", " Filter: Filter drive (%)", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    choiceParam ("filterSlope", " Filter: Filter slope / peak width (Lowpass/Highpass = slope; Bandpass/Peak = width)", ChoiceList::filterSlope, 1),
    choiceParam ("filterRange", " Filter: Filter range / pole count", ChoiceList::poleCount, 0),
    choiceParam ("distCurve", " Distortion: Distortion curve", ChoiceList::distCurve, 0),
    floatParam ("distDrive", " Distortion: Distortion drive", 1.0f, 20.0f, 0.0f, 1.0f, 4.0f),
    floatParam ("distFreq", " Distortion: Resonator freq (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 150.0f),
    floatParam ("distBias", " Distortion: Distortion bias", -1.0f, 1.0f, 0.0f, 1.0f, 0.25f),
    floatParam ("distMix", " Distortion: Distortion mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 50.0f),
    floatParam ("distTone", " Distortion: Distortion tone (%)", 0.0f, 100.0f, 1.0f, 1.0f, 50.0f),
};

// EQ band fields; the name gets the band number 1 .. 16 appended and the text follows " EQ: EQ band <b>".
const ParamSpec kEqBandFields[] = {
    choiceParam ("eqType", " type", ChoiceList::eqBandType, 0),
    choiceParam ("eqResMode", " M-Resonator harmonics", ChoiceList::eqResMode, 0),
    floatParam ("eqFreq", " freq (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 1000.0f),
    floatParam ("eqGain", " gain (dB)", -30.0f, 30.0f, 0.0f, 1.0f, 0.0f),
    floatParam ("eqQ", " Q", 0.1f, 100.0f, 0.0f, 0.25f, 1.0f),
    choiceParam ("eqSlope", " slope", ChoiceList::eqSlope, 1),
    floatParam ("eqLowGain", " M-Shape Out gain / M-Resonator Range Low", -30.0f, 30.0f, 0.0f, 1.0f, -6.0f),
    floatParam ("eqHighGain", " M-Shape In gain / M-Resonator Range High", -30.0f, 30.0f, 0.0f, 1.0f, 6.0f),
    boolParam ("eqBypass", " bypass", false),
};

// EQ parameters after band 16.
const ParamSpec kEqMainParams[] = {
    floatParam ("eqOffset", " EQ: Gain drive -- offsets all band gains (dB)", -30.0f, 30.0f, 0.0f, 1.0f, 0.0f),
    floatParam ("eqFreqOffset", " EQ: Frequency offset -- shifts all bands (semitones)", -36.0f, 36.0f, 0.0f, 1.0f, 0.0f),
    floatParam ("eqGainOut", " EQ: Output gain (dB)", -24.0f, 24.0f, 0.0f, 1.0f, 0.0f),
    choiceParam ("eqMode", " EQ: Mode", ChoiceList::eqMode, 0),
    intParam ("eqBandCount", " EQ: Placed band count", 0, 16, 6),
};

// Dynamics.
const ParamSpec kDynamicsParams[] = {
    choiceParam ("dynKind", " Dynamics: Dynamics type", ChoiceList::dynKind, 0),
    floatParam ("dynThreshold", " Dynamics: Threshold (dB)", -60.0f, 0.0f, 0.0f, 1.0f, -18.0f),
    floatParam ("dynRatio", " Dynamics: Ratio", 1.0f, 30.0f, 0.0f, 0.4f, 4.0f),
    floatParam ("dynAttack", " Dynamics: Attack (ms)", 0.1f, 200.0f, 0.0f, 0.4f, 10.0f),
    floatParam ("dynRelease", " Dynamics: Release (ms)", 5.0f, 1000.0f, 0.0f, 0.4f, 100.0f),
    floatParam ("dynMakeup", " Dynamics: Makeup gain (dB)", 0.0f, 24.0f, 0.0f, 1.0f, 0.0f),
    floatParam ("dynSustain", " Dynamics: Sustain (dB)", -24.0f, 24.0f, 0.0f, 1.0f, 0.0f),
    floatParam ("dynAmount", " Dynamics: Amount (%)", -100.0f, 100.0f, 1.0f, 1.0f, 50.0f),
    floatParam ("dynCeiling", " Dynamics: Ceiling (dB)", -12.0f, 0.0f, 0.0f, 1.0f, -0.3f),
    choiceParam ("dynClipperType", " Dynamics: Clipper type", ChoiceList::dynClipperType, 1),
    boolParam ("dynNoteRetrig", " Dynamics: Note retrigger", false),
    choiceParam ("dynAdvMode", " Dynamics: Advanced Compressor mode", ChoiceList::dynAdvMode, 0),
    floatParam ("dynAdvKnee", " Dynamics: Advanced Compressor knee (dB)", 0.0f, 24.0f, 0.0f, 1.0f, 6.0f),
    choiceParam ("dynAdvDetect", " Dynamics: Advanced Compressor detector", ChoiceList::dynAdvDetect, 0),
    floatParam ("dynOttDepth", " Dynamics: OTT depth (%)", 0.0f, 100.0f, 1.0f, 1.0f, 50.0f),
    floatParam ("dynOttLowGain", " Dynamics: OTT low band gain (dB)", -24.0f, 24.0f, 0.0f, 1.0f, 0.0f),
    floatParam ("dynOttMidGain", " Dynamics: OTT mid band gain (dB)", -24.0f, 24.0f, 0.0f, 1.0f, 0.0f),
    floatParam ("dynOttHighGain", " Dynamics: OTT high band gain (dB)", -24.0f, 24.0f, 0.0f, 1.0f, 0.0f),
    floatParam ("dynOttLowMidFreq", " Dynamics: OTT Low/Mid split (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 300.0f),
    floatParam ("dynOttMidHighFreq", " Dynamics: OTT Mid/High split (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 3000.0f),
};

// Utility selection and the basic utilities.
const ParamSpec kBasicUtilityParams[] = {
    choiceParam ("utilKind", " Utility: Utility type", ChoiceList::utilKind, 0),
    choiceParam ("utilFundNote", " Utility: Fundamental note", ChoiceList::fundamentalNote, 17),
    floatParam ("utilFundBoost", " Utility: Fundamental boost (dB)", -24.0f, 24.0f, 0.1f, 1.0f, 6.0f),
    floatParam ("utilFundWidth", " Utility: Fundamental width (octaves)", 0.1f, 3.0f, 0.01f, 1.0f, 0.7f),
    floatParam ("utilPitchShiftSemis", " Utility: Pitch shift (semitones)", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f),
    floatParam ("utilPitchShiftWindow", " Utility: Pitch shift window (ms)", 25.0f, 120.0f, 1.0f, 1.0f, 60.0f),
    floatParam ("utilGain", " Utility: Gain (dB)", -24.0f, 24.0f, 0.0f, 1.0f, 0.0f),
    floatParam ("utilPan", " Utility: Pan (%)", -100.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    floatParam ("utilWidth", " Utility: Stereo width (%)", 0.0f, 200.0f, 1.0f, 1.0f, 100.0f),
    floatParam ("utilDelayTime", " Utility: Delay time (ms)", 1.0f, 1000.0f, 0.0f, 0.4f, 250.0f),
    floatParam ("utilDelayFeedback", " Utility: Delay feedback (%)", 0.0f, 95.0f, 1.0f, 1.0f, 30.0f),
    floatParam ("utilDelayMix", " Utility: Delay mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 35.0f),
    boolParam ("utilDelaySync", " Utility: Delay tempo sync", false),
    choiceParam ("utilDelayDivision", " Utility: Delay division", ChoiceList::tempoDivision, 2),
    choiceParam ("utilReverbMode", " Utility: Reverb mode", ChoiceList::reverbMode, 0),
    floatParam ("utilReverbSize", " Utility: Reverb size (%)", 0.0f, 100.0f, 1.0f, 1.0f, 50.0f),
    floatParam ("utilReverbDamp", " Utility: Reverb damping (%)", 0.0f, 100.0f, 1.0f, 1.0f, 50.0f),
    floatParam ("utilReverbMix", " Utility: Reverb mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 35.0f),
    boolParam ("utilReverbTrigger", " Utility: Reverb note trigger", false),
    floatParam ("utilPhaserRate", " Utility: Phaser rate (Hz)", 0.0f, 10.0f, 0.0f, 0.3f, 0.5f),
    floatParam ("utilPhaserDepth", " Utility: Phaser depth (%)", 0.0f, 100.0f, 1.0f, 1.0f, 60.0f),
    floatParam ("utilPhaserFeedback", " Utility: Phaser feedback (%)", 0.0f, 95.0f, 1.0f, 1.0f, 40.0f),
    floatParam ("utilPhaserMix", " Utility: Phaser mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 50.0f),
    boolParam ("utilPhaserSync", " Utility: Phaser tempo sync", true),
    boolParam ("utilPhaserFreeze", " Utility: Phaser freeze (static)", false),
    choiceParam ("utilPhaserDivision", " Utility: Phaser division", ChoiceList::tempoDivision, 2),
    floatParam ("utilChorusRate", " Utility: Chorus rate (Hz)", 0.02f, 8.0f, 0.0f, 0.3f, 0.8f),
    floatParam ("utilChorusDepth", " Utility: Chorus depth (%)", 0.0f, 100.0f, 1.0f, 1.0f, 60.0f),
    floatParam ("utilChorusMix", " Utility: Chorus mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 40.0f),
    floatParam ("utilMbLowMidFreq", " Utility: Multiband Low/Mid split (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 200.0f),
    floatParam ("utilMbMidHighFreq", " Utility: Multiband Mid/High split (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 2000.0f),
    choiceParam ("utilMbBand", " Utility: Multiband band (legacy, no longer used)", ChoiceList::mbBand, 0),
    floatParam ("utilMbMix", " Utility: Multiband band vs full mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f),
    floatParam ("utilMbLowDrive", " Utility: Multiband Low drive (%)", 0.0f, 100.0f, 1.0f, 1.0f, 30.0f),
    floatParam ("utilMbLowLevel", " Utility: Multiband Low level (%)", 0.0f, 200.0f, 1.0f, 1.0f, 100.0f),
    floatParam ("utilMbMidDrive", " Utility: Multiband Mid drive (%)", 0.0f, 100.0f, 1.0f, 1.0f, 30.0f),
    floatParam ("utilMbMidLevel", " Utility: Multiband Mid level (%)", 0.0f, 200.0f, 1.0f, 1.0f, 100.0f),
    floatParam ("utilMbHighDrive", " Utility: Multiband High drive (%)", 0.0f, 100.0f, 1.0f, 1.0f, 30.0f),
    floatParam ("utilMbHighLevel", " Utility: Multiband High level (%)", 0.0f, 200.0f, 1.0f, 1.0f, 100.0f),
};

// Sample, Ring Mod, FM, Sample Delay, Reverser, DC Filter and Volume Shaper.
const ParamSpec kSampleUtilityParams[] = {
    choiceParam ("utilSampleMode", " Utility: Sample mode", ChoiceList::sampleMode, 0),
    floatParam ("utilSampleLevel", " Utility: Sample level (%)", 0.0f, 200.0f, 1.0f, 1.0f, 100.0f),
    floatParam ("utilSampleStart", " Utility: Sample trim start", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f),
    floatParam ("utilSampleEnd", " Utility: Sample trim end", 0.0f, 1.0f, 0.0f, 1.0f, 1.0f),
    floatParam ("utilSampleFadeIn", " Utility: Sample fade in", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f),
    floatParam ("utilSampleFadeOut", " Utility: Sample fade out", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f),
    floatParam ("utilSampleEditGain", " Utility: Sample edit gain (dB)", -24.0f, 24.0f, 0.0f, 1.0f, 0.0f),
    boolParam ("utilSampleReverse", " Utility: Sample reverse", false),
    floatParam ("utilSampleDcOffset", " Utility: Sample DC offset", -1.0f, 1.0f, 0.0f, 1.0f, 0.0f),
    floatParam ("utilSamplePitchEnvAmount", " Utility: Sample pitch env range (semitones)", 0.0f, 48.0f, 0.0f, 1.0f, 24.0f),
    floatParam ("utilSamplePitch", " Utility: Sample pitch (semitones)", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f),
    floatParam ("utilRingModMix", " Utility: Ring Mod mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f),
    floatParam ("utilFmAmount", " Utility: FM amount (%)", 0.0f, 100.0f, 1.0f, 1.0f, 50.0f),
    floatParam ("utilFmMix", " Utility: FM mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f),
    floatParam ("utilSampleDelayL", " Utility: Sample delay L (ms)", 0.0f, 500.0f, 1.0f, 1.0f, 0.0f),
    floatParam ("utilSampleDelayR", " Utility: Sample delay R (ms)", 0.0f, 500.0f, 1.0f, 1.0f, 0.0f),
    boolParam ("utilSampleDelayLink", " Utility: Sample delay link L/R", false),
    floatParam ("utilReverserWindow", " Utility: Reverser window (ms)", 20.0f, 2000.0f, 0.0f, 0.4f, 300.0f),
    floatParam ("utilReverserMix", " Utility: Reverser mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f),
    boolParam ("utilReverserSync", " Utility: Reverser tempo sync", true),
    choiceParam ("utilReverserDivision", " Utility: Reverser division", ChoiceList::tempoDivision, 2),
    floatParam ("utilDcFilterCutoff", " Utility: DC filter cutoff (Hz)", 1.0f, 50.0f, 1.0f, 1.0f, 20.0f),
    floatParam ("utilVolShaperRate", " Utility: Volume Shaper rate (ms)", 20.0f, 2000.0f, 0.0f, 0.4f, 500.0f),
    boolParam ("utilVolShaperSync", " Utility: Volume Shaper tempo sync", true),
    choiceParam ("utilVolShaperDivision", " Utility: Volume Shaper division", ChoiceList::tempoDivision, 2),
    floatParam ("utilVolShaperSmooth", " Utility: Volume Shaper smooth (%)", 0.0f, 100.0f, 1.0f, 1.0f, 25.0f),
    floatParam ("utilVolShaperMix", " Utility: Volume Shaper mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f),
};

// Clip Distortion, then the PhatFilter bandpass section.
const ParamSpec kClipAndBandpassParams[] = {
    floatParam ("utilClipInputGain", " Utility: Clip input gain (dB)", -24.0f, 24.0f, 0.0f, 1.0f, 0.0f),
    floatParam ("utilClipDrive", " Utility: Clip drive (%)", 0.0f, 100.0f, 1.0f, 1.0f, 40.0f),
    floatParam ("utilClipTone", " Utility: Clip tone highpass (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 200.0f),
    floatParam ("utilClipSymmetry", " Utility: Clip symmetry (%)", -100.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    floatParam ("utilClipFilter", " Utility: Clip filter lowpass (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 8000.0f),
    floatParam ("utilClipMix", " Utility: Clip mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f),
    floatParam ("utilClipLpFilter", " Utility: Clip LP filter (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 20000.0f),
    floatParam ("utilClipOutputGain", " Utility: Clip output gain (dB)", -24.0f, 24.0f, 0.0f, 1.0f, 0.0f),
    boolParam ("utilDonkeyBpOn", " Utility: PhatFilter bandpass on", false),
    boolParam ("utilDonkeyBpLink", " Utility: PhatFilter bandpass link low/high", false),
    choiceParam ("utilDonkeyBpType", " Utility: PhatFilter bandpass type", ChoiceList::donkeyBpType, 0),
    floatParam ("utilDonkeyBpLow", " Utility: PhatFilter bandpass low freq (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 120.0f),
    floatParam ("utilDonkeyBpHigh", " Utility: PhatFilter bandpass high freq (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 4000.0f),
    floatParam ("utilDonkeyBpLowRes", " Utility: PhatFilter bandpass low resonance (%)", 0.0f, 100.0f, 1.0f, 1.0f, 15.0f),
    floatParam ("utilDonkeyBpHighRes", " Utility: PhatFilter bandpass high resonance (%)", 0.0f, 100.0f, 1.0f, 1.0f, 15.0f),
    floatParam ("utilDonkeyBpMix", " Utility: PhatFilter bandpass mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f),
};

// PhatFilter distortion-stage fields; the name is "utilDonkeyDist" + stage 1 .. 3 + field and the text follows " Utility: PhatFilter distortion <k>". Stage 1 defaults to "Bitcrusher" at 40 (see the layout).
const ParamSpec kPhatStageFields[] = {
    choiceParam ("Type", " type", ChoiceList::phatDistType, 0),
    floatParam ("Amount", " amount (%)", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    floatParam ("Freq", " resonator freq (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 150.0f),
    floatParam ("Range", " resonator range (%)", 0.0f, 100.0f, 1.0f, 1.0f, 50.0f),
};

// PhatFilter filter, bass enhancer and compressor.
const ParamSpec kPhatTailParams[] = {
    choiceParam ("utilDonkeyFilterType", " Utility: PhatFilter filter type", ChoiceList::phatFilterType, 0),
    floatParam ("utilDonkeyCutoff", " Utility: PhatFilter filter cutoff (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 4000.0f),
    floatParam ("utilDonkeyReso", " Utility: PhatFilter filter res/amount/gain/feedback (%)", 0.0f, 100.0f, 1.0f, 1.0f, 30.0f),
    floatParam ("utilDonkeyFilterDrive", " Utility: PhatFilter filter drive/BW/damp (%)", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    floatParam ("utilDonkeyFilterMix", " Utility: PhatFilter filter mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f),
    choiceParam ("utilDonkeyFilterRange", " Utility: PhatFilter filter range / pole count", ChoiceList::poleCount, 0),
    choiceParam ("utilDonkeyEnhanceType", " Utility: PhatFilter bass enhancer type", ChoiceList::donkeyEnhanceType, 0),
    floatParam ("utilDonkeyEnhance", " Utility: PhatFilter bass enhance amount (%)", 0.0f, 100.0f, 1.0f, 1.0f, 40.0f),
    floatParam ("utilDonkeyEnhanceTune", " Utility: PhatFilter bass enhance tune (Hz)", 40.0f, 400.0f, 1.0f, 0.4f, 120.0f),
    choiceParam ("utilDonkeyCompType", " Utility: PhatFilter compressor type", ChoiceList::donkeyCompType, 0),
    floatParam ("utilDonkeyCompAmount", " Utility: PhatFilter compressor amount (%)", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    floatParam ("utilDonkeyCompRelease", " Utility: PhatFilter compressor release (ms)", 20.0f, 1000.0f, 0.0f, 0.3f, 150.0f),
};

// AutoFilter.
const ParamSpec kAutoFilterParams[] = {
    choiceParam ("utilAutoFilterType", " Utility: AutoFilter filter type", ChoiceList::autoFilterType, 2),
    choiceParam ("utilAutoFilterSlope", " Utility: AutoFilter slope / peak width (HP/LP = slope; BP/PK = width)", ChoiceList::filterSlope, 1),
    floatParam ("utilAutoFilterCutoff", " Utility: AutoFilter cutoff (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 800.0f),
    floatParam ("utilAutoFilterReso", " Utility: AutoFilter resonance (%)", 0.0f, 100.0f, 1.0f, 1.0f, 30.0f),
    floatParam ("utilAutoFilterFatness", " Utility: AutoFilter fatness (%)", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    floatParam ("utilAutoFilterSpread", " Utility: AutoFilter stereo spread (%)", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    floatParam ("utilAutoFilterEnvAmount", " Utility: AutoFilter envelope amount (%)", -100.0f, 100.0f, 1.0f, 1.0f, 60.0f),
    floatParam ("utilAutoFilterLfoAmount", " Utility: AutoFilter LFO amount (%)", -100.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    floatParam ("utilAutoFilterEnvAmountReso", " Utility: AutoFilter envelope amount -> reso (%)", -100.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    floatParam ("utilAutoFilterLfoAmountReso", " Utility: AutoFilter LFO amount -> reso (%)", -100.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    floatParam ("utilAutoFilterThreshold", " Utility: AutoFilter envelope threshold (dB)", -60.0f, 0.0f, 0.0f, 1.0f, -30.0f),
    floatParam ("utilAutoFilterDynamic", " Utility: AutoFilter envelope dynamic (%)", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    floatParam ("utilAutoFilterEnvDelay", " Utility: AutoFilter envelope delay (ms)", 0.0f, 2000.0f, 0.0f, 0.35f, 0.0f),
    boolParam ("utilAutoFilterEnvDelaySync", " Utility: AutoFilter envelope delay tempo sync", false),
    choiceParam ("utilAutoFilterEnvDelayDivision", " Utility: AutoFilter envelope delay division", ChoiceList::tempoDivision, 3),
    floatParam ("utilAutoFilterAttack", " Utility: AutoFilter envelope attack (ms)", 0.1f, 500.0f, 0.0f, 0.3f, 5.0f),
    floatParam ("utilAutoFilterDecay", " Utility: AutoFilter envelope decay (ms)", 1.0f, 2000.0f, 0.0f, 0.3f, 150.0f),
    floatParam ("utilAutoFilterSustain", " Utility: AutoFilter envelope sustain (%)", 0.0f, 100.0f, 1.0f, 1.0f, 60.0f),
    floatParam ("utilAutoFilterRelease", " Utility: AutoFilter envelope release (ms)", 10.0f, 4000.0f, 0.0f, 0.3f, 250.0f),
    floatParam ("utilAutoFilterPreAmount", " Utility: AutoFilter pre-filter distortion (%)", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    choiceParam ("utilAutoFilterPreMode", " Utility: AutoFilter pre-filter distortion mode", ChoiceList::distortionMode, 0),
    floatParam ("utilAutoFilterPostAmount", " Utility: AutoFilter post-filter distortion (%)", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    choiceParam ("utilAutoFilterPostMode", " Utility: AutoFilter post-filter distortion mode", ChoiceList::distortionMode, 0),
    boolParam ("utilAutoFilterLfoSync", " Utility: AutoFilter LFO tempo sync", false),
    floatParam ("utilAutoFilterLfoRate", " Utility: AutoFilter LFO rate (Hz)", 0.02f, 20.0f, 0.0f, 0.3f, 2.0f),
    choiceParam ("utilAutoFilterLfoDivision", " Utility: AutoFilter LFO division", ChoiceList::tempoDivision, 2),
    floatParam ("utilAutoFilterSyncPhase", " Utility: AutoFilter LFO sync phase", 0.0f, 360.0f, 0.0f, 1.0f, 0.0f),
    floatParam ("utilAutoFilterStereoPhase", " Utility: AutoFilter LFO stereo phase", 0.0f, 360.0f, 0.0f, 1.0f, 90.0f),
    choiceParam ("utilAutoFilterRetrigger", " Utility: AutoFilter envelope/LFO retrigger", ChoiceList::offOn, 1),
    boolParam ("utilAutoFilterTrigger", " Utility: AutoFilter envelope note trigger", false),
    choiceParam ("utilAutoFilterLfoWave", " Utility: AutoFilter LFO waveform", ChoiceList::autoFilterLfoWave, 0),
    floatParam ("utilAutoFilterPulseWidth", " Utility: AutoFilter LFO pulse width (%)", 1.0f, 99.0f, 1.0f, 1.0f, 50.0f),
    floatParam ("utilAutoFilterDry", " Utility: AutoFilter dry level (dB)", -60.0f, 6.0f, 0.0f, 1.0f, -60.0f),
    floatParam ("utilAutoFilterEffect", " Utility: AutoFilter effect level (dB)", -60.0f, 6.0f, 0.0f, 1.0f, 0.0f),
};

// Dual Filter.
const ParamSpec kDualFilterParams[] = {
    choiceParam ("dualFilterAType", " Utility: Dual Filter A type", ChoiceList::dualFilterType, 0),
    floatParam ("dualFilterACutoff", " Utility: Dual Filter A cutoff (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 1200.0f),
    floatParam ("dualFilterAReso", " Utility: Dual Filter A resonance (%)", 0.0f, 100.0f, 1.0f, 1.0f, 20.0f),
    floatParam ("dualFilterADrive", " Utility: Dual Filter A drive (%)", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    choiceParam ("dualFilterAWidth", " Utility: Dual Filter A bandpass width", ChoiceList::filterSlope, 1),
    choiceParam ("dualFilterARange", " Utility: Dual Filter A range / pole count", ChoiceList::poleCount, 0),
    floatParam ("dualFilterAMix", " Utility: Dual Filter A mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f),
    choiceParam ("dualFilterBType", " Utility: Dual Filter B type", ChoiceList::dualFilterType, 0),
    floatParam ("dualFilterBCutoff", " Utility: Dual Filter B cutoff (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 4000.0f),
    floatParam ("dualFilterBReso", " Utility: Dual Filter B resonance (%)", 0.0f, 100.0f, 1.0f, 1.0f, 20.0f),
    floatParam ("dualFilterBDrive", " Utility: Dual Filter B drive (%)", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    choiceParam ("dualFilterBWidth", " Utility: Dual Filter B bandpass width", ChoiceList::filterSlope, 1),
    choiceParam ("dualFilterBRange", " Utility: Dual Filter B range / pole count", ChoiceList::poleCount, 0),
    floatParam ("dualFilterBMix", " Utility: Dual Filter B mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f),
    choiceParam ("dualFilterRouting", " Utility: Dual Filter routing", ChoiceList::dualFilterRouting, 0),
    choiceParam ("dualFilterLinkCutoff", " Utility: Dual Filter link cutoff", ChoiceList::offOn, 0),
    floatParam ("dualFilterMix", " Utility: Dual Filter mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f),
};

// Remaining utilities and the slot's dry/wet amount.
const ParamSpec kRemainingUtilityParams[] = {
    floatParam ("utilMonoBassFreq", " Utility: Mono Bass frequency (Hz)", 20.0f, 500.0f, 1.0f, 0.4f, 120.0f),
    floatParam ("utilMonoBassAmount", " Utility: Mono Bass amount (%)", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f),
    floatParam ("utilSubGenTune", " Utility: Sub Gen tune (cents)", -100.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    floatParam ("utilSubGenLevel", " Utility: Sub Gen level (dB)", -60.0f, 6.0f, 0.1f, 1.0f, -6.0f),
    floatParam ("utilSubGenAttack", " Utility: Sub Gen attack (ms)", 1.0f, 200.0f, 0.1f, 0.4f, 3.0f),
    floatParam ("utilSubGenDecay", " Utility: Sub Gen decay (ms)", 1.0f, 2000.0f, 1.0f, 0.35f, 200.0f),
    floatParam ("utilSubGenSustain", " Utility: Sub Gen sustain (%)", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f),
    floatParam ("utilSubGenRelease", " Utility: Sub Gen release (ms)", 1.0f, 2000.0f, 1.0f, 0.35f, 120.0f),
    floatParam ("utilSubGenMovement", " Utility: Sub Gen movement (%)", 0.0f, 100.0f, 1.0f, 1.0f, 25.0f),
    floatParam ("utilFlangerRate", " Utility: Flanger rate (Hz)", 0.02f, 10.0f, 0.0f, 0.3f, 0.25f),
    floatParam ("utilFlangerDepth", " Utility: Flanger depth (%)", 0.0f, 100.0f, 1.0f, 1.0f, 70.0f),
    floatParam ("utilFlangerFeedback", " Utility: Flanger feedback (%)", 0.0f, 95.0f, 1.0f, 1.0f, 50.0f),
    floatParam ("utilFlangerMix", " Utility: Flanger mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 50.0f),
    boolParam ("utilFlangerSync", " Utility: Flanger tempo sync", true),
    choiceParam ("utilFlangerDivision", " Utility: Flanger division", ChoiceList::tempoDivision, 2),
    choiceParam ("utilWaveshaperMode", " Utility: Waveshaper mode", ChoiceList::waveshaperMode, 0),
    choiceParam ("utilWaveshaperCharacter", " Utility: Waveshaper character", ChoiceList::waveshaperCharacter, 0),
    floatParam ("utilWaveshaperDrive", " Utility: Waveshaper drive", 1.0f, 20.0f, 0.0f, 1.0f, 4.0f),
    floatParam ("utilWaveshaperSymmetry", " Utility: Waveshaper symmetry (%)", -100.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    floatParam ("utilWaveshaperTone", " Utility: Waveshaper tone (%)", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f),
    floatParam ("utilWaveshaperOutput", " Utility: Waveshaper output gain (dB)", -24.0f, 24.0f, 0.0f, 1.0f, 0.0f),
    floatParam ("utilPitchEnvRange", " Utility: Pitch Env range (semitones)", 0.0f, 48.0f, 0.0f, 1.0f, 12.0f),
    floatParam ("utilPitchEnvLength", " Utility: Pitch Env length (ms)", 5.0f, 5000.0f, 0.0f, 0.3f, 400.0f),
    floatParam ("utilPitchEnvSmooth", " Utility: Pitch Env smooth (%)", 0.0f, 100.0f, 1.0f, 1.0f, 20.0f),
    floatParam ("utilPitchEnvMix", " Utility: Pitch Env mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f),
    boolParam ("utilPitchEnvTrigger", " Utility: Pitch Env note trigger", false),
    floatParam ("utilGroupOutGain", " Utility: Group Out gain (dB)", -24.0f, 24.0f, 0.0f, 1.0f, 0.0f),
    choiceParam ("utilAdvReverbMode", " Utility: Advanced Reverb mode", ChoiceList::advReverbMode, 1),
    floatParam ("utilAdvReverbSize", " Utility: Advanced Reverb size (%)", 0.0f, 100.0f, 1.0f, 1.0f, 50.0f),
    floatParam ("utilAdvReverbDecay", " Utility: Advanced Reverb decay (%)", 0.0f, 100.0f, 1.0f, 1.0f, 50.0f),
    floatParam ("utilAdvReverbDepth", " Utility: Advanced Reverb depth (%)", 0.0f, 100.0f, 1.0f, 1.0f, 30.0f),
    floatParam ("utilAdvReverbPreDelay", " Utility: Advanced Reverb pre-delay (ms)", 0.0f, 250.0f, 0.0f, 1.0f, 0.0f),
    floatParam ("utilAdvReverbWidth", " Utility: Advanced Reverb width (%)", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f),
    floatParam ("utilAdvReverbHighPass", " Utility: Advanced Reverb high pass (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 100.0f),
    floatParam ("utilAdvReverbLowPass", " Utility: Advanced Reverb low pass (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 12000.0f),
    floatParam ("utilAdvReverbMix", " Utility: Advanced Reverb mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 35.0f),
    boolParam ("utilAdvReverbTrigger", " Utility: Advanced Reverb note trigger", false),
    floatParam ("utilCrushPreamp", " Utility: Crush preamp (dB)", 0.0f, 48.0f, 0.1f, 1.0f, 0.0f),
    floatParam ("utilCrushBits", " Utility: Crush resolution (bits)", 1.0f, 25.0f, 1.0f, 1.0f, 16.0f),
    boolParam ("utilCrushDcShift", " Utility: Crush DC shift (mid-tread)", false),
    floatParam ("utilCrushDither", " Utility: Crush dithering (%)", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    floatParam ("utilCrushFreq", " Utility: Crush resampler frequency (Hz)", 44.0f, 44100.0f, 0.0f, 0.25f, 6000.0f),
    floatParam ("utilCrushJitter", " Utility: Crush jitter (%)", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    boolParam ("utilCrushApproxOn", " Utility: Crush approximative filter on", true),
    floatParam ("utilCrushApproxDeviation", " Utility: Crush approx filter deviation (%)", -100.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    boolParam ("utilCrushImagesOn", " Utility: Crush images filter on", false),
    floatParam ("utilCrushImagesShift", " Utility: Crush images filter shift (%)", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    choiceParam ("utilCrushFilterType", " Utility: Crush filter type", ChoiceList::crushFilterType, 0),
    floatParam ("utilCrushFilterCutoff", " Utility: Crush filter cutoff (Hz)", 20.0f, 20000.0f, 1.0f, 0.3f, 8000.0f),
    floatParam ("utilCrushFilterReso", " Utility: Crush filter reso/bandwidth (%)", 0.0f, 100.0f, 1.0f, 1.0f, 20.0f),
    boolParam ("utilCrushFilterOrder", " Utility: Crush filter post-position", false),
    floatParam ("utilCrushMix", " Utility: Crush mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f),
    floatParam ("utilCrushOutput", " Utility: Crush output gain (dB)", -24.0f, 24.0f, 0.0f, 1.0f, 0.0f),
    intParam ("utilDetunerVoices", " Utility: Detuner voices", 1, 8, 5),
    floatParam ("utilDetunerSpread", " Utility: Detuner spread (cents)", 0.0f, 50.0f, 0.1f, 1.0f, 15.0f),
    floatParam ("utilDetunerWidth", " Utility: Detuner width (%)", 0.0f, 100.0f, 1.0f, 1.0f, 60.0f),
    floatParam ("wet", " Mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f),
};

// Master stage, global mix and MIDI note trigger.
const ParamSpec kMasterParams[] = {
    floatParam ("outputGain", "Master output gain", 0.0f, 2.0f, 0.0f, 1.0f, 0.8f),
    choiceParam ("masterMode", "Master: Safety stage", ChoiceList::masterMode, 1),
    floatParam ("masterCeiling", "Master: Limiter ceiling (dB)", -12.0f, 0.0f, 0.0f, 1.0f, -0.3f),
    boolParam ("masterMono", "Master: Mono check", false),
    floatParam ("mix", "Mix (dry/wet, %)", 0.0f, 100.0f, 0.0f, 1.0f, 100.0f),
    choiceParam ("midiMode", "Note trigger", ChoiceList::midiMode, 0),
};

// Macros 1 .. 6: ID "macro<n>", display name "Macro <n>".
const ParamSpec kMacroField[] = {
    floatParam ("macro", "Macro ", 0.0f, 100.0f, 0.0f, 1.0f, 0.0f),
};

// X-Y pad axes.
const ParamSpec kPadParams[] = {
    floatParam ("padX", "X-Y Pad X", -100.0f, 100.0f, 0.0f, 1.0f, 0.0f),
    floatParam ("padY", "X-Y Pad Y", -100.0f, 100.0f, 0.0f, 1.0f, 0.0f),
};

// Envelope fields: ID "env<n>" + field, display name "ENV<n>: " + text.
const ParamSpec kEnvelopeFields[] = {
    choiceParam ("TriggerMode", "Trigger mode", ChoiceList::envTriggerMode, 0),
    floatParam ("Threshold", "Threshold (dB)", -60.0f, 0.0f, 0.0f, 1.0f, -18.0f),
    floatParam ("Attack", "Attack (ms)", 0.1f, 2000.0f, 0.0f, 0.4f, 5.0f),
    floatParam ("Hold", "Hold (ms)", 0.0f, 2000.0f, 0.0f, 0.4f, 0.0f),
    floatParam ("Decay", "Decay (ms)", 10.0f, 4000.0f, 0.0f, 0.4f, 150.0f),
    floatParam ("Sustain", "Sustain (%)", 0.0f, 100.0f, 1.0f, 1.0f, 60.0f),
    floatParam ("Release", "Release (ms)", 10.0f, 4000.0f, 0.0f, 0.4f, 150.0f),
};

// LFO fields: ID "lfo<n>" + field, display name "LFO<n>: " + text.
const ParamSpec kLfoFields[] = {
    floatParam ("Rate", "Rate (Hz)", 0.02f, 20.0f, 0.0f, 0.3f, 2.0f),
    floatParam ("Amount", "Amount (%)", 0.0f, 100.0f, 1.0f, 1.0f, 50.0f),
    floatParam ("Phase", "Phase (deg)", 0.0f, 360.0f, 0.0f, 1.0f, 0.0f),
    boolParam ("Sync", "Tempo sync", false),
    choiceParam ("Division", "Division", ChoiceList::tempoDivision, 2),
    boolParam ("Retrigger", "Retrigger on note-on (legacy -- see Trigger)", false),
    choiceParam ("Trigger", "Note trigger", ChoiceList::lfoTrigger, 0),
    choiceParam ("Shape", "Shape", ChoiceList::lfoShape, 0),
};

// Modulation row fields: ID "mod<n>" + field (n from 0), display name "Mod <n+1>: " + text.
const ParamSpec kModRowFields[] = {
    choiceParam ("Src", "Source", ChoiceList::modSource, 0),
    choiceParam ("DestModule", "Dest module", ChoiceList::destModule, 0),
    choiceParam ("DestParam", "Dest param", ChoiceList::destParam, 0),
    floatParam ("Amount", "Amount (%)", -100.0f, 100.0f, 1.0f, 1.0f, 0.0f),
    boolParam ("Bipolar", "Bipolar", true),
    floatParam ("Mix", "Mix (%)", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f),
};

} // namespace Thudvane
