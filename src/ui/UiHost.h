#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// The one seam for every window a view does not own: dialogs, popup menus, file choosers, the
// call-out box, links opened in the browser, folders shown in the file manager, files dragged out
// to the host, and what the views ask of the screen (its usable area, the rendering engines).
//
// Each request names its owner: the component whose callback it is. When the owner is gone the
// request is dismissed and its callback never runs; closing the editor with anything open is safe.
// Every window shown is drawn with the owner's look-and-feel. Dialogs open centred over the
// owner's window, with the keys in their first text field; when a dialog, menu, call-out or file
// chooser closes, the keys go back to the component of the owner's window that had them.
//
// The editor makes the production host (JuceUiHost) and hands it to each view it builds; tests
// hand the views a recording host that answers requests with the results the test chooses.
namespace Thudvane
{
struct DialogTextField
{
    juce::String name;
    juce::String text;
    juce::String label;
    bool password = false;
};

struct DialogComboBox
{
    juce::String name;
    juce::StringArray items;
    int selectedIndex = 0;
    juce::String label;
};

struct DialogButton
{
    juce::String text;
    int result = 0;
    juce::KeyPress shortcut;
};

// An alert window: title, message, icon, named text fields and combo boxes, buttons with results.
// Return in one of the fields named in submitOnReturn closes the dialog with submitResult.
struct DialogRequest
{
    juce::String title;
    juce::String message;
    juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
    std::vector<DialogTextField> textFields;
    std::vector<DialogComboBox> comboBoxes;
    std::vector<DialogButton> buttons;
    juce::StringArray submitOnReturn;
    int submitResult = 1;

    // Optional content shown above the fields (a logo, say); made when the window is built.
    std::function<std::unique_ptr<juce::Component>()> makeCustomComponent;

    // Paragraphs of text shown below the custom content and above the fields, in order.
    juce::StringArray textBlocks;

    // A plain message with one button ("OK", result 0) that answers Return and Escape.
    static DialogRequest messageBox (juce::MessageBoxIconType icon, const juce::String& title,
                                     const juce::String& message);

    // The two usual buttons: confirm (result 1, Return) and "Cancel" (result 0, Escape).
    void addConfirmAndCancel (const juce::String& confirmText);
};

// What a closed dialog hands its callback: the button's result and every field as it was left.
struct DialogAnswer
{
    int result = 0;
    std::map<juce::String, juce::String> texts;
    std::map<juce::String, int> comboIndices;

    juce::String text (const juce::String& fieldName) const;
    int comboIndex (const juce::String& comboName) const;
};

using DialogCallback = std::function<void (const DialogAnswer&)>;
using MenuCallback = std::function<void (int)>;

struct FileChooserRequest
{
    juce::String title;
    juce::File initialLocation;
    juce::String patterns;
    bool saveMode = false;
    bool warnAboutOverwriting = false;
};

// The chosen file, or an empty juce::File when the user cancelled.
using FileChooserCallback = std::function<void (const juce::File&)>;

class UiHost
{
public:
    virtual ~UiHost() = default;

    // An asynchronous alert window; the callback runs once when it closes, unless the owner is gone.
    virtual void showDialog (juce::Component& owner, DialogRequest request, DialogCallback callback) = 0;

    // An asynchronous popup menu shown at the target component (at the mouse when target is null),
    // or at targetArea of it when that is not empty (a row of a list, say). The callback gets the
    // chosen item ID, 0 when dismissed.
    virtual void showMenu (juce::Component& owner, juce::PopupMenu menu, juce::Component* target,
                           MenuCallback callback, juce::Rectangle<int> targetArea = {}) = 0;

    // An asynchronous file chooser. The chooser lives in holder (a member of the owner), replacing
    // and so closing any earlier one.
    virtual void chooseFile (juce::Component& owner, std::unique_ptr<juce::FileChooser>& holder,
                             FileChooserRequest request, FileChooserCallback callback) = 0;

    // Shows content in a call-out box pointing at area (in parent's coordinates) and lying wholly
    // inside fitArea (parent's coordinates; the whole parent when empty); the box owns the content.
    virtual void showCallOut (juce::Component& owner, std::unique_ptr<juce::Component> content,
                              juce::Rectangle<int> area, juce::Component* parent,
                              juce::Rectangle<int> fitArea = {}) = 0;

    // Opens an https address in the default browser; anything else is refused. No shell sees it.
    virtual bool openUrl (const juce::URL& url) = 0;

    // Shows a folder in the file manager. No shell sees its name.
    virtual bool revealFolder (const juce::File& folder) = 0;

    // Starts dragging a file out of the plug-in to the host.
    virtual bool startFileDrag (juce::Component& source, const juce::File& file) = 0;

    // The usable area of the display showing the component, if any display is known.
    virtual std::optional<juce::Rectangle<int>> getDisplayUserArea (juce::Component& component) = 0;

    // The rendering engines of the component's window, and which one runs.
    virtual juce::StringArray getRenderingEngines (juce::Component& component) = 0;
    virtual int getCurrentRenderingEngine (juce::Component& component) = 0;
    virtual void setRenderingEngine (juce::Component& component, int index) = 0;
};

// The production host: JUCE's windows, guarded against their owners going away.
class JuceUiHost final : public UiHost
{
public:
    JuceUiHost() = default;

    void showDialog (juce::Component& owner, DialogRequest request, DialogCallback callback) override;
    void showMenu (juce::Component& owner, juce::PopupMenu menu, juce::Component* target,
                   MenuCallback callback, juce::Rectangle<int> targetArea = {}) override;
    void chooseFile (juce::Component& owner, std::unique_ptr<juce::FileChooser>& holder,
                     FileChooserRequest request, FileChooserCallback callback) override;
    void showCallOut (juce::Component& owner, std::unique_ptr<juce::Component> content,
                      juce::Rectangle<int> area, juce::Component* parent,
                      juce::Rectangle<int> fitArea = {}) override;
    bool openUrl (const juce::URL& url) override;
    bool revealFolder (const juce::File& folder) override;
    bool startFileDrag (juce::Component& source, const juce::File& file) override;
    std::optional<juce::Rectangle<int>> getDisplayUserArea (juce::Component& component) override;
    juce::StringArray getRenderingEngines (juce::Component& component) override;
    int getCurrentRenderingEngine (juce::Component& component) override;
    void setRenderingEngine (juce::Component& component, int index) override;

    // Builds the alert window a request describes (exposed for tests of the window's contents),
    // centred over the window of centreOver when it is given. Its first text field comes first in
    // the keys' order, so it takes the keys when the window opens.
    static std::unique_ptr<juce::AlertWindow> buildAlertWindow (const DialogRequest& request,
                                                                juce::Component* centreOver = nullptr);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceUiHost)
};

// Return in each named text field of the window ends its modal state with the result.
void submitAlertOnReturn (juce::AlertWindow& window, const juce::StringArray& textEditorNames, int result);

// Whether an address may be handed to the browser: https with a host, nothing else.
bool isOpenableUrl (const juce::URL& url);
} // namespace Thudvane
