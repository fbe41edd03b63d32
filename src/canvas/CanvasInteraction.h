#pragma once

#include "canvas/CanvasTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PatchCanvasComponent;
class ThudvaneAudioProcessor;

// What the pointer does on the patch canvas: the gesture state machine (press, drag, release,
// double click, wheel, hover) and the drops of palette rows, modulation sources and audio files.
//
// The canvas hands every pointer event here, its own and its cards' (in canvas coordinates), and
// those of the card controls it listens to (with the control as event component: a press there
// is a knob click, their drags are the control's own, their releases and moves are taken in
// canvas coordinates). The interaction changes the patch only through the processor's edits and
// the canvas's public operations (add, splice, open, swap, menus); it keeps no copy of the patch.
//
// What it holds is what the pointer is doing and what that lights up: the gesture, the hovered
// port or handle, and the drop feedback. The canvas's painters read these to draw the new cable,
// the lit ports, handles and knobs and the dragged EQ band.
//
// Everything here runs on the message thread.
class CanvasInteraction
{
public:
    CanvasInteraction (PatchCanvasComponent& canvas, ThudvaneAudioProcessor& processor);

    //==============================================================================
    // What the pointer shows, for the painters (and the tests that drive a gesture to a state).
    GestureState gesture;
    int hoverNode = -2, hoverPort = 0, hoverCable = -1;        // the lit output port, or the lit handle
    int insertTargetCable = -1;                                 // the cable a dragged card or row would splice into
    int modDropSlot = -1, modDropKnob = -1;                     // the card knob a modulation drag would land on

    //==============================================================================
    // Pointer events, in canvas coordinates, or from a card control the canvas listens to.
    //
    // A press is tested against the parts of the canvas in a fixed order and the first that
    // applies takes it: for the left button the Output node's mono pill, output ports, cable
    // handles, Mixer input bars, EQ band dots, the bottom rows of cards and then each card's own
    // areas, from the top card down. A right press cycles an EQ band's type, removes a cable at
    // its handle, or opens a card's menu or the quick-add panel. The middle button pans the
    // enclosing viewport.
    void mouseDown (const juce::MouseEvent& e);
    void mouseDrag (const juce::MouseEvent& e);
    void mouseUp (const juce::MouseEvent& e);
    void mouseMove (const juce::MouseEvent& e);
    void mouseExit (const juce::MouseEvent& e);

    // A double click on a card: opens a group or the card's full editor, or adds or removes an EQ
    // band. Only events of the canvas itself count (cards hand theirs over); a control's own
    // double click is left to the click router.
    void mouseDoubleClick (const juce::MouseEvent& e);

    // A wheel turn's shortcuts over EQ band dots and cards. Returns whether the turn was taken
    // (over a card or a card control, even when it changed nothing); the canvas scrolls the view
    // with a turn that was not.
    bool mouseWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);

    // Hover feedback: the pointer moved over the canvas (canvas coordinates) or left it.
    void updateHover (juce::Point<int> canvasPoint);
    void clearHover();

    // The tooltip of the header button or card area under a canvas point; empty elsewhere.
    juce::String getTooltipAt (juce::Point<int> canvasPoint);

    //==============================================================================
    // Drops: palette rows (a new module, spliced into the cable it lands on), modulation sources
    // (assigned to the card knob under the pointer) and audio files (into the Sample card under
    // the pointer, or a new one).
    using SourceDetails = juce::DragAndDropTarget::SourceDetails;
    static bool isInterestedInDragSource (const SourceDetails& details);
    void itemDragMove (const SourceDetails& details);
    void itemDragExit (const SourceDetails& details);
    void itemDropped (const SourceDetails& details);

    static bool isInterestedInFileDrag (const juce::StringArray& files);
    void filesDropped (const juce::StringArray& files, int x, int y);

private:
    void pressOnControl (juce::Component& control, const juce::MouseEvent& e);
    void leftPress (const juce::MouseEvent& e);
    void rightPress (juce::Point<int> p);
    void finishSwapAt (juce::Point<int> p);
    bool pressOnOutputMonoSwitch (juce::Point<int> p);
    bool pressOnPort (juce::Point<int> p);
    bool pressOnHandle (juce::Point<int> p);
    bool pressOnMixerRow (juce::Point<int> p);
    bool pressOnEqBand (juce::Point<int> p);
    bool pressOnBottomRow (juce::Point<int> p);
    bool pressOnCard (juce::Point<int> p);
    bool pressOnSlotCard (int slot, juce::Point<int> p);
    void startCableAmountDrag (int cable, float amount, int pressY);
    void startMove (int node, juce::Point<int> p);
    void dragEqBand (juce::Point<int> p);
    void dragNodeTo (juce::Point<int> p);
    void finishMove();
    void finishNewCable (juce::Point<int> p);

    // Toggles a switch parameter (on above 0.5 becomes 0, else 1).
    void toggleSlotSwitch (int slot, const char* parameterName);

    // The same for a pill switch, when the point (in the control's parent's coordinates) lies on
    // the control. Returns whether it did.
    bool togglePillSwitchAt (const juce::String& parameterId, const juce::Component& control, juce::Point<int> point);

    // The topmost shown node (-2: none) or slot (-1: none) at a canvas point.
    int topmostShownNodeAt (juce::Point<int> p) const;
    int topmostShownSlotAt (juce::Point<int> p) const;
    int slotCableCount (int slot) const;

    bool wheelOverEqBand (juce::Point<int> p, float deltaY, bool command);
    bool wheelOverCard (juce::Point<int> p, float deltaY, bool command);
    void addOrRemoveEqBandAt (int slot, juce::Point<int> p);

    // A band a double click added stays grabbed only for a press on that band.
    void dropStaleEqBandGrab (juce::Point<int> p);

    PatchCanvasComponent& canvas;
    ThudvaneAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE (CanvasInteraction)
};
