#pragma once

#include <juce_dsp/juce_dsp.h>

#include <complex>
#include <vector>

namespace Thudvane
{
// The analysis views' transforms of real signals, each done as one complex transform of half the
// length (even samples as real parts, odd samples as imaginary parts) and untangled with
// twiddles: half the work of transforming the full length as complex numbers, the same results
// to rounding.
class RealTransform
{
public:
    explicit RealTransform (int order);

    int getSize() const noexcept { return size; }

    // |X[k]|^2 for k = 0 to size / 2 of the first `length` samples (at most size), zero-padded to
    // size. power holds size / 2 + 1 values.
    void forwardPower (const float* samples, int length, float* power);

    // The real sequence (size values) whose spectrum is the real, even `power` (k = 0 to size / 2),
    // up to a constant scale: the autocorrelation when power is a power spectrum.
    void inverseOfEven (const float* power, float* output);

private:
    using Complex = std::complex<float>;

    int size, half;
    juce::dsp::FFT halfFft;
    std::vector<Complex> twiddles;  // exp (-2 pi i k / size) for k = 0 to half
    std::vector<Complex> packed, transformed;
};
} // namespace Thudvane
