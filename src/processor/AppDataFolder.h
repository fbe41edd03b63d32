#pragma once

#include <juce_core/juce_core.h>

namespace Thudvane
{

// The "Thudvane" folder in the user's application-data directory, where presets, samples,
// favourites, settings and the update record live. Tests point it at a temporary folder.
juce::File getAppDataFolder();

// Overrides the folder for this process (an empty File restores the default).
void setAppDataFolderOverride (const juce::File& folder);

} // namespace Thudvane
