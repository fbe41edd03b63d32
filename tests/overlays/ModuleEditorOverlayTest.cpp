// The module editor frame, driven through the clip distortion editor (and the others where a
// behaviour needs their pills, choices or graphic): attaching, painting, closing, dragging, the
// knob click rule, modulation display and drops, the kind-change rule and the idle tick.

#include "ui/ModSourceDrag.h"
#include "ui/ThudvaneTheme.h"
#include "overlays/AdvancedReverbEditorLayout.h"
#include "overlays/AdvancedReverbEditorOverlay.h"
#include "overlays/BitcrusherEditorLayout.h"
#include "overlays/BitcrusherEditorOverlay.h"
#include "overlays/ClipperEditorLayout.h"
#include "overlays/ClipperEditorOverlay.h"
#include "parameters/ParameterLayout.h"
#include "processor/StateKeys.h"
#include "support/GuiFixture.h"

#include <functional>

namespace Thudvane
{
namespace
{
using Testing::Mouse;

// Values written to a slot's utilKind parameter. The tables further down also compare against them
// to pick which overlay class to build, so a new kind there needs its own branch.
constexpr int kClipDistortion = 17, kAdvancedReverb = 27, kBitcrusher = 28;
using Testing::kUtility;
using Testing::kFilter;
using Testing::kDynamics;

// Counts the change gestures a parameter sees.
struct GestureRecorder final : juce::AudioProcessorParameter::Listener
{
    // Registers on construction and unregisters on destruction, so a recorder must not outlive the
    // parameter it watches.
    explicit GestureRecorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureRecorder() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override {}
    // Called for the start and for the end of a gesture, so one complete knob drag would count as
    // 2. A test that wants "no gesture" compares with 0.
    void parameterGestureChanged (int, bool) override { ++gestures; }

    juce::AudioProcessorParameter& parameter;
    int gestures = 0;
};

// Fixture for the overlay tests. The usual order is to set parameters, build and size an overlay
// on the fixture's processor and uiHost, attach it to a slot, then send it presses, drags or ticks
// and read its state back.
class ModuleEditorOverlayTest : public Testing::GuiTest
{
protected:
    // Counted from zero, while titles and modulation destinations count from one: slot 2 reads
    // "M3" and is stored as destination module 3.
    static constexpr int slot = 2;

    juce::String id (int s, const char* name) const { return slotParamId (s, name); }

    // Has to run before the overlay attaches if the slot starts as something else, because an
    // attached editor closes on the first tick after its slot's kind or sub-kind changes.
    void makeUtility (int s, int utilKind)
    {
        setParam (id (s, "kind"), (float) kUtility);
        setParam (id (s, "utilKind"), (float) utilKind);
    }

    template <typename Overlay>
    std::unique_ptr<Overlay> make (int width, int height)
    {
        // Sized but not attached, so a test can look at the closed state first. Attaching is left
        // to the caller, after the slot has its kind.
        auto overlay = std::make_unique<Overlay> (processor, uiHost);
        overlay->setSize (width, height);
        return overlay;
    }

    std::unique_ptr<ClipperEditorOverlay> openClipper (int width = 800, int height = 500)
    {
        // Writes just the two kind parameters, so values a test sets on the slot before calling
        // this are still there when the editor binds.
        makeUtility (slot, kClipDistortion);
        auto overlay = make<ClipperEditorOverlay> (width, height);
        overlay->attachToSlot (slot);
        return overlay;
    }

    // A press on a knob as the editor hears it, as the knob's mouse listener.
    static void pressKnob (ModuleEditorOverlay& overlay, int row, int clicks)
    {
        // The event is built in the knob's coordinates but handed straight to the overlay, so the
        // slider's own mouse handling does not run. The click count is whatever the caller passes:
        // a triple click is three calls with 1, 2 and 3.
        auto& knob = overlay.getKnob (row);
        overlay.mouseDown (Mouse::event (knob, knob.getLocalBounds().getCentre().toFloat(), Mouse::left(), clicks));
    }

    static juce::Point<float> centreOf (juce::Rectangle<int> r) { return r.getCentre().toFloat(); }

    // A point on the panel away from every control and text.
    static juce::Point<float> emptyPanelPoint (const ModuleEditorOverlay& overlay)
    {
        // Eight pixels in from the left edge at half height. The colour checks need bare panel
        // fill here, and the press and drop tests need a spot that is neither a knob nor the title
        // bar.
        const auto panel = overlay.panelBounds();
        return { (float) panel.getX() + 8.0f, (float) panel.getCentreY() };
    }

    bool anyModulationRow() const
    {
        // Source 0 means the row is unused, so one non-zero source anywhere shows that a drop
        // added a row.
        for (int n = 0; n < kNumModRows; ++n)
            if (rawValue ("mod" + juce::String (n) + "Src") != 0.0f)
                return true;
        return false;
    }
};

//==============================================================================
TEST_F (ModuleEditorOverlayTest, AttachBindsEveryRowWithoutTheSlidersOwnDoubleClickReturn)
{
    // Set before the editor opens, so reading 80 from knob 1 shows that attaching takes over the
    // parameter's present value.
    setParam (id (slot, "utilClipDrive"), 80.0f);
    processor.setModuleName (slot, "Body");
    auto overlay = openClipper();

    EXPECT_EQ (overlay->getSlot(), slot);
    EXPECT_TRUE (overlay->isVisible());
    EXPECT_EQ (overlay->titleText(), "M3: Body: Clip Distortion");
    EXPECT_DOUBLE_EQ (overlay->getKnob (1).getValue(), 80.0);

    // Attaching again (to another slot, then back) keeps the sliders' own double-click return off.
    makeUtility (5, kClipDistortion);
    // Attaches while still open on the other slot, with no close between. Slot 5 has no name, so
    // the title drops that part, and its untouched drive reads the default of 40.
    overlay->attachToSlot (5);
    EXPECT_EQ (overlay->titleText(), "M6: Clip Distortion");
    EXPECT_DOUBLE_EQ (overlay->getKnob (1).getValue(), 40.0);
    overlay->attachToSlot (slot);

    for (int row = 0; row < overlay->getNumRows(); ++row)
    {
        const auto& knob = overlay->getKnob (row);
        EXPECT_TRUE (knob.isVisible()) << row;
        // JUCE's slider attachments switch this on when they bind, and it would reset the value at
        // once. The editor runs its own delayed reset instead, so the flag must be off after this
        // third attach as well as after the first.
        EXPECT_FALSE (knob.isDoubleClickReturnEnabled()) << row;
        EXPECT_EQ (knob.getBounds(), overlay->rowControlBounds (row)) << row;
        EXPECT_EQ (knob.findColour (juce::Slider::thumbColourId), ThudvaneTheme::grey) << row;
    }
}

TEST_F (ModuleEditorOverlayTest, FrameDimsTheWindowAndFillsThePanelAndAClosedEditorPaintsNothing)
{
    // Looks at alpha alone: a single pixel that is not fully clear makes it false, whatever its
    // colour.
    const auto isTransparent = [] (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;
        return true;
    };

    makeUtility (slot, kClipDistortion);
    auto overlay = make<ClipperEditorOverlay> (800, 500);
    // The overlay has its size but no slot yet, so even the dim over the window must be absent.
    EXPECT_TRUE (isTransparent (Testing::paintToImage (*overlay)));

    overlay->attachToSlot (slot);
    const auto image = Testing::paintToImage (*overlay);
    const auto panelFill = ThudvaneTheme::background.brighter (0.04f);
    const auto box = overlay->closeBoxBounds();

    // This corner lies outside the centred panel, so it shows the 65% black dim by itself over an
    // empty image.
    EXPECT_TRUE (Testing::nearColour (image.getPixelAt (5, 5), juce::Colours::black.withAlpha (0.65f)))
        << std::hex << image.getPixelAt (5, 5).getARGB();
    const auto inside = emptyPanelPoint (*overlay).toInt();
    EXPECT_TRUE (Testing::nearColour (image.getPixelAt (inside.x, inside.y), panelFill))
        << std::hex << image.getPixelAt (inside.x, inside.y).getARGB();
    // The close box is 8% white laid over the panel fill, so the expected colour is blended from
    // the two rather than being a theme colour.
    EXPECT_TRUE (Testing::nearColour (image.getPixelAt (box.getX() + 12, box.getY() + 2),
                                      panelFill.overlaidWith (juce::Colours::white.withAlpha (0.08f))));

    // At twice the scale (a zoomed editor) the panel is drawn at the finer pixels.
    const auto zoomed = Testing::paintToImage (*overlay, 2.0f);
    // The same spot as in the unscaled image: an offset of (12, 2) inside the box becomes (24, 4)
    // at twice the scale.
    EXPECT_TRUE (Testing::nearColour (zoomed.getPixelAt (2 * box.getX() + 24, 2 * box.getY() + 4),
                                      panelFill.overlaidWith (juce::Colours::white.withAlpha (0.08f))));
    EXPECT_TRUE (Testing::nearColour (zoomed.getPixelAt (2 * inside.x, 2 * inside.y), panelFill));

    overlay->closeOverlay();
    EXPECT_TRUE (isTransparent (Testing::paintToImage (*overlay)));
}

//==============================================================================
TEST_F (ModuleEditorOverlayTest, EscapeClosesAndIsConsumedOtherKeysAreLeftToTheParent)
{
    auto overlay = openClipper();

    // Returning false is what lets the key travel on to the parent, and the editor must stay open
    // meanwhile.
    EXPECT_FALSE (Testing::pressKey (*overlay, juce::KeyPress ('a')));
    EXPECT_EQ (overlay->getSlot(), slot);

    EXPECT_TRUE (Testing::pressKey (*overlay, juce::KeyPress (juce::KeyPress::escapeKey)));
    // A slot of -1 is the closed state, which the other tests check in the same way.
    EXPECT_EQ (overlay->getSlot(), -1);
    EXPECT_FALSE (overlay->isVisible());
    // In JUCE isVisible reports a component's own flag, not its parent's, so hiding the overlay
    // would not be enough to pass this: closing must hide the knobs themselves.
    for (int row = 0; row < overlay->getNumRows(); ++row)
        EXPECT_FALSE (overlay->getKnob (row).isVisible()) << row;

    // Closed, it has nothing to close.
    EXPECT_FALSE (Testing::pressKey (*overlay, juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST_F (ModuleEditorOverlayTest, TheCloseBoxClosesWithoutStartingADrag)
{
    auto overlay = openClipper();
    const auto box = centreOf (overlay->closeBoxBounds());
    // The box sits inside the title bar, where a press would otherwise begin a drag. Without that
    // overlap the rest of the test would prove nothing, hence the assert.
    ASSERT_TRUE (overlay->titleBarBounds().contains (box.toInt()));

    Mouse::down (*overlay, box);
    // Closing happens on the press, before any release.
    EXPECT_EQ (overlay->getSlot(), -1);

    // The mouse is still held after the close, so the movement that follows must not shift the
    // panel for its next opening.
    Mouse::drag (*overlay, box, box + juce::Point<float> (50.0f, 40.0f));
    EXPECT_EQ (overlay->getDragOffset(), juce::Point<int>());
}

TEST_F (ModuleEditorOverlayTest, APressOutsideThePanelClosesAPressOnItsEmptySpaceDoesNothing)
{
    auto overlay = openClipper();

    Mouse::click (*overlay, emptyPanelPoint (*overlay));
    EXPECT_EQ (overlay->getSlot(), slot);
    // The body of the panel is no drag handle, and a press there must not count as one outside
    // either.
    EXPECT_EQ (overlay->getDragOffset(), juce::Point<int>());

    // A single press on a knob neither closes nor drags.
    pressKnob (*overlay, 3, 1);
    EXPECT_EQ (overlay->getSlot(), slot);

    // Near the window's corner, on the dim and clear of the centred panel.
    Mouse::down (*overlay, { 5.0f, 5.0f });
    EXPECT_EQ (overlay->getSlot(), -1);

    // A closed editor ignores presses.
    Mouse::down (*overlay, { 5.0f, 5.0f });
    EXPECT_EQ (overlay->getSlot(), -1);
}

TEST_F (ModuleEditorOverlayTest, ATitleDragMovesPanelKnobsAndCloseBoxAndReopeningCentres)
{
    auto overlay = openClipper();
    const auto panel = overlay->panelBounds();
    const auto box = overlay->closeBoxBounds();
    const auto knob = overlay->getKnob (5).getBounds();
    const juce::Point<int> move { -130, 47 };

    (void) Testing::paintToImage (*overlay); // the panel as drawn before the drag

    // 100 pixels in and 15 down from the panel's corner, which is on the title bar and far from
    // the close box at its end.
    const juce::Point<float> start { (float) panel.getX() + 100.0f, (float) panel.getY() + 15.0f };
    Mouse::down (*overlay, start);
    // Both moves are given from the same starting point, so the offset must be measured from the
    // press and not added up: the result is (-130, 47), where summing the steps would give (-190,
    // 67).
    Mouse::drag (*overlay, start, start + juce::Point<float> (-60.0f, 20.0f));
    Mouse::drag (*overlay, start, start + move.toFloat());
    Mouse::up (*overlay, start, start + move.toFloat());

    EXPECT_EQ (overlay->getDragOffset(), move);
    EXPECT_EQ (overlay->panelBounds(), panel + move);
    EXPECT_EQ (overlay->closeBoxBounds(), box + move);
    // Knobs are child components with bounds of their own, so they have to be laid out again when
    // the panel moves.
    EXPECT_EQ (overlay->getKnob (5).getBounds(), knob + move);

    // Painted again, the panel shows at its new place and the dim where it was.
    const auto image = Testing::paintToImage (*overlay);
    const auto panelFill = ThudvaneTheme::background.brighter (0.04f);
    EXPECT_TRUE (Testing::nearColour (image.getPixelAt (box.getX() + move.x + 12, box.getY() + move.y + 2),
                                      panelFill.overlaidWith (juce::Colours::white.withAlpha (0.08f))));
    // Two pixels below the panel's old top edge. The panel went down by 47, so this point is now
    // above it and must show the dim again.
    EXPECT_TRUE (Testing::nearColour (image.getPixelAt (panel.getX() + 12, panel.getY() + 2),
                                      juce::Colours::black.withAlpha (0.65f)));

    // Released: further moves leave it.
    Mouse::drag (*overlay, start, start + juce::Point<float> (300.0f, 0.0f));
    EXPECT_EQ (overlay->getDragOffset(), move);

    // The offset lasts for one opening: closing and attaching again puts the panel and its knobs
    // back in the centre.
    overlay->closeOverlay();
    overlay->attachToSlot (slot);
    EXPECT_EQ (overlay->getDragOffset(), juce::Point<int>());
    EXPECT_EQ (overlay->panelBounds(), panel);
    EXPECT_EQ (overlay->getKnob (5).getBounds(), knob);
}

//==============================================================================
TEST_F (ModuleEditorOverlayTest, DoubleClickResetsToTheDefault380MsLaterWithoutAGesture)
{
    const auto drive = id (slot, "utilClipDrive");
    setParam (drive, 80.0f);
    auto overlay = openClipper();
    // Made after the editor has opened, so nothing that happens during attaching is counted, and
    // declared last so that it stops listening first.
    GestureRecorder gestures (*param (drive));

    // A double click arrives as two presses, the first with a count of 1. That first press must
    // not start anything by itself.
    pressKnob (*overlay, 1, 1);
    pressKnob (*overlay, 1, 2);
    // One millisecond short of the 380 the reset waits, leaving time for a third click to turn it
    // into a value entry.
    clock.advance (379.0);
    EXPECT_FLOAT_EQ (rawValue (drive), 80.0f);

    clock.advance (1.0);
    EXPECT_FLOAT_EQ (rawValue (drive), 40.0f);
    // The reset writes the parameter without announcing a gesture, so a listener sees a value
    // change and no begin or end.
    EXPECT_EQ (gestures.gestures, 0);
    EXPECT_TRUE (uiHost.dialogs.empty());
}

TEST_F (ModuleEditorOverlayTest, TripleClickOpensTheValueDialogAtOnceAndCancelsTheReset)
{
    const auto gain = id (slot, "utilClipInputGain");
    setParam (gain, 6.0f);
    auto overlay = openClipper();

    // The second press starts the delayed reset. The third has to cancel it and open the dialog
    // without waiting for the clock.
    pressKnob (*overlay, 0, 1);
    pressKnob (*overlay, 0, 2);
    pressKnob (*overlay, 0, 3);
    // Asserted rather than expected, because the lines below read the last dialog and need one to
    // exist.
    ASSERT_EQ (uiHost.dialogs.size(), 1u);
    EXPECT_EQ (uiHost.lastDialog().owner.getComponent(), overlay.get());
    EXPECT_TRUE (uiHost.lastDialog().request.message.startsWith ("Input Gain"));

    // Well past the 380 ms delay: a reset that had survived the third click would have replaced
    // the 6 by now.
    clock.advance (1000.0);
    EXPECT_FLOAT_EQ (rawValue (gain), 6.0f);

    // Text that is no number changes nothing; a number sets the value.
    uiHost.answerDialog (1, { { "val", "loud" } });
    EXPECT_FLOAT_EQ (rawValue (gain), 6.0f);

    // A lone press with a count of 3 is enough to open the dialog again, since the count by itself
    // chooses the action.
    pressKnob (*overlay, 0, 3);
    uiHost.answerDialog (1, { { "val", "-3.25" } });
    EXPECT_FLOAT_EQ (rawValue (gain), -3.25f);
}

TEST_F (ModuleEditorOverlayTest, APendingResetHoldsTheKnobPressedAcrossAReattach)
{
    makeUtility (5, kClipDistortion);
    // Both slots start at 20, away from the default of 100, so a reset that landed on the wrong
    // slot would be visible.
    setParam (id (slot, "utilClipMix"), 20.0f);
    setParam (id (5, "utilClipMix"), 20.0f);
    auto overlay = openClipper();

    pressKnob (*overlay, 5, 1);
    pressKnob (*overlay, 5, 2);
    // The delay is split around the reattach: 100 ms before and 400 after make 500, past the 380
    // the reset needs. It must then act on the parameter that was pressed, not on the one the knob
    // shows by that time.
    clock.advance (100.0);
    overlay->attachToSlot (5);
    clock.advance (400.0);

    EXPECT_FLOAT_EQ (rawValue (id (slot, "utilClipMix")), 100.0f);
    EXPECT_FLOAT_EQ (rawValue (id (5, "utilClipMix")), 20.0f);
}

//==============================================================================
TEST_F (ModuleEditorOverlayTest, AModulatedKnobShowsItsRingAndTheReachedValueInTheModulationColour)
{
    setParam (id (slot, "utilClipDrive"), 80.0f);
    auto overlay = openClipper();
    auto& offsets = processor.engine.modulationOffsets[slot];
    // Offsets are indexed by the row's modulation destination, which is a separate number from the
    // knob's row in the editor.
    const int row = overlay->getRowSpec (1).modDestRow;

    // An offset is a share of the room left in its direction. Drive stands at 0.8 of its range, so
    // 0.5 takes half of the 0.2 above (ring 0.1, text 90%) and -0.5 takes half of the 0.8 below
    // (ring -0.4, text 40%). -3 is held at -1 and reaches 0%. An offset of 0 counts as unmodulated
    // and gives back the plain colour.
    const struct { float m; double ring; const char* text; bool modulated; } cases[] = {
        { 0.5f, 0.1, "90%", true },  { -0.5f, -0.4, "40%", true }, { 1.0f, 0.2, "100%", true },
        { -3.0f, -0.8, "0%", true }, { 0.0f, 0.0, "80%", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.m);
        offsets[row].store (c.m);
        (void) Testing::paintToImage (*overlay);

        // The ring is kept as a property on the slider, as a fraction of the knob's full travel,
        // and is read here after a paint.
        EXPECT_NEAR ((double) overlay->getKnob (1).getProperties()[ControlProperties::modOffset], c.ring, 1.0e-6);
        EXPECT_EQ (overlay->valueTextForRow (1), c.text);
        EXPECT_EQ (overlay->valueColourForRow (1), c.modulated ? ThudvaneTheme::modulation : ThudvaneTheme::grey);
    }
    offsets[row].store (0.0f);
}

TEST_F (ModuleEditorOverlayTest, KnobsWithoutAModulationRowNeverGetARing)
{
    makeUtility (slot, kAdvancedReverb);
    auto overlay = make<AdvancedReverbEditorOverlay> (900, 780);
    overlay->attachToSlot (slot);

    // Whatever the engine holds for other rows, Mode and the Trigger pill stay without one.
    for (int destination = 0; destination < ModuleEngine::numModDestinations; ++destination)
        processor.engine.modulationOffsets[slot][destination].store (0.3f);
    (void) Testing::paintToImage (*overlay);

    // The property must be missing altogether; a value of zero would not do.
    EXPECT_FALSE (overlay->getKnob (AdvancedReverbRows::mode).getProperties().contains (ControlProperties::modOffset));
    EXPECT_FALSE (overlay->getKnob (AdvancedReverbRows::trigger).getProperties().contains (ControlProperties::modOffset));
    // The counterpart to the two checks above: Size does have a modulation row, so its ring shows
    // that the stored offsets reached the editor.
    EXPECT_TRUE (overlay->getKnob (AdvancedReverbRows::size).getProperties().contains (ControlProperties::modOffset));
    EXPECT_EQ (overlay->valueColourForRow (AdvancedReverbRows::mode), ThudvaneTheme::grey);

    for (int destination = 0; destination < ModuleEngine::numModDestinations; ++destination)
        processor.engine.modulationOffsets[slot][destination].store (0.0f);
}

//==============================================================================
TEST_F (ModuleEditorOverlayTest, ModulationDropsAddARowOnlyOnAModulatableKnobOfAnUnlockedSlot)
{
    // One drop: what is dragged, where it lands and what follows. The glow and the added row are
    // kept apart because a locked slot gives the first without the second.
    struct Case
    {
        const char* what;
        int utilKind;
        int row; // the knob under the drop; -1 for the panel's empty space
        const char* description;
        bool locked;
        bool adds;
        bool glows;
    };

    // Sources run from 1 to 12, so 12 is the last accepted and 0 and 13 lie just outside on either
    // side. The remaining refusals come from the target: bare panel, pills, and choice knobs that
    // have no modulation row.
    const Case cases[] = {
        { "clipper knob", kClipDistortion, 2, "modsrc:6", false, true, true },
        { "bitcrusher knob", kBitcrusher, 0, "modsrc:12", false, true, true },
        { "source 0 is no source", kClipDistortion, 2, "modsrc:0", false, false, false },
        { "source 13 does not exist", kClipDistortion, 2, "modsrc:13", false, false, false },
        { "locked slot: the glow but no row", kClipDistortion, 2, "modsrc:6", true, false, true },
        { "empty panel space", kClipDistortion, -1, "modsrc:6", false, false, false },
        { "bitcrusher pill", kBitcrusher, BitcrusherRows::dcShift, "modsrc:6", false, false, false },
        { "bitcrusher Type (no modulation row)", kBitcrusher, BitcrusherRows::filterType, "modsrc:6", false, false, false },
        { "reverb Mode (no modulation row)", kAdvancedReverb, AdvancedReverbRows::mode, "modsrc:6", false, false, false },
        { "reverb Trigger pill", kAdvancedReverb, AdvancedReverbRows::trigger, "modsrc:6", false, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Clears the modulation rows and the lock left by the case before. Otherwise an old row
        // would make the search below report a row that this drop did not add.
        Testing::resetProcessor (processor);
        makeUtility (slot, c.utilKind);
        if (c.locked)
            processor.layout().set (LayoutKeys::indexedKey (LayoutKeys::locked, slot), true, false);

        std::unique_ptr<ModuleEditorOverlay> overlay;
        if (c.utilKind == kClipDistortion)
            overlay = make<ClipperEditorOverlay> (900, 780);
        else if (c.utilKind == kBitcrusher)
            overlay = make<BitcrusherEditorOverlay> (900, 780);
        else
            overlay = make<AdvancedReverbEditorOverlay> (900, 780);
        overlay->attachToSlot (slot);

        // Drop positions are in the overlay's coordinates, so this takes the knob's bounds within
        // its parent, not its local ones.
        const auto at = c.row >= 0 ? overlay->getKnob (c.row).getBounds().getCentre() : emptyPanelPoint (*overlay).toInt();
        const auto details = Testing::dropDetails (c.description, at);

        // JUCE sends enter and drop calls just to targets that declare interest, and the test
        // keeps to that order. A refused source must therefore be a case that expects no glow.
        const bool interested = overlay->isInterestedInDragSource (details);
        if (interested)
        {
            overlay->itemDragEnter (details);
            EXPECT_EQ (overlay->getHoveredDropKnob() != nullptr, c.glows);
            overlay->itemDropped (details);
            // The drop itself has to end the highlight, as no exit call follows it here.
            EXPECT_EQ (overlay->getHoveredDropKnob(), nullptr);
            EXPECT_EQ (overlay->getHoveredDropRow(), -1);
        }
        else
        {
            EXPECT_FALSE (c.glows);
        }

        // Checked whether or not the overlay was interested, so a refused drag must leave the rows
        // alone too.
        EXPECT_EQ (anyModulationRow(), c.adds);
        if (c.adds)
        {
            const int source = parseModSourceDrag (c.description);
            EXPECT_FLOAT_EQ (rawValue ("mod0Src"), (float) source);
            // Stored counting from one, so slot 2 becomes 3, while the parameter below is stored
            // as the plain destination row.
            EXPECT_FLOAT_EQ (rawValue ("mod0DestModule"), (float) (slot + 1));
            EXPECT_FLOAT_EQ (rawValue ("mod0DestParam"), (float) overlay->getRowSpec (c.row).modDestRow);
            EXPECT_FLOAT_EQ (rawValue ("mod0Amount"), 50.0f);
            EXPECT_TRUE (processor.history().getHistoryEntries().contains ("Add modulation"));
        }
    }
}

TEST_F (ModuleEditorOverlayTest, TheDropHoverFollowsTheDragAndIsClearedByExitAndClose)
{
    auto overlay = openClipper();
    // Reads the knob's bounds at the moment of the call, so the position follows the current
    // layout.
    const auto over = [&] (int row) { return Testing::dropDetails ("modsrc:1", overlay->getKnob (row).getBounds().getCentre()); };

    EXPECT_FALSE (overlay->isInterestedInDragSource (Testing::dropDetails ("palette:Gain", {})));

    overlay->itemDragEnter (over (4));
    EXPECT_EQ (overlay->getHoveredDropKnob(), &overlay->getKnob (4));
    EXPECT_EQ (overlay->getHoveredDropRow(), 4);

    // No exit comes between the two knobs, so a move alone has to shift the highlight from row 4
    // to row 7.
    overlay->itemDragMove (over (7));
    EXPECT_EQ (overlay->getHoveredDropKnob(), &overlay->getKnob (7));

    overlay->itemDragExit (over (7));
    EXPECT_EQ (overlay->getHoveredDropKnob(), nullptr);

    overlay->itemDragEnter (over (7));
    // Closing in the middle of a drag must drop the highlight without waiting for an exit call, or
    // the next opening could start with a knob still lit.
    overlay->closeOverlay();
    EXPECT_EQ (overlay->getHoveredDropKnob(), nullptr);
    EXPECT_EQ (overlay->getHoveredDropRow(), -1);
    EXPECT_FALSE (overlay->isInterestedInDragSource (over (7)));
}

//==============================================================================
TEST_F (ModuleEditorOverlayTest, AChangeOfTheSlotsKindOrSubKindClosesTheEditorOnItsNextTick)
{
    // The slot is set up from kind and one sub-kind parameter, then a single parameter is changed
    // while the editor is attached.
    struct Case
    {
        const char* what;
        int kind;
        const char* subKindName;
        int subKind;
        const char* changed;
        float newValue;
        bool closes;
    };

    // Which sub-kind counts depends on the slot's kind: a new dynKind closes the editor on a
    // dynamics slot but is ignored on a utility, where utilKind is the one that matters. Ordinary
    // knob parameters close nothing.
    const Case cases[] = {
        { "utility becomes a filter", kUtility, "utilKind", kClipDistortion, "kind", (float) kFilter, true },
        { "clip distortion becomes another utility", kUtility, "utilKind", kClipDistortion, "utilKind", 18.0f, true },
        { "a dynamics slot's type changes", kDynamics, "dynKind", 5, "dynKind", 0.0f, true },
        { "a utility's unused dynamics type changes", kUtility, "utilKind", kClipDistortion, "dynKind", 2.0f, false },
        { "a knob's parameter changes", kUtility, "utilKind", kClipDistortion, "utilClipDrive", 90.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Testing::resetProcessor (processor);
        setParam (id (slot, "kind"), (float) c.kind);
        setParam (id (slot, c.subKindName), (float) c.subKind);

        auto overlay = make<ClipperEditorOverlay> (800, 500);
        overlay->attachToSlot (slot);
        // A tick with nothing changed comes first, so the later close can be put down to the
        // change and not to the way the slot was set up.
        overlay->timerCallback();
        ASSERT_EQ (overlay->getSlot(), slot);

        setParam (id (slot, c.changed), c.newValue);
        EXPECT_EQ (overlay->getSlot(), slot); // not before the tick

        overlay->timerCallback();
        EXPECT_EQ (overlay->getSlot(), c.closes ? -1 : slot);
        EXPECT_EQ (overlay->isVisible(), ! c.closes);
    }
}

//==============================================================================
TEST_F (ModuleEditorOverlayTest, AnIdleTickRepaintsNothingAndAChangeRepaintsOnlyItsCell)
{
    auto overlay = openClipper();
    auto& offsets = processor.engine.modulationOffsets[slot];

    // Drops whatever opening the editor had gathered, so the area holds just what the ticks below
    // ask for.
    overlay->clearTickRepaintArea();
    overlay->timerCallback();
    overlay->timerCallback();
    EXPECT_TRUE (overlay->getTickRepaintArea().isEmpty());

    setParam (id (slot, "utilClipDrive"), 55.0f);
    overlay->timerCallback();
    // The bounds are the smallest rectangle around the whole repaint area, so equality also rules
    // out anything outside the cell.
    EXPECT_EQ (overlay->getTickRepaintArea().getBounds(), overlay->rowCellBounds (1));

    overlay->clearTickRepaintArea();
    // The change was taken in by the tick before, so the same value must not be repainted again.
    overlay->timerCallback();
    EXPECT_TRUE (overlay->getTickRepaintArea().isEmpty());

    const int row6 = overlay->getRowSpec (6).modDestRow;
    offsets[row6].store (0.25f);
    overlay->timerCallback();
    EXPECT_EQ (overlay->getTickRepaintArea().getBounds(), overlay->rowCellBounds (6));
    // Undoing the offset is a change as well. The tick takes it in here, so that it does not mix
    // with the title's repaint below.
    offsets[row6].store (0.0f);
    overlay->timerCallback();

    overlay->clearTickRepaintArea();
    processor.setModuleName (slot, "Body");
    overlay->timerCallback();
    EXPECT_EQ (overlay->titleText(), "M3: Body: Clip Distortion");
    // A new module name touches the title's text area alone, leaving the knobs and the rest of the
    // panel unpainted.
    EXPECT_EQ (overlay->getTickRepaintArea().getBounds(),
               overlayTitleTextBounds (overlay->panelBounds(), clipperFrameSpec()));

    // Closed, the tick does nothing at all.
    overlay->closeOverlay();
    overlay->clearTickRepaintArea();
    setParam (id (slot, "utilClipDrive"), 10.0f);
    overlay->timerCallback();
    EXPECT_TRUE (overlay->getTickRepaintArea().isEmpty());
}

TEST_F (ModuleEditorOverlayTest, ReverbSizeRepaintsItsCellAndTheGraphicItsModulationOnlyTheCell)
{
    makeUtility (slot, kAdvancedReverb);
    auto overlay = make<AdvancedReverbEditorOverlay> (900, 780);
    overlay->attachToSlot (slot);
    const auto graphic = advancedReverbSections (overlay->contentBounds()).graphic;
    const auto cell = overlay->rowCellBounds (AdvancedReverbRows::size);

    overlay->clearTickRepaintArea();
    setParam (id (slot, "utilAdvReverbSize"), 80.0f);
    overlay->timerCallback();
    // The graphic is drawn from the Size parameter, so a new value has to refresh it together with
    // the knob's cell. The two contains checks show that both are covered, and the bounds check
    // after them that nothing beyond their union is.
    EXPECT_TRUE (overlay->getTickRepaintArea().containsRectangle (graphic));
    EXPECT_TRUE (overlay->getTickRepaintArea().containsRectangle (cell));
    EXPECT_EQ (overlay->getTickRepaintArea().getBounds(), graphic.getUnion (cell));

    overlay->clearTickRepaintArea();
    auto& m = processor.engine.modulationOffsets[slot][overlay->getRowSpec (AdvancedReverbRows::size).modDestRow];
    m.store (0.5f);
    overlay->timerCallback();
    // The offset changes the knob's ring and text but not the graphic, so moving it must not cost
    // a repaint of the larger area.
    EXPECT_EQ (overlay->getTickRepaintArea().getBounds(), cell);
    m.store (0.0f);
}

//==============================================================================
TEST_F (ModuleEditorOverlayTest, APillPressFlipsItsSwitch)
{
    // Each case presses one pill twice and expects 1 - initial, then initial again. Approx On
    // begins at 1 so that the flip is also tried downwards.
    struct Case
    {
        const char* what;
        int utilKind;
        int row;
        const char* parameter;
        float initial;
    };

    const Case cases[] = {
        { "reverb Trigger", kAdvancedReverb, AdvancedReverbRows::trigger, "utilAdvReverbTrigger", 0.0f },
        { "bitcrusher DC Shift", kBitcrusher, BitcrusherRows::dcShift, "utilCrushDcShift", 0.0f },
        { "bitcrusher Approx On starts on", kBitcrusher, BitcrusherRows::approxOn, "utilCrushApproxOn", 1.0f },
        { "bitcrusher Images On", kBitcrusher, BitcrusherRows::imagesOn, "utilCrushImagesOn", 0.0f },
        { "bitcrusher Order", kBitcrusher, BitcrusherRows::filterOrder, "utilCrushFilterOrder", 0.0f },
    };

    // The processor is not reset between cases. The cases use different parameters, and each
    // switch is back at its first value when its case ends.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        makeUtility (slot, c.utilKind);
        std::unique_ptr<ModuleEditorOverlay> overlay;
        if (c.utilKind == kBitcrusher)
            overlay = make<BitcrusherEditorOverlay> (820, 660);
        else
            overlay = make<AdvancedReverbEditorOverlay> (900, 780);
        overlay->attachToSlot (slot);

        auto& pill = overlay->getKnob (c.row);
        bool takesClicks = true, childrenTakeClicks = true;
        // The pill lets clicks through, so the overlay receives them and does the switching. That
        // is why the clicks below go to the overlay, at the pill's position.
        pill.getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
        EXPECT_FALSE (takesClicks);
        EXPECT_EQ (overlay->valueTextForRow (c.row), juce::String());

        const auto parameterId = id (slot, c.parameter);
        EXPECT_FLOAT_EQ (rawValue (parameterId), c.initial);
        Mouse::click (*overlay, centreOf (pill.getBounds()));
        EXPECT_FLOAT_EQ (rawValue (parameterId), 1.0f - c.initial);
        // The slider has to follow the parameter as well, since both could disagree if just one
        // were written.
        EXPECT_DOUBLE_EQ (pill.getValue(), 1.0 - c.initial);
        Mouse::click (*overlay, centreOf (pill.getBounds()));
        EXPECT_FLOAT_EQ (rawValue (parameterId), c.initial);
        EXPECT_EQ (overlay->getSlot(), slot);
    }
}

TEST_F (ModuleEditorOverlayTest, ChoiceAndResolutionTexts)
{
    makeUtility (slot, kBitcrusher);
    auto crusher = make<BitcrusherEditorOverlay> (820, 660);
    crusher->attachToSlot (slot);
    const auto bits = id (slot, "utilCrushBits");

    // Resolution runs one step past 24 bits: at 25 the text is a dash pair in place of a number.
    const struct { float bits; const char* text; } resolutions[] = { { 25.0f, "--" }, { 24.0f, "24" }, { 1.0f, "1" } };
    for (const auto& r : resolutions)
    {
        setParam (bits, r.bits);
        EXPECT_EQ (crusher->valueTextForRow (BitcrusherRows::resolution), r.text);
    }

    // A modulated Resolution keeps its own number but takes the modulation colour.
    setParam (bits, 16.0f);
    auto& m = processor.engine.modulationOffsets[slot][crusher->getRowSpec (BitcrusherRows::resolution).modDestRow];
    // Unlike the clip drive, whose text shows the value reached, this row goes on showing the set
    // 16 and signals modulation by colour alone.
    m.store (0.5f);
    EXPECT_EQ (crusher->valueTextForRow (BitcrusherRows::resolution), "16");
    EXPECT_EQ (crusher->valueColourForRow (BitcrusherRows::resolution), ThudvaneTheme::modulation);
    m.store (0.0f);

    EXPECT_EQ (crusher->valueTextForRow (BitcrusherRows::filterType), "Bypass");
    setParam (id (slot, "utilCrushFilterType"), 3.0f);
    EXPECT_EQ (crusher->valueTextForRow (BitcrusherRows::filterType), "Bandpass");
    // Rows 13 and 3 have not been set by this test, so these texts come from their defaults.
    EXPECT_EQ (crusher->valueTextForRow (13), "0 dB");
    EXPECT_EQ (crusher->valueTextForRow (3), "6000 Hz");

    // The slot changes kind under the bitcrusher editor, which is still attached but is not read
    // again from here on.
    makeUtility (slot, kAdvancedReverb);
    auto reverb = make<AdvancedReverbEditorOverlay> (900, 780);
    reverb->attachToSlot (slot);
    EXPECT_EQ (reverb->valueTextForRow (AdvancedReverbRows::mode), "Room");
    setParam (id (slot, "utilAdvReverbMode"), 3.0f);
    EXPECT_EQ (reverb->valueTextForRow (AdvancedReverbRows::mode), "Space");
    setParam (id (slot, "utilAdvReverbPreDelay"), 123.5f);
    EXPECT_EQ (reverb->valueTextForRow (7), "123.5 ms");
}

TEST_F (ModuleEditorOverlayTest, ValueColoursFollowTheSections)
{
    makeUtility (slot, kBitcrusher);
    auto crusher = make<BitcrusherEditorOverlay> (820, 660);
    crusher->attachToSlot (slot);
    // Rows taken from the start and end of the coloured groups: 0 to 2, 3 to 8, 9 to 11 and 13 to
    // 15. No offset is set, as a modulated row would show the modulation colour instead.
    const struct { int row; juce::Colour colour; } crusherRows[] = {
        { 0, ThudvaneTheme::orange }, { 2, ThudvaneTheme::orange }, { 3, ThudvaneTheme::violet }, { 8, ThudvaneTheme::violet },
        { 9, ThudvaneTheme::amber },  { 11, ThudvaneTheme::amber }, { 13, ThudvaneTheme::cyan },  { 15, ThudvaneTheme::cyan },
    };
    for (const auto& r : crusherRows)
        EXPECT_EQ (crusher->valueColourForRow (r.row), r.colour) << r.row;
    // The knob's own colour is separate from its text: row 3 has a violet value but an orange
    // thumb.
    EXPECT_EQ (crusher->getKnob (3).findColour (juce::Slider::thumbColourId), ThudvaneTheme::orange);

    makeUtility (slot, kAdvancedReverb);
    auto reverb = make<AdvancedReverbEditorOverlay> (900, 780);
    reverb->attachToSlot (slot);
    // The colour changes between rows 3 and 4 and again between 6 and 7, so the samples sit on
    // both sides of each change.
    const struct { int row; juce::Colour colour; } reverbRows[] = {
        { 0, ThudvaneTheme::grey }, { 3, ThudvaneTheme::grey }, { 4, ThudvaneTheme::orange },
        { 6, ThudvaneTheme::orange }, { 7, ThudvaneTheme::cyan }, { 8, ThudvaneTheme::cyan },
    };
    for (const auto& r : reverbRows)
        EXPECT_EQ (reverb->valueColourForRow (r.row), r.colour) << r.row;
}
} // namespace
} // namespace Thudvane
