/*
 * Checks that the curves and samples the processor hands out follow its layout tree: a property
 * that appears, changes or goes, through undo, redo or a direct write, shows up in the getters.
 * The key parser is tested on its own first, since a key's stem and number decide which entry a
 * change belongs to. The last test covers the other side, writes to detached trees that must have
 * no effect.
 */
#include "ProcessorTestHelpers.h"

#include "processor/StateKeys.h"

namespace
{
class LayoutListenerTest : public PatchTest {};
} // namespace

TEST (ParseIndexedKey, ReadsOnlyADigitRunBelowTheLimit)
{
    struct Case
    {
        const char* key;
        const char* stem;
        int limit;
        int expected;
    };

    // A result of -1 means the key is refused. The limit is exclusive, so with 64 the number 63
    // passes and 64 does not, while leading zeros add nothing however long the run is.
    const Case cases[] = {
        { "distCurve7", "distCurve", 64, 7 },
        { "distCurve07", "distCurve", 64, 7 },
        { "distCurve63", "distCurve", 64, 63 },
        { "distCurve64", "distCurve", 64, -1 },
        { "distCurve", "distCurve", 64, -1 },
        { "distCurveNodes3", "distCurve", 64, -1 },
        { "distCurve-1", "distCurve", 64, -1 },
        { "distCurve 1", "distCurve", 64, -1 },
        { "lfoCurve1", "lfoCurve", 2, 1 },
        { "lfoCurve2", "lfoCurve", 2, -1 },
        { "samplePath4294967303", "samplePath", 64, -1 },     // 2^32 + 7 must not wrap to 7
        { "samplePath99999999999999999999999", "samplePath", 64, -1 },
        { "sampleName000000000000000000000012", "sampleName", 64, 12 },
        { "moduleName3", "samplePath", 64, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Thudvane::parseIndexedKey (c.key, c.stem, c.limit), c.expected) << c.key;
}

TEST_F (LayoutListenerTest, UndoingACurveEditBringsThePreviousCurveBack)
{
    // Closing the transaction after each edit makes two steps, so the first undo takes back point
    // 20 alone.
    processor->curves().setCurvePoint (CurveFamily::distortion, 2, 10, 0.5f);
    processor->closePendingTransaction();
    processor->curves().setCurvePoint (CurveFamily::distortion, 2, 20, -0.5f);
    processor->closePendingTransaction();

    ASSERT_TRUE (processor->undo());
    auto table = processor->curves().getCurve (CurveFamily::distortion, 2);
    ASSERT_NE (table, nullptr);
    EXPECT_EQ (table->values[10], 0.5f);
    // Point 20 returns to the straight line, (20 - 64) / 64 = -0.6875. The tolerance lies just
    // above half a unit of the fifth decimal, the precision of the curve text.
    EXPECT_NEAR (table->values[20], (20.0f - 64.0f) / 64.0f, 6.0e-6f);

    ASSERT_TRUE (processor->undo()); // the first edit of a curve: the key goes, the curve with it
    EXPECT_EQ (processor->curves().getCurve (CurveFamily::distortion, 2), nullptr);
    EXPECT_FALSE (processor->layout().has ("distCurve2"));

    ASSERT_TRUE (processor->redo());
    ASSERT_NE (processor->curves().getCurve (CurveFamily::distortion, 2), nullptr);
    EXPECT_EQ (processor->curves().getCurve (CurveFamily::distortion, 2)->values[10], 0.5f);
}

TEST_F (LayoutListenerTest, CurveKeysReachTheirFamilyAndIndexOnly)
{
    Thudvane::CurveValues values;
    values.fill (0.125f);
    const auto text = Thudvane::curveToText (values);

    processor->layout().tree().setProperty ("lfoCurve1", text, nullptr);
    ASSERT_NE (processor->curves().getCurve (CurveFamily::lfo, 1), nullptr);
    EXPECT_EQ (processor->curves().getCurve (CurveFamily::lfo, 1)->values[64], 0.125f);
    EXPECT_EQ (processor->curves().getCurve (CurveFamily::lfo, 0), nullptr);

    processor->layout().tree().setProperty ("lfoCurve2", text, nullptr);  // no third LFO
    // This key also starts with distCurve, but letters follow the stem, so distortion curve 4 must
    // stay empty.
    processor->layout().tree().setProperty ("distCurveNodes4", text, nullptr);
    processor->layout().tree().setProperty ("moduleName4", text, nullptr);
    EXPECT_EQ (processor->curves().getCurve (CurveFamily::distortion, 4), nullptr);
    EXPECT_EQ (processor->samples().buffer (4), nullptr);

    // Text that is no table empties the entry.
    processor->layout().tree().setProperty ("lfoCurve1", "1,2,3", nullptr);
    EXPECT_EQ (processor->curves().getCurve (CurveFamily::lfo, 1), nullptr);

    // Values from outside are bounded.
    processor->layout().tree().setProperty ("pitchEnvCurve9", text.replace ("0.12500", "7"), nullptr);
    EXPECT_EQ (processor->curves().getCurve (CurveFamily::pitchEnvelope, 9)->values[0], 1.0f);
}

TEST_F (LayoutListenerTest, ChangesToACopyNeverReachTheProcessor)
{
    auto copy = processor->layout().tree().createCopy();
    copy.setProperty ("distCurve0", Thudvane::curveToText ({}), nullptr);
    EXPECT_EQ (processor->curves().getCurve (CurveFamily::distortion, 0), nullptr);

    // The built state must be detached as well: an empty missing path shows that slot 0 took no
    // notice of the write.
    auto state = processor->buildStateTree();
    state.getChildWithName ("LAYOUT").setProperty ("samplePath0", "/nonexistent.wav", nullptr);
    EXPECT_EQ (processor->samples().missingPath (0), "");
}
