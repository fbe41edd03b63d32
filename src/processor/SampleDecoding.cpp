// Decoding sample files for the slots: the header checks that run before anything is allocated,
// and the read itself. Kept apart from the processor so the readers can be exercised alone.

#include "SampleStore.h"

#include "Mp3Format.h"
#include "SampleFileChunks.h"

#include <cmath>

namespace Thudvane
{
// Gives the number of frames to allocate and read, with 0 meaning refusal. A bad header field
// refuses the sample, while a length above the caps only shortens it.
juce::int64 framesToDecode (const SampleHeader& header, juce::int64 maxFrames) noexcept
{
    // The isfinite test is needed because a NaN rate makes both range comparisons false and would
    // pass them.
    if (header.numChannels < 1 || header.numChannels > kMaxSampleFileChannels || header.bitsPerSample < 1
        || header.bitsPerSample > kMaxSampleBitsPerSample || ! std::isfinite (header.sampleRate)
        || header.sampleRate < kMinSampleRate || header.sampleRate > kMaxSampleRate || header.lengthInSamples <= 0)
        return 0;

    auto frames = std::min (header.lengthInSamples, std::min (maxFrames, kMaxSampleFrames));

    // A header may claim more frames than the file has bytes for. Stereo at 24 bits takes 2 * 3 =
    // 6 bytes a frame, so a 6000-byte file yields at most 1000 frames; 12 bits round up to 2
    // bytes. The divisor is at least 1, since channels and bits were checked above, and a negative
    // file size counts as 0.
    if (header.fixedFrameSize)
    {
        const auto bytesPerFrame = (juce::int64) header.numChannels * (juce::int64) ((header.bitsPerSample + 7) / 8);
        frames = std::min (frames, std::max<juce::int64> (header.fileBytes, 0) / bytesPerFrame);
    }

    return std::max<juce::int64> (frames, 0);
}

namespace
{
std::optional<DecodedSample> decodeFromReader (std::unique_ptr<juce::AudioFormatReader> reader, juce::int64 fileBytes,
                                               juce::int64 maxFrames = kMaxSampleFrames)
{
    if (reader == nullptr)
        return std::nullopt;

    // Only WAV and AIFF are bounded by file size. Compressed formats can hold more frames than
    // their bytes would as plain samples, so that bound would cut them short.
    const auto formatName = reader->getFormatName();
    const SampleHeader header { reader->numChannels, reader->sampleRate, reader->lengthInSamples, reader->bitsPerSample,
                                formatName == juce::WavAudioFormat().getFormatName()
                                    || formatName == juce::AiffAudioFormat().getFormatName(),
                                fileBytes };

    const auto frames = framesToDecode (header, maxFrames);
    if (frames <= 0)
        return std::nullopt;

    // Channels beyond the limit are left out, not mixed in.
    const int channels = (int) std::min (reader->numChannels, (unsigned int) kMaxSampleChannels);

    // Running out of memory is reported like an unreadable file, as no sample, instead of throwing
    // to the caller.
    try
    {
        auto buffer = std::make_shared<juce::AudioBuffer<float>> (channels, (int) frames);

        if (! reader->read (buffer->getArrayOfWritePointers(), channels, 0, (int) frames))
            return std::nullopt;

        // Floating-point files can carry NaN or infinity, which would spread through any later
        // arithmetic; such values become silence.
        for (int ch = 0; ch < channels; ++ch)
        {
            auto* samples = buffer->getWritePointer (ch);
            for (juce::int64 i = 0; i < frames; ++i)
                if (! std::isfinite (samples[i]))
                    samples[i] = 0.0f;
        }

        return DecodedSample { std::move (buffer), reader->sampleRate };
    }
    catch (const std::bad_alloc&)
    {
        return std::nullopt;
    }
}
} // namespace

void registerSampleFormats (juce::AudioFormatManager& formats)
{
    // WAV, AIFF, FLAC and Ogg Vorbis from JUCE (the build leaves out JUCE's own MP3 decoder), MP3
    // from the system's decoder.
    formats.registerBasicFormats();
    // The manager takes ownership of the format; false keeps it from becoming the default.
    formats.registerFormat (new Mp3Format(), false);
}

std::optional<DecodedSample> decodeSampleStream (juce::AudioFormatManager& formats, std::unique_ptr<juce::InputStream> stream,
                                                 juce::int64 maxFrames)
{
    if (stream == nullptr)
        return std::nullopt;

    // Taken before the stream is moved away, so the frame bound rests on the length of the stream
    // as it was passed in.
    const auto fileBytes = stream->getTotalLength();
    stream = SampleFileChunks::checkedDecoderStream (std::move (stream));
    if (stream == nullptr)
        return std::nullopt;

    return decodeFromReader (std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (std::move (stream))),
                             fileBytes, maxFrames);
}

std::optional<DecodedSample> decodeSampleFile (juce::AudioFormatManager& formats, const juce::File& file)
{
    if (! file.existsAsFile())
        return std::nullopt;

    // As the format manager picks readers for files: only the formats that claim the extension.
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        // Each candidate gets a freshly opened stream, since a format that declined may already
        // have read from the last one. Only a declined reader leads on to the next format; a
        // failed open, a refused stream or a failed decode ends the search.
        auto* format = formats.getKnownFormat (i);
        if (! format->canHandleFile (file))
            continue;

        auto fileStream = std::make_unique<juce::FileInputStream> (file);
        if (fileStream->failedToOpen())
            return std::nullopt;

        const auto fileBytes = fileStream->getTotalLength();
        auto stream = SampleFileChunks::checkedDecoderStream (std::move (fileStream));
        if (stream == nullptr)
            return std::nullopt;

        // With false, a failed attempt leaves the stream to the unique_ptr, which frees it on
        // continue. Releasing it before the null check would leak it.
        std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream.get(), false));
        if (reader == nullptr)
            continue;

        stream.release();  // the reader owns it now
        return decodeFromReader (std::move (reader), fileBytes);
    }

    return std::nullopt;
}
} // namespace Thudvane
