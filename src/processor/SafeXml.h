#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// The one way XML from outside (presets, banks, the update record) is read. JUCE's XML reader
// resolves document-type entities, including ones that name other files of the user's; it
// recurses once per nesting level; and some inputs (a processing instruction inside an element)
// make it loop for ever. The text is therefore checked before JUCE sees it, and refused unless it
// is plain XML of the kind our own writer produces:
// - valid UTF-8 (an optional byte-order mark aside) without NUL bytes;
// - no document type declaration and no processing instruction other than the leading
//   "<?xml ...?>" declaration; comments and CDATA sections are allowed;
// - no entity references but the five predefined ones (&lt; &gt; &amp; &quot; &apos;) and
//   numeric character references to characters other than NUL and surrogate halves;
// - names of ASCII characters, quoted attribute values, and elements nested no deeper than
//   maxDepth.
namespace Thudvane::SafeXml
{
// Presets and pins hold whole states of about 1 MB each; a preset file may hold 20 MB.
inline constexpr size_t maxPresetFileBytes = 20u * 1024u * 1024u;

// Our own files nest 8 levels at most (a bank holding a preset holding a pin).
inline constexpr int defaultMaxDepth = 64;

// Empty when data may be handed to JUCE's reader, else why it may not.
juce::String checkDocument (const void* data, size_t numBytes, int maxDepth = defaultMaxDepth);

// The document element of the checked text, or nullptr (and the reason, when asked for).
std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes, juce::String* reason = nullptr,
                                         int maxDepth = defaultMaxDepth);

// The same for a file of at most maxBytes; a larger, missing or unreadable file gives nullptr.
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, size_t maxBytes, juce::String* reason = nullptr,
                                             int maxDepth = defaultMaxDepth);
} // namespace Thudvane::SafeXml
