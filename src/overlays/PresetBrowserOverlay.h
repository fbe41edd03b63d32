#pragma once

#include "overlays/PresetBrowserLayout.h"
#include "overlays/WindowOverlayParts.h"
#include "processor/PresetManager.h"
#include "ui/ThudvaneLookAndFeel.h"
#include "ui/UiHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ThudvaneAudioProcessor;

// The preset browser: laid over the editor's working area and hidden until opened, it darkens
// what it covers and shows a panel with the folder list, the presets of the chosen folder with a
// search field, and the selected preset's information with its editable artist, genre, tags and
// notes; buttons along the bottom make, rename and delete folders and presets, save the patch
// into the shown folder and show the folder in the file manager.
//
// Every file operation goes through the editor's PresetManager; the browser keeps only its lists,
// the selection and the scroll positions. Metadata typed into the fields is written back when a
// field loses the focus, on Return in a single-line field, before the selection or the folder
// changes and when the browser closes. For the loaded preset the notes field shows and edits the
// open patch's own notes. Dialogs and the folder reveal go through the window seam.
class PresetBrowserOverlay : public juce::Component
{
public:
    PresetBrowserOverlay (ThudvaneAudioProcessor& processor, PresetManager& presetManager, Thudvane::UiHost& uiHost);
    ~PresetBrowserOverlay() override;

    // Called after the browser loaded, saved or renamed a preset (also when a load failed).
    std::function<void()> onPresetLoaded;

    // Called after a change of the current folder or the favourites, so the owner can show them.
    std::function<void()> onLibraryViewChanged;

    void open();
    void close();
    bool isBrowserOpen() const noexcept { return isOpen; }

    void showNewFolderDialog();
    void showRenameDialog();
    void showDeleteConfirm();
    void showSaveHereDialog();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // What the lists hold and show; read by tests and the owner.
    const juce::StringArray& getFolders() const noexcept { return folders; }
    const juce::StringArray& getPresets() const noexcept { return presets; }
    int getSelectedIndex() const noexcept { return selectedIndex; }
    juce::String getSelectedPath() const { return presets[selectedIndex]; }
    int getFolderScroll() const noexcept { return folderScroll; }
    int getPresetScroll() const noexcept { return presetScroll; }
    juce::Point<int> getPanelOffset() const noexcept { return panelOffset; }
    Thudvane::PresetBrowserLayout::Geometry getGeometry() const;

    juce::TextEditor& getSearchEditor() noexcept { return *searchEditor; }
    juce::TextEditor& getArtistEditor() noexcept { return *artistEditor; }
    juce::TextEditor& getGenreEditor() noexcept { return *genreEditor; }
    juce::TextEditor& getTagsEditor() noexcept { return *tagsEditor; }
    juce::TextEditor& getNotesEditor() noexcept { return *notesEditor; }
    juce::TextButton& getLoadButton() noexcept { return *loadButton; }
    juce::TextButton& getFavouriteButton() noexcept { return *favouriteButton; }
    juce::TextButton& getNewFolderButton() noexcept { return *newFolderButton; }
    juce::TextButton& getRenameButton() noexcept { return *renameButton; }
    juce::TextButton& getDeleteButton() noexcept { return *deleteButton; }
    juce::TextButton& getSaveHereButton() noexcept { return *saveHereButton; }
    juce::TextButton& getOpenFolderButton() noexcept { return *openFolderButton; }

    // Writes the typed metadata of the selected preset back when it differs from what is stored.
    void commitMetadata();

private:
    // The dialog a rename or delete of the selection asks with: false when the selection is a
    // factory preset or no real folder.
    static bool requestForSelection (const juce::String& path, const juce::String& folder,
                                     Thudvane::DialogRequest (*forPreset) (const juce::String&),
                                     Thudvane::DialogRequest (*forFolder) (const juce::String&),
                                     Thudvane::DialogRequest& request);

    void refreshLists (bool rereadFolders = true);
    void selectFolder (const juce::String& name);
    void selectPreset (int index, bool loadNow);
    void loadSelectedPreset();
    void scrollToSelection();
    void loadMetadataIntoFields();
    void toggleSelectedFavourite();
    void revealCurrentFolder();
    void selectCurrentPreset();
    void afterLibraryEdit (bool presetChanged);

    PresetMeta storedMetadata (const juce::String& path);
    bool isCurrentPreset (const juce::String& path) const { return path == presetManager.currentPreset; }

    static void paintPanelBody (juce::Graphics&, const Thudvane::PresetBrowserLayout::Geometry&);
    void paintFolderList (juce::Graphics&, const Thudvane::PresetBrowserLayout::Geometry&);
    void paintPresetList (juce::Graphics&, const Thudvane::PresetBrowserLayout::Geometry&);
    void paintInfo (juce::Graphics&, const Thudvane::PresetBrowserLayout::Geometry&);

    ThudvaneAudioProcessor& processor;
    PresetManager& presetManager;
    Thudvane::UiHost& uiHost;

    juce::StringArray folders;
    juce::StringArray presets;
    int selectedIndex = -1;
    int folderScroll = 0, presetScroll = 0;

    // Declared before the children that use it; the destructor detaches them first all the same.
    Thudvane::ThudvaneLookAndFeel lookAndFeel;

    std::unique_ptr<juce::TextEditor> searchEditor, artistEditor, genreEditor, tagsEditor, notesEditor;
    std::unique_ptr<juce::TextButton> loadButton, favouriteButton, newFolderButton, renameButton, deleteButton,
        saveHereButton, openFolderButton;

    // What the kept picture of the panel shows; any change draws it again. The lists count as
    // changed whenever they are read (favourites only change through a re-read).
    struct PaintedLook
    {
        uint32_t listsRevision = 0;
        int selectedIndex = -1, folderScroll = 0, presetScroll = 0;
        juce::String currentFolder, currentPreset;

        bool operator== (const PaintedLook& other) const
        {
            return listsRevision == other.listsRevision && selectedIndex == other.selectedIndex
                && folderScroll == other.folderScroll && presetScroll == other.presetScroll
                && currentFolder == other.currentFolder && currentPreset == other.currentPreset;
        }
    };

    Thudvane::OverlayPanelCache panelCache;
    PaintedLook paintedLook;
    uint32_t listsRevision = 1;
    bool isOpen = false;
    juce::Point<int> panelOffset;
    bool draggingPanel = false;
    juce::Point<int> dragStartMouse, dragStartOffset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserOverlay)
};
