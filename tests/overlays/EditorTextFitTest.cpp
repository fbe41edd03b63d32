#include "editor/PluginEditor.h"
#include "editor/TextFitting.h"
#include "overlays/CurveNodeModel.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/StateKeys.h"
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

struct Recorder final : TextFitting::Watcher
{
    std::vector<DrawnLine> lines;
    void lineDrawn (const DrawnLine& line) override { lines.push_back (line); }
};

class EditorTextFitTest : public GuiTest, public ::testing::WithParamInterface<float>
{
protected:
    static constexpr int slot = 5;
    std::unique_ptr<ThudvaneAudioProcessorEditor> editor;

    void SetUp() override
    {
        GuiTest::SetUp();
        const float zoom = GetParam();
        processor.setLayoutProperty (LayoutKeys::uiScale, zoom, false);
        processor.setLayoutProperty (LayoutKeys::editorWidth, juce::roundToInt (1280.0f * zoom), false);
        processor.setLayoutProperty (LayoutKeys::editorHeight, juce::roundToInt (925.0f * zoom), false);
    }

    void TearDown() override
    {
        TextFitting::setWatcher (nullptr);
        editor.reset();
        GuiTest::TearDown();
    }

    ThudvaneAudioProcessorEditor& open()
    {
        editor = std::make_unique<ThudvaneAudioProcessorEditor> (processor, uiHost);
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
        Recorder recorder;
        TextFitting::setWatcher (&recorder);
        (void) paintToImage (overlay, editor->getZoom().scale);
        TextFitting::setWatcher (nullptr);
        return recorder.lines;
    }

    void expectLinesFit (const std::vector<DrawnLine>& lines, juce::Rectangle<int> panel, const juce::String& what)
    {
        constexpr float tolerance = 0.01f;
        EXPECT_FALSE (lines.empty()) << what;

        for (const auto& line : lines)
        {
            SCOPED_TRACE (what + ": \"" + line.text + "\" in " + line.box.toString());
            EXPECT_LE (TextFitting::lineWidth (line.text, line.font), line.box.getWidth() + tolerance);
            EXPECT_GE (line.font.getHeight(), TextFitting::minimumHeight - tolerance);
            ASSERT_TRUE (line.hasContainer);
            EXPECT_TRUE (line.container.expanded (0.5f).contains (line.box)) << line.container.toString();
        }

        // Texts of the panel itself stay on it and overlap no other (a pixel of their line boxes
        // may touch).
        const auto panelArea = panel.toFloat();
        for (size_t a = 0; a < lines.size(); ++a)
        {
            if (lines[a].container != panelArea)
                continue;

            EXPECT_TRUE (panelArea.contains (lines[a].placed())) << what << ": \"" << lines[a].text << "\"";
            for (size_t b = a + 1; b < lines.size(); ++b)
            {
                // The same text drawn again in its place (by a layer over the panel's edge) is no
                // other text.
                if (lines[b].container != panelArea || (lines[b].text == lines[a].text && lines[b].box == lines[a].box))
                    continue;
                const auto overlap = lines[a].placed().getIntersection (lines[b].placed());
                EXPECT_TRUE (overlap.getWidth() <= 1.0f || overlap.getHeight() <= 1.0f)
                    << what << ": \"" << lines[a].text << "\" and \"" << lines[b].text << "\"";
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

            const float before = parameter->getValue();
            std::vector<float> values { 0.0f, 1.0f };
            if (dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr)
                for (int i = 0; i < parameter->getNumSteps(); ++i)
                    values.push_back (parameter->convertTo0to1 ((float) i));

            for (const float v : values)
            {
                parameter->setValueNotifyingHost (v);
                overlay.closeOverlay();
                overlay.attachToSlot (slot);
                if (! overlay.isAttached())
                    break; // the row changed the module: another editor's business
                expectLinesFit (paint (overlay), overlay.panelBounds(),
                                name + " " + overlay.getRowSpec (row).idSuffix + " = " + parameter->getCurrentValueAsText());
            }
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
        std::function<ModuleEditorOverlay& ()> overlay;
        const char* switchedOn = nullptr;
    };

    const Case cases[] = {
        { "auto filter", kUtility, "utilKind", (int) UtilKind::autoFilter, [&] () -> ModuleEditorOverlay& { return e.getAutoFilterEditor(); } },
        { "compressor", kDynamics, "dynKind", (int) DynKind::advancedCompressor, [&] () -> ModuleEditorOverlay& { return e.getCompressorEditor(); } },
        { "compressor OTT", kDynamics, "dynKind", (int) DynKind::advancedCompressor, [&] () -> ModuleEditorOverlay& { return e.getCompressorEditor(); }, "dynAdvMode" },
        { "bitcrusher", kUtility, "utilKind", (int) UtilKind::bitcrusher, [&] () -> ModuleEditorOverlay& { return e.getBitcrusherEditor(); } },
        { "clipper", kUtility, "utilKind", (int) UtilKind::clipDistortion, [&] () -> ModuleEditorOverlay& { return e.getClipperEditor(); } },
        { "advanced reverb", kUtility, "utilKind", (int) UtilKind::advancedReverb, [&] () -> ModuleEditorOverlay& { return e.getAdvancedReverbEditor(); } },
        { "dual filter", kUtility, "utilKind", (int) UtilKind::dualFilter, [&] () -> ModuleEditorOverlay& { return e.getDualFilterEditor(); } },
        { "PhatFilter", kUtility, "utilKind", (int) UtilKind::phatFilter, [&] () -> ModuleEditorOverlay& { return e.getPhatFilterEditor(); } },
        { "EQ", kEq, "eqMode", 0, [&] () -> ModuleEditorOverlay& { return e.getEqEditor(); } },
        { "Easy EQ", kEq, "eqMode", 1, [&] () -> ModuleEditorOverlay& { return e.getEqEditor(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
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
    auto& sample = e.getSampleEditor();
    sample.attachToSlot (slot);
    expectLinesFit (paint (sample), sample.layout().panel, "sample editor");
    sample.closeOverlay();

    setModule (kDistortion, "distCurve", (int) DistCurve::waveshape);
    auto& curve = e.getCurveEditor();
    curve.open ((int) CurveKind::distortion, slot);
    expectLinesFit (paint (curve), curve.layout().panel, "curve editor");

    auto& spectrum = e.getSpectrumEditor();
    spectrum.open();
    expectLinesFit (paint (spectrum), spectrum.panelBounds(), "spectrum editor");
}

INSTANTIATE_TEST_SUITE_P (Zoom, EditorTextFitTest, ::testing::Values (1.0f, 0.75f),
                          [] (const auto& info) { return info.param == 1.0f ? "At100" : "At75"; });
} // namespace
} // namespace Thudvane::Testing
