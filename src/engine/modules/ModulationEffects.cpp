#include "ModulationEffects.h"

#include "engine/SlotContext.h"
#include "engine/SlotDsp.h"
#include "parameters/ModDestination.h"

#include <bit>
#include <cmath>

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

// The LFO's sine at the channel's offset; then the phase moves on by one sample's step (the rate
// over the sample rate).
float advanceLfo (float& phase, float phaseOffset, float phaseStep) noexcept
{
    const float p = phase + phaseOffset;
    const float s = std::sin (kTwoPi * (p - std::floor (p)));

    phase += phaseStep;
    if (phase >= 1.0f)
        phase -= 1.0f;
    if (! (phase >= 0.0f && phase < 1.0f)) // a NaN or runaway rate must not stick
        phase = 0.0f;

    return s;
}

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
    return juce::jlimit (100.0f, 8000.0f, 500.0f * std::exp2 (2.0f * sweep));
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
    const float alpha = std::sin (w0) / 1.4f;
    const float norm = 1.0f / (1.0f + alpha);
    const float b0 = (1.0f - alpha) * norm;
    const float b1 = -2.0f * std::cos (w0) * norm;
    return { b0, b1, 1.0f, b1, b0 };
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

    // The sections' design follows the LFO value; where it stands still (synced while the host
    // stands, frozen), the design of the last sample holds.
    struct Channel
    {
        PhaserState state;
        float phaseOffset;
        BiquadCoefficients allPass {};
        uint32_t designedFor = 0;
        bool designed = false;
        float* samples;
    };
    Channel both[2] = { { states[0], channelPhaseOffset (0), {}, 0, false, channels[0] },
                        { states[1], channelPhaseOffset (1), {}, 0, false, channels[1] } };

    // Both channels in one pass: each sample's chain is one long wait, and the two overlap.
    for (int i = 0; i < numSamples; ++i)
        for (auto& c : both)
        {
            placement.place (c.state.phase, i);
            const float s = advanceLfo (c.state.phase, c.phaseOffset, lfo.phaseStep);
            if (! c.designed || std::bit_cast<uint32_t> (s) != c.designedFor)
            {
                c.allPass = phaserAllPass (s, settings.depthPercent, rate);
                c.designedFor = std::bit_cast<uint32_t> (s);
                c.designed = true;
            }
            c.samples[i] = phaserChain (c.state, c.allPass, c.samples[i], settings.feedback, settings.mix);
        }

    states[0] = both[0].state;
    states[1] = both[1].state;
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
    auto& states = context.dsp.modulationEffects.flanger;
    const auto lfo = flangerLfo (context);
    const auto placement = lfo.forPiece (context.host);
    const auto settings = flangerSettings (context);
    const double rate = context.host.sampleRate;
    const int64_t lengths[2] = { (int64_t) states[0].buffer.size(), (int64_t) states[1].buffer.size() };

    // Both channels in one pass, so the work of one overlaps the waits of the other. Without a
    // line a channel passes its input, and its phase is only placed.
    for (int i = 0; i < numSamples; ++i)
        for (int channel = 0; channel < 2; ++channel)
        {
            auto& state = states[channel];
            placement.place (state.phase, i);
            if (lengths[channel] == 0)
                continue;

            const float s = advanceLfo (state.phase, channelPhaseOffset (channel), lfo.phaseStep);
            const double delay = flangerDelay (s, settings.depth, lengths[channel], rate);
            channels[channel][i] = flangerStep (state, delay, channels[channel][i], settings.feedback, settings.mix);
        }
}
