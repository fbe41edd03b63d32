/*
 * Runs a multi-band equaliser for one slot, as a chain of filter bands that can be repeated in
 * series. A planning step reads the slot's parameters, redesigns the bands whose inputs changed
 * and lists the running ones; the sample and block paths then run audio through that list, apply
 * the output gain and feed the analyser rings before and after. Designs are shared by both
 * channels and by the passes, while filter memory is separate per pass, channel and band. The
 * paired entry point needs channel 0 before channel 1, because only channel 0 makes the plan.
 */
#include "EqModule.h"

#include "BiquadChainLanes.h"
#include "DspPrimitives.h"
#include "engine/SlotContext.h"
#include "engine/SlotDsp.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ModDestination.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using Thudvane::modRow;
using Dsp::decibelsToGain;
using Dsp::finiteOrZero;

// Modulation rows: bands 1 to 6 have frequency, gain and Q rows; bands 7 to 16 are not modulated.
constexpr int kFirstFreqRow = modRow ("eqFreq1");
constexpr int kFirstGainRow = modRow ("eqGain1");
constexpr int kFirstQRow = modRow ("eqQ1");
constexpr int kModulatedBands = 6;
// A band's row is found as first row + band index, so the rows of bands 1 to 6 must be
// consecutive; the sixth has to sit exactly 5 after the first.
static_assert (kFirstFreqRow + kModulatedBands - 1 == modRow ("eqFreq6")
               && kFirstGainRow + kModulatedBands - 1 == modRow ("eqGain6")
               && kFirstQRow + kModulatedBands - 1 == modRow ("eqQ6"));
constexpr int kDriveRow = modRow ("eqOffset");
constexpr int kFreqOffsetRow = modRow ("eqFreqOffset");
constexpr int kOutputGainRow = modRow ("eqGainOut");

// Peak, sections and one-pole run in series, each fed by the one before. processEqKindBlock builds
// its chain in the same order, so a change here has to be made there too.
float runBand (const EqBandDesign& design, EqBandMemory& memory, float y) noexcept
{
    if (design.hasPeak)
        y = biquadTick (memory.bellPeak, design.peak, y);

    for (int i = 0; i < design.sectionCount; ++i)
        y = biquadTick (memory.sections[i], design.sections[i], y);

    if (design.onePole != EqOnePole::none)
    {
        // The low pass moves towards the input by 1 - a, and the high pass is the input minus
        // that. With a = 0.75, an empty memory and y = 1, z is 0.25: the low pass returns 0.25 and
        // the high pass 0.75. The stored value feeds the next sample, so a NaN kept there would
        // carry on into later output; hence finiteOrZero before storing.
        const float a = design.onePoleCoefficient;
        const float z = finiteOrZero ((1.0f - a) * y + a * memory.onePole);
        memory.onePole = z;
        y = design.onePole == EqOnePole::lowPass ? z : y - z;
    }

    return y;
}

// The one-pole step of an odd-order Low pass or High pass band over the run, both channels.
void runOnePoleBlock (const EqBandDesign& design, EqBandMemory& memoryLeft, EqBandMemory& memoryRight, float* left,
                      float* right, int numSamples) noexcept
{
    const float a = design.onePoleCoefficient;
    const bool lowPass = design.onePole == EqOnePole::lowPass;
    float* const channels[2] = { left, right };
    EqBandMemory* const memories[2] = { &memoryLeft, &memoryRight };

    for (int channel = 0; channel < 2; ++channel)
    {
        float* samples = channels[channel];
        float z = memories[channel]->onePole;
        for (int i = 0; i < numSamples; ++i)
        {
            const float y = samples[i];
            z = finiteOrZero ((1.0f - a) * y + a * z);
            samples[i] = lowPass ? z : y - z;
        }
        // Written back so that the next block, or the per-sample path, continues from the last
        // sample.
        memories[channel]->onePole = z;
    }
}

// The sample rate is not part of the comparison, so a new rate takes effect only after
// invalidateDesigns, which prepare calls.
const EqBandDesign& designFor (EqState& eq, int band, const EqBandSettings& settings, double sampleRate) noexcept
{
    // Bitwise comparison: the design is redone whenever any input differs in any bit.
    if (! eq.designed[band] || std::memcmp (&eq.designedSettings[band], &settings, sizeof (EqBandSettings)) != 0)
    {
        designEqBand (eq.designs[band], settings, sampleRate);
        eq.designedSettings[band] = settings;
        eq.designed[band] = true;
    }

    return eq.designs[band];
}

// 12 semitones give 2, 0 give 1 and -12 give 0.5.
float semitonesToFactor (float semitones) noexcept
{
    return std::pow (2.0f, semitones / 12.0f);
}

static_assert (sizeof (EqBandSettings) == 8 * sizeof (float), "settings are compared bitwise: no padding");
} // namespace

//==============================================================================
void EqState::prepare (double)
{
    for (auto& pair : eqAnalyserRings)
        for (auto& ring : pair)
            ring.clear();

    invalidateDesigns();
    frequencyFactor.invalidate();
    outputGain.invalidate();
    reset();
}

// Clears only the area used since the last reset: after at most 2 passes and 5 bands, that is
// bands 0 to 4 of passes 0 and 1. This relies on makeEqPlan raising both marks before a band runs.
void EqState::reset() noexcept
{
    for (int pass = 0; pass < usedPasses; ++pass)
        for (auto& channel : memory[pass])
            std::fill (channel, channel + usedBands, EqBandMemory {});

    usedPasses = 0;
    usedBands = 0;
}

// Clearing `designed` is what forces a redesign; with `parametersCurrent` alone cleared, designFor
// would still keep a design whose settings compare equal.
void EqState::invalidateDesigns() noexcept
{
    std::fill (std::begin (designed), std::end (designed), false);
    std::fill (std::begin (parametersCurrent), std::end (parametersCurrent), false);
}

//==============================================================================
namespace
{
// The band's parameter values as the module reads them this sample.
EqBandParameters readBandParameters (const SlotContext& context, int b) noexcept
{
    const auto& cache = context.parameters;
    const bool modulated = b < kModulatedBands;
    auto value = [&] (int firstRow, int entry)
    {
        const float v = cache.get (entry + b);
        // Bands from index 6 up must skip modulate, since firstRow + b would then lie past the
        // last row of their group.
        return modulated ? context.modulate (firstRow + b, v) : v;
    };

    EqBandParameters p;
    p.type = cache.getInt (SlotValue::eqType + b);
    p.slopeIndex = cache.getInt (SlotValue::eqSlope + b);
    p.resMode = cache.getInt (SlotValue::eqResMode + b);
    p.frequency = value (kFirstFreqRow, SlotValue::eqFreq);
    p.gain = value (kFirstGainRow, SlotValue::eqGain);
    p.q = value (kFirstQRow, SlotValue::eqQ);
    p.lowGain = cache.get (SlotValue::eqLowGain + b);
    p.highGain = cache.get (SlotValue::eqHighGain + b);
    return p;
}

static_assert (sizeof (EqBandParameters) == 8 * sizeof (float), "parameters are compared bitwise: no padding");
} // namespace

EqBandSettings eqBandSettings (const SlotContext& context, int b, bool easyMode, float drive,
                               float frequencyFactor) noexcept
{
    return eqBandSettingsFromParameters (readBandParameters (context, b), b, easyMode, drive, frequencyFactor);
}

namespace
{
// Reads this sample's parameters of the slot and designs the running bands (each only when its
// settings changed).
void makeEqPlan (const SlotContext& context, EqChannelPlan& plan) noexcept
{
    const auto& cache = context.parameters;
    auto& eq = context.dsp.eq;

    const bool easyMode = cache.getInt (SlotValue::eqMode) > 0;
    // Easy mode runs three bands whatever the band count says; otherwise the clamp keeps the index
    // inside the per-band arrays.
    const int bandCount = easyMode ? 3 : std::clamp (cache.getInt (SlotValue::eqBandCount), 0, kEqMaxBands);
    const float drive = context.modulate (kDriveRow, cache.get (SlotValue::eqOffset));
    const float frequencyFactor = eq.frequencyFactor.get (
        context.modulate (kFreqOffsetRow, cache.get (SlotValue::eqFreqOffset)), semitonesToFactor);

    // Emptied first, so that with no bands the plan has no passes and the signal only gets the
    // output gain.
    plan.running = 0;
    plan.passes = 0;

    // The values every band's settings share besides its own, as the designs were made with them.
    // When they change, no band's values may stand in for its settings until it is designed again.
    const EqSharedDesignInputs shared { easyMode ? 1 : 0, drive, frequencyFactor };
    if (std::memcmp (&eq.designedShared, &shared, sizeof (shared)) != 0)
    {
        // This covers bypassed bands as well, so one that returns later is checked against the new
        // shared values.
        std::fill (std::begin (eq.parametersCurrent), std::end (eq.parametersCurrent), false);
        eq.designedShared = shared;
    }

    if (bandCount > 0)
    {
        for (int b = 0; b < bandCount; ++b)
        {
            if (cache.isOn (SlotValue::eqBypass + b))
                continue; // a bypassed band keeps its memory untouched

            // The settings are derived (and compared with the design's) only when the band's
            // values differ in any bit from those the current design was made from.
            const auto parameters = readBandParameters (context, b);
            if (! eq.parametersCurrent[b] || ! eq.designed[b]
                || std::memcmp (&eq.designedParameters[b], &parameters, sizeof (EqBandParameters)) != 0)
            {
                designFor (eq, b, eqBandSettingsFromParameters (parameters, b, easyMode, drive, frequencyFactor),
                           context.host.sampleRate);
                eq.designedParameters[b] = parameters;
                eq.parametersCurrent[b] = true;
            }

            // The band number is stored beside the design because memory is indexed by band, not
            // by place in the list. With the second of three bands bypassed, bands holds 0 and 2,
            // and the third band keeps its own history.
            plan.designs[plan.running] = &eq.designs[b];
            plan.bands[plan.running++] = b;
        }

        plan.passes = std::clamp (cache.getInt (SlotValue::stack), 1, kEqMaxPasses);
        // The marks only rise here, so reset still reaches passes and bands that ran before the
        // stack or band count was lowered.
        eq.usedPasses = std::max (eq.usedPasses, plan.passes);
        eq.usedBands = std::max (eq.usedBands, bandCount);
    }

    plan.outputGain = eq.outputGain.get (context.modulate (kOutputGainRow, cache.get (SlotValue::eqGainOut)),
                                         decibelsToGain);
}

// Each pass filters the previous pass's output with its own memory; the output gain is applied
// once, after the last pass.
float runEqPlan (EqState& eq, const EqChannelPlan& plan, int channel, float x) noexcept
{
    eq.eqAnalyserRings[0][channel].push (x);

    float y = x;

    for (int pass = 0; pass < plan.passes; ++pass)
    {
        auto& passMemory = eq.memory[pass][channel];
        for (int i = 0; i < plan.running; ++i)
            y = runBand (*plan.designs[i], passMemory[plan.bands[i]], y);
    }

    y *= plan.outputGain;

    eq.eqAnalyserRings[1][channel].push (y);
    return y;
}
} // namespace

// Parameters are read once and hold for the whole run. Both channels are processed in place, so
// two valid channel pointers are required.
void processEqKindBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    auto& eq = context.dsp.eq;
    makeEqPlan (context, eq.pairPlan);
    const auto& plan = eq.pairPlan;
    float* const left = channels[0];
    float* const right = channels[1];

    // The input has to be captured before filtering, which overwrites the same buffers.
    for (int channel = 0; channel < 2; ++channel)
        eq.eqAnalyserRings[0][channel].pushBlock (channels[channel], numSamples);

    // Every band of every pass in order, as one chain of sections up to each one-pole step: the
    // sections of all bands then overlap four at a time.
    constexpr int chainCapacity = 32;
    BiquadSectionPair chain[chainCapacity];
    int count = 0;
    auto add = [&] (const BiquadCoefficients& coefficients, BiquadState& stateLeft, BiquadState& stateRight)
    {
        // When a 33rd section arrives, the 32 gathered ones run first and a new chain starts. The
        // order of sections is kept, as the new chain works on the samples the first one left
        // behind.
        if (count == chainCapacity)
        {
            runBiquadChainPair (chain, count, left, right, numSamples);
            count = 0;
        }
        chain[count++] = { &coefficients, &stateLeft, &stateRight };
    };

    for (int pass = 0; pass < plan.passes; ++pass)
        for (int b = 0; b < plan.running; ++b)
        {
            const auto& design = *plan.designs[b];
            auto& memoryLeft = eq.memory[pass][0][plan.bands[b]];
            auto& memoryRight = eq.memory[pass][1][plan.bands[b]];

            if (design.hasPeak)
                add (design.peak, memoryLeft.bellPeak, memoryRight.bellPeak);
            for (int i = 0; i < design.sectionCount; ++i)
                add (design.sections[i], memoryLeft.sections[i], memoryRight.sections[i]);

            if (design.onePole != EqOnePole::none)
            {
                // The sections gathered so far come before the one-pole step in the series, so
                // they must have processed the buffers by now.
                runBiquadChainPair (chain, count, left, right, numSamples);
                count = 0;
                runOnePoleBlock (design, memoryLeft, memoryRight, left, right, numSamples);
            }
        }

    // Runs the sections left after the last one-pole step or full chain.
    runBiquadChainPair (chain, count, left, right, numSamples);

    const float outputGain = plan.outputGain;
    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = 0; i < numSamples; ++i)
            channels[channel][i] *= outputGain;
        eq.eqAnalyserRings[1][channel].pushBlock (channels[channel], numSamples);
    }
}

// Makes a plan of its own on each call, so channels may come in any order, at the cost of reading
// the parameters each time.
float processEqKind (const SlotContext& context, int channel, float x) noexcept
{
    EqChannelPlan plan;
    makeEqPlan (context, plan);
    return runEqPlan (context.dsp.eq, plan, channel, x);
}

// Channel 1 uses the plan channel 0 stored for the same sample. The plan points into the slot's
// designs, so these must not be redone between the two calls.
float processEqKindPaired (const SlotContext& context, int channel, float x) noexcept
{
    auto& eq = context.dsp.eq;
    if (channel == 0)
        makeEqPlan (context, eq.pairPlan);
    return runEqPlan (eq, eq.pairPlan, channel, x);
}
