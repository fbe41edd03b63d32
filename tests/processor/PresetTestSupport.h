#pragma once

#include "processor/AppDataFolder.h"
#include "processor/PresetManager.h"
#include "support/ProcessorFixture.h"

#include <initializer_list>
#include <utility>

// Every test gets its own empty application folder, so no test sees another's presets, samples
// or favourites; one processor serves the whole suite.
class PresetLibraryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { sharedProcessor = makeProcessor().release(); }
    static void TearDownTestSuite()
    {
        delete sharedProcessor;
        sharedProcessor = nullptr;
    }

    void SetUp() override
    {
        previousFolder = Thudvane::getAppDataFolder();
        appFolder = previousFolder.getNonexistentChildFile ("library", {}, false);
        ASSERT_TRUE (appFolder.createDirectory().wasOk());
        Thudvane::setAppDataFolderOverride (appFolder);
    }

    void TearDown() override
    {
        Thudvane::setAppDataFolderOverride (previousFolder);
        appFolder.deleteRecursively();
    }

    ThudvaneAudioProcessor& processor() { return *sharedProcessor; }
    std::unique_ptr<PresetManager> makeManager() { return std::make_unique<PresetManager> (*sharedProcessor); }

    juce::File presetsRoot() const { return appFolder.getChildFile ("Presets"); }
    juce::File samplesFolder() const { return appFolder.getChildFile ("Samples"); }
    juce::File favouritesFile() const { return appFolder.getChildFile ("favorites.txt"); }
    juce::File presetFile (const juce::String& path) const { return presetsRoot().getChildFile (path + ".xml"); }

    using Attributes = std::initializer_list<std::pair<const char*, juce::String>>;

    // A small preset file: a state root with the given attributes and a LAYOUT element holding
    // the given attributes (leave layout out with withLayout false).
    void writePreset (const juce::String& path, Attributes rootAttributes = {}, Attributes layoutAttributes = {},
                      bool withLayout = true) const
    {
        juce::XmlElement root ("THUDVANE_STATE");
        for (const auto& [name, value] : rootAttributes)
            root.setAttribute (name, value);

        if (withLayout)
        {
            auto* layout = root.createNewChildElement ("LAYOUT");
            for (const auto& [name, value] : layoutAttributes)
                layout->setAttribute (name, value);
        }
        root.createNewChildElement ("CONNECTIONS");

        const auto file = presetFile (path);
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (root.writeTo (file));
    }

    void writeText (const juce::File& file, const juce::String& text) const
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
    }

    // Every file below the application folder, as paths relative to it.
    juce::StringArray allFiles() const
    {
        juce::StringArray files;
        for (const auto& file : appFolder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
            files.add (file.getRelativePathFrom (appFolder));
        files.sort (false);
        return files;
    }

    juce::File previousFolder, appFolder;

private:
    static inline ThudvaneAudioProcessor* sharedProcessor = nullptr;
};
