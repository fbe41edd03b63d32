/*
 * Turns mouse events over a spectrum into the engine's listen frequency, Q and on/off switch. A
 * press with the modifier sets the caller's `listening` flag; drags and the stop do nothing
 * without it, so callers can pass every event on unchecked. Frequency and Q are kept in the
 * processor's display and not here, which lets the wheel adjust Q between gestures.
 */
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
    // JUCE's command modifier is Ctrl outside macOS; testing Ctrl as well lets either key work on
    // a Mac.
    return e.mods.isCommandDown() || e.mods.isCtrlDown();
}

void listenAt (const juce::MouseEvent& e, juce::Rectangle<int> area, ThudvaneAudioProcessor& p)
{
    const float f = xToFrequency (area.getX(), area.getWidth(), e.getPosition().x, p.getSampleRate());
    // The frequency goes in before the switch, so the band doesn't come on at its previous place.
    p.display().setListenFrequency (std::clamp (f, 20.0f, 20000.0f));
    p.display().setListenActive (true);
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

    // Neither the modifier nor the area is tested again: letting go of the key in mid-drag doesn't
    // end the gesture.
    listenAt (e, area, p);
    return true;
}

bool spectrumListenStop (bool& listening, ThudvaneAudioProcessor& p)
{
    if (! listening)
        return false;

    listening = false;
    auto& display = p.display();
    display.setListenFrequency (std::clamp (display.listenBand().frequency, 20.0f, 20000.0f));
    display.setListenActive (false);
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

    auto& display = p.display();
    // A delta of 2 counts as 0.5 and moves q by 0.06, so crossing from -1 to 1 takes at least 34
    // events.
    display.setListenQ (std::clamp (display.listenBand().q + std::clamp (delta, -0.5f, 0.5f) * 0.12f, -1.0f, 1.0f));
    return true;
}
} // namespace Thudvane
