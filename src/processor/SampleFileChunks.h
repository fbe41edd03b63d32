#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The chunk layout of WAV (RIFF and RF64) and AIFF (AIFF and AIFC) sample files, checked before
// any decoder sees the file.
//
// JUCE's WAV and AIFF readers size their memory for a metadata chunk (broadcast, loop, instrument,
// cue and marker data, text lists, tags) from the length that chunk claims, up to 4 GB from a file
// of a few bytes, and some of them read past what they allocated or walk a list in steps that
// re-read the rest of the file. A slot uses none of that metadata, so the decoder never gets to see
// it: the walk below follows the chunks exactly as those readers do and hands them the file with
// every metadata chunk they would parse renamed to a padding chunk, which they skip.
namespace Thudvane::SampleFileChunks
{
// The stream a decoder may read: the source's bytes from its current position, with the metadata
// chunks of a WAV or AIFF file renamed to "JUNK". nullptr (nothing to decode) when the layout is
// refused because a chunk runs past the end of the file. Only the chunk that holds the sound data
// ("data", "SSND") may do so: a recording cut short keeps the frames it holds. Streams of any
// other kind come back unchanged.
std::unique_ptr<juce::InputStream> checkedDecoderStream (std::unique_ptr<juce::InputStream> source);
} // namespace Thudvane::SampleFileChunks
