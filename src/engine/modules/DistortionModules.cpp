#include "DistortionModules.h"
#include "DistortionBlocks.h"

#include "ApproxMath.h"
#include "DspPrimitives.h"
#include "engine/SlotContext.h"
#include "engine/SlotDsp.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ModDestination.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
using Thudvane::modRow;
using Thudvane::DistCurve;
using Thudvane::ModuleKind;
using Thudvane::UtilKind;

constexpr float kMinus24DbGain = 0.063095726f;

// Modulation destination rows.
constexpr int kRowDistDrive = modRow ("distDrive");
constexpr int kRowDistBias = modRow ("distBias");
constexpr int kRowDistMix = modRow ("distMix");
constexpr int kRowDistTone = modRow ("distTone");
constexpr int kRowDistFreq = modRow ("distFreq");
constexpr int kRowClipInputGain = modRow ("utilClipInputGain");
constexpr int kRowClipDrive = modRow ("utilClipDrive");
constexpr int kRowClipTone = modRow ("utilClipTone");
constexpr int kRowClipSymmetry = modRow ("utilClipSymmetry");
constexpr int kRowClipFilter = modRow ("utilClipFilter");
constexpr int kRowClipMix = modRow ("utilClipMix");
constexpr int kRowClipLpFilter = modRow ("utilClipLpFilter");
constexpr int kRowClipOutputGain = modRow ("utilClipOutputGain");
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
static_assert (kRowPhatDistFreq + 3 == modRow ("utilDonkeyDist2Range")
               && kRowPhatDistFreq + 4 == modRow ("utilDonkeyDist3Freq"));

// Reads a slot value and bends it by the modulation of its destination row.
struct SlotReader
{
    const SlotContext& context;
    const SlotParameterCache& params = context.parameters;

    float raw (int entry) const noexcept { return params.get (entry); }
    int integer (int entry) const noexcept { return params.getInt (entry); }
    bool on (int entry) const noexcept { return params.isOn (entry); }
    float modulated (int entry, int row) const noexcept { return context.modulate (row, params.get (entry)); }
    // A value already read (and limited) by the caller, bent by its row.
    float bent (int row, float value) const noexcept { return context.modulate (row, value); }

    int stackStages() const noexcept { return std::clamp (params.getInt (SlotValue::stack), 1, kMaxStackStages); }
};

using Dsp::finiteOrZero;
using Dsp::percentFraction;

// The distortion family has always made its gains as 10^(0.05 dB).
float decibelsToGain (float db) noexcept
{
    return Dsp::decibelsToGainByProduct (db);
}

uint32_t bitsOf (float v) noexcept { return std::bit_cast<uint32_t> (v); }
uint32_t lowBitsOf (double v) noexcept { return (uint32_t) std::bit_cast<uint64_t> (v); }
uint32_t highBitsOf (double v) noexcept { return (uint32_t) (std::bit_cast<uint64_t> (v) >> 32); }
} // namespace

//==============================================================================
float DistortionState::shapedBiasOf (int curve, float bias) noexcept
{
    if (shapedBiasInputs.changed ({ (uint32_t) curve, bitsOf (bias) }))
        shapedBias = shapeDistortion (curve, bias);
    return shapedBias;
}

float DistortionState::tanhOfGain (float gain) noexcept
{
    if (saturatorInputs.changed ({ bitsOf (gain) }))
        tanhOfSaturatorGain = Dsp::approxTanh (gain);
    return tanhOfSaturatorGain;
}

const ClipDistortionSettings& DistortionDesignCaches::clipDistortion (float inputGainDb, float drivePercent,
                                                                      float toneHz, float symmetryPercent,
                                                                      float filterHz, float mixPercent, float lowpassHz,
                                                                      float outputGainDb, double sampleRate) noexcept
{
    if (clipInputs.changed ({ bitsOf (inputGainDb), bitsOf (drivePercent), bitsOf (toneHz), bitsOf (symmetryPercent),
                              bitsOf (filterHz), bitsOf (mixPercent), bitsOf (lowpassHz), bitsOf (outputGainDb),
                              lowBitsOf (sampleRate), highBitsOf (sampleRate) }))
        clipSettings = makeClipDistortionSettings (inputGainDb, drivePercent, toneHz, symmetryPercent, filterHz,
                                                   mixPercent, lowpassHz, outputGainDb, sampleRate);
    return clipSettings;
}

const WaveshaperDesign& DistortionDesignCaches::waveshaper (const WaveshaperSettings& settings,
                                                            double sampleRate) noexcept
{
    // A drawn curve's contents are not part of the key, so a design that reads one is always made afresh.
    const bool readsCurve = settings.mode == 0 && settings.character == 2;
    if (waveshaperInputs.changed ({ (uint32_t) settings.mode, (uint32_t) settings.character,
                                    bitsOf (settings.symmetryPercent), bitsOf (settings.tonePercent),
                                    bitsOf (settings.outputDb), lowBitsOf (sampleRate), highBitsOf (sampleRate) })
        || readsCurve)
        waveshaperDesign = designWaveshaper (settings, sampleRate);
    return waveshaperDesign;
}

const BitcrusherDesign& DistortionDesignCaches::bitcrusher (const BitcrusherSettings& settings,
                                                            double sampleRate) noexcept
{
    if (bitcrusherInputs.changed ({ bitsOf (settings.preampDb), bitsOf (settings.bits), bitsOf (settings.rateHz),
                                    settings.approxOn ? 1u : 0u, bitsOf (settings.approxDeviationPercent),
                                    settings.imagesOn ? 1u : 0u, bitsOf (settings.imagesShiftPercent),
                                    (uint32_t) settings.filterKind, bitsOf (settings.cutoffHz),
                                    bitsOf (settings.resoPercent), bitsOf (settings.mixPercent),
                                    bitsOf (settings.outputDb), lowBitsOf (sampleRate), highBitsOf (sampleRate) }))
        bitcrusherDesign = designBitcrusher (settings, sampleRate);
    return bitcrusherDesign;
}

//==============================================================================
DistortionFamilyState::DistortionFamilyState() : scopeRings (new ScopeRing[2]) {}

DistortionFamilyState::~DistortionFamilyState() = default;

void DistortionFamilyState::prepare (double sampleRate)
{
    for (auto& channel : phatFilter)
        channel.prepare (sampleRate);

    scopeRings[0].clear();
    scopeRings[1].clear();

    reset();
}

void DistortionFamilyState::reset()
{
    distortionKind.reset();

    for (auto& channel : clipDistortion)
        std::fill (std::begin (channel), std::end (channel), ClipDistortionStageState {});
    for (auto& channel : waveshaper)
        std::fill (std::begin (channel), std::end (channel), WaveshaperStageState {});
    for (auto& channel : bitcrusher)
        std::fill (std::begin (channel), std::end (channel), BitcrusherStageState {});

    for (auto& channel : phatFilter)
        channel.reset();
}

//==============================================================================
// Distortion kind

float processDistortionKind (const SlotContext& context, int channel, float x) noexcept
{
    const SlotReader read { context };
    auto& state = context.dsp.distortion.distortionKind;
    const double sampleRate = context.host.sampleRate;

    const int curve = std::clamp (read.integer (SlotValue::distCurve), 0, 20);
    const float drive = read.bent (kRowDistDrive, std::clamp (read.raw (SlotValue::distDrive), 1.0f, 20.0f));
    const int stages = read.stackStages();
    const float mix = percentFraction (read.modulated (SlotValue::distMix, kRowDistMix));

    // The parameters are the same for every stage within one sample, so they are read once.
    auto bias = [&] { return read.bent (kRowDistBias, std::clamp (read.raw (SlotValue::distBias), -1.0f, 1.0f)); };
    auto tone = [&] { return percentFraction (read.modulated (SlotValue::distTone, kRowDistTone)); };
    auto resonatorHz = [&]
    {
        return read.bent (kRowDistFreq, std::clamp (read.raw (SlotValue::distFreq), 20.0f, 20000.0f));
    };

    switch ((DistCurve) curve)
    {
        case DistCurve::clipDistortion:
        {
            const float b = bias();
            const float t = tone();
            const float shapedBias = std::clamp (b, -1.0f, 1.0f);

            for (int stage = 0; stage < stages; ++stage)
            {
                const float clipped = std::clamp (x * drive + b, -1.0f, 1.0f) - shapedBias;
                const float smoothed = toneSmootherTick (state.clipSmoother[channel][stage], clipped);
                const float shaped = t * clipped + (1.0f - t) * smoothed;
                x = finiteOrZero (x * (1.0f - mix) + shaped * mix);
            }
            return x;
        }

        case DistCurve::saturator:
        {
            const float saturatorGain = drive < 0.0f ? 1.0f : 1.0f + 0.09f * std::min (drive, 100.0f);
            const float tanhOfGain = state.tanhOfGain (saturatorGain);
            const float t = tone();

            for (int stage = 0; stage < stages; ++stage)
            {
                const float saturated = saturatorCore (saturatorGain, tanhOfGain, x);
                const float smoothed = toneSmootherTick (state.saturatorSmoother[channel][stage], saturated);
                const float shaped = t * saturated + (1.0f - t) * smoothed;
                x = finiteOrZero (x * (1.0f - mix) + shaped * mix);
            }
            return x;
        }

        case DistCurve::waveshape:
        {
            const float b = bias();
            const CurveTable* table = context.curve (context.snapshots.distCurveSnapshot);
            auto& ring = context.dsp.distortion.scopeRings[channel];

            for (int stage = 0; stage < stages; ++stage)
            {
                ring.push (x);
                const float v = x * drive + b;
                const float y = table != nullptr ? lookupCurveTable (*table, v) : sineShaper (v);
                x = x * (1.0f - mix) + y * mix;
            }
            return x;
        }

        case DistCurve::warble:
            for (int stage = 0; stage < stages; ++stage)
            {
                const float y = warbleTick (state.warblePhase[channel][stage], x, drive, sampleRate);
                x = x * (1.0f - mix) + y * mix;
            }
            return x;

        case DistCurve::decimator:
            for (int stage = 0; stage < stages; ++stage)
            {
                const float y = decimatorTick (state.decimator[channel][stage], x, drive, sampleRate);
                x = finiteOrZero (x * (1.0f - mix) + y * mix);
            }
            return x;

        case DistCurve::resonator:
        {
            const float f = resonatorHz();
            const float feedback = 0.3f + 0.67f * tone();

            for (int stage = 0; stage < stages; ++stage)
            {
                auto& section = context.dsp.filters.filterKindSection (channel, stage);
                const float y = delayResonatorTick (section.resonator, Dsp::approxTanh (drive * x), f, feedback, sampleRate);
                x = x * (1.0f - mix) + y * mix;
            }
            return x;
        }

        case DistCurve::resonatorEven:
        case DistCurve::resonatorOdd:
        {
            const bool odd = curve == (int) DistCurve::resonatorOdd;
            const auto& design = state.harmonicDesign.get (odd, resonatorHz(), tone(), sampleRate);

            for (int stage = 0; stage < stages; ++stage)
            {
                auto& section = context.dsp.filters.filterKindSection (channel, stage);
                const float y = harmonicResonatorTick (section.harmonicResonator, design, Dsp::approxTanh (drive * x));
                x = x * (1.0f - mix) + y * mix;
            }
            return x;
        }

        // The memoryless curves, with bias compensation so that silence stays silent.
        default:
        {
            const float b = bias();
            const float shapedBias = state.shapedBiasOf (curve, b);

            for (int stage = 0; stage < stages; ++stage)
            {
                const float y = shapeDistortion (curve, x * drive + b) - shapedBias;
                x = x * (1.0f - mix) + y * mix;
            }
            return x;
        }
    }
}

namespace
{
using Lanes = Dsp::FloatLanes;
using LaneBits = Dsp::IntLanes;

Lanes splat (float c) noexcept
{
    return Lanes { c, c, c, c };
}

// The resonator curves' input, tanh (drive x), for n values, four at once (the lane tanh gives each
// lane the one-value tanh's bits).
void driveThroughTanh (const float* x, float* driven, int n, float drive) noexcept
{
    const Lanes drives = splat (drive);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Lanes lanes;
        std::memcpy (&lanes, x + i, sizeof (lanes));
        lanes = Dsp::approxTanh (drives * lanes);
        std::memcpy (driven + i, &lanes, sizeof (lanes));
    }
    for (; i < n; ++i)
        driven[i] = Dsp::approxTanh (drive * x[i]);
}

constexpr int drivenRunLength = 64;

// Runs of up to 64 values with their driven input beside them; `body` runs the stage's recursion
// over each run.
template <typename Body>
void forEachDrivenRun (float* values, int count, float drive, Body&& body) noexcept
{
    float driven[drivenRunLength];
    for (int start = 0; start < count; start += drivenRunLength)
    {
        const int n = std::min (drivenRunLength, count - start);
        driveThroughTanh (values + start, driven, n, drive);
        body (values + start, driven, n);
    }
}

// One stage of the harmonic resonator curves for both channels at once: lane 0 the left channel,
// lane 1 the right, each band's biquadTick in the same operations, the guard included.
void runHarmonicResonatorPair (HarmonicResonatorState& left, HarmonicResonatorState& right,
                               const HarmonicResonatorDesign& design, float* const* channels, int count, float drive,
                               float mix) noexcept
{
    constexpr int bands = kHarmonicResonatorBands;
    Lanes b0[bands], b1[bands], b2[bands], a1[bands], a2[bands], x1[bands], x2[bands], y1[bands], y2[bands];
    for (int b = 0; b < bands; ++b)
    {
        const auto& c = design.bands[b];
        b0[b] = splat (c.b0);
        b1[b] = splat (c.b1);
        b2[b] = splat (c.b2);
        a1[b] = splat (c.a1);
        a2[b] = splat (c.a2);
        const auto& l = left.bands[b];
        const auto& r = right.bands[b];
        x1[b] = Lanes { l.x1, r.x1, 0.0f, 0.0f };
        x2[b] = Lanes { l.x2, r.x2, 0.0f, 0.0f };
        y1[b] = Lanes { l.y1, r.y1, 0.0f, 0.0f };
        y2[b] = Lanes { l.y2, r.y2, 0.0f, 0.0f };
    }

    const Lanes dry = splat (1.0f - mix), wet = splat (mix);
    float* const l = channels[0];
    float* const r = channels[1];
    float drivenLeft[drivenRunLength], drivenRight[drivenRunLength];

    for (int start = 0; start < count; start += drivenRunLength)
    {
        const int n = std::min (drivenRunLength, count - start);
        driveThroughTanh (l + start, drivenLeft, n, drive);
        driveThroughTanh (r + start, drivenRight, n, drive);

        for (int i = 0; i < n; ++i)
        {
            Lanes v { drivenLeft[i], drivenRight[i], 0.0f, 0.0f };
            for (int b = 0; b < bands; ++b)
            {
                const Lanes history = (b1[b] * x1[b] + b2[b] * x2[b]) - (a1[b] * y1[b] + a2[b] * y2[b]);
                const Lanes y = b0[b] * v + history;
                x2[b] = x1[b];
                x1[b] = v;
                y2[b] = y1[b];
                y1[b] = y;
                v = (((LaneBits) y) & 0x7f800000) == 0x7f800000 ? splat (0.0f) : y;
            }

            const Lanes in { l[start + i], r[start + i], 0.0f, 0.0f };
            const Lanes out = in * dry + v * wet;
            l[start + i] = out[0];
            r[start + i] = out[1];
        }
    }

    for (int b = 0; b < bands; ++b)
    {
        left.bands[b] = { x1[b][0], x2[b][0], y1[b][0], y2[b][0] };
        right.bands[b] = { x1[b][1], x2[b][1], y1[b][1], y2[b][1] };
    }
}
} // namespace

// The Distortion kind over a piece at the settings of the piece, each stage's recursion over the
// whole run in turn: every stage keeps its own state, so this gives the sample-by-sample form's
// values. The Waveshape curve fills its display ring in the order the per-sample form does.
void processDistortionKindBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    const SlotReader read { context };
    auto& state = context.dsp.distortion.distortionKind;
    const double sampleRate = context.host.sampleRate;

    const int curve = std::clamp (read.integer (SlotValue::distCurve), 0, 20);
    const float drive = read.bent (kRowDistDrive, std::clamp (read.raw (SlotValue::distDrive), 1.0f, 20.0f));
    const int stages = read.stackStages();
    const float mix = percentFraction (read.modulated (SlotValue::distMix, kRowDistMix));

    auto bias = [&] { return read.bent (kRowDistBias, std::clamp (read.raw (SlotValue::distBias), -1.0f, 1.0f)); };
    auto tone = [&] { return percentFraction (read.modulated (SlotValue::distTone, kRowDistTone)); };
    auto resonatorHz = [&]
    {
        return read.bent (kRowDistFreq, std::clamp (read.raw (SlotValue::distFreq), 20.0f, 20000.0f));
    };

    switch ((DistCurve) curve)
    {
        case DistCurve::clipDistortion:
        {
            const float b = bias();
            const float t = tone();
            const float shapedBias = std::clamp (b, -1.0f, 1.0f);

            for (int channel = 0; channel < 2; ++channel)
                for (int stage = 0; stage < stages; ++stage)
                {
                    float* x = channels[channel];
                    float smoother = state.clipSmoother[channel][stage];
                    for (int i = 0; i < numSamples; ++i)
                    {
                        const float clipped = std::clamp (x[i] * drive + b, -1.0f, 1.0f) - shapedBias;
                        const float smoothed = toneSmootherTick (smoother, clipped);
                        const float shaped = t * clipped + (1.0f - t) * smoothed;
                        x[i] = finiteOrZero (x[i] * (1.0f - mix) + shaped * mix);
                    }
                    state.clipSmoother[channel][stage] = smoother;
                }
            return;
        }

        case DistCurve::saturator:
        {
            const float saturatorGain = drive < 0.0f ? 1.0f : 1.0f + 0.09f * std::min (drive, 100.0f);
            const float tanhOfGain = state.tanhOfGain (saturatorGain);
            const float t = tone();

            // saturatorCore is tanh (g x) / tanh (g): the tanh of the driven input four samples at a
            // time, then the division and the smoother's recursion.
            for (int channel = 0; channel < 2; ++channel)
                for (int stage = 0; stage < stages; ++stage)
                {
                    float& smoother = state.saturatorSmoother[channel][stage];
                    forEachDrivenRun (channels[channel], numSamples, saturatorGain, [&] (float* x, const float* driven, int count)
                    {
                        float s = smoother;
                        for (int i = 0; i < count; ++i)
                        {
                            const float saturated = driven[i] / tanhOfGain;
                            const float smoothed = toneSmootherTick (s, saturated);
                            const float shaped = t * saturated + (1.0f - t) * smoothed;
                            x[i] = finiteOrZero (x[i] * (1.0f - mix) + shaped * mix);
                        }
                        smoother = s;
                    });
                }
            return;
        }

        case DistCurve::waveshape:
        {
            const float b = bias();
            const CurveTable* table = context.curve (context.snapshots.distCurveSnapshot);

            for (int channel = 0; channel < 2; ++channel)
            {
                auto& ring = context.dsp.distortion.scopeRings[channel];
                for (int i = 0; i < numSamples; ++i)
                {
                    float x = channels[channel][i];
                    for (int stage = 0; stage < stages; ++stage)
                    {
                        ring.push (x);
                        const float v = x * drive + b;
                        const float y = table != nullptr ? lookupCurveTable (*table, v) : sineShaper (v);
                        x = x * (1.0f - mix) + y * mix;
                    }
                    channels[channel][i] = x;
                }
            }
            return;
        }

        case DistCurve::warble:
            for (int channel = 0; channel < 2; ++channel)
                for (int stage = 0; stage < stages; ++stage)
                    warbleStage (state.warblePhase[channel][stage], channels[channel], numSamples, drive, mix, sampleRate);
            return;

        case DistCurve::decimator:
            for (int channel = 0; channel < 2; ++channel)
                for (int stage = 0; stage < stages; ++stage)
                {
                    float* x = channels[channel];
                    auto& decimator = state.decimator[channel][stage];
                    for (int i = 0; i < numSamples; ++i)
                    {
                        const float y = decimatorTick (decimator, x[i], drive, sampleRate);
                        x[i] = finiteOrZero (x[i] * (1.0f - mix) + y * mix);
                    }
                }
            return;

        case DistCurve::resonator:
        {
            const float f = resonatorHz();
            const float feedback = 0.3f + 0.67f * tone();

            for (int channel = 0; channel < 2; ++channel)
                for (int stage = 0; stage < stages; ++stage)
                {
                    auto& section = context.dsp.filters.filterKindSection (channel, stage);
                    forEachDrivenRun (channels[channel], numSamples, drive, [&] (float* x, const float* driven, int count)
                    {
                        for (int i = 0; i < count; ++i)
                        {
                            const float y = delayResonatorTick (section.resonator, driven[i], f, feedback, sampleRate);
                            x[i] = x[i] * (1.0f - mix) + y * mix;
                        }
                    });
                }
            return;
        }

        case DistCurve::resonatorEven:
        case DistCurve::resonatorOdd:
        {
            const bool odd = curve == (int) DistCurve::resonatorOdd;
            const auto& design = state.harmonicDesign.get (odd, resonatorHz(), tone(), sampleRate);

            for (int stage = 0; stage < stages; ++stage)
                runHarmonicResonatorPair (context.dsp.filters.filterKindSection (0, stage).harmonicResonator,
                                          context.dsp.filters.filterKindSection (1, stage).harmonicResonator, design,
                                          channels, numSamples, drive, mix);
            return;
        }

        default:
        {
            const float b = bias();
            const float shapedBias = state.shapedBiasOf (curve, b);

            for (int channel = 0; channel < 2; ++channel)
                for (int stage = 0; stage < stages; ++stage)
                    shapeDistortionStage (curve, channels[channel], numSamples, drive, b, shapedBias, mix);
            return;
        }
    }
}

//==============================================================================
// Clip Distortion

ClipDistortionSettings makeClipDistortionSettings (float inputGainDb, float drivePercent, float toneHz,
                                                   float symmetryPercent, float filterHz, float mixPercent,
                                                   float lowpassHz, float outputGainDb, double sampleRate) noexcept
{
    ClipDistortionSettings settings;
    settings.inputGain = decibelsToGain (inputGainDb);
    settings.driveGain = drivePercent < 0.0f ? 1.0f : 1.0f + 0.09f * std::min (drivePercent, 100.0f);
    settings.toneCoefficient = onePoleCoefficient (toneHz, sampleRate);
    settings.bias = 0.6f * std::clamp (symmetryPercent, -100.0f, 100.0f) / 100.0f;
    settings.filterCoefficient = onePoleCoefficient (filterHz, sampleRate);
    settings.mix = percentFraction (mixPercent);
    settings.lowpassCoefficient = onePoleCoefficient (lowpassHz, sampleRate);
    settings.outputGain = decibelsToGain (outputGainDb);
    return settings;
}

float clipDistortionTick (ClipDistortionStageState& state, float x, const ClipDistortionSettings& settings) noexcept
{
    const float v = x * settings.inputGain * settings.driveGain;
    const float highPassed = v - onePoleTick (state.toneLowpass, settings.toneCoefficient, v);

    // The clip thresholds sit at -1 + bias and 1 + bias; the bias is added back before the low-pass,
    // so a constant input still settles to 0.
    const float clipped = std::clamp (highPassed - settings.bias, -1.0f, 1.0f);
    const float filtered = onePoleTick (state.clipLowpass, settings.filterCoefficient, clipped + settings.bias);

    // The dry part is taken before the input gain; the last low-pass and the output gain act on both.
    const float mixed = x * (1.0f - settings.mix) + filtered * settings.mix;
    const float smoothed = onePoleTick (state.outputLowpass, settings.lowpassCoefficient, mixed);
    return guarded (smoothed * settings.outputGain);
}

float processClipDistortion (const SlotContext& context, int channel, float x) noexcept
{
    const SlotReader read { context };
    const auto& settings = context.dsp.distortion.designs.clipDistortion (
        read.modulated (SlotValue::utilClipInputGain, kRowClipInputGain),
        read.modulated (SlotValue::utilClipDrive, kRowClipDrive), read.modulated (SlotValue::utilClipTone, kRowClipTone),
        read.modulated (SlotValue::utilClipSymmetry, kRowClipSymmetry),
        read.modulated (SlotValue::utilClipFilter, kRowClipFilter), read.modulated (SlotValue::utilClipMix, kRowClipMix),
        read.modulated (SlotValue::utilClipLpFilter, kRowClipLpFilter),
        read.modulated (SlotValue::utilClipOutputGain, kRowClipOutputGain), context.host.sampleRate);

    auto& stages = context.dsp.distortion.clipDistortion[channel];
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
    if (settings.mode != 0)
        return shapeDistortion (settings.character == 1 ? (int) DistCurve::wavewrap : (int) DistCurve::foldback, v);
    if (settings.character == 2)
        return settings.curve != nullptr ? lookupCurveTable (*settings.curve, v) : Dsp::approxTanh (v);
    if (settings.character == 0)
        return Dsp::approxTanh (v);
    return shapeDistortion ((int) DistCurve::hardClip, v);
}
} // namespace

WaveshaperDesign designWaveshaper (const WaveshaperSettings& settings, double sampleRate) noexcept
{
    WaveshaperDesign design;
    design.bias = std::clamp (settings.symmetryPercent / 100.0f, -1.0f, 1.0f);
    design.shapedBias = waveshaperShape (settings, design.bias);
    design.tone = percentFraction (settings.tonePercent);
    design.outputGain = settings.outputDb < -24.0f ? kMinus24DbGain
                                                   : Dsp::decibelsToGainByProduct (std::min (settings.outputDb, 24.0f));

    // A 5 Hz high-pass: 10 pi divided in double precision, then taken to single precision.
    design.dcBlockerPole = (float) (1.0 - 31.41592653589793 / std::max (1.0, sampleRate));
    return design;
}

float waveshaperTick (WaveshaperStageState& state, float x, const WaveshaperSettings& settings,
                      const WaveshaperDesign& design) noexcept
{
    // Bias compensation: silence stays silent whatever the symmetry.
    const float y = waveshaperShape (settings, x * settings.drive + design.bias) - design.shapedBias;
    toneSmootherTick (state.toneSmoother, y);

    const float shaped = design.outputGain * ((1.0f - design.tone) * state.toneSmoother + design.tone * y);

    const float out = guarded (design.dcBlockerPole * state.lastOutput + (shaped - state.lastInput));
    state.lastInput = shaped;
    state.lastOutput = out;
    return out;
}

float waveshaperTick (WaveshaperStageState& state, float x, const WaveshaperSettings& settings,
                      double sampleRate) noexcept
{
    return waveshaperTick (state, x, settings, designWaveshaper (settings, sampleRate));
}

namespace
{
WaveshaperSettings waveshaperSettingsOf (const SlotContext& context, const SlotReader& read) noexcept
{
    WaveshaperSettings settings;
    settings.mode = read.integer (SlotValue::utilWaveshaperMode);
    settings.character = read.integer (SlotValue::utilWaveshaperCharacter);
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
    settings.filterKind = kCrushFilterModes[std::clamp (read.integer (SlotValue::utilCrushFilterType), 0, 5)];
    settings.filterPost = read.on (SlotValue::utilCrushFilterOrder);
    settings.cutoffHz = read.modulated (SlotValue::utilCrushFilterCutoff, kRowCrushFilterCutoff);
    settings.resoPercent = read.modulated (SlotValue::utilCrushFilterReso, kRowCrushFilterReso);
    settings.mixPercent = read.modulated (SlotValue::utilCrushMix, kRowCrushMix);
    settings.outputDb = read.modulated (SlotValue::utilCrushOutput, kRowCrushOutput);

    return settings;
}
} // namespace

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
    float bandpassLow = 0.0f, bandpassHigh = 0.0f, bandpassLowRes = 0.0f, bandpassHighRes = 0.0f, bandpassMix = 0.0f;

    bool stageOn[3] = {};
    int stageType[3] = {};
    float stageAmount[3] = {}, stageFreq[3] = {}, stageRange[3] = {};

    int filterType = 0, filterPartials = 0;
    float cutoff = 0.0f, reso = 0.0f, filterDrive = 0.0f, filterMix = 0.0f;

    float enhanceTuneHz = 0.0f, enhance = 0.0f;
    int enhanceType = 0;

    int compressorType = 0;
    float compressorAmount = 0.0f, compressorRelease = 0.0f;
};

PhatFilterSettings phatFilterSettingsOf (const SlotReader& read) noexcept
{
    PhatFilterSettings s;
    s.bandpassOn = read.on (SlotValue::utilDonkeyBpOn);
    if (s.bandpassOn)
    {
        s.bandpassType = read.integer (SlotValue::utilDonkeyBpType);
        s.bandpassLow = read.modulated (SlotValue::utilDonkeyBpLow, kRowPhatBpLow);
        s.bandpassHigh = read.modulated (SlotValue::utilDonkeyBpHigh, kRowPhatBpHigh);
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
        s.stageAmount[k] = read.modulated (entries[1], kRowPhatDistAmount + k);
        s.stageOn[k] = s.stageAmount[k] > 0.0001f;
        if (! s.stageOn[k])
            continue;

        s.stageType[k] = read.integer (entries[0]);
        s.stageFreq[k] = read.modulated (entries[2], kRowPhatDistFreq + 2 * k);
        s.stageRange[k] = read.modulated (entries[3], kRowPhatDistFreq + 2 * k + 1) * 0.01f;
    }

    s.filterType = read.integer (SlotValue::utilDonkeyFilterType);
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
    if (s.bandpassOn)
        x = phatBandpassTick (state.bandpass, x, true, s.bandpassType, s.bandpassLow, s.bandpassHigh, s.bandpassLowRes,
                              s.bandpassHighRes, s.bandpassMix, sampleRate);

    for (int k = 0; k < 3; ++k)
        if (s.stageOn[k])
            x = phatDistortionTick (state.distortion[k], s.stageType[k], x, s.stageAmount[k], s.stageFreq[k],
                                    s.stageRange[k], sampleRate);

    x = phatFilterTick (state.filter, s.filterType, s.filterPartials, x, s.cutoff, s.reso, s.filterDrive, s.filterMix,
                        sampleRate);

    x = phatEnhancerTick (state.enhancerLowpass, state.enhancerDesign.get (s.enhanceTuneHz, sampleRate), s.enhanceType,
                          x, s.enhance);

    return phatCompressorTick (state.compressorEnvelope, state.compressorGainReductionDb, state.compressorAttack,
                               state.compressorRelease, s.compressorType, x, s.compressorAmount, s.compressorRelease,
                               sampleRate);
}
} // namespace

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
            auto& state = context.dsp.distortion.clipDistortion[channel][stage];
            float* x = channels[channel];
            for (int i = 0; i < numSamples; ++i)
                x[i] = clipDistortionTick (state, x[i], settings);
        }
}

void processWaveshaperBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    const SlotReader read { context };
    const auto settings = waveshaperSettingsOf (context, read);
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
        auto& state = context.dsp.distortion.phatFilter[channel];
        float* x = channels[channel];

        if (s.bandpassOn)
            for (int i = 0; i < numSamples; ++i)
                x[i] = phatBandpassTick (state.bandpass, x[i], true, s.bandpassType, s.bandpassLow, s.bandpassHigh,
                                         s.bandpassLowRes, s.bandpassHighRes, s.bandpassMix, sampleRate);

        for (int k = 0; k < 3; ++k)
            if (s.stageOn[k])
                for (int i = 0; i < numSamples; ++i)
                    x[i] = phatDistortionTick (state.distortion[k], s.stageType[k], x[i], s.stageAmount[k], s.stageFreq[k],
                                               s.stageRange[k], sampleRate);

        for (int i = 0; i < numSamples; ++i)
            x[i] = phatFilterTick (state.filter, s.filterType, s.filterPartials, x[i], s.cutoff, s.reso, s.filterDrive,
                                   s.filterMix, sampleRate);

        phatEnhancerRun (state.enhancerLowpass, state.enhancerDesign.get (s.enhanceTuneHz, sampleRate), s.enhanceType, x,
                         numSamples, s.enhance);
        phatCompressorRun (state.compressorEnvelope, state.compressorGainReductionDb, state.compressorAttack,
                           state.compressorRelease, s.compressorType, x, numSamples, s.compressorAmount,
                           s.compressorRelease, sampleRate);
    }
}

void noteOnDistortionFamily (const SlotContext& context) noexcept
{
    const auto& params = context.parameters;
    if ((ModuleKind) params.getInt (SlotValue::kind) != ModuleKind::utility
        || (UtilKind) params.getInt (SlotValue::utilKind) != UtilKind::phatFilter)
        return;

    for (auto& channel : context.dsp.distortion.phatFilter)
        channel.filter.clearNoteRecords();
}
