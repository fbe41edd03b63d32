// The EQ editor's pure geometry and texts: the areas of both modes at the cap and beyond it, band
// row heights and inner layouts, header boxes, captions, the main strip, the band model's rules
// and every value text.

#include "overlays/EqEditorLayout.h"
#include "overlays/EqEditorModel.h"
#include "overlays/EqTestTypes.h"
#include "parameters/ModuleTypes.h"

#include <gtest/gtest.h>

namespace Thudvane
{
namespace
{
using R = juce::Rectangle<int>;

using namespace EqTestTypes;

// The window leaves 20 px on each side in the first case (1080 - 40 by 620 - 40); in the larger
// one the same 1040 x 580 holds as a cap. Expected areas are written from the panel's corner, so
// one set of numbers serves both windows.
TEST (EqEditorLayoutTest, AreasAtTheCapInBothModes)
{
    // A 1080 x 620 window, and a larger one that centres the same panel.
    for (const auto window : { R (0, 0, 1080, 620), R (0, 0, 1400, 900) })
    {
        SCOPED_TRACE (window.toString());
        const auto panel = overlayPanelBounds (window.getWidth(), window.getHeight(), {}, eqFrameSpec());
        // The rectangles below hold for this panel size alone, so a wrong size stops the test here
        // instead of failing on each of them.
        ASSERT_EQ (panel.getWidth(), 1040);
        ASSERT_EQ (panel.getHeight(), 580);
        const int px = panel.getX(), py = panel.getY();

        // Across, 6 + 810 + a gap of 8 + 210 + 6 fill the 1040. Down, 50 + 383 + 44 reach 477, and
        // after a gap of 10 the 93 px main strip ends on the panel's bottom edge at 580.
        const auto advanced = eqEditorAreas (panel, false);
        EXPECT_EQ (advanced.graph, R (px + 6, py + 50, 810, 383));
        EXPECT_EQ (advanced.keyboardStrip, R (px + 6, py + 433, 810, 44));
        EXPECT_EQ (advanced.rows, R (px + 824, py + 50, 210, 383));
        EXPECT_EQ (advanced.mainStrip, R (px + 6, py + 487, 1028, 93));

        // With the rows under the keyboard strip the graph gains the full 1028 width and gives up
        // 150 px of height: 128 for the rows, 12 above them and 10 more below them than in
        // Advanced mode.
        const auto easy = eqEditorAreas (panel, true);
        EXPECT_EQ (easy.graph, R (px + 6, py + 50, 1028, 233));
        EXPECT_EQ (easy.keyboardStrip, R (px + 6, py + 283, 1028, 44));
        EXPECT_EQ (easy.rows, R (px + 6, py + 339, 1028, 128));
        EXPECT_EQ (easy.mainStrip, advanced.mainStrip);

        // Three buttons of 46 px make the 138 px selector, so button 2 starts at right - 182 + 2 *
        // 46 = right - 90.
        EXPECT_EQ (eqAnalyserSelectorBounds (panel), R (panel.getRight() - 182, py + 12, 138, 20));
        EXPECT_EQ (eqAnalyserButtonBounds (panel, 2), R (panel.getRight() - 90, py + 12, 46, 20));
    }
}

TEST (EqEditorLayoutTest, SmallPanelsShrinkTheGraphToNothingAndKeepTheRowsColumn)
{
    // 200 x 150: too narrow for a graph beside the rows, too low for a graph at all.
    const R panel (10, 10, 200, 150);
    // The width left for the graph is 200 - 12 - 8 - 210 = -30 and the height is 67 - 10 - 44 - 60
    // = -47; both are held at 0, as a negative size must not reach a component. The rows keep
    // their 210 px even though that passes the panel's right edge.
    const auto advanced = eqEditorAreas (panel, false);
    EXPECT_EQ (advanced.graph, R (16, 60, 0, 0));
    EXPECT_EQ (advanced.rows, R (24, 60, 210, 0));
    EXPECT_EQ (advanced.mainStrip, R (16, 67, 188, 93));

    // The rows start at 60 + 0 + 44 + 12 = 116 and keep their 128 px, past the panel's bottom at
    // 160.
    const auto easy = eqEditorAreas (panel, true);
    EXPECT_EQ (easy.graph, R (16, 60, 188, 0));
    EXPECT_EQ (easy.rows, R (16, 116, 188, 128));

    // An empty panel still insets the strip by 6, but its width and height stop at 0 instead of
    // going to -12 and 93.
    const auto empty = eqEditorAreas (R (0, 0, 0, 0), false);
    EXPECT_EQ (empty.mainStrip, R (6, 0, 0, 0));
}

TEST (EqEditorLayoutTest, RowHeightsAndRowPlaces)
{
    // Height depends on the type only while the row is expanded: a collapsed M-Resonator is as low
    // as a collapsed Bell.
    const struct { bool collapsed; int type; int height; } heights[] = {
        { false, bell, 128 },      { false, lowShelf, 128 }, { false, highShelf, 128 }, { false, lowPass, 128 },
        { false, highPass, 128 },  { false, mShape, 200 },   { false, mResonator, 237 }, { true, mResonator, 19 },
        { true, bell, 19 },
    };
    for (const auto& h : heights)
        EXPECT_EQ (eqRowHeight (h.collapsed, h.type), h.height) << h.type << " " << h.collapsed;

    // Advanced rows stack; Easy rows stand side by side in equal columns.
    const int stacked[] = { 128, 19, 237 };
    // In Advanced mode a row's top is the sum of the heights before it, so row 2 starts at 128 +
    // 19 = 147.
    const R content (0, 0, 210, 400);
    EXPECT_EQ (eqRowBounds (false, 0, stacked, content), R (0, 0, 210, 128));
    EXPECT_EQ (eqRowBounds (false, 2, stacked, content), R (0, 147, 210, 237));

    const int easyRows[] = { 128, 128, 128 };
    // Integer division gives 1028 / 3 = 342 per column, so the last one starts at 684 and 2 px
    // stay unused at the right.
    EXPECT_EQ (eqRowBounds (true, 2, easyRows, R (0, 0, 1028, 128)), R (684, 0, 342, 128));

    // The boxes are measured from the row's right edge, 17 px apart: 202 - 51, 202 - 34 and 202 -
    // 17. A row narrowed from 210 to 202 moves them along with its edge.
    EXPECT_EQ (eqRowHeaderBoxes (R (0, 147, 202, 237)).collapse, R (151, 151, 13, 13));
    EXPECT_EQ (eqRowHeaderBoxes (R (0, 147, 202, 237)).bypass, R (168, 151, 14, 13));
    EXPECT_EQ (eqRowHeaderBoxes (R (0, 147, 202, 237)).remove, R (185, 151, 13, 13));
}

TEST (EqEditorLayoutTest, ControlsInsideTheThreeRowHeights)
{
    // Inside margins of 4 the knob row has 202 px, which thirds don't divide evenly: 67, 67 and
    // 68, the last knob taking the remainder up to x = 206. The two boxes share 198 px with a gap
    // of 4, hence 97 each.
    const auto plain = eqBandRowLayout (R (0, 0, 210, 128), bell);
    EXPECT_EQ (plain.freq, R (4, 30, 67, 44));
    EXPECT_EQ (plain.gain, R (71, 30, 67, 44));
    EXPECT_EQ (plain.q, R (138, 30, 68, 44));
    EXPECT_EQ (plain.type, R (6, 102, 97, 22));
    EXPECT_EQ (plain.slope, R (107, 102, 97, 22));
    EXPECT_TRUE (plain.low.isEmpty());
    EXPECT_TRUE (plain.partial.isEmpty());

    // This row starts at y = 128, which shows that the layout is relative to the row: the Type box
    // keeps its offset of 102 and the second knob row sits at 128 + 139 = 267.
    const auto shape = eqBandRowLayout (R (0, 128, 210, 200), mShape);
    EXPECT_EQ (shape.type, R (6, 230, 97, 22));
    EXPECT_EQ (shape.low, R (4, 267, 101, 44));
    EXPECT_EQ (shape.high, R (105, 267, 101, 44));
    EXPECT_TRUE (shape.partial.isEmpty());

    // The second knob row keeps the M-Shape's offset of 139; the extra 37 px of height hold the
    // partial box, which ends 4 px above the row's bottom.
    const auto resonator = eqBandRowLayout (R (0, 0, 210, 237), mResonator);
    EXPECT_EQ (resonator.low, R (4, 139, 101, 44));
    EXPECT_EQ (resonator.partial, R (6, 211, 198, 22));

    // An Easy column is wider; the knob row splits it in thirds.
    const auto column = eqBandRowLayout (R (342, 0, 342, 128), lowPass);
    // The column's inner width is 342 - 8 = 334, so the knobs get 111, 111 and 112 px and Q starts
    // at 346 + 222 = 568.
    EXPECT_EQ (column.freq, R (346, 30, 111, 44));
    EXPECT_EQ (column.q, R (568, 30, 112, 44));
}

TEST (EqEditorLayoutTest, RowDecorAndCaptionsMeetTheControls)
{
    // The two flags are Easy mode and collapsed, in that order. Captions use margins of 8 where
    // the knobs use 4, so 194 px split into 64, 64 and 66, and caption and knob columns differ by
    // a few pixels.
    const auto d = eqBandRowDecor (R (0, 0, 210, 128), false, false, bell);
    EXPECT_EQ (d.body, juce::Rectangle<float> (3.0f, 2.0f, 204.0f, 124.0f));
    EXPECT_EQ (d.dot, juce::Rectangle<float> (10.5f, 6.5f, 6.0f, 6.0f));
    EXPECT_EQ (d.label, R (19, 4, 44, 11));
    EXPECT_EQ (d.typeName, R (63, 4, 106, 11));
    EXPECT_EQ (d.freqCaption, R (8, 18, 64, 69));
    EXPECT_EQ (d.gainCaption, R (72, 18, 64, 69));
    EXPECT_EQ (d.qCaption, R (136, 18, 66, 69));
    EXPECT_EQ (d.typeLabel, R (8, 90, 97, 12));
    EXPECT_EQ (d.slopeLabel, R (105, 90, 97, 12));

    // Caption over the knob's top margin, value box under its bottom.
    const auto caption = eqKnobCaptionLayout (d.freqCaption);
    // The caption area's 69 px are 12 for the caption, 44 for the knob and 13 for the value box.
    // The caption ends at y = 30, where the knob starts, and the knob ends at 74, where the value
    // box starts.
    EXPECT_EQ (caption.caption, R (8, 18, 64, 12));
    EXPECT_EQ (caption.valueBox, R (12, 74, 56, 13));

    // Easy rows have no header boxes, so the header text takes the full width.
    EXPECT_EQ (eqBandRowDecor (R (0, 0, 342, 128), true, false, bell).typeName, R (63, 4, 271, 11));

    // A type without a Gain knob gets an empty rectangle for its caption, so no text is left over
    // an absent knob.
    EXPECT_TRUE (eqBandRowDecor (R (0, 0, 210, 128), false, false, lowPass).gainCaption.isEmpty());
    EXPECT_TRUE (eqBandRowDecor (R (0, 0, 210, 200), false, false, mShape).gainCaption.isEmpty());
    // 127 + 12 = 139, the offset of the Low and High knobs in their row.
    EXPECT_EQ (eqBandRowDecor (R (0, 0, 210, 200), false, false, mShape).lowCaption, R (8, 127, 97, 69));
    EXPECT_EQ (eqBandRowDecor (R (0, 0, 210, 237), false, false, mResonator).highCaption, R (105, 127, 97, 69));

    // A collapsed row: header only.
    const auto collapsed = eqBandRowDecor (R (0, 0, 210, 19), false, true, mResonator);
    EXPECT_EQ (collapsed.label, R (19, 4, 44, 11));
    EXPECT_TRUE (collapsed.freqCaption.isEmpty());
    EXPECT_TRUE (collapsed.lowCaption.isEmpty());
}

TEST (EqEditorLayoutTest, MainStripColumns)
{
    // The main strip of a panel at (20, 20), in absolute coordinates: 20 + 6 and 20 + 487.
    const R strip (26, 507, 1028, 93);
    EXPECT_EQ (eqMainStripHeading (strip), R (26, 507, 1028, 11));

    // Down the column, 14 px lead to the caption, then 12 + 54 + 13 end exactly at the strip's
    // bottom, 600. The value box is inset by 18 on both sides: 257 - 36 = 221.
    const auto first = eqMainStripColumn (strip, 0, 4);
    EXPECT_EQ (first.caption, R (26, 521, 257, 12));
    EXPECT_EQ (first.knob, R (26, 533, 257, 54));
    EXPECT_EQ (first.valueBox, R (44, 587, 221, 13));
    EXPECT_EQ (eqMainStripColumn (strip, 3, 4).knob, R (797, 533, 257, 54));
    // The column count sets the width: three columns are 1028 / 3 = 342 px wide, so column 2
    // starts at 26 + 684 = 710.
    EXPECT_EQ (eqMainStripColumn (strip, 2, 3).knob, R (710, 533, 342, 54));
}

//==============================================================================
TEST (EqBandModelTest, EffectiveTypesFollowTheModeAndTheStoredTypeIsOnlyRead)
{
    // Advanced mode runs the stored type, cut to a whole number: 4.9 is High pass (4). In Easy
    // mode a type the band can't run falls back to Low shelf, Bell or High shelf for bands 0, 1
    // and 2.
    const struct { bool easy; int band; float stored; int effective; } cases[] = {
        { false, 0, (float) mShape, mShape },       { false, 7, (float) lowPass, lowPass },
        { false, 3, 4.9f, highPass },               { true, 0, (float) bell, bell },
        { true, 0, (float) highPass, highPass },    { true, 0, (float) mShape, lowShelf },
        { true, 0, (float) lowPass, lowShelf },     { true, 1, (float) lowPass, bell },
        { true, 1, (float) mResonator, bell },      { true, 2, (float) lowPass, lowPass },
        { true, 2, (float) bell, bell },            { true, 2, (float) mResonator, highShelf },
        { true, 2, (float) lowShelf, highShelf },
    };
    for (const auto& c : cases)
        EXPECT_EQ (eqEffectiveBandType (c.easy, c.band, c.stored), c.effective) << c.easy << " " << c.band << " " << c.stored;

    // What the Easy Type boxes offer: the types each band runs unchanged.
    const struct { int band; std::vector<int> allowed; } offers[] = {
        { 0, { bell, lowShelf, highPass } }, { 1, { bell } }, { 2, { bell, highShelf, lowPass } },
    };
    // Trying all types, not just the allowed ones, also catches a type that is offered by mistake.
    for (const auto& o : offers)
        for (int type = 0; type < eqBandTypeItemCount; ++type)
            EXPECT_EQ (eqEasyModeAllows (o.band, type), std::find (o.allowed.begin(), o.allowed.end(), type) != o.allowed.end())
                << o.band << " " << type;

    // Easy mode ignores the stored count. Advanced mode cuts 5.9 to 5 and clamps the result to
    // 0..16.
    EXPECT_EQ (eqActiveBandCount (true, 11.0f), 3);
    EXPECT_EQ (eqActiveBandCount (false, 5.9f), 5);
    EXPECT_EQ (eqActiveBandCount (false, 40.0f), 16);
    EXPECT_EQ (eqActiveBandCount (false, -2.0f), 0);
    EXPECT_TRUE (eqIsEasyMode (1.0f));
    EXPECT_FALSE (eqIsEasyMode (0.0f));
}

TEST (EqBandModelTest, MainControlsByMode)
{
    // Both modes' lists end in an empty name at the index that equals the mode's count: 4 here, 3
    // in Easy mode.
    const auto& advanced = eqMainControls (false);
    EXPECT_STREQ (advanced[0].name, "eqOffset");
    EXPECT_STREQ (advanced[0].caption, "Drive");
    EXPECT_STREQ (advanced[3].name, "wet");
    EXPECT_STREQ (advanced[4].name, "");
    EXPECT_EQ (eqMainControlCount (false), 4);

    // Index 0 names another parameter than in Advanced mode, so a knob's index alone doesn't tell
    // what it controls.
    const auto& easy = eqMainControls (true);
    EXPECT_STREQ (easy[0].name, "eqFreqOffset");
    EXPECT_STREQ (easy[0].caption, "Offset");
    EXPECT_STREQ (easy[2].caption, "Mix");
    EXPECT_STREQ (easy[3].name, "");
    EXPECT_EQ (eqMainControlCount (true), 3);
}

TEST (EqBandModelTest, Texts)
{
    // Frequencies are multiplied by the factor and then clamped to 20 Hz..20 kHz: 15000 * 2 gives
    // 20.00 kHz, and 12 semitones double 500 to 1.00 kHz. Range values map -30..30 to percent and
    // round down: (-3 + 30) / 60 is 45 %, while 29.9 stays at 99 %. The main texts pick their unit
    // by the parameter's name behind the slot prefix, and only the semitone offset gets a plus
    // sign. Type 9 is out of range and reads as Bell.
    const struct { juce::String text; const char* expected; } texts[] = {
        { eqFrequencyText (1500.0f, 1.0f), "1.50 kHz" },
        { eqFrequencyText (15000.0f, 2.0f), "20.00 kHz" },
        { eqFrequencyText (12.0f, 1.0f), "20 Hz" },
        { eqFrequencyText (440.4f, 1.0f), "440 Hz" },
        { eqFrequencyText (500.0f, eqFreqOffsetFactor (12.0f)), "1.00 kHz" },
        { eqDecibelText (-3.0f), "-3.00 dB" },
        { eqTwoDecimalText (0.7071f), "0.71" },
        { eqRangePercentText (0.0f), "50 %" },
        { eqRangePercentText (-3.0f), "45 %" },
        { eqRangePercentText (29.9f), "99 %" },
        { eqRangePercentText (-45.0f), "0 %" },
        { eqRangePercentText (30.0f), "100 %" },
        { eqMainValueText ("m3_eqFreqOffset", 1.5f), "+1.50 st" },
        { eqMainValueText ("m3_eqFreqOffset", -1.5f), "-1.50 st" },
        { eqMainValueText ("m3_eqFreqOffset", 0.0f), "0.00 st" },
        { eqMainValueText ("m3_eqGainOut", -3.0f), "-3.00 dB" },
        { eqMainValueText ("m3_eqOffset", 6.0f), "6.00 dB" },
        { eqMainValueText ("m3_wet", 100.0f), "100" },
        { eqMainValueText ("m3_wet", 7.5f), "7.5" },
        { eqBandTypeName (mResonator), "M-Resonator" },
        { eqBandTypeName (9), "Bell" },
        { eqTitleText ("M3", false, 3.0f, 0.0f), "M3: Advanced EQ   -   Drive +3.0 dB" },
        { eqTitleText ("M3: Body", true, -0.04f, -1.5f), "M3: Body: Easy EQ   -   Offset -1.50 st" },
        { eqTitleText ("M1", false, -2.5f, 0.25f), "M1: Advanced EQ   -   Drive -2.5 dB   -   Offset +0.25 st" },
    };
    for (const auto& t : texts)
        EXPECT_EQ (t.text, juce::String (t.expected));

    // Only the opening words are pinned, so the rest of a hint can change without touching this
    // test.
    EXPECT_TRUE (eqHintText (true).startsWith ("Drag = freq/gain (hold Shift = fine)"));
    EXPECT_TRUE (eqHintText (false).startsWith ("Double-click = add band / remove a dot"));
}
} // namespace
} // namespace Thudvane
