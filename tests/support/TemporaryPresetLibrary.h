#pragma once

#include "processor/AppDataFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <initializer_list>
#include <utility>

// An application folder of its own for one test, so the preset views work on a library the test
// builds and never on another test's (or the user's) presets. The previous folder comes back when
// it goes.
class TemporaryPresetLibrary
{
public:
    TemporaryPresetLibrary()
        : previous (Thudvane::getAppDataFolder()),
          folder (previous.getNonexistentChildFile ("presetviews", {}, false))
    {
        folder.createDirectory();
        Thudvane::setAppDataFolderOverride (folder);
    }

    ~TemporaryPresetLibrary()
    {
        Thudvane::setAppDataFolderOverride (previous);
        folder.deleteRecursively();
    }

    juce::File appFolder() const { return folder; }
    juce::File root() const { return folder.getChildFile ("Presets"); }
    juce::File presetFile (const juce::String& path) const { return root().getChildFile (path + ".xml"); }

    using Attributes = std::initializer_list<std::pair<const char*, juce::String>>;

    // A small preset: the state root with the given attributes and a LAYOUT with the given ones.
    void writePreset (const juce::String& path, Attributes rootAttributes = {}, Attributes layoutAttributes = {}) const
    {
        juce::XmlElement state ("THUDVANE_STATE");
        for (const auto& [name, value] : rootAttributes)
            state.setAttribute (name, value);

        auto* layout = state.createNewChildElement ("LAYOUT");
        for (const auto& [name, value] : layoutAttributes)
            layout->setAttribute (name, value);
        state.createNewChildElement ("CONNECTIONS");

        const auto file = presetFile (path);
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (state.writeTo (file));
    }

    // A root attribute of a preset file as it is on disk now.
    juce::String fileAttribute (const juce::String& path, const char* attribute) const
    {
        const auto xml = juce::parseXML (presetFile (path));
        return xml != nullptr ? xml->getStringAttribute (attribute) : juce::String ("<unreadable>");
    }

    juce::String fileNotes (const juce::String& path) const
    {
        const auto xml = juce::parseXML (presetFile (path));
        const auto* layout = xml != nullptr ? xml->getChildByName ("LAYOUT") : nullptr;
        return layout != nullptr ? layout->getStringAttribute ("projectNotes") : juce::String ("<unreadable>");
    }

    // Whether a name typed as "../x" or "../../x" made a file or folder above the library.
    bool somethingAbove (const juce::String& name) const
    {
        for (const auto& above : { folder, folder.getParentDirectory() })
            if (above.getChildFile (name).exists() || above.getChildFile (name + ".xml").exists())
                return true;
        return false;
    }

private:
    juce::File previous, folder;
};
