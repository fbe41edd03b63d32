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

struct DecodedSample
{
    std::shared_ptr<juce::AudioBuffer<float>> buffer;
    double sampleRate = 0.0;
};

// Decodes the first frames and channels of a file. Refuses (empty result) a file that no format
// reads, one with no frames or channels, a rate that is not a positive finite number, and a read
// that fails. Non-finite sample values read as 0.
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
