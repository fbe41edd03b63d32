#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

class ThudvaneAudioProcessor;

// The metadata of one preset.
struct PresetMeta
{
    juce::String artist;
    juce::String genre;
    juce::String tags;  // comma-separated
    juce::String notes;
};

// What a bank export or import did beyond its result, so the caller can tell the user exactly
// what did not travel.
struct BankReport
{
    int presetsWritten = 0;             // presets packed (export) or added to the library (import)
    int samplesWritten = 0;             // samples packed (export) or added to the sample library (import)
    juce::StringArray droppedSamples;   // samples the presets use that the bank or library did not get
    juce::StringArray skippedPresets;   // presets that could not be read, named or written
    juce::String failure;               // why nothing was written; empty when the bank was written
};

// The user's preset library on disk: one XML file per preset in a folder tree below "Presets",
// the favourites list, per-preset metadata, the current preset and folder, the library edits and
// the bank files. Message thread only; the editor owns one for as long as it is open.
//
// A preset path names a preset relative to the preset root with '/' between folder levels and
// without the ".xml" extension ("Factory/Init", "User/Drums/Kick"); a folder path is the same
// without the name. Every path is sanitised before it touches the disk, so no name reaches
// outside the preset root.
//
// Files are read through the checked XML reader (a preset file may hold 20 MB) and written
// through a temporary file that replaces the old one only when complete, so a full or read-only
// disk never leaves a cut file behind nor reports a write that did not happen.
class PresetManager
{
public:
    explicit PresetManager (ThudvaneAudioProcessor& processor);

    // The pseudo-folders of the browser, never folders on disk, and the default folder of saved
    // and migrated presets.
    static const juce::String allFolderName;
    static const juce::String favouritesFolderName;
    static const juce::String userFolderName;

    //==============================================================================
    // Path helpers.
    // The folder every preset path is relative to; nothing the library writes lies outside it.
    const juce::File& getPresetsRoot() const noexcept { return presetsRoot; }
    static juce::String sanitisePresetPath (const juce::String& path);
    juce::File getPresetFile (const juce::String& path) const;
    static juce::String getPresetName (const juce::String& path);
    static juce::String getPresetFolder (const juce::String& path);
    static juce::String getNameRelativeToFolder (const juce::String& folder, const juce::String& path);
    static juce::String joinPresetPath (const juce::String& folder, const juce::String& name);
    static bool isPseudoFolder (const juce::String& folder);
    static bool isFactoryPreset (const juce::String& path);

    // The first free path for name in folder: name, then "name (2)", "name (3)" ... Empty when
    // the name sanitises to nothing or no free path is found.
    juce::String makeUniquePresetName (const juce::String& folder, const juce::String& name) const;

    //==============================================================================
    // Library queries. Lists are rescanned on every call; they are sorted ignoring case.
    juce::StringArray getPresetsInFolder (const juce::String& folder) const;
    juce::StringArray getAllPresets() const;
    juce::StringArray getPresetsForFolder (const juce::String& folder) const;
    juce::StringArray listSubfolders() const;
    juce::StringArray getFolderList() const;
    juce::StringArray searchPresets (const juce::String& query, const juce::String& folder);

    PresetMeta getPresetMeta (const juce::String& path);
    bool setPresetMeta (const juce::String& path, const PresetMeta& meta);
    juce::StringArray getAllArtists();
    juce::StringArray getAllGenres();
    juce::StringArray getAllTags();
    static juce::StringArray splitTags (const PresetMeta& meta);

    //==============================================================================
    // Saving and loading. A false result means nothing changed: neither the patch, nor the
    // current preset, nor an existing preset file.
    bool savePreset (const juce::String& name, const juce::String& folder, const PresetMeta& meta);
    bool savePresetKeepingMeta (const juce::String& name, const juce::String& folder);
    bool loadPreset (const juce::String& path);
    bool loadNextPreset();
    bool loadPreviousPreset();

    // The preset next to current in list, wrapping around: forwards from a preset not in the
    // list gives the first entry, backwards the last. Empty for an empty list.
    static juce::String neighbourPreset (const juce::StringArray& list, const juce::String& current, bool forwards);

    // Lines that are not valid UTF-8 or hold control characters are dropped when reading. A
    // favourites file that cannot be read at all is never overwritten: saving then fails.
    void reloadFavourites();
    bool saveFavourites();

    // Why the last operation failed, or what it could not write along the way (a successful
    // rename whose favourites file could not be rewritten): a sentence the views can show.
    // Empty after an operation that wrote and read everything it meant to, and after a refusal
    // by one of the rules the caller knows (a factory preset, a name already taken).
    const juce::String& getLastError() const noexcept { return lastError; }

    //==============================================================================
    // Library edits. A false result means the edit was refused or the file system failed, and
    // nothing changed.
    bool duplicateCurrentPreset();
    bool renamePreset (const juce::String& path, const juce::String& newName);
    bool movePreset (const juce::String& path, const juce::String& targetFolder);
    bool deletePreset (const juce::String& path);
    bool createFolder (const juce::String& folder);
    bool renameFolder (const juce::String& folder, const juce::String& newName);
    bool deleteFolder (const juce::String& folder);

    // False when the favourites file could not be rewritten; the list in memory keeps the change.
    bool setFavourite (const juce::String& path, bool on);

    //==============================================================================
    // Bank files. Export is true only when the bank was written holding every preset of the
    // folder and every library sample they use; a bank missing a sample (unreadable, or too
    // large for a bank) is still written so the presets travel, and the report names what was
    // dropped. Import gives the library folder that received the presets, or empty when nothing
    // was written: a bank carrying a malformed sample or a name that is not plain text is
    // refused whole, and a write that fails takes back every file the import wrote.
    bool exportBank (const juce::String& folder, const juce::File& target, BankReport* report = nullptr);
    juce::String importBank (const juce::File& source, BankReport* report = nullptr);

    //==============================================================================
    // Read by the editor; the editor and the browser also set currentFolder.
    juce::String currentPreset { "Init" };
    juce::String currentFolder { allFolderName };
    juce::StringArray favourites;

private:
    ThudvaneAudioProcessor& processor;
    juce::File presetsRoot;
    juce::File favouritesFile;
    bool favouritesFileUnreadable = false;
    std::map<juce::String, PresetMeta> metaCache;
    juce::String lastError;

    bool fail (const juce::String& reason);
    std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file, juce::String* reason = nullptr) const;

    juce::File getFolderFile (const juce::String& sanitisedFolder) const;
    juce::String resolveSaveTarget (const juce::String& name, const juce::String& folder) const;
    bool writePresetState (const juce::String& path, const PresetMeta& meta);
    bool savePresetTo (const juce::String& path, const PresetMeta& meta);
    bool stepPreset (bool forwards);
    void migrateLoosePresets();
    void seedFirstRun();
    void replaceMovedPreset (const juce::String& oldPath, const juce::String& newPath);
    juce::StringArray collectDistinctMeta (juce::String PresetMeta::*field);

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
