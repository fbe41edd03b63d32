/*
 * Sends time reads and delayed actions to the installed source, or to JUCE when none is installed.
 */
#include "ui/UiClock.h"

#include <juce_events/juce_events.h>

namespace Thudvane::UiClock
{
namespace
{
Source* installed = nullptr;
}

double nowMs()
{
    if (installed != nullptr)
        return installed->nowMs();

    return juce::Time::getMillisecondCounterHiRes();
}

void callAfterDelay (int milliseconds, std::function<void()> action)
{
    if (installed != nullptr)
    {
        installed->callAfterDelay (milliseconds, std::move (action));
        return;
    }

    juce::Timer::callAfterDelay (milliseconds, std::move (action));
}

void setSource (Source* source) noexcept
{
    // Actions already scheduled stay with whichever source took them.
    installed = source;
}
} // namespace Thudvane::UiClock
