#include "ProcessorTestHelpers.h"
#include "SampleFileFixtures.h"

#include "processor/SampleFileChunks.h"
#include "processor/SampleStore.h"

using namespace SampleFileFixtures;

namespace
{
void expectSameAudio (const Thudvane::DecodedSample& a, const Thudvane::DecodedSample& b)
{
    ASSERT_EQ (a.buffer->getNumChannels(), b.buffer->getNumChannels());
    ASSERT_EQ (a.buffer->getNumSamples(), b.buffer->getNumSamples());
    EXPECT_EQ (a.sampleRate, b.sampleRate);
    for (int ch = 0; ch < a.buffer->getNumChannels(); ++ch)
        for (int i = 0; i < a.buffer->getNumSamples(); ++i)
            ASSERT_EQ (a.buffer->getSample (ch, i), b.buffer->getSample (ch, i)) << ch << ", " << i;
}

// The metadata JUCE's reader of the given format collects from the bytes, read directly or
// through the checked stream.
int metadataEntries (juce::AudioFormat& format, const std::string& bytes, bool checked)
{
    std::unique_ptr<juce::InputStream> stream = std::make_unique<juce::MemoryInputStream> (bytes.data(), bytes.size(), true);
    if (checked)
        stream = Thudvane::SampleFileChunks::checkedDecoderStream (std::move (stream));
    if (stream == nullptr)
        return -1;

    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (stream.release(), true));
    return reader == nullptr ? -1 : reader->metadataValues.size();
}
} // namespace

TEST (SampleFileChunks, ChunkSizesPastTheEndAreRefusedBeforeAnyDecoderRuns)
{
    const auto wav = juceWav (2, 500);
    const auto aiff = juceAiff (1, 500);
    ASSERT_TRUE (decode (wav).has_value());
    ASSERT_TRUE (decode (aiff).has_value());

    for (const auto& kind : hostileChunkKinds())
    {
        SCOPED_TRACE (std::string (kind.id) + (kind.aiff ? " in AIFF" : " in WAV"));
        const auto& file = kind.aiff ? aiff : wav;

        // Claims of gigabytes from a few bytes, before and after the sound, and one a byte more
        // than the file holds.
        for (const juce::uint32 claim : { 0xffffffffu, 0x7fffffffu })
        {
            EXPECT_FALSE (decode (withChunks (file, chunk (kind.id, claim, "abcd", kind.aiff), {})).has_value());
            EXPECT_FALSE (decode (withChunks (file, {}, chunk (kind.id, claim, "abcd", kind.aiff))).has_value());
        }

        const std::string body (40, 'x');
        EXPECT_FALSE (decode (withChunks (file, {}, chunk (kind.id, 41, body, kind.aiff))).has_value());
        if (kind.harmlessWhenWhole)
            EXPECT_TRUE (decode (withChunks (file, {}, chunk (kind.id, 40, body, kind.aiff))).has_value());
    }

    // RF64: its size chunk itself, and a metadata chunk after it.
    EXPECT_TRUE (decode (rf64Wav (28, {})).has_value());
    EXPECT_FALSE (decode (rf64Wav (0xffffffffu, {})).has_value());
    EXPECT_FALSE (decode (rf64Wav (28, chunk ("bext", 0xfffffff0u, "x", false))).has_value());
}

TEST (SampleFileChunks, SoundDataCutShortStillLoadsWhatIsThere)
{
    // A recording that stopped early: the sound chunk claims more than the file holds.
    auto wav = juceWav (1, 400);
    putLittleEndian32 (wav, wav.find ("data") + 4, 1'000'000);
    const auto decoded = decode (wav);
    ASSERT_TRUE (decoded.has_value());
    EXPECT_GE (decoded->buffer->getNumSamples(), 400);  // and at most what the file's bytes could hold
    EXPECT_LE (decoded->buffer->getNumSamples(), (int) wav.size() / 2);

    auto aiff = juceAiff (1, 400);
    putBigEndian32 (aiff, aiff.find ("SSND") + 4, 1'000'000);
    ASSERT_TRUE (decode (aiff).has_value());
    EXPECT_EQ (decode (aiff)->buffer->getNumSamples(), 400);
}

TEST (SampleFileChunks, MetadataNeverReachesTheDecoder)
{
    juce::WavAudioFormat wavFormat;
    juce::AiffAudioFormat aiffFormat;

    const auto wav = juceWav (2, 300);
    const auto aiff = juceAiff (2, 300);
    const auto plainWav = decode (wav);
    const auto plainAiff = decode (aiff);
    ASSERT_TRUE (plainWav.has_value() && plainAiff.has_value());

    for (const auto& file : metadataRichFiles (wav, aiff))
    {
        SCOPED_TRACE (file.what);
        auto& format = file.aiff ? static_cast<juce::AudioFormat&> (aiffFormat) : wavFormat;

        // JUCE's reader would parse it (or choke on it); the decoder behind the check never sees it.
        if (file.parsedByJuce)
            EXPECT_GT (metadataEntries (format, file.bytes, false), 0);
        EXPECT_EQ (metadataEntries (format, file.bytes, true), 0);

        const auto decoded = decode (file.bytes);
        ASSERT_TRUE (decoded.has_value());
        expectSameAudio (*decoded, file.aiff ? *plainAiff : *plainWav);
    }
}

TEST (SampleFileChunks, TheCheckedStreamDiffersOnlyInTheRenamedIds)
{
    const auto wav = juceWav (1, 100);
    const auto bytes = withChunks (wav, chunk ("bext", 5, "hello", false) + chunk ("LIST", 4, "INFO", false),
                                   chunk ("smpl", 3, "abc", false) + chunk ("JUNK", 2, "zz", false));

    const auto renamed = [&bytes]
    {
        auto expected = bytes;
        for (const char* id : { "bext", "LIST", "smpl" })
            expected.replace (expected.find (id), 4, "JUNK");
        return expected;
    }();

    // Read in pieces of every size from 1 to 9 bytes, from the start and after seeks.
    for (int piece = 1; piece <= 9; ++piece)
    {
        auto stream = Thudvane::SampleFileChunks::checkedDecoderStream (
            std::make_unique<juce::MemoryInputStream> (bytes.data(), bytes.size(), true));
        ASSERT_NE (stream, nullptr);
        EXPECT_EQ (stream->getTotalLength(), (juce::int64) bytes.size());

        for (size_t start : { (size_t) 0, (size_t) 13, (size_t) 38 })
        {
            ASSERT_TRUE (stream->setPosition ((juce::int64) start));
            std::string read;
            char buffer[16];
            while (int n = stream->read (buffer, piece))
                read.append (buffer, (size_t) n);
            EXPECT_EQ (read, renamed.substr (start)) << piece << " bytes from " << start;
        }
    }

    // Other kinds of file come back as they were.
    const std::string other = "ID3 and whatever follows";
    auto stream = Thudvane::SampleFileChunks::checkedDecoderStream (
        std::make_unique<juce::MemoryInputStream> (other.data(), other.size(), true));
    ASSERT_NE (stream, nullptr);
    EXPECT_EQ (stream->readEntireStreamAsString(), juce::String (other));
}
