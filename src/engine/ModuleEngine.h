#pragma once

#include "PatchModel.h"
#include "ScopeRing.h"
#include "SharedBlocks.h"
#include "SlotContext.h"
#include "SlotDsp.h"
#include "SlotParameterCache.h"
#include "ZeroPageAllocator.h"
#include "parameters/ModDestination.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// One modulation LFO's running state.
struct LfoState
{
    float phase = 0.0f;       // cycles, 0 to below 1
    float heldValue = 0.0f;   // the Random shape's current step, -1 to 1
    bool oneShotDone = false; // a One-Shot LFO has finished its cycle
};

// The audio engine: renders every stereo sample of the plug-in through the patch of 64 slots,
// the modulators, the master stage and the listen band, and feeds the meters, rings and capture
// that the views read.
//
// Threads. The audio thread (the processor's block loop) is the only writer of everything here
// except: the listen-band controls and scopeTimeZoom (written by the views), resetRequested (set
// by state restores and module swaps) and the bindings (filled once by the processor). The views
// read the display members (modulation offsets, meters, rings, capture, the display fields inside
// `slots`) through EngineDisplay, without locks, and accept values that change while they read.
class ModuleEngine : public EngineHostContext, public EngineSnapshots
{
public:
    static constexpr int numSlots = 64;
    static_assert (numSlots == EngineSnapshots::numSlots);
    static constexpr int numFanInNodes = 65;
    static constexpr int maxCables = 1024;  // the snapshot never grows on the audio thread
    static constexpr int numModRows = 16;
    static constexpr int numModDestinations = SlotParameterCache::numDestinations;
    static constexpr int wetRow = Thudvane::modRow ("wet");  // the destination row of every slot's "wet"
    static constexpr int masterDestination = 65;

    static constexpr float kSilenceThreshold = 1.0e-6f;
    static constexpr float kModuleOutputLimit = 8.0f;

    ModuleEngine();
    ~ModuleEngine();

    ModuleEngine (const ModuleEngine&) = delete;
    ModuleEngine& operator= (const ModuleEngine&) = delete;

    // Sizes every buffer for the sample rate and returns the running state to its start values.
    // Host thread, never while a block runs.
    void prepare (double newSampleRate);

    // One stereo sample through the whole patch. Audio thread only; never blocks or allocates.
    void processEngineSample (float inLeft, float inRight, float& outLeft, float& outRight) noexcept;

    // A run of stereo samples through the whole patch, in place: the block loop's entry between
    // two MIDI events. A non-finite input sample counts as 0 (a host or an upstream plug-in can
    // hand one over; let through, it would stay in every filter's state and silence the patch for
    // good). left and right may be the same channel, which then ends up holding the right output.
    // The output is that of processEngineSample sample by sample; parameter values are read once
    // per chunk of up to walkChunk samples, so a change in the middle of a call takes effect at the
    // next chunk. Audio thread only; never blocks or allocates.
    void processSamples (float* left, float* right, int numSamples) noexcept;

    // Tests only: runs every sample through the plain per-sample walk, without any of the shortcuts
    // the block path takes. The block path must give the same output, bit for bit, and the same
    // display values.
    bool referenceWalk = false;

    // The module dispatch of one slot: per channel, or the stereo pair for the stereo utilities.
    // Both end in the common tail (wet mix, non-finite to 0, clamp to +-8).
    float processSlotChannel (int slot, int channel, float x) noexcept;
    void processStereoSlot (int slot, float inLeft, float inRight, float& outLeft, float& outRight) noexcept;

    // Runs the envelopes and LFOs for this sample's input and rebuilds the modulation offsets.
    void runModulators (float inLeft, float inRight) noexcept;

    // The slot's value of a modulatable parameter, bent by the matrix's offset for that
    // destination row: in normalised units n + o (1 - n) for o >= 0, n + o n for o < 0, clamped.
    // Returns the value untouched when the row is unmodulated.
    float applyModulation (int slot, int row, float value) const noexcept
    {
        // Inline: every module asks for each of its parameters every sample, and most slots are
        // not modulated at all.
        if ((modulatedSlots & ((uint64_t) 1 << slot)) == 0)
            return value;
        return applyModulationOffset (slot, row, value);
    }

    // What the module kernels of a slot read and change: references into this engine, made once.
    const SlotContext& contextFor (int slot) noexcept { return slotContexts[(size_t) slot]; }

    // One MIDI note-on with a velocity above 0: note frequency, held-note count, a new capture,
    // Retrig / One-Shot LFOs, Note Trigger envelopes, and the modules that follow notes. Each
    // module family's note-on hook is called only for slots whose kind (and, where there is one,
    // note-trigger switch) asks for it.
    void triggerNoteOn (int noteNumber) noexcept;

    // Ends a running capture, keeping what it recorded as the last finished one.
    void endCapture() noexcept;

    // Per-block copies of the message thread's patch model. A cable list longer than maxCables is
    // cut; nothing here allocates.
    void takeCableSnapshot (const std::vector<PatchCable>& cables) noexcept;

    // Copies the entries of `from` whose pointer differs from the one `to` holds. Taken every
    // block, the tables nearly always stand; a copy of an unchanged shared pointer would only
    // cost two atomic count changes.
    template <typename Pointer, size_t count>
    static void copyChangedPointers (std::array<Pointer, count>& to, const std::array<Pointer, count>& from) noexcept
    {
        for (size_t i = 0; i < count; ++i)
            if (to[i].get() != from[i].get())
                to[i] = from[i];
    }

    using LfoCurves = std::array<std::shared_ptr<const CurveTable>, kNumLfoCurves>;
    void takeCurveSnapshot (const SlotCurves& distortion, const LfoCurves& lfo, const SlotCurves& volumeShaper,
                            const SlotCurves& waveshaper, const SlotCurves& sampleAmpEnvelope,
                            const SlotCurves& samplePitchEnvelope, const SlotCurves& pitchEnvelope) noexcept;

    //==============================================================================
    // Host context: sampleRate, bpm, ppqPosition, isPlaying, heldNoteCount and lastNoteHz live in
    // the EngineHostContext base, which every slot context refers to.
    // The tempo for the views: the block loop stores it with bpm, and a view reads it without a lock.
    std::atomic<double> displayBpm { 120.0 };

    SlotParameterCache slotParameters[numSlots];

    // The live values of every slot parameter the engine reads, slot by slot in entry order, which
    // slotParameters points into. The processor's parameter listener stores each change here the
    // moment the parameter changes, exactly as the parameter state's own raw value is kept; read
    // from one compact block, a sample's parameter reads stay in cache instead of touching a
    // separate heap object for every value of every slot.
    std::atomic<float> slotValueStore[numSlots][SlotParameterCache::numValues] {};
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
    std::atomic<float>* lfoTrigger[2] = {};
    std::atomic<float>* modSrc[numModRows] = {};
    std::atomic<float>* modDestModule[numModRows] = {};
    std::atomic<float>* modDestParam[numModRows] = {};
    std::atomic<float>* modAmount[numModRows] = {};
    std::atomic<float>* modBipolar[numModRows] = {};
    std::atomic<float>* modMix[numModRows] = {};
    std::atomic<float>* masterMode = nullptr;
    std::atomic<float>* masterCeiling = nullptr;
    std::atomic<float>* masterMono = nullptr;
    std::atomic<float>* mix = nullptr;
    std::atomic<float>* midiMode = nullptr;

    // Patch snapshot, rewritten at the start of every block.
    std::vector<PatchCable> cableSnapshot;
    std::array<std::vector<int32_t>, numFanInNodes> fanIn;  // cable indices per destination node; takeCableSnapshot only
    // The sample and curve snapshots live in the EngineSnapshots base.
    LfoCurves lfoCurveSnapshot;

    // Note state.
    bool hostWasPlaying = false;
    std::atomic<int> noteOnCounter { 0 };

    // Modulators.
    AdsrEnvelope envelopes[2];     // ENV1, ENV2
    ScopeRing modulatorRings[4];   // ENV1, ENV2, LFO1, LFO2, one value every 64 samples
    int32_t modulatorSampleCounter = 0;
    LfoState lfoStates[2];         // LFO1, LFO2

    // The summed modulation of every slot and destination row, in normalised units, and of the
    // rows aimed at the master output gain. Rebuilt every sample; read by the views.
    std::atomic<float> modulationOffsets[numSlots][numModDestinations];
    std::atomic<float> masterGainModOffset { 0.0f };

    // Master stage and analysis feeds.
    float limiterGain[2] = { 1.0f, 1.0f };
    ScopeRing analysisRingBuffer[2];
    std::atomic<int> scopeTimeZoom { 0 };  // -3 .. 4, written by the scope view
    std::atomic<bool> resetRequested { false };

    // Listen band. The three controls are written by the spectrum views.
    std::atomic<bool> listenActive { false };
    std::atomic<float> listenFrequency { 1000.0f };
    std::atomic<float> listenQ { 0.6f };
    float listenFade = 0.0f;
    float listenFadeCoeff = 0.002f;
    float listenSmoothCoeff = 0.002f;
    float listenSmoothedLogFreq = 6.9077554f;
    float listenSmoothedQ = 0.6f;
    float listenDesignedLogFreq = -1.0f;
    float listenDesignedQ = -1.0f;
    float listenCoeffs[5] = {};  // b0, b1, b2, a1, a2
    float listenState[8] = {};   // x1, x2, y1, y2 of the left channel, then of the right

    ScopeRing slowScopeRings[2];
    int slowScopeCounter = 0;

    std::atomic<float> outputPeak[2] = {};  // linear peak meters, read by the Output card
    float meterRelease = 0.9997f;

    // Capture of the output from a note-on on, at most 12 seconds. The drag-out export reads the
    // lengths and the flag from the message thread. The buffers stay zero pages until recorded into.
    using CaptureBuffer = std::vector<float, ZeroPageAllocator<float>>;
    CaptureBuffer captureL, captureR;
    std::atomic<int> captureLength[2] = {};  // [0] the running capture, [1] the last finished one
    std::atomic<bool> capturing { false };

    // Silence detector.
    int silenceLimit = 132300;
    int silentSamples = 0;
    bool silenceArmed = true;

private:
    struct ModulatorSettings;
    void readModulatorSettings (ModulatorSettings& settings) noexcept;
    void stepModulators (const ModulatorSettings& settings, float inLeft, float inRight) noexcept;
    bool envelopeGate (int envelope, const ModulatorSettings& settings, float inputAmplitude) noexcept;
    static float stepLfo (LfoState& state, uint32_t& random, const ModulatorSettings& settings, int lfo,
                          bool wanted) noexcept;
    void runMatrix (const ModulatorSettings& settings, const float* sources) noexcept;
    void runChunkModulators (int numSamples) noexcept;
    void advanceSongPosition() noexcept;

    float applyModulationOffset (int slot, int row, float value) const noexcept;
    const float* cableSourcePair (int32_t source, int32_t port, int destination) const noexcept;
    void sumInputs (int destination, float& sumLeft, float& sumRight) const noexcept;
    float processFmChannel (int slot, int channel, float carrier, float modulator) noexcept;
    void silenceReset() noexcept;
    // The master stage's parameters, read per sample by the per-sample walk and once per chunk by
    // the block walk.
    struct MasterSettings
    {
        float gain;         // output gain before its modulation
        int mode;           // Thudvane::MasterMode
        float ceilingGain;  // the limiter's ceiling as a gain (limiter mode only)
        float mix;          // 0 .. 1
        bool mono;
    };
    MasterSettings readMasterSettings() noexcept;
    float masterGain (const MasterSettings& settings, float gainOffset) const noexcept;
    void processMasterStage (const MasterSettings& settings, float inLeft, float inRight, float busLeft,
                             float busRight, float gainOffset, float& outLeft, float& outRight) noexcept;
    // The same over a piece: input and bus hold left/right pairs, the outputs go to left and right;
    // gainOffsets is null where the matrix wrote none.
    void processMasterPiece (const MasterSettings& settings, const float* input, const float* bus,
                             const float* gainOffsets, float* left, float* right, int numSamples) noexcept;
    void runListenBand (bool active, float& left, float& right) noexcept;
    void recordCapture (float left, float right) noexcept;  // while capturing
    float masterLimiter (int channel, float x, float ceilingGain) noexcept;
    void limitPiece (float* left, float* right, int numSamples, float ceilingGain) noexcept;
    void updateRateCoefficients() noexcept;
    void bindHotPointers() noexcept;
    bool inputAboveThreshold (int envelope, float amplitude, float thresholdDb) noexcept;
    void takeGateThreshold (int envelope, float thresholdDb) noexcept;
    float lfoPhaseIncrement (int n, float rateHz) noexcept;
    void rollRegisters() noexcept;
    void processSlot (int slot, int kind) noexcept;

    // How a slot runs this block: decided from its kind, sub-kind and bypass switch, which both
    // walks read once per slot and sample (the block walk once per chunk, at constant values the
    // same).
    enum class SlotMode : uint8_t { bypassed, ringMod, fm, stereo, paired };
    struct SlotPlan
    {
        SlotMode mode;
        int kind;
        int utilKind;
    };
    SlotPlan planSlot (int slot, int kind) const noexcept;

    // One sample of a slot from its summed input (for Ring Mod and FM: the carrier and the
    // modulator); both walks end here, so the module part is the same code.
    void runPlannedSlot (int slot, const SlotPlan& plan, const float* input, const float* modulator,
                         float& outLeft, float& outRight) noexcept;
    float twoInputChannel (int slot, bool isFm, int channel, float carrier, float modulator) noexcept;
    // Ring Mod or FM over a piece at one set of settings: carrier and modulator per channel (as
    // sumTwoInputs forms them), out receives twoInputChannel's result per sample (left, right).
    void processTwoInputBlock (int slot, bool isFm, const float* const* carrier, const float* const* modulator,
                               float* out, int count) noexcept;

    float wetFactor (int slot) const noexcept;
    float runChannelModule (int slot, int kind, int utilKind, int channel, float x) noexcept;
    float processSlotPair (int slot, int kind, int utilKind, float wet, int channel, float x) noexcept;

    // A slot whose kind has a piece form (a per-channel module or a stereo utility) over a chunk's
    // samples at one set of settings: input holds the summed inputs (input[0] left, input[1]
    // right), out receives what processSlotPair or processStereoPair gives for each (left, right
    // per sample). Only for a plan hasBlockForm accepts.
    void processSlotBlock (int slot, const SlotPlan& plan, const float* const* input, float* out, int count) noexcept;
    static bool hasBlockForm (const SlotPlan& plan) noexcept;
    void processStereoPair (int slot, int utilKind, float wet, float inLeft, float inRight, float& outLeft,
                            float& outRight) noexcept;

    // Every slot's "kind" value pointer side by side: the walk reads all 64 every sample, and
    // one compact array keeps that to a couple of cache lines instead of 64 scattered records.
    std::atomic<float>* kindValues[numSlots] = {};

    // The fan-in lists again, packed for the walk: for node d the cables ending there, in list
    // order, are fanInCables[fanInStart[d] .. fanInStart[d + 1]), each with its gain worked out
    // and the left/right pair it reads (this sample's or the previous sample's output of its
    // port, the plug-in input, or silence for a source that is no slot), so the sums read their
    // inputs without deciding anything per sample.
    struct FanInCable
    {
        const float* pair;
        float gain;  // amount * 0.01
    };

    // This sample's plug-in input, where the cables from the input node read it.
    float inputPair[2] = {};
    std::vector<FanInCable> fanInCables;
    int32_t fanInStart[numFanInNodes + 1] = {};

    // Bit s: slot s has cables ending at it (kept by takeCableSnapshot with fanIn).
    uint64_t slotsWithInputs = 0;

    // Bit s: slot s has run since the silence reset (or prepare) last cleared it; the silence
    // reset skips the others, whose state is still the cleared one.
    uint64_t slotsRunSinceReset = 0;

    // Bit s: the matrix wrote an offset of slot s this sample; applyModulation looks no further
    // for the others.
    uint64_t modulatedSlots = 0;

    // Bit s clear: slot s holds out = prevOut = +0 and prevExtraOut = extraOut, so while it is
    // empty and without cables it needs neither its output write nor its register roll.
    uint64_t unsettledSlots = 0;

    // Entries of modulationOffsets written by the last matrix pass, so the next pass clears only
    // those (flat index slot * numModDestinations + row).
    int writtenOffsets[numModRows] = {};
    int numWrittenOffsets = 0;

    uint32_t randomState = 0x1234567u;  // the Random LFO shape's generator

    // The Audio Peak gates' thresholds as amplitudes a hair above and below, kept until a
    // threshold changes.
    float gateThresholdDb[2] = { 1.0f, 1.0f };
    double gateClearlyAbove[2] = { 1.0001, 1.0001 };
    double gateClearlyBelow[2] = { 0.9999, 0.9999 };
    // The same two bounds as floats for a float amplitude a: a > gateAboveBound exactly when
    // (double) a > gateClearlyAbove, a < gateBelowBound exactly when (double) a < gateClearlyBelow.
    float gateAboveBound[2] = { 1.0001f, 1.0001f };
    float gateBelowBound[2] = { 0.9999f, 0.9999f };

    // The LFOs' phase steps and the song position's step per sample, kept until their inputs
    // change (a NaN input never matches, so it is worked out every sample as before).
    float lfoIncrementRateHz[2] = { -1.0f, -1.0f };
    double lfoIncrementSampleRate[2] = {};
    float lfoIncrement[2] = {};
    double ppqStepBpm = -1.0;
    double ppqStepSampleRate = 0.0;
    double ppqStep = 0.0;

    //==============================================================================
    // The block walk (processSamples). A call is cut into chunks of at most walkChunk samples; a
    // chunk ends early where the silence reset fires, so the reset lands between two chunks as it
    // lands between two samples in the per-sample walk. The modulators run first over the whole
    // chunk (they read nothing a slot produces) and record, sample by sample, what the matrix
    // wrote; then the slots run unit by unit over the chunk, and the master stage per sample.
    //
    // Units: a slot joined to no other by a backward or self cable is a unit of its own and runs
    // over the whole chunk at once; the slots from a backward cable's destination up to its source
    // (overlapping ranges merged) form one unit that runs sample by sample, its slots in index
    // order. A cable then reads what the per-sample walk reads: a forward one the source's output
    // of the same sample, a backward one that of the sample before.
    static constexpr int walkChunk = kMaxPieceLength;

    // A slot's outputs over a chunk, interleaved left/right, one sample of lag in front: entries
    // [0, 1] hold the sample before the chunk, [2i + 2, 2i + 3] sample i.
    static constexpr int chunkStride = 2 * (walkChunk + 1);

    // One cable of fanInCables for the block walk: sample i reads base[2i] and base[2i + 1].
    struct BlockCable
    {
        const float* base;
        float gain;
    };

    int beginChunk (const float* left, const float* right, int maxSamples) noexcept;
    void advancePieceModulators (const ModulatorSettings& settings, int numSamples, float (&values)[4][walkChunk]) noexcept;
    void advancePieceEnvelope (AdsrEnvelope& envelope, const AdsrTimeValues& times, const bool* gates, int numSamples,
                               float* values, const float* recursionFromStart) noexcept;
    struct PieceCoefficients
    {
        float coefficientByGate[2];  // Release, Attack
        float riseByGate[2];
    };
    PieceCoefficients pieceCoefficients (AdsrEnvelope& envelope, const AdsrTimeValues& times) const noexcept;
    static bool betweenAttackAndRelease (const AdsrEnvelope& envelope) noexcept;
    void recordModulation (int sample) noexcept;
    void walkChunkSlots (int numSamples) noexcept;
    void runSlotSample (int slot, const SlotPlan& plan, int sample) noexcept;
    bool runSlotBlock (int slot, const SlotPlan& plan, int numSamples) noexcept;
    void applySampleModulation (int slot, int sample) noexcept;
    void finishChunk (const float* input, float* left, float* right, int numSamples) noexcept;
    void buildBlockCables() noexcept;

    std::vector<BlockCable> blockCables;  // parallel to fanInCables
    int8_t unitLast[numSlots] = {};       // the last slot of the unit slot s belongs to
    uint64_t slotsReadByCables = 0;       // sources of cables into slots or the output (port 0)
    uint64_t slotsReadAtPorts = 0;        // sources of cables from ports 1 .. 3
    uint64_t slotsFedBack = 0;            // targets of backward or self cables

    alignas (64) float chunkInput[2 * walkChunk] = {};
    alignas (64) float chunkOut[numSlots][chunkStride] = {};
    alignas (64) float chunkExtraOut[numSlots][3][chunkStride] = {};
    alignas (64) float chunkSilence[chunkStride] = {};

    // What the modulators left after each sample of the chunk: the slots the matrix touched, the
    // entries it wrote with their sums, the master gain offset and the song position.
    uint64_t chunkModulatedSlots[walkChunk] = {};
    uint64_t chunkModulatedAny = 0;
    float chunkMasterOffset[walkChunk] = {};
    bool chunkMatrixIdle = false;  // no matrix rows in the chunk: every offset 0, the records above unused
    double chunkPpq[walkChunk] = {};
    int chunkOffsetCount[walkChunk] = {};
    int chunkOffsetEntry[walkChunk][numModRows] = {};
    float chunkOffsetValue[walkChunk][numModRows] = {};
    int offsetSampleShown[numSlots] = {};  // the chunk sample whose offsets slot s's entries hold
    SlotPlan chunkPlans[numSlots] = {};

    // The fan-in sums of both walks, over cables [first, end) of a packed list, in list order:
    // the same operations whichever list they read.
    static const float* cablePair (const FanInCable& cable, int) noexcept { return cable.pair; }
    static const float* cablePair (const BlockCable& cable, int sample) noexcept { return cable.base + 2 * sample; }

    template <typename Cable>
    static void sumFanIn (const Cable* cables, int first, int end, int sample, float* sum) noexcept
    {
        float left = 0.0f, right = 0.0f;
        for (int i = first; i < end; ++i)
        {
            const float* pair = cablePair (cables[i], sample);
            left += cables[i].gain * pair[0];
            right += cables[i].gain * pair[1];
        }
        sum[0] = left;
        sum[1] = right;
    }

    // sumFanIn for every sample of a chunk at once, left and right apart: cable by cable, so each
    // sample's sums take the same additions in the same order.
    static void sumFanInPiece (const BlockCable* cables, int first, int end, int count, float* left,
                               float* right) noexcept
    {
        for (int i = 0; i < count; ++i)
            left[i] = right[i] = 0.0f;

        for (int c = first; c < end; ++c)
        {
            const float* base = cables[c].base;
            const float gain = cables[c].gain;
            for (int i = 0; i < count; ++i)
            {
                left[i] += gain * base[2 * i];
                right[i] += gain * base[2 * i + 1];
            }
        }
    }

    // Ring Mod and FM take their second input from the last cable that ends at them (in cable-list
    // order); all the others form the carrier.
    template <typename Cable>
    static void sumTwoInputs (const Cable* cables, int first, int end, int sample, float* carrier,
                              float* modulator) noexcept
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            float c = 0.0f, m = 0.0f;
            if (end > first)
            {
                for (int i = first; i < end - 1; ++i)
                    c += cables[i].gain * cablePair (cables[i], sample)[channel];
                m = cables[end - 1].gain * cablePair (cables[end - 1], sample)[channel];
            }
            carrier[channel] = c;
            modulator[channel] = m;
        }
    }

    // Master limiter coefficients and the ceiling, recomputed only when their inputs change.
    float limiterFallCoeff = 0.0f;
    float limiterRiseCoeff = 0.0f;
    bool limiterRestsAtUnity = false;
    float cachedCeilingDb = 1.0f;
    float cachedCeilingGain = 1.0f;

    // Every slot's kernel context, made last: it only takes the addresses of the members above.
    template <size_t... slot>
    std::array<SlotContext, sizeof...(slot)> makeSlotContexts (std::index_sequence<slot...>) noexcept
    {
        return { SlotContext { slotParameters[slot], modulationOffsets[slot], modulatedSlots, *this, slots[slot], *this,
                               (int) slot }... };
    }

    const std::array<SlotContext, numSlots> slotContexts = makeSlotContexts (std::make_index_sequence<numSlots>());
};
