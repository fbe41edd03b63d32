#include "overlays/PitchDetection.h"

#include <algorithm>
#include <cmath>

namespace Thudvane
{
namespace
{
// The transforms give each correlation to about a millionth of the energy. Lags whose r lie
// closer than this are a tie, and a tie keeps the shorter lag: a whole number of periods
// correlates as well as one period, and must not win on rounding.
constexpr double sameCorrelation = 1.0e-5;
} // namespace

PitchDetector::PitchDetector() : power ((size_t) correlationSize / 2 + 1), work ((size_t) correlationSize)
{
}

juce::Range<int> PitchDetector::lagRange (double hostRate)
{
    const double fs = analysisSampleRate (hostRate);
    return { std::max (1, (int) (fs / 250.0)), std::min ((int) (fs / 30.0), maxLagCap) };
}

float PitchDetector::detectPitch (const float* samples, double hostRate)
{
    const auto lags = lagRange (hostRate);
    if (lags.getStart() > lags.getEnd())
        return 0.0f;

    for (int i = 0; i < windowSize; ++i)
    {
        const double x = (double) samples[i];
        energyBefore[(size_t) i + 1] = energyBefore[(size_t) i] + x * x;
    }

    const double energy = energyBefore[windowSize];
    if (! (energy > 0.0))
        return 0.0f;

    // The power spectrum's inverse transform is the correlation at every lag; the padding to the
    // correlation length keeps the lags from wrapping around.
    static_assert (windowSize <= correlationSize / 2);
    transform.forwardPower (samples, windowSize, power.data());
    transform.inverseOfEven (power.data(), work.data());

    // Lag 0 is the energy itself: that fixes the transforms' scale whatever it is.
    if (! (work[0] > 0.0f))
        return 0.0f;
    const double scale = energy / (double) work[0];

    int bestLag = 0;
    double bestR = 0.0;
    for (int lag = lags.getStart(); lag <= lags.getEnd(); ++lag)
    {
        const double c = (double) work[(size_t) lag] * scale;
        const double e1 = energyBefore[(size_t) (windowSize - lag)];
        const double e2 = energy - energyBefore[(size_t) lag];
        const double r = c / (std::sqrt (e1 * e2) + 1.0e-9);
        if (r > bestR + sameCorrelation)
        {
            bestR = r;
            bestLag = lag;
        }
    }

    if (bestLag == 0 || bestR < 0.35)
        return 0.0f;

    return (float) (analysisSampleRate (hostRate) / bestLag);
}
} // namespace Thudvane
