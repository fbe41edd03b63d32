#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// The one way the library's files are written (presets, the favourites list, banks, samples, the
// update record). The content goes to a temporary file beside the target; only when every byte
// reached the disk (the stream reported no failure and the file on disk holds as many bytes as
// were written) does it replace the target, in one rename. A failed write leaves the old file as
// it was and gives a reason the views can show.
namespace Thudvane::FileWrites
{
// Opens the stream a write goes to (the temporary file); nullptr when it cannot be created.
using StreamOpener = std::function<std::unique_ptr<juce::OutputStream> (const juce::File& temporaryFile)>;

// Replaces how writes open their streams, for tests that stand in a full or read-only disk. An
// empty function restores plain file streams.
void setStreamOpener (StreamOpener opener);

// Writes what writeContent puts into the stream (false from it abandons the write).
juce::Result replaceFile (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writeContent);

juce::Result replaceWithData (const juce::File& target, const void* data, size_t numBytes);

// UTF-8 without a byte-order mark, JUCE's own XML text format.
juce::Result replaceWithXml (const juce::File& target, const juce::XmlElement& element);

// Copies source to target byte for byte.
juce::Result copyFile (const juce::File& source, const juce::File& target);
} // namespace Thudvane::FileWrites
