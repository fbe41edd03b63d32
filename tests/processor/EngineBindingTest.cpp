#include "engine/SlotContext.h"
#include "parameters/ModDestination.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "support/ProcessorFixture.h"

#include <set>

namespace
{
class EngineBindingTest : public ProcessorTest
{
protected:
    std::atomic<float>* engineValue (int slot, const juce::String& name) const
    {
        return processor->engineSlotValue (slot, name);
    }

    // Every slot parameter the engine reads, with the engine's copy and the parameter state's
    // raw value side by side.
    void expectEngineSeesEveryValue (const char* when) const
    {
        for (auto* p : processor->getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            const int slot = p->getParameterIndex() / Thudvane::kParamsPerSlot;
            if (slot >= Thudvane::kNumSlots)
                break;

            const auto name = ranged->paramID.fromFirstOccurrenceOf ("_", false, false);
            if (auto* value = engineValue (slot, name))
            {
                ASSERT_EQ (value->load(), processor->apvts.getRawParameterValue (ranged->paramID)->load())
                    << when << ": " << ranged->paramID;
            }
        }
    }
};
} // namespace

TEST_F (EngineBindingTest, ValueEntriesFollowTheEngineOrderForEverySlot)
{
    // A sample of entries across the engine's own order, which differs from the creation order.
    const struct { int entry; const char* name; } entries[] = {
        { 0, "kind" }, { 2, "stack" }, { SlotValue::filterCutoff, "filterCutoff" }, { 14, "distFreq" },
        { 15, "eqFreq1" }, { 30, "eqFreq16" }, { 31, "eqGain1" }, { 143, "eqBypass1" }, { 158, "eqBypass16" },
        { 159, "eqOffset" }, { 183, "dynNoteRetrig" }, { 198, "utilAdvReverbMode" }, { 220, "utilMbBand" },
        { 239, "utilPitchShiftSemis" }, { 271, "utilDonkeyBpOn" }, { 272, "utilDonkeyBpType" },
        { 280, "utilDonkeyDist2Type" }, { 284, "utilDonkeyDist1Freq" }, { 304, "utilAutoFilterEnvAmountReso" },
        { 351, "dualFilterLinkCutoff" }, { 358, "utilSubGenRelease" }, { 379, "utilGroupOutGain" },
        { 395, "utilCrushOutput" }, { 396, "wet" },
    };

    for (int slot : { 0, 17, 63 })
        for (const auto& e : entries)
            EXPECT_EQ (&processor->engine.slotParameters[slot].values[e.entry], engineValue (slot, e.name))
                << "slot " << slot << " entry " << e.entry;
}

TEST_F (EngineBindingTest, EveryEntryIsBoundToItsOwnSlotOnly)
{
    for (int slot = 0; slot < Thudvane::kNumSlots; ++slot)
    {
        const auto& cache = processor->engine.slotParameters[slot];
        const juce::String prefix = "m" + juce::String (slot) + "_";
        // The slot's own row of live values (which value sits where is checked against the
        // parameters themselves above and below).
        ASSERT_EQ (cache.values, processor->engine.slotValueStore[slot]);

        for (int row = 0; row < Thudvane::kModDestinationCount; ++row)
        {
            auto* destination = cache.destinations[row];
            ASSERT_NE (destination, nullptr);
            EXPECT_EQ (destination->getParameterID(), prefix + Thudvane::kModDestinations[row].parameterName);
            EXPECT_GE (destination->getParameterIndex(), slot * Thudvane::kParamsPerSlot);
            EXPECT_LT (destination->getParameterIndex(), (slot + 1) * Thudvane::kParamsPerSlot);
        }
    }

    EXPECT_EQ (&processor->engine.slotParameters[5].values[SlotValue::wet], engineValue (5, "wet"));
    EXPECT_EQ (processor->engine.slotParameters[5].destinations[189], param ("m5_wet"));
}

TEST_F (EngineBindingTest, TheEngineSeesEveryChangeOfEverySlotParameter)
{
    expectEngineSeesEveryValue ("after construction");

    // Every slot parameter moved, through the host's path.
    juce::Random random (7);
    for (auto* p : processor->getParameters())
        if (p->getParameterIndex() < Thudvane::kNumSlots * Thudvane::kParamsPerSlot)
            p->setValueNotifyingHost (random.nextFloat());
    expectEngineSeesEveryValue ("after host changes");

    // A state restore sets each parameter through the parameter state.
    const auto saved = processor->apvts.copyState();
    for (auto* p : processor->getParameters())
        if (p->getParameterIndex() < Thudvane::kNumSlots * Thudvane::kParamsPerSlot)
            p->setValueNotifyingHost (p->getDefaultValue());
    processor->apvts.replaceState (saved);
    expectEngineSeesEveryValue ("after a restore");
}

// Every modulation row: its name finds it (the modules look their rows up by name), the engine
// reads the value it bends in every slot, a full offset either way bends the value to the ends of
// the parameter's own range, and the row's module kind is the family the parameter belongs to.
TEST_F (EngineBindingTest, EveryModulationRowBendsAValueItsModuleReads)
{
    using Thudvane::ModuleKind;
    const struct { const char* prefix; int kind; } families[] = {
        { "filter", (int) ModuleKind::filter }, { "dist", (int) ModuleKind::distortion },
        { "dyn", (int) ModuleKind::dynamics },  { "eq", (int) ModuleKind::eq },
        { "util", (int) ModuleKind::utility },  { "dualFilter", (int) ModuleKind::utility },
        { "wet", -1 },
    };

    for (int row = 0; row < Thudvane::kModDestinationCount; ++row)
    {
        const auto& destination = Thudvane::kModDestinations[row];
        const juce::String name (destination.parameterName);
        SCOPED_TRACE (name);

        EXPECT_EQ (Thudvane::modulationRowFor (destination.parameterName), row);

        int familyKind = -2;
        for (const auto& family : families)
            if (name.startsWith (family.prefix))
                familyKind = family.kind;
        EXPECT_EQ (destination.kind, familyKind);

        for (int slot : { 0, 63 })
        {
            ASSERT_NE (engineValue (slot, name), nullptr);
            const auto* parameter = processor->engine.slotParameters[slot].destinations[row];
            ASSERT_NE (parameter, nullptr);

            const auto range = parameter->getNormalisableRange();
            const float middle = parameter->convertFrom0to1 (0.5f);
            EXPECT_FLOAT_EQ (bendByModulation (1.0f, parameter, middle), range.end);  // a skewed range may round
            EXPECT_FLOAT_EQ (bendByModulation (-1.0f, parameter, middle), range.start);
            EXPECT_EQ (bendByModulation (0.0f, parameter, middle), middle);
        }
    }
}

TEST_F (EngineBindingTest, GlobalPointersLeadToTheirParameters)
{
    const auto& engine = processor->engine;
    auto rawGlobal = [this] (const char* id) { return processor->apvts.getRawParameterValue (id); };

    EXPECT_EQ (engine.outputGain, rawGlobal ("outputGain"));
    EXPECT_EQ (engine.outputGainParameter, param ("outputGain"));
    EXPECT_EQ (engine.macros[0], rawGlobal ("macro1"));
    EXPECT_EQ (engine.macros[5], rawGlobal ("macro6"));
    EXPECT_EQ (engine.padY, rawGlobal ("padY"));
    EXPECT_EQ (engine.envTriggerMode[0], rawGlobal ("env1TriggerMode"));
    EXPECT_EQ (engine.envRelease[1], rawGlobal ("env2Release"));
    EXPECT_EQ (engine.lfoShape[1], rawGlobal ("lfo2Shape"));
    EXPECT_EQ (engine.modSrc[0], rawGlobal ("mod0Src"));
    EXPECT_EQ (engine.modMix[15], rawGlobal ("mod15Mix"));
    EXPECT_EQ (engine.midiMode, rawGlobal ("midiMode"));
    EXPECT_EQ (engine.mix, rawGlobal ("mix"));
}
