// The module editors' pure pieces: frame and layout rectangles at and below the caps, the
// modulation offset, value texts, the modulation-source drag description and the knob tables.

#include "overlays/AdvancedReverbEditorLayout.h"
#include "overlays/BitcrusherEditorLayout.h"
#include "overlays/ClipperEditorLayout.h"
#include "overlays/OverlayGeometry.h"
#include "parameters/ModDestination.h"
#include "parameters/ParameterLayout.h"
#include "ui/ModSourceDrag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>

namespace Thudvane
{
namespace
{
using Rect = juce::Rectangle<int>;

//==============================================================================
struct PanelCase
{
    // Goes into SCOPED_TRACE in the loop below, so a failing rectangle is reported with the name
    // of its case.
    const char* what;
    // A pointer to the accessor, called in the loop. The rectangles after the offset are expected
    // results, in the same window coordinates that the panel is placed in.
    const OverlayFrameSpec& (*spec)();
    int width, height;
    juce::Point<int> offset;
    Rect panel, closeBox, titleBar, content;
};

TEST (OverlayFrameGeometry, PanelCloseBoxTitleBarAndContentFollowSizeCapsAndOffset)
{
    // Worked for the clipper at its cap: 660 x 360 less 20 on each side gives the 620 x 320 panel.
    // The content lies 18 inside it and below the 36 high title bar, so it starts at 20 + 18 = 38
    // and 20 + 36 + 18 = 74 and measures 584 x 248. The close box ends 10 short of the right edge:
    // 640 - 10 - 24 = 606. In tiny windows the content size stops at 0, while the title bar and
    // close box keep their full heights and may reach outside the panel.
    const PanelCase cases[] = {
        { "clipper at its cap", clipperFrameSpec, 660, 360, {}, { 20, 20, 620, 320 }, { 606, 30, 24, 24 },
          { 20, 20, 620, 36 }, { 38, 74, 584, 248 } },
        { "clipper in a larger window is centred", clipperFrameSpec, 1000, 800, {}, { 190, 240, 620, 320 },
          { 776, 250, 24, 24 }, { 190, 240, 620, 36 }, { 208, 294, 584, 248 } },
        { "clipper below its cap keeps a 20 px margin", clipperFrameSpec, 500, 300, {}, { 20, 20, 460, 260 },
          { 446, 30, 24, 24 }, { 20, 20, 460, 36 }, { 38, 74, 424, 188 } },
        { "odd sizes truncate the halves", clipperFrameSpec, 501, 301, {}, { 20, 20, 461, 261 },
          { 447, 30, 24, 24 }, { 20, 20, 461, 36 }, { 38, 74, 425, 189 } },
        { "the drag offset moves everything", clipperFrameSpec, 660, 360, { 15, -7 }, { 35, 13, 620, 320 },
          { 621, 23, 24, 24 }, { 35, 13, 620, 36 }, { 53, 67, 584, 248 } },
        { "a 100 px window leaves no content height", clipperFrameSpec, 660, 100, {}, { 20, 20, 620, 60 },
          { 606, 30, 24, 24 }, { 20, 20, 620, 36 }, { 38, 74, 584, 0 } },
        { "reverb at its cap", advancedReverbFrameSpec, 900, 780, {}, { 20, 20, 860, 740 }, { 846, 30, 24, 24 },
          { 20, 20, 860, 40 }, { 36, 76, 828, 668 } },
        { "bitcrusher at its cap", bitcrusherFrameSpec, 820, 660, {}, { 20, 20, 780, 620 }, { 766, 30, 24, 24 },
          { 20, 20, 780, 40 }, { 36, 76, 748, 548 } },
        { "bitcrusher in a tiny window", bitcrusherFrameSpec, 60, 50, {}, { 20, 20, 20, 10 }, { 6, 30, 24, 24 },
          { 20, 20, 20, 40 }, { 36, 76, 0, 0 } },
        { "a window smaller than the margins gives an empty panel", clipperFrameSpec, 30, 30, {}, { 15, 15, 0, 0 },
          { -19, 25, 24, 24 }, { 15, 15, 0, 36 }, { 33, 69, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto& spec = c.spec();
        // The three calls below take this computed panel, not the expected one, so a wrong panel
        // can make their checks fail as well. Look at the panel's own failure first.
        const auto panel = overlayPanelBounds (c.width, c.height, c.offset, spec);
        EXPECT_EQ (panel, c.panel);
        EXPECT_EQ (overlayCloseBoxBounds (panel, spec), c.closeBox);
        EXPECT_EQ (overlayTitleBarBounds (panel, spec), c.titleBar);
        EXPECT_EQ (overlayContentBounds (panel, spec), c.content);
    }
}

TEST (OverlayFrameGeometry, LabelStripAndValueBoxShrinkWithTheCell)
{
    struct Case
    {
        const char* what;
        const OverlayFrameSpec& (*spec)();
        Rect cell, label, box;
    };

    // The clipper's label is 10 in from each side and 2 down, and its value box ends 2 above the
    // cell's bottom: 74 + 124 - 2 - 16 = 180. In a cell 30 high the label keeps its 15 and ends at
    // 17, which leaves the box 28 - 17 = 11. In a cell 10 high the label itself drops to 10 - 4 =
    // 6 and the box to 0.
    const Case cases[] = {
        { "clipper cell at the cap", clipperFrameSpec, { 38, 74, 146, 124 }, { 48, 76, 126, 15 }, { 57, 180, 108, 16 } },
        { "reverb SPACE cell at the cap", advancedReverbFrameSpec, { 46, 202, 202, 157 }, { 52, 204, 190, 17 },
          { 65, 339, 164, 18 } },
        { "bitcrusher QUANTIZER cell at the cap", bitcrusherFrameSpec, { 46, 108, 242, 51 }, { 52, 110, 230, 16 },
          { 68, 140, 198, 17 } },
        { "a cell too low for a full box", clipperFrameSpec, { 0, 0, 146, 30 }, { 10, 2, 126, 15 }, { 19, 17, 108, 11 } },
        { "a cell lower than the label cap", clipperFrameSpec, { 0, 0, 146, 10 }, { 10, 2, 126, 6 }, { 19, 8, 108, 0 } },
        { "an empty cell", clipperFrameSpec, { 5, 5, 0, 0 }, { 15, 7, 0, 0 }, { 15, 7, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (overlayLabelBounds (c.cell, c.spec()), c.label);
        EXPECT_EQ (overlayValueBoxBounds (c.cell, c.spec()), c.box);
    }
}

//==============================================================================
struct ControlCase
{
    // The row is an index into the editor's knobs, counted from 0 along each line and then on to
    // the next line or section.
    int row;
    Rect cell, control;
};

// Checks one editor's pair of layout functions. Both take the whole content rectangle and the row,
// so the control is compared without going through the cell that was just checked. A row past the
// last one is expected to give two empty rectangles.
void expectLayout (Rect (*cellOf) (Rect, int), Rect (*controlOf) (Rect, int), Rect content,
                   std::initializer_list<ControlCase> cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("row " + std::to_string (c.row));
        EXPECT_EQ (cellOf (content, c.row), c.cell);
        EXPECT_EQ (controlOf (content, c.row), c.control);
    }
}

TEST (ClipperEditorLayout, FourColumnsTwoLinesAtAndBelowTheCap)
{
    // 660 x 360: cells 146 x 124, knobs 126 x 89.
    expectLayout (clipperCellBounds, clipperKnobBounds, { 38, 74, 584, 248 },
                  { { 0, { 38, 74, 146, 124 }, { 48, 91, 126, 89 } },
                    { 3, { 476, 74, 146, 124 }, { 486, 91, 126, 89 } },
                    { 4, { 38, 198, 146, 124 }, { 48, 215, 126, 89 } },
                    { 7, { 476, 198, 146, 124 }, { 486, 215, 126, 89 } },
                    { 8, {}, {} } });

    // A 100 px high window: no content height, so the knobs get no height.
    expectLayout (clipperCellBounds, clipperKnobBounds, { 38, 74, 584, 0 },
                  { { 1, { 184, 74, 146, 0 }, { 194, 91, 126, 0 } }, { 6, { 330, 74, 146, 0 }, { 340, 91, 126, 0 } } });
}

TEST (AdvancedReverbEditorLayout, SectionsAndCellsAtTheCap)
{
    const Rect content { 36, 76, 828, 668 };
    // The graphic has a fixed height of 84 and three gaps of 10 separate the sections. The
    // remaining 668 - 84 - 30 = 554 is shared out as 199 + 166 + 189, which is why the bottom edge
    // checked below meets the content's exactly.
    const auto sections = advancedReverbSections (content);
    EXPECT_EQ (sections.graphic, Rect (36, 76, 828, 84));
    EXPECT_EQ (sections.space, Rect (36, 170, 828, 199));
    EXPECT_EQ (sections.colour, Rect (36, 379, 828, 166));
    EXPECT_EQ (sections.output, Rect (36, 555, 828, 189));
    EXPECT_EQ (sections.output.getBottom(), content.getBottom()); // the sections fill the content

    // Cells start 10 in from the section's side and 32 below its top, and end 10 above its bottom,
    // so SPACE gives 199 - 42 = 157. Rows 0 to 3 share 808 as four cells of 202; the two sections
    // after it have three cells each, 808 / 3 = 269 with the remainder dropped. A knob is 39 lower
    // than its cell.
    expectLayout (advancedReverbCellBounds, advancedReverbControlBounds, content,
                  { { 0, { 46, 202, 202, 157 }, { 54, 221, 186, 118 } },
                    { 3, { 652, 202, 202, 157 }, { 660, 221, 186, 118 } },
                    { 4, { 46, 411, 269, 124 }, { 54, 430, 253, 85 } },
                    { 6, { 584, 411, 269, 124 }, { 592, 430, 253, 85 } },
                    { 7, { 46, 587, 269, 147 }, { 54, 606, 253, 108 } },
                    // The Trigger pill: 24 high, centred in the knob's place.
                    { 9, { 584, 587, 269, 147 }, { 592, 648, 253, 24 } },
                    { 10, {}, {} } });
}

TEST (AdvancedReverbEditorLayout, AContentOf114OrLessLeavesOnlyTheGraphic)
{
    // The limit is the fixed graphic and its gaps: 84 + 3 * 10 = 114. From there down nothing is
    // left to share, and the heights must stop at 0 instead of turning negative. The graphic keeps
    // its 84 even when the content has no height.
    for (const int contentHeight : { 114, 100, 0 })
    {
        SCOPED_TRACE (contentHeight);
        const Rect content { 36, 76, 828, contentHeight };
        const auto sections = advancedReverbSections (content);
        EXPECT_EQ (sections.graphic.getHeight(), 84);
        EXPECT_EQ (sections.space.getHeight(), 0);
        EXPECT_EQ (sections.colour.getHeight(), 0);
        EXPECT_EQ (sections.output.getHeight(), 0);

        for (int row = 0; row < 10; ++row)
        {
            EXPECT_EQ (advancedReverbCellBounds (content, row).getHeight(), 0) << "row " << row;
            EXPECT_EQ (advancedReverbControlBounds (content, row).getHeight(), 0) << "row " << row;
        }
    }
}

TEST (BitcrusherEditorLayout, SectionsAndCellsAtTheCap)
{
    const Rect content { 36, 76, 748, 548 };
    // Three gaps of 10 leave 548 - 30 = 518, divided as 93 + 176 + 113 + 136.
    const auto sections = bitcrusherSections (content);
    EXPECT_EQ (sections.quantizer, Rect (36, 76, 748, 93));
    EXPECT_EQ (sections.resampler, Rect (36, 179, 748, 176));
    EXPECT_EQ (sections.filter, Rect (36, 365, 748, 113));
    EXPECT_EQ (sections.master, Rect (36, 488, 748, 136));
    EXPECT_EQ (sections.master.getBottom(), content.getBottom());

    // Rows 0 to 2 are the quantizer, 3 to 8 the resampler in two lines, 9 to 12 the filter and 13
    // to 15 the master. Each resampler line is (176 - 42) / 2 = 67 high, and a knob gets 37 less
    // than its cell, here 30. A 24 high pill is centred in that place: row 5 has 229 to 259, so it
    // starts at 232. Where the place is lower than 24, as in row 1, the pill takes the place's
    // height.
    expectLayout (bitcrusherCellBounds, bitcrusherControlBounds, content,
                  { { 0, { 46, 108, 242, 51 }, { 54, 126, 226, 14 } },
                    // The DC Shift pill is only 14 high here.
                    { 1, { 288, 108, 242, 51 }, { 296, 126, 226, 14 } },
                    { 3, { 46, 211, 242, 67 }, { 54, 229, 226, 30 } },
                    { 5, { 530, 211, 242, 67 }, { 538, 232, 226, 24 } },
                    { 6, { 46, 278, 242, 67 }, { 54, 296, 226, 30 } },
                    { 8, { 530, 278, 242, 67 }, { 538, 296, 226, 30 } },
                    { 9, { 46, 397, 182, 71 }, { 54, 415, 166, 34 } },
                    { 12, { 592, 397, 182, 71 }, { 600, 420, 166, 24 } },
                    { 13, { 46, 520, 242, 94 }, { 54, 538, 226, 57 } },
                    { 15, { 530, 520, 242, 94 }, { 538, 538, 226, 57 } },
                    { 16, {}, {} } });
}

TEST (BitcrusherEditorLayout, A700By500WindowFlattensQuantizerAndFilterKnobs)
{
    const auto& spec = bitcrusherFrameSpec();
    const auto content = overlayContentBounds (overlayPanelBounds (700, 500, {}, spec), spec);
    // An ASSERT, because the knob heights below are worked out for this content height and would
    // mean nothing with another.
    ASSERT_EQ (content, Rect (36, 76, 628, 388));

    // With a knob 37 lower than its cell, the resampler's cells are 39 high for a knob of 2 and
    // the master's 53 for a knob of 16. The quantizer and filter cells are 37 or lower, so their
    // knobs stop at 0.
    const struct { int row; int knobHeight; } cases[] = { { 0, 0 }, { 2, 0 }, { 3, 2 }, { 8, 2 }, { 9, 0 }, { 11, 0 }, { 13, 16 } };
    for (const auto& c : cases)
        EXPECT_EQ (bitcrusherControlBounds (content, c.row).getHeight(), c.knobHeight) << "row " << c.row;

    // The label and value strips are still there.
    const auto cell = bitcrusherCellBounds (content, 0);
    EXPECT_GT (overlayLabelBounds (cell, spec).getHeight(), 0);
    EXPECT_GT (overlayValueBoxBounds (cell, spec).getHeight(), 0);
}

//==============================================================================
TEST (AdvancedReverbEditorLayout, DecayCurveStartsOnTheCentreLineAndDiesAway)
{
    const Rect graphic { 36, 76, 828, 84 };
    // The middle of the strip: its top at 76 plus half of its height of 84.
    const float centreY = 76.0f + 42.0f;

    // The largest distance from the centre line allowed at t, where t runs from 0 to 1 across the
    // strip. 35.28 is 0.42 of the height of 84.
    const auto envelopeAt = [] (float damping, float t) { return 35.28f * std::exp (-damping * t); };
    // Counts how often the curve crosses the centre line: neighbouring points on opposite sides
    // have a negative product. The count starts at the pair 1 and 2, since point 0 lies on the
    // line and belongs to neither side.
    const auto signChanges = [centreY] (const auto& points)
    {
        int changes = 0;
        for (size_t i = 2; i < points.size(); ++i)
            if ((points[i].y - centreY) * (points[i - 1].y - centreY) < 0.0f)
                ++changes;
        return changes;
    };

    struct Case
    {
        float size, decay, damping;
        int wiggles;
    };

    // Size 0 / Decay 100: the slowest fall and the fewest wiggles (6 rad across the strip);
    // Size 100 / Decay 0: the fastest fall and the most (16 rad).
    for (const auto& c : { Case { 0.0f, 100.0f, 1.5f, 1 }, Case { 100.0f, 0.0f, 7.5f, 5 } })
    {
        SCOPED_TRACE ("size " + std::to_string (c.size));
        const auto points = advancedReverbCurve (graphic, c.size, c.decay);
        // 97 points make 96 equal steps, so point 48 is exactly half way. The ASSERT must precede
        // the fixed indexes used below.
        ASSERT_EQ (points.size(), 97u);
        EXPECT_FLOAT_EQ (points.front().x, 36.0f);
        EXPECT_FLOAT_EQ (points.front().y, centreY);
        EXPECT_FLOAT_EQ (points.back().x, 36.0f + 828.0f);
        EXPECT_FLOAT_EQ (points[48].x, 36.0f + 414.0f);
        EXPECT_LT (points[1].y, centreY); // rises first

        // The margin of 0.001 is for float rounding where the curve touches its envelope.
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_LE (std::abs (points[i].y - centreY), envelopeAt (c.damping, (float) i / 96.0f) + 1.0e-3f) << i;

        // A sine crosses zero at multiples of pi. Within 6 rad after the start that happens once,
        // at 3.14, and within 16 rad five times, the last at 15.7.
        EXPECT_EQ (signChanges (points), c.wiggles);
    }

    // A third of the way across, the short decay has fallen to about 8 % of the height, the long
    // one has not.
    const auto fast = advancedReverbCurve (graphic, 100.0f, 0.0f);
    const auto slow = advancedReverbCurve (graphic, 0.0f, 100.0f);
    float fastLate = 0.0f, slowLate = 0.0f;
    // Point 32 is at t = 32 / 96, a third. There the fast envelope is exp(-7.5 / 3) = 0.082, just
    // under the 0.083 checked below, while the slow one is still exp(-1.5 / 3) = 0.61.
    for (size_t i = 32; i < 97; ++i)
    {
        fastLate = std::max (fastLate, std::abs (fast[i].y - centreY));
        slowLate = std::max (slowLate, std::abs (slow[i].y - centreY));
    }
    EXPECT_LE (fastLate, 0.083f * 35.28f);
    EXPECT_GT (slowLate, 0.3f * 35.28f);
}

//==============================================================================
TEST (OverlayModulation, OffsetScalesWithTheRoomAndClampsTheReach)
{
    // A positive m is a share of the room above v and a negative m a share of the room below it:
    // at v = 0.8 these are 0.5 * 0.2 = 0.1 and -0.5 * 0.8 = -0.4. m is limited to -1 to 1, so v
    // plus the offset stays within 0 to 1. At either end, a push further outwards gives 0.
    const struct { double v, m, offset; } cases[] = {
        { 0.8, 0.5, 0.1 },   // half the room above
        { 0.8, -0.5, -0.4 }, // half the room below
        { 0.5, 1.0, 0.5 },   // +1 reaches the top
        { 0.5, -1.0, -0.5 }, // -1 reaches the bottom
        { 0.3, 2.5, 0.7 },   // larger magnitudes clamp at the top
        { 0.3, -4.0, -0.3 }, // and at the bottom
        { 0.3, 0.0, 0.0 },
        { 0.0, -0.5, 0.0 },
        { 1.0, 0.5, 0.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (overlayModulationOffset (c.v, c.m), c.offset, 1.0e-12) << "v " << c.v << " m " << c.m;
}

TEST (OverlayValueText, TwoDecimalsBelowTenThenNoneAndTheUnitAsGiven)
{
    // Trailing zeros and a bare decimal point are dropped, so 12.0 becomes 12, while 123.5 keeps
    // its decimal. The unit is appended as it stands, which is why some of them bring their own
    // leading space.
    const struct { double value; const char* unit; const char* text; } cases[] = {
        { 3.25, " dB", "3.25 dB" }, { 12.0, "%", "12%" },        { 123.5, " ms", "123.5 ms" },
        { -0.5, " dB", "-0.5 dB" }, { 20000.0, " Hz", "20000 Hz" }, { 0.0, "%", "0%" },
        { -24.0, " dB", "-24 dB" }, { 4.0, "", "4" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (overlayNumberText (c.value, c.unit), juce::String (c.text));
}

TEST (BitcrusherEditorLayout, ResolutionTextShowsBitsOrDashesAtTheTop)
{
    // The value is rounded to whole bits before the choice: 24.49 still reads 24, and 24.5 rounds
    // to 25, which shows the dashes.
    const struct { float bits; const char* text; } cases[] = {
        { 25.0f, "--" }, { 24.5f, "--" }, { 24.49f, "24" }, { 24.0f, "24" }, { 16.0f, "16" }, { 1.0f, "1" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (bitcrusherResolutionText (c.bits), juce::String (c.text)) << c.bits;
}

//==============================================================================
TEST (ModSourceDrag, AcceptsOnlyTheTwelveSources)
{
    // 0 stands for no source. The number must be plain digits up to the end, so a sign, a space or
    // a trailing letter rejects the text, and the prefix is case sensitive. 4294967297 is 2^32 + 1
    // and would come out as source 1 if it wrapped round in 32 bits.
    const struct { const char* description; int source; } cases[] = {
        { "modsrc:1", 1 },   { "modsrc:6", 6 },   { "modsrc:12", 12 }, { "modsrc:0", 0 },  { "modsrc:13", 0 },
        { "modsrc:", 0 },    { "modsrc:-1", 0 },  { "modsrc:3x", 0 },  { "modsrc: 3", 0 }, { "modsrc:4294967297", 0 },
        { "MODSRC:3", 0 },   { "mod:3", 0 },      { "", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseModSourceDrag (c.description), c.source) << c.description;

    // The round trip ties the maker to the parser, so the two cannot drift apart in prefix or
    // numbering.
    for (int source = 1; source <= 12; ++source)
        EXPECT_EQ (parseModSourceDrag (makeModSourceDragDescription ((ModSource) source)), source);
}

//==============================================================================
TEST (OverlayKnobTables, RowsNameExistingParametersAndTheirOwnModulationRows)
{
    struct Table
    {
        const char* name;
        std::span<const OverlayKnobSpec> rows;
        // Rows that cannot be modulated. They must hold -1 as their destination; a row missing
        // from this list must name a real one.
        std::vector<int> fixedRows;
    };

    const Table tables[] = {
        { "clipper", clipperKnobTable, {} },
        { "advanced reverb", advancedReverbKnobTable, { 0, 9 } },
        { "bitcrusher", bitcrusherKnobTable, { 1, 5, 7, 9, 12 } },
    };

    for (const auto& table : tables)
    {
        for (int row = 0; row < (int) table.rows.size(); ++row)
        {
            const auto& spec = table.rows[(size_t) row];
            SCOPED_TRACE (std::string (table.name) + " row " + std::to_string (row) + " " + spec.idSuffix);

            // A negative offset would mean that the slot has no parameter with this suffix.
            EXPECT_GE (slotParameterOffset (spec.idSuffix), 0);

            const bool fixed = std::find (table.fixedRows.begin(), table.fixedRows.end(), row) != table.fixedRows.end();
            if (fixed)
                EXPECT_EQ (spec.modDestRow, -1);
            else
            {
                // Stops the test before a negative row is used as an index on the next line. The
                // names are then compared as text, so a row that is valid but belongs to another
                // knob fails too.
                ASSERT_GE (spec.modDestRow, 0);
                EXPECT_STREQ (kModDestinations[spec.modDestRow].parameterName, spec.idSuffix);
            }
        }
    }

    // The rows the modulation table has always given these knobs (saved modulations point at them).
    EXPECT_EQ (clipperKnobTable[0].modDestRow, Thudvane::modRow ("utilClipInputGain"));
    EXPECT_EQ (advancedReverbKnobTable[1].modDestRow, Thudvane::modRow ("utilAdvReverbSize"));
    EXPECT_EQ (bitcrusherKnobTable[0].modDestRow, Thudvane::modRow ("utilCrushBits"));
    EXPECT_EQ (bitcrusherKnobTable[15].modDestRow, Thudvane::modRow ("utilCrushOutput"));
}
} // namespace
} // namespace Thudvane
