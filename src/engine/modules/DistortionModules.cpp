/*
 * Runs the Distortion kind, either one sample of one channel at a time or a whole two-channel
 * piece, and looks after the states and cached designs of the distortion family. Both forms read
 * the settings through a SlotReader, choose a curve and send the signal through a stack of stages,
 * where each stage takes the mixed output of the one before. Smoother values, phases, held samples
 * and resonator memories belong to one channel and one stage and carry over between calls, so a
 * change to the arithmetic of one form has to be made in the other too. The caches remake a design
 * when the bits of its inputs change, and otherwise hand back the stored one.
 */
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

// Modulation destination rows.
constexpr int kRowDistDrive = modRow ("distDrive");
constexpr int kRowDistBias = modRow ("distBias");
constexpr int kRowDistMix = modRow ("distMix");
constexpr int kRowDistTone = modRow ("distTone");
constexpr int kRowDistFreq = modRow ("distFreq");

using DistortionSupport::SlotReader;
using Dsp::finiteOrZero;
using Dsp::percentFraction;

// Cache keys hold bit patterns, not float values: a NaN then matches itself, which a float
// comparison would deny, while 0.0 and -0.0 count as different inputs.
uint32_t bitsOf (float v) noexcept { return std::bit_cast<uint32_t> (v); }
// A double fills two key words, and both are needed: 44100.0 and 48000.0 both have a low word of 0
// and differ only in the high word (0x40E58880 against 0x40E77000).
uint32_t lowBitsOf (double v) noexcept { return (uint32_t) std::bit_cast<uint64_t> (v); }
uint32_t highBitsOf (double v) noexcept { return (uint32_t) (std::bit_cast<uint64_t> (v) >> 32); }
} // namespace

//==============================================================================
float DistortionState::shapedBiasOf (int curve, float bias) noexcept
{
    // The curve's output at the bias alone, which is what a silent input would give. It is the
    // same for each sample until the curve or the bias changes, so the curve is not evaluated a
    // second time per sample.
    if (shapedBiasInputs.changed ({ (uint32_t) curve, bitsOf (bias) }))
        shapedBias = shapeDistortion (curve, bias);
    return shapedBias;
}

// The divisor of saturatorCore, kept because it depends on the gain alone and not on the signal.
float DistortionState::tanhOfGain (float gain) noexcept
{
    if (saturatorInputs.changed ({ bitsOf (gain) }))
        tanhOfSaturatorGain = Dsp::approxTanh (gain);
    return tanhOfSaturatorGain;
}

// The returned reference points at the stored settings, so a later call with other inputs changes
// what an earlier caller still holds. An input added to makeClipDistortionSettings must join the
// key as well, otherwise a change of it alone leaves the old settings in use.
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
    // The key test stands before readsCurve so that it runs on each call. With the order swapped,
    // a drawn curve would skip it: going from design A to a drawn curve and back to A would then
    // find the key of A unchanged and return the drawn curve's design.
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
    // The switches enter the key as 1 or 0 and the filter kind as its integer value, so that one
    // flat list of 32-bit words covers the whole design.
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

// Has to be repeated when the sample rate changes, since the PhatFilter channels take the rate
// here and reset() does not pass one on.
void DistortionFamilyState::prepare (double sampleRate)
{
    for (auto& channel : phatFilter)
        channel.prepare (sampleRate);

    // The display rings are cleared here and not in reset(), so a plain reset leaves the drawn
    // history in place.
    scopeRings[0].clear();
    scopeRings[1].clear();

    // Comes last, so that processing starts from the initial state at the new rate.
    reset();
}

// Returns the signal memories of the family to their starting values without touching the sample
// rate. The resonator curves of the Distortion kind keep their memories in context.dsp.filters, so
// those are not cleared here.
void DistortionFamilyState::reset()
{
    distortionKind.reset();

    // Each channel is an array with one state per stage, and assigning a default-constructed state
    // brings back the initial values declared in the type.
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
    // The sample form reads its settings anew on each call, so modulation can act per sample. The
    // caller must pass the samples of a channel in order and once each, because a call advances
    // that channel's stage states.
    const SlotReader read { context };
    auto& state = context.dsp.distortion.distortionKind;
    const double sampleRate = context.host.sampleRate;

    // An out-of-range selector lands on the nearest end: -3 gives curve 0 and 25 gives curve 20.
    const int curve = std::clamp (read.integer (SlotValue::distCurve), 0, 20);
    // The clamp holds the stored value to 1 .. 20 before read.bent applies the modulation row; the
    // result is not clamped again here.
    const float drive = read.bent (kRowDistDrive, std::clamp (read.raw (SlotValue::distDrive), 1.0f, 20.0f));
    const int stages = read.stackStages();
    // The dry and wet shares add up to 1 in each stage. With mix 0.25, a stage input of 0.8 and a
    // shaped value of 0.4 give 0.8 * 0.75 + 0.4 * 0.25 = 0.7, which the next stage then takes as
    // its input.
    const float mix = percentFraction (read.modulated (SlotValue::distMix, kRowDistMix));

    // The parameters are the same for every stage within one sample, so they are read once.
    auto bias = [&] { return read.bent (kRowDistBias, std::clamp (read.raw (SlotValue::distBias), -1.0f, 1.0f)); };
    // Bias, tone and frequency are lambdas so that only the curves that use them pay for the read.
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
            // What the clipper gives for a zero input. Subtracting the clamped bias matters if
            // modulation takes b past 1: with b = 1.3 silence clips to 1, and 1 - 1 is 0, while 1
            // - 1.3 would leave an offset of -0.3.
            const float shapedBias = std::clamp (b, -1.0f, 1.0f);

            for (int stage = 0; stage < stages; ++stage)
            {
                // With drive 4 and bias 0.25, an input of 0.1 gives 0.65 - 0.25 = 0.4, and an
                // input of 1 clips to 1 and gives 0.75. An input of -1 gives -1.25, so the
                // compensated output can pass -1.
                const float clipped = std::clamp (x * drive + b, -1.0f, 1.0f) - shapedBias;
                // The smoother ticks even at full tone, where its output has no weight, so its
                // memory is current when the tone is turned down. A step from 0 to 1 gives 0.35,
                // then 0.5775.
                const float smoothed = toneSmootherTick (state.clipSmoother[channel][stage], clipped);
                // Tone 1 gives the unsmoothed signal and tone 0 the smoothed one.
                const float shaped = t * clipped + (1.0f - t) * smoothed;
                x = finiteOrZero (x * (1.0f - mix) + shaped * mix);
            }
            return x;
        }

        case DistCurve::saturator:
        {
            // Maps drive 1 to a gain of 1.09 and drive 20 to 2.8, with a ceiling of 10 from drive
            // 100 on. A negative drive gives 1, which keeps tanh (gain), the divisor, well away
            // from 0.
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
            // The table is optional: a null pointer selects the sine shaper in the stage loop.
            const CurveTable* table = context.curve (context.snapshots.distCurveSnapshot);
            auto& ring = context.dsp.distortion.scopeRings[channel];

            for (int stage = 0; stage < stages; ++stage)
            {
                // The ring takes the input of each stage before drive and bias, so three stages
                // push three values per sample.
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
                // Each stage has its own phase, which this call moves on by one sample, so a stage
                // must be ticked exactly once per sample to hold the modulation rate.
                const float y = warbleTick (state.warblePhase[channel][stage], x, drive, sampleRate);
                x = x * (1.0f - mix) + y * mix;
            }
            return x;

        case DistCurve::decimator:
            for (int stage = 0; stage < stages; ++stage)
            {
                // At 48 kHz a drive of 5 divides the rate by 10 * 4 + 2 = 42, so a new value is
                // taken about 1143 times a second; between those moments the held one repeats.
                const float y = decimatorTick (state.decimator[channel][stage], x, drive, sampleRate);
                x = finiteOrZero (x * (1.0f - mix) + y * mix);
            }
            return x;

        case DistCurve::resonator:
        {
            const float f = resonatorHz();
            // Tone 0 .. 1 maps to feedback 0.3 .. 0.97, so 0.5 gives 0.635. The top stays below 1
            // so that the ringing dies away.
            const float feedback = 0.3f + 0.67f * tone();

            for (int stage = 0; stage < stages; ++stage)
            {
                auto& section = context.dsp.filters.filterKindSection (channel, stage);
                // The tanh comes before the resonator, so drive saturates what enters the loop and
                // leaves its feedback unchanged.
                const float y = delayResonatorTick (section.resonator, Dsp::approxTanh (drive * x), f, feedback, sampleRate);
                x = x * (1.0f - mix) + y * mix;
            }
            return x;
        }

        case DistCurve::resonatorEven:
        case DistCurve::resonatorOdd:
        {
            const bool odd = curve == (int) DistCurve::resonatorOdd;
            // One design serves all stages, as they differ only in their memories.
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
                // For a curve that is tanh, drive 2, bias 0.3 and input 0.5 give tanh (1.3) - tanh
                // (0.3), about 0.862 - 0.291 = 0.571, and input 0 gives exactly 0.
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
        // Copying through memcpy lets x start at any float address; reading through a Lanes
        // pointer would demand the alignment of the vector type.
        std::memcpy (&lanes, x + i, sizeof (lanes));
        lanes = Dsp::approxTanh (drives * lanes);
        std::memcpy (driven + i, &lanes, sizeof (lanes));
    }
    // Takes the values left over after the groups of four: for n = 10 the lanes cover 0 .. 7 and
    // this loop 8 and 9.
    for (; i < n; ++i)
        driven[i] = Dsp::approxTanh (drive * x[i]);
}

// A multiple of four, so only a last, shorter run reaches the one-value loop. A count of 150
// splits into runs of 64, 64 and 22.
constexpr int drivenRunLength = 64;

// Runs of up to 64 values with their driven input beside them; `body` runs the stage's recursion
// over each run.
template <typename Body>
void forEachDrivenRun (float* values, int count, float drive, Body&& body) noexcept
{
    // The driven values of a run are finished before `body` starts, so `body` may overwrite the
    // run in place. This works because the tanh depends on the stage's input alone and not on its
    // feedback.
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
        // Lanes 2 and 3 start at zero and are fed zeros; their results are not read back.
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
        // Both channels are driven before the sample loop, which writes its output over the same
        // input.
        driveThroughTanh (l + start, drivenLeft, n, drive);
        driveThroughTanh (r + start, drivenRight, n, drive);

        for (int i = 0; i < n; ++i)
        {
            Lanes v { drivenLeft[i], drivenRight[i], 0.0f, 0.0f };
            for (int b = 0; b < bands; ++b)
            {
                // The grouping of the sums is part of the result: float addition rounds at each
                // step, so regrouping could change the last bits and part this form from the
                // one-sample biquad.
                const Lanes history = (b1[b] * x1[b] + b2[b] * x2[b]) - (a1[b] * y1[b] + a2[b] * y2[b]);
                const Lanes y = b0[b] * v + history;
                // The older value moves first; writing x1 before x2 would put the new input in
                // both places. The y pair follows the same rule.
                x2[b] = x1[b];
                x1[b] = v;
                y2[b] = y1[b];
                y1[b] = y;
                // The bands run in series, so this becomes the next band's input. An exponent of
                // all ones marks infinity or NaN: infinity is 0x7f800000 and matches, 1.0 is
                // 0x3f800000 and does not. The choice is made per lane, so a non-finite left value
                // does not silence the right channel.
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
        // Until this point the memories live only in the local lanes; storing them lets the next
        // piece go on from the last sample. The braces fill by position, so the order x1, x2, y1,
        // y2 must match the band state.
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
    // Settings are read once and hold for the whole piece, so the caller sets how finely
    // modulation is followed by the length it passes. Both channel pointers are used, and the
    // samples are replaced in place.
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

            // Stage 1 must start only after stage 0 has gone over the whole run, as it reads the
            // samples that stage 0 wrote. The channels share no memory here, so their order does
            // not matter.
            for (int channel = 0; channel < 2; ++channel)
                for (int stage = 0; stage < stages; ++stage)
                {
                    float* x = channels[channel];
                    // The recursion works on a local copy, which has to be stored after the loop
                    // or the next piece would begin from an old value.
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
                    // The saturator gain takes the place of the drive here, so `driven` holds tanh
                    // (gain * x). At gain 2.8 an input of 0.5 gives tanh (1.4) / tanh (2.8), about
                    // 0.885 / 0.993 = 0.89.
                    forEachDrivenRun (channels[channel], numSamples, saturatorGain, [&] (float* x, const float* driven, int count)
                    {
                        // The lambda runs once per run of up to 64 samples, so the smoother is
                        // loaded and stored each time to join one run to the next.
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
                // Samples form the outer loop here, unlike the other curves, because of the ring:
                // two stages must push sample 0 stage 0, sample 0 stage 1, then sample 1 stage 0.
                // Stage by stage, the audio would be the same but the drawn trace would not.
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
                    // A reference, so the held value and phase are updated directly and need no
                    // store after the loop.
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
                    // Only the tanh can be done ahead in groups; the resonator feeds back on
                    // itself and must take its samples one by one in order.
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

            // Both channels go through a stage together, so the pair function needs the sections
            // of channels 0 and 1 for the same stage.
            for (int stage = 0; stage < stages; ++stage)
                runHarmonicResonatorPair (context.dsp.filters.filterKindSection (0, stage).harmonicResonator,
                                          context.dsp.filters.filterKindSection (1, stage).harmonicResonator, design,
                                          channels, numSamples, drive, mix);
            return;
        }

        default:
        {
            const float b = bias();
            // Worked out once for the piece and handed to each stage, so that all of them subtract
            // the same offset.
            const float shapedBias = state.shapedBiasOf (curve, b);

            for (int channel = 0; channel < 2; ++channel)
                for (int stage = 0; stage < stages; ++stage)
                    shapeDistortionStage (curve, channels[channel], numSamples, drive, b, shapedBias, mix);
            return;
        }
    }
}
