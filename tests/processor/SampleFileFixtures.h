/*
 * Builds WAV, AIFF and RF64 files in memory as byte strings and decodes them through the sample
 * loader. JUCE's writers supply a sound file, the byte helpers assemble chunks whose claimed
 * length is independent of their contents, and withChunks splices those in and corrects the outer
 * size. Two tables list chunk kinds and finished files for tests to loop over. Decoding goes
 * through one shared set of formats, the one thing kept between calls.
 */
#pragma once

#include "processor/SampleStore.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>
#include <string>
#include <vector>

// WAV and AIFF files for the sample readers' tests: the sound written by JUCE's own writers, the
// chunks around it built byte by byte so that they can claim anything.
namespace SampleFileFixtures
{
// Overwrites four bytes in place, lowest first: 1'000'000 (0x000f4240) becomes 40 42 0f 00. The
// string is not extended, so offset + 4 must lie within it.
inline void putLittleEndian32 (std::string& bytes, size_t offset, juce::uint32 value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[offset + i] = (char) ((value >> (8 * i)) & 0xff);
}

inline void putBigEndian32 (std::string& bytes, size_t offset, juce::uint32 value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[offset + i] = (char) ((value >> (8 * (3 - i))) & 0xff);
}

inline std::string littleEndian32 (juce::uint32 value)
{
    std::string bytes (4, '\0');
    putLittleEndian32 (bytes, 0, value);
    return bytes;
}

inline std::string bigEndian32 (juce::uint32 value)
{
    std::string bytes (4, '\0');
    putBigEndian32 (bytes, 0, value);
    return bytes;
}

inline std::string bigEndian16 (int value)
{
    return { (char) ((value >> 8) & 0xff), (char) (value & 0xff) };
}

inline std::string littleEndian64 (juce::uint64 value)
{
    return littleEndian32 ((juce::uint32) value) + littleEndian32 ((juce::uint32) (value >> 32));
}

// A chunk claiming claimedLength bytes, holding body (padded to an even size).
inline std::string chunk (const char* id, juce::uint32 claimedLength, const std::string& body, bool bigEndian)
{
    // Exactly four bytes of id are taken, so a shorter name needs its blank, as in "fmt ". The
    // padding byte is not counted in the claimed length: a 7-byte body gives 4 + 4 + 7 + 1 = 16
    // bytes.
    return std::string (id, 4) + (bigEndian ? bigEndian32 (claimedLength) : littleEndian32 (claimedLength)) + body
           + (body.size() % 2 != 0 ? std::string (1, '\0') : std::string());
}

// Returns a complete 16-bit file at 44.1 kHz, or an empty string if the format offers no writer
// for the request. The inner scope matters: the writer completes the file and flushes the stream
// as it is destroyed, and block must not be read before that.
inline std::string writtenBy (juce::AudioFormat& format, int channels, int frames)
{
    juce::MemoryBlock block;
    {
        auto* stream = new juce::MemoryOutputStream (block, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream, 44100.0, (unsigned int) channels, 16, {}, 0));
        if (writer == nullptr)
        {
            // A writer owns the stream once it has been created; with no writer the stream is
            // still ours to delete.
            delete stream;
            return {};
        }

        // The pattern stays between -100/128 and 99/128, below full scale, and is shifted from
        // channel to channel. Frame 3 of channel 1 is (111 + 11) % 200 - 100 = 22, stored as
        // 22/128 = 0.171875.
        juce::AudioBuffer<float> sound (channels, frames);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < frames; ++i)
                sound.setSample (ch, i, (float) ((i * 37 + ch * 11) % 200 - 100) / 128.0f);
        writer->writeFromAudioSampleBuffer (sound, 0, frames);
    }
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

inline std::string juceWav (int channels, int frames)
{
    juce::WavAudioFormat format;
    return writtenBy (format, channels, frames);
}

inline std::string juceAiff (int channels, int frames)
{
    juce::AiffAudioFormat format;
    return writtenBy (format, channels, frames);
}

// The file with chunks put right after its form type (before all others) and at its end, its
// outer size set to match.
inline std::string withChunks (std::string file, const std::string& before, const std::string& after)
{
    // The first 12 bytes are tag, outer size and form type, so an insertion at 12 comes before the
    // existing chunks; a shorter file makes insert throw. The outer size leaves out the tag and
    // its own field, hence the 8 below, and can be set only after both insertions.
    const bool aiff = file.compare (0, 4, "FORM") == 0;
    file.insert (12, before);
    file += after;
    if (aiff)
        putBigEndian32 (file, 4, (juce::uint32) (file.size() - 8));
    else
        putLittleEndian32 (file, 4, (juce::uint32) (file.size() - 8));
    return file;
}

// An RF64 file of 100 mono 16-bit frames whose size chunk claims ds64Length bytes, with extra
// after it.
inline std::string rf64Wav (juce::uint32 ds64Length, const std::string& extra)
{
    const std::string sound (200, '\x11');
    // The first and last values each pack two 16-bit fields, the low one first: 1 for PCM and 1
    // channel, then 2 bytes per frame and 16 bits.
    std::string format = littleEndian32 (0x00010001) + littleEndian32 (44100) + littleEndian32 (88200) + littleEndian32 (0x00100002);
    // An honest size chunk holds 28 bytes: three 64-bit numbers and a 32-bit table count. The
    // first number, the file's size, stays zero until the file is complete.
    auto body = "WAVE" + std::string ("ds64") + littleEndian32 (ds64Length) + littleEndian64 (0) + littleEndian64 (sound.size())
                + littleEndian64 (100) + littleEndian32 (0) + extra + chunk ("fmt ", 16, format, false) + "data"
                + littleEndian32 (0xffffffffu) + sound;
    auto file = "RF64" + littleEndian32 (0xffffffffu) + body;
    const auto riffSize = littleEndian64 (file.size() - 8);
    // Offset 20 lies past five fields of 4 bytes: RF64, its size, WAVE, ds64 and its length. With
    // no extra the file has 280 bytes and 272 is stored. Eight bytes replace eight, so the size
    // just taken stays right.
    file.replace (20, 8, riffSize);
    return file;
}

struct ChunkKind
{
    const char* id;
    bool aiff;
    bool harmlessWhenWhole;  // a second chunk of the kind, whole, leaves the sound as it was
};

// Every chunk the readers look into, and chunks they do not know.
inline std::vector<ChunkKind> hostileChunkKinds()
{
    return {
        { "fmt ", false, false }, { "bext", false, true }, { "smpl", false, true }, { "inst", false, true },
        { "INST", false, true },  { "cue ", false, true }, { "axml", false, true }, { "iXML", false, true },
        { "LIST", false, true },  { "acid", false, true }, { "Trkn", false, true }, { "JUNK", false, true },
        { "abcd", false, true },  { "COMM", true, false }, { "FVER", true, true },  { "MARK", true, true },
        { "COMT", true, true },   { "INST", true, true },  { "basc", true, true },  { "cate", true, true },
        { "APPL", true, true },
    };
}

struct RichFile
{
    const char* what;
    bool aiff;
    bool parsedByJuce;  // JUCE's reader collects metadata from it (false where it would hang or read out of bounds)
    std::string bytes;
};

// Files whose metadata chunks lie wholly inside them, with contents JUCE's readers parse, choke
// on or spend long on.
inline std::vector<RichFile> metadataRichFiles (const std::string& wav, const std::string& aiff)
{
    const auto cstring = [] (const std::string& text, size_t size)
    {
        auto padded = text;
        padded.resize (size, '\0');
        return padded;
    };

    std::string manyLabels = "adtl";
    for (int i = 0; i < 2000; ++i)
        manyLabels += "labl" + littleEndian32 (0);

    // A length byte, the text, then a zero if one is needed to make the total even: "abc" takes 4
    // bytes without it, "ab" would take 4 with it. One byte of length allows at most 255
    // characters.
    const auto pascal = [] (const std::string& text) { return std::string (1, (char) text.size()) + text + (text.size() % 2 == 0 ? std::string (1, '\0') : std::string()); };

    // The claimed lengths match the bodies, so no file here is refused for its sizes: the sampler
    // loop is 15 fields of 4 bytes, 60, and the text "Lbl" counts its ending zero. If a body
    // changes, its number must change too. Explicit string lengths keep the zeros inside the
    // literals.
    return {
        { "broadcast data", false, true, withChunks (wav, chunk ("bext", 602, cstring ("A description", 602), false), {}) },
        { "sampler loop", false, true,
          withChunks (wav, {}, chunk ("smpl", 60, littleEndian32 (0) + littleEndian32 (0) + littleEndian32 (22675)
                                                      + littleEndian32 (60) + littleEndian32 (0) + littleEndian32 (0)
                                                      + littleEndian32 (0) + littleEndian32 (1) + littleEndian32 (0)
                                                      + littleEndian32 (1) + littleEndian32 (0) + littleEndian32 (10)
                                                      + littleEndian32 (200) + littleEndian32 (0) + littleEndian32 (0),
                                      false)) },
        { "instrument", false, true, withChunks (wav, chunk ("inst", 7, std::string ("\x3c\x00\x00\x00\x7f\x01\x7f", 7), false), {}) },
        { "cue point", false, true,
          withChunks (wav, {}, chunk ("cue ", 28, littleEndian32 (1) + littleEndian32 (1) + littleEndian32 (5) + "data"
                                                      + littleEndian32 (0) + littleEndian32 (0) + littleEndian32 (5),
                                      false)) },
        { "text list", false, true, withChunks (wav, {}, chunk ("LIST", 18, "INFOINAM" + littleEndian32 (5) + cstring ("Name", 6), false)) },
        { "label list", false, true, withChunks (wav, {}, chunk ("LIST", 20, "adtllabl" + littleEndian32 (8) + littleEndian32 (1) + std::string ("Lbl", 4), false)) },
        { "2000 empty labels, each re-reading the rest of the file", false, true,
          withChunks (wav, {}, chunk ("LIST", (juce::uint32) manyLabels.size(), manyLabels, false)) },
        { "loop tempo", false, true, withChunks (wav, chunk ("acid", 24, littleEndian32 (1) + std::string (20, '\x01'), false), {}) },
        { "loop text", false, true, withChunks (wav, {}, chunk ("Trkn", 4, "loop", false)) },
        { "XML with a processing instruction (hangs JUCE's reader)", false, false,
          withChunks (wav, {}, chunk ("iXML", 15, "<a><?x?>b</a>\n\n", false)) },
        { "marker", true, true, withChunks (aiff, {}, chunk ("MARK", 12, bigEndian16 (1) + bigEndian16 (1) + bigEndian32 (0) + pascal ("abc"), true)) },
        { "65535 markers claimed in two bytes", true, true, withChunks (aiff, chunk ("MARK", 2, "\xff\xff", true), {}) },
        { "comment", true, true,
          withChunks (aiff, {}, chunk ("COMT", 12, bigEndian16 (1) + bigEndian32 (0) + bigEndian16 (0) + bigEndian16 (2) + "hi", true)) },
        { "instrument", true, true, withChunks (aiff, {}, chunk ("INST", 20, std::string ("\x3c\x00\x00\x7f\x01\x7f", 6) + std::string (14, '\0'), true)) },
        { "loop beats", true, true, withChunks (aiff, {}, chunk ("basc", 84, bigEndian32 (1) + bigEndian32 (4) + std::string (76, '\0'), true)) },
        { "category tag cut short (JUCE's reader reads past it)", true, false, withChunks (aiff, {}, chunk ("cate", 5, std::string ("\0\0\0\0A", 5), true)) },
    };
}
// The slot's own decoder set, made once, and a decode of bytes held in memory through it.
inline juce::AudioFormatManager& sampleFormats()
{
    // Filled on the first call; the count check keeps later calls from registering the formats
    // again.
    static juce::AudioFormatManager formats;
    if (formats.getNumKnownFormats() == 0)
        Thudvane::registerSampleFormats (formats);
    return formats;
}

inline std::optional<Thudvane::DecodedSample> decode (const std::string& bytes)
{
    // The true makes the stream keep its own copy, so it does not depend on how long bytes lives.
    return Thudvane::decodeSampleStream (sampleFormats(), std::make_unique<juce::MemoryInputStream> (bytes.data(), bytes.size(), true));
}

} // namespace SampleFileFixtures
