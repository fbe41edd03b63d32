#include "SafeXml.h"

#include "SafeText.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

namespace Thudvane::SafeXml
{
namespace
{
using Byte = unsigned char;

constexpr std::string_view byteOrderMark { "\xef\xbb\xbf" };

bool isSpace (Byte c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The ASCII characters JUCE's reader takes into a tag or attribute name. Other characters end a
// name here, so this check and JUCE's reader always agree on where an element starts.
bool isNameChar (Byte c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
        || c == ':' || c == '.';
}

int hexValue (Byte c) noexcept
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Scanner
{
public:
    Scanner (const Byte* start, size_t size) : data (start), end (size) {}

    bool at (std::string_view text) const noexcept
    {
        return end - pos >= text.size() && std::memcmp (data + pos, text.data(), text.size()) == 0;
    }

    // Moves past the next occurrence of text; false when there is none.
    bool skipPast (std::string_view text) noexcept
    {
        const auto* found = std::search (data + pos, data + end, text.begin(), text.end(),
                                         [] (Byte a, char b) { return a == (Byte) b; });
        if (found == data + end)
            return false;
        pos = (size_t) (found - data) + text.size();
        return true;
    }

    void skipSpace() noexcept
    {
        while (pos < end && isSpace (data[pos]))
            ++pos;
    }

    bool skipName() noexcept
    {
        const auto start = pos;
        while (pos < end && isNameChar (data[pos]))
            ++pos;
        return pos > start;
    }

    bool atEnd() const noexcept { return pos >= end; }
    Byte peek (size_t ahead = 0) const noexcept { return pos + ahead < end ? data[pos + ahead] : 0; }

    const Byte* data;
    size_t end;
    size_t pos = 0;
};

// "&lt;" ... "&apos;", "&#65;" or "&#x41;" at the scanner's position (on the '&'); the scanner
// moves past it. Character references must name a character JUCE can hold in a string.
bool skipReference (Scanner& s) noexcept
{
    for (std::string_view name : { "&lt;", "&gt;", "&amp;", "&quot;", "&apos;" })
    {
        if (s.at (name))
        {
            s.pos += name.size();
            return true;
        }
    }

    if (! s.at ("&#"))
        return false;

    s.pos += 2;
    const bool hex = s.peek() == 'x';
    if (hex)
        ++s.pos;

    // JUCE's reader reads at most 8 hex or 12 decimal digits.
    const int maxDigits = hex ? 8 : 12;
    long long value = 0;
    int digits = 0;

    for (; digits <= maxDigits && ! s.atEnd() && s.peek() != ';'; ++digits, ++s.pos)
    {
        const int digit = hex ? hexValue (s.peek()) : (s.peek() >= '0' && s.peek() <= '9' ? s.peek() - '0' : -1);
        if (digit < 0)
            return false;
        value = value * (hex ? 16 : 10) + digit;
    }

    if (digits == 0 || digits > maxDigits || s.peek() != ';')
        return false;

    ++s.pos;
    return value >= 1 && value <= 0x10ffff && ! (value >= 0xd800 && value <= 0xdfff);
}

// Checks that hold wherever they occur, so that no difference between this scan and JUCE's own
// reading can hide them: every '&' starts a predefined entity or a character reference, every
// "<!" starts a comment or a CDATA section, and "<?" occurs only at allowedDeclaration.
juce::String checkEverywhere (const Byte* data, size_t size, size_t allowedDeclaration)
{
    Scanner s (data, size);

    while (! s.atEnd())
    {
        const auto c = s.peek();

        if (c == '&')
        {
            if (! skipReference (s))
                return "it uses an entity other than XML's five predefined ones or a malformed character reference";
            continue;
        }

        if (c == '<' && s.peek (1) == '!' && ! s.at ("<!--") && ! s.at ("<![CDATA["))
            return "it holds a document type or other declaration";

        if (c == '<' && s.peek (1) == '?' && s.pos != allowedDeclaration)
            return "it holds a processing instruction";

        ++s.pos;
    }

    return {};
}

enum class Tag { open, selfClosing, malformed };

// A start tag from its '<': a name, then attributes of the form name = "value" or 'value'.
Tag skipStartTag (Scanner& s) noexcept
{
    ++s.pos;
    if (! s.skipName())
        return Tag::malformed;

    for (;;)
    {
        s.skipSpace();

        if (s.at ("/>"))
        {
            s.pos += 2;
            return Tag::selfClosing;
        }

        if (s.at (">"))
        {
            ++s.pos;
            return Tag::open;
        }

        if (! s.skipName())
            return Tag::malformed;

        s.skipSpace();
        if (s.peek() != '=')
            return Tag::malformed;
        ++s.pos;
        s.skipSpace();

        const auto quote = s.peek();
        if (quote != '"' && quote != '\'')
            return Tag::malformed;
        ++s.pos;

        const auto* close = static_cast<const Byte*> (std::memchr (s.data + s.pos, quote, s.end - s.pos));
        if (close == nullptr)
            return Tag::malformed;
        s.pos = (size_t) (close - s.data) + 1;
    }
}

// The document element and everything in it, from its '<'.
juce::String checkElements (Scanner& s, int maxDepth)
{
    int depth = 0;

    for (;;)
    {
        if (s.atEnd())
            return "it ends inside an element";

        if (s.peek() != '<')
        {
            ++s.pos;
            continue;
        }

        if (s.at ("<!--"))
        {
            s.pos += 4;
            if (! s.skipPast ("-->"))
                return "a comment is not closed";
            continue;
        }

        if (s.at ("<![CDATA["))
        {
            s.pos += 9;
            if (! s.skipPast ("]]>"))
                return "a CDATA section is not closed";
            continue;
        }

        if (s.at ("</"))
        {
            if (! s.skipPast (">"))
                return "an end tag is not closed";
            if (--depth == 0)
                return {};
            continue;
        }

        switch (skipStartTag (s))
        {
            case Tag::malformed:
                return "a tag is malformed";

            case Tag::open:
                if (++depth > maxDepth)
                    return "its elements are nested too deeply";
                break;

            case Tag::selfClosing:
                if (depth == 0)
                    return {};
                break;
        }
    }
}
} // namespace

juce::String checkDocument (const void* data, size_t numBytes, int maxDepth)
{
    if (numBytes > (size_t) std::numeric_limits<int>::max())
        return "it is too large";

    Scanner s (static_cast<const Byte*> (data), numBytes);
    if (s.at (byteOrderMark))
        s.pos += byteOrderMark.size();

    if (! SafeText::isValidUtf8 (s.data + s.pos, numBytes - s.pos))
        return "it is not UTF-8 text";

    // The prolog: the declaration first, if there is one, then comments.
    s.skipSpace();
    auto declaration = std::numeric_limits<size_t>::max();

    if (s.at ("<?"))
    {
        if (! s.at ("<?xml") || ! (isSpace (s.peek (5)) || s.peek (5) == '?'))
            return "it holds a processing instruction";

        declaration = s.pos;
        if (! s.skipPast ("?>"))
            return "its declaration is not closed";
    }

    if (auto problem = checkEverywhere (s.data, numBytes, declaration); problem.isNotEmpty())
        return problem;

    for (;;)
    {
        s.skipSpace();
        if (! s.at ("<!--"))
            break;
        s.pos += 4;
        if (! s.skipPast ("-->"))
            return "a comment is not closed";
    }

    if (s.peek() != '<' || ! isNameChar (s.peek (1)))
        return "it holds no XML element";

    return checkElements (s, maxDepth);
}

std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes, juce::String* reason, int maxDepth)
{
    const auto fail = [reason] (const juce::String& why)
    {
        if (reason != nullptr)
            *reason = why;
        return std::unique_ptr<juce::XmlElement>();
    };

    if (auto problem = checkDocument (data, numBytes, maxDepth); problem.isNotEmpty())
        return fail (problem);

    const auto* text = static_cast<const char*> (data);
    size_t size = numBytes;
    if (size >= byteOrderMark.size() && std::memcmp (text, byteOrderMark.data(), byteOrderMark.size()) == 0)
    {
        text += byteOrderMark.size();
        size -= byteOrderMark.size();
    }

    // Parsed from a string, never from a file: the reader then has no way to open other files.
    juce::XmlDocument document (juce::String::fromUTF8 (text, (int) size));
    auto element = document.getDocumentElement();

    if (element == nullptr)
        return fail ("it is not well-formed XML");

    if (reason != nullptr)
        reason->clear();
    return element;
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, size_t maxBytes, juce::String* reason, int maxDepth)
{
    const auto fail = [reason] (const juce::String& why)
    {
        if (reason != nullptr)
            *reason = why;
        return std::unique_ptr<juce::XmlElement>();
    };

    if (! file.existsAsFile())
        return fail ("the file does not exist");

    const auto tooLarge = "it is larger than " + juce::File::descriptionOfSizeInBytes ((juce::int64) maxBytes);
    if (file.getSize() > (juce::int64) maxBytes)
        return fail (tooLarge);

    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return fail ("it cannot be opened (" + in.getStatus().getErrorMessage() + ")");

    // Read no more than the cap allows, even if the file grew since its size was asked for.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, (ssize_t) maxBytes + 1);
    if (bytes.getSize() > maxBytes)
        return fail (tooLarge);

    return parse (bytes.getData(), bytes.getSize(), reason, maxDepth);
}
} // namespace Thudvane::SafeXml
