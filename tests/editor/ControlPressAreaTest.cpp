/*
 * Fills the processor's slots from a list of module kinds, builds the editor on that state and
 * walks the component tree below its zoom root, measuring the buttons, sliders and combo boxes it
 * finds. The walk runs once on the bare window and again after each overlay is opened. Parameters
 * are set before the editor is built, and each overlay is closed before the next one opens, so
 * that a failure is reported under the right name.
 */
#include "editor/PluginEditor.h"
#include "overlays/AdvancedReverbEditorOverlay.h"
#include "overlays/AutoFilterEditorOverlay.h"
#include "overlays/BitcrusherEditorOverlay.h"
#include "overlays/ClipperEditorOverlay.h"
#include "overlays/CompressorEditorOverlay.h"
#include "overlays/DualFilterEditorOverlay.h"
#include "overlays/EqEditorOverlay.h"
#include "overlays/PhatFilterEditorOverlay.h"
#include "overlays/SampleEditorOverlay.h"
#include "overlays/SpectrumEditorOverlay.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/StateKeys.h"
#include "support/EveryKindPatch.h"
#include "support/GuiFixture.h"

// Every control of the editor window that takes presses, with every module editor open in turn:
// none takes them over less than 20 x 20 px, however small it is drawn.
namespace Thudvane::Testing
{
namespace
{
class ControlPressAreaTest : public GuiTest
{
protected:
    std::unique_ptr<ThudvaneAudioProcessorEditor> editor;

    // The editor was built on the fixture's processor and UI host, so it is destroyed before the
    // base class tears down.
    void TearDown() override
    {
        editor.reset();
        GuiTest::TearDown();
    }

    // Controls shown and pressable under the component, with their press areas.
    static void collect (juce::Component& component, std::vector<std::pair<juce::Component*, juce::String>>& found,
                         const juce::String& path)
    {
        for (auto* child : component.getChildren())
        {
            // Skipping a hidden child also skips everything below it, which keeps the controls of
            // closed overlays out of the list.
            if (! child->isVisible())
                continue;

            // The path grows with each level, so a failure message tells where a control sits even
            // when its component name is empty.
            const auto name = path + "/" + juce::String (typeid (*child).name()) + juce::String (child->getName());
            const bool control = dynamic_cast<juce::Slider*> (child) != nullptr || dynamic_cast<juce::Button*> (child) != nullptr
                                 || dynamic_cast<juce::ComboBox*> (child) != nullptr;
            // A control with no width or no height offers nothing to press and is left out; one of
            // 1 x 1 is still listed and fails.
            if (control && ! child->getBounds().isEmpty())
                found.push_back ({ child, name });
            // The walk goes on inside controls too, so a button nested in a slider is measured on
            // its own.
            collect (*child, found, name);
        }
    }

    void expectPressAreas (const juce::String& what)
    {
        std::vector<std::pair<juce::Component*, juce::String>> controls;
        collect (editor->getZoomRoot(), controls, what);
        // Without this check an empty list would pass, since the loop below would have nothing to
        // test.
        EXPECT_FALSE (controls.empty());
        for (const auto& [control, name] : controls)
            EXPECT_TRUE (control->getWidth() >= 20 && control->getHeight() >= 20)
                << name << " " << control->getBounds().toString();
    }
};

TEST_F (ControlPressAreaTest, EveryControlTakesPressesOverAtLeastTwentyByTwenty)
{
    const auto kinds = everyKindSlots();
    for (int slot = 0; slot < (int) kinds.size(); ++slot)
    {
        // The second parameter depends on the kind: utilKind, dynKind and eqMode are the ones
        // looked up below.
        setParam (slotParamId (slot, "kind"), (float) kinds[(size_t) slot].kind);
        setParam (slotParamId (slot, kinds[(size_t) slot].subKindParameter), (float) kinds[(size_t) slot].subKind);
    }
    for (int row = 0; row < 4; ++row)
        setParam ("mod" + juce::String (row) + "Src", 1.0f);

    editor = std::make_unique<ThudvaneAudioProcessorEditor> (processor, uiHost);
    runMessageLoop (50);
    expectPressAreas ("editor");

    // Each module editor on a slot of its kind.
    const auto slotOf = [&kinds] (ModuleKind kind, const char* subKindParameter, int subKind)
    {
        // The parameter name is compared along with the number, because the same number means
        // something else under another parameter. The juce::String makes this a comparison of
        // text, not of pointers.
        for (int slot = 0; slot < (int) kinds.size(); ++slot)
            if (kinds[(size_t) slot].kind == kind && juce::String (kinds[(size_t) slot].subKindParameter) == subKindParameter
                && kinds[(size_t) slot].subKind == subKind)
                return slot;
        return -1;
    };

    struct Editor
    {
        ModuleEditorOverlay* overlay;
        int slot;
    };
    const Editor editors[] = {
        { &editor->getOverlayHost().get<AutoFilterEditorOverlay>(), slotOf (ModuleKind::utility, "utilKind", (int) UtilKind::autoFilter) },
        { &editor->getOverlayHost().get<CompressorEditorOverlay>(), slotOf (ModuleKind::dynamics, "dynKind", (int) DynKind::advancedCompressor) },
        { &editor->getOverlayHost().get<BitcrusherEditorOverlay>(), slotOf (ModuleKind::utility, "utilKind", (int) UtilKind::bitcrusher) },
        { &editor->getOverlayHost().get<ClipperEditorOverlay>(), slotOf (ModuleKind::utility, "utilKind", (int) UtilKind::clipDistortion) },
        { &editor->getOverlayHost().get<AdvancedReverbEditorOverlay>(), slotOf (ModuleKind::utility, "utilKind", (int) UtilKind::advancedReverb) },
        { &editor->getOverlayHost().get<DualFilterEditorOverlay>(), slotOf (ModuleKind::utility, "utilKind", (int) UtilKind::dualFilter) },
        { &editor->getOverlayHost().get<PhatFilterEditorOverlay>(), slotOf (ModuleKind::utility, "utilKind", (int) UtilKind::phatFilter) },
        { &editor->getOverlayHost().get<EqEditorOverlay>(), slotOf (ModuleKind::eq, "eqMode", 0) },
    };

    for (const auto& e : editors)
    {
        // A kind absent from the list gives -1, and the test stops here before an overlay is
        // attached to it.
        ASSERT_GE (e.slot, 0);
        e.overlay->attachToSlot (e.slot);
        // No message loop runs in between, so attachToSlot must have laid out the controls by the
        // time it returns.
        expectPressAreas (e.overlay->titleText());
        e.overlay->closeOverlay();
    }

    editor->getOverlayHost().get<SampleEditorOverlay>().attachToSlot (slotOf (ModuleKind::utility, "utilKind", (int) UtilKind::sample));
    expectPressAreas ("sample editor");
    editor->getOverlayHost().get<SampleEditorOverlay>().closeOverlay();

    editor->getOverlayHost().get<SpectrumEditorOverlay>().open();
    expectPressAreas ("spectrum editor");
    editor->getOverlayHost().get<SpectrumEditorOverlay>().closeOverlay();
}
} // namespace
} // namespace Thudvane::Testing
