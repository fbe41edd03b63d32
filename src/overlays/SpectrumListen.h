#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ThudvaneAudioProcessor;

// The listen gesture of a spectrum view: a Cmd-click (or Ctrl-click) inside the spectrum switches
// the engine's listen band on at the frequency under the mouse, dragging moves it (held at 20 Hz
// and 20 kHz past the edges), the wheel sets its width, and releasing ends it. They write only the
// engine's three listen fields. `listening` belongs to the view, so each view ends only its own
// gesture; the view passes its own mouse events and its spectrum area in its own coordinates.
namespace Thudvane
{
// True when a gesture started; the view then repaints and handles the press no further.
bool spectrumListenMouseDown (bool& listening, const juce::MouseEvent&, juce::Rectangle<int> area,
                              ThudvaneAudioProcessor&);

// True while listening: the band moved (the view repaints and starts no other drag).
bool spectrumListenMouseDrag (bool& listening, const juce::MouseEvent&, juce::Rectangle<int> area,
                              ThudvaneAudioProcessor&);

// Ends a gesture, keeping frequency and Q for the next one. True when one was running.
bool spectrumListenStop (bool& listening, ThudvaneAudioProcessor&);

// The wheel sets the band's width: always during a gesture, otherwise only with Cmd or Ctrl held
// over the area (preparing the next gesture without switching the band on). Each event moves q by
// at most 0.06, within -1 to 1. True when it did.
bool spectrumListenWheel (bool& listening, const juce::MouseEvent&, const juce::MouseWheelDetails&,
                          juce::Rectangle<int> area, ThudvaneAudioProcessor&);
} // namespace Thudvane
