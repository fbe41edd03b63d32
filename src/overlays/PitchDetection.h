#pragma once

#include "overlays/RealTransform.h"
#include "overlays/SpectrumAxis.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace Thudvane
{
// The tuner's pitch of the output's latest 4096 samples: the lag between 1/250 s and 1/30 s with
// the highest normalised autocorrelation r = c / sqrt (e1 e2), where c sums x[i] x[i + L] over the
// overlap and e1, e2 are the energies of its two halves. Only r > 0.35 counts as a pitch; the
// frequency is fs / lag, with no interpolation between lags. Lags stop at 2048, so the two halves
// always overlap by half the window: longer lags compare so few samples that any sine looks like a
// perfect match there (at rates above about 123 kHz the 30 Hz lag would lie past the window's
// end). The correlation of every lag comes from one transform pair, the energies from running sums.
class PitchDetector
{
public:
    static constexpr int windowSize = spectrumFftSize;
    static constexpr int maxLagCap = windowSize / 2;

    PitchDetector();

    // The pitch in Hz of windowSize samples (oldest first) at the host rate (44100 Hz when not
    // positive), or 0 when there is none.
    float detectPitch (const float* samples, double hostRate);

    // The lags searched at a rate: from max (1, fs / 250) to min (fs / 30, 2048), truncated.
    static juce::Range<int> lagRange (double hostRate);

private:
    static constexpr int correlationOrder = spectrumFftOrder + 1;  // room for every lag without wrapping
    static constexpr int correlationSize = 1 << correlationOrder;

    RealTransform transform { correlationOrder };
    std::vector<float> power, work;  // power: bins 0 to correlationSize / 2; work: every lag's correlation
    std::array<double, windowSize + 1> energyBefore {};  // energyBefore[i] = sum of x[j]^2 for j < i
};
} // namespace Thudvane
