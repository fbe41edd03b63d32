// Bank files: one folder of the preset library with the sample-library files its presets use,
// packed into one XML file so that a set of presets can move to another computer in one piece.

#include "BankFiles.h"

#include "processor/FileWrites.h"
#include "processor/PresetFileKeys.h"
#include "processor/PresetManager.h"
#include "processor/PresetPaths.h"

#include <vector>

namespace Keys = Thudvane::PresetKeys;
namespace Paths = Thudvane::PresetPaths;

namespace
{
// Import looks for a free folder name at most this far: "Leads", "Leads (2)" ... "Leads (10000)".
constexpr int maxFolderCounter = 10000;
} // namespace

//==============================================================================
bool PresetManager::exportBank (const juce::String& folder, const juce::File& target, BankReport* report)
{
    lastError.clear();

    BankReport local;
    auto& result = report != nullptr ? *report : local;
    result = {};

    const auto refuse = [this, &result] (const juce::String& why)
    {
        result.failure = why;
        return fail (why);
    };

    juce::XmlElement bank (Keys::bankTag);
    bank.setAttribute (Keys::bankName, folder.isEmpty() ? userFolderName : getPresetName (folder));

    juce::StringArray sampleNames;
    juce::int64 bankBytes = 0;

    for (const auto& path : getPresetsForFolder (folder))
    {
        const auto file = getPresetFile (path);
        auto preset = readPresetXml (file);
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

        bankBytes += file.getSize();
        auto* entry = bank.createNewChildElement (Keys::bankPresetTag);
        entry->setAttribute (Keys::bankName, getNameRelativeToFolder (folder, path));
        entry->addChildElement (preset.release());
        ++result.presetsWritten;
    }

    if (result.presetsWritten == 0)
        return refuse ("The folder holds no readable preset.");

    // Samples travel while the bank stays within what an import reads; the rest are reported.
    const auto libraryFolder = Paths::getSampleLibraryFolder();
    auto samples = std::make_unique<juce::XmlElement> (Keys::bankSamplesTag);
    for (const auto& name : sampleNames)
    {
        const auto file = Paths::childFileWithin (libraryFolder, name);
        const auto size = file.getSize();
        const auto encodedSize = size * 4 / 3 + 16;

        juce::MemoryBlock data;
        if (size <= 0 || size > (juce::int64) Thudvane::BankFiles::maxSampleBytes
            || bankBytes + encodedSize > (juce::int64) Thudvane::BankFiles::maxBankFileBytes
            || ! file.loadFileAsData (data) || data.isEmpty() || data.getSize() > Thudvane::BankFiles::maxSampleBytes)
        {
            result.droppedSamples.add (name);
            continue;
        }

        bankBytes += encodedSize;
        auto* sample = samples->createNewChildElement (Keys::bankSampleTag);
        sample->setAttribute (Keys::bankName, name);
        sample->setAttribute (Keys::bankSampleData, data.toBase64Encoding());
        ++result.samplesWritten;
    }

    if (samples->getNumChildElements() > 0)
        bank.addChildElement (samples.release());

    // A failed write leaves any earlier file at the target as it was.
    if (const auto written = Thudvane::FileWrites::replaceWithXml (target, bank); written.failed())
    {
        result.presetsWritten = result.samplesWritten = 0;
        return refuse (written.getErrorMessage());
    }

    return result.droppedSamples.isEmpty() && result.skippedPresets.isEmpty();
}

juce::String PresetManager::importBank (const juce::File& source, BankReport* report)
{
    lastError.clear();

    BankReport local;
    auto& result = report != nullptr ? *report : local;
    result = {};

    const auto refuse = [this, &result] (const juce::String& why)
    {
        result.failure = why;
        fail (why);
        return juce::String();
    };

    juce::String reason;
    const auto bank = Thudvane::SafeXml::parseFile (source, Thudvane::BankFiles::maxBankFileBytes, &reason);
    if (bank == nullptr)
        return refuse ("The file is not a bank: " + reason + ".");
    if (! bank->getTagName().equalsIgnoreCase (Keys::bankTag))
        return refuse ("The file is not a bank.");

    // Everything is checked before anything is written: a bank carrying a malformed sample or a
    // name that is not plain text is refused whole, and one without a usable preset writes nothing.
    Thudvane::BankFiles::BankContents contents;
    if (const auto problem = Thudvane::BankFiles::readBank (*bank, contents); problem.isNotEmpty())
        return refuse ("The bank cannot be imported: " + problem + ".");

    result.skippedPresets = contents.skippedPresets;

    struct Preset
    {
        juce::String path;
        const juce::XmlElement* state;
    };
    std::vector<Preset> presets;

    for (const auto& preset : contents.presets)
    {
        const auto path = sanitisePresetPath (preset.name);
        if (getPresetName (path).isEmpty())
            result.skippedPresets.add (preset.name);
        else
            presets.push_back ({ path, preset.state });
    }

    if (presets.empty())
        return refuse ("The bank holds no preset.");

    // The presets go into a new folder named after the bank; existing folders are never used.
    const auto baseName = contents.hasName ? contents.name : source.getFileNameWithoutExtension().trim();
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

    // A write that fails (a full or read-only disk) takes back what this import wrote, so the
    // library never holds half a bank whose presets name samples that are not there.
    juce::Array<juce::File> written;
    const auto takeBack = [&] (const juce::String& why)
    {
        for (const auto& file : written)
            file.deleteFile();
        getFolderFile (targetFolder).deleteRecursively();
        result.presetsWritten = result.samplesWritten = 0;
        result.droppedSamples.clear();
        return refuse (why);
    };

    // Samples: an existing library file is never replaced, so samples playing now stay intact.
    const auto libraryFolder = Paths::getSampleLibraryFolder();
    for (const auto& sample : contents.samples)
    {
        const auto file = Paths::childFileWithin (libraryFolder, sample.name);
        if (file.exists())
            continue;

        if (const auto outcome = Thudvane::FileWrites::replaceWithData (file, sample.data.getData(), sample.data.getSize());
            outcome.failed())
            return takeBack (outcome.getErrorMessage());

        written.add (file);
        ++result.samplesWritten;
    }

    for (const auto& preset : presets)
    {
        // Subfolder levels of the name survive below the bank's folder.
        const auto path = makeUniquePresetName (targetFolder, preset.path);
        if (path.isEmpty())
        {
            result.skippedPresets.add (preset.path);
            continue;
        }

        juce::XmlElement copy (*preset.state);
        copy.removeAttribute (Keys::legacyBank);

        // A preset larger than the store reads back would be written only to be refused.
        juce::MemoryOutputStream text;
        copy.writeTo (text, juce::XmlElement::TextFormat());
        if (text.getDataSize() > Thudvane::SafeXml::maxPresetFileBytes)
        {
            result.skippedPresets.add (preset.path);
            continue;
        }

        const auto file = getPresetFile (path);
        if (const auto outcome = Thudvane::FileWrites::replaceWithData (file, text.getData(), text.getDataSize());
            outcome.failed())
            return takeBack (outcome.getErrorMessage());

        written.add (file);
        ++result.presetsWritten;
    }

    metaCache.clear();

    if (result.presetsWritten == 0)
        return takeBack ("No preset of the bank could be written.");
    return targetFolder;
}
