// Reading bank files: the checks a received bank passes before anything of it is written.

#include "BankFiles.h"

#include "processor/PresetFileKeys.h"
#include "processor/PresetPaths.h"
#include "processor/SafeText.h"

#include <array>
#include <cstring>

namespace Keys = Thudvane::PresetKeys;

namespace Thudvane::BankFiles
{
namespace
{
// The characters of juce::MemoryBlock::toBase64Encoding, value 0 to 63.
constexpr const char* base64Alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

// At most ten digits: the largest count a MemoryBlock can be asked for is INT_MAX.
constexpr int maxCountDigits = 10;

// The flags are indexed by byte value, so decodeSampleData checks each character with one lookup
// instead of a search through base64Alphabet. The static is filled once, on the first call.
const std::array<bool, 256>& alphabetTable()
{
    static const auto table = []
    {
        std::array<bool, 256> inAlphabet {};
        for (auto* c = base64Alphabet; *c != 0; ++c)
            inAlphabet[(unsigned char) *c] = true;
        return inAlphabet;
    }();
    return table;
}
} // namespace

bool decodeSampleData (const juce::String& text, juce::MemoryBlock& out, size_t maxBytes)
{
    out.reset();

    const auto* raw = text.toRawUTF8();
    // The first dot ends the count. A dot is also a character of the encoding, so later ones
    // belong to the data.
    const auto* dot = std::strchr (raw, '.');
    if (dot == nullptr || dot == raw || dot - raw > maxCountDigits)
        return false;

    // Ten digits give at most 9,999,999,999, which fits in 64 bits, so the sum cannot overflow
    // before the range check below.
    juce::int64 count = 0;
    for (auto* c = raw; c != dot; ++c)
    {
        if (*c < '0' || *c > '9')
            return false;  // signs, blanks and anything else are not a plain count
        count = count * 10 + (*c - '0');
    }

    if (count <= 0 || count > std::numeric_limits<int>::max() || (juce::uint64) count > (juce::uint64) maxBytes)
        return false;

    // Exactly ceil (8 x count / 6) characters, each of the alphabet (so plain ASCII bytes).
    const auto& inAlphabet = alphabetTable();
    juce::int64 characters = 0;
    // The cast keeps bytes of 128 and above, as in non-ASCII text, at indices 128 to 255 instead
    // of negative ones.
    for (auto* c = dot + 1; *c != 0; ++c, ++characters)
        if (! inAlphabet[(unsigned char) *c])
            return false;

    // Adding 5 before the division rounds up: 3 bytes are 24 bits and need 29 / 6 = 4 characters,
    // 4 bytes are 32 bits and need 37 / 6 = 6.
    if (characters != (count * 8 + 5) / 6)
        return false;

    if (! out.fromBase64Encoding (text) || (juce::int64) out.getSize() != count)
    {
        out.reset();
        return false;
    }
    return true;
}

// After a refusal contents may still hold the entries read before the bad one, so it counts only
// when the returned text is empty. The preset states point into bank, which must outlive them.
juce::String readBank (const juce::XmlElement& bank, BankContents& contents)
{
    contents = {};

    // An absent name and an empty one read the same below, but importBank falls back to the source
    // file's name only when the attribute is absent.
    contents.hasName = bank.hasAttribute (Keys::bankName);
    contents.name = bank.getStringAttribute (Keys::bankName).trim();
    if (! SafeText::isPlainName (contents.name))
        return "the bank's name is not plain text";

    if (const auto* samplesElement = bank.getChildByName (Keys::bankSamplesTag))
    {
        for (const auto* element : samplesElement->getChildWithTagNameIterator (Keys::bankSampleTag))
        {
            BankContents::Sample sample { element->getStringAttribute (Keys::bankName).trim(), {} };
            if (! SafeText::isPlainName (sample.name) || ! PresetPaths::isPlainLibraryFileName (sample.name))
                return "a sample name is not a plain file name: " + sample.name;
            if (! decodeSampleData (element->getStringAttribute (Keys::bankSampleData), sample.data))
                return "the data of sample " + sample.name + " is malformed";
            contents.samples.push_back (std::move (sample));
        }
    }

    for (const auto* element : bank.getChildWithTagNameIterator (Keys::bankPresetTag))
    {
        const auto name = element->getStringAttribute (Keys::bankName).trim();
        if (! SafeText::isPlainName (name))
            return "a preset name is not plain text";

        const juce::XmlElement* state = nullptr;
        for (const auto* child : element->getChildIterator())
        {
            if (child->getTagName().equalsIgnoreCase (StateKeys::stateType.toString()))
            {
                state = child;
                break;
            }
        }

        // A preset without a name or state costs only itself: it is listed and reading goes on,
        // while the checks above refuse the whole bank.
        if (state == nullptr || name.isEmpty())
            contents.skippedPresets.add (name);
        else
            contents.presets.push_back ({ name, state });
    }

    return {};
}
} // namespace Thudvane::BankFiles
