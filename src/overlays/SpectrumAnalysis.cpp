/*
 * Turns a ring's samples into levels in decibels and folds them into the curves a view shows. One
 * SpectrumSource serves all holders of the same ring, while each SpectrumViewState keeps its own
 * smoothing, freeze and peak. A generation counter links the two: a view hands its takenGeneration
 * to update, then calls spectrumFold, which takes newer levels or lets the curve settle. The
 * fold's result tells whether the drawing changed.
 */
#include "overlays/SpectrumAnalysis.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Thudvane
{
namespace
{
constexpr float smoothing = 0.35f;  // of the way to the newest level, per tick
} // namespace

SpectrumSource::SpectrumSource (const ScopeRing& ringToRead) : ring (ringToRead)
{
    // A Hann window over 4095 intervals, oldest sample first.
    for (size_t i = 0; i < window.size(); ++i)
        window[i] = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) (spectrumFftSize - 1));

    levelsDb.fill (spectrumFloorDb);
}

std::shared_ptr<SpectrumSource> SpectrumSource::sharedFor (const ScopeRing& ring)
{
    // Weak pointers let a source die with its last holder; the map only finds it while someone
    // still uses it.
    static std::map<const ScopeRing*, std::weak_ptr<SpectrumSource>> sources;

    std::erase_if (sources, [] (const auto& entry) { return entry.second.expired(); });

    auto& entry = sources[&ring];
    auto source = entry.lock();
    if (source == nullptr)
    {
        source = std::make_shared<SpectrumSource> (ring);
        entry = source;
    }
    return source;
}

void SpectrumSource::update (uint64_t takenGeneration)
{
    // Only a view that has taken the current levels may trigger new ones. With two views at 5, the
    // first makes generation 6; the second still passes 5, so it skips the transform and folds 6.
    if (takenGeneration == generation && snapshot.refresh (ring))
        analyse();
}

void SpectrumSource::analyse()
{
    static_assert (spectrumFftSize == ScopeRing::size);
    const float* samples = snapshot.data();
    for (size_t i = 0; i < window.size(); ++i)
        work[i] = samples[i] * window[i];
    transform.forwardPower (work.data(), spectrumFftSize, power.data());

    // Levels from the squared magnitudes: 20 log10 (|X| / 2048) without the square roots, as
    // 10 / ln 10 times the natural logarithm (the library's faster one, the same to a few ulps).
    constexpr float powerScale = 1.0f / ((float) spectrumBinCount * (float) spectrumBinCount);
    constexpr float decibelsPerNeper = 4.3429448190f; // 10 / ln (10)
    // Bin 0 is left out and stays at the floor set in the constructor.
    for (size_t k = 1; k < levelsDb.size(); ++k)
    {
        // The lower bound keeps log away from zero and stops the level at -120 dB.
        levelsDb[k] = decibelsPerNeper * std::log (std::max (1.0e-12f, power[k] * powerScale));
    }

    ++generation;
}

//==============================================================================
SpectrumViewState::SpectrumViewState()
{
    smoothedDb.fill (spectrumFloorDb);
    heldDb.fill (spectrumFloorDb);
    peakDb.fill (spectrumFloorDb);
}

void spectrumFreezeToggle (SpectrumViewState& s)
{
    // A second press releases a frozen curve. During a peak hold or measurement, a press freezes
    // the present curve instead.
    if (s.held && ! s.heldIsPeak)
    {
        s.held = s.heldIsPeak = s.measuringPeak = false;
        return;
    }

    // A copy, so the live curve can go on moving underneath.
    s.heldDb = s.smoothedDb;
    s.held = true;
    s.heldIsPeak = s.measuringPeak = false;
}

void spectrumPeakToggle (SpectrumViewState& s, double nowMs)
{
    // A press while measuring cancels, and one on a held peak clears it; from a frozen curve it
    // starts a new measurement.
    if (s.measuringPeak || (s.held && s.heldIsPeak))
    {
        s.held = s.heldIsPeak = s.measuringPeak = false;
        return;
    }

    s.peakDb.fill (spectrumFloorDb);
    s.held = s.heldIsPeak = false;
    s.measuringPeak = true;
    s.measureStartMs = nowMs;
}

float spectrumPeakProgress (const SpectrumViewState& s, double nowMs)
{
    return (float) std::clamp ((nowMs - s.measureStartMs) / spectrumPeakMeasureMs, 0.0, 1.0);
}

bool spectrumFold (SpectrumViewState& s, const SpectrumSource& source, double nowMs)
{
    bool changed = false;
    const float* levels = source.getLevelsDb();

    if (source.getGeneration() != s.takenGeneration)
    {
        for (size_t k = 1; k < s.smoothedDb.size(); ++k)
        {
            // Closes 35% of the gap: from -60 towards -40 the curve goes to -53, then -48.45.
            s.smoothedDb[k] += (levels[k] - s.smoothedDb[k]) * smoothing;
            // The peak takes the raw levels, since smoothing would flatten short ones.
            if (s.measuringPeak)
                s.peakDb[k] = std::max (s.peakDb[k], levels[k]);
        }

        s.takenGeneration = source.getGeneration();
        s.settled = false;
        changed = true;
    }
    else if (! s.settled)
    {
        // The ring stands still: the curve keeps easing towards the last levels until it stops.
        bool moved = false;
        for (size_t k = 1; k < s.smoothedDb.size(); ++k)
        {
            const float next = s.smoothedDb[k] + (levels[k] - s.smoothedDb[k]) * smoothing;
            moved = moved || next != s.smoothedDb[k];
            s.smoothedDb[k] = next;
        }

        // Settled once no bin changes in float precision; from then on the fold reports no change
        // until a new generation arrives.
        s.settled = ! moved;
        changed = moved;
    }

    if (s.measuringPeak)
    {
        // Checked after the fold, so levels taken in this call still count towards the peak.
        const double t = (nowMs - s.measureStartMs) / spectrumPeakMeasureMs;
        if (t >= 1.0)
        {
            s.heldDb = s.peakDb;
            s.held = s.heldIsPeak = true;
            s.measuringPeak = false;
            changed = true;
        }
    }

    return changed;
}

juce::String spectrumHeldCaption (const SpectrumViewState& s, double nowMs)
{
    if (s.measuringPeak)
    {
        const double t = (nowMs - s.measureStartMs) / spectrumPeakMeasureMs;
        // Counts down from 3: t = 0.5 reads "1.5s". A clock before the start shows the full 3.0.
        const double remaining = t < 0.0 ? 3.0 : 3.0 * (1.0 - std::min (t, 1.0));
        return "MEASURING PEAK " + juce::String (remaining, 1) + "s";
    }

    if (s.held)
        return s.heldIsPeak ? "PEAK HOLD" : "FROZEN";

    return {};
}
} // namespace Thudvane
