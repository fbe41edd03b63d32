/*
 * Checks how curve tables and drawn curve nodes are written as text into the layout, read back,
 * limited and undone. A table edit stores 129 comma-separated numbers under a key made from family
 * and index, and getCurve returns a shared table parsed from that text, or null if there is none.
 * The nodes a curve was drawn with have their own keys and do not follow the table. Layout writes
 * are undoable unless the restoring flag is set, and replaced tables wait in a release pool.
 */
#include "ProcessorTestHelpers.h"

#include "processor/CurveStore.h"
#include "processor/StateKeys.h"

namespace
{
using Thudvane::CurveValues;

class CurveStoreTest : public PatchTest
{
protected:
    // The raw stored text, so a test can check the format without going through the parser.
    juce::String text (CurveFamily family, int index) { return layout (Thudvane::CurveStore::curveKey (family, index)).toString(); }
};

// With from -1 and step 1/64 this is the straight line through 0 at point 64 and 1 at point 128.
CurveValues ramp (float from, float step)
{
    CurveValues values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = from + step * (float) i;
    return values;
}

juce::String joinedItems (int count, const juce::String& item)
{
    juce::StringArray items;
    for (int i = 0; i < count; ++i)
        items.add (item);
    return items.joinIntoString (",");
}
} // namespace

TEST_F (CurveStoreTest, PointEditsAreLimitedToTheTableAndToMinusOneToOne)
{
    // Both arguments are limited, not rejected: point 200 becomes 128 and 1.5 becomes 1, then
    // point -3 becomes 0 and -2 becomes -1.
    processor->curves().setCurvePoint (CurveFamily::distortion, 3, 200, 1.5f);
    processor->curves().setCurvePoint (CurveFamily::distortion, 3, -3, -2.0f);

    const auto table = processor->curves().getCurve (CurveFamily::distortion, 3);
    ASSERT_NE (table, nullptr);
    EXPECT_EQ (table->values[128], 1.0f);
    EXPECT_EQ (table->values[0], -1.0f);
    EXPECT_EQ (table->values[64], 0.0f); // the rest is still the starting line
    // The starting line gives (96 - 64) / 64 = 0.5 here.
    EXPECT_FLOAT_EQ (table->values[96], 0.5f);
}

TEST_F (CurveStoreTest, APointEditStartsFromTheFamilysStartingTable)
{
    struct Case
    {
        CurveFamily family;
        int index;
        std::function<float (int)> startingValue;
    };

    // Distortion and waveshaper start as a straight line, the LFO as one sine period over 128
    // steps, volume and amplitude curves as a constant 1 and pitch curves as a constant 0.
    const Case cases[] = {
        { CurveFamily::distortion, 0, [] (int i) { return (float) (i - 64) / 64.0f; } },
        { CurveFamily::waveshaper, 5, [] (int i) { return (float) (i - 64) / 64.0f; } },
        { CurveFamily::lfo, 1, [] (int i) { return std::sin (2.0f * juce::MathConstants<float>::pi * (float) i / 128.0f); } },
        { CurveFamily::volumeShaper, 63, [] (int) { return 1.0f; } },
        { CurveFamily::sampleAmpEnvelope, 2, [] (int) { return 1.0f; } },
        { CurveFamily::samplePitchEnvelope, 2, [] (int) { return 0.0f; } },
        { CurveFamily::pitchEnvelope, 7, [] (int) { return 0.0f; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.family);
        // Null until the first edit: the starting table is not stored in advance.
        EXPECT_EQ (processor->curves().getCurve (c.family, c.index), nullptr);

        // Only point 10 is given, so the other 128 must be filled in from the starting table.
        processor->curves().setCurvePoint (c.family, c.index, 10, 0.25f);
        const auto table = processor->curves().getCurve (c.family, c.index);
        ASSERT_NE (table, nullptr);

        // The table in use is the one parsed back from its text: five decimals.
        for (int i = 0; i < CurveTable::size; ++i)
            ASSERT_NEAR (table->values[(size_t) i], i == 10 ? 0.25f : c.startingValue (i), 6.0e-6f) << i;
    }
}

TEST_F (CurveStoreTest, WholeTablesAreStoredAsTextWithFiveDecimals)
{
    auto values = ramp (-1.0f, 1.0f / 64.0f);
    values[1] = 1.5f; // the whole-table setter does not limit
    values[2] = 0.1f;
    processor->curves().setCurve (CurveFamily::volumeShaper, 4, values);

    const auto stored = text (CurveFamily::volumeShaper, 4);
    juce::StringArray items;
    items.addTokens (stored, ",", {});
    // 128 steps have 129 points, counting both ends.
    ASSERT_EQ (items.size(), 129);
    EXPECT_EQ (items[0], "-1.00000");
    EXPECT_EQ (items[1], "1.50000");
    EXPECT_EQ (items[2], "0.10000");
    EXPECT_EQ (items[64], "0.00000");
    EXPECT_EQ (items[128], "1.00000");
    EXPECT_FALSE (stored.containsChar (' '));
}

TEST_F (CurveStoreTest, TableTextNeedsExactly129ItemsAndIsBoundedOnReading)
{
    CurveValues values;
    // A marker value that shows whether a rejected text wrote anything.
    values.fill (0.5f);

    EXPECT_FALSE (Thudvane::parseCurveText (joinedItems (128, "0.1"), values));
    EXPECT_FALSE (Thudvane::parseCurveText (joinedItems (130, "0.1"), values));
    EXPECT_FALSE (Thudvane::parseCurveText ({}, values));
    EXPECT_EQ (values[0], 0.5f); // untouched by a rejected text

    juce::StringArray items;
    for (int i = 0; i < 129; ++i)
        items.add ("0.25");
    // A finite number out of range goes to the nearest limit, even 1e300, while nan, infinity and
    // text without a number become 0. Leading spaces and trailing letters around a number are
    // ignored.
    items.set (0, "1.5");
    items.set (1, "-7");
    items.set (2, "nan");
    items.set (3, "-inf");
    items.set (4, "abc");
    items.set (5, "  -0.75xyz");
    items.set (6, "1e300");

    ASSERT_TRUE (Thudvane::parseCurveText (items.joinIntoString (","), values));
    EXPECT_EQ (values[0], 1.0f);
    EXPECT_EQ (values[1], -1.0f);
    EXPECT_EQ (values[2], 0.0f);
    EXPECT_EQ (values[3], 0.0f);
    EXPECT_EQ (values[4], 0.0f);
    EXPECT_EQ (values[5], -0.75f);
    EXPECT_EQ (values[6], 1.0f);
    EXPECT_EQ (values[128], 0.25f);

    // Text written by the store reads back to the same values.
    const auto original = ramp (-1.0f, 1.0f / 64.0f);
    ASSERT_TRUE (Thudvane::parseCurveText (Thudvane::curveToText (original), values));
    // Rounding to five decimals moves a value by at most 0.000005; the bound leaves a little more
    // for float error.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR (values[i], original[i], 6.0e-6f); // five decimals
}

TEST_F (CurveStoreTest, NodeStringsNeedNodesAndBendsThatMatchTheCount)
{
    using Nodes = std::vector<juce::Point<float>>;
    using Bends = std::vector<float>;

    struct Case
    {
        const char* text;
        bool valid;
    };

    // The text is the count N, then N pairs of x and y, then N - 1 bends, which makes 3N items.
    // "1,0,0" has its 3 items and still fails, since a curve needs two nodes. In 32 bits 3 *
    // 1431655766 would wrap to 2, so the count cannot be multiplied unchecked.
    const Case cases[] = {
        { "2,0,0,1,1,0.5", true },
        { "1,0,0", false },
        { "3,0,0,0.5,0.5,1,1,0", false },           // eight items for three nodes
        { "", false },
        { "-2,0,0,1,1,0", false },
        { "x,0,0,1,1,0", false },
        { "99999999999999999999,0,0,1,1,0", false }, // 3N would overflow
        { "1431655766,0,0,1,1,0", false },            // 3N wraps to a small int in 32 bits
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Filled with 9s so that a rejected text can be seen to leave both lists as they were.
        Nodes nodes { { 9.0f, 9.0f } };
        Bends bends { 9.0f };
        EXPECT_EQ (Thudvane::parseCurveNodes (c.text, nodes, bends), c.valid);

        if (! c.valid)
        {
            EXPECT_EQ (nodes, (Nodes { { 9.0f, 9.0f } }));
            EXPECT_EQ (bends, (Bends { 9.0f }));
        }
    }

    const Nodes drawn { { 0.0f, -1.0f }, { 0.25f, 0.5f }, { 1.0f, 1.0f } };
    processor->curves().writeCurveNodes ("distCurveNodes3", drawn, { 0.1f, -0.2f });
    EXPECT_EQ (layout ("distCurveNodes3").toString(), "3,0.00000,-1.00000,0.25000,0.50000,1.00000,1.00000,0.10000,-0.20000");

    Nodes nodes;
    Bends bends;
    ASSERT_TRUE (processor->curves().readCurveNodes ("distCurveNodes3", nodes, bends));
    // An exact comparison works because these numbers have at most two decimals, so writing five
    // loses nothing.
    EXPECT_EQ (nodes, drawn);
    EXPECT_EQ (bends, (Bends { 0.1f, -0.2f }));

    // A bend list that is not N - 1 long cannot be read back.
    processor->curves().writeCurveNodes ("lfoCurveNodes0", drawn, { 0.1f });
    EXPECT_FALSE (processor->curves().readCurveNodes ("lfoCurveNodes0", nodes, bends));
    EXPECT_FALSE (processor->curves().readCurveNodes ("noSuchKey", nodes, bends));
}

TEST_F (CurveStoreTest, NonFiniteNodesAndBendsReadAsZero)
{
    using Nodes = std::vector<juce::Point<float>>;
    using Bends = std::vector<float>;
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    // From text (a received preset): "nan", infinities and numbers beyond float's range.
    Nodes nodes;
    Bends bends;
    ASSERT_TRUE (Thudvane::parseCurveNodes ("3,nan,0.5,inf,-inf,1,1e39,-1e39,nan", nodes, bends));
    // Only the bad coordinate becomes 0 and its partner keeps its value. Unlike table values, 1e39
    // is not limited but zeroed, as it does not fit in a float.
    EXPECT_EQ (nodes, (Nodes { { 0.0f, 0.5f }, { 0.0f, 0.0f }, { 1.0f, 0.0f } }));
    EXPECT_EQ (bends, (Bends { 0.0f, 0.0f }));

    // Written by the editor with values gone wrong, they read back as 0 too.
    processor->curves().writeCurveNodes ("distCurveNodes5", { { nan, 0.25f }, { 1.0f, inf } }, { -inf });
    ASSERT_TRUE (processor->curves().readCurveNodes ("distCurveNodes5", nodes, bends));
    EXPECT_EQ (nodes, (Nodes { { 0.0f, 0.25f }, { 1.0f, 0.0f } }));
    EXPECT_EQ (bends, (Bends { 0.0f }));
}

TEST_F (CurveStoreTest, ClearingRemovesOnlyTheTableKey)
{
    processor->curves().setCurvePoint (CurveFamily::pitchEnvelope, 7, 3, 0.5f);
    // The same module's nodes go under a second key, which clearing the table must leave alone.
    processor->curves().writeCurveNodes ("pitchEnvModuleCurveNodes7", { { 0, 0 }, { 1, 1 } }, { 0.0f });
    EXPECT_TRUE (processor->layout().has ("pitchEnvCurve7"));

    processor->curves().clearCurve (CurveFamily::pitchEnvelope, 7);
    EXPECT_EQ (processor->curves().getCurve (CurveFamily::pitchEnvelope, 7), nullptr);
    EXPECT_FALSE (processor->layout().has ("pitchEnvCurve7"));
    EXPECT_TRUE (processor->layout().has ("pitchEnvModuleCurveNodes7"));

    processor->layout().remove ("pitchEnvModuleCurveNodes7");
    EXPECT_FALSE (processor->layout().has ("pitchEnvModuleCurveNodes7"));
    EXPECT_TRUE (undo().canUndo());
}

TEST_F (CurveStoreTest, EditsWhileRestoringBypassUndo)
{
    // Every kind of curve write follows while the flag is up, since each one has to respect it by
    // itself.
    processor->layout().restoring = true;
    processor->curves().setCurve (CurveFamily::lfo, 1, ramp (0.0f, 0.001f));
    processor->curves().setCurvePoint (CurveFamily::distortion, 0, 4, 0.5f);
    processor->curves().writeCurveNodes ("distCurveNodes0", { { 0, 0 }, { 1, 1 } }, { 0.0f });
    processor->curves().clearCurve (CurveFamily::distortion, 0);
    processor->layout().remove ("distCurveNodes0");
    processor->layout().restoring = false;

    EXPECT_FALSE (undo().canUndo());
    // Nothing may sit in the open transaction either, or a later edit would carry these writes
    // along into its undo step.
    EXPECT_EQ (undo().getNumActionsInCurrentTransaction(), 0);
    // The flag only skips the history; the write itself still takes effect.
    EXPECT_TRUE (processor->layout().has ("lfoCurve1"));
}

TEST_F (CurveStoreTest, ReplacedTablesAreFreedByTheReleasePoolNotByTheirLastReader)
{
    processor->curves().setCurvePoint (CurveFamily::distortion, 0, 1, 0.1f);
    auto heldByABlock = processor->curves().getCurve (CurveFamily::distortion, 0); // what the audio thread's snapshot would hold
    // The edit puts a new table in place and leaves the old object unchanged for those still
    // reading it.
    processor->curves().setCurvePoint (CurveFamily::distortion, 0, 2, 0.2f);

    // A weak pointer watches the old table without keeping it alive.
    const std::weak_ptr<const CurveTable> old = heldByABlock;
    heldByABlock.reset(); // the reader lets go: the pool still keeps it
    EXPECT_FALSE (old.expired());

    // By now only the pool owns the old table, so it is freed here, on the caller's thread.
    // Otherwise the last reader, possibly the audio thread, would have to free memory in the
    // middle of a block.
    processor->retiredObjects.releaseUnused();
    EXPECT_TRUE (old.expired());
    EXPECT_EQ (processor->retiredObjects.size(), 0);
}
