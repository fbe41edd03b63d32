#pragma once

#include "canvas/PatchCanvasComponent.h"
#include "parameters/ParameterLayout.h"
#include "support/GuiFixture.h"

#include <memory>

// What the canvas tests share: the canvas as the editor holds it, inside a viewport inside a
// drag-and-drop container, with helpers that set up slots, LAYOUT keys and cables.
namespace Thudvane::Testing
{
class DragContainer final : public juce::Component, public juce::DragAndDropContainer
{
};

class CanvasTest : public GuiTest
{
protected:
    DragContainer container;
    juce::Viewport viewport;
    std::unique_ptr<PatchCanvasComponent> canvas;

    void SetUp() override
    {
        GuiTest::SetUp();
        canvas = std::make_unique<PatchCanvasComponent> (processor, uiHost);
        container.setSize (1000, 700);
        container.addAndMakeVisible (viewport);
        viewport.setBounds (0, 0, 1000, 700);
        viewport.setViewedComponent (canvas.get(), false);
    }

    void TearDown() override
    {
        viewport.setViewedComponent (nullptr, false);
        canvas.reset();
        GuiTest::TearDown();
    }

    // Puts a module in a slot: its kind and the kind's sub-kind.
    void setModule (int slot, int kind, int sub = 0)
    {
        static const char* const subKinds[] = { nullptr, "filterType", "distCurve", "dynKind", "utilKind", "eqMode" };
        setParam (slotParamId (slot, "kind"), (float) kind);
        if (kind >= 1 && kind <= 5)
            setParam (slotParamId (slot, subKinds[kind]), (float) sub);
    }

    void clearSlot (int slot) { setParam (slotParamId (slot, "kind"), 0.0f); }

    void setLayout (const juce::String& key, const juce::var& value)
    {
        processor.layout().set (juce::Identifier (key), value, false);
    }

    void setCardPosition (int slot, const juce::var& x, const juce::var& y)
    {
        setLayout ("x" + juce::String (slot), x);
        setLayout ("y" + juce::String (slot), y);
    }

    // A group: group-in and group-out slots tied together, members pointing at the group-in.
    void makeGroup (int groupIn, int groupOut, std::initializer_list<int> members = {})
    {
        setModule (groupIn, 4, 25);
        setModule (groupOut, 4, 26);
        setLayout ("groupOutSlot" + juce::String (groupIn), groupOut);
        setLayout ("groupId" + juce::String (groupOut), groupIn);
        for (int member : members)
            setLayout ("groupId" + juce::String (member), groupIn);
    }

    void setCables (std::vector<PatchCable> cables) { processor.cables().replaceCables (std::move (cables)); }

    // The patch without modules or cables.
    void emptyPatch()
    {
        for (int slot = 0; slot < 64; ++slot)
            clearSlot (slot);
        setCables ({});
    }

    // Paints the part of the canvas in area (canvas coordinates), as the viewport would show it:
    // the canvas first (which brings the cards in line with the patch), then its cards.
    juce::Image paintCanvasArea (juce::Rectangle<int> area)
    {
        juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics g (image);
        g.setOrigin (-area.getPosition());
        canvas->paintEntireComponent (g, true);
        return image;
    }

    // Paints the area of a slot's card (with a margin for its shadow) and returns the colour at a
    // point given in the card's own coordinates.
    juce::Colour cardPixel (int slot, juce::Point<int> local)
    {
        const auto card = canvas->getCardBounds (slot);
        const auto area = card.expanded (20);
        return paintCanvasArea (area).getPixelAt (card.getX() + local.x - area.getX(), card.getY() + local.y - area.getY());
    }

    juce::Colour nodePixel (int node, juce::Point<int> local)
    {
        const auto bounds = canvas->getNodeBounds (node);
        const auto area = bounds.expanded (20);
        return paintCanvasArea (area).getPixelAt (bounds.getX() + local.x - area.getX(), bounds.getY() + local.y - area.getY());
    }

    // A small paint that brings every card in line with the patch.
    void paintOnce() { (void) paintCanvasArea ({ 0, 0, 4, 4 }); }

    //==============================================================================
    // The pointer as JUCE delivers it: a press goes to the deepest component under the point that
    // takes clicks (the canvas, a card or a card control), and that component gets the drags and
    // the release, in its own coordinates. A card hands its events to the canvas; a control
    // reports to the canvas, which listens to it (the control's own handling is left out).
    // Held weakly, as JUCE holds the pressed component: a press that deletes it (a swap rebuilds the
    // card's knobs) gets no drag or release events, and none reach a deleted component.
    juce::Component::SafePointer<juce::Component> pressed;
    juce::Point<int> pressPoint;

    juce::MouseEvent pointerEvent (juce::Point<int> p, juce::ModifierKeys mods, int clicks, bool dragged) const
    {
        const auto origin = canvas->getLocalArea (pressed, pressed->getLocalBounds()).getPosition();
        return Mouse::event (*pressed, (p - origin).toFloat(), mods, clicks, (pressPoint - origin).toFloat(), dragged);
    }

    juce::Component& listenerOf (juce::Component& c) const
    {
        const bool canvasOrCard = &c == canvas.get() || c.getParentComponent() == canvas.get();
        return canvasOrCard ? c : *canvas;
    }

    void pointerDown (juce::Point<int> p, juce::ModifierKeys mods = Mouse::left(), int clicks = 1)
    {
        auto* target = canvas->getComponentAt (p);
        pressed = target != nullptr ? target : canvas.get();
        pressPoint = p;
        listenerOf (*pressed).mouseDown (pointerEvent (p, mods, clicks, false));
    }

    void pointerDrag (juce::Point<int> p, juce::ModifierKeys mods = Mouse::left())
    {
        if (pressed == nullptr)
            return;
        listenerOf (*pressed).mouseDrag (pointerEvent (p, mods, 1, p != pressPoint));
    }

    void pointerUp (juce::Point<int> p, juce::ModifierKeys mods = Mouse::left())
    {
        if (pressed == nullptr)
            return;
        listenerOf (*pressed).mouseUp (pointerEvent (p, mods, 1, p != pressPoint));
    }

    // Press, one drag step per point, release at the last point.
    void pointerGesture (juce::Point<int> from, std::initializer_list<juce::Point<int>> path,
                         juce::ModifierKeys mods = Mouse::left())
    {
        pointerDown (from, mods);
        auto last = from;
        for (auto p : path)
            pointerDrag (last = p, mods);
        pointerUp (last, mods);
    }

    void click (juce::Point<int> p, juce::ModifierKeys mods = Mouse::left())
    {
        pointerDown (p, mods);
        pointerUp (p, mods);
    }

    //==============================================================================
    // The undo steps, oldest first, and the newest.
    juce::StringArray steps() const { return processor.history().getHistoryEntries(); }
    juce::String lastStep() const { return processor.undoManager.getUndoDescription(); }
};
} // namespace Thudvane::Testing
