#pragma once

#include "ScopeRing.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class ModuleEngine;

// What the views read of the running engine, and the few values they set: the meters, the
// modulation offsets, the display rings and the live readings of the module families. The audio
// thread writes every value named here without locks; a reading may be a value or two old and may
// mix two consecutive writes, which only ever affects one frame of a drawing. Reads never block
// and never allocate. Slots are 0-based engine slots; channels are 0 (left) and 1 (right).
//
// The views go through this and never through the engine's slot records, so that how a module
// family keeps its state stays the engine's own business.
class EngineDisplay
{
public:
    explicit EngineDisplay (ModuleEngine& engine) noexcept : engine (engine) {}

    EngineDisplay (const EngineDisplay&) = delete;
    EngineDisplay& operator= (const EngineDisplay&) = delete;

    //==============================================================================
    // Modulation. The summed modulation of a slot's destination row, in normalised units, as the
    // engine ran it last; the same for the rows aimed at the master output gain.
    float modulationOffset (int slot, int row) const noexcept;
    float masterGainModulationOffset() const noexcept;

    // Counts the note-ons the engine has seen (wraps around): a view that saw another count
    // last time knows a note started.
    int noteOnCount() const noexcept;

    // The modulators' rings, one value every 64 samples: 0 ENV1, 1 ENV2, 2 LFO1, 3 LFO2.
    const ScopeRing& modulatorRing (int index) const noexcept;

    // The parameter a slot's destination row moves, or nullptr for a row the slot's kind lacks.
    juce::RangedAudioParameter* slotDestination (int slot, int row) const noexcept;

    //==============================================================================
    // The output: linear peak meters, and the analysis rings of the output (one entry a sample)
    // and of the slow scope.
    float outputPeak (int channel) const noexcept;
    const ScopeRing& analysisRing (int channel) const noexcept;
    const ScopeRing& slowScopeRing (int channel) const noexcept;

    // The rate the engine runs at, and the tempo the views show (the host's, or the last one
    // it gave).
    double sampleRate() const noexcept;
    double bpm() const noexcept;

    // The length in samples of the running capture, or else of the last finished one.
    int captureLength() const noexcept;

    // The scope's time zoom, -3 .. 4; set by the scope view.
    int scopeTimeZoom() const noexcept;
    void setScopeTimeZoom (int zoom) noexcept;

    //==============================================================================
    // The listen band the spectrum views play: whether it sounds, its frequency in Hz and its
    // width control (-1 .. 1). The views set all three.
    struct ListenBand
    {
        bool active = false;
        float frequency = 1000.0f;
        float q = 0.6f;
    };

    ListenBand listenBand() const noexcept;
    void setListenActive (bool active) noexcept;
    void setListenFrequency (float hz) noexcept;
    void setListenQ (float q) noexcept;

    //==============================================================================
    // Per-slot readings of the module families.

    // The AutoFilter's cutoff in Hz as it runs.
    float autoFilterCutoff (int slot) const noexcept;

    // The Pitch Envelope's progress, 0 to 1.
    float pitchEnvelopePosition (int slot) const noexcept;

    // The Sub Generator's phase modulation of the last sample.
    float subGeneratorPhaseModDepth (int slot) const noexcept;

    // The Sample module's play position in source frames, and whether a MIDI Trigger note sounds.
    double samplePosition (int slot) const noexcept;
    bool samplePlaying (int slot) const noexcept;

    // The Dynamics kind's meters (channel 0, as the card shows them). See the family's header
    // for what each one means.
    struct DynamicsReadings
    {
        float gainReductionDb = 0.0f;
        float compressorEnvelope = 0.0f;
        float transientFast = 0.0f;
        float transientSlow = 0.0f;
        float limiterGain = 1.0f;
        float gateGain = 0.0f;
        float ottDownGainDb[3] = {};  // low, mid, high
        float ottUpGainDb[3] = {};
    };

    DynamicsReadings dynamics (int slot) const noexcept;

    // The compressor's detector level (linear, or a mean square in RMS mode).
    float compressorEnvelope (int slot) const noexcept;

    // The Advanced Compressor's input (output false) or output rings.
    const ScopeRing& compressorRing (int slot, bool output, int channel) const noexcept;

    // The Scope module's rings.
    const ScopeRing& scopeRing (int slot, int channel) const noexcept;

    // The EQ's analyser rings: trace 0 the input, 1 the output.
    const ScopeRing& eqAnalyserRing (int slot, int trace, int channel) const noexcept;

    // The Volume Shaper's input and output over one period, indexed by position within it.
    const ScopeRing& volumeShaperInputRing (int slot, int channel) const noexcept;
    const ScopeRing& volumeShaperOutputRing (int slot, int channel) const noexcept;

    // The distortion family's input rings (left, right), or nullptr while the slot has none.
    const ScopeRing* distortionInputRings (int slot) const noexcept;

private:
    ModuleEngine& engine;
};
