#include "overlays/SpectrumListen.h"

#include "overlays/SpectrumAxis.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

namespace Thudvane
{
namespace
{
bool commandHeld (const juce::MouseEvent& e)
{
    return e.mods.isCommandDown() || e.mods.isCtrlDown();
}

void listenAt (const juce::MouseEvent& e, juce::Rectangle<int> area, ThudvaneAudioProcessor& p)
{
    const float f = xToFrequency (area.getX(), area.getWidth(), e.getPosition().x, p.getSampleRate());
    p.engine.listenFrequency.store (std::clamp (f, 20.0f, 20000.0f), std::memory_order_relaxed);
    p.engine.listenActive.store (true, std::memory_order_relaxed);
}
} // namespace

bool spectrumListenMouseDown (bool& listening, const juce::MouseEvent& e, juce::Rectangle<int> area,
                              ThudvaneAudioProcessor& p)
{
    if (! commandHeld (e) || ! area.contains (e.getPosition()))
        return false;

    listening = true;
    listenAt (e, area, p);
    return true;
}

bool spectrumListenMouseDrag (bool& listening, const juce::MouseEvent& e, juce::Rectangle<int> area,
                              ThudvaneAudioProcessor& p)
{
    if (! listening)
        return false;

    listenAt (e, area, p);
    return true;
}

bool spectrumListenStop (bool& listening, ThudvaneAudioProcessor& p)
{
    if (! listening)
        return false;

    listening = false;
    auto& engine = p.engine;
    engine.listenFrequency.store (std::clamp (engine.listenFrequency.load (std::memory_order_relaxed), 20.0f, 20000.0f),
                                  std::memory_order_relaxed);
    engine.listenActive.store (false, std::memory_order_relaxed);
    return true;
}

bool spectrumListenWheel (bool& listening, const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel,
                          juce::Rectangle<int> area, ThudvaneAudioProcessor& p)
{
    if (! listening && (! commandHeld (e) || ! area.contains (e.getPosition())))
        return false;

    float delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    if (wheel.isReversed)
        delta = -delta;

    auto& q = p.engine.listenQ;
    q.store (std::clamp (q.load (std::memory_order_relaxed) + std::clamp (delta, -0.5f, 0.5f) * 0.12f, -1.0f, 1.0f),
             std::memory_order_relaxed);
    return true;
}
} // namespace Thudvane
