#include "PresetPaths.h"

#include "processor/AppDataFolder.h"
#include "processor/PresetFileKeys.h"
#include "processor/SafeText.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace Thudvane::PresetPaths
{
namespace
{
// The real location of a file or directory, with every link resolved. Empty when it cannot be
// resolved (a dangling link).
std::string canonicalPath (const juce::File& file)
{
    std::error_code error;
    const auto resolved = std::filesystem::canonical (file.getFullPathName().toStdString(), error);
    return error ? std::string() : resolved.string();
}

bool isWithin (const std::string& path, const std::string& folder)
{
    if (path.empty() || folder.empty())
        return false;
    if (path == folder)
        return true;

    const auto prefix = folder.back() == '/' ? folder : folder + "/";
    return path.compare (0, prefix.size(), prefix) == 0;
}

// One walk over a folder tree. Every real directory is entered once: linked directories wait
// until the real tree has been walked and are entered only when they lead somewhere inside the
// library that the walk has not been yet. So links that point at each other, at a folder above
// them or out of the library (at "/", say) add nothing, and a preset is never listed twice
// through folder links.
class EntryWalk
{
public:
    EntryWalk (std::string libraryPath, EntryKind entryKind, const juce::String& namePattern, bool walkDown,
               bool onlyPlainNames)
        : library (std::move (libraryPath)), kind (entryKind), pattern (namePattern), recursive (walkDown),
          plainNamesOnly (onlyPlainNames)
    {
    }

    juce::Array<juce::File> run (const juce::File& folder)
    {
        const auto real = canonicalPath (folder);
        if (! isWithin (real, library))
            return {};

        visited.insert (real);
        walk (folder);

        // Links found on the way may lead to more links; each is looked at once.
        for (size_t i = 0; i < linkedFolders.size(); ++i)
        {
            const auto link = linkedFolders[i];
            const auto target = canonicalPath (link);
            if (! isWithin (target, library) || ! visited.insert (target).second)
                continue;

            if (kind == EntryKind::directories && matches (link))
                results.add (link);
            if (recursive)
                walk (link);
        }

        return results;
    }

private:
    bool matches (const juce::File& file) const
    {
        return file.getFileName().matchesWildcard (pattern, ! juce::File::areFileNamesCaseSensitive());
    }

    void walk (const juce::File& folder)
    {
        // Read with the standard library, which hands over each name as the bytes on disk:
        // JUCE's iterator decodes them leniently first, so an overlong form of '/' in a name
        // would already have become a separator.
        std::error_code error;
        for (std::filesystem::directory_iterator it (folder.getFullPathName().toStdString(), error), end;
             ! error && it != end; it.increment (error))
        {
            const auto& entry = *it;
            const auto name = entry.path().filename().native();

            if (plainNamesOnly && ! SafeText::isPlainName (name.data(), name.size()))
                continue;

            const juce::File file (folder.getFullPathName() + juce::File::getSeparatorString()
                                   + juce::String (juce::CharPointer_UTF8 (name.c_str())));
            std::error_code statusError;
            const bool isDirectory = entry.is_directory (statusError);

            if (entry.is_symlink (statusError))
            {
                if (isDirectory)
                    linkedFolders.push_back (file);
                else if (kind == EntryKind::files && matches (file) && isWithin (canonicalPath (file), library))
                    results.add (file);
                continue;
            }

            if (! isDirectory)
            {
                if (kind == EntryKind::files && matches (file))
                    results.add (file);
                continue;
            }

            auto real = canonicalPath (file);
            if (real.empty())
                real = file.getFullPathName().toStdString();
            if (! visited.insert (real).second)
                continue;

            if (kind == EntryKind::directories && matches (file))
                results.add (file);
            if (recursive)
                walk (file);
        }
    }

    const std::string library;
    const EntryKind kind;
    const juce::String pattern;
    const bool recursive;
    const bool plainNamesOnly;
    std::set<std::string> visited;
    std::vector<juce::File> linkedFolders;
    juce::Array<juce::File> results;
};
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
                                     bool recursive, const juce::File& library, bool plainNamesOnly)
{
    if (! folder.isDirectory())
        return {};

    return EntryWalk (canonicalPath (library == juce::File() ? folder : library), kind, pattern, recursive,
                      plainNamesOnly)
        .run (folder);
}

juce::File getSampleLibraryFolder()
{
    return getAppDataFolder().getChildFile (PresetKeys::samplesFolder);
}
} // namespace Thudvane::PresetPaths
