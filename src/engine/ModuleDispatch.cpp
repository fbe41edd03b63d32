#include "ModuleEngine.h"

#include "parameters/ModuleTypes.h"

#include <cmath>

namespace
{
using Thudvane::ModuleKind;
using Thudvane::UtilKind;

UtilKind utilKindOf (const SlotParameterCache& cache) noexcept
{
    return (UtilKind) juce::jlimit (0, (int) UtilKind::fundamentalBooster, cache.getInt (SlotValue::utilKind));
}

// The common tail of every dispatched module: dry/wet by the slot's "wet", a non-finite result
// becomes 0, and the result is held within +-8.
float moduleTail (float x, float processed, float wet) noexcept
{
    float y = x * (1.0f - wet) + processed * wet;

    if (! std::isfinite (y))
        y = 0.0f;

    return juce::jlimit (-ModuleEngine::kModuleOutputLimit, ModuleEngine::kModuleOutputLimit, y);
}
} // namespace

float ModuleEngine::processSlotChannel (int slot, int channel, float x) noexcept
{
    const auto& cache = slotParameters[slot];
    float processed = x;

    switch ((ModuleKind) cache.getInt (SlotValue::kind))
    {
        case ModuleKind::filter:     processed = processFilterKind (*this, slot, channel, x); break;
        case ModuleKind::distortion: processed = processDistortionKind (*this, slot, channel, x); break;
        case ModuleKind::dynamics:   processed = processDynamicsKind (*this, slot, channel, x); break;
        case ModuleKind::eq:         processed = processEqKind (*this, slot, channel, x); break;
        case ModuleKind::utility:
            switch (utilKindOf (cache))
            {
                case UtilKind::gain:               processed = processGain (*this, slot, channel, x); break;
                case UtilKind::delay:              processed = processDelay (*this, slot, channel, x); break;
                case UtilKind::scope:              processed = processScope (*this, slot, channel, x); break;
                case UtilKind::phaser:             processed = processPhaser (*this, slot, channel, x); break;
                case UtilKind::chorus:             processed = processChorus (*this, slot, channel, x); break;
                case UtilKind::bandSplit:          processed = processBandSplit (*this, slot, channel, x); break;
                case UtilKind::sampleDelay:        processed = processSampleDelay (*this, slot, channel, x); break;
                case UtilKind::reverser:           processed = processReverser (*this, slot, channel, x); break;
                case UtilKind::dcFilter:           processed = processDcFilter (*this, slot, channel, x); break;
                case UtilKind::volumeShaper:       processed = processVolumeShaper (*this, slot, channel, x); break;
                case UtilKind::clipDistortion:     processed = processClipDistortion (*this, slot, channel, x); break;
                case UtilKind::phatFilter:         processed = processPhatFilter (*this, slot, channel, x); break;
                case UtilKind::autoFilter:         processed = processAutoFilter (*this, slot, channel, x); break;
                case UtilKind::dualFilter:         processed = processDualFilter (*this, slot, channel, x); break;
                case UtilKind::flanger:            processed = processFlanger (*this, slot, channel, x); break;
                case UtilKind::waveshaper:         processed = processWaveshaper (*this, slot, channel, x); break;
                case UtilKind::groupOut:           processed = processGroupOut (*this, slot, channel, x); break;
                case UtilKind::bitcrusher:         processed = processBitcrusher (*this, slot, channel, x); break;
                case UtilKind::fundamentalBooster: processed = processFundamentalBooster (*this, slot, channel, x); break;

                // Stereo modules never come here; Ring Mod and FM are handled by the walk; Mixer and
                // Group In are summing points of the graph.
                default: break;
            }
            break;

        case ModuleKind::bypass:
        default:
            break;
    }

    const float wet = juce::jlimit (0.0f, 100.0f, applyModulation (slot, wetRow, cache.get (SlotValue::wet))) * 0.01f;
    return moduleTail (x, processed, wet);
}

void ModuleEngine::processStereoSlot (int slot, float inLeft, float inRight, float& outLeft, float& outRight) noexcept
{
    const auto& cache = slotParameters[slot];
    float left = inLeft, right = inRight;

    if ((ModuleKind) cache.getInt (SlotValue::kind) == ModuleKind::utility)
    {
        switch (utilKindOf (cache))
        {
            case UtilKind::pan:            processPan (*this, slot, left, right); break;
            case UtilKind::stereoWidth:    processStereoWidth (*this, slot, left, right); break;
            case UtilKind::reverb:         processReverb (*this, slot, left, right); break;
            case UtilKind::sample:         processSamplePlayer (*this, slot, left, right); break;
            case UtilKind::monoBass:       processMonoBass (*this, slot, left, right); break;
            case UtilKind::pitchEnvelope:  processPitchEnvelope (*this, slot, left, right); break;
            case UtilKind::advancedReverb: processAdvancedReverb (*this, slot, left, right); break;
            case UtilKind::detuner:        processDetuner (*this, slot, left, right); break;
            case UtilKind::subGenerator:   processSubGenerator (*this, slot, left, right); break;
            case UtilKind::pitchShift:     processPitchShift (*this, slot, left, right); break;
            default: break;
        }
    }

    const float wet = juce::jlimit (0.0f, 100.0f, applyModulation (slot, wetRow, cache.get (SlotValue::wet))) * 0.01f;
    outLeft = moduleTail (inLeft, left, wet);
    outRight = moduleTail (inRight, right, wet);
}
