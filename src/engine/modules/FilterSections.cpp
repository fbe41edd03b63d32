#include "FilterSections.h"
#include "ApproxMath.h"

#include "parameters/ModuleTypes.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 6.28318530717958647692f;

// Quality caps of the bandwidth denominator.
constexpr float kPeakingQualityCap = 100.0f;
constexpr float kAllpassQualityCap = 24.0f;

// Clamps to 0..1 with NaN giving 0, for values that pick table entries.
float unitClamp (float v) noexcept
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// 2 * min(Q, cap), or 0.2 when Q is below 0.1.
float bandwidthDenominator (float quality, float cap) noexcept
{
    return quality < 0.1f ? 0.2f : 2.0f * std::min (quality, cap);
}

uint32_t bitsOf (float v) noexcept { return std::bit_cast<uint32_t> (v); }
uint32_t lowBitsOf (double v) noexcept { return (uint32_t) std::bit_cast<uint64_t> (v); }
uint32_t highBitsOf (double v) noexcept { return (uint32_t) (std::bit_cast<uint64_t> (v) >> 32); }

float pickSign (bool positive, float v) noexcept { return positive ? v : -v; }

float cachedVowel (FilterDesignCache& designs, float cutoff) noexcept
{
    if (designs.vowelCutoff.changed ({ bitsOf (cutoff) }))
        designs.vowel = formantVowelFromCutoff (cutoff);
    return designs.vowel;
}

float cachedChorusRate (FilterDesignCache& designs, float cutoff) noexcept
{
    if (designs.chorusCutoff.changed ({ bitsOf (cutoff) }))
        designs.chorusRate = chorusRateFromCutoff (cutoff);
    return designs.chorusRate;
}

// Advances the sample-and-hold's random hold and returns the cutoff it gives this sample.
float sampleHoldCutoff (SampleHoldFilterState& state, float cutoff, float rateHz, double sampleRate) noexcept
{
    if (state.countdown <= 0)
    {
        const float rate = rateHz > 0.05f ? rateHz : 0.05f;
        const int holdLength = std::max (1, (int) std::min ((float) sampleRate / rate, 2.0e9f));
        state.seed = state.seed * 1664525u + 1013904223u;
        state.multiplier = (float) (state.seed >> 8) * (1.0f / 16777216.0f) * 3.75f + 0.25f;
        state.countdown = holdLength - 1;
    }
    else
    {
        --state.countdown;
    }

    return std::clamp (cutoff * state.multiplier, 20.0f, 20000.0f);
}

float sampleHoldRateOfDrivePercent (float drivePercent) noexcept
{
    return drivePercent < 0.0f ? 0.2f : 0.2f + 0.198f * std::min (drivePercent, 100.0f);
}
} // namespace

//==============================================================================
float effectiveFrequency (float hz, double sampleRate) noexcept
{
    if (hz < 20.0f)
        return 20.0f;
    return std::min (hz, (float) (0.49 * sampleRate));
}

float formantVowelFromCutoff (float cutoffHz) noexcept
{
    return std::log10 (std::max (cutoffHz, 20.0f) / 20.0f) / 3.0f;
}

float chorusRateFromCutoff (float cutoffHz) noexcept
{
    return 0.02f + 9.98f * std::clamp (std::log10 (std::max (cutoffHz, 20.0f) / 20.0f) / 3.0f, 0.0f, 1.0f);
}

void formantFrequencies (float vowel, float& f1, float& f2, float& f3) noexcept
{
    const float p = unitClamp (vowel) * 4.0f;
    const int i = (int) p;
    const int j = std::min (i, 3) + 1;
    const float frac = p - (float) i;

    float* out[3] = { &f1, &f2, &f3 };
    for (int n = 0; n < 3; ++n)
        *out[n] = kFormantVowelTable[i][n] + (kFormantVowelTable[j][n] - kFormantVowelTable[i][n]) * frac;
}

size_t filterLineLength (double sampleRate) noexcept
{
    const double seconds = 0.05 * sampleRate;
    return (seconds > 0.0 ? (size_t) seconds : 0) + 4;
}

//==============================================================================
void DelayResonatorState::prepare (double sampleRate)
{
    line.allocate (filterLineLength (sampleRate));
    writeIndex = 0;
}

void FilterSectionState::reset() noexcept
{
    svf = {};
    onePole = 0.0f;
    svf2 = {};
    peak = {};
    allpass = {};
    resonator.reset();
    formant = {};
    amPhase = 0.0f;
    sampleHold.reset();
    harmonicResonator = {};
}

void MultiFilterState::prepare (double sampleRate)
{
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
    const float g = std::tan (kPi * f / (float) sampleRate);

    SvfCoefficients c;
    c.k = 1.0f / baseQuality (reso);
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
    return std::exp (-kTwoPi * std::min (ratio, 0.49f));
}

BiquadCoefficients designPeakingBiquad (float frequency, float gainDb, float quality, double sampleRate) noexcept
{
    const float w0 = kTwoPi * effectiveFrequency (frequency, sampleRate) / (float) sampleRate;
    const float alpha = std::sin (w0) / bandwidthDenominator (quality, kPeakingQualityCap);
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
    const float depthDb = pickSign (positive, reso < 0.0f ? 6.0f : 6.0f + 24.0f * rc);
    const float qScale = reso < 0.0f ? 2.0f : 2.0f + 28.0f * rc;
    const auto limit = (float) (0.49 * sampleRate);

    design.activeBands = 0;

    for (int i = 0; i < n; ++i)
    {
        const float multiplier = halfStep ? (float) i + 0.5f : (float) i + 1.0f;
        const float frequency = baseFrequency * multiplier;
        if (frequency >= limit)
            break;

        // The top 40 % of the bands fade to 0.55 of the depth so the bank does not end in a wall.
        const float t = n < 2 ? 0.0f : (float) i / (float) (n - 1);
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
    design.feedback = reso < 0.0f ? 0.0f : 0.9f * rc;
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
    if (mode < svfLowpass || mode > svfNotch)
        return x;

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
        default:          return x - c.k * band;
    }
}

float onePoleTick (float& z, float a, float x) noexcept
{
    const float y = guarded ((1.0f - a) * x + a * z);
    z = y;
    return y;
}

float applyDrive (const DriveDesign& drive, float y) noexcept
{
    const float d = drive.amount;
    if (d <= 0.0001f)
        return y;
    return guarded ((1.0f - d) * y + d * Dsp::approxTanh (drive.gain * y) / drive.tanhOfGain);
}

float peakBankTick (PeakBankState& state, const PeakBankDesign& design, float x) noexcept
{
    float y = x;
    for (int i = 0; i < design.activeBands; ++i)
        y = biquadTick (state.bands[i], design.bands[i], y);
    return y;
}

float phaserTick (PhaserChainState& state, const PhaserDesign& design, bool positive, float x) noexcept
{
    float u = x + design.feedback * state.feedback;
    for (int i = 0; i < design.sections; ++i)
        u = biquadTick (state.sections[i], design.allpass, u);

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
    return 0.3f * y + 0.7f * t / std::max (1.0f, 1.0f + 3.0f * rr);
}

//==============================================================================
float svfTick (SvfState& state, int mode, float x, float cutoff, float reso, double sampleRate) noexcept
{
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
    const float out = x * (d * (0.5f * Dsp::approxSinNear (phase) + 0.5f) + (1.0f - d));

    phase += std::max (rateHz, 0.01f) * kTwoPi / (float) sampleRate;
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
    const auto length = (int) state.line.size();
    if (length == 0)
        return x;

    // One period of the cutoff frequency, at least one sample and at most the line.
    const float period = (float) sampleRate / (cutoff > 20.0f ? cutoff : 20.0f);
    const float delay = period < 1.0f ? 1.0f : (period < (float) (length - 2) ? period : (float) (length - 2));

    float position = (float) state.writeIndex - delay;
    while (position < 0.0f)
        position += (float) length;

    int i = (int) position;
    const float frac = position - (float) i;
    if (i >= length)
        i -= length;

    // i and the write index lie within the line, so stepping past the end wraps to 0 (no division).
    const int next = i + 1 < length ? i + 1 : 0;
    const float tap = (1.0f - frac) * state.line[(size_t) i] + frac * state.line[(size_t) next];
    const float y = guarded (x + std::clamp (feedback, -0.97f, 0.97f) * tap);

    state.line.write ((size_t) state.writeIndex, y);
    state.writeIndex = state.writeIndex + 1 < length ? state.writeIndex + 1 : 0;
    return y;
}

float sampleHoldFilterTick (SampleHoldFilterState& state, float x, float cutoff, float reso, float rateHz,
                            double sampleRate) noexcept
{
    const float f = sampleHoldCutoff (state, cutoff, rateHz, sampleRate);
    return svfTick (state.svf, svfLowpass, x, f, unitClamp (reso), sampleRate);
}

//==============================================================================
const SvfCoefficients& SvfDesignCache::get (float cutoff, float reso, double sampleRate) noexcept
{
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
    if (inputs.changed ({ 0u, bitsOf (frequency), bitsOf (gainDb), bitsOf (quality), lowBitsOf (sampleRate),
                          highBitsOf (sampleRate) }))
        coefficients = designPeakingBiquad (frequency, gainDb, quality, sampleRate);
    return coefficients;
}

const BiquadCoefficients& BiquadDesignCache::allpass (float frequency, float quality, double sampleRate) noexcept
{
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
    if (inputs.changed ({ (uint32_t) count, (positive ? 1u : 0u) | (halfStep ? 2u : 0u), bitsOf (baseFrequency),
                          bitsOf (reso), lowBitsOf (sampleRate), highBitsOf (sampleRate) }))
        designPeakBank (design, count, positive, halfStep, baseFrequency, reso, sampleRate);
    return design;
}

const PhaserDesign& PhaserDesignCache::get (int count, float cutoff, float reso, double sampleRate) noexcept
{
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
    if (inputs.changed ({ bitsOf (vowel), bitsOf (reso), lowBitsOf (sampleRate), highBitsOf (sampleRate) }))
        design = designFormant (vowel, reso, sampleRate);
    return design;
}

//==============================================================================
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
            const auto& svf = designs.svf.get (cutoff, reso, sampleRate);

            // The state-variable stage always advances, so a slope change continues without a jump.
            const float v = svfTick (section.svf, svf, mode, x);

            switch (settings.width)
            {
                case 0:
                {
                    const float low = onePoleTick (section.onePole, designs.onePole.get (cutoff, sampleRate), x);
                    y = high ? x - low : low;
                    break;
                }
                case 2:
                {
                    const float low = onePoleTick (section.onePole, designs.onePole.get (cutoff, sampleRate), v);
                    y = high ? v - low : low;
                    break;
                }
                case 3:  y = svfTick (section.svf2, svf, mode, v); break;
                default: y = v; break;
            }
            break;
        }

        case FilterType::bandpass:
        {
            // The width scales the quality, kept within 0.5..20 by passing the matching resonance.
            const float quality = filterWidthScale (settings.width) * baseQuality (reso);
            const float widened = std::sqrt (std::clamp ((quality - 0.5f) / 19.5f, 0.0f, 1.0f));
            y = svfTick (section.svf, designs.svf.get (cutoff, widened, sampleRate), svfBandpass, x);
            break;
        }

        case FilterType::notch:
            y = svfTick (section.svf, designs.svf.get (cutoff, reso, sampleRate), svfNotch, x);
            break;

        case FilterType::allpass:
            y = biquadTick (section.allpass, designs.biquad.allpass (cutoff, baseQuality (reso), sampleRate), x);
            break;

        case FilterType::peak:
            y = biquadTick (section.peak,
                            designs.biquad.peaking (cutoff, (reso - 0.5f) * 36.0f,
                                                    filterWidthScale (settings.width) * 1.4f, sampleRate),
                            x);
            break;

        case FilterType::combPlus:
        case FilterType::combMinus:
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
            y = delayResonatorTick (section.resonator, x, cutoff, 0.3f + 0.67f * reso, sampleRate);
            break;

        case FilterType::formant:
            y = formantTick (section.formant, designs.formant.get (cachedVowel (designs, cutoff), reso, sampleRate),
                             x);
            break;

        case FilterType::am:
            y = amTick (section.amPhase, x, cutoff, reso, sampleRate);
            break;

        case FilterType::diodeLowpass:
        {
            const float rr = unitClamp (reso);
            y = diodeLowpassTick (section.svf, designs.svf.get (cutoff, rr, sampleRate), rr, x);
            break;
        }

        case FilterType::phaserPlus:
        case FilterType::phaserMinus:
            y = phaserTick (*banks.phaser, designs.phaser.get (settings.count, cutoff, reso, sampleRate),
                            type == FilterType::phaserPlus, x);
            break;

        case FilterType::resonatorEven:
        case FilterType::resonatorOdd:
            y = harmonicResonatorTick (
                section.harmonicResonator,
                designs.harmonic.get (type == FilterType::resonatorOdd, cutoff, reso, sampleRate), x);
            break;

        case FilterType::chorus:
            if (chorus != nullptr)
                y = processChorusVoice (*chorus, x, cachedChorusRate (designs, cutoff), 100.0f * reso, 100.0f,
                                        chorusPhaseOffset, sampleRate);
            break;

        case FilterType::sampleAndHold:
        {
            // The drive control sets the rate here, and no drive stage follows.
            const float f = sampleHoldCutoff (section.sampleHold, cutoff,
                                              sampleHoldRateOfDrivePercent (settings.drive), sampleRate);
            return svfTick (section.sampleHold.svf, designs.svf.get (f, unitClamp (reso), sampleRate), svfLowpass,
                            x);
        }

        case FilterType::bypass:
        default:
            break;
    }

    return applyDrive (designs.drive.get (settings.drive), y);
}

namespace
{
// The types other than Low pass and High pass whose designs stay the same over a run: each takes
// its design and drive once and runs the steps of standardSectionTick per sample. False for the
// types whose per-sample steps do not reduce that way (they run sample by sample).
template <typename Tick>
void runWithDrive (const DriveDesign& drive, float* samples, int numSamples, Tick&& tick) noexcept
{
    if (drive.amount <= 0.0001f)
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] = tick (samples[i]);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
        samples[i] = applyDrive (drive, tick (samples[i]));
}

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
            const float widened = std::sqrt (std::clamp ((quality - 0.5f) / 19.5f, 0.0f, 1.0f));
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
            const BiquadCoefficients c =
                type == FilterType::allpass
                    ? designs.biquad.allpass (cutoff, baseQuality (reso), sampleRate)
                    : designs.biquad.peaking (cutoff, (reso - 0.5f) * 36.0f, filterWidthScale (settings.width) * 1.4f,
                                              sampleRate);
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
            const bool comb = type == FilterType::combPlus || type == FilterType::combMinus;
            const auto& design = designs.bank.get (settings.count, type == FilterType::combPlus || type == FilterType::flangerPlus,
                                                   ! comb, cutoff, reso, sampleRate);
            auto& state = comb ? *banks.comb : *banks.flanger;
            runWithDrive (designs.drive.get (settings.drive), samples, numSamples,
                          [&] (float x) { return peakBankTick (state, design, x); });
            return true;
        }

        case FilterType::formant:
        {
            const auto& design = designs.formant.get (cachedVowel (designs, cutoff), reso, sampleRate);
            runWithDrive (designs.drive.get (settings.drive), samples, numSamples,
                          [&] (float x) { return formantTick (section.formant, design, x); });
            return true;
        }

        case FilterType::diodeLowpass:
        {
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
            runWithDrive (designs.drive.get (settings.drive), samples, numSamples, [] (float x) { return x; });
            return true;
        }

        default:
            return false;
    }
}
} // namespace

void standardSectionBlock (FilterSectionState& section, const SectionBanks& banks, ChorusState* chorus,
                           float chorusPhaseOffset, const StandardSectionSettings& settings,
                           FilterDesignCache& designs, float* samples, int numSamples, double sampleRate) noexcept
{
    using Thudvane::FilterType;
    const auto type = (FilterType) settings.type;

    if (type != FilterType::lowpass && type != FilterType::highpass)
    {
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
    const float onePole = width == 0 || width == 2 ? designs.onePole.get (settings.cutoff, sampleRate) : 0.0f;
    SvfState first = section.svf, second = section.svf2;
    float z = section.onePole;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i];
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

    section.svf = first;
    section.svf2 = second;
    section.onePole = z;
}

int filterTypeOfDualType (int dualType) noexcept
{
    using Thudvane::FilterType;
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

float multiFilterTick (MultiFilterState& state, FilterDesignCache& designs, int type, int width, int count, float x,
                       float cutoff, float reso, float drive, double sampleRate) noexcept
{
    StandardSectionSettings settings;
    settings.type = filterTypeOfDualType (type);
    settings.width = std::clamp (width, 0, 3);
    settings.count = count;
    settings.cutoff = cutoff;
    settings.reso = reso;
    settings.drive = drive;

    const SectionBanks banks { &state.comb, &state.flanger, &state.phaser };
    return guarded (standardSectionTick (state.section, banks, &state.chorus, 0.0f, settings, designs, x, sampleRate));
}

float multiFilterTick (MultiFilterState& state, int type, int width, int count, float x, float cutoff, float reso,
                       float drive, double sampleRate) noexcept
{
    FilterDesignCache designs;
    return multiFilterTick (state, designs, type, width, count, x, cutoff, reso, drive, sampleRate);
}

//==============================================================================
void PhatFilterStageState::prepare (double sampleRate)
{
    line.prepare (sampleRate);
    chorus.prepare (filterLineLength (sampleRate));
}

void PhatFilterStageState::reset() noexcept
{
    svf = {};
    peak = {};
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

void PhatFilterStageState::clearNoteRecords() noexcept
{
    line.reset();
    flanger = {};
    phaser = {};
}

float phatFilterTick (PhatFilterStageState& state, int type, int count, float x, float cutoff, float reso, float drive,
                      float mixPercent, double sampleRate) noexcept
{
    using Thudvane::PhatFilterType;
    auto& designs = state.designs;
    const float rc = unitClamp (reso);
    const float driveFraction = unitClamp (drive);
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
            y = biquadTick (state.peak, designs.biquad.peaking (cutoff, (rc - 0.5f) * 36.0f, quality, sampleRate), x);
            break;
        }

        case PhatFilterType::combPlus:
        case PhatFilterType::combMinus:
        {
            // The line keeps the undamped comb; the damping sits outside the loop.
            const float feedback = pickSign (phatType == PhatFilterType::combPlus, 0.97f) * rc;
            y = delayResonatorTick (state.line, x, cutoff, feedback, sampleRate);
            y = onePoleTick (state.damping, designs.onePole.get (200.0f + 19000.0f * (1.0f - driveFraction), sampleRate),
                             y);
            break;
        }

        case PhatFilterType::allpass:
            y = biquadTick (state.allpass, designs.biquad.allpass (cutoff, baseQuality (rc), sampleRate), x);
            break;

        case PhatFilterType::resonator:
            y = delayResonatorTick (state.line, x, cutoff, 0.3f + 0.67f * rangeNorm, sampleRate);
            break;

        case PhatFilterType::formant:
            y = formantTick (state.formant, designs.formant.get (cachedVowel (designs, cutoff), rc, sampleRate), x);
            break;

        case PhatFilterType::am:
            y = amTick (state.amPhase, x, cutoff, rc, sampleRate);
            break;

        case PhatFilterType::diodeLowpass:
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
            const float f = sampleHoldCutoff (state.sampleHold, cutoff, 0.2f + 19.8f * driveFraction, sampleRate);
            y = svfTick (state.sampleHold.svf, designs.svf.get (f, rc, sampleRate), svfLowpass, x);
            break;
        }

        case PhatFilterType::resonatorEven:
        case PhatFilterType::resonatorOdd:
            y = harmonicResonatorTick (
                state.harmonicResonator,
                designs.harmonic.get (phatType == PhatFilterType::resonatorOdd, cutoff, rangeNorm, sampleRate), x);
            break;

        case PhatFilterType::ringMod:
        default:
        {
            // Resonance 0 is ring modulation by a sine at the cutoff, 1 is tremolo between 0 and 1.
            const float s = Dsp::approxSinNear (kTwoPi * state.ringPhase);
            const float next = state.ringPhase + cutoff / (float) sampleRate;
            state.ringPhase = next - std::floor (next);
            y = x * ((1.0f - rc) * s + rc * 0.5f * (s + 1.0f));
            break;
        }
    }

    const float m = mixPercent < 0.0f ? 0.0f : std::min (mixPercent, 100.0f) * 0.01f;
    return guarded ((1.0f - m) * x + m * y);
}
