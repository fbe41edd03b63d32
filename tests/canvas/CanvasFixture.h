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
        processor.setLayoutProperty (juce::Identifier (key), value, false);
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

    void setCables (std::vector<PatchCable> cables) { processor.replaceCables (std::move (cables)); }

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
};
} // namespace Thudvane::Testing
