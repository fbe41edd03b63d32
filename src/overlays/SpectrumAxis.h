#pragma once

#include <juce_graphics/juce_graphics.h>

// The spectrum view's axes and texts, shared by the scope panel's spectrum and the spectrum editor:
// a logarithmic frequency axis from fMin to 20 kHz, a level axis from -80 dB at the bottom to
// 12 x step dB at the top, the listen band's quality and readout, the hover readout. Pure functions
// of their arguments.
namespace Thudvane
{
class TraceEnvelope;

inline constexpr int spectrumFftOrder = 12;
inline constexpr int spectrumFftSize = 1 << spectrumFftOrder;  // samples analysed
inline constexpr int spectrumBinCount = spectrumFftSize / 2;    // bins 1 to 2047 are drawn
inline constexpr float spectrumTopFrequency = 20000.0f;
inline constexpr float spectrumFloorDb = -100.0f;               // where every curve starts
inline constexpr int spectrumMaxGainStep = 4;

// The host's sample rate, or 44100 Hz before the host has set one (the analysis views all read it so).
double analysisSampleRate (double hostRate);

// max (20, fs / 4096): the axis never starts below the first bin.
float spectrumMinFrequency (double hostRate);

// The level span of a gain step: 80 + 12 x step dB.
int spectrumSpanDb (int gainStep);

// "0dB" for step 0, else "+" and 12 x step and "dB" (+12dB .. +48dB).
juce::String spectrumSpanLabel (int gainStep);

// What one drawing of a spectrum maps through.
struct SpectrumAxis
{
    int x = 0, y = 0, w = 0, h = 0;
    float fMin = 20.0f;
    float logSpan = 3.0f;   // log10 (20000 / fMin)
    float binWidth = 44100.0f / (float) spectrumFftSize;
    int binCount = spectrumBinCount;
    float spanDb = 80.0f;
    float topFrequency = spectrumTopFrequency;
    double sampleRate = 44100.0;

    // x of each bin (binCount entries), when the caller keeps them for its area and rate; the curve
    // works them out otherwise.
    const float* binXs = nullptr;

    // x of a frequency, not limited to the area.
    float frequencyToX (float frequencyHz) const;

    // y of a level, held within the area: -80 dB on the bottom edge, spanDb - 80 on the top.
    float levelToY (float levelDb) const;
};

SpectrumAxis makeSpectrumAxis (juce::Rectangle<int> area, double hostRate, int gainStep);

// Fills `out` (binCount entries) with the x of every bin on the axis, for SpectrumAxis::binXs.
void spectrumBinXs (const SpectrumAxis& axis, float* out);

// The frequency under a mouse x: fMin x (20000 / fMin)^t, t the position across the area held
// within 0 to 1.
float xToFrequency (int areaX, int areaW, int x, double hostRate);

// Traces the curve of a 2048-entry level array (bin 0 unused) into `out`, cleared first: from the
// area's left edge at fMin through every bin between fMin and 20 kHz, to the right edge at 20 kHz
// when the sample rate reaches past it, else ending at the last bin.
void drawSpectrumCurve (TraceEnvelope& out, const SpectrumAxis& axis, const float* levelsDb);

//==============================================================================
// The listen band. q runs from -1 to 1: its magnitude sets the width (Q 0.7 at 0.15 and below,
// up to 40 at 1), its sign the kind (a notch below 0, a band pass from 0).
float listenBandQ (float q);
bool listenIsNotch (float q);

// The band's edges around its centre for a quality Q.
juce::Range<float> listenBandEdges (float frequencyHz, float bandQ);

// "BAND  1.00 kHz  Q 6.0", "NOTCH  250 Hz  Q 40".
juce::String listenReadoutText (float frequencyHz, float q);

// The frequency under the mouse: "20 Hz", "1.25 kHz", "20.0 kHz".
juce::String spectrumHoverText (float frequencyHz);
} // namespace Thudvane
