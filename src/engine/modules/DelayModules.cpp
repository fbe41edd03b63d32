#include "DelayModules.h"

#include "engine/ModuleEngine.h"

#include <cmath>

namespace
{
// Modulation rows of the modules' parameters.
constexpr int kDelayTimeRow = 36;
constexpr int kDelayFeedbackRow = 37;
constexpr int kDelayMixRow = 38;
constexpr int kSampleDelayLeftRow = 62;
constexpr int kSampleDelayRightRow = 63;
constexpr int kReverserWindowRow = 64;
constexpr int kReverserMixRow = 65;

size_t samplesFor (double seconds, double sampleRate, size_t extra)
{
    return (size_t) std::max (0, (int) (seconds * sampleRate)) + extra;
}

// A time that follows the tempo when its sync switch is on (unmodulated, and not limited to the
// knob's range: only the buffer limits it), else the modulated knob value.
float syncedOrModulatedMs (const ModuleEngine& engine, int slot, int syncEntry, int divisionEntry, int timeEntry,
                           int timeRow) noexcept
{
    const auto& cache = engine.slotParameters[slot];
    return cache.isOn (syncEntry) ? tempoDivisionMs (cache.getInt (divisionEntry), engine.bpm)
                                  : engine.applyModulation (slot, timeRow, cache.get (timeEntry));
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
        reverse.recordIntoA = false;
    }
}

float processSampleDelay (SampleDelayState& state, float x, float delayMs, double sampleRate) noexcept
{
    const auto length = (int64_t) state.buffer.size();
    if (length == 0)
        return x;

    // Limit before converting so any time (or a NaN one, which fails the first test) stays in
    // the buffer; std::round rounds halves away from zero.
    double delay = sampleRate * (double) delayMs * 0.001;
    delay = delay > 0.0 ? std::min (std::round (delay), (double) (length - 1)) : 0.0;

    const auto write = (int64_t) state.writeIndex;
    state.buffer.write ((size_t) write, x);

    auto read = write - (int64_t) delay;
    if (read < 0)
        read += length;

    const float y = state.buffer.read ((size_t) read);

    if (++state.writeIndex >= length)
        state.writeIndex = 0;

    return std::isfinite (y) ? y : 0.0f;
}

float processReverser (ReverserState& state, float x, float windowMs, float mixPercent, double sampleRate) noexcept
{
    const auto capacity = (int64_t) state.bufferA.size();
    if (capacity == 0)
        return x;

    double window = sampleRate * (double) windowMs * 0.001;
    window = window > 2.0 ? std::min (window, (double) capacity) : 2.0;
    const auto length = (int32_t) window;

    // A window shortened below the position plays its last index once and then wraps.
    const int32_t i = juce::jlimit (0, length - 1, state.position);

    auto& record = state.recordIntoA ? state.bufferA : state.bufferB;
    auto& play = state.recordIntoA ? state.bufferB : state.bufferA;

    record.write ((size_t) i, x);
    float y = play.read ((size_t) (length - 1 - i));

    state.position = i + 1;
    if (state.position >= length)
    {
        state.position = 0;
        state.recordIntoA = ! state.recordIntoA;
    }

    if (! std::isfinite (y))
        y = 0.0f;

    const float m = juce::jlimit (0.0f, 100.0f, mixPercent) / 100.0f;
    return x * (1.0f - m) + m * y;
}

namespace
{
DelaySettings readDelaySettings (const ModuleEngine& engine, int slot) noexcept
{
    const auto& cache = engine.slotParameters[slot];

    DelaySettings s;
    s.timeMs = syncedOrModulatedMs (engine, slot, SlotValue::utilDelaySync, SlotValue::utilDelayDivision,
                                    SlotValue::utilDelayTime, kDelayTimeRow);
    s.feedbackPercent = engine.applyModulation (slot, kDelayFeedbackRow, cache.get (SlotValue::utilDelayFeedback));
    s.mixPercent = engine.applyModulation (slot, kDelayMixRow, cache.get (SlotValue::utilDelayMix));
    return s;
}

float runDelay (DelayFamilyState& delays, const DelaySettings& s, int channel, float x, double sampleRate) noexcept
{
    return processDelayLine (delays.delayLines[channel], x, s.timeMs, s.feedbackPercent, s.mixPercent, sampleRate);
}
} // namespace

float processDelay (ModuleEngine& engine, int slot, int channel, float x) noexcept
{
    return runDelay (engine.slots[slot].delays, readDelaySettings (engine, slot), channel, x, engine.sampleRate);
}

float processDelayPaired (ModuleEngine& engine, int slot, int channel, float x) noexcept
{
    auto& delays = engine.slots[slot].delays;
    if (channel == 0)
        delays.pairSettings = readDelaySettings (engine, slot);
    return runDelay (delays, delays.pairSettings, channel, x, engine.sampleRate);
}

float processSampleDelay (ModuleEngine& engine, int slot, int channel, float x) noexcept
{
    const auto& cache = engine.slotParameters[slot];

    // Linked, the right side follows the left time and the left modulation row.
    const bool useLeft = channel == 0 || cache.isOn (SlotValue::utilSampleDelayLink);
    const float delayMs = useLeft
                              ? engine.applyModulation (slot, kSampleDelayLeftRow, cache.get (SlotValue::utilSampleDelayL))
                              : engine.applyModulation (slot, kSampleDelayRightRow, cache.get (SlotValue::utilSampleDelayR));

    return processSampleDelay (engine.slots[slot].delays.sampleDelay[channel], x, delayMs, engine.sampleRate);
}

float processReverser (ModuleEngine& engine, int slot, int channel, float x) noexcept
{
    const auto& cache = engine.slotParameters[slot];

    const float windowMs = syncedOrModulatedMs (engine, slot, SlotValue::utilReverserSync,
                                                SlotValue::utilReverserDivision, SlotValue::utilReverserWindow,
                                                kReverserWindowRow);
    const float mix = engine.applyModulation (slot, kReverserMixRow, cache.get (SlotValue::utilReverserMix));

    return processReverser (engine.slots[slot].delays.reverser[channel], x, windowMs, mix, engine.sampleRate);
}
