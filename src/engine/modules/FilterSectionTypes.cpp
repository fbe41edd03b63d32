// The sections by type: the Filter kind's and the Dual Filter's standard section (a sample, or a
// piece on one design), the Dual Filter's one-call form and the PhatFilter's filter stage.

#include "FilterSections.h"
#include "ApproxMath.h"
#include "FilterSectionSupport.h"

#include "parameters/ModuleTypes.h"

#include <algorithm>
#include <cmath>

using namespace FilterSectionSupport;

// Runs one sample through the type in settings.type and then through the drive stage. Coefficients
// come from designs, whose caches redo the trigonometry when an input changes; filter memory lives
// in section, in banks or in chorus. The bank pointers are dereferenced unchecked by the comb,
// flanger and phaser types, so the caller must set the one its type uses. standardSectionBlock
// repeats these steps for whole runs, so a change to a formula here has to be made there as well.
float standardSectionTick (FilterSectionState& section, const SectionBanks& banks, ChorusState* chorus,
                           float chorusPhaseOffset, const StandardSectionSettings& settings,
                           FilterDesignCache& designs, float x, double sampleRate) noexcept
{
    using Thudvane::FilterType;
    const float cutoff = settings.cutoff;
    const float reso = settings.reso;
    const auto type = (FilterType) settings.type;
    float y = x;

    switch (type)
    {
        case FilterType::lowpass:
        case FilterType::highpass:
        {
            const bool high = type == FilterType::highpass;
            const int mode = high ? svfHighpass : svfLowpass;
            // Widths 0 to 3 share this one design, and the fourth-order case below runs it twice
            // with separate memories.
            const auto& svf = designs.svf.get (cutoff, reso, sampleRate);

            // The state-variable stage always advances, so a slope change continues without a jump.
            const float v = svfTick (section.svf, svf, mode, x);

            switch (settings.width)
            {
                // First-order slope: the one-pole filters x itself and v is dropped. The high pass
                // is what the low pass leaves, x - low, so the two add back up to the input.
                case 0:
                {
                    const float low = onePoleTick (section.onePole, designs.onePole.get (cutoff, sampleRate), x);
                    y = high ? x - low : low;
                    break;
                }
                // Third-order slope: the one-pole follows the second-order stage, so it takes v
                // where width 0 takes x.
                case 2:
                {
                    const float low = onePoleTick (section.onePole, designs.onePole.get (cutoff, sampleRate), v);
                    y = high ? v - low : low;
                    break;
                }
                // Fourth-order slope: a second state-variable stage in series, with the same
                // coefficients but its own memory.
                case 3:  y = svfTick (section.svf2, svf, mode, v); break;
                // Width 1 and any value outside 0..3 give the plain second-order stage.
                default: y = v; break;
            }
            break;
        }

        case FilterType::bandpass:
        {
            // The width scales the quality, kept within 0.5..20 by passing the matching resonance.
            const float quality = filterWidthScale (settings.width) * baseQuality (reso);
            // Turns the wanted quality back into a resonance for the design call: 5.375 gives
            // 4.875 / 19.5 = 0.25, whose root is 0.5. The clamp also keeps a quality below 0.5
            // from putting a negative number under the root.
            const float widened = std::sqrt (std::clamp ((quality - 0.5f) / 19.5f, 0.0f, 1.0f));
            y = svfTick (section.svf, designs.svf.get (cutoff, widened, sampleRate), svfBandpass, x);
            break;
        }

        case FilterType::notch:
            y = svfTick (section.svf, designs.svf.get (cutoff, reso, sampleRate), svfNotch, x);
            break;

        case FilterType::allpass:
            // The allpass design takes a quality where the state-variable design takes the
            // resonance, hence the conversion here.
            y = biquadTick (section.allpass, designs.biquad.allpass (cutoff, baseQuality (reso), sampleRate), x);
            break;

        case FilterType::peak:
            // Resonance 0.5 is flat, 0 cuts by 18 dB and 1 boosts by 18 dB; 0.75 gives 0.25 * 36 =
            // 9 dB. The width control sets the quality alone.
            y = biquadTick (section.peak,
                            designs.biquad.peaking (cutoff, (reso - 0.5f) * 36.0f,
                                                    filterWidthScale (settings.width) * 1.4f, sampleRate),
                            x);
            break;

        case FilterType::combPlus:
        case FilterType::combMinus:
            // The comb puts its bands at whole multiples of the cutoff (1, 2, 3...), the flanger
            // below at half steps (0.5, 1.5, 2.5...); that is the false or true after the sign.
            // Each has its own bank memory.
            y = peakBankTick (*banks.comb,
                              designs.bank.get (settings.count, type == FilterType::combPlus, false, cutoff, reso,
                                                sampleRate),
                              x);
            break;

        case FilterType::flangerPlus:
        case FilterType::flangerMinus:
            y = peakBankTick (*banks.flanger,
                              designs.bank.get (settings.count, type == FilterType::flangerPlus, true, cutoff, reso,
                                                sampleRate),
                              x);
            break;

        case FilterType::resonator:
            // The cutoff sets the delay, one period long, and resonance 0..1 maps to feedback
            // 0.3..0.97, the same upper limit delayResonatorTick clamps to.
            y = delayResonatorTick (section.resonator, x, cutoff, 0.3f + 0.67f * reso, sampleRate);
            break;

        case FilterType::formant:
            // The cutoff serves as a vowel position here: 20 Hz is the first vowel, 20 kHz the
            // last, spaced logarithmically between them.
            y = formantTick (section.formant, designs.formant.get (cachedVowel (designs, cutoff), reso, sampleRate),
                             x);
            break;

        case FilterType::am:
            // The cutoff is the modulation rate in Hz and the resonance the modulation depth.
            y = amTick (section.amPhase, x, cutoff, reso, sampleRate);
            break;

        case FilterType::diodeLowpass:
        {
            // The same clamped value goes to the filter design and to the curve after it, so the
            // two agree on out-of-range input. This type shares section.svf with the other
            // state-variable types.
            const float rr = unitClamp (reso);
            y = diodeLowpassTick (section.svf, designs.svf.get (cutoff, rr, sampleRate), rr, x);
            break;
        }

        case FilterType::phaserPlus:
        case FilterType::phaserMinus:
            // The sign affects how the chain is mixed with the input, not the design, so both
            // phaser types use the same cached coefficients.
            y = phaserTick (*banks.phaser, designs.phaser.get (settings.count, cutoff, reso, sampleRate),
                            type == FilterType::phaserPlus, x);
            break;

        case FilterType::resonatorEven:
        case FilterType::resonatorOdd:
            // The resonance acts as the amount that opens the upper bands one by one.
            y = harmonicResonatorTick (
                section.harmonicResonator,
                designs.harmonic.get (type == FilterType::resonatorOdd, cutoff, reso, sampleRate), x);
            break;

        case FilterType::chorus:
            // Without a chorus state the input passes on unchanged, still through the drive stage.
            if (chorus != nullptr)
                y = processChorusVoice (*chorus, x, cachedChorusRate (designs, cutoff), 100.0f * reso, 100.0f,
                                        chorusPhaseOffset, sampleRate);
            break;

        case FilterType::sampleAndHold:
        {
            // The drive control sets the rate here, and no drive stage follows.
            const float f = sampleHoldCutoff (section.sampleHold, cutoff,
                                              sampleHoldRateOfDrivePercent (settings.drive), sampleRate);
            // Uses the hold's own state-variable memory, so section.svf is left alone. The design
            // is redone when the held cutoff changes: drive 50 gives 0.2 + 0.198 * 50 = 10.1 Hz,
            // which at 48 kHz is a hold of 4752 samples.
            return svfTick (section.sampleHold.svf, designs.svf.get (f, unitClamp (reso), sampleRate), svfLowpass,
                            x);
        }

        // Bypass and unknown type numbers keep y = x but still go through the drive stage.
        case FilterType::bypass:
        default:
            break;
    }

    return applyDrive (designs.drive.get (settings.drive), y);
}

// Builds the same request as the comb and flanger cases of standardSectionTick, so both routes
// share one cached design. The reference points into the cache and its contents change with the
// next call that has other inputs.
const PeakBankDesign& peakBankDesignFor (FilterDesignCache& designs, const StandardSectionSettings& settings,
                                         double sampleRate) noexcept
{
    using Thudvane::FilterType;
    const auto type = (FilterType) settings.type;
    return designs.bank.get (settings.count, type == FilterType::combPlus || type == FilterType::flangerPlus,
                             ! isCombType (settings.type), settings.cutoff, settings.reso, sampleRate);
}

namespace
{
// The types other than Low pass and High pass whose designs stay the same over a run: each takes
// its design and drive once and runs the steps of standardSectionTick per sample. False for the
// types whose per-sample steps do not reduce that way (they run sample by sample).
template <typename Tick>
void runWithDrive (const DriveDesign& drive, float* samples, int numSamples, Tick&& tick) noexcept
{
    // The threshold has to equal the one in applyDrive, which returns its input at or below it.
    // Testing once here then skips the drive step for the whole run without changing the result.
    if (drive.amount <= 0.0001f)
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] = tick (samples[i]);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
        samples[i] = applyDrive (drive, tick (samples[i]));
}

// Filters the run in place and returns true, or returns false with samples and states untouched so
// that the caller can process the same run another way. Settings are read once and hold for the
// whole run.
bool otherSectionBlock (FilterSectionState& section, const SectionBanks& banks, const StandardSectionSettings& settings,
                        FilterDesignCache& designs, float* samples, int numSamples, double sampleRate) noexcept
{
    using Thudvane::FilterType;
    const float cutoff = settings.cutoff;
    const float reso = settings.reso;
    const auto type = (FilterType) settings.type;

    switch (type)
    {
        case FilterType::bandpass:
        {
            const float quality = filterWidthScale (settings.width) * baseQuality (reso);
            // Same mapping from quality to resonance as the band pass case of standardSectionTick;
            // the two must stay equal or a run would sound different from single samples.
            const float widened = std::sqrt (std::clamp ((quality - 0.5f) / 19.5f, 0.0f, 1.0f));
            // Coefficients and memory are local copies during the loop, because writes through
            // samples could otherwise force them to be reloaded for each sample. The copy back
            // after the loop carries the memory into the next run; without it each run would
            // restart from the old state.
            const SvfCoefficients c = designs.svf.get (cutoff, widened, sampleRate);
            SvfState state = section.svf;
            runWithDrive (designs.drive.get (settings.drive), samples, numSamples,
                          [&] (float x) { return svfTick (state, c, svfBandpass, x); });
            section.svf = state;
            return true;
        }

        case FilterType::notch:
        {
            const SvfCoefficients c = designs.svf.get (cutoff, reso, sampleRate);
            SvfState state = section.svf;
            runWithDrive (designs.drive.get (settings.drive), samples, numSamples,
                          [&] (float x) { return svfTick (state, c, svfNotch, x); });
            section.svf = state;
            return true;
        }

        case FilterType::allpass:
        case FilterType::peak:
        {
            // Both types are a single biquad, so only the design and the memory differ and one
            // loop serves them.
            const BiquadCoefficients c =
                type == FilterType::allpass
                    ? designs.biquad.allpass (cutoff, baseQuality (reso), sampleRate)
                    : designs.biquad.peaking (cutoff, (reso - 0.5f) * 36.0f, filterWidthScale (settings.width) * 1.4f,
                                              sampleRate);
            // A reference to the chosen memory, so the copy back after the loop lands in the right
            // one.
            BiquadState& record = type == FilterType::allpass ? section.allpass : section.peak;
            BiquadState state = record;
            runWithDrive (designs.drive.get (settings.drive), samples, numSamples,
                          [&] (float x) { return biquadTick (state, c, x); });
            record = state;
            return true;
        }

        case FilterType::combPlus:
        case FilterType::combMinus:
        case FilterType::flangerPlus:
        case FilterType::flangerMinus:
        {
            // Held by reference, which stays valid over the loop because the drive comes from a
            // different cache and nothing in the loop asks for another bank design.
            const auto& design = peakBankDesignFor (designs, settings, sampleRate);
            // The bank is advanced in place, so there is no copy back as with the small states
            // above.
            auto& state = isCombType (settings.type) ? *banks.comb : *banks.flanger;
            runWithDrive (designs.drive.get (settings.drive), samples, numSamples,
                          [&] (float x) { return peakBankTick (state, design, x); });
            return true;
        }

        case FilterType::formant:
        {
            // The vowel is looked up before the design, and both are taken once, which leaves
            // three biquads and a sum per sample.
            const auto& design = designs.formant.get (cachedVowel (designs, cutoff), reso, sampleRate);
            runWithDrive (designs.drive.get (settings.drive), samples, numSamples,
                          [&] (float x) { return formantTick (section.formant, design, x); });
            return true;
        }

        case FilterType::diodeLowpass:
        {
            // Passed to the design and to diodeLowpassTick, as in the single-sample form.
            const float rr = unitClamp (reso);
            const SvfCoefficients c = designs.svf.get (cutoff, rr, sampleRate);
            SvfState state = section.svf;
            runWithDrive (designs.drive.get (settings.drive), samples, numSamples,
                          [&] (float x) { return diodeLowpassTick (state, c, rr, x); });
            section.svf = state;
            return true;
        }

        case FilterType::phaserPlus:
        case FilterType::phaserMinus:
        {
            const auto& design = designs.phaser.get (settings.count, cutoff, reso, sampleRate);
            // The sign is settled before the loop; the chain's feedback memory stays in
            // banks.phaser.
            const bool positive = type == FilterType::phaserPlus;
            runWithDrive (designs.drive.get (settings.drive), samples, numSamples,
                          [&] (float x) { return phaserTick (*banks.phaser, design, positive, x); });
            return true;
        }

        case FilterType::resonatorEven:
        case FilterType::resonatorOdd:
        {
            const auto& design = designs.harmonic.get (type == FilterType::resonatorOdd, cutoff, reso, sampleRate);
            runWithDrive (designs.drive.get (settings.drive), samples, numSamples,
                          [&] (float x) { return harmonicResonatorTick (section.harmonicResonator, design, x); });
            return true;
        }

        case FilterType::bypass:
        {
            // The identity step leaves only the drive; with the drive off the samples keep their
            // values.
            runWithDrive (designs.drive.get (settings.drive), samples, numSamples, [] (float x) { return x; });
            return true;
        }

        // Low pass and High pass are handled by the caller, while the delay resonator, amplitude
        // modulation, chorus and sample-and-hold end up here and go sample by sample.
        default:
            return false;
    }
}
} // namespace

// Filters numSamples samples in place with one set of settings, giving what standardSectionTick
// would give sample by sample. A control that moves within a buffer therefore has to be followed
// by splitting the buffer into pieces. All memory is carried in section, banks and chorus, so
// consecutive pieces join without a break.
void standardSectionBlock (FilterSectionState& section, const SectionBanks& banks, ChorusState* chorus,
                           float chorusPhaseOffset, const StandardSectionSettings& settings,
                           FilterDesignCache& designs, float* samples, int numSamples, double sampleRate) noexcept
{
    using Thudvane::FilterType;
    const auto type = (FilterType) settings.type;

    if (type != FilterType::lowpass && type != FilterType::highpass)
    {
        // The fallback loop relies on a false result meaning that no sample has been processed
        // yet; otherwise part of the run would be filtered twice.
        if (! otherSectionBlock (section, banks, settings, designs, samples, numSamples, sampleRate))
            for (int i = 0; i < numSamples; ++i)
                samples[i] = standardSectionTick (section, banks, chorus, chorusPhaseOffset, settings, designs,
                                                  samples[i], sampleRate);
        return;
    }

    // Low pass and High pass with the designs taken once: the steps of standardSectionTick per sample.
    const bool high = type == FilterType::highpass;
    const int mode = high ? svfHighpass : svfLowpass;
    const SvfCoefficients svf = designs.svf.get (settings.cutoff, settings.reso, sampleRate);
    const DriveDesign drive = designs.drive.get (settings.drive);
    const int width = settings.width;
    // Widths 1 and 3 have no one-pole stage, so its coefficient is not designed and the 0 is not
    // read.
    const float onePole = width == 0 || width == 2 ? designs.onePole.get (settings.cutoff, sampleRate) : 0.0f;
    // Working copies of the memories, written back after the loop.
    SvfState first = section.svf, second = section.svf2;
    float z = section.onePole;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i];
        // Runs for every width, including 0 where its output is unused, to keep its memory
        // following the signal. The second stage and the one-pole advance only in the widths that
        // use them.
        const float v = svfTick (first, svf, mode, x);
        float y;

        switch (width)
        {
            case 0:
            {
                const float low = onePoleTick (z, onePole, x);
                y = high ? x - low : low;
                break;
            }
            case 2:
            {
                const float low = onePoleTick (z, onePole, v);
                y = high ? v - low : low;
                break;
            }
            case 3:  y = svfTick (second, svf, mode, v); break;
            default: y = v; break;
        }

        samples[i] = applyDrive (drive, y);
    }

    // All three go back whatever the width was; a stage that did not run returns the value it had
    // before.
    section.svf = first;
    section.svf2 = second;
    section.onePole = z;
}

// Translates the Dual Filter's type numbers into FilterType values, which are ordered differently.
// Numbers outside the table give the low pass.
int filterTypeOfDualType (int dualType) noexcept
{
    using Thudvane::FilterType;
    // The position in this table is the Dual Filter's type number, for example 7 for the resonator
    // and 19 for the negative flanger. New types belong at the end, since an insertion would shift
    // the numbers after it. Bypass has no entry, so it cannot be chosen this way.
    static constexpr FilterType byDualType[] = {
        FilterType::lowpass,   FilterType::highpass,     FilterType::bandpass,      FilterType::notch,
        FilterType::peak,      FilterType::allpass,      FilterType::combPlus,      FilterType::resonator,
        FilterType::combMinus, FilterType::formant,      FilterType::am,            FilterType::phaserPlus,
        FilterType::diodeLowpass, FilterType::flangerPlus, FilterType::chorus,      FilterType::sampleAndHold,
        FilterType::resonatorEven, FilterType::resonatorOdd, FilterType::phaserMinus, FilterType::flangerMinus,
    };

    if (dualType < 0 || dualType >= (int) std::size (byDualType))
        return (int) FilterType::lowpass;
    return (int) byDualType[dualType];
}

// Runs the standard section on a state that owns its banks and chorus, with no chorus phase
// offset. The type is a Dual Filter number, and reso is a fraction while drive is a percentage.
float multiFilterTick (MultiFilterState& state, FilterDesignCache& designs, int type, int width, int count, float x,
                       float cutoff, float reso, float drive, double sampleRate) noexcept
{
    StandardSectionSettings settings;
    settings.type = filterTypeOfDualType (type);
    // Out-of-range widths go to the nearest end, so 7 runs as 3 rather than as the default slope.
    settings.width = std::clamp (width, 0, 3);
    settings.count = count;
    settings.cutoff = cutoff;
    settings.reso = reso;
    settings.drive = drive;

    // All three banks are supplied, so every type the table can return finds its memory.
    const SectionBanks banks { &state.comb, &state.flanger, &state.phaser };
    return guarded (standardSectionTick (state.section, banks, &state.chorus, 0.0f, settings, designs, x, sampleRate));
}

float multiFilterTick (MultiFilterState& state, int type, int width, int count, float x, float cutoff, float reso,
                       float drive, double sampleRate) noexcept
{
    // This cache lasts for one call, so the designs are worked out again for each sample. The
    // overload that takes a cache avoids that for a stream; the filter memory is in state either
    // way.
    FilterDesignCache designs;
    return multiFilterTick (state, designs, type, width, count, x, cutoff, reso, drive, sampleRate);
}

//==============================================================================
void PhatFilterStageState::prepare (double sampleRate)
{
    // Sizes the delay memory for the sample rate, so it has to run before the comb and resonator
    // types can sound: delayResonatorTick passes its input through while the line is empty.
    line.prepare (sampleRate);
    chorus.prepare (filterLineLength (sampleRate));
}

// Clears the signal memory but leaves designs alone, since coefficients depend on their inputs and
// not on past samples.
void PhatFilterStageState::reset() noexcept
{
    svf = {};
    peak = {};
    // Cleared through its own reset rather than by assigning an empty state, which would give up
    // the length set in prepare.
    line.reset();
    damping = 0.0f;
    ringPhase = 0.0f;
    allpass = {};
    formant = {};
    amPhase = 0.0f;
    flanger = {};
    phaser = {};
    chorus.reset();
    sampleHold.reset();
    harmonicResonator = {};
}

// Clears only the delay line, the flanger bank and the phaser chain. The other filter memories,
// the oscillator phases, the chorus and the sample-and-hold carry on.
void PhatFilterStageState::clearNoteRecords() noexcept
{
    line.reset();
    flanger = {};
    phaser = {};
}

// Runs one sample through the stage and mixes it with the input. Here drive is a fraction 0..1,
// unlike the percentage in StandardSectionSettings, while mixPercent runs 0..100. Drive saturates
// only the low, band and high pass; the peak, comb and sample-and-hold types use it as another
// control, and the remaining types ignore it.
float phatFilterTick (PhatFilterStageState& state, int type, int count, float x, float cutoff, float reso, float drive,
                      float mixPercent, double sampleRate) noexcept
{
    using Thudvane::PhatFilterType;
    auto& designs = state.designs;
    const float rc = unitClamp (reso);
    const float driveFraction = unitClamp (drive);
    // Reads count as a 0..1 control for the resonator types: 12 or less gives 0, 54 gives 0.5 and
    // 96 or more gives 1. The phaser and flanger take count as a number of stages instead.
    const float rangeNorm = unitClamp ((float) (count - 12) / 84.0f);
    const auto phatType = (PhatFilterType) type;
    float y;

    switch (phatType)
    {
        case PhatFilterType::lowpass:
        case PhatFilterType::bandpass:
        case PhatFilterType::highpass:
        {
            const int mode = phatType == PhatFilterType::lowpass    ? svfLowpass
                             : phatType == PhatFilterType::bandpass ? svfBandpass
                                                                    : svfHighpass;
            y = svfTick (state.svf, designs.svf.get (cutoff, rc, sampleRate), mode, x);
            // The drive design expects a percentage, hence the factor of 100.
            y = applyDrive (designs.drive.get (drive * 100.0f), y);
            break;
        }

        case PhatFilterType::notch:
            y = svfTick (state.svf, designs.svf.get (cutoff, rc, sampleRate), svfNotch, x);
            break;

        case PhatFilterType::peak:
        {
            // The drive control sets the width: Q 12.5 at drive 0 down to 0.5 at drive 1.
            const float quality = std::min (100.0f, 0.5f + 12.0f * (1.0f - driveFraction));
            // The gain follows the clamped resonance: 0.5 is flat and the ends are -18 and +18 dB.
            y = biquadTick (state.peak, designs.biquad.peaking (cutoff, (rc - 0.5f) * 36.0f, quality, sampleRate), x);
            break;
        }

        case PhatFilterType::combPlus:
        case PhatFilterType::combMinus:
        {
            // The line keeps the undamped comb; the damping sits outside the loop.
            const float feedback = pickSign (phatType == PhatFilterType::combPlus, 0.97f) * rc;
            // The sign sits in the feedback: positive reinforces multiples of the cutoff, negative
            // the frequencies halfway between them.
            y = delayResonatorTick (state.line, x, cutoff, feedback, sampleRate);
            // The damping filter closes as drive rises, from 19200 Hz at 0 through 9700 Hz at 0.5
            // to 200 Hz at 1. Its output is not fed back, so the decay of the comb does not depend
            // on it.
            y = onePoleTick (state.damping, designs.onePole.get (200.0f + 19000.0f * (1.0f - driveFraction), sampleRate),
                             y);
            break;
        }

        case PhatFilterType::allpass:
            y = biquadTick (state.allpass, designs.biquad.allpass (cutoff, baseQuality (rc), sampleRate), x);
            break;

        case PhatFilterType::resonator:
            // Feedback follows count, not resonance: count 54 gives 0.3 + 0.67 * 0.5 = 0.635.
            y = delayResonatorTick (state.line, x, cutoff, 0.3f + 0.67f * rangeNorm, sampleRate);
            break;

        case PhatFilterType::formant:
            y = formantTick (state.formant, designs.formant.get (cachedVowel (designs, cutoff), rc, sampleRate), x);
            break;

        case PhatFilterType::am:
            y = amTick (state.amPhase, x, cutoff, rc, sampleRate);
            break;

        case PhatFilterType::diodeLowpass:
            // Shares state.svf with the low, band, high pass and notch, so switching among them
            // carries the memory over.
            y = diodeLowpassTick (state.svf, designs.svf.get (cutoff, rc, sampleRate), rc, x);
            break;

        case PhatFilterType::phaserPlus:
        case PhatFilterType::phaserMinus:
            y = phaserTick (state.phaser, designs.phaser.get (count, cutoff, rc, sampleRate),
                            phatType == PhatFilterType::phaserPlus, x);
            break;

        case PhatFilterType::flangerPlus:
        case PhatFilterType::flangerMinus:
            y = peakBankTick (state.flanger,
                              designs.bank.get (count, phatType == PhatFilterType::flangerPlus, true, cutoff, rc,
                                                sampleRate),
                              x);
            break;

        case PhatFilterType::chorus:
            y = processChorusVoice (state.chorus, x, cachedChorusRate (designs, cutoff), 100.0f * rc, 100.0f, 0.0f,
                                    sampleRate);
            break;

        case PhatFilterType::sampleAndHold:
        {
            // Drive picks the rate, from 0.2 Hz at 0 to 20 Hz at 1, and the hold's own filter
            // memory is used.
            const float f = sampleHoldCutoff (state.sampleHold, cutoff, 0.2f + 19.8f * driveFraction, sampleRate);
            y = svfTick (state.sampleHold.svf, designs.svf.get (f, rc, sampleRate), svfLowpass, x);
            break;
        }

        case PhatFilterType::resonatorEven:
        case PhatFilterType::resonatorOdd:
            // The amount that opens the bands comes from count here, while the standard section
            // takes it from the resonance.
            y = harmonicResonatorTick (
                state.harmonicResonator,
                designs.harmonic.get (phatType == PhatFilterType::resonatorOdd, cutoff, rangeNorm, sampleRate), x);
            break;

        case PhatFilterType::ringMod:
        // Unknown type numbers also run as the ring modulator.
        default:
        {
            // Resonance 0 is ring modulation by a sine at the cutoff, 1 is tremolo between 0 and 1.
            const float s = Dsp::approxSinNear (kTwoPi * state.ringPhase);
            // ringPhase counts cycles from 0 to 1, not radians as amPhase does. Subtracting the
            // floor wraps any step size, even one of more than a cycle.
            const float next = state.ringPhase + cutoff / (float) sampleRate;
            state.ringPhase = next - std::floor (next);
            // Resonance crossfades the two modulators: at 0.5 the factor is 0.5 * s + 0.25 * (s +
            // 1) = 0.75 * s + 0.25, which swings between -0.5 and 1.
            y = x * ((1.0f - rc) * s + rc * 0.5f * (s + 1.0f));
            break;
        }
    }

    // Mix 0 returns the input, yet the filter above has still run, so its memory is up to date
    // when the mix is raised.
    const float m = mixPercent < 0.0f ? 0.0f : std::min (mixPercent, 100.0f) * 0.01f;
    return guarded ((1.0f - m) * x + m * y);
}
