#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace Thudvane
{

// A message-thread timer owned by the processor, so its upkeep (closing the open undo transaction,
// freeing replaced buffers) runs whether or not an editor is open.
class HousekeepingTimer : private juce::Timer
{
public:
    explicit HousekeepingTimer (std::function<void()> tickToRun) : tick (std::move (tickToRun)) {}
    ~HousekeepingTimer() override { stopTimer(); }

    void start (int intervalMs) { startTimer (intervalMs); }
    void stop() { stopTimer(); }

private:
    void timerCallback() override { tick(); }

    std::function<void()> tick;

    JUCE_DECLARE_NON_COPYABLE (HousekeepingTimer)
};

} // namespace Thudvane
