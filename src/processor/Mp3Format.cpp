/*
 * Decodes MP3 data through libmpg123, which pulls its bytes from a JUCE stream by way of two
 * static callbacks. open() has to succeed before any read, because it creates the handle and fills
 * in the format and length that readSamples relies on. The reader remembers where the decoder
 * stands, so consecutive reads continue without a seek. From its construction the reader owns the
 * stream, unless a failed open hands it back to the caller.
 */
#include "Mp3Format.h"

#include <mpg123.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

namespace Thudvane
{
namespace
{
constexpr const char* kFormatName = "MP3 file";

// Decoded a block at a time, interleaved, then spread over the channels.
constexpr int kBlockFrames = 4096;

// The static initialiser runs once even when several threads arrive together. A failure is
// remembered too: every later open then returns false.
bool libraryReady()
{
    // Required once per process before the first handle by older library versions; harmless after.
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

class Mp3Reader final : public juce::AudioFormatReader
{
public:
    explicit Mp3Reader (juce::InputStream* source) : juce::AudioFormatReader (source, kFormatName) {}

    // The handle goes first. The base class deletes the stream only after this body, so the stream
    // outlives the handle that reads from it.
    ~Mp3Reader() override
    {
        if (handle != nullptr)
        {
            mpg123_close (handle);
            mpg123_delete (handle);
        }
    }

    // Any failure may leave a handle behind half set up; the destructor frees it, so the early
    // returns need no clean-up.
    bool open()
    {
        if (! libraryReady())
            return false;

        handle = mpg123_new (nullptr, nullptr);
        if (handle == nullptr)
            return false;

        // Tags are skipped unread: the plug-in uses none of them, and a tag can claim any size.
        const long flags = MPG123_QUIET | MPG123_FORCE_FLOAT | MPG123_SKIP_ID3V2 | MPG123_GAPLESS;
        // The callbacks must be in place before the handle is opened, since opening already reads
        // through them. Opening also stores this as their first argument, so the reader must stay
        // at its address.
        if (mpg123_param (handle, MPG123_ADD_FLAGS, flags, 0.0) != MPG123_OK
            || mpg123_replace_reader_handle (handle, &Mp3Reader::readBytes, &Mp3Reader::seekTo, nullptr) != MPG123_OK
            || mpg123_open_handle (handle, this) != MPG123_OK)
            return false;

        // One pass over every frame gives the exact length (a header's own count can claim
        // anything) and the index for seeking.
        if (mpg123_scan (handle) != MPG123_OK)
            return false;

        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat (handle, &rate, &channels, &encoding) != MPG123_OK || encoding != MPG123_ENC_FLOAT_32
            || channels < 1 || channels > 2 || rate <= 0)
            return false;

        // Later frames that change the rate or the channel count are converted to these, so
        // every block has the same layout.
        if (mpg123_format_none (handle) != MPG123_OK || mpg123_format (handle, rate, channels, MPG123_ENC_FLOAT_32) != MPG123_OK)
            return false;

        const auto length = mpg123_length (handle);
        if (length <= 0)
            return false;

        // These are the base class's fields. With usesFloatingPointData set, callers treat the int
        // buffers they pass to readSamples as floats.
        sampleRate = (double) rate;
        numChannels = (unsigned int) channels;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        lengthInSamples = (juce::int64) length;
        return true;
    }

    bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        // Shortens numSamples to what the file still holds and zeroes the rest. With a length of
        // 10000, a read of 4096 from 9000 keeps 1000 samples to decode. A start past the end gives
        // zero or less, which the next test catches.
        clearSamplesBeyondAvailableLength (destSamples, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                                           numSamples, lengthInSamples);

        if (numSamples <= 0)
            return true;

        if (startSampleInFile != position)
        {
            const auto reached = mpg123_seek (handle, (off_t) startSampleInFile, SEEK_SET);
            if (reached < 0)
                return false;
            position = (juce::int64) reached;
        }

        const int channels = (int) numChannels;
        interleaved.resize ((size_t) kBlockFrames * (size_t) channels);
        // Counts calls in a row that delivered nothing. Two are tolerated, as a format notice can
        // arrive without samples; the third ends the loop.
        int idleCalls = 0;

        while (numSamples > 0)
        {
            // Counts are in frames, one sample per channel. A full stereo block is 4096 frames, or
            // 4096 * 2 * 4 = 32768 bytes.
            const int wanted = std::min (numSamples, kBlockFrames);
            size_t doneBytes = 0;
            const int result = mpg123_read (handle, interleaved.data(), (size_t) wanted * (size_t) channels * sizeof (float),
                                            &doneBytes);
            const int frames = std::min (wanted, (int) (doneBytes / ((size_t) channels * sizeof (float))));

            for (int ch = 0; ch < numDestChannels; ++ch)
            {
                auto* dest = reinterpret_cast<float*> (destSamples[ch]);
                if (dest == nullptr)
                    continue;

                dest += startOffsetInDestBuffer;
                // A mono file fills every destination channel with its one channel; a stereo file
                // repeats its second channel in any destination beyond the second.
                const int sourceChannel = std::min (ch, channels - 1);
                for (int i = 0; i < frames; ++i)
                    dest[i] = interleaved[(size_t) (i * channels + sourceChannel)];
            }

            startOffsetInDestBuffer += frames;
            numSamples -= frames;
            position += frames;

            // The end of the stream, a frame the library cannot decode, or no progress at all:
            // the rest reads as silence.
            idleCalls = frames > 0 ? 0 : idleCalls + 1;
            if ((result != MPG123_OK && result != MPG123_NEW_FORMAT) || idleCalls > 2)
                break;
        }

        if (numSamples > 0)
            for (int ch = 0; ch < numDestChannels; ++ch)
                if (destSamples[ch] != nullptr)
                    juce::zeromem (destSamples[ch] + startOffsetInDestBuffer, (size_t) numSamples * sizeof (float));

        // A decoding error part way still counts as success, with silence in place of the missing
        // samples. Only a failed seek returns false.
        return true;
    }

private:
    // The library calls this from inside its own functions. The size is capped because JUCE's read
    // takes an int.
    static mpg123_ssize_t readBytes (void* reader, void* buffer, size_t numBytes)
    {
        auto& in = *static_cast<Mp3Reader*> (reader)->input;
        return (mpg123_ssize_t) in.read (buffer, (int) std::min (numBytes, (size_t) INT_MAX));
    }

    // Turns the three C seek modes into an absolute position: SEEK_END with -128 in a stream of
    // 1000 bytes gives 872. A negative total means the length is unknown, so the upper bound is
    // then not tested.
    static off_t seekTo (void* reader, off_t offset, int whence)
    {
        auto& in = *static_cast<Mp3Reader*> (reader)->input;
        const auto total = in.getTotalLength();
        juce::int64 target = offset;

        if (whence == SEEK_CUR)
            target += in.getPosition();
        else if (whence == SEEK_END)
            target += total;
        else if (whence != SEEK_SET)
            return -1;

        if (target < 0 || (total >= 0 && target > total) || ! in.setPosition (target))
            return -1;

        return (off_t) target;
    }

    mpg123_handle* handle = nullptr;
    // The frame the decoder delivers next. It must advance with every decoded frame, or the next
    // read would wrongly skip or repeat its seek.
    juce::int64 position = 0;
    std::vector<float> interleaved;
};
} // namespace

Mp3Format::Mp3Format() : juce::AudioFormat (kFormatName, ".mp3") {}

juce::Array<int> Mp3Format::getPossibleSampleRates()
{
    return { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 };
}

juce::Array<int> Mp3Format::getPossibleBitDepths()
{
    return { 32 };
}

juce::AudioFormatReader* Mp3Format::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    auto reader = std::make_unique<Mp3Reader> (sourceStream);
    if (reader->open())
        return reader.release();

    // The base class's destructor deletes input, so it is cleared before the reader goes and the
    // caller keeps its stream.
    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;

    return nullptr;
}
} // namespace Thudvane
