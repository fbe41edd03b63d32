#include "ModuleEngine.h"

#include <cmath>

ModuleEngine::ModuleEngine()
{
    cableSnapshot.reserve (maxCables);
    for (auto& list : fanIn)
        list.reserve (maxCables);
}

ModuleEngine::~ModuleEngine() = default;

void ModuleEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    for (auto& slot : slots)
        slot.prepare (newSampleRate);

    for (auto& envelope : envelopes)
        envelope = {};
    for (auto& lfo : lfoStates)
        lfo = {};

    heldNoteCount = 0;
    lastHostPpq = 0.0;
    hostWasPlaying = false;

    for (auto& ring : modulatorRings)
        ring.clear();

    limiterGain[0] = limiterGain[1] = 1.0f;

    for (auto& ring : analysisRingBuffer)
        ring.clear();
    for (auto& ring : slowScopeRings)
        ring.clear();
    slowScopeCounter = 0;

    listenFadeCoeff = listenSmoothCoeff = 1.0f - std::exp (-1.0f / (0.01f * (float) newSampleRate));
    listenFade = 0.0f;
    listenDesignedLogFreq = listenDesignedQ = -1.0f;
    std::fill (std::begin (listenState), std::end (listenState), 0.0f);

    const auto captureSize = (size_t) std::max (1, (int) (12.0 * newSampleRate));
    captureL.assign (captureSize, 0.0f);
    captureR.assign (captureSize, 0.0f);
    captureLength[0] = 0;
    captureLength[1] = 0;
    capturing = false;

    outputPeak[0] = outputPeak[1] = 0.0f;
    meterRelease = std::exp (-1.0f / ((float) newSampleRate * 300.0f * 0.001f));

    silenceLimit = (int) (3.0 * newSampleRate);
    silentSamples = 0;
    silenceArmed = true;
}

void ModuleEngine::processEngineSample (float inLeft, float inRight, float& outLeft, float& outRight) noexcept
{
    if (resetRequested.load (std::memory_order_relaxed) && resetRequested.exchange (false))
        for (auto& slot : slots)
        {
            slot.samplePlayer.position = 0.0;
            slot.samplePlayer.playing = false;
        }

    outLeft = inLeft;
    outRight = inRight;

    if (capturing.load (std::memory_order_relaxed))
    {
        const int index = captureLength[0].load (std::memory_order_relaxed);
        const int size = (int) captureL.size();

        if (index < size)
        {
            captureL[(size_t) index] = outLeft;
            captureR[(size_t) index] = outRight;
            captureLength[0].store (index + 1, std::memory_order_relaxed);
        }

        if (index + 1 >= size)
        {
            captureLength[1].store (std::min (index + 1, size), std::memory_order_relaxed);
            capturing.store (false, std::memory_order_relaxed);
        }
    }
}

void ModuleEngine::triggerNoteOn (int noteNumber) noexcept
{
    if (noteNumber < 128)
        lastNoteHz = 440.0f * std::pow (2.0f, (float) (noteNumber - 69) / 12.0f);

    ++heldNoteCount;
    noteOnCounter.fetch_add (1);

    captureLength[0].store (0, std::memory_order_relaxed);
    capturing.store (true, std::memory_order_relaxed);
}

void ModuleEngine::endCapture() noexcept
{
    if (capturing.load (std::memory_order_relaxed))
    {
        captureLength[1].store (captureLength[0].load (std::memory_order_relaxed), std::memory_order_relaxed);
        capturing.store (false, std::memory_order_relaxed);
    }
}

void ModuleEngine::takeCableSnapshot (const std::vector<PatchCable>& cables) noexcept
{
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
