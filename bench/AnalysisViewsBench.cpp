// The analysis views: the spectrum's and the tuner's work per tick in FFT units (one bare order-12
// frequency-only transform, same run), what the spectrum editor adds to the scope panel's tick
// when both are open, the cost of a tick with nothing new, and the views' frames against the
// same-run baseline.

#include "UiBenchSupport.h"

#include "overlays/PitchDetection.h"
#include "overlays/ScopePanel.h"
#include "overlays/SpectrumEditorOverlay.h"
#include "overlays/SpectrumView.h"
#include "processor/PluginProcessor.h"
#include "ui/UiHost.h"

#include <chrono>
#include <cstdio>

namespace
{
constexpr double rate = 48000.0;
constexpr int samplesPerTick = 2000;  // 48 kHz at 24 ticks a second

// Best of several runs of `fn`, with `setup` run untimed before each.
template <typename Setup, typename Fn>
double bestOfWithSetup (int runs, Setup&& setup, Fn&& fn)
{
    double best = 1.0e30;
    for (int i = 0; i < runs; ++i)
    {
        setup();
        const auto start = std::chrono::steady_clock::now();
        fn();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min (best, elapsed.count());
    }
    return best;
}

// The output as the audio thread writes it: a chord of low partials and some noise.
struct OutputWriter
{
    ScopeRing& ring;
    long long position = 0;
    uint32_t seed = 0x2545f491u;

    void write (int count)
    {
        for (int i = 0; i < count; ++i, ++position)
        {
            seed = seed * 1664525u + 1013904223u;
            const double t = (double) position / rate;
            const double tone = 0.4 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t)
                              + 0.2 * std::sin (juce::MathConstants<double>::twoPi * 330.0 * t)
                              + 0.1 * std::sin (juce::MathConstants<double>::twoPi * 2750.0 * t);
            ring.push ((float) tone + ((float) (seed >> 8) / 8388608.0f - 1.0f) * 0.02f);
        }
    }
};

const Bench::Registration analysisViews ("ui analysis views", []
{
    std::printf ("\n== ui: scope panel and spectrum editor (analysis in FFT units, frames vs baseline)\n");
    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    processor->setRateAndBufferSizeDetails (rate, 512);
    Thudvane::JuceUiHost host;
    auto& engine = processor->engine;
    OutputWriter output { engine.analysisRingBuffer[0] };
    output.write (ScopeRing::size);

    const double unit = Bench::fftUnitSeconds();
    std::printf ("%-58s %10.3f ms\n", "FFT unit (order 12, frequency only)", unit * 1000.0);

    constexpr int runs = 200;

    // The spectrum of one view: reading the ring, the transform, the levels and the smoothing...
    {
        Thudvane::SpectrumSource source (engine.analysisRingBuffer[0]);
        Thudvane::SpectrumViewState state;
        const double analysis = bestOfWithSetup (runs, [&] { output.write (samplesPerTick); }, [&]
        {
            source.update (state.takenGeneration);
            Thudvane::spectrumFold (state, source, 0.0);
        });
        Bench::printRatio ("spectrum analysis per tick (FFT units)", analysis, unit, 1.5);
    }

    // ... and with its curves rebuilt, as a view's tick does it.
    {
        Thudvane::SpectrumView view (*processor);
        const juce::Rectangle<int> area { 434, 32, 404, 158 };
        const double tick = bestOfWithSetup (runs, [&] { output.write (samplesPerTick); }, [&] { view.tick (area, 0); });
        Bench::printRatio ("spectrum view tick with its curves (FFT units)", tick, unit, 1.5);
    }

    // The tuner at 48 kHz: lags 192 to 1600.
    {
        Thudvane::PitchDetector detector;
        Thudvane::SpectrumSource source (engine.analysisRingBuffer[0]);
        source.update (0);
        float pitch = 0.0f;
        const double tuner = Bench::bestOf (runs, [&] { pitch = detector.detectPitch (source.getSamples(), rate); });
        Bench::keepValue (pitch);
        Bench::printRatio ("tuner per tick at 48 kHz (FFT units)", tuner, unit, 6.0);
    }

    // A whole scope panel tick, alone and with the spectrum editor open. Audio arrives between the
    // two views' ticks, as it does between two timers.
    {
        Thudvane::ScopePanel panel (*processor, host);
        panel.setSize (1000, 200);
        const double alone = bestOfWithSetup (runs, [&] { output.write (samplesPerTick); }, [&] { panel.timerCallback(); });
        std::printf ("%-58s %10.3f ms  ratio %6.2f  (FFT units; the parts' goals above)\n",
                     "scope panel tick: scope, spectrum and tuner", alone * 1000.0, alone / unit);

        Thudvane::SpectrumEditorOverlay overlay (*processor, host);
        overlay.setSize (1200, 800);
        overlay.open();
        const double both = bestOfWithSetup (runs, [&] { output.write (samplesPerTick / 2); }, [&]
        {
            panel.timerCallback();
            output.write (samplesPerTick / 2);
            overlay.timerCallback();
        });
        // The untimed half-tick of audio in the middle is a few microseconds; counted against the pair.
        Bench::printRatio ("panel and spectrum editor ticks vs the panel alone", both, alone, 1.2);

        // Nothing new in the ring: the tick reads it, sees no change, and does nothing else.
        for (int i = 0; i < 300; ++i)
        {
            panel.timerCallback();
            overlay.timerCallback();
        }
        const double idle = Bench::bestOf (runs, [&] { panel.timerCallback(); });
        std::printf ("%-58s %10.3f ms  ratio %6.2f  (FFT units; no goal)\n", "idle scope panel tick", idle * 1000.0,
                     idle / unit);

        // Frames. The views draw their controls themselves; the baseline holds as many sliders as
        // they draw steppers, buttons and close boxes, and as many labels as they draw texts (the
        // panel: 3 captions, 3 stepper values and their 6 signs, 2 button labels, the capture
        // strip, 3 tuner lines and the spectrum's 0 dB label, hover readout and hint; the editor:
        // its title, the span value and signs and the 0 dB label).
        output.write (samplesPerTick);
        panel.timerCallback();
        panel.timerCallback();
        panel.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 600.0f, 100.0f }, {},
                                           1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &panel, &panel, juce::Time::getCurrentTime(),
                                           { 600.0f, 100.0f }, juce::Time::getCurrentTime(), 0, false));
        const double panelFrame = Bench::paintSeconds (panel);
        const double panelBaseline = Bench::uiBaselineSeconds (1000, 200, 5, 21);
        Bench::printRatio ("scope panel 1000x200 frame (5 controls, 21 texts)", panelFrame, panelBaseline, 2.0);

        overlay.timerCallback();
        const double overlayFrame = Bench::paintSeconds (overlay);
        const double overlayBaseline = Bench::uiBaselineSeconds (1200, 800, 2, 5);
        Bench::printRatio ("spectrum editor 1200x800 frame (2 controls, 5 texts)", overlayFrame, overlayBaseline, 2.0);

        // A tick's repaint of the spectrum alone, as the editor's timer asks for it: new audio and
        // a tick before each, so that every frame shows a spectrum it has not drawn yet.
        juce::Image image (juce::Image::ARGB, 1200, 800, true);
        const auto spectrum = overlay.spectrumBounds();
        const double spectrumFrame = bestOfWithSetup (15, [&]
        {
            output.write (samplesPerTick);
            overlay.timerCallback();
        }, [&]
        {
            juce::Graphics g (image);
            g.reduceClipRegion (spectrum);
            overlay.paintEntireComponent (g, true);
        });
        Bench::printRatio ("  the same, a tick's repaint of its spectrum", spectrumFrame, overlayBaseline, 2.0);
    }
});
} // namespace
