#include "UpdateChecker.h"

#include "processor/AppDataFolder.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstring>

namespace Thudvane
{

const char* const kVersionEndpointUrl = THUDVANE_VERSION_ENDPOINT_URL;
const char* const kDownloadPageUrl = THUDVANE_DOWNLOAD_PAGE_URL;

namespace
{
constexpr int kConnectionTimeoutMs = 8000;

// The answer is a small JSON object; anything larger is not an answer we asked for.
constexpr size_t kMaxAnswerBytes = 64 * 1024;

// JUCE's JSON reader descends once per nesting level, so a hostile answer of deeply nested
// arrays could exhaust the check thread's stack. The real answer is one flat object.
constexpr int kMaxAnswerNesting = 16;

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

bool isShallowJson (const juce::String& text)
{
    int depth = 0;
    bool inString = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (inString)
        {
            if (c == '\\')
            {
                ++p;

                if (p.isEmpty())
                    return true;
            }
            else if (c == '"')
            {
                inString = false;
            }
        }
        else if (c == '"')
        {
            inString = true;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > kMaxAnswerNesting)
                return false;
        }
        else if (c == ']' || c == '}')
        {
            --depth;
        }
    }

    return true;
}

// The answer's text, or an empty var when the body is no valid JSON.
juce::var parseAnswer (const juce::MemoryBlock& body)
{
    const auto* data = static_cast<const char*> (body.getData());
    const auto size = body.getSize();

    if (size == 0 || std::memchr (data, 0, size) != nullptr
        || ! juce::CharPointer_UTF8::isValidString (data, (int) size))
        return {};

    const auto text = juce::String::fromUTF8 (data, (int) size);

    if (! isShallowJson (text))
        return {};

    juce::var answer;

    if (juce::JSON::parse (text, answer).failed())
        return {};

    return answer;
}

// The leading integer of one version part: white space, an optional sign, decimal digits.
// Saturates instead of wrapping, so an absurdly long number still compares as large.
juce::int64 leadingInteger (const juce::String& token)
{
    constexpr juce::int64 limit = (juce::int64) 1 << 60;

    auto p = token.getCharPointer().findEndOfWhitespace();
    bool negative = false;

    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    juce::int64 value = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min (limit, value * 10 + (juce::int64) (*p - '0'));

    return negative ? -value : value;
}

struct Outcome
{
    juce::String latestVersion, url, notes;
    bool updateAvailable = false;
};

Outcome interpretAnswer (const juce::var& answer, const juce::String& currentVersion)
{
    auto member = [&answer] (const char* name) { return answer[name].toString(); };

    Outcome outcome;

    if (member ("status") != "ok")
        return outcome;

    outcome.latestVersion = member ("version").trim();
    outcome.url = member ("url_mac").trim();
    outcome.notes = member ("notes").trim();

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
        const auto x = i < partsA.size() ? leadingInteger (partsA[i]) : 0;
        const auto y = i < partsB.size() ? leadingInteger (partsB[i]) : 0;

        if (x != y)
            return x > y ? 1 : -1;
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
        juce::var answer;
        juce::MemoryBlock body;

        if (fetch (owner, endpoint, body))
            answer = parseAnswer (body);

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

    const auto xml = juce::parseXML (file);
    return xml != nullptr && xml->getStringAttribute ("skipVersion") == version;
}

void UpdateChecker::setSkipVersion (const juce::String& version)
{
    const auto file = getUpdateFile();
    file.getParentDirectory().createDirectory();

    juce::XmlElement update ("UPDATE");
    update.setAttribute ("skipVersion", version);
    update.writeTo (file);
}

void UpdateChecker::setEndpointOverride (const juce::String& address)
{
    const std::lock_guard<std::mutex> lock (endpointOverrideLock());
    endpointOverride() = address;
}

} // namespace Thudvane
