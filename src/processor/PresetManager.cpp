/*
 * Keeps a library of XML preset files below one root folder and moves patches between those files
 * and the processor. Callers name presets by relative path; the path is sanitised and resolved to
 * a file on each access, and lists are rescanned from disk, while metadata is cached per path and
 * dropped when that path is written. Saving resolves a target path, writes the processor state,
 * then updates the current preset; loading parses a file and hands the tree to the processor.
 * Operations that fail leave their reason in a shared error string. Construction reads the
 * favourites, sorts loose presets into folders and seeds an empty library.
 */
#include "PresetManager.h"

#include "processor/AppDataFolder.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetFileKeys.h"
#include "processor/PresetPaths.h"
#include "processor/FileWrites.h"
#include "processor/SafeText.h"
#include "processor/SafeXml.h"

namespace Keys = Thudvane::PresetKeys;
namespace Paths = Thudvane::PresetPaths;

// Folder arguments are compared with these names by exact, case-sensitive text, so a differently
// spelled "all" is looked up as a folder on disk.
const juce::String PresetManager::allFolderName { "All" };
const juce::String PresetManager::favouritesFolderName { juce::String::fromUTF8 ("\xe2\x98\x85 Favorites") };
const juce::String PresetManager::userFolderName { "User" };

namespace
{
// Unique names stop after this many candidates; a folder never holds that many copies of a name.
constexpr int maxUniqueNameAttempts = 10000;

// Some 100,000 entries; a larger favourites file is not ours.
constexpr size_t maxFavouritesFileBytes = 4u * 1024u * 1024u;

// Both parts must already be sanitised. An empty result means that no preset is named, which
// savePresetTo refuses.
juce::String joinSanitised (const juce::String& folder, const juce::String& leaf)
{
    // Without this, "User" and an empty leaf would give "User/", which sanitises to "User" and so
    // names the file "User.xml" instead of a preset inside the folder.
    if (leaf.isEmpty())
        return {};
    return folder.isEmpty() ? leaf : folder + "/" + leaf;
}

// Blank text removes the attribute, so clearing a field in the metadata leaves no empty attribute
// behind and also wipes a value the XML already carried.
void setOrRemoveTrimmed (juce::XmlElement& root, const char* attribute, const juce::String& value)
{
    const auto trimmed = value.trim();
    if (trimmed.isNotEmpty())
        root.setAttribute (attribute, trimmed);
    else
        root.removeAttribute (attribute);
}
} // namespace

PresetManager::PresetManager (ThudvaneAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    // The order matters: the favourites must be in memory before the migration, which rewrites
    // those entries whose presets it moves.
    const auto appFolder = Thudvane::getAppDataFolder();
    presetsRoot = appFolder.getChildFile (Keys::presetsFolder);
    presetsRoot.createDirectory();  // a failure shows in the first write

    favouritesFile = appFolder.getChildFile (Keys::favouritesFile);
    reloadFavourites();

    migrateLoosePresets();
    seedFirstRun();
}

//==============================================================================
bool PresetManager::fail (const juce::String& reason)
{
    // The constant false lets a bool method record its reason and leave in one statement, "return
    // fail (...)".
    lastError = reason;
    return false;
}

// Preset files are parsed through this one method, so the same size limit holds for loading,
// metadata and migration. A null result means failure, with the cause in reason when the caller
// passes one.
std::unique_ptr<juce::XmlElement> PresetManager::readPresetXml (const juce::File& file, juce::String* reason) const
{
    return Thudvane::SafeXml::parseFile (file, Thudvane::SafeXml::maxPresetFileBytes, reason);
}

//==============================================================================
juce::String PresetManager::sanitisePresetPath (const juce::String& path)
{
    // Text that is no valid UTF-8 has no safe length to cut it at.
    if (! Thudvane::SafeText::isValidUtf8 (path))
        return {};

    // Backslashes count as separators, so a path typed in Windows style splits into the same
    // levels. Empty pieces from doubled, leading or trailing slashes fall out below: "..\User//
    // Kick " becomes "User/Kick".
    juce::StringArray pieces;
    pieces.addTokens (path.replaceCharacter ('\\', '/'), "/", {});

    juce::StringArray kept;
    for (const auto& piece : pieces)
    {
        // Tested after the removal of illegal characters too: ".#." must not turn into "..".
        const auto legal = juce::File::createLegalFileName (piece.trim());
        if (legal.isNotEmpty() && legal != "." && legal != "..")
            kept.add (legal);
    }

    return kept.joinIntoString ("/");
}

juce::File PresetManager::getPresetFile (const juce::String& path) const
{
    // Sanitising happens here again even if the caller did it already. A path with nothing legal
    // in it lands on "Untitled", so a caller that must refuse such a name has to test for it
    // before asking for the file.
    const auto sanitised = sanitisePresetPath (path);
    return Paths::childFileWithin (presetsRoot, (sanitised.isNotEmpty() ? sanitised : juce::String ("Untitled"))
                                                    + Keys::presetExtension);
}

// Unlike getPresetFile, this does not sanitise, so the caller must do it first; no extension is
// added either.
juce::File PresetManager::getFolderFile (const juce::String& sanitisedFolder) const
{
    return Paths::childFileWithin (presetsRoot, sanitisedFolder);
}

juce::String PresetManager::getPresetName (const juce::String& path)
{
    // A path without a slash comes back whole, so "Init" gives "Init" and "User/Drums/Kick" gives
    // "Kick".
    return path.fromLastOccurrenceOf ("/", false, false);
}

juce::String PresetManager::getPresetFolder (const juce::String& path)
{
    // A preset directly in the root has no slash and gives an empty folder; "User/Drums/Kick"
    // gives "User/Drums".
    const int slash = path.lastIndexOfChar ('/');
    return slash < 0 ? juce::String() : path.substring (0, slash);
}

bool PresetManager::isPseudoFolder (const juce::String& folder)
{
    return folder == allFolderName || folder == favouritesFolderName;
}

juce::String PresetManager::getNameRelativeToFolder (const juce::String& folder, const juce::String& path)
{
    // The slash is part of the comparison, so folder "Drums" shortens "Drums/Kick" to "Kick" but
    // leaves "Drums2/Kick" alone. Under a pseudo-folder the full path stays, since the presets
    // listed there come from different folders.
    if (folder.isNotEmpty() && ! isPseudoFolder (folder) && path.startsWith (folder + "/"))
        return path.substring (folder.length() + 1);
    return path;
}

juce::String PresetManager::joinPresetPath (const juce::String& folder, const juce::String& name)
{
    if (name.isEmpty())
        return {};
    // Pseudo-folders do not exist on disk, so their names must not become part of a path. The
    // result is not sanitised here.
    if (folder.isEmpty() || isPseudoFolder (folder))
        return name;
    return folder + "/" + name;
}

bool PresetManager::isFactoryPreset (const juce::String& path)
{
    // Either mark is enough: a place below the top-level "Factory" folder, or a name starting with
    // "Factory: " in whatever folder. Both tests are case-sensitive.
    return path.startsWith ("Factory/") || getPresetName (path).startsWith ("Factory: ");
}

juce::String PresetManager::makeUniquePresetName (const juce::String& folder, const juce::String& name) const
{
    // The candidate keeps the text as given; getPresetFile sanitises it for each test, so two
    // spellings that end in the same file count as taken.
    const auto candidate = folder.isNotEmpty() ? folder + "/" + name : name;

    // A name that sanitises to nothing would address the folder itself ("<folder>.xml").
    const auto legalLeaf = sanitisePresetPath (getPresetName (name));
    if (legalLeaf.isEmpty())
        return {};

    // exists() rather than existsAsFile(), so a directory that happens to bear the file's name
    // also blocks the candidate.
    if (! getPresetFile (candidate).exists())
        return candidate;

    // Near the file-name length limit the counter goes on a shortened legal form of the name;
    // appended as typed it would be cut off again and every candidate would name the same file.
    const auto legalFolder = getPresetFolder (sanitisePresetPath (candidate));

    // The plain name counts as the first copy, so numbering starts at 2: with "User/Kick" taken
    // the next tries are "User/Kick (2)", then "User/Kick (3)", up to 9999. After that the result
    // is empty, which callers must treat as a failure.
    for (int counter = 2; counter < maxUniqueNameAttempts; ++counter)
    {
        const auto suffix = " (" + juce::String (counter) + ")";
        auto next = candidate + suffix;
        if (! sanitisePresetPath (next).endsWith (suffix))
            next = joinSanitised (legalFolder, Paths::withCounterSuffix (legalLeaf, counter));

        if (! getPresetFile (next).exists())
            return next;
    }

    return {};
}

//==============================================================================
juce::StringArray PresetManager::getPresetsInFolder (const juce::String& folder) const
{
    // An empty folder means the whole library, which is how getAllPresets uses this method.
    const auto directory = folder.isEmpty() ? presetsRoot : getFolderFile (sanitisePresetPath (folder));

    juce::StringArray paths;
    // Links never lead out of the library, and names that are no plain text are left out.
    for (const auto& file : Paths::findEntries (directory, Paths::EntryKind::files, "*.xml", true, presetsRoot, true))
    {
        // Preset paths use '/' on every platform, while the relative path of a file has
        // backslashes on Windows. Favourites and cache keys are matched as text, so both must have
        // the same form.
        const auto relative = file.getRelativePathFrom (presetsRoot).replaceCharacter ('\\', '/');
        if (relative.startsWith (".."))
            continue;
        // Cutting at the last occurrence keeps earlier dots in the name: "User/Kick.v2.xml"
        // becomes "User/Kick.v2".
        paths.add (relative.upToLastOccurrenceOf (Keys::presetExtension, false, false));
    }

    Paths::sortPaths (paths);
    return paths;
}

juce::StringArray PresetManager::getAllPresets() const
{
    return getPresetsInFolder ({});
}

juce::StringArray PresetManager::getPresetsForFolder (const juce::String& folder) const
{
    if (folder.isEmpty() || folder == allFolderName)
        return getAllPresets();

    if (folder == favouritesFolderName)
    {
        // Filters the presets found on disk instead of returning the stored list. A favourite
        // whose file is gone is therefore not shown, and the result is in library order, not in
        // the order of the favourites file.
        juce::StringArray result;
        for (const auto& path : getAllPresets())
            if (favourites.contains (path))
                result.add (path);
        return result;
    }

    return getPresetsInFolder (folder);
}

juce::StringArray PresetManager::listSubfolders() const
{
    // Nested folders are listed by their full relative path, so "User" and "User/Drums" are
    // separate entries that can be passed straight back to getPresetsForFolder.
    juce::StringArray folders;
    for (const auto& directory : Paths::findEntries (presetsRoot, Paths::EntryKind::directories, "*", true, presetsRoot, true))
    {
        const auto relative = directory.getRelativePathFrom (presetsRoot).replaceCharacter ('\\', '/');
        if (relative.isNotEmpty() && ! relative.startsWith (".."))
            folders.add (relative);
    }

    Paths::sortPaths (folders);
    return folders;
}

juce::StringArray PresetManager::getFolderList() const
{
    // The pseudo-folders are put in front after the disk folders were sorted among themselves, so
    // they stay at the top whatever the folders are called.
    juce::StringArray names { allFolderName, favouritesFolderName };
    names.addArray (listSubfolders());
    return names;
}

juce::StringArray PresetManager::searchPresets (const juce::String& query, const juce::String& folder)
{
    // A blank query returns the folder unfiltered. Otherwise the path is tested first, because a
    // match there spares reading the preset file; artist, genre and tags are looked at afterwards,
    // and notes are not searched.
    auto candidates = getPresetsForFolder (folder);
    const auto needle = query.trim();
    if (needle.isEmpty())
        return candidates;

    juce::StringArray matches;
    for (const auto& path : candidates)
    {
        if (path.containsIgnoreCase (needle))
        {
            matches.add (path);
            continue;
        }

        const auto meta = getPresetMeta (path);
        if (meta.artist.containsIgnoreCase (needle) || meta.genre.containsIgnoreCase (needle)
            || meta.tags.containsIgnoreCase (needle))
            matches.add (path);
    }
    return matches;
}

//==============================================================================
PresetMeta PresetManager::getPresetMeta (const juce::String& path)
{
    // An empty path would otherwise resolve to the "Untitled" file and return the metadata of an
    // unrelated preset.
    if (path.isEmpty())
        return {};

    // The key is the path text as passed in. An entry stays until setPresetMeta or savePresetTo
    // erases it or the migration clears the map, so a file edited by another program keeps showing
    // its earlier values.
    if (const auto cached = metaCache.find (path); cached != metaCache.end())
        return cached->second;

    PresetMeta meta;
    if (const auto xml = readPresetXml (getPresetFile (path)))
    {
        meta.artist = xml->getStringAttribute (Keys::artist);
        meta.genre = xml->getStringAttribute (Keys::genre);
        meta.tags = xml->getStringAttribute (Keys::tags);

        // Notes in the layout element win; the older root attribute is read when the layout is
        // absent or its notes are empty.
        if (const auto* layout = xml->getChildByName (Thudvane::StateKeys::layoutType.toString()))
            meta.notes = layout->getStringAttribute (Thudvane::LayoutKeys::projectNotes);
        if (meta.notes.isEmpty())
            meta.notes = xml->getStringAttribute (Keys::legacyNotes);
    }

    // Also stored when the file could not be read, as empty metadata, so a search does not parse a
    // broken file again with every query.
    metaCache[path] = meta;
    return meta;
}

bool PresetManager::setPresetMeta (const juce::String& path, const PresetMeta& meta)
{
    lastError.clear();

    // The existing file is read, changed and written back, so the patch stored in it stays as it
    // was and the live processor state plays no part.
    const auto file = getPresetFile (path);
    juce::String reason;
    const auto xml = readPresetXml (file, &reason);
    if (xml == nullptr)
        return fail ("The preset \"" + path + "\" could not be read: " + reason + ".");

    setOrRemoveTrimmed (*xml, Keys::artist, meta.artist);
    setOrRemoveTrimmed (*xml, Keys::genre, meta.genre);
    setOrRemoveTrimmed (*xml, Keys::tags, meta.tags);
    xml->removeAttribute (Keys::legacyNotes);

    if (auto* layout = xml->getChildByName (Thudvane::StateKeys::layoutType.toString()))
    {
        if (meta.notes.isNotEmpty())
            layout->setAttribute (Thudvane::LayoutKeys::projectNotes, meta.notes);
        else
            layout->removeAttribute (Thudvane::LayoutKeys::projectNotes);
    }

    if (const auto written = Thudvane::FileWrites::replaceWithXml (file, *xml); written.failed())
        return fail (written.getErrorMessage());

    // Erased after the write has succeeded, since until then the cached values still match the
    // file. The next read then picks up the trimmed text that was really stored.
    metaCache.erase (path);
    return true;
}

// The member pointer selects which field to gather, so artists and genres share this loop. The
// first call may parse each preset in the library; later ones mostly use the cache. Duplicates are
// matched with case, so "Ambient" and "ambient" are both listed.
juce::StringArray PresetManager::collectDistinctMeta (juce::String PresetMeta::*field)
{
    juce::StringArray values;
    for (const auto& path : getAllPresets())
    {
        const auto value = (getPresetMeta (path).*field).trim();
        if (value.isNotEmpty())
            values.addIfNotAlreadyThere (value);
    }

    Paths::sortPaths (values);
    return values;
}

juce::StringArray PresetManager::getAllArtists() { return collectDistinctMeta (&PresetMeta::artist); }
juce::StringArray PresetManager::getAllGenres() { return collectDistinctMeta (&PresetMeta::genre); }

// Cannot use collectDistinctMeta, because one preset holds several tags in a single string that
// must be split before duplicates are removed.
juce::StringArray PresetManager::getAllTags()
{
    juce::StringArray tags;
    for (const auto& path : getAllPresets())
        for (const auto& tag : splitTags (getPresetMeta (path)))
            tags.addIfNotAlreadyThere (tag);

    Paths::sortPaths (tags);
    return tags;
}

juce::StringArray PresetManager::splitTags (const PresetMeta& meta)
{
    // Trimming comes before the removal of empty entries, so that a piece of mere spaces goes too:
    // "warm, ,pad" gives "warm" and "pad".
    juce::StringArray tags;
    tags.addTokens (meta.tags, ",", {});
    tags.trim();
    tags.removeEmptyStrings();
    return tags;
}

//==============================================================================
juce::String PresetManager::resolveSaveTarget (const juce::String& name, const juce::String& folder) const
{
    // With a real folder given, any folder part in the name is ignored: name "Drums/Kick" with
    // folder "User" gives "User/Kick". A pseudo-folder counts as no folder and falls through to
    // the rules below.
    if (folder.isNotEmpty() && ! isPseudoFolder (folder))
        return joinSanitised (sanitisePresetPath (folder), sanitisePresetPath (getPresetName (name)));

    // The name part must keep something, or the path would address its folder ("<folder>.xml").
    if (name.containsChar ('/'))
        return joinSanitised (sanitisePresetPath (getPresetFolder (name)), sanitisePresetPath (getPresetName (name)));

    // A bare name: an existing preset of that name in the root is saved over; otherwise the
    // preset goes beside the current one, or into "User".
    juce::String targetFolder;
    // With "User/Drums/Snare" current, a new "Kick" becomes "User/Drums/Kick"; with the bare
    // "Init" current it becomes "User/Kick". If "Kick.xml" already lies in the root, the folder
    // stays empty and the path is just "Kick".
    if (! getPresetFile (name).existsAsFile())
    {
        targetFolder = getPresetFolder (currentPreset);
        if (targetFolder.isEmpty())
            targetFolder = userFolderName;
    }

    return joinSanitised (sanitisePresetPath (targetFolder), sanitisePresetPath (name));
}

bool PresetManager::writePresetState (const juce::String& path, const PresetMeta& meta)
{
    // createXml builds a separate XML copy, so the attributes set below go to the file and do not
    // alter the processor's own state.
    const auto xml = processor.buildStateTree().createXml();
    if (xml == nullptr)
        return false;

    // The notes travel in the live LAYOUT tree; only the root attributes come from meta.
    setOrRemoveTrimmed (*xml, Keys::artist, meta.artist);
    setOrRemoveTrimmed (*xml, Keys::genre, meta.genre);
    setOrRemoveTrimmed (*xml, Keys::tags, meta.tags);

    // A failed write leaves an older preset of that name as it was.
    if (const auto written = Thudvane::FileWrites::replaceWithXml (getPresetFile (path), *xml); written.failed())
        return fail (written.getErrorMessage());

    return true;
}

bool PresetManager::savePresetTo (const juce::String& path, const PresetMeta& meta)
{
    // The empty path must be stopped here, because getPresetFile would turn it into "Untitled" and
    // write there. The cache and the current preset change after the write succeeded, so a failed
    // save leaves both as they were.
    if (path.isEmpty() || ! writePresetState (path, meta))
        return false;

    metaCache.erase (path);
    currentPreset = path;
    return true;
}

bool PresetManager::savePreset (const juce::String& name, const juce::String& folder, const PresetMeta& meta)
{
    lastError.clear();
    return savePresetTo (resolveSaveTarget (name, folder), meta);
}

bool PresetManager::savePresetKeepingMeta (const juce::String& name, const juce::String& folder)
{
    // The metadata comes from the file the save will replace, so re-saving keeps it.
    lastError.clear();
    const auto path = resolveSaveTarget (name, folder);
    // getPresetMeta returns a copy before the file is replaced. If no preset exists at that path
    // yet, the copy is empty and the new file gets no artist, genre or tags.
    return path.isNotEmpty() && savePresetTo (path, getPresetMeta (path));
}

bool PresetManager::loadPreset (const juce::String& path)
{
    lastError.clear();

    juce::String reason;
    const auto xml = readPresetXml (getPresetFile (path), &reason);
    if (xml == nullptr)
        return fail ("The preset \"" + path + "\" could not be read: " + reason + ".");

    // Presets of older versions (a bare parameter tree) are accepted; the note-trigger switch
    // is the user's setting, not the preset's, so it survives the load.
    constexpr bool allowLegacy = true;
    constexpr bool keepMidiMode = true;

    // The validity test comes first, so an XML that yields no tree is never handed to the
    // processor. The current preset is set last, once the processor has accepted the state.
    const auto state = juce::ValueTree::fromXml (*xml);
    if (! state.isValid() || ! processor.restoreStateTree (state, allowLegacy, keepMidiMode))
        return fail ("The preset \"" + path + "\" holds no patch.");

    currentPreset = path;
    return true;
}

juce::String PresetManager::neighbourPreset (const juce::StringArray& list, const juce::String& current, bool forwards)
{
    const int count = list.size();
    if (count == 0)
        return {};

    // indexOf gives -1 for an unknown preset. In a list of three, forwards gives (-1 + 1) % 3 = 0,
    // the first; backwards treats -1 as 0 and gives (0 + 3 - 1) % 3 = 2, the last. Adding count
    // keeps the left side of % from going negative at index 0.
    const int index = list.indexOf (current);
    return forwards ? list[(index + 1) % count] : list[(juce::jmax (index, 0) + count - 1) % count];
}

bool PresetManager::loadNextPreset() { return stepPreset (true); }
bool PresetManager::loadPreviousPreset() { return stepPreset (false); }

bool PresetManager::stepPreset (bool forwards)
{
    // An empty current folder, such as favourites without entries, falls back to the whole
    // library, so stepping still finds something to load.
    auto list = getPresetsForFolder (currentFolder);
    if (list.isEmpty())
        list = getAllPresets();

    // A preset that cannot be loaded is stepped over, so one broken file never blocks the walk.
    auto from = currentPreset;
    // A failed load leaves currentPreset unchanged, so the walk advances through its own variable;
    // otherwise it would try the same neighbour again. As many attempts as entries means one full
    // round: from A in A, B, C it tries B, C and finally A itself. If all fail, the last reason
    // stays in lastError.
    for (int attempt = 0; attempt < list.size(); ++attempt)
    {
        from = neighbourPreset (list, from, forwards);
        if (loadPreset (from))
            return true;
    }
    return false;
}

//==============================================================================
void PresetManager::reloadFavourites()
{
    // The flag is reset along with the list, so a later reload of a repaired file makes saving
    // possible again. A missing file is no error: it means no favourites yet, and saving may
    // create it.
    favourites.clear();
    favouritesFileUnreadable = false;
    if (! favouritesFile.existsAsFile())
        return;

    // The size is checked before loading, to avoid pulling a huge file into memory, and again on
    // the bytes read, since the file may have grown in between.
    juce::MemoryBlock bytes;
    if (favouritesFile.getSize() > (juce::int64) maxFavouritesFileBytes || ! favouritesFile.loadFileAsData (bytes)
        || bytes.getSize() > maxFavouritesFileBytes)
    {
        // Kept as it is: writing the (empty) list over it would lose every entry.
        favouritesFileUnreadable = true;
        lastError = "The favourites file could not be read.";
        return;
    }

    // Lines end at CR LF, LF or CR; a line that could never name a preset is dropped.
    const auto* text = static_cast<const char*> (bytes.getData());
    const auto size = bytes.getSize();
    size_t lineStart = 0;

    // The loop runs one step past the last byte so that a final line without a line break is still
    // taken. For "A\r\nB" it adds "A" at index 1, sees a zero-length line between CR and LF at
    // index 2 and skips it, and adds "B" at index 4, the end.
    for (size_t i = 0; i <= size; ++i)
    {
        if (i < size && text[i] != '\r' && text[i] != '\n')
            continue;

        const auto length = i - lineStart;
        if (length > 0 && Thudvane::SafeText::isValidUtf8 (text + lineStart, length))
        {
            const auto line = juce::String::fromUTF8 (text + lineStart, (int) length);
            // Trimming serves the blank test alone; the line is stored with its spaces, because
            // entries are compared with preset paths as exact text.
            if (! line.trim().isEmpty() && Thudvane::SafeText::isPlainName (line))
                favourites.add (line);
        }

        lineStart = i + 1;
    }
}

bool PresetManager::saveFavourites()
{
    lastError.clear();

    // After a failed read the list in memory is empty or incomplete compared with the file, so
    // writing it would wipe the user's entries.
    if (favouritesFileUnreadable)
        return fail ("The favourites file could not be read, so it is left as it is.");

    // CR LF between entries and none after the last, as UTF-8 without a byte-order mark.
    juce::MemoryOutputStream text;
    text.writeText (favourites.joinIntoString ("\n"), false, false, "\r\n");

    if (const auto written = Thudvane::FileWrites::replaceWithData (favouritesFile, text.getData(), text.getDataSize());
        written.failed())
        return fail (written.getErrorMessage());

    return true;
}

//==============================================================================
void PresetManager::migrateLoosePresets()
{
    const auto loose = Paths::findEntries (presetsRoot, Paths::EntryKind::files, "*.xml", false, presetsRoot, true);
    if (loose.isEmpty())
        return;

    // Maps the old bare name of each moved preset to its new path, so that favourites and the
    // current preset can follow it below.
    std::map<juce::String, juce::String> renamed;
    for (const auto& file : loose)
    {
        // A file that cannot be read, or names its folder with anything but plain text, goes
        // to "User" like any other.
        auto targetFolder = userFolderName;
        if (const auto xml = readPresetXml (file))
        {
            const auto bankName = xml->getStringAttribute (Keys::legacyBank).trim();
            // The bank name may hold slashes and then gives nested folders. One that is not plain
            // text, or sanitises to nothing, leaves "User" as the target.
            const auto bank = Thudvane::SafeText::isPlainName (bankName) ? sanitisePresetPath (bankName) : juce::String();
            if (bank.isNotEmpty())
                targetFolder = bank;
        }

        const auto name = file.getFileNameWithoutExtension();
        // The target must be a free path, because moveFileTo deletes a file already standing
        // there. A loose "Kick" with "User/Kick" present becomes "User/Kick (2)".
        const auto newPath = makeUniquePresetName (targetFolder, name);
        if (newPath.isEmpty())
            continue;  // a name with nothing legal in it stays where it is

        const auto target = getPresetFile (newPath);
        // The folder has to exist before the move. A move that fails is not recorded, so
        // favourites keep naming the file where it still lies.
        target.getParentDirectory().createDirectory();
        if (file.moveFileTo (target))
            renamed[name] = newPath;
    }

    bool favouritesChanged = false;
    for (auto& entry : favourites)
    {
        // An entry with a slash already names a preset in a folder and must not be confused with a
        // loose one of the same name.
        if (entry.containsChar ('/'))
            continue;
        if (const auto moved = renamed.find (entry); moved != renamed.end())
        {
            entry = moved->second;
            favouritesChanged = true;
        }
    }
    // The favourites file is rewritten just when an entry changed, so a start with nothing to
    // follow up leaves it untouched.
    if (favouritesChanged)
        saveFavourites();

    // The current preset starts as the bare "Init", so a loose "Init.xml" moved to "User/Init" is
    // followed here too.
    if (currentPreset.isNotEmpty() && ! currentPreset.containsChar ('/'))
        if (const auto moved = renamed.find (currentPreset); moved != renamed.end())
            currentPreset = moved->second;

    metaCache.clear();
}

void PresetManager::seedFirstRun()
{
    // The test is for an empty library, not for a first start: if every preset has been deleted,
    // the next construction seeds one again.
    if (! getAllPresets().isEmpty())
        return;

    // The preset holds whatever state the processor has at this moment. A constructor cannot
    // return false, so a failed write just leaves its message in lastError.
    if (const auto xml = processor.buildStateTree().createXml())
        if (const auto written = Thudvane::FileWrites::replaceWithXml (getPresetFile ("Factory/Init"), *xml); written.failed())
            lastError = written.getErrorMessage();
}
