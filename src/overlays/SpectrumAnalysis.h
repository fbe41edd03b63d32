#pragma once

#include "overlays/RealTransform.h"
#include "overlays/RingReading.h"
#include "overlays/SpectrumAxis.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>
#include <memory>

struct ScopeRing;

namespace Thudvane
{
// The latest 4096 samples of one ring of the output and the level of each of their bins, shared
// by every spectrum view of that ring. Analysing is the costly part of a view's tick, so the
// source analyses again only when the ring's entries have changed and the view asking has already
// taken the analysis it holds: with two views open, one transform each tick serves both, and a
// ring standing still (or filled with silence) costs no transform at all. Message thread only.
class SpectrumSource
{
public:
    explicit SpectrumSource (const ScopeRing& ring);

    // The source that every view of that ring shares; made when the first view asks.
    static std::shared_ptr<SpectrumSource> sharedFor (const ScopeRing& ring);

    // Analyses the ring again when its entries changed since the last analysis and the caller has
    // taken that one (its generation equals takenGeneration).
    void update (uint64_t takenGeneration);

    // Counts the analyses; 0 before the first.
    uint64_t getGeneration() const noexcept { return generation; }

    // The samples analysed, oldest first, non-finite ones read as 0.
    const float* getSamples() const noexcept { return snapshot.data(); }

    // The level of bin k in dB, 20 log10 (max (1e-6, |X(k)| / 2048)), for k = 1 to 2047.
    const float* getLevelsDb() const noexcept { return levelsDb.data(); }

private:
    void analyse();

    const ScopeRing& ring;
    RealTransform transform { spectrumFftOrder };
    RingSnapshot snapshot;
    std::array<float, spectrumFftSize> window {};
    std::array<float, spectrumFftSize> work {};
    std::array<float, spectrumFftSize / 2 + 1> power {};
    std::array<float, spectrumBinCount> levelsDb {};
    uint64_t generation = 0;

    JUCE_DECLARE_NON_COPYABLE (SpectrumSource)
};

//==============================================================================
// One view's record of the spectrum: its smoothed curve, a held curve (frozen or peak), and a
// running peak measurement. Each view keeps its own, so each smooths from its own history.
//
// States: Live (no flag), Frozen (held), Measuring (measuringPeak), Peak hold (held and
// heldIsPeak). The live curve runs in every state.
struct SpectrumViewState
{
    SpectrumViewState();

    std::array<float, spectrumBinCount> smoothedDb;  // bin 0 never written
    std::array<float, spectrumBinCount> heldDb;      // the frozen or peak-held curve
    bool held = false;
    bool heldIsPeak = false;
    std::array<float, spectrumBinCount> peakDb;      // running per-bin maximum while measuring
    bool measuringPeak = false;
    double measureStartMs = 0.0;

    uint64_t takenGeneration = 0;  // the source's analysis last folded in
    bool settled = true;           // the smoothed curve has stopped moving towards the levels
};

// How long a peak measurement runs before it holds.
inline constexpr double spectrumPeakMeasureMs = 3000.0;

// Freeze: Frozen goes back to Live; every other state freezes a new snapshot of the live curve.
void spectrumFreezeToggle (SpectrumViewState&);

// Freeze Peak: Measuring and Peak hold go back to Live; Live and Frozen start a new measurement.
void spectrumPeakToggle (SpectrumViewState&, double nowMs);

// One tick of a view: takes the source's newest levels into the smoothed curve (0.35 of the way
// each tick) and the running peak, and ends a measurement 3000 ms or more after it began. True
// when anything drawn from the record changed.
bool spectrumFold (SpectrumViewState&, const SpectrumSource&, double nowMs);

// The measurement's progress, 0 to 1 (0 before its start).
float spectrumPeakProgress (const SpectrumViewState&, double nowMs);

// The held curve's caption: "MEASURING PEAK 2.4s" counting down, "PEAK HOLD", "FROZEN", or
// nothing while live.
juce::String spectrumHeldCaption (const SpectrumViewState&, double nowMs);
} // namespace Thudvane
