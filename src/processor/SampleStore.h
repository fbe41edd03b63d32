#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <optional>

// The sample library and the decoding of slot samples, apart from the processor that keeps them.

namespace Thudvane
{
// A slot keeps at most this much of its file: five minutes at 48 kHz, in at most two channels.
inline constexpr juce::int64 kMaxSampleFrames = 14'400'000;
inline constexpr int kMaxSampleChannels = 2;

// What a file's header may claim. A multichannel file gives its first two channels; counts far
// beyond any real layout only come from broken or hostile headers (JUCE's readers overflow or
// stop making progress on them). Rates cover every rate audio files are made at.
inline constexpr unsigned int kMaxSampleFileChannels = 64;
inline constexpr unsigned int kMaxSampleBitsPerSample = 64;
inline constexpr double kMinSampleRate = 1000.0;
inline constexpr double kMaxSampleRate = 768000.0;

struct DecodedSample
{
    std::shared_ptr<juce::AudioBuffer<float>> buffer;
    double sampleRate = 0.0;
};

// What a reader learnt from a file's header, and the size of the file.
struct SampleHeader
{
    unsigned int numChannels = 0;
    double sampleRate = 0.0;
    juce::int64 lengthInSamples = 0;
    unsigned int bitsPerSample = 0;
    bool fixedFrameSize = false;  // uncompressed: every frame takes channels x bytes per sample
    juce::int64 fileBytes = 0;
};

// The frames a slot takes from a file with this header, decided before anything is allocated or
// read: 0 (refused) for channels outside 1..64, a sample size outside 1..64 bits, a rate that is
// not a finite number in 1 kHz..768 kHz, or no frames. At most kMaxSampleFrames (or maxFrames, if
// fewer); for uncompressed files no more frames than the file's bytes can hold, whatever the
// header claims.
juce::int64 framesToDecode (const SampleHeader& header, juce::int64 maxFrames = kMaxSampleFrames) noexcept;

// Registers the formats slots load: WAV, AIFF, FLAC, Ogg Vorbis and MP3.
void registerSampleFormats (juce::AudioFormatManager& formats);

// Decodes the first frames and channels of a stream or file. Refuses (empty result) one that no
// format reads, a WAV or AIFF file whose chunks run past its end, a header framesToDecode
// refuses, and a read that fails. Decoders never see the metadata chunks of WAV and AIFF files.
// Non-finite sample values read as 0. A stream's frames can be capped below the slots' cap (the
// fuzz target does, so that headers claiming minutes of audio do not make every input slow).
std::optional<DecodedSample> decodeSampleStream (juce::AudioFormatManager& formats, std::unique_ptr<juce::InputStream> stream,
                                                 juce::int64 maxFrames = kMaxSampleFrames);
std::optional<DecodedSample> decodeSampleFile (juce::AudioFormatManager& formats, const juce::File& file);

// True for a stored reference that names a file directly inside the samples folder: no path
// separators or other characters a legal file name drops, and not "." or "..".
bool isPlainLibraryName (const juce::String& reference);

// The library name of a file: legal base name (or "sample"), "_", the first 8 hex digits of the
// MD5 of its bytes, its extension in its own case.
juce::String libraryFileName (const juce::File& source);

// The frames the sample editor's tools measure: from trunc(start x n) (at most the last frame) to
// trunc(end x n), at least one frame; start and end are limited to 0..1.
struct FrameRange
{
    int first = 0;
    int end = 1;
};

FrameRange measuredRange (int numFrames, float start, float end) noexcept;
float peakInRange (const juce::AudioBuffer<float>& buffer, FrameRange range) noexcept;
double meanInRange (const juce::AudioBuffer<float>& buffer, FrameRange range) noexcept;
} // namespace Thudvane
