#pragma once

#include "processor/SafeXml.h"
#include "processor/SampleStore.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace Thudvane::BankFiles
{
// The largest library file a bank carries: five minutes of 32-bit stereo, the most the sample
// store keeps of a file, with room for header chunks.
inline constexpr size_t maxSampleBytes = (size_t) kMaxSampleFrames * (size_t) kMaxSampleChannels * 4u + 1024u * 1024u;

// A bank file: room for three samples of the largest size (each a third larger as text) and the
// presets that use them.
inline constexpr size_t maxBankFileBytes = 512u * 1024u * 1024u;

// Decodes the "data" text of a bank sample: the byte count, '.', then the characters of
// juce::MemoryBlock::toBase64Encoding. The count must be a plain positive decimal number of at
// most maxBytes and the text must hold exactly the characters that many bytes need, all from the
// encoding's alphabet; anything else is refused (false, out emptied) before any memory is sized
// from the count.
bool decodeSampleData (const juce::String& text, juce::MemoryBlock& out, size_t maxBytes = maxSampleBytes);

// What a bank holds, checked before anything of it is written.
struct BankContents
{
    struct Sample
    {
        juce::String name;  // a plain file name for the sample library
        juce::MemoryBlock data;
    };

    struct Preset
    {
        juce::String name;                       // trimmed, not yet made a path
        const juce::XmlElement* state = nullptr; // inside the parsed bank
    };

    bool hasName = false;
    juce::String name;  // the bank's "name", trimmed
    std::vector<Sample> samples;
    std::vector<Preset> presets;
    juce::StringArray skippedPresets;  // "PRESET" elements without a name or a state
};

// Reads a parsed bank whose root element is "THUDVANE_BANK" (any letter case). Empty when contents
// holds it, else why the whole bank is refused: a name (of the bank, a preset or a sample) that
// is not plain text, a sample name that is not a plain library file name, or malformed sample data.
juce::String readBank (const juce::XmlElement& bank, BankContents& contents);
} // namespace Thudvane::BankFiles
