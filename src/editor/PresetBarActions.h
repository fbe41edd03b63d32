#pragma once

#include "processor/PresetManager.h"
#include "ui/UiHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Thudvane
{
// What the top bar's preset controls do: switch the bank, load a preset, flag it as a favourite,
// step through presets, and the dialogs behind "Save As" and "..." (rename, delete, bank export
// and import). The editor owns one and forwards its controls' handlers here; the editor's boxes
// and star are refreshed through the callbacks, so the handlers run without the editor in tests.
//
// Every dialog, menu and chooser names the owner component, so none of their callbacks runs once
// the owner is gone.
class PresetBarActions
{
public:
    struct Callbacks
    {
        std::function<void()> refreshBankBox;
        std::function<void()> refreshPresetBox;     // also updates the star
        std::function<void()> updateFavouriteStar;
        std::function<void()> returnToMainView;     // the canvas leaves any open group
    };

    PresetBarActions (PresetManager& presetManager, UiHost& uiHost, juce::Component& owner,
                      std::unique_ptr<juce::FileChooser>& fileChooser, Callbacks callbacks);

    // The bank box shows folderText now: it becomes the current folder; nothing is loaded.
    void bankChosen (const juce::String& folderText);

    // The preset box shows presetText now: that preset is loaded.
    void presetChosen (const juce::String& presetText);

    void toggleFavourite();
    void stepPreset (bool forwards);

    void showSaveAsDialog();
    void showPresetMenu (juce::Component* menuButton);
    void showRenamePresetDialog();
    void showDeletePresetConfirm();
    void showExportBankDialog();
    void showImportBankDialog();

    // The folder the export suggests its file in; the user's documents unless a test moves it.
    juce::File exportFolder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    static const juce::String bankExtension;

    // The bank an export writes: the current folder, or the current preset's folder when the
    // current folder is a pseudo-folder. Empty when there is none.
    static juce::String bankToExport (const PresetManager& presetManager);

private:
    void refreshBoxes();
    void call (const std::function<void()>& fn) const
    {
        if (fn)
            fn();
    }

    PresetManager& presetManager;
    UiHost& uiHost;
    juce::Component& owner;
    std::unique_ptr<juce::FileChooser>& fileChooser;
    Callbacks callbacks;

    JUCE_DECLARE_NON_COPYABLE (PresetBarActions)
};

// The texts of the result notices, from what the store reported.
namespace PresetBarMessages
{
DialogRequest exportResult (const juce::String& bank, bool ok, const BankReport& report, bool nothingReadable);
DialogRequest importFailed (const BankReport& report);
DialogRequest importIncomplete (const juce::String& folder, const BankReport& report);
} // namespace PresetBarMessages
} // namespace Thudvane
