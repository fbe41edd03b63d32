/*
 * Renders a slot's sample by stepping a fractional read position through the chosen region and
 * interpolating between frames. The single-sample and block entries share one path: it gathers the
 * slot's settings, modulates some of them and hands them to the kernel with the sample and the
 * drawn curves. The position is the one value carried from run to run, loaded once at the start of
 * a run and stored once at its end. The kernel clears the playing flag when a one-shot runs out,
 * but never sets it.
 */
#include "SamplePlayer.h"

#include "DspPrimitives.h"
#include "FilterSections.h"
#include "engine/SlotContext.h"
#include "engine/SlotDsp.h"
#include "parameters/ModDestination.h"

#include <algorithm>
#include <cmath>

// The views read the play head while the audio thread moves it; neither side may ever wait.
static_assert (std::atomic<double>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

namespace
{
using Thudvane::modRow;
// Resolved at compile time, so the audio path does no lookup by name.
constexpr int kSampleLevelRow = modRow ("utilSampleLevel");
constexpr int kSamplePitchEnvRow = modRow ("utilSamplePitchEnvAmount");
constexpr int kSamplePitchRow = modRow ("utilSamplePitch");

// A cubic from p1 (f = 0) to p2 (f = 1) whose slope at p1 is (p2 - p0) / 2, so neighbouring pieces
// join without a kink. It can overshoot its points: 0, 1, 1, 0 at f = 0.5 gives 1.125.
float catmullRom (float p0, float p1, float p2, float p3, float f) noexcept
{
    return (((-0.5f * p0 + 1.5f * p1 - 1.5f * p2 + 0.5f * p3) * f + (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3)) * f
            + (-0.5f * p0 + 0.5f * p2)) * f + p1;
}
} // namespace

// Nothing here depends on the rate in advance; the kernel receives it with every run.
void SamplePlayerState::prepare (double) {}

void SamplePlayerState::reset() {}   // the play position survives a reset

void processSamplePlayerKernel (SamplePlayerState& state, const juce::AudioBuffer<float>* sample, double sourceRate,
                                const CurveTable* ampCurve, const CurveTable* pitchCurve,
                                const SamplePlayerSettings& settings, float* left, float* right, int count,
                                double sampleRate) noexcept
{
    // Cleared first, so the early return below and a one-shot that ends mid-run leave silence in
    // the samples they don't write.
    std::fill_n (left, count, 0.0f);
    std::fill_n (right, count, 0.0f);

    const bool midiTrigger = settings.mode == SamplePlayerSettings::midiTrigger;
    if (count <= 0 || sample == nullptr || sample->getNumSamples() <= 0 || sample->getNumChannels() <= 0
        || (midiTrigger && ! state.playing.load (std::memory_order_relaxed)))
        return;

    const double rate = (sourceRate > 0.0 && std::isfinite (sourceRate)) ? sourceRate : sampleRate;

    // The region always holds at least one frame.
    const int n = sample->getNumSamples();
    // With 1000 frames, start 0.25 and end 0.75 give frames 250 to 749. Start 0.8 with end 0.5
    // gives frame 800 alone.
    const int s = std::clamp ((int) ((double) Dsp::clampFinite (settings.start, 0.0f, 1.0f) * n), 0, n - 1);
    int e = std::min ((int) ((double) Dsp::clampFinite (settings.end, 0.0f, 1.0f) * n), n);
    if (e <= s)
        e = s + 1;
    const int length = e - s;

    // Interpolation points: in Loop mode they wrap around the region, so the loop joins without a
    // seam in either direction; a one-shot holds its edge samples.
    auto pointIndex = [&] (int i)
    {
        if (midiTrigger)
            return std::clamp (i, s, e - 1);
        // The remainder keeps the sign of its dividend: in the region 250 to 749, frame 249 gives
        // -1, which becomes 499 and so frame 749.
        int k = (i - s) % length;
        if (k < 0)
            k += length;
        return s + k;
    };

    const float* const dataL = sample->getReadPointer (0);
    const float* const dataR = sample->getNumChannels() > 1 ? sample->getReadPointer (1) : nullptr;

    // Pitch: the set transposition times the drawn pitch curve over the region.
    const double setRatio = std::exp2 ((double) Dsp::clampFinite (settings.pitchSemitones, -24.0f, 24.0f) / 12.0);
    const bool bends = pitchCurve != nullptr && std::abs (settings.pitchEnvSemitones) > 0.0001f;
    const float range = Dsp::clampFinite (settings.pitchEnvSemitones, -48.0f, 48.0f);
    const float level = Dsp::decibelsToGain (settings.editGainDb) * Dsp::clampFinite (settings.levelPercent, 0.0f, 200.0f)
                        * 0.01f;

    // The run works on a local copy and stores it at the end, so a restart has to happen between
    // runs or it is overwritten.
    double position = state.position.load (std::memory_order_relaxed);
    for (int i = 0; i < count; ++i)
    {
        if (! std::isfinite (position) || position < 0.0)
            position = 0.0;

        // A step can overrun the end, and the region can shrink between runs. A one-shot therefore
        // stops on the sample after the overrun, while a loop folds back: 1300.5 in 500 frames
        // becomes 300.5.
        if (position >= (double) length)
        {
            if (midiTrigger)
            {
                state.playing.store (false, std::memory_order_relaxed);
                break;
            }
            position = std::fmod (position, (double) length);
        }

        const double r = settings.reverse ? (double) (e - 1) - position : (double) s + position;
        // Reversed, the last fraction of the region reads below its first frame. With s = 0, r can
        // be -0.5: floor gives -1 and a fraction of 0.5, where a cast would give 0 and -0.5.
        const double base = std::floor (r);
        const auto frac = (float) (r - base);
        const int i0 = (int) base;

        const int idx0 = pointIndex (i0 - 1), idx1 = pointIndex (i0), idx2 = pointIndex (i0 + 1), idx3 = pointIndex (i0 + 2);
        auto readChannel = [&] (const float* data)
        { return catmullRom (data[idx0], data[idx1], data[idx2], data[idx3], frac); };

        float yL = readChannel (dataL);
        float yR = dataR != nullptr ? readChannel (dataR) : yL;

        // Fades over the region's progress.
        const float t = (float) (position / (double) length);
        // Progress follows playing order, so the fade-in comes first in reverse too. Overlapping
        // fades multiply, and the thresholds keep the divisions away from zero.
        float gain = 1.0f;
        if (settings.fadeIn > 0.0001f && t < settings.fadeIn)
            gain = t / settings.fadeIn;
        if (settings.fadeOut > 0.0001f && t > 1.0f - settings.fadeOut)
            gain *= (1.0f - t) / settings.fadeOut;

        double ratio = setRatio;
        const float curveX = std::min (t, 1.0f) * 128.0f;
        if (bends)
            ratio *= std::exp2 ((double) (range * Dsp::curveValueAt (*pitchCurve, curveX)) / 12.0);

        // The position counts upwards in both directions. A 44.1 kHz file at an 88.2 kHz engine
        // rate moves half a frame per sample at ratio 1.
        position += rate / sampleRate * ratio;
        if (! midiTrigger && position >= (double) length)
            position -= (double) length;
        if (! std::isfinite (position))
            position = 0.0;

        // Subtracted before the gain, so a fade to zero ends at zero and not at the offset.
        yL -= settings.dcOffset;
        yR -= settings.dcOffset;

        // Maps the curve's -1 to 1 onto a gain of 0 to 1, so a value of 0 halves the level.
        const float amp = ampCurve != nullptr
                              ? std::clamp ((Dsp::curveValueAt (*ampCurve, curveX) + 1.0f) * 0.5f, 0.0f, 1.0f)
                              : 1.0f;
        const float totalGain = level * gain * amp;

        left[i] = Dsp::finiteOrZero (yL * totalGain);
        right[i] = Dsp::finiteOrZero (yR * totalGain);
    }
    state.position.store (position, std::memory_order_relaxed);
}

namespace
{
void runSamplePlayer (const SlotContext& context, float* left, float* right, int count) noexcept
{
    const auto& cache = context.parameters;

    SamplePlayerSettings settings;
    settings.mode = cache.getInt (SlotValue::utilSampleMode);
    settings.reverse = cache.isOn (SlotValue::utilSampleReverse);
    // Modulation may push this, the pitch and the pitch curve's range past their limits; the
    // kernel clamps all three. The region and the fades are read unmodulated.
    settings.levelPercent = context.modulate (kSampleLevelRow, cache.get (SlotValue::utilSampleLevel));
    settings.start = cache.get (SlotValue::utilSampleStart);
    settings.end = cache.get (SlotValue::utilSampleEnd);
    settings.fadeIn = cache.get (SlotValue::utilSampleFadeIn);
    settings.fadeOut = cache.get (SlotValue::utilSampleFadeOut);
    settings.editGainDb = cache.get (SlotValue::utilSampleEditGain);
    settings.dcOffset = cache.get (SlotValue::utilSampleDcOffset);
    settings.pitchEnvSemitones = context.modulate (kSamplePitchEnvRow, cache.get (SlotValue::utilSamplePitchEnvAmount));
    settings.pitchSemitones = context.modulate (kSamplePitchRow, cache.get (SlotValue::utilSamplePitch));

    processSamplePlayerKernel (context.dsp.samplePlayer, context.snapshots.sampleSnapshots[(size_t) context.slot].get(),
                               context.snapshots.sampleSnapshotRates[(size_t) context.slot],
                               context.curve (context.snapshots.sampleAmpEnvCurveSnapshot),
                               context.curve (context.snapshots.samplePitchEnvCurveSnapshot), settings, left, right,
                               count, context.host.sampleRate);
}
} // namespace

void processSamplePlayer (const SlotContext& context, float& left, float& right) noexcept
{
    runSamplePlayer (context, &left, &right, 1);
}

void processSamplePlayerBlock (const SlotContext& context, float* const* channels, int count) noexcept
{
    runSamplePlayer (context, channels[0], channels[1], count);
}
