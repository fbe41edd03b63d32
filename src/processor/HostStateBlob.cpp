/*
 * Turns a value tree into bytes and back by walking it depth first: a node's type, its property
 * count and properties, then its child count and the children in the same form. StreamWriter
 * appends that walk to a memory block and needs finish() at the end to cut off the spare room.
 * StreamReader makes the same walk over the bytes, and a false from any step passes straight up to
 * the top. Both public readers go through readStream() and differ only in whether the tree is
 * built, so they accept the same input.
 */
#include "HostStateBlob.h"

#include "SafeText.h"

#include <string_view>
#include <unordered_map>

namespace Thudvane
{
namespace
{
// The markers of the value types as juce::var writes them to a stream.
enum VarMarker : juce::uint8
{
    // These numbers are stored in the stream, so changing one makes existing blobs unreadable. A
    // void value has no marker: it is a size of zero and nothing more.
    markerInt = 1,
    markerBoolTrue = 2,
    markerBoolFalse = 3,
    markerDouble = 4,
    markerString = 5,
    markerInt64 = 6,
    markerArray = 7,
    markerBinary = 8,
    markerUndefined = 9
};

//==============================================================================
class StreamWriter
{
public:
    // Appends to the destination block, growing it as needed; finish() trims it to what was written.
    StreamWriter (juce::MemoryBlock& destinationBlock, size_t expectedSize)
        : destination (destinationBlock), start (destinationBlock.getSize()), used (start)
    {
        destination.setSize (start + expectedSize, false);
    }

    void finish() { destination.setSize (used, false); }

    void tree (const juce::ValueTree& node)
    {
        text (node.getType());
        compressedInt (node.getNumProperties());

        for (int i = 0; i < node.getNumProperties(); ++i)
        {
            const auto name = node.getPropertyName (i);
            text (name);
            value (node.getProperty (name));
        }

        compressedInt (node.getNumChildren());

        for (const auto& child : node)
            tree (child);
    }

private:
    // The pointer holds only until the next call, since growing can move the block. Taking at
    // least double the present size keeps the number of moves small when the first estimate was
    // too low.
    char* reserve (size_t size)
    {
        if (used + size > destination.getSize())
            destination.setSize (std::max (used + size, destination.getSize() * 2), false);

        auto* target = static_cast<char*> (destination.getData()) + used;
        used += size;
        return target;
    }

    void raw (const void* data, size_t size) { std::memcpy (reserve (size), data, size); }

    void byte (juce::uint8 b) { *reserve (1) = (char) b; }

    // Writes a length byte, then that many bytes of the magnitude, lowest first, with the sign in
    // the top bit of the length byte. 300 is 0x012C and becomes 02 2C 01, -5 becomes 81 05, and 0
    // is the single byte 00 because the loop does not run.
    void compressedInt (int v)
    {
        auto magnitude = v < 0 ? (unsigned int) -v : (unsigned int) v;
        juce::uint8 data[5];
        int num = 0;

        while (magnitude > 0)
        {
            data[++num] = (juce::uint8) magnitude;
            magnitude >>= 8;
        }

        data[0] = (juce::uint8) num;
        if (v < 0)
            data[0] |= 0x80;

        raw (data, (size_t) num + 1);
    }

    template <typename T>
    void littleEndian (T v)
    {
        static_assert (std::is_trivially_copyable_v<T>);
        juce::uint8 data[sizeof (T)];
        std::memcpy (data, &v, sizeof (T));
       #if JUCE_BIG_ENDIAN
        std::reverse (std::begin (data), std::end (data));
       #endif
        raw (data, sizeof (T));
    }

    void text (const juce::Identifier& id)
    {
        const char* utf8 = id.getCharPointer().getAddress();
        raw (utf8, std::strlen (utf8) + 1);
    }

    // Each size counts the marker byte as well as the payload, so an int has size 5 and a double
    // 9. A bool is only a marker, which carries its value.
    void value (const juce::var& v)
    {
        if (v.isVoid())                { compressedInt (0); }
        else if (v.isUndefined())      { compressedInt (1); byte (markerUndefined); }
        else if (v.isInt())            { compressedInt (5); byte (markerInt); littleEndian ((juce::int32) (int) v); }
        else if (v.isInt64())          { compressedInt (9); byte (markerInt64); littleEndian ((juce::int64) v); }
        else if (v.isBool())           { compressedInt (1); byte ((bool) v ? markerBoolTrue : markerBoolFalse); }
        else if (v.isDouble())         { compressedInt (9); byte (markerDouble); littleEndian ((double) v); }
        else if (v.isString())
        {
            const auto s = v.toString();
            const char* utf8 = s.toRawUTF8();
            const auto numBytes = std::strlen (utf8) + 1;
            // numBytes already includes the terminator, and the marker adds one more: "abc" gives
            // 4 and a size of 5.
            compressedInt ((int) numBytes + 1);
            byte (markerString);
            raw (utf8, numBytes);
        }
        else if (auto* block = v.getBinaryData())
        {
            compressedInt (1 + (int) block->getSize());
            byte (markerBinary);
            raw (block->getData(), block->getSize());
        }
        else
        {
            // Arrays and the rare rest: exactly as the value writes itself.
            juce::MemoryOutputStream stream;
            // writeToStream puts the size and marker in front itself, so none are written here.
            v.writeToStream (stream);
            raw (stream.getData(), stream.getDataSize());
        }
    }

    juce::MemoryBlock& destination;
    size_t start, used;
};

//==============================================================================
// Walks the stream as juce::ValueTree::readFromStream and juce::var::readFromStream consume it,
// checking every count against the bytes left before trusting it, and builds the tree when asked.
class StreamReader
{
public:
    StreamReader (const juce::uint8* start, size_t size, int depthLimit, bool buildTree)
        : data (start), remaining (size), maxDepth (depthLimit), build (buildTree) {}

    // Reads one node and everything below it. The root is at depth 0, and children and property
    // values count one level deeper, so the limit bounds the recursion. On failure result may hold
    // a half-built tree, which the caller has to drop.
    bool tree (int depth, juce::ValueTree& result)
    {
        std::string_view type;
        if (depth > maxDepth || ! text (type) || type.empty())
            return false;

        if (build)
            result = juce::ValueTree (identifier (type));

        // Smallest possible property: a one-character name and its terminator, then a void value.
        int numProperties = 0;
        if (! count (numProperties, 3))
            return false;

        for (int i = 0; i < numProperties; ++i)
        {
            std::string_view name;
            juce::var v;

            if (! text (name) || name.empty() || ! value (depth + 1, v))
                return false;

            // A name that occurs twice is not an error; the later value replaces the earlier one.
            if (build)
                result.setProperty (identifier (name), std::move (v), nullptr);
        }

        // Smallest possible child: a one-character type and its terminator, then two zero counts.
        int numChildren = 0;
        if (! count (numChildren, 4))
            return false;

        for (int i = 0; i < numChildren; ++i)
        {
            juce::ValueTree child;
            if (! tree (depth + 1, child))
                return false;

            if (build)
                result.appendChild (child, nullptr);
        }

        return true;
    }

private:
    // The stream repeats a handful of names (PARAM, id, value) thousands of times; each is made
    // into an Identifier once.
    juce::Identifier identifier (std::string_view name)
    {
        const auto found = identifiers.find (name);
        if (found != identifiers.end())
            return found->second;

        juce::Identifier id (juce::String::fromUTF8 (name.data(), (int) name.size()));
        identifiers.emplace (name, id);
        return id;
    }

    // Undoes the writer's form: 02 2C 01 gives 0x2C + (0x01 << 8) = 300. A length above 4 or a
    // magnitude beyond the int maximum is refused, so the negation below cannot overflow.
    bool compressedInt (int& result)
    {
        if (remaining < 1)
            return false;

        const auto sizeByte = take();
        const int numBytes = sizeByte & 0x7f;

        if (numBytes > 4 || (size_t) numBytes > remaining)
            return false;

        juce::uint32 bits = 0;
        for (int i = 0; i < numBytes; ++i)
            bits |= (juce::uint32) take() << (8 * i);

        if (bits > (juce::uint32) std::numeric_limits<int>::max())
            return false;

        result = (sizeByte & 0x80) != 0 ? -(int) bits : (int) bits;
        return true;
    }

    // A count of entries that each need at least minimumBytes.
    bool count (int& result, size_t minimumBytes)
    {
        return compressedInt (result) && result >= 0 && (size_t) result <= remaining / minimumBytes;
    }

    // The strict check: JUCE's own accepts overlong forms and surrogate halves, which would not
    // read back as the bytes the writer wrote.
    static bool isUtf8 (const juce::uint8* start, size_t length)
    {
        return SafeText::isValidUtf8 (start, length);
    }

    // A zero-terminated UTF-8 string, without its terminator.
    bool text (std::string_view& result)
    {
        // The search stops at the last byte left, so text without a terminator fails instead of
        // running on past the input. The view points into the input and copies nothing.
        const auto* end = static_cast<const juce::uint8*> (std::memchr (data, 0, remaining));
        if (end == nullptr)
            return false;

        const auto length = (size_t) (end - data);
        if (! isUtf8 (data, length))
            return false;

        result = std::string_view (reinterpret_cast<const char*> (data), length);
        skip (length + 1);
        return true;
    }

    // Makes no bounds check of its own: value() has already matched the payload to the type's size
    // and to the bytes left.
    template <typename T>
    T littleEndian()
    {
        T v;
        std::memcpy (&v, data, sizeof (T));
       #if JUCE_BIG_ENDIAN
        v = juce::ByteOrder::swap (v);
       #endif
        skip (sizeof (T));
        return v;
    }

    // Reads one size-prefixed value. result is assigned only when building, and not for void or
    // undefined, so callers pass in a fresh var.
    bool value (int depth, juce::var& result)
    {
        int numBytes = 0;
        if (depth > maxDepth || ! compressedInt (numBytes) || numBytes < 0 || (size_t) numBytes > remaining)
            return false;

        if (numBytes == 0)
            return true; // void

        const auto marker = take();
        // numBytes is at least 1 here, so leaving out the marker cannot wrap below zero.
        const auto payload = (size_t) numBytes - 1;

        switch (marker)
        {
            case markerBoolTrue:
            case markerBoolFalse:
                if (payload != 0)
                    return false;
                if (build)
                    result = marker == markerBoolTrue;
                return true;

            case markerUndefined:
                return payload == 0; // JUCE's reader gives a void value for it

            case markerInt:
            {
                if (payload != 4)
                    return false;
                const auto v = littleEndian<juce::int32>();
                if (build)
                    result = (int) v;
                return true;
            }

            case markerInt64:
            {
                if (payload != 8)
                    return false;
                const auto v = littleEndian<juce::int64>();
                if (build)
                    result = v;
                return true;
            }

            case markerDouble:
            {
                if (payload != 8)
                    return false;
                const auto v = littleEndian<double>();
                if (build)
                    result = v;
                return true;
            }

            case markerString:
                // The payload includes the terminator, so an empty string still has one byte.
                // Testing for zero first keeps data[payload - 1] from reading before the payload.
                if (payload == 0 || data[payload - 1] != 0 || ! isUtf8 (data, payload - 1))
                    return false;
                if (build)
                    result = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) payload - 1);
                return skip (payload);

            case markerBinary:
                if (build)
                    result = juce::var (juce::MemoryBlock (data, payload));
                return skip (payload);

            case markerArray:
            {
                // The elements must fill the declared size exactly.
                StreamReader inner (data, payload, maxDepth, build);
                // The inner reader sees only this payload, so an element's size cannot reach into
                // the bytes after the array. It carries on the depth count but has its own
                // position, which is why the outer reader skips the payload at the end.
                int numElements = 0;
                juce::Array<juce::var> elements;

                if (! inner.count (numElements, 1))
                    return false;

                for (int i = 0; i < numElements; ++i)
                {
                    juce::var element;
                    if (! inner.value (depth + 1, element))
                        return false;
                    if (build)
                        elements.add (std::move (element));
                }

                if (inner.remaining != 0)
                    return false;

                if (build)
                    result = std::move (elements);
                return skip (payload);
            }

            default:
                return false;
        }
    }

    juce::uint8 take() noexcept
    {
        --remaining;
        return *data++;
    }

    bool skip (size_t numBytes) noexcept
    {
        if (numBytes > remaining)
            return false;

        data += numBytes;
        remaining -= numBytes;
        return true;
    }

    // data and remaining move together: remaining is the number of bytes from data to the end of
    // what this reader may touch.
    const juce::uint8* data;
    size_t remaining;
    int maxDepth;
    bool build;
    // The keys are views into the input, which must therefore outlive the reader.
    std::unordered_map<std::string_view, juce::Identifier> identifiers;
};

bool readStream (const void* data, size_t numBytes, int maxDepth, bool build, juce::ValueTree& result)
{
    // Names and payloads are passed on with int lengths, so a larger input is refused before those
    // casts could overflow.
    if (data == nullptr || numBytes == 0 || numBytes > (size_t) std::numeric_limits<int>::max())
        return false;

    StreamReader reader (static_cast<const juce::uint8*> (data), numBytes, maxDepth, build);
    return reader.tree (0, result);
}
} // namespace

// The starting size only affects how often the block regrows, not the bytes written. It takes the
// first child to be the one with the parameter entries: 25,000 of them give 65,536 + 1,200,000
// bytes. Without a first child it is just the 65,536.
void writeHostStateBlob (const juce::ValueTree& tree, juce::MemoryBlock& destination)
{
    // One parameter entry takes about 40 bytes.
    StreamWriter writer (destination, 64 * 1024 + 48 * (size_t) tree.getChild (0).getNumChildren());
    writer.tree (tree);
    writer.finish();
}

juce::ValueTree readHostStateBlob (const void* data, size_t numBytes, int maxDepth)
{
    juce::ValueTree result;
    // A failed read can leave a partly built tree in result, so an invalid one is returned in its
    // place.
    return readStream (data, numBytes, maxDepth, true, result) ? result : juce::ValueTree();
}

bool isWellFormedValueTreeStream (const void* data, size_t numBytes, int maxDepth)
{
    juce::ValueTree unused;
    return readStream (data, numBytes, maxDepth, false, unused);
}
} // namespace Thudvane
