/*
 * Runs a real canvas through its fixture and checks the module cards by what they show:
 * visibility, order, controls, captions, value texts and painted pixels. A test typically fills
 * some slots, changes parameters, layout or engine modulation, then paints or ticks the canvas and
 * reads the result from the binding record, the controls or a rendered pixel. The paint or tick in
 * between matters, because that is when a card rebuilds, shows or disables its controls. Veil and
 * tint checks first sample the same card without the effect and compute the expected blend from
 * that sample.
 */
#include "canvas/CanvasFixture.h"
#include "canvas/ModuleCardComponent.h"
#include "canvas/ModuleCatalogue.h"
#include "ui/ThudvaneTheme.h"

#include <limits>

namespace Thudvane::Testing
{
namespace
{
using Rect = juce::Rectangle<int>;

// Each test starts from an emptied patch, so a slot the test does not fill stays empty. The
// helpers read the canvas's own binding record at the time of the call, so calling them again
// after a rebuild gives the new controls.
class CanvasCardsTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        emptyPatch();
    }

    const KnobBindingRecord& bindings (int slot) const { return canvas->getKnobBindings (slot); }

    // The index must belong to a bound control, because the pointer is dereferenced unchecked. The
    // reference ends with the control: a rebuild of the card deletes it, so fetch it again after a
    // module or type change.
    CardKnob& knob (int slot, int index) const { return *canvas->getKnobBindings (slot).knobs[(size_t) index]; }

    // Empty labels are dropped, so the result holds just the captions in use and can be compared
    // with a plain list. Its positions match the knob indices as long as no unused label comes
    // before a used one.
    std::vector<juce::String> captions (int slot) const
    {
        std::vector<juce::String> result;
        for (const auto& label : bindings (slot).labels)
            if (label.isNotEmpty())
                result.push_back (label);
        return result;
    }

    // A module alone in the middle of the canvas, so no other card's shadow reaches it.
    void placeAlone (int slot, int kind, int sub)
    {
        setModule (slot, kind, sub);
        setCardPosition (slot, 600, 600);
    }

    // Paints the slot's card: the card painter shows, hides and enables its controls.
    void paintCard (int slot) { (void) paintCanvasArea (canvas->getCardBounds (slot)); }
};

//==============================================================================
TEST_F (CanvasCardsTest, CardsStartHiddenInNodeOrderAndTheFirstPaintShowsTheMainView)
{
    // The patch is filled before anything is painted, so the checks below show that cards exist
    // for all nodes up front and that setting a module does not by itself make its card visible.
    setModule (2, 1, 1);
    makeGroup (10, 11, { 12 });
    setModule (12, 4, 0);

    EXPECT_EQ (canvas->getBounds(), Rect (0, 0, 2400, 2600));
    ASSERT_EQ (canvas->getNumChildComponents(), 66);
    // Child index and node number differ by one: child 0 holds node -1, child 6 holds slot 5 and
    // child 65 holds node 64.
    for (int i = 0; i < 66; ++i)
    {
        auto* card = dynamic_cast<PatchCanvasComponent::ModuleCardComponent*> (canvas->getChildComponent (i));
        ASSERT_NE (card, nullptr);
        EXPECT_EQ (card->node, i - 1);
        EXPECT_EQ (card, canvas->getCard (i - 1));
        EXPECT_FALSE (card->isVisible()) << "node " << i - 1;
    }

    paintOnce();

    const std::pair<int, bool> shown[] = {
        { kInputNode, true }, { kOutputNode, true }, { 2, true }, { 10, true }, // the group's card stands for it
        { 11, false }, { 12, false }, { 5, false },                              // group-out, member, empty
    };

    for (const auto& [node, visible] : shown)
    {
        EXPECT_EQ (canvas->getCard (node)->isVisible(), visible) << "node " << node;
        if (visible)
        {
            EXPECT_EQ (canvas->getCard (node)->getBounds(), canvas->getNodeBounds (node)) << "node " << node;
        }
    }
}

TEST_F (CanvasCardsTest, OutputControlsAreBoundToTheMasterParameters)
{
    struct Case
    {
        juce::Slider* slider;
        const char* parameter;
        float value;
    };

    const Case knobs[] = {
        { canvas->getOutputMixKnob(), "mix", 40.0f },
        { canvas->getOutputGainKnob(), "outputGain", 1.25f },
        { canvas->getOutputCeilingKnob(), "masterCeiling", -6.0f },
        { canvas->getOutputMonoSwitch(), "masterMono", 1.0f },
    };

    for (const auto& c : knobs)
    {
        SCOPED_TRACE (c.parameter);
        ASSERT_NE (c.slider, nullptr);
        EXPECT_EQ (c.slider->getParentComponent(), canvas->getCard (kOutputNode));
        EXPECT_FALSE (c.slider->isDoubleClickReturnEnabled());
        // Compares addresses: the control must use the canvas's own look-and-feel object, not an
        // equal one.
        EXPECT_EQ (&c.slider->getLookAndFeel(), &canvas->getCanvasLookAndFeel());

        // The slider is read straight after the parameter is set, with no paint or tick between,
        // so the binding has to carry the value across at once.
        setParam (c.parameter, c.value);
        EXPECT_FLOAT_EQ ((float) c.slider->getValue(), c.value);
    }

    // The knobs are theme knobs in cyan; the channel switch is a Stereo/Mono pill.
    for (auto* k : { canvas->getOutputMixKnob(), canvas->getOutputGainKnob(), canvas->getOutputCeilingKnob() })
    {
        EXPECT_TRUE (k->getProperties()[ControlProperties::visibleKnob]);
        EXPECT_EQ (k->findColour (juce::Slider::thumbColourId), ThudvaneTheme::cyan);
    }

    const auto& pill = canvas->getOutputMonoSwitch()->getProperties();
    EXPECT_TRUE (pill[ControlProperties::pillSwitch]);
    EXPECT_EQ (pill[ControlProperties::pillOff].toString(), "Stereo");
    EXPECT_EQ (pill[ControlProperties::pillOn].toString(), "Mono");

    // A knob turned on the card writes its parameter.
    canvas->getOutputMixKnob()->setValue (25.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (rawValue ("mix"), 25.0f);

    auto& mode = *canvas->getOutputModeBox();
    ASSERT_EQ (mode.getNumItems(), 3);
    const char* const items[] = { "None", "Limiter", "Soft Clip" };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (mode.getItemText (i), items[i]);
        // Item ids start at 1 because a JUCE combo box keeps 0 for "nothing selected". The id is
        // therefore the parameter's index plus one: masterMode 2 selects id 3 below, and choosing
        // id 1 writes 0.
        EXPECT_EQ (mode.getItemId (i), i + 1);
    }

    setParam ("masterMode", 2.0f);
    EXPECT_EQ (mode.getSelectedId(), 3);
    mode.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (rawValue ("masterMode"), 0.0f);
}

TEST_F (CanvasCardsTest, OutputControlsFollowTheNodeAndHideWhileItIsCollapsed)
{
    paintOnce();

    juce::Component* controls[] = { canvas->getOutputMixKnob(), canvas->getOutputGainKnob(), canvas->getOutputCeilingKnob(),
                                     canvas->getOutputModeBox(), canvas->getOutputMonoSwitch() };
    // Bounds are in the parent's coordinates: three 40 px knobs at steps of 52 px (16, 68, 120),
    // then the mode box and the channel switch as rows of equal width.
    const Rect expected[] = { { 16, 45, 40, 40 }, { 68, 45, 40, 40 }, { 120, 45, 40, 40 }, { 10, 116, 156, 22 }, { 10, 155, 156, 22 } };

    for (size_t i = 0; i < std::size (controls); ++i)
    {
        EXPECT_TRUE (controls[i]->isVisible()) << i;
        EXPECT_EQ (controls[i]->getBounds(), expected[i]) << i;
    }

    setLayout ("outputCollapsed", true);
    paintOnce();
    for (auto* control : controls)
        EXPECT_FALSE (control->isVisible());
}

TEST_F (CanvasCardsTest, AWheelTurnOverACardNeverScrollsTheView)
{
    placeAlone (5, 4, 5); // a Mixer: no controls on the card
    paintOnce();

    auto& card = *canvas->getCard (5);
    Mouse::wheel (card, { 120.0f, 60.0f }, -1.0f);
    EXPECT_EQ (viewport.getViewPosition(), juce::Point<int> (0, 0));

    // The same wheel turn over bare canvas does scroll. Without this check the one above would
    // also pass if the simulated wheel had no effect at all.
    Mouse::wheel (*canvas, { 300.0f, 300.0f }, -1.0f);
    EXPECT_GT (viewport.getViewPosition().y, 0);
}

//==============================================================================
TEST_F (CanvasCardsTest, CardControlsTakeTheirColumnsCaptionsAndKinds)
{
    struct Case
    {
        const char* what;
        int kind, sub;
        std::vector<const char*> captions;
        std::vector<Rect> bounds;
        int pill; // index of the pill switch, -1 for none
    };

    // Columns share 224 px from x 8, with the width rounded down to whole pixels: five columns get
    // 224 / 5 = 44 px and start at 8, 52, 96, 140 and 184, while three get 74 px and start at 8,
    // 82 and 156.
    const std::vector<Case> cases {
        { "Filter", 1, 1, { "Type", "Cutoff", "Reso", "Drive", "Mix" },
          { { 8, 131, 44, 43 }, { 52, 131, 44, 43 }, { 96, 131, 44, 43 }, { 140, 131, 44, 43 }, { 184, 131, 44, 43 } }, -1 },
        { "Gain", 4, 0, { "Gain", "Mix" }, { { 8, 47, 112, 43 }, { 120, 47, 112, 43 } }, -1 },
        { "Phaser", 4, 7, { "Rate", "Depth", "Mix" }, { { 8, 47, 74, 23 }, { 82, 47, 74, 23 }, { 156, 47, 74, 23 } }, -1 },
        { "Sample Delay", 4, 13, { "Link", "Left", "Right", "Mix" },
          { { 8, 67, 56, 22 }, { 64, 47, 56, 63 }, { 120, 47, 56, 63 }, { 176, 47, 56, 63 } }, 0 },
        { "Dual Filter", 4, 20, { "Cutoff A", "Cutoff B", "Link", "Mix" },
          { { 8, 131, 56, 23 }, { 64, 131, 56, 23 }, { 120, 131, 56, 22 }, { 176, 131, 56, 23 } }, 2 },
        { "Ring Mod", 4, 11, { "Mix" }, { { 8, 47, 224, 63 } }, -1 },
        { "Mixer", 4, 5, {}, {}, -1 },
    };

    // With sync off the Phaser's first control is the rate. With it on, the card would show the
    // division and the "Rate" caption would not match.
    setParam (slotParamId (5, "utilPhaserSync"), 0.0f);

    // All cases reuse slot 5, so each one also checks that the previous module's controls are
    // gone. The Mixer, coming after Ring Mod, must end with none.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        placeAlone (5, c.kind, c.sub);
        paintOnce();

        const auto& record = bindings (5);
        EXPECT_EQ (captions (5), std::vector<juce::String> (c.captions.begin(), c.captions.end()));
        // The knob count never drops below 1 in these cases: the Mixer binds no control, yet 1 is
        // expected.
        EXPECT_EQ (canvas->getKnobCount (5), std::max<int> (1, (int) c.captions.size()));

        for (int i = 0; i < kMaxCardKnobs; ++i)
        {
            const bool bound = i < (int) c.bounds.size();
            // Entries past the last control must be null and have an empty parameter id. The
            // assertion stops the test on a mismatch, before knob() could dereference a null
            // pointer.
            ASSERT_EQ (record.knobs[(size_t) i] != nullptr, bound) << i;
            EXPECT_EQ (record.paramIds[(size_t) i].isNotEmpty(), bound) << i;
            if (! bound)
                continue;

            auto& k = knob (5, i);
            EXPECT_EQ (k.getBounds(), c.bounds[(size_t) i]) << i;
            EXPECT_EQ (k.getParentComponent(), canvas->getCard (5)) << i;
            EXPECT_TRUE (k.isVisible()) << i;
            EXPECT_FALSE (k.isDoubleClickReturnEnabled()) << i;
            EXPECT_EQ (k.findColour (juce::Slider::thumbColourId), moduleCategoryColour (c.kind, c.sub)) << i;
            // The two style flags exclude each other. A property that was never set reads as
            // false, and a pill index of -1 matches no control, so then all of them must be knobs.
            EXPECT_EQ ((bool) k.getProperties()[ControlProperties::pillSwitch], i == c.pill) << i;
            EXPECT_EQ ((bool) k.getProperties()[ControlProperties::visibleKnob], i != c.pill) << i;
        }
    }

    // An emptied slot loses its controls.
    clearSlot (5);
    paintOnce();
    for (const auto& k : bindings (5).knobs)
        EXPECT_EQ (k, nullptr);
}

TEST_F (CanvasCardsTest, AModuleChangeRebuildsTheCardOnceNoButtonIsHeldOnIt)
{
    placeAlone (5, 1, 1); // Lowpass
    paintOnce();
    ASSERT_EQ (captions (5)[1], "Cutoff");
    // A SafePointer turns null when its component is deleted, so it can tell a real teardown from
    // a control that was kept and merely relabelled.
    juce::Component::SafePointer<CardKnob> oldCutoff (&knob (5, 1));

    bool held = true;
    // The lambda captures the local flag by reference, so clearing the flag further down releases
    // the button as far as the canvas can tell.
    canvas->isMouseButtonHeldOn = [&held] (const juce::Component&) { return held; };

    setParam (slotParamId (5, "filterType"), 6.0f); // Comb+
    paintOnce();
    EXPECT_EQ (captions (5)[1], "Cutoff") << "nothing is torn down under a held button";
    EXPECT_NE (oldCutoff.getComponent(), nullptr);

    held = false;
    // No parameter changes between the two paints. The rebuild put off by the held button must
    // still be pending and happen at the first paint after the release.
    paintOnce();
    EXPECT_EQ (captions (5), (std::vector<juce::String> { "Type", "Freq", "Feedback", "Drive", "Mix" }));
    EXPECT_EQ (oldCutoff.getComponent(), nullptr);

    // The Phaser's sync switch swaps its first control for the division.
    setParam (slotParamId (5, "utilPhaserSync"), 0.0f);
    placeAlone (5, 4, 7);
    paintOnce();
    EXPECT_EQ (bindings (5).paramIds[0], slotParamId (5, "utilPhaserRate"));
    setParam (slotParamId (5, "utilPhaserSync"), 1.0f);
    // No paint follows the sync change here: the tick alone has to notice it and rebuild the card.
    canvas->tick();
    EXPECT_EQ (bindings (5).paramIds[0], slotParamId (5, "utilPhaserDivision"));
    EXPECT_EQ (captions (5)[0], "Div");
}

TEST_F (CanvasCardsTest, TypeKnobsStepThroughTheirDisplayOrder)
{
    placeAlone (5, 1, 1);
    paintOnce();

    auto& type = knob (5, 0);
    // The Type knob is bound through a choice attachment in place of the plain one, because its
    // position is a place in the display order and not the parameter's own index.
    ASSERT_NE (bindings (5).choiceAttachments[0], nullptr);
    EXPECT_EQ (bindings (5).attachments[0], nullptr);
    EXPECT_EQ (type.getMaximum(), 20.0);

    // Pairs of knob position and stored choice. Position 5 holds choice 10, which pushes choice 5
    // on to position 6. Turning the knob to 7 stores 12, and setting 12 from outside moves the
    // knob back to 7.
    const std::pair<double, float> steps[] = { { 5.0, 10.0f }, { 6.0, 5.0f }, { 7.0, 12.0f }, { 20.0, 19.0f }, { 0.0, 0.0f } };
    for (const auto& [position, choice] : steps)
    {
        type.setValue (position, juce::sendNotificationSync);
        EXPECT_EQ (rawValue (slotParamId (5, "filterType")), choice) << position;
    }

    // A type set elsewhere moves the knob to its place in the order.
    setParam (slotParamId (5, "filterType"), 12.0f); // Diode LP
    EXPECT_EQ (type.getValue(), 7.0);
}

TEST_F (CanvasCardsTest, ModulationDropsFindOnlyControlsWithARowOnUnlockedCards)
{
    placeAlone (5, 4, 20); // Dual Filter: Cutoff A, Cutoff B, Link, Mix
    setModule (6, 1, 1);   // Filter: Type, Cutoff, ...
    setCardPosition (6, 1200, 600);
    // Both cards are painted before any drop is tried, so that their controls are in place and
    // shown when centreOf reads them.
    paintCard (5);
    paintCard (6);

    // Knob bounds are relative to their card while drop positions are in canvas coordinates, so
    // the card's position is added. For Cutoff A at 8, 131 with size 56 x 23, the centre is 36,
    // 142 on the card, or 636, 742 on the canvas with the card at 600, 600.
    const auto centreOf = [this] (int slot, int index)
    { return canvas->getCardBounds (slot).getPosition() + knob (slot, index).getBounds().getCentre(); };

    const auto cutoff = canvas->knobModTargetAt (centreOf (5, 0));
    ASSERT_TRUE (cutoff.has_value());
    EXPECT_EQ (cutoff->slot, 5);
    EXPECT_EQ (cutoff->index, 0);
    EXPECT_EQ (cutoff->row, bindings (5).modRows[0]);
    EXPECT_GE (cutoff->row, 0);

    EXPECT_FALSE (canvas->knobModTargetAt (centreOf (5, 2)).has_value()) << "the Link pill";
    EXPECT_FALSE (canvas->knobModTargetAt (centreOf (6, 0)).has_value()) << "the Type selector";
    EXPECT_FALSE (canvas->knobModTargetAt ({ 650, 610 }).has_value()) << "the card's header";

    // Tests the same point that found Cutoff A above, so the lock alone accounts for the miss.
    setLayout ("locked5", true);
    EXPECT_FALSE (canvas->knobModTargetAt (centreOf (5, 0)).has_value()) << "a locked card";

    EXPECT_EQ (canvas->findKnob (&knob (6, 1)), std::make_optional (std::make_pair (6, 1)));
    EXPECT_FALSE (canvas->findKnob (canvas->getCard (6)).has_value());
}

TEST_F (CanvasCardsTest, APressOnACardBringsItToTheTop)
{
    placeAlone (5, 4, 0);
    setModule (6, 4, 0);
    setCardPosition (6, 700, 650); // overlapping card 5
    paintOnce();

    // The press lands at 720, 610 on the canvas, above card 6, whose top is at 650, so card 5 gets
    // it even while it lies underneath.
    Mouse::down (*canvas->getCard (5), { 120.0f, 10.0f });
    // The canvas's own order, the component order and the hit test must agree after the press. The
    // point 750, 700 lies inside both cards, so the hit test has to choose between them.
    EXPECT_EQ (canvas->zOrder.back(), 5);
    EXPECT_EQ (canvas->getChildComponent (canvas->getNumChildComponents() - 1), canvas->getCard (5));
    EXPECT_EQ (canvas->findTopmostCardAt ({ 750, 700 }), 5);
}

//==============================================================================
TEST_F (CanvasCardsTest, CardTitles)
{
    setModule (0, 4, 10); // Sample
    processor.samples().setName (0, "Loop 01");
    makeGroup (4, 9);
    setModule (2, 3, 0);  // Easy Compressor
    setModule (3, 3, 5);  // Advanced Compressor
    setModule (6, 5, 1);
    setModule (7, 5, 0);
    setModule (8, 4, 32); // Fundamental Booster
    setModule (12, 1, 3);
    setModule (13, 4, 10); // a Sample card without a sample

    struct Case
    {
        int slot;
        const char* title;
    };

    // The number in a title is the slot plus one, and so is the default group name: the group-in
    // in slot 4 reads "M5: Group - Group 5". Slots 0 and 13 hold the same module type, but just
    // slot 0 has a sample name to show.
    const Case cases[] = {
        { 0, "M1: Loop 01" }, { 4, "M5: Group - Group 5" }, { 9, "M10: Group Out" }, { 2, "M3: Easy Comp" },
        { 3, "M4: Adv Comp" }, { 6, "M7: Easy EQ" }, { 7, "M8: Advanced EQ" }, { 8, "M9: Fundamental" },
        { 12, "M13: Filter" }, { 13, "M14: Sample" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (canvas->getCardTitle (c.slot), c.title);

    // A custom name wins over the sample; a group-in takes its group's name, and reads "Group In"
    // inside its own view.
    processor.setModuleName (0, "Body");
    EXPECT_EQ (canvas->getCardTitle (0), "M1: Body");

    // Replacing the module in a slot changes its title straight away, with no paint or tick.
    setModule (2, 3, 2);
    EXPECT_EQ (canvas->getCardTitle (2), "M3: Limiter");

    canvas->openGroup (4);
    EXPECT_EQ (canvas->getCardTitle (4), "Group In");
    canvas->openGroup (-1);
    processor.setGroupName (4, "Drums");
    // A module name set on a group-in must not override the group's name, unlike the custom name
    // on slot 0 above.
    processor.setModuleName (4, "ignored");
    EXPECT_EQ (canvas->getCardTitle (4), "M5: Group - Drums");
}

//==============================================================================
// Pixels where the card painter fixes a colour: the lock icon, the STACK row's fill, the veils and
// the swap tint, each against the same card painted without it.
TEST_F (CanvasCardsTest, HeaderIconsLightUpInTheSelectionColour)
{
    placeAlone (5, 4, 0);
    // Works out to 202, 17: the lock icon starts 46 px from the right edge of the 240 px card. The
    // reference point below has the same y, so both pixels lie over the same header row.
    const juce::Point<int> lockBody { 240 - 46 + 8, 6 + 11 };
    const juce::Point<int> header { 147, 17 }; // header body between the title and the icons

    const auto unlocked = cardPixel (5, lockBody);
    const auto body = cardPixel (5, header);
    // The unlocked icon is expected as 40 % white over the header, computed from the neighbouring
    // pixel, so a new header colour would not break this check.
    EXPECT_TRUE (nearColour (unlocked, body.overlaidWith (juce::Colours::white.withAlpha (0.4f))))
        << std::hex << argb (unlocked);

    setLayout ("locked5", true);
    EXPECT_EQ (argb (cardPixel (5, lockBody)), 0xff5a9de0u);
}

TEST_F (CanvasCardsTest, StackRowFillsOnlyFromTwoStacks)
{
    placeAlone (5, 4, 0); // Gain: stackable
    // The row is measured from the bottom of the 130 px card, which puts the sample at y 119, near
    // the left edge.
    const juce::Point<int> inRow { 10, 130 - 11 };

    setParam (slotParamId (5, "stack"), 1.0f);
    const auto one = cardPixel (5, inRow);
    setParam (slotParamId (5, "stack"), 2.0f);
    const auto two = cardPixel (5, inRow);

    EXPECT_TRUE (nearColour (two, one.overlaidWith (moduleCategoryColour (4, 0).withAlpha (0.22f))))
        << std::hex << argb (one) << " " << argb (two);

    // A raw stack of 0 reads as one stack, without the fill.
    auto* raw = processor.apvts.getRawParameterValue (slotParamId (5, "stack"));
    // Writing the raw value skips the parameter's range, so the painter really sees 0. The value
    // goes back to 1 at the end.
    raw->store (0.0f);
    EXPECT_EQ (argb (cardPixel (5, inRow)), argb (one));
    raw->store (1.0f);
}

TEST_F (CanvasCardsTest, LockAndBypassVeilTheCardBelowItsHeader)
{
    placeAlone (5, 4, 0);
    // The header is 34 px high, so y 20 falls inside it and y 40 just below, where the veils
    // begin.
    const juce::Point<int> header { 4, 20 }, below { 4, 40 };
    const auto plainHeader = cardPixel (5, header);
    const auto plain = cardPixel (5, below);

    setLayout ("locked5", true);
    EXPECT_EQ (argb (cardPixel (5, header)), argb (plainHeader));
    const auto locked = cardPixel (5, below);
    EXPECT_TRUE (nearColour (locked, plain.overlaidWith (juce::Colours::black.withAlpha (0.6f)))) << std::hex << argb (locked);

    // Bypassed over locked: the bypass veil lies on top.
    setParam (slotParamId (5, "bypass"), 1.0f);
    const auto both = cardPixel (5, below);
    // The expected colour builds on the locked pixel, which fixes the order of the veils. A
    // channel of 100 drops to 40 under the lock, and the bypass veil makes it 18 plus 55 % of the
    // background colour. In the other order it would be 18 plus 22 %.
    EXPECT_TRUE (nearColour (both, locked.overlaidWith (ThudvaneTheme::background.withAlpha (0.55f)))) << std::hex << argb (both);
}

TEST_F (CanvasCardsTest, SwapTintsEveryCardButGroupCards)
{
    placeAlone (5, 4, 0);
    setModule (6, 1, 1);
    setCardPosition (6, 1200, 600);
    makeGroup (20, 21);
    setCardPosition (20, 600, 1200);

    const juce::Point<int> spot { 20, 100 };
    // Samples all three cards before the swap starts, since the tints checked below are blends
    // over these pixels.
    const auto source = cardPixel (5, spot), other = cardPixel (6, spot), group = cardPixel (20, spot);

    canvas->startSwap (5);
    EXPECT_TRUE (nearColour (cardPixel (5, spot), source.overlaidWith (ThudvaneTheme::selection.withAlpha (0.16f))));
    EXPECT_TRUE (nearColour (cardPixel (6, spot), other.overlaidWith (ThudvaneTheme::accent.withAlpha (0.26f))));
    EXPECT_EQ (argb (cardPixel (20, spot)), argb (group));
}

TEST_F (CanvasCardsTest, CollapsedAndOwnGroupCardsHideTheirControls)
{
    placeAlone (5, 1, 1);
    paintCard (5);
    EXPECT_TRUE (knob (5, 1).isVisible());

    setLayout ("collapsed5", true);
    paintCard (5);
    EXPECT_EQ (canvas->getCard (5)->getHeight(), 34);
    EXPECT_FALSE (knob (5, 1).isVisible());

    // The open group's own group-in card shows only its header.
    makeGroup (20, 21);
    canvas->openGroup (20);
    paintCard (20);
    EXPECT_EQ (canvas->getCard (20)->getHeight(), 34);
    // Card 5 is not part of the group, so the main view must be back before its controls can be
    // checked again.
    canvas->openGroup (-1);

    setLayout ("collapsed5", false);
    setLayout ("locked5", true);
    paintCard (5);
    // Locking disables a control without hiding it, while collapsing hides it.
    EXPECT_TRUE (knob (5, 1).isVisible());
    EXPECT_FALSE (knob (5, 1).isEnabled()) << "a locked card's controls take no gestures";
}

TEST_F (CanvasCardsTest, KnobValuesShowTheirModulationScaledByTheRoomLeft)
{
    placeAlone (5, 1, 1);
    paintOnce();

    const int index = 1; // Cutoff
    const auto& record = bindings (5);
    const auto id = record.paramIds[index];
    auto* parameter = param (id);
    const int row = record.modRows[index];
    ASSERT_GE (row, 0);
    parameter->setValueNotifyingHost (0.8f);
    auto& offset = processor.engine.modulationOffsets[5][row];

    struct Case
    {
        float offset, shownAt, delta;
        bool modulated;
    };

    // An offset is scaled by the room on its side of the value. From 0.8, -0.5 takes half of the
    // 0.8 below and gives 0.4, while +0.5 takes half of the 0.2 above and gives 0.9. A NaN counts
    // as no modulation.
    const Case cases[] = {
        { -0.5f, 0.4f, -0.4f, true },
        { 0.5f, 0.9f, 0.1f, true },
        { 0.0f, 0.8f, 0.0f, false },
        { std::numeric_limits<float>::quiet_NaN(), 0.8f, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        offset.store (c.offset);
        paintCard (5);
        // Without modulation the text comes from the parameter itself. With it, the shifted
        // position is converted back to a real value and then formatted.
        const auto expected = c.modulated ? canvas->formatCardValue (id, parameter->convertFrom0to1 (c.shownAt))
                                          : canvas->paramDisplayText (id);
        EXPECT_EQ (canvas->getKnobValueText (5, index), expected) << c.offset;
        EXPECT_NEAR ((float) knob (5, index).getProperties()[ControlProperties::modOffset], c.delta, 1e-5f) << c.offset;
    }

    offset.store (0.0f);
}

//==============================================================================
TEST_F (CanvasCardsTest, OutputGainShowsTheMasterModulationAsTheEngineAppliesIt)
{
    param ("outputGain")->setValueNotifyingHost (0.8f); // 1.6 x
    auto& offset = processor.engine.masterGainModOffset;

    struct Case
    {
        float offset;
        const char* text;
        bool modulated;
        float ring;
    };

    // Here the offset is added as it is and clamped, not scaled by the room left: 0.8 - 0.5 = 0.3
    // gives 0.6 x or -4.4 dB, and 0.8 + 0.5 stops at 1, so the ring shows just 0.2. An infinite
    // offset is ignored.
    const Case cases[] = {
        { -0.5f, "-4.4 dB", true, -0.5f }, // normalised 0.3: 0.6 x
        { 0.5f, "6.0 dB", true, 0.2f },    // clamped at 1: 2 x
        { 0.0f, "4.1 dB", false, 0.0f },
        { std::numeric_limits<float>::infinity(), "4.1 dB", false, 0.0f },
    };

    for (const auto& c : cases)
    {
        offset.store (c.offset);
        paintOnce();
        // Starts at the opposite of the expected flag, so the check fails if the call leaves its
        // argument untouched.
        bool modulated = ! c.modulated;
        EXPECT_EQ (canvas->getOutputGainText (modulated), c.text) << c.offset;
        EXPECT_EQ (modulated, c.modulated) << c.offset;
        EXPECT_NEAR ((float) canvas->getOutputGainKnob()->getProperties()[ControlProperties::modOffset], c.ring, 1e-5f);
    }

    offset.store (0.0f);
}

TEST_F (CanvasCardsTest, OutputWarningAndMetersDrawInTheirColours)
{
    const auto warningArea = Rect (4, 233 - 20, 168, 18);
    // Repaints the output card on each call and looks for one exact pixel of the colour, since the
    // place of the text within the warning strip is not fixed here.
    const auto hasColour = [&] (juce::Colour colour)
    {
        const auto bounds = canvas->getNodeBounds (kOutputNode);
        const auto image = paintCanvasArea (bounds);
        for (int y = warningArea.getY(); y < warningArea.getBottom(); ++y)
            for (int x = warningArea.getX(); x < warningArea.getRight(); ++x)
                if (image.getPixelAt (x, y) == colour)
                    return true;
        return false;
    };

    EXPECT_TRUE (hasColour (outputWarningSevereColour)) << "no input";

    setCables ({ { 5, kOutputNode, 0.3f, 0 } });
    EXPECT_TRUE (hasColour (outputWarningColour)) << "Increase input";
    EXPECT_FALSE (hasColour (outputWarningSevereColour));

    // One cable at 0.3 brings up the milder warning, and a second one at 0.5 clears both.
    setCables ({ { 5, kOutputNode, 0.3f, 0 }, { 6, kOutputNode, 0.5f, 0 } });
    EXPECT_FALSE (hasColour (outputWarningColour));
    EXPECT_FALSE (hasColour (outputWarningSevereColour));

    // Meters: the left bar from x 22, 144 px long, at y 185.
    auto& peaks = processor.engine.outputPeak;
    const juce::Point<int> track { 22 + 130, 188 };

    peaks[0].store (0.5f);
    // A peak of 0.5 fills the bar past 124 px but not to 130 px. A linear bar of 144 px would
    // already end at 72 px.
    EXPECT_EQ (argb (nodePixel (kOutputNode, { 22 + 124, 188 })), argb (juce::Colours::orange));
    EXPECT_NE (argb (nodePixel (kOutputNode, track)), argb (juce::Colours::orange));

    peaks[0].store (1.0f);
    EXPECT_EQ (argb (nodePixel (kOutputNode, track)), argb (juce::Colours::red));

    peaks[0].store (0.0f);
    const auto empty = nodePixel (kOutputNode, { 30, 188 });
    // A NaN peak must draw like silence. The sample lies 8 px into the bar, where even a short
    // fill would show.
    peaks[0].store (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (argb (nodePixel (kOutputNode, { 30, 188 })), argb (empty));
    peaks[0].store (0.0f);
}

//==============================================================================
TEST_F (CanvasCardsTest, AnIdleTickRepaintsNothingAndAChangeRepaintsItsCard)
{
    placeAlone (5, 1, 1);
    setModule (6, 4, 7);
    setCardPosition (6, 1200, 600);
    (void) paintCanvasArea ({ 0, 0, 2400, 2600 });

    // The full paint above has brought the cards up to date, so the ticks that follow find nothing
    // to redraw. The counter keeps adding up, which is why the checks compare it with an earlier
    // reading.
    const int before = canvas->getTickRepaintCount();
    for (int i = 0; i < 5; ++i)
        canvas->tick();
    EXPECT_EQ (canvas->getTickRepaintCount(), before) << "nothing changed";

    struct Step
    {
        const char* what;
        std::function<void()> change;
    };

    // The steps run in order on the state left by the earlier ones. Each lambda captures by
    // reference and looks up its modulation row when it is called, not when the table is built.
    const Step steps[] = {
        { "a knob's parameter", [&] { setParam (slotParamId (5, "filterCutoff"), 440.0f); } },
        { "a custom name", [&] { processor.setModuleName (6, "Swirl"); } },
        { "a knob's modulation", [&] { processor.engine.modulationOffsets[6][bindings (6).modRows[1]].store (0.25f); } },
        { "the master modulation", [&] { processor.engine.masterGainModOffset.store (0.1f); } },
        { "a meter", [&] { processor.engine.outputPeak[1].store (0.5f); } },
        { "the lock", [&] { setLayout ("locked5", true); } },
    };

    for (const auto& step : steps)
    {
        const int count = canvas->getTickRepaintCount();
        step.change();
        canvas->tick();
        // Exactly one more repaint means that one card was redrawn. The second tick then shows
        // that the change was remembered and does not trigger a repaint again.
        EXPECT_EQ (canvas->getTickRepaintCount(), count + 1) << step.what << ": one card";
        canvas->tick();
        EXPECT_EQ (canvas->getTickRepaintCount(), count + 1) << step.what << ": and only once";
    }

    processor.engine.modulationOffsets[6][bindings (6).modRows[1]].store (0.0f);
    processor.engine.masterGainModOffset.store (0.0f);
    processor.engine.outputPeak[1].store (0.0f);
}

TEST_F (CanvasCardsTest, AViewWhoseGroupIsGoneReturnsToMain)
{
    makeGroup (10, 11);
    viewport.setViewPosition (300, 400);
    canvas->openGroup (10);
    ASSERT_EQ (canvas->openGroupSlot, 10);
    // Scrolling inside the group must not replace the saved main position: the view has to return
    // to 300, 400, where it stood when the group was opened, and not to 0, 0.
    viewport.setViewPosition (0, 0);

    // Undo, the host or a restore empties the group-in slot.
    clearSlot (10);
    paintOnce();
    EXPECT_EQ (canvas->openGroupSlot, -1);
    EXPECT_EQ (viewport.getViewPosition(), juce::Point<int> (300, 400));

    // The same at a timer tick.
    setModule (10, 4, 25);
    canvas->openGroup (10);
    // This time the slot is not emptied but taken over by a Filter, which must close the group
    // view as well.
    setModule (10, 1, 1);
    canvas->tick();
    EXPECT_EQ (canvas->openGroupSlot, -1);
}
} // namespace
} // namespace Thudvane::Testing
