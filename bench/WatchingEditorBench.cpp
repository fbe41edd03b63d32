// The "ui" line for an editor that is open and only watches: what the message thread spends per
// second of wall time while the window sits on screen with audio playing (its timers, the repaints
// they ask for and the window's own drawing of them), measured over several seconds. The baseline,
// in the same run and with the same audio playing: a window of the same size whose one 24 Hz timer
// moves three plain paths over the scope, spectrum and tuner areas and repaints just those.

#include "EditorBenchPatch.h"
#include "UiBenchSupport.h"

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include "../tests/support/XErrorHandler.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

namespace juce
{
// The message loop's own wait-and-dispatch step (what a host's event loop runs): unlike
// runDispatchLoopUntil it sleeps until something is due instead of waking every millisecond, so
// the figures hold the views' work and not the loop's polling.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double audioRate = 48000.0;
constexpr int audioBlock = 512;
constexpr int warmUpMs = 1000;
constexpr int measuredMs = 6000;

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

// Runs the message loop for the given time.
void runMessageLoop (int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    while (std::chrono::steady_clock::now() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

// Message-thread CPU seconds per wall second, after a warm-up.
double messageThreadLoad()
{
    runMessageLoop (warmUpMs);
    const double cpuBefore = threadCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    runMessageLoop (measuredMs);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
    return (threadCpuSeconds() - cpuBefore) / wall.count();
}

// The host's audio: blocks of a low chord with some noise (it moves the scope, the spectrum, the
// tuner and the meters), at the pace they would play.
class PlayingAudio
{
public:
    explicit PlayingAudio (ThudvaneAudioProcessor& p) : processor (p)
    {
        processor.setRateAndBufferSizeDetails (audioRate, audioBlock);
        processor.prepareToPlay (audioRate, audioBlock);
        thread = std::thread ([this] { play(); });
    }

    ~PlayingAudio()
    {
        running.store (false);
        thread.join();
        processor.releaseResources();
    }

private:
    void play()
    {
        juce::AudioBuffer<float> buffer (2, audioBlock);
        juce::MidiBuffer midi;
        const auto blockTime = std::chrono::duration_cast<std::chrono::steady_clock::duration> (
            std::chrono::duration<double> (audioBlock / audioRate));
        auto due = std::chrono::steady_clock::now();

        while (running.load())
        {
            for (int i = 0; i < audioBlock; ++i, ++position)
            {
                seed = seed * 1664525u + 1013904223u;
                const double t = (double) position / audioRate;
                const double tone = 0.3 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t)
                                  + 0.15 * std::sin (juce::MathConstants<double>::twoPi * 330.0 * t);
                const float noise = ((float) (seed >> 8) / 8388608.0f - 1.0f) * 0.1f;
                buffer.setSample (0, i, (float) tone + noise);
                buffer.setSample (1, i, (float) tone - noise);
            }

            processor.processBlock (buffer, midi);
            due += blockTime;
            std::this_thread::sleep_until (due);
        }
    }

    ThudvaneAudioProcessor& processor;
    std::thread thread;
    std::atomic<bool> running { true };
    long long position = 0;
    uint32_t seed = 0x2545f491u;
};

// The yardstick: three plain paths, moved and repainted 24 times a second over the given areas.
class ThreePathWindow final : public juce::Component,
                              private juce::Timer
{
public:
    ThreePathWindow (int width, int height, std::array<juce::Rectangle<int>, 3> pathAreas) : areas (pathAreas)
    {
        setOpaque (true);
        setSize (width, height);
        startTimerHz (24);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colours::lightgreen);
        for (const auto& path : paths)
            g.strokePath (path, juce::PathStrokeType (1.5f));
    }

private:
    void timerCallback() override
    {
        ++phase;
        for (size_t i = 0; i < areas.size(); ++i)
        {
            const auto area = areas[i].toFloat();
            auto& path = paths[i];
            path.clear();
            for (float x = 0.0f; x <= area.getWidth(); x += 2.0f)
            {
                const float y = area.getCentreY()
                              + 0.4f * area.getHeight() * std::sin (0.05f * x + 0.7f * (float) phase + (float) i);
                if (x == 0.0f)
                    path.startNewSubPath (area.getX() + x, y);
                else
                    path.lineTo (area.getX() + x, y);
            }
            repaint (areas[i]);
        }
    }

    std::array<juce::Rectangle<int>, 3> areas;
    std::array<juce::Path, 3> paths;
    int phase = 0;
};

template <typename Window>
double loadWithWindowOnScreen (Window& window)
{
    window.setVisible (true);
    window.addToDesktop (0);
    const double load = messageThreadLoad();
    window.removeFromDesktop();
    return load;
}

void measureWatchingEditor (bool fullPatch, double goal)
{
    auto processor = std::make_unique<ThudvaneAudioProcessor>();
    processor->isMouseButtonDown = [] { return false; };
    if (fullPatch)
        Bench::fillEditorBenchPatch (*processor);

    Bench::SilentUiHost host;
    PlayingAudio audio (*processor);

    // The areas come from an editor built for the purpose and closed again, so that none of its
    // timers runs while the baseline is measured.
    auto editor = std::make_unique<ThudvaneAudioProcessorEditor> (*processor, host);
    auto& scopePanel = editor->getScopePanel();
    const auto panelLayout = scopePanel.getLayout();
    const std::array<juce::Rectangle<int>, 3> areas { editor->getLocalArea (&scopePanel, panelLayout.scope),
                                                      editor->getLocalArea (&scopePanel, panelLayout.spectrum),
                                                      editor->getLocalArea (&scopePanel, panelLayout.tuner) };
    const int width = editor->getWidth(), height = editor->getHeight();
    editor.reset();

    double baseline = 0.0;
    {
        ThreePathWindow plain (width, height, areas);
        baseline = loadWithWindowOnScreen (plain);
    }

    editor = std::make_unique<ThudvaneAudioProcessorEditor> (*processor, host);
    const double watching = loadWithWindowOnScreen (*editor);
    if (fullPatch && editor->getLastModuleCount() != ThudvaneAudioProcessor::numSlots)
        std::printf ("only %d modules: the line below measures the wrong thing\n", editor->getLastModuleCount());

    char what[120];
    std::snprintf (what, sizeof (what), "open editor %dx%d, %s, audio playing (CPU per s)", width, height,
                   fullPatch ? "64 modules" : "default patch");
    Bench::printRatio (what, watching, baseline, goal);
    editor.reset();
}

const Bench::Registration watchingEditor ("ui watching editor", []
{
    std::printf ("\n== ui: the open editor's message thread while audio plays (vs three plain paths at 24 Hz)\n");
    // The bench is the host here: a display without a window manager answers some window requests
    // with harmless errors, which Xlib's default handler would end the process on.
    Thudvane::Testing::ignoreXErrors();
    measureWatchingEditor (false, 1.5);
    measureWatchingEditor (true, 1.6);
});
} // namespace
