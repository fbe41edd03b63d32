// The edits that change the preset library in place. Each one runs its tests before it touches
// anything, so a false result leaves the files, the favourites and the current values alone.

#include "PresetManager.h"

#include "processor/PresetPaths.h"

namespace Paths = Thudvane::PresetPaths;

namespace
{
const juce::String factoryFolderName { "Factory" };

// Moves a preset file, creating its new folder; a folder made for a move that then fails is
// taken away again.
bool movePresetFile (const juce::File& from, const juce::File& to)
{
    const auto folder = to.getParentDirectory();
    // Noted before the folder is created; afterwards a new folder could not be told from an old
    // one.
    const bool folderExisted = folder.isDirectory();
    folder.createDirectory();

    if (from.moveFileTo (to))
        return true;

    // deleteFile removes a folder only when it is empty, so nothing placed there in the meantime
    // is lost.
    if (! folderExisted)
        folder.deleteFile();
    return false;
}

// The slash keeps neighbours apart: "Bass/Deep" is below "Bass", but "Basses" is not.
bool isAtOrBelow (const juce::String& path, const juce::String& folder)
{
    return path == folder || path.startsWith (folder + "/");
}
} // namespace

// Runs after the file has moved and carries the bookkeeping over to the new path. The cached
// metadata is dropped instead of moved, and the favourites are written only if the preset was
// among them.
void PresetManager::replaceMovedPreset (const juce::String& oldPath, const juce::String& newPath)
{
    metaCache.erase (oldPath);

    if (favourites.contains (oldPath))
    {
        favourites.removeString (oldPath);
        favourites.addIfNotAlreadyThere (newPath);
        saveFavourites();
    }

    if (currentPreset == oldPath)
        currentPreset = newPath;
}

bool PresetManager::duplicateCurrentPreset()
{
    lastError.clear();

    // A current preset without a folder ("Init") is saved into "User", so the free name is
    // looked for there; looked for in the root it could name a preset that already exists.
    auto folder = getPresetFolder (currentPreset);
    if (folder.isEmpty())
        folder = userFolderName;

    // For "Keys/Warm" the name asked for is "Warm copy" in "Keys".
    const auto path = makeUniquePresetName (folder, getPresetName (currentPreset) + " copy");
    if (path.isEmpty())
        return false;

    // The copy goes through savePreset instead of duplicating the file on disk, and takes along
    // the metadata of the preset it came from.
    return savePreset (path, {}, getPresetMeta (currentPreset));
}

bool PresetManager::renamePreset (const juce::String& path, const juce::String& newName)
{
    // Cleared first, so a message from an earlier edit does not linger. The tests below refuse
    // without a text, while a failure on disk goes through fail with one.
    lastError.clear();
    if (isFactoryPreset (path))
        return false;

    const auto newLeaf = sanitisePresetPath (newName);
    // A slash would turn the rename into a move to another folder.
    if (newLeaf.isEmpty() || newLeaf.containsChar ('/'))
        return false;

    const auto folder = getPresetFolder (path);
    // "Keys/Warm" renamed to "Soft" becomes "Keys/Soft"; a preset in the root gets no leading
    // slash.
    const auto newPath = folder.isEmpty() ? newLeaf : folder + "/" + newLeaf;
    if (newPath == path)
        return false;

    const auto oldFile = getPresetFile (path);
    const auto newFile = getPresetFile (newPath);
    if (! oldFile.existsAsFile() || newFile.exists())
        return false;
    if (! movePresetFile (oldFile, newFile))
        return fail ("The preset \"" + path + "\" could not be renamed on disk.");

    // Only after the move on disk has succeeded, so the favourites and the current preset do not
    // point at a file that was never created.
    replaceMovedPreset (path, newPath);
    return true;
}

bool PresetManager::movePreset (const juce::String& path, const juce::String& targetFolder)
{
    lastError.clear();
    if (isFactoryPreset (path))
        return false;

    const auto target = sanitisePresetPath (targetFolder);
    const auto oldFile = getPresetFile (path);
    // Moving to the folder the preset is already in is refused before a new name is sought. An
    // empty target means the root.
    if (target == getPresetFolder (path) || ! oldFile.existsAsFile())
        return false;

    // Where renamePreset refuses a name in use, a move looks for a free one, so the last part of
    // the path may change as well as the folder.
    const auto newPath = makeUniquePresetName (target, getPresetName (path));
    if (newPath.isEmpty())
        return false;
    if (! movePresetFile (oldFile, getPresetFile (newPath)))
        return fail ("The preset \"" + path + "\" could not be moved on disk.");

    replaceMovedPreset (path, newPath);
    return true;
}

bool PresetManager::deletePreset (const juce::String& path)
{
    lastError.clear();
    const auto file = getPresetFile (path);
    if (isFactoryPreset (path) || ! file.existsAsFile())
        return false;
    if (! file.deleteFile())
        return fail ("The preset \"" + path + "\" could not be deleted from disk.");

    metaCache.erase (path);

    if (favourites.contains (path))
    {
        favourites.removeString (path);
        saveFavourites();
    }

    if (currentPreset == path)
    {
        // Asked for after the file is gone. Only the name of the current preset changes here; no
        // preset is loaded.
        const auto remaining = getAllPresets();
        currentPreset = remaining.isEmpty() ? juce::String ("Init") : remaining[0];
    }

    return true;
}

bool PresetManager::createFolder (const juce::String& folder)
{
    lastError.clear();
    const auto sanitised = sanitisePresetPath (folder);
    if (sanitised.isEmpty())
        return false;

    const auto directory = getFolderFile (sanitised);
    // An existing folder gives false without a message; only a failed creation reports the
    // system's reason.
    if (directory.isDirectory())
        return false;
    if (const auto created = directory.createDirectory(); created.failed())
        return fail ("The folder \"" + sanitised + "\" could not be created: " + created.getErrorMessage() + ".");
    return true;
}

bool PresetManager::renameFolder (const juce::String& folder, const juce::String& newName)
{
    lastError.clear();
    const auto oldPath = sanitisePresetPath (folder);
    const auto newLeaf = sanitisePresetPath (newName);
    if (oldPath.isEmpty() || newLeaf.isEmpty() || newLeaf.containsChar ('/') || oldPath == factoryFolderName)
        return false;

    const auto parent = getPresetFolder (oldPath);
    const auto newPath = parent.isEmpty() ? newLeaf : parent + "/" + newLeaf;
    const auto oldDirectory = getFolderFile (oldPath);
    const auto newDirectory = getFolderFile (newPath);

    if (! oldDirectory.isDirectory() || newPath == oldPath || newDirectory.exists())
        return false;
    if (! oldDirectory.moveFileTo (newDirectory))
        return fail ("The folder \"" + oldPath + "\" could not be renamed on disk.");

    // Changes a path below the renamed folder and tells whether it did. With "Bass" renamed to
    // "Low", "Bass/Deep" keeps its "/Deep" and becomes "Low/Deep", while "Bassline/Pad" stays as
    // it is.
    const auto rewrite = [&] (juce::String& path)
    {
        if (! path.startsWith (oldPath + "/"))
            return false;
        path = newPath + path.substring (oldPath.length());
        return true;
    };

    bool favouritesChanged = false;
    // rewrite stands on the left of the || so that it runs for every entry; the other way round,
    // the first change would stop the rest from being rewritten.
    for (auto& entry : favourites)
        favouritesChanged = rewrite (entry) || favouritesChanged;
    if (favouritesChanged)
        saveFavourites();

    rewrite (currentPreset);
    // The folder itself needs its own test, because rewrite matches only paths that continue with
    // a slash.
    if (currentFolder == oldPath)
        currentFolder = newPath;
    else
        rewrite (currentFolder);

    // The cache is keyed by preset path, so every entry below the old folder would be stale.
    metaCache.clear();
    return true;
}

bool PresetManager::deleteFolder (const juce::String& folder)
{
    lastError.clear();
    const auto sanitised = sanitisePresetPath (folder);
    if (sanitised.isEmpty() || sanitised == factoryFolderName)
        return false;

    const auto directory = getFolderFile (sanitised);
    // A folder that still lists presets is refused here, before the wider search for files of any
    // kind.
    if (! directory.isDirectory() || ! getPresetsInFolder (sanitised).isEmpty())
        return false;

    // Only a tree of empty folders goes: any file left in it may be something of the user's.
    if (! Paths::findEntries (directory, Paths::EntryKind::files, "*", true).isEmpty())
        return false;

    // The false argument keeps the deletion from following symbolic links out of the folder.
    if (! directory.deleteRecursively (false))
        return fail ("The folder \"" + sanitised + "\" could not be deleted from disk.");

    // A selection inside the deleted tree would name a folder that no longer exists, so it falls
    // back to allFolderName.
    if (isAtOrBelow (currentFolder, sanitised))
        currentFolder = allFolderName;
    return true;
}

bool PresetManager::setFavourite (const juce::String& path, bool on)
{
    lastError.clear();
    // An empty path counts as success, and nothing is written.
    if (path.isEmpty())
        return true;

    // Setting a favourite twice keeps one entry, and removing an absent one changes nothing. The
    // file is written in either case, and the result tells whether that worked.
    if (on)
        favourites.addIfNotAlreadyThere (path);
    else
        favourites.removeString (path);

    return saveFavourites();
}
