/*
 * Keeps what a view asks its window host for instead of opening windows: dialogs, menus, file
 * choosers and call-outs go into one deque per kind, in the order asked, and the show call returns
 * at once. A test then inspects the stored request and calls an answer method, which marks the
 * entry as answered and runs the stored callback before it returns. Entries stay listed after
 * their answer until clear(), so a count covers what was asked since the last clear(). Owners are
 * held by SafePointers, which turn null when the component is deleted. Call-outs have no answer,
 * and opened URLs, revealed folders and dragged files leave just their text in a list.
 */
#pragma once

#include "ui/UiHost.h"

#include <deque>
#include <vector>

// The test side of the window seam: every request is recorded with what it would show, and the
// test answers it. An answer to a request whose owner is gone runs nothing, as in production.
namespace Thudvane::Testing
{
struct RecordedMenuItem
{
    int itemId = 0;
    juce::String text;
    bool enabled = true;
    bool ticked = false;
    bool separator = false;
    bool header = false;
    int depth = 0; // 0 for the top level, 1 inside a sub-menu, ...
};

// The menu's items in order, sub-menus flattened after their parent item (which has ID 0).
inline std::vector<RecordedMenuItem> flattenMenu (const juce::PopupMenu& menu, int depth = 0)
{
    // Depth first: for an item A, a sub-menu B holding C, and an item D, the result is A, B, C, D
    // with depths 0, 0, 1, 0.
    std::vector<RecordedMenuItem> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        RecordedMenuItem r;
        r.itemId = item.itemID;
        r.text = item.text;
        r.enabled = item.isEnabled;
        r.ticked = item.isTicked;
        r.separator = item.isSeparator;
        r.header = item.isSectionHeader;
        r.depth = depth;
        items.push_back (r);

        // The recursive call already gives the children their depth, so they are appended as they
        // come, before the next item of this level.
        if (item.subMenu != nullptr)
            for (auto& sub : flattenMenu (*item.subMenu, depth + 1))
                items.push_back (sub);
    }
    return items;
}

class RecordingUiHost final : public UiHost
{
public:
    struct Dialog
    {
        juce::Component::SafePointer<juce::Component> owner;
        DialogRequest request;
        DialogCallback callback;
        bool answered = false;

        // The button texts in order.
        juce::StringArray buttonTexts() const
        {
            juce::StringArray texts;
            for (const auto& b : request.buttons)
                texts.add (b.text);
            return texts;
        }

        // The pointer leads into this dialog's own request, so it is valid for as long as the
        // entry stays in the deque. It is null when no field has that name.
        const DialogTextField* field (const juce::String& name) const
        {
            for (const auto& f : request.textFields)
                if (f.name == name)
                    return &f;
            return nullptr;
        }
    };

    struct Menu
    {
        juce::Component::SafePointer<juce::Component> owner;
        juce::PopupMenu menu;
        juce::Component::SafePointer<juce::Component> target;
        // The SafePointer alone reads null both for a menu opened without a target and for one
        // whose target was deleted later; this flag, taken when the menu was shown, tells the two
        // apart.
        bool hadTarget = false;
        MenuCallback callback;
        bool answered = false;
        juce::Rectangle<int> targetArea; // within the target; empty for the whole target

        std::vector<RecordedMenuItem> items() const { return flattenMenu (menu); }

        // Items with an ID (no separators, headers or sub-menu parents).
        std::vector<RecordedMenuItem> choices() const
        {
            std::vector<RecordedMenuItem> result;
            // items() builds the flattened list afresh, and the loop keeps that temporary alive
            // until it ends; hence the copies in the result.
            for (auto& item : items())
                if (item.itemId != 0)
                    result.push_back (item);
            return result;
        }
    };

    struct Chooser
    {
        juce::Component::SafePointer<juce::Component> owner;
        FileChooserRequest request;
        FileChooserCallback callback;
        bool answered = false;
    };

    struct CallOut
    {
        juce::Component::SafePointer<juce::Component> owner;
        // The entry owns the content, so the component lives until clear() or until the host
        // itself goes.
        std::unique_ptr<juce::Component> content;
        juce::Rectangle<int> area;
        juce::Component::SafePointer<juce::Component> parent;
        juce::Rectangle<int> fitArea; // empty for the whole parent
    };

    //==============================================================================
    void showDialog (juce::Component& owner, DialogRequest request, DialogCallback callback) override
    {
        dialogs.push_back ({ &owner, std::move (request), std::move (callback), false });
    }

    void showMenu (juce::Component& owner, juce::PopupMenu menu, juce::Component* target, MenuCallback callback,
                   juce::Rectangle<int> targetArea = {}) override
    {
        menus.push_back ({ &owner, std::move (menu), target, target != nullptr, std::move (callback), false, targetArea });
    }

    void chooseFile (juce::Component& owner, std::unique_ptr<juce::FileChooser>& holder, FileChooserRequest request,
                     FileChooserCallback callback) override
    {
        // Drops a chooser the caller still held from before. No new one is made, so the holder is
        // null after this call and the answer comes through the recorded callback alone.
        holder.reset();
        choosers.push_back ({ &owner, std::move (request), std::move (callback), false });
    }

    void showCallOut (juce::Component& owner, std::unique_ptr<juce::Component> content, juce::Rectangle<int> area,
                      juce::Component* parent, juce::Rectangle<int> fitArea = {}) override
    {
        callOuts.push_back ({ &owner, std::move (content), area, parent, fitArea });
    }

    bool openUrl (const juce::URL& url) override
    {
        // A refused URL is not recorded, so a test can check both the false result and the
        // unchanged list.
        if (! isOpenableUrl (url))
            return false;
        openedUrls.add (url.toString (true));
        return true;
    }

    bool revealFolder (const juce::File& folder) override
    {
        revealedFolders.add (folder.getFullPathName());
        return true;
    }

    bool startFileDrag (juce::Component&, const juce::File& file) override
    {
        draggedFiles.add (file.getFullPathName());
        return true;
    }

    std::optional<juce::Rectangle<int>> getDisplayUserArea (juce::Component&) override { return displayUserArea; }
    juce::StringArray getRenderingEngines (juce::Component&) override { return renderingEngines; }
    int getCurrentRenderingEngine (juce::Component&) override { return currentRenderingEngine; }
    void setRenderingEngine (juce::Component&, int index) override { currentRenderingEngine = index; }

    //==============================================================================
    // Answers. Each returns false when there was nothing to answer; an answer whose owner is gone
    // is consumed without running its callback.
    bool answerDialog (int result, const std::map<juce::String, juce::String>& texts = {},
                       const std::map<juce::String, int>& comboIndices = {})
    {
        // With no dialogs, size() - 1 wraps round to the largest size_t, which the range check in
        // answerDialogAt turns into false.
        return answerDialogAt (dialogs.size() - 1, result, texts, comboIndices);
    }

    bool answerDialogAt (size_t index, int result, const std::map<juce::String, juce::String>& texts = {},
                         const std::map<juce::String, int>& comboIndices = {})
    {
        if (index >= dialogs.size() || dialogs[index].answered)
            return false;

        auto& dialog = dialogs[index];
        // Set before the callback runs, so a callback that tries to answer the same dialog again
        // gets false instead of running a second time.
        dialog.answered = true;

        DialogAnswer answer;
        answer.result = result;
        // A field the test does not name keeps the text it was opened with, as if the user had
        // left it alone; names in the map that match no field are ignored. Combo boxes below
        // follow the same rule with their selected index.
        for (const auto& f : dialog.request.textFields)
            answer.texts[f.name] = texts.count (f.name) != 0 ? texts.at (f.name) : f.text;
        for (const auto& c : dialog.request.comboBoxes)
            answer.comboIndices[c.name] = comboIndices.count (c.name) != 0 ? comboIndices.at (c.name) : c.selectedIndex;

        // With the owner deleted or the callback empty, the answer still counts as given and the
        // method returns true.
        if (dialog.owner != nullptr && dialog.callback)
            dialog.callback (answer);
        return true;
    }

    // An empty list is caught as in answerDialog: the index wraps round and answerMenuAt returns
    // false.
    bool answerMenu (int itemId) { return answerMenuAt (menus.size() - 1, itemId); }

    bool answerMenuAt (size_t index, int itemId)
    {
        if (index >= menus.size() || menus[index].answered)
            return false;

        auto& menu = menus[index];
        menu.answered = true;
        if (menu.owner != nullptr && menu.callback)
            menu.callback (itemId);
        return true;
    }

    // Reaches the newest chooser only; an older one that was left unanswered stays so until the
    // newer ones are gone.
    bool answerChooser (const juce::File& result)
    {
        if (choosers.empty() || choosers.back().answered)
            return false;

        auto& chooser = choosers.back();
        chooser.answered = true;
        if (chooser.owner != nullptr && chooser.callback)
            chooser.callback (result);
        return true;
    }

    // Needs at least one recorded dialog, since back() on an empty deque is undefined; check the
    // count first. The reference ends with clear().
    Dialog& lastDialog() { return dialogs.back(); }
    Menu& lastMenu() { return menus.back(); }

    // Forgets the requests but keeps the display area and rendering engine settings, so a test can
    // set those once and clear between cases. It must not be called from a running answer
    // callback, because it destroys the entry that holds that callback.
    void clear()
    {
        dialogs.clear();
        menus.clear();
        choosers.clear();
        callOuts.clear();
        openedUrls.clear();
        revealedFolders.clear();
        draggedFiles.clear();
    }

    // A push_back on a deque leaves references to existing entries valid. A callback may therefore
    // open another dialog while the answer method still refers to the entry being answered.
    std::deque<Dialog> dialogs;
    std::deque<Menu> menus;
    std::deque<Chooser> choosers;
    std::deque<CallOut> callOuts;
    juce::StringArray openedUrls, revealedFolders, draggedFiles;

    // Optional, so that a test can empty it to stand for a component without a known display area.
    std::optional<juce::Rectangle<int>> displayUserArea { juce::Rectangle<int> (0, 0, 2560, 1440) };
    juce::StringArray renderingEngines;
    // Holds whatever index setRenderingEngine was given; it is not checked against the list of
    // engines.
    int currentRenderingEngine = -1;
};
} // namespace Thudvane::Testing
