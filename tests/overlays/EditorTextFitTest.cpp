/*
 * Paints the plugin's overlays to images while a recorder collects the text they draw, then checks
 * the recorded lines against their boxes, the panel and each other. The zoom is the test
 * parameter: SetUp stores it in the processor's layout, and open() then builds the editor that has
 * to take it up. A test puts the module it needs into one slot through parameters, attaches the
 * overlay and hands the painted lines to expectLinesFit. For editors made of rows, checkKnobEditor
 * repeats this with each row's parameter at its extremes.
 */
#include "editor/PluginEditor.h"
#include "overlays/AdvancedReverbEditorOverlay.h"
#include "overlays/AutoFilterEditorOverlay.h"
#include "overlays/BitcrusherEditorOverlay.h"
#include "overlays/ClipperEditorOverlay.h"
#include "overlays/CompressorEditorOverlay.h"
#include "overlays/CurveDrawOverlay.h"
#include "overlays/CurveNodeModel.h"
#include "overlays/DualFilterEditorOverlay.h"
#include "overlays/EqEditorOverlay.h"
#include "overlays/PhatFilterEditorOverlay.h"
#include "overlays/SampleEditorOverlay.h"
#include "overlays/SpectrumEditorOverlay.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/StateKeys.h"
#include "support/DrawnTextChecks.h"
#include "support/GuiFixture.h"

#include <functional>

// Every module editor in the editor window at 100 % and 75 %, each control at the ends of its
// range: each text drawn fits its box in the font it is drawn in (never under 8 px), lies inside
// the editor's panel and overlaps no other text of it.
namespace Thudvane::Testing
{
namespace
{
using TextFitting::DrawnLine;

class EditorTextFitTest : public GuiTest, public ::testing::WithParamInterface<float>
{
protected:
    static constexpr int slot = 5;
    // Null until a test calls open(). paint() reads the zoom from it, so open() has to come before
    // any painting.
    std::unique_ptr<ThudvaneAudioProcessorEditor> editor;

    void SetUp() override
    {
        GuiTest::SetUp();
        const float zoom = GetParam();
        // The layout is written before the editor exists, because open() expects the editor to
        // come up at this scale. At 0.75 the window is 960 by 694 pixels (925 * 0.75 = 693.75,
        // rounded).
        processor.layout().set (LayoutKeys::uiScale, zoom, false);
        processor.layout().set (LayoutKeys::editorWidth, juce::roundToInt (1280.0f * zoom), false);
        processor.layout().set (LayoutKeys::editorHeight, juce::roundToInt (925.0f * zoom), false);
    }

    void TearDown() override
    {
        // The editor was built on the fixture's processor and uiHost, so it goes before the base
        // class tears down.
        editor.reset();
        GuiTest::TearDown();
    }

    ThudvaneAudioProcessorEditor& open()
    {
        editor = std::make_unique<ThudvaneAudioProcessorEditor> (processor, uiHost);
        // If the stored scale were not taken up, both zoom instances would measure the same
        // picture. EXPECT is used because googletest's ASSERT macros need a function that returns
        // void.
        EXPECT_FLOAT_EQ (editor->getZoom().scale, GetParam());
        return *editor;
    }

    void setModule (int kind, const char* subParameter, int sub)
    {
        setParam (slotParamId (slot, "kind"), (float) kind);
        setParam (slotParamId (slot, subParameter), (float) sub);
    }

    // The lines an overlay draws when painted whole at the window's zoom.
    std::vector<DrawnLine> paint (juce::Component& overlay)
    {
        // The recorder has to exist before painting starts. The image is thrown away; only the
        // recorded lines matter.
        DrawnTextRecorder recorder;
        (void) paintToImage (overlay, editor->getZoom().scale);
        return recorder.lines;
    }

    // Every text fits and stays in its place; the panel's own stay on it and overlap no other.
    void expectLinesFit (const std::vector<DrawnLine>& lines, juce::Rectangle<int> panel, const juce::String& what)
    {
        // An overlay that drew no text would otherwise pass, since the checks below would have
        // nothing to look at.
        EXPECT_FALSE (lines.empty()) << what;
        expectLinesFitTheirBoxes (lines, what);
        expectNoOverlapIn (lines, panel.toFloat(), what);

        for (const auto& line : lines)
        {
            // Only lines whose container is exactly the panel are held to it here. Lines drawn in
            // another container are covered by the box check above.
            if (line.container == panel.toFloat())
            {
                EXPECT_TRUE (panel.toFloat().contains (line.placed())) << what << ": \"" << line.text << "\"";
            }
        }
    }

    // Opens a knob editor on the slot with each of its rows at both ends of the range (and each
    // item of a choice), one row at a time, checking every painting.
    void checkKnobEditor (ModuleEditorOverlay& overlay, const juce::String& name)
    {
        overlay.attachToSlot (slot);
        expectLinesFit (paint (overlay), overlay.panelBounds(), name);

        for (int row = 0; row < overlay.getNumRows(); ++row)
        {
            auto* parameter = param (slotParamId (slot, overlay.getRowSpec (row).idSuffix));
            if (parameter == nullptr)
                continue;

            // Normalised value, put back after the row's loop so that the next row starts from the
            // same module state. A choice gets its items on top of the two ends: with five items,
            // index 2 becomes 0.5.
            const float before = parameter->getValue();
            std::vector<float> values { 0.0f, 1.0f };
            if (dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr)
                for (int i = 0; i < parameter->getNumSteps(); ++i)
                    values.push_back (parameter->convertTo0to1 ((float) i));

            for (const float v : values)
            {
                // Closing and attaching again makes the overlay start afresh from the new value,
                // and lets isAttached() tell whether the slot still holds a module this overlay
                // accepts.
                parameter->setValueNotifyingHost (v);
                overlay.closeOverlay();
                overlay.attachToSlot (slot);
                if (! overlay.isAttached())
                    break; // the row changed the module: another editor's business
                const auto at = name + " " + overlay.getRowSpec (row).idSuffix + " = " + parameter->getCurrentValueAsText();
                const auto lines = paint (overlay);
                expectLinesFit (lines, overlay.panelBounds(), at);

                // A choice's item is shown whole or in its short form, never cut.
                const auto item = overlay.valueTextForRow (row);
                // Compares the string the overlay asked to draw with the string that was drawn.
                // The check runs for rows of other kinds too.
                for (const auto& line : lines)
                    EXPECT_FALSE (line.original == item && line.text != item) << at << ": \"" << line.text << "\"";
            }
            // Also reached after the break above, so a row that changed the module has its old
            // value back before the next row attaches.
            parameter->setValueNotifyingHost (before);
        }
        overlay.closeOverlay();
    }
};

//==============================================================================
TEST_P (EditorTextFitTest, KnobEditorsFitEveryTextAtTheEndsOfEveryControl)
{
    auto& e = open();

    struct Case
    {
        const char* name;
        int kind;
        const char* subParameter;
        int sub;
        // A getter, so the overlay is fetched only once the slot holds the case's module. The
        // lambdas spell out their reference return type, because a deduced one would drop the
        // reference and try to copy the component.
        std::function<ModuleEditorOverlay& ()> overlay;
        // Optional switch parameter that is set to 1 after the module is chosen; null leaves the
        // module as it is.
        const char* switchedOn = nullptr;
    };

    const Case cases[] = {
        { "auto filter", kUtility, "utilKind", (int) UtilKind::autoFilter, [&] () -> ModuleEditorOverlay& { return e.getOverlayHost().get<AutoFilterEditorOverlay>(); } },
        { "compressor", kDynamics, "dynKind", (int) DynKind::advancedCompressor, [&] () -> ModuleEditorOverlay& { return e.getOverlayHost().get<CompressorEditorOverlay>(); } },
        { "compressor OTT", kDynamics, "dynKind", (int) DynKind::advancedCompressor, [&] () -> ModuleEditorOverlay& { return e.getOverlayHost().get<CompressorEditorOverlay>(); }, "dynAdvMode" },
        { "bitcrusher", kUtility, "utilKind", (int) UtilKind::bitcrusher, [&] () -> ModuleEditorOverlay& { return e.getOverlayHost().get<BitcrusherEditorOverlay>(); } },
        { "clipper", kUtility, "utilKind", (int) UtilKind::clipDistortion, [&] () -> ModuleEditorOverlay& { return e.getOverlayHost().get<ClipperEditorOverlay>(); } },
        { "advanced reverb", kUtility, "utilKind", (int) UtilKind::advancedReverb, [&] () -> ModuleEditorOverlay& { return e.getOverlayHost().get<AdvancedReverbEditorOverlay>(); } },
        { "dual filter", kUtility, "utilKind", (int) UtilKind::dualFilter, [&] () -> ModuleEditorOverlay& { return e.getOverlayHost().get<DualFilterEditorOverlay>(); } },
        { "PhatFilter", kUtility, "utilKind", (int) UtilKind::phatFilter, [&] () -> ModuleEditorOverlay& { return e.getOverlayHost().get<PhatFilterEditorOverlay>(); } },
        { "EQ", kEq, "eqMode", 0, [&] () -> ModuleEditorOverlay& { return e.getOverlayHost().get<EqEditorOverlay>(); } },
        { "Easy EQ", kEq, "eqMode", 1, [&] () -> ModuleEditorOverlay& { return e.getOverlayHost().get<EqEditorOverlay>(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // One editor window serves the whole table, so the processor is reset to keep one case's
        // parameters out of the next.
        resetProcessor (processor);
        setModule (c.kind, c.subParameter, c.sub);
        if (c.switchedOn != nullptr)
            setParam (slotParamId (slot, c.switchedOn), 1.0f);
        if (c.kind == kEq)
            setParam (slotParamId (slot, "eqBandCount"), 4.0f);

        checkKnobEditor (c.overlay(), c.name);
    }
}

TEST_P (EditorTextFitTest, SampleCurveAndSpectrumEditorsFitTheirTexts)
{
    auto& e = open();

    setModule (kUtility, "utilKind", (int) UtilKind::sample);
    auto& sample = e.getOverlayHost().get<SampleEditorOverlay>();
    sample.attachToSlot (slot);
    expectLinesFit (paint (sample), sample.layout().panel, "sample editor");
    sample.closeOverlay();

    setModule (kDistortion, "distCurve", (int) DistCurve::waveshape);
    // The curve editor is told both the kind of curve and the slot, while the spectrum editor
    // below opens without a slot. Each is painted once, as it opens.
    auto& curve = e.getOverlayHost().get<CurveDrawOverlay>();
    curve.open ((int) CurveKind::distortion, slot);
    expectLinesFit (paint (curve), curve.layout().panel, "curve editor");

    auto& spectrum = e.getOverlayHost().get<SpectrumEditorOverlay>();
    spectrum.open();
    expectLinesFit (paint (spectrum), spectrum.panelBounds(), "spectrum editor");
}

// Runs both tests once per zoom. The names are spelled out because googletest allows no dot in a
// test name, which rules out 0.75 itself.
INSTANTIATE_TEST_SUITE_P (Zoom, EditorTextFitTest, ::testing::Values (1.0f, 0.75f),
                          [] (const auto& info) { return info.param == 1.0f ? "At100" : "At75"; });
} // namespace
} // namespace Thudvane::Testing
