#include "UpdateChecker.h"

#include "processor/AppDataFolder.h"
#include "processor/FileWrites.h"
#include "processor/SafeXml.h"
#include "processor/UpdateReply.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace Thudvane
{

const char* const kVersionEndpointUrl = THUDVANE_VERSION_ENDPOINT_URL;
const char* const kDownloadPageUrl = THUDVANE_DOWNLOAD_PAGE_URL;

namespace
{
constexpr int kConnectionTimeoutMs = 8000;

// The answer is a small JSON object; anything larger is not an answer we asked for.
constexpr size_t kMaxAnswerBytes = 64 * 1024;

// "update.xml" holds one attribute.
constexpr size_t kMaxUpdateFileBytes = 64 * 1024;

std::mutex& endpointOverrideLock()
{
    static std::mutex lock;
    return lock;
}

juce::String& endpointOverride()
{
    static juce::String address;
    return address;
}

juce::String currentEndpoint()
{
    const std::lock_guard<std::mutex> lock (endpointOverrideLock());
    return endpointOverride().isNotEmpty() ? endpointOverride() : juce::String (kVersionEndpointUrl);
}

// Hosts under the reserved ".invalid" domain never resolve, so a build whose endpoint is still
// the placeholder makes no request at all and finishes the check at once.
bool isReachableEndpoint (const juce::String& address)
{
    const auto host = juce::URL (address).getDomain();
    return host.isNotEmpty() && ! host.equalsIgnoreCase ("invalid") && ! host.endsWithIgnoreCase (".invalid");
}

// The download address is opened in the user's browser: only a plain https address with a host
// is taken from the answer.
bool isSecureWebAddress (const juce::String& address)
{
    if (! address.startsWithIgnoreCase ("https://"))
        return false;

    for (auto p = address.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p <= 0x20 || *p == 0x7f)
            return false;

    return juce::URL (address).getDomain().isNotEmpty();
}

// The reply's members, or nothing when the body is not a readable JSON object.
std::optional<UpdateReply> readAnswer (const juce::MemoryBlock& body)
{
    return parseUpdateReply (body.getData(), body.getSize());
}

struct Outcome
{
    juce::String latestVersion, url, notes;
    bool updateAvailable = false;
};

Outcome interpretAnswer (const std::optional<UpdateReply>& answer, const juce::String& currentVersion)
{
    Outcome outcome;

    if (! answer.has_value() || answer->status != "ok")
        return outcome;

    outcome.latestVersion = answer->version.trim();
    outcome.url = answer->url.trim();
    outcome.notes = answer->notes.trim();

    if (! isSecureWebAddress (outcome.url))
        outcome.url = kDownloadPageUrl;

    outcome.updateAvailable = outcome.latestVersion.isNotEmpty()
                              && compareVersions (outcome.latestVersion, currentVersion) == 1
                              && ! UpdateChecker::isVersionSkipped (outcome.latestVersion);
    return outcome;
}

void postOutcome (std::shared_ptr<UpdateChecker::Info> info, Outcome outcome)
{
    juce::MessageManager::callAsync ([info = std::move (info), outcome = std::move (outcome)]
    {
        info->latestVersion = outcome.latestVersion;
        info->url = outcome.url;
        info->notes = outcome.notes;
        info->updateAvailable = outcome.updateAvailable;
        info->checked = true;
    });
}
} // namespace

//==============================================================================
int compareVersions (const juce::String& a, const juce::String& b)
{
    juce::StringArray partsA, partsB;
    partsA.addTokens (a, ".", "");
    partsB.addTokens (b, ".", "");

    for (int i = 0; i < std::max (partsA.size(), partsB.size()); ++i)
    {
        // A missing part counts as 0; parts compare by their exact values, however long.
        if (const auto order = compareIntegerTexts (partsA[i], partsB[i]); order != 0)
            return order;
    }

    return 0;
}

//==============================================================================
// The check thread's work, with access to the checker's list of open requests so that the
// checker can cancel them.
struct UpdateChecker::Request
{
    static void run (UpdateChecker& owner, const juce::String& endpoint,
                     const juce::String& currentVersion, std::shared_ptr<Info> info)
    {
        std::optional<UpdateReply> answer;
        juce::MemoryBlock body;

        if (fetch (owner, endpoint, body))
            answer = readAnswer (body);

        auto outcome = interpretAnswer (answer, currentVersion);

        // A cancelled check belongs to an owner that is going away: nobody reads its result.
        const std::lock_guard<std::mutex> lock (owner.requestLock);

        if (! owner.cancelled)
            postOutcome (std::move (info), std::move (outcome));
    }

    // Reads the endpoint's answer into body. False for no connection, a time-out, a status other
    // than 200, an answer larger than the cap, a broken transfer or a cancelled check.
    static bool fetch (UpdateChecker& owner, const juce::String& endpoint, juce::MemoryBlock& body)
    {
        if (! isReachableEndpoint (endpoint))
            return false;

        juce::WebInputStream stream (juce::URL (endpoint), false);
        stream.withConnectionTimeout (kConnectionTimeoutMs);

        if (! registerStream (owner, stream))
            return false;

        const juce::ScopeGuard unregister { [&] { unregisterStream (owner, stream); } };

        if (! stream.connect (nullptr) || stream.getStatusCode() != 200)
            return false;

        char buffer[4096];

        while (! stream.isExhausted())
        {
            const auto numRead = stream.read (buffer, (int) sizeof (buffer));

            if (numRead <= 0)
                break;

            if (body.getSize() + (size_t) numRead > kMaxAnswerBytes)
                return false;

            body.append (buffer, (size_t) numRead);
        }

        return ! stream.isError();
    }

    static bool registerStream (UpdateChecker& owner, juce::WebInputStream& stream)
    {
        const std::lock_guard<std::mutex> lock (owner.requestLock);

        if (owner.cancelled)
            return false;

        owner.openStreams.push_back (&stream);
        return true;
    }

    static void unregisterStream (UpdateChecker& owner, juce::WebInputStream& stream)
    {
        const std::lock_guard<std::mutex> lock (owner.requestLock);
        auto& streams = owner.openStreams;
        streams.erase (std::remove (streams.begin(), streams.end(), &stream), streams.end());
    }
};

//==============================================================================
UpdateChecker::~UpdateChecker()
{
    cancelAndJoin();
}

void UpdateChecker::checkAsync (const juce::String& currentVersion, std::shared_ptr<Info> info)
{
    if (info == nullptr)
        return;

    info->currentVersion = currentVersion;
    const auto endpoint = currentEndpoint();

    const std::lock_guard<std::mutex> lock (requestLock);

    if (cancelled)
        return;

    try
    {
        workers.emplace_back ([this, endpoint, currentVersion, info]
                              { Request::run (*this, endpoint, currentVersion, info); });
    }
    catch (...)
    {
        // No thread to ask with: the check ends like any other failed one.
        postOutcome (std::move (info), {});
    }
}

void UpdateChecker::cancelAndJoin()
{
    std::vector<std::thread> running;

    {
        const std::lock_guard<std::mutex> lock (requestLock);
        cancelled = true;

        // Closes the connection, so a request waiting for its answer gives up at its next step.
        for (auto* stream : openStreams)
            stream->cancel();

        running.swap (workers);
    }

    for (auto& worker : running)
        if (worker.joinable())
            worker.join();
}

//==============================================================================
juce::File UpdateChecker::getUpdateFile()
{
    return getAppDataFolder().getChildFile ("update.xml");
}

bool UpdateChecker::isVersionSkipped (const juce::String& version)
{
    if (version.isEmpty())
        return false;

    const auto file = getUpdateFile();

    if (! file.existsAsFile())
        return false;

    const auto xml = SafeXml::parseFile (file, kMaxUpdateFileBytes);
    return xml != nullptr && xml->getStringAttribute ("skipVersion") == version;
}

void UpdateChecker::setSkipVersion (const juce::String& version)
{
    const auto file = getUpdateFile();
    file.getParentDirectory().createDirectory();

    juce::XmlElement update ("UPDATE");
    update.setAttribute ("skipVersion", version);
    FileWrites::replaceWithXml (file, update);
}

void UpdateChecker::setEndpointOverride (const juce::String& address)
{
    const std::lock_guard<std::mutex> lock (endpointOverrideLock());
    endpointOverride() = address;
}

} // namespace Thudvane
