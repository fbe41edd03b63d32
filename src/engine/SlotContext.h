#pragma once

#include "PatchModel.h"
#include "SlotParameterCache.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

struct SlotDsp;

// What the host and the notes tell the modules: the engine keeps these (ModuleEngine is one) and
// every slot context refers to them, so a module reads the values of the sample it runs in.
struct EngineHostContext
{
    double sampleRate = 44100.0;
    double bpm = 120.0;
    double ppqPosition = 0.0;  // quarter notes; advanced every sample while playing
    bool isPlaying = false;
    int heldNoteCount = 0;
    float lastNoteHz = 55.0f;

    // The song position after each sample of the piece the block walk runs (entry i for sample
    // i), for the piece forms of modules that follow it: the walk moves ppqPosition sample by
    // sample only for the slots it runs sample by sample.
    const double* pieceSongPositions = nullptr;

    // The song position a module sees at sample i of the piece: while the host plays, the walk's
    // record of it; otherwise the position, which stands still.
    double songPositionAt (int sample) const noexcept { return isPlaying ? pieceSongPositions[sample] : ppqPosition; }
};

// The patch model's per-slot samples and drawn curves, as the block loop last copied them: the
// engine keeps these (ModuleEngine is one) and the modules read their slot's entry.
struct EngineSnapshots
{
    static constexpr int numSlots = 64;
    using SlotCurves = std::array<std::shared_ptr<const CurveTable>, numSlots>;

    std::array<std::shared_ptr<const juce::AudioBuffer<float>>, numSlots> sampleSnapshots;
    std::array<double, numSlots> sampleSnapshotRates {};
    SlotCurves distCurveSnapshot, volShaperCurveSnapshot, waveshaperCurveSnapshot, sampleAmpEnvCurveSnapshot,
        samplePitchEnvCurveSnapshot, pitchEnvCurveSnapshot;
};

// A modulatable value bent by its destination row's summed offset, in the destination
// parameter's normalised units: n + o (1 - n) for o >= 0, n + o n for o < 0, clamped to 0 .. 1.
// No offset, or no parameter to convert with, leaves the value untouched.
inline float bendByModulation (float offset, const juce::RangedAudioParameter* parameter, float value) noexcept
{
    if (offset == 0.0f || parameter == nullptr)
        return value;

    const float n = parameter->convertTo0to1 (value);
    const float bent = offset >= 0.0f ? n + offset * (1.0f - n) : n + offset * n;
    return parameter->convertFrom0to1 (std::clamp (bent, 0.0f, 1.0f));
}

// The most samples the block walk hands a module's piece form at once.
inline constexpr int kMaxPieceLength = 64;

// Everything one module of one slot may read or change, handed to its kernel by the dispatch:
// the slot's values, its modulation offsets, its DSP state, the host context and the snapshots.
// It holds only references into the engine's state, so it stays valid for the engine's life and
// reads the offsets, the modulated slots and the song position of the sample being run.
struct SlotContext
{
    const SlotParameterCache& parameters;
    const std::atomic<float>* modulationOffsets;  // the slot's row of numDestinations offsets
    const uint64_t& modulatedSlots;               // bit s: the matrix wrote an offset of slot s this sample
    const EngineHostContext& host;
    SlotDsp& dsp;
    const EngineSnapshots& snapshots;
    int slot;

    bool isModulated() const noexcept { return ((modulatedSlots >> slot) & 1u) != 0; }

    // The slot's entry of one of the snapshot curve tables (null: not drawn).
    const CurveTable* curve (const EngineSnapshots::SlotCurves& table) const noexcept { return table[(size_t) slot].get(); }

    float get (int entry) const noexcept { return parameters.get (entry); }
    int getInt (int entry) const noexcept { return parameters.getInt (entry); }
    bool isOn (int entry) const noexcept { return parameters.isOn (entry); }

    // The value bent by the row's offset. Inline: every module asks for each of its parameters
    // every sample, and most slots are not modulated at all.
    float modulate (int row, float value) const noexcept
    {
        if (! isModulated())
            return value;
        return bendByModulation (modulationOffsets[row].load (std::memory_order_relaxed), parameters.destinations[row],
                                 value);
    }

    // The slot value of that entry, bent by the row's offset.
    float modulatedValue (int entry, int row) const noexcept { return modulate (row, parameters.get (entry)); }
};
