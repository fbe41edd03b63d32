#pragma once

#include "canvas/CableFrame.h"
#include "canvas/CableLayer.h"
#include "canvas/CanvasBackground.h"
#include "canvas/CanvasInteraction.h"
#include "canvas/CanvasModel.h"
#include "canvas/CanvasTypes.h"
#include "canvas/CardImageCache.h"
#include "canvas/CardLayout.h"
#include "canvas/CardTextCache.h"
#include "canvas/NodeGeometry.h"
#include "canvas/faces/CardFaceContext.h"
#include "canvas/faces/EqFace.h"
#include "canvas/faces/FaceCurveCache.h"
#include "canvas/faces/SampleFace.h"
#include "canvas/faces/SignalFace.h"
#include "canvas/knobs/KnobBindings.h"
#include "ui/ThudvaneLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ThudvaneAudioProcessor;
class QuickAddPanel;

namespace Thudvane
{
class UiHost;
}

// The patch canvas: module cards, the audio input and the output joined by cables, shown for the
// Main view or one group's view. The component keeps no copy of the patch: it holds only how the
// patch is being viewed (the open group, the stacking order, the swap in progress) and the
// controls it made for the cards. What the patch is comes from the model, where things lie from
// the geometry, both read live through the processor at every call.
//
// Its parts: the interaction (CanvasInteraction) takes every pointer event and drop and keeps the
// gesture and what it lights up; the cable layer (CableLayer) keeps, paints and hit-tests the
// cables, ports and handles over the cards; each card component says which of its buttons and
// strips lies under a point.
//
// Each node has a card component (index node + 1): the module slots, the audio input (-1) and the
// output (64). Cards paint themselves through the canvas's card painter; their controls are real
// sliders bound to the slot's parameters, rebuilt whenever the slot's module changes. Every paint
// and every timer tick bring the cards in line with the patch (controls, visibility, bounds); the
// timer repaints a card only when what it shows has changed, so an idle canvas repaints nothing.
//
// Everything here runs on the message thread.
class PatchCanvasComponent : public juce::Component,
                             public juce::FileDragAndDropTarget,
                             public juce::DragAndDropTarget,
                             public juce::TooltipClient,
                             private juce::Timer
{
public:
    PatchCanvasComponent (ThudvaneAudioProcessor& processor, Thudvane::UiHost& uiHost);
    ~PatchCanvasComponent() override;

    class ModuleCardComponent;

    //==============================================================================
    // What the canvas asks of the editor; empty until the editor installs them.
    // Opens the full editor of the module in the slot; asked only for an unlocked module whose card
    // offers one.
    std::function<void (int slot)> onOpenFullEditor;

    // Whether the Dual Filter editor is open for the slot (it then keeps the cutoff link itself).
    // Unset, it reads false.
    std::function<bool (int slot)> isDualFilterEditorOpenFor;

    // Whether a mouse button is held on a control; a card's controls are not rebuilt under a held
    // button. Tests replace it (their synthetic events leave the real button state alone).
    std::function<bool (const juce::Component& control)> isMouseButtonHeldOn;

    //==============================================================================
    // View state.
    int openGroupSlot = -1;                     // the group whose view is shown; -1 = Main
    juce::Point<int> savedMainViewPosition;     // the viewport's position when Main was left
    std::vector<int> zOrder;                    // every node once, bottom first
    int swapSource = -1;                        // first card of a swap, -1 = none

    // What the pointer does on the canvas and its cards, and what that lights up.
    CanvasInteraction& getInteraction() noexcept { return interaction; }
    const CanvasInteraction& getInteraction() const noexcept { return interaction; }

    // The view as readers and edits take it: the open group while it is a group-in, else Main.
    int getCurrentView() const noexcept { return model.resolveView (openGroupSlot); }

    // Shows a group's view (its group-in slot) or Main (-1), scrolling the enclosing viewport: back
    // to where Main was left, or to the middle of the group's cards.
    void openGroup (int groupSlot);

    // Moves the node to the top of the stacking order, its card above every other.
    void bringToFront (int node);

    void startSwap (int slot);
    void cancelSwap();

    // The recent modules, newest first, read from LAYOUT "recentModules" at each call.
    std::vector<std::pair<int, int>> getRecentModules() const;

    //==============================================================================
    // The model, for the current view.
    int getSlotKind (int slot) const noexcept { return model.getKind (slot); }
    int getSlotSub (int slot) const noexcept { return model.getSub (slot); }

    bool isCollapsed (int slot) const { return model.isCollapsed (slot); }
    bool isLocked (int slot) const { return model.isLocked (slot); }
    bool isOutputCollapsed() const { return model.isOutputCollapsed(); }
    bool isGroupIn (int slot) const noexcept { return model.isGroupIn (slot); }
    bool isGroupOut (int slot) const noexcept { return model.isGroupOut (slot); }
    int getGroupId (int slot) const { return model.getGroupId (slot); }
    void setGroupId (int slot, int groupSlot) { model.setGroupId (slot, groupSlot); }

    bool isVisibleInView (int node) const { return model.isVisibleInView (node, openGroupSlot); }
    bool hasVisibleOutput (int node) const { return model.hasVisibleOutput (node, openGroupSlot); }
    bool isCableVisible (const PatchCable& cable) const { return model.isCableVisible (cable, openGroupSlot); }
    std::vector<GroupTab> getGroupTabs() const { return model.getGroupTabs(); }

    // What the slot's module carries (the slot forms of the module feature sets).
    bool hasFullEditor (int slot) const noexcept { return model.getFeatures (slot).fullEditor; }
    bool isStackable (int slot) const noexcept { return model.getFeatures (slot).stackable; }
    bool hasBottomPillRow (int slot) const noexcept;

    void insertModuleIntoCable (int slot, int cableIndex) { model.insertModuleIntoCable (slot, cableIndex); }

    //==============================================================================
    // Geometry, for the current view.
    juce::Rectangle<int> getCardBounds (int slot) const { return geometry().getCardBounds (slot); }
    juce::Rectangle<int> getNodeBounds (int node) const { return geometry().getNodeBounds (node); }
    int findTopmostCardAt (juce::Point<int> p) const { return geometry().findTopmostCardAt (zOrder, p); }
    int getOutputCount (int node) const { return geometry().getOutputCount (node); }
    int getPortNumber (int node, int outputIndex) const { return geometry().getPortNumber (node, outputIndex); }
    juce::Colour getPortColour (int node, int port) const { return geometry().getPortColour (node, port); }
    juce::Point<int> getOutputPortPosition (int node, int port) const { return geometry().getOutputPortPosition (node, port); }

    std::vector<juce::Point<int>> getCableHandlePositions (const std::vector<PatchCable>& cables) const
    {
        return geometry().getCableHandlePositions (cables);
    }

    // The shown cable of the processor's list nearest to p, closer than maxDistance; -1 when none.
    int findCableNear (juce::Point<int> p, float maxDistance) { return cables.findCableNear (p, maxDistance); }

    // The cable layer, for the interaction's hit tests.
    CableLayer& getCableLayer() noexcept { return cables; }

    //==============================================================================
    // Cards.

    // The card component of a node (-1 .. 64); nullptr for any other number.
    ModuleCardComponent* getCard (int node) const noexcept;

    // Puts a slot's card at its bounds and its controls in their columns.
    void layoutCard (int slot);

    // The bound controls of the slot's card, at least 1.
    int getKnobCount (int slot) const;

    // "M<n>: " and the custom name or the module's name; a group-in reads its group's name, or
    // "Group In" inside its own view.
    juce::String getCardTitle (int slot) const;

    //==============================================================================
    // Card controls.

    // Brings the slot's controls in line with its module. Returns at once while the module is the
    // one the controls were built for, and while a mouse button is held on one of them.
    void refreshKnobBindings (int slot);

    const KnobBindingRecord& getKnobBindings (int slot) const { return knobBindings[(size_t) slot]; }

    // The card control that is that component: (slot, index).
    std::optional<std::pair<int, int>> findKnob (const juce::Component* component) const;

    // A modulation drop target at a canvas point: a card control with a modulation row on an
    // unlocked card.
    struct KnobModTarget
    {
        int slot = -1, index = -1, row = -1;
    };
    std::optional<KnobModTarget> knobModTargetAt (juce::Point<int> canvasPoint);

    // Runs an edit of a card control made for the user (reset, typed value, menu choice), so that
    // it counts as the user's edit on the card as a drag does (the Dual Filter cutoff link follows
    // it). The edit must write the parameter on this thread before it returns.
    void runUserKnobEdit (int slot, int index, const std::function<void()>& edit);

    // The text under a card control as the last paint made it; empty for none.
    juce::String getKnobValueText (int slot, int index) const;

    //==============================================================================
    // The output node's controls.
    juce::Slider* getOutputMixKnob() const noexcept { return outputMixKnob.get(); }
    juce::Slider* getOutputGainKnob() const noexcept { return outputGainKnob.get(); }
    juce::Slider* getOutputCeilingKnob() const noexcept { return outputCeilingKnob.get(); }
    juce::Slider* getOutputMonoSwitch() const noexcept { return outputMonoSwitch.get(); }
    juce::ComboBox* getOutputModeBox() const noexcept { return outputModeBox.get(); }

    // The output gain knob's text as the Output node shows it, with the engine's modulation.
    juce::String getOutputGainText (bool& modulated) const;

    //==============================================================================
    // Value texts of card knobs, titles and faces.
    juce::String paramDisplayText (const juce::String& parameterId) const;
    juce::String formatCardValue (const juce::String& parameterId, float value) const;

    //==============================================================================
    // Painting. The card painter draws a node's card under its controls, the overlay over them.
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override {}

    //==============================================================================
    // Pointer events go to the interaction (CanvasInteraction), the canvas's own, its cards' and
    // those of the card controls it listens to.
    void mouseDown (const juce::MouseEvent& e) override { interaction.mouseDown (e); }
    void mouseDrag (const juce::MouseEvent& e) override { interaction.mouseDrag (e); }
    void mouseUp (const juce::MouseEvent& e) override { interaction.mouseUp (e); }
    void mouseMove (const juce::MouseEvent& e) override { interaction.mouseMove (e); }
    void mouseExit (const juce::MouseEvent& e) override { interaction.mouseExit (e); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { interaction.mouseDoubleClick (e); }

    // Asks the editor to open the slot's full editor (onOpenFullEditor); nothing for a locked card,
    // a module without one or a callback the editor did not install.
    void openFullEditor (int slot);

    // A group card's Open Group button, in canvas coordinates.
    juce::Rectangle<int> getOpenGroupButtonBounds (int slot) const;

    //==============================================================================
    // What the interaction hands on to the card menus (CanvasMenus.cpp), the quick-add panel
    // (QuickAddPanel.cpp), knob entry (CanvasKnobEntry.cpp) and the Mixer bars (CanvasEq.cpp).

    // A right click on a card, after it came to the front: the card's menu.
    void showCardMenu (int slot);

    // A right click on an empty spot: the quick-add panel at that canvas point.
    void showQuickAddPanel (juce::Point<int> canvasPoint);

    // Clicks on a card control of an unlocked card: the click router with the event's click count;
    // a right click: the control's item menu.
    void routeCardKnobClick (int slot, int index, int clicks);
    void showKnobChoiceMenu (int slot, int index);

    // Clicks on one of the Output node's three knobs.
    void routeOutputKnobClick (const juce::String& parameterId, int clicks);

    // The Mixer input bar under a canvas point: true and the cable's index in the cable list.
    bool hitTestMixerInput (juce::Point<int> canvasPoint, int& cableIndex);

    //==============================================================================
    // Module edits (CanvasEdits.cpp), groups (CanvasGroups.cpp) and card menus (CanvasMenus.cpp),
    // which the interaction's drops and menus call. Each user-level edit is one undo step; all run
    // on the message thread.

    // A catalogue entry offered for quick adding: its label and the module it adds.
    struct QuickAddEntry
    {
        juce::String label;
        int kind = 0;
        int sub = 0;
    };

    // Adds a module (kind 4, sub 25: a group) at a canvas point, or, for a point with a negative
    // coordinate, near the top-left of the visible area. Returns the new slot (the group-in for a
    // group), -1 when nothing was added.
    int addModule (int kind, int sub, juce::Point<int> at);

    // "Remove module" and "Duplicate module": nothing for group cards; duplicating needs a free slot.
    void removeModule (int slot);
    void duplicateModule (int slot);

    // Puts a module at the front of the recent list (10 at most, each once) and stores the list.
    void addRecentModule (int kind, int sub);

    // The recent modules with catalogue rows, newest first, at most maxCount.
    std::vector<QuickAddEntry> getRecentModuleEntries (int maxCount) const;

    // The favourite modules with catalogue rows, in stored order, leaving out those in exclude.
    std::vector<QuickAddEntry> getFavouriteModuleEntries (const std::vector<QuickAddEntry>& exclude) const;

    // The first slot whose kind is 0 at or after 'from'; -1 when none.
    int findFreeSlot (int from = 0) const noexcept;

    // Where a card added at a canvas point goes (its top-left).
    static juce::Point<int> newCardPosition (juce::Point<int> point) noexcept;

    // Module set-up inside the caller's step: kind, sub-kind and the EQ's starting bands.
    void setUpModule (int slot, int kind, int sub);

    // Stores a card's top-left, with undo, into the caller's step.
    void writeCardPosition (int slot, juce::Point<int> position);

    // Positions a card that has just joined a group at the group's right end, pushing the group's
    // out card further right when it would be in the way.
    void placeInGroup (int slot, int group);

    // "Delete group": the group, its members and its out card.
    void deleteGroup (int group);

    // "Move to new group": every Main card into a new group of that name, cables to and from the
    // audio input and the output led through the group's in and out cards. The dialog asks for
    // the name first.
    void showMoveMainToGroupDialog();
    void moveMainToNewGroup (const juce::String& name);

    // Rename dialogs and the sample file chooser of the card menus.
    void showRenameSampleDialog (int slot);
    void showRenameModuleDialog (int slot);
    void showRenameGroupDialog (int groupSlot);
    void loadSampleForModule (int slot);


    //==============================================================================
    // Cables: the layer over the cards (CableLayer). Its frame of the current patch and view is
    // made again only when either changed: one copy of the cable list for every reader of a paint.
    const CableFrame& getCableFrame() { return cables.getFrame(); }

    //==============================================================================
    // EQ and Mixer cards (CanvasEq.cpp).

    // The bands the slot's card shows: 3 in Easy mode, else "eqBandCount" within 0 .. 16.
    int eqDisplayBandCount (int slot) const;

    // A slot parameter's value as the engine runs it (modulatedSlotParameter); gestures show
    // modulated values through it.
    float modulatedSlotValue (int slot, const juce::String& name, int row) const;

    // The EQ drive ("eqOffset") and the frequency factor 2^("eqFreqOffset" / 12), both modulated.
    float eqOffsetDb (int slot) const;
    float eqFreqFactor (int slot) const;

    // The EQ band dot under a canvas point: cards from the top, bands from the lowest.
    bool findEqBandAt (juce::Point<int> p, int& slot, int& band);

    // What the slot's EQ face draws from.
    EqFaceValues readEqFaceValues (int slot);

    //==============================================================================
    // What the card faces draw from and with: the processor, the model, the cable frame of the
    // view, the gesture and the canvas's face caches. Made at each call, as the card painter and
    // the timer's display states ask for it; it holds references only.
    CardFaceContext faceContext();

    // The faces' curves, kept while their inputs stay the same.
    FaceCurveCache& getFaceCurveCache() noexcept { return faceCurves; }

    //==============================================================================
    // Mouse wheel: the canvas's own handling of a turn, then, when scrollFallback is set and the
    // turn changed nothing, the enclosing viewport's scrolling. Cards pass their turns with the
    // fallback off, so a turn over a card never scrolls the view.
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void handleMouseWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel, bool scrollFallback);

    // Drops go to the interaction; the tooltip is the interaction's at the pointer.
    bool isInterestedInFileDrag (const juce::StringArray& files) override { return CanvasInteraction::isInterestedInFileDrag (files); }
    void filesDropped (const juce::StringArray& files, int x, int y) override { interaction.filesDropped (files, x, y); }
    bool isInterestedInDragSource (const SourceDetails& details) override { return CanvasInteraction::isInterestedInDragSource (details); }
    void itemDragMove (const SourceDetails& details) override { interaction.itemDragMove (details); }
    void itemDragExit (const SourceDetails& details) override { interaction.itemDragExit (details); }
    void itemDropped (const SourceDetails& details) override { interaction.itemDropped (details); }
    juce::String getTooltip() override { return interaction.getTooltipAt (getMouseXYRelative()); }

    //==============================================================================
    // The 20 Hz refresh: returns to Main when the open group is gone, brings the cards in line
    // with the patch and repaints each card whose content changed since it was last shown. The
    // timer runs it while the canvas is showing; tests call it directly.
    void tick();

    // Repaint requests made by tick, counted since construction.
    int getTickRepaintCount() const noexcept { return tickRepaints; }

    //==============================================================================
    // The value entry of card and Output knobs (CanvasKnobEntry.cpp).

    // The "Enter value" dialog of a card control that sets a number; nothing for other controls.
    void showValueEntryDialog (int slot, int index);

    // The quick-add panel for a right click on empty canvas at that point (QuickAddPanel.cpp).
    std::unique_ptr<QuickAddPanel> makeQuickAddPanel (juce::Point<int> canvasPoint);

    // The window seam the canvas was made with, for the views beside it (the group tab bar).
    Thudvane::UiHost& getUiHost() const noexcept { return uiHost; }

    //==============================================================================
    const CanvasModel& getModel() const noexcept { return model; }
    NodeGeometry geometry() const { return { model, openGroupSlot }; }
    Thudvane::ThudvaneLookAndFeel& getCanvasLookAndFeel() noexcept { return lookAndFeel; }

    // Draws a short one-line text through the canvas's layout cache, fitted to its area as every
    // view fits its texts (made smaller down to 8 px, then shortened at its end). For the card
    // painter and the faces.
    void drawCardText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
                       juce::Justification justification);

    // The same in colour, which is left as g's colour: the text is drawn from an image kept for it.
    void drawCardText (juce::Graphics& g, juce::Colour colour, const juce::String& text, const juce::Font& font,
                       juce::Rectangle<int> area, juce::Justification justification);

private:
    void timerCallback() override;

    //==============================================================================
    // Used only by the canvas and its cards.

    // When the open group no longer exists (deleted, undone, replaced by a restore), goes back to
    // Main at its saved scroll position, as deleting the open group does. Runs at every paint and
    // timer tick.
    void returnToMainIfGroupGone();

    // The card's title (getCardTitle), kept while the patch and the view stay as they are.
    const juce::String& shownCardTitle (int slot);

    // The output node's warning line, empty when there is none.
    juce::String getOutputWarning (bool& severe);

    void drawModuleCard (juce::Graphics& g, int node);
    void drawCardOverlay (juce::Graphics& g, int node);
    void drawCardFrame (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour accent, juce::Colour dark,
                        const juce::String& title, int reserveRight, bool bypassed);
    void drawCardGlow (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour accent);

    // The frame without its title and the header icons, as drawCardFrame and
    // drawHeaderButtonIcons draw them into their cached images.
    void drawCardFrameShape (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour accent, juce::Colour dark, bool bypassed);
    void drawHeaderIconShapes (juce::Graphics& g, juce::Rectangle<int> card, bool bypassOn, bool locked, bool collapsed,
                               bool isSwapSource);
    void drawHeaderButtonIcons (juce::Graphics& g, juce::Rectangle<int> card, bool bypassOn, bool locked,
                                bool collapsed, bool isSwapSource);

    // Empties a slot inside the caller's step: parameters back to their defaults, its cables and
    // card keys gone, modulation rows aimed at it pointed nowhere. The position stays.
    void clearSlot (int slot);

    // The point an add without one uses (the visible area's top-left plus (160, 48)).
    juce::Point<int> defaultAddPoint() const;

    // The group branch of addModule: a group-in and group-out pair, "Add group".
    int addGroup (juce::Point<int> at);

    // The "Enter value" dialog of an Output node knob, in the unit its knob shows.
    void showOutputValueDialog (const juce::String& parameterId, const juce::String& caption);

    //==============================================================================

    // The enclosing viewport that scrolls the canvas, if any.
    juce::Viewport* findViewport() const;

    // Refreshes every slot's controls, shows the cards of the view and places them and the output
    // node's controls. Runs at every paint and tick.
    void syncNodes();
    void placeOutputControls();

    // Runs syncNodes (and the return to Main of a view whose group is gone) when the patch or the
    // view changed since it last ran, or a card's rebuild waits; returns whether it ran.
    bool syncWithPatch();

    // The Output gain knob's ring follows the engine's master modulation.
    void showOutputGainModulation();

    // Card controls (KnobBindings.cpp).
    void placeKnobs (int slot);
    void tearDownKnobs (KnobBindingRecord& record);
    void buildKnobs (int slot, int kind, int sub, bool sync);
    void knobValueChanged (int slot, int index);
    void linkDualFilterCutoff (int slot, int index);
    const juce::String& knobValueText (int slot, int index, float rawValue, float shownNormalised, bool modulated,
                                       juce::Rectangle<int> pill);

    // Output node (CardPainter.cpp).
    void makeOutputKnob (std::unique_ptr<juce::Slider>& slider, const juce::String& parameterId,
                         std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment);
    void drawSlotCard (juce::Graphics& g, int slot);
    void drawKnobTexts (juce::Graphics& g, int slot, const CardControlRow& row, juce::Colour accent);
    void drawBottomRow (juce::Graphics& g, int slot, int kind, int sub, int h, juce::Colour accent);
    void drawOutputNode (juce::Graphics& g);
    void drawOutputSectionHeader (juce::Graphics& g, int width, int y, const juce::String& text);
    void drawOutputMeter (juce::Graphics& g, juce::Rectangle<int> bar, float peak, const juce::String& letter);
    float outputGainModulationDelta() const;

    // What a node's card shows, as one number: a card whose number is unchanged needs no repaint.
    // The part that follows the patch and the view changes only with them; the part that follows
    // the engine (meters, modulation, faces' display values) may change at any tick.
    juce::uint64 cardContentState (int node);
    juce::uint64 cardPatchState (int node);
    juce::uint64 cardDisplayState (int node);
    void noteCardShown (int node, juce::uint64 state) noexcept;

    // What the pointer lights up on the cable layer, from the interaction.
    CableHighlights cableHighlights() const;

    // The view state a card or the cable layer shows besides the patch, as one number.
    juce::uint64 viewStateKey() const;

    // The part of the canvas its enclosing components leave visible, in canvas coordinates.
    juce::Rectangle<int> visibleCanvasArea() const;

    // Knob entry.
    void resetParameterToDefault (const juce::String& parameterId, int slot, int index);
    void writeKnobValue (const juce::String& parameterId, int slot, int index, float normalisedValue);

    ThudvaneAudioProcessor& processor;
    Thudvane::UiHost& uiHost;
    CanvasModel model;
    CanvasInteraction interaction { *this, processor };

    // Dual Filter cutoff link: the last value seen of each cutoff per slot (0: none since the
    // last build) and whether the link itself is moving a knob.
    std::array<float, kNumSlotNodes> lastCutoffA {}, lastCutoffB {};
    bool cutoffLinkInProgress = false;

    CanvasBackground background;
    std::vector<juce::Rectangle<int>> coveredByCards;
    CardImageCache pieceCache;
    CardTextCache textCache;
    CableLayer cables { processor, model, openGroupSlot, zOrder, textCache };

    // The card painter's fonts, made once.
    struct CardFonts
    {
        juce::Font title { 14.0f, juce::Font::bold };
        juce::Font caption { 10.5f };
        juce::Font value { 13.0f, juce::Font::bold };
        juce::Font stackSign { 12.0f, juce::Font::bold };
        juce::Font stripLabel { 9.5f, juce::Font::bold };
        juce::Font editLabel { 11.0f, juce::Font::bold };
        juce::Font swapSmall { 11.0f, juce::Font::bold };
        juce::Font swapLarge { 17.0f, juce::Font::bold };
        juce::Font outputCaption { 9.0f, juce::Font::bold };
        juce::Font outputValue { 10.0f, juce::Font::bold };
        juce::Font outputSection { 8.5f, juce::Font::bold };
        juce::Font meterLetter { 8.0f, juce::Font::bold };
        juce::Font warning { 10.0f, juce::Font::bold };
    };
    CardFonts fonts;

    // The output node's parameters, looked up once.
    const std::atomic<float>* outputMixRaw = nullptr;
    const std::atomic<float>* outputGainRaw = nullptr;
    const std::atomic<float>* outputCeilingRaw = nullptr;
    juce::RangedAudioParameter* outputGainParameter = nullptr;

    Thudvane::ThudvaneLookAndFeel lookAndFeel;
    std::array<KnobBindingRecord, kNumSlotNodes> knobBindings;
    std::array<std::unique_ptr<ModuleCardComponent>, kNumSlotNodes + 2> cards;

    std::unique_ptr<juce::Slider> outputMixKnob, outputGainKnob, outputCeilingKnob;
    std::unique_ptr<juce::Slider> outputMonoSwitch;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> outputMixAttachment, outputGainAttachment,
        outputCeilingAttachment, outputMonoAttachment;
    std::unique_ptr<juce::ComboBox> outputModeBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> outputModeAttachment;

    int knobClickCounter = 0;
    std::unique_ptr<juce::FileChooser> sampleFileChooser;

    // What each card showed when it was last painted whole or asked to repaint.
    std::array<juce::uint64, kNumSlotNodes + 2> shownContent {};
    int tickRepaints = 0;

    // The revision and view the cards were last brought in line with.
    juce::uint32 syncedRevision = 0;
    juce::uint64 syncedViewState = 0;
    bool nodesSynced = false;

    // The tick's record of the patch: the revision and view it last saw, each card's patch part
    // and the cable layer's state then.
    std::array<juce::uint64, kNumSlotNodes + 2> patchStates {};
    juce::uint32 tickRevision = 0;
    juce::uint64 tickViewState = 0;
    juce::uint64 shownCableLayer = 0;
    bool tickSynced = false;
    bool knobRebuildDeferred = false;

    // Card control builds since construction, and the count the tick's record saw.
    juce::uint32 knobBuildCount = 0, tickKnobBuilds = 0;


    EqFaceParameters eqFaceParameters;

    std::array<juce::String, kNumSlotNodes> titles;
    std::array<bool, kNumSlotNodes> titleKnown {};
    juce::uint32 titleRevision = 0;
    int titleView = -2;
    FaceCurveCache faceCurves;
    SampleFacePeaks sampleFacePeaks;
    std::array<SubGenFaceState, kNumSlotNodes> subGenFaceStates; // between paints, per slot

    friend class ModuleCardComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchCanvasComponent)
};
