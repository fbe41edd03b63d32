// Bank files: one folder of the preset library with the sample-library files its presets use,
// packed into one XML file so that a set of presets can move to another computer in one piece.

#include "BankFiles.h"

#include "processor/PresetFileKeys.h"
#include "processor/PresetManager.h"
#include "processor/PresetPaths.h"

#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace Keys = Thudvane::PresetKeys;
namespace Paths = Thudvane::PresetPaths;

namespace
{
// Import looks for a free folder name at most this far: "Leads", "Leads (2)" ... "Leads (10000)".
constexpr int maxFolderCounter = 10000;
} // namespace

namespace Thudvane::BankFiles
{
namespace
{
// The characters of juce::MemoryBlock::toBase64Encoding, value 0 to 63.
constexpr const char* base64Alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

// At most ten digits: the largest count a MemoryBlock can be asked for is INT_MAX.
constexpr int maxCountDigits = 10;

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

bool decodeSampleData (const juce::String& text, juce::MemoryBlock& out)
{
    out.reset();

    const auto* raw = text.toRawUTF8();
    const auto* dot = std::strchr (raw, '.');
    if (dot == nullptr || dot == raw || dot - raw > maxCountDigits)
        return false;

    juce::int64 count = 0;
    for (auto* c = raw; c != dot; ++c)
    {
        if (*c < '0' || *c > '9')
            return false;  // signs, blanks and anything else are not a plain count
        count = count * 10 + (*c - '0');
    }

    if (count <= 0 || count > std::numeric_limits<int>::max())
        return false;

    // Exactly ceil (8 x count / 6) characters, each of the alphabet (so plain ASCII bytes).
    const auto& inAlphabet = alphabetTable();
    juce::int64 characters = 0;
    for (auto* c = dot + 1; *c != 0; ++c, ++characters)
        if (! inAlphabet[(unsigned char) *c])
            return false;

    if (characters != (count * 8 + 5) / 6)
        return false;

    if (! out.fromBase64Encoding (text) || (juce::int64) out.getSize() != count)
    {
        out.reset();
        return false;
    }
    return true;
}
} // namespace Thudvane::BankFiles

//==============================================================================
bool PresetManager::exportBank (const juce::String& folder, const juce::File& target, BankReport* report)
{
    BankReport local;
    auto& result = report != nullptr ? *report : local;
    result = {};

    juce::XmlElement bank (Keys::bankTag);
    bank.setAttribute (Keys::bankName, folder.isEmpty() ? userFolderName : getPresetName (folder));

    juce::StringArray sampleNames;
    for (const auto& path : getPresetsForFolder (folder))
    {
        auto preset = juce::parseXML (getPresetFile (path));
        if (preset == nullptr)
        {
            result.skippedPresets.add (path);
            continue;
        }

        if (const auto* layout = preset->getChildByName (Thudvane::StateKeys::layoutType.toString()))
        {
            for (int i = 0; i < layout->getNumAttributes(); ++i)
            {
                const auto value = layout->getAttributeValue (i);
                if (! layout->getAttributeName (i).startsWith (Thudvane::LayoutKeys::samplePath) || value.isEmpty()
                    || juce::File::isAbsolutePath (value))
                    continue;

                // Only files directly in the sample library travel: a reference such as
                // "../notes.txt" in a received preset must not pack another file of the user's.
                if (Paths::isPlainLibraryFileName (value))
                    sampleNames.addIfNotAlreadyThere (value);
                else
                    result.droppedSamples.addIfNotAlreadyThere (value);
            }
        }

        auto* entry = bank.createNewChildElement (Keys::bankPresetTag);
        entry->setAttribute (Keys::bankName, getNameRelativeToFolder (folder, path));
        entry->addChildElement (preset.release());
        ++result.presetsWritten;
    }

    if (result.presetsWritten == 0)
    {
        result.failure = "The folder holds no readable preset.";
        return false;
    }

    const auto libraryFolder = Paths::getSampleLibraryFolder();
    auto samples = std::make_unique<juce::XmlElement> (Keys::bankSamplesTag);
    for (const auto& name : sampleNames)
    {
        juce::MemoryBlock data;
        if (! Paths::childFileWithin (libraryFolder, name).loadFileAsData (data) || data.isEmpty())
        {
            result.droppedSamples.add (name);
            continue;
        }

        auto* sample = samples->createNewChildElement (Keys::bankSampleTag);
        sample->setAttribute (Keys::bankName, name);
        sample->setAttribute (Keys::bankSampleData, data.toBase64Encoding());
        ++result.samplesWritten;
    }

    if (samples->getNumChildElements() > 0)
        bank.addChildElement (samples.release());

    if (! bank.writeTo (target))
    {
        result.failure = "The bank file could not be written.";
        return false;
    }

    return result.droppedSamples.isEmpty() && result.skippedPresets.isEmpty();
}

juce::String PresetManager::importBank (const juce::File& source, BankReport* report)
{
    BankReport local;
    auto& result = report != nullptr ? *report : local;
    result = {};

    const auto refuse = [&result] (const juce::String& why)
    {
        result.failure = why;
        return juce::String();
    };

    const auto bank = juce::parseXML (source);
    if (bank == nullptr || ! bank->getTagName().equalsIgnoreCase (Keys::bankTag))
        return refuse ("The file is not a bank.");

    // Everything is checked before anything is written: a bank carrying a malformed sample is
    // refused whole, and one without a usable preset writes nothing.
    struct Sample
    {
        juce::String name;
        juce::MemoryBlock data;
    };
    std::vector<Sample> samples;

    if (const auto* samplesElement = bank->getChildByName (Keys::bankSamplesTag))
    {
        for (const auto* element : samplesElement->getChildWithTagNameIterator (Keys::bankSampleTag))
        {
            Sample sample { element->getStringAttribute (Keys::bankName).trim(), {} };
            if (! Paths::isPlainLibraryFileName (sample.name))
                return refuse ("A sample name is not a plain file name: " + sample.name);
            if (! Thudvane::BankFiles::decodeSampleData (element->getStringAttribute (Keys::bankSampleData), sample.data))
                return refuse ("The data of sample " + sample.name + " is malformed.");
            samples.push_back (std::move (sample));
        }
    }

    struct Preset
    {
        juce::String name;
        const juce::XmlElement* state;
    };
    std::vector<Preset> presets;

    for (const auto* element : bank->getChildWithTagNameIterator (Keys::bankPresetTag))
    {
        const auto name = element->getStringAttribute (Keys::bankName).trim();
        const juce::XmlElement* state = nullptr;
        for (const auto* child : element->getChildIterator())
        {
            if (child->getTagName().equalsIgnoreCase (Thudvane::StateKeys::stateType.toString()))
            {
                state = child;
                break;
            }
        }

        const auto path = sanitisePresetPath (name);
        if (state == nullptr || getPresetName (path).isEmpty())
            result.skippedPresets.add (name);
        else
            presets.push_back ({ path, state });
    }

    if (presets.empty())
        return refuse ("The bank holds no preset.");

    // The presets go into a new folder named after the bank; existing folders are never used.
    auto baseName = bank->getStringAttribute (Keys::bankName, source.getFileNameWithoutExtension()).trim();
    auto folderName = sanitisePresetPath (baseName);
    if (folderName.isEmpty())
        folderName = "Imported";

    auto targetFolder = folderName;
    for (int counter = 2; getFolderFile (targetFolder).exists(); ++counter)
    {
        if (counter > maxFolderCounter)
            return refuse ("No free folder name for the bank.");

        const auto parent = getPresetFolder (folderName);
        const auto leaf = Paths::withCounterSuffix (getPresetName (folderName), counter);
        targetFolder = parent.isEmpty() ? leaf : parent + "/" + leaf;
    }

    // Samples: an existing library file is never replaced, so samples playing now stay intact.
    const auto libraryFolder = Paths::getSampleLibraryFolder();
    libraryFolder.createDirectory();
    for (const auto& sample : samples)
    {
        const auto file = Paths::childFileWithin (libraryFolder, sample.name);
        if (file.exists())
            continue;
        if (file.replaceWithData (sample.data.getData(), sample.data.getSize()))
            ++result.samplesWritten;
        else
            result.droppedSamples.add (sample.name);
    }

    for (const auto& preset : presets)
    {
        // Subfolder levels of the name survive below the bank's folder.
        const auto path = makeUniquePresetName (targetFolder, preset.name);
        if (path.isEmpty())
        {
            result.skippedPresets.add (preset.name);
            continue;
        }

        const auto file = getPresetFile (path);
        file.getParentDirectory().createDirectory();

        juce::XmlElement copy (*preset.state);
        copy.removeAttribute (Keys::legacyBank);

        if (copy.writeTo (file))
            ++result.presetsWritten;
        else
            result.skippedPresets.add (preset.name);
    }

    metaCache.clear();

    if (result.presetsWritten == 0)
        return refuse ("No preset of the bank could be written.");
    return targetFolder;
}
