// The canvas's pointer gestures: what a press starts (a new cable, a cable amount drag, an EQ band
// drag, a move of a node, a viewport pan) or does at once (header buttons, bottom rows, pill
// switches, swaps, menus), what a drag changes and what a release completes.
//
// A press is tested against the parts of the canvas in a fixed order and the first that applies
// takes it: for the left button the Output node's mono pill, output ports, cable handles, Mixer
// input bars, EQ band dots, the bottom rows of cards and then each card's own areas, from the top
// card down. Where cards overlap, sweeps walk the stacking order from the top.

#include "canvas/CanvasInteraction.h"

#include "canvas/CanvasGeometry.h"
#include "canvas/CardLayout.h"
#include "canvas/ModuleCardComponent.h"
#include "canvas/ModuleFeatures.h"
#include "canvas/PatchCanvasComponent.h"
#include "canvas/faces/PictureFace.h"
#include "parameters/ModDestination.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "processor/StateKeys.h"
#include "ui/ThudvaneLookAndFeel.h"

#include <cmath>

namespace
{
namespace LayoutKeys = Thudvane::LayoutKeys;
using Thudvane::ModuleKind;
using Thudvane::UtilKind;

// The least x and y a dragged node can take; dragNodeTo applies them to slot cards, the Output and
// the audio input alike.
constexpr int kMinNodeX = 24;
constexpr int kMinNodeY = 4;
constexpr int kTitleStripHeight = 16;
constexpr int kStackLimit = 16;
// Pointer travel for the full range of 0 to 100: 30 pixels change the amount by 20, or by 5 with
// Shift held.
constexpr float kCableDragPixels = 150.0f;
constexpr float kFineCableDragPixels = 600.0f;
constexpr int kEqTypeCount = 7;

// The switch rows at the bottom of cards, swept one kind after the other.
enum class BottomRow
{
    syncPill, freezePill, stack, retriggerPill, pitchEnvelopeTrigger, reverbTrigger
};

// The order is a priority. pressOnBottomRow tests one kind of row on all cards before going to the
// next kind, so a sync pill on a lower card is found before a STACK row on a card above it.
constexpr BottomRow kBottomRows[] = { BottomRow::syncPill, BottomRow::freezePill, BottomRow::stack,
                                      BottomRow::retriggerPill, BottomRow::pitchEnvelopeTrigger, BottomRow::reverbTrigger };

// The switch a row toggles on a module; nullptr where the module has no such row (the STACK row
// has none: it steps the count).
const char* bottomRowSwitch (BottomRow row, int kind, int sub)
{
    const bool utility = kind == (int) ModuleKind::utility;

    switch (row)
    {
        case BottomRow::syncPill:
            // sub is read as a UtilKind only after hasSyncPill has accepted the pair. A type
            // accepted there but not listed below yields nullptr, and the sweep passes over it.
            if (! hasSyncPill (kind, sub))
                return nullptr;
            switch ((UtilKind) sub)
            {
                case UtilKind::phaser:       return "utilPhaserSync";
                case UtilKind::reverser:     return "utilReverserSync";
                case UtilKind::volumeShaper: return "utilVolShaperSync";
                case UtilKind::flanger:      return "utilFlangerSync";
                default:                     return nullptr;
            }

        case BottomRow::freezePill:
            return isPhaser (kind, sub) ? "utilPhaserFreeze" : nullptr;

        case BottomRow::retriggerPill:
            return kind == (int) ModuleKind::dynamics && sub == (int) Thudvane::DynKind::transientShaper ? "dynNoteRetrig"
                                                                                                      : nullptr;

        case BottomRow::pitchEnvelopeTrigger:
            return utility && sub == (int) UtilKind::pitchEnvelope ? "utilPitchEnvTrigger" : nullptr;

        case BottomRow::reverbTrigger:
            // The two reverbs share this row but own separate parameters, so each needs its own
            // id.
            if (utility && sub == (int) UtilKind::reverb)
                return "utilReverbTrigger";
            return utility && sub == (int) UtilKind::advancedReverb ? "utilAdvReverbTrigger" : nullptr;

        case BottomRow::stack:
        default:
            return nullptr;
    }
}

bool isNodeNumber (int node) noexcept
{
    // Relies on the node numbers running without a gap from the audio input to the Output. Entries
    // of zOrder pass this test before they are used to index the cable frame's arrays.
    return node >= kInputNode && node <= kOutputNode;
}

// A LAYOUT coordinate as the move gesture reads it; the fallback when absent.
float storedCoordinate (const juce::var& value, float fallback)
{
    // A void value means the position was never stored, which differs from a stored 0; only the
    // former takes the fallback.
    return value.isVoid() ? fallback : (float) (double) value;
}

// The LAYOUT keys of a node's stored position: "x<slot>"/"y<slot>", "audioInX"/"audioInY" or
// "outputX"/"outputY".
void getPositionPropertyNames (int node, juce::Identifier& xName, juce::Identifier& yName)
{
    // Anything that is neither a slot nor the Output ends up with the audio input's keys, so
    // callers have to pass a valid node number.
    if (isSlotNode (node))
    {
        xName = LayoutKeys::indexedKey (LayoutKeys::cardX, node);
        yName = LayoutKeys::indexedKey (LayoutKeys::cardY, node);
    }
    else if (node == kOutputNode)
    {
        xName = LayoutKeys::outputX;
        yName = LayoutKeys::outputY;
    }
    else
    {
        xName = LayoutKeys::audioInX;
        yName = LayoutKeys::audioInY;
    }
}

juce::String moveStepName (ThudvaneAudioProcessor& processor, int node)
{
    if (node == kOutputNode)
        return "Move Output";
    if (node == kInputNode)
        return "Move Audio in";
    return "Move " + processor.getModuleTitle (node);
}
} // namespace

CanvasInteraction::CanvasInteraction (PatchCanvasComponent& owner, ThudvaneAudioProcessor& processorToEdit)
    : canvas (owner), processor (processorToEdit)
{
}

//==============================================================================
void CanvasInteraction::mouseDown (const juce::MouseEvent& event)
{
    // Presses on child controls arrive here as well. Canvas code needs the position relative to
    // the canvas, while pressOnControl gets the event as the control saw it.
    const bool fromControl = event.eventComponent != &canvas;
    const auto e = fromControl ? event.getEventRelativeTo (&canvas) : event;

    // A band a double click added stays grabbed only for a press on that band.
    dropStaleEqBandGrab (e.getPosition());

    // A pending swap ends at the next press, wherever it lands.
    if (canvas.swapSource >= 0)
    {
        // The press is used up by the swap, so it cannot also start a gesture or push a button on
        // the target card.
        finishSwapAt (e.getPosition());
        return;
    }

    if (fromControl)
    {
        if (event.eventComponent != nullptr)
            pressOnControl (*event.eventComponent, event);
        return;
    }

    if (e.mods.isLeftButtonDown())
        leftPress (e);
    else if (e.mods.isRightButtonDown())
        rightPress (e.getPosition());
    else if (e.mods.isMiddleButtonDown())
    {
        if (auto* viewport = canvas.findParentComponentOfClass<juce::Viewport>())
        {
            gesture.dragMode = CanvasDragMode::Pan;
            // Screen coordinates are needed because the canvas itself moves while the viewport
            // scrolls; a position relative to the canvas would shift with every step of the pan.
            gesture.dragPoint = e.getScreenPosition();
            gesture.panStart = viewport->getViewPosition();
        }
    }
}

void CanvasInteraction::mouseDrag (const juce::MouseEvent& event)
{
    // A card control's drag turns the control.
    if (event.eventComponent != &canvas)
        return;

    const auto p = event.getPosition();

    switch (gesture.dragMode)
    {
        case CanvasDragMode::NewCable:
            gesture.dragPoint = p;
            canvas.repaint();
            break;

        case CanvasDragMode::CableAmount:
        {
            const float pixels = event.mods.isShiftDown() ? kFineCableDragPixels : kCableDragPixels;
            // Computed from the amount and height at the press, not from the previous drag event,
            // so rounding cannot pile up. Upwards is more: from 50, a pointer 30 pixels above the
            // press gives 70, or 55 with Shift. The limit to 0 to 100 follows in the next call.
            const float amount = gesture.startAmount + (float) (gesture.pressY - p.y) / pixels * 100.0f;
            processor.cables().setCableAmount (gesture.dragCable, juce::jlimit (0.0f, 100.0f, amount));
            canvas.repaint();
            break;
        }

        case CanvasDragMode::EqPoint:
            dragEqBand (p);
            break;

        case CanvasDragMode::MoveNode:
            dragNodeTo (p);
            break;

        case CanvasDragMode::Pan:
            // During a pan dragPoint keeps the screen position of the press, whereas for a new
            // cable it follows the pointer. Press minus current position makes the content follow
            // the hand: 10 pixels to the right move the view 10 to the left.
            if (auto* viewport = canvas.findParentComponentOfClass<juce::Viewport>())
                viewport->setViewPosition (gesture.panStart + (gesture.dragPoint - event.getScreenPosition()));
            break;

        case CanvasDragMode::None:
        default:
            break;
    }
}

void CanvasInteraction::mouseUp (const juce::MouseEvent& event)
{
    const auto e = event.eventComponent != &canvas ? event.getEventRelativeTo (&canvas) : event;
    const auto mode = gesture.dragMode;

    // Has to come before insertTargetCable is reset, since finishMove reads it to decide whether
    // the card is spliced into a cable.
    if (mode == CanvasDragMode::MoveNode)
        finishMove();

    insertTargetCable = -1;

    if (mode == CanvasDragMode::NewCable)
        finishNewCable (e.getPosition());

    gesture.dragMode = CanvasDragMode::None;

    // A click that started no gesture has nothing drawn that needs removing.
    if (mode != CanvasDragMode::None)
        canvas.repaint();
}

void CanvasInteraction::mouseMove (const juce::MouseEvent& event)
{
    updateHover ((event.eventComponent != &canvas ? event.getEventRelativeTo (&canvas) : event).getPosition());
}

void CanvasInteraction::mouseExit (const juce::MouseEvent& event)
{
    // Leaving a card control only moves the pointer onto its card.
    if (event.eventComponent == &canvas)
        clearHover();
}

//==============================================================================
void CanvasInteraction::finishSwapAt (juce::Point<int> p)
{
    const int source = canvas.swapSource;
    const int target = canvas.findTopmostCardAt (p);

    // Cleared before the checks, so the swap is over in every case: on empty canvas, on the source
    // itself or on a card that cannot be swapped.
    canvas.swapSource = -1;
    canvas.repaint();

    if (target < 0 || target == source || ! isSlotNode (source))
        return;

    // Group cards are excluded because their slot numbers are references: members carry the in
    // card's slot as their group id, and the layout stores the out card's slot. Locked cards
    // refuse on either side.
    if (canvas.isGroupIn (target) || canvas.isGroupOut (target) || canvas.isGroupIn (source) || canvas.isGroupOut (source) || canvas.isLocked (source)
        || canvas.isLocked (target))
        return;

    processor.swapModules (source, target);
    // Each of the two slots now holds the other module, so the knobs of both cards must be bound
    // anew.
    canvas.refreshKnobBindings (source);
    canvas.refreshKnobBindings (target);
    canvas.repaint();
}

void CanvasInteraction::pressOnControl (juce::Component& control, const juce::MouseEvent& e)
{
    // With both buttons down the press counts as left.
    const bool left = e.mods.isLeftButtonDown();
    const bool right = ! left && e.mods.isRightButtonDown();

    // A knob of a locked card ignores the press entirely. Otherwise the right button opens the
    // choice menu and any other button goes on with its click count, which lets a double click be
    // told apart.
    if (const auto knob = canvas.findKnob (&control))
    {
        const auto [slot, index] = *knob;
        if (canvas.isLocked (slot))
            return;

        if (right)
            canvas.showKnobChoiceMenu (slot, index);
        else
            canvas.routeCardKnobClick (slot, index, e.getNumberOfClicks());
        return;
    }

    const std::pair<juce::Slider*, const char*> outputKnobs[] = { { canvas.getOutputMixKnob(), "mix" },
                                                                  { canvas.getOutputGainKnob(), "outputGain" },
                                                                  { canvas.getOutputCeilingKnob(), "masterCeiling" } };

    // An Output knob that does not exist is a null pointer here and can never equal the address of
    // the control. Right presses on these knobs do nothing.
    for (const auto& [slider, parameterId] : outputKnobs)
        if (slider == &control && ! right)
            canvas.routeOutputKnobClick (parameterId, e.getNumberOfClicks());
}

void CanvasInteraction::leftPress (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();

    // The short-circuit order is the priority of the areas. Each test returns true once it has
    // claimed the press, even if it changes nothing, as on a locked card; that stops the press
    // from reaching the areas behind it.
    if (pressOnOutputMonoSwitch (p) || pressOnPort (p) || pressOnHandle (p) || pressOnMixerRow (p) || pressOnEqBand (p)
        || pressOnBottomRow (p))
        return;

    pressOnCard (p);
}

void CanvasInteraction::rightPress (juce::Point<int> p)
{
    int slot = -1, band = -1;
    if (canvas.findEqBandAt (p, slot, band))
    {
        // The press is still consumed, so no card menu opens over the band of a locked EQ or of
        // one that displays three bands.
        if (canvas.isLocked (slot) || canvas.eqDisplayBandCount (slot) == 3)
            return;

        const auto name = "eqType" + juce::String (band + 1);
        const auto* type = processor.apvts.getRawParameterValue (slotParamId (slot, name));
        // Steps to the next band type and wraps round: 5 becomes 6, and 6 becomes 0.
        const int next = type != nullptr ? ((int) type->load() + 1) % kEqTypeCount : 0;
        processor.setParameterById (slotParamId (slot, {}), name, (float) juce::jlimit (0, kEqTypeCount - 1, next));
        canvas.repaint();
        return;
    }

    if (const int cable = canvas.getCableLayer().findHandleNear (p); cable >= 0)
    {
        // Opening a step of its own lets the removal be undone apart from earlier edits.
        processor.beginTransaction ("Remove cable");
        processor.cables().removeCable (cable);
        canvas.repaint();
        return;
    }

    const auto& frame = canvas.getCableFrame();
    for (auto it = canvas.zOrder.rbegin(); it != canvas.zOrder.rend(); ++it)
    {
        const int node = *it;
        // A group's out card has no menu. The search goes on beneath it, and if no other card lies
        // there the quick-add panel opens as on empty canvas.
        if (! isSlotNode (node) || ! frame.nodeShown[CableFrame::indexOf (node)] || canvas.isGroupOut (node)
            || ! frame.nodeBounds[CableFrame::indexOf (node)].contains (p))
            continue;

        canvas.bringToFront (node);
        canvas.showCardMenu (node);
        return;
    }

    canvas.showQuickAddPanel (p);
}

//==============================================================================
int CanvasInteraction::topmostShownNodeAt (juce::Point<int> p) const
{
    // Returns -2 when no shown node lies at the point. finishNewCable depends on that value being
    // negative.
    const auto& frame = canvas.getCableFrame();

    for (auto it = canvas.zOrder.rbegin(); it != canvas.zOrder.rend(); ++it)
    {
        const int node = *it;
        if (! isNodeNumber (node))
            continue;

        const auto i = CableFrame::indexOf (node);
        if (frame.nodeShown[i] && frame.nodeBounds[i].contains (p))
            return node;
    }

    return -2;
}

bool CanvasInteraction::pressOnOutputMonoSwitch (juce::Point<int> p)
{
    if (canvas.getOutputMonoSwitch() == nullptr || ! canvas.getOutputMonoSwitch()->isVisible() || ! canvas.isVisibleInView (kOutputNode))
        return false;

    // A card lying over the Output node takes the press itself.
    (void) canvas.getCableFrame();
    if (topmostShownNodeAt (p) != kOutputNode)
        return false;

    // The pill's bounds are relative to the node that holds it, so the node's position is
    // subtracted from the canvas point.
    if (! togglePillSwitchAt ("masterMono", *canvas.getOutputMonoSwitch(), p - canvas.getNodeBounds (kOutputNode).getPosition()))
        return false;

    canvas.repaint();
    return true;
}

bool CanvasInteraction::pressOnPort (juce::Point<int> p)
{
    const auto port = canvas.getCableLayer().findPortAt (p);
    if (port.node == -2)
        return false;

    // The patch is not touched yet: the source is only remembered, and finishNewCable adds the
    // cable if the release lands on a node that can take it.
    gesture.dragMode = CanvasDragMode::NewCable;
    gesture.cableSourceNode = port.node;
    gesture.cableSourcePort = port.port;
    gesture.dragPoint = p;
    canvas.bringToFront (port.node);
    canvas.repaint();
    return true;
}

void CanvasInteraction::startCableAmountDrag (int cable, float amount, int pressY)
{
    // The step is opened at the press, so the many amounts written during the drag belong to a
    // single undo step.
    processor.beginTransaction ("Set cable amount");
    gesture.dragMode = CanvasDragMode::CableAmount;
    gesture.dragCable = cable;
    gesture.pressY = pressY;
    gesture.startAmount = amount;
    canvas.repaint();
}

bool CanvasInteraction::pressOnHandle (juce::Point<int> p)
{
    // The first cable of the view whose handle is near; handles of cables the view does not show
    // may lie at the same spot and never shadow it.
    const int cable = canvas.getCableLayer().findHandleNear (p);
    if (cable < 0)
        return false;

    // The same index selects the cable in the frame here and in the processor's list during the
    // drag, so the two lists have to keep the same order.
    startCableAmountDrag (cable, canvas.getCableFrame().cables[(size_t) cable].amount, p.y);
    return true;
}

bool CanvasInteraction::pressOnMixerRow (juce::Point<int> p)
{
    int cable = -1;
    if (! canvas.hitTestMixerInput (p, cable))
        return false;

    const auto& frame = canvas.getCableFrame();
    // A hit may come without a usable cable index, so the range is checked before the frame is
    // read; the start amount is 100 in that case.
    const bool known = cable >= 0 && (size_t) cable < frame.cables.size();

    if (known && canvas.isLocked (frame.cables[(size_t) cable].dest))
        return true;

    startCableAmountDrag (cable, known ? frame.cables[(size_t) cable].amount : 100.0f, p.y);
    return true;
}

bool CanvasInteraction::pressOnEqBand (juce::Point<int> p)
{
    int slot = -1, band = -1;
    if (! canvas.findEqBandAt (p, slot, band))
        return false;

    // The press is swallowed, not passed on, so that it cannot grab the card behind the band.
    if (canvas.isLocked (slot))
        return true;

    gesture.dragMode = CanvasDragMode::EqPoint;
    gesture.dragNode = slot;
    gesture.dragBand = band;
    canvas.repaint();
    return true;
}

// Flips a switch parameter of a slot around 0.5. A parameter that does not exist is left alone.
void CanvasInteraction::toggleSlotSwitch (int slot, const char* parameterName)
{
    const auto* raw = processor.apvts.getRawParameterValue (slotParamId (slot, parameterName));
    if (raw != nullptr)
        processor.setParameterById (slotParamId (slot, {}), parameterName, raw->load() > 0.5f ? 0.0f : 1.0f);
}

bool CanvasInteraction::togglePillSwitchAt (const juce::String& parameterId, const juce::Component& control,
                                               juce::Point<int> point)
{
    // The point must be relative to the control's parent, as getBounds is. The id is complete
    // already, hence the empty prefix below; true means that the pill was hit, whether or not its
    // parameter was found.
    if (! control.getBounds().contains (point))
        return false;

    if (const auto* raw = processor.apvts.getRawParameterValue (parameterId))
        processor.setParameterById ({}, parameterId, raw->load() > 0.5f ? 0.0f : 1.0f);

    return true;
}

bool CanvasInteraction::pressOnBottomRow (juce::Point<int> p)
{
    const auto& frame = canvas.getCableFrame();

    for (const auto row : kBottomRows)
    {
        for (auto it = canvas.zOrder.rbegin(); it != canvas.zOrder.rend(); ++it)
        {
            const int slot = *it;
            // A collapsed card does not react here, even though the row areas could still be
            // computed from its bounds.
            if (! isSlotNode (slot) || ! frame.nodeShown[CableFrame::indexOf (slot)] || canvas.isCollapsed (slot))
                continue;

            const int kind = canvas.getModel().getKind (slot), sub = canvas.getModel().getSub (slot);
            const auto card = frame.nodeBounds[CableFrame::indexOf (slot)];
            const char* parameter = bottomRowSwitch (row, kind, sub);

            bool minus = false;
            if (row == BottomRow::stack)
            {
                if (! ::isStackable (kind, sub))
                    continue;

                minus = pressAreaOf (getStackMinusBounds (card)).contains (p);
                if (! minus && ! pressAreaOf (getStackPlusBounds (card)).contains (p))
                    continue; // the label between the two signs is no button
            }
            else
            {
                // The freeze pill sits one row higher up the list of areas, in the second row,
                // because the phaser's bottom row is taken by its sync pill.
                const auto area = row == BottomRow::freezePill ? getSecondRowBounds (card) : getBottomRowBounds (card);
                if (parameter == nullptr || ! pressAreaOf (area).contains (p))
                    continue;
            }

            // A locked card swallows the click.
            if (canvas.isLocked (slot))
                return true;

            if (row == BottomRow::stack)
            {
                const int stack = juce::jlimit (1, kStackLimit, (int) canvas.getModel().getCardValue (slot, CanvasModel::CardValue::stack));
                // The count stays within 1 to 16. Plus at 16 or minus at 1 gives the same number,
                // so no parameter is written, but the click is still consumed and the card raised.
                const int next = juce::jlimit (1, kStackLimit, minus ? stack - 1 : stack + 1);
                if (next != stack)
                    processor.setParameterById (slotParamId (slot, {}), "stack", (float) next);
            }
            else
            {
                toggleSlotSwitch (slot, parameter);
            }

            canvas.bringToFront (slot);
            canvas.repaint();
            return true;
        }
    }

    return false;
}

bool CanvasInteraction::pressOnCard (juce::Point<int> p)
{
    const auto& frame = canvas.getCableFrame();

    for (auto it = canvas.zOrder.rbegin(); it != canvas.zOrder.rend(); ++it)
    {
        const int node = *it;
        if (! isNodeNumber (node))
            continue;

        const auto i = CableFrame::indexOf (node);
        const auto bounds = frame.nodeBounds[i];
        if (! frame.nodeShown[i] || ! bounds.contains (p))
            continue;

        // If no area of a slot card takes the point, the search continues with the cards
        // underneath, so a press on a plain part of a card can reach a header below it.
        if (isSlotNode (node))
        {
            if (pressOnSlotCard (node, p))
                return true;
            continue;
        }

        // Tested before the title strip, so that a press on the button is not taken for the start
        // of a move.
        if (node == kOutputNode && pressAreaOf (getCollapseButtonBounds (bounds)).contains (p))
        {
            // Passing false keeps the collapsed state out of the undo history; the collapse button
            // of slot cards does the same.
            processor.layout().set (LayoutKeys::outputCollapsed, ! canvas.isOutputCollapsed(), false);
            canvas.bringToFront (kOutputNode);
            canvas.repaint();
            return true;
        }

        if (p.y < bounds.getY() + kTitleStripHeight)
        {
            startMove (node, p);
            return true;
        }
    }

    return false;
}

bool CanvasInteraction::pressOnSlotCard (int slot, juce::Point<int> p)
{
    using Button = PatchCanvasComponent::ModuleCardComponent::Button;

    const auto card = canvas.getCableFrame().nodeBounds[CableFrame::indexOf (slot)];
    const bool collapsed = canvas.isCollapsed (slot);
    // The button is determined once but not acted on in all cases: openGroup and none leave the
    // switch, and openGroup is handled further down.
    const auto button = canvas.getCard (slot)->buttonAt (card, p);

    switch (button)
    {
        case Button::openEditor:
            canvas.bringToFront (slot);
            canvas.openFullEditor (slot);
            return true;

        case Button::swap:
            canvas.startSwap (slot);
            canvas.bringToFront (slot);
            canvas.repaint();
            return true;

        case Button::bypass:
            toggleSlotSwitch (slot, "bypass");
            canvas.bringToFront (slot);
            canvas.repaint();
            return true;

        case Button::lock:
        {
            const bool locked = canvas.isLocked (slot);
            // Unlike collapsing, locking is an undo step of its own.
            processor.beginTransaction (locked ? "Unlock module" : "Lock module");
            processor.layout().set (LayoutKeys::indexedKey (LayoutKeys::locked, slot), ! locked, true);
            canvas.bringToFront (slot);
            canvas.repaint();
            return true;
        }

        case Button::collapse:
            // The open group's own group-in stays a header.
            if (canvas.isGroupIn (slot) && canvas.getCurrentView() == slot)
                return true;

            processor.layout().set (LayoutKeys::indexedKey (LayoutKeys::collapsed, slot), ! collapsed, false);
            canvas.bringToFront (slot);
            canvas.repaint();
            return true;

        case Button::openGroup:
        case Button::none:
        default:
            break;
    }

    const auto& record = canvas.getKnobBindings (slot);
    // Pill switches are stored among the card's knobs and recognised by a property. They come
    // before the group button and the title strip, so a pill lying in either area still gets its
    // click.
    for (int i = 0; i < kMaxCardKnobs; ++i)
    {
        const auto* knob = record.knobs[(size_t) i].get();
        if (knob != nullptr && knob->isVisible() && knob->getProperties().contains (Thudvane::ControlProperties::pillSwitch)
            && togglePillSwitchAt (record.paramIds[(size_t) i], *knob, p - card.getPosition()))
        {
            canvas.repaint();
            return true;
        }
    }

    if (button == Button::openGroup)
    {
        canvas.openGroup (slot);
        return true;
    }

    // The strip comes last because a press there starts a move, which would otherwise take clicks
    // meant for the controls above.
    if (p.y < card.getY() + kTitleStripHeight)
    {
        startMove (slot, p);
        return true;
    }

    return false;
}


//==============================================================================

void CanvasInteraction::startMove (int node, juce::Point<int> p)
{
    const auto bounds = canvas.getNodeBounds (node);
    juce::Identifier xName, yName;
    getPositionPropertyNames (node, xName, yName);

    gesture.dragMode = CanvasDragMode::MoveNode;
    gesture.dragNode = node;
    // The distance from the card's corner to the pointer, so the card does not jump to the pointer
    // with the first drag event.
    gesture.grabOffset = p - bounds.getPosition();

    {
        // Both coordinates are read under one lock, so they belong to the same state of the
        // layout. A node never moved before has none stored, and its drawn position serves as the
        // start.
        const juce::ScopedLock patch (processor.patchLock);
        gesture.startX = storedCoordinate (processor.layout().get (xName), (float) bounds.getX());
        gesture.startY = storedCoordinate (processor.layout().get (yName), (float) bounds.getY());
    }

    canvas.bringToFront (node);
    canvas.repaint();
}

int CanvasInteraction::slotCableCount (int slot) const
{
    // A cable is counted once even if both its ends are on the slot. dragNodeTo only asks whether
    // the result is zero.
    int count = 0;
    for (const auto& cable : canvas.getCableFrame().cables)
        if (cable.src == slot || cable.dest == slot)
            ++count;
    return count;
}

void CanvasInteraction::dragNodeTo (juce::Point<int> p)
{
    const int node = gesture.dragNode;
    if (! isNodeNumber (node))
        return;

    const auto bounds = canvas.getNodeBounds (node);
    // Slot cards share fixed limits, while the Output and the audio input are limited by their own
    // size, 4 short of the canvas edge.
    const int maxX = isSlotNode (node) ? CanvasSize::maxCardX : CanvasSize::width - 4 - bounds.getWidth();
    const int maxY = isSlotNode (node) ? CanvasSize::maxCardY : CanvasSize::height - 4 - bounds.getHeight();

    const int x0 = p.x - gesture.grabOffset.x;
    const int y0 = p.y - gesture.grabOffset.y;
    // With the card grabbed 10 right of its corner, a pointer at x 300 gives 290, and one at 20
    // gives 10, which is raised to 24.
    const int x = x0 < kMinNodeX ? kMinNodeX : std::min (x0, maxX);
    const int y = y0 < kMinNodeY ? kMinNodeY : std::min (y0, maxY);

    juce::Identifier xName, yName;
    getPositionPropertyNames (node, xName, yName);
    // Written without history, as this runs for every drag event; finishMove turns the result into
    // one undo step.
    processor.layout().set (xName, x, false);
    processor.layout().set (yName, y, false);

    // Reset on each drag event, so a cable the pointer has left again is no longer a target at
    // release.
    insertTargetCable = -1;

    if (isSlotNode (node))
    {
        // Called after the new position is stored, so the layout works from the current place.
        canvas.layoutCard (node);

        // Only a card without cables is spliced into the cable it is dropped on, and never a group's
        // in or out card: the cables through it would leave every view.
        if (! canvas.isGroupIn (node) && ! canvas.isGroupOut (node) && slotCableCount (node) == 0)
            insertTargetCable = canvas.findCableNear (p, (float) kHitDistance);
    }
    else if (auto* card = canvas.getCard (node))
    {
        card->setBounds (canvas.getNodeBounds (node));
    }

    canvas.repaint();
}

void CanvasInteraction::finishMove()
{
    const int node = gesture.dragNode;
    if (! isNodeNumber (node))
        return;

    juce::Identifier xName, yName;
    getPositionPropertyNames (node, xName, yName);

    // A press that never dragged wrote nothing: the node is where the gesture started, and a
    // position still missing is that start, not the origin. Only a real move is a history step.
    float finalX = gesture.startX, finalY = gesture.startY;
    {
        const juce::ScopedLock patch (processor.patchLock);
        finalX = storedCoordinate (processor.layout().get (xName), gesture.startX);
        finalY = storedCoordinate (processor.layout().get (yName), gesture.startY);
    }

    if (finalX != gesture.startX || finalY != gesture.startY)
    {
        // The drag wrote its positions past the history: the step holds the whole move.
        processor.beginTransaction (moveStepName (processor, node));
        // The start is put back without history first, so the recorded writes run from start to
        // end. Otherwise the last drag position would already equal the final one, and undo would
        // have no earlier place to return to.
        processor.layout().set (xName, gesture.startX, false);
        processor.layout().set (yName, gesture.startY, false);
        processor.layout().set (xName, finalX, true);
        processor.layout().set (yName, finalY, true);
    }

    // Splicing opens a step after the move, so undo first takes the card out of the cable and then
    // returns it to its old place.
    if (insertTargetCable >= 0 && isSlotNode (node))
    {
        processor.beginTransaction (CanvasModel::insertModuleStepName);
        canvas.insertModuleIntoCable (node, insertTargetCable);
    }
}

void CanvasInteraction::finishNewCable (juce::Point<int> p)
{
    // The node under the release point; the audio input takes no cables.
    (void) canvas.getCableFrame();
    const int target = topmostShownNodeAt (p);
    // A release on empty canvas gives -2 and ends here without an undo step, as does a source that
    // cannot feed cables.
    if (target < 0 || target == kInputNode || ! isCableSourceNode (gesture.cableSourceNode))
        return;

    processor.beginTransaction ("Add cable");
    // The new cable starts at amount 0 and contributes only after its amount is raised.
    processor.cables().addCable (gesture.cableSourceNode, target, gesture.cableSourcePort, 0.0f);
}

//==============================================================================
void CanvasInteraction::dragEqBand (juce::Point<int> p)
{
    const int slot = gesture.dragNode;
    const int band = gesture.dragBand;
    // The band number indexes the EQ's bands and builds the parameter names, so it must be within
    // 0 to kEqMaxBands - 1; names count from 1, so band 0 writes eqFreq1.
    if (! isSlotNode (slot) || band < 0 || band >= kEqMaxBands)
        return;

    const auto graph = getFaceBounds (canvas.getCardBounds (slot));
    // Read once before the first write, so the gain is worked out from the same values as the
    // frequency.
    const auto values = canvas.readEqFaceValues (slot);
    const auto prefix = slotParamId (slot, {});
    const auto number = juce::String (band + 1);

    // Writes the raw value whose shown (modulated) value is where the pointer is.
    const auto writeShown = [&] (const juce::String& name, float shown)
    {
        const auto id = prefix + name;
        const auto* raw = processor.apvts.getRawParameterValue (id);
        if (raw == nullptr)
            return;

        // A parameter without a modulation row gets offset 0. For the others the current offset is
        // taken out, so the band stays under the pointer while it is being modulated.
        const int row = Thudvane::modulationRowFor (name.toStdString());
        const float offset = row >= 0 && row < ModuleEngine::numModDestinations
                                 ? processor.display().modulationOffset (slot, row)
                                 : 0.0f;
        processor.setParameterById (prefix, name,
                                    unmodulatedParameterValue (processor.apvts.getParameter (id), shown, offset, raw->load()));
    };

    const float frequency = eqXToFrequency ((float) graph.getX(), (float) graph.getWidth(), (float) p.x);
    // The display multiplies the stored frequency by this factor, so it is divided out again: a
    // pointer at 1000 with factor 2 stores 500. The lower bound prevents a division by zero. The
    // gain below is corrected in the same spirit by subtracting the drive, so a shown 5 with drive
    // 2 is written as 3.
    writeShown ("eqFreq" + number, frequency / std::max (values.frequencyFactor, 1.0e-6f));

    // Low and High pass bands have no gain to set.
    if (! eqDisplayBand (values, band).ring)
        writeShown ("eqGain" + number, eqYToGain (graph, (float) p.y) - values.drive);

    canvas.repaint();
}

