#include "ProcessorTestHelpers.h"
#include "SampleFileFixtures.h"

#include "processor/SampleStore.h"

#include <lame/lame.h>

#include <cmath>

using SampleFileFixtures::decode;
using SampleFileFixtures::sampleFormats;

namespace
{
// Two tones, a different one per channel.
float sourceSample (int channel, int frame, int rate)
{
    const double t = (double) frame / rate;
    return channel == 0 ? (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * t))
                        : (float) (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 660.0 * t + 1.0));
}

// An MP3 stream encoded by LAME from sourceSample, with the tag frame that names the encoder's
// delay and padding, so that a gapless decoder gives back exactly the frames encoded.
std::string encodeMp3 (int channels, int frames, int rate)
{
    auto* lame = lame_init();
    lame_set_num_channels (lame, channels);
    lame_set_in_samplerate (lame, rate);
    lame_set_out_samplerate (lame, rate);
    lame_set_mode (lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate (lame, 192);
    lame_set_write_id3tag_automatic (lame, 0);
    lame_set_bWriteVbrTag (lame, 1);
    if (lame_init_params (lame) < 0)
    {
        lame_close (lame);
        return {};
    }

    std::vector<float> left ((size_t) frames), right ((size_t) frames);
    for (int i = 0; i < frames; ++i)
    {
        left[(size_t) i] = sourceSample (0, i, rate);
        right[(size_t) i] = sourceSample (channels == 1 ? 0 : 1, i, rate);
    }

    std::vector<unsigned char> buffer ((size_t) frames * 5 / 4 + 7200 + 16384);
    const int encoded = lame_encode_buffer_ieee_float (lame, left.data(), right.data(), frames, buffer.data(), (int) buffer.size());
    const int flushed = encoded < 0 ? -1 : lame_encode_flush (lame, buffer.data() + encoded, (int) buffer.size() - encoded);

    std::string stream;
    if (encoded >= 0 && flushed >= 0)
    {
        stream.assign (reinterpret_cast<const char*> (buffer.data()), (size_t) (encoded + flushed));
        unsigned char tag[2880];
        const auto tagSize = lame_get_lametag_frame (lame, tag, sizeof (tag));
        if (tagSize > 0 && tagSize <= stream.size())
            stream.replace (0, tagSize, reinterpret_cast<const char*> (tag), tagSize);
    }

    lame_close (lame);
    return stream;
}

// Signal to noise ratio of a channel against the source, in dB.
double snrDb (const juce::AudioBuffer<float>& decoded, int channel, int sourceChannel, int rate)
{
    double signal = 0.0, noise = 0.0;
    for (int i = 0; i < decoded.getNumSamples(); ++i)
    {
        const double expected = sourceSample (sourceChannel, i, rate);
        signal += expected * expected;
        noise += (decoded.getSample (channel, i) - expected) * (decoded.getSample (channel, i) - expected);
    }
    return 10.0 * std::log10 (signal / std::max (noise, 1e-30));
}

class Mp3FormatTest : public PatchTest
{
protected:
    ScopedTempFolder temp;
};
} // namespace

TEST_F (Mp3FormatTest, DecodesEveryEncodedFrameAndNothingElse)
{
    struct Case
    {
        int channels, frames, rate;
    };

    for (const auto& c : { Case { 2, 44100, 44100 }, Case { 1, 30000, 22050 }, Case { 2, 1000, 48000 } })
    {
        SCOPED_TRACE (juce::String (c.channels) + " channels, " + juce::String (c.frames) + " frames at " + juce::String (c.rate));
        const auto mp3 = encodeMp3 (c.channels, c.frames, c.rate);
        ASSERT_FALSE (mp3.empty());

        const auto decoded = decode (mp3);
        ASSERT_TRUE (decoded.has_value());
        EXPECT_EQ (decoded->sampleRate, (double) c.rate);
        ASSERT_EQ (decoded->buffer->getNumChannels(), c.channels);

        // The encoder's delay and padding are removed: the same frames, in the same place.
        ASSERT_EQ (decoded->buffer->getNumSamples(), c.frames);
        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_GT (snrDb (*decoded->buffer, ch, ch, c.rate), 25.0) << "channel " << ch;
    }
}

TEST_F (Mp3FormatTest, SlotsLoadMp3FilesByTheirExtension)
{
    const auto mp3 = encodeMp3 (2, 20000, 44100);
    const auto file = temp / "tone.MP3";
    ASSERT_TRUE (file.replaceWithData (mp3.data(), mp3.size()));

    ASSERT_TRUE (processor->samples().load (3, file));
    const auto buffer = processor->samples().buffer (3);
    ASSERT_NE (buffer, nullptr);
    EXPECT_EQ (buffer->getNumSamples(), 20000);
    EXPECT_GT (snrDb (*buffer, 1, 1, 44100), 25.0);
    processor->samples().clear (3);
}

// Streams that are MP3 only in part: each either decodes to finite samples or is refused, and
// nothing is read outside the data (the sanitizer builds run this too).
TEST_F (Mp3FormatTest, BrokenStreamsDecodeOrAreRefusedCleanly)
{
    const auto good = encodeMp3 (2, 5000, 44100);
    ASSERT_GT (good.size(), 2000u);

    std::vector<std::string> streams {
        // Found by fuzzing JUCE's own MP3 decoder, which this one replaces: on each it indexed
        // past the end of a 576-value array (intensity stereo of a frame cut short).
        std::string ("\xf3\x40\xff\xf3\x40\x74\x00\x40\x74\x00\xf3\x90\x00\xff\x99\xd8\xa8\x40\x1f\xcb", 20),
        std::string ("\x0a\x00\x56\xff\xda\xff\xfb\x90\x5b\x2b\x01\xe5\xe5\x0a\x00\x56\x60\xf1\x1a\xfb", 20),
        std::string ("\x49\xff\xfb\x26\x70\x00\x0c\xbf\x3b\x09\xe6\xff\xfc\xc4\x33\x03", 16),
        std::string ("\xff\xfb\x92\x55\x00\x00\x64\x00\x00\x92\x55\x00\xff\xff\x00", 15),
        std::string ("\x49\xff\xf3\x99\x7f\xff\x61\xe0\x05\x25\x19\x20\xbb\x88\xcb", 15),
        std::string ("\xff\xfb\x90\x75\x00\x00\x04\x49\x40\xff\xf3\x40\x14\x6d\xff", 15),

        std::string ("\xff\xfb\x90\x64", 4),                            // a lone frame header
        std::string ("\xff\xfb\x90\x64") + std::string (16, '\0'),      // and a cut frame: 20 bytes
        std::string ("\xff\xf3\x00\x00") + std::string (16, '\xff'),    // free-format bit rate
        std::string ("\xff\xfd\x90\x64") + std::string (16, '\x55'),    // layer II
        std::string ("\xff\xff\xff\xff") + std::string (16, '\xff'),
        "ID3\x04" + std::string ("\0\0\x7f\x7f\x7f\x7f", 6),           // a tag claiming 256 MB, then nothing
        "ID3\x04" + std::string ("\0\0\0\0\0\x10", 6) + std::string (16, 'x') + good.substr (0, 1000),
        good.substr (0, 417),                                           // the tag frame alone
        good.substr (0, 1000) + std::string (3000, '\xff') + good.substr (1000),
    };

    // Every byte of the tag frame and the first audio frames flipped in turn.
    for (size_t i = 0; i < 600; i += 3)
    {
        auto flipped = good.substr (0, 2400);
        flipped[i] = (char) (flipped[i] ^ 0xa5);
        streams.push_back (flipped);
    }

    for (const auto& bytes : streams)
    {
        const auto decoded = decode (bytes);
        if (! decoded.has_value())
            continue;

        ASSERT_NE (decoded->buffer, nullptr);
        EXPECT_LE (decoded->buffer->getNumChannels(), 2);
        for (int ch = 0; ch < decoded->buffer->getNumChannels(); ++ch)
            for (int i = 0; i < decoded->buffer->getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (decoded->buffer->getSample (ch, i)));
    }
}
