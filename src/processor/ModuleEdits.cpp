/*
 * Carries out patch edits that touch several values, holding the patch lock from the first read of
 * the patch to the last write so that counts and free places cannot change in between. The edits
 * that open a named transaction do so only after their checks, so a refused edit leaves no step
 * behind. Parameters go through the writeParameter calls and text keys through the LAYOUT tree.
 */
#include "PluginProcessor.h"
#include "StateKeys.h"

#include "parameters/ParameterLayout.h"

#include <cmath>

// Edits that change a module, a modulation row, an EQ's band list or a user-given name in one step.

using namespace Thudvane;

namespace
{
// The per-slot LAYOUT keys a swap exchanges, in the order it writes them. Names come before
// paths, so that undoing a swap restores the names before the paths reload the samples.
constexpr const char* kSwappedLayoutStems[] = {
    LayoutKeys::locked,
    LayoutKeys::moduleName,
    LayoutKeys::sampleName,
    LayoutKeys::samplePath,
    LayoutKeys::distCurve,
    LayoutKeys::volShaperCurve,
    LayoutKeys::waveshaperCurve,
    LayoutKeys::sampleAmpEnvCurve,
    LayoutKeys::samplePitchEnvCurve,
    LayoutKeys::pitchEnvCurve,
    LayoutKeys::distCurveNodes,
    LayoutKeys::volShaperCurveNodes,
    LayoutKeys::waveshaperCurveNodes,
    LayoutKeys::sampleAmpEnvCurveNodes,
    LayoutKeys::samplePitchEnvCurveNodes,
    LayoutKeys::pitchEnvModuleCurveNodes,
};

// The band fields that move with a band when bands are removed, in the order they are written.
constexpr const char* kMovedBandFields[] = { "eqType", "eqFreq", "eqGain", "eqQ", "eqSlope", "eqLowGain", "eqHighGain", "eqBypass" };

// Band numbers in parameter ids start at 1: field "eqFreq" and band 3 give the name "eqFreq3"
// within the slot.
juce::String bandParameterId (int slot, const char* field, int band)
{
    return slotParamId (slot, field + juce::String (band));
}
} // namespace

// Gives 0 for an unknown id as well as for a real 0, and drops any fraction.
int ThudvaneAudioProcessor::readInt (const juce::String& id)
{
    auto* value = apvts.getRawParameterValue (id);
    return value != nullptr ? (int) value->load() : 0;
}

void ThudvaneAudioProcessor::setParameterById (const juce::String& prefix, const juce::String& name, float realValue)
{
    // addModulation() calls this with the lock already held, which works because a CriticalSection
    // can be entered again by the thread that holds it.
    const juce::ScopedLock patch (patchLock);
    auto* parameter = apvts.getParameter (prefix + name);
    jassert (parameter != nullptr);
    writeParameter (parameter, realValue);
}

// Fills the first row without a source, unless a row with the same source and destination exists,
// which then keeps its amount. With every row taken nothing changes. The destination module is
// stored one higher than the slot, so slot 0 is written as 1.
void ThudvaneAudioProcessor::addModulation (int source, int slot, int row)
{
    const juce::ScopedLock patch (patchLock);
    int freeRow = -1;

    for (int n = 0; n < kNumModRows; ++n)
    {
        const auto prefix = "mod" + juce::String (n);
        const int rowSource = readInt (prefix + "Src");

        if (rowSource == source && readInt (prefix + "DestModule") == slot + 1 && readInt (prefix + "DestParam") == row)
            return; // that modulation exists

        // The scan goes on past a free row, because a later row may still hold the same
        // modulation.
        if (rowSource == 0 && freeRow < 0)
            freeRow = n;
    }

    if (freeRow < 0)
        return;

    undoManager.beginNewTransaction ("Add modulation");

    const auto prefix = "mod" + juce::String (freeRow);
    setParameterById (prefix, "Src", (float) source);
    setParameterById (prefix, "DestModule", (float) (slot + 1));
    setParameterById (prefix, "DestParam", (float) row);
    setParameterById (prefix, "Amount", 50.0f);
}

void ThudvaneAudioProcessor::swapModules (int slotA, int slotB)
{
    if (slotA < 0 || slotA >= numSlots || slotB < 0 || slotB >= numSlots || slotA == slotB)
        return;

    const juce::ScopedLock patch (patchLock);
    undoManager.beginNewTransaction ("Swap modules");

    // Parameters, by normalised value, so choices and switches move exactly.
    const auto prefixA = "m" + juce::String (slotA) + "_";
    const auto& parameters = getParameters();

    // Walks slot A's stretch of the parameter list, which relies on the slots' parameters coming
    // first and in slot order. The prefix test skips anything else found there, and its underscore
    // keeps "m1_" from matching "m12_". The rest of the id names the partner in slot B.
    for (int i = slotA * kParamsPerSlot; i < (slotA + 1) * kParamsPerSlot; ++i)
    {
        auto* a = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        if (a == nullptr || ! a->paramID.startsWith (prefixA))
            continue;

        auto* b = apvts.getParameter (slotParamId (slotB, a->paramID.substring (prefixA.length())));
        if (b == nullptr)
            continue;

        // Both values are read before either is written, or the second write would hand b its own
        // value back.
        const float valueA = a->getValue();
        const float valueB = b->getValue();

        if (! juce::approximatelyEqual (valueA, valueB))
        {
            writeParameterNormalised (a, valueB);
            writeParameterNormalised (b, valueA);
        }
    }

    // LAYOUT keys, through the history. The in-memory samples and curves are exchanged directly
    // below, so the LAYOUT reaction is held off meanwhile: nothing is decoded or parsed again.
    {
        const juce::ScopedValueSetter<bool> hold (layoutStore.reactionHeld, true);

        for (auto* stem : kSwappedLayoutStems)
        {
            const auto keyA = LayoutKeys::indexedKey (stem, slotA);
            const auto keyB = LayoutKeys::indexedKey (stem, slotB);
            const auto valueA = layoutStore.tree().getProperty (keyA);
            const auto valueB = layoutStore.tree().getProperty (keyB);

            // A missing key reads as void, which becomes a removal: if A is named "Kick" and B has
            // no name, A's key goes and B's becomes "Kick".
            for (const auto& [key, value] : { std::pair (keyA, valueB), std::pair (keyB, valueA) })
                layoutStore.setOrRemove (key, value);
        }

        // The EQ editor's collapsed rows go with their module.
        for (int band = 0; band < kNumEqBands; ++band)
        {
            const auto keyA = LayoutKeys::eqBandCollapsedKey (slotA, band);
            const auto keyB = LayoutKeys::eqBandCollapsedKey (slotB, band);
            const auto valueA = layoutStore.tree().getProperty (keyA);
            const auto valueB = layoutStore.tree().getProperty (keyB);
            layoutStore.setOrRemove (keyA, valueB);
            layoutStore.setOrRemove (keyB, valueA);
        }
    }

    // With the reaction held, these two calls are what brings the working copies in line with the
    // exchanged keys; without them each slot would keep its old sample and curves under the
    // other's names.
    sampleStore.swapSlots (slotA, slotB);

    curveStore.swapSlots (slotA, slotB);
    notePatchChange();

    engine.resetRequested.store (true);
}

// An empty name removes the key rather than storing empty text. No transaction is begun here, so
// the change joins whichever one is open.
void ThudvaneAudioProcessor::setLayoutName (const char* stem, int index, const juce::String& name)
{
    const juce::ScopedLock patch (patchLock);
    const auto key = LayoutKeys::indexedKey (stem, index);

    if (name.isNotEmpty())
        layoutStore.tree().setProperty (key, name, &undoManager);
    else
        layoutStore.tree().removeProperty (key, &undoManager);
}

void ThudvaneAudioProcessor::setModuleName (int slot, const juce::String& name)   { setLayoutName (LayoutKeys::moduleName, slot, name); }
void ThudvaneAudioProcessor::setGroupName (int slot, const juce::String& name)    { setLayoutName (LayoutKeys::groupName, slot, name); }
void ThudvaneAudioProcessor::setMacroName (int macro, const juce::String& name)   { setLayoutName (LayoutKeys::macroName, macro, name); }
void ThudvaneAudioProcessor::setPadAxisName (int axis, const juce::String& name)  { setLayoutName (LayoutKeys::padAxisName, axis, name); }

// Returns the new band's index counted from 0, as removeEqBand() takes it, or -1 when no place is
// free. The ids count from 1: with 2 bands present, the third is written as band 3 and 2 is
// returned.
int ThudvaneAudioProcessor::addEqBand (int slot, float frequencyHz, float gainDb)
{
    const juce::ScopedLock patch (patchLock);
    const int count = readInt (slotParamId (slot, "eqBandCount"));

    if (count > kNumEqBands - 1)
        return -1;

    undoManager.beginNewTransaction ("Add EQ band");

    const int band = count + 1;
    const std::pair<const char*, float> values[] = {
        { "eqType", 0.0f },
        { "eqFreq", juce::jlimit (20.0f, 20000.0f, frequencyHz) },
        { "eqGain", juce::jlimit (-30.0f, 30.0f, gainDb) },
        { "eqQ", 1.0f },
        { "eqSlope", 1.0f },
        { "eqLowGain", -6.0f },
        { "eqHighGain", 6.0f },
        { "eqBypass", 0.0f },
    };

    // Every field is written because the place may still hold the values of a removed band.
    for (const auto& [field, value] : values)
        writeParameter (apvts.getParameter (bandParameterId (slot, field, band)), value);

    writeParameter (apvts.getParameter (slotParamId (slot, "eqBandCount")), (float) (count + 1));
    return count;
}

void ThudvaneAudioProcessor::removeEqBand (int slot, int bandIndex)
{
    const juce::ScopedLock patch (patchLock);
    const int count = readInt (slotParamId (slot, "eqBandCount"));

    if (bandIndex < 0 || bandIndex >= count)
        return;

    undoManager.beginNewTransaction ("Remove EQ band");

    // Each later band is copied one place down, lowest first, so a band is read before it is
    // overwritten. With 4 bands and bandIndex 1, band 2 takes band 3's values and band 3 takes
    // band 4's; band 4 keeps its old values and drops out through the count.
    for (int band = bandIndex + 1; band <= count - 1; ++band)
    {
        for (auto* field : kMovedBandFields)
        {
            auto* next = apvts.getParameter (bandParameterId (slot, field, band + 1));
            auto* target = apvts.getParameter (bandParameterId (slot, field, band));

            // getValue() is normalised while writeParameter() takes real units, hence the
            // conversion.
            if (next != nullptr && target != nullptr)
                writeParameter (target, next->convertFrom0to1 (next->getValue()));
        }
    }

    // A collapsed row stays with its band: the flags of the later bands move down with them, in the
    // same step, and the former last place is left without one.
    for (int band = bandIndex; band < count - 1; ++band)
        layoutStore.setOrRemove (LayoutKeys::eqBandCollapsedKey (slot, band),
                              layoutStore.tree().getProperty (LayoutKeys::eqBandCollapsedKey (slot, band + 1)));
    layoutStore.setOrRemove (LayoutKeys::eqBandCollapsedKey (slot, count - 1), {});

    writeParameter (apvts.getParameter (slotParamId (slot, "eqBandCount")), (float) (count - 1));
}

void ThudvaneAudioProcessor::normalizeSample (int slot)
{
    const juce::ScopedLock patch (patchLock);

    const auto buffer = sampleStore.buffer (slot);
    if (buffer == nullptr || buffer->getNumSamples() == 0 || buffer->getNumChannels() == 0)
        return;

    const auto& values = engine.slotParameters[slot];
    const auto range = measuredRange (buffer->getNumSamples(), values.get (SlotValue::utilSampleStart),
                                      values.get (SlotValue::utilSampleEnd));
    const float peak = peakInRange (*buffer, range);

    // Near silence has no useful gain: the logarithm would grow without bound and end at the full
    // 24 dB.
    if (peak < 0.000001f)
        return;

    // A peak of 0.5 gives about +6 dB and a peak of 2 about -6 dB; 0.01 would need 40 dB and is
    // held at 24.
    const float gainDb = juce::jlimit (-24.0f, 24.0f, -20.0f * std::log10 (peak));

    undoManager.beginNewTransaction ("Normalize sample");
    writeParameter (apvts.getParameter (slotParamId (slot, "utilSampleEditGain")), gainDb);
}

void ThudvaneAudioProcessor::removeSampleDc (int slot)
{
    const juce::ScopedLock patch (patchLock);

    const auto buffer = sampleStore.buffer (slot);
    if (buffer == nullptr || buffer->getNumSamples() == 0)
        return;

    const auto& values = engine.slotParameters[slot];
    const auto range = measuredRange (buffer->getNumSamples(), values.get (SlotValue::utilSampleStart),
                                      values.get (SlotValue::utilSampleEnd));
    // The mean is stored with its own sign, so a mean of 0.02 becomes an offset of 0.02.
    const float offset = juce::jlimit (-1.0f, 1.0f, (float) meanInRange (*buffer, range));

    undoManager.beginNewTransaction ("Remove sample DC");
    writeParameter (apvts.getParameter (slotParamId (slot, "utilSampleDcOffset")), offset);
}
