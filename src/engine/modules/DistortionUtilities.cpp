// The distortion family's utilities: Clip Distortion, Waveshaper, Bitcrusher and PhatFilter, in
// their per-sample and piece forms.

#include "DistortionModules.h"
#include "DistortionBlocks.h"

#include "ApproxMath.h"
#include "DistortionSupport.h"
#include "DspPrimitives.h"
#include "engine/SlotContext.h"
#include "engine/SlotDsp.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ModDestination.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
using Thudvane::modRow;
using Thudvane::DistCurve;
using Thudvane::ModuleKind;
using Thudvane::UtilKind;
using DistortionSupport::SlotReader;
using Dsp::percentFraction;

// 10^(-24 / 20) = 0.0630957: the gain designWaveshaper uses for an output setting below -24 dB,
// which makes this the floor of the Waveshaper's output range.
constexpr float kMinus24DbGain = 0.063095726f;

// Modulation destination rows.
constexpr int kRowClipInputGain = modRow ("utilClipInputGain");
constexpr int kRowClipDrive = modRow ("utilClipDrive");
constexpr int kRowClipTone = modRow ("utilClipTone");
constexpr int kRowClipSymmetry = modRow ("utilClipSymmetry");
constexpr int kRowClipFilter = modRow ("utilClipFilter");
constexpr int kRowClipMix = modRow ("utilClipMix");
constexpr int kRowClipLpFilter = modRow ("utilClipLpFilter");
constexpr int kRowClipOutputGain = modRow ("utilClipOutputGain");
// Base row of the three stage amounts: phatFilterSettingsOf adds the stage index 0, 1 or 2 to it,
// so the rows have to stay consecutive.
constexpr int kRowPhatDistAmount = modRow ("utilDonkeyDist1Amount");
constexpr int kRowPhatCutoff = modRow ("utilDonkeyCutoff");
constexpr int kRowPhatReso = modRow ("utilDonkeyReso");
constexpr int kRowPhatDrive = modRow ("utilDonkeyFilterDrive");
constexpr int kRowPhatFilterMix = modRow ("utilDonkeyFilterMix");
constexpr int kRowPhatEnhance = modRow ("utilDonkeyEnhance");
constexpr int kRowPhatEnhanceTune = modRow ("utilDonkeyEnhanceTune");
constexpr int kRowPhatCompAmount = modRow ("utilDonkeyCompAmount");
constexpr int kRowPhatCompRelease = modRow ("utilDonkeyCompRelease");
constexpr int kRowPhatBpLow = modRow ("utilDonkeyBpLow");
constexpr int kRowPhatBpHigh = modRow ("utilDonkeyBpHigh");
constexpr int kRowPhatBpMix = modRow ("utilDonkeyBpMix");
// Base row of the interleaved pairs: stage k has its frequency at base + 2k and its range at base
// + 2k + 1.
constexpr int kRowPhatDistFreq = modRow ("utilDonkeyDist1Freq");
constexpr int kRowWaveshaperDrive = modRow ("utilWaveshaperDrive");
constexpr int kRowWaveshaperSymmetry = modRow ("utilWaveshaperSymmetry");
constexpr int kRowWaveshaperTone = modRow ("utilWaveshaperTone");
constexpr int kRowWaveshaperOutput = modRow ("utilWaveshaperOutput");
constexpr int kRowCrushPreamp = modRow ("utilCrushPreamp");
constexpr int kRowCrushBits = modRow ("utilCrushBits");
constexpr int kRowCrushDither = modRow ("utilCrushDither");
constexpr int kRowCrushFreq = modRow ("utilCrushFreq");
constexpr int kRowCrushJitter = modRow ("utilCrushJitter");
constexpr int kRowCrushApproxDeviation = modRow ("utilCrushApproxDeviation");
constexpr int kRowCrushImagesShift = modRow ("utilCrushImagesShift");
constexpr int kRowCrushFilterCutoff = modRow ("utilCrushFilterCutoff");
constexpr int kRowCrushFilterReso = modRow ("utilCrushFilterReso");
constexpr int kRowCrushMix = modRow ("utilCrushMix");
constexpr int kRowCrushOutput = modRow ("utilCrushOutput");

// The PhatFilter's three distortion stages have their amounts on consecutive rows and their
// frequency and range rows interleaved, stage by stage.
static_assert (kRowPhatDistAmount + 2 == modRow ("utilDonkeyDist3Amount"));
// These checks pin the row arithmetic of phatFilterSettingsOf at compile time. For the second
// stage (k = 1) the range row is base + 2 * 1 + 1 = base + 3, and for the third (k = 2) the
// frequency row is base + 4. Reordering the destinations stops the build here instead of bending
// the wrong settings.
static_assert (kRowPhatDistFreq + 3 == modRow ("utilDonkeyDist2Range")
               && kRowPhatDistFreq + 4 == modRow ("utilDonkeyDist3Freq"));

// The distortion family has always made its gains as 10^(0.05 dB).
float decibelsToGain (float db) noexcept
{
    // 0 dB gives 1, 6 dB gives about 1.995 and -6 dB about 0.501.
    return Dsp::decibelsToGainByProduct (db);
}
} // namespace

//==============================================================================
// Clip Distortion

ClipDistortionSettings makeClipDistortionSettings (float inputGainDb, float drivePercent, float toneHz,
                                                   float symmetryPercent, float filterHz, float mixPercent,
                                                   float lowpassHz, float outputGainDb, double sampleRate) noexcept
{
    ClipDistortionSettings settings;
    settings.inputGain = decibelsToGain (inputGainDb);
    // The percentage maps linearly onto 1 .. 10: 0 gives 1, 50 gives 1 + 4.5 = 5.5 and 100 gives
    // 10. Modulation can push the value past either end, so a negative one is held at unity and
    // anything over 100 counts as 100.
    settings.driveGain = drivePercent < 0.0f ? 1.0f : 1.0f + 0.09f * std::min (drivePercent, 100.0f);
    settings.toneCoefficient = onePoleCoefficient (toneHz, sampleRate);
    // The clamp keeps the bias within 0.6, so both clip thresholds stay on their own side of zero.
    // At 50 % the bias is 0.3 and the thresholds are -0.7 and 1.3; at 100 % they are -0.4 and 1.6.
    settings.bias = 0.6f * std::clamp (symmetryPercent, -100.0f, 100.0f) / 100.0f;
    settings.filterCoefficient = onePoleCoefficient (filterHz, sampleRate);
    settings.mix = percentFraction (mixPercent);
    settings.lowpassCoefficient = onePoleCoefficient (lowpassHz, sampleRate);
    settings.outputGain = decibelsToGain (outputGainDb);
    return settings;
}

float clipDistortionTick (ClipDistortionStageState& state, float x, const ClipDistortionSettings& settings) noexcept
{
    // Both gains act ahead of the clipper and so decide how hard it is hit: at 0 dB and full drive
    // an input of 0.2 arrives as 2.0, well past the threshold.
    const float v = x * settings.inputGain * settings.driveGain;
    // The high-pass is the signal minus its own one-pole low-pass. The call also advances
    // toneLowpass, so it has to run exactly once per sample.
    const float highPassed = v - onePoleTick (state.toneLowpass, settings.toneCoefficient, v);

    // The clip thresholds sit at -1 + bias and 1 + bias; the bias is added back before the low-pass,
    // so a constant input still settles to 0.
    const float clipped = std::clamp (highPassed - settings.bias, -1.0f, 1.0f);
    // With a bias of 0.3, a high-passed 2.0 clips to 1 and leaves as 1.3, while -2.0 clips to -1
    // and leaves as -0.7. Silence becomes -0.3 and then 0 again, so the asymmetry adds no offset
    // to a quiet signal.
    const float filtered = onePoleTick (state.clipLowpass, settings.filterCoefficient, clipped + settings.bias);

    // The dry part is taken before the input gain; the last low-pass and the output gain act on both.
    const float mixed = x * (1.0f - settings.mix) + filtered * settings.mix;
    // The clipper path runs even at a mix of 0, so its filter states keep following the input and
    // raising the mix later does not start from stale values.
    const float smoothed = onePoleTick (state.outputLowpass, settings.lowpassCoefficient, mixed);
    return guarded (smoothed * settings.outputGain);
}

// Runs one sample through the stacked stages in series, each stage's output being the next one's
// input. The settings are shared by the stages, but each stage has its own filter states per
// channel.
float processClipDistortion (const SlotContext& context, int channel, float x) noexcept
{
    const SlotReader read { context };
    // The returned reference points into the slot's design cache, so the second channel reuses
    // what the first one computed if the modulated values are the same. The eight values before
    // the sample rate are all floats: swapping two of them would still compile, so their order has
    // to match makeClipDistortionSettings.
    const auto& settings = context.dsp.distortion.designs.clipDistortion (
        read.modulated (SlotValue::utilClipInputGain, kRowClipInputGain),
        read.modulated (SlotValue::utilClipDrive, kRowClipDrive), read.modulated (SlotValue::utilClipTone, kRowClipTone),
        read.modulated (SlotValue::utilClipSymmetry, kRowClipSymmetry),
        read.modulated (SlotValue::utilClipFilter, kRowClipFilter), read.modulated (SlotValue::utilClipMix, kRowClipMix),
        read.modulated (SlotValue::utilClipLpFilter, kRowClipLpFilter),
        read.modulated (SlotValue::utilClipOutputGain, kRowClipOutputGain), context.host.sampleRate);

    auto& stages = context.dsp.distortion.clipDistortion[channel];
    // The count is limited to 1 .. kMaxStackStages, which keeps the stage index inside the state
    // array. Stages past the count are not touched and keep their last state until the stack grows
    // again or the slot is reset.
    const int count = read.stackStages();

    for (int stage = 0; stage < count; ++stage)
        x = clipDistortionTick (stages[stage], x, settings);

    return x;
}

//==============================================================================
// Waveshaper

namespace
{
// The shaping function of the mode and character: Fold folds (Hard wraps) and ignores the drawn
// curve; Shape is tanh (Smooth), a hard clip (Hard) or the drawn curve (Draw, tanh without one).
float waveshaperShape (const WaveshaperSettings& settings, float v) noexcept
{
    // The mode is tested first, so it wins over the character: Fold with Draw selected (2) gives
    // the same foldback as Fold with Smooth.
    if (settings.mode != 0)
        return shapeDistortion (settings.character == 1 ? (int) DistCurve::wavewrap : (int) DistCurve::foldback, v);
    // A missing curve is a normal case, not an error, and shapes exactly as Smooth does.
    if (settings.character == 2)
        return settings.curve != nullptr ? lookupCurveTable (*settings.curve, v) : Dsp::approxTanh (v);
    if (settings.character == 0)
        return Dsp::approxTanh (v);
    // Every Shape character other than 0 and 2 ends up here, so an unexpected value clips hard.
    return shapeDistortion ((int) DistCurve::hardClip, v);
}
} // namespace

// Computes what stays constant while the settings do. The result belongs to exactly these
// settings: shapedBias depends on the mode, character and curve as well as on the symmetry, so
// using it with others would break the silence compensation in waveshaperTick.
WaveshaperDesign designWaveshaper (const WaveshaperSettings& settings, double sampleRate) noexcept
{
    WaveshaperDesign design;
    // The bias is added after the drive, so the drive does not scale it: 50 % symmetry moves the
    // working point by 0.5 at any drive.
    design.bias = std::clamp (settings.symmetryPercent / 100.0f, -1.0f, 1.0f);
    // This has to go through the same shaping function as the signal. For x = 0 waveshaperTick
    // then evaluates the same function at the same point, and the subtraction gives 0.
    design.shapedBias = waveshaperShape (settings, design.bias);
    design.tone = percentFraction (settings.tonePercent);
    // Limits the output to -24 .. 24 dB: -30 dB gives 0.0631, the same as -24 dB, and 30 dB gives
    // about 15.85, the same as 24 dB.
    design.outputGain = settings.outputDb < -24.0f ? kMinus24DbGain
                                                   : Dsp::decibelsToGainByProduct (std::min (settings.outputDb, 24.0f));

    // A 5 Hz high-pass: 10 pi divided in double precision, then taken to single precision.
    design.dcBlockerPole = (float) (1.0 - 31.41592653589793 / std::max (1.0, sampleRate));
    return design;
}

// Shapes the driven and biased input, blends it with its smoothed copy for the tone, applies the
// output gain and removes what offset is left with the DC blocker. The design must have been made
// from the same settings, since the drive, mode, character and curve are still read from settings
// here.
float waveshaperTick (WaveshaperStageState& state, float x, const WaveshaperSettings& settings,
                      const WaveshaperDesign& design) noexcept
{
    // Bias compensation: silence stays silent whatever the symmetry.
    const float y = waveshaperShape (settings, x * settings.drive + design.bias) - design.shapedBias;
    // The smoother advances at every tone setting, also at 100 % where its value has no weight, so
    // turning the tone down later blends in a current value.
    toneSmootherTick (state.toneSmoother, y);

    // At a tone of 1 only the unsmoothed y is left, at 0 only the smoother, and at 0.25 three
    // quarters of the smoother plus one quarter of y.
    const float shaped = design.outputGain * ((1.0f - design.tone) * state.toneSmoother + design.tone * y);

    // A first-order DC blocker: y[n] = pole * y[n-1] + x[n] - x[n-1]. At 48 kHz the pole is 1 -
    // 31.416 / 48000, about 0.99935, so a step to 1 comes out as 1 and then fades to 0 with a time
    // constant of about 1530 samples, or 32 ms.
    const float out = guarded (design.dcBlockerPole * state.lastOutput + (shaped - state.lastInput));
    // Both memories are replaced only after out has been computed from the previous ones.
    // lastInput is the blocker's input, after tone and gain, and not the stage's x.
    state.lastInput = shaped;
    state.lastOutput = out;
    return out;
}

// Gives the same result as the overload above but computes the design on every call, including a
// gain conversion and an extra evaluation of the shaping function. The module functions below use
// the cached design instead.
float waveshaperTick (WaveshaperStageState& state, float x, const WaveshaperSettings& settings,
                      double sampleRate) noexcept
{
    return waveshaperTick (state, x, settings, designWaveshaper (settings, sampleRate));
}

namespace
{
// Shared by the sample and block forms, so both read the same settings in the same way. The mode
// and character are plain choices without modulation; the four continuous values are bent by their
// rows.
WaveshaperSettings waveshaperSettingsOf (const SlotContext& context, const SlotReader& read) noexcept
{
    WaveshaperSettings settings;
    settings.mode = read.integer (SlotValue::utilWaveshaperMode);
    settings.character = read.integer (SlotValue::utilWaveshaperCharacter);
    // The result may be null, which waveshaperShape covers for Draw.
    settings.curve = context.curve (context.snapshots.waveshaperCurveSnapshot);
    settings.drive = read.modulated (SlotValue::utilWaveshaperDrive, kRowWaveshaperDrive);
    settings.symmetryPercent = read.modulated (SlotValue::utilWaveshaperSymmetry, kRowWaveshaperSymmetry);
    settings.tonePercent = read.modulated (SlotValue::utilWaveshaperTone, kRowWaveshaperTone);
    settings.outputDb = read.modulated (SlotValue::utilWaveshaperOutput, kRowWaveshaperOutput);
    return settings;
}
} // namespace

float processWaveshaper (const SlotContext& context, int channel, float x) noexcept
{
    const SlotReader read { context };
    const auto settings = waveshaperSettingsOf (context, read);

    // The stages need both: the cached design holds the derived values, while settings still
    // carries the drive and the choice of shaping function.
    const auto& design = context.dsp.distortion.designs.waveshaper (settings, context.host.sampleRate);
    auto& stages = context.dsp.distortion.waveshaper[channel];
    const int count = read.stackStages();

    for (int stage = 0; stage < count; ++stage)
        x = waveshaperTick (stages[stage], x, settings, design);

    return x;
}

//==============================================================================
// Bitcrusher

namespace
{
// Gathers a plain copy of the slot's values for one sample or one piece. The percentages and
// decibels are passed on unscaled, and the switches and the filter type have no modulation.
BitcrusherSettings bitcrusherSettingsOf (const SlotReader& read) noexcept
{
    BitcrusherSettings settings;
    settings.preampDb = read.modulated (SlotValue::utilCrushPreamp, kRowCrushPreamp);
    settings.bits = read.modulated (SlotValue::utilCrushBits, kRowCrushBits);
    settings.ditherPercent = read.modulated (SlotValue::utilCrushDither, kRowCrushDither);
    settings.rateHz = read.modulated (SlotValue::utilCrushFreq, kRowCrushFreq);
    settings.jitterPercent = read.modulated (SlotValue::utilCrushJitter, kRowCrushJitter);
    settings.approxDeviationPercent = read.modulated (SlotValue::utilCrushApproxDeviation, kRowCrushApproxDeviation);
    settings.imagesShiftPercent = read.modulated (SlotValue::utilCrushImagesShift, kRowCrushImagesShift);
    settings.dcShift = read.on (SlotValue::utilCrushDcShift);
    settings.approxOn = read.on (SlotValue::utilCrushApproxOn);
    settings.imagesOn = read.on (SlotValue::utilCrushImagesOn);
    // The clamp protects the table lookup: a stored type of -1 picks entry 0 and 9 picks entry 5.
    settings.filterKind = kCrushFilterModes[std::clamp (read.integer (SlotValue::utilCrushFilterType), 0, 5)];
    settings.filterPost = read.on (SlotValue::utilCrushFilterOrder);
    settings.cutoffHz = read.modulated (SlotValue::utilCrushFilterCutoff, kRowCrushFilterCutoff);
    settings.resoPercent = read.modulated (SlotValue::utilCrushFilterReso, kRowCrushFilterReso);
    settings.mixPercent = read.modulated (SlotValue::utilCrushMix, kRowCrushMix);
    settings.outputDb = read.modulated (SlotValue::utilCrushOutput, kRowCrushOutput);

    return settings;
}
} // namespace

// Follows the same pattern as the other stacked utilities: read the settings, take the cached
// design, then run the stages in series on this channel's states.
float processBitcrusher (const SlotContext& context, int channel, float x) noexcept
{
    const SlotReader read { context };
    const auto settings = bitcrusherSettingsOf (read);

    const auto& design = context.dsp.distortion.designs.bitcrusher (settings, context.host.sampleRate);
    auto& stages = context.dsp.distortion.bitcrusher[channel];
    const int count = read.stackStages();

    for (int stage = 0; stage < count; ++stage)
        x = bitcrusherTick (stages[stage], x, settings, design, context.host.sampleRate);

    return x;
}

//==============================================================================
// PhatFilter

namespace
{
// The PhatFilter's settings for a sample or a piece. A distortion stage at 0 is skipped, so its
// other settings are read only for a stage that runs.
struct PhatFilterSettings
{
    bool bandpassOn = false;
    int bandpassType = 0;
    // The band edges are kept as read, while the two resonances and the mix are stored as
    // fractions.
    float bandpassLow = 0.0f, bandpassHigh = 0.0f, bandpassLowRes = 0.0f, bandpassHighRes = 0.0f, bandpassMix = 0.0f;

    // Where stageOn is false, the stage's type, frequency and range are still zero and mean
    // nothing, so code using them has to test the flag first.
    bool stageOn[3] = {};
    int stageType[3] = {};
    // The amounts stay in the units of the parameter; only the range is scaled by 0.01.
    float stageAmount[3] = {}, stageFreq[3] = {}, stageRange[3] = {};

    int filterType = 0, filterPartials = 0;
    // The units differ within this line: reso and filterDrive are stored as value / 100, while
    // cutoff and filterMix are passed to phatFilterTick as they were read.
    float cutoff = 0.0f, reso = 0.0f, filterDrive = 0.0f, filterMix = 0.0f;

    float enhanceTuneHz = 0.0f, enhance = 0.0f;
    int enhanceType = 0;

    int compressorType = 0;
    float compressorAmount = 0.0f, compressorRelease = 0.0f;
};

// Does all parameter reading and modulation for the PhatFilter, so that the sample and block forms
// work on identical values. Parts that are switched off are skipped and keep their defaults.
PhatFilterSettings phatFilterSettingsOf (const SlotReader& read) noexcept
{
    PhatFilterSettings s;
    s.bandpassOn = read.on (SlotValue::utilDonkeyBpOn);
    if (s.bandpassOn)
    {
        s.bandpassType = read.integer (SlotValue::utilDonkeyBpType);
        s.bandpassLow = read.modulated (SlotValue::utilDonkeyBpLow, kRowPhatBpLow);
        s.bandpassHigh = read.modulated (SlotValue::utilDonkeyBpHigh, kRowPhatBpHigh);
        // The resonances are read without a modulation row, unlike the band edges and the mix
        // around them.
        s.bandpassLowRes = read.raw (SlotValue::utilDonkeyBpLowRes) * 0.01f;
        s.bandpassHighRes = read.raw (SlotValue::utilDonkeyBpHighRes) * 0.01f;
        s.bandpassMix = read.modulated (SlotValue::utilDonkeyBpMix, kRowPhatBpMix) * 0.01f;
    }

    // Each stage's type, amount, resonator frequency and range, in the parameter order of the slot.
    static constexpr int stageEntries[3][4] = {
        { SlotValue::utilDonkeyDist1Type, SlotValue::utilDonkeyDist1Amount, SlotValue::utilDonkeyDist1Freq, SlotValue::utilDonkeyDist1Range },
        { SlotValue::utilDonkeyDist2Type, SlotValue::utilDonkeyDist2Amount, SlotValue::utilDonkeyDist2Freq, SlotValue::utilDonkeyDist2Range },
        { SlotValue::utilDonkeyDist3Type, SlotValue::utilDonkeyDist3Amount, SlotValue::utilDonkeyDist3Freq, SlotValue::utilDonkeyDist3Range },
    };

    for (int k = 0; k < 3; ++k)
    {
        const auto& entries = stageEntries[k];
        // The amount is read with its modulation before the stage is judged, because modulation
        // alone can bring a stage set to 0 to life or silence one that is set higher.
        s.stageAmount[k] = read.modulated (entries[1], kRowPhatDistAmount + k);
        // The small threshold also counts tiny remainders as off, such as 0.00005, along with
        // amounts that modulation has pushed below zero.
        s.stageOn[k] = s.stageAmount[k] > 0.0001f;
        if (! s.stageOn[k])
            continue;

        s.stageType[k] = read.integer (entries[0]);
        // For k = 2 this reads base + 4 for the frequency and the next line base + 5 for the
        // range.
        s.stageFreq[k] = read.modulated (entries[2], kRowPhatDistFreq + 2 * k);
        s.stageRange[k] = read.modulated (entries[3], kRowPhatDistFreq + 2 * k + 1) * 0.01f;
    }

    s.filterType = read.integer (SlotValue::utilDonkeyFilterType);
    // The range choice is turned into a partial count once here, not for each sample inside the
    // filter.
    s.filterPartials = filterPartialCount (read.integer (SlotValue::utilDonkeyFilterRange));
    s.cutoff = read.modulated (SlotValue::utilDonkeyCutoff, kRowPhatCutoff);
    s.reso = read.modulated (SlotValue::utilDonkeyReso, kRowPhatReso) / 100.0f;
    s.filterDrive = read.modulated (SlotValue::utilDonkeyFilterDrive, kRowPhatDrive) / 100.0f;
    s.filterMix = read.modulated (SlotValue::utilDonkeyFilterMix, kRowPhatFilterMix);

    s.enhanceTuneHz = read.modulated (SlotValue::utilDonkeyEnhanceTune, kRowPhatEnhanceTune);
    s.enhanceType = read.integer (SlotValue::utilDonkeyEnhanceType);
    s.enhance = read.modulated (SlotValue::utilDonkeyEnhance, kRowPhatEnhance);

    s.compressorType = read.integer (SlotValue::utilDonkeyCompType);
    s.compressorAmount = read.modulated (SlotValue::utilDonkeyCompAmount, kRowPhatCompAmount);
    s.compressorRelease = read.modulated (SlotValue::utilDonkeyCompRelease, kRowPhatCompRelease);
    return s;
}

// One sample through the band-pass, the distortion stages, the filter stage, the enhancer and the
// compressor, in that order.
float phatFilterSample (PhatFilterState& state, const PhatFilterSettings& s, float x, double sampleRate) noexcept
{
    // A band-pass that is off leaves both the sample and its own state alone, so it continues from
    // its old state when switched on again.
    if (s.bandpassOn)
        x = phatBandpassTick (state.bandpass, x, true, s.bandpassType, s.bandpassLow, s.bandpassHigh, s.bandpassLowRes,
                              s.bandpassHighRes, s.bandpassMix, sampleRate);

    // The active stages run in series, and a stage that is off passes the sample on unchanged to
    // the next active one.
    for (int k = 0; k < 3; ++k)
        if (s.stageOn[k])
            x = phatDistortionTick (state.distortion[k], s.stageType[k], x, s.stageAmount[k], s.stageFreq[k],
                                    s.stageRange[k], sampleRate);

    // From here on there is no on/off test: the filter, enhancer and compressor are called for
    // every sample.
    x = phatFilterTick (state.filter, s.filterType, s.filterPartials, x, s.cutoff, s.reso, s.filterDrive, s.filterMix,
                        sampleRate);

    // The enhancer's design is kept in the channel's own state and asked for with the current
    // tuning and sample rate.
    x = phatEnhancerTick (state.enhancerLowpass, state.enhancerDesign.get (s.enhanceTuneHz, sampleRate), s.enhanceType,
                          x, s.enhance);

    // The compressor comes last, so its envelope follows the signal after filtering and
    // enhancement.
    return phatCompressorTick (state.compressorEnvelope, state.compressorGainReductionDb, state.compressorAttack,
                               state.compressorRelease, s.compressorType, x, s.compressorAmount, s.compressorRelease,
                               sampleRate);
}
} // namespace

// Reads all settings again for each sample and channel, so modulation acts at sample rate here,
// whereas the block form holds it for the piece.
float processPhatFilter (const SlotContext& context, int channel, float x) noexcept
{
    const SlotReader read { context };
    return phatFilterSample (context.dsp.distortion.phatFilter[channel], phatFilterSettingsOf (read), x,
                             context.host.sampleRate);
}

//==============================================================================
// Piece forms of the utilities: the settings of the piece read once, then each stage's recursion
// over the whole run in turn. Every stage and every part of the PhatFilter keeps a state of its
// own, and the chain only runs forward, so the values are the sample-by-sample form's.

void processClipDistortionBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    // The settings are read once, so modulation stays constant over the piece; a caller that needs
    // finer movement has to pass shorter pieces. The samples are processed in place, and channels
    // must hold two buffers of at least numSamples each.
    const SlotReader read { context };
    const auto& settings = context.dsp.distortion.designs.clipDistortion (
        read.modulated (SlotValue::utilClipInputGain, kRowClipInputGain),
        read.modulated (SlotValue::utilClipDrive, kRowClipDrive), read.modulated (SlotValue::utilClipTone, kRowClipTone),
        read.modulated (SlotValue::utilClipSymmetry, kRowClipSymmetry),
        read.modulated (SlotValue::utilClipFilter, kRowClipFilter), read.modulated (SlotValue::utilClipMix, kRowClipMix),
        read.modulated (SlotValue::utilClipLpFilter, kRowClipLpFilter),
        read.modulated (SlotValue::utilClipOutputGain, kRowClipOutputGain), context.host.sampleRate);
    const int count = read.stackStages();

    for (int channel = 0; channel < 2; ++channel)
        for (int stage = 0; stage < count; ++stage)
        {
            // A stage finishes the whole run before the next one reads the buffer. Output i of a
            // stage depends only on its inputs 0 .. i and its own state, so the second stage finds
            // the same values as if the samples had passed through one at a time.
            auto& state = context.dsp.distortion.clipDistortion[channel][stage];
            float* x = channels[channel];
            for (int i = 0; i < numSamples; ++i)
                x[i] = clipDistortionTick (state, x[i], settings);
        }
}

// Works in place on two channels with one set of settings, as the Clip Distortion's block form
// does. The curve pointer is fetched once as well and used for the whole piece.
void processWaveshaperBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    const SlotReader read { context };
    const auto settings = waveshaperSettingsOf (context, read);
    // The reference stays valid through the loops, since nothing in them asks the cache for
    // another design.
    const auto& design = context.dsp.distortion.designs.waveshaper (settings, context.host.sampleRate);
    const int count = read.stackStages();

    for (int channel = 0; channel < 2; ++channel)
        for (int stage = 0; stage < count; ++stage)
        {
            auto& state = context.dsp.distortion.waveshaper[channel][stage];
            float* x = channels[channel];
            for (int i = 0; i < numSamples; ++i)
                x[i] = waveshaperTick (state, x[i], settings, design);
        }
}

// The per-sample work is the same bitcrusherTick as in processBitcrusher, so a change to the
// arguments of one form has to be made in the other too.
void processBitcrusherBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    const SlotReader read { context };
    const auto settings = bitcrusherSettingsOf (read);
    const double sampleRate = context.host.sampleRate;
    const auto& design = context.dsp.distortion.designs.bitcrusher (settings, sampleRate);
    const int count = read.stackStages();

    for (int channel = 0; channel < 2; ++channel)
        for (int stage = 0; stage < count; ++stage)
        {
            auto& state = context.dsp.distortion.bitcrusher[channel][stage];
            float* x = channels[channel];
            for (int i = 0; i < numSamples; ++i)
                x[i] = bitcrusherTick (state, x[i], settings, design, sampleRate);
        }
}

// Mirrors phatFilterSample part by part. The order of the parts and the arguments must be kept
// equal in both, or a slot would sound different depending on which form runs it.
void processPhatFilterBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    const SlotReader read { context };
    const auto settings = phatFilterSettingsOf (read);
    const double sampleRate = context.host.sampleRate;

    // Each part over the whole piece in turn: every part keeps a state of its own per channel and
    // the chain only runs forward.
    const auto& s = settings;
    for (int channel = 0; channel < 2; ++channel)
    {
        // Both channels share the settings but never a state, so it makes no difference that the
        // left one is finished before the right one starts.
        auto& state = context.dsp.distortion.phatFilter[channel];
        float* x = channels[channel];

        // The switches are tested once per piece and not per sample, which is possible because the
        // settings are fixed for its length.
        if (s.bandpassOn)
            for (int i = 0; i < numSamples; ++i)
                x[i] = phatBandpassTick (state.bandpass, x[i], true, s.bandpassType, s.bandpassLow, s.bandpassHigh,
                                         s.bandpassLowRes, s.bandpassHighRes, s.bandpassMix, sampleRate);

        for (int k = 0; k < 3; ++k)
            if (s.stageOn[k])
                for (int i = 0; i < numSamples; ++i)
                    x[i] = phatDistortionTick (state.distortion[k], s.stageType[k], x[i], s.stageAmount[k], s.stageFreq[k],
                                               s.stageRange[k], sampleRate);

        // The filter reads the buffer as the last active distortion stage left it, or the
        // untouched input if everything before it is off.
        for (int i = 0; i < numSamples; ++i)
            x[i] = phatFilterTick (state.filter, s.filterType, s.filterPartials, x[i], s.cutoff, s.reso, s.filterDrive,
                                   s.filterMix, sampleRate);

        // The tuning is constant over the piece, so the design is fetched once per channel and
        // then used for the whole run.
        phatEnhancerRun (state.enhancerLowpass, state.enhancerDesign.get (s.enhanceTuneHz, sampleRate), s.enhanceType, x,
                         numSamples, s.enhance);
        // The run form takes the same four state fields as the tick form in phatFilterSample, so
        // the envelope carries on from one piece to the next and between the two forms.
        phatCompressorRun (state.compressorEnvelope, state.compressorGainReductionDb, state.compressorAttack,
                           state.compressorRelease, s.compressorType, x, numSamples, s.compressorAmount,
                           s.compressorRelease, sampleRate);
    }
}

void noteOnDistortionFamily (const SlotContext& context) noexcept
{
    const auto& params = context.parameters;
    // Both tests are needed: the utility choice is looked at only once the slot's kind is known to
    // be a utility, so a slot of another kind with PhatFilter left in that value is not cleared.
    if ((ModuleKind) params.getInt (SlotValue::kind) != ModuleKind::utility
        || (UtilKind) params.getInt (SlotValue::utilKind) != UtilKind::phatFilter)
        return;

    // Only the filter stage is cleared, in both channels. The band-pass, distortion, enhancer and
    // compressor states run on across notes.
    for (auto& channel : context.dsp.distortion.phatFilter)
        channel.filter.clearNoteRecords();
}
