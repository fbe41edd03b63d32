// The block loop's production path against the plain per-sample walk (ModuleEngine::referenceWalk)
// over a table of patches: both must give the same output bits and the same display values, at
// constant parameters, with feedback cables, modulation, MIDI, the host's play head and the
// silence reset included.

#include "parameters/ModDestination.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "support/EveryKindPatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

namespace
{
using Thudvane::DynKind;
using Thudvane::ModSource;
using Thudvane::ModuleKind;
using Thudvane::UtilKind;

// At 48000 samples per second the 6000 samples of a render last 125 ms, so an envelope, note or
// modulation has to act within that time to affect a comparison. The play head's beat position is
// derived from this same rate.
constexpr double walkRate = 48000.0;
// Length of one render in samples. Note positions, the silent stretch (1200 to 3499) and the
// midway change all have to lie inside it; a note placed at 6000 or later would never reach a
// block.
constexpr int walkLength = 6000;
constexpr int walkSilenceLimit = 1500;  // samples of silent input before the reset, instead of 3 s

// Block sizes the render cycles through: single samples, odd lengths and host-sized blocks.
constexpr int walkBlockSizes[] = { 1, 37, 64, 256, 5, 512, 129, 2, 480 };

// One MIDI event of a case. Its position counts from the start of the render, and renderWalk turns
// it into an offset within the block that contains it, so a case can be written without knowing
// the block sizes.
struct WalkNote
{
    int position;  // sample index of the whole render
    int note;
    // True sends a note-on at velocity 100, false a note-off. A note without a matching off entry
    // stays held to the end of the render.
    bool on;
};

// One row of the test table. It is an aggregate filled by position, so the order of its fields is
// part of every entry below: swapping two of the bool fields would still compile and would
// silently change what the cases ask for. Trailing fields left out keep their defaults.
struct WalkCase
{
    // Also becomes the suffix of the GoogleTest name, so it must be unique in the table and use
    // only letters, digits and underscores. The test compares it with "EmptyPatch" to find the one
    // case that should be silent.
    const char* name;
    // Runs before prepareToPlay, on a processor whose slots have all been set to bypass and whose
    // cable list is empty. A case therefore states only what it adds.
    std::function<void (ThudvaneAudioProcessor&)> setUp;
    // Order matters only among events on the same sample, because renderWalk scans the whole list
    // for every block and picks the events that fall inside it.
    std::vector<WalkNote> notes;
    bool silentStretch = false;  // the input falls silent long enough for the reset, then returns
    bool hostPlaying = false;    // a play head at 128 bpm, playing
    // Compared for equality with what the render saw, so it fails both when promised modulation is
    // missing and when an unannounced offset appears. Only slot offsets count; an offset on the
    // master gain alone would not satisfy it.
    bool expectModulation = false;
    // Run between two blocks once the render has passed its middle: kinds and cables that change
    // between two calls of the block loop.
    std::function<void (ThudvaneAudioProcessor&)> midway = {};
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the same namespace as WalkCase. Without it a failure would show the struct as raw bytes.
void PrintTo (const WalkCase& c, std::ostream* os)
{
    *os << c.name;
}

// Sets a parameter from a value in its own units, such as a cutoff or a choice index. An unknown
// id records a fatal failure and leaves this helper only; the caller carries on with the rest of
// its set-up. The ASSERT macro requires the void return type.
void setWalkParameter (ThudvaneAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    // setValueNotifyingHost takes the normalised range 0 to 1, so the plain value has to go
    // through the parameter's own range first. Passing it directly would push most values here out
    // of range.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// The slot counts from 0 here, while walkModRow addresses the same slot by a number one higher.
void setWalkSlot (ThudvaneAudioProcessor& processor, int slot, const juce::String& name, float value)
{
    setWalkParameter (processor, slotParamId (slot, name), value);
}

// The enumerator's numeric value is written as the choice index, so the order of the enum and the
// order of the parameter's choices have to agree.
void setWalkKind (ThudvaneAudioProcessor& processor, int slot, ModuleKind kind)
{
    setWalkSlot (processor, slot, "kind", (float) kind);
}

// Both parameters are needed: the sub-kind alone would leave the slot with whatever main kind it
// had before.
void setWalkUtility (ThudvaneAudioProcessor& processor, int slot, UtilKind kind)
{
    setWalkKind (processor, slot, ModuleKind::utility);
    setWalkSlot (processor, slot, "utilKind", (float) kind);
}

// Looks up a modulation destination by its parameter name without any slot prefix. This returns a
// value, so it can't use ASSERT; a name that isn't found is reported by the EXPECT and its
// negative row is still handed to the caller.
int walkRow (const char* parameterName)
{
    const int row = Thudvane::modulationRowFor (parameterName);
    EXPECT_GE (row, 0) << parameterName;
    return row;
}

// A modulation row from a source to a slot (1 .. 64) or the master (65).
void walkModRow (ThudvaneAudioProcessor& processor, int row, ModSource source, int destModule, int destRow,
                 float amount, bool bipolar = true)
{
    // Rows count from 0 and the number goes straight into the id, so row 0 writes mod0Src,
    // mod0DestModule and so on. Using the same row twice in one case overwrites the first routing.
    const auto prefix = "mod" + juce::String (row);
    setWalkParameter (processor, prefix + "Src", (float) source);
    // One above the slot's index: 42 addresses slot 41. With 65, the master, the calls below pass
    // destination row 0.
    setWalkParameter (processor, prefix + "DestModule", (float) destModule);
    setWalkParameter (processor, prefix + "DestParam", (float) destRow);
    setWalkParameter (processor, prefix + "Amount", amount);
    setWalkParameter (processor, prefix + "Bipolar", bipolar ? 1.0f : 0.0f);
}

// Every Utility and Dynamics sub-kind and both EQ modes, then Filter types and Distortion curves
// until the 64 slots are full; each slot takes the input and the slot before it.
void installEveryKind (ThudvaneAudioProcessor& processor)
{
    // The loop below reads one entry for every slot, so this list must hold at least numSlots
    // entries.
    const auto kinds = Thudvane::Testing::everyKindSlots();

    std::vector<PatchCable> list;
    for (int s = 0; s < ModuleEngine::numSlots; ++s)
    {
        setWalkKind (processor, s, kinds[(size_t) s].kind);
        setWalkSlot (processor, s, kinds[(size_t) s].subKindParameter, (float) kinds[(size_t) s].subKind);
        // A cable is written as source, destination, amount in percent and source port. With the
        // input into every slot, a slot still receives signal when the one before it passes little
        // on.
        list.push_back ({ kInputNode, s, 50.0f, 0 });
        if (s > 0)
            list.push_back ({ s - 1, s, 50.0f, 0 });
    }
    // Only the last slot reaches the output, so a difference in an earlier slot has to travel
    // through the rest of the chain. With 64 slots this makes 64 input cables, 63 links and this
    // one, 128 in all.
    list.push_back ({ ModuleEngine::numSlots - 1, kOutputNode, 100.0f, 0 });
    processor.cables().replaceCables (list);

    // A sample for the Sample module (slot 10 holds it in this patch).
    auto sample = std::make_shared<juce::AudioBuffer<float>> (2, 3000);
    // The right channel advances its sine at twice the left channel's step (0.02 against 0.01
    // radians per sample), so the two channels hold different data.
    for (int i = 0; i < sample->getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            sample->setSample (ch, i, 0.5f * std::sin (0.01f * (float) i * (float) (ch + 1)));
    // The enumerator doubles as a slot index, which works only while the patch places the
    // utilities from slot 0 in enum order. The file's rate of 44100 differs from the render's
    // 48000.
    processor.samples().setEntry ((int) UtilKind::sample, sample, 44100.0, {});
}

// Rows from every kind of source to slots of several kinds and to the master gain.
void modulateEveryKind (ThudvaneAudioProcessor& processor)
{
    // Called after installEveryKind, because the destinations below rely on that patch's slot
    // layout. The two LFOs get different rates, so rows driven by one don't move in step with rows
    // driven by the other.
    setWalkParameter (processor, "lfo1Rate", 7.0f);
    setWalkParameter (processor, "lfo2Rate", 13.0f);
    setWalkParameter (processor, "lfo2Shape", 3.0f);  // Random
    setWalkParameter (processor, "env2TriggerMode", 1.0f);  // Note Trigger
    setWalkParameter (processor, "env1Threshold", -30.0f);
    // The macro and the pad are set once and never touched again during the render, so the rows
    // they drive carry a steady source beside the moving LFO and envelope rows.
    setWalkParameter (processor, "macro1", 40.0f);
    setWalkParameter (processor, "padX", -30.0f);

    // Slots 0 .. 32 hold the utilities, 33 .. 38 the dynamics, 39 .. 40 the EQs, then filters and
    // distortions alternate.
    walkModRow (processor, 0, ModSource::lfo1, 42, walkRow ("filterCutoff"), 60.0f);
    walkModRow (processor, 1, ModSource::env1, 44, walkRow ("wet"), -50.0f);
    // Destination 65 with row 0 is the master gain. Its offset is recorded separately from the
    // slot offsets, as masterGainModOffset.
    walkModRow (processor, 2, ModSource::lfo2, 65, 0, 30.0f);
    walkModRow (processor, 3, ModSource::macro1, 43, walkRow ("distDrive"), 70.0f);
    // Destination 34 is slot 33, the first of the dynamics. Envelope 2 is note-triggered above, so
    // this row needs the notes that the cases using this helper add.
    walkModRow (processor, 4, ModSource::env2, 34, walkRow ("dynThreshold"), -40.0f);
    walkModRow (processor, 5, ModSource::padX, 4, walkRow ("utilDelayTime"), 25.0f, false);
    walkModRow (processor, 6, ModSource::lfo1, 8, walkRow ("utilPhaserRate"), 50.0f, false);
    // Destination 40 is slot 39, the first EQ, and the next two rows reach slots 11 and 12. If the
    // patch's order of kinds changes, these numbers have to move with it, or a row would aim at a
    // parameter its slot's kind doesn't use.
    walkModRow (processor, 7, ModSource::lfo2, 40, walkRow ("eqGain1"), 45.0f);
    walkModRow (processor, 8, ModSource::env1, 12, walkRow ("utilRingModMix"), 80.0f);
    walkModRow (processor, 9, ModSource::lfo1, 13, walkRow ("utilFmAmount"), 80.0f);
}

// One utility slot of a piece-form case: its sub-kind and the settings that move it off its
// defaults.
struct UtilitySlot
{
    int slot;
    UtilKind kind;
    // Parameter names without the slot prefix, paired with values in the parameter's own units.
    // They are applied in list order after the sub-kind is set; a name that doesn't exist fails in
    // setWalkParameter.
    std::vector<std::pair<const char*, float>> settings;
};

// Slots in a chain: each takes 40 % of the input and 70 % of the slot before it; the last feeds
// the output.
void installChain (ThudvaneAudioProcessor& processor, const std::vector<int>& chain)
{
    // The order of the vector makes the chain, not the slot numbers, so an ascending list gives
    // forward cables only. A chain of n slots gets 2n cables: for { 0, 1, 2 } these are input to
    // 0, input to 1, 0 to 1, input to 2, 1 to 2 and 2 to the output.
    std::vector<PatchCable> list;
    for (size_t k = 0; k < chain.size(); ++k)
    {
        list.push_back ({ kInputNode, chain[k], 40.0f, 0 });
        if (k > 0)
            list.push_back ({ chain[k - 1], chain[k], 70.0f, 0 });
    }
    // back() needs at least one element, so the chain must not be empty.
    list.push_back ({ chain.back(), kOutputNode, 100.0f, 0 });
    // This discards every cable set earlier. A case that wants further cables has to add them to
    // the list after this call.
    processor.cables().replaceCables (list);
}

// Sets kinds and parameters only and leaves the cables alone, so a caller that wires its own patch
// can use it too.
void setUpUtilities (ThudvaneAudioProcessor& processor, const std::vector<UtilitySlot>& slots)
{
    for (const auto& u : slots)
    {
        setWalkUtility (processor, u.slot, u.kind);
        for (const auto& [name, value] : u.settings)
            setWalkSlot (processor, u.slot, name, value);
    }
}

// The order of the entries is also the order of the chain. Slots that should stay outside the
// chain have to be set up separately, as the Band Split group in
// UtilityPieceFormsAndPartlyModulated is.
void installUtilityChain (ThudvaneAudioProcessor& processor, const std::vector<UtilitySlot>& slots)
{
    setUpUtilities (processor, slots);
    std::vector<int> chain;
    for (const auto& u : slots)
        chain.push_back (u.slot);
    installChain (processor, chain);
}

void everyKindNotes (std::vector<WalkNote>& notes)
{
    // Notes 48 and 67 start on neighbouring samples and overlap. Both fall in the 512-sample block
    // that starts at 1849, at offsets 251 and 252, so the change happens inside one block. Note 72
    // is never released and is still held when the render ends.
    notes = { { 300, 60, true }, { 1300, 60, false }, { 2100, 48, true }, { 2101, 67, true },
              { 4000, 48, false }, { 4500, 67, false }, { 5100, 72, true } };
}

// Builds the table for the parameterised test. The lambdas run later, inside renderWalk, and once
// for each of the two renders, so they must set up the same patch each time and keep no state
// between calls.
std::vector<WalkCase> walkCases()
{
    std::vector<WalkCase> list;

    // No cables at all, so nothing reaches the output. This is the one case in which the test
    // requires silence.
    list.push_back ({ "EmptyPatch", [] (ThudvaneAudioProcessor&) {} });

    // The kinds have to be set here because renderWalk has turned every slot into a bypass; the
    // default cables alone would run through empty slots.
    list.push_back ({ "DefaultPatch", [] (ThudvaneAudioProcessor& p)
    {
        setWalkKind (p, 0, ModuleKind::filter);
        setWalkKind (p, 1, ModuleKind::distortion);
        p.cables().replaceCables (Thudvane::CableList::defaultCables());
    } });

    // The slots used are 0, 2, 5, 9 and 12, with unused ones between them, and each cable leads to
    // a higher slot or to the output. The direct input cable at 30 % mixes with the end of the
    // chain there.
    list.push_back ({ "ForwardChainThroughTheLimiter", [] (ThudvaneAudioProcessor& p)
    {
        setWalkKind (p, 0, ModuleKind::filter);
        setWalkKind (p, 2, ModuleKind::distortion);
        setWalkSlot (p, 2, "distDrive", 80.0f);
        setWalkKind (p, 5, ModuleKind::dynamics);
        setWalkKind (p, 9, ModuleKind::eq);
        setWalkUtility (p, 12, UtilKind::delay);
        setWalkParameter (p, "masterMode", 1.0f);
        setWalkParameter (p, "outputGain", 3.0f);
        p.cables().replaceCables ({ { kInputNode, 0, 100.0f, 0 }, { 0, 2, 100.0f, 0 }, { 2, 5, 100.0f, 0 },
                           { 5, 9, 80.0f, 0 }, { 9, 12, 100.0f, 0 }, { 12, kOutputNode, 100.0f, 0 },
                           { kInputNode, kOutputNode, 30.0f, 0 } });
    } });

    // Two separate loops: 1 to 3 and back at 60 %, and 6 to 7 and back at 90 %. Slot 7 keeps its
    // filter kind but has its bypass parameter on, which is a different state from a slot whose
    // kind is bypass.
    list.push_back ({ "FeedbackPairAndBypassedLoop", [] (ThudvaneAudioProcessor& p)
    {
        setWalkKind (p, 1, ModuleKind::filter);
        setWalkKind (p, 3, ModuleKind::distortion);
        setWalkUtility (p, 6, UtilKind::gain);
        setWalkKind (p, 7, ModuleKind::filter);
        setWalkSlot (p, 7, "bypass", 1.0f);
        setWalkParameter (p, "masterMode", 2.0f);
        p.cables().replaceCables ({ { kInputNode, 1, 100.0f, 0 }, { 1, 3, 100.0f, 0 }, { 3, 1, 60.0f, 0 },
                           { 3, 6, 100.0f, 0 }, { 6, 7, 100.0f, 0 }, { 7, 6, 90.0f, 0 },
                           { 6, kOutputNode, 100.0f, 0 } });
    } });

    // Each of the two slots feeds itself. The negative amount on slot 4 returns its output with
    // inverted polarity.
    list.push_back ({ "SelfCables", [] (ThudvaneAudioProcessor& p)
    {
        setWalkKind (p, 2, ModuleKind::distortion);
        setWalkUtility (p, 4, UtilKind::delay);
        p.cables().replaceCables ({ { kInputNode, 2, 100.0f, 0 }, { 2, 2, 45.0f, 0 }, { 2, 4, 100.0f, 0 },
                           { 4, 4, -70.0f, 0 }, { 4, kOutputNode, 100.0f, 0 } });
    } });

    // Slot 0 sends ports 1 to 3 to higher slots. Slot 5 sends three ports to slot 4 at 100, 50 and
    // 25 %, so several cables join the same pair, and these are backward by slot number although
    // nothing returns from 4 to 5. Its cable to slot 1 does close a loop, through 1 to 5.
    list.push_back ({ "BandSplitPortsForwardAndBackward", [] (ThudvaneAudioProcessor& p)
    {
        setWalkUtility (p, 0, UtilKind::bandSplit);
        setWalkKind (p, 1, ModuleKind::distortion);
        setWalkKind (p, 2, ModuleKind::filter);
        setWalkUtility (p, 3, UtilKind::gain);
        setWalkUtility (p, 5, UtilKind::bandSplit);
        setWalkUtility (p, 4, UtilKind::mixer);
        p.cables().replaceCables ({ { kInputNode, 0, 100.0f, 0 }, { 0, 1, 100.0f, 1 }, { 0, 2, 100.0f, 2 },
                           { 0, 3, 100.0f, 3 }, { 1, 5, 100.0f, 0 }, { 2, 5, 100.0f, 0 }, { 3, 5, 100.0f, 0 },
                           { 5, 4, 100.0f, 1 }, { 5, 4, 50.0f, 3 }, { 5, 4, 25.0f, 0 }, { 5, 1, 30.0f, 2 },
                           { 4, kOutputNode, 100.0f, 0 }, { 0, kOutputNode, 20.0f, 0 } });
    } });

    // The order of the cable list matters here. The last cable into slot 1 is the one from slot 0,
    // listed after the backward one from slot 2; the last into slot 2 is also from slot 0. Sorting
    // the list by source would change which cable comes last.
    list.push_back ({ "RingModAndFmTakeTheLastCable", [] (ThudvaneAudioProcessor& p)
    {
        setWalkUtility (p, 0, UtilKind::gain);
        setWalkUtility (p, 1, UtilKind::ringMod);
        setWalkUtility (p, 2, UtilKind::fm);
        setWalkSlot (p, 2, "utilFmAmount", 80.0f);
        p.cables().replaceCables ({ { kInputNode, 0, 100.0f, 0 }, { kInputNode, 1, 100.0f, 0 }, { 2, 1, 70.0f, 0 },
                           { 0, 1, 50.0f, 0 }, { 1, 2, 100.0f, 0 }, { 0, 2, 100.0f, 0 },
                           { 2, kOutputNode, 100.0f, 0 } });
    } });

    // Ring Mod and FM in pieces: carriers of one and of several cables, a lone cable that is only a
    // modulator, the input as a modulator loud enough to reach the longest FM delay, a partial wet
    // mix. From the middle on one of each is modulated next to unmodulated ones.
    list.push_back ({ "RingModAndFmPieceForms", [] (ThudvaneAudioProcessor& p)
    {
        setUpUtilities (p, {
            { 0, UtilKind::gain, { { "utilGain", 6.0f } } },
            { 1, UtilKind::ringMod, { { "utilRingModMix", 70.0f } } },
            { 2, UtilKind::fm, { { "utilFmAmount", 80.0f }, { "utilFmMix", 60.0f } } },
            { 3, UtilKind::ringMod, { { "wet", 60.0f } } },
            { 4, UtilKind::fm, { { "utilFmAmount", 100.0f } } },
            { 5, UtilKind::ringMod, {} },
            { 6, UtilKind::fm, { { "utilFmMix", 90.0f }, { "wet", 80.0f } } },
        });
        // Taking the last cable into a slot as its modulator: slots 1 and 6 have two carriers
        // each, slots 2 and 4 have one, and slots 3 and 5 have a lone cable. Slot 4 takes the
        // input at 400 % as its modulator. Slot 1 gets two cables from slot 0, at 50 and 80 %,
        // which must stay separate because only the second is last.
        p.cables().replaceCables ({ { kInputNode, 0, 100.0f, 0 }, { kInputNode, 1, 100.0f, 0 }, { 0, 1, 50.0f, 0 },
                           { 0, 1, 80.0f, 0 }, { kInputNode, 2, 70.0f, 0 }, { 1, 2, 100.0f, 0 }, { 2, 3, 100.0f, 0 },
                           { 1, 4, 90.0f, 0 }, { kInputNode, 4, 400.0f, 0 }, { 0, 5, 100.0f, 0 },
                           { 4, 6, 100.0f, 0 }, { 3, 6, 60.0f, 0 }, { 2, 6, -80.0f, 0 },
                           { 3, kOutputNode, 100.0f, 0 }, { 5, kOutputNode, 50.0f, 0 }, { 6, kOutputNode, 100.0f, 0 } });
    },
                      {}, false, false, true,
                      [] (ThudvaneAudioProcessor& p)
    {
        setWalkParameter (p, "lfo1Rate", 9.0f);
        // Destinations 2 and 5 are slots 1 and 4. The Ring Mods in slots 3 and 5 and the FMs in
        // slots 2 and 6 stay unmodulated beside them.
        walkModRow (p, 0, ModSource::lfo1, 2, walkRow ("utilRingModMix"), -60.0f);
        walkModRow (p, 1, ModSource::lfo1, 5, walkRow ("utilFmAmount"), -50.0f);
    } });

    list.push_back ({ "EveryKindPlain", installEveryKind });

    list.push_back ({ "EveryKindModulatedWithNotes", [] (ThudvaneAudioProcessor& p)
    {
        installEveryKind (p);
        modulateEveryKind (p);
    },
                      {}, false, false, true });
    // back() is the case just added, so this call has to follow its push_back directly. The empty
    // braces in that entry hold the place of the notes filled in here.
    everyKindNotes (list.back().notes);

    list.push_back ({ "EveryKindModulatedThroughSilenceWithHostPlaying", [] (ThudvaneAudioProcessor& p)
    {
        installEveryKind (p);
        modulateEveryKind (p);
        // These settings come after modulateEveryKind, whose routings remain in force, so LFO 1
        // now drives the same rows with its sync on while the play head reports a moving beat
        // position.
        setWalkParameter (p, "lfo1Sync", 1.0f);
        setWalkParameter (p, "lfo1Division", 4.0f);
        setWalkParameter (p, "lfo2Trigger", 2.0f);  // One-Shot
    },
                      {}, true, true, true });
    everyKindNotes (list.back().notes);

    // The modules and modulators here have their trigger options switched on, and the notes
    // include two on the same sample (1000) and a release of one while the other is still held.
    list.push_back ({ "NoteTriggeredModulesAndLfos", [] (ThudvaneAudioProcessor& p)
    {
        setWalkKind (p, 0, ModuleKind::dynamics);
        setWalkSlot (p, 0, "dynKind", (float) DynKind::transientShaper);
        setWalkSlot (p, 0, "dynNoteRetrig", 1.0f);
        setWalkUtility (p, 1, UtilKind::pitchEnvelope);
        setWalkSlot (p, 1, "utilPitchEnvTrigger", 1.0f);
        setWalkUtility (p, 2, UtilKind::reverb);
        setWalkSlot (p, 2, "utilReverbTrigger", 1.0f);
        setWalkUtility (p, 3, UtilKind::autoFilter);
        setWalkSlot (p, 3, "utilAutoFilterTrigger", 1.0f);
        setWalkUtility (p, 4, UtilKind::subGenerator);
        setWalkUtility (p, 5, UtilKind::sample);
        setWalkSlot (p, 5, "utilSampleMode", 1.0f);
        setWalkParameter (p, "lfo1Trigger", 1.0f);  // Retrig
        setWalkParameter (p, "lfo2Trigger", 2.0f);  // One-Shot
        setWalkParameter (p, "lfo2Rate", 20.0f);
        setWalkParameter (p, "env1TriggerMode", 1.0f);
        walkModRow (p, 0, ModSource::lfo1, 4, walkRow ("wet"), -40.0f);
        walkModRow (p, 1, ModSource::lfo2, 3, walkRow ("wet"), -60.0f);
        // Of the three rows, two act on the wet amounts of slots 3 and 2; this one acts on the
        // master, so envelope 1 shows up in masterGainModOffset and not in a slot's offset.
        walkModRow (p, 2, ModSource::env1, 65, 0, -50.0f);

        auto sample = std::make_shared<juce::AudioBuffer<float>> (2, 700);
        // A sawtooth with a period of 50 samples that runs from -0.5 up to 0.48, the same in both
        // channels. At 700 samples the file is far shorter than the render.
        for (int i = 0; i < sample->getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                sample->setSample (ch, i, (float) ((i % 50) - 25) * 0.02f);
        p.samples().setEntry (5, sample, 48000.0, {});

        // The Sample in slot 5 sits beside the chain and goes straight to the output, so its
        // playback isn't altered by the reverb and the filter in slots 2 and 3.
        p.cables().replaceCables ({ { kInputNode, 0, 100.0f, 0 }, { 0, 1, 100.0f, 0 }, { 1, 2, 100.0f, 0 },
                           { 2, 3, 100.0f, 0 }, { 3, 4, 100.0f, 0 }, { 4, kOutputNode, 100.0f, 0 },
                           { 5, kOutputNode, 100.0f, 0 }, { kInputNode, 5, 100.0f, 0 } });
    },
                      { { 100, 60, true }, { 900, 60, false }, { 1000, 64, true }, { 1000, 67, true },
                        { 2500, 64, false }, { 2600, 67, false }, { 3001, 50, true }, { 4700, 50, false } },
                      false, false, true });

    // The cable from 2 back to 0 at 40 % keeps the reverb and delay fed after the input stops. The
    // Sub Generator has no input cable and its note, started at sample 200, is never released, so
    // it is still held throughout the silence.
    list.push_back ({ "SilenceResetWithTails", [] (ThudvaneAudioProcessor& p)
    {
        setWalkUtility (p, 0, UtilKind::reverb);
        setWalkUtility (p, 1, UtilKind::delay);
        setWalkKind (p, 2, ModuleKind::filter);
        setWalkUtility (p, 3, UtilKind::subGenerator);
        p.cables().replaceCables ({ { kInputNode, 0, 100.0f, 0 }, { 0, 1, 100.0f, 0 }, { 1, 2, 100.0f, 0 },
                           { 2, 0, 40.0f, 0 }, { 2, kOutputNode, 100.0f, 0 }, { 3, kOutputNode, 100.0f, 0 } });
    },
                      { { 200, 45, true } }, true });

    // Backward cables whose slot ranges nest (4 -> 3 inside 5 -> 2) and overlap (7 -> 4), a self
    // cable next to a backward pair (8, 9) whose source feeds a later slot, the input into a late
    // slot, and modulation of slots inside and after the ranges.
    list.push_back ({ "NestedAndOverlappingFeedbackRanges", [] (ThudvaneAudioProcessor& p)
    {
        setWalkKind (p, 1, ModuleKind::filter);
        setWalkKind (p, 2, ModuleKind::distortion);
        setWalkUtility (p, 3, UtilKind::delay);
        setWalkKind (p, 4, ModuleKind::filter);
        setWalkUtility (p, 5, UtilKind::gain);
        setWalkKind (p, 6, ModuleKind::eq);
        setWalkKind (p, 7, ModuleKind::distortion);
        setWalkKind (p, 8, ModuleKind::filter);
        setWalkUtility (p, 9, UtilKind::delay);
        setWalkUtility (p, 11, UtilKind::chorus);
        setWalkKind (p, 12, ModuleKind::dynamics);
        setWalkParameter (p, "lfo1Rate", 9.0f);
        // In slot numbers the rows reach 4, 12 and 3: slot 4 lies in all three of the overlapping
        // ranges, slot 3 inside the nested pair, and slot 12 after every range.
        walkModRow (p, 0, ModSource::lfo1, 5, walkRow ("filterCutoff"), 70.0f);
        walkModRow (p, 1, ModSource::env1, 13, walkRow ("wet"), -60.0f);
        walkModRow (p, 2, ModSource::lfo1, 4, walkRow ("utilDelayFeedback"), 40.0f);
        // A backward cable spans the slots from its destination to its source: 5 to 2 covers slots
        // 2 to 5, 4 to 3 covers 3 and 4 inside it, and 7 to 4 covers 4 to 7 and so shares slots 4
        // and 5 with the first. The pair 9 to 8 stands apart from them.
        p.cables().replaceCables ({ { kInputNode, 1, 100.0f, 0 }, { 1, 2, 100.0f, 0 }, { 2, 3, 100.0f, 0 },
                           { 3, 4, 100.0f, 0 }, { 4, 5, 100.0f, 0 }, { 5, 2, 40.0f, 0 }, { 4, 3, 30.0f, 0 },
                           { 5, 6, 100.0f, 0 }, { 6, 7, 100.0f, 0 }, { 7, 4, 25.0f, 0 }, { 7, 8, 100.0f, 0 },
                           { 8, 8, 35.0f, 0 }, { 8, 9, 100.0f, 0 }, { 9, 8, -30.0f, 0 }, { 9, 12, 100.0f, 0 },
                           { kInputNode, 11, 60.0f, 0 }, { 11, 12, 50.0f, 0 }, { 12, kOutputNode, 100.0f, 0 },
                           { 3, kOutputNode, 30.0f, 0 } });
    },
                      {}, false, false, true });

    // Between two blocks a Band Split loses its input and its kind while its ports stay cabled
    // forward and backward, an empty slot becomes a filter, a distortion becomes a Ring Mod, and a
    // new backward cable joins two chains.
    list.push_back ({ "KindsAndCablesChangeBetweenBlocks", [] (ThudvaneAudioProcessor& p)
    {
        setWalkUtility (p, 2, UtilKind::bandSplit);
        setWalkKind (p, 3, ModuleKind::distortion);
        setWalkKind (p, 4, ModuleKind::filter);
        setWalkUtility (p, 5, UtilKind::gain);
        // Slot 1 has no kind of its own, yet it receives port 3 of the Band Split through a
        // backward cable and feeds the output. Such an empty slot takes part in the patch like any
        // other.
        p.cables().replaceCables ({ { kInputNode, 2, 100.0f, 0 }, { 2, 3, 100.0f, 1 }, { 2, 4, 100.0f, 2 },
                           { 2, 5, 80.0f, 3 }, { 3, kOutputNode, 100.0f, 0 }, { 4, kOutputNode, 100.0f, 0 },
                           { 5, kOutputNode, 100.0f, 0 }, { 2, 1, 50.0f, 3 }, { 1, kOutputNode, 100.0f, 0 } });
    },
                      {}, false, false, false,
                      [] (ThudvaneAudioProcessor& p)
    {
        setWalkKind (p, 2, ModuleKind::bypass);
        setWalkKind (p, 6, ModuleKind::filter);
        setWalkUtility (p, 3, UtilKind::ringMod);
        // This replaces the whole list, so cables that should survive are repeated. The input no
        // longer feeds slot 2, which still has cables on ports 1, 2, 3 and 0. The new cable from 6
        // to 4 runs backward and links the chain through slot 5 with the one through slot 4.
        p.cables().replaceCables ({ { 2, 3, 100.0f, 1 }, { 2, 4, 100.0f, 2 }, { 2, 5, 80.0f, 3 }, { kInputNode, 3, 100.0f, 0 },
                           { 2, 3, 70.0f, 0 }, { 3, kOutputNode, 100.0f, 0 }, { 4, kOutputNode, 100.0f, 0 },
                           { 5, 6, 100.0f, 0 }, { 6, kOutputNode, 100.0f, 0 }, { 6, 4, 40.0f, 0 },
                           { 2, 1, 50.0f, 3 }, { 1, kOutputNode, 100.0f, 0 } });
    } });

    // The kinds that run a whole chunk at once when unmodulated: Low pass and High pass at every
    // slope, stacked and driven, a comb stack, an EQ with bells, passes and shelves in two passes,
    // both compressors and a short feedback delay. From the middle on a filter and the EQ are
    // modulated next to unmodulated ones of the same kinds, and a note-triggered envelope
    // modulates a compressor only while notes sound; a cutoff also changes between blocks.
    list.push_back ({ "ChunkFormsAtEverySlopeAndPartlyModulated", [] (ThudvaneAudioProcessor& p)
    {
        // Slope is a choice index, not a value in dB per octave, and stack is the stack
        // parameter's own value.
        struct FilterSlot { int slot; Thudvane::FilterType type; float slope, stack, drive; };
        const FilterSlot filters[] = { { 0, Thudvane::FilterType::lowpass, 0.0f, 3.0f, 40.0f },
                                       { 1, Thudvane::FilterType::highpass, 2.0f, 1.0f, 60.0f },
                                       { 2, Thudvane::FilterType::lowpass, 3.0f, 2.0f, 0.0f },
                                       { 3, Thudvane::FilterType::highpass, 0.0f, 1.0f, 0.0f },
                                       { 4, Thudvane::FilterType::combPlus, 1.0f, 2.0f, 20.0f },
                                       { 9, Thudvane::FilterType::lowpass, 1.0f, 1.0f, 10.0f } };
        for (const auto& f : filters)
        {
            setWalkKind (p, f.slot, ModuleKind::filter);
            setWalkSlot (p, f.slot, "filterType", (float) f.type);
            setWalkSlot (p, f.slot, "filterSlope", f.slope);
            setWalkSlot (p, f.slot, "stack", f.stack);
            setWalkSlot (p, f.slot, "filterDrive", f.drive);
            // Spreads the cutoffs by slot number: slot 0 gets 900, slot 2 gets 1700, slot 4 gets
            // 2500 and slot 9 gets 4500, so no two filters of the case share one.
            setWalkSlot (p, f.slot, "filterCutoff", 900.0f + 400.0f * (float) f.slot);
            setWalkSlot (p, f.slot, "filterReso", 0.6f);
        }

        setWalkKind (p, 5, ModuleKind::eq);
        setWalkSlot (p, 5, "eqBandCount", 4.0f);
        setWalkSlot (p, 5, "stack", 2.0f);
        struct Band { Thudvane::EqBandType type; float slope, gain, frequency; };
        const Band bands[] = { { Thudvane::EqBandType::bell, 3.0f, 6.0f, 400.0f },
                               { Thudvane::EqBandType::lowPass, 2.0f, 0.0f, 9000.0f },
                               { Thudvane::EqBandType::highPass, 4.0f, 0.0f, 60.0f },
                               { Thudvane::EqBandType::lowShelf, 1.0f, -5.0f, 200.0f } };
        // The parameter names number the bands from 1 and the array from 0, so bands[0] goes to
        // eqType1. The loop's 4 has to match both the array and the eqBandCount set above.
        for (int b = 0; b < 4; ++b)
        {
            const auto band = juce::String (b + 1);
            setWalkSlot (p, 5, "eqType" + band, (float) bands[b].type);
            setWalkSlot (p, 5, "eqSlope" + band, bands[b].slope);
            setWalkSlot (p, 5, "eqGain" + band, bands[b].gain);
            setWalkSlot (p, 5, "eqFreq" + band, bands[b].frequency);
        }

        setWalkKind (p, 6, ModuleKind::dynamics);
        setWalkSlot (p, 6, "dynKind", (float) DynKind::easyCompressor);
        setWalkSlot (p, 6, "dynThreshold", -30.0f);
        setWalkKind (p, 7, ModuleKind::dynamics);
        setWalkSlot (p, 7, "dynKind", (float) DynKind::advancedCompressor);
        setWalkSlot (p, 7, "dynThreshold", -24.0f);
        setWalkUtility (p, 8, UtilKind::delay);
        setWalkSlot (p, 8, "utilDelayTime", 3.0f);
        setWalkSlot (p, 8, "utilDelayFeedback", 80.0f);

        setWalkParameter (p, "env2TriggerMode", 1.0f);  // Note Trigger
        // Destination 7 is slot 6, the easy compressor; the advanced one in slot 7 is left
        // unmodulated. The only note lasts from sample 2000 to 2700, so it ends before the midway
        // change.
        walkModRow (p, 0, ModSource::env2, 7, walkRow ("dynThreshold"), -50.0f);

        std::vector<PatchCable> list;
        // The same wiring as installChain: 40 % of the input into each slot and 70 % of the slot
        // before it, for slots 0 to 9.
        for (int s = 0; s < 10; ++s)
        {
            list.push_back ({ kInputNode, s, 40.0f, 0 });
            if (s > 0)
                list.push_back ({ s - 1, s, 70.0f, 0 });
        }
        list.push_back ({ 9, kOutputNode, 100.0f, 0 });
        p.cables().replaceCables (list);
    },
                      { { 2000, 60, true }, { 2700, 60, false } }, false, false, true,
                      [] (ThudvaneAudioProcessor& p)
    {
        setWalkParameter (p, "lfo1Rate", 11.0f);
        // Rows 1 and 2 leave the envelope routing in row 0 in place. They reach slot 9, a filter,
        // and slot 5, the EQ.
        walkModRow (p, 1, ModSource::lfo1, 10, walkRow ("filterCutoff"), 60.0f);
        walkModRow (p, 2, ModSource::lfo1, 6, walkRow ("eqGain1"), -45.0f);
        // Moves slot 2 from 1700 to 3100. No row modulates this slot, so the change comes from the
        // parameter alone and must be picked up at the block boundary in both paths.
        setWalkSlot (p, 2, "filterCutoff", 3100.0f);
    } });

    // EQ chains of every length the piece path groups: six 24 dB/oct bells over two passes (more
    // sections than one chain holds), then bells and shelves of mixed slopes whose one-pole bands
    // cut the chain at odd places.
    list.push_back ({ "EqSectionChainsOfEveryLength", [] (ThudvaneAudioProcessor& p)
    {
        struct Band { Thudvane::EqBandType type; float slope, gain, frequency; };
        const Band first[] = { { Thudvane::EqBandType::bell, 3.0f, 6.0f, 120.0f },
                               { Thudvane::EqBandType::bell, 3.0f, -4.0f, 400.0f },
                               { Thudvane::EqBandType::bell, 3.0f, 3.0f, 900.0f },
                               { Thudvane::EqBandType::bell, 3.0f, -6.0f, 2000.0f },
                               { Thudvane::EqBandType::bell, 3.0f, 5.0f, 5000.0f },
                               { Thudvane::EqBandType::bell, 3.0f, -3.0f, 11000.0f } };
        // Slope indices from 0 to 15 are mixed on purpose of length: neighbouring bands need
        // different numbers of filter sections, unlike the six equal bells above.
        const Band second[] = { { Thudvane::EqBandType::bell, 15.0f, 4.0f, 300.0f },
                                { Thudvane::EqBandType::highShelf, 6.0f, -5.0f, 6000.0f },
                                { Thudvane::EqBandType::lowPass, 4.0f, 0.0f, 14000.0f },
                                { Thudvane::EqBandType::bell, 0.0f, 2.0f, 1500.0f },
                                { Thudvane::EqBandType::lowShelf, 9.0f, 3.0f, 90.0f } };
        // The array arrives as a pointer, so the count passed with it must not exceed the array's
        // length: 6 for the first call and 5 for the second. The count also sets eqBandCount,
        // which keeps both in agreement.
        auto install = [&p] (int slot, const Band* bands, int count, float stack)
        {
            setWalkKind (p, slot, ModuleKind::eq);
            setWalkSlot (p, slot, "eqBandCount", (float) count);
            setWalkSlot (p, slot, "stack", stack);
            for (int b = 0; b < count; ++b)
            {
                const auto band = juce::String (b + 1);
                setWalkSlot (p, slot, "eqType" + band, (float) bands[b].type);
                setWalkSlot (p, slot, "eqSlope" + band, bands[b].slope);
                setWalkSlot (p, slot, "eqGain" + band, bands[b].gain);
                setWalkSlot (p, slot, "eqFreq" + band, bands[b].frequency);
            }
        };
        install (0, first, 6, 2.0f);
        install (1, second, 5, 1.0f);
        p.cables().replaceCables ({ { kInputNode, 0, 100.0f, 0 }, { 0, 1, 100.0f, 0 }, { 1, kOutputNode, 100.0f, 0 } });
    } });

    // The utilities that run a piece at once when unmodulated, each off its defaults. From the
    // middle on some are modulated next to unmodulated ones of the same sub-kind.
    list.push_back ({ "UtilityPieceFormsAndPartlyModulated", [] (ThudvaneAudioProcessor& p)
    {
        // The chain follows this list, so it runs through slots 0 to 39 and on to 44, 45 and 46,
        // and slot 46 feeds the output. Slots 40 to 43 are left out here and wired as a side
        // branch below.
        installUtilityChain (p, {
            { 0, UtilKind::pan, { { "utilPan", -40.0f } } },
            { 1, UtilKind::stereoWidth, { { "utilWidth", 170.0f } } },
            { 2, UtilKind::monoBass, { { "utilMonoBassFreq", 180.0f }, { "utilMonoBassAmount", 80.0f } } },
            { 3, UtilKind::pan, { { "utilPan", 65.0f } } },
            { 4, UtilKind::stereoWidth, { { "utilWidth", 30.0f } } },
            { 5, UtilKind::monoBass, { { "utilMonoBassFreq", 90.0f } } },
            { 6, UtilKind::gain, { { "utilGain", -5.0f }, { "stack", 3.0f } } },
            { 7, UtilKind::gain, { { "utilGain", 4.0f } } },
            { 8, UtilKind::scope, {} },
            { 9, UtilKind::dcFilter, { { "utilDcFilterCutoff", 40.0f } } },
            { 10, UtilKind::bandSplit, { { "utilMbLowMidFreq", 300.0f }, { "utilMbMidHighFreq", 2500.0f },
                                         { "utilMbMix", 70.0f } } },
            { 11, UtilKind::volumeShaper, { { "utilVolShaperSync", 0.0f }, { "utilVolShaperRate", 45.0f },
                                            { "utilVolShaperSmooth", 10.0f }, { "utilVolShaperMix", 80.0f } } },
            { 12, UtilKind::volumeShaper, { { "utilVolShaperDivision", 4.0f } } },
            { 13, UtilKind::groupIn, {} },
            { 14, UtilKind::groupOut, { { "utilGroupOutGain", -3.0f } } },
            { 15, UtilKind::mixer, {} },
            { 16, UtilKind::dcFilter, {} },
            { 17, UtilKind::gain, { { "utilGain", 2.0f }, { "stack", 2.0f } } },
            { 18, UtilKind::volumeShaper, { { "utilVolShaperSync", 0.0f }, { "utilVolShaperRate", 20.0f } } },
            { 19, UtilKind::sampleDelay, { { "utilSampleDelayL", 0.4f }, { "utilSampleDelayR", 3.0f } } },
            { 20, UtilKind::sampleDelay, { { "utilSampleDelayL", 500.0f }, { "utilSampleDelayLink", 1.0f } } },
            { 21, UtilKind::sampleDelay, { { "utilSampleDelayL", 1.0f }, { "utilSampleDelayR", 499.0f } } },
            { 22, UtilKind::reverser, { { "utilReverserSync", 0.0f }, { "utilReverserWindow", 21.0f },
                                        { "utilReverserMix", 70.0f } } },
            { 23, UtilKind::reverser, { { "utilReverserDivision", 5.0f } } },
            { 24, UtilKind::sampleDelay, { { "utilSampleDelayR", 2.0f } } },
            { 25, UtilKind::phaser, { { "utilPhaserDivision", 4.0f }, { "utilPhaserFeedback", 80.0f } } },
            { 26, UtilKind::phaser, { { "utilPhaserSync", 0.0f }, { "utilPhaserRate", 3.0f }, { "utilPhaserDepth", 90.0f } } },
            { 27, UtilKind::phaser, { { "utilPhaserFreeze", 1.0f }, { "utilPhaserMix", 80.0f } } },
            { 28, UtilKind::phaser, { { "utilPhaserSync", 0.0f }, { "utilPhaserRate", 0.0f } } },
            { 29, UtilKind::chorus, { { "utilChorusRate", 2.5f }, { "utilChorusDepth", 90.0f } } },
            { 30, UtilKind::flanger, { { "utilFlangerDivision", 5.0f }, { "utilFlangerFeedback", 90.0f } } },
            { 31, UtilKind::flanger, { { "utilFlangerSync", 0.0f }, { "utilFlangerRate", 4.0f } } },
            { 32, UtilKind::chorus, {} },
            { 33, UtilKind::phaser, { { "utilPhaserSync", 0.0f }, { "utilPhaserRate", 1.5f } } },
            { 34, UtilKind::flanger, { { "utilFlangerSync", 0.0f }, { "utilFlangerRate", 1.0f } } },
            { 35, UtilKind::autoFilter, { { "utilAutoFilterLfoAmount", 70.0f }, { "utilAutoFilterFatness", 40.0f },
                                          { "utilAutoFilterPreAmount", 30.0f }, { "utilAutoFilterSpread", 60.0f } } },
            { 36, UtilKind::autoFilter, { { "utilAutoFilterLfoSync", 1.0f }, { "utilAutoFilterLfoAmount", -60.0f },
                                          { "utilAutoFilterType", 1.0f }, { "utilAutoFilterLfoWave", 4.0f },
                                          { "utilAutoFilterTrigger", 1.0f }, { "utilAutoFilterEnvDelay", 30.0f } } },
            { 37, UtilKind::autoFilter, { { "utilAutoFilterType", 3.0f }, { "utilAutoFilterSlope", 3.0f },
                                          { "utilAutoFilterPostAmount", 50.0f }, { "utilAutoFilterPostMode", 2.0f },
                                          { "utilAutoFilterLfoWave", 3.0f }, { "utilAutoFilterDry", -6.0f } } },
            { 38, UtilKind::dualFilter, { { "stack", 3.0f }, { "dualFilterAReso", 60.0f }, { "dualFilterBType", 1.0f } } },
            { 39, UtilKind::dualFilter, { { "dualFilterRouting", 1.0f }, { "dualFilterAType", 6.0f },
                                          { "dualFilterBType", 14.0f }, { "dualFilterAMix", 70.0f }, { "dualFilterMix", 80.0f } } },
            { 44, UtilKind::dualFilter, { { "dualFilterAType", 15.0f }, { "dualFilterBType", 11.0f }, { "stack", 2.0f } } },
            { 45, UtilKind::autoFilter, { { "utilAutoFilterLfoAmount", 50.0f } } },
            { 46, UtilKind::dualFilter, { { "dualFilterAType", 2.0f } } },
        });

        // A Band Split whose ports feed three later slots, and a Volume Shaper with a drawn curve.
        setWalkUtility (p, 40, UtilKind::bandSplit);
        setWalkUtility (p, 41, UtilKind::gain);
        setWalkUtility (p, 42, UtilKind::dcFilter);
        setWalkUtility (p, 43, UtilKind::stereoWidth);
        // replaceCables swaps the whole list, so the chain just installed has to be read back and
        // extended; passing only the new cables would remove it. The branch takes its signal from
        // slot 18, which also goes on feeding slot 19.
        auto cables = p.cables().getConnections();
        cables.insert (cables.end(), { { 18, 40, 100.0f, 0 }, { 40, 41, 100.0f, 1 }, { 40, 42, 100.0f, 2 },
                                       { 40, 43, 60.0f, 3 }, { 41, kOutputNode, 50.0f, 0 }, { 42, kOutputNode, 50.0f, 0 },
                                       { 43, kOutputNode, 50.0f, 0 }, { 40, kOutputNode, 20.0f, 0 } });
        p.cables().replaceCables (cables);

        Thudvane::CurveValues curve {};
        for (size_t i = 0; i < curve.size(); ++i)
            curve[i] = 0.9f * std::sin (0.05f * (float) i);
        // Curves are stored by family and slot index, so 11 and 18 must be slots that hold Volume
        // Shapers in the list above. Slot 12, the third one, gets no drawn curve.
        p.curves().setCurve (CurveFamily::volumeShaper, 11, curve);
        p.curves().setCurve (CurveFamily::volumeShaper, 18, curve);
    },
                      { { 1500, 60, true }, { 2300, 60, false }, { 4100, 64, true }, { 5200, 64, false } }, false, true,
                      true,
                      [] (ThudvaneAudioProcessor& p)
    {
        setWalkParameter (p, "lfo1Rate", 9.0f);
        // Destinations are one above the slot index: 4 is the Pan in slot 3, while the Pan in slot
        // 0 stays unmodulated. The other rows follow the same pattern, for example 25 is the
        // Sample Delay in slot 24, with slots 19 to 21 untouched. Moving an entry in the list
        // means moving its row here.
        walkModRow (p, 0, ModSource::lfo1, 4, walkRow ("utilPan"), 60.0f);
        walkModRow (p, 1, ModSource::lfo1, 5, walkRow ("utilWidth"), -45.0f);
        walkModRow (p, 2, ModSource::lfo1, 6, walkRow ("utilMonoBassFreq"), 50.0f);
        walkModRow (p, 3, ModSource::lfo1, 8, walkRow ("utilGain"), 30.0f);
        walkModRow (p, 4, ModSource::lfo1, 17, walkRow ("utilDcFilterCutoff"), 60.0f);
        walkModRow (p, 5, ModSource::lfo1, 19, walkRow ("utilVolShaperRate"), 40.0f);
        walkModRow (p, 6, ModSource::lfo1, 25, walkRow ("utilSampleDelayR"), 50.0f);
        walkModRow (p, 7, ModSource::lfo1, 33, walkRow ("utilChorusRate"), 50.0f);
        walkModRow (p, 8, ModSource::lfo1, 34, walkRow ("utilPhaserRate"), 60.0f);
        walkModRow (p, 9, ModSource::lfo1, 35, walkRow ("utilFlangerDepth"), -50.0f);
        walkModRow (p, 10, ModSource::lfo1, 46, walkRow ("utilAutoFilterCutoff"), 50.0f);
        walkModRow (p, 11, ModSource::lfo1, 47, walkRow ("dualFilterACutoff"), 50.0f);
    } });

    // The reverbs, pitch modules, the Sample and the generators off their defaults, a held note
    // under the Sub Generator and the host playing. From the middle on two reverbs change mode
    // (their fades start inside a piece) and some slots are modulated next to unmodulated ones of
    // the same sub-kind.
    list.push_back ({ "ReverbPitchSampleAndGeneratorPieceForms", [] (ThudvaneAudioProcessor& p)
    {
        // The Sample plays its file whatever its input, so it comes first in the chain.
        installUtilityChain (p, {
            { 0, UtilKind::sample, { { "utilSamplePitch", 3.0f }, { "utilSampleFadeIn", 0.1f } } },
            { 1, UtilKind::reverb, { { "utilReverbSize", 80.0f }, { "utilReverbMix", 60.0f } } },
            { 2, UtilKind::reverb, { { "utilReverbMode", 1.0f }, { "utilReverbSize", 30.0f } } },
            { 3, UtilKind::reverb, { { "utilReverbMode", 2.0f }, { "utilReverbSize", 70.0f }, { "utilReverbDamp", 20.0f } } },
            { 4, UtilKind::advancedReverb, { { "utilAdvReverbMode", 0.0f }, { "utilAdvReverbDepth", 100.0f },
                                             { "utilAdvReverbPreDelay", 3.0f }, { "utilAdvReverbDecay", 90.0f },
                                             { "utilAdvReverbMix", 70.0f } } },
            { 5, UtilKind::advancedReverb, { { "utilAdvReverbMode", 3.0f }, { "utilAdvReverbSize", 20.0f },
                                             { "utilAdvReverbWidth", 40.0f } } },
            { 6, UtilKind::pitchShift, { { "utilPitchShiftSemis", 7.0f } } },
            { 7, UtilKind::pitchShift, { { "utilPitchShiftSemis", -5.0f }, { "utilPitchShiftWindow", 30.0f } } },
            { 8, UtilKind::detuner, { { "utilDetunerVoices", 7.0f }, { "utilDetunerSpread", 30.0f } } },
            { 9, UtilKind::pitchEnvelope, { { "utilPitchEnvLength", 50.0f }, { "utilPitchEnvSmooth", 5.0f } } },
            { 10, UtilKind::fundamentalBooster, { { "stack", 3.0f }, { "utilFundBoost", 12.0f } } },
            { 11, UtilKind::subGenerator, { { "utilSubGenMovement", 100.0f }, { "utilSubGenAttack", 1.0f } } },
        });

        // The table's values are copied or read through three setCurve calls below, which give the
        // pitch envelope in slot 9 and both envelopes of the Sample in slot 0 the same shape.
        auto curve = std::make_shared<CurveTable>();
        for (int i = 0; i < CurveTable::size; ++i)
            curve->values[(size_t) i] = std::sin (0.07f * (float) i);
        p.curves().setCurve (CurveFamily::pitchEnvelope, 9, curve->values);
        p.curves().setCurve (CurveFamily::sampleAmpEnvelope, 0, curve->values);
        p.curves().setCurve (CurveFamily::samplePitchEnvelope, 0, curve->values);

        // The chain starts with this sample, so its content is what the later slots mostly process
        // along with their own share of the input. The channels differ, as the right one steps its
        // sine twice as fast.
        auto sample = std::make_shared<juce::AudioBuffer<float>> (2, 1500);
        for (int i = 0; i < sample->getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                sample->setSample (ch, i, 0.4f * std::sin (0.03f * (float) i * (float) (ch + 1)));
        p.samples().setEntry (0, sample, 44100.0, {});
    },
                      { { 150, 40, true } }, false, true, true,
                      [] (ThudvaneAudioProcessor& p)
    {
        // Slot 1 leaves its default mode and slot 5 goes from mode 3 to mode 1. Slot 5 also gets a
        // modulation row below, so its mode change and its modulation begin at the same block.
        setWalkSlot (p, 1, "utilReverbMode", 1.0f);
        setWalkSlot (p, 5, "utilAdvReverbMode", 1.0f);
        setWalkParameter (p, "lfo1Rate", 9.0f);
        walkModRow (p, 0, ModSource::lfo1, 3, walkRow ("utilReverbSize"), 60.0f);
        walkModRow (p, 1, ModSource::lfo1, 6, walkRow ("utilAdvReverbDepth"), -45.0f);
        walkModRow (p, 2, ModSource::lfo1, 9, walkRow ("utilDetunerSpread"), 50.0f);
        walkModRow (p, 3, ModSource::lfo1, 1, walkRow ("utilSampleLevel"), -50.0f);
    } });

    // The note-following forms unmodulated: a one-shot sample, a note-triggered pitch envelope, the
    // Sub Generator's envelope and reverbs whose tails notes cut, through the silence reset.
    list.push_back ({ "NoteTriggeredPieceFormsThroughSilence", [] (ThudvaneAudioProcessor& p)
    {
        // Note 67 starts at sample 1000 and is released at 3400, so it is held through nearly all
        // of the silent stretch from 1200 to 3499. Note 50 at 3600 comes after the input has
        // returned, and so triggers these modules again after the silence.
        installUtilityChain (p, {
            { 0, UtilKind::sample, { { "utilSampleMode", 1.0f }, { "utilSampleReverse", 1.0f } } },
            { 1, UtilKind::pitchEnvelope, { { "utilPitchEnvTrigger", 1.0f }, { "utilPitchEnvLength", 30.0f } } },
            { 2, UtilKind::reverb, { { "utilReverbTrigger", 1.0f }, { "utilReverbMix", 80.0f } } },
            { 3, UtilKind::advancedReverb, { { "utilAdvReverbTrigger", 1.0f }, { "utilAdvReverbMix", 80.0f } } },
            { 4, UtilKind::subGenerator, { { "utilSubGenRelease", 5.0f }, { "utilSubGenDecay", 20.0f },
                                           { "utilSubGenSustain", 40.0f } } },
        });

        auto curve = std::make_shared<CurveTable>();
        // A falling ramp: 1 at entry 0, 0.5 at entry 32 and 0 at entry 64, if the table reaches
        // that far.
        for (int i = 0; i < CurveTable::size; ++i)
            curve->values[(size_t) i] = 1.0f - (float) i / 64.0f;
        p.curves().setCurve (CurveFamily::pitchEnvelope, 1, curve->values);

        auto sample = std::make_shared<juce::AudioBuffer<float>> (2, 900);
        // A sawtooth of 40 samples per period from -0.4 to 0.38. Its rising shape makes reversed
        // playback, which slot 0 has switched on, differ from forward playback.
        for (int i = 0; i < sample->getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                sample->setSample (ch, i, (float) ((i % 40) - 20) * 0.02f);
        p.samples().setEntry (0, sample, 48000.0, {});
    },
                      { { 100, 60, true }, { 700, 60, false }, { 1000, 64, true }, { 1000, 67, true },
                        { 1150, 64, false }, { 3400, 67, false }, { 3600, 50, true }, { 4700, 50, false } },
                      true });

    // Every Distortion curve at stacks of 1, 2, 16 and 5, and the Clip Distortion, Waveshaper (every
    // mode and character, a drawn curve among them), Bitcrusher and PhatFilter utilities, with a
    // note for the PhatFilter's note-on clear. From the middle on two slots are modulated next to
    // unmodulated ones of their sub-kind and one changes curve.
    list.push_back ({ "DistortionFamilyPieceForms", [] (ThudvaneAudioProcessor& p)
    {
        constexpr int stacks[] = { 1, 2, 16, 5 };
        std::vector<int> chain;
        // Slot and curve share one number, so slot 7 runs curve 7 with stack 5 (7 % 4 is 3) and
        // drive 3 (7 % 5 is 2, plus 1). The different divisors for stack, drive, bias and mix keep
        // these settings from changing together.
        for (int curve = 0; curve < 21; ++curve)
        {
            setWalkKind (p, curve, ModuleKind::distortion);
            setWalkSlot (p, curve, "distCurve", (float) curve);
            setWalkSlot (p, curve, "stack", (float) stacks[curve % 4]);
            setWalkSlot (p, curve, "distDrive", 1.0f + (float) (curve % 5));
            setWalkSlot (p, curve, "distBias", curve % 3 == 0 ? 0.25f : -0.1f);
            setWalkSlot (p, curve, "distMix", curve % 2 == 0 ? 100.0f : 70.0f);
            setWalkSlot (p, curve, "distTone", 30.0f);
            chain.push_back (curve);
        }

        setUpUtilities (p, {
            { 21, UtilKind::clipDistortion, { { "stack", 3.0f }, { "utilClipDrive", 60.0f }, { "utilClipSymmetry", 30.0f } } },
            { 22, UtilKind::waveshaper, { { "stack", 2.0f } } },
            { 23, UtilKind::waveshaper, { { "utilWaveshaperMode", 1.0f }, { "utilWaveshaperCharacter", 1.0f },
                                          { "utilWaveshaperDrive", 6.0f } } },
            { 24, UtilKind::waveshaper, { { "utilWaveshaperCharacter", 2.0f }, { "utilWaveshaperTone", 40.0f },
                                          { "stack", 16.0f } } },
            { 25, UtilKind::waveshaper, { { "utilWaveshaperCharacter", 1.0f }, { "utilWaveshaperSymmetry", 40.0f } } },
            { 26, UtilKind::waveshaper, { { "utilWaveshaperMode", 1.0f }, { "utilWaveshaperDrive", 3.0f } } },
            { 27, UtilKind::bitcrusher, { { "utilCrushBits", 5.0f }, { "utilCrushDither", 40.0f },
                                          { "utilCrushJitter", 50.0f }, { "utilCrushFreq", 9000.0f } } },
            { 28, UtilKind::bitcrusher, { { "stack", 4.0f }, { "utilCrushApproxOn", 1.0f }, { "utilCrushImagesOn", 1.0f },
                                          { "utilCrushFilterType", 2.0f }, { "utilCrushFilterOrder", 1.0f } } },
            { 29, UtilKind::phatFilter, {} },
            { 30, UtilKind::phatFilter, { { "utilDonkeyBpOn", 1.0f }, { "utilDonkeyDist1Amount", 60.0f },
                                          { "utilDonkeyDist2Type", 18.0f }, { "utilDonkeyDist2Amount", 40.0f },
                                          { "utilDonkeyDist3Type", 4.0f }, { "utilDonkeyDist3Amount", 30.0f },
                                          { "utilDonkeyFilterType", 5.0f }, { "utilDonkeyCompAmount", 70.0f },
                                          { "utilDonkeyEnhance", 50.0f } } },
            { 31, UtilKind::phatFilter, { { "utilDonkeyDist1Type", 9.0f }, { "utilDonkeyDist1Amount", 80.0f },
                                          { "utilDonkeyFilterType", 17.0f }, { "utilDonkeyCompType", 2.0f },
                                          { "utilDonkeyCompAmount", 40.0f }, { "utilDonkeyEnhanceType", 1.0f } } },
        });
        // Slots 21 to 31 are the utilities set up just above and join the chain after the 21
        // distortions. A utility added to that list needs this bound raised, or it would have no
        // cables.
        for (int slot = 21; slot <= 31; ++slot)
            chain.push_back (slot);
        installChain (p, chain);

        auto curve = std::make_shared<CurveTable>();
        // Maps the table index to x from -1 to 1 and stores tanh (3x), so the curve starts near
        // -0.995, passes through 0 in the middle and ends near 0.995.
        for (int i = 0; i < CurveTable::size; ++i)
            curve->values[(size_t) i] = std::tanh (3.0f * ((float) i / (float) (CurveTable::size - 1) * 2.0f - 1.0f));
        p.curves().setCurve (CurveFamily::distortion, 11, curve->values);   // slot 11 runs the Waveshape curve
        p.curves().setCurve (CurveFamily::waveshaper, 24, curve->values);
    },
                      { { 2500, 60, true }, { 3300, 60, false } }, false, false, true,
                      [] (ThudvaneAudioProcessor& p)
    {
        // Slot 5 ran curve 5 until here. It isn't one of the modulated slots, so the change of
        // curve happens on a slot with steady parameters.
        setWalkSlot (p, 5, "distCurve", (float) Thudvane::DistCurve::saturator);
        setWalkParameter (p, "lfo1Rate", 11.0f);
        // Destination 18 is the distortion in slot 17 and destination 31 the PhatFilter in slot
        // 30; the PhatFilters in slots 29 and 31 stay unmodulated.
        walkModRow (p, 0, ModSource::lfo1, 18, walkRow ("distDrive"), 40.0f);
        walkModRow (p, 1, ModSource::lfo1, 31, walkRow ("utilDonkeyCutoff"), -50.0f);
    } });

    return list;
}

// The input: noise, a NaN and an infinity the block loop must treat as 0, and for the silence
// cases a stretch of silence longer than the reset's limit.
std::vector<float> walkInput (int channel, bool silentStretch)
{
    std::vector<float> signal ((size_t) walkLength);
    // A fixed seed per channel makes the noise differ between left and right but repeat exactly
    // from call to call. The bit comparison needs this, because renderWalk generates the input
    // afresh for each render.
    uint32_t seed = channel == 0 ? 17u : 99u;
    for (auto& x : signal)
    {
        // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence is the same on
        // every platform.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly. Divided by 2^23 and shifted by 1 they cover -1 up
        // to just below 1, and the factor brings that to 0.4: a shifted seed of 0 gives -0.4 and
        // 8388608 gives 0.
        x = ((float) (seed >> 8) / 8388608.0f - 1.0f) * 0.4f;
    }

    // Samples 77 and 78 fall inside the 64-sample block that starts at 38, not on a block's edge.
    // They are written after the noise and lie before the silent stretch, so nothing overwrites
    // them.
    signal[77] = std::numeric_limits<float>::quiet_NaN();
    signal[78] = std::numeric_limits<float>::infinity();

    // Zeroes samples 1200 to 3499, which is 2300 samples and thus 800 more than the limit. From
    // 3500 on the noise returns, so the render also covers the restart after the silence.
    if (silentStretch)
        std::fill (signal.begin() + 1200, signal.begin() + 1200 + walkSilenceLimit + 800, 0.0f);

    return signal;
}

struct WalkPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    // Stays empty until the first block of a case with hostPlaying set. It is written and read on
    // the same thread, so it needs no lock.
    juce::Optional<PositionInfo> position;
};

// One rendering of a case, with the display values sampled after every block.
struct WalkRender
{
    // The processed output in order, one value per sample, so an index reported by the test is a
    // sample position in the render.
    std::vector<float> left, right;
    // Each block adds 3 values and then numSlots times numModDestinations offsets, ordered by slot
    // and then by row. Dividing a differing entry's index by that total gives the block, and the
    // remainder gives the value within it.
    std::vector<float> displayAfterBlocks;  // meters, master offset, every modulation offset
    std::vector<float> ringsAtEnd;          // modulator and analysis rings, capture lengths
    // Set by any non-zero slot offset after any block and never cleared. It ignores the master's
    // offset.
    bool sawModulation = false;
};

// Renders one case from start to end, through the production path or the reference walk. Apart
// from the referenceWalk flag the two calls must do exactly the same, since any other difference
// would appear as a mismatch between the paths.
WalkRender renderWalk (const WalkCase& c, bool reference)
{
    // Flushes denormals to zero on this thread until the function returns, so set-up and
    // processing of both renders run under the same floating-point mode.
    const juce::ScopedNoDenormals noDenormals;
    // A new processor for each render, so no filter state, ring content or parameter value carries
    // over from another case or from the other path.
    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    auto& p = *processor;

    // Clears the kinds and cables a new processor may start with. This has to come before setUp,
    // or it would erase the case's patch.
    for (int s = 0; s < ModuleEngine::numSlots; ++s)
        setWalkKind (p, s, ModuleKind::bypass);
    p.cables().replaceCables ({});
    c.setUp (p);

    p.setRateAndBufferSizeDetails (walkRate, 512);
    // The 512 matches the largest entry of walkBlockSizes. A larger block size there would exceed
    // what the processor was prepared for.
    p.prepareToPlay (walkRate, 512);
    // Both engine fields are set after prepareToPlay, so nothing written there can replace them,
    // and before the first block, so the whole render runs under them.
    p.engine.silenceLimit = walkSilenceLimit;
    p.engine.referenceWalk = reference;

    WalkPlayHead playHead;
    if (c.hostPlaying)
        p.setPlayHead (&playHead);

    const auto inputLeft = walkInput (0, c.silentStretch);
    const auto inputRight = walkInput (1, c.silentStretch);

    WalkRender result;
    result.left.reserve ((size_t) walkLength);
    result.right.reserve ((size_t) walkLength);

    int position = 0;
    bool changedMidway = false;
    // The block counter only picks the next size; the loop ends when position reaches walkLength.
    // One cycle of the nine sizes is 1486 samples, so four cycles make 5944 and the last 56
    // samples take three more blocks.
    for (int block = 0; position < walkLength; ++block)
    {
        // Fires once, before the first block that starts at or after sample 3000. Two cycles end
        // at 2972 and the blocks of 1 and 37 follow, so the change comes at 3010, at the same
        // sample in both renders.
        if (c.midway && ! changedMidway && position >= walkLength / 2)
        {
            c.midway (p);
            changedMidway = true;
        }

        // The last block is cut to what remains: after 5944 samples and blocks of 1 and 37, only
        // 18 of the next 64 are left.
        const int size = std::min (walkBlockSizes[(size_t) block % std::size (walkBlockSizes)], walkLength - position);

        // processBlock works in place: the buffer goes in holding the input and comes back holding
        // the output, so it has to be filled anew for every block.
        juce::AudioBuffer<float> audio (2, size);
        for (int i = 0; i < size; ++i)
        {
            audio.setSample (0, i, inputLeft[(size_t) (position + i)]);
            audio.setSample (1, i, inputRight[(size_t) (position + i)]);
        }

        juce::MidiBuffer midi;
        // Picks the events with position <= note.position < position + size, so each lands in
        // exactly one block, and passes the offset within it. A note at 300 falls in the block
        // from 102 to 357 and is sent at offset 198.
        for (const auto& note : c.notes)
            if (note.position >= position && note.position < position + size)
                midi.addEvent (note.on ? juce::MidiMessage::noteOn (1, note.note, (juce::uint8) 100)
                                       : juce::MidiMessage::noteOff (1, note.note),
                               note.position - position);

        if (c.hostPlaying)
        {
            juce::AudioPlayHead::PositionInfo info;
            info.setBpm (128.0);
            // Seconds times beats per second: at sample 3000 this is 0.0625 s times 128 / 60, or
            // about 0.133 quarter notes. It is computed from the sample position and not summed up
            // per block, so no rounding error builds up.
            info.setPpqPosition ((double) position / walkRate * 128.0 / 60.0);
            info.setIsPlaying (true);
            playHead.position = info;
        }

        p.processBlock (audio, midi);

        for (int i = 0; i < size; ++i)
        {
            result.left.push_back (audio.getSample (0, i));
            result.right.push_back (audio.getSample (1, i));
        }

        auto& engine = p.engine;
        // Display values are read after every block and not only at the end, so a value that
        // differs for a while and then agrees again is still caught.
        result.displayAfterBlocks.push_back (engine.outputPeak[0].load());
        result.displayAfterBlocks.push_back (engine.outputPeak[1].load());
        result.displayAfterBlocks.push_back (engine.masterGainModOffset.load());
        for (int s = 0; s < ModuleEngine::numSlots; ++s)
            for (int row = 0; row < ModuleEngine::numModDestinations; ++row)
            {
                const float offset = engine.modulationOffsets[s][row].load();
                result.displayAfterBlocks.push_back (offset);
                // Keeps the result once it is true, since an offset may well be back at 0 by the
                // last block.
                result.sawModulation = result.sawModulation || offset != 0.0f;
            }

        position += size;
    }

    auto& engine = p.engine;
    // Rings are compared at the end only, but with their whole content and write index. Equal
    // samples stored at shifted positions would therefore still count as a difference.
    for (auto* ring : { &engine.modulatorRings[0], &engine.modulatorRings[1], &engine.modulatorRings[2],
                        &engine.modulatorRings[3], &engine.analysisRingBuffer[0], &engine.analysisRingBuffer[1] })
    {
        result.ringsAtEnd.push_back ((float) ring->getWriteIndex());
        for (int i = 0; i < ScopeRing::size; ++i)
            result.ringsAtEnd.push_back (ring->read (i));
    }
    result.ringsAtEnd.push_back ((float) engine.captureLength[0].load());
    result.ringsAtEnd.push_back ((float) engine.captureLength[1].load());

    // The modules' own display values: the EQ's analyser rings, the compressor's rings, detectors
    // and gain followers.
    for (auto& slot : engine.slots)
    {
        auto& eq = slot.eq;
        auto& dynamics = slot.dynamics;
        for (auto* ring : { &eq.eqAnalyserRings[0][0], &eq.eqAnalyserRings[0][1], &eq.eqAnalyserRings[1][0],
                            &eq.eqAnalyserRings[1][1], &dynamics.compInRings[0], &dynamics.compInRings[1],
                            &dynamics.compOutRings[0], &dynamics.compOutRings[1] })
        {
            result.ringsAtEnd.push_back ((float) ring->getWriteIndex());
            for (int i = 0; i < ScopeRing::size; ++i)
                result.ringsAtEnd.push_back (ring->read (i));
        }

        // The detector and gain values are followers that carry their state from sample to sample,
        // so a deviation anywhere in the render can still be visible in them at the end.
        for (int channel = 0; channel < 2; ++channel)
            for (auto* value : { &dynamics.compressor[channel].envelope, &dynamics.compressor[channel].gainReductionDb,
                                 &dynamics.limiterGain[channel], &dynamics.gateGain[channel] })
                result.ringsAtEnd.push_back (value->get());

        // The utilities' displays: the Scope's rings, the Volume Shaper's period rings and
        // positions, the AutoFilter's cutoff.
        auto& simple = slot.simple;
        for (int channel = 0; channel < 2; ++channel)
        {
            for (auto* ring : { &simple.scopeRings[channel], &simple.volShaperInputRings[channel],
                                &simple.volShaperOutputRings[channel] })
            {
                result.ringsAtEnd.push_back ((float) ring->getWriteIndex());
                for (int i = 0; i < ScopeRing::size; ++i)
                    result.ringsAtEnd.push_back (ring->read (i));
            }
            result.ringsAtEnd.push_back ((float) simple.volumeShaper[channel].position.load());
        }
        result.ringsAtEnd.push_back (slot.autoFilter.autoFilterCutoffHz.get());

        // The play heads and the modulation depth the module cards show.
        result.ringsAtEnd.push_back ((float) slot.samplePlayer.position.load());
        result.ringsAtEnd.push_back (slot.samplePlayer.playing.load() ? 1.0f : 0.0f);
        result.ringsAtEnd.push_back (slot.pitch.pitchEnvelope.position.load());
        result.ringsAtEnd.push_back (slot.generators.subGenerator.phaseModDepth.load());
    }

    // playHead is declared after the processor and is therefore destroyed before it. Clearing the
    // pointer here keeps the processor from holding the address of a dead object while it is torn
    // down.
    p.setPlayHead (nullptr);
    return result;
}

// The index of the first value whose bits differ, or -1.
int firstBitDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    // Lists of unequal length count as different at the end of the shorter one: sizes 10 and 8
    // give 8, even if the first 8 values agree.
    if (a.size() != b.size())
        return (int) std::min (a.size(), b.size());
    // Compares bit patterns instead of using ==. That way 0.0 and -0.0 count as different, and a
    // NaN matches another NaN with the same bits, where == would say the opposite in both cases.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::bit_cast<uint32_t> (a[i]) != std::bit_cast<uint32_t> (b[i]))
            return (int) i;
    return -1;
}

// Holds no state of its own; it only ties the test to WalkCase as its parameter type.
class ReferenceWalkTest : public ::testing::TestWithParam<WalkCase>
{
};

TEST_P (ReferenceWalkTest, BlockPathMatchesThePerSampleWalkBitForBit)
{
    const auto& c = GetParam();
    // Both renders are complete before anything is compared. The checks below use EXPECT, so one
    // failing run reports the first difference in each of the four lists.
    const auto production = renderWalk (c, false);
    const auto reference = renderWalk (c, true);

    const int left = firstBitDifference (production.left, reference.left);
    EXPECT_EQ (left, -1) << "left output differs first at sample " << left;
    const int right = firstBitDifference (production.right, reference.right);
    EXPECT_EQ (right, -1) << "right output differs first at sample " << right;
    const int display = firstBitDifference (production.displayAfterBlocks, reference.displayAfterBlocks);
    EXPECT_EQ (display, -1) << "display values differ first at entry " << display;
    const int rings = firstBitDifference (production.ringsAtEnd, reference.ringsAtEnd);
    EXPECT_EQ (rings, -1) << "rings or capture differ first at entry " << rings;

    // The case exercises what it names: the patch makes sound and, where it says so, modulates.
    bool audible = false;
    // Guards against two silent renders that agree trivially. Only the reference is examined,
    // since the checks above already compare the production output with it. The threshold of
    // 1.0e-4 is 80 dB below full scale.
    for (size_t i = 0; i < reference.left.size(); ++i)
        audible = audible || std::abs (reference.left[i]) > 1.0e-4f || std::abs (reference.right[i]) > 1.0e-4f;
    // An equality, so it works both ways: every other case must be audible and the empty patch
    // must not be. The string_view makes this a comparison of text and not of pointers.
    EXPECT_EQ (audible, std::string_view (c.name) != "EmptyPatch");
    EXPECT_EQ (reference.sawModulation, c.expectModulation);
}

INSTANTIATE_TEST_SUITE_P (Patches, ReferenceWalkTest, ::testing::ValuesIn (walkCases()),
                          [] (const ::testing::TestParamInfo<WalkCase>& info) { return std::string (info.param.name); });

// The comparison can tell outputs apart: a one-percent self cable added to a filter changes the
// output bits.
TEST (ReferenceWalkComparison, TellsDifferentPatchesApart)
{
    WalkCase one { "One", [] (ThudvaneAudioProcessor& p)
    {
        setWalkKind (p, 0, ModuleKind::filter);
        p.cables().replaceCables ({ { kInputNode, 0, 100.0f, 0 }, { 0, kOutputNode, 100.0f, 0 } });
    } };
    // Copying the first case and replacing only its set-up leaves the notes and flags identical,
    // so the added cable is the one difference between the two renders.
    WalkCase two = one;
    two.setUp = [] (ThudvaneAudioProcessor& p)
    {
        setWalkKind (p, 0, ModuleKind::filter);
        p.cables().replaceCables ({ { kInputNode, 0, 100.0f, 0 }, { 0, 0, 1.0f, 0 }, { 0, kOutputNode, 100.0f, 0 } });
    };

    // Both renders use the reference walk, so a difference can come only from the patch and not
    // from the choice of path. The left channel is enough, as one differing sample proves the
    // point.
    EXPECT_NE (firstBitDifference (renderWalk (one, true).left, renderWalk (two, true).left), -1);
}
} // namespace
