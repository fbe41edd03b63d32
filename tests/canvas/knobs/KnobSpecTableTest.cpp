/*
 * Checks the table that gives a card's controls for a kind and sub-kind: parameter ids, captions
 * and modulation rows. The table fills three arrays passed in by the caller, where one index means
 * the same control in all three, and it leaves the places it does not use as they were. The
 * helpers therefore prefill the arrays and read them up to the first empty id. The last test
 * compares the ids with the parameters of a real processor.
 */
#include "canvas/knobs/KnobSpecTable.h"
#include "support/GuiFixture.h"

#include <gtest/gtest.h>

namespace Thudvane::Testing
{
namespace
{
// The three arrays the table fills, kept together so that a test can look up a card in one call.
struct Knobs
{
    CardKnobIds ids;
    CardKnobCaptions captions;
    CardKnobRows rows;
};

Knobs lookUp (int slot, int kind, int sub, bool sync)
{
    Knobs k;
    // The table does not write a row for a selector, so this prefill is what makes a selector read
    // as -1 in the tests below.
    k.rows.fill (-1);
    KnobSpecTable (slot, kind, sub, sync, k.ids, k.captions, k.rows);
    return k;
}

// The filled captions joined by spaces, and their rows.
juce::String captionsOf (const Knobs& k)
{
    juce::StringArray filled;
    // Stops at the first empty id, so the controls must be packed from index 0. One standing after
    // a gap would not be seen.
    for (size_t i = 0; i < k.ids.size() && k.ids[i].isNotEmpty(); ++i)
        filled.add (k.captions[i]);
    return filled.joinIntoString (" ");
}

// Uses the same stop as captionsOf, and keeps the -1 of selectors, so both lists describe the same
// controls.
std::vector<int> rowsOf (const Knobs& k)
{
    std::vector<int> rows;
    for (size_t i = 0; i < k.ids.size() && k.ids[i].isNotEmpty(); ++i)
        rows.push_back (k.rows[i]);
    return rows;
}

TEST (KnobSpecTable, CardsShowTheirControlsInOrder)
{
    struct Case
    {
        int kind, sub;
        bool sync;
        const char* captions;
        std::vector<int> rows;
    };

    // A caption may hold a space, so words and rows need not match in number: "Mode Level Mix
    // Pitch Pitch Rng" is five controls with five rows. Rows follow the order on the card and are
    // not sorted, as in 189 before 9 for 2/0. The filter cases share one set of rows and differ
    // only in captions. Cases with an empty caption text are cards without controls.
    const Case cases[] = {
        { 4, 30, false, "Tune Level A D S R Move", { 173, 174, 175, 178, 179, 176, 177 } },
        { 5, 1, false, "Low Mid High Offset Gain Mix", { 17, 18, 19, 127, 128, 189 } },
        { 5, 0, false, "Drive Offset Gain Mix", { 126, 127, 128, 189 } },
        { 4, 11, false, "Mix", { 59 } },
        { 1, 1, false, "Type Cutoff Reso Drive Mix", { -1, 0, 1, 8, 189 } },
        { 1, 18, false, "Type Freq Reso Rate Mix", { -1, 0, 1, 8, 189 } },
        { 1, 6, false, "Type Freq Feedback Drive Mix", { -1, 0, 1, 8, 189 } },
        { 1, 9, false, "Type Rate Depth Drive Mix", { -1, 0, 1, 8, 189 } },
        { 1, 8, false, "Type Vowel Reso Drive Mix", { -1, 0, 1, 8, 189 } },
        { 1, 15, false, "Type Freq Range Drive Mix", { -1, 0, 1, 8, 189 } },
        { 1, 10, false, "Type Freq Gain Drive Mix", { -1, 0, 1, 8, 189 } },
        { 1, 25, false, "Type Cutoff Reso Drive Mix", { -1, 0, 1, 8, 189 } },
        { 2, 16, false, "Curve Drive Blend Mix", { -1, 2, 9, 189 } },
        { 2, 0, false, "Curve Drive Bias Mix Blend", { -1, 2, 3, 189, 9 } },
        { 2, 3, false, "Curve Clip Symmetry Mix Blend", { -1, 2, 3, 189, 9 } },
        { 2, 19, false, "Curve Freq Range Mix Blend", { -1, 131, 10, 189, 9 } },
        { 3, 0, false, "Thresh Ratio Attack Mix", { 4, 29, 30, 189 } },
        { 3, 1, false, "Attack Sustain Amount Mix", { 30, 33, 5, 189 } },
        { 3, 2, false, "Ceiling Release Mix", { 34, 31, 189 } },
        { 3, 6, false, "Type Ceiling Drive Mix", { -1, 34, 32, 189 } },
        { 4, 3, false, "Time Feedback Mix", { 36, 37, 38 } },
        { 4, 10, false, "Mode Level Mix Pitch Pitch Rng", { -1, 58, 189, 166, 132 } },
        { 4, 20, false, "Cutoff A Cutoff B Link Mix", { 109, 112, -1, 115 } },
        { 4, 23, false, "Mode Character Drive Mix", { -1, -1, 122, 189 } },
        { 4, 31, false, "Pitch Window Mix", { 180, -1, 189 } },
        { 4, 32, false, "Note Boost Width Mix", { -1, 181, 182, 189 } },
        { 0, 0, false, "", {} },
        { 6, 1, false, "", {} },
        { 4, 5, false, "", {} },
        { 4, 6, false, "", {} },
        { 4, 25, false, "", {} },
        { 4, 33, false, "", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.kind) + "/" + std::to_string (c.sub));
        const auto k = lookUp (3, c.kind, c.sub, c.sync);
        EXPECT_EQ (captionsOf (k), c.captions);
        EXPECT_EQ (rowsOf (k), c.rows);
    }

    // Ids are built from the slot and a name: slot 3 gives the prefix m3_, and index 2 is the
    // control captioned "A".
    EXPECT_EQ (lookUp (3, 4, 30, false).ids[2], "m3_utilSubGenAttack");
}

TEST (KnobSpecTable, SyncSwapsOnlyTheFirstControlForADivision)
{
    // Sub-kinds of kind 4 that have a synced form, with the id expected in first place for slot 9.
    const std::pair<int, const char*> synced[] = {
        { 3, "m9_utilDelayDivision" }, { 7, "m9_utilPhaserDivision" }, { 14, "m9_utilReverserDivision" },
        { 16, "m9_utilVolShaperDivision" }, { 22, "m9_utilFlangerDivision" },
    };

    for (const auto& [utilKind, divisionId] : synced)
    {
        SCOPED_TRACE (utilKind);
        const auto free = lookUp (9, 4, utilKind, false);
        const auto sync = lookUp (9, 4, utilKind, true);

        EXPECT_EQ (sync.ids[0], divisionId);
        EXPECT_EQ (sync.captions[0], "Div");
        EXPECT_EQ (sync.rows[0], -1);
        // The free control can be modulated, while the division that replaces it has no row.
        EXPECT_GE (free.rows[0], 0);

        // Runs over the unused places as well, so a control added at the end by the sync flag
        // would also show.
        for (size_t i = 1; i < (size_t) kMaxCardKnobs; ++i)
        {
            EXPECT_EQ (sync.ids[i], free.ids[i]);
            EXPECT_EQ (sync.captions[i], free.captions[i]);
            EXPECT_EQ (sync.rows[i], free.rows[i]);
        }
    }

    // Elsewhere the sync flag changes nothing.
    EXPECT_EQ (captionsOf (lookUp (9, 4, 0, true)), "Gain Mix");
}

TEST (KnobSpecTable, WritesOnlyWhatTheCardDefines)
{
    CardKnobIds ids;
    CardKnobCaptions captions;
    CardKnobRows rows;
    // Fills the arrays with marks that the table would not write itself, so an untouched place can
    // be told from one that was cleared.
    ids.fill ("unchanged");
    captions.fill ("unchanged");
    rows.fill (99);

    KnobSpecTable (0, 1, 1, false, ids, captions, rows);

    EXPECT_EQ (ids[0], "m0_filterType");
    EXPECT_EQ (rows[0], 99); // a selector takes no modulation
    EXPECT_EQ (rows[1], 0);
    // This card has five controls, at indices 0 to 4, so 5 is the first place the table must leave
    // alone.
    EXPECT_EQ (ids[5], "unchanged");
    EXPECT_EQ (captions[6], "unchanged");
    EXPECT_EQ (rows[5], 99);
}

// Every control of every card names a parameter the processor has.
class KnobSpecParameters : public GuiTest
{
};

TEST_F (KnobSpecParameters, EveryControlNamesAnExistingParameter)
{
    // Index 0 is only a filler, as the loop starts at kind 1. A count must grow with its kind, or
    // the new sub-kinds go unchecked: 33 covers subs 0 to 32.
    const int subKinds[] = { 0, 21, 21, 6, 33, 2 }; // values per kind, index = kind

    for (int kind = 1; kind <= 5; ++kind)
        for (int sub = 0; sub < subKinds[kind]; ++sub)
            for (bool sync : { false, true })
            {
                const auto k = lookUp (63, kind, sub, sync);
                for (const auto& id : k.ids)
                {
                    // Places beyond the card's last control have an empty id and name no
                    // parameter.
                    if (id.isNotEmpty())
                    {
                        EXPECT_NE (param (id), nullptr) << id << " of " << kind << "/" << sub;
                    }
                }
            }
}
} // namespace
} // namespace Thudvane::Testing
