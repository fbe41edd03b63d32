#include "ModuleEngine.h"

#include "ParameterScan.h"

#include "parameters/ModuleTypes.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
using Thudvane::ModuleKind;
using Thudvane::UtilKind;

// Utility sub-kinds that process both channels at once.
bool isStereoUtility (int utilKind) noexcept
{
    switch ((UtilKind) utilKind)
    {
        case UtilKind::pan:
        case UtilKind::stereoWidth:
        case UtilKind::reverb:
        case UtilKind::sample:
        case UtilKind::monoBass:
        case UtilKind::pitchEnvelope:
        case UtilKind::advancedReverb:
        case UtilKind::detuner:
        case UtilKind::subGenerator:
        case UtilKind::pitchShift:
            return true;
        default:
            return false;
    }
}

// What a cable from a node that is no slot (nor the input) delivers.
constexpr float silentPair[2] = {};

float percentOf (float value) noexcept
{
    return juce::jlimit (0.0f, 100.0f, value) * 0.01f;
}

// What a note-on restarts in a slot of this kind: the family's hook, and the slot's switch that
// must be on for it (none: always).
struct NoteRestart
{
    void (*hook) (const SlotContext&) noexcept = nullptr;
    int switchEntry = -1;
};

NoteRestart noteRestartFor (const SlotParameterCache& cache) noexcept
{
    switch ((ModuleKind) cache.getInt (SlotValue::kind))
    {
        case ModuleKind::filter:
            return { noteOnFilterFamily };
        case ModuleKind::dynamics:
            if (cache.getInt (SlotValue::dynKind) == (int) Thudvane::DynKind::transientShaper)
                return { noteOnDynamics, SlotValue::dynNoteRetrig };
            return {};
        case ModuleKind::utility:
            switch ((UtilKind) cache.getInt (SlotValue::utilKind))
            {
                case UtilKind::dualFilter:     return { noteOnFilterFamily };
                case UtilKind::phatFilter:     return { noteOnDistortionFamily };
                case UtilKind::pitchEnvelope:  return { noteOnPitchEnvelope, SlotValue::utilPitchEnvTrigger };
                case UtilKind::advancedReverb: return { noteOnReverbs, SlotValue::utilAdvReverbTrigger };
                case UtilKind::reverb:         return { noteOnReverbs, SlotValue::utilReverbTrigger };
                case UtilKind::autoFilter:     return { noteOnAutoFilter, SlotValue::utilAutoFilterTrigger };
                default:                       return {};
            }
        default:
            return {};
    }
}
} // namespace

//==============================================================================
ModuleEngine::ModuleEngine()
{
    cableSnapshot.reserve (maxCables);
    fanInCables.reserve (maxCables);
    blockCables.reserve (maxCables);
    for (int s = 0; s < numSlots; ++s)
        unitLast[s] = (int8_t) s;
    for (auto& list : fanIn)
        list.reserve (maxCables);

    pieceSongPositions = chunkPpq;
    updateRateCoefficients();
}

ModuleEngine::~ModuleEngine() = default;

void ModuleEngine::bindHotPointers() noexcept
{
    for (int s = 0; s < numSlots; ++s)
        kindValues[s] = &slotParameters[s].values[SlotValue::kind];
}

void ModuleEngine::updateRateCoefficients() noexcept
{
    const auto rate = (float) sampleRate;
    limiterFallCoeff = std::exp (-1.0f / (0.001f * rate));
    limiterRiseCoeff = std::exp (-1.0f / (0.05f * rate));

    // Whether a gain of exactly 1 recovering towards 1 stays exactly 1.
    limiterRestsAtUnity = limiterRiseCoeff * 1.0f + (1.0f - limiterRiseCoeff) * 1.0f == 1.0f;
}

void ModuleEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    bindHotPointers();

    for (auto& slot : slots)
        slot.prepare (newSampleRate);

    unsettledSlots = 0;
    slotsRunSinceReset = 0;

    for (auto& envelope : envelopes)
        envelope.reset();

    heldNoteCount = 0;
    hostWasPlaying = false;

    // The rings restart empty, and their 64-sample tick restarts with them.
    for (auto& ring : modulatorRings)
        ring.clear();
    modulatorSampleCounter = 0;

    for (auto& lfo : lfoStates)
        lfo = {};

    limiterGain[0] = limiterGain[1] = 1.0f;
    updateRateCoefficients();

    for (auto& ring : analysisRingBuffer)
        ring.clear();
    for (auto& ring : slowScopeRings)
        ring.clear();
    slowScopeCounter = 0;

    listenFadeCoeff = listenSmoothCoeff = 1.0f - std::exp (-1.0f / (0.01f * (float) newSampleRate));
    listenFade = 0.0f;
    listenDesignedLogFreq = listenDesignedQ = -1.0f;
    std::fill (std::begin (listenState), std::end (listenState), 0.0f);

    // Fresh zero pages rather than a clear: a capture the user never starts costs no memory.
    const auto captureSize = (size_t) std::max (1, (int) (12.0 * newSampleRate));
    for (auto* capture : { &captureL, &captureR })
    {
        CaptureBuffer().swap (*capture);
        capture->resize (captureSize);
    }
    captureLength[0] = 0;
    captureLength[1] = 0;
    capturing = false;

    outputPeak[0] = 0.0f;
    outputPeak[1] = 0.0f;
    meterRelease = std::exp (-1.0f / ((float) newSampleRate * 300.0f * 0.001f));

    silenceLimit = (int) (3.0 * newSampleRate);
    silentSamples = 0;
    silenceArmed = true;
}

//==============================================================================
void ModuleEngine::processEngineSample (float inLeft, float inRight, float& outLeft, float& outRight) noexcept
{
    // A state restore or module swap stops every sample player.
    if (resetRequested.load (std::memory_order_relaxed) && resetRequested.exchange (false))
        for (auto& slot : slots)
        {
            slot.samplePlayer.position = 0.0;
            slot.samplePlayer.playing = false;
        }

    // After three seconds of silent input every slot's running state is cleared once.
    if (std::abs (inLeft) < kSilenceThreshold && std::abs (inRight) < kSilenceThreshold)
    {
        if (silentSamples != silenceLimit)
            ++silentSamples;

        if (silentSamples >= silenceLimit && silenceArmed)
        {
            silenceReset();
            silenceArmed = false;
        }
    }
    else
    {
        silentSamples = 0;
        silenceArmed = true;
    }

    runModulators (inLeft, inRight);
    advanceSongPosition();

    // The graph walk: slots in index order; a cable from a slot at or above the one being
    // computed delivers that slot's previous sample. An empty slot without cables outputs exactly
    // 0, bypassed or not, whatever its wet mix, and runs nothing; only the others are visited.
    if (kindValues[0] == nullptr)
        bindHotPointers();

    inputPair[0] = inLeft;
    inputPair[1] = inRight;

    static_assert ((int) ModuleKind::bypass == 0);
    float kindValue[numSlots];
    const uint64_t active = slotsWithInputs | readNonZeroValues (kindValues, kindValue);

    for (auto idle = unsettledSlots & ~active; idle != 0; idle &= idle - 1)
    {
        auto& slot = slots[std::countr_zero (idle)];
        slot.out[0] = slot.out[1] = 0.0f;
    }

    unsettledSlots |= active;
    slotsRunSinceReset |= active;

    for (auto pending = active; pending != 0; pending &= pending - 1)
    {
        const int s = std::countr_zero (pending);
        processSlot (s, (int) kindValue[s]);
    }

    float busLeft, busRight;
    sumInputs (kOutputNode, busLeft, busRight);
    processMasterStage (readMasterSettings(), inLeft, inRight, busLeft, busRight,
                        masterGainModOffset.load (std::memory_order_relaxed), outLeft, outRight);
    rollRegisters();
}

void ModuleEngine::processSlot (int s, int kind) noexcept
{
    auto& slot = slots[s];
    const auto plan = planSlot (s, kind);
    float input[2] = {}, modulator[2] = {};

    if (plan.mode == SlotMode::ringMod || plan.mode == SlotMode::fm)
        sumTwoInputs (fanInCables.data(), fanInStart[s], fanInStart[s + 1], 0, input, modulator);
    else
        sumInputs (s, input[0], input[1]);

    runPlannedSlot (s, plan, input, modulator, slot.out[0], slot.out[1]);
}

ModuleEngine::SlotPlan ModuleEngine::planSlot (int s, int kind) const noexcept
{
    const auto& cache = slotParameters[s];

    if (cache.isOn (SlotValue::bypass))
        return { SlotMode::bypassed, kind, -1 };

    const int utilKind = kind == (int) ModuleKind::utility ? cache.getInt (SlotValue::utilKind) : -1;

    if (utilKind == (int) UtilKind::ringMod)
        return { SlotMode::ringMod, kind, utilKind };
    if (utilKind == (int) UtilKind::fm)
        return { SlotMode::fm, kind, utilKind };
    if (utilKind >= 0 && isStereoUtility (utilKind))
        return { SlotMode::stereo, kind, utilKind };
    return { SlotMode::paired, kind, utilKind };
}

void ModuleEngine::runPlannedSlot (int s, const SlotPlan& plan, const float* input, const float* modulator,
                                   float& outLeft, float& outRight) noexcept
{
    switch (plan.mode)
    {
        case SlotMode::bypassed:
            // The plain sum passes, even above the module limit; but a feedback loop through a
            // bypassed slot must not lock into inf or NaN for good.
            outLeft = std::isfinite (input[0]) ? input[0] : 0.0f;
            outRight = std::isfinite (input[1]) ? input[1] : 0.0f;
            return;

        case SlotMode::ringMod:
        case SlotMode::fm:
        {
            const bool isFm = plan.mode == SlotMode::fm;
            outLeft = twoInputChannel (s, isFm, 0, input[0], modulator[0]);
            outRight = twoInputChannel (s, isFm, 1, input[1], modulator[1]);
            return;
        }

        case SlotMode::stereo:
        {
            // Parameters are read once per slot and sample here (the left and right passes of a
            // module see the same values).
            float left, right;
            processStereoPair (s, plan.utilKind, wetFactor (s), input[0], input[1], left, right);
            outLeft = left;
            outRight = right;
            return;
        }

        case SlotMode::paired:
        default:
        {
            const float wet = wetFactor (s);
            outLeft = processSlotPair (s, plan.kind, plan.utilKind, wet, 0, input[0]);
            outRight = processSlotPair (s, plan.kind, plan.utilKind, wet, 1, input[1]);
            return;
        }
    }
}

// The song position moves one sample on while the host plays.
void ModuleEngine::advanceSongPosition() noexcept
{
    if (isPlaying)
    {
        if (bpm != ppqStepBpm || sampleRate != ppqStepSampleRate)
        {
            ppqStepBpm = bpm;
            ppqStepSampleRate = sampleRate;
            ppqStep = bpm / 60.0 / sampleRate;
        }
        ppqPosition += ppqStep;
    }
}

// This sample's outputs become the feedback values of the next.
void ModuleEngine::rollRegisters() noexcept
{
    for (auto pending = unsettledSlots; pending != 0; pending &= pending - 1)
    {
        const int s = std::countr_zero (pending);
        auto& slot = slots[s];
        slot.prevOut[0] = slot.out[0];
        slot.prevOut[1] = slot.out[1];
        for (int port = 0; port < 3; ++port)
        {
            slot.prevExtraOut[port][0] = slot.extraOut[port][0];
            slot.prevExtraOut[port][1] = slot.extraOut[port][1];
        }

        // Settled once a zero output (exactly the +0 an idle slot writes) has rolled through.
        if (std::bit_cast<uint32_t> (slot.out[0]) == 0 && std::bit_cast<uint32_t> (slot.out[1]) == 0)
            unsettledSlots &= ~((uint64_t) 1 << s);
    }
}

void ModuleEngine::silenceReset() noexcept
{
    // A slot that has not run since it was last cleared still holds its cleared state.
    for (auto pending = slotsRunSinceReset; pending != 0; pending &= pending - 1)
        slots[std::countr_zero (pending)].reset();

    unsettledSlots &= ~slotsRunSinceReset;
    slotsRunSinceReset = 0;
}

//==============================================================================
// The left/right pair a cable from `source`'s `port` into `destination` reads: a slot at or above
// the destination delivers its previous sample.
const float* ModuleEngine::cableSourcePair (int32_t source, int32_t port, int destination) const noexcept
{
    if (source == kInputNode)
        return inputPair;

    if ((uint32_t) source >= (uint32_t) numSlots)
        return silentPair;

    const auto& from = slots[source];
    const bool previous = source >= destination;

    if (port <= 0)
        return previous ? from.prevOut : from.out;

    const int extra = std::min (port - 1, 2);
    return previous ? from.prevExtraOut[extra] : from.extraOut[extra];
}

void ModuleEngine::sumInputs (int destination, float& sumLeft, float& sumRight) const noexcept
{
    float sum[2];
    sumFanIn (fanInCables.data(), fanInStart[destination], fanInStart[destination + 1], 0, sum);
    sumLeft = sum[0];
    sumRight = sum[1];
}

namespace
{
// Ring Mod at mix m (0 .. 1); a non-finite product gives 0.
inline float ringModSample (float carrier, float modulator, float m) noexcept
{
    const float y = (1.0f - m) * carrier + carrier * modulator * m;
    return std::isfinite (y) ? y : 0.0f;
}

// The wet mix of Ring Mod and FM; this result is neither clamped nor tested.
inline float twoInputTail (float carrier, float y, float w) noexcept
{
    return carrier * (1.0f - w) + y * w;
}

// FM as a delay on the carrier that the modulator sweeps around 3 ms: depth and m are the amount
// and the mix as factors (0 .. 1); the line is prepared (not empty).
inline float fmSample (DelayLineState& line, int64_t length, double sampleRate, float carrier, float modulator,
                       float depth, float m) noexcept
{
    const float timeMs = std::min (modulator * depth * 2.5f + 3.0f, 18.0f);
    const double seconds = timeMs < 0.05f ? 0.00005 : (double) timeMs * 0.001;

    double delay = std::min (sampleRate * seconds, (double) (length - 2));
    if (! (delay >= 1.0)) // also catches a NaN modulator
        delay = 1.0;

    double position = (double) line.writeIndex - delay;
    while (position < 0.0)
        position += (double) length;

    const float delayed = Dsp::readRingWeighted (line.buffer, position);

    line.buffer.write ((size_t) line.writeIndex, carrier);
    if (++line.writeIndex >= (int32_t) length)
        line.writeIndex = 0;

    const float y = (1.0f - m) * carrier + m * delayed;
    return std::isfinite (y) ? y : 0.0f;
}
} // namespace

// One channel of Ring Mod or FM from its carrier and modulator (see sumTwoInputs).
float ModuleEngine::twoInputChannel (int s, bool isFm, int channel, float carrier, float modulator) noexcept
{
    const auto& cache = slotParameters[s];
    float y;

    if (isFm)
    {
        y = processFmChannel (s, channel, carrier, modulator);
    }
    else
    {
        const float m = percentOf (applyModulation (s, Thudvane::modRow ("utilRingModMix"), cache.get (SlotValue::utilRingModMix)));
        y = ringModSample (carrier, modulator, m);
    }

    const float w = percentOf (applyModulation (s, wetRow, cache.get (SlotValue::wet)));
    return twoInputTail (carrier, y, w);
}

float ModuleEngine::processFmChannel (int s, int channel, float carrier, float modulator) noexcept
{
    const auto& cache = slotParameters[s];
    auto& line = slots[s].fmDelay[channel];
    const auto length = (int64_t) line.buffer.size();

    if (length == 0)
        return carrier;

    const float depth = applyModulation (s, Thudvane::modRow ("utilFmAmount"), cache.get (SlotValue::utilFmAmount));
    const float fmMix = applyModulation (s, Thudvane::modRow ("utilFmMix"), cache.get (SlotValue::utilFmMix));
    return fmSample (line, length, sampleRate, carrier, modulator, percentOf (depth), percentOf (fmMix));
}

// Ring Mod or FM over a piece at the piece's settings, each sample as twoInputChannel gives it.
void ModuleEngine::processTwoInputBlock (int s, bool isFm, const float* const* carrier, const float* const* modulator,
                                         float* out, int count) noexcept
{
    const auto& cache = slotParameters[s];
    const float w = percentOf (applyModulation (s, wetRow, cache.get (SlotValue::wet)));

    if (! isFm)
    {
        const float m = percentOf (applyModulation (s, Thudvane::modRow ("utilRingModMix"), cache.get (SlotValue::utilRingModMix)));
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < count; ++i)
            {
                const float c = carrier[channel][i];
                out[2 * i + channel] = twoInputTail (c, ringModSample (c, modulator[channel][i], m), w);
            }
        return;
    }

    const float depth = percentOf (applyModulation (s, Thudvane::modRow ("utilFmAmount"), cache.get (SlotValue::utilFmAmount)));
    const float m = percentOf (applyModulation (s, Thudvane::modRow ("utilFmMix"), cache.get (SlotValue::utilFmMix)));

    for (int channel = 0; channel < 2; ++channel)
    {
        auto& line = slots[s].fmDelay[channel];
        const auto length = (int64_t) line.buffer.size();

        for (int i = 0; i < count; ++i)
        {
            const float c = carrier[channel][i];
            const float y = length == 0 ? c : fmSample (line, length, sampleRate, c, modulator[channel][i], depth, m);
            out[2 * i + channel] = twoInputTail (c, y, w);
        }
    }
}

//==============================================================================
void ModuleEngine::triggerNoteOn (int noteNumber) noexcept
{
    if (noteNumber <= 127)
        lastNoteHz = 440.0f * std::pow (2.0f, (float) (noteNumber - 69) / 12.0f);

    ++heldNoteCount;
    noteOnCounter.fetch_add (1);

    // Every note-on starts a new capture from the next sample on.
    captureLength[0].store (0, std::memory_order_relaxed);
    captureLength[1].store (0, std::memory_order_relaxed);
    capturing.store (true, std::memory_order_relaxed);

    for (int n = 0; n < 2; ++n)
    {
        if (lfoTrigger[n] != nullptr && (int) lfoTrigger[n]->load (std::memory_order_relaxed) != 0)
        {
            lfoStates[n].phase = 0.0f;
            lfoStates[n].oneShotDone = false;
        }

        // The attack always starts from silence; the gate is already marked on, so the held
        // note does not restart it a second time.
        if (envTriggerMode[n] != nullptr && (int) envTriggerMode[n]->load (std::memory_order_relaxed) == 1)
        {
            envelopes[n].stage = adsrAttack;
            envelopes[n].level = 0.0f;
            envelopes[n].holdElapsedMs = 0.0f;
            envelopes[n].lastGate = true;
        }
    }

    for (int s = 0; s < numSlots; ++s)
    {
        const auto& cache = slotParameters[s];
        const auto restart = noteRestartFor (cache);

        if (restart.hook != nullptr && (restart.switchEntry < 0 || cache.get (restart.switchEntry) >= 0.5f))
        {
            restart.hook (contextFor (s));

            // A restart may move state away from its cleared values (an armed envelope, say).
            slotsRunSinceReset |= (uint64_t) 1 << s;
        }
    }
}

void ModuleEngine::endCapture() noexcept
{
    if (capturing.load (std::memory_order_relaxed))
    {
        captureLength[1].store (captureLength[0].load (std::memory_order_relaxed), std::memory_order_relaxed);
        capturing.store (false, std::memory_order_relaxed);
    }
}

//==============================================================================
void ModuleEngine::takeCableSnapshot (const std::vector<PatchCable>& cables) noexcept
{
    bindHotPointers();

    const auto count = std::min (cables.size(), cableSnapshot.capacity());

    // The list is taken every block and nearly always unchanged: then the packed lists built from
    // it stand. Amounts compare by their bits, so a changed sign of zero or a NaN rebuilds.
    const auto sameCable = [] (const PatchCable& a, const PatchCable& b) noexcept
    {
        return a.src == b.src && a.dest == b.dest && a.port == b.port
               && std::bit_cast<uint32_t> (a.amount) == std::bit_cast<uint32_t> (b.amount);
    };
    if (count == cableSnapshot.size()
        && std::equal (cables.begin(), cables.begin() + (std::ptrdiff_t) count, cableSnapshot.begin(), sameCable))
        return;

    cableSnapshot.assign (cables.begin(), cables.begin() + (std::ptrdiff_t) count);

    for (auto& list : fanIn)
        list.clear();

    // The packed lists: count the cables per node, then place them in list order.
    slotsWithInputs = 0;
    std::fill (std::begin (fanInStart), std::end (fanInStart), 0);

    for (size_t i = 0; i < cableSnapshot.size(); ++i)
    {
        const auto dest = (uint32_t) cableSnapshot[i].dest;
        if (dest < (uint32_t) numFanInNodes)
        {
            fanIn[dest].push_back ((int32_t) i);
            ++fanInStart[dest + 1];
        }
        if (dest < (uint32_t) numSlots)
            slotsWithInputs |= (uint64_t) 1 << dest;
    }

    for (int node = 0; node < numFanInNodes; ++node)
        fanInStart[node + 1] += fanInStart[node];

    fanInCables.resize ((size_t) fanInStart[numFanInNodes]);  // within the reserve: no allocation
    for (int node = 0; node < numFanInNodes; ++node)
    {
        auto position = (size_t) fanInStart[node];
        for (const auto index : fanIn[(size_t) node])
        {
            const auto& cable = cableSnapshot[(size_t) index];
            fanInCables[position++] = { cableSourcePair (cable.src, cable.port, node), cable.amount * 0.01f };
        }
    }

    buildBlockCables();
}

void ModuleEngine::takeCurveSnapshot (const SlotCurves& distortion, const LfoCurves& lfo, const SlotCurves& volumeShaper,
                                      const SlotCurves& waveshaper, const SlotCurves& sampleAmpEnvelope,
                                      const SlotCurves& samplePitchEnvelope, const SlotCurves& pitchEnvelope) noexcept
{
    copyChangedPointers (distCurveSnapshot, distortion);
    copyChangedPointers (lfoCurveSnapshot, lfo);
    copyChangedPointers (volShaperCurveSnapshot, volumeShaper);
    copyChangedPointers (waveshaperCurveSnapshot, waveshaper);
    copyChangedPointers (sampleAmpEnvCurveSnapshot, sampleAmpEnvelope);
    copyChangedPointers (samplePitchEnvCurveSnapshot, samplePitchEnvelope);
    copyChangedPointers (pitchEnvCurveSnapshot, pitchEnvelope);
}
