#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Thudvane
{

// The maker's version endpoint and the download page offered when an answer names no usable
// download address. Both are build settings.
extern const char* const kVersionEndpointUrl;
extern const char* const kDownloadPageUrl;

// 1 when version a is newer than b, -1 when it is older, 0 when both are the same. Versions are
// dot-separated integers; a missing part counts as 0, so 1.2 equals 1.2.0, and 1.10 is newer
// than 1.9.
int compareVersions (const juce::String& a, const juce::String& b);

// Asks the version endpoint once whether a newer version exists, on a background thread, and
// hands the answer to the message thread. The user can skip one version; that choice lives in
// "update.xml" in the application-data folder.
//
// The check belongs to its owner: destroying the checker cancels a request still in flight and
// waits for its thread, so no check outlives the plug-in instance that started it.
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

    UpdateChecker() = default;
    ~UpdateChecker();

    // Sets info's current version and starts the check; returns at once. The result is written
    // into info on the message thread, once, when the check ends (checked becomes true last).
    // The record is shared, so a result that arrives after its other owners let go is harmless.
    void checkAsync (const juce::String& currentVersion, std::shared_ptr<Info> info);

    // Remembers the one version the user chose to skip (replacing any earlier choice). A failure
    // to write is ignored.
    static void setSkipVersion (const juce::String& version);

    // True when the user skipped exactly this version.
    static bool isVersionSkipped (const juce::String& version);

    // "update.xml" in the application-data folder.
    static juce::File getUpdateFile();

    // Points every check started afterwards at another endpoint (an empty address restores
    // kVersionEndpointUrl). For tests, which answer from a local server.
    static void setEndpointOverride (const juce::String& address);

private:
    struct Request;

    void cancelAndJoin();

    std::mutex requestLock;
    bool cancelled = false;
    std::vector<juce::WebInputStream*> openStreams;
    std::vector<std::thread> workers;

    JUCE_DECLARE_NON_COPYABLE (UpdateChecker)
};

} // namespace Thudvane
