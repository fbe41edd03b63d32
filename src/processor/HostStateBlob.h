#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The host blob is the binary value-tree stream of the state tree (JUCE's
// juce::ValueTree::writeToStream format, unchanged). JUCE's own reader trusts the counts in the
// stream: a corrupt count can allocate gigabytes, loop for billions of entries or recurse until
// the stack runs out. The reader here checks every count and size against the bytes present
// before it uses it. Both directions are also written for speed, since hosts save and restore
// the whole state (some 25,000 parameter entries) on every project save, undo and preset change.

namespace Thudvane
{
// The same bytes as juce::ValueTree::writeToStream, appended to destination.
void writeHostStateBlob (const juce::ValueTree& tree, juce::MemoryBlock& destination);

// The tree in the blob, or an invalid tree when the blob is empty or malformed: a count, size or
// marker that does not fit the bytes present, text that is not UTF-8, or nesting deeper than
// maxDepth. Bytes after the tree are ignored, as JUCE's reader ignores them.
juce::ValueTree readHostStateBlob (const void* data, size_t numBytes, int maxDepth = 32);

// The same checks without building the tree.
bool isWellFormedValueTreeStream (const void* data, size_t numBytes, int maxDepth = 32);
} // namespace Thudvane
