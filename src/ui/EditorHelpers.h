#pragma once

#include "ui/UiHost.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// Small helpers every view uses the same way.
namespace Thudvane
{
// Makes a linear slider a two-state pill: it takes no clicks (its view toggles it) and carries the
// pill properties the look-and-feel reads. It leaves no text box.
void makePillSwitch (juce::Slider& slider, const juce::String& offText, const juce::String& onText);

// The smallest area, in each direction, that a control takes presses in, however small it is drawn.
inline constexpr int minimumPressSize = 20;

// The press area of a control drawn at `drawn`: the drawing itself when it is at least 20 x 20
// (or empty), else grown about its centre to 20 in each short direction and kept inside `room` (the
// control's own cell, which no neighbour shares; a room under 20 limits it).
juce::Rectangle<int> pressAreaFor (juce::Rectangle<int> drawn, juce::Rectangle<int> room);

// Places a control (a slider, button or combo box the look-and-feel draws) so that it is drawn at
// `drawn` and takes presses over pressAreaFor (drawn, room).
void placeControl (juce::Component& control, juce::Rectangle<int> drawn, juce::Rectangle<int> room);

// Where a control placed that way is drawn, in its parent's coordinates.
juce::Rectangle<int> drawnBoundsOf (const juce::Component& control);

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

// A choice item's name as a value box of that size shows it: the name itself, or, for the few
// names that would not fit even at the smallest text size, a shorter form that still tells the
// items of their list apart ("Resonator Even" -> "Res Even").
juce::String choiceNameToFit (const juce::String& itemName, const juce::Font& font, juce::Rectangle<int> box);

// The shorter form of a choice item's name that choiceNameToFit falls back on, or the name itself
// when it has none.
juce::String shortChoiceName (const juce::String& itemName);

// The glow over a knob a modulation source is dragged onto.
void drawModDropGlow (juce::Graphics& g, juce::Rectangle<int> knobBounds);

// The "Enter value" dialog for a float parameter, through the window seam. Text that starts with no
// number (and, for a frequency, is no note name) leaves the parameter as it was. An accepted value
// (in the parameter's own units, snapped and clamped to its range) goes to writeValue when one is given, which then writes it as its
// view's edit requires; otherwise the parameter is set to it.
void showParamValueDialog (UiHost& host, juce::Component& owner, juce::AudioProcessorValueTreeState& state,
                           const juce::String& parameterId, const juce::String& label, bool isFrequency,
                           std::function<void (float)> writeValue = {});

// How a value dialog shows and reads a value when the control it belongs to speaks another unit
// than the parameter stores (a gain factor shown in dB): the text for a stored value, and the stored
// value a typed text means (none when it means no value).
struct ValueTextUnit
{
    std::function<juce::String (float storedValue)> toText;
    std::function<std::optional<float> (const juce::String& typed)> fromText;
};

// The same dialog in such a unit. Text that means no value leaves the parameter as it was; a value
// is snapped and clamped to the range as above.
void showParamValueDialog (UiHost& host, juce::Component& owner, juce::AudioProcessorValueTreeState& state,
                           const juce::String& parameterId, const juce::String& label, const ValueTextUnit& unit,
                           std::function<void (float)> writeValue = {});

// A gain factor from a level typed in dB: "-6", "-6 dB", "+3dB", "0.5 db", and "-inf" for silence.
// None for text that is no such level.
std::optional<float> gainFromDecibelText (const juce::String& text);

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
