/*
 * Vets text in two layers: a byte-level UTF-8 decoder, and above it a scan for control characters.
 * Both name checks run the decoder first, so the scan reads whole, valid characters. Raw bytes
 * become a juce::String only after passing it.
 */
#include "SafeText.h"

#include <cstring>

namespace Thudvane::SafeText
{
bool isValidUtf8 (const void* data, size_t numBytes) noexcept
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    size_t i = 0;

    while (i < numBytes)
    {
        const auto lead = bytes[i];

        if (lead == 0)
            return false;

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        int continuation = 0;
        juce::uint32 codePoint = 0, smallest = 0;

        if ((lead & 0xe0) == 0xc0)      { continuation = 1; codePoint = lead & 0x1fu; smallest = 0x80; }
        else if ((lead & 0xf0) == 0xe0) { continuation = 2; codePoint = lead & 0x0fu; smallest = 0x800; }
        else if ((lead & 0xf8) == 0xf0) { continuation = 3; codePoint = lead & 0x07u; smallest = 0x10000; }
        else
            return false;

        // The bytes left include the lead, so a three-byte form (continuation 2) needs at least 3;
        // with 2 left it is refused before the loop could read past the end.
        if (numBytes - i <= (size_t) continuation)
            return false;

        for (int k = 1; k <= continuation; ++k)
        {
            const auto next = bytes[i + (size_t) k];
            if ((next & 0xc0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3fu);
        }

        // The bytes c0 af decode to 0x2f, an overlong '/', and fail because two-byte forms start
        // at 0x80.
        if (codePoint < smallest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;

        i += (size_t) continuation + 1;
    }

    return true;
}

bool isValidUtf8 (const juce::String& text) noexcept
{
    const auto* raw = text.toRawUTF8();
    return isValidUtf8 (raw, std::strlen (raw));
}

bool isPlainName (const juce::String& name) noexcept
{
    if (! isValidUtf8 (name))
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
            return false;
    }

    return true;
}

bool isPlainName (const char* bytes, size_t numBytes) noexcept
{
    // The order matters: a NUL is refused first, so the string covers all numBytes.
    return isValidUtf8 (bytes, numBytes) && isPlainName (juce::String::fromUTF8 (bytes, (int) numBytes));
}
} // namespace Thudvane::SafeText
