#pragma once

#include "canvas/CanvasModel.h"
#include "canvas/CanvasTypes.h"
#include "canvas/NodeGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

class ThudvaneAudioProcessor;

namespace Thudvane
{
class UiHost;
}

// The patch canvas: module cards, the audio input and the output joined by cables, shown for the
// Main view or one group's view. The component keeps no copy of the patch: it holds only how the
// patch is being viewed and handled (the open group, the stacking order, the swap in progress,
// the pointer gesture and drop feedback). What the patch is comes from the model, where things
// lie from the geometry, both read live through the processor at every call.
//
// Everything here runs on the message thread.
class PatchCanvasComponent : public juce::Component
{
public:
    PatchCanvasComponent (ThudvaneAudioProcessor& processor, Thudvane::UiHost& uiHost);
    ~PatchCanvasComponent() override;

    //==============================================================================
    // View state.
    int openGroupSlot = -1;                     // the group whose view is shown; -1 = Main
    juce::Point<int> savedMainViewPosition;     // the viewport's position when Main was left
    std::vector<int> zOrder;                    // every node once, bottom first
    int swapSource = -1;                        // first card of a swap, -1 = none
    GestureState gesture;
    int hoverNode = -2, hoverPort = 0, hoverCable = -1;
    int insertTargetCable = -1, modDropSlot = -1, modDropKnob = -1;
    std::vector<std::pair<int, int>> recentModuleList; // (kind, sub), newest first

    // The view as readers and edits take it: the open group while it is a group-in, else Main.
    int getCurrentView() const noexcept { return model.resolveView (openGroupSlot); }

    // Shows a group's view (its group-in slot) or Main (-1), scrolling the enclosing viewport: back
    // to where Main was left, or to the middle of the group's cards.
    void openGroup (int groupSlot);

    // Moves the node to the top of the stacking order.
    void bringToFront (int node);

    void startSwap (int slot);
    void cancelSwap();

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
    bool hasFace (int slot) const noexcept { return model.getFeatures (slot).face; }
    bool hasFullEditor (int slot) const noexcept { return model.getFeatures (slot).fullEditor; }
    bool isStackable (int slot) const noexcept { return model.getFeatures (slot).stackable; }
    bool hasSyncPill (int slot) const noexcept { return model.getFeatures (slot).syncPill; }
    bool hasTriggerPill (int slot) const noexcept { return model.getFeatures (slot).triggerPill; }
    bool isPhaser (int slot) const noexcept { return model.getFeatures (slot).phaser; }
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
    int findCableNear (juce::Point<int> p, float maxDistance) const;

    //==============================================================================
    // Value texts of card knobs, titles and faces.
    juce::String paramDisplayText (const juce::String& parameterId) const;
    juce::String formatCardValue (const juce::String& parameterId, float value) const;

    //==============================================================================
    const CanvasModel& getModel() const noexcept { return model; }
    NodeGeometry geometry() const { return { model, openGroupSlot }; }

private:
    // The enclosing viewport that scrolls the canvas, if any.
    juce::Viewport* findViewport() const;

    ThudvaneAudioProcessor& processor;
    Thudvane::UiHost& uiHost;
    CanvasModel model;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchCanvasComponent)
};
