/*
 * Turns filter controls into coefficients, keeps those coefficients between samples and applies
 * them to the signal. The design functions do the trigonometry and hold no memory; the tick
 * functions advance a state by one sample using a finished design; the cache classes sit between
 * them and redesign when an input changes. Because state and design are separate, a control can
 * move while the filter keeps its memory. The overloads that take raw controls design and tick in
 * a single call. The delay resonator must be prepared before it has any effect.
 */
#include "FilterSections.h"
#include "ApproxMath.h"
#include "FilterSectionSupport.h"

#include "parameters/ModuleTypes.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace FilterSectionSupport;

constexpr float kPi = 3.14159265358979323846f;

// Quality caps of the bandwidth denominator.
constexpr float kPeakingQualityCap = 100.0f;
constexpr float kAllpassQualityCap = 24.0f;

// 2 * min(Q, cap), or 0.2 when Q is below 0.1.
float bandwidthDenominator (float quality, float cap) noexcept
{
    // The floor joins the formula without a step, since 2 * 0.1 = 0.2, and keeps alpha finite at
    // quality 0. With a cap of 24, a quality of 30 gives 48.
    return quality < 0.1f ? 0.2f : 2.0f * std::min (quality, cap);
}

// The cache keys are 32-bit words, so a double sample rate is split in two and compared in full.
uint32_t lowBitsOf (double v) noexcept { return (uint32_t) std::bit_cast<uint64_t> (v); }
uint32_t highBitsOf (double v) noexcept { return (uint32_t) (std::bit_cast<uint64_t> (v) >> 32); }
} // namespace

//==============================================================================
float effectiveFrequency (float hz, double sampleRate) noexcept
{
    if (hz < 20.0f)
        return 20.0f;
    // Staying below half the sample rate keeps the tangent in designSvf finite and positive. At 48
    // kHz the limit is 23520 Hz.
    return std::min (hz, (float) (0.49 * sampleRate));
}

float formantVowelFromCutoff (float cutoffHz) noexcept
{
    // Three decades from 20 Hz map to 0..1, so about 632 Hz gives 0.5. Cutoffs above 20 kHz go
    // past 1 here and are clamped in formantFrequencies.
    return std::log10 (std::max (cutoffHz, 20.0f) / 20.0f) / 3.0f;
}

float chorusRateFromCutoff (float cutoffHz) noexcept
{
    // The same three-decade scale, clamped, spans 0.02 to 10 Hz; 632 Hz gives about 5 Hz.
    return 0.02f + 9.98f * std::clamp (std::log10 (std::max (cutoffHz, 20.0f) / 20.0f) / 3.0f, 0.0f, 1.0f);
}

void formantFrequencies (float vowel, float& f1, float& f2, float& f3) noexcept
{
    // Five vowel rows leave four gaps to interpolate across: vowel 0.6 gives p = 2.4, which is row
    // 2 moved 40 % of the way to row 3.
    const float p = unitClamp (vowel) * 4.0f;
    const int i = (int) p;
    // At vowel 1, i is 4 and j stays 4 as well, so the last row is returned and nothing past the
    // table is read.
    const int j = std::min (i, 3) + 1;
    const float frac = p - (float) i;

    float* out[3] = { &f1, &f2, &f3 };
    for (int n = 0; n < 3; ++n)
        *out[n] = kFormantVowelTable[i][n] + (kFormantVowelTable[j][n] - kFormantVowelTable[i][n]) * frac;
}

size_t filterLineLength (double sampleRate) noexcept
{
    // 50 ms is one period of 20 Hz, the lowest frequency delayResonatorTick uses. The four extra
    // samples keep that period below its limit of length - 2: at 48 kHz, 2400 against 2402. A rate
    // of zero or less gives a line of 4, as a negative value must not be cast to size_t.
    const double seconds = 0.05 * sampleRate;
    return (seconds > 0.0 ? (size_t) seconds : 0) + 4;
}

//==============================================================================
void DelayResonatorState::prepare (double sampleRate)
{
    line.allocate (filterLineLength (sampleRate));
    // A new line may be shorter than the old one, so the old index could lie beyond its end.
    writeIndex = 0;
}

void FilterSectionState::reset() noexcept
{
    svf = {};
    onePole = 0.0f;
    svf2 = {};
    peak = {};
    allpass = {};
    // The resonator resets itself so that its line keeps its prepared length.
    resonator.reset();
    formant = {};
    amPhase = 0.0f;
    sampleHold.reset();
    harmonicResonator = {};
}

void MultiFilterState::prepare (double sampleRate)
{
    // Only the delay resonator and the chorus need sizing by sample rate; the banks need no
    // preparation.
    section.prepare (sampleRate);
    chorus.prepare (filterLineLength (sampleRate));
}

void MultiFilterState::reset() noexcept
{
    section.reset();
    chorus.reset();
    comb = {};
    flanger = {};
    phaser = {};
}

//==============================================================================
SvfCoefficients designSvf (float cutoff, float reso, double sampleRate) noexcept
{
    const float f = effectiveFrequency (cutoff, sampleRate);
    // The tangent corrects for the frequency warping of the trapezoidal integrators, so the cutoff
    // lands where asked. At a quarter of the sample rate g is 1.
    const float g = std::tan (kPi * f / (float) sampleRate);

    SvfCoefficients c;
    c.k = 1.0f / baseQuality (reso);
    // Solves the loop in advance, so svfTick needs no delay in its feedback path. With g = 1 and k
    // = 1, a1, a2 and a3 are all 1/3.
    c.a1 = 1.0f / (1.0f + g * (g + c.k));
    c.a2 = g * c.a1;
    c.a3 = g * c.a2;
    return c;
}

float onePoleCoefficient (float cutoff, double sampleRate) noexcept
{
    const auto ratio = (float) ((double) cutoff / sampleRate);
    if (ratio < 0.0001f)
        return 0.9993719f; // the formula's value at 0.0001, so very low cutoffs never reach a = 1
    // The pole for the given cutoff: 1 kHz at 48 kHz gives exp(-0.131), about 0.877. The cap holds
    // cutoffs near or above half the sample rate at 0.49.
    return std::exp (-kTwoPi * std::min (ratio, 0.49f));
}

BiquadCoefficients designPeakingBiquad (float frequency, float gainDb, float quality, double sampleRate) noexcept
{
    const float w0 = kTwoPi * effectiveFrequency (frequency, sampleRate) / (float) sampleRate;
    const float alpha = std::sin (w0) / bandwidthDenominator (quality, kPeakingQualityCap);
    // Dividing by 40 gives the square root of the gain, because a enters both numerator and
    // denominator: 12 dB gives a of about 2 and a gain of about 4 at the centre. At 0 dB a is 1,
    // both sides match and the filter passes its input unchanged.
    const float a = std::pow (10.0f, gainDb / 40.0f);
    const float norm = 1.0f + alpha / a;

    BiquadCoefficients c;
    c.b0 = (1.0f + alpha * a) / norm;
    c.b1 = -2.0f * std::cos (w0) / norm;
    c.b2 = (1.0f - alpha * a) / norm;
    c.a1 = c.b1;
    c.a2 = (1.0f - alpha / a) / norm;
    return c;
}

BiquadCoefficients designAllpassBiquad (float frequency, float quality, double sampleRate) noexcept
{
    const float w0 = kTwoPi * effectiveFrequency (frequency, sampleRate) / (float) sampleRate;
    const float alpha = std::sin (w0) / bandwidthDenominator (quality, kAllpassQualityCap);
    const float norm = 1.0f + alpha;

    BiquadCoefficients c;
    // The numerator is the denominator in reverse order, which makes the gain 1 at every frequency
    // and leaves only a phase shift. b2 is norm / norm, hence the plain 1.
    c.b0 = (1.0f - alpha) / norm;
    c.b1 = -2.0f * std::cos (w0) / norm;
    c.b2 = 1.0f;
    c.a1 = c.b1;
    c.a2 = c.b0;
    return c;
}

DriveDesign designDrive (float drivePercent) noexcept
{
    DriveDesign drive;
    // A drive of 50 gives amount 0.5 and gain 3. The gain is at least 1, so tanhOfGain, which
    // applyDrive divides by, is not 0.
    drive.amount = drivePercent < 0.0f ? 0.0f : std::min (drivePercent, 100.0f) * 0.01f;
    drive.gain = 1.0f + 4.0f * drive.amount;
    drive.tanhOfGain = std::tanh (drive.gain);
    return drive;
}

void designPeakBank (PeakBankDesign& design, int count, bool positive, bool halfStep, float baseFrequency, float reso,
                     double sampleRate) noexcept
{
    const int n = std::clamp (count, 1, kMaxFilterPartials);
    const float rc = std::min (reso, 1.0f);
    // Resonance 0.5 gives 18 dB and a quality scale of 16. The negative types turn the same depth
    // into cuts. A negative resonance gets the values of resonance 0.
    const float depthDb = pickSign (positive, reso < 0.0f ? 6.0f : 6.0f + 24.0f * rc);
    const float qScale = reso < 0.0f ? 2.0f : 2.0f + 28.0f * rc;
    const auto limit = (float) (0.49 * sampleRate);

    // Only the first activeBands entries are valid afterwards; later ones may still hold a
    // previous design.
    design.activeBands = 0;

    for (int i = 0; i < n; ++i)
    {
        const float multiplier = halfStep ? (float) i + 0.5f : (float) i + 1.0f;
        const float frequency = baseFrequency * multiplier;
        // Stopping matters because designPeakingBiquad would clamp the frequency and pile the
        // remaining bands up at the limit. With a 5 kHz base at 48 kHz and whole steps, 5, 10, 15
        // and 20 kHz remain and 25 kHz ends the loop.
        if (frequency >= limit)
            break;

        // The top 40 % of the bands fade to 0.55 of the depth so the bank does not end in a wall.
        const float t = n < 2 ? 0.0f : (float) i / (float) (n - 1);
        // With 11 bands, band 8 has t = 0.8 and weight 1 - 0.2 * 1.125 = 0.775, and the last has
        // 0.55. The fade counts the requested bands, including those cut off at the limit.
        const float weight = t > 0.6f ? 1.0f - (t - 0.6f) * 1.125f : 1.0f;

        // Q grows with the multiplier, so every band has the same bandwidth in Hz.
        design.bands[design.activeBands++] =
            designPeakingBiquad (frequency, weight * depthDb, multiplier * qScale, sampleRate);
    }
}

PhaserDesign designPhaser (int count, float cutoff, float reso, double sampleRate) noexcept
{
    const float rc = std::min (reso, 1.0f);

    PhaserDesign design;
    design.sections = std::clamp (count, 1, kMaxFilterPartials);
    // An allpass chain has gain 1, so feedback of at most 0.9 keeps the loop decaying.
    design.feedback = reso < 0.0f ? 0.0f : 0.9f * rc;
    // All sections share this design, with quality from 0.5 to 4.5; only their memories differ.
    design.allpass = designAllpassBiquad (cutoff, reso < 0.0f ? 0.5f : 0.5f + 4.0f * rc, sampleRate);
    return design;
}

HarmonicResonatorDesign designHarmonicResonator (bool odd, float baseFrequency, float amount, double sampleRate) noexcept
{
    constexpr float quality = 8.0f;
    const float a = 7.0f * amount;
    const float* multipliers = odd ? kHarmonicOddMultipliers : kHarmonicEvenMultipliers;

    HarmonicResonatorDesign design;
    design.bands[0] = designPeakingBiquad (baseFrequency, kHarmonicFundamentalGainDb, quality, sampleRate);

    // The upper bands open one after another as the amount rises over sevenths.
    for (int b = 1; b < kHarmonicResonatorBands; ++b)
    {
        // Amount 0.5 gives a = 3.5: upper bands 1 to 3 are at full gain, band 4 at half its
        // decibels, and any later one at 0 dB, where it passes the signal unchanged.
        const float gainDb = kHarmonicBandMaxGainDb[b - 1] * std::clamp (a - (float) (b - 1), 0.0f, 1.0f);
        design.bands[b] = designPeakingBiquad (baseFrequency * multipliers[b - 1], gainDb, quality, sampleRate);
    }

    return design;
}

FormantDesign designFormant (float vowel, float reso, double sampleRate) noexcept
{
    float f1, f2, f3;
    formantFrequencies (vowel, f1, f2, f3);

    const float rr = unitClamp (reso);
    // Resonance sharpens and raises the formants together: the first goes from quality 4 and 12 dB
    // to quality 34 and 19.2 dB. The higher formants are broader and weaker in fixed proportion.
    const float q1 = 4.0f + 30.0f * rr;
    const float level = 1.0f + 0.6f * rr;

    FormantDesign design;
    design.bands[0] = designPeakingBiquad (f1, 12.0f * level, q1, sampleRate);
    design.bands[1] = designPeakingBiquad (f2, 8.0f * level, 0.8f * q1, sampleRate);
    design.bands[2] = designPeakingBiquad (f3, 4.0f * level, 0.6f * q1, sampleRate);
    return design;
}

//==============================================================================
float svfTick (SvfState& state, const SvfCoefficients& c, int mode, float x) noexcept
{
    // An unknown mode passes the input and leaves the memory as it was.
    if (mode < svfLowpass || mode > svfNotch)
        return x;

    // band and low are both worked out from the old ic1 and ic2, so the two updates have to come
    // after them. Each update, twice the output minus the old value, is the trapezoidal
    // integrator's step.
    const float t = x - state.ic2;
    const float band = c.a1 * state.ic1 + c.a2 * t;
    const float low = state.ic2 + c.a2 * state.ic1 + c.a3 * t;
    state.ic1 = 2.0f * band - state.ic1;
    state.ic2 = 2.0f * low - state.ic2;

    switch (mode)
    {
        case svfLowpass:  return low;
        case svfHighpass: return x - c.k * band - low;
        case svfBandpass: return band; // gain Q0 at the centre, not normalised
        // Notch: the sum of the low pass and high pass outputs, in which low cancels.
        default:          return x - c.k * band;
    }
}

float onePoleTick (float& z, float a, float x) noexcept
{
    // The weights add up to 1, so a constant input settles at its own level. The guard comes
    // before the value is stored, as z feeds the next sample.
    const float y = guarded ((1.0f - a) * x + a * z);
    z = y;
    return y;
}

float applyDrive (const DriveDesign& drive, float y) noexcept
{
    const float d = drive.amount;
    if (d <= 0.0001f)
        return y;
    // Blends the clean signal with a saturated one. Dividing by tanhOfGain brings an input of 1
    // back to about 1 at any drive.
    return guarded ((1.0f - d) * y + d * Dsp::approxTanh (drive.gain * y) / drive.tanhOfGain);
}

float peakBankTick (PeakBankState& state, const PeakBankDesign& design, float x) noexcept
{
    float y = x;
    // The bands run in series, so their gains multiply. With no active bands the input comes back
    // unchanged.
    for (int i = 0; i < design.activeBands; ++i)
        y = biquadTick (state.bands[i], design.bands[i], y);
    return y;
}

float phaserTick (PhaserChainState& state, const PhaserDesign& design, bool positive, float x) noexcept
{
    // Feedback is the chain's output from the previous sample, which gives the loop its one-sample
    // delay.
    float u = x + design.feedback * state.feedback;
    for (int i = 0; i < design.sections; ++i)
        u = biquadTick (state.sections[i], design.allpass, u);

    // Stored before the sign is applied, so positive and negative phasers have the same loop and
    // differ only in the mix, where their notches and peaks trade places.
    state.feedback = u;
    return guarded (0.5f * x + 0.5f * pickSign (positive, u));
}

float harmonicResonatorTick (HarmonicResonatorState& state, const HarmonicResonatorDesign& design, float x) noexcept
{
    float y = x;
    for (int b = 0; b < kHarmonicResonatorBands; ++b)
        y = biquadTick (state.bands[b], design.bands[b], y);
    return y;
}

float formantTick (FormantState& state, const FormantDesign& design, float x) noexcept
{
    // The formants run in parallel from the same input. Each peaking band passes the rest of the
    // spectrum at gain 1, so away from the peaks the sum is 3 * 0.4 = 1.2 times the input.
    const float y1 = biquadTick (state.bands[0], design.bands[0], x);
    const float y2 = biquadTick (state.bands[1], design.bands[1], x);
    const float y3 = biquadTick (state.bands[2], design.bands[2], x);
    return guarded (0.4f * (y1 + y2 + y3));
}

float diodeLowpassTick (SvfState& state, const SvfCoefficients& c, float reso, float x) noexcept
{
    const float rr = unitClamp (reso);
    const float y = svfTick (state, c, svfLowpass, x);
    const float v = (1.0f + 3.0f * rr) * y;

    // Soft on the positive side, clipped at -0.85 on the negative side, like a diode ladder.
    const float t = v >= 0.0f ? Dsp::approxTanh (1.2f * v) : 0.85f * std::clamp (2.2f * v, -1.0f, 1.0f);
    // Dividing by the drive gain undoes the boost in v. With y = -0.5 and resonance 1, v is -2, t
    // is -0.85 and the result is -0.15 - 0.149, about -0.299.
    return 0.3f * y + 0.7f * t / std::max (1.0f, 1.0f + 3.0f * rr);
}

//==============================================================================
float svfTick (SvfState& state, int mode, float x, float cutoff, float reso, double sampleRate) noexcept
{
    // Checked here as well as in the tick, so an unknown mode does not pay for the design.
    if (mode < svfLowpass || mode > svfNotch)
        return x;
    return svfTick (state, designSvf (cutoff, reso, sampleRate), mode, x);
}

float onePoleLowpass (float& z, float x, float cutoff, double sampleRate) noexcept
{
    return onePoleTick (z, onePoleCoefficient (cutoff, sampleRate), x);
}

float peakingBiquadTick (BiquadState& state, float x, float frequency, float gainDb, float quality,
                         double sampleRate) noexcept
{
    return biquadTick (state, designPeakingBiquad (frequency, gainDb, quality, sampleRate), x);
}

float allpassBiquadTick (BiquadState& state, float x, float frequency, float quality, double sampleRate) noexcept
{
    return biquadTick (state, designAllpassBiquad (frequency, quality, sampleRate), x);
}

float filterDriveStage (float y, float drivePercent) noexcept
{
    return applyDrive (designDrive (drivePercent), y);
}

float peakBankTick (PeakBankState& state, int count, bool positive, bool halfStep, float x, float baseFrequency,
                    float reso, double sampleRate) noexcept
{
    PeakBankDesign design;
    // Redesigns every band on each call; the cached design avoids this cost for steady controls.
    designPeakBank (design, count, positive, halfStep, baseFrequency, reso, sampleRate);
    return peakBankTick (state, design, x);
}

float harmonicResonatorTick (HarmonicResonatorState& state, bool odd, float x, float baseFrequency, float amount,
                             double sampleRate) noexcept
{
    return harmonicResonatorTick (state, designHarmonicResonator (odd, baseFrequency, amount, sampleRate), x);
}

float formantTick (FormantState& state, float x, float vowel, float reso, double sampleRate) noexcept
{
    return formantTick (state, designFormant (vowel, reso, sampleRate), x);
}

float amTick (float& phase, float x, float rateHz, float depth, double sampleRate) noexcept
{
    const float d = std::clamp (depth, 0.0f, 1.0f);
    // The gain swings between 1 - d and 1: depth 0 leaves the input alone and depth 1 reaches
    // silence once per cycle.
    const float out = x * (d * (0.5f * Dsp::approxSinNear (phase) + 0.5f) + (1.0f - d));

    phase += std::max (rateHz, 0.01f) * kTwoPi / (float) sampleRate;
    // The phase is in radians, and one subtraction is enough as long as the rate stays below the
    // sample rate.
    if (phase > kTwoPi)
        phase -= kTwoPi;

    return guarded (out);
}

float phaserTick (PhaserChainState& state, int count, bool positive, float x, float cutoff, float reso,
                  double sampleRate) noexcept
{
    return phaserTick (state, designPhaser (count, cutoff, reso, sampleRate), positive, x);
}

float delayResonatorTick (DelayResonatorState& state, float x, float cutoff, float feedback, double sampleRate) noexcept
{
    // A line that has not been prepared has length 0; returning here avoids a wrap loop that could
    // not finish.
    const auto length = (int) state.line.size();
    if (length == 0)
        return x;

    // One period of the cutoff frequency, at least one sample and at most the line.
    const float period = (float) sampleRate / (cutoff > 20.0f ? cutoff : 20.0f);
    // A 1 kHz cutoff at 48 kHz gives 48 samples. The upper limit keeps both interpolation points
    // within samples already written.
    const float delay = period < 1.0f ? 1.0f : (period < (float) (length - 2) ? period : (float) (length - 2));

    float position = (float) state.writeIndex - delay;
    while (position < 0.0f)
        position += (float) length;

    int i = (int) position;
    const float frac = position - (float) i;
    // Adding the length to a tiny negative position can round to exactly the length, which this
    // brings back to 0.
    if (i >= length)
        i -= length;

    // i and the write index lie within the line, so stepping past the end wraps to 0 (no division).
    const int next = i + 1 < length ? i + 1 : 0;
    const float tap = (1.0f - frac) * state.line[(size_t) i] + frac * state.line[(size_t) next];
    // The interpolated tap is no larger than the samples it lies between, so feedback within 0.97
    // makes the echoes die away.
    const float y = guarded (x + std::clamp (feedback, -0.97f, 0.97f) * tap);

    // Written after the tap is read, so a delay of one sample reads the previous output and not
    // the slot being replaced.
    state.line.write ((size_t) state.writeIndex, y);
    state.writeIndex = state.writeIndex + 1 < length ? state.writeIndex + 1 : 0;
    return y;
}

float sampleHoldFilterTick (SampleHoldFilterState& state, float x, float cutoff, float reso, float rateHz,
                            double sampleRate) noexcept
{
    // The hold advances first, so a new random cutoff takes effect on the same sample.
    const float f = sampleHoldCutoff (state, cutoff, rateHz, sampleRate);
    return svfTick (state.svf, svfLowpass, x, f, unitClamp (reso), sampleRate);
}

//==============================================================================
const SvfCoefficients& SvfDesignCache::get (float cutoff, float reso, double sampleRate) noexcept
{
    // Inputs are compared as bit patterns, so a NaN matches itself and does not force a redesign
    // on each sample. The returned reference is to the cache's single design, which the next
    // change overwrites.
    if (inputs.changed ({ bitsOf (cutoff), bitsOf (reso), lowBitsOf (sampleRate), highBitsOf (sampleRate) }))
        coefficients = designSvf (cutoff, reso, sampleRate);
    return coefficients;
}

float OnePoleDesignCache::get (float cutoff, double sampleRate) noexcept
{
    if (inputs.changed ({ bitsOf (cutoff), lowBitsOf (sampleRate), highBitsOf (sampleRate) }))
        a = onePoleCoefficient (cutoff, sampleRate);
    return a;
}

const BiquadCoefficients& BiquadDesignCache::peaking (float frequency, float gainDb, float quality,
                                                      double sampleRate) noexcept
{
    // The leading 0 marks a peaking design and the 1 in allpass an allpass one. Without it, equal
    // numbers could return the other kind's coefficients, as both share one slot.
    if (inputs.changed ({ 0u, bitsOf (frequency), bitsOf (gainDb), bitsOf (quality), lowBitsOf (sampleRate),
                          highBitsOf (sampleRate) }))
        coefficients = designPeakingBiquad (frequency, gainDb, quality, sampleRate);
    return coefficients;
}

const BiquadCoefficients& BiquadDesignCache::allpass (float frequency, float quality, double sampleRate) noexcept
{
    // The 0 in third place stands where the peaking key has its gain, so both keys have the same
    // layout.
    if (inputs.changed ({ 1u, bitsOf (frequency), 0u, bitsOf (quality), lowBitsOf (sampleRate),
                          highBitsOf (sampleRate) }))
        coefficients = designAllpassBiquad (frequency, quality, sampleRate);
    return coefficients;
}

const DriveDesign& DriveDesignCache::get (float drivePercent) noexcept
{
    if (inputs.changed ({ bitsOf (drivePercent) }))
        design = designDrive (drivePercent);
    return design;
}

const PeakBankDesign& PeakBankDesignCache::get (int count, bool positive, bool halfStep, float baseFrequency,
                                                float reso, double sampleRate) noexcept
{
    // Two flags share one word: bit 0 for the sign and bit 1 for half steps, so a negative flanger
    // is 2. The design is rebuilt in place, without copying the bands.
    if (inputs.changed ({ (uint32_t) count, (positive ? 1u : 0u) | (halfStep ? 2u : 0u), bitsOf (baseFrequency),
                          bitsOf (reso), lowBitsOf (sampleRate), highBitsOf (sampleRate) }))
        designPeakBank (design, count, positive, halfStep, baseFrequency, reso, sampleRate);
    return design;
}

const PhaserDesign& PhaserDesignCache::get (int count, float cutoff, float reso, double sampleRate) noexcept
{
    // The key takes count before clamping, so two counts beyond the limit cause a redesign with an
    // equal result.
    if (inputs.changed ({ (uint32_t) count, bitsOf (cutoff), bitsOf (reso), lowBitsOf (sampleRate),
                          highBitsOf (sampleRate) }))
        design = designPhaser (count, cutoff, reso, sampleRate);
    return design;
}

const HarmonicResonatorDesign& HarmonicResonatorDesignCache::get (bool odd, float baseFrequency, float amount,
                                                                  double sampleRate) noexcept
{
    if (inputs.changed ({ odd ? 1u : 0u, bitsOf (baseFrequency), bitsOf (amount), lowBitsOf (sampleRate),
                          highBitsOf (sampleRate) }))
        design = designHarmonicResonator (odd, baseFrequency, amount, sampleRate);
    return design;
}

const FormantDesign& FormantDesignCache::get (float vowel, float reso, double sampleRate) noexcept
{
    // The vowel arrives already converted from the cutoff; cachedVowel spares that logarithm in
    // the same way.
    if (inputs.changed ({ bitsOf (vowel), bitsOf (reso), lowBitsOf (sampleRate), highBitsOf (sampleRate) }))
        design = designFormant (vowel, reso, sampleRate);
    return design;
}
