#include "overlays/RealTransform.h"

#include <algorithm>
#include <cmath>

namespace Thudvane
{
RealTransform::RealTransform (int order)
    : size (1 << order), half (size / 2), halfFft (order - 1), twiddles ((size_t) half + 1), packed ((size_t) half),
      transformed ((size_t) half)
{
    for (int k = 0; k <= half; ++k)
    {
        const double angle = -juce::MathConstants<double>::twoPi * (double) k / (double) size;
        twiddles[(size_t) k] = { (float) std::cos (angle), (float) std::sin (angle) };
    }
}

void RealTransform::forwardPower (const float* samples, int length, float* power)
{
    const int pairs = std::min (length, size) / 2;
    for (int n = 0; n < pairs; ++n)
        packed[(size_t) n] = { samples[2 * n], samples[2 * n + 1] };
    std::fill (packed.begin() + pairs, packed.end(), Complex());
    if ((length & 1) != 0 && length < size)
        packed[(size_t) pairs] = { samples[length - 1], 0.0f };
    halfFft.perform (packed.data(), transformed.data(), false);

    // X[k] = (Z[k] + Z*[M - k]) / 2 - i W^k (Z[k] - Z*[M - k]) / 2, with M = size / 2.
    for (int k = 0; k <= half; ++k)
    {
        const Complex z = transformed[(size_t) (k % half)];
        const Complex mirror = std::conj (transformed[(size_t) ((half - k) % half)]);
        const Complex even = 0.5f * (z + mirror);
        const Complex odd = Complex (0.0f, -0.5f) * (z - mirror);
        power[k] = std::norm (even + twiddles[(size_t) k] * odd);
    }
}

void RealTransform::inverseOfEven (const float* power, float* output)
{
    // The even and odd outputs come out as the real and imaginary parts of one half-length
    // inverse transform of E[k] + i O[k], E[k] = (P[k] + P[M - k]) / 2, O[k] = (P[k] - P[M - k]) W^-k / 2.
    for (int k = 0; k < half; ++k)
    {
        const float a = power[k], b = power[half - k];
        const Complex even (0.5f * (a + b), 0.0f);
        const Complex odd = 0.5f * (a - b) * std::conj (twiddles[(size_t) k]);
        packed[(size_t) k] = even + Complex (0.0f, 1.0f) * odd;
    }
    halfFft.perform (packed.data(), transformed.data(), true);

    for (int n = 0; n < half; ++n)
    {
        output[2 * n] = transformed[(size_t) n].real();
        output[2 * n + 1] = transformed[(size_t) n].imag();
    }
}
} // namespace Thudvane
