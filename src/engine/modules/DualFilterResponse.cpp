/*
 * Works out how loud a dual filter type is at a given frequency, in dB and without processing
 * audio. A type index selects a formula: textbook biquads and a closed-form resonator are computed
 * here, while peaks, one-pole slopes, combs and phasers come from the shared response functions.
 * Series sections multiply their gains, so their dB levels are added. The drive setting is not
 * read on this path, so a caller that wants the lift adds it separately. The curve function should
 * agree with the single-frequency one, so a change to a type's arguments belongs in both.
 */
#include "engine/modules/DualFilterResponse.h"

#include "engine/modules/FilterResponse.h"
#include "parameters/ModuleTypes.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace Thudvane
{
namespace
{
using Type = DualFilterType;

constexpr double pi = 3.14159265358979323846;

bool is (int type, Type t) { return type == (int) t; }

enum class BiquadMode
{
    lowpass,
    highpass,
    bandpass,
    notch
};

// The plain biquad types are drawn from the textbook designs, in double precision, at the
// frequency every section runs at (20 Hz up to 0.49 of the rate).
struct TextbookBiquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    TextbookBiquad (BiquadMode mode, float cutoffHz, float quality, double sampleRate)
    {
        const double w0 = 2.0 * pi * (double) effectiveFrequency (cutoffHz, sampleRate) / sampleRate;
        const double cosW0 = std::cos (w0), sinW0 = std::sin (w0);
        // Q below 0.5 acts as 0.5, where both branches give sinW0, and Q above 20 acts as 20. A
        // band pass can reach either limit: 0.5 * 0.4 = 0.2 at the bottom, 20 * 4.5 = 90 at the
        // top.
        const double alpha = quality >= 0.5f ? sinW0 / (2.0 * std::min ((double) quality, 20.0)) : sinW0;

        // These numerators are not yet normalised; the division by a0 below completes them. At 0
        // Hz the low pass then has equal numerator and denominator sums, 2 (1 - cosW0) / a0, hence
        // 0 dB.
        switch (mode)
        {
            case BiquadMode::lowpass:  b0 = b2 = (1.0 - cosW0) / 2.0; b1 = 1.0 - cosW0; break;
            case BiquadMode::highpass: b0 = b2 = (1.0 + cosW0) / 2.0; b1 = -(1.0 + cosW0); break;
            case BiquadMode::bandpass: b0 = alpha; b1 = 0.0; b2 = -alpha; break;
            case BiquadMode::notch:    b0 = 1.0; b1 = -2.0 * cosW0; b2 = 1.0; break;
        }

        const double a0 = 1.0 + alpha;
        a1 = -2.0 * cosW0 / a0;
        a2 = (1.0 - alpha) / a0;
        b0 /= a0;
        b1 /= a0;
        b2 /= a0;
    }

    // Evaluates the transfer function on the unit circle, with z1 as one sample of delay at this
    // frequency.
    float levelDb (float frequencyHz, double sampleRate) const
    {
        const double w = 2.0 * pi * (double) frequencyHz / sampleRate;
        const std::complex<double> z1 = std::polar (1.0, -w), z2 = z1 * z1;
        const double numerator = std::abs (b0 + b1 * z1 + b2 * z2);
        const double denominator = std::abs (1.0 + a1 * z1 + a2 * z2);
        // The floors keep a notch's exact zero out of the logarithm: it reads -600 dB instead of
        // minus infinity.
        return (float) (20.0 * std::log10 (std::max (1.0e-30, numerator / std::max (1.0e-30, denominator))));
    }
};

// Squaring leaves fine control at low resonance: 0 gives Q 0.5, 0.5 gives 5.375 and 1 gives 20.
float quality (float reso) { return 0.5f + 19.5f * reso * reso; }

float widthQ (int width) { return dualFilterWidthQ[(size_t) std::clamp (width, 0, 3)]; }

int stages (int range) { return dualFilterRangeStages[(size_t) std::clamp (range, 0, 7)]; }

// The 0 .. 1 limit keeps quality() within 20 and the resonator's feedback below 1.
float resoFraction (float percent) { return std::clamp (percent, 0.0f, 100.0f) / 100.0f; }

// The plain low or high pass by its Width: one pole, the biquad, both, or the biquad twice.
float passLevelDb (bool highpass, const DualFilterCurveSettings& s, float f, double fs)
{
    const float r = resoFraction (s.resoPercent);
    const TextbookBiquad biquad (highpass ? BiquadMode::highpass : BiquadMode::lowpass, s.cutoffHz, quality (r), fs);

    switch (s.width)
    {
        // One pole cannot resonate, so resonance has no effect at this width.
        case 0: return onePoleMagnitudeDb (highpass, f, s.cutoffHz, fs);
        case 2: return biquad.levelDb (f, fs) + onePoleMagnitudeDb (highpass, f, s.cutoffHz, fs);
        // Doubling the dB level squares the gain: at zero resonance the cutoff sits near -12 dB
        // instead of -6 dB.
        case 3: return 2.0f * biquad.levelDb (f, fs);
        default: return biquad.levelDb (f, fs);
    }
}

float formantLevelDb (float cutoffHz, float r, float f, double fs)
{
    float f1 = 0.0f, f2 = 0.0f, f3 = 0.0f;
    formantFrequencies (formantVowelFromCutoff (cutoffHz), f1, f2, f3);

    // Resonance raises both height and sharpness: the first peak goes from 12 dB at Q 4 to 19.2 dB
    // at Q 34.
    const float k = 1.0f + 0.6f * r, e = 30.0f * r + 4.0f;
    return peakMagnitudeDb (f, f1, 12.0f * k, e, fs) + peakMagnitudeDb (f, f2, 8.0f * k, 0.8f * e, fs)
         + peakMagnitudeDb (f, f3, 4.0f * k, 0.6f * e, fs) - 20.0f;
}

float resonatorLevelDb (float cutoffHz, float r, float f, double fs)
{
    const float a = 0.3f + 0.67f * r;
    // The sample rate cancels out, leaving 2 pi f / cutoff, so peaks fall on multiples of the
    // cutoff.
    const float theta = (6.2831853f * f / (float) fs) * ((float) fs / std::max (20.0f, cutoffHz));
    // This is the squared magnitude of 1 - a e^(-j theta), hence 10 and not 20. At full resonance
    // a is 0.97, so a peak reaches about 30.5 dB.
    return -10.0f * std::log10 (std::max (1.0e-4f, 1.0f + a * a - 2.0f * a * std::cos (theta)));
}
} // namespace

// The all pass counts as drawing a curve, though its level is a flat 0 dB.
bool dualFilterDrawsCurve (int type)
{
    return ! (is (type, Type::am) || is (type, Type::chorus) || is (type, Type::sampleAndHold));
}

float dualFilterLevelDb (const DualFilterCurveSettings& s, float f, double fs)
{
    const float c = s.cutoffHz;
    const float r = resoFraction (s.resoPercent);

    switch ((Type) s.type)
    {
        case Type::lowpass:      return passLevelDb (false, s, f, fs);
        case Type::highpass:     return passLevelDb (true, s, f, fs);
        case Type::bandpass:     return TextbookBiquad (BiquadMode::bandpass, c, quality (r) * widthQ (s.width), fs).levelDb (f, fs);
        case Type::notch:        return TextbookBiquad (BiquadMode::notch, c, quality (r), fs).levelDb (f, fs);
        // Resonance sets the gain here: 0 % cuts by 18 dB, 50 % is flat and 100 % boosts by 18 dB.
        case Type::peak:         return peakMagnitudeDb (f, c, 36.0f * r - 18.0f, 1.4f * widthQ (s.width), fs);
        case Type::allpass:      return 0.0f;
        case Type::combPlus:
        case Type::combMinus:    return combMagnitudeDb (stages (s.range), is (s.type, Type::combPlus), false, f, c, r, fs);
        case Type::resonator:    return resonatorLevelDb (c, r, f, fs);
        case Type::formant:      return formantLevelDb (c, r, f, fs);
        case Type::phaserPlus:
        case Type::phaserMinus:  return phaserMagnitudeDb (stages (s.range), is (s.type, Type::phaserPlus), f, c, r, fs);
        case Type::diodeLowpass: return TextbookBiquad (BiquadMode::lowpass, c, quality (r), fs).levelDb (f, fs);
        case Type::flangerPlus:
        case Type::flangerMinus: return combMagnitudeDb (stages (s.range), is (s.type, Type::flangerPlus), true, f, c, r, fs);
        case Type::resonatorEven:
        case Type::resonatorOdd: return resonatorMagnitudeDb (is (s.type, Type::resonatorOdd), f, c, r, fs);
        case Type::am:
        case Type::chorus:
        case Type::sampleAndHold:
        default:                 return 0.0f;
    }
}

float dualFilterDriveLiftDb (float drivePercent)
{
    return 0.14f * std::clamp (drivePercent, 0.0f, 100.0f);
}

void dualFilterLevelsDb (const DualFilterCurveSettings& s, const float* frequencies, float* levels, int count,
                         double sampleRate)
{
    // An empty request returns before either array is touched.
    if (count <= 0)
        return;

    // The comb family's banks and the phaser's chain run to 96 stages: designed once for the whole
    // curve.
    const bool comb = is (s.type, Type::combPlus) || is (s.type, Type::combMinus);
    const bool flanger = is (s.type, Type::flangerPlus) || is (s.type, Type::flangerMinus);
    if (comb || flanger)
    {
        const bool positive = is (s.type, Type::combPlus) || is (s.type, Type::flangerPlus);
        combMagnitudesDb (stages (s.range), positive, flanger, frequencies, levels, count, s.cutoffHz,
                          resoFraction (s.resoPercent), sampleRate);
    }
    else if (is (s.type, Type::phaserPlus) || is (s.type, Type::phaserMinus))
    {
        phaserMagnitudesDb (stages (s.range), is (s.type, Type::phaserPlus), frequencies, levels, count, s.cutoffHz,
                            resoFraction (s.resoPercent), sampleRate);
    }
    else
    {
        // The remaining types are cheap enough to design again for each frequency.
        for (int i = 0; i < count; ++i)
            levels[i] = dualFilterLevelDb (s, frequencies[i], sampleRate);
    }
}
} // namespace Thudvane
