#include "UtilityModuleFixture.h"
#include "parameters/ModDestination.h"

#include <cstring>

namespace
{
using Thudvane::ModuleKind;

// Every modulatable parameter of the Dynamics kind, the EQ and the AutoFilter reaches its module
// through its own modulation row: a macro row that drives the parameter to one end of its range
// gives exactly what setting the parameter there does.
class DynamicsEqModulationTest : public UtilityModuleTest
{
protected:
    static constexpr int extreme = 4; // set to the end of the range, without modulation
    static constexpr int plain = 5;   // left at the case's settings

    void setGlobal (const juce::String& id, float v)
    {
        auto* parameter = param (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
    }

    void setAll (const juce::String& name, float v)
    {
        for (int s : { (int) slot, extreme, plain })
            set (name, v, s);
    }

    // Every parameter of the three slots back to its default, their state cleared.
    void resetSlots()
    {
        for (int s : { (int) slot, extreme, plain })
        {
            const auto prefix = slotParamId (s, "");
            for (auto* p : processor->getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                    if (ranged->getParameterID().startsWith (prefix))
                        ranged->setValueNotifyingHost (ranged->getDefaultValue());
            engine.slots[s].prepare (sampleRate);
        }
    }
};

struct RowCase
{
    int family;          // 0 Dynamics, 1 EQ, 2 AutoFilter
    int dynKind;
    float dynAdvMode;
    const char* parameter; // modulated through the row of its name
    bool toTop;          // drive to the top of the range, else the bottom
};

const RowCase rowCases[] = {
    { 0, 0, 0, "dynThreshold", false },     { 0, 0, 0, "dynRatio", true },
    { 0, 0, 0, "dynAttack", true },        { 0, 0, 0, "dynRelease", false },
    { 0, 0, 0, "dynMakeup", true },        { 0, 1, 0, "dynAmount", false },
    { 0, 1, 0, "dynSustain", true },       { 0, 2, 0, "dynCeiling", false },
    { 0, 5, 0, "dynAdvKnee", true },      { 0, 5, 1, "dynOttDepth", true },
    { 0, 5, 1, "dynOttLowGain", false },  { 0, 5, 1, "dynOttMidGain", false },
    { 0, 5, 1, "dynOttHighGain", false }, { 0, 5, 1, "dynOttLowMidFreq", false },
    { 0, 5, 1, "dynOttMidHighFreq", true },
    { 1, 0, 0, "eqFreq1", false },         { 1, 0, 0, "eqFreq6", true },
    { 1, 0, 0, "eqGain2", false },         { 1, 0, 0, "eqQ3", true },
    { 1, 0, 0, "eqOffset", true },        { 1, 0, 0, "eqFreqOffset", false },
    { 1, 0, 0, "eqGainOut", false },
    { 2, 0, 0, "utilAutoFilterCutoff", false },        { 2, 0, 0, "utilAutoFilterReso", true },
    { 2, 0, 0, "utilAutoFilterFatness", true },        { 2, 0, 0, "utilAutoFilterSpread", true },
    { 2, 0, 0, "utilAutoFilterEnvAmount", false },     { 2, 0, 0, "utilAutoFilterLfoAmount", false },
    { 2, 0, 0, "utilAutoFilterThreshold", false },     { 2, 0, 0, "utilAutoFilterDynamic", true },
    { 2, 0, 0, "utilAutoFilterAttack", true },         { 2, 0, 0, "utilAutoFilterDecay", false },
    { 2, 0, 0, "utilAutoFilterSustain", false },       { 2, 0, 0, "utilAutoFilterRelease", true },
    { 2, 0, 0, "utilAutoFilterPreAmount", true },     { 2, 0, 0, "utilAutoFilterPostAmount", true },
    { 2, 0, 0, "utilAutoFilterLfoRate", true },       { 2, 0, 0, "utilAutoFilterSyncPhase", false },
    { 2, 0, 0, "utilAutoFilterStereoPhase", false },  { 2, 0, 0, "utilAutoFilterPulseWidth", false },
    { 2, 0, 0, "utilAutoFilterDry", true },           { 2, 0, 0, "utilAutoFilterEffect", false },
    { 2, 0, 0, "utilAutoFilterEnvAmountReso", true }, { 2, 0, 0, "utilAutoFilterLfoAmountReso", true },
    { 2, 0, 0, "utilAutoFilterEnvDelay", true },
};

TEST_F (DynamicsEqModulationTest, EveryRowReachesItsParameter)
{
    // Noise in 100 ms bursts: onsets, tails and gaps for the detectors and envelopes. The AutoFilter
    // hears it a few dB above its threshold, so its gate closes in the gaps.
    auto bursts = [] (float level)
    {
        std::vector<float> signal (19200);
        uint32_t seed = 3;
        for (size_t i = 0; i < signal.size(); ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const float burst = (i / 4800) % 2 == 0 ? level : 0.0f;
            signal[i] = ((float) (seed >> 8) / 8388608.0f - 1.0f) * burst;
        }
        return signal;
    };
    const auto loud = bursts (0.5f), quiet = bursts (0.05f);

    setGlobal ("macro1", 100.0f);
    setGlobal ("mod0Src", 1.0f); // Macro 1
    setGlobal ("mod0DestModule", (float) (slot + 1));

    for (const auto& c : rowCases)
    {
        const int row = Thudvane::modulationRowFor (c.parameter);
        ASSERT_GE (row, 0) << c.parameter;
        resetSlots();

        switch (c.family)
        {
            case 0:
                setAll ("kind", (float) ModuleKind::dynamics);
                setAll ("dynKind", (float) c.dynKind);
                setAll ("dynAdvMode", c.dynAdvMode);
                break;
            case 1:
                setAll ("kind", (float) ModuleKind::eq);
                for (int b = 1; b <= 6; ++b)
                {
                    setAll ("eqGain" + juce::String (b), 6.0f);
                    setAll ("eqFreq" + juce::String (b), 150.0f * (float) b);
                }
                break;
            default:
                setAll ("kind", (float) ModuleKind::utility);
                setAll ("utilKind", (float) Thudvane::UtilKind::autoFilter);
                setAll ("utilAutoFilterLfoAmount", 50.0f);
                setAll ("utilAutoFilterLfoWave", 3.0f);
                setAll ("utilAutoFilterFatness", 50.0f);
                setAll ("utilAutoFilterSpread", 50.0f);
                setAll ("utilAutoFilterPreAmount", 20.0f);
                setAll ("utilAutoFilterPostAmount", 20.0f);
                setAll ("utilAutoFilterDynamic", 50.0f);
                setAll ("utilAutoFilterEnvAmountReso", 30.0f);
                setAll ("utilAutoFilterLfoAmountReso", 30.0f);
                setAll ("utilAutoFilterSyncPhase", 90.0f);
                setAll ("utilAutoFilterDry", -20.0f);
                setAll ("utilAutoFilterLfoRate", 5.0f);
                break;
        }

        // The test slot modulated to the end of the range; the extreme slot set there.
        setGlobal ("mod0DestParam", (float) row);
        setGlobal ("mod0Amount", c.toTop ? 100.0f : -100.0f);
        auto* target = param (slotParamId (extreme, c.parameter));
        ASSERT_NE (target, nullptr) << c.parameter;
        target->setValueNotifyingHost (c.toTop ? 1.0f : 0.0f);

        engine.runModulators (0.0f, 0.0f);
        ASSERT_NE (engine.modulationOffsets[slot][row].load(), 0.0f) << c.parameter;

        bool identical = true, moved = false;
        for (float x : c.family == 2 ? quiet : loud)
            for (int channel = 0; channel < 2; ++channel)
            {
                const float modulated = engine.processSlotChannel (slot, channel, x);
                const float reference = engine.processSlotChannel (extreme, channel, x);
                identical = identical && std::memcmp (&modulated, &reference, sizeof (float)) == 0;
                moved = moved || modulated != engine.processSlotChannel (plain, channel, x);
            }

        EXPECT_TRUE (identical) << c.parameter << " row " << row;
        EXPECT_TRUE (moved) << c.parameter << " has no effect in this set-up";
    }
}
} // namespace
