#pragma once

#include <juce_core/juce_core.h>

// File-system helpers of the preset library and the sample library. Names typed by the user or
// read from bank and preset files pass through these, so none of them can reach outside the
// folder it is meant for.
namespace Thudvane::PresetPaths
{
// The longest file name (without the preset extension) that juce::File::createLegalFileName keeps.
inline constexpr int maxLegalNameLength = 128;

// The file at relativePath below folder. Unlike juce::File::getChildFile, a leading '~' or '/'
// is an ordinary character here and never names a home or root folder. The caller passes
// relative paths whose pieces hold no "." or ".." (sanitised preset paths, plain file names);
// should one still lead outside folder, the result is an empty juce::File.
juce::File childFileWithin (const juce::File& folder, const juce::String& relativePath);

// True for a name that can stand as one file directly inside the sample library: not empty,
// unchanged by juce::File::createLegalFileName, not "." or "..", and not read as an absolute
// path (no leading '/' or '~'). Bank export and import apply the same rule.
bool isPlainLibraryFileName (const juce::String& name);

// legalName followed by a blank and the counter in parentheses ("Bass (2)"), with legalName
// shortened where needed so that the counter survives the file-name length limit.
juce::String withCounterSuffix (const juce::String& legalName, int counter);

// Sorts ignoring letter case; texts equal but for case keep a fixed order.
void sortPaths (juce::StringArray& paths);

enum class EntryKind { files, directories };

// Files or directories whose names match pattern, directly in folder or (recursive) at every
// depth below it; hidden entries are included. Nothing outside library (folder itself when not
// given) is ever listed or entered, and each directory is entered once, by its real location:
// a linked folder is followed only when it leads inside the library to a directory the walk has
// not entered through its real path, and a linked file is listed only when it lies inside the
// library. Link cycles, meshes of links and links to the root of the disk cannot make the walk
// long or endless. With plainNamesOnly, entries whose names are no plain text (bytes that are no
// UTF-8, control characters) are neither listed nor entered: a list could not name them again.
juce::Array<juce::File> findEntries (const juce::File& folder, EntryKind kind, const juce::String& pattern,
                                     bool recursive, const juce::File& library = {}, bool plainNamesOnly = false);

// "Samples" in the application folder: where sample files of patches and banks live.
juce::File getSampleLibraryFolder();
} // namespace Thudvane::PresetPaths
