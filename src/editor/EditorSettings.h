#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Settings that belong to this computer rather than to a patch: "settings.xml" in the
// application-data folder, one attribute per setting. The only one so far is "renderer", the
// rendering engine of the plug-in window's peer (-1 = leave the window's own choice alone).
//
// How the editor uses it: parentHierarchyChanged() calls
//     Thudvane::applyRendererSetting (uiHost, *this);
// so the stored engine is applied whenever the editor gets a window; the help dialog reads and
// writes the choice itself.
//
// The file may have been edited or damaged by anyone: it is read through the checked XML reader,
// with a size cap, and whatever cannot be read counts as unset.
namespace Thudvane
{
class UiHost;

namespace SettingKeys
{
inline constexpr const char* renderer = "renderer";
}

// "settings.xml" in the application-data folder, which is created when missing.
juce::File getSettingsFile();

// The setting's attribute in the file's root element, or defaultValue when the file is missing,
// unreadable or lacks it. The root's tag is not examined.
juce::String readSetting (const juce::String& key, const juce::String& defaultValue);

// Stores one setting, keeping the others and the root's tag; a file that cannot be read is
// replaced by a fresh "THUDVANE_SETTINGS" element. A failed write leaves the old file and is
// otherwise ignored.
void writeSetting (const juce::String& key, const juce::String& value);

// The stored engine index: 0 or 1, else -1 (automatic), whatever the file holds.
int readRendererSetting();

// Switches the window of editor to the stored engine, when one is stored, the window exists and
// offers it, and it is not already running.
void applyRendererSetting (UiHost& uiHost, juce::Component& editor);
} // namespace Thudvane
