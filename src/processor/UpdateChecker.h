#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Thudvane
{

// Asks the version endpoint once whether a newer version exists.
class UpdateChecker
{
public:
    struct Info
    {
        bool checked = false;
        bool updateAvailable = false;
        juce::String currentVersion;
        juce::String latestVersion;
        juce::String url;
        juce::String notes;
    };

    // Starts the check for the given current version; the result lands in info on the message thread.
    void checkAsync (const juce::String& currentVersion, std::shared_ptr<Info> info);
};

} // namespace Thudvane
