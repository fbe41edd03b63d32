/*
 * Checks the Mixer card's bars, one per incoming cable, and the crossover arithmetic of the Band
 * Split card. The plain tests give numbers to free functions and compare exact pixels, while the
 * fixture tests go through a canvas, a processor and simulated presses. A cable is known by its
 * index in the patch's whole cable list, and that index leads from the hit test through the drag
 * to the stored amount. Display states are compared as keys: a changed state stands for a changed
 * picture.
 */
#include "canvas/ModuleCatalogue.h"
#include "canvas/faces/FaceTestSupport.h"
#include "canvas/faces/MixerFace.h"
#include "parameters/ModuleTypes.h"
#include "ui/ThudvaneTheme.h"

namespace Thudvane::Testing
{
namespace
{
using Point = juce::Point<int>;

TEST (MixerFace, BarsLevelsColoursAndLabels)
{
    // One input on a 240 px card: a 24 px bar at x + 108. Thirty: 10 px bars in a 416 px group
    // that overhangs the card on both sides.
    EXPECT_EQ (mixerBarWidth (kFaceCard, 1), 24);
    EXPECT_EQ (mixerBarX (kFaceCard, 1, 0), 108);
    EXPECT_EQ (mixerBarWidth (kFaceCard, 30), 10);
    // Bars are centred with 4 px gaps: 30 * 10 + 29 * 4 = 416, and (240 - 416) / 2 = -88.
    EXPECT_EQ (mixerBarX (kFaceCard, 30, 0), -88);
    EXPECT_EQ (mixerBarX (kFaceCard, 30, 29) + 10 - mixerBarX (kFaceCard, 30, 0), 416);
    EXPECT_EQ (mixerBarX ({ 50, 0, 240, 214 }, 2, 1) - mixerBarX ({ 50, 0, 240, 214 }, 2, 0), 28);

    const struct { float amount; int height; } levels[] = { { 150.0f, 68 }, { 100.0f, 68 }, { 50.0f, 34 }, { 0.0f, 0 }, { -5.0f, 0 }, { NAN, 0 } };
    for (const auto& l : levels)
        EXPECT_EQ (mixerLevelHeight (l.amount), l.height) << l.amount;

    // Being dragged beats the source's own colour. A split colour needs a port from 1 up on a
    // source with several outputs; port 0 takes the category colour.
    const struct { const char* what; int source, port, outputs, kind, sub; bool dragged; juce::Colour colour; } colours[] = {
        { "the audio input", kInputNode, 0, 1, 0, 0, false, ThudvaneTheme::accent },
        { "Band Split port 1", 3, 1, 3, 4, 9, false, ThudvaneTheme::splitLow },
        { "Band Split port 2", 3, 2, 3, 4, 9, false, ThudvaneTheme::splitMid },
        { "Band Split port 3", 3, 3, 3, 4, 9, false, ThudvaneTheme::splitHigh },
        { "port 1 of a one-output module", 3, 1, 1, 1, 0, false, ThudvaneTheme::accent },
        { "a Filter's output", 3, 0, 1, 1, 0, false, moduleCategoryColour (1, 0) },
        { "a Delay's output", 3, 0, 1, 4, 3, false, moduleCategoryColour (4, 3) },
        { "the dragged cable", 3, 0, 1, 1, 0, true, juce::Colours::white },
    };
    for (const auto& c : colours)
        EXPECT_EQ (mixerBarColour (c.source, c.port, c.outputs, c.kind, c.sub, c.dragged), c.colour) << c.what;

    EXPECT_EQ (mixerBarLabel (kInputNode), "In");
    EXPECT_EQ (mixerBarLabel (0), "M1");
    EXPECT_EQ (mixerBarLabel (12), "M13");

    // Inputs in list order; cables from no node that can feed a module are left out.
    const std::vector<PatchCable> cables { { 2, 7, 50.0f, 0 }, { kOutputNode, 7, 50.0f, 0 }, { 2, 8, 50.0f, 0 },
                                           { -5, 7, 50.0f, 0 }, { kInputNode, 7, 20.0f, 0 }, { 2, 7, 10.0f, 0 } };
    // The result holds positions in the cable list, not source slots. Entries 0 and 5 both come
    // from slot 2 and stay separate bars; entry 2 drops out because it ends in slot 8.
    EXPECT_EQ (mixerInputs (cables, 7), (std::vector<int> { 0, 4, 5 }));
}

TEST (MixerFace, BarsTakePressesOverTheirWidthAndTwoPixelsEachSide)
{
    const juce::Rectangle<int> card { 100, 200, 240, 130 };
    // The bar covers x 208 to 231, so presses count from 206 to 233. The height range, 28 to 99 px
    // below the card's top, is the same at any level, as mixerBarAt is given no amount.
    const struct { Point p; int bar; } cases[] = {
        { { 205, 250 }, -1 }, { { 206, 250 }, 0 }, { { 233, 250 }, 0 }, { { 234, 250 }, -1 },
        { { 220, 227 }, -1 }, { { 220, 228 }, 0 }, { { 220, 299 }, 0 }, { { 220, 300 }, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (mixerBarAt (card, 1, c.p), c.bar) << c.p.toString();

    // Neighbouring bars' ranges touch.
    const int x0 = mixerBarX (card, 3, 0), x1 = mixerBarX (card, 3, 1);
    // Bars sit 28 px apart and 24 + 2 + 2 fills that exactly, so no column between them is dead or
    // claimed twice.
    EXPECT_EQ (mixerBarAt (card, 3, { x1 - 3, 250 }), 0);
    EXPECT_EQ (mixerBarAt (card, 3, { x1 - 2, 250 }), 1);
    EXPECT_EQ (mixerBarAt (card, 3, { x0 - 2, 250 }), 0);
    EXPECT_EQ (mixerBarAt (card, 0, { x0, 250 }), -1);
}

TEST (BandSplitFace, CrossoversAndTheirTexts)
{
    const auto clampedLow = bandSplitLayout (kFaceCard, 10.0f, 15.0f);
    EXPECT_EQ (bandSplitFrequencyText (clampedLow.lowMid), "20");
    EXPECT_EQ (bandSplitFrequencyText (clampedLow.midHigh), "40");
    EXPECT_FLOAT_EQ (clampedLow.xA, 4.0f);

    // 16000 is within the range but too close to 15000, so the upper crossover moves up to 16500,
    // 1.1 times the lower one.
    const auto pushed = bandSplitLayout (kFaceCard, 15000.0f, 16000.0f);
    EXPECT_EQ (bandSplitFrequencyText (pushed.midHigh), "16.5k");

    const auto top = bandSplitLayout (kFaceCard, 30000.0f, 30000.0f);
    EXPECT_FLOAT_EQ (top.midHigh, 20000.0f);
    EXPECT_FLOAT_EQ (top.xB, 236.0f);
    // The axis is logarithmic, with three decades from 20 Hz to 20 kHz over 232 px. 200 Hz is one
    // decade in, hence a third of the width.
    EXPECT_NEAR (bandSplitLayout (kFaceCard, 200.0f, 2000.0f).xA, 4.0f + 232.0f / 3.0f, 1e-4f);

    // Below 1 kHz the fraction is cut off, not rounded: 999.9 reads 999.
    const struct { float hz; const char* text; } texts[] = { { 999.9f, "999" }, { 1200.0f, "1.2k" }, { 10000.0f, "10.0k" }, { 20.0f, "20" } };
    for (const auto& t : texts)
        EXPECT_EQ (bandSplitFrequencyText (t.hz), t.text) << t.hz;
}

//==============================================================================
// A Mixer in slot 7 at (300, 300) fed by a Filter in slot 2 and by the audio input.
class MixerFaceTest : public CanvasTest
{
protected:
    static constexpr int mixer = 7, filter = 2;

    void SetUp() override
    {
        // The base set-up has to come first, because the calls after it work on its canvas and
        // processor.
        CanvasTest::SetUp();
        emptyPatch();
        setModule (mixer, kUtility, (int) Thudvane::UtilKind::mixer);
        setCardPosition (mixer, 300, 300);
        setModule (filter, kFilter, 0);
        setCardPosition (filter, 800, 600);
        paintOnce();
    }
};

TEST_F (MixerFaceTest, APressOnABarDragsThatCablesAmount)
{
    // The Mixer's only bar is bar 0, but its cable is entry 1, so confusing the two numbers would
    // fail the checks below.
    setCables ({ { filter, 5, 50.0f, 0 }, { filter, mixer, 20.0f, 0 } });
    processor.undoManager.clearUndoHistory();
    paintOnce();

    const auto card = canvas->getCardBounds (mixer);
    int cable = -1;
    ASSERT_TRUE (canvas->hitTestMixerInput ({ card.getX() + 120, card.getY() + 60 }, cable));
    EXPECT_EQ (cable, 1);
    // A miss must overwrite the index too: cable still holds 1 from the hit before.
    EXPECT_FALSE (canvas->hitTestMixerInput ({ card.getX() + 20, card.getY() + 60 }, cable));
    EXPECT_EQ (cable, -1);

    const Point bar { card.getX() + 120, card.getY() + 60 };
    pointerDown (bar);
    EXPECT_EQ (canvas->getInteraction().gesture.dragMode, CanvasDragMode::CableAmount);
    EXPECT_EQ (canvas->getInteraction().gesture.dragCable, 1);
    EXPECT_EQ (mixerBarColour (filter, 0, 1, kFilter, 0, true), juce::Colours::white);
    const auto whileDragged = mixerFaceDisplayState (canvas->faceContext(), mixer);
    // 75 px upwards add 50, so 20 becomes 70. Both positions are measured from the press; adding
    // the two moves up would give 112 px and too large an amount. The whole gesture leaves one
    // undo step.
    pointerDrag (bar + Point (0, -37));
    pointerDrag (bar + Point (0, -75));
    pointerUp (bar + Point (0, -75));

    EXPECT_FLOAT_EQ (processor.cables().getConnections()[1].amount, 70.0f);
    EXPECT_FLOAT_EQ (processor.cables().getConnections()[0].amount, 50.0f);
    EXPECT_EQ (steps(), juce::StringArray ("Set cable amount"));
    EXPECT_NE (mixerFaceDisplayState (canvas->faceContext(), mixer), whileDragged);

    // A collapsed Mixer shows no bars and takes no bar presses.
    setLayout ("collapsed" + juce::String (mixer), true);
    paintOnce();
    EXPECT_FALSE (canvas->hitTestMixerInput (bar, cable));
}

TEST_F (MixerFaceTest, TheFaceDrawsOneBarPerInputFromTheCanvasCables)
{
    const auto none = paintFaceAlone (canvas->faceContext(), CardFaceKind::mixer, mixer);
    EXPECT_GT (coveredPixels (none, { 4, 30, 232, 80 }), 50); // "No inputs connected"
    EXPECT_EQ (coveredPixels (none, { 4, 30, 232, 25 }), 0);

    setCables ({ { kInputNode, mixer, 100.0f, 0 } });
    const auto one = paintFaceAlone (canvas->faceContext(), CardFaceKind::mixer, mixer);
    // The single bar covers x 108 to 131, so 115 is inside it and 107 and 133 are outside.
    EXPECT_EQ (one.getPixelAt (115, 60), ThudvaneTheme::accent);
    EXPECT_EQ (one.getPixelAt (107, 60).getAlpha(), 0);
    EXPECT_EQ (one.getPixelAt (133, 60).getAlpha(), 0);

    // A change of the feeding module shows without any change of the Mixer's own slot.
    setCables ({ { filter, mixer, 100.0f, 0 } });
    // The state has to take in the source module's kind. Cable and Mixer slot stay as they are
    // here, yet the bar changes colour.
    const auto before = mixerFaceDisplayState (canvas->faceContext(), mixer);
    setModule (filter, kDistortion, 0);
    EXPECT_NE (mixerFaceDisplayState (canvas->faceContext(), mixer), before);
    EXPECT_EQ (paintFaceAlone (canvas->faceContext(), CardFaceKind::mixer, mixer).getPixelAt (115, 60), moduleCategoryColour (kDistortion, 0));

    setModule (3, kUtility, (int) Thudvane::UtilKind::bandSplit);
    EXPECT_GT (coveredPixels (paintFaceAlone (canvas->faceContext(), CardFaceKind::bandSplit, 3), { 4, 30, 232, 80 }), 5000);
}
} // namespace
} // namespace Thudvane::Testing
