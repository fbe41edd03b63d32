#include "editor/EditorSettings.h"

#include "processor/AppDataFolder.h"
#include "processor/FileWrites.h"
#include "processor/SafeXml.h"
#include "ui/UiHost.h"

namespace Thudvane
{
namespace
{
// Our own file is a single short element; anything far larger is not ours.
constexpr size_t kMaxSettingsFileBytes = 64 * 1024;

std::unique_ptr<juce::XmlElement> readSettingsElement()
{
    const auto file = getSettingsFile();
    if (! file.existsAsFile())
        return {};

    return SafeXml::parseFile (file, kMaxSettingsFileBytes);
}

// Plain decimal integer text, optionally signed; "1.5", "1x" or "" are not numbers.
bool isDecimalInteger (const juce::String& text)
{
    auto digits = text.trim();
    if (digits.startsWithChar ('-'))
        digits = digits.substring (1);

    return digits.isNotEmpty() && digits.length() <= 9 && digits.containsOnly ("0123456789");
}
} // namespace

juce::File getSettingsFile()
{
    const auto folder = getAppDataFolder();
    (void) folder.createDirectory();
    return folder.getChildFile ("settings.xml");
}

juce::String readSetting (const juce::String& key, const juce::String& defaultValue)
{
    const auto settings = readSettingsElement();
    if (settings == nullptr || ! settings->hasAttribute (key))
        return defaultValue;

    return settings->getStringAttribute (key);
}

void writeSetting (const juce::String& key, const juce::String& value)
{
    auto settings = readSettingsElement();
    if (settings == nullptr)
        settings = std::make_unique<juce::XmlElement> ("THUDVANE_SETTINGS");

    settings->setAttribute (key, value);
    (void) FileWrites::replaceWithXml (getSettingsFile(), *settings);
}

int readRendererSetting()
{
    const auto text = readSetting (SettingKeys::renderer, "-1");
    if (! isDecimalInteger (text))
        return -1;

    const auto index = text.trim().getIntValue();
    return index == 0 || index == 1 ? index : -1;
}

void applyRendererSetting (UiHost& uiHost, juce::Component& editor)
{
    const auto index = readRendererSetting();
    if (index < 0)
        return;

    // A component without a window offers no engines, so this also stops without a peer.
    if (index >= uiHost.getRenderingEngines (editor).size())
        return;

    if (uiHost.getCurrentRenderingEngine (editor) != index)
        uiHost.setRenderingEngine (editor, index);
}
} // namespace Thudvane
