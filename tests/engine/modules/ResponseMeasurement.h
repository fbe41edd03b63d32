#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <complex>
#include <vector>

// |H(f)| in dB of an impulse response, by a direct Fourier sum at one frequency.
inline double measuredDb (const std::vector<float>& h, double frequency, double sampleRate)
{
    std::complex<double> sum = 0.0;
    const double w = 2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;
    for (size_t n = 0; n < h.size(); ++n)
        sum += (double) h[n] * std::polar (1.0, -w * (double) n);
    return 20.0 * std::log10 (std::abs (sum));
}

// count frequencies from `from` to `to`, evenly spaced on a log scale.
inline std::vector<double> logFrequencies (double from, double to, int count)
{
    std::vector<double> result;
    for (int i = 0; i < count; ++i)
        result.push_back (from * std::pow (to / from, (double) i / (count - 1)));
    return result;
}
