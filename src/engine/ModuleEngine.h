#pragma once

#include "PatchModel.h"
#include "ScopeRing.h"
#include "SharedBlocks.h"
#include "SlotDsp.h"
#include "SlotParameterCache.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

struct LfoState
{
    float phase = 0.0f;
    float heldValue = 0.0f;
    bool oneShotDone = false;
};

class ModuleEngine
{
public:
    static constexpr int numSlots = 64;
    static constexpr int numFanInNodes = 65;
    static constexpr int maxCables = 1024; // the snapshot never grows on the audio thread

    ModuleEngine();
    ~ModuleEngine();

    // Sizes every buffer for the sample rate and clears the engine's running state.
    void prepare (double newSampleRate);

    // One stereo sample through the whole patch. Audio thread only; never blocks or allocates.
    void processEngineSample (float inLeft, float inRight, float& outLeft, float& outRight) noexcept;

    // The module dispatch of one slot: per channel, or the stereo pair for the stereo utilities.
    // Both end in the common tail (wet mix, non-finite to 0, clamp to +-8).
    float processSlotChannel (int slot, int channel, float x) noexcept;
    void processStereoSlot (int slot, float inLeft, float inRight, float& outLeft, float& outRight) noexcept;

    // The slot's value of a modulatable parameter, moved by the modulation matrix's offset for that
    // destination row.
    float applyModulation (int slot, int row, float value) const noexcept;

    // One MIDI note-on with a velocity above 0.
    void triggerNoteOn (int noteNumber) noexcept;

    // Ends a running capture, keeping what it recorded as the last finished one.
    void endCapture() noexcept;

    // Per-block copies of the message thread's patch model.
    void takeCableSnapshot (const std::vector<PatchCable>& cables) noexcept;

    using SlotCurves = std::array<std::shared_ptr<const CurveTable>, numSlots>;
    using LfoCurves = std::array<std::shared_ptr<const CurveTable>, kNumLfoCurves>;
    void takeCurveSnapshot (const SlotCurves& distortion, const LfoCurves& lfo, const SlotCurves& volumeShaper,
                            const SlotCurves& waveshaper, const SlotCurves& sampleAmpEnvelope,
                            const SlotCurves& samplePitchEnvelope, const SlotCurves& pitchEnvelope) noexcept;

    // Host context.
    double sampleRate = 44100.0;
    double bpm = 120.0;
    double ppqPosition = 0.0;
    bool isPlaying = false;

    SlotParameterCache slotParameters[numSlots];
    SlotDsp slots[numSlots];

    // Global parameter bindings (filled once by the processor).
    std::atomic<float>* outputGain = nullptr;
    juce::RangedAudioParameter* outputGainParameter = nullptr;
    std::atomic<float>* macros[6] = {};
    std::atomic<float>* padX = nullptr;
    std::atomic<float>* padY = nullptr;
    std::atomic<float>* envTriggerMode[2] = {};
    std::atomic<float>* envThreshold[2] = {};
    std::atomic<float>* envAttack[2] = {};
    std::atomic<float>* envHold[2] = {};
    std::atomic<float>* envDecay[2] = {};
    std::atomic<float>* envSustain[2] = {};
    std::atomic<float>* envRelease[2] = {};
    std::atomic<float>* lfoRate[2] = {};
    std::atomic<float>* lfoAmount[2] = {};
    std::atomic<float>* lfoPhase[2] = {};
    std::atomic<float>* lfoShape[2] = {};
    std::atomic<float>* lfoSync[2] = {};
    std::atomic<float>* lfoDivision[2] = {};
    std::atomic<float>* lfoRetrigger[2] = {};
    std::atomic<float>* lfoTrigger[2] = {};
    std::atomic<float>* modSrc[16] = {};
    std::atomic<float>* modDestModule[16] = {};
    std::atomic<float>* modDestParam[16] = {};
    std::atomic<float>* modAmount[16] = {};
    std::atomic<float>* modBipolar[16] = {};
    std::atomic<float>* modMix[16] = {};
    std::atomic<float>* masterMode = nullptr;
    std::atomic<float>* masterCeiling = nullptr;
    std::atomic<float>* masterMono = nullptr;
    std::atomic<float>* mix = nullptr;
    std::atomic<float>* midiMode = nullptr;

    // Patch snapshot, rewritten at the start of every block.
    std::vector<PatchCable> cableSnapshot;
    std::array<std::vector<int32_t>, numFanInNodes> fanIn;
    std::array<std::shared_ptr<const juce::AudioBuffer<float>>, numSlots> sampleSnapshots;
    std::array<double, numSlots> sampleSnapshotRates {};
    SlotCurves distCurveSnapshot, volShaperCurveSnapshot, waveshaperCurveSnapshot, sampleAmpEnvCurveSnapshot,
        samplePitchEnvCurveSnapshot, pitchEnvCurveSnapshot;
    LfoCurves lfoCurveSnapshot;

    // Note state.
    int heldNoteCount = 0;
    float lastNoteHz = 55.0f;
    double lastHostPpq = 0.0;
    bool hostWasPlaying = false;
    std::atomic<int> noteOnCounter { 0 };

    // Modulators.
    AdsrEnvelope envelopes[2];
    LfoState lfoStates[2];
    ScopeRing modulatorRings[4];

    // Master stage and analysis feeds.
    float limiterGain[2] = { 1.0f, 1.0f };
    ScopeRing analysisRingBuffer[2];
    int scopeTimeZoom = 0;
    std::atomic<bool> resetRequested { false };

    // Listen band.
    bool listenActive = false;
    float listenFrequency = 1000.0f;
    float listenQ = 0.6f;
    float listenFade = 0.0f;
    float listenFadeCoeff = 0.002f;
    float listenSmoothCoeff = 0.002f;
    float listenSmoothedLogFreq = 6.9077554f;
    float listenSmoothedQ = 0.6f;
    float listenDesignedLogFreq = -1.0f;
    float listenDesignedQ = -1.0f;
    float listenCoeffs[5] = {};
    float listenState[8] = {};

    ScopeRing slowScopeRings[2];
    int slowScopeCounter = 0;

    float outputPeak[2] = {};
    float meterRelease = 0.9997f;

    // Capture of the output from a note-on on, at most 12 seconds. The drag-out export reads the
    // lengths and the flag from the message thread.
    std::vector<float> captureL, captureR;
    std::atomic<int> captureLength[2] = {};
    std::atomic<bool> capturing { false };

    // Silence detector.
    int silenceLimit = 132300;
    int silentSamples = 0;
    bool silenceArmed = true;
};
