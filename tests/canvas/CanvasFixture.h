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
};
} // namespace Thudvane::Testing
