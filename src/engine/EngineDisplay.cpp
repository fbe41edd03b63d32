/*
 * Gives the views a narrow window onto the engine: each method picks one value or ring out of the
 * engine's own state and returns it, so the display code never sees the slot records. Scalars are
 * mostly loaded from atomics with relaxed ordering, rings are handed out by reference without
 * copying, and the setters store straight back into the atomics that the getters read. Indices are
 * checked by jassert only, which does nothing in release builds, so callers must pass valid slots,
 * rows and channels.
 */
#include "EngineDisplay.h"

#include "ModuleEngine.h"

#include <algorithm>

namespace
{
// Relaxed ordering keeps each single value whole but promises nothing about the order in which
// different values become visible. That suits readings that are drawn on their own; none of them
// may serve as a signal that other data is ready.
constexpr auto relaxed = std::memory_order_relaxed;

bool validSlot (int slot) noexcept
{
    return slot >= 0 && slot < ModuleEngine::numSlots;
}

// Also used for the EQ's trace index, which has the same two values.
bool validChannel (int channel) noexcept
{
    return channel == 0 || channel == 1;
}
} // namespace

//==============================================================================
float EngineDisplay::modulationOffset (int slot, int row) const noexcept
{
    jassert (validSlot (slot) && row >= 0 && row < ModuleEngine::numModDestinations);
    return engine.modulationOffsets[slot][row].load (relaxed);
}

float EngineDisplay::masterGainModulationOffset() const noexcept
{
    return engine.masterGainModOffset.load (relaxed);
}

int EngineDisplay::noteOnCount() const noexcept
{
    return engine.noteOnCounter.load (relaxed);
}

const ScopeRing& EngineDisplay::modulatorRing (int index) const noexcept
{
    jassert (index >= 0 && index < 4);
    return engine.modulatorRings[index];
}

// Rows are numbered as in modulationOffset(), so the same slot and row give a parameter and the
// offset now applied to it. The result can be null and must be tested before use.
juce::RangedAudioParameter* EngineDisplay::slotDestination (int slot, int row) const noexcept
{
    jassert (validSlot (slot) && row >= 0 && row < ModuleEngine::numModDestinations);
    return engine.slotParameters[slot].destinations[row];
}

//==============================================================================
float EngineDisplay::outputPeak (int channel) const noexcept
{
    jassert (validChannel (channel));
    return engine.outputPeak[channel].load (relaxed);
}

const ScopeRing& EngineDisplay::analysisRing (int channel) const noexcept
{
    jassert (validChannel (channel));
    return engine.analysisRingBuffer[channel];
}

const ScopeRing& EngineDisplay::slowScopeRing (int channel) const noexcept
{
    jassert (validChannel (channel));
    return engine.slowScopeRings[channel];
}

double EngineDisplay::sampleRate() const noexcept
{
    return engine.sampleRate;
}

double EngineDisplay::bpm() const noexcept
{
    return engine.displayBpm.load (relaxed);
}

int EngineDisplay::captureLength() const noexcept
{
    // Entry 0 holds the length of the capture in progress and entry 1 that of the last finished
    // one. The flag and the length are two separate loads, so a capture that ends between them can
    // still yield entry 0 for one call.
    const bool running = engine.capturing.load (relaxed);
    return engine.captureLength[running ? 0 : 1].load (relaxed);
}

int EngineDisplay::scopeTimeZoom() const noexcept
{
    return engine.scopeTimeZoom.load (relaxed);
}

// Stores the zoom as given, without clamping, so the caller has to keep it within the range.
void EngineDisplay::setScopeTimeZoom (int zoom) noexcept
{
    engine.scopeTimeZoom.store (zoom, relaxed);
}

//==============================================================================
EngineDisplay::ListenBand EngineDisplay::listenBand() const noexcept
{
    // The values fill the struct by position, so this order must match the order of the fields in
    // ListenBand; swapping frequency and q there would still compile. The three loads are
    // independent, and a change made meanwhile may show up in only some of them.
    return { engine.listenActive.load (relaxed), engine.listenFrequency.load (relaxed), engine.listenQ.load (relaxed) };
}

void EngineDisplay::setListenActive (bool active) noexcept
{
    engine.listenActive.store (active, relaxed);
}

void EngineDisplay::setListenFrequency (float hz) noexcept
{
    engine.listenFrequency.store (hz, relaxed);
}

void EngineDisplay::setListenQ (float q) noexcept
{
    engine.listenQ.store (q, relaxed);
}

//==============================================================================
float EngineDisplay::autoFilterCutoff (int slot) const noexcept
{
    jassert (validSlot (slot));
    return engine.slots[slot].autoFilter.autoFilterCutoffHz.get();
}

float EngineDisplay::pitchEnvelopePosition (int slot) const noexcept
{
    jassert (validSlot (slot));
    return engine.slots[slot].pitch.pitchEnvelope.position.load (relaxed);
}

float EngineDisplay::subGeneratorPhaseModDepth (int slot) const noexcept
{
    jassert (validSlot (slot));
    return engine.slots[slot].generators.subGenerator.phaseModDepth.load (relaxed);
}

double EngineDisplay::samplePosition (int slot) const noexcept
{
    jassert (validSlot (slot));
    // Loaded separately from the playing flag, so a position read just before or after
    // samplePlaying() may belong to a different moment.
    return engine.slots[slot].samplePlayer.position.load (relaxed);
}

bool EngineDisplay::samplePlaying (int slot) const noexcept
{
    jassert (validSlot (slot));
    return engine.slots[slot].samplePlayer.playing.load (relaxed);
}

// Collects the meters of one slot into a plain struct that the caller owns. Each field is read on
// its own, so the set is not a snapshot of a single sample. Index 0 throughout selects the first
// channel.
EngineDisplay::DynamicsReadings EngineDisplay::dynamics (int slot) const noexcept
{
    jassert (validSlot (slot));
    const auto& d = engine.slots[slot].dynamics;
    const auto& ott = d.ott[0];

    DynamicsReadings r;
    r.gainReductionDb = d.compressor[0].gainReductionDb.get();
    r.compressorEnvelope = d.compressor[0].envelope.get();
    r.transientFast = d.transient[0].fast.get();
    r.transientSlow = d.transient[0].slow.get();
    r.limiterGain = d.limiterGain[0].get();
    r.gateGain = d.gateGain[0].get();

    // This order fixes the meaning of the indices in both OTT arrays: 0 is low, 1 mid and 2 high,
    // so ottUpGainDb[2] is the high band's upward gain.
    const OttBand* bands[] = { &ott.low, &ott.mid, &ott.high };
    for (size_t b = 0; b < 3; ++b)
    {
        r.ottDownGainDb[b] = bands[b]->downGainDb.get();
        r.ottUpGainDb[b] = bands[b]->upGainDb.get();
    }
    return r;
}

// The same value as compressorEnvelope in dynamics(), for a view that needs only this one and can
// skip the other reads.
float EngineDisplay::compressorEnvelope (int slot) const noexcept
{
    jassert (validSlot (slot));
    return engine.slots[slot].dynamics.compressor[0].envelope.get();
}

const ScopeRing& EngineDisplay::compressorRing (int slot, bool output, int channel) const noexcept
{
    jassert (validSlot (slot) && validChannel (channel));
    const auto& d = engine.slots[slot].dynamics;
    return output ? d.compOutRings[channel] : d.compInRings[channel];
}

const ScopeRing& EngineDisplay::scopeRing (int slot, int channel) const noexcept
{
    jassert (validSlot (slot) && validChannel (channel));
    return engine.slots[slot].simple.scopeRings[channel];
}

const ScopeRing& EngineDisplay::eqAnalyserRing (int slot, int trace, int channel) const noexcept
{
    jassert (validSlot (slot) && validChannel (trace) && validChannel (channel));
    // Trace comes before channel: [1][0] is the left channel of the output.
    return engine.slots[slot].eq.eqAnalyserRings[trace][channel];
}

const ScopeRing& EngineDisplay::volumeShaperInputRing (int slot, int channel) const noexcept
{
    jassert (validSlot (slot) && validChannel (channel));
    return engine.slots[slot].simple.volShaperInputRings[channel];
}

const ScopeRing& EngineDisplay::volumeShaperOutputRing (int slot, int channel) const noexcept
{
    jassert (validSlot (slot) && validChannel (channel));
    return engine.slots[slot].simple.volShaperOutputRings[channel];
}

const ScopeRing* EngineDisplay::distortionInputRings (int slot) const noexcept
{
    jassert (validSlot (slot));
    // Points at the first of the rings, to be indexed by channel. The slot keeps ownership, so the
    // caller must not delete it, and has to check for null before indexing.
    return engine.slots[slot].distortion.scopeRings.get();
}
