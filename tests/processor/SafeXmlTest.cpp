/*
 * Feeds the XML parser and the UTF-8 and name checks with input they must refuse and input they
 * must accept. Text in memory goes through one helper that hands over pointer and length; file
 * input is first written to a temporary folder. For accepted documents JUCE's own parser is the
 * reference, and the two trees are compared. The tests share no state, so their order does not
 * matter.
 */
#include "HostileFiles.h"
#include "ProcessorTestHelpers.h"

#include "processor/SafeText.h"
#include "processor/SafeXml.h"

namespace
{
// Passing the length along with the pointer makes zero bytes count as input, which the UTF-16
// document below depends on. Without a reason argument the parser gets a null pointer, so both
// ways of calling it are exercised.
std::unique_ptr<juce::XmlElement> parseText (const std::string& text, juce::String* reason = nullptr)
{
    return Thudvane::SafeXml::parse (text.data(), text.size(), reason);
}
} // namespace

TEST (SafeXml, RefusesWhatJuceMustNeverRead)
{
    for (const auto& document : HostileFiles::xmlDocuments ("THUDVANE_STATE", "/etc/passwd"))
    {
        SCOPED_TRACE (document.what);
        juce::String reason;
        EXPECT_EQ (parseText (document.text, &reason), nullptr);
        EXPECT_TRUE (reason.isNotEmpty());
    }

    // The UTF-16 entry needs its length of 10 spelled out, two bytes of byte order mark and four
    // characters of two bytes. Built from the literal alone it would end at the first zero, after
    // three bytes.
    const std::string refused[] = {
        "<?xml-stylesheet href=\"x\"?><a/>",
        "<a><!ELEMENT a ANY></a>",
        "<a>&AMP;</a>",                    // entity names are case-sensitive
        "<a>&#x41</a>",                    // no semicolon
        "<a>&#1234567890123;</a>",        // more digits than JUCE's reader takes
        "<a b=c/>",
        "<a b></a>",
        "< a/>",
        "<a><![CDATA[ x </a>",
        "<a></a",
        std::string ("\xff\xfe<\0a\0/\0>\0", 10),   // UTF-16
        "",
    };

    for (const auto& text : refused)
        EXPECT_EQ (parseText (text), nullptr) << text;

    // A document type declaration is refused as such wherever it stands, even one that declares
    // nothing another check would catch.
    for (const std::string text : { "<!DOCTYPE a><a/>", "<?xml version=\"1.0\"?>\n<!DOCTYPE a SYSTEM \"a.dtd\"><a/>",
                                    "<!-- c --><!DOCTYPE a [<!ELEMENT a EMPTY>]><a/>", "<a><!DOCTYPE a></a>" })
    {
        juce::String reason;
        EXPECT_EQ (parseText (text, &reason), nullptr) << text;
        EXPECT_TRUE (reason.contains ("document type")) << text << ": " << reason;
    }

    // Nesting is counted by elements, so the limit is exact.
    std::string nested;
    for (int i = 0; i < 64; ++i)
        nested += "<a>";
    for (int i = 0; i < 64; ++i)
        nested += "</a>";
    // The 64 nested elements are accepted; one more pair around them makes a depth of 65, which is
    // refused.
    EXPECT_NE (parseText (nested), nullptr);
    EXPECT_EQ (parseText ("<a>" + nested + "</a>"), nullptr);
}

TEST (SafeXml, ReadsWhatJuceWritesExactlyAsJuceDoes)
{
    juce::XmlElement root ("THUDVANE_STATE");
    root.setAttribute ("artist", juce::String::fromUTF8 ("Z\xc3\xa9 \xe2\x98\x85 <&> \"quoted\" 'single'"));
    root.setAttribute ("notes", juce::String ("line one\nline two\r\ttab ") + juce::String::charToString (1));
    auto* layout = root.createNewChildElement ("LAYOUT");
    layout->setAttribute ("samplePath3", "kick_0123abcd.wav");
    layout->addTextElement ("text & <more>");
    root.createNewChildElement ("CONNECTIONS")->createNewChildElement ("CABLE")->setAttribute ("amount", 0.5);

    const auto written = root.toString();
    // Replacing zero characters is an insertion: the comment and the CDATA text land just before
    // the LAYOUT tag, and the three-byte UTF-8 mark goes in front of everything.
    const std::string withExtras = "\xef\xbb\xbf" + written.toStdString()
                                       .replace (written.toStdString().find ("<LAYOUT"), 0,
                                                 "<!-- a comment --><![CDATA[<raw>]]>");

    for (const auto& text : { written.toStdString(), withExtras, std::string ("<a b='single'>x</a>") })
    {
        SCOPED_TRACE (text.substr (0, 60));
        const auto ours = parseText (text);
        // The mark is cut off for JUCE's parser but left in place for ours, so the comparison
        // shows that a leading mark changes nothing in the tree.
        const auto withoutMark = text.rfind ("\xef\xbb\xbf", 0) == 0 ? text.substr (3) : text;
        const auto juces = juce::parseXML (juce::String::fromUTF8 (withoutMark.data(), (int) withoutMark.size()));
        ASSERT_NE (ours, nullptr);
        ASSERT_NE (juces, nullptr);
        EXPECT_TRUE (ours->isEquivalentTo (juces.get(), false));
    }

    // Compared with the original element rather than with JUCE's parse, so a misreading that both
    // parsers shared would still show.
    EXPECT_EQ (parseText (written.toStdString())->getStringAttribute ("artist"), root.getStringAttribute ("artist"));
}

TEST (SafeXml, FilesOverTheCapAreRefusedUnread)
{
    ScopedTempFolder temp;
    const auto file = temp / "big.xml";
    // The file comes to 112 bytes: 9 before the attribute's value, 100 of x and 3 after. That is
    // over the cap of 64 and under the cap of 1000, so size alone decides between the two calls.
    ASSERT_TRUE (file.replaceWithText ("<a name=\"" + juce::String::repeatedString ("x", 100) + "\"/>"));

    juce::String reason;
    EXPECT_EQ (Thudvane::SafeXml::parseFile (file, 64, &reason), nullptr);
    EXPECT_TRUE (reason.contains ("larger")) << reason;
    EXPECT_NE (Thudvane::SafeXml::parseFile (file, 1000), nullptr);
    EXPECT_EQ (Thudvane::SafeXml::parseFile (temp / "missing.xml", 1000, &reason), nullptr);
}

TEST (SafeText, Utf8AndPlainNames)
{
    // The last entry is refused although a zero byte is legal UTF-8; its explicit length of 3
    // carries the zero into the check.
    const std::pair<std::string, bool> utf8[] = {
        { "plain ascii", true },
        { "\xc3\xa9\xe2\x98\x85\xf0\x9f\x98\x80", true },   // 2, 3 and 4 bytes
        { "\xc3", false },                                   // cut short
        { "\xc0\xaf", false },                               // overlong '/'
        { "\xe0\x80\xaf", false },                           // overlong '/' in three bytes
        { "\xed\xa0\x80", false },                           // surrogate half
        { "\xf4\x90\x80\x80", false },                       // beyond U+10FFFF
        { "\x80", false },
        { std::string ("a\0b", 3), false },
    };

    for (const auto& [bytes, valid] : utf8)
        EXPECT_EQ (Thudvane::SafeText::isValidUtf8 (bytes.data(), bytes.size()), valid) << bytes;

    // Names: the text check comes first, on the bytes as given (JUCE's strings keep the bytes
    // they are built from; only its character walk reads them leniently).
    for (const auto& bytes : HostileFiles::invalidUtf8())
    {
        SCOPED_TRACE (bytes.what);
        const auto name = "Lead" + bytes.text + "Name";
        EXPECT_FALSE (Thudvane::SafeText::isValidUtf8 (name.data(), name.size()));
        EXPECT_FALSE (Thudvane::SafeText::isPlainName (name.data(), name.size()));
        EXPECT_FALSE (Thudvane::SafeText::isPlainName (juce::String (juce::CharPointer_UTF8 (name.c_str()))));
    }

    const std::string star = "Leads \xe2\x98\x85 (2)";
    EXPECT_TRUE (Thudvane::SafeText::isPlainName (star.data(), star.size()));
    EXPECT_TRUE (Thudvane::SafeText::isPlainName (juce::String::fromUTF8 ("Leads \xe2\x98\x85 (2)")));
    for (const auto* name : { "a\nb", "a\tb", "\x7f", "a\rb" })
        EXPECT_FALSE (Thudvane::SafeText::isPlainName (name)) << name;
    // These two bytes are well-formed UTF-8 for U+0085, so the refusal has to come from the check
    // for control characters, not from the text check.
    EXPECT_FALSE (Thudvane::SafeText::isPlainName (juce::String::fromUTF8 ("\xc2\x85")));  // C1 next line
}
