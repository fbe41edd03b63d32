/*
 * Runs the plugin's window: it builds the views and the top bar, scales them together, and carries
 * changes between them and the processor. The constructor builds the views as direct children of
 * the editor, then moves them into zoomRoot, whose transform applies the zoom. resized() is the
 * one layout path; panel toggles, scale changes and size corrections all end there. Collapsed
 * flags, scale, window size and palette lists are kept in the processor's layout store and read
 * back at construction. A slow timer picks up what other code changed: the module count, the
 * update record and the palette lists.
 */
#include "PluginEditor.h"

#include "parameters/ModuleTypes.h"

#include "editor/EditorLogo.h"
#include "editor/EditorSettings.h"
#include "editor/EditorStoredValues.h"
#include "editor/HelpDialog.h"
#include "editor/UpdateDialog.h"
#include "overlays/CurveDrawOverlay.h"
#include "overlays/DualFilterEditorOverlay.h"
#include "overlays/PresetBrowserOverlay.h"
#include "overlays/SampleEditorOverlay.h"
#include "overlays/SpectrumEditorOverlay.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "processor/SlotParameterAccess.h"
#include "ui/ThudvaneTheme.h"

#include <algorithm>
#include <limits>

namespace EditorGeom = Thudvane::EditorLayout;
namespace EditorStored = Thudvane::EditorStoredValues;
namespace EditorKeys = Thudvane::LayoutKeys;

namespace
{
// Two ticks a second: a change made outside the editor can take about half a second to show.
constexpr int editorTickHz = 2;
constexpr int editorTooltipDelayMs = 700;

// The modulation panel's sections end 6 px above its bottom; a scroll bar that thin sits in that
// empty strip and leaves every control of the panel in view.
constexpr int modulationScrollBarThickness = 6;
} // namespace

//==============================================================================
void ThudvaneAudioProcessorEditor::ZoomRoot::paint (juce::Graphics& g)
{
    // The editor supplies the drawing. It runs in logical coordinates, because the zoom is a
    // transform on this component.
    if (onPaint)
        onPaint (g);
}

//==============================================================================
ThudvaneAudioProcessorEditor::ThudvaneAudioProcessorEditor (ThudvaneAudioProcessor& p)
    : ThudvaneAudioProcessorEditor (p, std::make_unique<Thudvane::JuceUiHost>(), nullptr)
{
}

// The host passed in is only referenced, so it has to outlive the editor.
ThudvaneAudioProcessorEditor::ThudvaneAudioProcessorEditor (ThudvaneAudioProcessor& p, Thudvane::UiHost& host)
    : ThudvaneAudioProcessorEditor (p, nullptr, &host)
{
}

// Both public constructors end here, and exactly one of the two hosts is set. The uiHost reference
// may bind to the object ownedUiHost holds, so ownedUiHost has to be initialised before uiHost,
// and uiHost before the panels that receive it.
ThudvaneAudioProcessorEditor::ThudvaneAudioProcessorEditor (ThudvaneAudioProcessor& p,
                                                            std::unique_ptr<Thudvane::UiHost> ownHost,
                                                            Thudvane::UiHost* injectedHost)
    : juce::AudioProcessorEditor (p),
      processor (p),
      ownedUiHost (std::move (ownHost)),
      uiHost (injectedHost != nullptr ? *injectedHost : *ownedUiHost),
      presetManager (p),
      tooltipWindow (this, editorTooltipDelayMs),
      canvas (p, uiHost),
      modulationPanel (p, uiHost),
      outputPanel (p, uiHost),
      scopePanel (p, uiHost),
      presetActions (presetManager, uiHost, *this, fileChooser,
                     { [this] { refreshBankBox(); },
                       [this] { refreshPresetBox(); },
                       [this] { updateFavouriteStar(); },
                       [this] { canvas.openGroup (-1); } })
{
    // Every control without a look-and-feel of its own draws with the theme.
    setLookAndFeel (&lookAndFeel);

    static_assert (editorSlotCount == ThudvaneAudioProcessor::numSlots);
    // The pointers to the raw kind values are looked up once here, so the timer can count modules
    // without searching for parameters by name on each tick.
    for (int slot = 0; slot < editorSlotCount; ++slot)
        slotKindValues[(size_t) slot] = Thudvane::slotRawValue (processor, slot, "kind");

    buildLogos();
    buildViews();
    restorePaletteLists();
    installOverlayCallbacks();
    // The top bar comes before the initial size because it also reads the collapsed flags and the
    // interface scale, and the first layout depends on them.
    buildTopBar();

    startTimerHz (editorTickHz);

    // This creates the corner resizer, which moveChildrenIntoZoomRoot() has to recognise and leave
    // behind, so it must come before the move.
    setResizable (true, true);
    setResizeLimits (EditorGeom::minimumWidth, EditorGeom::minimumHeight, EditorGeom::maximumWidth, EditorGeom::maximumHeight);
    applyInitialSize();

    // The move has to happen while zoomRoot is not yet a child of the editor; otherwise it would
    // be in the list of children and be added to itself.
    moveChildrenIntoZoomRoot();
    zoomRoot.onPaint = [this] (juce::Graphics& g) { paintStatusArea (g); };
    addAndMakeVisible (zoomRoot);

    // The editor is where the keys end up when nothing else takes them (it answers the shortcuts),
    // and the one place that decides which of its views may have them.
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    // Created after the views are in their final parent. Until then focusKeeper is null, and the
    // focus callbacks, keyPressed() and wireOverlay() check for that. Overlays that already exist
    // are handed over here; later ones arrive through wireOverlay().
    focusKeeper = std::make_unique<Thudvane::KeyboardFocusKeeper> (*this, overlays.built());

    // The limits set earlier ignore the interface scale. This applies the minimum for the stored
    // scale, enlarges the window if it is too small, and runs a full layout with everything in
    // place.
    applyMinimumSize();
}

ThudvaneAudioProcessorEditor::~ThudvaneAudioProcessorEditor()
{
    // The window opens at this size next time.
    writeLayout (EditorKeys::editorWidth, getWidth());
    writeLayout (EditorKeys::editorHeight, getHeight());

    // No tick may run once the teardown below has begun.
    stopTimer();

    // The controls hold a pointer to the lookAndFeel member. Clearing it here means none of them
    // still refers to it when the members are destroyed, whatever their order.
    for (auto* control : topBarControls())
        control->setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

//==============================================================================
void ThudvaneAudioProcessorEditor::buildLogos()
{
    // Each logo is decoded on its own and resampled once; painting draws the stored images.
    logoImage = Thudvane::EditorLogo::makeTopBarLogo (Thudvane::EditorLogo::decodeEmbeddedLogo());
    helpLogoImage = Thudvane::EditorLogo::makeHelpLogo (Thudvane::EditorLogo::decodeEmbeddedLogo());

    helpLogo.setImage (helpLogoImage);
    helpLogo.setSize (helpLogoImage.getWidth(), helpLogoImage.getHeight());

    logo.setImage (logoImage);
    // Clicks on the logo pass through to whatever lies beneath it.
    logo.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (logo);
    logo.toFront (false);
}

void ThudvaneAudioProcessorEditor::buildViews()
{
    // The false means the viewport does not delete the canvas, which is a member of the editor.
    // The other viewports below are given their content on the same terms.
    canvasViewport.setViewedComponent (&canvas, false);
    canvasViewport.setScrollBarsShown (true, true, false, false);
    addAndMakeVisible (canvasViewport);
    addAndMakeVisible (groupTabBar);

    modulationViewport.setViewedComponent (&modulationPanel, false);
    // Only horizontal scrolling: the panel may be wider than its viewport. The output panel and
    // the palette below are the reverse and scroll only vertically.
    modulationViewport.setScrollBarsShown (false, true, false, false);
    modulationViewport.setScrollBarThickness (modulationScrollBarThickness);
    addAndMakeVisible (modulationViewport);
    modulationPanel.onEditLfoShape = [this] (int lfo)
    { overlays.get<Thudvane::CurveDrawOverlay>().open ((int) Thudvane::CurveKind::lfo, lfo); };

    outputViewport.setViewedComponent (&outputPanel, false);
    outputViewport.setScrollBarsShown (true, false, false, false);
    addAndMakeVisible (outputViewport);
    addAndMakeVisible (scopePanel);

    // The palette fills its whole area with the theme's background.
    palette.setOpaque (true);
    paletteViewport.setViewedComponent (&palette, false);
    paletteViewport.setScrollBarsShown (true, false, false, false);
    addAndMakeVisible (paletteViewport);
    // A click adds the module where the canvas places new modules; the slot it took is not needed.
    palette.onModuleClicked = [this] (int kind, int sub) { (void) canvas.addModule (kind, sub, { -1, -1 }); };
}

void ThudvaneAudioProcessorEditor::restorePaletteLists()
{
    {
        // Both lists and the revision are read under one lock, so the remembered revision belongs
        // to exactly these texts and the timer does not mistake them for older ones.
        const juce::ScopedLock lock (processor.patchLock);
        appliedFavouriteModules = processor.layout().get (EditorKeys::favoriteModules, {}).toString();
        appliedCollapsedCategories = processor.layout().get (EditorKeys::collapsedPaletteCategories, {}).toString();
        paletteListsRevision = processor.patchRevision.load (std::memory_order_relaxed);
    }

    palette.setFavourites (EditorStored::parseFavouriteModules (appliedFavouriteModules));
    palette.setCollapsedCategories (EditorStored::parseCollapsedCategories (appliedCollapsedCategories));

    // The callbacks are installed after the stored lists have been applied, so applying them
    // cannot write anything back.
    palette.onFavouritesChanged = [this] (const std::vector<std::pair<int, int>>& favourites)
    {
        // Remembering the text that is written lets followPaletteLists() recognise the user's own
        // change and not hand the same list back to the palette.
        appliedFavouriteModules = EditorStored::formatFavouriteModules (favourites);
        writeLayout (EditorKeys::favoriteModules, appliedFavouriteModules);
    };

    palette.onCollapsedCategoriesChanged = [this] (const juce::StringArray& names)
    {
        appliedCollapsedCategories = EditorStored::formatCollapsedCategories (names);
        writeLayout (EditorKeys::collapsedPaletteCategories, appliedCollapsedCategories);
    };
}

void ThudvaneAudioProcessorEditor::installOverlayCallbacks()
{
    canvas.onOpenFullEditor = [this] (int slot) { overlays.openFullEditor (slot); };
    canvas.isDualFilterEditorOpenFor = [this] (int slot)
    {
        // Uses find(), not get(): asking whether the editor is open must not build it. An overlay
        // that was never built simply answers no.
        const auto* dualFilter = overlays.find<Thudvane::DualFilterEditorOverlay>();
        return dualFilter != nullptr && dualFilter->getSlot() == slot;
    };
    scopePanel.onOpenSpectrumEditor = [this] { overlays.get<Thudvane::SpectrumEditorOverlay>().open(); };

    browseButton.setLookAndFeel (&lookAndFeel);
    browseButton.onClick = [this] { overlays.get<PresetBrowserOverlay>().open(); };
    addAndMakeVisible (browseButton);

    // Has to be set before the first overlay is built, since onBuilt is called once per overlay
    // and one built earlier would stay unwired.
    overlays.onBuilt = [this] (juce::Component& overlay) { wireOverlay (overlay); };
}

void ThudvaneAudioProcessorEditor::wireOverlay (juce::Component& overlay)
{
    // An overlay built before the keeper exists is not lost: the constructor passes the built ones
    // to the keeper when it creates it.
    if (focusKeeper != nullptr)
        focusKeeper->watchOverlay (overlay);

    if (auto* sampleEditor = dynamic_cast<Thudvane::SampleEditorOverlay*> (&overlay))
        sampleEditor->onEditEnvelope = [this] (int slot, int which)
        {
            using Thudvane::CurveKind;
            // Zero selects the amplitude envelope; any other value selects the pitch envelope.
            const auto curve = which == 0 ? CurveKind::sampleAmpEnvelope : CurveKind::samplePitchEnvelope;
            // This may build the curve overlay, which passes through wireOverlay() in its turn.
            overlays.get<Thudvane::CurveDrawOverlay>().open ((int) curve, slot);
        };

    if (auto* presetBrowser = dynamic_cast<PresetBrowserOverlay*> (&overlay))
    {
        // A preset loaded, saved or renamed in the browser shows in the top bar, in the Main view.
        presetBrowser->onPresetLoaded = [this]
        {
            canvas.openGroup (-1);
            refreshBankBox();
            refreshPresetBox();
        };
        // A folder or favourite change in the browser shows in the bank box and the star, without
        // leaving the view the canvas shows.
        presetBrowser->onLibraryViewChanged = [this]
        {
            refreshBankBox();
            updateFavouriteStar();
        };
    }
}

void ThudvaneAudioProcessorEditor::buildTopBar()
{
    for (auto* box : { &bankBox, &presetBox })
    {
        box->setLookAndFeel (&lookAndFeel);
        box->setEditableText (false);
        box->setScrollWheelEnabled (false);
        addAndMakeVisible (*box);
    }
    // The boxes are filled before their onChange handlers are set, so the first fill cannot load a
    // preset.
    refreshBankBox();
    refreshPresetBox();

    favouriteButton.setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (favouriteButton);
    updateFavouriteStar();

    bankBox.onChange = [this] { presetActions.bankChosen (bankBox.getText()); };
    presetBox.onChange = [this] { presetActions.presetChosen (presetBox.getText()); };
    favouriteButton.onClick = [this] { presetActions.toggleFavourite(); };
    previousPresetButton.onClick = [this] { presetActions.stepPreset (false); };
    nextPresetButton.onClick = [this] { presetActions.stepPreset (true); };
    saveAsButton.onClick = [this] { presetActions.showSaveAsDialog(); };
    presetMenuButton.onClick = [this] { presetActions.showPresetMenu (&presetMenuButton); };

    // The editor takes the keys itself, for undo and redo and for closing the top overlay.
    setWantsKeyboardFocus (true);

    undoButton.onClick = [this] { processor.undo(); };
    redoButton.onClick = [this] { processor.redo(); };

    hidePanelsButton.setTooltip ("Hide/show the palette, output, and modulation panels at once, leaving just the grid");
    hidePanelsButton.onClick = [this] { hideOrShowAllPanels(); };

    const std::pair<juce::TextButton*, const char*> toggles[] = {
        { &paletteToggle, "Hide/show the palette" },
        { &rightPanelToggle, "Hide/show the output panel" },
        { &modPanelToggle, "Hide/show the modulation panel" },
    };
    for (const auto& [toggle, tip] : toggles)
    {
        toggle->setLookAndFeel (&lookAndFeel);
        toggle->setTooltip (tip);
        addAndMakeVisible (*toggle);
    }
    paletteToggle.onClick = [this] { togglePanel (paletteCollapsed, EditorKeys::paletteCollapsed); };
    rightPanelToggle.onClick = [this] { togglePanel (rightPanelCollapsed, EditorKeys::rightPanelCollapsed); };
    modPanelToggle.onClick = [this] { togglePanel (modPanelCollapsed, EditorKeys::modPanelCollapsed); };

    // Read before the captions are set and before the first layout, both of which depend on these
    // flags.
    paletteCollapsed = (bool) readLayout (EditorKeys::paletteCollapsed, false);
    rightPanelCollapsed = (bool) readLayout (EditorKeys::rightPanelCollapsed, false);
    modPanelCollapsed = (bool) readLayout (EditorKeys::modPanelCollapsed, false);
    updatePanelToggleCaptions();

    fitToScreenButton.onClick = [this] { toggleFitToScreen(); };
    // The element type is spelled out because the list mixes buttons with a combo box; the shared
    // base pointer lets one loop handle them all.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &presetMenuButton, &previousPresetButton,
                                                                        &nextPresetButton, &saveAsButton, &undoButton,
                                                                        &redoButton, &hidePanelsButton,
                                                                        &fitToScreenButton, &scaleBox })
    {
        c->setLookAndFeel (&lookAndFeel);
        addAndMakeVisible (*c);
    }

    // Item ids start at 1 because a combo box uses 0 for no selection.
    for (int id = 1; id <= EditorStored::numScaleItems; ++id)
        scaleBox.addItem (EditorStored::scaleItemText (id), id);
    scaleBox.setTooltip ("Make the whole interface bigger or smaller -- 75/85% also makes it fit a small laptop screen");
    uiScale = EditorStored::readUiScale (readLayout (EditorKeys::uiScale, 1.0));
    // The handler is not connected yet and no notification is sent, so showing the stored scale
    // does not write it back or trigger a layout.
    scaleBox.setSelectedId (EditorStored::scaleItemIdFor (uiScale), juce::dontSendNotification);
    scaleBox.onChange = [this] { applyScaleFromBox(); };

    helpButton.setLookAndFeel (&lookAndFeel);
    helpButton.onClick = [this] { showHelpDialog(); };
    addAndMakeVisible (helpButton);

    updateButton.setLookAndFeel (&lookAndFeel);
    updateButton.setColour (juce::TextButton::buttonColourId, ThudvaneTheme::orange.withAlpha (0.9f));
    updateButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    updateButton.onClick = [this] { showUpdateDialog(); };
    // Added hidden: followUpdateRecord() shows it once the update record reports an available
    // update.
    addChildComponent (updateButton);
}

void ThudvaneAudioProcessorEditor::applyInitialSize()
{
    // A stored size of 0 stands for nothing stored. The display area goes in as well, so that the
    // choice of size can take the screen into account.
    const auto stored = EditorGeom::initialSize ((int) readLayout (EditorKeys::editorWidth, 0),
                                             (int) readLayout (EditorKeys::editorHeight, 0),
                                             uiHost.getDisplayUserArea (*this));
    setSize (stored.x, stored.y);
}

void ThudvaneAudioProcessorEditor::moveChildrenIntoZoomRoot()
{
    // Everything built so far moves, in its order, except the corner resizer: that stays on the
    // editor, unscaled, in the window's bottom-right corner.
    std::vector<juce::Component*> children;
    // The pointers are copied first because adding a child to zoomRoot removes it from the
    // editor's own list, which would disturb a loop running over that list.
    for (auto* child : getChildren())
        if (child != resizableCorner.get())
            children.push_back (child);

    for (auto* child : children)
    {
        // A child that was hidden, such as the update button, has to stay hidden after the move,
        // so its visibility is noted and put back.
        const bool wasVisible = child->isVisible();
        zoomRoot.addChildComponent (child);
        child->setVisible (wasVisible);
    }
}

//==============================================================================
void ThudvaneAudioProcessorEditor::refreshBankBox()
{
    // Nothing in this refill may notify: bankBox.onChange acts as if the user had chosen a bank,
    // and a refresh is not a choice.
    bankBox.clear (juce::dontSendNotification);
    const auto folders = presetManager.getFolderList();
    for (int i = 0; i < folders.size(); ++i)
        bankBox.addItem (folders[i], i + 1);
    // The current folder is shown by its text, so it appears even when the list holds no item with
    // that name.
    bankBox.setText (presetManager.currentFolder, juce::dontSendNotification);
}

void ThudvaneAudioProcessorEditor::refreshPresetBox()
{
    // Silent for the same reason as the bank box: a notification would reach presetChosen().
    presetBox.clear (juce::dontSendNotification);
    const auto presets = presetManager.getPresetsForFolder (presetManager.currentFolder);
    for (int i = 0; i < presets.size(); ++i)
        presetBox.addItem (presets[i], i + 1);
    presetBox.setText (presetManager.currentPreset, juce::dontSendNotification);
    updateFavouriteStar();
}

void ThudvaneAudioProcessorEditor::updateFavouriteStar()
{
    const bool favourite = presetManager.favourites.contains (presetManager.currentPreset, false);
    // The two symbols are given as UTF-8 bytes, so the result does not depend on the encoding the
    // source file is read in.
    favouriteButton.setButtonText (juce::String::fromUTF8 (favourite ? "\xe2\x98\x85" : "\xe2\x98\x86"));
    favouriteButton.setTooltip (favourite ? "Remove from favourites" : "Add to favourites");
}

void ThudvaneAudioProcessorEditor::updatePanelToggleCaptions()
{
    // The big button offers to show the panels only when all three are hidden. The arrows point
    // the way the panel edge will move: a collapsed palette shows ">", an open one "<".
    const bool allHidden = paletteCollapsed && rightPanelCollapsed && modPanelCollapsed;
    hidePanelsButton.setButtonText (allHidden ? "Show Panels" : "Hide Panels");
    modPanelToggle.setButtonText (modPanelCollapsed ? "^" : "v");
    paletteToggle.setButtonText (paletteCollapsed ? ">" : "<");
    rightPanelToggle.setButtonText (rightPanelCollapsed ? "<" : ">");
}

//==============================================================================
void ThudvaneAudioProcessorEditor::togglePanel (bool& flag, const juce::Identifier& key)
{
    // The flag is a reference to one of the three collapsed members. It has to change before the
    // captions and the layout, since both read the members and not the argument.
    flag = ! flag;
    writeLayout (key, flag);
    updatePanelToggleCaptions();
    resized();
}

void ThudvaneAudioProcessorEditor::hideOrShowAllPanels()
{
    // Shows the panels only when all three are hidden. With the palette and output panel hidden
    // but the modulation panel open, hide is true and the last one closes too; with all three
    // hidden, it is false and all three return.
    const bool hide = (paletteCollapsed && rightPanelCollapsed) ? ! modPanelCollapsed : true;
    paletteCollapsed = rightPanelCollapsed = modPanelCollapsed = hide;
    writeLayout (EditorKeys::paletteCollapsed, hide);
    writeLayout (EditorKeys::rightPanelCollapsed, hide);
    writeLayout (EditorKeys::modPanelCollapsed, hide);
    updatePanelToggleCaptions();
    resized();
}

void ThudvaneAudioProcessorEditor::applyScaleFromBox()
{
    // With nothing selected the id is 0; it is raised to 1, so the lookup always gets a valid
    // item.
    uiScale = EditorStored::uiScaleForItemId (std::max (1, scaleBox.getSelectedId()));
    writeLayout (EditorKeys::uiScale, uiScale);
    applyMinimumSize();
}

void ThudvaneAudioProcessorEditor::applyMinimumSize()
{
    const auto minimum = EditorGeom::minimumSizeFor (uiScale);
    // The maximum is raised to the minimum where a large scale pushes the minimum above it, so the
    // limits never cross.
    setResizeLimits (minimum.x, minimum.y, std::max (EditorGeom::maximumWidth, minimum.x),
                     std::max (EditorGeom::maximumHeight, minimum.y));

    if (getWidth() < minimum.x || getHeight() < minimum.y)
        setSize (std::max (getWidth(), minimum.x), std::max (getHeight(), minimum.y));

    // Called directly because a new scale often leaves the window size unchanged, and then
    // setSize() would not cause a layout.
    resized();
    repaint();
}

void ThudvaneAudioProcessorEditor::toggleFitToScreen()
{
    fittedToScreen = ! fittedToScreen;

    // Without a constrainer the limits stay at 0 and the largest int, which leaves the size
    // unrestricted.
    juce::Point<int> minimum, maximum (std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    if (auto* limits = getConstrainer())
    {
        minimum = { limits->getMinimumWidth(), limits->getMinimumHeight() };
        maximum = { limits->getMaximumWidth(), limits->getMaximumHeight() };
    }

    auto* window = dynamic_cast<juce::DocumentWindow*> (getTopLevelComponent());
    if (window != nullptr)
    {
        // A window of our own: fit its frame to the display, the editor inside it.
        const auto border = window->getContentComponentBorder();
        if (fittedToScreen)
        {
            // In this branch the saved bounds are those of the window with its frame; in the
            // branch without a window they are the editor's own. Each restore has to read them the
            // same way.
            boundsBeforeFit = window->getBounds();
            if (const auto area = uiHost.getDisplayUserArea (*window))
            {
                // The frame is taken off first, then the maximum applies, then the minimum. The
                // minimum wins if they conflict: with 1000 px free and a minimum of 1100, the
                // width is 1100 and the window extends past the display.
                const int w = std::max (std::min (area->getWidth() - border.getLeftAndRight(), maximum.x), minimum.x);
                const int h = std::max (std::min (area->getHeight() - border.getTopAndBottom(), maximum.y), minimum.y);
                setSize (w, h);
                window->setTopLeftPosition (area->getTopLeft());
            }
        }
        else
        {
            // A default position and size stand in when the saved bounds are empty, so restoring
            // cannot shrink the window to nothing.
            const auto saved = (boundsBeforeFit.getWidth() > 0 && boundsBeforeFit.getHeight() > 0)
                                   ? boundsBeforeFit
                                   : juce::Rectangle<int> (80, 80, 1280, 820);
            // The saved size includes the frame and setSize() sets the editor inside it, so the
            // border comes off. A saved width of 1280 with 1 px borders gives an editor 1278 wide.
            setSize (saved.getWidth() - border.getLeftAndRight(), saved.getHeight() - border.getTopAndBottom());
            window->setTopLeftPosition (saved.getPosition());
        }
    }
    else if (fittedToScreen)
    {
        boundsBeforeFit = getBounds();
        const auto size = EditorGeom::fittedSize (uiHost.getDisplayUserArea (*this), minimum, maximum);
        setSize (size.x, size.y);
    }
    else
    {
        const auto size = EditorGeom::restoredSize (boundsBeforeFit);
        setSize (size.x, size.y);
    }

    fitToScreenButton.setButtonText (fittedToScreen ? "Restore" : "Fit to Screen");
}

void ThudvaneAudioProcessorEditor::showHelpDialog()
{
    Thudvane::showHelpDialog (uiHost, *this, helpLogoImage);
}

void ThudvaneAudioProcessorEditor::showUpdateDialog()
{
    Thudvane::showUpdateDialog (uiHost, *this, processor.updateInfo, [this]
    {
        // The skipped version no longer counts as an update: the button goes at once.
        updateButtonShown = false;
        updateButton.setVisible (false);
        resized();
    });
}

void ThudvaneAudioProcessorEditor::parentHierarchyChanged()
{
    // The window's stored rendering engine applies as soon as the editor has a window.
    Thudvane::applyRendererSetting (uiHost, *this);
}

//==============================================================================
void ThudvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The zoom root paints everything it covers; only rounding slivers outside it are left.
    g.excludeClipRegion (zoomRoot.getBoundsInParent());
    g.fillAll (ThudvaneTheme::background);
}

void ThudvaneAudioProcessorEditor::resized()
{
    ++layoutCount;
    // The size this layout was made for. The timer compares it with the real size and lays out
    // again if they differ.
    lastWidth = getWidth();
    lastHeight = getHeight();

    zoom = EditorGeom::computeZoom (getWidth(), getHeight(), uiScale);
    // The old transform is cleared first so the bounds are set in plain logical units; the new
    // scale then maps that logical size onto the window.
    zoomRoot.setTransform ({});
    zoomRoot.setBounds (0, 0, zoom.logicalWidth, zoom.logicalHeight);
    zoomRoot.setTransform (juce::AffineTransform::scale (zoom.scale));

    const auto bar = EditorGeom::layoutTopBar (zoom.logicalWidth, { logoImage.getWidth(), logoImage.getHeight() });
    logo.setBounds (bar.logo);
    bankBox.setBounds (bar.bankBox);
    presetBox.setBounds (bar.presetBox);
    favouriteButton.setBounds (bar.favouriteButton);
    presetMenuButton.setBounds (bar.presetMenuButton);
    previousPresetButton.setBounds (bar.previousPresetButton);
    nextPresetButton.setBounds (bar.nextPresetButton);
    saveAsButton.setBounds (bar.saveAsButton);
    browseButton.setBounds (bar.browseButton);
    undoButton.setBounds (bar.undoButton);
    redoButton.setBounds (bar.redoButton);
    hidePanelsButton.setBounds (bar.hidePanelsButton);
    fitToScreenButton.setBounds (bar.fitToScreenButton);
    scaleBox.setBounds (bar.scaleBox);
    statusArea = bar.statusArea;
    helpButton.setBounds (bar.helpButton);
    updateButton.setBounds (bar.updateButton);
    // Kept for paintStatusBackground(), which draws the titles of these frames later.
    topBarFrames = bar.frames;

    const auto body = EditorGeom::layoutBody (zoom.logicalWidth, zoom.logicalHeight,
                                          { paletteCollapsed, rightPanelCollapsed, modPanelCollapsed });

    modulationViewport.setVisible (! modPanelCollapsed);
    modulationViewport.setBounds (body.modulationViewport);
    // The panel takes its width from the viewport, so the viewport's bounds must be set first. A
    // hidden panel is skipped and is laid out when it is shown again, since toggling ends in
    // resized().
    if (! modPanelCollapsed)
        modulationPanel.setPanelWidth (modulationViewport.getWidth());
    // Drawn 16 px high in the strip between the canvas and the modulation panel, it takes presses
    // over 20, the 2 px beside the strip included.
    Thudvane::placeControl (modPanelToggle, body.modPanelToggle, {});

    paletteViewport.setVisible (! paletteCollapsed);
    paletteViewport.setBounds (body.paletteViewport);
    paletteToggle.setBounds (body.paletteToggle);

    outputViewport.setVisible (! rightPanelCollapsed);
    outputViewport.setBounds (body.outputViewport);
    // The panel makes itself at least as tall as the visible part of its viewport, so this too has
    // to follow the viewport's bounds.
    if (! rightPanelCollapsed)
        outputPanel.layoutOutputPanel();
    rightPanelToggle.setBounds (body.rightPanelToggle);

    scopePanel.setBounds (body.scopePanel);
    canvasViewport.setBounds (body.canvasViewport);
    groupTabBar.setBounds (body.groupTabBar);
    // The canvas size is derived from the viewport's new area, so it is computed last in this
    // chain.
    const auto canvasSize = EditorGeom::canvasSizeFor (body.canvasViewport);
    canvas.setSize (canvasSize.x, canvasSize.y);

    // Also reaches overlays that are not built yet: the host keeps the area and applies it when it
    // builds one.
    overlays.setOverlayBounds (body.overlays);
}

// The destructor uses this list to clear look-and-feel pointers, so a control that is given
// &lookAndFeel in the top bar has to be listed here as well.
std::vector<juce::Component*> ThudvaneAudioProcessorEditor::topBarControls()
{
    return { &bankBox, &presetBox, &favouriteButton, &presetMenuButton, &previousPresetButton, &nextPresetButton,
             &saveAsButton, &browseButton, &undoButton, &redoButton, &hidePanelsButton, &fitToScreenButton,
             &scaleBox, &paletteToggle, &rightPanelToggle, &modPanelToggle, &helpButton, &updateButton };
}

//==============================================================================
juce::String ThudvaneAudioProcessorEditor::getStatusText() const
{
    // A negative count is shown as 0.
    return "Modules: " + juce::String (std::max (lastModuleCount, 0)) + "/" + juce::String (ThudvaneAudioProcessor::numSlots);
}

void ThudvaneAudioProcessorEditor::paintStatusArea (juce::Graphics& g)
{
    // The background, rules, captions and fallback logo change only with the size: they are kept
    // as a picture in device pixels, redrawn when the size or zoom changes.
    const int deviceWidth = std::max (1, juce::roundToInt ((float) zoomRoot.getWidth() * zoom.scale));
    const int deviceHeight = std::max (1, juce::roundToInt ((float) zoomRoot.getHeight() * zoom.scale));
    // The scale is compared as well as the size, because two zooms can round to the same pixel
    // size while placing the drawing differently.
    if (statusBackground.getWidth() != deviceWidth || statusBackground.getHeight() != deviceHeight
        || ! juce::approximatelyEqual (statusBackgroundScale, zoom.scale))
    {
        statusBackground = juce::Image (juce::Image::RGB, deviceWidth, deviceHeight, false);
        statusBackgroundScale = zoom.scale;
        juce::Graphics picture (statusBackground);
        // Lets paintStatusBackground() work in logical units while the result fills the picture's
        // pixels.
        picture.addTransform (juce::AffineTransform::scale (zoom.scale));
        paintStatusBackground (picture);
    }

    {
        // The scope panel, the canvas and the side panels cover their areas whole: no need to draw
        // beneath them. Only the top bar and the gaps between the panels show the background.
        const juce::Graphics::ScopedSaveState saved (g);
        if (scopePanel.isVisible() && scopePanel.isOpaque())
            g.excludeClipRegion (scopePanel.getBounds());
        // Only the part that shows the canvas is excluded; a strip taken by a scroll bar still
        // gets the background.
        g.excludeClipRegion (canvasViewport.getBounds().withSize (canvasViewport.getMaximumVisibleWidth(),
                                                                  canvasViewport.getMaximumVisibleHeight()));
        for (const auto* viewport : { &modulationViewport, &outputViewport, &paletteViewport })
            g.excludeClipRegion (opaqueContentArea (*viewport));

        // The inverse scale cancels the zoom already on this component, so the picture is drawn at
        // its own size and not resampled by the zoom.
        g.drawImageTransformed (statusBackground, juce::AffineTransform::scale (1.0f / zoom.scale));
    }

    // The text stays out of the stored picture because the module count changes without a change
    // of size or zoom.
    g.setColour (ThudvaneTheme::textSecondary);
    g.setFont (juce::Font (12.5f));
    g.drawText (getStatusText(), statusArea, juce::Justification::centredLeft, true);
}

juce::Rectangle<int> ThudvaneAudioProcessorEditor::opaqueContentArea (const juce::Viewport& viewport) const
{
    // What a viewport shows of an opaque viewed component, in the zoom root: the part of the
    // component inside the viewport's content area. Nothing when the component may let the
    // background through.
    const auto* viewed = viewport.getViewedComponent();
    const auto* holder = viewed != nullptr ? viewed->getParentComponent() : nullptr;
    // An empty rectangle excludes nothing, so in a doubtful case the background is drawn. The
    // parent check matters because the result is only meaningful in zoomRoot's coordinates.
    if (! viewport.isVisible() || holder == nullptr || ! viewed->isOpaque() || viewport.getParentComponent() != &zoomRoot)
        return {};

    // The intersection drops what is scrolled out of view. Content 400 px high, scrolled to y =
    // -100 in a holder 350 px high, covers 0 to 300, and the background shows in the last 50.
    const auto shown = viewed->getBoundsInParent().getIntersection (holder->getLocalBounds());
    // Two shifts turn holder coordinates into zoomRoot coordinates: first by the holder's place in
    // the viewport, then by the viewport's place in the root.
    return shown + holder->getPosition() + viewport.getPosition();
}

void ThudvaneAudioProcessorEditor::paintStatusBackground (juce::Graphics& g)
{
    // The logical size: the background and the rules cover the whole top bar at every zoom.
    const int wg = zoomRoot.getWidth(), hg = zoomRoot.getHeight();
    const auto background = ThudvaneTheme::background;

    g.setGradientFill (juce::ColourGradient (background.brighter (0.02f), 0.0f, 0.0f,
                                             background.darker (0.15f), 0.0f, (float) hg, false));
    g.fillRect (0, 0, wg, hg);

    const int barHeight = std::min (hg, EditorGeom::topBarHeight);
    g.setColour (background.darker (0.35f));
    g.fillRect (0, 0, wg, barHeight);

    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.fillRect (0.0f, 0.0f, (float) wg, 1.0f);
    g.setColour (ThudvaneTheme::cyan.withAlpha (0.3f));
    g.fillRect (0.0f, 66.0f, (float) wg, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillRect (0.0f, 67.0f, (float) wg, 1.0f);

    for (const auto& frame : topBarFrames)
    {
        // A frame without a title only groups its controls and draws nothing here.
        if (frame.title.isEmpty())
            continue;

        const auto x = (float) frame.area.getX();
        g.setColour (ThudvaneTheme::cyan.withAlpha (0.85f));
        g.fillRoundedRectangle (x + 3.0f, 9.5f, 2.5f, 9.0f, 1.25f);

        juce::String spaced;
        // Spreads the letters by putting a space between neighbours, none before the first or
        // after the last: "BANK" becomes "B A N K".
        for (int i = 0; i < frame.title.length(); ++i)
        {
            if (i > 0)
                spaced << ' ';
            spaced << frame.title[i];
        }
        g.setColour (ThudvaneTheme::textSecondary.withAlpha (0.85f));
        g.setFont (juce::Font (9.0f, juce::Font::bold));
        // The text starts 11 px in, clear of the accent bar, which ends at 5.5 px. The width is
        // held at 0 or more for frames narrower than that.
        g.drawText (spaced, juce::Rectangle<int> (frame.area.getX() + 11, 8, std::max (frame.area.getWidth() - 11, 0), 12),
                    juce::Justification::centredLeft, true);
    }

    // Drawn only when decoding gave no usable image: a mark ending at x = 35, then the name from x
    // = 42.
    if (! logoImage.isValid())
    {
        const int cy = barHeight / 2;
        g.setColour (ThudvaneTheme::cyan.withAlpha (0.16f));
        g.fillRoundedRectangle (11.0f, (float) cy - 12.0f, 24.0f, 24.0f, 6.0f);
        g.setColour (ThudvaneTheme::cyan.withAlpha (0.9f));
        g.fillRoundedRectangle (14.0f, (float) cy - 9.0f, 18.0f, 18.0f, 4.0f);
        g.setColour (ThudvaneTheme::textPrimary);
        g.setFont (juce::Font (15.0f, juce::Font::bold));
        g.drawText ("THUDVANE", juce::Rectangle<int> (42, 0, 130, EditorGeom::topBarHeight), juce::Justification::centredLeft, true);
    }
}

//==============================================================================
bool ThudvaneAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // Escape that nothing else used closes the overlay on top, wherever the keys were.
    if (key == juce::KeyPress::escapeKey)
        if (auto* top = focusKeeper != nullptr ? focusKeeper->getTopOverlay() : nullptr)
            return top->keyPressed (key);

    // Command is the Ctrl key on Windows and Linux. Returning false for other keys leaves them
    // free for whoever is next in line.
    const auto mods = key.getModifiers();
    if (! mods.isCommandDown())
        return false;

    // Clearing this bit turns a lower-case letter into its capital, 0x7A ('z') into 0x5A ('Z'), so
    // the tests below work whichever case the key code arrives in.
    const int code = key.getKeyCode() & ~0x20;
    if (code == 'Y')
    {
        processor.redo();
        return true;
    }
    if (code == 'Z')
    {
        // Redo answers to two shortcuts, Shift with Z and the plain Y above; Z without Shift is
        // undo.
        if (mods.isShiftDown())
            processor.redo();
        else
            processor.undo();
        return true;
    }
    return false;
}

std::unique_ptr<juce::ComponentTraverser> ThudvaneAudioProcessorEditor::createKeyboardFocusTraverser()
{
    // Tab order goes through the keeper once it exists; before that, the base class's own
    // traverser serves.
    if (focusKeeper != nullptr)
        return focusKeeper->createTraverser();
    return juce::AudioProcessorEditor::createKeyboardFocusTraverser();
}

void ThudvaneAudioProcessorEditor::focusGained (FocusChangeType)
{
    if (focusKeeper != nullptr)
        focusKeeper->focusCameIn();
}

void ThudvaneAudioProcessorEditor::focusOfChildComponentChanged (FocusChangeType)
{
    // Focus landing on a child is reported in the same way as focus on the editor itself, so the
    // keeper hears of both.
    if (focusKeeper != nullptr)
        focusKeeper->focusCameIn();
}

//==============================================================================
void ThudvaneAudioProcessorEditor::timerCallback()
{
    // Catches a size change that did not lead to a layout.
    if (getWidth() != lastWidth || getHeight() != lastHeight)
        resized();

    processor.closePendingTransaction();
    followUpdateRecord();
    followModuleCount();
    followPaletteLists();
}

void ThudvaneAudioProcessorEditor::followUpdateRecord()
{
    const auto info = processor.updateInfo;
    const bool available = info != nullptr && info->updateAvailable;

    // Compared with the last state applied, so that the layout runs only when the button appears
    // or disappears, not on each tick.
    if (available != updateButtonShown)
    {
        updateButtonShown = available;
        updateButton.setVisible (available);
        resized();
    }

    if (available && info->checked && ! updateDialogShown)
    {
        // Set before the dialog opens, so a later tick cannot open a second one. The dialog comes
        // up by itself at most once per editor; after that the button opens it.
        updateDialogShown = true;
        showUpdateDialog();
    }
}

void ThudvaneAudioProcessorEditor::followModuleCount()
{
    int count = 0;
    // Kind 0 means an empty slot. Relaxed loads are enough, because the result is only a number to
    // display and no other data is read on the strength of it.
    for (const auto* kind : slotKindValues)
        if (kind != nullptr && (int) kind->load (std::memory_order_relaxed) != 0)
            ++count;

    if (count != lastModuleCount)
    {
        lastModuleCount = count;
        ++tickRepaintCount;
        // Only the status text's area is repainted, not the whole window.
        zoomRoot.repaint (statusArea);
    }
}

void ThudvaneAudioProcessorEditor::followPaletteLists()
{
    // A cheap test that ends most ticks here, with no lock taken and no text copied. The revision
    // is read before the lists: if a change slips in between, the next tick sees a newer number
    // and looks again.
    const auto revision = processor.patchRevision.load (std::memory_order_relaxed);
    if (revision == paletteListsRevision)
        return;

    juce::String favourites, collapsed;
    {
        // A restore on another thread holds the lock: look again at the next tick.
        const juce::ScopedTryLock lock (processor.patchLock);
        if (! lock.isLocked())
            return;

        favourites = processor.layout().get (EditorKeys::favoriteModules, {}).toString();
        collapsed = processor.layout().get (EditorKeys::collapsedPaletteCategories, {}).toString();
    }
    // Stored only after a successful read. When the lock was busy the old number stays, and that
    // is what makes the next tick try again.
    paletteListsRevision = revision;

    // The revision also moves for changes unrelated to the palette, so the texts decide whether
    // the palette is touched at all.
    if (favourites != appliedFavouriteModules)
    {
        appliedFavouriteModules = favourites;
        ++tickRepaintCount;
        palette.setFavourites (EditorStored::parseFavouriteModules (favourites));
    }

    if (collapsed != appliedCollapsedCategories)
    {
        appliedCollapsedCategories = collapsed;
        ++tickRepaintCount;
        palette.setCollapsedCategories (EditorStored::parseCollapsedCategories (collapsed));
    }
}

//==============================================================================
void ThudvaneAudioProcessorEditor::writeLayout (const juce::Identifier& key, const juce::var& value)
{
    processor.layout().set (key, value, false);
}

juce::var ThudvaneAudioProcessorEditor::readLayout (const juce::Identifier& key, const juce::var& fallback)
{
    // A restore on another thread holds this lock, so the read waits until it has finished and
    // does not see it halfway. Unlike the timer's try-lock, this can block the caller.
    const juce::ScopedLock lock (processor.patchLock);
    return processor.layout().get (key, fallback);
}
