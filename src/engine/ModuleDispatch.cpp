#include "ModuleEngine.h"
#include "modules/DistortionBlocks.h"

#include "parameters/ModuleTypes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using Thudvane::ModuleKind;
using Thudvane::UtilKind;

// The common tail of every dispatched module: dry/wet by the slot's "wet", a non-finite result
// becomes 0 (the comparison fails for infinities and NaN), and the result is held within +-8.
// Written without branches, so a piece's tail runs in vector lanes.
inline float moduleTail (float x, float processed, float wet) noexcept
{
    const float y = x * (1.0f - wet) + processed * wet;
    const float finite = std::abs (y) <= std::numeric_limits<float>::max() ? y : 0.0f;
    return std::min (std::max (finite, -ModuleEngine::kModuleOutputLimit), ModuleEngine::kModuleOutputLimit);
}
} // namespace

float ModuleEngine::wetFactor (int slot) const noexcept
{
    return juce::jlimit (0.0f, 100.0f, applyModulation (slot, wetRow, slotParameters[slot].get (SlotValue::wet))) * 0.01f;
}

float ModuleEngine::processSlotChannel (int slot, int channel, float x) noexcept
{
    const auto& cache = slotParameters[slot];
    const int kind = cache.getInt (SlotValue::kind);
    const int utilKind = kind == (int) ModuleKind::utility ? cache.getInt (SlotValue::utilKind) : 0;
    const float processed = runChannelModule (slot, kind, utilKind, channel, x);
    return moduleTail (x, processed, wetFactor (slot));
}

// The slot walk calls this for channel 0 and then channel 1 of a slot within one sample, so the
// kinds with a paired form read their parameters and check their designs once for both channels.
float ModuleEngine::processSlotPair (int slot, int kind, int utilKind, float wet, int channel, float x) noexcept
{
    float processed;

    switch ((ModuleKind) kind)
    {
        case ModuleKind::filter: processed = processFilterKindPaired (contextFor (slot), channel, x); break;
        case ModuleKind::eq:     processed = processEqKindPaired (contextFor (slot), channel, x); break;
        case ModuleKind::dynamics: processed = processDynamicsKindPaired (contextFor (slot), channel, x); break;
        case ModuleKind::utility:
            processed = utilKind == (int) UtilKind::delay ? processDelayPaired (contextFor (slot), channel, x)
                                                          : runChannelModule (slot, kind, utilKind, channel, x);
            break;
        default:                 processed = runChannelModule (slot, kind, utilKind, channel, x); break;
    }

    return moduleTail (x, processed, wet);
}

namespace
{
// A module's piece form: both channels of a piece in place, left in channels[0] and right in
// channels[1], at the settings of the piece, each sample as the per-sample form computes it.
// Per-channel modules and the stereo utilities share this form; the dispatch adds the tail.
using BlockKernel = void (*) (const SlotContext&, float* const*, int) noexcept;

// An empty slot with cables, a Mixer and a Group In pass their summed inputs on, as their
// per-sample forms do.
void passThroughBlock (const SlotContext&, float* const*, int) noexcept {}

// The utilities that have a piece form, by sub-kind: per-channel ones and stereo ones alike (the
// sub-kind decides which path a slot takes, so one table serves both).
BlockKernel utilityBlockKernelOf (int utilKind) noexcept
{
    switch ((UtilKind) utilKind)
    {
        case UtilKind::gain:         return processGainBlock;
        case UtilKind::delay:        return processDelayBlock;
        case UtilKind::mixer:        return passThroughBlock;
        case UtilKind::scope:        return processScopeBlock;
        case UtilKind::phaser:       return processPhaserBlock;
        case UtilKind::chorus:       return processChorusBlock;
        case UtilKind::bandSplit:    return processBandSplitBlock;
        case UtilKind::sampleDelay:  return processSampleDelayBlock;
        case UtilKind::reverser:     return processReverserBlock;
        case UtilKind::dcFilter:     return processDcFilterBlock;
        case UtilKind::volumeShaper: return processVolumeShaperBlock;
        case UtilKind::autoFilter:   return processAutoFilterBlock;
        case UtilKind::dualFilter:   return processDualFilterBlock;
        case UtilKind::flanger:      return processFlangerBlock;
        case UtilKind::groupIn:      return passThroughBlock;
        case UtilKind::groupOut:     return processGroupOutBlock;

        // Stereo utilities.
        case UtilKind::pan:         return processPanBlock;
        case UtilKind::stereoWidth: return processStereoWidthBlock;
        case UtilKind::monoBass:    return processMonoBassBlock;

        // The distortion family.
        case UtilKind::clipDistortion: return processClipDistortionBlock;
        case UtilKind::phatFilter:     return processPhatFilterBlock;
        case UtilKind::waveshaper:     return processWaveshaperBlock;
        case UtilKind::bitcrusher:     return processBitcrusherBlock;

        // Reverbs, pitch modules, the Sample and the generators.
        case UtilKind::reverb:             return processReverbBlock;
        case UtilKind::advancedReverb:     return processAdvancedReverbBlock;
        case UtilKind::pitchEnvelope:      return processPitchEnvelopeBlock;
        case UtilKind::detuner:            return processDetunerBlock;
        case UtilKind::pitchShift:         return processPitchShiftBlock;
        case UtilKind::sample:             return processSamplePlayerBlock;
        case UtilKind::subGenerator:       return processSubGeneratorBlock;
        case UtilKind::fundamentalBooster: return processFundamentalBoosterBlock;

        default:                    return nullptr;
    }
}

BlockKernel blockKernelOf (int kind, int utilKind) noexcept
{
    switch ((ModuleKind) kind)
    {
        case ModuleKind::bypass:   return passThroughBlock;
        case ModuleKind::filter:   return processFilterKindBlock;
        case ModuleKind::distortion: return processDistortionKindBlock;
        case ModuleKind::eq:       return processEqKindBlock;
        case ModuleKind::dynamics: return processDynamicsKindBlock;
        case ModuleKind::utility:  return utilityBlockKernelOf (utilKind);
        default:                   return nullptr;
    }
}
} // namespace

// Per-channel slots and the stereo utilities end in the same tail, so either runs a piece at once
// where its kind has a piece form.
bool ModuleEngine::hasBlockForm (const SlotPlan& plan) noexcept
{
    return (plan.mode == SlotMode::paired || plan.mode == SlotMode::stereo)
           && blockKernelOf (plan.kind, plan.utilKind) != nullptr;
}

void ModuleEngine::processSlotBlock (int slot, const SlotPlan& plan, const float* const* input, float* out,
                                     int count) noexcept
{
    const auto kernel = blockKernelOf (plan.kind, plan.utilKind);

    float processed[2][walkChunk];
    std::copy_n (input[0], count, processed[0]);
    std::copy_n (input[1], count, processed[1]);

    float* const channels[2] = { processed[0], processed[1] };
    kernel (contextFor (slot), channels, count);

    const float wet = wetFactor (slot);
    for (int i = 0; i < count; ++i)
    {
        out[2 * i] = moduleTail (input[0][i], processed[0][i], wet);
        out[2 * i + 1] = moduleTail (input[1][i], processed[1][i], wet);
    }
}

float ModuleEngine::runChannelModule (int slot, int kind, int utilKind, int channel, float x) noexcept
{
    switch ((ModuleKind) kind)
    {
        case ModuleKind::filter:     return processFilterKind (contextFor (slot), channel, x);
        case ModuleKind::distortion: return processDistortionKind (contextFor (slot), channel, x);
        case ModuleKind::dynamics:   return processDynamicsKind (contextFor (slot), channel, x);
        case ModuleKind::eq:         return processEqKind (contextFor (slot), channel, x);
        case ModuleKind::utility:
            switch ((UtilKind) juce::jlimit (0, (int) UtilKind::fundamentalBooster, utilKind))
            {
                case UtilKind::gain:               return processGain (contextFor (slot), channel, x);
                case UtilKind::delay:              return processDelay (contextFor (slot), channel, x);
                case UtilKind::scope:              return processScope (contextFor (slot), channel, x);
                case UtilKind::phaser:             return processPhaser (contextFor (slot), channel, x);
                case UtilKind::chorus:             return processChorus (contextFor (slot), channel, x);
                case UtilKind::bandSplit:          return processBandSplit (contextFor (slot), channel, x);
                case UtilKind::sampleDelay:        return processSampleDelay (contextFor (slot), channel, x);
                case UtilKind::reverser:           return processReverser (contextFor (slot), channel, x);
                case UtilKind::dcFilter:           return processDcFilter (contextFor (slot), channel, x);
                case UtilKind::volumeShaper:       return processVolumeShaper (contextFor (slot), channel, x);
                case UtilKind::clipDistortion:     return processClipDistortion (contextFor (slot), channel, x);
                case UtilKind::phatFilter:         return processPhatFilter (contextFor (slot), channel, x);
                case UtilKind::autoFilter:         return processAutoFilter (contextFor (slot), channel, x);
                case UtilKind::dualFilter:         return processDualFilter (contextFor (slot), channel, x);
                case UtilKind::flanger:            return processFlanger (contextFor (slot), channel, x);
                case UtilKind::waveshaper:         return processWaveshaper (contextFor (slot), channel, x);
                case UtilKind::groupOut:           return processGroupOut (contextFor (slot), channel, x);
                case UtilKind::bitcrusher:         return processBitcrusher (contextFor (slot), channel, x);
                case UtilKind::fundamentalBooster: return processFundamentalBooster (contextFor (slot), channel, x);

                // Stereo modules never come here; Ring Mod and FM are handled by the walk; Mixer and
                // Group In are summing points of the graph.
                default: return x;
            }

        case ModuleKind::bypass:
        default:
            return x;
    }
}

void ModuleEngine::processStereoSlot (int slot, float inLeft, float inRight, float& outLeft, float& outRight) noexcept
{
    const auto& cache = slotParameters[slot];
    const int utilKind = cache.getInt (SlotValue::kind) == (int) ModuleKind::utility ? cache.getInt (SlotValue::utilKind) : -1;
    processStereoPair (slot, utilKind, wetFactor (slot), inLeft, inRight, outLeft, outRight);
}

void ModuleEngine::processStereoPair (int slot, int utilKind, float wet, float inLeft, float inRight, float& outLeft,
                                      float& outRight) noexcept
{
    float left = inLeft, right = inRight;

    switch ((UtilKind) utilKind)
    {
        case UtilKind::pan:            processPan (contextFor (slot), left, right); break;
        case UtilKind::stereoWidth:    processStereoWidth (contextFor (slot), left, right); break;
        case UtilKind::reverb:         processReverb (contextFor (slot), left, right); break;
        case UtilKind::sample:         processSamplePlayer (contextFor (slot), left, right); break;
        case UtilKind::monoBass:       processMonoBass (contextFor (slot), left, right); break;
        case UtilKind::pitchEnvelope:  processPitchEnvelope (contextFor (slot), left, right); break;
        case UtilKind::advancedReverb: processAdvancedReverb (contextFor (slot), left, right); break;
        case UtilKind::detuner:        processDetuner (contextFor (slot), left, right); break;
        case UtilKind::subGenerator:   processSubGenerator (contextFor (slot), left, right); break;
        case UtilKind::pitchShift:     processPitchShift (contextFor (slot), left, right); break;
        default: break;
    }

    outLeft = moduleTail (inLeft, left, wet);
    outRight = moduleTail (inRight, right, wet);
}
