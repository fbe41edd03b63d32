/*
 * Runs three time-based effects on one sample or on a block: a feedback delay, a whole-sample
 * delay and a player of reversed windows. Functions taking a SlotContext read the settings, with
 * tempo sync or modulation applied, and pass plain numbers to the functions that work on one
 * channel's buffers. Single-sample and block forms advance the same state, so a caller can switch
 * between them from one block to the next. DelayFamilyState must be prepared before the buffers
 * hold anything; until then the sample delay and the reverser return their input.
 */
#include "DelayModules.h"

#include "engine/SlotContext.h"
#include "engine/SlotDsp.h"
#include "parameters/ModDestination.h"

#include <cmath>

namespace
{
using Thudvane::modRow;
// Modulation rows of the modules' parameters.
constexpr int kDelayTimeRow = modRow ("utilDelayTime");
constexpr int kDelayFeedbackRow = modRow ("utilDelayFeedback");
constexpr int kDelayMixRow = modRow ("utilDelayMix");
constexpr int kSampleDelayLeftRow = modRow ("utilSampleDelayL");
constexpr int kSampleDelayRightRow = modRow ("utilSampleDelayR");
constexpr int kReverserWindowRow = modRow ("utilReverserWindow");
constexpr int kReverserMixRow = modRow ("utilReverserMix");

// The product is cut to whole samples and a negative one counts as 0; the extra samples come on
// top. Half a second at 44.1 kHz with 8 extra gives 22058.
size_t samplesFor (double seconds, double sampleRate, size_t extra)
{
    return (size_t) std::max (0, (int) (seconds * sampleRate)) + extra;
}

// A time that follows the tempo when its sync switch is on (unmodulated, and not limited to the
// knob's range: only the buffer limits it), else the modulated knob value.
float syncedOrModulatedMs (const SlotContext& context, int syncEntry, int divisionEntry, int timeEntry,
                           int timeRow) noexcept
{
    const auto& cache = context.parameters;
    return cache.isOn (syncEntry) ? tempoDivisionMs (cache.getInt (divisionEntry), context.host.bpm)
                                  : context.modulate (timeRow, cache.get (timeEntry));
}
} // namespace

void DelayFamilyState::prepare (double sampleRate)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        delayLines[channel].prepare (samplesFor (2.5, sampleRate, 4));
        sampleDelay[channel].buffer.allocate (samplesFor (0.5, sampleRate, 8));
        reverser[channel].bufferA.allocate (samplesFor (2.05, sampleRate, 8));
        reverser[channel].bufferB.allocate (samplesFor (2.05, sampleRate, 8));
    }

    // The new buffers may be shorter than the old ones, so the positions must go back to 0 before
    // any sample is processed.
    reset();
}

void DelayFamilyState::reset()
{
    for (int channel = 0; channel < 2; ++channel)
    {
        delayLines[channel].reset();

        sampleDelay[channel].buffer.clear();
        sampleDelay[channel].writeIndex = 0;

        auto& reverse = reverser[channel];
        reverse.bufferA.clear();
        reverse.bufferB.clear();
        reverse.position = 0;
        // The first window is therefore recorded into B while the emptied A plays, so the reversed
        // signal starts one window late.
        reverse.recordIntoA = false;
    }
}

namespace
{
// The whole-sample delay for delayMs: rounded to the nearest sample, within 0 .. length - 1.
int64_t sampleDelaySamples (float delayMs, double sampleRate, int64_t length) noexcept
{
    // Limit before converting so any time (or a NaN one, which fails the first test) stays in
    // the buffer; std::round rounds halves away from zero.
    double delay = sampleRate * (double) delayMs * 0.001;
    // At 44.1 kHz, 0.51 ms is 22.49 samples and becomes 22. The upper limit is one less than the
    // length because a delay of the full length would land on the sample just written.
    delay = delay > 0.0 ? std::min (std::round (delay), (double) (length - 1)) : 0.0;
    return (int64_t) delay;
}

float sampleDelayStep (SampleDelayState& state, float x, int64_t delay, int64_t length) noexcept
{
    const auto write = (int64_t) state.writeIndex;
    // Writing comes before reading, so that a delay of 0 finds the current input.
    state.buffer.write ((size_t) write, x);

    // With a length of 22058, a write index of 10 and a delay of 441, the read index is -431 and
    // becomes 21627. One addition is enough because the delay is less than the length.
    auto read = write - delay;
    if (read < 0)
        read += length;

    const float y = state.buffer.read ((size_t) read);

    if (++state.writeIndex >= length)
        state.writeIndex = 0;

    return std::isfinite (y) ? y : 0.0f;
}

// The window in samples for windowMs: at least 2, at most the buffer.
int32_t reverserWindow (float windowMs, double sampleRate, int64_t capacity) noexcept
{
    double window = sampleRate * (double) windowMs * 0.001;
    // A NaN fails the comparison and gets the minimum of 2. Otherwise the fraction is cut off: 500
    // ms at 48 kHz gives 24000 samples.
    window = window > 2.0 ? std::min (window, (double) capacity) : 2.0;
    return (int32_t) window;
}

// While one buffer records forwards from index 0, the other plays from the window's last index
// down to 0, and the two swap roles when the window is full. With a window of 4, the inputs 1 2 3
// 4 come out as 4 3 2 1 during the next four samples.
float reverserStep (ReverserState& state, float x, int32_t length, float m) noexcept
{
    // A window shortened below the position plays its last index once and then wraps.
    const int32_t i = juce::jlimit (0, length - 1, state.position);

    auto& record = state.recordIntoA ? state.bufferA : state.bufferB;
    auto& play = state.recordIntoA ? state.bufferB : state.bufferA;

    record.write ((size_t) i, x);
    float y = play.read ((size_t) (length - 1 - i));

    // Counting on from the limited index ends a shortened window at once. At position 5000 with a
    // new length of 2400, i is 2399, so the position reaches 2400 and the buffers swap.
    state.position = i + 1;
    if (state.position >= length)
    {
        state.position = 0;
        state.recordIntoA = ! state.recordIntoA;
    }

    if (! std::isfinite (y))
        y = 0.0f;

    return x * (1.0f - m) + m * y;
}

float reverserMix (float mixPercent) noexcept
{
    return juce::jlimit (0.0f, 100.0f, mixPercent) / 100.0f;
}
} // namespace

float processSampleDelay (SampleDelayState& state, float x, float delayMs, double sampleRate) noexcept
{
    const auto length = (int64_t) state.buffer.size();
    if (length == 0)
        return x;

    return sampleDelayStep (state, x, sampleDelaySamples (delayMs, sampleRate, length), length);
}

void processSampleDelayBlock (SampleDelayState& state, float* samples, int numSamples, float delayMs,
                              double sampleRate) noexcept
{
    const auto length = (int64_t) state.buffer.size();
    if (length == 0)
        return;

    // The time is converted once for the whole run, since it does not change within it.
    const int64_t delay = sampleDelaySamples (delayMs, sampleRate, length);

    // Unless the delay comes within a piece of the whole buffer, no write of the piece lands where
    // a read of it still looks: the piece is written first and read back after, in at most two
    // runs each around the ring's end.
    if (delay + numSamples > length)
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] = sampleDelayStep (state, samples[i], delay, length);
        return;
    }

    const auto write = (int64_t) state.writeIndex;
    // From index 22000 of 22058, a run of 512 splits into 58 samples up to the end and 454 from
    // the start. The second part may be empty.
    const auto firstWrite = std::min ((int64_t) numSamples, length - write);
    state.buffer.writeBlock ((size_t) write, samples, (size_t) firstWrite);
    state.buffer.writeBlock (0, samples + firstWrite, (size_t) (numSamples - firstWrite));

    // The output goes into the same array as the input, so both writes must be finished before the
    // first read.
    auto read = write - delay;
    if (read < 0)
        read += length;
    const auto firstRead = std::min ((int64_t) numSamples, length - read);
    state.buffer.readBlock ((size_t) read, samples, (size_t) firstRead);
    state.buffer.readBlock (0, samples + firstRead, (size_t) (numSamples - firstRead));

    for (int i = 0; i < numSamples; ++i)
        samples[i] = std::isfinite (samples[i]) ? samples[i] : 0.0f;

    // The run is no longer than the buffer here, so one subtraction brings the index back into
    // range.
    const auto next = write + numSamples;
    state.writeIndex = (int32_t) (next >= length ? next - length : next);
}

// The window and mix are worked out again for every sample, so they may change between calls.
float processReverser (ReverserState& state, float x, float windowMs, float mixPercent, double sampleRate) noexcept
{
    const auto capacity = (int64_t) state.bufferA.size();
    if (capacity == 0)
        return x;

    return reverserStep (state, x, reverserWindow (windowMs, sampleRate, capacity), reverserMix (mixPercent));
}

void processReverserBlock (ReverserState& state, float* samples, int numSamples, float windowMs, float mixPercent,
                           double sampleRate) noexcept
{
    // prepare gives both buffers the same size, so A's size stands for both.
    const auto capacity = (int64_t) state.bufferA.size();
    if (capacity == 0)
        return;

    const int32_t length = reverserWindow (windowMs, sampleRate, capacity);
    const float m = reverserMix (mixPercent);

    for (int i = 0; i < numSamples; ++i)
        samples[i] = reverserStep (state, samples[i], length, m);
}

namespace
{
// Gathers the three settings as plain values, so a run or a pair of channels can work from one
// reading.
DelaySettings readDelaySettings (const SlotContext& context) noexcept
{
    const auto& cache = context.parameters;

    DelaySettings s;
    s.timeMs = syncedOrModulatedMs (context, SlotValue::utilDelaySync, SlotValue::utilDelayDivision,
                                    SlotValue::utilDelayTime, kDelayTimeRow);
    s.feedbackPercent = context.modulate (kDelayFeedbackRow, cache.get (SlotValue::utilDelayFeedback));
    s.mixPercent = context.modulate (kDelayMixRow, cache.get (SlotValue::utilDelayMix));
    return s;
}

float runDelay (DelayFamilyState& delays, const DelaySettings& s, int channel, float x, double sampleRate) noexcept
{
    return processDelayLine (delays.delayLines[channel], x, s.timeMs, s.feedbackPercent, s.mixPercent, sampleRate);
}
} // namespace

float processDelay (const SlotContext& context, int channel, float x) noexcept
{
    return runDelay (context.dsp.delays, readDelaySettings (context), channel, x, context.host.sampleRate);
}

// Channel 0 must come first within each sample. Channel 1 on its own would run with whatever
// settings the last reading left in pairSettings.
float processDelayPaired (const SlotContext& context, int channel, float x) noexcept
{
    auto& delays = context.dsp.delays;
    if (channel == 0)
        delays.pairSettings = readDelaySettings (context);
    return runDelay (delays, delays.pairSettings, channel, x, context.host.sampleRate);
}

void processDelayBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    auto& delays = context.dsp.delays;
    // Storing the reading in pairSettings leaves the same state behind as the per-sample form does
    // after channel 0.
    delays.pairSettings = readDelaySettings (context);
    const auto& s = delays.pairSettings;

    for (int channel = 0; channel < 2; ++channel)
        processDelayLineBlock (delays.delayLines[channel], channels[channel], numSamples, s.timeMs, s.feedbackPercent,
                               s.mixPercent, context.host.sampleRate);
}

namespace
{
// A channel's Sample Delay time. Linked, the right side follows the left time and the left
// modulation row.
float sampleDelayMsOf (const SlotContext& context, int channel) noexcept
{
    // Channel 0 uses the left time whether or not the link is on; the link only decides for
    // channel 1.
    const bool useLeft = channel == 0 || context.isOn (SlotValue::utilSampleDelayLink);
    return useLeft ? context.modulatedValue (SlotValue::utilSampleDelayL, kSampleDelayLeftRow)
                   : context.modulatedValue (SlotValue::utilSampleDelayR, kSampleDelayRightRow);
}

float reverserWindowMsOf (const SlotContext& context) noexcept
{
    return syncedOrModulatedMs (context, SlotValue::utilReverserSync, SlotValue::utilReverserDivision,
                                SlotValue::utilReverserWindow, kReverserWindowRow);
}
} // namespace

// Reads the time for this one sample and hands over to the overload that works on the state alone.
float processSampleDelay (const SlotContext& context, int channel, float x) noexcept
{
    return processSampleDelay (context.dsp.delays.sampleDelay[channel], x, sampleDelayMsOf (context, channel),
                               context.host.sampleRate);
}

float processReverser (const SlotContext& context, int channel, float x) noexcept
{
    const float windowMs = reverserWindowMsOf (context);
    const float mix = context.modulatedValue (SlotValue::utilReverserMix, kReverserMixRow);
    return processReverser (context.dsp.delays.reverser[channel], x, windowMs, mix, context.host.sampleRate);
}

void processSampleDelayBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    // The time is read inside the loop because the two channels can have different times when they
    // are not linked.
    for (int channel = 0; channel < 2; ++channel)
        processSampleDelayBlock (context.dsp.delays.sampleDelay[channel], channels[channel], numSamples,
                                 sampleDelayMsOf (context, channel), context.host.sampleRate);
}

void processReverserBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    // The window and mix have no separate values per channel, so one reading serves both.
    const float windowMs = reverserWindowMsOf (context);
    const float mix = context.modulatedValue (SlotValue::utilReverserMix, kReverserMixRow);

    for (int channel = 0; channel < 2; ++channel)
        processReverserBlock (context.dsp.delays.reverser[channel], channels[channel], numSamples, windowMs, mix,
                              context.host.sampleRate);
}
