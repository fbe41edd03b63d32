/*
 * Maps frequencies and levels to pixels for a spectrum drawing, and words the frequencies and
 * listen settings shown over it. makeSpectrumAxis turns an area, host rate and gain step into one
 * SpectrumAxis, and drawSpectrumCurve walks the bins through that axis into a TraceEnvelope, with
 * x values precomputed by spectrumBinXs or worked out on the way. xToFrequency reverses
 * frequencyToX, so a mouse position and the curve agree as long as both use the same area and host
 * rate.
 */
#include "overlays/SpectrumAxis.h"

#include "overlays/TraceEnvelope.h"

#include <algorithm>
#include <cmath>

namespace Thudvane
{
namespace
{
float clamp01 (float v)
{
    return std::clamp (v, 0.0f, 1.0f);
}
} // namespace

double analysisSampleRate (double hostRate)
{
    return hostRate > 0.0 ? hostRate : 44100.0;
}

float spectrumMinFrequency (double hostRate)
{
    // At 44100 Hz a bin is 10.8 Hz wide and 20 wins; at 96000 Hz it is 23.4 Hz wide and the axis
    // starts there.
    return std::max (20.0f, (float) (analysisSampleRate (hostRate) / spectrumFftSize));
}

int spectrumSpanDb (int gainStep)
{
    return 80 + 12 * gainStep;
}

juce::String spectrumSpanLabel (int gainStep)
{
    return gainStep == 0 ? juce::String ("0dB") : "+" + juce::String (12 * gainStep) + "dB";
}

float SpectrumAxis::frequencyToX (float frequencyHz) const
{
    return (float) x + (float) w * std::log10 (frequencyHz / fMin) / logSpan;
}

float SpectrumAxis::levelToY (float levelDb) const
{
    // With a span of 80, -40 dB gives 0.5 and lands at mid-height; with a span of 92, 0 dB gives
    // 0.87, leaving the rest for levels up to +12 dB.
    return (float) (y + h) - clamp01 ((levelDb + 80.0f) / spanDb) * (float) h;
}

SpectrumAxis makeSpectrumAxis (juce::Rectangle<int> area, double hostRate, int gainStep)
{
    SpectrumAxis axis;
    axis.x = area.getX();
    axis.y = area.getY();
    axis.w = area.getWidth();
    axis.h = area.getHeight();
    axis.sampleRate = analysisSampleRate (hostRate);
    axis.fMin = spectrumMinFrequency (hostRate);
    axis.logSpan = std::log10 (spectrumTopFrequency / axis.fMin);
    axis.binWidth = (float) (axis.sampleRate / spectrumFftSize);
    axis.spanDb = (float) spectrumSpanDb (gainStep);
    return axis;
}

void spectrumBinXs (const SpectrumAxis& axis, float* out)
{
    // Bin 0 has frequency 0, so its logarithm makes the entry minus infinity; drawSpectrumCurve
    // reads from bin 1 up.
    for (int k = 0; k < axis.binCount; ++k)
        out[k] = axis.frequencyToX ((float) k * axis.binWidth);
}

float xToFrequency (int areaX, int areaW, int x, double hostRate)
{
    const float fMin = spectrumMinFrequency (hostRate);
    const float t = clamp01 ((float) (x - areaX) / (float) std::max (1, areaW));
    return fMin * std::pow (spectrumTopFrequency / fMin, t);
}

void drawSpectrumCurve (TraceEnvelope& out, const SpectrumAxis& axis, const float* levelsDb)
{
    const int lastBin = axis.binCount - 1;

    // The level between bins, for the curve's two ends.
    const auto levelAt = [&] (float frequency)
    {
        const float position = frequency / axis.binWidth;
        // At 44100 Hz, 20 Hz is position 1.86, so the left end blends bin 1 with 86 % of the step
        // to bin 2. The clamps keep the reads off bin 0 and within the array.
        const int k = std::clamp ((int) std::floor (position), 1, lastBin);
        const float fraction = clamp01 (position - (float) k);
        return levelsDb[k] + (levelsDb[std::min (k + 1, lastBin)] - levelsDb[k]) * fraction;
    };

    out.clear();
    out.add ((float) axis.x, axis.levelToY (levelAt (axis.fMin)));

    float lastDrawn = axis.fMin;
    for (int k = 1; k <= lastBin; ++k)
    {
        const float g = (float) k * axis.binWidth;
        // The two ends are added separately; at 96000 Hz bin 1 lies exactly on fMin and would
        // repeat the first point.
        if (g <= axis.fMin || g >= axis.topFrequency)
            continue;

        out.add (axis.binXs != nullptr ? axis.binXs[k] : axis.frequencyToX (g), axis.levelToY (levelsDb[k]));
        lastDrawn = g;
    }

    // At 44100 Hz the bins reach past 20 kHz and the curve is closed there; at 32000 Hz they stop
    // below 16 kHz and so does the curve.
    if (axis.sampleRate / 2.0 > (double) axis.topFrequency && lastDrawn < axis.topFrequency)
        out.add (axis.frequencyToX (axis.topFrequency), axis.levelToY (levelAt (axis.topFrequency)));
}

//==============================================================================
float listenBandQ (float q)
{
    // A magnitude of 0.575 gives a = 0.5 and a Q of 0.7 x 7.56 = 5.3, so equal steps of q multiply
    // Q by equal factors.
    const float a = std::min (1.0f, (std::abs (q) - 0.15f) / 0.85f);
    return a < 0.0f ? 0.7f : 0.7f * std::pow (57.142857f, a);
}

bool listenIsNotch (float q)
{
    // This comes down to q < 0: at q = 0 the quotient is exactly 0.5 and the band stays a band
    // pass.
    return (0.15f - q) / 0.3f > 0.5f;
}

juce::Range<float> listenBandEdges (float frequencyHz, float bandQ)
{
    // The edges lie frequency / Q apart and their product is the centre squared: 1000 Hz at Q 2
    // gives about 781 and 1281 Hz.
    const float k = 1.0f / (2.0f * bandQ);
    const float r = std::sqrt (k * k + 1.0f);
    return { (r - k) * frequencyHz, (r + k) * frequencyHz };
}

namespace
{
juce::String bandFrequencyText (float frequencyHz)
{
    return frequencyHz >= 1000.0f ? juce::String (frequencyHz / 1000.0f, 2) + " kHz"
                                  : juce::String (juce::roundToInt (frequencyHz)) + " Hz";
}
} // namespace

juce::String listenReadoutText (float frequencyHz, float q)
{
    const float bandQ = listenBandQ (q);
    const auto qText = bandQ < 10.0f ? juce::String (bandQ, 1) : juce::String::formatted ("%g", (double) bandQ);
    return juce::String (listenIsNotch (q) ? "NOTCH  " : "BAND  ") + bandFrequencyText (frequencyHz) + "  Q " + qText;
}

juce::String spectrumHoverText (float frequencyHz)
{
    if (frequencyHz < 1000.0f)
        return juce::String (juce::roundToInt (frequencyHz)) + " Hz";

    return juce::String (frequencyHz / 1000.0f, frequencyHz < 10000.0f ? 2 : 1) + " kHz";
}
} // namespace Thudvane
