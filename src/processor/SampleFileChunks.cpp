#include "SampleFileChunks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace Thudvane::SampleFileChunks
{
namespace
{
using Id = std::array<char, 4>;

constexpr Id id (const char (&text)[5]) noexcept { return { text[0], text[1], text[2], text[3] }; }

constexpr Id kPadding = id ("JUNK");

// The metadata chunks JUCE's WAV reader parses, and those its AIFF reader parses.
constexpr Id kWavMetadata[] = { id ("bext"), id ("smpl"), id ("inst"), id ("INST"), id ("cue "),
                                id ("axml"), id ("iXML"), id ("LIST"), id ("acid"), id ("Trkn") };
constexpr Id kAiffMetadata[] = { id ("MARK"), id ("COMT"), id ("INST"), id ("basc"), id ("cate") };

template <size_t n>
bool isOneOf (const Id& value, const Id (&list)[n]) noexcept
{
    return std::find (std::begin (list), std::end (list), value) != std::end (list);
}

// Reads the header fields of the file at offsets from where the stream started.
class HeaderReader
{
public:
    HeaderReader (juce::InputStream& stream, juce::int64 startPosition, juce::uint64 numBytes)
        : in (stream), base (startPosition), size (numBytes)
    {
    }

    std::optional<Id> chunkId (juce::uint64 offset)
    {
        Id value;
        return bytes (offset, value.data(), value.size()) ? std::optional<Id> (value) : std::nullopt;
    }

    std::optional<juce::uint32> littleEndian32 (juce::uint64 offset) { return integer<juce::uint32> (offset, false); }
    std::optional<juce::uint64> littleEndian64 (juce::uint64 offset) { return integer<juce::uint64> (offset, false); }
    std::optional<juce::uint32> bigEndian32 (juce::uint64 offset) { return integer<juce::uint32> (offset, true); }

    const juce::uint64 size;

private:
    bool bytes (juce::uint64 offset, void* destination, size_t numBytes)
    {
        if (offset > size || numBytes > size - offset)
            return false;

        return in.setPosition (base + (juce::int64) offset) && in.read (destination, (int) numBytes) == (int) numBytes;
    }

    template <typename Integer>
    std::optional<Integer> integer (juce::uint64 offset, bool bigEndian)
    {
        unsigned char raw[sizeof (Integer)];
        if (! bytes (offset, raw, sizeof (raw)))
            return std::nullopt;

        Integer value = 0;
        for (size_t i = 0; i < sizeof (raw); ++i)
            value |= (Integer) raw[bigEndian ? i : sizeof (raw) - 1 - i] << (8 * (sizeof (raw) - 1 - i));
        return value;
    }

    juce::InputStream& in;
    const juce::int64 base;
};

// Whether a chunk whose body starts at bodyOffset and claims length bytes lies within the file.
bool fitsInFile (const HeaderReader& file, juce::uint64 bodyOffset, juce::uint64 length) noexcept
{
    return bodyOffset <= file.size && length <= file.size - bodyOffset;
}

// The offsets of the chunk ids to rename, or nothing when the layout is refused.
using Renames = std::optional<std::vector<juce::uint64>>;

// The chunks of a RIFF or RF64 WAV file, visited in the order and at the offsets JUCE's WAV reader
// visits them.
Renames walkWav (HeaderReader& file, bool isRf64)
{
    std::vector<juce::uint64> renames;
    juce::uint64 end = 0, position = 12;
    juce::int64 rf64DataLength = 0;

    if (isRf64)
    {
        // The sizes of the file and of its sound data sit in a "ds64" chunk at the start; without
        // one the reader finds no chunks at all.
        const auto length = file.littleEndian32 (16);
        if (file.chunkId (12) != id ("ds64") || ! length.has_value() || *length < 28)
            return renames;
        if (! fitsInFile (file, 20, *length))
            return std::nullopt;

        end = *file.littleEndian64 (20) + 8;
        rf64DataLength = (juce::int64) *file.littleEndian64 (28);
        position = 20 + (juce::uint64) *length + (*length & 1);
    }
    else
    {
        end = (juce::uint64) *file.littleEndian32 (4) + 8;
    }

    while (position < end && position < file.size)
    {
        // A header cut off by the end of the file reads as nothing.
        const auto type = file.chunkId (position);
        const auto length = file.littleEndian32 (position + 4);
        if (! type.has_value() || ! length.has_value())
            break;

        const auto body = position + 8;
        auto chunkEnd = body + *length + (*length & 1);

        if (*type == id ("data"))
        {
            if (isRf64 && rf64DataLength > 0)
                chunkEnd = body + (juce::uint64) rf64DataLength + ((juce::uint64) rf64DataLength & 1);
        }
        else
        {
            if (! fitsInFile (file, body, *length))
                return std::nullopt;

            // An empty metadata chunk costs nothing, and the reader would stop at an empty chunk
            // it does not know.
            if (isOneOf (*type, kWavMetadata) && *length > 0)
                renames.push_back (position);
            else if (*length == 0 && *type != id ("fmt ") && ! isOneOf (*type, kWavMetadata))
                break;
        }

        position = chunkEnd;
    }

    return renames;
}

// The chunks of an AIFF or AIFC file, visited as JUCE's AIFF reader visits them.
Renames walkAiff (HeaderReader& file)
{
    std::vector<juce::uint64> renames;
    const auto end = 8 + (juce::int64) (juce::int32) *file.bigEndian32 (4);
    juce::uint64 position = 12;
    bool hasVersion = false, hasSound = false, hasFormat = false;

    while ((juce::int64) position < end)
    {
        const auto type = file.chunkId (position);
        const auto length = file.bigEndian32 (position + 4);
        if (! type.has_value() || ! length.has_value())
            break;

        const auto body = position + 8;
        const auto chunkEnd = body + *length;

        if (*type == id ("SSND"))
        {
            hasSound = true;

            // Sound data cut short by the end of the file: nothing follows it.
            if (! fitsInFile (file, body, *length))
                break;
        }
        else
        {
            if (! fitsInFile (file, body, *length))
                return std::nullopt;

            if (*type == id ("FVER"))
                hasVersion = true;
            else if (*type == id ("COMM"))
                hasFormat = true;
            else if (isOneOf (*type, kAiffMetadata))
                renames.push_back (position);
            else if (hasVersion && hasSound && hasFormat)
                break;  // the reader stops at the first chunk it does not know once it has all three
        }

        position = chunkEnd + (chunkEnd & 1);
    }

    return renames;
}

// The source's bytes with some chunk ids read as "JUNK".
class RenamedChunksStream final : public juce::InputStream
{
public:
    RenamedChunksStream (std::unique_ptr<juce::InputStream> sourceStream, std::vector<juce::uint64> renamedIdOffsets)
        : source (std::move (sourceStream)), base (source->getPosition()), renamed (std::move (renamedIdOffsets))
    {
    }

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 newPosition) override { return source->setPosition (newPosition); }

    int read (void* destination, int maxBytesToRead) override
    {
        const auto start = source->getPosition() - base;
        const int numRead = source->read (destination, maxBytesToRead);
        if (numRead <= 0 || start < 0)
            return numRead;

        // The ids that overlap [start, start + numRead), in file order.
        const auto first = (juce::uint64) start;
        const auto last = first + (juce::uint64) numRead;
        auto* bytes = static_cast<char*> (destination);

        for (auto it = std::lower_bound (renamed.begin(), renamed.end(), first >= 3 ? first - 3 : 0);
             it != renamed.end() && *it < last; ++it)
            for (juce::uint64 k = 0; k < kPadding.size(); ++k)
                if (*it + k >= first && *it + k < last)
                    bytes[*it + k - first] = kPadding[k];

        return numRead;
    }

private:
    std::unique_ptr<juce::InputStream> source;
    const juce::int64 base;
    const std::vector<juce::uint64> renamed;
};
} // namespace

std::unique_ptr<juce::InputStream> checkedDecoderStream (std::unique_ptr<juce::InputStream> source)
{
    if (source == nullptr)
        return nullptr;

    // Our streams (files, memory) always know their length.
    const auto start = source->getPosition();
    const auto total = source->getTotalLength();
    if (total < start)
        return source;

    HeaderReader file (*source, start, (juce::uint64) (total - start));
    const auto magic = file.chunkId (0);
    const auto kind = file.chunkId (8);

    Renames renames;
    if (magic.has_value() && kind.has_value() && (*magic == id ("RIFF") || *magic == id ("RF64")) && *kind == id ("WAVE"))
        renames = walkWav (file, *magic == id ("RF64"));
    else if (magic.has_value() && kind.has_value() && *magic == id ("FORM") && (*kind == id ("AIFF") || *kind == id ("AIFC")))
        renames = walkAiff (file);
    else
        renames.emplace();

    if (! renames.has_value() || ! source->setPosition (start))
        return nullptr;

    if (renames->empty())
        return source;

    return std::make_unique<RenamedChunksStream> (std::move (source), std::move (*renames));
}
} // namespace Thudvane::SampleFileChunks
