// The auto filter editor and its envelope picture: geometry at the cap, the type and slope
// selector, the pills' margins, Threshold greyed out under note triggering, the readouts, the
// envelope's shares and labels, and what the tick repaints.

#include "ui/EditorHelpers.h"
#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"
#include "overlays/AutoFilterEditorLayout.h"
#include "overlays/AutoFilterEditorOverlay.h"
#include "overlays/AutoFilterEnvelopeDisplay.h"
#include "parameters/ParameterLayout.h"
#include "support/DrawnTextChecks.h"
#include "support/GuiFixture.h"

namespace Thudvane
{
namespace
{
using Testing::Mouse;
using AutoRows = AutoFilterRows;

using Testing::kUtility;
// The utilKind value open() stores to turn the slot into an auto filter.
constexpr int kAutoFilter = 19;

// Finds the content area as the overlay does, from panel to content with one frame spec, so layout
// tests need no component.
juce::Rectangle<int> contentAt (int width, int height)
{
    const auto& spec = autoFilterFrameSpec();
    return overlayContentBounds (overlayPanelBounds (width, height, {}, spec), spec);
}

class AutoFilterEditorTest : public Testing::GuiTest
{
protected:
    // Zero-based, so the title calls this slot M6.
    static constexpr int slot = 5;

    juce::String id (const char* name) const { return slotParamId (slot, name); }

    // The kind parameters and the size are set before attachToSlot, so the overlay attaches to an
    // auto filter slot and has bounds to lay its rows out in. A test that wants a parameter seen
    // at attach sets it before calling this.
    std::unique_ptr<AutoFilterEditorOverlay> open (int width = 1080, int height = 640)
    {
        setParam (id ("kind"), (float) kUtility);
        setParam (id ("utilKind"), (float) kAutoFilter);
        auto overlay = std::make_unique<AutoFilterEditorOverlay> (processor, uiHost);
        overlay->setSize (width, height);
        overlay->attachToSlot (slot);
        return overlay;
    }
};

//==============================================================================
TEST (AutoFilterEditorLayout, AtTheCapPanelSectionsSelectorAndEnvelopeHaveTheirSizes)
{
    const auto& spec = autoFilterFrameSpec();
    // A margin of 20 px is left on each side: 1080 - 40 = 1040 and 640 - 40 = 600.
    EXPECT_EQ (overlayPanelBounds (1080, 640, {}, spec), juce::Rectangle<int> (20, 20, 1040, 600));

    const auto content = contentAt (1080, 640);
    // The content lies 16 px inside the panel at the left, right and bottom, and 56 px below its
    // top. The fixed rectangles that follow rest on this one, hence the ASSERT.
    ASSERT_EQ (content, juce::Rectangle<int> (36, 76, 1008, 528));

    // Sections are 10 px apart and fill the content exactly: 443 + 255 + 290 + 2 * 10 = 1008
    // across the top, 423 + 575 + 10 = 1008 below, and 285 + 10 + 233 = 528 down.
    const auto s = autoFilterSections (content);
    EXPECT_EQ (s.filter, juce::Rectangle<int> (36, 76, 443, 285));
    EXPECT_EQ (s.distortion, juce::Rectangle<int> (489, 76, 255, 285));
    EXPECT_EQ (s.output, juce::Rectangle<int> (754, 76, 290, 285));
    EXPECT_EQ (s.envelope, juce::Rectangle<int> (36, 371, 423, 233));
    EXPECT_EQ (s.lfo, juce::Rectangle<int> (469, 371, 575, 233));

    // Buttons run four to a row with gaps of 4 px across and 6 px down. Button 5 is the second of
    // the lower row: x = 46 + 101 + 4 = 151, y = 249 + 48 + 6 = 303.
    EXPECT_EQ (autoFilterSelectorButton (content, 0), juce::Rectangle<int> (46, 249, 101, 48));
    EXPECT_EQ (autoFilterSelectorButton (content, 5), juce::Rectangle<int> (151, 303, 101, 48));
    // The picture starts 8 px right of the threshold column and is as high as that column's two 55
    // px cells.
    EXPECT_EQ (autoFilterEnvelopeBounds (content), juce::Rectangle<int> (174, 403, 275, 110));

    struct Cell
    {
        int row;
        juce::Rectangle<int> cell;
    };

    // Cells in a section share one pitch, so a sample of them pins the grid. The filter row steps
    // by 52 px: reso is at 46 + 3 * 52 = 202 and row 28 at 46 + 5 * 52 = 306. Row 25 is the fourth
    // LFO column, 479 + 3 * 138 = 893, one row down at 403 + 95 = 498.
    const Cell cells[] = {
        { AutoRows::cutoff, { 46, 108, 52, 121 } },       { AutoRows::reso, { 202, 108, 52, 121 } },
        { 28, { 306, 108, 52, 121 } },             // LFO>Res, sixth of the filter row
        { 6, { 499, 108, 117, 121 } },             { 9, { 616, 229, 117, 122 } },
        { 10, { 764, 108, 135, 243 } },            { 11, { 899, 108, 135, 243 } },
        { AutoRows::threshold, { 46, 403, 120, 55 } },    { 13, { 46, 458, 120, 55 } },
        { AutoRows::envDelay, { 46, 519, 50, 75 } },      { AutoRows::trigger, { 396, 519, 50, 75 } },
        { AutoRows::retrigger, { 479, 403, 138, 95 } },   { 25, { 893, 498, 138, 96 } },
    };

    for (const auto& c : cells)
        EXPECT_EQ (autoFilterKnobBounds (content, c.row), c.cell) << c.row;

    // Sliders sit 6 px in, under the caption and over the value box; a pill is drawn 2 px inside
    // the rectangle a press toggles it in.
    EXPECT_EQ (autoFilterControlBounds (content, AutoRows::cutoff), juce::Rectangle<int> (52, 127, 40, 82));
    EXPECT_EQ (autoFilterPillHitBounds (content, AutoRows::trigger), juce::Rectangle<int> (400, 551, 42, 28));
    EXPECT_EQ (autoFilterControlBounds (content, AutoRows::trigger), juce::Rectangle<int> (402, 551, 38, 28));
    // A row that is not a pill gets an empty rectangle, which contains no point, so a press there
    // can never toggle it.
    EXPECT_TRUE (autoFilterPillHitBounds (content, AutoRows::cutoff).isEmpty());
    // The readout is 4 px in from the cell's sides. It starts 2 px above the cell's bottom at 229
    // and ends at 241, clear of the selector at 249.
    EXPECT_EQ (autoFilterReadoutBounds (content, AutoRows::cutoff), juce::Rectangle<int> (50, 227, 44, 14));
}

TEST (AutoFilterEditorLayout, SelectorLabelsReadAsSlopesOrWidthsByType)
{
    struct Case
    {
        int type;
        std::array<const char*, 4> second;
    };

    // Types 0 and 2 (HP and LP) read the second index as a slope, types 1 and 3 (BP and PK) as a
    // width.
    for (const auto& c : { Case { 0, { "6dB", "12dB", "18dB", "24dB" } }, Case { 1, { "Wide", "Norm", "Narw", "V.Nar" } },
                           Case { 2, { "6dB", "12dB", "18dB", "24dB" } }, Case { 3, { "Wide", "Norm", "Narw", "V.Nar" } } })
    {
        for (int button = 0; button < 4; ++button)
        {
            // Buttons 0..3 choose the type and 4..7 choose the second index, which is the button
            // number less 4.
            EXPECT_EQ (autoFilterSelectorLabel (button, c.type), juce::StringArray ({ "HP", "BP", "LP", "PK" })[button]);
            EXPECT_EQ (autoFilterSelectorLabel (button + 4, c.type), c.second[(size_t) button]) << c.type;
            EXPECT_EQ (autoFilterSelectorSelected (button, c.type, 2), button == c.type);
            EXPECT_EQ (autoFilterSelectorSelected (button + 4, c.type, 2), button == 2); // the index stays
        }
    }
}

// The cutoff readout is value * 2^(4 * amount / 100): 800 Hz at 30 % gives 800 * 2^1.2, about 1838
// Hz. The amount is held within -100..100 first, so 640 Hz at -150 % reads 640 / 16 = 40 Hz. An
// amount of zero, or as near to it as 0.01 %, gives an empty text, meaning there is nothing to
// show.
TEST (AutoFilterEditorLayout, ReadoutsShowWhereTheEnvelopeTakesCutoffAndReso)
{
    struct Case
    {
        float value, amount;
        const char* text;
    };

    // Four octaves either way at full amount, held within 20 Hz .. 20 kHz.
    for (const auto& c : { Case { 800.0f, 100.0f, "12.8k Hz" }, Case { 800.0f, -100.0f, "50 Hz" }, Case { 800.0f, 0.0f, "" },
                           Case { 800.0f, 0.01f, "" }, Case { 800.0f, -25.0f, "400 Hz" }, Case { 800.0f, 50.0f, "3200 Hz" },
                           Case { 60.0f, -100.0f, "20 Hz" }, Case { 60.0f, 25.0f, "120 Hz" }, Case { 15000.0f, 100.0f, "20k Hz" },
                           Case { 640.0f, -150.0f, "40 Hz" },
                           Case { 800.0f, 30.0f, "1838 Hz" } }) // whole hertz, as the knob reads
        EXPECT_EQ (autoFilterCutoffReadout (c.value, c.amount), c.text) << c.value << " Hz, " << c.amount << "%";

    // The amount adds to the resonance, held within 0 .. 100 %.
    for (const auto& c : { Case { 60.0f, 100.0f, "100%" }, Case { 60.0f, -100.0f, "0%" }, Case { 60.0f, 0.0f, "" },
                           Case { 60.0f, 25.0f, "85%" }, Case { 0.0f, 50.0f, "50%" }, Case { 100.0f, -30.0f, "70%" },
                           Case { 10.0f, -250.0f, "0%" } })
        EXPECT_EQ (autoFilterResoReadout (c.value, c.amount), c.text) << c.value << "%, " << c.amount << "%";
}

TEST (AutoFilterEnvelopeDisplay, SharesFollowTheTimesWithinTheirBounds)
{
    struct Case
    {
        const char* what;
        AutoFilterEnvelopeSettings settings;
        // Expected widths as parts of the whole picture. Release takes what delay, attack, decay
        // and the fixed hold of 0.16 leave, but at least 0.1: with no delay that is 1 - 0.06 -
        // 0.125 - 0.16 = 0.655.
        float delay, attack, decay, release;
        float delayMs;
    };

    // Sustain and release time are the same in every case, so the release share varies through the
    // other segments alone.
    const auto make = [] (float delayMs, float attack, float decay, bool sync = false, int division = 0, double bpm = 120.0)
    {
        AutoFilterEnvelopeSettings s;
        s.delayMs = delayMs;
        s.attackMs = attack;
        s.decayMs = decay;
        s.sustainPercent = 50.0f;
        s.releaseMs = 250.0f;
        s.delaySync = sync;
        s.delayDivision = division;
        s.bpm = bpm;
        return s;
    };

    // A synced delay is worked out from the tempo: at 120 BPM a beat is 500 ms and 1/8 is half of
    // it, 250 ms. A tempo of 0 counts as 1 BPM, so division 0, four beats long, gives 4 * 60000 =
    // 240000 ms. An index outside the division list counts as one beat, which is 250 ms at 240
    // BPM.
    const Case cases[] = {
        { "no delay", make (0.0f, 5.0f, 150.0f), 0.0f, 0.06f, 0.125f, 0.655f, 0.0f },
        { "1 ms delay at its least", make (1.0f, 5.0f, 150.0f), 0.05f, 0.06f, 0.125f, 0.605f, 1.0f },
        { "2000 ms delay at its most", make (2000.0f, 250.0f, 150.0f), 0.3f, 0.34f, 0.125f, 0.1f, 2000.0f },
        { "synced 1/8 at 120 BPM", make (0.0f, 5.0f, 150.0f, true, 3), 0.25f, 0.06f, 0.125f, 0.405f, 250.0f },
        { "synced at a tempo below 1 BPM", make (0.0f, 5.0f, 150.0f, true, 0, 0.0), 0.3f, 0.06f, 0.125f, 0.355f, 240000.0f },
        { "an unknown division counts one beat", make (0.0f, 5.0f, 150.0f, true, 40, 240.0), 0.25f, 0.06f, 0.125f, 0.405f, 250.0f },
        { "attack 0.1 ms at its least", make (0.0f, 0.1f, 150.0f), 0.0f, 0.06f, 0.125f, 0.655f, 0.0f },
        { "attack 500 ms at its most", make (0.0f, 500.0f, 2000.0f), 0.0f, 0.34f, 0.3f, 0.2f, 0.0f },
        { "all at their most", make (2000.0f, 500.0f, 2000.0f), 0.3f, 0.34f, 0.3f, 0.1f, 2000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto shares = autoFilterEnvelopeShares (c.settings);
        EXPECT_NEAR (autoFilterEnvelopeDelayMs (c.settings), c.delayMs, 0.01f);
        EXPECT_NEAR (shares.delay, c.delay, 1.0e-5f);
        EXPECT_NEAR (shares.attack, c.attack, 1.0e-5f);
        EXPECT_NEAR (shares.decay, c.decay, 1.0e-5f);
        EXPECT_NEAR (shares.hold, 0.16f, 1.0e-6f);
        EXPECT_NEAR (shares.release, c.release, 1.0e-5f);
    }

    // At their maxima the segments add up to 1.2 and shrink together to fill the box.
    const auto full = make (2000.0f, 500.0f, 2000.0f);
    // The shares are not normalised here: 0.3 + 0.34 + 0.3 + 0.16 + 0.1 = 1.2. The vertices do the
    // scaling.
    EXPECT_NEAR (autoFilterEnvelopeShares (full).total(), 1.2f, 1.0e-5f);
    const auto v = autoFilterEnvelopeVertices ({ 0, 0, 140, 60 }, full);
    // With 10 px kept free on both sides, a 140 px box leaves 120 px, and the delay gets 120 * 0.3
    // / 1.2 = 30 px of it. Without the scaling the line would run past the right edge.
    EXPECT_NEAR (v[1].x - v[0].x, 120.0f * 0.3f / 1.2f, 1.0e-3f);
    EXPECT_NEAR (v[5].x, 130.0f, 1.0e-3f);
}

TEST (AutoFilterEnvelopeDisplay, VerticesPlaceTheSustainAndSkipAMissingDelay)
{
    AutoFilterEnvelopeSettings s;
    s.attackMs = 5.0f;
    s.decayMs = 150.0f;
    s.releaseMs = 250.0f;
    // With room for the labels the line keeps 22 px from the top and bottom, below and above them;
    // without it (a box under 54 px) there are no labels and the line keeps 10 px.
    struct Case
    {
        juce::Rectangle<int> box;
        float top, bottom;
    };

    // The first box spans y 50..130, so the line runs from 50 + 22 = 72 to 130 - 22 = 108. The
    // second ends at 103 and keeps 10 px, giving 60 and 93.
    for (const auto& c : { Case { { 100, 50, 220, 80 }, 72.0f, 108.0f }, Case { { 100, 50, 220, 53 }, 60.0f, 93.0f } })
    {
        EXPECT_EQ (autoFilterEnvelopeHasLabels (c.box), c.box.getHeight() >= 54);
        for (const float sustain : { 0.0f, 100.0f, 150.0f, 25.0f })
        {
            s.sustainPercent = sustain;
            // Sustain 25 in the taller box lies at 108 - 36 * 0.25 = 99. The 150 case must be
            // drawn at the height of 100, or the line would leave the box at the top.
            const float y = c.bottom - (c.bottom - c.top) * std::min (sustain, 100.0f) / 100.0f;
            // The six points are the start, the end of the delay, the peak, the end of the decay,
            // the end of the hold and the end of the release.
            const auto v = autoFilterEnvelopeVertices (c.box, s);
            EXPECT_EQ (v[0], juce::Point<float> (110.0f, c.bottom));
            EXPECT_EQ (v[1], v[0]); // no delay: the attack starts at the inner edge
            EXPECT_FLOAT_EQ (v[2].y, c.top);
            EXPECT_FLOAT_EQ (v[3].y, y) << sustain;
            EXPECT_FLOAT_EQ (v[4].y, y) << sustain;
            EXPECT_FLOAT_EQ (v[5].x, 310.0f);
            EXPECT_FLOAT_EQ (v[5].y, c.bottom);
        }
    }
}

TEST (AutoFilterEnvelopeDisplay, LabelsReadAsTheirKnobsEachInItsOwnShareOfTheRow)
{
    const juce::Rectangle<int> box { 10, 20, 200, 100 };
    const auto texts = [&] (const AutoFilterEnvelopeSettings& s)
    {
        juce::StringArray result;
        for (const auto& label : autoFilterEnvelopeLabels (box, s))
            result.add (label.text);
        return result;
    };

    AutoFilterEnvelopeSettings s;
    s.attackMs = 0.1f;
    s.decayMs = 150.7f;
    s.sustainPercent = 130.0f; // drawn clamped, labelled as stored
    s.releaseMs = 999.9f;
    // The order is the top row from left to right, then the bottom row. With no delay there are
    // four labels and Sustain is at index 1.
    EXPECT_EQ (texts (s), juce::StringArray ({ "Decay 150.7 ms", "Sustain 130%", "Attack 0.1 ms", "Release 999.9 ms" }));

    s.delayMs = 12.8f;
    // A delay adds its label between Decay and Sustain, moving the later ones up by one index.
    EXPECT_EQ (texts (s)[1], "Delay 12.8 ms");

    // Once synced, the label shows the division's name, although delayMs still holds 12.8.
    s.delaySync = true;
    s.delayDivision = 3;
    s.divisionText = "1/8";
    const auto labels = autoFilterEnvelopeLabels (box, s);
    ASSERT_EQ (labels.size(), 5u);
    EXPECT_EQ (labels[1].text, "Delay 1/8");
    EXPECT_TRUE (labels[1].isDelay);

    // Thirds of the top row with a delay, halves of the bottom row, 10 px in from the sides.
    EXPECT_EQ (labels[0].area, juce::Rectangle<int> (20, 23, 60, 15));
    // The box is 200 px wide, so 180 px remain inside the margins: thirds of 60 and halves of 90.
    // The rows are 15 px high and 3 px from the box's edges, the lower one at 120 - 3 - 15 = 102.
    EXPECT_EQ (labels[1].area, juce::Rectangle<int> (80, 23, 60, 15));
    EXPECT_EQ (labels[2].area, juce::Rectangle<int> (140, 23, 60, 15));
    EXPECT_EQ (labels[3].area, juce::Rectangle<int> (20, 102, 90, 15));
    EXPECT_EQ (labels[4].area, juce::Rectangle<int> (110, 102, 90, 15));

    // A box too low for the labels and the line together shows the line alone.
    EXPECT_TRUE (autoFilterEnvelopeLabels ({ 10, 20, 200, 53 }, s).empty());
}

TEST (AutoFilterEnvelopeDisplay, LabelsStayClearOfTheLineAndOfEachOther)
{
    const juce::Font labelFont (10.5f);
    // One box has the size used at the cap and the other is small, close to the 54 px limit. In
    // the small one the line with its dots covers y 19.5..40.5, between label rows at 3..18 and
    // 42..57.
    for (const auto& box : { juce::Rectangle<int> { 174, 403, 275, 110 }, juce::Rectangle<int> { 0, 0, 160, 60 } })
    {
        for (const float sustain : { 0.0f, 60.0f, 100.0f })
        {
            AutoFilterEnvelopeSettings s;
            // Long numbers make the texts wide, which is the hardest case for neighbouring labels.
            s.delayMs = 1999.5f;
            s.attackMs = 499.9f;
            s.decayMs = 1999.9f;
            s.sustainPercent = sustain;
            s.releaseMs = 3999.6f;
            SCOPED_TRACE (box.toString() + " sustain " + juce::String (sustain));

            // The line and its dots (5 px across) lie between the label rows.
            const auto v = autoFilterEnvelopeVertices (box, s);
            float top = v[0].y, bottom = v[0].y;
            for (const auto& p : v)
            {
                top = std::min (top, p.y - 2.5f);
                bottom = std::max (bottom, p.y + 2.5f);
            }

            const auto labels = autoFilterEnvelopeLabels (box, s);
            ASSERT_EQ (labels.size(), 5u);
            std::vector<juce::Rectangle<float>> placed;
            for (const auto& label : labels)
            {
                // The label areas do not overlap by layout, so the check uses the rectangle the
                // fitted text really takes up, with the same fitting and justification as its
                // label.
                const auto line = TextFitting::fitLine (label.text, labelFont, (float) label.area.getWidth(),
                                                        (float) label.area.getHeight());
                placed.push_back (TextFitting::placeLine (line, label.area.toFloat(), label.justification));
                // A label must lie wholly above or wholly below the full height of the line, even
                // where the line does not pass under it.
                EXPECT_TRUE (placed.back().getBottom() <= top || placed.back().getY() >= bottom) << label.text;
            }

            for (size_t a = 0; a < placed.size(); ++a)
                for (size_t c = a + 1; c < placed.size(); ++c)
                    EXPECT_FALSE (placed[a].intersects (placed[c])) << labels[a].text << " / " << labels[c].text;
        }
    }
}

TEST_F (AutoFilterEditorTest, EnvelopeLabelsReadWhatTheirKnobsRead)
{
    auto overlay = open();

    struct Row
    {
        int row;
        const char* caption;
    };
    const Row rows[] = { { AutoRows::attack, "Attack" }, { AutoRows::decay, "Decay" }, { AutoRows::sustain, "Sustain" },
                         { AutoRows::release, "Release" }, { AutoRows::envDelay, "Delay" } };

    // Several values sit next to a rounding step, such as 9.999 or 249.9996, where two separate
    // formatters would be most likely to disagree.
    for (const float value : { 0.1f, 0.5f, 1.234f, 9.999f, 10.0f, 99.5f, 249.6f, 249.9996f, 250.4f, 1999.5f, 3999.9f })
    {
        for (const auto& r : rows)
        {
            auto* parameter = param (id (overlay->getRowSpec (r.row).idSuffix));
            // The conversion fits the value to the parameter's own range, so a row may hold
            // another number than the one given. That does no harm, as the label is compared with
            // the knob's text and not with the number.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        juce::StringArray texts;
        {
            // The recorder lives just for this paint, and its lines are copied out before it goes.
            Testing::DrawnTextRecorder recorder;
            (void) Testing::paintToImage (*overlay);
            for (const auto& line : recorder.lines)
                texts.add (line.original);
        }

        for (const auto& r : rows)
        {
            // The whole label must match one drawn line, so a difference in decimals or unit fails
            // here.
            const auto expected = juce::String (r.caption) + " " + overlay->valueTextForRow (r.row);
            EXPECT_TRUE (texts.contains (expected)) << value << ": " << expected << " among " << texts.joinIntoString (" | ");
        }
    }
}

TEST (AutoFilterEnvelopeDisplay, ABoxOfTwentyPixelsOrLessShowsOnlyItsBackground)
{
    AutoFilterEnvelopeSettings s;
    s.attackMs = 20.0f;
    s.decayMs = 300.0f;
    s.sustainPercent = 50.0f;
    s.releaseMs = 200.0f;

    // Counts pixels close to the theme's cyan, the colour of the envelope line, on an empty image.
    // The Graphics object is gone before the pixels are read, so the drawing is complete by then.
    const auto cyanPixels = [&] (juce::Rectangle<int> box)
    {
        juce::Image image (juce::Image::ARGB, 200, 80, true);
        {
            juce::Graphics g (image);
            AutoFilterEnvelopeDisplay display;
            display.draw (g, box, s);
        }
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (Testing::nearColour (image.getPixelAt (x, y), ThudvaneTheme::cyan, 10))
                    ++count;
        return count;
    };

    EXPECT_EQ (cyanPixels ({ 0, 0, 150, 20 }), 0);
    EXPECT_EQ (cyanPixels ({ 0, 0, 20, 70 }), 0);
    EXPECT_GT (cyanPixels ({ 0, 0, 150, 70 }), 0);
    // Both sides must exceed 20 px, twice the line's 10 px margin. A box of 21 by 21 is the
    // smallest with room left between the margins.
    EXPECT_FALSE (autoFilterEnvelopeHasRoom ({ 0, 0, 21, 20 }));
    EXPECT_TRUE (autoFilterEnvelopeHasRoom ({ 0, 0, 21, 21 }));
}

//==============================================================================
TEST_F (AutoFilterEditorTest, AttachMakesFadersKnobsAndPillsAndShowsChoiceNames)
{
    // Set before open(), so the name shown for wave 3 has to come from the attach itself.
    setParam (id ("utilAutoFilterLfoWave"), 3.0f);
    auto overlay = open();

    EXPECT_EQ (overlay->titleText(), "M6: AutoFilter");
    for (int row = 0; row < overlay->getNumRows(); ++row)
    {
        const auto& knob = overlay->getKnob (row);
        // The component may be larger than what it draws: its bounds are the press area, while the
        // drawn part must still match the layout.
        EXPECT_EQ (drawnBoundsOf (knob), overlay->rowControlBounds (row)) << row;
        EXPECT_EQ (knob.getBounds(), pressAreaFor (overlay->rowControlBounds (row), overlay->rowCellBounds (row))) << row;
        EXPECT_EQ (knob.findColour (juce::Slider::thumbColourId), ThudvaneTheme::grey) << row;
        if (isAutoFilterFader (row))
        {
            EXPECT_EQ (knob.getSliderStyle(), juce::Slider::LinearVertical) << row;
            // A press on a fader must not make the value jump to the mouse. Dragging moves it from
            // where it stands.
            EXPECT_FALSE (knob.getSliderSnapsToMousePosition()) << row;
        }
    }

    EXPECT_EQ (overlay->valueTextForRow (AutoRows::lfoWave), "Pulse");
    EXPECT_EQ (overlay->valueTextForRow (AutoRows::envDelayDivision), "1/8");
    EXPECT_EQ (overlay->valueTextForRow (AutoRows::cutoff), "800 Hz");
    EXPECT_EQ (overlay->valueTextForRow (AutoRows::trigger), "");

    // The choice rows have no modulation row, so a modulated-looking value never reaches them.
    EXPECT_EQ (overlay->getRowSpec (AutoRows::lfoWave).modDestRow, -1);
    // These numbers belong to the modulation table and not to the editor's own row order, so a
    // shift in either table shows up here.
    EXPECT_EQ (overlay->getRowSpec (AutoRows::envAmountReso).modDestRow, 169);
    EXPECT_EQ (overlay->getRowSpec (AutoRows::envDelay).modDestRow, 172);
    EXPECT_EQ (overlay->getRowSpec (AutoRows::cutoff).modDestRow, 89);
}

TEST_F (AutoFilterEditorTest, SelectorButtonsWriteTypeOrSlopeAndGapsWriteNothing)
{
    auto overlay = open();
    const auto content = overlay->contentBounds();
    const auto type = id ("utilAutoFilterType"), slope = id ("utilAutoFilterSlope");
    setParam (slope, 2.0f);

    // A type button writes the type alone. The slope index 2 set above is kept and button 6 (4 +
    // 2) stays lit, with a new label.
    Mouse::click (*overlay, autoFilterSelectorButton (content, 1).getCentre().toFloat()); // BP
    EXPECT_EQ (rawValue (type), 1.0f);
    EXPECT_EQ (rawValue (slope), 2.0f); // the index stays, now read as a width
    EXPECT_EQ (overlay->selectorLabel (6), "Narw");
    EXPECT_TRUE (overlay->isSelectorButtonSelected (6));

    // The top left pixel belongs to the button. The right and bottom edges do not, as the points
    // below show.
    Mouse::click (*overlay, autoFilterSelectorButton (content, 4).getTopLeft().toFloat());
    EXPECT_EQ (rawValue (slope), 0.0f);
    Mouse::click (*overlay, autoFilterSelectorButton (content, 2).getCentre().toFloat()); // LP
    EXPECT_EQ (overlay->selectorLabel (4), "6dB");

    // Between two buttons of a row, between the rows, and on a button's far edges.
    const auto b0 = autoFilterSelectorButton (content, 0), b5 = autoFilterSelectorButton (content, 5);
    // Button 0 covers x 46..146 and y 249..296. The first point, x = 148, falls in the 4 px gap
    // and the second, y = 300, in the 6 px gap. The last two lie exactly on the excluded right and
    // bottom edges.
    for (const auto p : { juce::Point<int> (b0.getRight() + 1, b0.getCentreY()), juce::Point<int> (b0.getCentreX(), b0.getBottom() + 3),
                          juce::Point<int> (b0.getRight(), b0.getY()), juce::Point<int> (b5.getX(), b5.getBottom()) })
    {
        Mouse::click (*overlay, p.toFloat());
        EXPECT_EQ (rawValue (type), 2.0f);
        EXPECT_EQ (rawValue (slope), 0.0f);
        EXPECT_TRUE (overlay->isAttached()); // inside the panel: nothing closes
    }
}

TEST_F (AutoFilterEditorTest, PillsToggleOnTheirMarginButNotBeyondIt)
{
    auto overlay = open();
    const auto content = overlay->contentBounds();

    for (const auto& pill : autoFilterPills)
    {
        const auto parameter = id (overlay->getRowSpec (pill.row).idSuffix);
        const auto hit = autoFilterPillHitBounds (content, pill.row);
        const auto drawn = overlay->getKnob (pill.row).getBounds();
        // Makes sure there is a 2 px margin to click on. Without it the next click would land on
        // the pill itself and prove nothing about the overlay.
        ASSERT_EQ (hit.getX() + 2, drawn.getX()) << pill.row;

        const float before = rawValue (parameter);
        Mouse::click (*overlay, hit.getTopLeft().toFloat()); // the margin, left of the drawn pill
        EXPECT_NE (rawValue (parameter), before) << pill.row;
        // The last pixel inside the opposite corner toggles the pill back, so the value returns to
        // where it started.
        Mouse::click (*overlay, juce::Point<int> (hit.getRight() - 1, hit.getBottom() - 1).toFloat());
        EXPECT_EQ (rawValue (parameter), before) << pill.row;

        Mouse::click (*overlay, juce::Point<int> (hit.getX() - 1, hit.getCentreY()).toFloat());
        Mouse::click (*overlay, juce::Point<int> (hit.getRight(), hit.getCentreY()).toFloat());
        EXPECT_EQ (rawValue (parameter), before) << pill.row;
    }
}

TEST_F (AutoFilterEditorTest, NoteTriggeringGreysOutThreshold)
{
    auto overlay = open();
    auto& threshold = overlay->getKnob (AutoRows::threshold);
    EXPECT_TRUE (threshold.isEnabled());

    Mouse::click (*overlay, autoFilterPillHitBounds (overlay->contentBounds(), AutoRows::trigger).getCentre().toFloat());
    // The greying follows on the timer tick and not in the click, so the tick is run by hand.
    overlay->timerCallback();
    EXPECT_FALSE (threshold.isEnabled());
    // A component keeps its alpha in 8 bits, so 0.35 comes back as 89 / 255, about 0.349. The
    // tolerance covers that step.
    EXPECT_NEAR (threshold.getAlpha(), 0.35f, 0.005f);
    // The value text is coloured by the overlay apart from the knob's alpha, so it has to be faded
    // separately. Decay shows that other rows keep full colour.
    EXPECT_EQ (overlay->valueColourForRow (AutoRows::threshold), ThudvaneTheme::grey.withMultipliedAlpha (0.35f));
    EXPECT_EQ (overlay->valueColourForRow (AutoRows::decay), ThudvaneTheme::grey);

    setParam (id ("utilAutoFilterTrigger"), 0.0f); // from the host, or an undo
    overlay->timerCallback();
    EXPECT_TRUE (threshold.isEnabled());
    EXPECT_NEAR (threshold.getAlpha(), 1.0f, 0.005f);
    EXPECT_EQ (overlay->valueColourForRow (AutoRows::threshold), ThudvaneTheme::grey);
}

TEST_F (AutoFilterEditorTest, ReadoutsAndEnvelopeFollowTheSlotAndTheTempo)
{
    processor.engine.displayBpm.store (120.0);
    setParam (id ("utilAutoFilterEnvAmount"), 100.0f);
    setParam (id ("utilAutoFilterReso"), 60.0f);
    setParam (id ("utilAutoFilterEnvAmountReso"), -100.0f);
    setParam (id ("utilAutoFilterEnvDelaySync"), 1.0f);
    auto overlay = open();

    // The cutoff stands at 800 Hz, so four octaves up is 800 * 16 = 12800 Hz. The resonance is 60
    // - 100 = -40, held at 0 %.
    EXPECT_EQ (overlay->cutoffReadoutText(), "12.8k Hz");
    EXPECT_EQ (overlay->resoReadoutText(), "0%");

    const auto settings = overlay->envelopeSettings();
    EXPECT_TRUE (settings.delaySync);
    EXPECT_EQ (settings.divisionText, "1/8");
    EXPECT_FLOAT_EQ (autoFilterEnvelopeDelayMs (settings), 250.0f);
    EXPECT_NEAR (autoFilterEnvelopeShares (settings).delay, 0.25f, 1.0e-6f);

    processor.engine.displayBpm.store (60.0);
    // The settings are a copy taken at the time of the call, so they are fetched again to pick up
    // the new tempo: 1/8 at 60 BPM is half of 1000 ms.
    EXPECT_FLOAT_EQ (autoFilterEnvelopeDelayMs (overlay->envelopeSettings()), 500.0f);
    processor.engine.displayBpm.store (120.0);
}

TEST_F (AutoFilterEditorTest, TheTickRepaintsOnlyWhatChangedAndNothingWhenIdle)
{
    processor.engine.displayBpm.store (120.0);
    auto overlay = open();
    const auto content = overlay->contentBounds();

    // Drops what opening repainted. The area adds up until it is cleared, so both ticks must have
    // repainted nothing for it to stay empty.
    overlay->clearTickRepaintArea();
    overlay->timerCallback();
    overlay->timerCallback();
    EXPECT_TRUE (overlay->getTickRepaintArea().isEmpty());

    struct Case
    {
        const char* what;
        std::function<void()> change;
        // The bounding box of the whole repaint, so two separate parts are written as their union.
        juce::Rectangle<int> area;
    };

    const auto env = autoFilterEnvelopeBounds (content);
    // The cases run in order on one overlay and build on each other. The tempo matters to the
    // picture only once the delay is synced, so the same kind of change repaints nothing before
    // that step and the envelope box after it. Attack redraws its own cell and the curve, while
    // the envelope amount touches its cell and the cutoff readout but not the curve.
    const Case cases[] = {
        { "type", [&] { setParam (id ("utilAutoFilterType"), 3.0f); }, autoFilterSelectorArea (content) },
        { "slope", [&] { setParam (id ("utilAutoFilterSlope"), 3.0f); }, autoFilterSelectorArea (content) },
        { "attack", [&] { setParam (id ("utilAutoFilterAttack"), 100.0f); }, env.getUnion (overlay->rowCellBounds (AutoRows::attack)) },
        { "env amount", [&] { setParam (id ("utilAutoFilterEnvAmount"), -20.0f); },
          autoFilterReadoutBounds (content, AutoRows::cutoff).getUnion (overlay->rowCellBounds (AutoRows::envAmount)) },
        { "tempo, delay free", [&] { processor.engine.displayBpm.store (90.0); }, {} },
        { "delay synced", [&] { setParam (id ("utilAutoFilterEnvDelaySync"), 1.0f); },
          env.getUnion (overlay->rowCellBounds (AutoRows::envDelaySync)) },
        { "tempo, delay synced", [&] { processor.engine.displayBpm.store (100.0); }, env },
    };

    for (const auto& c : cases)
    {
        overlay->clearTickRepaintArea();
        c.change();
        overlay->timerCallback();
        EXPECT_EQ (overlay->getTickRepaintArea().getBounds(), c.area) << c.what;
    }

    // The tempo lives in the engine and not in the slot's parameters, so the test puts it back
    // itself.
    processor.engine.displayBpm.store (120.0);
}

TEST_F (AutoFilterEditorTest, APaintShowsTheLitSelectorButtonAndTheEnvelopeLine)
{
    setParam (id ("utilAutoFilterType"), 0.0f);
    auto overlay = open();
    const auto image = Testing::paintToImage (*overlay);
    const auto content = overlay->contentBounds();
    const auto background = ThudvaneTheme::background.brighter (0.04f);

    // A lit button is filled grey at 0.28 over the section's faint fill; an unlit one is not.
    const auto lit = autoFilterSelectorButton (content, 0).getTopLeft() + juce::Point<int> (6, 3);
    // The same offset in both buttons, so the two samples differ by the fill alone.
    const auto unlit = autoFilterSelectorButton (content, 1).getTopLeft() + juce::Point<int> (6, 3);
    // The fills are translucent, so the expected colours are built up in drawing order:
    // background, section, then button. The tolerance of 4 leaves room for rounding in each blend.
    const auto section = background.overlaidWith (juce::Colours::white.withAlpha (0.035f));
    EXPECT_TRUE (Testing::nearColour (image.getPixelAt (lit.x, lit.y), section.overlaidWith (ThudvaneTheme::grey.withAlpha (0.28f)), 4))
        << std::hex << image.getPixelAt (lit.x, lit.y).getARGB();
    EXPECT_TRUE (Testing::nearColour (image.getPixelAt (unlit.x, unlit.y), section.overlaidWith (juce::Colours::white.withAlpha (0.05f)), 4))
        << std::hex << image.getPixelAt (unlit.x, unlit.y).getARGB();

    // The sustain hold runs level at its height: the pixels its 1.6 px line crosses there are cyan,
    // far brighter in green and blue than in red, unlike the dark box around it.
    const auto v = autoFilterEnvelopeVertices (autoFilterEnvelopeBounds (content), overlay->envelopeSettings());
    const auto hold = (v[3] + v[4]) / 2.0f;
    // A 1.6 px line around y reaches into the pixel rows on both sides of it, and how much of each
    // it covers depends on the fraction of y. The bluer of the two is taken as the line.
    const auto above = image.getPixelAt ((int) hold.x, (int) hold.y - 1), below = image.getPixelAt ((int) hold.x, (int) hold.y);
    const auto onLine = above.getBlue() > below.getBlue() ? above : below;
    EXPECT_GT (onLine.getBlue(), 150) << std::hex << onLine.getARGB();
    EXPECT_GT (onLine.getGreen(), 120) << std::hex << onLine.getARGB();
    EXPECT_LT (onLine.getRed(), 100) << std::hex << onLine.getARGB();
    // Eight pixels lower is well clear of the line, so this reads the box's own dark fill.
    const auto box = image.getPixelAt ((int) hold.x, (int) hold.y + 8);
    EXPECT_LT (box.getBlue(), 60) << std::hex << box.getARGB();
}
} // namespace
} // namespace Thudvane
