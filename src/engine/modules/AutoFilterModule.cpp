/*
 * Runs an auto filter one sample at a time: a drive, a filter whose cutoff and resonance are swept
 * by an envelope and an LFO, a second drive, then a mix of the dry input and the effect.
 * readAutoFilter gathers the settings, once per sample in processAutoFilter and once per block in
 * processAutoFilterBlock, and autoFilterStep carries a channel through the chain. Envelope, LFO
 * phase and filter memories live in the AutoFilterChannel, so the samples of a channel must be
 * processed in order. noteOnAutoFilter writes into that same state to restart the envelope and LFO
 * when a note arrives.
 */
#include "AutoFilterModule.h"

#include "DistortionCurves.h"
#include "FilterSections.h"
#include "DspPrimitives.h"
#include "engine/SlotContext.h"
#include "engine/SlotDsp.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ModDestination.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
using Thudvane::modRow;
using Dsp::decibelsToGain;
using Dsp::finiteOrZero;
// Modulation rows of the AutoFilter's parameters.
constexpr int kCutoffRow = modRow ("utilAutoFilterCutoff");
constexpr int kResoRow = modRow ("utilAutoFilterReso");
constexpr int kFatnessRow = modRow ("utilAutoFilterFatness");
constexpr int kSpreadRow = modRow ("utilAutoFilterSpread");
constexpr int kEnvAmountRow = modRow ("utilAutoFilterEnvAmount");
constexpr int kLfoAmountRow = modRow ("utilAutoFilterLfoAmount");
constexpr int kThresholdRow = modRow ("utilAutoFilterThreshold");
constexpr int kDynamicRow = modRow ("utilAutoFilterDynamic");
constexpr int kAttackRow = modRow ("utilAutoFilterAttack");
constexpr int kDecayRow = modRow ("utilAutoFilterDecay");
constexpr int kSustainRow = modRow ("utilAutoFilterSustain");
constexpr int kReleaseRow = modRow ("utilAutoFilterRelease");
constexpr int kPreAmountRow = modRow ("utilAutoFilterPreAmount");
constexpr int kPostAmountRow = modRow ("utilAutoFilterPostAmount");
constexpr int kLfoRateRow = modRow ("utilAutoFilterLfoRate");
constexpr int kSyncPhaseRow = modRow ("utilAutoFilterSyncPhase");
constexpr int kStereoPhaseRow = modRow ("utilAutoFilterStereoPhase");
constexpr int kPulseWidthRow = modRow ("utilAutoFilterPulseWidth");
constexpr int kDryRow = modRow ("utilAutoFilterDry");
constexpr int kEffectRow = modRow ("utilAutoFilterEffect");
constexpr int kEnvAmountResoRow = modRow ("utilAutoFilterEnvAmountReso");
constexpr int kLfoAmountResoRow = modRow ("utilAutoFilterLfoAmountReso");
constexpr int kEnvDelayRow = modRow ("utilAutoFilterEnvDelay");


// The gate's level follower falls with this time constant: long enough that the level of a steady
// tone barely dips between its peaks, short enough that the next note opens the gate again.
constexpr double kGateFollowerFallMs = 50.0;

// Quality factors of the Bandpass and Peak widths (the slope choices).
constexpr float kWidthScale[4] = { 0.4f, 1.0f, 2.2f, 4.5f };

// A percentage amount of -100..100 as -1..1.
float amountFactor (float percent) noexcept
{
    return std::clamp (percent, -100.0f, 100.0f) / 100.0f;
}

// Per-sample factor of an exponential with time constant ms: 10 ms at 48000 Hz is 480 samples and
// gives exp(-1/480), about 0.9979. The floor of 0.01 ms avoids a division by zero, so a time of 0
// still leaves a very short glide.
float stageCoefficient (float ms, double sampleRate) noexcept
{
    return (float) std::exp (-1.0 / ((double) std::max (ms, 0.01f) * 0.001 * sampleRate));
}

// These two split a double into 32-bit halves, so a sample rate can be compared bit for bit as
// part of a change key.
uint32_t lowBitsOf (double v) noexcept { return (uint32_t) std::bit_cast<uint64_t> (v); }
uint32_t highBitsOf (double v) noexcept { return (uint32_t) (std::bit_cast<uint64_t> (v) >> 32); }

// Spares the exp on samples where neither the time nor the sample rate has moved. Each envelope
// stage passes its own cache, so moving from one stage to another does not force a recalculation.
float stageCoefficient (StageCoefficientCache& cache, float ms, double sampleRate) noexcept
{
    if (cache.inputs.changed ({ std::bit_cast<uint32_t> (ms), lowBitsOf (sampleRate), highBitsOf (sampleRate) }))
        cache.coefficient = stageCoefficient (ms, sampleRate);
    return cache.coefficient;
}

uint32_t nextRandom (uint32_t& seed) noexcept
{
    // A linear congruential step that relies on unsigned arithmetic wrapping at 32 bits. The
    // lowest bit of such a sequence merely alternates, so it is dropped.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 1; // 31 bits
}

// Must agree with the switch in autoFilterLfo: the waves without a case of their own there output
// the held random value.
bool isRandomWave (int wave) noexcept
{
    return wave < 0 || wave > 3;
}
} // namespace

//==============================================================================
void AutoFilterChannel::reset() noexcept
{
    // The seed outlives the reset. Otherwise both channels would take the same default seed and
    // produce identical random steps.
    const uint32_t seed = randomSeed;
    *this = {};
    randomSeed = seed;
}

// Different seeds make the random LFO wave differ between left and right.
AutoFilterState::AutoFilterState() noexcept
{
    channels[0].randomSeed = 0x2545f491u;
    channels[1].randomSeed = 0x9e3779b9u;
}

// The sample rate is not stored, since the processing functions receive it with each call. The
// gain caches are invalidated here because reset() touches the channels alone.
void AutoFilterState::prepare (double)
{
    dryGain.invalidate();
    effectGain.invalidate();
    reset();
}

void AutoFilterState::reset() noexcept
{
    for (auto& channel : channels)
        channel.reset();
}

//==============================================================================
float autoFilterDrive (int mode, float x, float amountPercent) noexcept
{
    // At zero amount the curve is skipped altogether; running it at gain 1 could still colour the
    // signal.
    if (amountPercent <= 0.0001f)
        return x;

    // The amount maps 0..100 to an input gain of 1..10, so 50 gives 5.5. No make-up gain follows.
    const float gain = 1.0f + 9.0f * std::min (amountPercent, 100.0f) / 100.0f;
    return finiteOrZero (shapeDistortion (kAutoFilterDriveCurves[std::clamp (mode, 0, 2)], gain * x));
}

// Works in a fixed order: follow the level, decide the gate, pick the stage, then advance the
// level by one sample. risingOut reports the opening edge of the gate even when the envelope
// itself does not restart, and the caller uses it for the LFO. Call it once per sample and
// channel, because the follower, the delay countdown and the edge detection advance on each call.
float autoFilterEnvelope (AutoFilterChannel& st, bool retrigger, bool noteTrigger, bool noteHeld, bool& risingOut,
                          float x, float thresholdDb, float dynamicPercent, float delayMs, float attackMs, float decayMs,
                          float sustainPercent, float releaseMs, double sampleRate) noexcept
{
    // The level: a peak follower of x that rises at once and falls over kGateFollowerFallMs.
    const float a = std::abs (x);
    if (a > st.gateLevel)
    {
        st.gateLevel = a;
    }
    else
    {
        // The fall factor depends on the sample rate alone, so it is recalculated only when that
        // changes.
        if (st.gateFallRate.changed ({ lowBitsOf (sampleRate), highBitsOf (sampleRate) }))
            st.gateFall = (float) std::exp (-1.0 / (kGateFollowerFallMs * 0.001 * sampleRate));
        const float fall = st.gateFall;
        st.gateLevel = fall * st.gateLevel + (1.0f - fall) * a;
    }
    // The floor of 1e-6 keeps log10 away from zero, so silence reads as -120 dB.
    const float levelDb = 20.0f * std::log10 (std::max (st.gateLevel, 1.0e-6f));

    // In note mode the held notes replace the threshold comparison, but the follower above keeps
    // running, so its level is current when the mode is switched back.
    const bool gate = noteTrigger ? noteHeld : levelDb > thresholdDb;
    const bool rising = gate && ! st.gateWasOpen;
    risingOut = rising;

    bool startedAtOnce = false;
    // With Retrigger each opening of the gate starts over. Without it only an idle envelope starts
    // here; one still in release is picked up further down and climbs again without waiting for
    // the delay.
    if (rising && (retrigger || st.stage == autoFilterIdle))
    {
        const int delay = (int) ((double) std::max (delayMs, 0.0f) * 0.001 * sampleRate);
        if (delay <= 0)
        {
            st.stage = autoFilterAttack; // the level continues from where it is
            st.delayCounter = 0;
            startedAtOnce = true;
        }
        else
        {
            // A delayed start drops the level to zero and waits in idle. As the countdown already
            // runs in this sample, a delay of 480 samples begins the attack 479 samples later, and
            // a delay of 1 begins it right away.
            st.level = 0.0f;
            st.stage = autoFilterIdle;
            st.delayCounter = delay; // the countdown below runs in this same sample
        }
    }

    if (! startedAtOnce)
    {
        if (gate)
        {
            if (st.stage == autoFilterRelease && st.delayCounter <= 0)
                st.stage = autoFilterAttack; // climbs again from its current level
            else if (st.delayCounter > 0 && --st.delayCounter == 0)
                st.stage = autoFilterAttack;
        }
        else
        {
            st.delayCounter = 0; // a pending delayed start is cancelled
            // Closing the gate releases from whatever stage is running, including an unfinished
            // attack. Idle must stay idle, or the next opening without Retrigger would not count
            // as a fresh start.
            if (st.stage != autoFilterIdle)
                st.stage = autoFilterRelease;
        }
    }

    st.gateWasOpen = gate;

    // With Dynamic 0 every attack reaches 1; with 100 the height follows how far the level is above
    // the threshold, reaching 1 at 24 dB above it.
    const float dyn = noteTrigger ? 1.0f : std::clamp ((levelDb - thresholdDb) / 24.0f, 0.0f, 1.0f);
    const float depth = Dsp::percentFraction (dynamicPercent);
    // Example with the threshold at -30 dB, the level at -18 dB and Dynamic 50: dyn is 12/24 = 0.5
    // and the peak is 1 - 0.5 * 0.5 = 0.75. A sustain of 40 percent then settles at 0.3. In note
    // mode dyn is 1, so the peak is 1 whatever Dynamic says.
    const float peak = 1.0f - depth * (1.0f - dyn);
    const float sustainLevel = Dsp::percentFraction (sustainPercent) * peak;

    switch (st.stage)
    {
        case autoFilterAttack:
        {
            const float c = stageCoefficient (st.attackCoefficient, attackMs, sampleRate);
            // The approach is exponential and only creeps up to the peak, so the 0.001 margin ends
            // the stage. From 0 to a peak of 1 that takes about 6.9 time constants, so an attack
            // of 10 ms lasts roughly 69 ms. A level already above the peak moves to decay in the
            // same sample.
            st.level = c * st.level + (1.0f - c) * peak;
            if (st.level >= peak - 0.001f)
                st.stage = autoFilterDecay;
            break;
        }
        case autoFilterDecay:
        {
            const float c = stageCoefficient (st.decayCoefficient, decayMs, sampleRate);
            st.level = c * st.level + (1.0f - c) * sustainLevel;
            if (st.level <= sustainLevel + 0.001f)
                st.stage = autoFilterSustain;
            break;
        }
        case autoFilterSustain:
            // Set directly, without a glide, so changes of Sustain show at once, as do changes of
            // the input level when Dynamic shapes the peak.
            st.level = sustainLevel;
            break;
        case autoFilterRelease:
            st.level *= stageCoefficient (st.releaseCoefficient, releaseMs, sampleRate);
            // An exponential fall needs a cut-off point to end. Reaching idle matters beyond the
            // level: without Retrigger, only an idle envelope honours the delay again.
            if (st.level <= 0.0005f)
            {
                st.stage = autoFilterIdle;
                st.level = 0.0f;
            }
            break;
        // Also the stage held during a delayed start, which keeps the output at zero until the
        // countdown ends.
        case autoFilterIdle:
        default:
            st.level = 0.0f;
            break;
    }

    return std::clamp (st.level, 0.0f, 1.0f);
}

// Returns the wave at the current phase in -1..1, then advances the phase for the next sample. The
// offset is applied to the reading only and is not stored, so changing it shifts the wave without
// disturbing the running phase.
float autoFilterLfo (AutoFilterChannel& st, int wave, float rateHz, float phaseOffsetDeg, float pulseWidthPercent,
                     double sampleRate) noexcept
{
    const float shifted = st.lfoPhase + phaseOffsetDeg / 360.0f;
    // Subtracting the floor wraps in both directions: phase 0.75 with 180 degrees gives 0.25, and
    // phase 0 with -90 degrees gives 0.75.
    const float p = shifted - std::floor (shifted);

    float value;
    switch (wave)
    {
        // The waves in order: falling saw, rising saw, a triangle that starts at -1 and peaks at
        // half the cycle, pulse, and the held random step.
        case 0: value = 1.0f - 2.0f * p; break;
        case 1: value = 2.0f * p - 1.0f; break;
        case 2: value = p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p; break;
        case 3:
        {
            // The width is held within 1..99 percent, so the pulse keeps both a high and a low
            // part.
            const float width = pulseWidthPercent < 1.0f ? 0.01f : std::min (pulseWidthPercent, 99.0f) * 0.01f;
            value = p < width ? 1.0f : -1.0f;
            break;
        }
        default: value = st.lfoHeld; break;
    }

    // This advance also matters when the LFO is synced. The caller overwrites the phase before the
    // next reading, but the wrap seen here is what draws a new random step.
    st.lfoPhase += rateHz / (float) sampleRate;
    if (st.lfoPhase >= 1.0f)
    {
        st.lfoPhase -= 1.0f;

        // A new random step each cycle, used from the next sample on.
        if (isRandomWave (wave))
            st.lfoHeld = 2.0f * (float) nextRandom (st.randomSeed) / 2147483648.0f - 1.0f;
    }

    return value;
}

float autoFilterCutoff (bool isRight, float cutoffHz, float envAmountPercent, float env, float lfoAmountPercent,
                        float lfo, float spreadPercent) noexcept
{
    // Each source at 100 percent moves the cutoff by up to four octaves, and the two add up. With
    // a cutoff of 500 Hz, env 0.5 and an amount of 100, the sum is 2 octaves, giving 2000 Hz. Full
    // spread raises the right channel by another 0.15 octave, to about 2219 Hz.
    float octaves = 4.0f * env * amountFactor (envAmountPercent) + 4.0f * lfo * amountFactor (lfoAmountPercent);
    if (isRight)
        octaves += 0.15f * std::clamp (spreadPercent, 0.0f, 100.0f) / 100.0f;

    const float f = cutoffHz * std::exp2 (octaves);
    return f < 20.0f ? 20.0f : std::min (f, 20000.0f);
}

// Type 0 is highpass, 1 bandpass, 3 peak, and other values fall through to lowpass. The slope
// chooses the steepness for highpass and lowpass but the width for bandpass and peak. reso is
// expected in 0..1, which autoFilterStep ensures by clamping.
float autoFilterTick (AutoFilterChannel& st, int type, int slope, float x, float cutoffHz, float reso,
                      float fatnessPercent, double sampleRate) noexcept
{
    const int width = std::clamp (slope, 0, 3);
    // Maps the resonance to a quality of 0.5..20; the square gives finer control at the low end.
    const float q0 = 0.5f + 19.5f * reso * reso;
    float y;

    if (type == 1) // Bandpass: the band output at a quality of the width times the resonance's
    {
        // The filter design takes a resonance, not a quality, so this inverts the q0 formula. With
        // slope 2 and reso 0.2, q0 is 1.28, the wanted quality is 2.2 * 1.28 = 2.816, and the
        // resonance passed on is about 0.345. The clamp limits the result to qualities of 0.5..20.
        const float bandReso = std::sqrt (std::clamp ((kWidthScale[width] * q0 - 0.5f) / 19.5f, 0.0f, 1.0f));
        y = svfTick (st.svf, st.svfDesign.get (cutoffHz, bandReso, sampleRate), svfBandpass, x);
    }
    else if (type == 3) // Peak: -18 dB at no resonance, flat at half, +18 dB at full
    {
        // Resonance sets the gain here, so the quality comes from the slope alone: 0.56, 1.4, 3.08
        // or 6.3.
        y = biquadTick (st.peak, st.peakDesign.peaking (cutoffHz, (reso - 0.5f) * 36.0f, kWidthScale[width] * 1.4f, sampleRate),
                       x);
    }
    else
    {
        const bool highpass = type == 0;

        if (width == 0)
        {
            // 6 dB/oct: the one-pole alone; the state-variable memory stays as it is.
            const float z = onePoleTick (st.onePole, st.onePoleDesign.get (cutoffHz, sampleRate), x);
            // The one-pole yields a lowpass; subtracting it from its input leaves the matching
            // highpass.
            y = highpass ? x - z : z;
        }
        else
        {
            const int output = highpass ? svfHighpass : svfLowpass;
            const auto& svf = st.svfDesign.get (cutoffHz, reso, sampleRate);
            // Slope 1 stops after this two-pole stage at 12 dB/oct. Slope 2 adds the one-pole for
            // 18, and slope 3 a second two-pole stage for 24.
            y = svfTick (st.svf, svf, output, x);

            if (width == 2)
            {
                const float z = onePoleTick (st.onePole, st.onePoleDesign.get (cutoffHz, sampleRate), y);
                y = highpass ? y - z : z;
            }
            else if (width == 3)
            {
                // Uses the same coefficients but needs its own memory, since it filters the output
                // of the first stage. The resonance therefore acts twice.
                y = svfTick (st.svf2, svf, output, y);
            }
        }
    }

    if (fatnessPercent > 0.01f)
    {
        // Takes its lows from the filter's input rather than its output, so a highpass can keep
        // some bass. The cutoff follows the sweep but stops at 300 Hz. At full fatness half of the
        // lows are added; at 60 the factor is 0.3.
        const float low = onePoleTick (st.fatLowpass, st.fatnessDesign.get (std::min (cutoffHz, 300.0f), sampleRate), x);
        y += std::min (fatnessPercent, 100.0f) * 0.01f * 0.5f * low;
    }

    return finiteOrZero (y);
}

//==============================================================================
namespace
{
// The AutoFilter's settings as one sample (or piece) reads them.
struct AutoFilterSettings
{
    bool retrigger, noteTrigger, noteHeld, lfoSynced;
    int preMode, postMode, lfoDivision, lfoWave, type, slope;
    float preAmount, postAmount, delayMs, threshold, dynamic, attack, decay, sustain, release;
    float lfoRateHz, syncPhase, stereoPhase, pulseWidth;
    float cutoff, envAmount, lfoAmount, spread, reso, envAmountReso, lfoAmountReso, fatness;
    // Already linear factors, while the amounts above keep the units of their parameters, such as
    // percent, milliseconds or decibels.
    float dryGain, effectGain;
};

// Switches and choices are read as they are, while the continuous values pass through modulation.
// The function also updates the gain caches in the slot's DSP state, so it is not a pure read.
AutoFilterSettings readAutoFilter (const SlotContext& context) noexcept
{
    const auto& cache = context.parameters;
    auto& af = context.dsp.autoFilter;
    auto modulated = [&] (int row, int entry) { return context.modulate (row, cache.get (entry)); };

    AutoFilterSettings s;
    s.retrigger = cache.isOn (SlotValue::utilAutoFilterRetrigger);
    s.noteTrigger = cache.isOn (SlotValue::utilAutoFilterTrigger);
    s.noteHeld = context.host.heldNoteCount > 0;
    s.preMode = cache.getInt (SlotValue::utilAutoFilterPreMode);
    s.preAmount = modulated (kPreAmountRow, SlotValue::utilAutoFilterPreAmount);
    // A synced delay comes from the tempo and bypasses the modulation of the free time. The LFO
    // rate below follows the same pattern.
    s.delayMs = cache.isOn (SlotValue::utilAutoFilterEnvDelaySync)
                    ? tempoDivisionMs (cache.getInt (SlotValue::utilAutoFilterEnvDelayDivision), context.host.bpm)
                    : modulated (kEnvDelayRow, SlotValue::utilAutoFilterEnvDelay);
    s.threshold = modulated (kThresholdRow, SlotValue::utilAutoFilterThreshold);
    s.dynamic = modulated (kDynamicRow, SlotValue::utilAutoFilterDynamic);
    s.attack = modulated (kAttackRow, SlotValue::utilAutoFilterAttack);
    s.decay = modulated (kDecayRow, SlotValue::utilAutoFilterDecay);
    s.sustain = modulated (kSustainRow, SlotValue::utilAutoFilterSustain);
    s.release = modulated (kReleaseRow, SlotValue::utilAutoFilterRelease);

    s.lfoSynced = cache.isOn (SlotValue::utilAutoFilterLfoSync);
    s.lfoDivision = cache.getInt (SlotValue::utilAutoFilterLfoDivision);
    s.lfoRateHz = s.lfoSynced ? tempoSyncedRateHz (s.lfoDivision, context.host.bpm)
                              : modulated (kLfoRateRow, SlotValue::utilAutoFilterLfoRate);
    s.syncPhase = modulated (kSyncPhaseRow, SlotValue::utilAutoFilterSyncPhase);
    s.stereoPhase = modulated (kStereoPhaseRow, SlotValue::utilAutoFilterStereoPhase);
    s.lfoWave = cache.getInt (SlotValue::utilAutoFilterLfoWave);
    s.pulseWidth = modulated (kPulseWidthRow, SlotValue::utilAutoFilterPulseWidth);

    s.cutoff = modulated (kCutoffRow, SlotValue::utilAutoFilterCutoff);
    s.envAmount = modulated (kEnvAmountRow, SlotValue::utilAutoFilterEnvAmount);
    s.lfoAmount = modulated (kLfoAmountRow, SlotValue::utilAutoFilterLfoAmount);
    s.spread = modulated (kSpreadRow, SlotValue::utilAutoFilterSpread);
    s.reso = modulated (kResoRow, SlotValue::utilAutoFilterReso);
    s.envAmountReso = modulated (kEnvAmountResoRow, SlotValue::utilAutoFilterEnvAmountReso);
    s.lfoAmountReso = modulated (kLfoAmountResoRow, SlotValue::utilAutoFilterLfoAmountReso);
    s.type = cache.getInt (SlotValue::utilAutoFilterType);
    s.slope = cache.getInt (SlotValue::utilAutoFilterSlope);
    s.fatness = modulated (kFatnessRow, SlotValue::utilAutoFilterFatness);

    s.postMode = cache.getInt (SlotValue::utilAutoFilterPostMode);
    s.postAmount = modulated (kPostAmountRow, SlotValue::utilAutoFilterPostAmount);
    // The conversion from decibels goes through a cache, so an unchanged value need not be
    // converted again.
    s.dryGain = af.dryGain.get (modulated (kDryRow, SlotValue::utilAutoFilterDry), decibelsToGain);
    s.effectGain = af.effectGain.get (modulated (kEffectRow, SlotValue::utilAutoFilterEffect), decibelsToGain);
    return s;
}

// One sample of one channel at the song position of that sample; cutoffHz receives the swept
// cutoff.
float autoFilterStep (AutoFilterChannel& st, const AutoFilterSettings& s, bool isRight, float x, double songPosition,
                      double fs, float& cutoffHz) noexcept
{
    // The driven signal feeds both the envelope and the filter; x itself is kept for the dry path.
    const float pre = autoFilterDrive (s.preMode, x, s.preAmount);

    // The envelope follows the driven signal, not the dry input.
    bool rising = false;
    const float env = autoFilterEnvelope (st, s.retrigger, s.noteTrigger, s.noteHeld, rising, pre, s.threshold,
                                          s.dynamic, s.delayMs, s.attack, s.decay, s.sustain, s.release, fs);

    // Has to come before the LFO is read, so the cycle starts on the very sample that opens the
    // gate.
    if (s.retrigger && rising)
        st.lfoPhase = 0.0f;

    // Placed after the retrigger so that the song position wins: a synced LFO is not restarted by
    // the gate.
    if (s.lfoSynced)
        st.lfoPhase = hostLockedPhase (songPosition, s.lfoDivision);

    // The sync phase shifts both channels, even when the LFO runs free; the stereo phase shifts
    // the right one alone.
    float phaseOffset = s.syncPhase;
    if (isRight)
        phaseOffset += s.stereoPhase;

    const float lfo = autoFilterLfo (st, s.lfoWave, s.lfoRateHz, phaseOffset, s.pulseWidth, fs);

    cutoffHz = autoFilterCutoff (isRight, s.cutoff, s.envAmount, env, s.lfoAmount, lfo, s.spread);

    // The resonance is swept like the cutoff, but linearly: a setting of 40 with env 0.5 and an
    // amount of 60 gives 0.4 + 0.3 = 0.7. The clamp is needed because the two sources can push the
    // sum outside 0..1.
    const float reso = std::clamp (s.reso * 0.01f + env * amountFactor (s.envAmountReso)
                                       + lfo * amountFactor (s.lfoAmountReso),
                                   0.0f, 1.0f);

    const float filtered = autoFilterTick (st, s.type, s.slope, pre, cutoffHz, reso, s.fatness, fs);
    const float post = autoFilterDrive (s.postMode, filtered, s.postAmount);
    return x * s.dryGain + post * s.effectGain;
}
} // namespace

// Reads the settings anew for each sample and channel, so modulation acts at full rate. Channel 1
// is treated as right, and channel 0 alone reports its swept cutoff.
float processAutoFilter (const SlotContext& context, int channel, float x) noexcept
{
    auto& af = context.dsp.autoFilter;
    const auto settings = readAutoFilter (context);
    float cutoffHz;
    const float y = autoFilterStep (af.channels[channel], settings, channel == 1, x, context.host.ppqPosition,
                                    context.host.sampleRate, cutoffHz);
    if (channel == 0)
        af.autoFilterCutoffHz = cutoffHz;
    return y;
}

// Works in place on two channels. The settings are held for the whole block, while the envelope,
// the LFO and the song position still move with each sample.
void processAutoFilterBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    auto& af = context.dsp.autoFilter;
    const auto settings = readAutoFilter (context);
    const double fs = context.host.sampleRate;
    float cutoffHz[2] = {};

    // Both channels in one pass, so the work of one overlaps the waits of the other.
    for (int i = 0; i < numSamples; ++i)
    {
        // Advances the position within the block; a synced LFO would otherwise stand still until
        // the next call.
        const double songPosition = context.host.songPositionAt (i);
        for (int channel = 0; channel < 2; ++channel)
            channels[channel][i] = autoFilterStep (af.channels[channel], settings, channel == 1, channels[channel][i],
                                                   songPosition, fs, cutoffHz[channel]);
    }

    // Publishes the left channel's cutoff at the last sample.
    af.autoFilterCutoffHz = cutoffHz[0];
}

// Restarts the envelope directly instead of waiting for the gate to open. When notes overlap, the
// held count stays above zero, so autoFilterEnvelope sees no rising edge and the new note would
// otherwise go unnoticed.
void noteOnAutoFilter (const SlotContext& context) noexcept
{
    const auto& cache = context.parameters;

    // Does nothing unless the slot currently holds an AutoFilter in note mode.
    if (cache.getInt (SlotValue::kind) != (int) Thudvane::ModuleKind::utility
        || cache.getInt (SlotValue::utilKind) != (int) Thudvane::UtilKind::autoFilter
        || cache.get (SlotValue::utilAutoFilterTrigger) < 0.5f)
        return;

    // The delay from the synced division or the plain (unmodulated) time.
    const float delayMs = cache.get (SlotValue::utilAutoFilterEnvDelaySync) > 0.5f
                              ? tempoDivisionMs (cache.getInt (SlotValue::utilAutoFilterEnvDelayDivision), context.host.bpm)
                              : cache.get (SlotValue::utilAutoFilterEnvDelay);
    // Converts to samples the same way autoFilterEnvelope does, so a start from here and one from
    // the gate wait equally long.
    const int delay = std::max (0, (int) ((double) std::max (0.0f, delayMs) * 0.001 * context.host.sampleRate));
    const bool restartLevel = cache.get (SlotValue::utilAutoFilterRetrigger) > 0.5f;

    for (auto& st : context.dsp.autoFilter.channels)
    {
        // Without a delay the attack begins with the next sample. Otherwise the channel waits in
        // idle, and autoFilterEnvelope counts the delay down while the note is held.
        st.stage = delay <= 0 ? autoFilterAttack : autoFilterIdle;
        st.delayCounter = delay;
        // Restarts the LFO whether or not Retrigger is on. When synced, this is overwritten from
        // the song position before it is read.
        st.lfoPhase = 0.0f;
        // Without Retrigger, an undelayed attack climbs on from the present level, which avoids a
        // jump in the cutoff.
        if (restartLevel)
            st.level = 0.0f;
    }
}
