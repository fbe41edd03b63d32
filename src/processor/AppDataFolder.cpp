/*
 * Picks the data folder afresh on each call, letting a process-wide override, guarded by one lock,
 * win over the per-user default.
 */
#include "AppDataFolder.h"

namespace Thudvane
{
namespace
{
juce::CriticalSection& overrideLock()
{
    // Built on first use, so static initialisers elsewhere can already lock it.
    static juce::CriticalSection lock;
    return lock;
}

juce::File& overrideFolder()
{
    static juce::File folder;
    return folder;
}
} // namespace

juce::File getAppDataFolder()
{
    // Held until the returned File is copied out.
    const juce::ScopedLock sl (overrideLock());

    if (overrideFolder() != juce::File())
        return overrideFolder();

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Thudvane");
}

void setAppDataFolderOverride (const juce::File& folder)
{
    const juce::ScopedLock sl (overrideLock());
    overrideFolder() = folder;
}

} // namespace Thudvane
