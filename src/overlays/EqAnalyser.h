#pragma once

#include "overlays/RingReading.h"
#include "overlays/TraceEnvelope.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <vector>

// The EQ editor's analyser: the level spectrum of the EQ module's input and output behind the
// response curve. Each trace analyses the mean of its ring pair (left and right) with a Hann window
// and a 4096-point magnitude spectrum, and eases its smoothed levels 0.35 of the way towards the latest
// analysis on every tick it is shown. Analysis runs in the editor's timer, never in paint; a ring
// pair whose entries have not changed since the last tick is not analysed again, and one whose
// write counts stand where they stood is not even read. Message thread.
namespace Thudvane
{
class EqAnalyser
{
public:
    static constexpr int fftOrder = 12;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int binCount = fftSize / 2;
    static constexpr float startDb = -100.0f; // where both traces start, from silence
    static constexpr float floorDb = -120.0f; // 20 log10 (1e-6), a silent ring's level

    enum Trace
    {
        input = 0,
        output = 1
    };

    EqAnalyser();

    // Both traces back to -100 dB, their last readings forgotten.
    void reset();

    // One tick of a trace: reads its rings (entries that are not numbers count as 0), analyses them
    // when they changed, and moves the smoothed levels one step. True when the levels moved.
    bool advance (int trace, const ScopeRing& left, const ScopeRing& right);

    // The smoothed level of each bin in dB; bin 0 is never drawn and never moves.
    const std::array<float, binCount>& levelsDb (int trace) const { return traces[(size_t) trace].smoothed; }

private:
    // The samples last analysed and the reading being taken, in two buffers that swap roles.
    struct TraceState
    {
        std::array<std::array<float, fftSize>, 2> buffers {};
        int analysed = 0;
        std::array<float, binCount> latest {}, smoothed {};
        bool read = false;
        bool settled = true;
        uint32_t leftCount = 0, rightCount = 0; // the rings' write counts when last read

    };

    void analyse (TraceState&);

    juce::dsp::FFT fft { fftOrder };
    std::array<float, fftSize> window {};
    std::array<float, 2 * fftSize> fftData {};
    std::array<TraceState, 2> traces;
};

// The bins a trace draws at a sample rate: every k from 1 whose frequency k fs / 4096 lies within
// 20 Hz..20 kHz (at 48 kHz, 2 to 1706). last < first when none does.
struct EqAnalyserBins
{
    int first = 1, last = 0;
};

EqAnalyserBins eqAnalyserBins (double sampleRate);

// Where a level is drawn: levels above 0 dB on the graph's ±30 dB scale over its upper half, levels
// below 0 dB from 0 to -80 dB over its lower half (lower ones on the bottom edge).
float eqAnalyserY (juce::Rectangle<int> graph, float levelDb);

// A trace as drawn: its line through the drawn bins (the first on the graph's left edge) and the
// area under it. The tick only places the points, to learn whether the picture changed; a paint
// thins them to the highest and lowest point of each pixel column and makes the paths, once per
// change.
class EqTraceShape
{
public:
    // Takes the levels in for the graph at the sample rate when they moved or the graph or rate
    // changed; true when the drawn points differ from those drawn before.
    bool update (juce::Rectangle<int> graph, double sampleRate, const std::array<float, EqAnalyser::binCount>& levelsDb,
                 bool levelsMoved);

    // Fills the area at alpha 0.12 and draws the 1.3 px line at alpha 0.5 in the colour.
    void paint (juce::Graphics&, juce::Colour);

    // Forgets everything: the next update makes the shape afresh.
    void invalidate();

private:
    juce::Rectangle<int> graph;
    double sampleRate = 0.0;
    std::vector<float> binX, binY, candidateY; // the drawn bins' points for this graph and rate
    EqAnalyserBins bins;
    TraceEnvelope envelope;
    juce::Path area, line;
    bool pathsValid = false;
    bool valid = false;
};
} // namespace Thudvane
