/*
 * Runs the preset browser's panel: it keeps a folder list, a filtered preset list and one selected
 * index, draws them, and turns mouse, wheel and key input into calls on the preset manager. Folder
 * clicks, searches and library edits pass through refreshLists(), which rebuilds the lists and
 * bumps the revision that tells paint() its kept picture is stale. The metadata fields belong to
 * the selected entry, so selectFolder() and selectPreset() commit them before the selection moves
 * and fill them again afterwards. Dialog answers arrive in callbacks that act on the path and
 * folder captured when the dialog was shown.
 */
#include "overlays/PresetBrowserOverlay.h"

#include "overlays/OverlayFramePainting.h"
#include "overlays/PresetBrowserDialogs.h"
#include "overlays/WindowOverlayParts.h"
#include "processor/PresetPaths.h"
#include "processor/ProjectNotes.h"
#include "ui/ThudvaneTheme.h"

namespace BrowserLayout = Thudvane::PresetBrowserLayout;
namespace BrowserDialogs = Thudvane::PresetBrowserDialogs;

namespace
{
// Rows moved per wheel event. Only the direction of the wheel's delta is used, not its size.
constexpr int browserWheelStep = 3;
constexpr float browserPanelCorner = 10.0f;

// Colours both the rounded ends painted each frame and the kept picture of the body; the two must
// match or a seam shows where they meet.
juce::Colour browserPanelFill()
{
    return ThudvaneTheme::background.brighter (0.04f);
}

// multiLine also decides what Return does: in a multi-line field it inserts a line break, in a
// single-line one it reaches onReturnKey.
std::unique_ptr<juce::TextEditor> makeBrowserField (const juce::String& placeholder, bool multiLine)
{
    auto field = std::make_unique<juce::TextEditor>();
    field->setMultiLine (multiLine, multiLine);
    field->setReturnKeyStartsNewLine (multiLine);
    field->setFont (juce::Font (13.0f, juce::Font::plain));
    field->setTextToShowWhenEmpty (placeholder, ThudvaneTheme::textSecondary);
    return field;
}
} // namespace

// Creates and wires the children once. They get no bounds here, because resized() does nothing
// until open() has run.
PresetBrowserOverlay::PresetBrowserOverlay (ThudvaneAudioProcessor& processorToUse, PresetManager& manager,
                                            Thudvane::UiHost& host)
    : processor (processorToUse), presetManager (manager), uiHost (host)
{
    // The dialogs the browser opens take its look-and-feel.
    setLookAndFeel (&lookAndFeel);
    // Lets the browser itself take the focus in open(); without it grabKeyboardFocus() would pass
    // it over and look for a child that accepts the focus.
    setWantsKeyboardFocus (true);
    setVisible (false);

    searchEditor = makeBrowserField ("Search name, artist, genre, tags...", false);
    artistEditor = makeBrowserField ("Artist", false);
    genreEditor = makeBrowserField ("Genre", false);
    tagsEditor = makeBrowserField ("Tags (comma separated)", false);
    notesEditor = makeBrowserField ("Notes", true);

    loadButton = std::make_unique<juce::TextButton> ("Load");
    favouriteButton = std::make_unique<juce::TextButton> ("Favourite");
    newFolderButton = std::make_unique<juce::TextButton> ("New Folder");
    renameButton = std::make_unique<juce::TextButton> ("Rename");
    deleteButton = std::make_unique<juce::TextButton> ("Delete");
    saveHereButton = std::make_unique<juce::TextButton> ("Save Here");
    openFolderButton = std::make_unique<juce::TextButton> ("Open Folder");

    for (auto* child : std::initializer_list<juce::Component*> {
             searchEditor.get(), artistEditor.get(), genreEditor.get(), tagsEditor.get(), notesEditor.get(),
             loadButton.get(), favouriteButton.get(), newFolderButton.get(), renameButton.get(), deleteButton.get(),
             saveHereButton.get(), openFolderButton.get() })
    {
        child->setLookAndFeel (&lookAndFeel);
        addAndMakeVisible (child);
    }

    searchEditor->onTextChange = [this]
    {
        // Typing changes only which presets show; the folders are read again on open, on a
        // folder click and after every library edit.
        presetScroll = 0;
        refreshLists (false);
        // The selection is kept as an index, so after filtering another preset may sit at it and
        // the fields must follow. With index 4 and only two matches, refreshLists() lowers it to
        // 1; with no match it becomes -1 and the fields go blank.
        loadMetadataIntoFields();
        repaint();
    };

    for (auto* field : { artistEditor.get(), genreEditor.get(), tagsEditor.get(), notesEditor.get() })
        field->onFocusLost = [this] { commitMetadata(); };
    // Notes are left out because Return starts a new line there. A Return followed by a focus loss
    // commits twice, but commitMetadata() writes nothing when the stored values already match.
    for (auto* field : { artistEditor.get(), genreEditor.get(), tagsEditor.get() })
        field->onReturnKey = [this] { commitMetadata(); };

    loadButton->onClick = [this] { loadSelectedPreset(); };
    favouriteButton->onClick = [this] { toggleSelectedFavourite(); };
    newFolderButton->onClick = [this] { showNewFolderDialog(); };
    renameButton->onClick = [this] { showRenameDialog(); };
    deleteButton->onClick = [this] { showDeleteConfirm(); };
    saveHereButton->onClick = [this] { showSaveHereDialog(); };
    openFolderButton->onClick = [this] { revealCurrentFolder(); };
}

// The preset manager and the processor must still be alive at this point, since an open browser
// commits its fields through both.
PresetBrowserOverlay::~PresetBrowserOverlay()
{
    // Metadata typed but not yet written would be lost with the window.
    if (isOpen)
        commitMetadata();

    for (auto* child : getChildren())
        child->setLookAndFeel (nullptr);
    // The Component base is destroyed after the members, so its own pointer to lookAndFeel has to
    // be cleared before that member goes.
    setLookAndFeel (nullptr);
}

// Computed afresh on each call from the current size and drag offset, so painting, hit tests and
// child placement agree without a stored copy to keep up to date.
BrowserLayout::Geometry PresetBrowserOverlay::getGeometry() const
{
    return BrowserLayout::compute (getWidth(), getHeight(), panelOffset);
}

//==============================================================================
void PresetBrowserOverlay::open()
{
    // Set before anything else, because resized(), paint() and the input handlers return early
    // while this is false.
    isOpen = true;
    setVisible (true);
    toFront (true);

    refreshLists();
    // Gives -1, nothing selected, when the loaded preset is not in the list. That can happen
    // because the current folder and any text left in the search field still filter it.
    selectedIndex = presets.indexOf (presetManager.currentPreset);
    loadMetadataIntoFields();

    grabKeyboardFocus();
    // Size changes made while the browser was closed were ignored, so the children are placed now.
    resized();
    repaint();
}

// Drops the drag offset, so the next open() shows the panel at its default place. The search text
// and the scroll positions are kept.
void PresetBrowserOverlay::close()
{
    commitMetadata();
    isOpen = false;
    panelOffset = {};
    draggingPanel = false;
    setVisible (false);
}

//==============================================================================
void PresetBrowserOverlay::refreshLists (bool rereadFolders)
{
    // Only ever compared for equality, so wrapping round does no harm.
    ++listsRevision;
    if (rereadFolders)
        folders = presetManager.getFolderList();
    // The current folder may have been renamed or deleted. This has to be settled before the
    // search below, which takes the folder as its filter.
    if (! folders.contains (presetManager.currentFolder))
        presetManager.currentFolder = PresetManager::allFolderName;

    presets = presetManager.searchPresets (searchEditor->getText(), presetManager.currentFolder);
    // Holds selectedIndex between -1 and size - 1; an empty list gives -1, which stands for no
    // selection throughout.
    if (selectedIndex >= presets.size())
        selectedIndex = presets.size() - 1;
}

void PresetBrowserOverlay::selectFolder (const juce::String& name)
{
    // Must come before refreshLists(): the commit finds its target through presets[selectedIndex],
    // which still names the preset the fields were filled from.
    commitMetadata();
    // name may refer to an element of folders, which refreshLists() replaces, so it is stored here
    // and must not be used after that call.
    presetManager.currentFolder = name;
    presetScroll = 0;
    refreshLists();
    selectCurrentPreset();
    loadMetadataIntoFields();
    repaint();

    if (onLibraryViewChanged)
        onLibraryViewChanged();
}

void PresetBrowserOverlay::selectPreset (int index, bool loadNow)
{
    // rowAt() does not check against the entry count, so a click in the empty space below the last
    // row ends here and leaves the selection as it was.
    if (! juce::isPositiveAndBelow (index, presets.size()))
        return;

    // Has to run while selectedIndex still points at the old entry, or the typed text would be
    // written to the newly chosen preset.
    commitMetadata();
    selectedIndex = index;
    scrollToSelection();
    loadMetadataIntoFields();
    if (loadNow)
        loadSelectedPreset();
    repaint();
}

// Yields -1 when the loaded preset is not among those shown; the callers accept that as an empty
// selection.
void PresetBrowserOverlay::selectCurrentPreset()
{
    selectedIndex = presets.indexOf (presetManager.currentPreset);
}

void PresetBrowserOverlay::loadSelectedPreset()
{
    if (! juce::isPositiveAndBelow (selectedIndex, presets.size()))
        return;

    presetManager.loadPreset (presets[selectedIndex]);
    if (onPresetLoaded)
        onPresetLoaded();
    // currentPreset is part of PaintedLook, so if the load changed it, this repaint also redraws
    // the kept picture and moves the loaded row's colour.
    repaint();
}

// Scrolls by the least amount that shows the selection. With 10 visible rows and a scroll of 0,
// index 12 gives 12 - 10 + 1 = 3, so rows 3 to 12 show. selectedIndex must be valid, as -1 would
// become the scroll position.
void PresetBrowserOverlay::scrollToSelection()
{
    const int rows = BrowserLayout::visibleRows (getGeometry().listHeight);
    if (selectedIndex < presetScroll)
        presetScroll = selectedIndex;
    else if (selectedIndex >= presetScroll + rows)
        presetScroll = selectedIndex - rows + 1;
}

void PresetBrowserOverlay::toggleSelectedFavourite()
{
    if (! juce::isPositiveAndBelow (selectedIndex, presets.size()))
        return;

    const auto path = presets[selectedIndex];
    presetManager.setFavourite (path, ! presetManager.favourites.contains (path));
    refreshLists();
    // The list was just read again and may hold a different entry at selectedIndex, so the fields
    // are filled from whatever is there now.
    loadMetadataIntoFields();
    repaint();

    if (onLibraryViewChanged)
        onLibraryViewChanged();
}

void PresetBrowserOverlay::revealCurrentFolder()
{
    // Only a directory inside the library is shown; anything else shows the library itself.
    const auto& root = presetManager.getPresetsRoot();
    auto folder = root;

    const auto& current = presetManager.currentFolder;
    if (BrowserDialogs::isRealFolder (current))
    {
        const auto sanitised = PresetManager::sanitisePresetPath (current);
        const auto candidate = Thudvane::PresetPaths::childFileWithin (root, sanitised);
        // isAChildOf() is false for the root itself, and a folder no longer on disk fails
        // isDirectory(). In each case folder stays at the root.
        if (sanitised.isNotEmpty() && candidate.isDirectory() && candidate.isAChildOf (root))
            folder = candidate;
    }

    uiHost.revealFolder (folder);
}

//==============================================================================
PresetMeta PresetBrowserOverlay::storedMetadata (const juce::String& path)
{
    auto meta = presetManager.getPresetMeta (path);
    // Filling the fields and comparing them in commitMetadata() both go through here, so notes are
    // compared with the source they were shown from. Otherwise an untouched notes field could look
    // edited.
    if (isCurrentPreset (path))
        meta.notes = getProjectNotes (processor);
    return meta;
}

void PresetBrowserOverlay::loadMetadataIntoFields()
{
    // Stays empty without a valid selection, which blanks the fields instead of leaving the
    // previous preset's text in them.
    PresetMeta meta;
    if (juce::isPositiveAndBelow (selectedIndex, presets.size()))
        meta = storedMetadata (presets[selectedIndex]);

    // Passing false sends no text-change message: the fields are being filled, not typed into.
    artistEditor->setText (meta.artist, false);
    genreEditor->setText (meta.genre, false);
    tagsEditor->setText (meta.tags, false);
    notesEditor->setText (meta.notes, false);
}

void PresetBrowserOverlay::commitMetadata()
{
    if (! juce::isPositiveAndBelow (selectedIndex, presets.size()))
        return;

    const auto path = presets[selectedIndex];
    const auto old = storedMetadata (path);
    // Filled by position, so the order here must match the member order of PresetMeta.
    const PresetMeta typed { artistEditor->getText(), genreEditor->getText(), tagsEditor->getText(),
                             notesEditor->getText() };

    // Commits are triggered often, by focus changes, Return, selection changes and closing, so
    // unchanged fields must not cause a write.
    if (typed.artist == old.artist && typed.genre == old.genre && typed.tags == old.tags && typed.notes == old.notes)
        return;

    presetManager.setPresetMeta (path, typed);
    // Notes are compared on their own here, because the write above may have been for the artist,
    // genre or tags alone; the open project's notes are then left untouched.
    if (isCurrentPreset (path) && typed.notes != getProjectNotes (processor))
        setProjectNotes (processor, typed.notes);
}

//==============================================================================
void PresetBrowserOverlay::showNewFolderDialog()
{
    // Captured by value, so the answer acts on the folder the dialog was asked about even if
    // currentFolder has changed by then.
    const auto folder = presetManager.currentFolder;
    uiHost.showDialog (*this, BrowserDialogs::newFolder (folder), [this, folder] (const Thudvane::DialogAnswer& answer)
    {
        if (answer.result != 1)
            return;

        const auto name = answer.text ("name").trim();
        if (name.isEmpty())
            return;

        // In a real folder "Bass" the name "Sub" gives "Bass/Sub"; anywhere else the name is
        // passed alone.
        presetManager.createFolder (BrowserDialogs::isRealFolder (folder) ? folder + "/" + name : name);
        refreshLists();
        repaint();
    });
}

// Rename and delete share this choice and differ only in the two functions that build their
// dialogs. request is written only when the result is true.
bool PresetBrowserOverlay::requestForSelection (const juce::String& path, const juce::String& folder,
                                                Thudvane::DialogRequest (*forPreset) (const juce::String&),
                                                Thudvane::DialogRequest (*forFolder) (const juce::String&),
                                                Thudvane::DialogRequest& request)
{
    // A selected preset, unless it is a factory one; else the current folder when it is a real one.
    if (path.isNotEmpty())
    {
        // Stops here rather than falling through to the folder: with a factory preset selected,
        // Rename and Delete must not act on the folder around it.
        if (PresetManager::isFactoryPreset (path))
            return false;
        request = forPreset (path);
        return true;
    }

    if (! BrowserDialogs::isRealFolder (folder))
        return false;

    request = forFolder (folder);
    return true;
}

void PresetBrowserOverlay::showRenameDialog()
{
    // With no selection the index is -1, for which StringArray returns an empty string; an empty
    // path means the folder is the target.
    const auto path = getSelectedPath();
    const auto folder = presetManager.currentFolder;

    Thudvane::DialogRequest request;
    if (! requestForSelection (path, folder, BrowserDialogs::renamePreset, BrowserDialogs::renameFolder, request))
        return;

    uiHost.showDialog (*this, std::move (request), [this, path, folder] (const Thudvane::DialogAnswer& answer)
    {
        if (answer.result != 1)
            return;

        const auto name = answer.text ("name").trim();
        if (name.isEmpty())
            return;

        // The same test as in requestForSelection(), so the answer applies to the item the dialog
        // named.
        if (path.isNotEmpty())
            presetManager.renamePreset (path, name);
        else
            presetManager.renameFolder (folder, name);

        afterLibraryEdit (true);
    });
}

void PresetBrowserOverlay::showDeleteConfirm()
{
    const auto path = getSelectedPath();
    const auto folder = presetManager.currentFolder;

    Thudvane::DialogRequest request;
    if (! requestForSelection (path, folder, BrowserDialogs::deletePreset, BrowserDialogs::deleteFolder, request))
        return;

    uiHost.showDialog (*this, std::move (request), [this, path, folder] (const Thudvane::DialogAnswer& answer)
    {
        if (answer.result != 1)
            return;

        if (path.isNotEmpty())
        {
            presetManager.deletePreset (path);
        }
        else if (! presetManager.deleteFolder (folder))
        {
            // Needs no answer handler. The refresh below runs after a failure too.
            uiHost.showDialog (*this, BrowserDialogs::folderNotDeleted(), {});
        }

        // Unlike afterLibraryEdit(), this keeps the index instead of jumping to the loaded preset,
        // so the entry that moved up is selected. Deleting index 2 of 5 selects the former index
        // 3; deleting index 4 leaves four entries and selects index 3.
        refreshLists();
        selectedIndex = juce::jmin (selectedIndex, presets.size() - 1);
        loadMetadataIntoFields();
        repaint();

        // The folder list may have lost the current folder.
        if (onLibraryViewChanged)
            onLibraryViewChanged();
    });
}

void PresetBrowserOverlay::showSaveHereDialog()
{
    const auto folder = presetManager.currentFolder;
    auto request = BrowserDialogs::saveHere (folder, presetManager.currentPreset);

    uiHost.showDialog (*this, std::move (request), [this, folder] (const Thudvane::DialogAnswer& answer)
    {
        if (answer.result != 1)
            return;

        const auto name = answer.text ("name").trim();
        if (name.isEmpty())
            return;

        // The notes member is left empty, as only the other three are taken from the answer.
        const PresetMeta meta { answer.text ("artist"), answer.text ("genre"), answer.text ("tags"), {} };
        presetManager.savePreset (name, BrowserDialogs::isRealFolder (folder) ? folder : juce::String(), meta);
        afterLibraryEdit (true);
    });
}

// The order matters: selecting needs the newly read presets, and filling the fields needs the new
// index. The owner is told last, when the browser's own state is consistent again.
void PresetBrowserOverlay::afterLibraryEdit (bool presetChanged)
{
    refreshLists();
    selectCurrentPreset();
    loadMetadataIntoFields();
    if (presetChanged && onPresetLoaded)
        onPresetLoaded();
    repaint();
}

//==============================================================================
void PresetBrowserOverlay::resized()
{
    if (! isOpen)
        return;

    const auto g = getGeometry();
    searchEditor->setBounds (g.search);
    artistEditor->setBounds (g.artist);
    genreEditor->setBounds (g.genre);
    tagsEditor->setBounds (g.tags);
    notesEditor->setBounds (g.notes);
    loadButton->setBounds (g.load);
    favouriteButton->setBounds (g.favourite);

    // Must stay in the order of the BottomButton enum, since the position in this array picks the
    // rectangle from g.bottomButtons.
    juce::TextButton* bottom[] = { newFolderButton.get(), renameButton.get(), deleteButton.get(),
                                   saveHereButton.get(), openFolderButton.get() };
    for (size_t i = 0; i < std::size (bottom); ++i)
        bottom[i]->setBounds (g.bottomButtons[i]);
}

void PresetBrowserOverlay::paint (juce::Graphics& g)
{
    if (! isOpen)
        return;

    const auto geometry = getGeometry();
    const auto panel = geometry.panel;

    // The dim and the panel's rounded ends are painted each frame, only where they show; the
    // panel's body with the lists and the selection's texts is a kept picture, drawn again only
    // when something it shows changed.
    Thudvane::OverlayPanelCache::paintAroundBody (g, getLocalBounds(), panel, browserPanelFill(),
                                                  ThudvaneTheme::violet.withAlpha (0.8f), browserPanelCorner, 1.4f);

    // Holds the changing state that the body painters read. State they use that is missing here
    // could change while the old picture stays on screen, so a painter that reads something new
    // needs it added to PaintedLook, unless a list refresh goes with each change.
    const PaintedLook look { listsRevision, selectedIndex, folderScroll, presetScroll,
                             presetManager.currentFolder, presetManager.currentPreset };
    if (! (look == paintedLook))
    {
        panelCache.invalidate();
        paintedLook = look;
    }

    panelCache.draw (g, Thudvane::OverlayPanelCache::bodyOf (panel, (int) browserPanelCorner),
                     [this, &geometry] (juce::Graphics& body)
                     {
                         // Has to come first: it begins with fillAll(), which would cover the
                         // lists and texts.
                         paintPanelBody (body, geometry);
                         paintFolderList (body, geometry);
                         paintPresetList (body, geometry);
                         paintInfo (body, geometry);
                     });
}

void PresetBrowserOverlay::paintPanelBody (juce::Graphics& g, const BrowserLayout::Geometry& geometry)
{
    const auto panel = geometry.panel;

    g.fillAll (browserPanelFill());
    g.setColour (ThudvaneTheme::violet.withAlpha (0.8f));
    // Same colour, corner and stroke width as paint() passes to paintAroundBody(), so the outline
    // continues unbroken across the join.
    g.drawRoundedRectangle (panel.toFloat(), browserPanelCorner, 1.4f);

    g.setColour (ThudvaneTheme::textPrimary);
    g.setFont (juce::Font (15.0f, juce::Font::bold));
    g.drawText ("PRESET BROWSER", panel.getX() + 18, panel.getY() + 8, juce::jmax (0, panel.getWidth() - 18), 28,
                juce::Justification::centredLeft, false);

    Thudvane::drawOverlayCloseBox (g, geometry.closeBox, Thudvane::OverlayFrameSpec {});

    g.setColour (ThudvaneTheme::textSecondary);
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.drawText ("FOLDERS", geometry.folderTitle, juce::Justification::centredLeft, false);
    g.drawText ("PRESET INFO", geometry.infoTitle, juce::Justification::centredLeft, false);

    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillRoundedRectangle (geometry.folderList.toFloat(), 6.0f);
    g.fillRoundedRectangle (geometry.presetList.toFloat(), 6.0f);
}

void PresetBrowserOverlay::paintFolderList (juce::Graphics& g, const BrowserLayout::Geometry& geometry)
{
    const auto list = geometry.folderList;
    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (list);

    const juce::Font pseudoFont (12.0f, juce::Font::bold), folderFont (12.0f, juce::Font::plain);
    const int fw = geometry.folderWidth;

    for (int i = folderScroll; i < folders.size(); ++i)
    {
        const int row = i - folderScroll;
        // Lets a partly visible last row through. At a list height of 100, row 4 starts at 88 and
        // is drawn, cut off by the clip region; row 5 would start at 110 and ends the loop.
        if (row * BrowserLayout::rowHeight > geometry.listHeight)
            break;

        const int top = list.getY() + row * BrowserLayout::rowHeight;
        const auto& name = folders[i];
        const bool current = name == presetManager.currentFolder;

        if (current)
        {
            g.setColour (ThudvaneTheme::violet.withAlpha (0.22f));
            // Starts 1 pixel down and is 20 high in a 22 pixel row, leaving a pixel free above and
            // below. The width cannot drop below 0 in a very narrow column.
            g.fillRect (list.getX() + 2, top + 1, juce::jmax (4, fw) - 4, 20);
        }

        // Relies on getFolderList() putting the pseudo-folders in the first two places.
        const bool pseudo = i < 2;
        // A folder one level below the top gets 8 + 12 = 20 pixels. The text width shrinks by the
        // same amount, so it still ends at the column's edge.
        const int indent = BrowserLayout::folderIndent (name, pseudo);
        g.setFont (pseudo ? pseudoFont : folderFont);
        g.setColour (current ? juce::Colours::white : ThudvaneTheme::textPrimary.withAlpha (0.85f));
        g.drawText (pseudo ? name : PresetManager::getPresetName (name), list.getX() + indent, top,
                    juce::jmax (0, fw - indent), BrowserLayout::rowHeight, juce::Justification::centredLeft, true);
    }
}

void PresetBrowserOverlay::paintPresetList (juce::Graphics& g, const BrowserLayout::Geometry& geometry)
{
    const auto list = geometry.presetList;
    const int mw = geometry.middleWidth;

    if (presets.isEmpty())
    {
        g.setColour (ThudvaneTheme::textSecondary);
        g.setFont (juce::Font (12.0f));
        g.drawText ("No presets here", list.getX() + 10, list.getY() + 10, juce::jmax (0, mw - 20),
                    juce::jmax (0, geometry.listHeight - 20), juce::Justification::centred, false);
        return;
    }

    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (list);

    static const auto star = juce::String::fromUTF8 ("\xe2\x98\x85");
    const juce::Font starFont (11.0f), loadedFont (12.5f, juce::Font::bold), rowFont (12.5f, juce::Font::plain);
    const auto& folder = presetManager.currentFolder;

    for (int i = presetScroll; i < presets.size(); ++i)
    {
        const int row = i - presetScroll;
        if (row * BrowserLayout::rowHeight > geometry.listHeight)
            break;

        const int top = list.getY() + row * BrowserLayout::rowHeight;
        const auto& path = presets[i];

        // Selected and loaded are separate states that may fall on different rows: the bar marks
        // the selection, the violet bold text the loaded preset.
        if (i == selectedIndex)
        {
            g.setColour (ThudvaneTheme::violet.withAlpha (0.26f));
            g.fillRect (list.getX() + 2, top + 1, juce::jmax (0, mw - 4), 20);
        }

        if (presetManager.favourites.contains (path))
        {
            g.setColour (ThudvaneTheme::modulation.withAlpha (0.9f));
            g.setFont (starFont);
            g.drawText (star, list.getX() + 6, top, 14, BrowserLayout::rowHeight, juce::Justification::centredLeft, false);
        }

        const bool loaded = isCurrentPreset (path);
        g.setColour (loaded ? ThudvaneTheme::violet : ThudvaneTheme::textPrimary.withAlpha (0.9f));
        g.setFont (loaded ? loadedFont : rowFont);
        // The star column covers 6 to 20, so names start at 22 whether or not a star is drawn and
        // line up. Taking 28 off the width leaves 6 pixels free on the right.
        g.drawText (PresetManager::getNameRelativeToFolder (folder, path), list.getX() + 22, top, juce::jmax (0, mw - 28),
                    BrowserLayout::rowHeight, juce::Justification::centredLeft, true);
    }
}

void PresetBrowserOverlay::paintInfo (juce::Graphics& g, const BrowserLayout::Geometry& geometry)
{
    const auto path = getSelectedPath();
    const bool hasSelection = juce::isPositiveAndBelow (selectedIndex, presets.size());

    g.setFont (juce::Font (13.5f, juce::Font::bold));
    g.setColour (hasSelection ? ThudvaneTheme::textPrimary : ThudvaneTheme::textSecondary);
    g.drawFittedText (hasSelection ? PresetManager::getPresetName (path) : juce::String ("(nothing selected)"),
                      geometry.infoName, juce::Justification::centredLeft, 1);

    if (! hasSelection)
        return;

    const auto folder = PresetManager::getPresetFolder (path);
    g.setFont (juce::Font (10.0f));
    g.setColour (ThudvaneTheme::textSecondary);
    g.drawText (folder.isNotEmpty() ? folder : juce::String ("Presets root"), geometry.infoFolder,
                juce::Justification::centredLeft, true);
}

//==============================================================================
void PresetBrowserOverlay::mouseDown (const juce::MouseEvent& e)
{
    if (! isOpen)
        return;

    const auto g = getGeometry();
    const auto p = e.getPosition();

    // Tested before the header, so that where the two overlap a click closes the browser instead
    // of starting a drag.
    if (g.closeBox.contains (p))
    {
        close();
        return;
    }

    if (g.folderList.contains (p))
    {
        const int row = BrowserLayout::rowAt (g.folderList.getY(), folderScroll, p.y);
        if (juce::isPositiveAndBelow (row, folders.size()))
            selectFolder (folders[row]);
        return;
    }

    if (g.presetList.contains (p))
    {
        selectPreset (BrowserLayout::rowAt (g.presetList.getY(), presetScroll, p.y), false);
        return;
    }

    if (g.header.contains (p))
    {
        draggingPanel = true;
        dragStartMouse = p;
        dragStartOffset = panelOffset;
        return;
    }

    // A click on the dimmed area outside the panel closes the browser; one on a bare part of the
    // panel does nothing.
    if (! g.panel.contains (p))
        close();
}

void PresetBrowserOverlay::mouseDrag (const juce::MouseEvent& e)
{
    if (! isOpen || ! draggingPanel)
        return;

    // Worked out from the values at the press, not added up from step to step, so no error builds
    // up. From offset (10, 0), a move from (100, 50) to (130, 60) gives (40, 10).
    panelOffset = dragStartOffset + (e.getPosition() - dragStartMouse);
    // The component's own size has not changed, so JUCE will not call this; without it the fields
    // and buttons would stay behind while the panel moves.
    resized();
    repaint();
}

void PresetBrowserOverlay::mouseUp (const juce::MouseEvent&)
{
    draggingPanel = false;
}

void PresetBrowserOverlay::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! isOpen)
        return;

    const auto g = getGeometry();
    // mouseDown() has already selected the row by now; this goes through selectPreset() once more
    // to load it as well.
    if (g.presetList.contains (e.getPosition()))
        selectPreset (BrowserLayout::rowAt (g.presetList.getY(), presetScroll, e.getPosition().y), true);
}

void PresetBrowserOverlay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isOpen)
        return;

    const float delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    // A zero delta has to stop here, because the sign test below would take it for a downward
    // step.
    if (std::abs (delta) < 0.0001f)
        return;

    int step = delta > 0.0f ? -browserWheelStep : browserWheelStep;
    if (wheel.isReversed)
        step = -step;

    const auto g = getGeometry();
    // Limits the result at both ends: an upward step from row 1 gives 1 - 3 = -2, which becomes 0.
    if (g.folderList.contains (e.getPosition()))
        folderScroll = juce::jlimit (0, BrowserLayout::maxScroll (folders.size(), g.listHeight), folderScroll + step);
    else if (g.presetList.contains (e.getPosition()))
        presetScroll = juce::jlimit (0, BrowserLayout::maxScroll (presets.size(), g.listHeight), presetScroll + step);
    else
        return;

    repaint();
}

bool PresetBrowserOverlay::keyPressed (const juce::KeyPress& key)
{
    if (! isOpen)
        return false;

    if (key == juce::KeyPress::escapeKey)
    {
        close();
        return true;
    }

    if (key == juce::KeyPress::downKey)
    {
        // Also works with nothing selected: -1 + 1 picks the first entry. On the last entry
        // nothing happens, but the key still counts as handled.
        if (selectedIndex + 1 < presets.size())
            selectPreset (selectedIndex + 1, true);
        return true;
    }

    if (key == juce::KeyPress::upKey)
    {
        // Index 5 goes to 4, while both 0 and -1 give max(1) - 1 = 0, so the result never falls
        // below the first entry.
        if (! presets.isEmpty())
            selectPreset (juce::jmax (selectedIndex, 1) - 1, true);
        return true;
    }

    if (key == juce::KeyPress::returnKey)
    {
        loadSelectedPreset();
        return true;
    }

    return false;
}
