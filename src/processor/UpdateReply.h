#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The version endpoint's answer: a small JSON object read by a parser of our own. JUCE's JSON
// reader descends once per nesting level (a reply of nested brackets exhausts the check
// thread's stack) and converts numbers of any length (undefined behaviour for huge ones); this
// one follows the JSON grammar strictly, nests at most maxReplyNesting levels and never converts
// a number.
namespace Thudvane
{
struct UpdateReply
{
    // The members the check reads, as text: a string's characters, a number as written; empty
    // when missing or of another kind.
    juce::String status, version, url, notes;
};

inline constexpr int maxReplyNesting = 16;

// The reply's members, or nothing when the body is not one well-formed JSON object in UTF-8.
std::optional<UpdateReply> parseUpdateReply (const void* data, size_t numBytes);

// Compares two integers written as text (white space, an optional sign, then decimal digits; no
// digits reads as 0) by their exact values, whatever their length: 1, 0 or -1.
int compareIntegerTexts (const juce::String& a, const juce::String& b);
} // namespace Thudvane
