#include "EqModule.h"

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
static_assert (kFirstFreqRow + kModulatedBands - 1 == modRow ("eqFreq6")
               && kFirstGainRow + kModulatedBands - 1 == modRow ("eqGain6")
               && kFirstQRow + kModulatedBands - 1 == modRow ("eqQ6"));
constexpr int kDriveRow = modRow ("eqOffset");
constexpr int kFreqOffsetRow = modRow ("eqFreqOffset");
constexpr int kOutputGainRow = modRow ("eqGainOut");

float runBand (const EqBandDesign& design, EqBandMemory& memory, float y) noexcept
{
    if (design.hasPeak)
        y = biquadTick (memory.bellPeak, design.peak, y);

    for (int i = 0; i < design.sectionCount; ++i)
        y = biquadTick (memory.sections[i], design.sections[i], y);

    if (design.onePole != EqOnePole::none)
    {
        const float a = design.onePoleCoefficient;
        const float z = finiteOrZero ((1.0f - a) * y + a * memory.onePole);
        memory.onePole = z;
        y = design.onePole == EqOnePole::lowPass ? z : y - z;
    }

    return y;
}

// One biquad section of a band for both channels.
struct EqSectionPair
{
    const BiquadCoefficients* coefficients;
    BiquadState* left;
    BiquadState* right;
};

void runSectionBlock (const EqSectionPair& section, float* left, float* right, int numSamples) noexcept
{
    const BiquadCoefficients c = *section.coefficients;
    BiquadState a = *section.left, b = *section.right;
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = biquadTick (a, c, left[i]);
        right[i] = biquadTick (b, c, right[i]);
    }
    *section.left = a;
    *section.right = b;
}

// Sections in series over the run, two to a set of four lanes (both channels side by side),
// section k running k samples behind the first, so that the recursions overlap. Each lane's step
// is one section and channel's biquadTick with the same operations in the same order, so every
// sample leaves each section with the same bits as from a sample-by-sample chain.
using EqLanes = float __attribute__ ((vector_size (16)));
using EqLaneBits = uint32_t __attribute__ ((vector_size (16)));

struct EqLaneSections
{
    EqLanes b0, b1, b2, a1, a2;
    EqLanes x1, x2, y1, y2;
};

// Lanes: left and right of section `first`, then left and right of section `first + 1`.
EqLaneSections loadLanes (const EqSectionPair* sections) noexcept
{
    const auto& p = *sections[0].coefficients;
    const auto& q = *sections[1].coefficients;
    const auto& l0 = *sections[0].left;
    const auto& r0 = *sections[0].right;
    const auto& l1 = *sections[1].left;
    const auto& r1 = *sections[1].right;
    return { EqLanes { p.b0, p.b0, q.b0, q.b0 }, EqLanes { p.b1, p.b1, q.b1, q.b1 },
             EqLanes { p.b2, p.b2, q.b2, q.b2 }, EqLanes { p.a1, p.a1, q.a1, q.a1 },
             EqLanes { p.a2, p.a2, q.a2, q.a2 },
             EqLanes { l0.x1, r0.x1, l1.x1, r1.x1 }, EqLanes { l0.x2, r0.x2, l1.x2, r1.x2 },
             EqLanes { l0.y1, r0.y1, l1.y1, r1.y1 }, EqLanes { l0.y2, r0.y2, l1.y2, r1.y2 } };
}

void storeLanes (const EqLaneSections& lanes, const EqSectionPair* sections) noexcept
{
    BiquadState* const states[4] = { sections[0].left, sections[0].right, sections[1].left, sections[1].right };
    for (int lane = 0; lane < 4; ++lane)
        *states[lane] = { lanes.x1[lane], lanes.x2[lane], lanes.y1[lane], lanes.y2[lane] };
}

// biquadTick on four lanes at once (the same operations, lane by lane).
EqLanes tickLanes (EqLaneSections& s, EqLanes x) noexcept
{
    const EqLanes history = (s.b1 * s.x1 + s.b2 * s.x2) - (s.a1 * s.y1 + s.a2 * s.y2);
    const EqLanes y = s.b0 * x + history;
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    const auto bits = (EqLaneBits) y;
    const auto bad = (EqLaneBits) ((bits & 0x7f800000u) == 0x7f800000u);
    return (EqLanes) (bits & ~bad);
}

using EqLaneInts = int32_t __attribute__ ((vector_size (16)));

EqLanes laneBlend (EqLaneInts mask, EqLanes taken, EqLanes otherwise) noexcept
{
    const auto m = (EqLaneBits) mask;
    return (EqLanes) (((EqLaneBits) taken & m) | ((EqLaneBits) otherwise & ~m));
}

template <int vectors>
void runSkewedSectionsBlock (const EqSectionPair* sections, float* left, float* right, int numSamples) noexcept
{
    constexpr int last = 2 * vectors - 1;

    if (numSamples <= 0)
        return;

    EqLaneSections lanes[vectors];
    EqLanes out[vectors] = {};
    for (int v = 0; v < vectors; ++v)
        lanes[v] = loadLanes (sections + 2 * v);

    // Step t runs section k on sample t - k. The lanes of section k take the previous step's
    // output of section k - 1, which is that sample's.
    auto inputs = [&] (EqLanes* in, float inLeft, float inRight)
    {
        in[0] = EqLanes { inLeft, inRight, out[0][0], out[0][1] };
        for (int v = 1; v < vectors; ++v)
            in[v] = EqLanes { out[v - 1][2], out[v - 1][3], out[v][0], out[v][1] };
    };

    // At the start and the end of the run some sections have no sample at a step: they step
    // anyway and then take their state back, so each section meets exactly its samples in order.
    // What such a lane passes on is read by no section that has a sample.
    auto maskedStep = [&] (int t)
    {
        EqLanes in[vectors];
        inputs (in, t < numSamples ? left[t] : 0.0f, t < numSamples ? right[t] : 0.0f);
        const EqLaneInts now { t, t, t, t };
        const EqLaneInts first { t - numSamples, t - numSamples, t - numSamples, t - numSamples };

        for (int v = 0; v < vectors; ++v)
        {
            const EqLaneInts section { 2 * v, 2 * v, 2 * v + 1, 2 * v + 1 };
            const EqLaneInts running = (section <= now) & (section > first);
            const EqLaneSections before = lanes[v];
            out[v] = tickLanes (lanes[v], in[v]);
            lanes[v].x1 = laneBlend (running, lanes[v].x1, before.x1);
            lanes[v].x2 = laneBlend (running, lanes[v].x2, before.x2);
            lanes[v].y1 = laneBlend (running, lanes[v].y1, before.y1);
            lanes[v].y2 = laneBlend (running, lanes[v].y2, before.y2);
        }

        if (t >= last)
        {
            left[t - last] = out[vectors - 1][2];
            right[t - last] = out[vectors - 1][3];
        }
    };

    const int end = numSamples + last;
    int t = 0;
    for (; t < last; ++t)
        maskedStep (t);

    for (; t < numSamples; ++t)
    {
        EqLanes in[vectors];
        inputs (in, left[t], right[t]);
        for (int v = 0; v < vectors; ++v)
            out[v] = tickLanes (lanes[v], in[v]);
        left[t - last] = out[vectors - 1][2];
        right[t - last] = out[vectors - 1][3];
    }

    for (; t < end; ++t)
        maskedStep (t);

    for (int v = 0; v < vectors; ++v)
        storeLanes (lanes[v], sections + 2 * v);
}

// A chain of sections in order over the run: eight at a time, then the even rest, then one.
void runSectionChain (const EqSectionPair* sections, int count, float* left, float* right, int numSamples) noexcept
{
    int next = 0;
    for (; next + 7 < count; next += 8)
        runSkewedSectionsBlock<4> (sections + next, left, right, numSamples);
    switch ((count - next) / 2)
    {
        case 3: runSkewedSectionsBlock<3> (sections + next, left, right, numSamples); next += 6; break;
        case 2: runSkewedSectionsBlock<2> (sections + next, left, right, numSamples); next += 4; break;
        case 1: runSkewedSectionsBlock<1> (sections + next, left, right, numSamples); next += 2; break;
        default: break;
    }
    if (next < count)
        runSectionBlock (sections[next], left, right, numSamples);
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
        memories[channel]->onePole = z;
    }
}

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

void EqState::reset() noexcept
{
    for (int pass = 0; pass < usedPasses; ++pass)
        for (auto& channel : memory[pass])
            std::fill (channel, channel + usedBands, EqBandMemory {});

    usedPasses = 0;
    usedBands = 0;
}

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
    const int bandCount = easyMode ? 3 : std::clamp (cache.getInt (SlotValue::eqBandCount), 0, kEqMaxBands);
    const float drive = context.modulate (kDriveRow, cache.get (SlotValue::eqOffset));
    const float frequencyFactor = eq.frequencyFactor.get (
        context.modulate (kFreqOffsetRow, cache.get (SlotValue::eqFreqOffset)), semitonesToFactor);

    plan.running = 0;
    plan.passes = 0;

    // The values every band's settings share besides its own, as the designs were made with them.
    // When they change, no band's values may stand in for its settings until it is designed again.
    const EqSharedDesignInputs shared { easyMode ? 1 : 0, drive, frequencyFactor };
    if (std::memcmp (&eq.designedShared, &shared, sizeof (shared)) != 0)
    {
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

            plan.designs[plan.running] = &eq.designs[b];
            plan.bands[plan.running++] = b;
        }

        plan.passes = std::clamp (cache.getInt (SlotValue::stack), 1, kEqMaxPasses);
        eq.usedPasses = std::max (eq.usedPasses, plan.passes);
        eq.usedBands = std::max (eq.usedBands, bandCount);
    }

    plan.outputGain = eq.outputGain.get (context.modulate (kOutputGainRow, cache.get (SlotValue::eqGainOut)),
                                         decibelsToGain);
}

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

void processEqKindBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    auto& eq = context.dsp.eq;
    makeEqPlan (context, eq.pairPlan);
    const auto& plan = eq.pairPlan;
    float* const left = channels[0];
    float* const right = channels[1];

    for (int channel = 0; channel < 2; ++channel)
        eq.eqAnalyserRings[0][channel].pushBlock (channels[channel], numSamples);

    // Every band of every pass in order, as one chain of sections up to each one-pole step: the
    // sections of all bands then overlap four at a time.
    constexpr int chainCapacity = 32;
    EqSectionPair chain[chainCapacity];
    int count = 0;
    auto add = [&] (const BiquadCoefficients& coefficients, BiquadState& stateLeft, BiquadState& stateRight)
    {
        if (count == chainCapacity)
        {
            runSectionChain (chain, count, left, right, numSamples);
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
                runSectionChain (chain, count, left, right, numSamples);
                count = 0;
                runOnePoleBlock (design, memoryLeft, memoryRight, left, right, numSamples);
            }
        }

    runSectionChain (chain, count, left, right, numSamples);

    const float outputGain = plan.outputGain;
    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = 0; i < numSamples; ++i)
            channels[channel][i] *= outputGain;
        eq.eqAnalyserRings[1][channel].pushBlock (channels[channel], numSamples);
    }
}

float processEqKind (const SlotContext& context, int channel, float x) noexcept
{
    EqChannelPlan plan;
    makeEqPlan (context, plan);
    return runEqPlan (context.dsp.eq, plan, channel, x);
}

float processEqKindPaired (const SlotContext& context, int channel, float x) noexcept
{
    auto& eq = context.dsp.eq;
    if (channel == 0)
        makeEqPlan (context, eq.pairPlan);
    return runEqPlan (eq, eq.pairPlan, channel, x);
}
