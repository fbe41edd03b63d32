/*
 * Turns the views' requests into JUCE windows and launched programs, and passes on an answer only
 * while the component that asked still exists. A dialog is built from its request, runs modally,
 * is read back by field name and is deleted by its own modal callback. Dialogs and call-outs hold
 * an OwnerWatch, which closes them when the owner is deleted; menus and file choosers test a
 * SafePointer when their result arrives. Links and folders go to xdg-open, whose processes stay in
 * one shared list until a later launch reaps them.
 */
#include "ui/UiHost.h"

#include "ui/KeyboardFocus.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace Thudvane
{
// Escape closes a JUCE alert window with result 0, the same as OK here, so a callback cannot tell
// the two apart.
DialogRequest DialogRequest::messageBox (juce::MessageBoxIconType icon, const juce::String& title,
                                         const juce::String& message)
{
    DialogRequest request;
    request.title = title;
    request.message = message;
    request.icon = icon;
    request.buttons.push_back ({ "OK", 0, juce::KeyPress (juce::KeyPress::returnKey) });
    return request;
}

void DialogRequest::addConfirmAndCancel (const juce::String& confirmText)
{
    buttons.push_back ({ confirmText, 1, juce::KeyPress (juce::KeyPress::returnKey) });
    buttons.push_back ({ "Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey) });
}

juce::String DialogAnswer::text (const juce::String& fieldName) const
{
    const auto found = texts.find (fieldName);
    return found != texts.end() ? found->second : juce::String();
}

// Gives -1 for an unknown name, and also for a box with nothing selected, which JUCE itself
// reports as -1.
int DialogAnswer::comboIndex (const juce::String& comboName) const
{
    const auto found = comboIndices.find (comboName);
    return found != comboIndices.end() ? found->second : -1;
}

// Names without an editor in the window are skipped, so call this only after the text fields have
// been added. Each handler holds a SafePointer and does nothing once the window is gone.
void submitAlertOnReturn (juce::AlertWindow& window, const juce::StringArray& textEditorNames, int result)
{
    for (const auto& name : textEditorNames)
    {
        if (auto* editor = window.getTextEditor (name))
        {
            juce::Component::SafePointer<juce::AlertWindow> safeWindow (&window);
            editor->onReturnKey = [safeWindow, result]
            {
                if (safeWindow != nullptr)
                    safeWindow->exitModalState (result);
            };
        }
    }
}

// Tests the same text, parameters included, that openUrl passes on. The scheme may be in upper or
// lower case; a bare scheme with no host fails.
bool isOpenableUrl (const juce::URL& url)
{
    const auto text = url.toString (true);
    return text.startsWithIgnoreCase ("https://") && url.getDomain().isNotEmpty()
        && ! text.containsAnyOf ("\r\n\t ");
}

namespace
{
// Ties one open window to its owner: when the owner is deleted the window is hidden, loses the
// owner's look-and-feel (which dies with the owner) and is dismissed; its callback sees `ownerGone`.
struct OwnerWatch final : juce::ComponentListener
{
    OwnerWatch (juce::Component& ownerToWatch, std::function<void()> onOwnerDeleted)
        : owner (&ownerToWatch), whenDeleted (std::move (onOwnerDeleted))
    {
        owner->addComponentListener (this);
    }

    ~OwnerWatch() override
    {
        if (owner != nullptr)
            owner->removeComponentListener (this);
    }

    // Clearing owner keeps the destructor from touching the dying component again, and ownerGone
    // is set before whenDeleted runs so that whatever it sets off already sees it.
    void componentBeingDeleted (juce::Component& component) override
    {
        component.removeComponentListener (this);
        owner = nullptr;
        ownerGone = true;

        if (whenDeleted)
            whenDeleted();
    }

    juce::Component::SafePointer<juce::Component> owner;
    std::function<void()> whenDeleted;
    bool ownerGone = false;
};

// Children of the editor that have gone on processes xdg-open started; reaped at the next launch.
std::vector<pid_t>& launchedProcesses()
{
    static std::vector<pid_t> pids;
    return pids;
}

bool launchWithoutShell (const juce::StringArray& arguments)
{
    auto& pids = launchedProcesses();
    // waitpid gives 0 while the child still runs, its pid once it has ended, and -1 if there is no
    // such child; both nonzero results drop the entry. WNOHANG keeps the call from waiting.
    pids.erase (std::remove_if (pids.begin(), pids.end(), [] (pid_t pid)
                                { int status = 0; return waitpid (pid, &status, WNOHANG) != 0; }),
                pids.end());

    std::vector<std::string> storage;
    for (const auto& argument : arguments)
        storage.push_back (argument.toStdString());

    // Pointers are taken only once storage is complete, because another push_back could move the
    // strings and leave earlier pointers dangling. The closing nullptr marks the end of the
    // arguments for posix_spawnp.
    std::vector<char*> argv;
    for (auto& argument : storage)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    pid_t pid = 0;
    if (posix_spawnp (&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;

    pids.push_back (pid);
    return true;
}
} // namespace

std::unique_ptr<juce::AlertWindow> JuceUiHost::buildAlertWindow (const DialogRequest& request, juce::Component* centreOver)
{
    // The window centres itself over the associated component, kept inside that screen's area.
    auto* around = centreOver != nullptr ? centreOver->getTopLevelComponent() : nullptr;
    auto window = std::make_unique<juce::AlertWindow> (request.title, request.message, request.icon, around);

    if (request.makeCustomComponent)
    {
        // The window does not own custom components: keep it as a child the window deletes.
        if (auto custom = request.makeCustomComponent())
        {
            auto* raw = custom.release();
            window->addCustomComponent (raw);
            window->getProperties().set ("tvOwnsCustom", true);
            raw->getProperties().set ("tvOwnedByDialog", true);
        }
    }

    for (const auto& block : request.textBlocks)
        window->addTextBlock (block);

    for (const auto& field : request.textFields)
    {
        window->addTextEditor (field.name, field.text, field.label, field.password);

        // The buttons come first in an alert window's order of keys; the fields, above them, join
        // that first place, so the top field is where the keys go (its text selected: typing
        // replaces it).
        if (auto* editor = window->getTextEditor (field.name))
            editor->setExplicitFocusOrder (1);
    }

    for (const auto& combo : request.comboBoxes)
    {
        window->addComboBox (combo.name, combo.items, combo.label);
        if (auto* box = window->getComboBoxComponent (combo.name))
            box->setSelectedItemIndex (combo.selectedIndex, juce::dontSendNotification);
    }

    for (const auto& button : request.buttons)
        window->addButton (button.text, button.result, button.shortcut);

    // Comes after the fields have been added, because the editors are looked up by name.
    submitAlertOnReturn (*window, request.submitOnReturn, request.submitResult);
    return window;
}

namespace
{
void deleteAlertWindow (juce::AlertWindow* window)
{
    if (window == nullptr)
        return;

    // Custom components are not owned by the window; delete the ones we gave it.
    std::vector<juce::Component*> owned;
    // The marked pointers are gathered while the window can still be asked for them, and deleted
    // only after it has gone.
    for (int i = 0; i < window->getNumCustomComponents(); ++i)
        if (auto* custom = window->getCustomComponent (i); custom != nullptr && custom->getProperties().contains ("tvOwnedByDialog"))
            owned.push_back (custom);

    delete window;

    for (auto* custom : owned)
        delete custom;
}

// Must run before the window is deleted, since the answer is copied out of its live controls. A
// combo box the window lacks gets no entry, so comboIndex gives -1 for it.
DialogAnswer readAnswer (juce::AlertWindow& window, const DialogRequest& request, int result)
{
    DialogAnswer answer;
    answer.result = result;

    for (const auto& field : request.textFields)
        answer.texts[field.name] = window.getTextEditorContents (field.name);

    for (const auto& combo : request.comboBoxes)
        if (auto* box = window.getComboBoxComponent (combo.name))
            answer.comboIndices[combo.name] = box->getSelectedItemIndex();

    return answer;
}
} // namespace

void JuceUiHost::showDialog (juce::Component& owner, DialogRequest request, DialogCallback callback)
{
    auto focusReturn = std::make_shared<FocusReturn> (owner);
    auto* window = buildAlertWindow (request, &owner).release();
    window->setLookAndFeel (&owner.getLookAndFeel());

    juce::Component::SafePointer<juce::AlertWindow> safeWindow (window);
    // The modal callback below keeps this watch alive. When the owner goes, the window drops the
    // look-and-feel and closes with result 0; the modal callback then finds ownerGone set, skips
    // the caller's callback and deletes the window.
    auto watch = std::make_shared<OwnerWatch> (owner, [safeWindow]
    {
        if (auto* w = safeWindow.getComponent())
        {
            w->setLookAndFeel (nullptr);
            w->setVisible (false);
            w->exitModalState (0);
        }
    });

    // The callback needs the field names after this method has returned. request is moved from
    // here, so the code below must read sharedRequest instead.
    auto sharedRequest = std::make_shared<DialogRequest> (std::move (request));

    // The final false tells JUCE not to delete the window when it closes; the callback does that
    // as its last step, so the fields can still be read.
    window->enterModalState (true, juce::ModalCallbackFunction::create (
        [window, watch, sharedRequest, focusReturn, callback = std::move (callback)] (int result)
        {
            const auto answer = readAnswer (*window, *sharedRequest, result);
            window->setVisible (false);
            // Focus goes back before the caller's callback runs, so that restoring it cannot take
            // the keys from a dialog the callback opens.
            focusReturn->restore();

            if (! watch->ownerGone && callback)
                callback (answer);

            deleteAlertWindow (window);
        }), false);

    // The window may not take the keys before it is on screen; when its window gets the focus it
    // gives them to the same field.
    if (auto* first = sharedRequest->textFields.empty() ? nullptr : window->getTextEditor (sharedRequest->textFields.front().name))
        first->grabKeyboardFocus();
}

void JuceUiHost::showMenu (juce::Component& owner, juce::PopupMenu menu, juce::Component* target,
                           MenuCallback callback, juce::Rectangle<int> targetArea)
{
    menu.setLookAndFeel (&owner.getLookAndFeel());

    auto options = juce::PopupMenu::Options();
    if (target != nullptr)
    {
        // withTargetComponent also sets the target area to the whole component's bounds, so the
        // narrower area must come after it. With the target's top left at (200, 100) on screen and
        // no scaling, a row at (0, 40, 80, 20) becomes (200, 140, 80, 20).
        options = options.withTargetComponent (target);
        if (! targetArea.isEmpty())
            options = options.withTargetScreenArea (target->localAreaToGlobal (targetArea));
    }

    auto focusReturn = std::make_shared<FocusReturn> (owner);
    juce::Component::SafePointer<juce::Component> safeOwner (&owner);
    menu.showMenuAsync (options, [safeOwner, focusReturn, callback = std::move (callback)] (int result)
    {
        // A menu closed with nothing chosen while the pointer is off our windows was most likely
        // closed by a click into another application: that one keeps the focus.
        if (result != 0 || juce::Desktop::getInstance().findComponentAt (juce::Desktop::getMousePosition()) != nullptr)
            focusReturn->restore();

        if (safeOwner != nullptr && callback)
            callback (result);
    });
}

void JuceUiHost::chooseFile (juce::Component& owner, std::unique_ptr<juce::FileChooser>& holder,
                             FileChooserRequest request, FileChooserCallback callback)
{
    // launchAsync returns at once, so the chooser has to live on in holder until the user answers.
    holder = std::make_unique<juce::FileChooser> (request.title, request.initialLocation, request.patterns, true);

    int flags = juce::FileBrowserComponent::canSelectFiles
              | (request.saveMode ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode);
    if (request.warnAboutOverwriting)
        flags |= juce::FileBrowserComponent::warnAboutOverwriting;

    auto focusReturn = std::make_shared<FocusReturn> (owner);
    juce::Component::SafePointer<juce::Component> safeOwner (&owner);
    holder->launchAsync (flags, [safeOwner, focusReturn, callback = std::move (callback)] (const juce::FileChooser& chooser)
    {
        focusReturn->restore();

        if (safeOwner != nullptr && callback)
            callback (chooser.getResult());
    });
}

void JuceUiHost::showCallOut (juce::Component& owner, std::unique_ptr<juce::Component> content,
                              juce::Rectangle<int> area, juce::Component* parent, juce::Rectangle<int> fitArea)
{
    auto focusReturn = std::make_shared<FocusReturn> (owner);
    content->setLookAndFeel (&owner.getLookAndFeel());
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), area, parent);
    box.setLookAndFeel (&owner.getLookAndFeel());

    // Placed again inside the area it must keep to (the part of the parent the user can see).
    if (parent != nullptr && ! fitArea.isEmpty())
        box.updatePosition (area, fitArea.getIntersection (parent->getLocalBounds()));

    // The box lives on its own; when its owner goes, so does the box (and its look-and-feel).
    juce::Component::SafePointer<juce::CallOutBox> safeBox (&box);
    auto watch = std::make_shared<OwnerWatch> (owner, [safeBox]
    {
        if (auto* b = safeBox.getComponent())
        {
            b->setLookAndFeel (nullptr);
            // The content was given the look-and-feel directly, so clearing the box alone is not
            // enough; it is reached here as a child of the box. dismiss only posts a message, so
            // both outlive the owner for a moment.
            for (auto* child : b->getChildren())
                child->setLookAndFeel (nullptr);
            b->setVisible (false);
            b->dismiss();
        }
    });

    // Keep the watch alive as long as the box: a listener on the box releases it, and gives the
    // keys back once the box is gone.
    struct Release final : juce::ComponentListener
    {
        Release (std::shared_ptr<OwnerWatch> w, std::shared_ptr<FocusReturn> f)
            : keep (std::move (w)), focusReturn (std::move (f)) {}

        // Runs while the box is being destroyed, so the focus is given back in a later message;
        // the lambda copies the pointer because this object is gone by then. Deleting itself comes
        // last and releases the OwnerWatch, which stops listening to an owner that still exists.
        void componentBeingDeleted (juce::Component& c) override
        {
            c.removeComponentListener (this);
            juce::MessageManager::callAsync ([f = focusReturn] { f->restore(); });
            delete this;
        }

        std::shared_ptr<OwnerWatch> keep;
        std::shared_ptr<FocusReturn> focusReturn;
    };
    box.addComponentListener (new Release (std::move (watch), std::move (focusReturn)));
}

bool JuceUiHost::openUrl (const juce::URL& url)
{
    if (! isOpenableUrl (url))
        return false;

    return launchWithoutShell ({ "xdg-open", url.toString (true) });
}

bool JuceUiHost::revealFolder (const juce::File& folder)
{
    // A missing path or a plain file is refused. The full path starts with a slash, so xdg-open
    // cannot mistake it for an option.
    if (! folder.isDirectory())
        return false;

    return launchWithoutShell ({ "xdg-open", folder.getFullPathName() });
}

bool JuceUiHost::startFileDrag (juce::Component& source, const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    // The false lets the receiver copy the file but not move it.
    return juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, &source);
}

std::optional<juce::Rectangle<int>> JuceUiHost::getDisplayUserArea (juce::Component& component)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    // Only a component that is on screen has bounds that can pick a display; otherwise the primary
    // one is used.
    const auto* display = component.isShowing() ? displays.getDisplayForRect (component.getScreenBounds())
                                                : displays.getPrimaryDisplay();
    if (display == nullptr)
        return std::nullopt;

    return display->userArea;
}

// A component has a peer only while it or one of its parents is on the desktop. Without one the
// list is empty, the current index is -1 and setting an engine does nothing.
juce::StringArray JuceUiHost::getRenderingEngines (juce::Component& component)
{
    if (auto* peer = component.getPeer())
        return peer->getAvailableRenderingEngines();

    return {};
}

int JuceUiHost::getCurrentRenderingEngine (juce::Component& component)
{
    if (auto* peer = component.getPeer())
        return peer->getCurrentRenderingEngine();

    return -1;
}

void JuceUiHost::setRenderingEngine (juce::Component& component, int index)
{
    if (auto* peer = component.getPeer())
        peer->setCurrentRenderingEngine (index);
}
} // namespace Thudvane
