/*
 * Prepares and clears the DSP state of one module slot. prepare gathers every family's new buffers
 * in a fresh region, swaps that in for the old one, then clears the running state through reset,
 * which also serves alone as the silence reset.
 */
#include "SlotDsp.h"

#include <algorithm>
#include <iterator>

void SlotDsp::prepare (double sampleRate)
{
    DspRegion fresh;

    try
    {
        // The scope closes before the region is sealed, and on a throw before the handler moves
        // it.
        const DspRegion::Scope scope (fresh);
        prepareFamilies (sampleRate);
    }
    catch (...)
    {
        // Buffers prepared before the failure live in the fresh region, the others still in the
        // old one: keep both.
        region.absorb (std::move (fresh));
        throw;
    }

    fresh.seal();
    region = std::move (fresh);  // no buffer points into the old region any more

    reset();
    // reset() leaves the generators out, so they are cleared here.
    generators.reset();

    fillSharedSineTable();
}

void SlotDsp::prepareFamilies (double sampleRate)
{
    filters.prepare (sampleRate);
    distortion.prepare (sampleRate);
    dynamics.prepare (sampleRate);
    eq.prepare (sampleRate);
    autoFilter.prepare (sampleRate);
    stereo.prepare (sampleRate);
    simple.prepare (sampleRate);
    delays.prepare (sampleRate);
    modulationEffects.prepare (sampleRate);
    reverbs.prepare (sampleRate);
    samplePlayer.prepare (sampleRate);
    pitch.prepare (sampleRate);
    generators.prepare (sampleRate);

    // At 48000 Hz this is 960 + 4 = 964 samples.
    for (auto& line : fmDelay)
        line.prepare ((size_t) (0.02 * sampleRate) + 4);
}

void SlotDsp::reset() noexcept
{
    filters.reset();
    distortion.reset();
    dynamics.reset();
    eq.reset();
    autoFilter.reset();
    stereo.reset();
    simple.reset();
    delays.reset();
    modulationEffects.reset();
    reverbs.reset();
    samplePlayer.reset();
    pitch.reset();

    for (auto& line : fmDelay)
        line.reset();

    // The previous outputs are cleared too, or a feedback cable would replay an old sample.
    std::fill (std::begin (out), std::end (out), 0.0f);
    std::fill (std::begin (prevOut), std::end (prevOut), 0.0f);
    for (auto& port : extraOut)
        std::fill (std::begin (port), std::end (port), 0.0f);
    for (auto& port : prevExtraOut)
        std::fill (std::begin (port), std::end (port), 0.0f);
}
