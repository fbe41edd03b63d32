#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Thudvane
{
// The scope panel's places for a panel of W x H: three views side by side under their captions,
// each D = (W - 192) / 2 wide but the tuner (132), with the steppers and buttons in the caption row
// and the tuner's target stepper at its foot. E = 2D.
struct ScopePanelLayout
{
    juce::Rectangle<int> scope, spectrum, tuner;
    juce::Rectangle<int> scopeCaption, spectrumCaption, tunerCaption;
    juce::Rectangle<int> zoomStepper, gainStepper, freezePeakButton, freezeButton, targetStepper;
    juce::Rectangle<int> captureStrip;  // along the scope's foot
};

ScopePanelLayout scopePanelLayout (int width, int height);

// A stepper's "-" and "+" halves: its leftmost and rightmost 22 px (all of it when narrower).
juce::Rectangle<int> stepperMinusBounds (juce::Rectangle<int> stepper);
juce::Rectangle<int> stepperPlusBounds (juce::Rectangle<int> stepper);
} // namespace Thudvane
