#include "FilterResponse.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kFloor = 0.000001f;

float angularFrequency (float frequency, double sampleRate) noexcept
{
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
    float norm() const noexcept { return re * re + im * im; }
};

// a / b with |b|^2 floored at 1e-12.
Complex divide (Complex a, Complex b) noexcept
{
    const float d = std::max (b.norm(), 1.0e-12f);
    return { (a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d };
}
} // namespace

float biquadMagnitudeDb (const BiquadCoefficients& c, float w) noexcept
{
    const float cosW = std::cos (w), sinW = std::sin (w);
    const float cos2W = std::cos (2.0f * w), sin2W = std::sin (2.0f * w);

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

    float db = 0.0f;
    for (const auto& band : design.bands)
        db += biquadMagnitudeDb (band, w);
    return db;
}

float combMagnitudeDb (int count, bool positive, bool flanger, float frequency, float baseFrequency, float reso,
                       double sampleRate) noexcept
{
    PeakBankDesign design;
    designPeakBank (design, count, positive, flanger, baseFrequency, reso, sampleRate);
    const float w = angularFrequency (frequency, sampleRate);

    float db = 0.0f;
    for (int i = 0; i < design.activeBands; ++i)
        db += biquadMagnitudeDb (design.bands[i], w);
    return db;
}

float phaserMagnitudeDb (int count, bool positive, float frequency, float cutoff, float reso,
                         double sampleRate) noexcept
{
    const auto design = designPhaser (count, cutoff, reso, sampleRate);
    const auto& c = design.allpass;
    const float w = angularFrequency (frequency, sampleRate);
    const Complex z1 { std::cos (w), -std::sin (w) };          // e^-jw
    const Complex z2 { std::cos (2.0f * w), -std::sin (2.0f * w) };

    // One all-pass section, then the chain of n of them.
    const Complex numerator { c.b0 + c.b1 * z1.re + c.b2 * z2.re, c.b1 * z1.im + c.b2 * z2.im };
    const Complex denominator { 1.0f + c.a1 * z1.re + c.a2 * z2.re, c.a1 * z1.im + c.a2 * z2.im };
    const Complex section = divide (numerator, denominator);

    Complex chain { 1.0f, 0.0f };
    for (int i = 0; i < design.sections; ++i)
        chain = chain * section;

    // The feedback path carries the chain's output of the previous sample.
    const Complex loop = chain * z1;
    const Complex d { 1.0f - design.feedback * loop.re, -design.feedback * loop.im };
    const Complex closed = divide (chain, d);

    const float sign = positive ? 0.5f : -0.5f;
    const Complex h { 0.5f + sign * closed.re, sign * closed.im };
    return levelDb (std::sqrt (h.norm()));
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
    const float denominator = std::sqrt (std::max (1.0f - 2.0f * a * c + a * a, 1.0e-9f));
    const float numerator = highpass ? a * std::sqrt (std::max (2.0f - 2.0f * c, 0.0f)) : 1.0f - a;
    return levelDb (numerator / denominator);
}
