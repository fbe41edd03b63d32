#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

// What a card or the cable layer shows, folded into one number (FNV-1a over 64-bit words): a part
// of the view whose number is unchanged needs no repaint.
class ContentHash
{
public:
    void add (juce::uint64 word) noexcept
    {
        value ^= word;
        value *= 1099511628211ull;
    }

    void add (int number) noexcept { add ((juce::uint64) (juce::uint32) number); }
    void add (bool flag) noexcept { add (flag ? 1 : 0); }

    void add (float number) noexcept
    {
        juce::uint32 bits = 0;
        std::memcpy (&bits, &number, sizeof (bits));
        add ((juce::uint64) bits);
    }

    void add (const juce::String& text) noexcept { add ((juce::uint64) text.hashCode64()); }

    juce::uint64 get() const noexcept { return value; }

private:
    juce::uint64 value = 1469598103934665603ull;
};
