/*
 * Evaluates filter transfer functions on the unit circle and returns their magnitude in dB,
 * without running audio through them. A request first obtains coefficients from the design
 * functions, turns the frequency into radians per sample, and then combines the sections: cascaded
 * ones by adding dB or multiplying squared magnitudes, the phaser by complex arithmetic because
 * its feedback and dry mix depend on phase. The single-frequency comb and phaser calls are
 * one-element runs of the curve versions, so both give the same numbers. Nothing is kept between
 * calls.
 */
#include "FilterResponse.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kTwoPi = 6.28318530717958647692f;
// Smallest linear magnitude passed to a logarithm: 20 log10 (1e-6) = -120 dB. It also bounds
// biquad denominators away from zero.
constexpr float kFloor = 0.000001f;

float angularFrequency (float frequency, double sampleRate) noexcept
{
    // At 48000 Hz, 12000 Hz gives pi / 2 and the Nyquist frequency gives pi. The sample rate must
    // not be zero.
    return kTwoPi * frequency / (float) sampleRate;
}

float levelDb (float magnitude) noexcept
{
    return 20.0f * std::log10 (std::max (magnitude, kFloor));
}

struct Complex
{
    float re = 0.0f, im = 0.0f;

    Complex operator* (Complex o) const noexcept { return { re * o.re - im * o.im, re * o.im + im * o.re }; }
    // The squared magnitude, so callers that need a level take the root first.
    float norm() const noexcept { return re * re + im * im; }
};

// a / b with |b|^2 floored at 1e-12.
Complex divide (Complex a, Complex b) noexcept
{
    // Multiplying by the conjugate of b leaves a real divisor; the floor keeps a pole lying
    // exactly on the evaluated frequency from dividing by zero.
    const float d = std::max (b.norm(), 1.0e-12f);
    return { (a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d };
}
} // namespace

float biquadMagnitudeDb (const BiquadCoefficients& c, float w) noexcept
{
    const float cosW = std::cos (w), sinW = std::sin (w);
    const float cos2W = std::cos (2.0f * w), sin2W = std::sin (2.0f * w);

    // Substitutes z^-1 = cos w - j sin w into both polynomials. The leading denominator
    // coefficient is taken as 1, so the coefficients must already be normalised.
    const float numRe = c.b0 + c.b1 * cosW + c.b2 * cos2W;
    const float numIm = -(c.b1 * sinW + c.b2 * sin2W);
    const float denRe = 1.0f + c.a1 * cosW + c.a2 * cos2W;
    const float denIm = -(c.a1 * sinW + c.a2 * sin2W);

    const float numerator = std::sqrt (numRe * numRe + numIm * numIm);
    const float denominator = std::max (std::sqrt (denRe * denRe + denIm * denIm), kFloor);
    return levelDb (numerator / denominator);
}

float resonatorMagnitudeDb (bool odd, float frequency, float baseFrequency, float amount, double sampleRate) noexcept
{
    const auto design = designHarmonicResonator (odd, baseFrequency, amount, sampleRate);
    const float w = angularFrequency (frequency, sampleRate);

    // The bands run in series, so their magnitudes multiply and their dB values add. Each term is
    // floored separately, so a sum can fall below -120 dB.
    float db = 0.0f;
    for (const auto& band : design.bands)
        db += biquadMagnitudeDb (band, w);
    return db;
}

float combMagnitudeDb (int count, bool positive, bool flanger, float frequency, float baseFrequency, float reso,
                       double sampleRate) noexcept
{
    float db = 0.0f;
    combMagnitudesDb (count, positive, flanger, &frequency, &db, 1, baseFrequency, reso, sampleRate);
    return db;
}

void combMagnitudesDb (int count, bool positive, bool flanger, const float* frequencies, float* levelsDb,
                       int numFrequencies, float baseFrequency, float reso, double sampleRate) noexcept
{
    PeakBankDesign design;
    designPeakBank (design, count, positive, flanger, baseFrequency, reso, sampleRate);

    // Each band's squared magnitude is a quadratic in cos w: |b0 + b1 e^-jw + b2 e^-2jw|^2 =
    // b0^2 + b1^2 + b2^2 + 2 (b0 b1 + b1 b2) cos w + 2 b0 b2 cos 2w, and the same for the poles.
    struct Band
    {
        double n0, n1, n2, d0, d1, d2;
    };

    // Sized for the largest bank; activeBands must stay within kMaxFilterPartials.
    Band bands[kMaxFilterPartials];
    for (int i = 0; i < design.activeBands; ++i)
    {
        const auto& c = design.bands[i];
        // Widened to double because the terms of the quadratic nearly cancel close to a zero or
        // pole, where float would lose most of its digits.
        const double b0 = c.b0, b1 = c.b1, b2 = c.b2, a1 = c.a1, a2 = c.a2;
        bands[i] = { b0 * b0 + b1 * b1 + b2 * b2, 2.0 * (b0 * b1 + b1 * b2), 2.0 * b0 * b2,
                     1.0 + a1 * a1 + a2 * a2, 2.0 * (a1 + a1 * a2), 2.0 * a2 };
    }

    // Every band is floored at -120 dB (and its denominator at 1e-6), as biquadMagnitudeDb floors
    // it: max (n / d, floor) is max (n, floor d) / d. Numerators and denominators are multiplied
    // up for a block of frequencies at a time (a loop the compiler runs several frequencies wide),
    // their binary exponents taken out every few bands so that a double can neither overflow nor
    // underflow, and one logarithm per frequency ends it.
    constexpr double floorSquared = (double) kFloor * (double) kFloor;
    constexpr double log10Of2 = 0.30102999566398119521;
    constexpr int group = 16, block = 64;
    double cos1[block], cos2[block], numerators[block], denominators[block];
    int exponents[block];

    for (int start = 0; start < numFrequencies; start += block)
    {
        // Hides the parameter count, which is no longer needed once the bank is designed. For 150
        // frequencies the blocks hold 64, 64 and 22.
        const int count = std::min (block, numFrequencies - start);
        for (int k = 0; k < count; ++k)
        {
            const double w = (double) angularFrequency (frequencies[start + k], sampleRate);
            cos1[k] = std::cos (w);
            cos2[k] = std::cos (2.0 * w);
            numerators[k] = denominators[k] = 1.0;
            exponents[k] = 0;
        }

        for (int first = 0; first < design.activeBands; first += group)
        {
            for (int i = first; i < std::min (first + group, design.activeBands); ++i)
            {
                const auto b = bands[i];
                for (int k = 0; k < count; ++k)
                {
                    const double denominator = std::max (b.d0 + b.d1 * cos1[k] + b.d2 * cos2[k], floorSquared);
                    numerators[k] *= std::max (b.n0 + b.n1 * cos1[k] + b.n2 * cos2[k], floorSquared * denominator);
                    denominators[k] *= denominator;
                }
            }

            for (int k = 0; k < count; ++k)
            {
                int numeratorExponent = 0, denominatorExponent = 0;
                // frexp leaves a mantissa of magnitude 0.5 up to 1 and returns the power of two,
                // which moves into the running exponent, so the product is unchanged.
                numerators[k] = std::frexp (numerators[k], &numeratorExponent);
                denominators[k] = std::frexp (denominators[k], &denominatorExponent);
                exponents[k] += numeratorExponent - denominatorExponent;
            }
        }

        // These are squared magnitudes, hence 10 rather than 20 times the logarithm. A leftover
        // exponent of 3 adds 10 * 3 * 0.30103, about 9.03 dB.
        for (int k = 0; k < count; ++k)
            levelsDb[start + k] = (float) (10.0 * (std::log10 (numerators[k] / denominators[k]) + exponents[k] * log10Of2));
    }
}

float phaserMagnitudeDb (int count, bool positive, float frequency, float cutoff, float reso,
                         double sampleRate) noexcept
{
    float db = 0.0f;
    phaserMagnitudesDb (count, positive, &frequency, &db, 1, cutoff, reso, sampleRate);
    return db;
}

void phaserMagnitudesDb (int count, bool positive, const float* frequencies, float* levelsDb, int numFrequencies,
                         float cutoff, float reso, double sampleRate) noexcept
{
    const auto design = designPhaser (count, cutoff, reso, sampleRate);
    const auto& c = design.allpass;
    // Dry and wet are mixed half and half, with the wet half subtracted in the negative form.
    const float sign = positive ? 0.5f : -0.5f;

    for (int k = 0; k < numFrequencies; ++k)
    {
        const float w = angularFrequency (frequencies[k], sampleRate);
        const Complex z1 { std::cos (w), -std::sin (w) };          // e^-jw
        const Complex z2 { std::cos (2.0f * w), -std::sin (2.0f * w) };

        // One all-pass section, then the chain of n of them (the section raised to the n-th power
        // by squaring).
        const Complex numerator { c.b0 + c.b1 * z1.re + c.b2 * z2.re, c.b1 * z1.im + c.b2 * z2.im };
        const Complex denominator { 1.0f + c.a1 * z1.re + c.a2 * z2.re, c.a1 * z1.im + c.a2 * z2.im };
        Complex power = divide (numerator, denominator);

        Complex chain { 1.0f, 0.0f };
        // For n = 6 (binary 110) the lowest bit is skipped, then the chain takes the section's 2nd
        // power and then its 4th, giving the 6th. With no sections it stays 1.
        for (int n = design.sections; n > 0; n >>= 1)
        {
            if ((n & 1) != 0)
                chain = chain * power;
            power = power * power;
        }

        // The feedback path carries the chain's output of the previous sample.
        const Complex loop = chain * z1;
        // Closing the loop gives chain / (1 - feedback * chain * z^-1); the extra z^-1 is that
        // one-sample delay.
        const Complex d { 1.0f - design.feedback * loop.re, -design.feedback * loop.im };
        const Complex closed = divide (chain, d);

        // Where the closed chain equals 1, the positive form gives 1 (0 dB) and the negative form
        // cancels to 0, shown as -120 dB; at -1 the roles swap.
        const Complex h { 0.5f + sign * closed.re, sign * closed.im };
        levelsDb[k] = levelDb (std::sqrt (h.norm()));
    }
}

float peakMagnitudeDb (float frequency, float centreFrequency, float gainDb, float quality, double sampleRate) noexcept
{
    return biquadMagnitudeDb (designPeakingBiquad (centreFrequency, gainDb, quality, sampleRate),
                              angularFrequency (frequency, sampleRate));
}

float onePoleMagnitudeDb (bool highpass, float frequency, float cutoff, double sampleRate) noexcept
{
    const float a = onePoleCoefficient (cutoff, sampleRate);
    const float c = std::cos (angularFrequency (frequency, sampleRate));
    // Magnitude of 1 - a z^-1, the pole shared by both forms. The floor keeps the root and the
    // division valid when a is close to 1 near 0 Hz.
    const float denominator = std::sqrt (std::max (1.0f - 2.0f * a * c + a * a, 1.0e-9f));
    // Subtracting the low-pass (1 - a) / (1 - a z^-1) from 1 leaves a (1 - z^-1) over the same
    // pole, and |1 - z^-1|^2 is 2 - 2 cos w. At 0 Hz the high-pass numerator is therefore 0 and
    // the result lands on the -120 dB floor.
    const float numerator = highpass ? a * std::sqrt (std::max (2.0f - 2.0f * c, 0.0f)) : 1.0f - a;
    return levelDb (numerator / denominator);
}
