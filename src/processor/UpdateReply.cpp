/*
 * Turns the bytes of a version reply into text fields, and compares integers written as text
 * without converting them to a number type. The reply's bytes are checked as UTF-8 first, then
 * read by recursive descent in one forward pass, in which the reading methods share a single
 * cursor. One failure anywhere unwinds the whole descent and yields no reply, so a caller gets
 * either a complete result or nothing. The integer comparison is separate from the reader: it
 * reduces both texts to a sign and significant digits and orders those.
 */
#include "UpdateReply.h"

#include "SafeText.h"

#include <string>
#include <string_view>

namespace Thudvane
{
namespace
{
// Invariant: p never passes end, and the bytes need no terminator, so each dereference follows a
// check against end. A method that returns false may leave p part-way through a token; the parse
// must then be given up, not resumed.
class JsonReader
{
public:
    JsonReader (const char* start, size_t size) : p (start), end (start + size) {}

    std::optional<UpdateReply> reply()
    {
        UpdateReply members;
        skipSpace();
        // The outermost object is level 1 and the only one given members, so a "version" key
        // inside a nested object is parsed but not stored.
        if (! object (1, &members))
            return std::nullopt;
        skipSpace();
        // Anything but white space after the closing brace rejects the reply, for example a second
        // object.
        if (p != end)
            return std::nullopt;
        return members;
    }

private:
    void skipSpace() noexcept
    {
        while (p != end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }

    // Consumes c only on a match and otherwise leaves p alone, which lets callers use it both for
    // required characters and to probe for optional ones.
    bool take (char c) noexcept
    {
        if (p == end || *p != c)
            return false;
        ++p;
        return true;
    }

    bool literal (std::string_view word) noexcept
    {
        // The length test must come first: it keeps the view from reaching past end.
        if ((size_t) (end - p) < word.size() || std::string_view (p, word.size()) != word)
            return false;
        p += word.size();
        return true;
    }

    // Any value; its text goes to text (when given) for strings and numbers.
    bool value (int depth, juce::String* text)
    {
        if (p == end)
            return false;

        // Only strings and numbers write to text. For literals, objects and arrays it stays as the
        // caller passed it, which object() relies on.
        switch (*p)
        {
            case '{': return object (depth + 1, nullptr);
            case '[': return array (depth + 1);
            case '"': return string (text);
            case 't': return literal ("true");
            case 'f': return literal ("false");
            case 'n': return literal ("null");
            default:  return number (text);
        }
    }

    bool object (int depth, UpdateReply* members)
    {
        // Tested before descending, so recursion is bounded whatever the input: with a limit of
        // 16, the 17th nested bracket fails here.
        if (depth > maxReplyNesting || ! take ('{'))
            return false;

        skipSpace();
        if (take ('}'))
            return true;

        for (;;)
        {
            // Fresh for each member, so a value of another kind stores empty text:
            // {"notes":"a","notes":null} ends with empty notes.
            juce::String key, text;
            skipSpace();
            if (! string (&key))
                return false;
            skipSpace();
            if (! take (':'))
                return false;
            skipSpace();
            if (! value (depth, &text))
                return false;

            if (members != nullptr)
            {
                // A later member of the same name replaces an earlier one.
                if (key == "status")        members->status = text;
                else if (key == "version")  members->version = text;
                else if (key == "url_mac")  members->url = text;
                else if (key == "notes")    members->notes = text;
            }

            skipSpace();
            if (take ('}'))
                return true;
            // After a comma the loop demands another key, so a trailing comma as in {"a":1,}
            // fails.
            if (! take (','))
                return false;
        }
    }

    bool array (int depth)
    {
        if (depth > maxReplyNesting || ! take ('['))
            return false;

        skipSpace();
        if (take (']'))
            return true;

        for (;;)
        {
            skipSpace();
            // No text is collected from elements; they are parsed only to prove them well formed
            // and to find the closing bracket.
            if (! value (depth, nullptr))
                return false;
            skipSpace();
            if (take (']'))
                return true;
            if (! take (','))
                return false;
        }
    }

    static int hexDigit (char c) noexcept
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool hex4 (juce::uint32& result) noexcept
    {
        if (end - p < 4)
            return false;

        result = 0;
        for (int i = 0; i < 4; ++i)
        {
            const int digit = hexDigit (*p++);
            if (digit < 0)
                return false;
            result = (result << 4) | (juce::uint32) digit;
        }
        return true;
    }

    // Expects a code point other than a surrogate half, at most 0x10ffff, as string() ensures.
    // Example: 0x20ac takes the three-byte branch and becomes e2 82 ac.
    static void appendUtf8 (std::string& out, juce::uint32 c)
    {
        if (c < 0x80)
        {
            out += (char) c;
        }
        else if (c < 0x800)
        {
            out += (char) (0xc0 | (c >> 6));
            out += (char) (0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            out += (char) (0xe0 | (c >> 12));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
        else
        {
            out += (char) (0xf0 | (c >> 18));
            out += (char) (0x80 | ((c >> 12) & 0x3f));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
    }

    // A string with its escapes resolved. Control characters must be escaped; an escaped NUL or
    // a lone surrogate half makes the reply unreadable, since no text could hold it.
    bool string (juce::String* text)
    {
        if (! take ('"'))
            return false;

        std::string out;

        for (;;)
        {
            if (p == end)
                return false;

            // Unsigned matters: where char is signed, bytes of 0x80 and up would be negative and
            // fail the control character test below.
            const auto c = (unsigned char) *p++;

            if (c == '"')
                break;

            if (c < 0x20)
                return false;

            if (c != '\\')
            {
                out += (char) c;
                continue;
            }

            if (p == end)
                return false;

            switch (*p++)
            {
                case '"':  out += '"'; break;
                case '\\': out += '\\'; break;
                case '/':  out += '/'; break;
                case 'b':  out += '\b'; break;
                case 'f':  out += '\f'; break;
                case 'n':  out += '\n'; break;
                case 'r':  out += '\r'; break;
                case 't':  out += '\t'; break;
                case 'u':
                {
                    juce::uint32 code = 0;
                    if (! hex4 (code) || code == 0 || (code >= 0xdc00 && code <= 0xdfff))
                        return false;

                    if (code >= 0xd800 && code <= 0xdbff)
                    {
                        juce::uint32 low = 0;
                        if (! take ('\\') || ! take ('u') || ! hex4 (low) || low < 0xdc00 || low > 0xdfff)
                            return false;
                        // Each half carries ten bits. For d83d and de00: 0x10000 + (0x3d << 10) +
                        // 0x200 = 0x1f600.
                        code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                    }

                    appendUtf8 (out, code);
                    break;
                }
                default:
                    return false;
            }
        }

        if (text != nullptr)
            *text = juce::String::fromUTF8 (out.data(), (int) out.size());
        return true;
    }

    bool digits() noexcept
    {
        const auto* start = p;
        while (p != end && *p >= '0' && *p <= '9')
            ++p;
        return p != start;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, kept as written.
    bool number (juce::String* text)
    {
        const auto* start = p;
        take ('-');

        // A leading zero ends the integer part. In 01 the 1 is left unread, and the enclosing
        // object or array then fails because it finds neither a comma nor its closing bracket.
        if (take ('0'))
        {
        }
        else if (p == end || *p < '1' || *p > '9' || ! digits())
        {
            return false;
        }

        if (take ('.') && ! digits())
            return false;

        if (p != end && (*p == 'e' || *p == 'E'))
        {
            ++p;
            if (! take ('+'))
                take ('-');
            if (! digits())
                return false;
        }

        if (text != nullptr)
            *text = juce::String (start, (size_t) (p - start));
        return true;
    }

    const char* p;
    const char* end;
};

// The digits are a view into the token's own storage, so the token must outlive this and stay
// unchanged.
struct IntegerText
{
    int sign = 0;             // -1, 0 or 1
    std::string_view digits;  // without leading zeros; empty for 0
};

// The loops need no length because the string's terminating null matches none of their tests. "
// -007x" gives sign -1 and digits "7"; "-0" gives sign 0, so it equals "0".
IntegerText readIntegerText (const juce::String& token)
{
    const char* text = token.getCharPointer().findEndOfWhitespace().getAddress();

    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';

    while (*text == '0')
        ++text;

    const auto* start = text;
    while (*text >= '0' && *text <= '9')
        ++text;

    IntegerText result;
    result.digits = std::string_view (start, (size_t) (text - start));
    result.sign = result.digits.empty() ? 0 : (negative ? -1 : 1);
    return result;
}
} // namespace

std::optional<UpdateReply> parseUpdateReply (const void* data, size_t numBytes)
{
    // The UTF-8 check must precede parsing, because string() copies bytes of 0x80 and up without
    // examining them.
    if (data == nullptr || numBytes == 0 || ! SafeText::isValidUtf8 (data, numBytes))
        return std::nullopt;

    return JsonReader (static_cast<const char*> (data), numBytes).reply();
}

int compareIntegerTexts (const juce::String& a, const juce::String& b)
{
    const auto x = readIntegerText (a);
    const auto y = readIntegerText (b);

    if (x.sign != y.sign)
        return x.sign > y.sign ? 1 : -1;

    // Same sign: the longer magnitude is larger, equal lengths compare digit by digit.
    int magnitude = 0;
    // Length can decide only because leading zeros are gone: "10" beats "9" by two digits to one,
    // where a plain text comparison would put "9" first.
    if (x.digits.size() != y.digits.size())
        magnitude = x.digits.size() > y.digits.size() ? 1 : -1;
    else if (const auto order = x.digits.compare (y.digits); order != 0)
        magnitude = order > 0 ? 1 : -1;

    // Among negatives the larger magnitude is the smaller number: "-10" against "-9" has magnitude
    // 1 and returns -1.
    return x.sign < 0 ? -magnitude : magnitude;
}
} // namespace Thudvane
