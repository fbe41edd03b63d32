/*
 * Exercises the processor's compound edits, which change several parameters and layout keys at
 * once: adding a modulation, swapping two modules, renaming, and adding or removing an EQ band.
 * The tests prepare a patch, commit it with settle() and note the number of undo steps, then make
 * the edit and close its transaction. They compare the resulting values and the step count, and
 * several also undo the edit to see the old patch return. Edits that cannot be carried out must
 * leave no step behind.
 */
#include "ProcessorTestHelpers.h"

#include "processor/StateKeys.h"

namespace
{
class ModuleEditsTest : public PatchTest
{
protected:
    // Writes a modulation row directly, leaving its amount alone. destModule counts from one, so 3
    // means slot 2, whereas addModulation takes the slot counted from zero.
    void setRow (int row, float source, float destModule, float destParam)
    {
        const auto prefix = "mod" + juce::String (row);
        setParameter (prefix + "Src", source);
        setParameter (prefix + "DestModule", destModule);
        setParameter (prefix + "DestParam", destParam);
    }

    float row (int n, const char* field) { return rawValue ("mod" + juce::String (n) + field); }

    // Commits what is pending, so a later edit's step stands alone.
    void settle()
    {
        // The flush has to come first, so that parameter changes still waiting end up in the step
        // being closed and not in that of the edit under test.
        flushParameters();
        processor->closePendingTransaction();
    }

    // Counts the steps that can be undone. The tests compare it before and after an edit, so what
    // the setup added does not matter.
    int steps() { return undo().getUndoDescriptions().size(); }
};
} // namespace

TEST_F (ModuleEditsTest, AddModulationFillsTheFirstFreeRowOnce)
{
    setRow (0, 1.0f, 3.0f, 0.0f);
    setRow (1, 2.0f, 3.0f, 0.0f);
    setRow (2, 0.0f, 7.0f, 44.0f); // free (no source), with an old destination left in it
    setRow (9, 6.0f, 3.0f, 1.0f);  // LFO1 into slot 2, row 1
    settle();
    const int before = steps();

    // Source 6 into slot 2, parameter 1 is what row 9 already holds as 6, 3, 1. The duplicate must
    // neither fill the free row 2 nor add a step.
    processor->addModulation (6, 2, 1); // exists in row 9
    EXPECT_EQ (row (2, "Src"), 0.0f);
    EXPECT_EQ (steps(), before);

    // Row 2 is taken because its source is 0, whatever destination it still holds. Slot 4 is
    // stored as 5, and the amount starts at 50.
    processor->addModulation (7, 4, 12);
    EXPECT_EQ (row (2, "Src"), 7.0f);
    EXPECT_EQ (row (2, "DestModule"), 5.0f);
    EXPECT_EQ (row (2, "DestParam"), 12.0f);
    EXPECT_EQ (row (2, "Amount"), 50.0f);
    processor->closePendingTransaction();
    EXPECT_EQ (undo().getUndoDescription(), "Add modulation");
    EXPECT_EQ (steps(), before + 1);

    // With a source in all sixteen rows there is no free one left, so the next add must change
    // nothing and leave the step count as it was.
    for (int n = 0; n < 16; ++n)
        setRow (n, 1.0f, 1.0f, (float) n);
    settle();
    const int full = steps();
    processor->addModulation (3, 0, 100);
    processor->closePendingTransaction();
    EXPECT_EQ (steps(), full);
}

TEST_F (ModuleEditsTest, SwapModulesMovesEverythingInOneStepAndUndoBringsItBack)
{
    ScopedTempFolder temp;
    const auto file = temp / "kick.wav";
    ASSERT_TRUE (writeTestWav (file, 1, 300, 44100.0, 16, [] (int, juce::int64 i) { return (float) (i % 5) * 0.1f; }));

    // Slot 0 holds the default Filter, slot 1 the Distortion with a sample, a curve and a name.
    setSlotParameter (0, "filterCutoff", 1234.0f);
    setSlotParameter (1, "distDrive", 12.5f);
    ASSERT_TRUE (processor->samples().load (1, file));
    processor->samples().setName (1, "Boom");
    processor->curves().setCurvePoint (CurveFamily::distortion, 1, 5, 0.75f);
    processor->setModuleName (1, "Crunch");
    processor->curves().writeCurveNodes ("distCurveNodes1", { { 0, 0 }, { 1, 1 } }, { 0.2f });
    settle();

    // Taken before the swap for comparison: the connections must come out equal, and slot 0 must
    // afterwards hold this very buffer, not a second copy read from the file.
    const auto cablesBefore = processor->cables().getConnections();
    const auto sampleBefore = processor->samples().buffer (1);
    const int before = steps();

    processor->swapModules (0, 1);
    processor->closePendingTransaction(); // a commit right away must not split the swap

    EXPECT_EQ (steps(), before + 1);
    EXPECT_EQ (undo().getUndoDescription(), "Swap modules");
    EXPECT_EQ (slotValue (0, "kind"), 2.0f);
    EXPECT_EQ (slotValue (1, "kind"), 1.0f);
    EXPECT_FLOAT_EQ (slotValue (1, "filterCutoff"), 1234.0f);
    EXPECT_FLOAT_EQ (slotValue (0, "distDrive"), 12.5f);
    EXPECT_EQ (processor->getModuleName (0), "Crunch");
    // Slot 0 had no name, so after the swap the key of slot 1 must be gone, not left with the old
    // name.
    EXPECT_FALSE (processor->layout().has ("moduleName1"));
    EXPECT_EQ (processor->samples().buffer (0), sampleBefore);
    EXPECT_EQ (processor->samples().buffer (1), nullptr);
    EXPECT_EQ (processor->samples().name (0), "Boom");
    EXPECT_EQ (layout ("sampleName0").toString(), "Boom");
    ASSERT_NE (processor->curves().getCurve (CurveFamily::distortion, 0), nullptr);
    EXPECT_EQ (processor->curves().getCurve (CurveFamily::distortion, 0)->values[5], 0.75f);
    EXPECT_EQ (processor->curves().getCurve (CurveFamily::distortion, 1), nullptr);
    EXPECT_TRUE (processor->layout().has ("distCurveNodes0"));
    EXPECT_TRUE (processor->engine.resetRequested.load());
    EXPECT_EQ (processor->cables().getConnections(), cablesBefore);

    // Cleared by hand because the swap has set it; the check at the end can then show that undo
    // does not request a reset again.
    processor->engine.resetRequested = false;
    ASSERT_TRUE (processor->undo());

    EXPECT_EQ (slotValue (0, "kind"), 1.0f);
    EXPECT_EQ (slotValue (1, "kind"), 2.0f);
    EXPECT_FLOAT_EQ (slotValue (0, "filterCutoff"), 1234.0f);
    EXPECT_EQ (processor->getModuleName (1), "Crunch");
    EXPECT_FALSE (processor->layout().has ("moduleName0"));
    ASSERT_NE (processor->samples().buffer (1), nullptr);
    // After undo only the length and name are compared, not the buffer's identity, so a sample
    // loaded afresh from the file would pass too.
    EXPECT_EQ (processor->samples().buffer (1)->getNumSamples(), 300);
    EXPECT_EQ (processor->samples().name (1), "Boom");
    EXPECT_EQ (processor->samples().buffer (0), nullptr);
    ASSERT_NE (processor->curves().getCurve (CurveFamily::distortion, 1), nullptr);
    EXPECT_EQ (processor->curves().getCurve (CurveFamily::distortion, 1)->values[5], 0.75f);
    EXPECT_EQ (processor->curves().getCurve (CurveFamily::distortion, 0), nullptr);
    EXPECT_FALSE (processor->engine.resetRequested.load());
}

TEST_F (ModuleEditsTest, SwapWithItselfOrOutsideTheSlotsChangesNothing)
{
    processor->swapModules (3, 3);
    // Slots run from 0 to 63, so 64 is the first index past the end.
    processor->swapModules (3, 64);
    processor->swapModules (-1, 3);
    EXPECT_FALSE (undo().canUndo());
    // An empty current transaction shows that no half-done change is waiting to become a step
    // later.
    EXPECT_EQ (undo().getNumActionsInCurrentTransaction(), 0);
    EXPECT_FALSE (processor->engine.resetRequested.load());
}

TEST_F (ModuleEditsTest, NameSettersStoreOrRemoveTheKeyUnchanged)
{
    // The setters are expected to join the transaction already open, so that all five calls end up
    // as the single step "Rename".
    undo().beginNewTransaction ("Rename");
    processor->setModuleName (4, "  ");
    processor->setGroupName (12, "Drums");
    processor->setMacroName (5, "Sweep");
    processor->setPadAxisName (1, "Tone");
    EXPECT_EQ (layout ("moduleName4").toString(), "  ");
    EXPECT_EQ (layout ("groupName12").toString(), "Drums");
    EXPECT_EQ (layout ("macroName5").toString(), "Sweep");
    EXPECT_EQ (layout ("padAxisName1").toString(), "Tone");

    // An empty name removes the key, while the two spaces above were stored as they are.
    processor->setModuleName (4, "");
    EXPECT_FALSE (processor->layout().has ("moduleName4"));
    processor->closePendingTransaction();
    EXPECT_EQ (undo().getUndoDescriptions(), juce::StringArray ("Rename"));
}

TEST_F (ModuleEditsTest, AddEqBandPlacesTheNextBandWithinRange)
{
    settle();
    // The returned index counts from zero and the parameter names from one, so index 6 is the band
    // of eqFreq7. The requested 5 Hz and 40 dB are limited to 20 and 30.
    EXPECT_EQ (processor->addEqBand (0, 5.0f, 40.0f), 6);
    EXPECT_EQ (slotValue (0, "eqBandCount"), 7.0f);
    EXPECT_EQ (slotValue (0, "eqFreq7"), 20.0f);
    EXPECT_EQ (slotValue (0, "eqGain7"), 30.0f);
    EXPECT_NEAR (slotValue (0, "eqQ7"), 1.0f, 1.0e-5f);
    EXPECT_EQ (slotValue (0, "eqSlope7"), 1.0f);
    EXPECT_EQ (slotValue (0, "eqLowGain7"), -6.0f);
    EXPECT_EQ (slotValue (0, "eqHighGain7"), 6.0f);
    processor->closePendingTransaction();
    EXPECT_EQ (undo().getUndoDescription(), "Add EQ band");

    // Sixteen bands are the most a slot takes; one more is answered with -1 and no step.
    setSlotParameter (0, "eqBandCount", 16.0f);
    settle();
    const int before = steps();
    EXPECT_EQ (processor->addEqBand (0, 1000.0f, 0.0f), -1);
    processor->closePendingTransaction();
    EXPECT_EQ (steps(), before);
}

TEST_F (ModuleEditsTest, RemoveEqBandMovesTheLaterBandsDown)
{
    setSlotParameter (2, "eqBandCount", 3.0f);
    for (int band = 1; band <= 3; ++band)
    {
        // The temporary String lives until the end of the whole statement, so the raw pointer
        // stays valid during the call.
        setSlotParameter (2, ("eqFreq" + juce::String (band)).toRawUTF8(), 100.0f * (float) band);
        setSlotParameter (2, ("eqType" + juce::String (band)).toRawUTF8(), (float) band);
    }
    settle();

    // Three bands have the indexes 0 to 2, so index 3 must be ignored.
    processor->removeEqBand (2, 3); // not a placed band
    processor->closePendingTransaction();
    EXPECT_NE (undo().getUndoDescription(), "Remove EQ band");

    // Removing index 0 copies band 2 (200 Hz) into band 1 and band 3 (300 Hz) into band 2. The
    // count drops to 2, and the old values of band 3 stay behind unused.
    processor->removeEqBand (2, 0);
    EXPECT_EQ (slotValue (2, "eqBandCount"), 2.0f);
    EXPECT_NEAR (slotValue (2, "eqFreq1"), 200.0f, 0.5f);
    EXPECT_NEAR (slotValue (2, "eqFreq2"), 300.0f, 0.5f);
    EXPECT_EQ (slotValue (2, "eqType1"), 2.0f);
    EXPECT_EQ (slotValue (2, "eqType2"), 3.0f);
    EXPECT_NEAR (slotValue (2, "eqFreq3"), 300.0f, 0.5f); // left in place

    processor->closePendingTransaction();
    EXPECT_EQ (undo().getUndoDescription(), "Remove EQ band");
    ASSERT_TRUE (processor->undo());
    EXPECT_NEAR (slotValue (2, "eqFreq1"), 100.0f, 0.5f);
    EXPECT_EQ (slotValue (2, "eqBandCount"), 3.0f);
}

TEST_F (ModuleEditsTest, SetParameterByIdSnapsAndLimits)
{
    processor->setParameterById ("mod3", "Amount", 250.0f);
    EXPECT_EQ (rawValue ("mod3Amount"), 100.0f);
    processor->setParameterById ("mod3", "DestParam", 12.4f);
    EXPECT_EQ (rawValue ("mod3DestParam"), 12.0f);
}

TEST_F (ModuleEditsTest, RemovingAnEqBandTakesTheLaterCollapsedRowsDownInTheSameStep)
{
    const auto collapsed = [&] (int band) { return layout (Thudvane::LayoutKeys::eqBandCollapsedKey (2, band)); };
    setSlotParameter (2, "eqBandCount", 4.0f);
    settle();

    // Collapse states are written outside the history.
    for (int band : { 0, 2 })
        processor->layout().set (Thudvane::LayoutKeys::eqBandCollapsedKey (2, band), true, false);
    const int before = steps();

    processor->removeEqBand (2, 1);
    processor->closePendingTransaction();
    EXPECT_EQ (steps(), before + 1);
    EXPECT_EQ (undo().getUndoDescription(), "Remove EQ band");
    EXPECT_EQ (collapsed (0), juce::var (true));
    EXPECT_EQ (collapsed (1), juce::var (true)); // band 3's row, now band 2
    EXPECT_TRUE (collapsed (2).isVoid());
    EXPECT_TRUE (collapsed (3).isVoid());

    // The collapse states were set outside the history, but their move belongs to the removal's
    // step, so undo must put them back at 0 and 2.
    ASSERT_TRUE (processor->undo());
    EXPECT_EQ (collapsed (0), juce::var (true));
    EXPECT_TRUE (collapsed (1).isVoid());
    EXPECT_EQ (collapsed (2), juce::var (true));
    EXPECT_EQ (slotValue (2, "eqBandCount"), 4.0f);

    // The last band's row leaves no collapsed place behind for the next band added.
    processor->removeEqBand (2, 3);
    processor->layout().set (Thudvane::LayoutKeys::eqBandCollapsedKey (2, 2), true, false);
    processor->removeEqBand (2, 2);
    EXPECT_TRUE (collapsed (2).isVoid());
    EXPECT_EQ (processor->addEqBand (2, 500.0f, 0.0f), 2);
    EXPECT_TRUE (collapsed (2).isVoid());
}

TEST_F (ModuleEditsTest, SwapModulesExchangesTheCollapsedRowsOfBothSlots)
{
    const auto collapsed = [&] (int slot, int band) { return layout (Thudvane::LayoutKeys::eqBandCollapsedKey (slot, band)); };
    processor->layout().set (Thudvane::LayoutKeys::eqBandCollapsedKey (0, 1), true, false);
    processor->layout().set (Thudvane::LayoutKeys::eqBandCollapsedKey (0, 15), true, false);
    // A stored false differs from a missing key: the swap must carry it to slot 0 as false, and
    // leave slot 1 with no value for band 3.
    processor->layout().set (Thudvane::LayoutKeys::eqBandCollapsedKey (1, 3), false, false);
    settle();

    processor->swapModules (0, 1);
    EXPECT_EQ (collapsed (1, 1), juce::var (true));
    EXPECT_EQ (collapsed (1, 15), juce::var (true));
    EXPECT_TRUE (collapsed (1, 3).isVoid());
    EXPECT_EQ (collapsed (0, 3), juce::var (false));
    EXPECT_TRUE (collapsed (0, 1).isVoid());
    EXPECT_TRUE (collapsed (0, 15).isVoid());

    ASSERT_TRUE (processor->undo());
    EXPECT_EQ (collapsed (0, 1), juce::var (true));
    EXPECT_EQ (collapsed (0, 15), juce::var (true));
    EXPECT_EQ (collapsed (1, 3), juce::var (false));
    EXPECT_TRUE (collapsed (1, 1).isVoid());
}
