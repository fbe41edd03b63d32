#include "processor/AppDataFolder.h"
#include "support/XErrorHandler.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Runs the tests on a JUCE message thread, with the application-data folder in a temporary
// place so no test touches the user's real presets, samples or settings.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    juce::ScopedJuceInitialiser_GUI juce;
    Thudvane::Testing::ignoreXErrors();

    const auto appData = juce::File::createTempFile ("thudvane-tests");
    appData.createDirectory();
    Thudvane::setAppDataFolderOverride (appData);

    const int result = RUN_ALL_TESTS();

    appData.deleteRecursively();
    return result;
}
