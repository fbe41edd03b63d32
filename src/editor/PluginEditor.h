#pragma once

#include "canvas/GroupTabBar.h"
#include "canvas/PaletteBar.h"
#include "canvas/PatchCanvasComponent.h"
#include "editor/EditorLayout.h"
#include "editor/ModulationPanel.h"
#include "editor/OutputPanel.h"
#include "editor/OverlayHost.h"
#include "editor/PresetBarActions.h"
#include "overlays/ScopePanel.h"
#include "processor/PresetManager.h"
#include "ui/KeyboardFocus.h"
#include "ui/ThudvaneLookAndFeel.h"
#include "ui/UiHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class ThudvaneAudioProcessor;

// The plug-in window. Every view lives in one child, the zoom root, laid out in design units
// (1280 x 925 at scale 1) and scaled as a whole, so the window can be any size at any interface
// scale. Around the patch canvas sit the top bar (presets, history, view, the module count), the
// module palette on the left, the notes and history column on the right, the scope panel and the
// modulation panel; the module editors, analysis views and preset browser open over everything,
// each built by the overlay host the first time it opens.
//
// The children never reach each other: the editor fills their callbacks when it builds them. A
// slow timer relays out after a silent host resize, closes the pending undo step, shows the
// update button and keeps the module count current; an idle tick asks for no layout and no paint.
//
// Dialogs, menus, choosers and what the views ask of the screen go through one UiHost: the
// production one when the host opens the window, a recording one in tests.
class ThudvaneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public juce::DragAndDropContainer,
                                     public juce::Timer
{
public:
    explicit ThudvaneAudioProcessorEditor (ThudvaneAudioProcessor& processor);
    ThudvaneAudioProcessorEditor (ThudvaneAudioProcessor& processor, Thudvane::UiHost& uiHost);
    ~ThudvaneAudioProcessorEditor() override;

    // The one direct child of the editor; its paint is the top bar's painter.
    class ZoomRoot : public juce::Component
    {
    public:
        ~ZoomRoot() override = default;
        void paint (juce::Graphics& g) override;

        std::function<void (juce::Graphics&)> onPaint;
    };

    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void focusGained (FocusChangeType cause) override;
    void focusOfChildComponentChanged (FocusChangeType cause) override;
    void resized() override;
    void timerCallback() override;

    // The top bar: background, rules, group captions, module count and, without a logo image,
    // the drawn fallback logo. Runs in the zoom root's logical units.
    void paintStatusArea (juce::Graphics& g);
    void paintStatusBackground (juce::Graphics& g);

    void refreshBankBox();
    void refreshPresetBox();
    void updateFavouriteStar();
    void updatePanelToggleCaptions();

    // The minimum size for the interface scale, applied to the limits and the window; then layout.
    void applyMinimumSize();
    void toggleFitToScreen();

    void showHelpDialog();
    void showUpdateDialog();

    //==============================================================================
    // What tests and benchmarks look at.
    ThudvaneAudioProcessor& getProcessor() const noexcept { return processor; }
    Thudvane::UiHost& getUiHost() const noexcept { return uiHost; }
    ZoomRoot& getZoomRoot() noexcept { return zoomRoot; }
    float getUiScale() const noexcept { return uiScale; }
    Thudvane::EditorLayout::Zoom getZoom() const noexcept { return zoom; }
    bool isPaletteCollapsed() const noexcept { return paletteCollapsed; }
    bool isRightPanelCollapsed() const noexcept { return rightPanelCollapsed; }
    bool isModPanelCollapsed() const noexcept { return modPanelCollapsed; }
    bool isFittedToScreen() const noexcept { return fittedToScreen; }
    juce::Rectangle<int> getStatusArea() const noexcept { return statusArea; }
    const std::vector<Thudvane::EditorLayout::TopBarFrame>& getTopBarFrames() const noexcept { return topBarFrames; }
    int getLastModuleCount() const noexcept { return lastModuleCount; }
    bool isUpdateButtonShown() const noexcept { return updateButtonShown; }
    bool wasUpdateDialogShown() const noexcept { return updateDialogShown; }
    const juce::Image& getLogoImage() const noexcept { return logoImage; }
    const juce::Image& getHelpLogoImage() const noexcept { return helpLogoImage; }
    juce::ImageComponent& getHelpLogo() noexcept { return helpLogo; }
    juce::String getStatusText() const;

    // Layouts run, and repaints the timer asked for, since the editor opened.
    int getLayoutCount() const noexcept { return layoutCount; }
    int getTickRepaintCount() const noexcept { return tickRepaintCount; }

    PatchCanvasComponent& getCanvas() noexcept { return canvas; }
    PaletteBar& getPalette() noexcept { return palette; }
    ModulationPanel& getModulationPanel() noexcept { return modulationPanel; }
    OutputPanel& getOutputPanel() noexcept { return outputPanel; }
    Thudvane::ScopePanel& getScopePanel() noexcept { return scopePanel; }
    juce::Viewport& getCanvasViewport() noexcept { return canvasViewport; }
    juce::Viewport& getModulationViewport() noexcept { return modulationViewport; }
    juce::Viewport& getOutputViewport() noexcept { return outputViewport; }
    juce::Viewport& getPaletteViewport() noexcept { return paletteViewport; }
    GroupTabBar& getGroupTabBar() noexcept { return groupTabBar; }
    Thudvane::PresetBarActions& getPresetActions() noexcept { return presetActions; }

    // The module editors, analysis views and preset browser.
    Thudvane::OverlayHost& getOverlayHost() noexcept { return overlays; }

    // The top bar's boxes and buttons.
    struct TopBarControls
    {
        juce::ComboBox& bankBox;
        juce::ComboBox& presetBox;
        juce::ComboBox& scaleBox;
        juce::TextButton& favouriteButton;
        juce::TextButton& presetMenuButton;
        juce::TextButton& previousPresetButton;
        juce::TextButton& nextPresetButton;
        juce::TextButton& saveAsButton;
        juce::TextButton& browseButton;
        juce::TextButton& undoButton;
        juce::TextButton& redoButton;
        juce::TextButton& hidePanelsButton;
        juce::TextButton& fitToScreenButton;
        juce::TextButton& helpButton;
        juce::TextButton& updateButton;
        juce::TextButton& paletteToggle;
        juce::TextButton& rightPanelToggle;
        juce::TextButton& modPanelToggle;
    };

    TopBarControls getTopBar() noexcept
    {
        return { bankBox, presetBox, scaleBox, favouriteButton, presetMenuButton, previousPresetButton,
                 nextPresetButton, saveAsButton, browseButton, undoButton, redoButton, hidePanelsButton,
                 fitToScreenButton, helpButton, updateButton, paletteToggle, rightPanelToggle, modPanelToggle };
    }

    PresetManager& getPresetManager() noexcept { return presetManager; }

private:
    ThudvaneAudioProcessorEditor (ThudvaneAudioProcessor& processor, std::unique_ptr<Thudvane::UiHost> ownHost,
                                  Thudvane::UiHost* injectedHost);

    // Construction steps.
    void buildLogos();
    void buildViews();
    void installOverlayCallbacks();
    void wireOverlay (juce::Component& overlay);
    void buildTopBar();
    void restorePaletteLists();
    void applyInitialSize();
    void moveChildrenIntoZoomRoot();

    // Handlers.
    void togglePanel (bool& flag, const juce::Identifier& key);
    void hideOrShowAllPanels();
    void applyScaleFromBox();

    // The timer's pieces.
    void followUpdateRecord();
    void followModuleCount();
    void followPaletteLists();

    juce::Rectangle<int> opaqueContentArea (const juce::Viewport& viewport) const;

    void writeLayout (const juce::Identifier& key, const juce::var& value);
    juce::var readLayout (const juce::Identifier& key, const juce::var& fallback);
    std::vector<juce::Component*> topBarControls();

    ZoomRoot zoomRoot;
    juce::TextButton helpButton { "?" };
    juce::Image helpLogoImage;
    juce::ImageComponent helpLogo;
    juce::TextButton updateButton { "Update" };
    bool updateButtonShown = false;
    bool updateDialogShown = false;
    ThudvaneAudioProcessor& processor;
    std::unique_ptr<Thudvane::UiHost> ownedUiHost;
    Thudvane::UiHost& uiHost;
    PresetManager presetManager;
    Thudvane::ThudvaneLookAndFeel lookAndFeel;
    juce::TooltipWindow tooltipWindow;
    juce::Viewport canvasViewport;
    PatchCanvasComponent canvas;
    GroupTabBar groupTabBar { &canvas };
    ModulationPanel modulationPanel;
    juce::Viewport modulationViewport;
    OutputPanel outputPanel;
    juce::Viewport outputViewport;
    Thudvane::ScopePanel scopePanel;
    PaletteBar palette;
    juce::Viewport paletteViewport;
    Thudvane::OverlayHost overlays { zoomRoot, processor, presetManager, uiHost };
    juce::Image logoImage;
    juce::ImageComponent logo;
    juce::ComboBox bankBox;
    juce::ComboBox presetBox;
    juce::TextButton favouriteButton { juce::String::fromUTF8 ("\xe2\x98\x86") };
    juce::TextButton presetMenuButton { "..." };
    juce::TextButton previousPresetButton { "<" };
    juce::TextButton nextPresetButton { ">" };
    juce::TextButton saveAsButton { "Save As" };
    juce::TextButton browseButton { "Browse" };
    std::unique_ptr<juce::FileChooser> fileChooser;
    Thudvane::PresetBarActions presetActions;
    juce::TextButton undoButton { "Undo" };
    juce::TextButton redoButton { "Redo" };
    juce::TextButton hidePanelsButton { "Hide Panels" };
    juce::TextButton fitToScreenButton { "Fit to Screen" };
    juce::ComboBox scaleBox;
    float uiScale = 1.0f;
    int lastWidth = -1, lastHeight = -1;
    juce::Rectangle<int> statusArea;
    int lastModuleCount = -1;
    std::vector<Thudvane::EditorLayout::TopBarFrame> topBarFrames;
    bool modPanelCollapsed = false;
    bool fittedToScreen = false;
    juce::Rectangle<int> boundsBeforeFit;
    bool paletteCollapsed = false;
    bool rightPanelCollapsed = false;
    juce::TextButton paletteToggle { "<" };
    juce::TextButton rightPanelToggle { ">" };
    juce::TextButton modPanelToggle { "v" };

    // The palette lists as last handed to the palette or written from it; the timer hands the
    // palette what a restore or preset load put there instead.
    juce::String appliedFavouriteModules, appliedCollapsedCategories;
    uint32_t paletteListsRevision = 0;

    // The slots' "kind" values, read lock-free by the module count.
    static constexpr int editorSlotCount = 64;
    std::array<std::atomic<float>*, editorSlotCount> slotKindValues {};

    // The top bar's unchanging picture, in device pixels at the zoom it was drawn for.
    juce::Image statusBackground;
    float statusBackgroundScale = 0.0f;

    Thudvane::EditorLayout::Zoom zoom;
    int layoutCount = 0;
    int tickRepaintCount = 0;

    // Made once every view exists, and gone before any of them.
    std::unique_ptr<Thudvane::KeyboardFocusKeeper> focusKeeper;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThudvaneAudioProcessorEditor)
};
