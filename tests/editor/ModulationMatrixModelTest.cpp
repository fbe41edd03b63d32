/*
 * Checks the rules behind the modulation matrix as pure functions: how many rows to show, which
 * sources and destinations to offer, and how an amount turns into a range and back. Sources are
 * compared by their stored integer values, destinations by the labels their table indices lead to.
 * The sweep and its inverse are tested as a pair, so a change to one needs a matching change to
 * the other.
 */
#include "editor/ModulationMatrixModel.h"
#include "parameters/ModDestination.h"

#include <gtest/gtest.h>

using namespace Thudvane;
using namespace Thudvane::ModulationMatrix;

namespace
{
// Turns indices into the destination table into labels, so a failure prints names and the
// expectations do not depend on table positions.
juce::StringArray labelsOf (const std::vector<int>& rows)
{
    juce::StringArray labels;
    for (int r : rows)
        labels.add (kModDestinations[r].label);
    return labels;
}

// Builds a full set of rows from the few that matter. The array starts zeroed, and 0 is the stored
// value of "None", so rows not listed count as unused.
std::array<int, numRows> sourcesIn (std::initializer_list<std::pair<int, int>> rowsAndSources)
{
    std::array<int, numRows> sources {};
    for (auto [row, source] : rowsAndSources)
        sources[(size_t) row] = source;
    return sources;
}
} // namespace

TEST (ModulationMatrixModel, ShowsEveryRowUpToTheLastUsedOnePlusOneEmptyRow)
{
    struct Case
    {
        const char* what;
        std::array<int, numRows> sources;
        int shown;
    };

    // The count is the last used index plus 2, at most 16. Rows 0 and 5 give 7, with the unused
    // rows 1 to 4 still shown; row 15 would give 17 and is held at 16.
    const Case cases[] = {
        { "no row has a source", sourcesIn ({}), 1 },
        { "row 0", sourcesIn ({ { 0, 5 } }), 2 },
        { "rows 0 and 5", sourcesIn ({ { 0, 1 }, { 5, 12 } }), 7 },
        { "row 13", sourcesIn ({ { 13, 3 } }), 15 },
        { "row 14", sourcesIn ({ { 14, 3 } }), 16 },
        { "row 15", sourcesIn ({ { 15, 3 } }), 16 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (countVisibleRows (c.sources), c.shown) << c.what;
}

TEST (ModulationMatrixModel, SourceListsShowMacrosPadEnvelopesLfosAndStoreTheSourceValue)
{
    struct Case
    {
        const char* text;
        int stored;
    };

    // Display order, and the value each item stores (its item ID is that value + 1).
    const Case expected[] = {
        { "None", 0 },    { "Macro 1", 1 }, { "Macro 2", 2 }, { "Macro 3", 3 }, { "Macro 4", 4 },
        { "Macro 5", 9 }, { "Macro 6", 10 }, { "Pad X", 11 }, { "Pad Y", 12 }, { "ENV1", 5 },
        { "ENV2", 8 },    { "LFO1", 6 },    { "LFO2", 7 },
    };

    const auto& items = sourceItems();
    // Stops on a size mismatch before the loop indexes both lists.
    ASSERT_EQ (items.size(), std::size (expected));
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_STREQ (items[i].text, expected[i].text) << i;
        EXPECT_EQ (items[i].source, expected[i].stored) << expected[i].text;
        EXPECT_EQ (items[i].itemId(), expected[i].stored + 1) << expected[i].text;
    }
}

TEST (ModulationMatrixModel, DraggedSourcesStandForTheirStoredValues)
{
    // These must agree with the values in the source list. They are not consecutive: macros 5 and
    // 6 skip to 9 and 10, so adding 1 to the index works only for the first four.
    const int macros[] = { 1, 2, 3, 4, 9, 10 };
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ (sourceForMacro (n), macros[n]) << n;

    const int tabs[] = { 5, 8, 6, 7 };
    const char* names[] = { "ENV1", "ENV2", "LFO1", "LFO2" };
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (sourceForTab (k), tabs[k]) << k;
        EXPECT_STREQ (tabName (k), names[k]);
    }

    EXPECT_EQ (sourceForPadAxis (0), 11);
    EXPECT_EQ (sourceForPadAxis (1), 12);
}

TEST (ModulationMatrixModel, DestinationListsFollowTheModuleKind)
{
    const juce::StringArray eqAlways { "EQ Drive", "EQ Freq Offset", "EQ Out Gain", "Mix (dry/wet)" };
    // Labels are grouped by field and then by band: all frequencies, then all gains, then all Qs.
    // With 0 bands only the four fixed EQ entries remain.
    auto eqBands = [&] (int bands)
    {
        juce::StringArray labels;
        for (const char* field : { "Freq", "Gain", "Q" })
            for (int b = 1; b <= bands; ++b)
                labels.add ("EQ Band " + juce::String (b) + " " + field);
        labels.addArray (eqAlways);
        return labels;
    };

    struct Case
    {
        const char* what;
        int kind, utilKind, bandLimit;
        juce::StringArray labels;
    };

    // Kind 4 is divided further by the utility kind, 3 for the delay and 0 for the gain; -1 fills
    // arguments that do not apply. An empty slot still offers the mix, while kind -1 offers
    // nothing.
    const Case cases[] = {
        { "EQ in Easy mode", 5, -1, eqBandLimit (1, 6), eqBands (3) },
        { "EQ in Full mode with 4 bands", 5, -1, eqBandLimit (0, 4), eqBands (4) },
        { "EQ in Full mode with no bands", 5, -1, eqBandLimit (0, 0), eqAlways },
        { "Delay", 4, 3, -1, { "Delay Time", "Delay Feedback", "Delay Mix", "Mix (dry/wet)" } },
        { "Gain", 4, 0, -1, { "Util Gain", "Mix (dry/wet)" } },
        { "empty slot", 0, -1, -1, { "Mix (dry/wet)" } },
        { "Filter", 1, -1, -1, { "Filter Cutoff", "Filter Reso", "Filter Drive", "Mix (dry/wet)" } },
        { "no module or master", -1, -1, -1, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (labelsOf (destinationRows (c.kind, c.utilKind, c.bandLimit)), c.labels) << c.what;
}

TEST (ModulationMatrixModel, BandLimitIsThreeInEasyModeElseTheBandCountWithinRange)
{
    EXPECT_EQ (eqBandLimit (1, 6), 3);
    // Easy mode ignores the band count, even 0. Full mode clamps it to 0 to 6, so 12 becomes 6 and
    // -2 becomes 0.
    EXPECT_EQ (eqBandLimit (1, 0), 3);
    EXPECT_EQ (eqBandLimit (0, 4), 4);
    EXPECT_EQ (eqBandLimit (0, 12), 6);
    EXPECT_EQ (eqBandLimit (0, -2), 0);
}

TEST (ModulationMatrixModel, RangeSweepsTowardsTheEndOfTheRangeByTheAmount)
{
    struct Case
    {
        float start, amount, end;
    };

    // A positive amount covers that share of the room above the start: 0.25 + 0.5 * 0.75 = 0.625.
    // A negative one covers a share of the room below: 0.25 - 0.5 * 0.25 = 0.125. Amounts beyond 1
    // or -1 stop at the end of the range.
    const Case cases[] = {
        { 0.25f, 0.5f, 0.625f },  { 0.25f, -0.5f, 0.125f }, { 0.25f, 0.0f, 0.25f },
        { 0.25f, 1.0f, 1.0f },    { 0.25f, -1.0f, 0.0f },   { 0.6f, 2.0f, 1.0f },
        { 0.6f, -2.0f, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (sweepEnd (c.start, c.amount), c.end) << c.start << " " << c.amount;
}

TEST (ModulationMatrixModel, RangeTextShowsBothValuesInTheDestinationUnit)
{
    // The unit appears once, after the second value, while each number picks its own format. The
    // text goes through fromUTF8 because it contains bytes outside ASCII.
    EXPECT_EQ (formatRangeText (500.0f, 2000.0f, " Hz"), juce::String::fromUTF8 ("500 \xe2\x86\x92 2.0k Hz"));
    EXPECT_EQ (formatRangeText (-6.0f, 0.0f, " dB"), juce::String::fromUTF8 ("-6.00 \xe2\x86\x92 0.00 dB"));
    EXPECT_EQ (formatRangeText (50.0f, 75.0f, {}), juce::String::fromUTF8 ("50.0 \xe2\x86\x92 75.0"));

    struct Format
    {
        float value;
        const char* text;
    };
    // Magnitude picks the format: one decimal and "k" from 1000, no decimals from 100, one from
    // 10, two below that. The choice is made before rounding, so 999.6 becomes "1000" rather than
    // "1.0k", and 9.999 becomes "10.00".
    for (const auto& f : { Format { 12345.0f, "12.3k" }, Format { -1500.0f, "-1.5k" }, Format { 999.6f, "1000" },
                           Format { 100.0f, "100" }, Format { 99.94f, "99.9" }, Format { 9.999f, "10.00" },
                           Format { 0.5f, "0.50" } })
        EXPECT_EQ (formatRangeValue (f.value), f.text) << f.value;
}

TEST (ModulationMatrixModel, RangeUnitComesFromTheDestinationName)
{
    struct Case
    {
        const char* label;
        const char* unit;
    };

    const Case cases[] = {
        { "Filter Cutoff", " Hz" },        { "Dist Resonator Freq", " Hz" }, { "EQ Band 2 Gain", " dB" },
        { "Dyn Threshold", " dB" },        { "Dyn Ceiling", " dB" },         { "Dyn Makeup", " dB" },
        { "Delay Time", " ms" },           { "Dyn Attack", " ms" },          { "Sub Gen Release", " ms" },
        { "Sub Gen Decay", " ms" },        { "Filter Reso", "" },            { "Mix (dry/wet)", "" },
        // Semitones and percent, although their names read like a frequency and a time.
        { "EQ Freq Offset", "" },          { "Adv Reverb Decay", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (rangeUnit (c.label), c.unit) << c.label;
}

// The inverse divides the distance by the room on that side: from 0.25 to 0.625 is 0.375 / 0.75 =
// 0.5. The tolerance absorbs float rounding.
TEST (ModulationMatrixModel, AmountForARangeInvertsTheSweep)
{
    for (float start : { 0.0f, 0.1f, 0.25f, 0.5f, 0.9f })
        for (float amount : { -0.75f, -0.2f, 0.0f, 0.3f, 1.0f })
        {
            if (start == 0.0f && amount < 0.0f)
                continue;  // nothing to sweep down from the bottom
            EXPECT_NEAR (amountForRange (start, sweepEnd (start, amount)), amount, 1.0e-5f) << start << " " << amount;
        }

    EXPECT_EQ (amountForRange (0.4f, 0.4f), 0.0f);     // end = start
    // Only 0.0005 of room is left above, so dividing by it would turn a tiny move into the full
    // amount. The result is 0 instead, and likewise at the bottom.
    EXPECT_EQ (amountForRange (0.9995f, 1.0f), 0.0f);  // start at the very top
    EXPECT_EQ (amountForRange (1.0f, 0.5f), -0.5f);
    EXPECT_EQ (amountForRange (0.0005f, 0.0f), 0.0f);  // start at the very bottom
    // 1.5 becomes 1 and -0.5 becomes 0, so the sweep covers all the room below: -1 / 1 = -1.
    EXPECT_EQ (amountForRange (1.5f, -0.5f), -1.0f);   // clamped into the range first
}
