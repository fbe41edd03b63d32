/*
 * Checks the texts made for a module slot: its bare custom name, a title of slot number and name,
 * and a label that falls back to the kind of module when there is no name. Slots count from zero
 * in the calls and from one in the texts.
 */
#include "ProcessorTestHelpers.h"

#include "processor/StateKeys.h"

namespace
{
class ModuleNamesTest : public PatchTest
{
protected:
    // Writes the key straight into the layout tree, without setModuleName and without an undo
    // step.
    void name (int slot, const juce::String& text)
    {
        processor->layout().tree().setProperty (Thudvane::LayoutKeys::indexedKey (Thudvane::LayoutKeys::moduleName, slot), text, nullptr);
    }
};

struct LabelCase
{
    float kind;
    // Null for kinds whose label needs no second parameter.
    const char* subKindParameter;
    float subKind;
    const char* expectedLabel;
};
} // namespace

TEST_F (ModuleNamesTest, LabelsNameTheKindOfEverySlot)
{
    const LabelCase cases[] = {
        { 0.0f, nullptr, 0.0f, "M3" },
        { 1.0f, nullptr, 0.0f, "M3: Filter" },
        { 2.0f, nullptr, 0.0f, "M3: Distortion" },
        { 3.0f, "dynKind", 2.0f, "M3: Limiter" },
        { 3.0f, "dynKind", 1.0f, "M3: Transient Shaper" },
        { 4.0f, "utilKind", 10.0f, "M3: Sample" },
        { 4.0f, "utilKind", 30.0f, "M3: Sub Generator" },
        { 5.0f, "eqMode", 1.0f, "M3: Easy EQ" },
        { 5.0f, "eqMode", 0.0f, "M3: Advanced EQ" },
    };

    // All cases reuse slot 2, so each sets the sub-kind its label depends on.
    for (const auto& c : cases)
    {
        setSlotParameter (2, "kind", c.kind);
        if (c.subKindParameter != nullptr)
            setSlotParameter (2, c.subKindParameter, c.subKind);

        EXPECT_EQ (processor->getModuleLabel (2), c.expectedLabel);
        EXPECT_EQ (processor->getModuleTitle (2), "M3");
        EXPECT_EQ (processor->getModuleName (2), "");
    }
}

TEST_F (ModuleNamesTest, CustomNamesWinExceptInTheLabelOfAnEmptySlot)
{
    name (0, "Body");
    EXPECT_EQ (processor->getModuleName (0), "Body");
    EXPECT_EQ (processor->getModuleTitle (0), "M1: Body");
    EXPECT_EQ (processor->getModuleLabel (0), "M1: Body");

    // The title shows the name even here, but the label keeps to the number.
    name (5, "Body"); // slot 5 is empty
    EXPECT_EQ (processor->getModuleTitle (5), "M6: Body");
    EXPECT_EQ (processor->getModuleLabel (5), "M6");

    name (63, "  "); // spaces count as a name and are shown unchanged
    setSlotParameter (63, "kind", 1.0f);
    EXPECT_EQ (processor->getModuleTitle (63), "M64:   ");
    EXPECT_EQ (processor->getModuleLabel (63), "M64:   ");

    name (0, "");
    EXPECT_EQ (processor->getModuleTitle (0), "M1");
    EXPECT_EQ (processor->getModuleLabel (0), "M1: Filter");
}
