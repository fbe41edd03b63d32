#include "ModulationEffects.h"

#include "engine/SlotContext.h"
#include "engine/SlotDsp.h"
#include "parameters/ModDestination.h"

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

// The LFO's sine at the channel's offset; then the phase moves on by one sample.
float advanceLfo (float& phase, float phaseOffset, float rateHz, double sampleRate) noexcept
{
    const float p = phase + phaseOffset;
    const float s = std::sin (kTwoPi * (p - std::floor (p)));

    phase += rateHz / (float) sampleRate;
    if (phase >= 1.0f)
        phase -= 1.0f;
    if (! (phase >= 0.0f && phase < 1.0f)) // a NaN or runaway rate must not stick
        phase = 0.0f;

    return s;
}

using Dsp::finiteOrZero;

// Rate of a module LFO that may follow the host: synced, one cycle per division with the phase
// taken from the song position; otherwise the modulated rate and a free-running phase.
struct LfoControl
{
    bool synced;
    float rateHz;
};

LfoControl lfoControl (const SlotContext& context, int syncEntry, int divisionEntry, int rateEntry,
                       int rateRow, float& phase) noexcept
{
    const auto& cache = context.parameters;

    if (cache.isOn (syncEntry))
    {
        const int division = cache.getInt (divisionEntry);
        phase = hostLockedPhase (context.host.ppqPosition, division);
        return { true, tempoSyncedRateHz (division, context.host.bpm) };
    }

    return { false, context.modulate (rateRow, cache.get (rateEntry)) };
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

float processPhaser (PhaserState& state, float x, float rateHz, float depthPercent, float feedbackPercent,
                     float mixPercent, float phaseOffset, double sampleRate) noexcept
{
    const float rate = (float) sampleRate;
    const float s = advanceLfo (state.phase, phaseOffset, rateHz, sampleRate);
    const float centre = phaserCentreHz (s, depthPercent);

    // Second-order all-pass, Q 0.7: the numerator is the denominator reversed.
    const float w0 = kTwoPi * std::min (centre, 0.49f * rate) / rate;
    const float alpha = std::sin (w0) / 1.4f;
    const float norm = 1.0f / (1.0f + alpha);
    const float b0 = (1.0f - alpha) * norm;
    const float b1 = -2.0f * std::cos (w0) * norm;
    const float b2 = 1.0f;
    const float a1 = b1;
    const float a2 = b0;

    float u = x + unitPercent (feedbackPercent, 95.0f) * state.lastOutput;

    const BiquadCoefficients allPass { b0, b1, b2, a1, a2 };
    for (auto& stage : state.stages)
        u = Dsp::biquadTickInOrder (allPass, stage, u);

    state.lastOutput = u;
    const float m = unitPercent (mixPercent);
    return finiteOrZero (x * (1.0f - m) + m * state.lastOutput);
}

float processFlanger (FlangerState& state, float x, float rateHz, float depthPercent, float feedbackPercent,
                      float mixPercent, float phaseOffset, double sampleRate) noexcept
{
    const auto length = (int64_t) state.buffer.size();
    if (length == 0)
        return x;

    const float s = advanceLfo (state.phase, phaseOffset, rateHz, sampleRate);

    // 1 ms to 10 ms; never closer than one sample, never beyond the line.
    double delay = (1.0 + 9.0 * (double) unitPercent (depthPercent) * (0.5 + 0.5 * (double) s)) * 0.001 * sampleRate;
    delay = juce::jlimit (1.0, std::max (1.0, (double) (length - 2)), delay);

    double position = (double) state.writeIndex - delay;
    while (position < 0.0)
        position += (double) length;

    const float y = Dsp::readRingWeighted (state.buffer, position);

    const float stored = x + unitPercent (feedbackPercent, 95.0f) * y;
    state.buffer.write ((size_t) state.writeIndex, std::isfinite (stored) ? stored : 0.0f);
    if (++state.writeIndex >= length)
        state.writeIndex = 0;

    const float m = unitPercent (mixPercent);
    return finiteOrZero (x * (1.0f - m) + m * y);
}

float processPhaser (const SlotContext& context, int channel, float x) noexcept
{
    const auto& cache = context.parameters;
    auto& state = context.dsp.modulationEffects.phaser[channel];

    auto lfo = lfoControl (context, SlotValue::utilPhaserSync, SlotValue::utilPhaserDivision,
                           SlotValue::utilPhaserRate, kPhaserRateRow, state.phase);

    // Frozen, or free at a standstill: the sweep stands at its start (the left channel at the
    // centre, the right a quarter cycle on).
    if (cache.isOn (SlotValue::utilPhaserFreeze) || (! lfo.synced && lfo.rateHz <= 0.0001f))
    {
        state.phase = 0.0f;
        lfo.rateHz = 0.0f;
    }

    return processPhaser (state, x, lfo.rateHz,
                          context.modulate (kPhaserDepthRow, cache.get (SlotValue::utilPhaserDepth)),
                          context.modulate (kPhaserFeedbackRow, cache.get (SlotValue::utilPhaserFeedback)),
                          context.modulate (kPhaserMixRow, cache.get (SlotValue::utilPhaserMix)),
                          channelPhaseOffset (channel), context.host.sampleRate);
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
    const auto& cache = context.parameters;
    auto& state = context.dsp.modulationEffects.flanger[channel];

    const auto lfo = lfoControl (context, SlotValue::utilFlangerSync, SlotValue::utilFlangerDivision,
                                 SlotValue::utilFlangerRate, kFlangerRateRow, state.phase);

    return processFlanger (state, x, lfo.rateHz,
                           context.modulate (kFlangerDepthRow, cache.get (SlotValue::utilFlangerDepth)),
                           context.modulate (kFlangerFeedbackRow, cache.get (SlotValue::utilFlangerFeedback)),
                           context.modulate (kFlangerMixRow, cache.get (SlotValue::utilFlangerMix)),
                           channelPhaseOffset (channel), context.host.sampleRate);
}
