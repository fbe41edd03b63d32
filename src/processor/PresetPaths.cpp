#include "PresetPaths.h"

#include "processor/AppDataFolder.h"
#include "processor/PresetFileKeys.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace Thudvane::PresetPaths
{
namespace
{
// The real location of a directory, so that a link back to it is recognised whatever path leads
// there. Empty when it cannot be resolved.
std::string canonicalPath (const juce::File& directory)
{
    std::error_code error;
    const auto resolved = std::filesystem::canonical (directory.getFullPathName().toStdString(), error);
    return error ? std::string() : resolved.string();
}

void collectEntries (const juce::File& folder, EntryKind kind, const juce::String& pattern, bool recursive,
                     std::vector<std::string>& walk, juce::Array<juce::File>& results)
{
    const bool caseInsensitive = ! juce::File::areFileNamesCaseSensitive();

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*",
                                                            juce::File::findFilesAndDirectories))
    {
        const auto file = entry.getFile();
        const bool matches = file.getFileName().matchesWildcard (pattern, caseInsensitive);

        if (! entry.isDirectory())
        {
            if (kind == EntryKind::files && matches)
                results.add (file);
            continue;
        }

        if (kind == EntryKind::directories && matches)
            results.add (file);

        if (! recursive)
            continue;

        const auto real = canonicalPath (file);
        if (real.empty() || std::find (walk.begin(), walk.end(), real) != walk.end())
            continue;

        walk.push_back (real);
        collectEntries (file, kind, pattern, true, walk, results);
        walk.pop_back();
    }
}
} // namespace

juce::File childFileWithin (const juce::File& folder, const juce::String& relativePath)
{
    if (relativePath.isEmpty())
        return folder;

    // Built from the full path text: the folder's path is absolute, so nothing in relativePath
    // can be taken for a home folder or the root. A path that still lands elsewhere gives no
    // file at all, so nothing is read or written there.
    const juce::File file (folder.getFullPathName() + juce::File::getSeparatorString() + relativePath);
    return file.isAChildOf (folder) ? file : juce::File();
}

bool isPlainLibraryFileName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".."
        && name == juce::File::createLegalFileName (name)
        && ! juce::File::isAbsolutePath (name);
}

juce::String withCounterSuffix (const juce::String& legalName, int counter)
{
    const auto suffix = " (" + juce::String (counter) + ")";
    const int room = maxLegalNameLength - suffix.length();

    if (legalName.length() <= room)
        return legalName + suffix;

    return legalName.substring (0, juce::jmax (0, room)).trimEnd() + suffix;
}

void sortPaths (juce::StringArray& paths)
{
    std::sort (paths.begin(), paths.end(), [] (const juce::String& a, const juce::String& b)
    {
        if (const auto order = a.compareIgnoreCase (b); order != 0)
            return order < 0;
        return a.compare (b) < 0;
    });
}

juce::Array<juce::File> findEntries (const juce::File& folder, EntryKind kind, const juce::String& pattern,
                                     bool recursive)
{
    juce::Array<juce::File> results;

    if (! folder.isDirectory())
        return results;

    std::vector<std::string> walk { canonicalPath (folder) };
    collectEntries (folder, kind, pattern, recursive, walk, results);
    return results;
}

juce::File getSampleLibraryFolder()
{
    return getAppDataFolder().getChildFile (PresetKeys::samplesFolder);
}
} // namespace Thudvane::PresetPaths
