/*
 * Carries out the preset and bank commands of the top bar: choosing, stepping, marking favourites,
 * saving, renaming, deleting, exporting and importing. A command changes the preset manager first
 * and runs the editor's callbacks afterwards, so whatever they redraw can read the new state.
 * Commands that need an answer build a request, hand it to the UI host and finish in a lambda.
 * Those lambdas capture this object, which therefore has to be alive when the answer arrives. The
 * message builders only turn a bank report into a dialog and touch no state.
 */
#include "editor/PresetBarActions.h"

#include "overlays/PresetBrowserDialogs.h"

namespace Thudvane
{
// The leading dot belongs to the value, because file names and chooser patterns append it
// directly, as in "*.tvane-bank".
const juce::String PresetBarActions::bankExtension { ".tvane-bank" };

namespace
{
enum PresetMenuItem
{
    // Ids start at 1 because a JUCE popup menu reports 0 when it is dismissed without a choice.
    renameItem = 1,
    deleteItem = 2,
    factoryNoteItem = 3,
    exportBankItem = 4,
    importBankItem = 5
};

juce::String quotedBank (const juce::String& bank)
{
    return "\"" + bank + "\"";
}

// What a bank left behind, one line per kind; empty when everything travelled.
juce::String leftOutLines (const BankReport& report)
{
    // Joining puts a line break only between entries. Skipped presets A and B with no dropped
    // samples give the single line "Presets left out: A, B".
    juce::StringArray lines;
    if (! report.skippedPresets.isEmpty())
        lines.add ("Presets left out: " + report.skippedPresets.joinIntoString (", "));
    if (! report.droppedSamples.isEmpty())
        lines.add ("Samples left out: " + report.droppedSamples.joinIntoString (", "));
    return lines.joinIntoString ("\n");
}

// The store's write failures say so in these words; every other failure of an import is a file
// that is not a usable bank.
bool isWriteFailure (const BankReport& report)
{
    // A case-sensitive text match: if the store's wording changes, importFailed will describe a
    // write failure as an invalid file.
    return report.failure.contains ("could not be written");
}
} // namespace

namespace PresetBarMessages
{
// The order of the tests decides the message. Full success comes first, then a partial export,
// recognised by at least one preset written although ok is false. Only with nothing written does
// it matter whether the bank held no readable preset or the file itself failed, and just that last
// case shows the store's failure text.
DialogRequest exportResult (const juce::String& bank, bool ok, const BankReport& report, bool nothingReadable)
{
    using Icon = juce::MessageBoxIconType;
    const juce::String title ("Export bank");

    if (ok)
        return DialogRequest::messageBox (Icon::InfoIcon, title, "Bank " + quotedBank (bank) + " exported.");

    if (report.presetsWritten > 0)
        return DialogRequest::messageBox (Icon::WarningIcon, title,
                                          "Bank " + quotedBank (bank) + " exported, but not completely.\n"
                                              + leftOutLines (report));

    if (nothingReadable)
        return DialogRequest::messageBox (Icon::WarningIcon, title, "No presets found in bank " + quotedBank (bank) + ".");

    return DialogRequest::messageBox (Icon::WarningIcon, title,
                                      "The bank file could not be written, so bank " + quotedBank (bank)
                                          + " was not exported.\n" + report.failure);
}

DialogRequest importFailed (const BankReport& report)
{
    using Icon = juce::MessageBoxIconType;
    if (isWriteFailure (report))
        return DialogRequest::messageBox (Icon::WarningIcon, "Import bank",
                                          "The bank could not be written to the preset library, so nothing was "
                                          "imported.\n" + report.failure);

    return DialogRequest::messageBox (Icon::WarningIcon, "Import bank", "That file isn't a valid .tvane-bank.");
}

// Expects at least one skipped preset or dropped sample in the report; with neither, the message
// would end after its first sentence with nothing listed.
DialogRequest importIncomplete (const juce::String& folder, const BankReport& report)
{
    return DialogRequest::messageBox (juce::MessageBoxIconType::WarningIcon, "Import bank",
                                      "Bank imported into " + quotedBank (folder) + ", but not completely.\n"
                                          + leftOutLines (report));
}
} // namespace PresetBarMessages

//==============================================================================
PresetBarActions::PresetBarActions (PresetManager& manager, UiHost& host, juce::Component& ownerComponent,
                                    std::unique_ptr<juce::FileChooser>& chooserHolder, Callbacks callbacksToUse)
    : presetManager (manager), uiHost (host), owner (ownerComponent), fileChooser (chooserHolder),
      callbacks (std::move (callbacksToUse))
{
}

void PresetBarActions::refreshBoxes()
{
    call (callbacks.refreshBankBox);
    call (callbacks.refreshPresetBox);
}

// A pseudo folder such as a filtered list is not a bank that can be exported, so the bank of the
// loaded preset stands in for it. The result can still be empty, which the export dialog answers
// with a message instead of a chooser.
juce::String PresetBarActions::bankToExport (const PresetManager& manager)
{
    auto bank = manager.currentFolder;
    if (bank.isEmpty() || PresetManager::isPseudoFolder (bank))
        bank = PresetManager::getPresetFolder (manager.currentPreset);
    return bank;
}

//==============================================================================
void PresetBarActions::bankChosen (const juce::String& folderText)
{
    if (folderText.isEmpty() || folderText == presetManager.currentFolder)
        return;

    // Only the folder being browsed changes here; the loaded preset and its sound stay as they
    // are.
    presetManager.currentFolder = folderText;
    call (callbacks.refreshPresetBox);
}

void PresetBarActions::presetChosen (const juce::String& presetText)
{
    // Picking the preset that is already loaded does nothing, so it is not reloaded over the
    // current patch.
    if (presetText.isEmpty() || presetText == presetManager.currentPreset)
        return;

    presetManager.loadPreset (presetText);
    call (callbacks.returnToMainView);
    call (callbacks.refreshPresetBox);
}

void PresetBarActions::toggleFavourite()
{
    const auto path = presetManager.currentPreset;
    if (path.isEmpty())
        return;

    presetManager.setFavourite (path, ! presetManager.favourites.contains (path));
    call (callbacks.updateFavouriteStar);
    call (callbacks.refreshBankBox);
    // The preset box lists the favourites only while their folder is selected; in other folders
    // this change leaves its contents alone.
    if (presetManager.currentFolder == PresetManager::favouritesFolderName)
        call (callbacks.refreshPresetBox);
}

void PresetBarActions::stepPreset (bool forwards)
{
    if (forwards)
        presetManager.loadNextPreset();
    else
        presetManager.loadPreviousPreset();

    call (callbacks.returnToMainView);
    call (callbacks.refreshPresetBox);
}

//==============================================================================
void PresetBarActions::showSaveAsDialog()
{
    const auto current = presetManager.currentPreset;

    DialogRequest request;
    request.title = "Save preset";
    request.message = "Preset name and bank:";
    request.textFields.push_back ({ "name", current, {} });
    request.textFields.push_back ({ "bank", PresetManager::getPresetFolder (current), {} });
    request.addConfirmAndCancel ("Save");
    // Return in either field answers with 1, the one result the lambda below accepts.
    request.submitOnReturn = { "name", "bank" };
    request.submitResult = 1;

    uiHost.showDialog (owner, std::move (request), [this] (const DialogAnswer& answer)
    {
        if (answer.result != 1)
            return;

        // Trimming comes before the test, so a name of spaces alone counts as empty and saves
        // nothing. An empty bank is passed on to the manager.
        const auto name = answer.text ("name").trim();
        const auto bank = answer.text ("bank").trim();
        if (name.isEmpty())
            return;

        presetManager.savePresetKeepingMeta (name, bank);
        refreshBoxes();
    });
}

void PresetBarActions::showRenamePresetDialog()
{
    const auto path = presetManager.currentPreset;
    // The menu already greys this entry out for factory presets; the check here also covers calls
    // that do not come through the menu.
    if (PresetManager::isFactoryPreset (path))
        return;

    DialogRequest request;
    request.title = "Rename preset";
    request.message = "New name:";
    request.textFields.push_back ({ "name", PresetManager::getPresetName (path), {} });
    request.addConfirmAndCancel ("Rename");
    request.submitOnReturn = { "name" };
    request.submitResult = 1;

    // The path is captured by value when the dialog opens, so the rename applies to that preset
    // even if another one is loaded before the answer.
    uiHost.showDialog (owner, std::move (request), [this, path] (const DialogAnswer& answer)
    {
        if (answer.result != 1)
            return;

        const auto newName = answer.text ("name").trim();
        if (newName.isEmpty())
            return;

        presetManager.renamePreset (path, newName);
        call (callbacks.refreshPresetBox);
    });
}

void PresetBarActions::showDeletePresetConfirm()
{
    // Deleting the loaded preset makes another one current, so every deletion is asked for: a
    // second one must never remove that other preset unseen.
    const auto path = presetManager.currentPreset;
    if (PresetManager::isFactoryPreset (path))
        return;

    // Question and deletion use the same captured path, so the preset named to the user is the one
    // removed.
    uiHost.showDialog (owner, PresetBrowserDialogs::deletePreset (path), [this, path] (const DialogAnswer& answer)
    {
        if (answer.result != 1)
            return;

        presetManager.deletePreset (path);
        refreshBoxes();
    });
}

void PresetBarActions::showPresetMenu (juce::Component* menuButton)
{
    const bool factory = PresetManager::isFactoryPreset (presetManager.currentPreset);

    juce::PopupMenu menu;
    menu.addItem (renameItem, "Rename...", ! factory);
    menu.addItem (deleteItem, "Delete", ! factory);
    // Added disabled, so it serves as an explanation and has no case in the switch below.
    if (factory)
        menu.addItem (factoryNoteItem, "(Factory preset -- can't rename/delete)", false);
    menu.addSeparator();
    menu.addItem (exportBankItem, "Export Bank...");
    menu.addItem (importBankItem, "Import Bank...");

    uiHost.showMenu (owner, std::move (menu), menuButton, [this] (int result)
    {
        switch (result)
        {
            case renameItem: showRenamePresetDialog(); break;
            case deleteItem: showDeletePresetConfirm(); break;
            case exportBankItem: showExportBankDialog(); break;
            case importBankItem: showImportBankDialog(); break;
            default: break;
        }
    });
}

//==============================================================================
void PresetBarActions::showExportBankDialog()
{
    // The bank is settled before the chooser opens and captured by value, so selecting another
    // bank meanwhile does not change what is exported.
    const auto bank = bankToExport (presetManager);
    if (bank.isEmpty())
    {
        uiHost.showDialog (owner, DialogRequest::messageBox (juce::MessageBoxIconType::WarningIcon, "Export bank",
                                                             "Choose a bank to export"),
                           {});
        return;
    }

    FileChooserRequest request;
    request.title = "Export bank...";
    // Characters not allowed in file names are dropped from the suggestion: a bank called
    // "Bass/Sub" is offered as "BassSub.tvane-bank".
    request.initialLocation = exportFolder.getChildFile (juce::File::createLegalFileName (bank) + bankExtension);
    request.patterns = "*" + bankExtension;
    request.saveMode = true;
    request.warnAboutOverwriting = true;

    uiHost.chooseFile (owner, fileChooser, std::move (request), [this, bank] (const juce::File& chosen)
    {
        if (chosen == juce::File())
            return;

        // Presets the store cannot read count as missing, so a folder of broken files is "empty".
        const int listed = presetManager.getPresetsForFolder (bank).size();

        BankReport report;
        const bool ok = presetManager.exportBank (bank, chosen.withFileExtension (bankExtension), &report);
        // With 3 presets listed, 0 written and 3 skipped this is true and the bank is reported as
        // having no presets. With only 1 skipped it is false, and the message blames writing the
        // file. An empty bank gives 0 >= 0, also true.
        const bool nothingReadable = report.presetsWritten == 0 && report.skippedPresets.size() >= listed;

        uiHost.showDialog (owner, PresetBarMessages::exportResult (bank, ok, report, nothingReadable), {});
    });
}

void PresetBarActions::showImportBankDialog()
{
    FileChooserRequest request;
    request.title = "Import bank...";
    request.patterns = "*" + bankExtension;

    uiHost.chooseFile (owner, fileChooser, std::move (request), [this] (const juce::File& chosen)
    {
        if (chosen == juce::File())
            return;

        BankReport report;
        // The returned name is the folder the bank went into; an empty one means failure, with the
        // reason in the report.
        const auto folder = presetManager.importBank (chosen, &report);
        if (folder.isEmpty())
        {
            uiHost.showDialog (owner, PresetBarMessages::importFailed (report), {});
            return;
        }

        // Set before the refresh so the boxes can show the imported bank. No preset is loaded from
        // it.
        presetManager.currentFolder = folder;
        refreshBoxes();

        // A complete import ends without a dialog; the newly selected bank is the only sign.
        if (! report.skippedPresets.isEmpty() || ! report.droppedSamples.isEmpty())
            uiHost.showDialog (owner, PresetBarMessages::importIncomplete (folder, report), {});
    });
}
} // namespace Thudvane
