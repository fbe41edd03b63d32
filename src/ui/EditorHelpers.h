#pragma once

#include "ui/UiHost.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Small helpers every view uses the same way.
namespace Thudvane
{
// Makes a linear slider a two-state pill: it takes no clicks (its view toggles it) and carries the
// pill properties the look-and-feel reads. It leaves no text box.
void makePillSwitch (juce::Slider& slider, const juce::String& offText, const juce::String& onText);

// A titled panel: faint fill, a 28 px header band, outline, accent bar and title.
void drawSectionPanel (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title, juce::Colour accent);

// The value with at most that many decimals and no trailing zeros ("1.5", "2", "0"); with 0
// decimals, the default form of a double ("12.5", "440").
juce::String formatNumberTrimmed (double value, int decimals);

// The click rule of every knob: two clicks run `onDoubleClick` 380 ms later unless another click
// on any knob of the view follows (the counter is the view's, shared by its knobs) or the knob is
// gone; three or more run `onTripleClick` at once.
void routeKnobClick (juce::Component& knob, int& clickCounter, int numberOfClicks,
                     std::function<void()> onTripleClick, std::function<void()> onDoubleClick);

// The glow over a knob a modulation source is dragged onto.
void drawModDropGlow (juce::Graphics& g, juce::Rectangle<int> knobBounds);

// The "Enter value" dialog for a float parameter, through the window seam. Text that starts with no
// number (and, for a frequency, is no note name) leaves the parameter as it was. An accepted value
// (in the parameter's own units, snapped and clamped to its range) goes to writeValue when one is given, which then writes it as its
// view's edit requires; otherwise the parameter is set to it.
void showParamValueDialog (UiHost& host, juce::Component& owner, juce::AudioProcessorValueTreeState& state,
                           const juce::String& parameterId, const juce::String& label, bool isFrequency,
                           std::function<void (float)> writeValue = {});

// Whether text begins with a number the way a person types one: an optional sign, then a digit or
// a decimal point followed by a digit. Anything else is not a value.
bool startsWithNumber (const juce::String& text);

// A note name ("A4", "C#3", "Bb2", "C" for C4) in Hz, A4 = 440; -1 when the text is no note.
float parseNoteToHz (const juce::String& text);

// Steps a slider through a choice parameter in a display order: slider position i stands for the
// choice order[i]. A drag (or a wheel or key step) of the slider is one gesture however many items
// it passes, so one drag is one undo step; a step set from code is a complete gesture of its own.
// After each step has been written, onChange runs.
class OrderedChoiceAttachment : private juce::Slider::Listener
{
public:
    OrderedChoiceAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                             juce::Slider& slider, const int* order, int orderLength);
    ~OrderedChoiceAttachment();

    // Runs after a user step has been written (never for values arriving from the parameter).
    std::function<void()> onChange;

private:
    void parameterChanged (float newValue);
    void sliderChanged();

    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::Slider& slider;
    const int* order;
    int orderLength;
    juce::ParameterAttachment attachment;
    bool inGesture = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrderedChoiceAttachment)
};
} // namespace Thudvane
