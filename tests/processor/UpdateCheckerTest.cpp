/*
 * Tests the version check from version comparison and reply parsing up to a processor that runs
 * the check by itself. The network tests need no outside host: a local server gives a canned
 * answer, an endpoint override points the checker at it, and the test pumps the message loop until
 * the shared Info record is marked checked. The override has to be set before a check starts,
 * which for a processor means before it is constructed. Servers are declared ahead of checkers, so
 * a checker is destroyed while its server still exists. Held answers show what happens on time-out
 * and on destruction. A temporary application-data folder keeps the skipped version of one test
 * away from the next.
 */
#include "processor/AppDataFolder.h"
#include "processor/UpdateChecker.h"
#include "processor/UpdateReply.h"
#include "support/ProcessorFixture.h"

#include <juce_events/juce_events.h>

#include <atomic>

using Thudvane::UpdateChecker;

namespace
{
// Goes into the server's address and also into the request line that checkAgainst() expects, so a
// checker that alters the path or appends a query fails there.
constexpr const char* kEndpointPath = "/api/latest_version.php";

// A one-connection-at-a-time HTTP server on 127.0.0.1 that answers every request with the same
// canned response. A held response is sent only once the test releases it (or the server stops),
// which stands in for an endpoint that accepts the connection and then never answers.
class LocalVersionServer : private juce::Thread
{
public:
    struct Response
    {
        int status = 200;
        std::string body;
        // When set, the request is still read and signalled, but the answer waits for the release
        // event.
        bool hold = false;
    };

    // Port 0 lets the system pick a free port, which address() reads back from the listener. The
    // listener must exist before the thread starts, because run() waits on it at once.
    explicit LocalVersionServer (Response responseToGive)
        : juce::Thread ("LocalVersionServer"), response (std::move (responseToGive))
    {
        listening = listener.createListener (0, "127.0.0.1");
        startThread();
    }

    // The order matters. The exit flag is set before the release event, so a run() woken from a
    // held answer sees the flag and leaves without writing. The listener is closed only after the
    // thread has been stopped, since run() uses it.
    ~LocalVersionServer() override
    {
        signalThreadShouldExit();
        release.signal();
        stopThread (10000);
        listener.close();
    }

    bool isListening() const { return listening; }

    juce::String address() const
    {
        return "http://127.0.0.1:" + juce::String (listener.getBoundPort()) + kEndpointPath;
    }

    // The event resets itself, so one request satisfies one wait. A request that came before the
    // call still counts, because the signal is kept until somebody waits.
    bool waitForRequest (int timeoutMs) { return requestArrived.wait (timeoutMs); }
    void releaseHeldAnswer() { release.signal(); }

    int answersSent() const { return numAnswers.load(); }

    // Called on the test thread while run() may assign the string on the server thread, hence the
    // lock.
    juce::String lastRequestLine() const
    {
        const juce::ScopedLock sl (requestLineLock);
        return requestLine;
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            // The short 20 ms wait brings the loop back to threadShouldExit() regularly. A result
            // of 1 means a connection is ready; 0 is a time-out and -1 an error.
            if (listener.waitUntilReady (true, 20) != 1)
                continue;

            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());

            if (client == nullptr || threadShouldExit())
                continue;

            {
                // Held while the request head is being read, so lastRequestLine() blocks during
                // that time and then sees the new line, not the one before.
                const juce::ScopedLock sl (requestLineLock);
                requestLine = readRequestHead (*client).upToFirstOccurrenceOf ("\r\n", false, false);
            }

            // Signalled after the request line is stored and before any hold, so a test woken here
            // can read the line and knows that the request is waiting for its answer.
            requestArrived.signal();

            // Without a release the hold ends after 20 seconds and the answer is sent after all. A
            // test that expects no answer must therefore get its result sooner than that.
            if (response.hold)
                release.wait (20000);

            if (threadShouldExit())
                break;

            // Any status other than 200 gets the text "Not Found", so add a reason here before
            // using further codes. The length counts bytes of the body, not characters, and the
            // connection ends when the client goes out of scope, which matches the "close" header.
            const auto head = juce::String ("HTTP/1.1 ") + juce::String (response.status)
                              + (response.status == 200 ? " OK" : " Not Found")
                              + "\r\nContent-Type: application/json\r\nContent-Length: "
                              + juce::String ((int) response.body.size()) + "\r\nConnection: close\r\n\r\n";
            // The body is appended as raw bytes and not passed through juce::String, so that a
            // body that is no valid UTF-8 reaches the checker unchanged.
            const auto message = head.toStdString() + response.body;
            client->write (message.data(), (int) message.size());
            ++numAnswers;
        }
    }

    // Reads until the blank line that ends the request head. If the client closes or stays silent
    // for 5 seconds, what has arrived so far is returned. The size is tested before each read, so
    // the head can end up at most 16383 + 1024 = 17407 bytes long.
    static juce::String readRequestHead (juce::StreamingSocket& client)
    {
        std::string head;

        while (head.find ("\r\n\r\n") == std::string::npos && head.size() < 16384)
        {
            if (client.waitUntilReady (true, 5000) != 1)
                break;

            char buffer[1024];
            // The last argument makes the read return what is available. A blocking read would
            // wait for the full 1024 bytes, which a short request never fills.
            const auto numRead = client.read (buffer, (int) sizeof (buffer), false);

            if (numRead <= 0)
                break;

            head.append (buffer, (size_t) numRead);
        }

        return head;
    }

    Response response;
    juce::StreamingSocket listener;
    bool listening = false;
    juce::WaitableEvent requestArrived, release;
    std::atomic<int> numAnswers { 0 };
    juce::CriticalSection requestLineLock;
    juce::String requestLine;
};

// The arguments are inserted without escaping, so a caller writes JSON escapes itself: "0.3.0\\n"
// in C++ arrives as the escape \n inside the JSON string. The numeric "build" member is an extra
// that none of the tests looks at.
std::string answerJson (const std::string& status, const std::string& version, const std::string& url,
                        const std::string& notes)
{
    return R"({"status": ")" + status + R"(", "version": ")" + version + R"(", "url_mac": ")" + url
           + R"(", "notes": ")" + notes + R"(", "build": 41})";
}

// Runs the message loop until the record is finished or the time runs out (a failure guard,
// not a time limit the check must meet).
bool pumpUntilChecked (const UpdateChecker::Info& info, int limitMs)
{
    // Counts slices of 10 ms, so a limit of 5000 gives at most 500 rounds. A record that is
    // already finished returns without dispatching anything.
    for (int waited = 0; waited < limitMs && ! info.checked; waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    return info.checked;
}

// Gives each test its own application-data folder (so "update.xml" starts absent) and restores
// the endpoint and the folder afterwards.
class UpdateCheckerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Read before the override is set, otherwise TearDown() would put back the temporary
        // folder.
        previousAppData = Thudvane::getAppDataFolder();
        // createTempFile() only picks an unused name and creates nothing. The skip test relies on
        // that, as it starts with a folder that does not exist.
        appData = juce::File::createTempFile ("thudvane-update").getChildFile ("Thudvane");
        Thudvane::setAppDataFolderOverride (appData);
    }

    void TearDown() override
    {
        UpdateChecker::setEndpointOverride ({});
        Thudvane::setAppDataFolderOverride (previousAppData);
        // The parent is the uniquely named temporary folder, so deleting it removes the
        // application-data folder and its "update.xml" together.
        appData.getParentDirectory().deleteRecursively();
    }

    // One complete check of the given answer, as a new instance with "0.2.2" would run it.
    UpdateChecker::Info checkAgainst (const LocalVersionServer::Response& response)
    {
        LocalVersionServer server (response);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
        // returns a record.
        EXPECT_TRUE (server.isListening());
        UpdateChecker::setEndpointOverride (server.address());

        auto info = std::make_shared<UpdateChecker::Info>();
        UpdateChecker checker;
        checker.checkAsync ("0.2.2", info);
        // Tested before the message loop runs: checkAsync() has to fill in the running version
        // itself, not leave it to the answer.
        EXPECT_EQ (info->currentVersion, "0.2.2");
        EXPECT_TRUE (pumpUntilChecked (*info, 20000));
        EXPECT_EQ (server.lastRequestLine(), juce::String ("GET ") + kEndpointPath + " HTTP/1.1");
        // Returns a copy, so the caller can inspect the result after the checker and the server
        // are gone.
        return *info;
    }

    juce::File previousAppData, appData;
};
} // namespace

TEST (CompareVersions, OrdersDotSeparatedIntegers)
{
    struct Case { const char* a; const char* b; int expected; };

    // Parts compare as integers, so 1.10 is above 1.9, and missing or empty parts count as 0. A
    // part's number stops at the first character that does not belong to it: "v1.0" starts with 0,
    // ties with the 0 of "0.1", and then loses with 0 against 1.
    const Case cases[] = {
        { "1.10", "1.9", 1 },         { "1.9", "1.10", -1 },       { "1.2", "1.2.0", 0 },
        { "1.2.0", "1.2", 0 },        { "0.3.0", "0.2.2", 1 },     { "0.2.1", "0.2.2", -1 },
        { "0.2.2", "0.2.2", 0 },      { "2", "1.99.99", 1 },       { "", "0.0", 0 },
        { "", "0.0.1", -1 },          { "0-beta", "0", 0 },        { "1.2a", "1.2", 0 },
        { "v1.0", "0.1", -1 },        { " 1. 2", "1.2", 0 },       { "+3", "3", 0 },
        { "-1", "0", -1 },            { "1..2", "1.0.2", 0 },      { "1.2.", "1.2", 0 },
        { "99999999999", "2147483647", 1 },
        { "-2147483648", "0", -1 },
        // Parts of any length compare by their exact values.
        { "1.99999999999999999999", "1.99999999999999999998", 1 },
        { "100000000000000000000", "99999999999999999999", 1 },
        { "18446744073709551616", "18446744073709551615", 1 },
        { "0.00000000000000000000000000001", "0.1", 0 },
        { "-99999999999999999999", "-99999999999999999998", -1 },
        { "-0", "+0", 0 },            { "1.007", "1.7", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Thudvane::compareVersions (c.a, c.b), c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';
}

TEST (UpdateReply, ReadsStrictJsonAndRefusesTheRest)
{
    // A scanner that knows only double quotes would take the one inside the single quotes for the
    // start of a string and overlook the 5000 brackets behind it.
    const std::string deepHidden = "{\"status\": \"ok\", \"x\": ['\"'," + std::string (5000, '[') + "}";

    // The outer object counts as a level, so 16 arrays inside it make 17 and are refused. The
    // accepted counterpart at the end of this test has 15 arrays, which makes 16, so the two
    // together pin the limit.
    const std::pair<const char*, std::string> refused[] = {
        { "nesting hidden behind a single-quoted string", deepHidden },
        { "nesting 17 levels deep", "{\"a\":" + std::string (16, '[') + std::string (16, ']') + "}" },
        { "single-quoted strings", "{'status': 'ok'}" },
        { "trailing text", "{\"status\": \"ok\"} x" },
        { "two values", "{}{}" },
        { "trailing comma", "{\"status\": \"ok\",}" },
        { "escaped NUL", "{\"status\": \"o\\u0000k\"}" },
        { "lone surrogate half", "{\"status\": \"\\ud800\"}" },
        { "raw control character", "{\"notes\": \"a\nb\"}" },
        { "unknown escape", "{\"notes\": \"\\x41\"}" },
        { "number without digits", "{\"version\": -}" },
        { "number with leading zero", "{\"version\": 01}" },
        { "not UTF-8", "{\"notes\": \"\xff\"}" },
        { "no object", "\"ok\"" },
        { "empty", "" },
    };

    for (const auto& [what, text] : refused)
        EXPECT_FALSE (Thudvane::parseUpdateReply (text.data(), text.size()).has_value()) << what;

    // Numbers are kept as written, whatever their size; escapes are resolved.
    const std::string huge (5000, '9');
    // Reading 1.10 as a floating-point number would turn it into 1.1, a different version, and
    // 1e999999 does not fit a double at all. The "status" inside "nested" must not replace the
    // outer one, and a repeated outer member is accepted.
    const std::string reply = "{ \"status\" : \"ok\", \"version\": 1.10, \"url_mac\": 1e999999, \"big\": " + huge
                              + ", \"notes\": \"\\u2605 \\ud83d\\ude00 \\\"q\\\" \\/\", \"nested\": {\"status\": \"no\"},"
                                " \"list\": [true, false, null, -0.5E+3], \"status\": \"ok\" }";
    const auto parsed = Thudvane::parseUpdateReply (reply.data(), reply.size());
    ASSERT_TRUE (parsed.has_value());
    EXPECT_EQ (parsed->status, "ok");
    EXPECT_EQ (parsed->version, "1.10");
    EXPECT_EQ (parsed->url, "1e999999");
    EXPECT_EQ (parsed->notes, juce::String::fromUTF8 ("\xe2\x98\x85 \xf0\x9f\x98\x80 \"q\" /"));

    const std::string nested = "{\"a\":" + std::string (15, '[') + std::string (15, ']') + "}";
    EXPECT_TRUE (Thudvane::parseUpdateReply (nested.data(), nested.size()).has_value());
}

TEST_F (UpdateCheckerTest, RecordsTheAnswerOfTheEndpoint)
{
    struct Case
    {
        const char* name;
        int status;
        std::string body;
        bool available;
        juce::String latest, url, notes;
    };

    const juce::String downloadPage = Thudvane::kDownloadPageUrl;
    // Together with the short JSON around it this stays below 64 KB = 65536 bytes.
    const std::string largeNotes (60000, 'n');

    // An accepted answer without an address gets the download page, even when no update is offered
    // or the version is missing. A refused answer leaves version, address and notes empty, and a
    // 404 is refused although its body would be a valid offer.
    const Case cases[] = {
        { "newer version without download address", 200, answerJson ("ok", "0.3.0", "", " Fixes "),
          true, "0.3.0", downloadPage, "Fixes" },
        { "texts are trimmed", 200, answerJson ("ok", " 0.3.0\\n", "  https://example.test/get ", "x"),
          true, "0.3.0", "https://example.test/get", "x" },
        { "same version", 200, answerJson ("ok", "0.2.2", "", "n"), false, "0.2.2", downloadPage, "n" },
        { "older version", 200, answerJson ("ok", "0.2.1", "", "n"), false, "0.2.1", downloadPage, "n" },
        { "no version", 200, R"({"status": "ok"})", false, "", downloadPage, "" },
        { "status in upper case", 200, answerJson ("OK", "0.3.0", "", "n"), false, "", "", "" },
        { "no status", 200, R"({"version": "0.3.0"})", false, "", "", "" },
        { "invalid JSON", 200, R"({"status": "ok", "version": )", false, "", "", "" },
        { "JSON that is no object", 200, R"(["ok", "0.3.0"])", false, "", "", "" },
        { "not found", 404, answerJson ("ok", "0.3.0", "", "n"), false, "", "", "" },
        { "empty body", 200, "", false, "", "", "" },
        { "non-text members read as text", 200, R"({"status": "ok", "version": 3, "notes": 7})",
          true, "3", downloadPage, "7" },
        { "answer just under the size cap", 200, answerJson ("ok", "0.3.0", "", largeNotes),
          true, "0.3.0", downloadPage, juce::String (largeNotes) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto info = checkAgainst ({ c.status, c.body, false });
        // Refused answers must finish the record too, otherwise whoever waits for it would wait
        // forever.
        EXPECT_TRUE (info.checked);
        EXPECT_EQ (info.updateAvailable, c.available);
        EXPECT_EQ (info.currentVersion, "0.2.2");
        EXPECT_EQ (info.latestVersion, c.latest);
        EXPECT_EQ (info.url, c.url);
        EXPECT_EQ (info.notes, c.notes);
    }
}

TEST_F (UpdateCheckerTest, TreatsTheAnswerAsUntrusted)
{
    const juce::String downloadPage = Thudvane::kDownloadPageUrl;

    // Only a plain https address is offered for the browser; anything else falls back to the
    // download page while the update itself is still offered.
    for (const auto* address : { "http://example.test/get", "file:///home/user/.ssh/id_rsa", "javascript:alert(1)",
                                 "https://", "https://example.test/a b", "ftp://example.test/get",
                                 "httpsx://example.test/get" })
    {
        SCOPED_TRACE (address);
        const auto info = checkAgainst ({ 200, answerJson ("ok", "0.3.0", address, "n"), false });
        EXPECT_TRUE (info.updateAvailable);
        EXPECT_EQ (info.url, downloadPage);
    }

    {
        SCOPED_TRACE ("scheme in upper case");
        const auto info = checkAgainst ({ 200, answerJson ("ok", "0.3.0", "HTTPS://example.test/get", "n"), false });
        // The scheme matches in either case, and the address is passed on as it was written.
        EXPECT_EQ (info.url, "HTTPS://example.test/get");
    }

    // A body over the cap is refused as a whole, even when it is valid JSON.
    {
        SCOPED_TRACE ("body over 64 KB");
        const auto info = checkAgainst ({ 200, answerJson ("ok", "0.3.0", "", std::string (70000, 'n')), false });
        EXPECT_TRUE (info.checked);
        EXPECT_FALSE (info.updateAvailable);
        // Empty fields show that the body was not cut at the cap and then read in part.
        EXPECT_TRUE (info.latestVersion.isEmpty());
        EXPECT_TRUE (info.notes.isEmpty());
    }

    // Nesting as deep as the cap allows would run the JSON reader out of stack.
    {
        SCOPED_TRACE ("deeply nested body");
        const auto info = checkAgainst ({ 200, std::string (65536, '['), false });
        EXPECT_TRUE (info.checked);
        EXPECT_FALSE (info.updateAvailable);
    }

    {
        SCOPED_TRACE ("nesting and brackets inside strings");
        // Each run of brackets in the notes is longer than the 16 levels allowed, so counting them
        // as nesting would refuse the reply. The escaped quote between the runs must not end the
        // string, or the braces after it would count. The real nesting in "extra" reaches only
        // four levels.
        const auto info = checkAgainst (
            { 200, R"({"status": "ok", "version": "0.3.0", "notes": "[[[[[[[[[[[[[[[[[[[[\"{{{{{{{{{{{{{{{{{{{{", "extra": {"a": [1, [2]]}})",
              false });
        EXPECT_TRUE (info.updateAvailable);
        EXPECT_EQ (info.notes, "[[[[[[[[[[[[[[[[[[[[\"{{{{{{{{{{{{{{{{{{{{");
    }

    {
        SCOPED_TRACE ("body that is no UTF-8 text");
        // The two bytes come from an ordinary literal, since a raw string would keep \xff as four
        // plain characters.
        const auto info = checkAgainst ({ 200, std::string (R"({"status": "ok", "version": "0.3.0", "notes": ")")
                                                   + "\xff\xfe" + R"("})", false });
        EXPECT_TRUE (info.checked);
        EXPECT_FALSE (info.updateAvailable);
    }
}

TEST_F (UpdateCheckerTest, RemembersOneSkippedVersion)
{
    EXPECT_EQ (UpdateChecker::getUpdateFile(), appData.getChildFile ("update.xml"));
    // Asked while there is no file yet, which has to read as nothing skipped.
    EXPECT_FALSE (UpdateChecker::isVersionSkipped ("0.3.0"));

    // The folder does not exist yet: skipping creates it.
    UpdateChecker::setSkipVersion ("0.3.0");
    // Reads the file directly and not through isVersionSkipped(), so the stored format is pinned:
    // renaming the tag or the attribute fails here even if writer and reader still agree.
    const auto xml = juce::parseXML (UpdateChecker::getUpdateFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("UPDATE"));
    EXPECT_EQ (xml->getStringAttribute ("skipVersion"), "0.3.0");

    EXPECT_TRUE (UpdateChecker::isVersionSkipped ("0.3.0"));
    EXPECT_FALSE (UpdateChecker::isVersionSkipped ("0.3.1"));
    // Versions are matched as exact text, without trimming and without compareVersions().
    EXPECT_FALSE (UpdateChecker::isVersionSkipped ("0.3.0 "));
    EXPECT_FALSE (UpdateChecker::isVersionSkipped (""));

    // A second skip replaces the first, so 0.3.0 is no longer held back afterwards.
    UpdateChecker::setSkipVersion ("0.3.1");
    EXPECT_TRUE (UpdateChecker::isVersionSkipped ("0.3.1"));
    EXPECT_FALSE (UpdateChecker::isVersionSkipped ("0.3.0"));

    // Only the attribute counts, whatever the root is called; a broken file skips nothing.
    ASSERT_TRUE (UpdateChecker::getUpdateFile().replaceWithText (R"(<OTHER skipVersion="0.4.0"/>)"));
    EXPECT_TRUE (UpdateChecker::isVersionSkipped ("0.4.0"));
    ASSERT_TRUE (UpdateChecker::getUpdateFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UPDATE skipVer"));
    EXPECT_FALSE (UpdateChecker::isVersionSkipped ("0.4.0"));
}

TEST_F (UpdateCheckerTest, SkippedVersionIsNotOffered)
{
    UpdateChecker::setSkipVersion ("0.3.0");

    // 0.3.0 is newer than the running 0.2.2, so only the stored skip can withhold the offer. The
    // version found is still recorded.
    const auto skipped = checkAgainst ({ 200, answerJson ("ok", "0.3.0", "", "n"), false });
    EXPECT_TRUE (skipped.checked);
    EXPECT_FALSE (skipped.updateAvailable);
    EXPECT_EQ (skipped.latestVersion, "0.3.0");

    // The skip covers just the one version; the next release is offered again.
    const auto next = checkAgainst ({ 200, answerJson ("ok", "0.3.1", "", "n"), false });
    EXPECT_TRUE (next.updateAvailable);
    EXPECT_EQ (next.latestVersion, "0.3.1");
}

TEST_F (UpdateCheckerTest, EndpointThatNeverAnswersEndsInAFinishedRecord)
{
    // Waits out the connection time-out once: the server takes the request and stays silent.
    LocalVersionServer server ({ 200, answerJson ("ok", "0.3.0", "", "n"), true });
    UpdateChecker::setEndpointOverride (server.address());

    auto info = std::make_shared<UpdateChecker::Info>();
    UpdateChecker checker;
    checker.checkAsync ("0.2.2", info);

    // Shows that the request reached the server, so the check ends because of the silence and not
    // because of a failed connection.
    ASSERT_TRUE (server.waitForRequest (5000));
    ASSERT_TRUE (pumpUntilChecked (*info, 30000));
    // Still 0 here means the record was finished by the checker's own time-out, before the
    // server's 20-second hold ran out.
    EXPECT_EQ (server.answersSent(), 0);
    EXPECT_FALSE (info->updateAvailable);
    EXPECT_TRUE (info->latestVersion.isEmpty());
}

TEST_F (UpdateCheckerTest, PlaceholderEndpointFinishesWithoutARequest)
{
    // The reserved ".invalid" domain never resolves; such an endpoint ends the check at once.
    UpdateChecker::setEndpointOverride ("https://updates.invalid/api/latest_version.php");

    auto info = std::make_shared<UpdateChecker::Info>();
    UpdateChecker checker;
    checker.checkAsync ("0.2.2", info);
    EXPECT_TRUE (pumpUntilChecked (*info, 5000));
    EXPECT_FALSE (info->updateAvailable);
    // The fallback to the download page belongs to an accepted answer; a check that never got one
    // leaves the address empty.
    EXPECT_TRUE (info->url.isEmpty());
}

TEST_F (UpdateCheckerTest, DestroyingTheCheckerCancelsAWaitingRequest)
{
    LocalVersionServer server ({ 200, answerJson ("ok", "0.3.0", "", "n"), true });
    UpdateChecker::setEndpointOverride (server.address());

    auto info = std::make_shared<UpdateChecker::Info>();
    auto checker = std::make_unique<UpdateChecker>();
    checker->checkAsync ("0.2.2", info);
    ASSERT_TRUE (server.waitForRequest (5000));

    // The checker's destruction does not wait for the answer, which the server is still
    // holding back; the cancelled check leaves the record alone.
    checker.reset();
    EXPECT_EQ (server.answersSent(), 0);

    // Gives any message still queued by the cancelled check the chance to run, so that the next
    // line would notice a late write.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (info->checked);
    // The test's own pointer is the last one: neither the checker nor a pending callback keeps the
    // record alive.
    EXPECT_EQ (info.use_count(), 1);
}

TEST_F (UpdateCheckerTest, DestroyingAProcessorMidRequestCancelsItsCheck)
{
    LocalVersionServer server ({ 200, answerJson ("ok", "0.3.0", "", "n"), true });
    UpdateChecker::setEndpointOverride (server.address());

    auto processor = makeProcessor();
    // A copy of the shared pointer, so the record can be examined after the processor is
    // destroyed.
    const auto info = processor->updateInfo;
    EXPECT_EQ (info->currentVersion, "0.2.2");
    // The test never calls checkAsync(), so the request arriving here shows that the processor
    // starts the check on its own.
    ASSERT_TRUE (server.waitForRequest (5000));

    processor.reset();
    EXPECT_EQ (server.answersSent(), 0);
    EXPECT_EQ (info.use_count(), 1);
    EXPECT_FALSE (info->checked);
}

TEST_F (UpdateCheckerTest, ProcessorRecordReceivesTheAnswer)
{
    LocalVersionServer server ({ 200, answerJson ("ok", "0.3.0", "https://example.test/get", "Fixes"), false });
    UpdateChecker::setEndpointOverride (server.address());

    auto processor = makeProcessor();
    // The server may have answered by now, yet the record has to stay unfinished until the message
    // loop runs below.
    EXPECT_FALSE (processor->updateInfo->checked);
    ASSERT_TRUE (pumpUntilChecked (*processor->updateInfo, 20000));
    EXPECT_TRUE (processor->updateInfo->updateAvailable);
    EXPECT_EQ (processor->updateInfo->latestVersion, "0.3.0");
    EXPECT_EQ (processor->updateInfo->url, "https://example.test/get");
}
