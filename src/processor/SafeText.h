#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Checks for text that comes from files: presets, banks, the favourites list, the update reply.
namespace Thudvane::SafeText
{
// True for well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no
// surrogate halves, nothing beyond U+10FFFF. A NUL byte is refused too: JUCE's strings end there.
bool isValidUtf8 (const void* data, size_t numBytes) noexcept;

// The same check on the bytes a juce::String holds.
bool isValidUtf8 (const juce::String& text) noexcept;

// True for a name that can be shown and turned into a path: valid UTF-8 and free of control
// characters (U+0000 to U+001F, U+007F to U+009F). Empty names pass; callers decide about those.
bool isPlainName (const juce::String& name) noexcept;

// The same check on raw bytes, such as a name as a directory listing gives it.
bool isPlainName (const char* bytes, size_t numBytes) noexcept;
} // namespace Thudvane::SafeText
