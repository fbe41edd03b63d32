#include "ModulationEffects.h"

#include "ApproxMath.h"

#include "engine/SlotContext.h"
#include "engine/SlotDsp.h"
#include "parameters/ModDestination.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace
{
using Thudvane::modRow;
// Modulation rows of the modules' parameters.
constexpr int kPhaserRateRow = modRow ("utilPhaserRate");
constexpr int kPhaserDepthRow = modRow ("utilPhaserDepth");
constexpr int kPhaserFeedbackRow = modRow ("utilPhaserFeedback");
constexpr int kPhaserMixRow = modRow ("utilPhaserMix");
constexpr int kChorusRateRow = modRow ("utilChorusRate");
constexpr int kChorusDepthRow = modRow ("utilChorusDepth");
constexpr int kChorusMixRow = modRow ("utilChorusMix");
constexpr int kFlangerRateRow = modRow ("utilFlangerRate");
constexpr int kFlangerDepthRow = modRow ("utilFlangerDepth");
constexpr int kFlangerFeedbackRow = modRow ("utilFlangerFeedback");
constexpr int kFlangerMixRow = modRow ("utilFlangerMix");

constexpr float kTwoPi = 6.28318530717958647692f;

// A percentage as a factor, limited to 0..maximum; NaN counts as 0.
float unitPercent (float value, float maximum = 100.0f) noexcept
{
    return value > 0.0f ? std::min (value, maximum) / 100.0f : 0.0f;
}

float channelPhaseOffset (int channel) noexcept
{
    return channel == 0 ? 0.0f : kRightChannelPhaseOffset;
}

// The angle of the LFO's sine at the channel's offset: 0 .. 2 pi.
float lfoAngle (float phase, float phaseOffset) noexcept
{
    const float p = phase + phaseOffset;
    return kTwoPi * (p - std::floor (p));
}

// The phase moves on by one sample's step (the rate over the sample rate).
void stepLfoPhase (float& phase, float phaseStep) noexcept
{
    phase += phaseStep;
    if (phase >= 1.0f)
        phase -= 1.0f;
    if (! (phase >= 0.0f && phase < 1.0f)) // a NaN or runaway rate must not stick
        phase = 0.0f;
}

// The LFO's sine at the channel's offset; then the phase moves on by one sample's step.
float advanceLfo (float& phase, float phaseOffset, float phaseStep) noexcept
{
    const float s = Dsp::approxSinNear (lfoAngle (phase, phaseOffset));
    stepLfoPhase (phase, phaseStep);
    return s;
}

// advanceLfo's result for the phase it last started from. The step is a pure function of the
// phase, the offset and the phase step, so where the phase stands still between samples (a synced
// LFO while the host stands, a held one) the same sine and next phase come back without the sine.
struct LfoStepMemo
{
    uint32_t from = 0;
    bool known = false;
    float sine = 0.0f, next = 0.0f;

    float advance (float& phase, float phaseOffset, float phaseStep) noexcept
    {
        const auto bits = std::bit_cast<uint32_t> (phase);
        if (! known || bits != from)
        {
            from = bits;
            known = true;
            sine = advanceLfo (phase, phaseOffset, phaseStep);
            next = phase;
            return sine;
        }

        phase = next;
        return sine;
    }
};

using Dsp::finiteOrZero;

// A module LFO that may follow the host, as one sample or piece reads its settings: synced, one
// cycle per division with the phase taken from the song position; otherwise the modulated rate
// and a free-running phase. Held, the phase stays at its start.
struct ModuleLfo
{
    bool synced;
    bool held;
    int division;
    float phaseStep;  // the rate over the sample rate

    // Puts the phase where the sample at this song position starts it.
    void place (float& phase, double songPosition) const noexcept
    {
        if (synced)
            phase = hostLockedPhase (songPosition, division);
        if (held)
            phase = 0.0f;
    }

    // The same for every sample of a piece: while the host stands still the song position does
    // too, and the synced phase is worked out once.
    struct PiecePlacement
    {
        const ModuleLfo& lfo;
        const EngineHostContext& host;
        bool followsSong;
        float standingPhase;

        void place (float& phase, int sample) const noexcept
        {
            if (followsSong)
                lfo.place (phase, host.songPositionAt (sample));
            else if (lfo.synced || lfo.held)
                phase = standingPhase;
        }
    };

    PiecePlacement forPiece (const EngineHostContext& host) const noexcept
    {
        float standing = 0.0f;
        place (standing, host.ppqPosition);
        return { *this, host, synced && ! held && host.isPlaying, standing };
    }
};

ModuleLfo moduleLfo (const SlotContext& context, int syncEntry, int divisionEntry, float rateHz) noexcept
{
    return { context.isOn (syncEntry), false, context.getInt (divisionEntry), rateHz / (float) context.host.sampleRate };
}

float lfoRateHz (const SlotContext& context, int syncEntry, int divisionEntry, int rateEntry, int rateRow) noexcept
{
    return context.isOn (syncEntry) ? tempoSyncedRateHz (context.getInt (divisionEntry), context.host.bpm)
                                    : context.modulatedValue (rateEntry, rateRow);
}

ModuleLfo phaserLfo (const SlotContext& context) noexcept
{
    const bool synced = context.isOn (SlotValue::utilPhaserSync);
    float rateHz = lfoRateHz (context, SlotValue::utilPhaserSync, SlotValue::utilPhaserDivision,
                              SlotValue::utilPhaserRate, kPhaserRateRow);

    // Frozen, or free at a standstill: the sweep stands at its start (the left channel at the
    // centre, the right a quarter cycle on), its rate 0.
    const bool held = context.isOn (SlotValue::utilPhaserFreeze) || (! synced && rateHz <= 0.0001f);
    if (held)
        rateHz = 0.0f;

    auto lfo = moduleLfo (context, SlotValue::utilPhaserSync, SlotValue::utilPhaserDivision, rateHz);
    lfo.held = held;
    return lfo;
}

ModuleLfo flangerLfo (const SlotContext& context) noexcept
{
    return moduleLfo (context, SlotValue::utilFlangerSync, SlotValue::utilFlangerDivision,
                      lfoRateHz (context, SlotValue::utilFlangerSync, SlotValue::utilFlangerDivision,
                                 SlotValue::utilFlangerRate, kFlangerRateRow));
}

// The phaser's and flanger's settings other than the LFO, as fractions.
struct SweepSettings
{
    float depth, feedback, mix;
    float depthPercent;
};

SweepSettings sweepSettings (const SlotContext& context, int depthEntry, int depthRow, int feedbackEntry,
                             int feedbackRow, int mixEntry, int mixRow) noexcept
{
    const float depthPercent = context.modulatedValue (depthEntry, depthRow);
    return { unitPercent (depthPercent), unitPercent (context.modulatedValue (feedbackEntry, feedbackRow), 95.0f),
             unitPercent (context.modulatedValue (mixEntry, mixRow)), depthPercent };
}

SweepSettings phaserSettings (const SlotContext& context) noexcept
{
    return sweepSettings (context, SlotValue::utilPhaserDepth, kPhaserDepthRow, SlotValue::utilPhaserFeedback,
                          kPhaserFeedbackRow, SlotValue::utilPhaserMix, kPhaserMixRow);
}

SweepSettings flangerSettings (const SlotContext& context) noexcept
{
    return sweepSettings (context, SlotValue::utilFlangerDepth, kFlangerDepthRow, SlotValue::utilFlangerFeedback,
                          kFlangerFeedbackRow, SlotValue::utilFlangerMix, kFlangerMixRow);
}
} // namespace

void ModulationEffectsState::prepare (double sampleRate)
{
    const auto flangerLength = (size_t) std::max (0, (int) (0.02 * sampleRate)) + 4;
    const auto chorusLength = (size_t) std::max (0, (int) (0.05 * sampleRate)) + 4;

    for (int channel = 0; channel < 2; ++channel)
    {
        chorus[channel].prepare (chorusLength);
        flanger[channel].buffer.allocate (flangerLength);
    }

    reset();
}

void ModulationEffectsState::reset()
{
    for (int channel = 0; channel < 2; ++channel)
    {
        phaser[channel] = {};
        chorus[channel].reset();

        flanger[channel].buffer.clear();
        flanger[channel].writeIndex = 0;
        flanger[channel].phase = 0.0f;
    }
}

float phaserCentreHz (float s, float depthPercent) noexcept
{
    const float sweep = unitPercent (depthPercent) * s;
    return juce::jlimit (100.0f, 8000.0f, 500.0f * Dsp::approxExp2 (2.0f * sweep));
}

namespace
{
// The all-pass section of an LFO value s: second-order, Q 0.7, at the phaser's centre frequency;
// the numerator is the denominator reversed.
BiquadCoefficients phaserAllPass (float s, float depthPercent, double sampleRate) noexcept
{
    const float rate = (float) sampleRate;
    const float centre = phaserCentreHz (s, depthPercent);
    const float w0 = kTwoPi * std::min (centre, 0.49f * rate) / rate;
    const float alpha = Dsp::approxSinNear (w0) / 1.4f;
    const float norm = 1.0f / (1.0f + alpha);
    const float b0 = (1.0f - alpha) * norm;
    const float b1 = -2.0f * Dsp::approxCosNear (w0) * norm;
    return { b0, b1, 1.0f, b1, b0 };
}

// phaserAllPass for the LFO's sines at four angles at once, each lane with the same operations
// (the LFO's sine included), so every design equals phaserAllPass's for its sample.
void phaserAllPassLanes (Dsp::FloatLanes angle, float depthPercent, double sampleRate, BiquadCoefficients* designs) noexcept
{
    using Lanes = Dsp::FloatLanes;
    auto splat = [] (float c) { return Lanes { c, c, c, c }; };

    const float rate = (float) sampleRate;
    const Lanes s = Dsp::approxSinNearLanes (angle);
    const Lanes sweep = splat (unitPercent (depthPercent)) * s;
    const Lanes swept = splat (500.0f) * Dsp::approxExp2 (splat (2.0f) * sweep);
    const Lanes centre = swept < splat (100.0f) ? splat (100.0f) : (splat (8000.0f) < swept ? splat (8000.0f) : swept);
    const Lanes top = splat (0.49f * rate);
    const Lanes w0 = splat (kTwoPi) * (top < centre ? top : centre) / splat (rate);
    const Lanes alpha = Dsp::approxSinNearLanes (w0) / splat (1.4f);
    const Lanes norm = splat (1.0f) / (splat (1.0f) + alpha);
    const Lanes b0 = (splat (1.0f) - alpha) * norm;
    const Lanes b1 = splat (-2.0f) * Dsp::approxCosNearLanes (w0) * norm;

    for (int lane = 0; lane < 4; ++lane)
        designs[lane] = { b0[lane], b1[lane], 1.0f, b1[lane], b0[lane] };
}

// The chain of four sections with feedback (a fraction, at most 0.95), mixed by m.
float phaserChain (PhaserState& state, const BiquadCoefficients& allPass, float x, float feedback, float m) noexcept
{
    float u = x + feedback * state.lastOutput;
    for (auto& stage : state.stages)
        u = Dsp::biquadTickInOrder (allPass, stage, u);

    state.lastOutput = u;
    return finiteOrZero (x * (1.0f - m) + m * state.lastOutput);
}

// phaserChain's steps without the guards, for a piece whose values all stay finite (see
// processPhaserBlock). The design is phaserAllPass's: b2 is 1 (its product is x2 itself), a1 is
// b1 and a2 is b0.
float unguardedPhaserChain (PhaserState& state, const BiquadCoefficients& c, float x, float feedback, float m) noexcept
{
    float u = x + feedback * state.lastOutput;
    for (auto& h : state.stages)
    {
        const float y = c.b0 * u + c.b1 * h.x1 + h.x2 - c.b1 * h.y1 - c.b0 * h.y2;
        h.x2 = h.x1;
        h.x1 = u;
        h.y2 = h.y1;
        h.y1 = y;
        u = y;
    }

    state.lastOutput = u;
    return x * (1.0f - m) + m * state.lastOutput;
}

// Both channels' chains side by side in two lanes, for the unguarded pass of processPhaserBlock.
// Each section's input history is the previous section's output history (x1, x2 of section k + 1
// are y1, y2 of section k, the values it was handed), so only the first section keeps its own;
// the fourth section's y1 is the feedback source. Every lane runs unguardedPhaserChain's
// operations in the same order.
using PhaserPair = float __attribute__ ((vector_size (8)));

struct PhaserPairState
{
    PhaserPair x1, x2;
    PhaserPair y1[4], y2[4];
};

PhaserPair pairOf (float left, float right) noexcept
{
    return PhaserPair { left, right };
}

// Whether the records hold the shared histories the pair form relies on (they always do when
// every sample has run through one of the chains above).
bool phaserHistoriesChain (const PhaserState& state) noexcept
{
    bool chained = std::bit_cast<uint32_t> (state.lastOutput) == std::bit_cast<uint32_t> (state.stages[3].y1);
    for (int k = 0; k < 3; ++k)
        chained &= std::bit_cast<uint32_t> (state.stages[k + 1].x1) == std::bit_cast<uint32_t> (state.stages[k].y1)
                   && std::bit_cast<uint32_t> (state.stages[k + 1].x2) == std::bit_cast<uint32_t> (state.stages[k].y2);
    return chained;
}

PhaserPairState loadPhaserPair (const PhaserState& left, const PhaserState& right) noexcept
{
    PhaserPairState p;
    p.x1 = pairOf (left.stages[0].x1, right.stages[0].x1);
    p.x2 = pairOf (left.stages[0].x2, right.stages[0].x2);
    for (int k = 0; k < 4; ++k)
    {
        p.y1[k] = pairOf (left.stages[k].y1, right.stages[k].y1);
        p.y2[k] = pairOf (left.stages[k].y2, right.stages[k].y2);
    }
    return p;
}

void storePhaserPair (const PhaserPairState& p, PhaserState& state, int lane) noexcept
{
    state.stages[0].x1 = p.x1[lane];
    state.stages[0].x2 = p.x2[lane];
    for (int k = 0; k < 4; ++k)
    {
        state.stages[k].y1 = p.y1[k][lane];
        state.stages[k].y2 = p.y2[k][lane];
        if (k < 3)
        {
            state.stages[k + 1].x1 = p.y1[k][lane];
            state.stages[k + 1].x2 = p.y2[k][lane];
        }
    }
    state.lastOutput = p.y1[3][lane];
}

// One sample of both chains: x holds the left and right inputs, b0 and b1 each channel's design.
PhaserPair unguardedPhaserPair (PhaserPairState& p, PhaserPair b0, PhaserPair b1, PhaserPair x, PhaserPair feedback,
                                PhaserPair m) noexcept
{
    const PhaserPair u = x + feedback * p.y1[3];
    PhaserPair in = u, inX1 = p.x1, inX2 = p.x2;
    for (int k = 0; k < 4; ++k)
    {
        const PhaserPair y = b0 * in + b1 * inX1 + inX2 - b1 * p.y1[k] - b0 * p.y2[k];
        inX1 = p.y1[k];
        inX2 = p.y2[k];
        p.y2[k] = p.y1[k];
        p.y1[k] = y;
        in = y;
    }
    p.x2 = p.x1;
    p.x1 = u;
    return x * (PhaserPair { 1.0f, 1.0f } - m) + m * in;
}

bool isFiniteValue (float value) noexcept
{
    return std::abs (value) <= std::numeric_limits<float>::max();
}

bool phaserStateIsFinite (const PhaserState& state) noexcept
{
    bool finite = isFiniteValue (state.lastOutput);
    for (const auto& h : state.stages)
        finite &= isFiniteValue (h.x1) & isFiniteValue (h.x2) & isFiniteValue (h.y1) & isFiniteValue (h.y2);
    return finite;
}

bool allFinite (const float* values, int count) noexcept
{
    bool finite = true;
    for (int i = 0; i < count; ++i)
        finite &= isFiniteValue (values[i]);
    return finite;
}
} // namespace

float processPhaser (PhaserState& state, float x, float rateHz, float depthPercent, float feedbackPercent,
                     float mixPercent, float phaseOffset, double sampleRate) noexcept
{
    const float s = advanceLfo (state.phase, phaseOffset, rateHz / (float) sampleRate);
    return phaserChain (state, phaserAllPass (s, depthPercent, sampleRate), x, unitPercent (feedbackPercent, 95.0f),
                        unitPercent (mixPercent));
}

namespace
{
// The flanger's delay for an LFO value s: 1 ms to 10 ms; never closer than one sample, never
// beyond the line.
double flangerDelay (float s, float depth, int64_t length, double sampleRate) noexcept
{
    const double delay = (1.0 + 9.0 * (double) depth * (0.5 + 0.5 * (double) s)) * 0.001 * sampleRate;
    return juce::jlimit (1.0, std::max (1.0, (double) (length - 2)), delay);
}

// One sample of the line at a delay: the read behind the write position, then the write with
// feedback (a fraction, at most 0.95), mixed by m.
float flangerStep (FlangerState& state, double delay, float x, float feedback, float m) noexcept
{
    const auto length = (int64_t) state.buffer.size();
    double position = (double) state.writeIndex - delay;
    while (position < 0.0)
        position += (double) length;

    const float y = Dsp::readRingWeighted (state.buffer, position);

    const float stored = x + feedback * y;
    state.buffer.write ((size_t) state.writeIndex, std::isfinite (stored) ? stored : 0.0f);
    if (++state.writeIndex >= length)
        state.writeIndex = 0;

    return finiteOrZero (x * (1.0f - m) + m * y);
}
} // namespace

float processFlanger (FlangerState& state, float x, float rateHz, float depthPercent, float feedbackPercent,
                      float mixPercent, float phaseOffset, double sampleRate) noexcept
{
    const auto length = (int64_t) state.buffer.size();
    if (length == 0)
        return x;

    const float s = advanceLfo (state.phase, phaseOffset, rateHz / (float) sampleRate);
    return flangerStep (state, flangerDelay (s, unitPercent (depthPercent), length, sampleRate), x,
                        unitPercent (feedbackPercent, 95.0f), unitPercent (mixPercent));
}

float processPhaser (const SlotContext& context, int channel, float x) noexcept
{
    auto& state = context.dsp.modulationEffects.phaser[channel];
    const auto lfo = phaserLfo (context);
    const auto settings = phaserSettings (context);

    lfo.place (state.phase, context.host.ppqPosition);
    const float s = advanceLfo (state.phase, channelPhaseOffset (channel), lfo.phaseStep);
    return phaserChain (state, phaserAllPass (s, settings.depthPercent, context.host.sampleRate), x, settings.feedback,
                        settings.mix);
}

float processChorus (const SlotContext& context, int channel, float x) noexcept
{
    const auto& cache = context.parameters;

    return processChorusVoice (context.dsp.modulationEffects.chorus[channel], x,
                               context.modulate (kChorusRateRow, cache.get (SlotValue::utilChorusRate)),
                               context.modulate (kChorusDepthRow, cache.get (SlotValue::utilChorusDepth)),
                               context.modulate (kChorusMixRow, cache.get (SlotValue::utilChorusMix)),
                               channelPhaseOffset (channel), context.host.sampleRate);
}

float processFlanger (const SlotContext& context, int channel, float x) noexcept
{
    auto& state = context.dsp.modulationEffects.flanger[channel];
    const auto lfo = flangerLfo (context);
    const auto settings = flangerSettings (context);

    lfo.place (state.phase, context.host.ppqPosition);

    const auto length = (int64_t) state.buffer.size();
    if (length == 0)
        return x;

    const float s = advanceLfo (state.phase, channelPhaseOffset (channel), lfo.phaseStep);
    return flangerStep (state, flangerDelay (s, settings.depth, length, context.host.sampleRate), x, settings.feedback,
                        settings.mix);
}

//==============================================================================
void processPhaserBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    auto& states = context.dsp.modulationEffects.phaser;
    const auto lfo = phaserLfo (context);
    const auto placement = lfo.forPiece (context.host);
    const auto settings = phaserSettings (context);
    const double rate = context.host.sampleRate;

    // First the LFO's angle for every sample of both channels; then the sines and the sections'
    // designs four samples at a time, each group one ahead of the chains, both channels in one
    // pass: each sample's chain is one long wait, and the two channels and the next group's
    // designs fill it.
    BiquadCoefficients designs[2][kMaxPieceLength + 3];
    float angles[2][kMaxPieceLength + 3] = {};
    bool standing[2] = { true, true };
    for (int channel = 0; channel < 2; ++channel)
    {
        auto& phase = states[channel].phase;
        const float phaseOffset = channelPhaseOffset (channel);

        for (int i = 0; i < numSamples; ++i)
        {
            placement.place (phase, i);
            angles[channel][i] = lfoAngle (phase, phaseOffset);
            stepLfoPhase (phase, lfo.phaseStep);
        }

        // Where the LFO stands still over the piece (synced while the host stands, held), one
        // design serves every sample.
        for (int i = 1; i < numSamples; ++i)
            standing[channel] &= std::bit_cast<uint32_t> (angles[channel][i]) == std::bit_cast<uint32_t> (angles[channel][0]);

        if (standing[channel])
        {
            const float a = angles[channel][0];
            phaserAllPassLanes (Dsp::FloatLanes { a, a, a, a }, settings.depthPercent, rate, designs[channel]);
            std::fill_n (designs[channel] + 1, numSamples - 1, designs[channel][0]);
        }
    }

    auto designGroup = [&] (int first)
    {
        for (int channel = 0; channel < 2; ++channel)
            if (! standing[channel] && first < numSamples)
            {
                const float* a = angles[channel] + first;
                phaserAllPassLanes (Dsp::FloatLanes { a[0], a[1], a[2], a[3] }, settings.depthPercent, rate,
                                    designs[channel] + first);
            }
    };

    // The chains first without their guards: a value that is not finite stays so through every
    // later step and reaches the last output or the final state, so where those are all finite no
    // guard would have changed anything, and the result stands.
    PhaserState left = states[0], right = states[1];
    float out[2][kMaxPieceLength];
    designGroup (0);
    if (phaserHistoriesChain (left) && phaserHistoriesChain (right))
    {
        PhaserPairState pair = loadPhaserPair (left, right);
        const PhaserPair feedback = pairOf (settings.feedback, settings.feedback);
        const PhaserPair m = pairOf (settings.mix, settings.mix);
        for (int first = 0; first < numSamples; first += 4)
        {
            designGroup (first + 4);
            for (int i = first; i < std::min (first + 4, numSamples); ++i)
            {
                const PhaserPair y = unguardedPhaserPair (pair, pairOf (designs[0][i].b0, designs[1][i].b0),
                                                          pairOf (designs[0][i].b1, designs[1][i].b1),
                                                          pairOf (channels[0][i], channels[1][i]), feedback, m);
                out[0][i] = y[0];
                out[1][i] = y[1];
            }
        }
        storePhaserPair (pair, left, 0);
        storePhaserPair (pair, right, 1);
    }
    else
    {
        for (int first = 0; first < numSamples; first += 4)
        {
            designGroup (first + 4);
            for (int i = first; i < std::min (first + 4, numSamples); ++i)
            {
                out[0][i] = unguardedPhaserChain (left, designs[0][i], channels[0][i], settings.feedback, settings.mix);
                out[1][i] = unguardedPhaserChain (right, designs[1][i], channels[1][i], settings.feedback, settings.mix);
            }
        }
    }

    if (phaserStateIsFinite (left) && phaserStateIsFinite (right) && allFinite (out[0], numSamples)
        && allFinite (out[1], numSamples))
    {
        std::copy_n (out[0], numSamples, channels[0]);
        std::copy_n (out[1], numSamples, channels[1]);
        states[0] = left;
        states[1] = right;
        return;
    }

    // Otherwise again with the guards.
    left = states[0];
    right = states[1];
    for (int i = 0; i < numSamples; ++i)
    {
        channels[0][i] = phaserChain (left, designs[0][i], channels[0][i], settings.feedback, settings.mix);
        channels[1][i] = phaserChain (right, designs[1][i], channels[1][i], settings.feedback, settings.mix);
    }

    states[0] = left;
    states[1] = right;
}

void processChorusBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    auto& chorus = context.dsp.modulationEffects.chorus;
    processChorusVoicePairBlock (chorus[0], chorus[1], channels[0], channels[1], numSamples,
                                 context.modulatedValue (SlotValue::utilChorusRate, kChorusRateRow),
                                 context.modulatedValue (SlotValue::utilChorusDepth, kChorusDepthRow),
                                 context.modulatedValue (SlotValue::utilChorusMix, kChorusMixRow),
                                 channelPhaseOffset (1), context.host.sampleRate);
}

void processFlangerBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    static_assert (kMaxPieceLength <= kChorusPieceLength);

    auto& states = context.dsp.modulationEffects.flanger;
    const auto lfo = flangerLfo (context);
    const auto placement = lfo.forPiece (context.host);
    const auto settings = flangerSettings (context);
    const double rate = context.host.sampleRate;

    for (int channel = 0; channel < 2; ++channel)
    {
        auto& state = states[channel];
        const auto length = (int64_t) state.buffer.size();

        // Without a line a channel passes its input, and its phase is only placed.
        if (length == 0)
        {
            for (int i = 0; i < numSamples; ++i)
                placement.place (state.phase, i);
            continue;
        }

        // The LFO sample by sample, then the line in runs: where no read of a run lands on a
        // sample the run writes, its reads come first and its writes (input plus feedback) after,
        // which leaves every sample and the line as flangerStep does.
        LfoStepMemo step;
        double delays[kMaxPieceLength];
        for (int i = 0; i < numSamples; ++i)
        {
            placement.place (state.phase, i);
            const float s = step.advance (state.phase, channelPhaseOffset (channel), lfo.phaseStep);
            delays[i] = flangerDelay (s, settings.depth, length, rate);
        }

        float* samples = channels[channel];
        for (int first = 0; first < numSamples;)
        {
            const int count = independentRunLength (delays + first, numSamples - first);
            float* x = samples + first;

            float delayed[kMaxPieceLength], stored[kMaxPieceLength];
            int64_t writeIndex = state.writeIndex;
            for (int i = 0; i < count; ++i)
            {
                double position = (double) writeIndex - delays[first + i];
                while (position < 0.0)
                    position += (double) length;
                delayed[i] = Dsp::readRingWeighted (state.buffer, position);
                if (++writeIndex >= length)
                    writeIndex = 0;
            }

            for (int i = 0; i < count; ++i)
            {
                const float value = x[i] + settings.feedback * delayed[i];
                stored[i] = std::isfinite (value) ? value : 0.0f;
            }

            const auto start = (int64_t) state.writeIndex;
            const auto firstPart = std::min ((int64_t) count, length - start);
            state.buffer.writeBlock ((size_t) start, stored, (size_t) firstPart);
            state.buffer.writeBlock (0, stored + firstPart, (size_t) (count - firstPart));
            state.writeIndex = (int32_t) writeIndex;

            for (int i = 0; i < count; ++i)
                x[i] = finiteOrZero (x[i] * (1.0f - settings.mix) + settings.mix * delayed[i]);

            first += count;
        }
    }
}
