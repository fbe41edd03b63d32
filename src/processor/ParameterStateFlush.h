#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <atomic>

namespace Thudvane
{

// Keeps the parameter state's tree (what the history records and what views listening to the
// tree see) following the parameters, on the message thread, and only when a parameter moved.
//
// The parameter state's own timer walks the entry of every parameter several times a second
// whether or not anything changed; with tens of thousands of parameters that walk is among the
// largest costs of an idle plug-in. This timer takes its place: the state's timer is stopped, and
// its tick (the same walk, the same undo manager) runs at the 20 ms pace it keeps while values move,
// but only after the processor has reported a change; while nothing changes, this timer backs off
// to 500 ms as the state's did. Saving the state walks as before on its own.
class ParameterStateFlush : private juce::Timer
{
public:
    explicit ParameterStateFlush (juce::AudioProcessorValueTreeState& stateToFollow) : state (stateToFollow)
    {
        stateTimer().stopTimer();
        startTimer (intervalMs);
    }

    ~ParameterStateFlush() override { stopTimer(); }

    // Called from any thread when a parameter's value changed.
    void noteChange() noexcept { pending.store (true, std::memory_order_release); }

private:
    static constexpr int intervalMs = 20;
    static constexpr int idleIntervalMs = 500;

    // A parameter calls its listeners newest first, so the processor hears of a change just before
    // the state's entry marks it: a walk that runs in between finds nothing. Every change is
    // therefore followed by two walks, one tick apart.
    static constexpr int walksPerChange = 2;

    // The state's timer is a private base of the state; only this cast reaches it.
    juce::Timer& stateTimer() noexcept { return (juce::Timer&) state; }

    void timerCallback() override
    {
        if (pending.exchange (false, std::memory_order_acq_rel))
            walksLeft = walksPerChange;

        // While nothing moves the timer slows down step by step, as the state's own timer did, so
        // an idle plug-in is not woken fifty times a second; a change brings back the fast pace.
        if (walksLeft == 0)
        {
            startTimer (std::min (idleIntervalMs, getTimerInterval() + intervalMs));
            return;
        }

        --walksLeft;
        if (getTimerInterval() != intervalMs)
            startTimer (intervalMs);

        // The state's tick copies what changed into the tree and schedules itself again; that
        // schedule is ours to keep.
        auto& timer = stateTimer();
        timer.timerCallback();
        timer.stopTimer();
    }

    juce::AudioProcessorValueTreeState& state;
    std::atomic<bool> pending { true };
    int walksLeft = 0;

    JUCE_DECLARE_NON_COPYABLE (ParameterStateFlush)
};

} // namespace Thudvane
