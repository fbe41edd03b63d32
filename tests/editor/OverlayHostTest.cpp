/*
 * Tests how the host chooses, builds, shows and closes the full-window overlays. A test sets a
 * slot's kind and sub-kind parameters, asks the host to open that slot's editor, and inspects the
 * current overlay by its runtime type. Escape closes an overlay but leaves it built, so the next
 * opening reuses it. The table of module editors is checked against hasFullEditor, the separate
 * rule for the strip on a card, so a new editor has to be added to both.
 */
#include "editor/OverlayHost.h"

#include "canvas/ModuleFeatures.h"
#include "overlays/AdvancedReverbEditorOverlay.h"
#include "overlays/AutoFilterEditorOverlay.h"
#include "overlays/BitcrusherEditorOverlay.h"
#include "overlays/ClipperEditorOverlay.h"
#include "overlays/CompressorEditorOverlay.h"
#include "overlays/CurveDrawOverlay.h"
#include "overlays/DualFilterEditorOverlay.h"
#include "overlays/EqEditorOverlay.h"
#include "overlays/PhatFilterEditorOverlay.h"
#include "overlays/PresetBrowserOverlay.h"
#include "overlays/SampleEditorOverlay.h"
#include "overlays/SpectrumEditorOverlay.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PresetManager.h"
#include "support/GuiFixture.h"
#include "support/TemporaryPresetLibrary.h"

#include <set>
#include <typeindex>

using namespace Thudvane;
using namespace Thudvane::Testing;

namespace
{
// The member order matters: members are built from top to bottom and destroyed in reverse. The
// host is constructed with the layer and the presets, so both are declared before it and outlive
// it.
class OverlayHostTest : public GuiTest
{
protected:
    TemporaryPresetLibrary library;
    juce::Component layer;
    PresetManager presets { processor };
    OverlayHost host { layer, processor, presets, uiHost };
    // Shorter than the 925 px layer, so an overlay that filled its parent instead of these bounds
    // would be noticed.
    const juce::Rectangle<int> overlayArea { 0, 0, 1280, 685 };

    void SetUp() override
    {
        GuiTest::SetUp();
        layer.setBounds (0, 0, 1280, 925);
        host.setOverlayBounds (overlayArea);
    }

    // The sub-kind is stored under a parameter that depends on the kind. For a kind that has none
    // the lookup gives null and sub is ignored.
    void setModule (int slot, int kind, int sub)
    {
        setParam (slotParamId (slot, "kind"), (float) kind);
        if (const auto* subKind = subKindParameter (kind))
            setParam (slotParamId (slot, subKind), (float) sub);
    }

    // Escape on the overlay on top, as the window passes it on.
    void closeCurrent()
    {
        // Does nothing when no overlay is open, so a test can call it without checking first.
        if (auto* shown = host.current())
            shown->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    }

    // The slot (or curve target) an open module editor shows; -1 for any other overlay.
    static int slotShownBy (const juce::Component& overlay)
    {
        // The three editor types are tried in turn because each reports its slot through its own
        // class. For the curve overlay the target index stands in for the slot.
        if (const auto* editor = dynamic_cast<const ModuleEditorOverlay*> (&overlay))
            return editor->getSlot();
        if (const auto* sample = dynamic_cast<const SampleEditorOverlay*> (&overlay))
            return sample->getSlot();
        if (const auto* curve = dynamic_cast<const CurveDrawOverlay*> (&overlay))
            return curve->getTargetIndex();
        return -1;
    }
};
} // namespace

//==============================================================================
TEST_F (OverlayHostTest, TheTableOpensTheEditorOfEachModuleAndOnlyForCardsThatOfferOne)
{
    struct Case
    {
        int kind, sub;
        std::type_index editor;
    };
    // EQ appears with two sub-kinds because both must lead to the same editor. CurveDrawOverlay
    // serves four of the modules, so the type alone does not show that the right one opened.
    const Case cases[] = {
        { kDistortion, (int) DistCurve::waveshape, typeid (CurveDrawOverlay) },
        { kDynamics, (int) DynKind::advancedCompressor, typeid (CompressorEditorOverlay) },
        { kEq, 0, typeid (EqEditorOverlay) },
        { kEq, 1, typeid (EqEditorOverlay) },
        { kUtility, (int) UtilKind::sample, typeid (SampleEditorOverlay) },
        { kUtility, (int) UtilKind::volumeShaper, typeid (CurveDrawOverlay) },
        { kUtility, (int) UtilKind::waveshaper, typeid (CurveDrawOverlay) },
        { kUtility, (int) UtilKind::pitchEnvelope, typeid (CurveDrawOverlay) },
        { kUtility, (int) UtilKind::clipDistortion, typeid (ClipperEditorOverlay) },
        { kUtility, (int) UtilKind::phatFilter, typeid (PhatFilterEditorOverlay) },
        { kUtility, (int) UtilKind::autoFilter, typeid (AutoFilterEditorOverlay) },
        { kUtility, (int) UtilKind::dualFilter, typeid (DualFilterEditorOverlay) },
        { kUtility, (int) UtilKind::advancedReverb, typeid (AdvancedReverbEditorOverlay) },
        { kUtility, (int) UtilKind::bitcrusher, typeid (BitcrusherEditorOverlay) },
    };

    int slot = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.kind << "/" << c.sub);
        // Each case gets a slot of its own, 0 to 13, so a reused overlay that still showed its
        // previous slot would fail the slot check.
        setModule (slot, c.kind, c.sub);
        ASSERT_TRUE (host.openFullEditor (slot));
        const auto* shown = host.current();
        ASSERT_NE (shown, nullptr);
        // Applied to the dereferenced pointer, typeid gives the overlay's actual class and not the
        // base type that current() returns.
        EXPECT_EQ (std::type_index (typeid (*shown)), c.editor);
        EXPECT_EQ (slotShownBy (*shown), slot);
        closeCurrent();
        EXPECT_EQ (host.current(), nullptr);
        ++slot;
    }

    // Modules without an editor open nothing.
    for (const auto& [kind, sub] : { std::pair { kFilter, 1 }, { kDistortion, 0 }, { kDynamics, 0 }, { kUtility, 0 } })
    {
        // The slot after the last case is used for all four modules, each replacing the one
        // before.
        setModule (slot, kind, sub);
        EXPECT_FALSE (host.openFullEditor (slot)) << kind << "/" << sub;
        EXPECT_EQ (host.current(), nullptr) << kind << "/" << sub;
    }

    // A module has a row exactly when its card offers the editor strip.
    for (int kind = 0; kind <= (int) ModuleKind::eq; ++kind)
        for (int sub = 0; sub < 40; ++sub)
            EXPECT_EQ (OverlayHost::moduleEditorFor (kind, sub) != nullptr, hasFullEditor (kind, sub)) << kind << "/" << sub;
}

TEST_F (OverlayHostTest, AnOverlayIsBuiltWhenItFirstOpensAndTicksOnlyWhileOpen)
{
    EXPECT_TRUE (host.built().empty());
    // find only looks an overlay up and gives null until it has been built, so asking does not
    // create one.
    EXPECT_EQ (host.find<EqEditorOverlay>(), nullptr);

    // The first opening builds it, hidden until then, in the layer with the overlays' bounds.
    setModule (2, kEq, 0);
    ASSERT_TRUE (host.openFullEditor (2));
    ASSERT_EQ (host.built().size(), 1u);
    auto* eq = host.find<EqEditorOverlay>();
    ASSERT_NE (eq, nullptr);
    EXPECT_EQ (host.current(), eq);
    EXPECT_EQ (eq->getParentComponent(), &layer);
    EXPECT_EQ (eq->getBounds(), overlayArea);
    closeCurrent();

    // Opened again, it is the same one.
    ASSERT_TRUE (host.openFullEditor (2));
    EXPECT_EQ (host.built().size(), 1u);
    // The same address as before shows that closing hid the overlay and did not destroy it.
    EXPECT_EQ (host.current(), eq);
    closeCurrent();

    // Every overlay, opened and closed in turn: its tick runs while it is open, never once closed.
    std::vector<std::function<void()>> openings;
    for (const auto& row : OverlayHost::moduleEditors())
    {
        // anySubKind is a marker in the table and not a value for the parameter, so 0 stands in
        // for it.
        const int sub = row.subKind == OverlayHost::anySubKind ? 0 : row.subKind;
        // kind and sub are captured by value because the lambda runs after this loop has ended and
        // its locals are gone.
        openings.push_back ([this, kind = (int) row.kind, sub]
        {
            setModule (5, kind, sub);
            // A failed ASSERT leaves only this lambda, so the loop below checks again that an
            // overlay is showing.
            ASSERT_TRUE (host.openFullEditor (5));
        });
    }
    // These two belong to no module, so they are missing from the table and are opened directly.
    openings.push_back ([this] { host.get<SpectrumEditorOverlay>().open(); });
    openings.push_back ([this] { host.get<PresetBrowserOverlay>().open(); });

    for (const auto& open : openings)
    {
        open();
        auto* shown = host.current();
        ASSERT_NE (shown, nullptr);
        const auto what = juce::String (typeid (*shown).name());
        // Not every overlay has to be a timer; one without a tick is passed over.
        if (auto* timer = dynamic_cast<juce::Timer*> (shown))
        {
            EXPECT_TRUE (timer->isTimerRunning()) << what;
        }

        closeCurrent();
        EXPECT_FALSE (shown->isVisible()) << what;
        // Looks at everything built so far, so a timer left running by an earlier overlay is
        // caught too.
        for (auto* overlay : host.built())
        {
            if (auto* timer = dynamic_cast<juce::Timer*> (overlay))
            {
                EXPECT_FALSE (timer->isTimerRunning()) << typeid (*overlay).name();
            }
        }
    }

    // One of each kind of overlay, however often it opened.
    std::set<std::type_index> kinds;
    for (auto* overlay : host.built())
        kinds.insert (typeid (*overlay));
    // A set drops duplicates, so equal sizes mean that no class was built twice, although several
    // rows open CurveDrawOverlay.
    EXPECT_EQ (kinds.size(), host.built().size());
}
