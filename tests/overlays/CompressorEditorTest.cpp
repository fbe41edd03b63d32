// The advanced compressor editor: the knob grid of each mode and how it follows the mode, the
// geometry at and below its cap, the transfer curve and the detector's operating point, the
// scope traces, drops on the mode's knobs only, and what a tick repaints.

#include "ui/EditorHelpers.h"
#include "ui/ThudvaneTheme.h"
#include "engine/ScopeRing.h"
#include "overlays/CompressorEditorLayout.h"
#include "overlays/CompressorEditorOverlay.h"
#include "parameters/ParameterLayout.h"
#include "support/GuiFixture.h"

#include <cmath>
#include <limits>

namespace Thudvane
{
namespace
{
using Testing::Mouse;
using CompRows = CompressorRows;

// Raw values that open() writes to "kind" and "dynKind". They must stay in step with the numbering
// of those two parameters, or the fixture would set up a different module and the editor would
// have nothing to attach to.
constexpr int kDynamics = 3, kAdvancedCompressor = 5;

// Puts one fixed slot into advanced compressor mode and opens the editor on it without a running
// timer: a test changes a parameter, a ring or the envelope, calls timerCallback() itself and then
// checks layout, repaint area or pixels. The overlay refers to the fixture's processor and uiHost,
// so each test keeps it in a local that dies before TearDown.
class CompressorEditorTest : public Testing::GuiTest
{
protected:
    static constexpr int slot = 4;

    // Tests write the slot's scope rings and first envelope directly, past the parameters, so
    // these are put back to silence here, before the base class tears down. A test that writes
    // other detector state needs its reset added here too.
    void TearDown() override
    {
        auto& dynamics = processor.engine.slots[slot].dynamics;
        for (auto* ring : { &dynamics.compInRings[0], &dynamics.compInRings[1], &dynamics.compOutRings[0], &dynamics.compOutRings[1] })
            ring->clear();
        dynamics.compressor[0].envelope = 0.0f;
        Testing::GuiTest::TearDown();
    }

    juce::String id (const char* name) const { return slotParamId (slot, name); }

    // The slot has to be an advanced compressor before attachToSlot(), because the editor lets go
    // of a slot that is not one on its next tick. The size is also set first, so the layout has
    // real bounds. The default 680 x 520 is the smallest size that gives the full 640 x 480 panel
    // with its 20 pixel margin.
    std::unique_ptr<CompressorEditorOverlay> open (int width = 680, int height = 520)
    {
        setParam (id ("kind"), (float) kDynamics);
        setParam (id ("dynKind"), (float) kAdvancedCompressor);
        auto overlay = std::make_unique<CompressorEditorOverlay> (processor, uiHost);
        overlay->setSize (width, height);
        overlay->attachToSlot (slot);
        return overlay;
    }

    // Hands the press straight to the overlay with the knob as the event's component, so the
    // position is in the knob's own coordinates. No mouse-up follows.
    static void pressKnob (ModuleEditorOverlay& overlay, int row, int clicks)
    {
        auto& knob = overlay.getKnob (row);
        overlay.mouseDown (Mouse::event (knob, knob.getLocalBounds().getCentre().toFloat(), Mouse::left(), clicks));
    }

    // The value dialog's label of a row: what its caption reads.
    juce::String dialogLabel (CompressorEditorOverlay& overlay, int row)
    {
        pressKnob (overlay, row, 3);
        return uiHost.lastDialog().request.message;
    }
};

//==============================================================================
TEST_F (CompressorEditorTest, EachModeShowsItsEightControlsAndFollowsTheModeWithinOneTick)
{
    struct Case
    {
        const char* how;
        std::function<void (CompressorEditorOverlay&)> toOtt, toNormal;
    };

    // One lambda serves both directions because a click toggles the mode. It asks for the pill's
    // bounds at the time of the click, so it does not depend on the layout of the mode being left.
    const auto pill = [] (CompressorEditorOverlay& overlay)
    {
        Mouse::click (overlay, overlay.getKnob (CompRows::mode).getBounds().getCentre().toFloat());
    };

    // Three routes to the same mode change. The last one closes its transaction before undo() is
    // called, so that the mode change stands as a finished step to take back.
    const Case cases[] = {
        { "the pill", pill, pill },
        { "the host", [this] (CompressorEditorOverlay&) { setParam (id ("dynAdvMode"), 1.0f); },
          [this] (CompressorEditorOverlay&) { setParam (id ("dynAdvMode"), 0.0f); } },
        { "undo",
          [this] (CompressorEditorOverlay&)
          {
              processor.setParameterById (id (""), "dynAdvMode", 1.0f);
              processor.closePendingTransaction();
          },
          [this] (CompressorEditorOverlay&) { processor.undo(); } },
    };

    // Row numbers in grid order, left to right and top to bottom. Rows 0 and 1 are shared; the
    // other six places swap rows 2 to 7 for rows 8 to 13, so the same place on screen belongs to a
    // different row in each mode.
    const std::array<int, 8> normalRows { 0, 1, 2, 3, 4, 5, 6, 7 }, ottRows { 0, 1, 8, 9, 10, 11, 12, 13 };

    const auto expectMode = [&] (CompressorEditorOverlay& overlay, bool ott)
    {
        EXPECT_EQ (overlay.isOttModeShown(), ott);
        const auto& shown = ott ? ottRows : normalRows;
        EXPECT_EQ (compressorVisibleRows (ott), shown);

        // Walks all rows, not just the shown ones, so a knob left visible from the other mode
        // fails as well.
        for (int row = 0; row < overlay.getNumRows(); ++row)
        {
            const bool visible = std::find (shown.begin(), shown.end(), row) != shown.end();
            EXPECT_EQ (overlay.getKnob (row).isVisible(), visible) << row;
            if (visible)
            {
                EXPECT_EQ (overlay.getKnob (row).getBounds(), compressorControlBounds (overlay.contentBounds(), ott, row)) << row;
            }
        }

        // The row number stays the same while its caption depends on the mode, so a caption cached
        // at attach time would fail here.
        EXPECT_EQ (dialogLabel (overlay, CompRows::attack), ott ? "Time" : "Attack");
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        // The cases share one processor, so each starts from a reset state; otherwise the mode or
        // undo history of the previous case would leak into the next.
        Testing::resetProcessor (processor);
        auto overlay = open();
        expectMode (*overlay, false);

        c.toOtt (*overlay);
        // Cleared after the change and just before the tick, so the area checked below comes from
        // the tick alone and not from the click or parameter write.
        overlay->clearTickRepaintArea();
        overlay->timerCallback();
        expectMode (*overlay, true);
        EXPECT_TRUE (overlay->getTickRepaintArea().containsRectangle (overlay->panelBounds()));

        c.toNormal (*overlay);
        overlay->timerCallback();
        expectMode (*overlay, false);
    }
}

TEST_F (CompressorEditorTest, GridGeometryAtItsCapAndBelow)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> panel;
        int cellW, rowH, knobW, knobH;
    };

    // The panel is the window less 20 pixels a side, capped at 640 x 480 and centred: 1000 x 800
    // puts it at (180, 160). Cells take a quarter of the width less 52, so 460 gives 408 / 4 =
    // 102. Rows take half of the height less 234, rounded down and never negative: 313 gives 79 /
    // 2 = 39, and 210 gives 0. Knobs are 16 narrower and 39 shorter than their cell, so 354 leaves
    // a knob one pixel high and 353 leaves none.
    const Case cases[] = {
        { 680, 520, { 20, 20, 640, 480 }, 147, 123, 131, 84 },
        { 1000, 800, { 180, 160, 640, 480 }, 147, 123, 131, 84 },
        { 500, 400, { 20, 20, 460, 360 }, 102, 63, 86, 24 },
        { 680, 354, { 20, 20, 640, 314 }, 147, 40, 131, 1 },
        { 680, 353, { 20, 20, 640, 313 }, 147, 39, 131, 0 },
        { 680, 250, { 20, 20, 640, 210 }, 147, 0, 131, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        auto overlay = open (c.width, c.height);
        ASSERT_EQ (overlay->panelBounds(), c.panel);
        const int px = c.panel.getX(), py = c.panel.getY();

        for (int position = 0; position < 8; ++position)
        {
            const int row = compressorVisibleRows (false)[(size_t) position];
            const int col = position % 4, line = position / 4;
            const juce::Rectangle<int> cell { px + 26 + col * c.cellW, py + 208 + line * c.rowH, c.cellW, c.rowH };
            EXPECT_EQ (overlay->rowCellBounds (row), cell) << row;

            const juce::Rectangle<int> knob { px + 34 + col * c.cellW, py + 227 + line * c.rowH, c.knobW, c.knobH };
            // Pills are at most 24 high and centred in the knob's place: with 84 available the
            // pill starts 30 pixels down. With less than 24 available it shrinks with the knob.
            const int pillHeight = std::min (c.knobH, 24);
            const bool pill = row == CompRows::mode || row == CompRows::detect;
            EXPECT_EQ (drawnBoundsOf (overlay->getKnob (row)),
                       pill ? knob.withHeight (pillHeight).withY (knob.getY() + (c.knobH - pillHeight) / 2) : knob)
                << row;
        }

        // Captions and value boxes keep their places where the knobs have none left.
        const auto cell = overlay->rowCellBounds (CompRows::ratio);
        EXPECT_EQ (overlayValueBoxBounds (cell, compressorFrameSpec()).isEmpty(), c.rowH < 22);
        EXPECT_EQ (overlayLabelBounds (cell, compressorFrameSpec()).getHeight(), std::min (std::max (c.rowH - 4, 0), 17));
    }

    // The displays: three boxes 110 high in a row, the knob section under them.
    const auto displays = compressorDisplays (open()->contentBounds());
    EXPECT_EQ (displays.inScope, juce::Rectangle<int> (36, 76, 197, 110));
    EXPECT_EQ (displays.curveBox, juce::Rectangle<int> (243, 76, 192, 110));
    EXPECT_EQ (displays.outScope, juce::Rectangle<int> (445, 76, 199, 110));
    EXPECT_EQ (displays.knobSection, juce::Rectangle<int> (36, 196, 608, 288));
}

//==============================================================================
TEST_F (CompressorEditorTest, TransferCurveIsTheEnginesStaticCurve)
{
    struct Case
    {
        const char* what;
        float threshold, ratio, knee, input, output, tolerance;
    };

    // The knee spans threshold ± knee / 2 and bends quadratically. With threshold 0, knee 6 and
    // ratio 30, an input of 0 lies 3 dB into it: (1/30 - 1) * 3 * 3 / 12 = -0.725 dB. Above the
    // knee the excess is divided by the ratio: -8 is 12 over -20, so the output is -20 + 12 / 4 =
    // -17. Both edges of the knee must meet the straight parts without a step.
    const Case cases[] = {
        { "below the knee: unity", 0.0f, 30.0f, 6.0f, -3.0f, -3.0f, 1.0e-5f },
        { "far below: unity", 0.0f, 30.0f, 6.0f, -40.0f, -40.0f, 1.0e-5f },
        { "at 0 dB in the knee: about -0.7 dB", 0.0f, 30.0f, 6.0f, 0.0f, -0.725f, 1.0e-3f },
        { "ratio 1 is the unity line", -60.0f, 1.0f, 6.0f, -20.0f, -20.0f, 1.0e-5f },
        { "a ratio below 1 counts as 1", -30.0f, 0.5f, 0.0f, -10.0f, -10.0f, 1.0e-5f },
        { "hard knee above the threshold", -20.0f, 4.0f, 0.0f, -8.0f, -17.0f, 1.0e-4f },
        { "hard knee at the threshold", -20.0f, 4.0f, 0.0f, -20.0f, -20.0f, 1.0e-4f },
        { "knee 24 still bends at threshold - 12", -30.0f, 4.0f, 24.0f, -42.0f, -42.0f, 1.0e-4f },
        { "knee 24 reaches the line at threshold + 12", -30.0f, 4.0f, 24.0f, -18.0f, -27.0f, 1.0e-3f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (compressorOutputDb (c.input, c.threshold, c.ratio, c.knee), c.output, c.tolerance) << c.what;

    // The curve's 49 points run from the bottom-left corner; above the threshold it falls below the
    // unity diagonal.
    const juce::Rectangle<int> box { 100, 50, 120, 110 };
    // The 49 points make 48 steps of 1.25 dB over the 60 dB scale. Point 45 is at -3.75 dB, just
    // under the knee's start at -3, and point 46 at -2.5 dB is the first inside it. There the
    // curve drops by only about 0.02 dB, or 0.04 pixels, which is why the margin below is as small
    // as 0.01.
    const auto curve = compressorTransferCurve (box, 0.0f, 30.0f, 6.0f);
    ASSERT_EQ (curve.size(), 49u);
    EXPECT_EQ (curve.front(), juce::Point<float> (100.0f, 160.0f));
    EXPECT_FLOAT_EQ (curve.back().x, 220.0f);
    EXPECT_NEAR (curve.back().y, 50.0f + 110.0f * 0.725f / 60.0f, 1.0e-3f);
    EXPECT_NEAR (curve[45].y, 160.0f - 110.0f * 56.25f / 60.0f, 1.0e-3f); // -3.75 dB, still on the line
    EXPECT_GT (curve[46].y, 160.0f - 110.0f * 57.5f / 60.0f + 0.01f);     // -2.5 dB, into the knee

    // The scale's limits: beyond 0 dB on the top or right edge, below -60 dB on the bottom or left.
    const struct { float in, out; juce::Point<float> at; } points[] = {
        { -60.0f, -60.0f, { 100.0f, 160.0f } }, { 0.0f, 0.0f, { 220.0f, 50.0f } },
        { -90.0f, -70.0f, { 100.0f, 160.0f } }, { 6.0f, 3.0f, { 220.0f, 50.0f } },
        { -30.0f, -15.0f, { 160.0f, 77.5f } },
    };
    for (const auto& p : points)
        EXPECT_EQ (compressorCurvePoint (box, p.in, p.out), p.at) << p.in << " " << p.out;
}

TEST_F (CompressorEditorTest, TheOperatingPointReadsTheEnvelopeAsPeakOrAsAMeanSquare)
{
    // A peak envelope converts with 20 * log10 of its magnitude, a mean square with 10 * log10, so
    // peak 0.5 and mean square 0.25 are the same level. Zero, a negative mean square, NaN and
    // infinity all give the -120 dB floor, which keeps non-finite coordinates out of the drawing.
    const struct { float envelope; bool rms; float levelDb; } cases[] = {
        { 0.5f, false, -6.0206f },  { -0.5f, false, -6.0206f }, { 0.25f, true, -6.0206f },
        { 0.01f, true, -20.0f },    { -0.3f, true, -120.0f },   { 0.0f, false, -120.0f },
        { std::numeric_limits<float>::quiet_NaN(), false, -120.0f },
        { std::numeric_limits<float>::infinity(), true, -120.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (compressorDetectorLevelDb (c.envelope, c.rms), c.levelDb, 1.0e-3f) << c.envelope << " " << c.rms;

    // In the editor: the white dot sits where the slot's detector puts it on the curve. Silence
    // puts it on the bottom-left corner.
    setParam (id ("dynThreshold"), -30.0f);
    setParam (id ("dynRatio"), 4.0f);
    setParam (id ("dynAdvKnee"), 0.0f);
    auto overlay = open();
    const auto box = compressorDisplays (overlay->contentBounds()).curveBox;
    auto& envelope = processor.engine.slots[slot].dynamics.compressor[0].envelope;

    // Paints the whole overlay afresh on each call and tests one pixel, with a tolerance of 8 for
    // blending. No timerCallback() is called before it, so the dot has to come from the envelope
    // and settings as they are when painting.
    const auto isWhiteAt = [&] (juce::Point<float> p)
    {
        const auto image = Testing::paintToImage (*overlay);
        return Testing::nearColour (image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y)), juce::Colours::white, 8);
    };

    // A mean square of 0.01 is -20 dB in RMS mode; read as a peak it would be -40 dB.
    envelope = 0.01f;
    setParam (id ("dynAdvDetect"), 1.0f);
    // At -20 dB the input is 10 over the threshold of -30, giving -30 + 10 / 4 = -27.5. Read as a
    // peak, -40 dB lies below the threshold and stays at unity. The two places are 64 pixels apart
    // in the 192 wide box, so one dot cannot satisfy both checks.
    const auto rmsPoint = compressorOperatingPoint (box, 0.01f, true, -30.0f, 4.0f, 0.0f);
    const auto peakPoint = compressorOperatingPoint (box, 0.01f, false, -30.0f, 4.0f, 0.0f);
    EXPECT_EQ (rmsPoint, compressorCurvePoint (box, -20.0f, -27.5f));
    EXPECT_TRUE (isWhiteAt (rmsPoint));
    EXPECT_FALSE (isWhiteAt (peakPoint));

    setParam (id ("dynAdvDetect"), 0.0f);
    EXPECT_TRUE (isWhiteAt (peakPoint));
    EXPECT_FALSE (isWhiteAt (rmsPoint));

    envelope = 0.0f;
    EXPECT_EQ (compressorOperatingPoint (box, 0.0f, false, -30.0f, 4.0f, 0.0f),
               juce::Point<float> ((float) box.getX(), (float) box.getY() + 110.0f));
}

//==============================================================================
TEST_F (CompressorEditorTest, ScopeTracesKeepEachColumnsExtremesAtMostTwoPointsAColumn)
{
    ScopeRing ring;
    const juce::Rectangle<int> box { 10, 20, 100, 110 };
    // Full scale is 44 % of the height either side of the middle, here 48.4 pixels around y = 75.
    // Since y grows downwards, a positive sample has the smaller y.
    const float centre = 20.0f + 55.0f, fullScale = 0.44f * 110.0f;

    // Oldest first: a quiet ramp above 0 with one spike up, one spike down, an overload and a NaN.
    for (int i = 0; i < ScopeRing::size; ++i)
    {
        float s = 0.05f + 0.1f * (float) (i % 7) / 7.0f;
        if (i == 1000) s = 1.0f;
        if (i == 2000) s = -0.8f;
        if (i == 3000) s = 5.0f;
        if (i == 3500) s = std::numeric_limits<float>::quiet_NaN();
        ring.push (s);
    }

    // About 41 samples share each of the 100 columns, and only a column's lowest and highest may
    // remain. They keep their time order, so x never steps back along the trace.
    const auto points = ringTracePoints (ring, box);
    std::vector<int> perColumn ((size_t) box.getWidth(), 0);
    float top = 1.0e9f, bottom = -1.0e9f;
    for (size_t i = 0; i < points.size(); ++i)
    {
        // The right edge (the newest sample) belongs to the last column.
        const int column = std::min ((int) std::floor (points[i].x) - box.getX(), box.getWidth() - 1);
        ASSERT_GE (column, 0);
        ++perColumn[(size_t) column];
        if (i > 0)
        {
            EXPECT_GE (points[i].x, points[i - 1].x);
        }
        EXPECT_TRUE (std::isfinite (points[i].y));
        top = std::min (top, points[i].y);
        bottom = std::max (bottom, points[i].y);
    }

    for (int count : perColumn)
        EXPECT_LE (count, 2);

    // The spikes survive the thinning; the overload is drawn at full scale, the NaN as silence.
    const auto has = [&] (float x, float y)
    {
        return std::any_of (points.begin(), points.end(), [&] (auto p) { return std::abs (p.x - x) < 1.0e-3f && std::abs (p.y - y) < 1.0e-3f; });
    };
    // The oldest sample lies on the left edge and the newest, number 4095, on the right edge.
    // Sample 1000 lands at x = 34.42, so points keep their exact position inside a column instead
    // of snapping to its edge.
    const auto xOf = [&] (int i) { return 10.0f + 100.0f * (float) i / 4095.0f; };
    EXPECT_TRUE (has (xOf (1000), centre - fullScale));
    EXPECT_TRUE (has (xOf (2000), centre + 0.8f * fullScale));
    EXPECT_TRUE (has (xOf (3000), centre - fullScale));
    EXPECT_TRUE (has (xOf (3500), centre));
    EXPECT_FLOAT_EQ (top, centre - fullScale);
    EXPECT_FLOAT_EQ (bottom, centre + 0.8f * fullScale);

    // Drawn as one upright stroke per column, spanning its points.
    const auto strokes = ringTraceStrokes (points, box, 1.2f);
    EXPECT_LE (strokes.size(), (size_t) box.getWidth());
    // Each point must lie within some stroke, so joining a column's points into a rectangle loses
    // no peak. The right side is exclusive, as columns sit side by side, while top and bottom both
    // count.
    for (const auto& p : points)
        EXPECT_TRUE (std::any_of (strokes.begin(), strokes.end(), [&] (const auto& r)
                                  { return r.getX() <= p.x && p.x < r.getRight() && r.getY() <= p.y && p.y <= r.getBottom(); }));

    // No width, nothing to draw.
    EXPECT_TRUE (ringTracePoints (ring, box.withWidth (0)).empty());
}

TEST_F (CompressorEditorTest, AnIdleTickRepaintsNothingAndNewSamplesRepaintTheirScope)
{
    auto overlay = open();
    const auto displays = compressorDisplays (overlay->contentBounds());
    auto& dynamics = processor.engine.slots[slot].dynamics;

    // Opening and attaching may have marked areas already, so they are dropped first. The area
    // adds up over ticks until it is cleared, which lets one check cover two idle ticks.
    overlay->clearTickRepaintArea();
    overlay->timerCallback();
    overlay->timerCallback();
    EXPECT_TRUE (overlay->getTickRepaintArea().isEmpty());

    // One sample in a single channel must be enough to repaint the scope. The second input channel
    // and the first output channel are used, so watching just one channel of a pair would not pass
    // both checks.
    dynamics.compInRings[1].push (0.5f);
    overlay->timerCallback();
    EXPECT_EQ (overlay->getTickRepaintArea().getBounds(), displays.inScope);

    overlay->clearTickRepaintArea();
    dynamics.compOutRings[0].push (0.5f);
    overlay->timerCallback();
    EXPECT_EQ (overlay->getTickRepaintArea().getBounds(), displays.outScope);

    overlay->clearTickRepaintArea();
    dynamics.compressor[0].envelope = 0.3f;
    overlay->timerCallback();
    EXPECT_EQ (overlay->getTickRepaintArea().getBounds(), displays.curveBox);

    // A curve setting repaints its cell and the curve.
    overlay->clearTickRepaintArea();
    setParam (id ("dynAdvKnee"), 12.0f);
    overlay->timerCallback();
    // The bounds of the repaint area are compared, so this is the smallest rectangle around the
    // curve box and the knee's cell, not proof that the space between them was left alone.
    EXPECT_EQ (overlay->getTickRepaintArea().getBounds(), displays.curveBox.getUnion (overlay->rowCellBounds (CompRows::knee)));

    // The envelope still holds 0.3 and the knee 12, yet this tick must be idle: a repaint follows
    // a change from the last tick, not a value other than the default.
    overlay->clearTickRepaintArea();
    overlay->timerCallback();
    EXPECT_TRUE (overlay->getTickRepaintArea().isEmpty());
}

//==============================================================================
TEST_F (CompressorEditorTest, OnlyTheModesKnobsTakeDropsAndItsPills)
{
    auto overlay = open();
    const auto positionOf = [&] (int row) { return overlay->getKnob (row).getBounds().getCentre(); };
    // The hovered row has to be read between enter and exit, and the exit ends the drag so that
    // one probe does not affect the next. A result of -1 means no row takes the drop.
    const auto dropAt = [&] (juce::Point<int> at)
    {
        const auto details = Testing::dropDetails ("modsrc:2", at);
        overlay->itemDragEnter (details);
        const int hovered = overlay->getHoveredDropRow();
        overlay->itemDragExit (details);
        return hovered;
    };

    // Grid position 2 holds Thresh in Normal mode and Depth in OTT mode; the pills take none.
    const auto thresholdPlace = positionOf (CompRows::threshold);
    const auto detectPill = overlay->getKnob (CompRows::detect).getBounds();
    EXPECT_EQ (dropAt (thresholdPlace), CompRows::threshold);
    EXPECT_EQ (dropAt (detectPill.getCentre()), -1);

    setParam (id ("dynAdvMode"), 1.0f);
    // The grid follows a parameter change on the tick, so without this call the drop would still
    // be tested against the Normal layout.
    overlay->timerCallback();
    EXPECT_EQ (dropAt (thresholdPlace), CompRows::ottDepth);

    overlay->itemDropped (Testing::dropDetails ("modsrc:2", thresholdPlace));
    // The drop stores the row's modulation destination number, which comes from the row's spec and
    // need not equal the grid row.
    EXPECT_FLOAT_EQ (rawValue ("mod0DestParam"), (float) overlay->getRowSpec (CompRows::ottDepth).modDestRow);

    // Where the hidden Detect pill lay, a press on the panel toggles nothing.
    Mouse::click (*overlay, detectPill.getCentre().toFloat());
    EXPECT_FLOAT_EQ (rawValue (id ("dynAdvDetect")), 0.0f);
    // The slot is still attached, so the press counted as inside the panel and did not close the
    // editor.
    EXPECT_EQ (overlay->getSlot(), slot);
}

// Another dynamics kind in the same slot is enough to close the editor on the next tick. The slot
// becomes -1 and the OTT query must answer false with no slot to read from.
TEST_F (CompressorEditorTest, ClosesWhenTheSlotStopsBeingAnAdvancedCompressor)
{
    auto overlay = open();
    setParam (id ("dynKind"), 0.0f);
    overlay->timerCallback();
    EXPECT_EQ (overlay->getSlot(), -1);
    EXPECT_FALSE (overlay->isOttMode());
}
} // namespace
} // namespace Thudvane
