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
// depth below it. Hidden entries are included and symbolic links are followed, except a link
// back to a directory on the current walk, so a link cycle cannot make the walk endless.
juce::Array<juce::File> findEntries (const juce::File& folder, EntryKind kind, const juce::String& pattern,
                                     bool recursive);

// "Samples" in the application folder: where sample files of patches and banks live.
juce::File getSampleLibraryFolder();
} // namespace Thudvane::PresetPaths
