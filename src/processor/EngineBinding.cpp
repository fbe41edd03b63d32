/*
 * Connects the processor's parameters to the values the engine reads. Slot parameters are copied
 * into engine.slotValueStore: bindEngineParameters fills it once, and storeSlotValue then
 * refreshes one entry per call. Other parameters are not copied; the engine gets pointers to the
 * parameter state's own atomics. Two tables, built once from the parameter names, translate
 * between a cache entry and a position in a slot's parameter block, and both binding and later
 * updates depend on them agreeing.
 */
#include "PluginProcessor.h"

#include "parameters/ModDestination.h"
#include "parameters/ParameterLayout.h"

namespace
{
// Turns each name in the lists into a string, so the tables below follow the order of the lists.
#define THUDVANE_SLOT_VALUE_NAME(name) #name,
constexpr const char* kValuesBeforeEq[] = { THUDVANE_SLOT_VALUES_BEFORE_EQ (THUDVANE_SLOT_VALUE_NAME) };
constexpr const char* kEqBandFields[] = { THUDVANE_EQ_BAND_FIELDS (THUDVANE_SLOT_VALUE_NAME) };
constexpr const char* kValuesAfterEq[] = { THUDVANE_SLOT_VALUES_AFTER_EQ (THUDVANE_SLOT_VALUE_NAME) };
#undef THUDVANE_SLOT_VALUE_NAME

// slotBindingOffsets fills its values by counting up through these three lists. A wrong total
// would write past the array or leave entries at offset 0, which looks like a real parameter. Only
// the count is checked, not the order.
static_assert (std::size (kValuesBeforeEq) + std::size (kEqBandFields) * Thudvane::kNumEqBands
                   + std::size (kValuesAfterEq) == SlotParameterCache::numValues);

// Offsets within a slot's parameter block, in the cache's entry order. Resolving through the
// block position avoids building and searching 37,000 ID strings while a processor is made.
struct SlotBindingOffsets
{
    int values[SlotParameterCache::numValues];
    int destinations[SlotParameterCache::numDestinations];
};

const SlotBindingOffsets& slotBindingOffsets()
{
    static const SlotBindingOffsets offsets = []
    {
        SlotBindingOffsets result {};
        int entry = 0;

        for (auto* name : kValuesBeforeEq)
            result.values[entry++] = Thudvane::slotParameterOffset (name);

        // The field is the outer loop, so a field's entries for all bands lie side by side: field
        // one for bands 1, 2, 3 and so on, then field two. Swapping the loops would keep the count
        // right but bind the wrong parameters.
        for (auto* field : kEqBandFields)
            for (int band = 1; band <= Thudvane::kNumEqBands; ++band)
                result.values[entry++] = Thudvane::slotParameterOffset (field + juce::String (band));

        for (auto* name : kValuesAfterEq)
            result.values[entry++] = Thudvane::slotParameterOffset (name);

        // A destination keeps its row number from kModDestinations, so the same row indexes both
        // tables.
        for (int row = 0; row < Thudvane::kModDestinationCount; ++row)
            result.destinations[row] = Thudvane::slotParameterOffset (Thudvane::kModDestinations[row].parameterName);

        return result;
    }();

    return offsets;
}

// The inverse of SlotBindingOffsets::values: the cache entry of each parameter of a slot's block,
// -1 for the one the engine does not read.
const std::array<int, Thudvane::kParamsPerSlot>& slotEntryOfOffset()
{
    static const auto entries = []
    {
        std::array<int, Thudvane::kParamsPerSlot> result;
        // Positions that no entry claims keep -1, which the readers of this table test for.
        result.fill (-1);
        const auto& offsets = slotBindingOffsets();
        // The offset is used as an index without a check, so every name in the value lists must
        // exist in the slot block.
        for (int entry = 0; entry < SlotParameterCache::numValues; ++entry)
            result[(size_t) offsets.values[entry]] = entry;
        return result;
    }();

    return entries;
}

// The array's length decides how many parameters are bound. With prefix "env", field "Attack" and
// first number 1, the elements take "env1Attack", "env2Attack" and so on.
template <size_t N>
void bindEach (std::atomic<float>* (&pointers)[N], juce::AudioProcessorValueTreeState& state,
               const juce::String& prefix, const char* field, int firstNumber)
{
    for (size_t i = 0; i < N; ++i)
        pointers[i] = state.getRawParameterValue (prefix + juce::String ((int) i + firstNumber) + field);
}
} // namespace

void ThudvaneAudioProcessor::bindEngineParameters (ModuleEngine& engine, juce::AudioProcessorValueTreeState& state)
{
    const auto& offsets = slotBindingOffsets();
    const auto& parameters = state.processor.getParameters();

    // Built here, so the first parameter change on the audio thread finds it ready.
    slotEntryOfOffset();

    // Slot blocks lie one after another from index 0 of the parameter list, so slot 2, offset 5 is
    // index 2 * kParamsPerSlot + 5. storeSlotValue divides by the same layout; moving a parameter
    // ahead of the blocks would shift both.
    auto slotParameter = [&] (int slot, int offset)
    {
        jassert (offset >= 0);
        return dynamic_cast<juce::RangedAudioParameter*> (parameters[slot * Thudvane::kParamsPerSlot + offset]);
    };

    for (int slot = 0; slot < ModuleEngine::numSlots; ++slot)
    {
        auto& cache = engine.slotParameters[slot];

        // Seeds the store with the current values, so the engine has valid numbers before any
        // parameter changes.
        for (int entry = 0; entry < SlotParameterCache::numValues; ++entry)
            engine.slotValueStore[slot][entry].store (
                state.getRawParameterValue (slotParameter (slot, offsets.values[entry])->paramID)->load());

        // The cache refers to the store and holds no copy, so what storeSlotValue writes later is
        // seen without binding again.
        cache.values = engine.slotValueStore[slot];

        // Destinations need the parameter object itself, not just its value.
        for (int row = 0; row < Thudvane::kModDestinationCount; ++row)
            cache.destinations[row] = slotParameter (slot, offsets.destinations[row]);
    }

    engine.outputGain = state.getRawParameterValue ("outputGain");
    engine.outputGainParameter = state.getParameter ("outputGain");

    bindEach (engine.macros, state, "macro", "", 1);
    engine.padX = state.getRawParameterValue ("padX");
    engine.padY = state.getRawParameterValue ("padY");

    bindEach (engine.envTriggerMode, state, "env", "TriggerMode", 1);
    bindEach (engine.envThreshold, state, "env", "Threshold", 1);
    bindEach (engine.envAttack, state, "env", "Attack", 1);
    bindEach (engine.envHold, state, "env", "Hold", 1);
    bindEach (engine.envDecay, state, "env", "Decay", 1);
    bindEach (engine.envSustain, state, "env", "Sustain", 1);
    bindEach (engine.envRelease, state, "env", "Release", 1);

    bindEach (engine.lfoRate, state, "lfo", "Rate", 1);
    bindEach (engine.lfoAmount, state, "lfo", "Amount", 1);
    bindEach (engine.lfoPhase, state, "lfo", "Phase", 1);
    bindEach (engine.lfoShape, state, "lfo", "Shape", 1);
    bindEach (engine.lfoSync, state, "lfo", "Sync", 1);
    bindEach (engine.lfoDivision, state, "lfo", "Division", 1);
    bindEach (engine.lfoTrigger, state, "lfo", "Trigger", 1);

    // The IDs of the modulation rows count from 0, unlike the groups above, which count from 1.
    bindEach (engine.modSrc, state, "mod", "Src", 0);
    bindEach (engine.modDestModule, state, "mod", "DestModule", 0);
    bindEach (engine.modDestParam, state, "mod", "DestParam", 0);
    bindEach (engine.modAmount, state, "mod", "Amount", 0);
    bindEach (engine.modBipolar, state, "mod", "Bipolar", 0);
    bindEach (engine.modMix, state, "mod", "Mix", 0);

    engine.masterMode = state.getRawParameterValue ("masterMode");
    engine.masterCeiling = state.getRawParameterValue ("masterCeiling");
    engine.masterMono = state.getRawParameterValue ("masterMono");
    engine.mix = state.getRawParameterValue ("mix");
    engine.midiMode = state.getRawParameterValue ("midiMode");
}

// Brings one slot value up to date from the parameter's index in the processor's list. As an
// unsigned number a negative index becomes huge, so the single comparison rejects it along with
// the globals.
void ThudvaneAudioProcessor::storeSlotValue (int parameterIndex) noexcept
{
    // The globals follow the slot blocks; the engine reads them from the parameter state.
    if ((unsigned int) parameterIndex >= (unsigned int) (ModuleEngine::numSlots * Thudvane::kParamsPerSlot))
        return;

    // Index 2 * kParamsPerSlot + 5 gives slot 2 here and offset 5 in the remainder below.
    const int slot = parameterIndex / Thudvane::kParamsPerSlot;

    const int entry = slotEntryOfOffset()[(size_t) (parameterIndex % Thudvane::kParamsPerSlot)];
    if (entry < 0)
        return;

    // The same value the parameter state keeps as its raw value: the parameter's own value,
    // denormalised through its range.
    const auto* parameter = static_cast<const juce::RangedAudioParameter*> (getParameters().getUnchecked (parameterIndex));
    // Relaxed order is enough: each value stands alone and no other data is published with it.
    engine.slotValueStore[slot][entry].store (parameter->convertFrom0to1 (parameter->getValue()), std::memory_order_relaxed);
}

// Finds the live store entry for a parameter name, so a write through the pointer reaches the
// engine directly. Returns nullptr for a slot out of range, an unknown name or a parameter the
// engine does not read.
std::atomic<float>* ThudvaneAudioProcessor::engineSlotValue (int slot, const juce::String& name)
{
    const int offset = Thudvane::slotParameterOffset (name);
    if ((unsigned int) slot >= (unsigned int) ModuleEngine::numSlots || offset < 0)
        return nullptr;

    const int entry = slotEntryOfOffset()[(size_t) offset];
    return entry >= 0 ? &engine.slotValueStore[slot][entry] : nullptr;
}
