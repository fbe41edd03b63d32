#pragma once

#include <juce_core/juce_core.h>

namespace Thudvane::BankFiles
{
// Decodes the "data" text of a bank sample: the byte count, '.', then the characters of
// juce::MemoryBlock::toBase64Encoding. The count must be a plain positive decimal number and the
// text must hold exactly the characters that many bytes need, all from the encoding's alphabet;
// anything else is refused (false, out emptied) before any memory is sized from the count.
bool decodeSampleData (const juce::String& text, juce::MemoryBlock& out);
} // namespace Thudvane::BankFiles
