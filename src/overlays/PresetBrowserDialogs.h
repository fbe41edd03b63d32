#pragma once

#include "ui/UiHost.h"

// The preset browser's dialogs as the window seam shows them: titles, messages, fields and
// buttons. Pure functions of the paths they name, so the top bar shares the preset deletion
// question and tests read every text without a window.
namespace Thudvane::PresetBrowserDialogs
{
// A folder on disk, as opposed to nothing or one of the pseudo-folders "All" and "★ Favorites".
bool isRealFolder (const juce::String& folder);

// The folder a preset saved with a bare name lands in when no real folder is chosen: the current
// preset's folder, else the user folder.
juce::String defaultSaveFolder (const juce::String& currentPreset);

DialogRequest newFolder (const juce::String& currentFolder);
DialogRequest renamePreset (const juce::String& presetPath);
DialogRequest renameFolder (const juce::String& folder);
DialogRequest deletePreset (const juce::String& presetPath);
DialogRequest deleteFolder (const juce::String& folder);
DialogRequest saveHere (const juce::String& currentFolder, const juce::String& currentPreset);

// The notice after a refused folder deletion.
DialogRequest folderNotDeleted();
} // namespace Thudvane::PresetBrowserDialogs
