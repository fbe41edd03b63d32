#include "ModuleEngine.h"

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

float percentOf (float value) noexcept
{
    return juce::jlimit (0.0f, 100.0f, value) * 0.01f;
}
} // namespace

//==============================================================================
ModuleEngine::ModuleEngine()
{
    cableSnapshot.reserve (maxCables);
    for (auto& list : fanIn)
        list.reserve (maxCables);

    updateRateCoefficients();
}

ModuleEngine::~ModuleEngine() = default;

void ModuleEngine::bindHotPointers() noexcept
{
    for (int s = 0; s < numSlots; ++s)
        kindValues[s] = slotParameters[s].values[SlotValue::kind];
}

void ModuleEngine::updateRateCoefficients() noexcept
{
    const auto rate = (float) sampleRate;
    limiterFallCoeff = std::exp (-1.0f / (0.001f * rate));
    limiterRiseCoeff = std::exp (-1.0f / (0.05f * rate));
}

void ModuleEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    bindHotPointers();

    for (auto& slot : slots)
        slot.prepare (newSampleRate);

    std::fill (std::begin (registersSettled), std::end (registersSettled), true);

    for (auto& envelope : envelopes)
        envelope.reset();

    heldNoteCount = 0;
    lastHostPpq = 0.0;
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

    const int captureSize = (int) (12.0 * newSampleRate);
    captureL.assign ((size_t) std::max (1, captureSize), 0.0f);
    captureR.assign ((size_t) std::max (1, captureSize), 0.0f);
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

    if (isPlaying)
        ppqPosition += bpm / 60.0 / sampleRate;

    // The graph walk: slots in index order; a cable from a slot at or above the one being
    // computed delivers that slot's previous sample.
    if (kindValues[0] == nullptr)
        bindHotPointers();

    for (int s = 0; s < numSlots; ++s)
    {
        const int kind = (int) kindValues[s]->load (std::memory_order_relaxed);

        if (kind == (int) ModuleKind::bypass && fanIn[(size_t) s].empty())
        {
            // An empty slot without cables outputs exactly 0, bypassed or not, whatever its wet
            // mix, and runs nothing.
            if (! registersSettled[s])
                slots[s].out[0] = slots[s].out[1] = 0.0f;
            continue;
        }

        auto& slot = slots[s];
        const auto& cache = slotParameters[s];
        slot.runSinceReset = true;
        registersSettled[s] = false;

        if (cache.isOn (SlotValue::bypass))
        {
            float sumLeft, sumRight;
            sumInputs (s, inLeft, inRight, sumLeft, sumRight);

            // The plain sum passes, even above the module limit; but a feedback loop through a
            // bypassed slot must not lock into inf or NaN for good.
            slot.out[0] = std::isfinite (sumLeft) ? sumLeft : 0.0f;
            slot.out[1] = std::isfinite (sumRight) ? sumRight : 0.0f;
            continue;
        }

        const int utilKind = kind == (int) ModuleKind::utility ? cache.getInt (SlotValue::utilKind) : -1;

        if (utilKind == (int) UtilKind::ringMod || utilKind == (int) UtilKind::fm)
        {
            processTwoInputSlot (s, utilKind == (int) UtilKind::fm, inLeft, inRight);
            continue;
        }

        float sumLeft, sumRight;
        sumInputs (s, inLeft, inRight, sumLeft, sumRight);

        if (utilKind >= 0 && isStereoUtility (utilKind))
        {
            float left, right;
            processStereoSlot (s, sumLeft, sumRight, left, right);
            slot.out[0] = left;
            slot.out[1] = right;
        }
        else
        {
            slot.out[0] = processSlotChannel (s, 0, sumLeft);
            slot.out[1] = processSlotChannel (s, 1, sumRight);
        }
    }

    processMasterStage (inLeft, inRight, outLeft, outRight);
    rollRegisters();
}

// This sample's outputs become the feedback values of the next.
void ModuleEngine::rollRegisters() noexcept
{
    for (int s = 0; s < numSlots; ++s)
    {
        if (registersSettled[s])
            continue;

        auto& slot = slots[s];
        slot.prevOut[0] = slot.out[0];
        slot.prevOut[1] = slot.out[1];
        for (int port = 0; port < 3; ++port)
        {
            slot.prevExtraOut[port][0] = slot.extraOut[port][0];
            slot.prevExtraOut[port][1] = slot.extraOut[port][1];
        }

        // Settled once a zero output (exactly the +0 an idle slot writes) has rolled through.
        registersSettled[s] = std::bit_cast<uint32_t> (slot.out[0]) == 0 && std::bit_cast<uint32_t> (slot.out[1]) == 0;
    }
}

void ModuleEngine::silenceReset() noexcept
{
    // A slot that has not run since it was last cleared still holds its cleared state.
    for (int s = 0; s < numSlots; ++s)
    {
        if (slots[s].runSinceReset)
        {
            slots[s].reset();
            registersSettled[s] = true;
        }
    }
}

//==============================================================================
float ModuleEngine::cableValue (const PatchCable& cable, int destination, int channel, float inLeft,
                                float inRight) const noexcept
{
    if (cable.src == kInputNode)
        return channel == 0 ? inLeft : inRight;

    if ((uint32_t) cable.src >= (uint32_t) numSlots)
        return 0.0f;

    const auto& source = slots[cable.src];
    const bool previous = cable.src >= destination;

    if (cable.port <= 0)
        return previous ? source.prevOut[channel] : source.out[channel];

    const int port = std::min (cable.port - 1, 2);
    return previous ? source.prevExtraOut[port][channel] : source.extraOut[port][channel];
}

void ModuleEngine::sumInputs (int destination, float inLeft, float inRight, float& sumLeft,
                              float& sumRight) const noexcept
{
    float left = 0.0f, right = 0.0f;

    for (const auto index : fanIn[(size_t) destination])
    {
        const auto& cable = cableSnapshot[(size_t) index];
        const float gain = cable.amount * 0.01f;
        left += gain * cableValue (cable, destination, 0, inLeft, inRight);
        right += gain * cableValue (cable, destination, 1, inLeft, inRight);
    }

    sumLeft = left;
    sumRight = right;
}

// Ring Mod and FM take their second input from the last cable that ends at them (in cable-list
// order); all the others form the carrier.
void ModuleEngine::processTwoInputSlot (int s, bool isFm, float inLeft, float inRight) noexcept
{
    auto& slot = slots[s];
    const auto& cache = slotParameters[s];
    const auto& inputs = fanIn[(size_t) s];

    for (int channel = 0; channel < 2; ++channel)
    {
        float carrier = 0.0f, modulator = 0.0f;

        if (! inputs.empty())
        {
            for (size_t i = 0; i + 1 < inputs.size(); ++i)
            {
                const auto& cable = cableSnapshot[(size_t) inputs[i]];
                carrier += cable.amount * 0.01f * cableValue (cable, s, channel, inLeft, inRight);
            }

            const auto& last = cableSnapshot[(size_t) inputs.back()];
            modulator = last.amount * 0.01f * cableValue (last, s, channel, inLeft, inRight);
        }

        float y;

        if (isFm)
        {
            y = processFmChannel (s, channel, carrier, modulator);
        }
        else
        {
            const float m = percentOf (applyModulation (s, 59, cache.get (SlotValue::utilRingModMix)));
            y = (1.0f - m) * carrier + carrier * modulator * m;
            if (! std::isfinite (y))
                y = 0.0f;
        }

        // The slot's wet mix; this result is neither clamped nor tested.
        const float w = percentOf (applyModulation (s, wetRow, cache.get (SlotValue::wet)));
        slot.out[channel] = carrier * (1.0f - w) + y * w;
    }
}

// FM as a delay on the carrier that the modulator sweeps around 3 ms.
float ModuleEngine::processFmChannel (int s, int channel, float carrier, float modulator) noexcept
{
    const auto& cache = slotParameters[s];
    auto& line = slots[s].fmDelay[channel];
    const auto length = (int64_t) line.buffer.size();

    if (length == 0)
        return carrier;

    const float depth = applyModulation (s, 60, cache.get (SlotValue::utilFmAmount));
    const float fmMix = applyModulation (s, 61, cache.get (SlotValue::utilFmMix));

    const float timeMs = std::min (modulator * percentOf (depth) * 2.5f + 3.0f, 18.0f);
    const double seconds = timeMs < 0.05f ? 0.00005 : (double) timeMs * 0.001;

    double delay = std::min (sampleRate * seconds, (double) (length - 2));
    if (! (delay >= 1.0)) // also catches a NaN modulator
        delay = 1.0;

    double position = (double) line.writeIndex - delay;
    while (position < 0.0)
        position += (double) length;

    auto index = (int64_t) position;
    if (index >= length)
        index -= length;
    const auto fraction = (float) (position - std::floor (position));
    const auto next = index + 1 < length ? index + 1 : 0;
    const float delayed = (1.0f - fraction) * line.buffer.read ((size_t) index) + fraction * line.buffer.read ((size_t) next);

    line.buffer.write ((size_t) line.writeIndex, carrier);
    if (++line.writeIndex >= (int32_t) length)
        line.writeIndex = 0;

    const float m = percentOf (fmMix);
    const float y = (1.0f - m) * carrier + m * delayed;
    return std::isfinite (y) ? y : 0.0f;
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
        const int kind = cache.getInt (SlotValue::kind);
        bool restarted = true;

        if (kind == (int) ModuleKind::filter)
        {
            noteOnFilterFamily (*this, s);
        }
        else if (kind == (int) ModuleKind::dynamics)
        {
            if (cache.getInt (SlotValue::dynKind) == (int) Thudvane::DynKind::transientShaper
                && cache.get (SlotValue::dynNoteRetrig) >= 0.5f)
                noteOnDynamics (*this, s);
            else
                restarted = false;
        }
        else if (kind == (int) ModuleKind::utility)
        {
            switch ((UtilKind) cache.getInt (SlotValue::utilKind))
            {
                case UtilKind::dualFilter:
                    noteOnFilterFamily (*this, s);
                    break;
                case UtilKind::phatFilter:
                    noteOnDistortionFamily (*this, s);
                    break;
                case UtilKind::pitchEnvelope:
                    restarted = cache.get (SlotValue::utilPitchEnvTrigger) >= 0.5f;
                    if (restarted)
                        noteOnPitchEnvelope (*this, s);
                    break;
                case UtilKind::advancedReverb:
                    restarted = cache.get (SlotValue::utilAdvReverbTrigger) >= 0.5f;
                    if (restarted)
                        noteOnReverbs (*this, s);
                    break;
                case UtilKind::reverb:
                    restarted = cache.get (SlotValue::utilReverbTrigger) >= 0.5f;
                    if (restarted)
                        noteOnReverbs (*this, s);
                    break;
                case UtilKind::autoFilter:
                    restarted = cache.get (SlotValue::utilAutoFilterTrigger) >= 0.5f;
                    if (restarted)
                        noteOnAutoFilter (*this, s);
                    break;
                default:
                    restarted = false;
                    break;
            }
        }
        else
        {
            restarted = false;
        }

        // A restart may move state away from its cleared values (an armed envelope, say).
        if (restarted)
            slots[s].runSinceReset = true;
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
    cableSnapshot.assign (cables.begin(), cables.begin() + (std::ptrdiff_t) count);

    for (auto& list : fanIn)
        list.clear();

    for (size_t i = 0; i < cableSnapshot.size(); ++i)
    {
        const auto dest = (uint32_t) cableSnapshot[i].dest;
        if (dest < (uint32_t) numFanInNodes)
            fanIn[dest].push_back ((int32_t) i);
    }
}

void ModuleEngine::takeCurveSnapshot (const SlotCurves& distortion, const LfoCurves& lfo, const SlotCurves& volumeShaper,
                                      const SlotCurves& waveshaper, const SlotCurves& sampleAmpEnvelope,
                                      const SlotCurves& samplePitchEnvelope, const SlotCurves& pitchEnvelope) noexcept
{
    distCurveSnapshot = distortion;
    lfoCurveSnapshot = lfo;
    volShaperCurveSnapshot = volumeShaper;
    waveshaperCurveSnapshot = waveshaper;
    sampleAmpEnvCurveSnapshot = sampleAmpEnvelope;
    samplePitchEnvCurveSnapshot = samplePitchEnvelope;
    pitchEnvCurveSnapshot = pitchEnvelope;
}
