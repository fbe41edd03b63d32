/*
 * Feeds hand-edited state trees to restoreStateTree and checks what it takes over, drops, converts
 * or leaves alone. Most tests follow one path: take the processor's own tree, change entries,
 * cables or layout properties in it, restore it, then read the processor back. The two flags tell
 * the callers apart: true, false is a host load, true, true a preset, and false, true a pin. Pin
 * restores keep the undo history, while the host loads checked for it leave nothing to undo. Order
 * matters: what a test sets after taking its tree is live state that the restore has to overwrite
 * or respect.
 */
#include "ProcessorTestHelpers.h"

#include "processor/StateKeys.h"
#include "processor/StateMigrations.h"

namespace
{
namespace Keys = Thudvane::StateKeys;

// juce::ValueTree is a handle to shared data, so an edit made through a child these helpers return
// changes the tree the child came from.
class StateRestoreTest : public PatchTest
{
protected:
    // A state tree of the current processor, with its parameter entries edited by the test.
    juce::ValueTree state() { return processor->buildStateTree(); }

    // Takes a whole state or a bare parameter tree. An id without an entry gives an invalid tree,
    // which setStored and the polarity test rely on.
    static juce::ValueTree entry (const juce::ValueTree& state, const juce::String& id)
    {
        const auto parameters = state.hasType (Keys::parametersType) ? state : state.getChildWithName (Keys::parametersType);
        return parameters.getChildWithProperty (Keys::paramId, id);
    }

    // Overwrites the entry or appends a new one, so a test can also plant ids that a current tree
    // lacks, such as lfo2Bipolar. No undo manager is passed, which keeps these edits out of the
    // history.
    static void setStored (juce::ValueTree& state, const juce::String& id, const juce::var& value)
    {
        auto found = entry (state, id);
        if (! found.isValid())
        {
            found = juce::ValueTree (Keys::paramType);
            found.setProperty (Keys::paramId, id, nullptr);
            auto parameters = state.hasType (Keys::parametersType) ? state : state.getChildWithName (Keys::parametersType);
            parameters.appendChild (found, nullptr);
        }
        // Also reaches an entry appended just above, as found still refers to the same node.
        found.setProperty (Keys::paramValue, value, nullptr);
    }

    // Sets just the properties it is given, so leaving one out puts that property's default to the
    // test.
    static juce::ValueTree cable (const juce::NamedValueSet& properties)
    {
        juce::ValueTree c (Keys::cableType);
        for (const auto& p : properties)
            c.setProperty (p.name, p.value, nullptr);
        return c;
    }

    juce::MemoryBlock save() { return saveState (*processor); }
};
} // namespace

TEST_F (StateRestoreTest, OnlyOurStateOrALegacyParameterTreeIsTaken)
{
    setSlotParameter (0, "filterCutoff", 500.0f);
    processor->setModuleName (0, "Keep");
    const auto before = save();

    EXPECT_FALSE (processor->restoreStateTree ({}, true, false));
    EXPECT_FALSE (processor->restoreStateTree (juce::ValueTree ("SOMETHING_ELSE"), true, false));
    // The copy has no parent and stands as a root of its own, the form in which a bare parameter
    // tree arrives.
    auto parametersOnly = state().getChildWithName (Keys::parametersType).createCopy();
    EXPECT_FALSE (processor->restoreStateTree (parametersOnly, false, true)); // pins never take it
    // A refusal must come before the first write: the saved bytes are the same and no engine reset
    // was requested.
    EXPECT_EQ (save(), before);
    EXPECT_FALSE (processor->engine.resetRequested.load());

    // A bare parameter tree of an older version restores the parameters only.
    setStored (parametersOnly, "m0_filterCutoff", 2000.0);
    // Added after the parameter tree was taken. The cable and the name "Keep" are what a
    // parameters-only restore has to leave in place.
    processor->cables().addCable (0, 64, 0, 50.0f);
    processor->closePendingTransaction();
    const auto cables = processor->cables().getConnections();

    EXPECT_TRUE (processor->restoreStateTree (parametersOnly, true, false));
    EXPECT_FLOAT_EQ (slotValue (0, "filterCutoff"), 2000.0f);
    EXPECT_EQ (processor->getModuleName (0), "Keep");
    EXPECT_EQ (processor->cables().getConnections(), cables);
    // Renames can be undone, as the layout test below relies on, so an empty history here means
    // the restore cleared it.
    EXPECT_FALSE (undo().canUndo());
    EXPECT_TRUE (processor->engine.resetRequested.load());
}

TEST_F (StateRestoreTest, ValuesThatAreNoNumbersAreDropped)
{
    auto s = state();
    // Set after the tree was taken, so 700 exists only in the live processor. Reading it back
    // shows that the NaN entry was skipped and not replaced by a default.
    setSlotParameter (0, "filterCutoff", 700.0f);
    setStored (s, "m0_filterCutoff", std::numeric_limits<double>::quiet_NaN());
    setStored (s, "m0_filterReso", std::numeric_limits<double>::infinity());
    setStored (s, "mix", "nan");
    // A finite value among the bad ones: one unusable entry must not stop the others from being
    // restored.
    setStored (s, "outputGain", 0.5);

    auto connections = s.getChildWithName (Keys::connectionsType);
    connections.removeAllChildren (nullptr);
    connections.appendChild (cable ({ { "src", 0 }, { "dest", 64 }, { "amt", std::numeric_limits<double>::quiet_NaN() }, { "port", 0 } }), nullptr);
    // Finite as a double, but far above the largest float (about 3.4e38), so the amount cannot be
    // held as a float and the cable is dropped.
    connections.appendChild (cable ({ { "src", 0 }, { "dest", 64 }, { "amt", 1.0e300 }, { "port", 0 } }), nullptr);
    // Sources start at -1, the audio input, so -2 is no node. In the next cable, destination 65
    // lies one past 64, the highest one kept here.
    connections.appendChild (cable ({ { "src", -2 }, { "dest", 64 }, { "amt", 100.0 }, { "port", 0 } }), nullptr);
    connections.appendChild (cable ({ { "src", 0 }, { "dest", 65 }, { "amt", 100.0 }, { "port", 0 } }), nullptr);
    // A non-finite source counts as missing, unlike a non-finite amount, which drops its cable.
    // With no amount or port either, this becomes { -1, 3, 100, 0 }.
    connections.appendChild (cable ({ { "src", std::numeric_limits<double>::infinity() }, { "dest", 3 } }), nullptr);
    connections.appendChild (cable ({ { "src", 1 }, { "dest", 64 }, { "amt", 25.0 }, { "port", 1 } }), nullptr);

    ASSERT_TRUE (processor->restoreStateTree (s, true, false));
    EXPECT_FLOAT_EQ (slotValue (0, "filterCutoff"), 700.0f);   // kept its value
    EXPECT_FLOAT_EQ (slotValue (0, "filterReso"), 0.15f);
    EXPECT_FLOAT_EQ (rawValue ("mix"), 100.0f);
    EXPECT_FLOAT_EQ (rawValue ("outputGain"), 0.5f);
    // The infinite source is read as absent (-1, the audio input), which is a node.
    EXPECT_EQ (processor->cables().getConnections(), (std::vector<PatchCable> { { -1, 3, 100.0f, 0 }, { 1, 64, 25.0f, 1 } }));
}

TEST_F (StateRestoreTest, CablesTakeDefaultsAndTheLegacyBandPort)
{
    // Set before state() is called, so the tree itself describes slot 4 as the module whose cables
    // get the band port.
    setSlotParameter (4, "kind", 4.0f);
    setSlotParameter (4, "utilKind", 9.0f);
    setSlotParameter (4, "utilMbBand", 1.0f);

    auto s = state();
    auto connections = s.getChildWithName (Keys::connectionsType);
    connections.removeAllChildren (nullptr);
    // With utilMbBand at 1, the missing port becomes 2. The next cable has the same ends but a
    // stored port of 0, which must not be mistaken for a missing one.
    connections.appendChild (cable ({ { "src", 4 }, { "dest", 64 } }), nullptr);                 // no port: Mid band
    connections.appendChild (cable ({ { "src", 4 }, { "dest", 64 }, { "port", 0 } }), nullptr);  // stored 0 stays
    connections.appendChild (cable ({ { "src", -1 }, { "dest", 4 } }), nullptr);                 // input: port 0
    connections.appendChild (cable ({ { "src", 0 }, { "dest", 4 }, { "amt", 12.5 } }), nullptr);  // another kind
    // The child's type is not checked. Without properties it takes each default and becomes { -1,
    // 0, 100, 0 }.
    connections.appendChild (juce::ValueTree ("ODD"), nullptr);                                  // every child counts

    ASSERT_TRUE (processor->restoreStateTree (s, true, false));
    const std::vector<PatchCable> expected { { 4, 64, 100.0f, 2 }, { 4, 64, 100.0f, 0 }, { -1, 4, 100.0f, 0 },
                                             { 0, 4, 12.5f, 0 }, { -1, 0, 100.0f, 0 } };
    EXPECT_EQ (processor->cables().getConnections(), expected);
}

// Whole numbers from 0 to 3 are indices already and stay as they are, so converting a state twice
// does no harm. Fractions are converted, though not in proportion: 0.25 and 0.5 both give 2, while
// 1/3 between them gives 0. A stored 1.0 is index 1, not the top of a 0 to 1 range.
TEST_F (StateRestoreTest, AutoFilterTypesOfOlderStatesBecomeIndices)
{
    struct Case
    {
        double stored;
        float expected;
    };

    const Case cases[] = { { 0.5, 2.0f }, { 0.25, 2.0f }, { 0.1, 1.0f }, { 0.0, 0.0f }, { 1.0, 1.0f },
                           { 3.0, 3.0f }, { 2.0, 2.0f }, { 1.0 / 3.0, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        auto s = state();
        setStored (s, "m7_utilAutoFilterType", c.stored);
        ASSERT_TRUE (processor->restoreStateTree (s, true, false));
        EXPECT_EQ (slotValue (7, "utilAutoFilterType"), c.expected);
    }

    // The conversion on its own, without a tree: one fraction and one value that is already an
    // index.
    EXPECT_EQ (Thudvane::remappedAutoFilterType (0.5), 2.0);
    EXPECT_EQ (Thudvane::remappedAutoFilterType (3.0), 3.0);
}

TEST_F (StateRestoreTest, MidiModeIsKeptForPresetsAndTakenByTheHost)
{
    setParameter ("midiMode", 1.0f);
    auto s = state();
    // Live value 1, stored value 0. Both restores below use this same tree and differ only in the
    // last flag, so that flag decides whether the stored mode is taken.
    setStored (s, "midiMode", 0.0);

    ASSERT_TRUE (processor->restoreStateTree (s, true, true));
    EXPECT_EQ (rawValue ("midiMode"), 1.0f);

    ASSERT_TRUE (processor->restoreStateTree (s, true, false));
    EXPECT_EQ (rawValue ("midiMode"), 0.0f);
}

TEST_F (StateRestoreTest, TheOldLfoRetriggerSwitchBecomesTheRetrigTrigger)
{
    auto old = state();
    // On with a trigger of 0 becomes trigger 1, and the switch itself goes back to 0. Left at 1,
    // it would turn a later "Free" (0) into 1 again on each load.
    setStored (old, "lfo1Retrigger", 1.0);
    setStored (old, "lfo1Trigger", 0.0);
    setStored (old, "lfo2Retrigger", 0.5); // not on
    ASSERT_TRUE (processor->restoreStateTree (old, true, false));
    EXPECT_EQ (rawValue ("lfo1Trigger"), 1.0f);
    EXPECT_EQ (rawValue ("lfo2Trigger"), 0.0f);

    // The switch has done its work: the user's later choice of "Free" survives a save and load.
    EXPECT_EQ (rawValue ("lfo1Retrigger"), 0.0f);
    setParameter ("lfo1Trigger", 0.0f);
    const auto saved = save();
    ASSERT_TRUE (processor->restoreStateTree (juce::ValueTree::readFromData (saved.getData(), saved.getSize()), true, false));
    EXPECT_EQ (rawValue ("lfo1Trigger"), 0.0f);

    // A state that already chose another trigger keeps it.
    auto chosen = state();
    setStored (chosen, "lfo2Retrigger", 1.0);
    // The switch converts a trigger of 0 and nothing else, so the stored 2 wins although the
    // switch is on.
    setStored (chosen, "lfo2Trigger", 2.0);
    ASSERT_TRUE (processor->restoreStateTree (chosen, true, false));
    EXPECT_EQ (rawValue ("lfo2Trigger"), 2.0f);
}

TEST_F (StateRestoreTest, TheOldPerLfoPolarityTurnsOffTheRowsOfThatLfo)
{
    // One polarity per LFO becomes one per row, found through the row's source. lfo2Bipolar at 0
    // turns off rows 0 and 2, whose source is 7. Row 1 follows LFO1, which is bipolar, and row 3
    // has no LFO, so both stay at 1.
    auto old = state();
    setStored (old, "mod0Src", 7.0);  // LFO2
    setStored (old, "mod1Src", 6.0);  // LFO1
    setStored (old, "mod2Src", 7.0);
    setStored (old, "mod3Src", 1.0);  // a macro
    setStored (old, "lfo2Bipolar", 0.0);
    setStored (old, "lfo1Bipolar", 1.0);

    ASSERT_TRUE (processor->restoreStateTree (old, true, false));
    EXPECT_EQ (rawValue ("mod0Bipolar"), 0.0f);
    EXPECT_EQ (rawValue ("mod1Bipolar"), 1.0f);
    EXPECT_EQ (rawValue ("mod2Bipolar"), 0.0f);
    EXPECT_EQ (rawValue ("mod3Bipolar"), 1.0f);

    // The old entries do not travel on, so turning a row back on survives a save and load.
    EXPECT_FALSE (entry (processor->buildStateTree(), "lfo2Bipolar").isValid());
    // Row 0 still has LFO2 as its source. Had the old entry been saved again, the next load would
    // set this back to 0.
    setParameter ("mod0Bipolar", 1.0f);
    const auto saved = save();
    ASSERT_TRUE (processor->restoreStateTree (juce::ValueTree::readFromData (saved.getData(), saved.getSize()), true, false));
    EXPECT_EQ (rawValue ("mod0Bipolar"), 1.0f);
}

TEST_F (StateRestoreTest, ACurrentStateRoundTripsExactly)
{
    // These are values the migrations look at, here in their current form. None of them may be
    // converted again.
    setParameter ("mod4Src", 7.0f);
    setParameter ("mod4Bipolar", 1.0f);
    setParameter ("lfo2Trigger", 2.0f);
    setSlotParameter (9, "utilAutoFilterType", 1.0f);
    const auto saved = save();

    // A second processor starts without these settings, so whatever it saves must have come from
    // the blob.
    auto other = makeProcessor();
    other->setStateInformation (saved.getData(), (int) saved.getSize());
    juce::MemoryBlock again;
    other->getStateInformation (again);
    EXPECT_EQ (again, saved);
}

TEST_F (StateRestoreTest, SwitchesAHostLeftBetweenTheirStatesReadBackExactlyAsSaved)
{
    // A host may write any value to a switch; 0.3 reads as off and 0.7 as on, so the saved state
    // already holds what these switches show and the parameter state sees nothing to change.
    struct Case { const char* id; float hostValue; float saved; };
    const Case cases[] = { { "m0_utilDelaySync", 0.3f, 0.0f }, { "m2_utilPhaserSync", 0.7f, 1.0f }, { "m5_eqBypass6", 0.45f, 0.0f } };

    // Taken while the switches still hold exact values, before the loop writes any value in
    // between.
    const auto saved = save();
    const auto savedTree = state();

    for (const bool throughHost : { true, false })
    {
        for (const auto& c : cases)
        {
            // On the second pass this also confirms that the first restore left exact values
            // behind.
            ASSERT_EQ (param (c.id)->getValue(), c.saved) << c.id;
            param (c.id)->setValueNotifyingHost (c.hostValue);
        }

        if (throughHost)
            processor->setStateInformation (saved.getData(), (int) saved.getSize());
        else
            ASSERT_TRUE (processor->restoreStateTree (savedTree, false, true)); // as a pin restore does

        // Reading the switch as on or off is not enough: a leftover 0.3 would show as off and
        // still differ from the saved 0.0.
        for (const auto& c : cases)
            EXPECT_EQ (param (c.id)->getValue(), c.saved) << c.id << (throughHost ? " (host)" : " (pin)");
    }

    EXPECT_EQ (save(), saved);
}

TEST_F (StateRestoreTest, LayoutKeepsItsIdentitySoEarlierUndoStepsStillReachIt)
{
    // Comparing ValueTrees with == asks whether they share the same node, not whether their
    // contents match. Undo steps hold on to that node, so a restore has to copy into it; with a
    // new tree in its place, undo would change the discarded one.
    auto layoutHandle = processor->layout().tree();
    undo().beginNewTransaction ("Rename");
    processor->setModuleName (2, "Before pin");
    processor->closePendingTransaction();

    auto pinState = state();
    pinState.getChildWithName (Keys::layoutType).setProperty ("moduleName3", "From pin", nullptr);
    ASSERT_TRUE (processor->restoreStateTree (pinState, false, true));

    EXPECT_EQ (layoutHandle, processor->layout().tree());
    EXPECT_EQ (processor->getModuleName (3), "From pin");
    // Undo goes straight to the rename, so the restore recorded no step of its own. Slot 2 loses
    // its name, while slot 3 keeps the one from the pin.
    ASSERT_TRUE (processor->undo()); // the rename, recorded before the restore
    EXPECT_EQ (processor->getModuleName (2), "");
    EXPECT_EQ (layoutHandle.getProperty ("moduleName3").toString(), "From pin");
}

TEST_F (StateRestoreTest, PinRestoresWriteParametersWithoutTouchingTheHistory)
{
    setSlotParameter (0, "filterCutoff", 300.0f);
    // Brings the 300 into the history before the transaction is closed, so that it cannot be
    // counted as an action of the restore.
    flushParameters();
    processor->closePendingTransaction();
    auto s = state();
    setStored (s, "m0_filterCutoff", 900.0);
    // An id without a parameter is passed over and does not fail the restore.
    setStored (s, "noSuchParameter", 1.0);

    ASSERT_TRUE (processor->restoreStateTree (s, false, true));
    EXPECT_FLOAT_EQ (slotValue (0, "filterCutoff"), 900.0f);
    EXPECT_TRUE (undo().canUndo());
    EXPECT_EQ (undo().getNumActionsInCurrentTransaction(), 0);
}

TEST_F (StateRestoreTest, SamplesAndCurvesFollowTheRestoredLayout)
{
    ScopedTempFolder temp;
    const auto loop = temp / "loop.wav";
    ASSERT_TRUE (writeTestWav (loop, 1, 100, 44100.0, 16, [] (int, juce::int64) { return 0.25f; }));

    ASSERT_TRUE (processor->samples().load (1, loop));
    processor->samples().setName (1, "Custom");
    ASSERT_TRUE (processor->samples().load (2, loop));
    const auto withSamples = state();

    // Slot 2 has no sample in this state: the previous patch's audio must not stay.
    auto fewer = withSamples.createCopy();
    auto layout = fewer.getChildWithName (Keys::layoutType);
    layout.removeProperty ("samplePath2", nullptr);
    layout.removeProperty ("sampleName2", nullptr);
    layout.setProperty ("samplePath3", "/nonexistent/gone.wav", nullptr);
    // Cutting the text at its last comma leaves one number too few. The curve below is set on the
    // live processor, so finding none afterwards shows that unreadable text clears the old curve
    // as well.
    layout.setProperty ("distCurve4", Thudvane::curveToText ({}).upToLastOccurrenceOf (",", false, false), nullptr);
    layout.setProperty ("lfoCurve0", Thudvane::curveToText ({}), nullptr);

    processor->curves().setCurvePoint (CurveFamily::distortion, 4, 1, 0.5f);
    ASSERT_TRUE (processor->restoreStateTree (fewer, true, false));

    EXPECT_EQ (processor->samples().name (1), "Custom");           // read before the reload renamed it
    EXPECT_NE (processor->samples().buffer (1), nullptr);
    EXPECT_EQ (processor->samples().buffer (2), nullptr);
    EXPECT_EQ (processor->samples().missingPath (3), "/nonexistent/gone.wav");
    EXPECT_EQ (processor->samples().buffer (3), nullptr);
    // The path of a missing file stays in the layout, so saving again does not lose the reference.
    EXPECT_TRUE (processor->layout().has ("samplePath3"));
    EXPECT_EQ (processor->curves().getCurve (CurveFamily::distortion, 4), nullptr);              // 128 numbers: cleared
    EXPECT_FALSE (processor->layout().has ("distCurve4"));
    EXPECT_NE (processor->curves().getCurve (CurveFamily::lfo, 0), nullptr);
    EXPECT_FALSE (undo().canUndo());

    // A state without LAYOUT keeps the current one and reloads from it.
    auto noLayout = withSamples.createCopy();
    // withSamples had a sample in slot 2 and nothing missing in slot 3. Slot 3 still reporting its
    // missing path shows that the current layout was used.
    noLayout.removeChild (noLayout.getChildWithName (Keys::layoutType), nullptr);
    ASSERT_TRUE (processor->restoreStateTree (noLayout, true, false));
    EXPECT_EQ (processor->samples().missingPath (3), "/nonexistent/gone.wav");
    EXPECT_NE (processor->curves().getCurve (CurveFamily::lfo, 0), nullptr);
}
