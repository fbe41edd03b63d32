/*
 * Changes pitch by reading delay lines at a speed other than the writing speed. The pitch shifter
 * uses one head that drifts until it must jump by about a window, picks the landing point by
 * correlating a coarse copy of the signal, and crossfades; the pitch envelope drives the same
 * shifter from a drawn curve. The detuner instead gives each voice two heads half a window apart
 * and fades between them continuously. States must be prepared before use, since an empty line
 * turns the shifting off. The per-sample and block entry points share the same run functions,
 * which read the settings once per call.
 */
#include "PitchModules.h"

#include "DspPrimitives.h"
#include "FilterSections.h"
#include "engine/SlotContext.h"
#include "engine/SlotDsp.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ModDestination.h"

#include <algorithm>
#include <cmath>

using namespace Dsp;

namespace
{
using Thudvane::modRow;
// The modulation rows are looked up by name at compile time, so the audio path only handles
// integers.
constexpr int kPitchEnvRangeRow = modRow ("utilPitchEnvRange");
constexpr int kPitchEnvLengthRow = modRow ("utilPitchEnvLength");
constexpr int kPitchEnvSmoothRow = modRow ("utilPitchEnvSmooth");
constexpr int kPitchEnvMixRow = modRow ("utilPitchEnvMix");
constexpr int kDetunerSpreadRow = modRow ("utilDetunerSpread");
constexpr int kDetunerWidthRow = modRow ("utilDetunerWidth");
constexpr int kPitchShiftSemisRow = modRow ("utilPitchShiftSemis");

constexpr int kEnvelopeBlock = 8;            // input samples per envelope entry
constexpr double kStartDelay = 64.0;         // the head's delay on the first sample
constexpr float kPitchShiftGlide = 0.002f;   // the Pitch Shift module's ratio glide per sample
// The pitch envelope has no window setting of its own; 45 ms is 2160 samples at 48 kHz.
constexpr float kPitchEnvWindowMs = 45.0f;

// The shifter's geometry for a window: all in samples, or in envelope blocks where named so.
struct ShifterGeometry
{
    double window;           // W
    int correlationBlocks;   // Lc
    int searchBlocks;        // R
    double minDelay;         // Dmin
};

ShifterGeometry shifterGeometry (double sampleRate, float windowMs) noexcept
{
    ShifterGeometry g;
    // At 48 kHz and 45 ms the window is 2160 samples, the correlation run 162 blocks, the search
    // 121 blocks either way and the shortest delay 8 * 162 + 4 = 1300 samples. A non-finite window
    // counts as 25 ms.
    g.window = sampleRate * (double) clampFinite (windowMs, 25.0f, 120.0f) * 0.001;
    g.correlationBlocks = std::clamp ((int) (g.window * 0.6 / kEnvelopeBlock), 96, 192);
    g.searchBlocks = std::clamp ((int) (g.window * 0.45 / kEnvelopeBlock), 24, 192);
    g.minDelay = kEnvelopeBlock * g.correlationBlocks + 4.0;
    return g;
}

// The envelope ring's index `lag` entries before its write index (lag 1 is the newest entry).
// Taken modulo the ring, so no lag can reach outside it.
int envelopeIndex (const PitchShifterState& s, int lag) noexcept
{
    const int m = (int) s.envelope.size();
    // The remainder takes the sign of the dividend, so it can be negative: in a ring of 100
    // entries with write index 3, lag 5 gives -2 and then 98.
    int index = (s.envelopeWriteIndex - lag) % m;
    return index < 0 ? index + m : index;
}

// Tells whether a flagged block lies between two lags, both ends included and in either order, so
// a jump can be held back from skipping or repeating an attack.
bool onsetBetween (const PitchShifterState& s, int lagA, int lagB) noexcept
{
    const int m = (int) s.onsetFlags.size();
    const int first = std::min (lagA, lagB);
    const int last = std::min (std::max (lagA, lagB), first + m - 1);   // each entry once at most

    for (int lag = first; lag <= last; ++lag)
        if (s.onsetFlags[(size_t) envelopeIndex (s, lag)] > 0.5f)
            return true;
    return false;
}

// Normalised cross-correlation of two runs of `length` envelope entries, each starting at its lag
// and going back in time.
float envelopeCorrelation (const PitchShifterState& s, int lagA, int lagB, int length) noexcept
{
    const int m = (int) s.envelope.size();
    int a = envelopeIndex (s, lagA), b = envelopeIndex (s, lagB);
    // The sums are kept in double and the indexes step back with a simple wrap, which avoids a
    // modulo per entry.
    double ab = 0.0, aa = 0.0, bb = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const double va = s.envelope[(size_t) a], vb = s.envelope[(size_t) b];
        ab += va * vb;
        aa += va * va;
        bb += vb * vb;
        if (--a < 0)
            a += m;
        if (--b < 0)
            b += m;
    }

    // Dividing by both energies makes the score depend on shape and not on level. Runs that are
    // close to silent score 0, which also avoids a division by zero.
    const double norm = std::sqrt (aa * bb);
    return norm > 1.0e-9 ? (float) (ab / norm) : 0.0f;
}

// Jumps the head by about one window to the best-matching point of the recent envelope and starts
// the crossfade from the old head.
void splice (PitchShifterState& s, const ShifterGeometry& g, double target, float ratio) noexcept
{
    const int n = (int) s.bufferL.size();
    // All candidates are compared with the signal around the current head, so the winner is the
    // place whose recent past looks most like what is playing now.
    const int targetBlock = (int) (target / kEnvelopeBlock);
    const int runLag = (int) (s.delay / kEnvelopeBlock);

    int bestBlock = targetBlock;
    float bestCorrelation = 0.0f;
    bool found = false;

    for (int k = targetBlock - g.searchBlocks; k <= targetBlock + g.searchBlocks; ++k)
    {
        const double start = (double) kEnvelopeBlock * k;
        // Skips places too close to the writer, those beyond the end of the line and those nearer
        // than one correlation run. If nothing is left, the plain target block is used.
        if (start < g.minDelay * 0.5 || start > n - 8 || k < g.correlationBlocks)
            continue;

        const float c = envelopeCorrelation (s, runLag, k, g.correlationBlocks);
        // The first allowed candidate is taken even with a negative score. After that only a
        // strictly better one wins, so a tie stays with the shorter delay.
        if (! found || c > bestCorrelation)
        {
            bestCorrelation = c;
            bestBlock = k;
            found = true;
        }
    }

    s.previousDelay = s.delay;
    // Adds back the part of the target lost when rounding to blocks: a target of 3000.5 is block
    // 375 plus 0.5, so a best block of 380 gives 3040.5.
    s.delay = (double) kEnvelopeBlock * bestBlock + (target - (double) kEnvelopeBlock * targetBlock);

    // Limits the fade so that the head drifts about 0.3 of a window while it lasts. With a window
    // of 2160, ratio 4 gives 216 samples; ratio 2 would give 648 but is held to a quarter window,
    // 540. The 0.05 stops ratios near 1 from giving huge lengths.
    const double byRatio = g.window / std::max ((double) std::abs (1.0f - ratio), 0.05) * 0.3;
    s.crossfadeLength = std::clamp ((int) std::min (byRatio, g.window / 4.0), 32, 2048);
    s.crossfadeRemaining = s.crossfadeLength;
}

// Brings a delay into 0 up to, but not including, length. One addition or subtraction covers
// normal steps, fmod handles larger distances, and a non-finite value becomes 0 so that the head
// can recover.
double wrapDelay (double d, double length) noexcept
{
    if (d >= length)
        d -= length;
    else if (d < 0.0)
        d += length;
    if (! (d >= 0.0 && d < length))   // far outside, or not finite
        d = std::isfinite (d) ? std::fmod (std::fmod (d, length) + length, length) : 0.0;
    return d;
}
} // namespace

//==============================================================================
void PitchShifterState::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    const auto length = (size_t) (int) (0.35 * sampleRate) + 8;
    bufferL.allocate (length);
    bufferR.allocate (length);
    envelope.allocate (length / kEnvelopeBlock + 8);
    onsetFlags.allocate (length / kEnvelopeBlock + 8);
    reset();
}

// Returns to silence with the head unplaced; the next sample sets it to the start delay. The
// target semitones and their ratio are kept because they are a matching pair, while the glide
// starts again from ratio 1.
void PitchShifterState::reset() noexcept
{
    bufferL.clear();
    bufferR.clear();
    envelope.clear();
    onsetFlags.clear();
    writeIndex = envelopeWriteIndex = blockCount = 0;
    blockSum = blockFastLevel = blockSlowLevel = 0.0f;
    delay = previousDelay = 0.0;
    crossfadeRemaining = crossfadeLength = 0;
    smoothedRatio = 1.0f;
    transientHold = 0;
    outputFastLevel = outputSlowLevel = 0.0f;
    sampleCount = 0;
    started = false;
}

void PitchEnvelopeState::prepare (double sampleRate)
{
    shifter.prepare (sampleRate);
    reset();
}

void PitchEnvelopeState::reset() noexcept
{
    shifter.reset();
    restart();
    smoothedSemitones = 0.0f;
}

// Rewinds the curve only. The shifter's history and the smoothed semitones stay, so a new note
// glides on from the pitch that is sounding.
void PitchEnvelopeState::restart() noexcept
{
    position.store (0.0f, std::memory_order_relaxed);
    finished = false;
}

void DetunerVoiceState::prepare (double sampleRate)
{
    // A tenth of a second plus 4 samples, so 4804 at 48 kHz, which makes the window 4802.
    buffer.allocate ((size_t) std::max (0, (int) (0.1 * sampleRate)) + 4);
    reset();
}

void DetunerVoiceState::reset() noexcept
{
    buffer.clear();
    writeIndex = 0;
    delayA = 0.0f;
    // Head B starts half a window from head A, 2401 samples at 48 kHz. Both later move by equal
    // steps, so the spacing holds around the wrap and one head is in mid-window when the other
    // jumps.
    delayB = ((float) buffer.size() - 2.0f) * 0.5f;
}

void PitchFamilyState::prepare (double sampleRate)
{
    pitchShift.prepare (sampleRate);
    pitchEnvelope.prepare (sampleRate);
    for (auto& voice : detunerVoices)
        voice.prepare (sampleRate);
}

void PitchFamilyState::reset()
{
    pitchShift.reset();
    pitchEnvelope.reset();
    for (auto& voice : detunerVoices)
        voice.reset();
}

//==============================================================================
namespace
{
// What a run of the shifter works out once: its geometry, glide and mix.
struct ShifterRun
{
    ShifterGeometry geometry;
    float smoothing;   // the ratio's glide coefficient, 0 .. 1
    float mix;         // 0 .. 1
};

ShifterRun shifterRun (const PitchShifterState& s, float windowMs, float mixPercent, float ratioSmoothing) noexcept
{
    // Limits the settings once, so the sample loop can use them without further checks.
    return { shifterGeometry (s.sampleRate, windowMs), clampFinite (ratioSmoothing, 0.0f, 1.0f), percent01 (mixPercent) };
}

// One stereo sample of the shifter (its buffers sized) at this sample's semitones.
void shifterSample (PitchShifterState& s, const ShifterRun& run, float semitones, float& left, float& right) noexcept
{
    // Inputs are cleaned before they are stored, because a bad value in the line would be read
    // again later.
    const float inL = finiteOrZero (left);
    const float inR = finiteOrZero (right);

    const int n = (int) s.bufferL.size();
    ++s.sampleCount;
    // The write comes before the reads, so here a delay of 0 is the current sample.
    s.bufferL.write ((size_t) s.writeIndex, inL);
    s.bufferR.write ((size_t) s.writeIndex, inR);

    // The envelope in blocks of eight, with a transient flag per block.
    s.blockSum += (inL + inR) * 0.5f;
    if (++s.blockCount >= kEnvelopeBlock)
    {
        // The block mean keeps its sign and takes no absolute value, so the so-called envelope is
        // really the mono signal at an eighth of the rate. That is why correlating it can line up
        // waveforms and not only loudness.
        const float e = s.blockSum / (float) kEnvelopeBlock;
        s.envelope.write ((size_t) s.envelopeWriteIndex, e);
        s.blockFastLevel += (std::abs (e) - s.blockFastLevel) * 0.25f;
        s.blockSlowLevel += (std::abs (e) - s.blockSlowLevel) * 0.01f;
        // A block is flagged when the fast level exceeds twice the slow one. The small offset
        // keeps faint noise after silence from counting as an attack.
        s.onsetFlags.write ((size_t) s.envelopeWriteIndex, 2.0f * s.blockSlowLevel + 0.0001f < s.blockFastLevel ? 1.0f : 0.0f);
        if (++s.envelopeWriteIndex >= (int) s.envelope.size())
            s.envelopeWriteIndex = 0;
        s.blockCount = 0;
        s.blockSum = 0.0f;
    }

    auto head = [&s] (const DspBuffer& buffer, double d) { return readDelayed (buffer, s.writeIndex, d); };

    // A transient on the output postpones splices for 20 ms.
    if (s.started)
    {
        // Only the left channel at the main head is watched. The hold is set again for each sample
        // on which the fast level leads, so the wait runs from the end of the attack.
        const float r = std::abs (head (s.bufferL, s.delay));
        s.outputFastLevel += (r - s.outputFastLevel) * 0.01f;
        s.outputSlowLevel += (r - s.outputSlowLevel) * 0.0006f;
        if (1.8f * s.outputSlowLevel + 0.0001f < s.outputFastLevel)
            s.transientHold = (int32_t) (0.02 * s.sampleRate);
    }
    if (s.transientHold > 0)
        --s.transientHold;

    // Pitch ratio.
    const float safeSemitones = finiteOrZero (semitones);
    // The exponential is computed only when the semitones change. The range is held to four
    // octaves either way, ratios 0.0625 to 16, and a non-finite input counts as no shift.
    if (safeSemitones != s.targetSemitones)
    {
        s.targetSemitones = safeSemitones;
        s.targetRatio = safeSemitones < -48.0f ? 0.0625f : std::exp2 (std::min (safeSemitones, 48.0f) / 12.0f);
    }
    // With a glide of 0.002 the gap to the target shrinks to about a third in 500 samples; with 1
    // the ratio follows at once.
    s.smoothedRatio += run.smoothing * (s.targetRatio - s.smoothedRatio);
    const float ratio = s.smoothedRatio;

    const auto& g = run.geometry;

    if (! s.started)
    {
        s.started = true;
        s.delay = kStartDelay;
    }
    // The writer moves one sample per step, so changing the delay by 1 - ratio makes the head read
    // at the speed of the ratio: at ratio 2 the delay shrinks by 1 and the read point advances by
    // 2. The old head moves alike, so both sides of a fade have the same pitch.
    s.delay += 1.0 - ratio;
    if (s.crossfadeRemaining > 0)
        s.previousDelay += 1.0 - ratio;

    // The head needs a splice when it has caught up with the writer (ratio above 1) or fallen a
    // window behind the shortest delay (ratio below 1).
    bool due = false;
    if (ratio > 1.0f)
    {
        // Soon after a start there is not enough past to search, so the head may come as close as
        // 16 samples. At 48 kHz and 45 ms this lasts for 8 * (121 + 162) + 2160 + 1300 = 5724
        // samples.
        const bool littleHistory = (double) s.sampleCount
                                   < kEnvelopeBlock * (g.searchBlocks + g.correlationBlocks) + g.window + g.minDelay;
        due = s.delay < (littleHistory ? 16.0 : g.minDelay);
    }
    else if (ratio < 1.0f)
    {
        // For the same settings the limit is 2160 + 1300 = 3460 samples. At a ratio of exactly 1
        // the head stands still and no splice falls due.
        due = s.delay > g.window + g.minDelay;
    }

    if (due)
    {
        // A head too near the writer jumps a window back, from 1299 to 3459; one too far behind
        // jumps a window forward, from 3461 to 1301. The search then refines this.
        const double target = s.delay < g.minDelay ? s.delay + g.window : s.delay - g.window;
        // A running fade always finishes first, even when a splice is forced, because a new splice
        // would overwrite the old head that is still being heard.
        bool wait = s.crossfadeRemaining > 0;

        // Within the safe range a splice waits for transients; outside it, it is forced.
        if (! wait && s.delay >= 8.0 && s.delay <= n - 8.0)
            wait = s.transientHold > 0
                   || onsetBetween (s, (int) (s.delay / kEnvelopeBlock), (int) (target / kEnvelopeBlock));

        if (! wait)
            splice (s, g, target, ratio);
    }

    float yL, yR;
    if (s.crossfadeRemaining > 0)
    {
        // f starts at 0, so the first sample after a jump is still wholly the old head, and the
        // two weights always add up to 1.
        const float f = 1.0f - (float) s.crossfadeRemaining / (float) std::max (1, s.crossfadeLength);
        --s.crossfadeRemaining;
        yL = f * head (s.bufferL, s.delay) + (1.0f - f) * head (s.bufferL, s.previousDelay);
        yR = f * head (s.bufferR, s.delay) + (1.0f - f) * head (s.bufferR, s.previousDelay);
    }
    else
    {
        yL = head (s.bufferL, s.delay);
        yR = head (s.bufferR, s.delay);
    }

    // Advances only after the reads, which measure their delays from the sample just written.
    if (++s.writeIndex >= n)
        s.writeIndex = 0;

    // The dry part is the undelayed input, while the wet part lags by the head's delay.
    left = inL * (1.0f - run.mix) + run.mix * finiteOrZero (yL);
    right = inR * (1.0f - run.mix) + run.mix * finiteOrZero (yR);
}
} // namespace

// Shifts a run in place at one set of settings, while the ratio still glides sample by sample.
// Without a prepared line the audio is left as it is.
void processPitchShifter (PitchShifterState& s, float* left, float* right, int count, float semitones, float windowMs,
                          float mixPercent, float ratioSmoothing) noexcept
{
    if (s.bufferL.empty())
        return;

    const auto run = shifterRun (s, windowMs, mixPercent, ratioSmoothing);
    for (int i = 0; i < count; ++i)
        shifterSample (s, run, semitones, left[i], right[i]);
}

void processPitchEnvelopeKernel (PitchEnvelopeState& state, const CurveTable* curve, bool triggered, float* left,
                                 float* right, int count, float rangeSemitones, float lengthMs, float smoothPercent,
                                 float mixPercent, double sampleRate) noexcept
{
    if (count <= 0)
        return;

    // The negated comparison also sends NaN to the 1 ms minimum. With at least one sample per pass
    // the step never exceeds 1, so a single subtraction below is enough to wrap. At 48 kHz, 500 ms
    // gives a step of 1 / 24000.
    const double seconds = ! (lengthMs >= 1.0f) ? 0.001 : std::min ((double) lengthMs, 60000.0) / 1000.0;
    const auto step = (float) (1.0 / std::max (1.0, seconds * sampleRate));

    const float tauMs = percent01 (smoothPercent) * 40.0f;
    // Up to 40 ms of smoothing. At 50 % and 48 kHz the time is 20 ms, or 960 samples, and the
    // coefficient about 0.00104; at 0 % it is 1 and the pitch follows the curve directly.
    if (tauMs != state.smoothingTauMs || sampleRate != state.smoothingRate)
    {
        state.smoothingTauMs = tauMs;
        state.smoothingRate = sampleRate;
        state.smoothingCoeff = tauMs > 0.0f ? 1.0f - std::exp (-1.0f / (tauMs * 0.001f * (float) sampleRate)) : 1.0f;
    }
    const float range = clampFinite (rangeSemitones, 0.0f, 48.0f);
    // The shifter's own glide is set to 1 because the semitones arrive already smoothed.
    const auto run = shifterRun (state.shifter, kPitchEnvWindowMs, mixPercent, 1.0f);
    const bool shifts = ! state.shifter.bufferL.empty();

    float position = state.position.load (std::memory_order_relaxed);
    for (int i = 0; i < count; ++i)
    {
        // Free-running, the curve loops. Triggered, it plays once, stops at its end and holds the
        // last height until restart clears the finished flag.
        if (! triggered)
        {
            position += step;
            if (position >= 1.0f)
                position -= 1.0f;
        }
        else if (! state.finished)
        {
            position += step;
            if (position >= 1.0f)
            {
                position = 1.0f;
                state.finished = true;
            }
        }

        // With no curve the target is 0 semitones, so the pitch glides back to normal.
        const float c = curve != nullptr ? curveValueAt (*curve, std::min (position, 1.0f) * 128.0f) : 0.0f;
        state.smoothedSemitones += (range * c - state.smoothedSemitones) * state.smoothingCoeff;
        state.smoothedSemitones = finiteOrZero (state.smoothedSemitones);

        // The position and the smoothing advance even when there is no line to shift with.
        if (shifts)
            shifterSample (state.shifter, run, state.smoothedSemitones, left[i], right[i]);
    }
    state.position.store (position, std::memory_order_relaxed);
}

// Reads two heads that drift through the window together and crossfades them, so the jump of
// either happens while it is silent. The reads come before the write, so here a delay of 1 is the
// newest sample.
float processDetunerVoice (DetunerVoiceState& state, float x, float semitones) noexcept
{
    if (state.buffer.empty())
        return x;

    if (semitones != state.ratioSemitones)
    {
        state.ratioSemitones = semitones;
        state.ratio = std::exp2 (semitones / 12.0f);
    }
    const float ratio = state.ratio;
    const auto window = (float) state.buffer.size() - 2.0f;

    float y = x;
    // Below 2 cents the voice passes its input undelayed, but the heads and the line keep running,
    // so its history is ready once the detune grows.
    if (std::abs (semitones) >= 0.02f)
    {
        // A triangle: head A alone at half the window, head B alone where A wraps.
        const float phase = state.delayA / window;
        // The weight of A is 0 at phase 0, 0.5 at 0.25, 1 at 0.5 and 0 again at 1, and B takes the
        // rest.
        const float w = phase < 0.0f ? 0.0f : 1.0f - std::abs (1.0f - 2.0f * std::min (1.0f, phase));
        y = w * readDelayed (state.buffer, state.writeIndex, state.delayA)
            + (1.0f - w) * readDelayed (state.buffer, state.writeIndex, state.delayB);
    }

    state.delayA = (float) wrapDelay ((double) state.delayA + 1.0 - ratio, window);
    state.delayB = (float) wrapDelay ((double) state.delayB + 1.0 - ratio, window);

    state.buffer.write ((size_t) state.writeIndex, finiteOrZero (x));
    if (++state.writeIndex >= (int32_t) state.buffer.size())
        state.writeIndex = 0;

    return finiteOrZero (y);
}

namespace
{
// processDetunerVoice over a run, the voice's registers held in locals; each output, weighted by
// the voice's gains, is added to the run's sums.
void runDetunerVoice (DetunerVoiceState& state, const float* input, float semitones, float leftGain, float rightGain,
                      float* sumL, float* sumR, int count) noexcept
{
    // Without a line the voice is just its input, still weighted by its gains as the normal path
    // does.
    if (state.buffer.empty())
    {
        for (int i = 0; i < count; ++i)
        {
            sumL[i] += input[i] * leftGain;
            sumR[i] += input[i] * rightGain;
        }
        return;
    }

    if (semitones != state.ratioSemitones)
    {
        state.ratioSemitones = semitones;
        state.ratio = std::exp2 (semitones / 12.0f);
    }
    const float ratio = state.ratio;
    const auto window = (float) state.buffer.size() - 2.0f;
    const bool shifts = std::abs (semitones) >= 0.02f;
    const auto size = (int32_t) state.buffer.size();
    // Locals spare a load and store of the state per sample; they must be written back after the
    // loop or the next run would repeat the old positions.
    float delayA = state.delayA, delayB = state.delayB;
    int32_t writeIndex = state.writeIndex;

    for (int i = 0; i < count; ++i)
    {
        const float x = input[i];
        float y = x;
        if (shifts)
        {
            const float phase = delayA / window;
            const float w = phase < 0.0f ? 0.0f : 1.0f - std::abs (1.0f - 2.0f * std::min (1.0f, phase));
            y = w * readDelayed (state.buffer, writeIndex, delayA) + (1.0f - w) * readDelayed (state.buffer, writeIndex, delayB);
        }

        delayA = (float) wrapDelay ((double) delayA + 1.0 - ratio, window);
        delayB = (float) wrapDelay ((double) delayB + 1.0 - ratio, window);

        state.buffer.write ((size_t) writeIndex, finiteOrZero (x));
        if (++writeIndex >= size)
            writeIndex = 0;

        // The order of steps matches processDetunerVoice: read, move the heads, write, then clean
        // the output. The two must stay alike.
        y = finiteOrZero (y);
        sumL[i] += y * leftGain;
        sumR[i] += y * rightGain;
    }

    state.delayA = delayA;
    state.delayB = delayB;
    state.writeIndex = writeIndex;
}
} // namespace

void processDetunerKernel (DetunerVoiceState* voices, int voiceCount, float* left, float* right, int count,
                           float spreadCents, float widthPercent) noexcept
{
    // The caller's array must hold at least this many voices. With a single voice the audio is
    // left untouched.
    const int n = std::clamp (voiceCount, 1, PitchFamilyState::maxDetunerVoices);
    if (n < 2)
        return;

    // At least two voices remain, so the centre is 0.5 or more and can be divided by below.
    const float centre = (float) (n - 1) * 0.5f;
    const float spread = clampFinite (spreadCents, 0.0f, 50.0f);
    const float width = percent01 (widthPercent);

    // Each voice's detune and its place in the stereo field.
    float semitones[PitchFamilyState::maxDetunerVoices], leftGain[PitchFamilyState::maxDetunerVoices],
        rightGain[PitchFamilyState::maxDetunerVoices];
    for (int v = 0; v < n; ++v)
    {
        const float offset = (float) v - centre;
        // Spread is the distance between neighbours, not the total: four voices at 20 cents sit at
        // -0.3, -0.1, 0.1 and 0.3 semitones.
        semitones[v] = spread * offset / 100.0f;
        const float pan = offset / centre * width;
        // Panning only turns down the far side. At full width those four voices have left gains of
        // 1, 1, 2/3 and 0, and right gains in the reverse order.
        leftGain[v] = pan < 0.0f ? 1.0f : 1.0f - std::min (pan, 1.0f);
        rightGain[v] = pan < 0.0f ? std::max (0.0f, 1.0f + pan) : 1.0f;
    }
    // Keeps the power about level for voices that are not in phase: four voices are scaled by 0.5.
    const float norm = 1.0f / std::sqrt ((float) n);

    // Voice by voice over runs of samples, each voice's sums added in voice order as a sample's
    // loop over the voices adds them: the voices share nothing but the input.
    constexpr int runLength = 64;
    float mid[runLength], sumL[runLength], sumR[runLength];
    for (int start = 0; start < count; start += runLength)
    {
        const int length = std::min (runLength, count - start);
        float* l = left + start;
        float* r = right + start;
        for (int i = 0; i < length; ++i)
        {
            // The voices are fed the mono sum, so the stereo image of the input is replaced by the
            // panning of the voices.
            mid[i] = (l[i] + r[i]) * 0.5f;
            sumL[i] = 0.0f;
            sumR[i] = 0.0f;
        }

        for (int v = 0; v < n; ++v)
            runDetunerVoice (voices[v], mid, semitones[v], leftGain[v], rightGain[v], sumL, sumR, length);

        for (int i = 0; i < length; ++i)
        {
            l[i] = finiteOrZero (sumL[i] * norm);
            r[i] = finiteOrZero (sumR[i] * norm);
        }
    }
}

//==============================================================================
namespace
{
// Fetches a setting and passes it through its modulation row, so the kernels receive the modulated
// value.
float modulated (const SlotContext& context, int entry, int row) noexcept
{
    return context.modulate (row, context.parameters.get (entry));
}

// Settings are read once per call: a block holds them for its whole length, while the per-sample
// form reads them again for each sample.
void runPitchEnvelope (const SlotContext& context, float* left, float* right, int count) noexcept
{
    processPitchEnvelopeKernel (context.dsp.pitch.pitchEnvelope, context.curve (context.snapshots.pitchEnvCurveSnapshot),
                                context.isOn (SlotValue::utilPitchEnvTrigger), left, right, count,
                                modulated (context, SlotValue::utilPitchEnvRange, kPitchEnvRangeRow),
                                modulated (context, SlotValue::utilPitchEnvLength, kPitchEnvLengthRow),
                                modulated (context, SlotValue::utilPitchEnvSmooth, kPitchEnvSmoothRow),
                                modulated (context, SlotValue::utilPitchEnvMix, kPitchEnvMixRow), context.host.sampleRate);
}

void runDetuner (const SlotContext& context, float* left, float* right, int count) noexcept
{
    processDetunerKernel (context.dsp.pitch.detunerVoices, context.getInt (SlotValue::utilDetunerVoices), left, right,
                          count, modulated (context, SlotValue::utilDetunerSpread, kDetunerSpreadRow),
                          modulated (context, SlotValue::utilDetunerWidth, kDetunerWidthRow));
}

void runPitchShift (const SlotContext& context, float* left, float* right, int count) noexcept
{
    // The window is taken without modulation, and the mix is fixed at 100, so only the shifted
    // signal comes out.
    processPitchShifter (context.dsp.pitch.pitchShift, left, right, count,
                         modulated (context, SlotValue::utilPitchShiftSemis, kPitchShiftSemisRow),
                         context.get (SlotValue::utilPitchShiftWindow), 100.0f, kPitchShiftGlide);
}
} // namespace

void processPitchEnvelope (const SlotContext& context, float& left, float& right) noexcept
{
    runPitchEnvelope (context, &left, &right, 1);
}

void processDetuner (const SlotContext& context, float& left, float& right) noexcept
{
    runDetuner (context, &left, &right, 1);
}

void processPitchShift (const SlotContext& context, float& left, float& right) noexcept
{
    runPitchShift (context, &left, &right, 1);
}

void processPitchEnvelopeBlock (const SlotContext& context, float* const* channels, int count) noexcept
{
    runPitchEnvelope (context, channels[0], channels[1], count);
}

void processDetunerBlock (const SlotContext& context, float* const* channels, int count) noexcept
{
    runDetuner (context, channels[0], channels[1], count);
}

void processPitchShiftBlock (const SlotContext& context, float* const* channels, int count) noexcept
{
    runPitchShift (context, channels[0], channels[1], count);
}

// Rewinds the curve only when this slot holds a pitch envelope in trigger mode. A free-running
// curve keeps its place through new notes.
void noteOnPitchEnvelope (const SlotContext& context) noexcept
{
    const auto& cache = context.parameters;
    if ((Thudvane::ModuleKind) cache.getInt (SlotValue::kind) == Thudvane::ModuleKind::utility
        && (Thudvane::UtilKind) cache.getInt (SlotValue::utilKind) == Thudvane::UtilKind::pitchEnvelope
        && cache.get (SlotValue::utilPitchEnvTrigger) >= 0.5f)
        context.dsp.pitch.pitchEnvelope.restart();
}
