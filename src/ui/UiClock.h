#pragma once

#include <functional>

// The views' one source of time: delayed actions (the knob click router's pending reset, a face
// that shows a view for a few seconds) and the current time. Production uses JUCE's message-loop
// timers and its millisecond counter; tests install a clock they advance by hand.
namespace Thudvane::UiClock
{
struct Source
{
    virtual ~Source() = default;
    virtual double nowMs() = 0;
    virtual void callAfterDelay (int milliseconds, std::function<void()> action) = 0;
};

// Milliseconds on a steady clock (not wall time).
double nowMs();

// Runs the action on the message thread after the delay. The action must check that whatever it
// touches still exists.
void callAfterDelay (int milliseconds, std::function<void()> action);

// Installs a replacement; nullptr goes back to JUCE's. The source must outlive its installation.
void setSource (Source* source) noexcept;
} // namespace Thudvane::UiClock
