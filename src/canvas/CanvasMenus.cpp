// The right-click menus of cards, the rename dialogs they open and the sample file chooser.

#include "PatchCanvasComponent.h"

#include "processor/PluginProcessor.h"
#include "ui/UiHost.h"

namespace
{
// Item IDs of the three card menus.
enum GroupMenuItem
{
    // The IDs start at 1 because a popup menu answers 0 when it closes without a choice, so no
    // item may use that number.
    groupMenuRename = 1,
    groupMenuDelete = 2,
};

// The same number means different actions in different menus: 3 removes a sample module here but
// duplicates in the general menu. An answer must go to the handler of the menu that was shown.
enum SampleMenuItem
{
    sampleMenuLoad = 1,
    sampleMenuRenameSample = 2,
    sampleMenuRemove = 3,
    sampleMenuRenameModule = 4,
    sampleMenuDuplicate = 5,
};

enum ModuleMenuItem
{
    moduleMenuRename = 1,
    moduleMenuRemove = 2,
    moduleMenuDuplicate = 3,
};

constexpr const char* kSampleChooserTitle = "Load sample...";
constexpr const char* kSampleChooserPatterns = "*.wav;*.aiff;*.aif;*.mp3;*.flac;*.ogg";

// A rename dialog: the title, "Name:", one field "name" holding the current name, OK and Cancel;
// Return in the field answers OK.
Thudvane::DialogRequest makeRenameRequest (const juce::String& title, const juce::String& currentName)
{
    Thudvane::DialogRequest request;
    request.title = title;
    request.message = "Name:";
    request.textFields.push_back ({ "name", currentName, {}, false });
    request.addConfirmAndCancel ("OK");
    // These two lines belong together: Return in the field gives the dialog the result 1, the
    // number the rename callbacks take as consent. Any other result leaves the name as it was.
    request.submitOnReturn.add ("name");
    request.submitResult = 1;
    return request;
}
} // namespace

// Fills a menu and its matching handler in one of three branches (group, sample module, other
// module) and shows them once at the end. Empty slots and group-out cards get no menu.
void PatchCanvasComponent::showCardMenu (int slot)
{
    if (! isSlotNode (slot) || model.getKind (slot) == 0 || isGroupOut (slot))
        return;

    juce::PopupMenu menu;
    // Set in the same branch that fills the menu, so that the overlapping item IDs meet the right
    // handler.
    std::function<void (int)> act;

    if (isGroupIn (slot))
    {
        // Inside its own view the group's in card has no menu.
        if (getCurrentView() == slot)
            return;

        menu.addItem (groupMenuRename, "Rename Group...");
        menu.addSeparator();
        menu.addItem (groupMenuDelete, "Delete Group");

        // The slot is captured by value, because the handler is passed on and may run after this
        // method has returned. An ID it doesn't know, 0 included, does nothing.
        act = [this, slot] (int item)
        {
            if (item == groupMenuRename)
                showRenameGroupDialog (slot);
            else if (item == groupMenuDelete)
                deleteGroup (slot);
        };
    }
    else
    {
        // Both flags are read once, as the menu is built. In the two module menus a lock greys out
        // loading and renaming, while Duplicate depends on a free slot alone and Remove stays
        // enabled.
        const bool unlocked = ! isLocked (slot);
        const bool slotFree = findFreeSlot() >= 0;

        // The sub-kind is compared together with the kind, since each kind has its own sub-kind
        // parameter and the number alone doesn't identify a module.
        if (getSlotKind (slot) == (int) Thudvane::ModuleKind::utility && getSlotSub (slot) == (int) Thudvane::UtilKind::sample)
        {
            menu.addItem (sampleMenuLoad, "Load Sample...", unlocked);
            menu.addItem (sampleMenuRenameSample, "Rename Sample...", unlocked);
            menu.addItem (sampleMenuRenameModule, "Rename Module...", unlocked);
            menu.addItem (sampleMenuDuplicate, "Duplicate", slotFree);
            menu.addSeparator();
            menu.addItem (sampleMenuRemove, "Remove");

            act = [this, slot] (int item)
            {
                switch (item)
                {
                    case sampleMenuLoad:         loadSampleForModule (slot); break;
                    case sampleMenuRenameSample: showRenameSampleDialog (slot); break;
                    case sampleMenuRenameModule: showRenameModuleDialog (slot); break;
                    case sampleMenuDuplicate:    duplicateModule (slot); break;
                    case sampleMenuRemove:       removeModule (slot); break;
                    default: break;
                }
            };
        }
        else
        {
            menu.addItem (moduleMenuRename, "Rename...", unlocked);
            menu.addItem (moduleMenuDuplicate, "Duplicate", slotFree);
            menu.addSeparator();
            menu.addItem (moduleMenuRemove, "Remove");

            act = [this, slot] (int item)
            {
                switch (item)
                {
                    case moduleMenuRename:    showRenameModuleDialog (slot); break;
                    case moduleMenuDuplicate: duplicateModule (slot); break;
                    case moduleMenuRemove:    removeModule (slot); break;
                    default: break;
                }
            };
        }
    }

    uiHost.showMenu (*this, std::move (menu), nullptr, std::move (act));
}

//==============================================================================
void PatchCanvasComponent::showRenameSampleDialog (int slot)
{
    if (! isSlotNode (slot))
        return;

    // The field opens with the current sample name. The callback keeps only the slot number and
    // looks at the model again when the answer comes, because the patch may have changed while the
    // dialog was open.
    uiHost.showDialog (*this, makeRenameRequest ("Rename sample", processor.samples().name (slot)),
                       [this, slot] (const Thudvane::DialogAnswer& answer)
    {
        // Trimmed before the test, so a name of nothing but spaces counts as empty.
        const auto name = answer.text ("name").trim();

        // An empty name keeps the sample's name; a slot emptied meanwhile has no sample to name.
        if (answer.result != 1 || name.isEmpty() || model.getKind (slot) == 0)
            return;

        // The step is opened before the change, so that the rename isn't added to the previous
        // edit's undo step.
        processor.beginTransaction ("Rename sample");
        processor.samples().setName (slot, name);
        repaint();
    });
}

void PatchCanvasComponent::showRenameModuleDialog (int slot)
{
    if (! isSlotNode (slot))
        return;

    uiHost.showDialog (*this, makeRenameRequest ("Rename module", processor.getModuleName (slot)),
                       [this, slot] (const Thudvane::DialogAnswer& answer)
    {
        // Unlike the sample rename, this test lets an empty name through. It stops only on a
        // cancelled dialog or a slot that was emptied meanwhile.
        if (answer.result != 1 || model.getKind (slot) == 0)
            return;

        // An empty name removes the module's name.
        processor.beginTransaction ("Rename module");
        processor.setModuleName (slot, answer.text ("name").trim());
        repaint();
    });
}

void PatchCanvasComponent::showRenameGroupDialog (int groupSlot)
{
    if (! isSlotNode (groupSlot))
        return;

    uiHost.showDialog (*this, makeRenameRequest ("Rename group", getGroupName (processor, groupSlot)),
                       [this, groupSlot] (const Thudvane::DialogAnswer& answer)
    {
        // Asks for a group-in card rather than just an occupied slot, because another module may
        // have taken the slot since the dialog opened.
        if (answer.result != 1 || ! isGroupIn (groupSlot))
            return;

        processor.beginTransaction ("Rename group");
        // An empty name is passed on too. For a group whose name reads empty, the tab strip builds
        // a label from the slot number plus one: slot 4 becomes "Group 5".
        processor.setGroupName (groupSlot, answer.text ("name").trim());
        repaint();
    });
}

void PatchCanvasComponent::loadSampleForModule (int slot)
{
    if (! isSlotNode (slot))
        return;

    Thudvane::FileChooserRequest request;
    request.title = kSampleChooserTitle;
    request.patterns = kSampleChooserPatterns;

    // Only the slot number goes into the callback, which checks again that the slot is occupied
    // before it loads anything.
    uiHost.chooseFile (*this, sampleFileChooser, std::move (request), [this, slot] (const juce::File& file)
    {
        // A cancelled chooser hands back no file; a file that cannot be read changes nothing.
        if (file == juce::File() || model.getKind (slot) == 0)
            return;

        processor.beginTransaction ("Load sample");
        if (processor.samples().load (slot, file))
            repaint();
    });
}
