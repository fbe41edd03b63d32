/*
 * Turns the settings of one EQ band into filter coefficients and works out the gain in dB that
 * those coefficients give at a frequency. Parameter values become settings in
 * eqBandSettingsFromParameters, designEqBand picks a design helper by band type, and the helper
 * fills in the sections. The magnitude functions evaluate the finished float coefficients rather
 * than a formula for the band type, so a drawn curve includes the rounding of the design. No state
 * is kept between calls, but a design must be empty before a helper runs, because some helpers
 * append at sectionCount.
 */
#include "EqResponse.h"

#include "parameters/ModuleTypes.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace
{
using Thudvane::EqBandType;

constexpr double kPi = 3.141592653589793238462643383279502884;
constexpr double kLog2E = 1.4426950;          // 1 / ln 2: asinh gives natural-log octaves
constexpr double kGainToShelfOctaves = 0.0830482; // log2 (10) / 40
constexpr double kButterworthDivisor = 1.41421354; // alpha divisor of a quality of 1 / sqrt 2

// Where every section is designed: 20 Hz below 20 Hz, and at most 0.49 of the sample rate.
double effectiveHz (double hz, double sampleRate) noexcept
{
    return hz < 20.0 ? 20.0 : std::min (hz, 0.49 * sampleRate);
}

// Twice the quality, with the quality held to 0.1..100, so that an alpha of sin (w0) / (2 q)
// neither blows up nor vanishes: q 0 gives 0.2, q 1 gives 2, q 500 gives 200.
double bandwidthDenominator (double q) noexcept
{
    return q < 0.1 ? 0.2 : 2.0 * std::min (q, 100.0);
}

double limitToAudioRange (double hz) noexcept
{
    return hz < 20.0 ? 20.0 : std::min (hz, 20000.0);
}

BiquadCoefficients normalised (double b0, double b1, double b2, double a0, double a1, double a2) noexcept
{
    return { (float) (b0 / a0), (float) (b1 / a0), (float) (b2 / a0), (float) (a1 / a0), (float) (a2 / a0) };
}

BiquadCoefficients peakingSection (double hz, double gainDb, double q, double sampleRate) noexcept
{
    const double w0 = 2.0 * kPi * effectiveHz (hz, sampleRate) / sampleRate;
    const double alpha = std::sin (w0) / bandwidthDenominator (q);
    // The square root of the linear gain: it multiplies the numerator's alpha and divides the
    // denominator's, so the gain at the centre is a * a = 10^(gainDb / 20). At 0 dB both sides
    // match and the section passes the signal unchanged.
    const double a = std::pow (10.0, gainDb / 40.0);
    const double cosW0 = std::cos (w0);
    return normalised (1.0 + alpha * a, -2.0 * cosW0, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * cosW0, 1.0 - alpha / a);
}

// A low-pass or high-pass section whose alpha is sin (w0) / alphaDivisor.
BiquadCoefficients passSection (bool highPass, double hz, double alphaDivisor, double sampleRate) noexcept
{
    const double w0 = 2.0 * kPi * effectiveHz (hz, sampleRate) / sampleRate;
    const double alpha = std::sin (w0) / alphaDivisor;
    const double cosW0 = std::cos (w0);

    if (highPass)
        return normalised ((1.0 + cosW0) * 0.5, -(1.0 + cosW0), (1.0 + cosW0) * 0.5, 1.0 + alpha, -2.0 * cosW0, 1.0 - alpha);

    return normalised ((1.0 - cosW0) * 0.5, 1.0 - cosW0, (1.0 - cosW0) * 0.5, 1.0 + alpha, -2.0 * cosW0, 1.0 - alpha);
}

// Section i of an n-section Butterworth shelf with per-section gain factor v: a low shelf has the
// gain v^(2n) at 0 Hz and unity at fs/2, a high shelf the reverse.
BiquadCoefficients shelfSection (bool highShelf, double hz, int i, int n, double v, double sampleRate) noexcept
{
    // The tangent pre-warps the corner for the bilinear transform; effectiveHz keeps its argument
    // below pi / 2, where it has a pole.
    const double k = std::tan (kPi * effectiveHz (hz, sampleRate) / sampleRate);
    const double s = 2.0 * std::sin ((2.0 * i + 1.0) * kPi / (4.0 * n));
    const double kk = k * k, vv = v * v;

    const double a0 = 1.0 + s * k + kk, a1 = 2.0 * (kk - 1.0), a2 = 1.0 - s * k + kk;

    if (highShelf)
        return normalised (vv + v * s * k + kk, 2.0 * (kk - vv), vv - v * s * k + kk, a0, a1, a2);

    return normalised (1.0 + v * s * k + vv * kk, 2.0 * (vv * kk - 1.0), 1.0 - v * s * k + vv * kk, a0, a1, a2);
}

// Half the bandwidth in octaves of a quality q.
double halfBandwidthOctaves (double q) noexcept
{
    // A quality of 1 gives asinh (0.5) * 1.4427 = 0.69 octaves; the floor of 0.05 caps the result
    // at about 4.3 octaves.
    return std::asinh (1.0 / (2.0 * std::max (q, 0.05))) * kLog2E;
}

// Appends one cascade behind the sections already there. A Bell calls this twice with n up to 8,
// which fills kEqMaxSections = 16 exactly; a larger n would lose sections at the loop's bound.
void addShelves (EqBandDesign& d, bool highShelf, double hz, int n, double v, double sampleRate) noexcept
{
    for (int i = 0; i < n && d.sectionCount < kEqMaxSections; ++i)
        d.sections[d.sectionCount++] = shelfSection (highShelf, hz, i, n, v, sampleRate);
}

// A Bell is split between a peaking section and a flat-topped band shelf (two high-shelf cascades,
// up at the lower edge and back down at the upper one). Narrow bells with large gains are pure
// peaking sections, wide or gentle ones pure band shelves, with a smooth crossover between.
void designBell (EqBandDesign& d, double hz, double gain, double q, int n, double sampleRate) noexcept
{
    const double qq = std::max (q, 0.05);
    const double bw = halfBandwidthOctaves (qq);
    // The size of log2 (v) if the shelves carried the whole gain, comparable with the half
    // bandwidth in octaves. A gain near 0 skips the division below and leaves the bell to the
    // shelves.
    const double x = std::abs (gain) * kGainToShelfOctaves / n;

    double blend = 1.0;
    if (x > 1.0e-6)
    {
        // 0 while the half bandwidth is at most x, 1 from twice x on. With q 1, n 1 and 6 dB, bw
        // is 0.694 and x is 0.498, so s is 0.39 and blend 0.34: the peak takes about 3.9 dB, the
        // shelves 2.1 dB.
        const double s = std::clamp (bw / x - 1.0, 0.0, 1.0);
        blend = s * s * (3.0 - 2.0 * s);
    }

    if (blend < 1.0)
    {
        d.hasPeak = true;
        d.peak = peakingSection (hz, (1.0 - blend) * gain, qq * (1.0 + 1.4 * (std::min (n, 8) - 1)), sampleRate);
    }

    if (blend > 0.0)
    {
        const double v = std::pow (10.0, blend * gain / (40.0 * n));
        // A shelf's poles sit at its design frequency and its zeros a factor v away, so sqrt (v)
        // moves the half-gain point onto the band edge. The upper cascade has the inverse gain and
        // so the inverse shift; above it the two cancel to unity.
        const double lower = limitToAudioRange (hz * std::exp2 (-bw)) * std::sqrt (std::max (v, 1.0e-6));
        const double upper = limitToAudioRange (hz * std::exp2 (bw)) * std::sqrt (std::max (1.0 / v, 1.0e-6));
        addShelves (d, true, lower, n, v, sampleRate);
        addShelves (d, true, upper, n, 1.0 / v, sampleRate);
    }
}

// Order 5 gives two second-order sections and a one-pole, order 1 the one-pole alone, where q has
// no effect. The quality shapes the first section; any later ones stay at 1 / sqrt 2.
void designPass (EqBandDesign& d, bool highPass, double hz, double q, int order, double sampleRate) noexcept
{
    const int sections = order / 2;
    for (int i = 0; i < sections; ++i)
        d.sections[d.sectionCount++] = passSection (highPass, hz, i == 0 ? bandwidthDenominator (q) : kButterworthDivisor,
                                                    sampleRate);

    if (order % 2 == 1)
    {
        const auto ratio = (float) (hz / sampleRate);
        d.onePole = highPass ? EqOnePole::highPass : EqOnePole::lowPass;
        // The ratio is held to 0.0001..0.49, and the constant is the formula's value at 0.0001. A
        // 20 Hz band falls below that when the sample rate exceeds 200 kHz.
        d.onePoleCoefficient = ratio < 0.0001f ? 0.9993719f : (float) std::exp (-2.0 * kPi * std::min (ratio, 0.49f));
    }
}

// Four peaking sections: the outer pair at the wider spacing with the out gain, the inner pair
// at the narrower one with the in gain, all limited to the octaves left to the nearer end of the
// audio range.
void designMShape (EqBandDesign& d, double hz, double q, int n, double outGain, double inGain, double sampleRate) noexcept
{
    const double qm = 1.0 + 1.4 * (n - 1);
    const double fc = limitToAudioRange (hz);
    // One limit serves both sides, so the shape stays symmetric in octaves. At 40 Hz it is 1
    // octave: with q 1 the inner pair sits 0.69 octaves out, while the outer pair's 1.27 is cut to
    // 1 and lands on 20 and 80 Hz.
    const double room = std::max (0.0, std::min (std::log2 (fc / 20.0), std::log2 (20000.0 / fc)));
    const double inner = std::min (room, halfBandwidthOctaves (q));
    const double outer = std::min (room, halfBandwidthOctaves (0.5 * q));

    d.sections[0] = peakingSection (hz * std::exp2 (-outer), outGain, qm, sampleRate);
    d.sections[1] = peakingSection (hz * std::exp2 (-inner), inGain, qm, sampleRate);
    d.sections[2] = peakingSection (hz * std::exp2 (inner), inGain, qm, sampleRate);
    d.sections[3] = peakingSection (hz * std::exp2 (outer), outGain, qm, sampleRate);
    d.sectionCount = 4;
}

void designMResonator (EqBandDesign& d, const EqBandSettings& s, int n, double sampleRate) noexcept
{
    ResonatorPartial partials[kEqMaxPartials];
    // The series yields at most 15 peaks, which fit the 16 sections, so the loop below needs no
    // bound of its own.
    const int count = resonatorPartials (s.resMode, partials, kEqMaxPartials, s.frequency, s.gain, s.lowGain, s.highGain);
    const double q = std::max ((double) s.q, 0.1) * (1.0 + 1.4 * (n - 1));

    for (int i = 0; i < count; ++i)
        d.sections[i] = peakingSection (partials[i].frequency, partials[i].weight, q, sampleRate);
    d.sectionCount = count;
}

double sectionMagnitudeDb (const BiquadCoefficients& c, std::complex<double> z1, std::complex<double> z2) noexcept
{
    const double numerator = std::abs ((double) c.b0 + (double) c.b1 * z1 + (double) c.b2 * z2);
    const double denominator = std::max (std::abs (1.0 + (double) c.a1 * z1 + (double) c.a2 * z2), 1.0e-30);
    const double r = numerator / denominator;
    return r < 1.0e-30 ? -600.0 : 20.0 * std::log10 (r);
}
} // namespace

//==============================================================================
int easyModeBandType (int bandIndex, int typeParameter) noexcept
{
    const auto type = (EqBandType) typeParameter;

    switch (bandIndex)
    {
        case 0: return (int) (type == EqBandType::bell || type == EqBandType::highPass ? type : EqBandType::lowShelf);
        case 1: return (int) EqBandType::bell;
        default: return (int) (type == EqBandType::bell || type == EqBandType::lowPass ? type : EqBandType::highShelf);
    }
}

EqBandSettings eqBandSettingsFromParameters (const EqBandParameters& p, int bandIndex, bool easyMode, float drive,
                                             float frequencyFactor) noexcept
{
    EqBandSettings s;
    s.type = easyMode ? easyModeBandType (bandIndex, p.type) : std::clamp (p.type, 0, 6);
    s.slopeIndex = std::clamp (p.slopeIndex, 0, 15);

    const float frequency = p.frequency * frequencyFactor;
    s.frequency = frequency < 20.0f ? 20.0f : std::min (frequency, 20000.0f);

    // Fields a type does not use stay 0, so that equal settings mean an equal design.
    switch ((EqBandType) s.type)
    {
        case EqBandType::lowPass:
        case EqBandType::highPass:
            // Gain and drive stay out, so moving the drive leaves the settings of a pass band
            // equal.
            s.q = p.q;
            break;

        case EqBandType::lowShelf:
        case EqBandType::highShelf:
            s.gain = p.gain + drive;
            s.q = 0.0f;
            break;

        case EqBandType::mShape:
            s.q = p.q;
            s.lowGain = p.lowGain + drive;
            s.highGain = p.highGain + drive;
            break;

        case EqBandType::mResonator:
            s.gain = p.gain + drive;
            s.q = p.q;
            s.resMode = p.resMode;
            // Low and high set how far the partial series reaches here and are not peak gains, so
            // the drive is not added.
            s.lowGain = p.lowGain;
            s.highGain = p.highGain;
            break;

        case EqBandType::bell:
        default:
            s.gain = p.gain + drive;
            s.q = p.q;
            break;
    }

    return s;
}

void designEqBand (EqBandDesign& design, const EqBandSettings& s, double sampleRate) noexcept
{
    // Without this, sections, a peak or a one-pole left from an earlier design would run along
    // with the new ones.
    design = {};

    // Limited again for callers that fill in the settings themselves. Index 4 means order 5 for
    // the pass types and n = 3 for shelves and bells.
    const int slope = std::clamp ((int) s.slopeIndex, 0, 15);
    const int order = slope + 1;
    const int n = eqShelfSectionCount (slope);
    const double hz = s.frequency;

    switch ((EqBandType) s.type)
    {
        case EqBandType::lowPass:    designPass (design, false, hz, s.q, order, sampleRate); break;
        case EqBandType::highPass:   designPass (design, true, hz, s.q, order, sampleRate); break;
        // v is the 2n-th root of the linear gain: 12 dB with n = 2 gives 10^0.15 = 1.41, and the
        // two sections multiply to v^4 = 3.98.
        case EqBandType::lowShelf:   addShelves (design, false, hz, n, std::pow (10.0, s.gain / (40.0 * n)), sampleRate); break;
        case EqBandType::highShelf:  addShelves (design, true, hz, n, std::pow (10.0, s.gain / (40.0 * n)), sampleRate); break;
        case EqBandType::mShape:     designMShape (design, hz, s.q, n, s.lowGain, s.highGain, sampleRate); break;
        case EqBandType::mResonator: designMResonator (design, s, n, sampleRate); break;
        case EqBandType::bell:
        default:                     designBell (design, hz, s.gain, s.q, n, sampleRate); break;
    }
}

int resonatorPartials (int mode, ResonatorPartial* out, int maxCount, float f0, float w0, float low, float high) noexcept
{
    static constexpr float evenDivisors[7] = { 2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 64.0f, 128.0f };
    static constexpr float oddDivisors[7] = { 3.0f, 5.0f, 7.0f, 9.0f, 11.0f, 13.0f, 15.0f };
    static constexpr float regularDivisors[7] = { 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f };
    static constexpr float weightFactors[7] = { 0.82f, 0.6724f, 0.551368f, 0.45212173f, 0.37073982f, 0.30400667f, 0.24928546f };

    if (maxCount <= 0 || out == nullptr)
        return 0;

    const float* divisors = mode == 1 ? evenDivisors : (mode == 2 ? oddDivisors : regularDivisors);

    out[0] = { f0, w0 };
    int count = 1;

    // One run below the fundamental, one above; each stops at the first partial it cannot add.
    for (const bool above : { false, true })
    {
        // Maps -30..30 dB to 0..7 partials. 0 dB gives 3.5: three at full share and a fourth at
        // 0.5, which for w0 = 10 dB weighs 0.5 * 10 * 0.452 = 2.26 dB. The fractional share fades
        // a partial in instead of switching it.
        const float reach = std::clamp (((above ? high : low) + 30.0f) / 60.0f, 0.0f, 1.0f) * 7.0f;

        for (int k = 1; k <= 7; ++k)
        {
            if (count >= maxCount)
                break;

            const float share = std::clamp (reach - (float) (k - 1), 0.0f, 1.0f);
            if (share <= 0.0f)
                break;

            const float frequency = above ? f0 * divisors[k - 1] : f0 / divisors[k - 1];
            // The divisors rise, so once one partial leaves the range, the rest of its run would
            // too. The fundamental is not tested.
            if (frequency < 10.0f || frequency > 21000.0f)
                break;

            out[count++] = { frequency, share * w0 * weightFactors[k - 1] };
        }
    }

    return count;
}

double eqDesignMagnitudeDb (const EqBandDesign& design, double f, double fs) noexcept
{
    const double w = 2.0 * kPi * f / fs;
    const std::complex<double> z1 = std::polar (1.0, -w);
    const std::complex<double> z2 = z1 * z1;

    double db = 0.0;
    if (design.hasPeak)
        db += sectionMagnitudeDb (design.peak, z1, z2);
    for (int i = 0; i < design.sectionCount; ++i)
        db += sectionMagnitudeDb (design.sections[i], z1, z2);

    if (design.onePole != EqOnePole::none)
    {
        const double a = design.onePoleCoefficient;
        const std::complex<double> lowPass = (1.0 - a) / (1.0 - a * z1);
        // The high pass is a complex difference, so the phase has to be kept until abs(). At 0 Hz
        // the difference is 0, which is reported as -600 dB.
        const double r = std::abs (design.onePole == EqOnePole::lowPass ? lowPass : 1.0 - lowPass);
        db += r < 1.0e-30 ? -600.0 : 20.0 * std::log10 (r);
    }

    return db;
}

float eqBandMagnitude (int shape, int n, float f, float fc, float gain, float q, double fs) noexcept
{
    const int sections = std::clamp (n, 1, 8);

    EqBandSettings settings;
    settings.type = (int) (shape == 0 ? EqBandType::bell : (shape == 2 ? EqBandType::highShelf : EqBandType::lowShelf));
    settings.frequency = fc;
    settings.gain = gain;
    settings.q = settings.type == (int) EqBandType::bell ? q : 0.0f;
    // Inverts eqShelfSectionCount: n = 3 gives index 4, and (4 + 2) / 2 is 3 again.
    settings.slopeIndex = 2 * sections - 2;

    EqBandDesign design;
    designEqBand (design, settings, fs);
    return (float) eqDesignMagnitudeDb (design, f, fs);
}
