/*
 * Builds the preset browser's dialogs as plain request values and shows none of them itself. The
 * public functions choose the wording and pass it to a few shared builders, so name prompts and
 * deletion questions keep the same buttons and keys. The caller shows the request and acts on the
 * answer; nothing on disk is changed here.
 */
#include "overlays/PresetBrowserDialogs.h"

#include "processor/PresetManager.h"

namespace Thudvane::PresetBrowserDialogs
{
namespace
{
juce::String quotedPath (const juce::String& path)
{
    return "\"" + path + "\"";
}

// The common base of the browser's own dialogs: no icon and no buttons yet, so each caller has to
// add its buttons.
DialogRequest browserDialog (const juce::String& title, const juce::String& message)
{
    DialogRequest request;
    request.title = title;
    request.message = message;
    request.icon = juce::MessageBoxIconType::NoIcon;
    return request;
}

// The entry is keyed "name", the same key saveHere uses for its first field, so whoever reads the
// answer depends on that spelling.
DialogRequest nameDialog (const juce::String& title, const juce::String& message, const juce::String& initialName,
                          const juce::String& confirmText)
{
    auto request = browserDialog (title, message);
    request.textFields.push_back ({ "name", initialName, {} });
    request.addConfirmAndCancel (confirmText);
    return request;
}

DialogRequest deleteQuestion (const juce::String& title, const juce::String& message)
{
    auto request = browserDialog (title, message);
    // No key confirms a deletion: Return must not remove anything by accident.
    request.buttons.push_back ({ "Delete", 1, {} });
    // Escape gives 0, the cancel result, while deletion needs the 1 of the other button.
    request.buttons.push_back ({ "Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey) });
    return request;
}
} // namespace

// The empty test covers the case of no folder chosen, which is not a pseudo-folder but has no
// place on disk either.
bool isRealFolder (const juce::String& folder)
{
    return folder.isNotEmpty() && ! PresetManager::isPseudoFolder (folder);
}

juce::String defaultSaveFolder (const juce::String& currentPreset)
{
    const auto folder = PresetManager::getPresetFolder (currentPreset);
    return folder.isNotEmpty() ? folder : PresetManager::userFolderName;
}

DialogRequest newFolder (const juce::String& currentFolder)
{
    // With a pseudo-folder or nothing selected there is no parent to name, so the message speaks
    // of the root.
    const auto message = isRealFolder (currentFolder)
                             ? "Creates a folder inside " + quotedPath (currentFolder) + "."
                             : juce::String ("Creates a folder in the Presets root.");
    return nameDialog ("New Folder", message, {}, "Create");
}

DialogRequest renamePreset (const juce::String& presetPath)
{
    return nameDialog ("Rename Preset", {}, PresetManager::getPresetName (presetPath), "Rename");
}

// The field starts with the folder's name as getPresetName derives it, not with the path passed
// in.
DialogRequest renameFolder (const juce::String& folder)
{
    return nameDialog ("Rename Folder", {}, PresetManager::getPresetName (folder), "Rename");
}

DialogRequest deletePreset (const juce::String& presetPath)
{
    return deleteQuestion ("Delete Preset", "Delete the preset " + quotedPath (PresetManager::getPresetName (presetPath))
                                                + "? This cannot be undone.");
}

// Quotes the path as given, unlike deletePreset, which shows only the name.
DialogRequest deleteFolder (const juce::String& folder)
{
    return deleteQuestion ("Delete Folder",
                           "Delete the folder " + quotedPath (folder) + "? Only an empty folder can be deleted.");
}

DialogRequest saveHere (const juce::String& currentFolder, const juce::String& currentPreset)
{
    // Outside a real folder the store puts a bare name beside the current preset (or into the
    // user folder), so the message names that folder rather than the root.
    const auto target = isRealFolder (currentFolder) ? currentFolder : defaultSaveFolder (currentPreset);

    // With "All" selected and a current preset whose folder is Bass, this reads: Saves the current
    // patch into "Bass".
    auto request = browserDialog ("Save Preset", "Saves the current patch into " + quotedPath (target) + ".");
    request.textFields.push_back ({ "name", PresetManager::getPresetName (currentPreset), "Name:" });
    // Only the name is prefilled from the current preset. Artist, genre and tags start empty, so
    // existing details are not carried over.
    request.textFields.push_back ({ "artist", {}, "Artist:" });
    request.textFields.push_back ({ "genre", {}, "Genre:" });
    request.textFields.push_back ({ "tags", {}, "Tags:" });
    request.addConfirmAndCancel ("Save");
    return request;
}

// Needed because deleteFolder's question is asked before it is known whether the folder is empty.
DialogRequest folderNotDeleted()
{
    return DialogRequest::messageBox (juce::MessageBoxIconType::WarningIcon, "Delete Folder",
                                      "That folder still contains presets, so it wasn't deleted. "
                                      "Delete or move those first.");
}
} // namespace Thudvane::PresetBrowserDialogs
