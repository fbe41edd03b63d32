/*
 * Builds the help dialog as a plain request, shows it through the UI host and acts on the answer
 * in a callback. The request alone decides whether an engine choice is offered; the callback reads
 * that choice only if it was. A changed choice is stored first, then applied to the editor's
 * window if the editor still exists, and the manual is opened last.
 */
#include "editor/HelpDialog.h"

#include "editor/EditorSettings.h"

namespace Thudvane
{
const char* const kManualPageUrl = THUDVANE_MANUAL_URL;

namespace
{
constexpr int kHelpLogoWidth = 200;
constexpr int kHelpOpenManualResult = 1;
// Names the combo box in the request and looks up its answer in the callback, so both must use
// this constant.
constexpr const char* kRendererComboName = "renderer";
} // namespace

juce::String helpVersionText()
{
    return juce::String ("Version:  ") + THUDVANE_VERSION_STRING;
}

int helpLogoHeight (const juce::Image& logo)
{
    if (! logo.isValid())
        return 0;

    // Multiplies before dividing to keep integer precision: a 300 x 100 logo gives 20000 / 300 =
    // 66.
    return std::max (1, (logo.getHeight() * kHelpLogoWidth) / std::max (logo.getWidth(), 1));
}

DialogRequest makeHelpDialogRequest (const juce::Image& logo, int engineCount, int rendererSetting)
{
    DialogRequest request;
    request.title = "THUDVANE";
    request.message = {};
    request.icon = juce::MessageBoxIconType::NoIcon;

    if (logo.isValid())
    {
        const auto height = helpLogoHeight (logo);
        // The logo is captured by value. juce::Image shares its pixels by reference count, so they
        // stay alive until the component is built.
        request.makeCustomComponent = [logo, height]() -> std::unique_ptr<juce::Component>
        {
            auto component = std::make_unique<juce::ImageComponent>();
            component->setImage (logo, juce::RectanglePlacement::centred);
            component->setSize (kHelpLogoWidth, height);
            return component;
        };
    }

    request.textBlocks.add (helpVersionText());

    // With fewer than two engines there is nothing to choose, and showHelpDialog takes the missing
    // combo box as the sign to leave the setting alone.
    if (engineCount >= 2)
    {
        request.textBlocks.add ("If the THUDVANE window flickers or tears, switch the graphics engine. This is a setting "
                                "for this computer only and takes effect when you reopen the plugin window.");
        // The setting is shifted by one to become a list index: -1, 0 and 1 select items 0, 1 and
        // 2. The callback subtracts the one again.
        request.comboBoxes.push_back ({ kRendererComboName,
                                        { "Automatic", "GDI (compatibility)", "Direct2D (default)" },
                                        juce::jlimit (-1, 1, rendererSetting) + 1,
                                        "Graphics engine" });
    }

    request.buttons.push_back ({ "Open Manual", kHelpOpenManualResult, {} });
    request.buttons.push_back ({ "Close", 0, juce::KeyPress (juce::KeyPress::escapeKey) });
    return request;
}

void showHelpDialog (UiHost& uiHost, juce::Component& editor, const juce::Image& logo)
{
    const auto engineCount = uiHost.getRenderingEngines (editor).size();
    auto request = makeHelpDialogRequest (logo, engineCount, readRendererSetting());
    // Read before the request is moved into showDialog.
    const bool offersEngineChoice = ! request.comboBoxes.empty();

    // The editor may be deleted while the dialog is open, so it is held weakly. uiHost is captured
    // by reference and has to outlive the dialog.
    juce::Component::SafePointer<juce::Component> safeEditor (&editor);
    uiHost.showDialog (editor, std::move (request),
                       [&uiHost, safeEditor, offersEngineChoice] (const DialogAnswer& answer)
                       {
                           // The engine choice is kept however the dialog closes, Escape included.
                           if (offersEngineChoice)
                           {
                               const auto choice = answer.comboIndex (kRendererComboName) - 1;
                               // An index outside the three items is dropped, and an unchanged
                               // choice causes no write.
                               if (choice >= -1 && choice <= 1 && choice != readRendererSetting())
                               {
                                   writeSetting (SettingKeys::renderer, juce::String (choice));

                                   // The choice is already stored, even if the editor is gone. For
                                   // "Automatic" the call below returns early and the running
                                   // engine stays.
                                   if (auto* owner = safeEditor.getComponent())
                                   {
                                       applyRendererSetting (uiHost, *owner);
                                       owner->repaint();
                                   }
                               }
                           }

                           if (answer.result == kHelpOpenManualResult)
                               uiHost.openUrl (juce::URL (kManualPageUrl));
                       });
}
} // namespace Thudvane
